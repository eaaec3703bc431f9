// The error report: the argument check, the report and its printed forms.
#include "graphics/core/error_report.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "base/messages/abort.hpp"
#include "base/messages/app_hooks.hpp"
#include "graphics/core/grip_tables.hpp"
#include "graphics/core/package_hooks.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

constexpr int kOutOfRange = 113;  // error 11, severity 3: argument outside its range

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

GripRecoveryScope::GripRecoveryScope() { ++recoveryScopes; }
GripRecoveryScope::~GripRecoveryScope() { --recoveryScopes; }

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
    gripReportHooks().showDrawing();
  }
  ERRBLK(s.errorBlock);
  const int severity = code % 10;
  if (severity == 3 || severity == 4) {
    // A driver that fails while the package shuts down has its error
    // printed; the stop already under way then closes the other devices,
    // saves the model and ends the run.
    if (fatalStopRunning) return;
    fatalStopRunning = true;
    gripReportHooks().shutDown();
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

}  // namespace kestra
