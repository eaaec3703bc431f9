// DWSDEV, DWWDEV, DWWCDV.
#include "plots/devices/device_list.hpp"

#include <algorithm>
#include <array>

#include "base/messages/messages.hpp"
#include "graphics/core/device_table.hpp"
#include "graphics/core/devices.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/state/state_check.hpp"

namespace kestra {

namespace {

// DEVIFL: the initialised flag of each entry of the device list.
struct PictorDeviceFlags {
  std::array<bool, PICTOR_DEVICES> DEVIFL{};
};
// Entry i here belongs to DEVCDS[i] in the shared state, so whoever replaces a code in that list
// must set its flag as well.
PictorDeviceFlags g_deviceFlags;

// Position 1..NDEV of CODE in the device list; 0 when absent.
int listPosition(const PictorDevices& d, int code) {
  // Positions count from one, which leaves 0 free for "absent"; callers subtract one before
  // indexing.
  for (int i = 1; i <= d.NDEV; ++i)
    if (d.DEVCDS[static_cast<std::size_t>(i - 1)] == code) return i;
  return 0;
}

}  // namespace

bool pictorPaperDevice(int type) { return gripPaperDevice(type); }

void DWSDEV(int CODE, int& STATUS) {
  if (DWWCHK("Initialized", false, true, "DWSDEV") || DWWCHK("Drawing", true, true, "DWSDEV")) {
    STATUS = -2;
    return;
  }
  STATUS = 0;
  PictorDevices& d = pictorState().devices;
  // Set before the DWWDEV calls below, because DWWDEV finds the flag through DEVCOD and takes no
  // code of its own.
  d.DEVCOD = CODE;
  if (listPosition(d, CODE) > 0) {
    bool initialised = false;
    DWWDEV("GETini", initialised);
    if (initialised) SELDEV(CODE % 100);
  } else {
    // On a full list NDEV stays put and the last entry is overwritten. Without the PUTini that
    // follows, the new code would inherit the flag of the code it replaced.
    d.NDEV = std::min(d.NDEV + 1, PICTOR_DEVICES);
    d.DEVCDS[static_cast<std::size_t>(d.NDEV - 1)] = CODE;
    bool off = false;
    DWWDEV("PUTini", off);
  }
  d.FILDEV = pictorPaperDevice(CODE % 100);
}

void DWWDEV(std::string_view OPTION, bool& FLAG) {
  PictorDevices& d = pictorState().devices;
  int position = listPosition(d, d.DEVCOD);
  if (OPTION == "PUTini") {
    if (position == 0) {
      position = std::min(d.NDEV + 1, PICTOR_DEVICES);
      d.NDEV = position;
      d.DEVCDS[static_cast<std::size_t>(position - 1)] = d.DEVCOD;
    }
    g_deviceFlags.DEVIFL[static_cast<std::size_t>(position - 1)] = FLAG;
  } else if (OPTION == "GETini") {
    // The position is tested first, since an unlisted device would otherwise index entry -1.
    FLAG = position > 0 && g_deviceFlags.DEVIFL[static_cast<std::size_t>(position - 1)];
  } else {
    MSGPUT("Error in DWWDEV:");
    MSGPUT("Unknown option :");
    MSGADDTXT(1, OPTION);
    MSGUSE(2);
  }
}

void DWWCDV(int& CODE) { CODE = pictorState().devices.DEVCOD; }

void pictorForgetDevices() { g_deviceFlags = PictorDeviceFlags{}; }

}  // namespace kestra
