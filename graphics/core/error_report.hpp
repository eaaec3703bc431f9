// The error report of the graphics package, with its two printed forms: the
// numeric block on the program's output unit and the text message from the
// built-in message table on unit 1 (or, while unit 1 is not connected, on
// the output unit as well); and the argument check of the entries.
//
// An error is one code, error number * 10 + severity. Severities 0..2 return
// to the caller; 3 and 4 are fatal: the package closes its devices
// (PKGEND), the application's wind-up saves the model (WINDUP) and the run
// ends with exit code 1.
#pragma once

#include <string_view>

#include "graphics/core/grip_state.hpp"

namespace kestra {

// Returns value when low <= value <= high; otherwise reports error 11,
// severity 3, with the value (fatal). The caller sets the argument number
// (gripSetArgument) first.
int CHKIAR(int value, int low, int high);

// Sets the argument number of the error block: the position, in the entry's
// argument list, of the argument being checked.
void gripSetArgument(int argument);

// Reports an error: code = error number * 10 + severity. Stores value, number
// and severity in the error block; with a picture open, first brings the
// current device up to date (control 71); prints the block (ERRBLK).
// Severities 0..2 return; 3 and 4 do not (PKGEND, WINDUP, exit code 1),
// except while that shut-down runs: a fatal error of a driver during it is
// printed and returns, so that the shut-down goes on to its end. Inside a
// GripRecoveryScope a fatal error shuts the package down and throws
// GripFatalStop. The device's update and the shut-down are the package's
// (graphics/core/package_hooks.hpp).
void ERRREP(int code, int value);

// A fatal error (severity 3 or 4) reported while a GripRecoveryScope is
// open: the package has been shut down (PKGEND) as at any fatal stop, but
// the error is thrown to the scope's owner instead of ending the run, so
// that one failed drawing fails its command and the session goes on.
struct GripFatalStop {
  int code = 0;     // error number * 10 + severity
  int value = 0;    // the error block's value
  int routine = 0;  // the number of the routine that reported it
};

// Open while a unit of work that can be given up on its own (one display
// command) draws: fatal errors of the package throw GripFatalStop instead of
// ending the run. Scopes nest; the outermost one's owner catches.
class GripRecoveryScope {
 public:
  GripRecoveryScope();
  ~GripRecoveryScope();
  GripRecoveryScope(const GripRecoveryScope&) = delete;
  GripRecoveryScope& operator=(const GripRecoveryScope&) = delete;
};

// Prints an error block: as a text message in message mode 1 (a block whose
// error or routine number the tables do not know switches the mode to 0 for
// the rest of the run and is printed numerically), else as seven numeric
// lines on the output unit.
void ERRBLK(const GripErrorBlock& block);

// Writes the text message of the block. Answer 0 when written, -1 when the
// error number is not in GRIPMSGTAB (nothing written) or the routine number
// is not in GRIPROUTAB (the message lines stay written).
int ERRTXT(const GripErrorBlock& block);

// One text-message line: text in columns 1..length (blank-filled or cut to
// length), then, when width > 0, the value right-justified in width columns
// (digits that do not fit are lost from the left); written after one blank
// as one record on unit 1.
void MSGLIN(std::string_view text, int value, int width, int length);

// One numeric-block line: a blank, the text, a blank and the value
// right-justified in 10 columns (ten stars when it does not fit), as one
// record on the output unit. The dummy drivers write their one line with it.
void ERRLIN(std::string_view text, int value);

}  // namespace kestra
