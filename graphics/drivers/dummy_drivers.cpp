// The dummy library GRIPDUM: the body that stands behind every device type
// whose driver this program does not have, and the library's version record.
// The tags of the dummies, by device number, are in the device table
// (graphics/drivers/device_table.cpp).
#include <string>

#include "base/registry.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/drivers/grip_drivers.hpp"

namespace kestra {
namespace {

// Error 13 (illegal device): severity 3 answered to requests, severity 4
// reported for an item that should never have reached the device.
constexpr int kDummyRefusal = 133;
constexpr int kDummyFatalItem = 134;

}  // namespace

void DRVDUM(int operation, std::string_view tag) {
  GRIPSTATE& s = gripState();
  if (operation == GRIP_OUTPUT) {
    if (s.item.word(1) == 0) {
      s.item.word(1) = -1;  // the presence probe: known, but not loaded
      return;
    }
    s.control.datum(1) = kDummyRefusal;
    ERRREP(kDummyFatalItem, operation);
    return;
  }
  if (operation == GRIP_OPEN) ERRLIN(std::string(tag).append("-Driver not impl. or at least not loaded"), 0);
  s.control.datum(1) = kDummyRefusal;
}

void VRGRIPDUM(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date) {
  VrsWrite(VRSREC{"GRIPDUM", "GRIP dummy library", "1.3-02", " ", " ", " 8-NOV-2010"}, name, description,
           version, compilerTag, remark, date);
}

}  // namespace kestra
