// The segment replay while nothing can be recorded.
#include "graphics/core/segment_replay.hpp"

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"

namespace kestra {

void SEGDRV(int operation) {
  GRIPSTATE& s = gripState();
  if (operation == GRIP_CONTROL && (s.control.controlWord & 127) == GRIP_CTL_PICTURE_END)
    s.control.datum(1) = 0;
}

}  // namespace kestra
