// The segment store's entry routines.
#include "graphics/core/segment_entries.hpp"

#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/segment_store.hpp"

namespace kestra {

// Guards two changes to the segment store, releasing a buffer and setting the retain flag, with
// the entry check, and does nothing when it refuses.
void RLSBUF(int buffer) {
  if (!ENTCHK(7, GRIP_STATE_NO_PICTURE)) return;
  segReleaseBuffer(buffer);
}

void RETAIN(int flag) {
  if (!ENTCHK(166, GRIP_STATE_NO_PICTURE)) return;
  gripSetArgument(1);
  gripState().segments.retain = CHKIAR(flag, 0, 1);
}

}  // namespace kestra
