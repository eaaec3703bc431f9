// The segment replay as the package reaches it while no segment store is set
// up in this program (storage kind 0, nothing ever recorded): it takes the
// items and requests routed to it and records nothing, and at the end of a
// picture answers that no words were used.
#pragma once

namespace kestra {

// A driver by the package's protocol (operation codes of driver_call.hpp).
void SEGDRV(int operation);

}  // namespace kestra
