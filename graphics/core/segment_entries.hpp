// The entry routines of the segment store: they run the entry check, which
// starts the package, and so stand above the store itself.
#pragma once

namespace kestra {

// Routine 7: releases a buffer (every picture in it is removed from its
// device, the buffer leaves the chain, its blocks are given back).
void RLSBUF(int buffer);

// Routine 166: pictures on devices of segment class 3 and above are recorded
// while FLAG is 1.
void RETAIN(int flag);

}  // namespace kestra
