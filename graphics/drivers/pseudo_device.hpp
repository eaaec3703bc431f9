// The default pseudo-device DRVDEF: the driver of device number 1 (code 0)
// and of every current device number outside 1..64 (0 when no device is
// selected). It draws nothing; while the package has recording on, it copies
// the output items into a block of words (word_arena.hpp) that the package
// names with a picture-frame request.
#pragma once

#include <span>

namespace kestra {

// The driver (operations 1 open, 2 output, 3 close, 4 control; the item,
// the control request and the answers in the package's driver areas).
// Handles output and control; open and close do nothing.
void DRVDEF(int operation);

// The control request CONTROL_WORD (code = low 7 bits) with its 16 data
// words DATA; the inquiry's answers go into INTEGER_ANSWERS (item words 1..80)
// and REAL_ANSWERS (1..40):
//   64 open parameters: recording off, offset 0, nothing pending; answers
//      the device description in data 4, 5, 6: 1, 0, 1;
//   65 device data: integer answers 8 := 1 and 16 := 5, real answers 1 to
//      min(data 3, 6) from 1.0, 1.0, 10000.0, 1.0, 1.0E-5, 1.0;
//   66 picture frame: block := data 5, recording mode := data 4 AND 7,
//      offset := data 6, end index := data 2 + offset, current index :=
//      data 3 + offset (words staged for the record before go into its block
//      first);
//   69 picture end: data 1 := the words used (current index - offset), all
//      of them copied into the block;
//   any other: nothing.
void drvdefControl(int controlWord, std::span<int> data, std::span<int> integerAnswers,
                   std::span<float> realAnswers);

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
