// Starting another program of the installation.
//
// Stands in for the process-spawn call of the system the program was written
// for. The program is started directly from its path with an argument
// vector (posix_spawn), never through a shell, so that no character of a
// path or an argument is interpreted; it inherits the environment, the
// current directory and the standard streams. Programs started without
// waiting are reaped by later calls, so that none is left as a zombie for
// long.
//
// What it does not do: search the PATH, quote or split arguments, redirect
// streams, or report how a program started without waiting ends.
#pragma once

#include <sys/types.h>

#include <span>
#include <string>

namespace kestra::platform {

// Starts the program at path with the given argument vector (the first
// element is the program's own name as it sees it). wait: returns the
// program's exit status (128 + signal number when a signal ended it).
// Without wait: returns the new process's id once started. -1 when the
// program cannot be started (or the vector is empty).
int spawnProgram(const std::string& path, std::span<const std::string> argv, bool wait);
// posix_spawn of the program with SIGPIPE back at its default action (this
// program ignores it): 0, or the error number.
int spawnWithDefaultSignals(pid_t& pid, const char* path, char* const argv[]);

}  // namespace kestra::platform
