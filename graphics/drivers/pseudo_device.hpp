// The recording of the default pseudo-device DRVDEF (grip_drivers.hpp): while
// the package has recording on, the output items go into a block of words
// (word_arena.hpp) that the package names with a picture-frame request.
#pragma once

#include <span>

namespace kestra {

// Records the output item ITEM (item word, then its data words) while
// recording is on. Answers the item status: 0 taken (or ignored); 1 the
// block is full (the item's place is kept: the same item sent again after a
// new picture frame goes on with its first word not recorded); -1 the block
// refused the words (its handle names no live block, or the record lies
// outside it).
int drvdefOutput(std::span<const int> item);

// The start state (recording off, nothing staged), for tests.
void DrvDefReset();

}  // namespace kestra
