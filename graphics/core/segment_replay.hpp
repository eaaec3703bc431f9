// The segment replay SEGDRV: a pseudo-driver that records the output items of
// a picture into the record the segment store opened (packed 16-bit values,
// two to a word, low half first), answers the store's control requests 66
// (record set-up), 68 (record notice) and 69 (end of picture: the words
// used), and draws stored pictures on the current device by decoding their
// records into items: when a record-only device ends a picture, when a
// picture is shown, erased, moved or highlighted, when a device window is
// redrawn. It also finds the stored pictures under a hit position or a hit
// polygon.
//
// Coordinates are recorded in 1/8192 of the picture's frame as unsigned
// 16-bit values (two values each above 32767): a point left of or below the
// frame cannot be represented and is recorded on the frame's edge.
#pragma once

namespace kestra {

// Operations: 2 an output item in GRIPITEM, 4 a control request in GRIPCTL,
// 5 hit search, 6 redraw the current slot's pictures, 7 next hit, 8
// highlight one picture, 9 points of a hit polygon; others do nothing.
void SEGDRV(int operation);

// The replay's start state (first call): at the package's restart, which
// gives back the store's blocks, and for tests.
void segReplayReset();

}  // namespace kestra
