// PLACEHOLDER for the common body of the dummy drivers until the drivers'
// room brings the real one (graphics/drivers/): delete this file when DRVDUM
// lands there. It answers as a driver that is not loaded.
#include <string>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/drivers/grip_drivers.hpp"

namespace kestra {

void DRVDUM(int operation, std::string_view tag) {
  GRIPSTATE& s = gripState();
  if (operation == GRIP_OUTPUT) {
    if (s.item.word(1) == 0) {
      s.item.word(1) = -1;
      return;
    }
    s.control.datum(1) = 133;
    ERRREP(134, operation);
    return;
  }
  if (operation == GRIP_OPEN) ERRLIN(std::string(tag).append("-Driver not impl. or at least not loaded"), 0);
  s.control.datum(1) = 133;
}

}  // namespace kestra
