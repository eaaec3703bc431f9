// The routines the lower parts of the graphics package call in the parts
// above them, as tables of function pointers that the higher parts install:
// what the error report asks of the package, the recording of items that
// the driver call and the segment store hand on, and the picture brackets
// that the entry check and the segment replay use. So the error report, the
// driver call, the segment store and the replay include nothing above them.
//
// Each member starts as a routine that does nothing (or answers "not
// possible"), which is what the package does while the higher part has not
// run: the package's start (PKGINI, which the entry check runs at the first
// entry) installs the error report's and the recording's tables before any
// device is open or any package state is kept, and BGNPIC installs the
// picture brackets before any picture is open or recorded.
#pragma once

namespace kestra {

// Installed by PKGINI (graphics/core/grip_errors.hpp).
struct GripReportHooks {
  // With a picture open, the current device shows what was drawn so far
  // before an error is printed (control 71).
  void (*showDrawing)() = [] {};
  // A fatal error closes the devices (PKGEND).
  void (*shutDown)() = [] {};
};
const GripReportHooks& gripReportHooks();
void gripSetReportHooks(const GripReportHooks& hooks);

// Installed by PKGINI: the segment replay (SEGDRV), the segment store's move
// of a full record (SEGOPS 6) and the picture library's write of its full
// staging area (LIBOPS 4).
struct GripRecordingHooks {
  // The segment replay as the recording pseudo-driver: an output item, a
  // control request, or one of its other operations (segment_replay.hpp).
  void (*replay)(int operation) = [](int) {};
  // Moves the picture being recorded into a new block of the memory store:
  // 0 moved, -1 not possible.
  int (*moveRecord)() = [] { return -1; };
  // Writes the picture library's full staging area out.
  void (*writeStaging)() = [] {};
};
const GripRecordingHooks& gripRecordingHooks();
void gripSetRecordingHooks(const GripRecordingHooks& hooks);

// Installed by BGNPIC (graphics/core/pictures.hpp).
struct GripPictureHooks {
  // Ends the open picture (PICEND): the entry check of an entry that
  // requires no open picture.
  void (*endOpenPicture)() = [] {};
  // Begins and ends a picture of its own (BGNPIC, ENDPIC): the segment
  // replay drawing a stored picture onto the default pseudo device.
  void (*beginReplayPicture)(int picture) = [](int) {};
  void (*endReplayPicture)() = [] {};
};
const GripPictureHooks& gripPictureHooks();
void gripSetPictureHooks(const GripPictureHooks& hooks);

}  // namespace kestra
