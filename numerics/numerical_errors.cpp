// Error handling of the numerical library's special functions (PORT style).
#include "numerics/numerical_errors.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "numerics/machine_constants.hpp"
#include "numerics/numerical_stop.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

SVERRSTATE& state() {
  static SVERRSTATE s;
  return s;
}

// Reports go to the error-message unit of the machine constants (unit 6, where
// the program keeps its list output), whatever unit pair is set.
void writeRecord(std::string_view record) { platform::unitWriteLine(NPMACHI(4), record); }

// The header that precedes a second message: the line itself, a blank record,
// the announcement and three blank records.
void writeHeader(std::string_view first, std::string_view announcement) {
  writeRecord(first);
  writeRecord("");
  writeRecord(announcement);
  writeRecord("");
  writeRecord("");
  writeRecord("");
}

// An integer right-justified in 4 columns; asterisks when it does not fit.
std::string fieldI4(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%4d", value);
  std::string text(buffer);
  return text.size() > 4 ? std::string(4, '*') : text;
}

}  // namespace

int SVERRSAV(int index, int newValue, bool replace) {
  SVERRSTATE& s = state();
  int* word = index == 1 ? &s.errorNumber : index == 2 ? &s.recoveryMode : nullptr;
  if (word == nullptr) return 0;
  const int current = *word;
  if (replace) *word = newValue;
  return current;
}

void SVERRMSG(std::string_view message, int /*wordCount*/, int errorNumber, bool store) {
  SVERRSTATE& s = state();
  if (store) {
    s.savedErrorNumber = errorNumber;
    s.savedMessage.fill(' ');
    const std::size_t n = std::min(message.size(), s.savedMessage.size());
    std::copy_n(message.begin(), n, s.savedMessage.begin());
    return;
  }
  if (s.errorNumber == 0) return;
  writeRecord(" ERROR " + fieldI4(s.savedErrorNumber) + " IN ");
  // The message record keeps all 72 characters, trailing blanks included. A
  // message never saved is still all zero bytes; those are written as blanks.
  std::string record = "+" + std::string(14, ' ');
  for (char c : s.savedMessage) record.push_back(c == '\0' ? ' ' : c);
  writeRecord(record);
}

void SVERRPRT() { SVERRMSG(" ", 1, 0, false); }

void SETERR(std::string_view message, int messageLength, int NERR, int IOPT) {
  if (messageLength < 1) {
    writeRecord("ERROR    1 IN SETERR - MESSAGE LENGTH NOT POSITIVE.");
    SVSTOP();
  }
  if (NERR == 0) {
    writeHeader("ERROR    2 IN SETERR - CANNOT HAVE NERR=0", " THE CURRENT ERROR MESSAGE FOLLOWS");
    SVERRMSG(message, 0, 0, true);
    SVERRSAV(1, 1, true);
    SVERRMSG(message, 0, 0, false);
    SVSTOP();
  }
  const int previous = SVERRSAV(1, NERR, true);
  if (previous != 0) {
    // Once a model database is open (recovery mode 1) a recoverable error left
    // pending by an earlier call must not end the program: the new error takes
    // its place and the caller goes on with its substitute value.
    if (IOPT == 1 && state().recoveryMode == 1) {
      SVERRMSG(message, 0, NERR, true);
      return;
    }
    writeHeader("ERROR    3 IN SETERR - AN UNRECOVERED ERROR FOLLOWED BY ANOTHER ERROR.",
                " THE PREVIOUS AND CURRENT ERROR MESSAGES FOLLOW.");
    SVERRMSG(message, 0, NERR, false);  // prints the previous, still saved, error
    SVERRMSG(message, 0, NERR, true);
    SVERRMSG(message, 0, NERR, false);
    SVSTOP();
  }
  SVERRMSG(message, 0, NERR, true);
  if (IOPT == 2) {
    SVERRMSG(message, 0, NERR, false);
    SVSTOP();
  }
  if (IOPT == 1) {
    if (state().recoveryMode == 1) return;
    SVERRMSG(message, 0, NERR, false);
    SVSTOP();
  }
  writeHeader("ERROR    4 IN SETERR - BAD VALUE FOR IOPT", " THE CURRENT ERROR MESSAGE FOLLOWS");
  SVERRMSG(message, 0, NERR, false);
  SVSTOP();
}

void ENTSRC(int& oldMode, int IRNEW) {
  if (IRNEW < 0 || IRNEW > 2) SETERR("ENTSRC - ILLEGAL VALUE OF IRNEW", 31, 1, 2);
  SVERRSTATE& s = state();
  oldMode = s.recoveryMode;
  if (IRNEW != 0) s.recoveryMode = IRNEW;
  // With recovery on, a recorded recoverable error is the normal state of a
  // run that goes on; only with recovery off is it a fault.
  if (s.errorNumber != 0 && s.recoveryMode != 1) {
    SETERR("ENTSRC - CALLED WHILE IN AN ERROR STATE", 39, 2, 2);
  }
}

void SVERROFF() { SVERRSAV(1, 0, true); }

}  // namespace kestra
