// Error handling of the numerical library's special functions, in the manner of
// the PORT library: two words of state (the pending error number and the
// recovery mode), a saved copy of the last message, and the routines that record
// an error and decide whether the program goes on.
//
// The special functions never print or stop by themselves; each calls SETERR
// with a message, an error number and an option (1 recoverable, 2 fatal). In
// recovery mode 2 (the mode at load) every error prints its report and stops;
// in recovery mode 1 (switched on once a model database is open) a recoverable
// error is only recorded and the function returns its substitute value.
//
// Reports are written as records on the error-message unit that integer machine
// constant 4 gives (unit 6). Every stop goes through SVSTOP: the application's
// wind-up (WINDUP), then UTABORT with exit code 1.
#pragma once

#include <array>
#include <string_view>

namespace kestra {

// The error state: error number (0: none pending), recovery mode (1: recoverable
// errors are only recorded; 2: every error prints and stops), and the number
// and 72-character message of the last recorded error.
struct SVERRSTATE {
  int errorNumber = 0;
  int recoveryMode = 2;
  int savedErrorNumber = 0;
  std::array<char, 72> savedMessage{};  // all zero bytes until the first save
};

// Length of the saved message; longer messages are cut, shorter ones padded.
inline constexpr int SVERR_MESSAGE_LENGTH = 72;

// Returns word `index` of the state (1 the error number, 2 the recovery mode)
// and, when replace is true, stores newValue in it. Callers pass 1 or 2; any
// other index returns 0 and changes nothing.
int SVERRSAV(int index, int newValue, bool replace);

// Records error NERR (not 0) with the message and either returns (option 1
// while the recovery mode is 1) or prints and stops. messageLength is the length
// the caller states; below 1 it is itself an error. IOPT: 1 recoverable, 2 fatal.
// While the recovery mode is 1, a recoverable error takes the place of one that
// is still pending instead of stopping the program.
void SETERR(std::string_view message, int messageLength, int NERR, int IOPT);

// store true: keeps errorNumber and the first 72 characters of the message
// (blank-padded) as the saved error. store false: prints the saved error when an
// error is pending. wordCount is not used.
void SVERRMSG(std::string_view message, int wordCount, int errorNumber, bool store);

// Prints the saved error if one is pending.
void SVERRPRT();

// Returns the current recovery mode in oldMode and sets the mode to IRNEW
// (0 leaves it, 1 recovery on, 2 recovery off); IRNEW outside 0..2 is a fatal
// error. Afterwards a pending error stops the program, unless the recovery mode
// is then 1 (the pending error stays recorded).
void ENTSRC(int& oldMode, int IRNEW);

// Clears the pending error number; the saved message and number stay.
void SVERROFF();

}  // namespace kestra
