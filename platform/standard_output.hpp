// Standard output written in blocks while a line-mode session's output goes
// to a file or a pipe.
//
// Each message is otherwise written through at once, one write of a line or
// two: a command file of ten thousand short commands spent about a twentieth
// of its time in those writes alone. While output is held, a message stays
// in the stream's buffer until the buffer fills, input is read, another
// program is started, the program ends, or a tenth of a second has passed:
// - while commands are carried out, the next message passes on what has
//   waited that long;
// - once an analysis runs (its first interrupt poll), a small thread of its
//   own passes the output on within that time, so that a reader following
//   the file during a long analysis sees each line in time. The thread waits
//   for the analysis because a second thread makes the C library lock in
//   every allocation and stream call: commands alone ran 2 % slower with it.
//
// What it does not change: a terminal sees every message at once; standard
// error is never held, and what was held on standard output goes out before
// anything is written to standard error, so that the two keep their order
// where they share a file. A process killed outright (SIGKILL, a second end
// signal) loses what was held: during an analysis at most its last tenth of a
// second, while commands run what came after the last message passed on. The
// model and the journal are written as before.
#pragma once

#include <cstdio>
#include <string_view>

namespace kestra::platform {

// Holds standard output from now on when it is not a terminal; idempotent.
void holdStandardOutput();

// Called where a long computation polls for an interrupt: from now on held
// output is passed on within a tenth of a second even while no message is
// written. Does nothing when output is not held; cheap once done.
void passHeldOutputDuringComputation();

// Writes TEXT on STREAM (stdout or stderr) and passes it on: at once, unless
// it is held standard output. Text for standard error first passes on what
// standard output holds.
void writeStandardStream(std::FILE* stream, std::string_view text);

}  // namespace kestra::platform
