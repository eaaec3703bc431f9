// The package's start and restart, entry check, argument check, error
// reports and shut-down.
#include "graphics/core/grip_errors.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "base/messages/abort.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/registry.hpp"
#include "graphics/core/device_table.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_tables.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/core/segment_replay.hpp"
#include "graphics/core/segment_store.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

constexpr int kEntryNoDevice = 43;  // error 4, severity 3: no current device
constexpr int kPictureOpen = 72;    // error 7, severity 2: a picture is open
constexpr int kNoPictureOpen = 82;  // error 8, severity 2: no picture open
constexpr int kOutOfRange = 113;    // error 11, severity 3: argument outside its range

// Unit of the text messages. While the program has not connected it, the
// lines go to the output unit with the numeric blocks, so that no message
// is lost.
constexpr int kMessageUnit = 1;

int outputUnit() {
  int input = 5;
  int output = 6;
  UTIOUNITS(2, input, output);
  return output;
}

// Error numbers whose text message also names the argument and its value.
bool namesArgument(int error) {
  switch (error) {
    case 9:
    case 10:
    case 11:
    case 13:
    case 22:
    case 30:
    case 31:
    case 41:
    case 44:
    case 45:
      return true;
    default:
      return false;
  }
}

// Set while a fatal error shuts the package down, so that a driver that
// fails during the shut-down cannot start a second one or end the run
// before the model is saved.
bool fatalStopRunning = false;

// The number of open recovery scopes.
int recoveryScopes = 0;

}  // namespace

void PKGINI() {
  GRIPSTATE& s = gripState();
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

GripRecoveryScope::GripRecoveryScope() { ++recoveryScopes; }
GripRecoveryScope::~GripRecoveryScope() { --recoveryScopes; }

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
        PICEND();
      }
      return true;
    default:
      return true;
  }
}

int CHKIAR(int value, int low, int high) {
  if (value < low || value > high) ERRREP(kOutOfRange, value);
  return value;
}

void gripSetArgument(int argument) { gripState().errorWord(GRIP_ERR_ARGUMENT) = argument; }

void ERRREP(int code, int value) {
  GRIPSTATE& s = gripState();
  s.errorWord(GRIP_ERR_VALUE) = value;
  s.errorWord(GRIP_ERR_NUMBER) = code / 10;
  s.errorWord(GRIP_ERR_SEVERITY) = code % 10;
  if (s.picture.pictureNumber > 0) {
    // What was drawn so far is shown before the report.
    s.control.controlWord = GRIP_CTL_UPDATE;
    DRVDSP(GRIP_CONTROL);
  }
  ERRBLK(s.errorBlock);
  const int severity = code % 10;
  if (severity == 3 || severity == 4) {
    // A driver that fails while the package shuts down has its error
    // printed; the stop already under way then closes the other devices,
    // saves the model and ends the run.
    if (fatalStopRunning) return;
    fatalStopRunning = true;
    PKGEND();
    if (recoveryScopes > 0) {
      // The drawing is given up, not the session: the package starts
      // afresh on its next use.
      fatalStopRunning = false;
      throw GripFatalStop{code, value, s.errorWord(GRIP_ERR_ROUTINE)};
    }
    // The application's orderly shut-down saves the model, as at any other
    // fatal stop of the program.
    WINDUP();
    UTABORT(1);
  }
}

void ERRBLK(const GripErrorBlock& block) {
  GRIPSTATE& s = gripState();
  if (s.messageMode == 1) {
    if (ERRTXT(block) == 0) return;
    s.messageMode = 0;
  }
  ERRLIN("**GRIP ERROR   ", block[GRIP_ERR_NUMBER]);
  ERRLIN("* SEVERITY     ", block[GRIP_ERR_SEVERITY]);
  ERRLIN("* CALL NO.     ", block[GRIP_ERR_CALL]);
  ERRLIN("* ROUTINE NO.  ", block[GRIP_ERR_ROUTINE]);
  ERRLIN("* ARGUMENT NO. ", block[GRIP_ERR_ARGUMENT]);
  ERRLIN("* VALUE        ", block[GRIP_ERR_VALUE]);
  ERRLIN("**GRIP VERSION ", block[GRIP_ERR_VERSION]);
}

int ERRTXT(const GripErrorBlock& block) {
  const int error = block[GRIP_ERR_NUMBER];
  const std::span<const std::string_view> lines = gripMessageLines(error);
  if (lines.empty()) return -1;
  auto line = [](std::string_view text) { MSGLIN(text, 0, 0, static_cast<int>(text.size())); };
  line(" ");
  line("  ****************************");
  line("  *** GRIP-F Error message ***");
  line("  ****************************");
  line(" ");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string text(i == 0 ? "  ** " : "     ");
    text.append(lines[i].substr(4, GRIP_MESSAGE_TEXT_WIDTH));
    line(text);
  }
  line(" ");
  const std::optional<std::string_view> name = gripRoutineName(block[GRIP_ERR_ROUTINE]);
  if (!name) return -1;
  line(std::string("  * Routine giving error : ").append(*name));
  auto number = [](std::string_view label, int value) { MSGLIN(label, value, 7, 26); };
  number("  * Severity code        :", block[GRIP_ERR_SEVERITY]);
  number("  * Call no.             :", block[GRIP_ERR_CALL]);
  if (namesArgument(error)) {
    number("  * Argument no.         :", block[GRIP_ERR_ARGUMENT]);
    number("  * Value of argument    :", block[GRIP_ERR_VALUE]);
  }
  number("  * GRIP-F version       :", block[GRIP_ERR_VERSION]);
  line(" ");
  return 0;
}

void MSGLIN(std::string_view text, int value, int width, int length) {
  length = std::clamp(length, 0, 80);
  width = std::clamp(width, 0, 80 - length);
  std::string record(1, ' ');
  record.append(text.substr(0, static_cast<std::size_t>(length)));
  record.resize(static_cast<std::size_t>(1 + length), ' ');
  if (width > 0) {
    // Digits from the right; those that do not fit are lost, and the sign
    // is written only where a column is left for it.
    std::string field(static_cast<std::size_t>(width), ' ');
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    int column = width - 1;
    do {
      field[static_cast<std::size_t>(column--)] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude > 0 && column >= 0);
    if (value < 0 && column >= 0 && magnitude == 0) field[static_cast<std::size_t>(column)] = '-';
    record.append(field);
  }
  const int unit = platform::unitIsOpen(kMessageUnit) ? kMessageUnit : outputUnit();
  platform::unitWriteLine(unit, record);
}

void ERRLIN(std::string_view text, int value) {
  std::string number = std::to_string(value);
  if (number.size() > 10) number.assign(10, '*');
  std::string record(" ");
  record.append(text).append(" ").append(10 - number.size(), ' ').append(number);
  platform::unitWriteLine(outputUnit(), record);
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
