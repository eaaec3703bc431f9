// The package's start and restart, entry check, message level and shut-down.
#include "graphics/core/grip_errors.hpp"

#include <string>

#include "base/registry.hpp"
#include "graphics/core/device_table.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/package_hooks.hpp"
#include "graphics/core/picture_library.hpp"
#include "graphics/core/segment_replay.hpp"
#include "graphics/core/segment_store.hpp"

namespace kestra {
namespace {

constexpr int kEntryNoDevice = 43;  // error 4, severity 3: no current device
constexpr int kPictureOpen = 72;    // error 7, severity 2: a picture is open
constexpr int kNoPictureOpen = 82;  // error 8, severity 2: no picture open

// What the parts below the package's start call in the parts above them.
void installPackageHooks() {
  GripReportHooks report;
  report.showDrawing = [] {
    gripState().control.controlWord = GRIP_CTL_UPDATE;
    DRVDSP(GRIP_CONTROL);
  };
  report.shutDown = &PKGEND;
  gripSetReportHooks(report);
  GripRecordingHooks recording;
  recording.replay = &SEGDRV;
  recording.moveRecord = [] {
    int answer = 0;
    SEGOPS(6, answer);
    return answer;
  };
  recording.writeStaging = [] {
    int answer = 0;
    LIBOPS(4, answer);
  };
  gripSetRecordingHooks(recording);
}

}  // namespace

void PKGINI() {
  GRIPSTATE& s = gripState();
  installPackageHooks();
  // A restart forgets the store: its blocks are given back first, so that
  // restarting again and again does not take ever more memory, and the
  // replay lets go of the records it held in them.
  segReleaseAll();
  segReplayReset();
  // The first-use flags record which libraries have been initialised; the
  // package's own flag is set by the entry check that runs this.
  const auto firstUse = s.firstUse;
  s = GRIPSTATE{};
  s.firstUse = firstUse;
  DEVINI();
}

void GRIPRST() {
  gripState().firstUse.fill(0);
  ENTCHK(17, GRIP_STATE_ANY);
}

bool ENTCHK(int routine, int state) {
  GRIPSTATE& s = gripState();
  if (s.firstUse[0] == 0) {
    s.firstUse[0] = 1;
    PKGINI();
  }
  s.errorWord(GRIP_ERR_ROUTINE) = routine;
  s.errorWord(GRIP_ERR_CALL) += 1;
  s.errorWord(GRIP_ERR_ARGUMENT) = 0;
  s.errorWord(GRIP_ERR_NUMBER) = 0;
  switch (state) {
    case GRIP_STATE_PICTURE:
      if (s.picture.pictureNumber > 0) return true;
      if (s.picture.noPictureReported != 1) ERRREP(kNoPictureOpen, 0);
      s.picture.noPictureReported = 1;
      return false;
    case GRIP_STATE_DEVICE:
      if (s.devices.currentSlot > 0) return true;
      ERRREP(kEntryNoDevice, 0);
      return false;
    case GRIP_STATE_DEVICE_NO_PICTURE:
      if (s.devices.currentSlot <= 0) {
        ERRREP(kEntryNoDevice, 0);
        return false;
      }
      [[fallthrough]];
    case GRIP_STATE_NO_PICTURE:
      if (s.picture.pictureNumber > 0) {
        ERRREP(kPictureOpen, s.picture.pictureNumber);
        gripPictureHooks().endOpenPicture();
      }
      return true;
    default:
      return true;
  }
}

void MSGLEV(int level) {
  if (!ENTCHK(50, GRIP_STATE_ANY)) return;
  gripState().messageMode = level == 1 ? 1 : 0;
}

void PKGEND() {
  GRIPSTATE& s = gripState();
  if (s.firstUse[0] == 0) return;
  // Items go straight to the drivers: their answers are not examined, so
  // that a failing driver cannot report a second fatal error here.
  auto sendItemWord = [&s](int itemWord) {
    s.item.status = 0;
    s.item.length = 1;
    s.item.word(1) = itemWord;
    DRVDSP(GRIP_OUTPUT);
  };
  if (s.picture.pictureNumber > 0) {
    sendItemWord(gripNumberWord(GRIP_ITEM_PICTURE_BRACKET, 0));
    s.picture.pictureNumber = 0;
  }
  for (int slot = 1; slot <= GRIP_SLOTS; ++slot) {
    const int deviceNumber = s.devices.slot(slot).deviceNumber;
    if (deviceNumber == 0) continue;
    s.devices.currentSlot = slot;
    s.devices.currentDeviceNumber = deviceNumber;
    s.devices.currentType = GRIP_DEVICE_TYPES[deviceNumber - 1];
    sendItemWord(gripItemWord(GRIP_ITEM_SETTING, GRIP_SET_CLEAR, 255));
    DRVDSP(GRIP_CLOSE);
    s.devices.slot(slot).deviceNumber = 0;
  }
  s.devices.currentSlot = 0;
  s.devices.currentDeviceNumber = 0;
  s.devices.currentType = -1;
  s.firstUse[0] = 0;
  if (s.segments.libraryUnit != 0) {
    int none = 0;
    LIBOPS(5, none);
  }
  segReleaseAll();
}

void VRVUZODOV(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date) {
  VrsWrite(VRSREC{"VUZODOV", "GRIP basic library", "1.3-03", " ", " ", " 8-NOV-2010"}, name, description,
           version, compilerTag, remark, date);
}

void VRFAKEDRW(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date) {
  VrsWrite(VRSREC{"FAKEDRW", "KORVA Pseudo plot library", "5.2-05", " ", " ", " 8-NOV-2010"}, name,
           description, version, compilerTag, remark, date);
}

}  // namespace kestra
