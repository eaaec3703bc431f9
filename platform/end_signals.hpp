// The signals that ask the program to end (SIGTERM at logout or shutdown,
// SIGINT from the terminal, SIGHUP when the terminal goes away) and the one
// that a vanished reader of standard output sends (SIGPIPE).
//
// A session must not lose its work to any of them: the handler only notes
// the first end signal and wakes whoever waits for input (a byte into a
// pipe), and the session notices the note between commands and in the
// interrupt poll of its long computations, then ends in order as EXIT does.
// A second end signal ends the process at once, by the signal's own default
// action. SIGPIPE is ignored: a write to a vanished reader fails with EPIPE
// instead of killing the process, and the session sees the failed write.
#pragma once

#include <string>

namespace kestra::platform {

// Installs the handlers of SIGTERM, SIGINT and SIGHUP and ignores SIGPIPE.
// Idempotent.
void installEndSignals();
// The first end signal received since installation, 0 when none.
int endSignal();
// The end signal while the session has not yet begun to end on it (so
// that the orderly end's own work is not taken for interrupted), 0 when none.
int endSignalPending();
// The session has begun its orderly end on the noted signal.
void takeEndSignal();
// The read end of the pipe that an end signal writes into: readable once an
// end signal came (for a window's event loop to watch). -1 before
// installation.
int endSignalWakeFd();

enum class InputWait { Ready, EndSignal };
// Waits until the descriptor has input (or its end, or an error) or an end
// signal came; an end signal already noted answers at once.
InputWait waitForInput(int fd);

// "SIGTERM", "SIGINT", "SIGHUP", else "signal <n>".
std::string signalName(int signal);

// Forgets a noted end signal and empties the wake pipe. For tests.
void clearEndSignal();

}  // namespace kestra::platform
