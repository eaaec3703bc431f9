// Pictures: all drawing happens inside a picture, which BGNPIC opens on the
// current device and ENDPIC closes. The picture number travels to the
// driver in the picture-begin item.
#pragma once

namespace kestra {

// Routine 60, state 2 (an open picture is first ended with error 7):
// picture 1..268435455 (argument 1, error 11). Sends the viewport and window
// when set, the picture frame and the picture-begin item; marks the
// attribute groups to be sent again, colour index 1, current position at
// the user origin. A device that must record pictures while no segment store
// is set up gives error 5, severity 3.
void BGNPIC(int picture);

// Routine 61, state 0 (without an open picture: error 8, severity 2, and
// nothing happens): ends the picture.
void ENDPIC();

// The picture-end body, also run by the entry check when an entry that
// requires no open picture finds one open (through the picture hooks that
// BGNPIC installs, graphics/core/package_hooks.hpp).
void PICEND();

}  // namespace kestra
