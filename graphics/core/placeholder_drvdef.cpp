// PLACEHOLDER for the default pseudo device until the drivers' room brings
// the real one (graphics/drivers/): delete this file when DRVDEF lands
// there. It answers the open parameters and the device data as the pseudo
// device does and records nothing.
#include <algorithm>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/drivers/grip_drivers.hpp"

namespace kestra {

void DRVDEF(int operation) {
  if (operation != GRIP_CONTROL) return;
  GRIPSTATE& s = gripState();
  switch (s.control.controlWord & 127) {
    case GRIP_CTL_OPEN_PARAMETERS:
      s.control.datum(4) = 1;
      s.control.datum(5) = 0;
      s.control.datum(6) = 1;
      break;
    case GRIP_CTL_DEVICE_DATA: {
      s.item.word(8) = 1;
      s.item.word(16) = 5;
      constexpr float kReals[6] = {1.0F, 1.0F, 10000.0F, 1.0F, 1.0E-5F, 1.0F};
      for (int i = 1; i <= std::min(s.control.datum(3), 6); ++i) s.item.setReal(i, kReals[i - 1]);
      break;
    }
    case GRIP_CTL_PICTURE_END:
      s.control.datum(1) = 0;
      break;
    default:
      break;
  }
}

}  // namespace kestra
