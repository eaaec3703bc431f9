// The machine and the user as the system asks for them: computer name, login
// name, processor type number and system version text.
//
// Stands in for the computer-name, user-name, version and system-information
// calls of the system the program was written for, and gives its answers in
// the same shapes: the processor type is that system's type number (386, 486,
// 586 for 32-bit x86 processors, 8664 for x86-64, 2200 for IA-64, 0 for any
// other machine), and the system text has the shape "Win NT 5.1 [2600]"
// with the kernel's name and its release numbers in place of that system's
// name, version and build: "Linux 6.1 [12]".
//
// What it does not do: report processor features, counts or speeds, or the
// distribution's own version; it caches nothing (callers gather once).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestra::platform {

// The host name, cut to capacity - 1 characters; none when the system gives
// no name (or capacity is below 2).
std::optional<std::string> computerName(int capacity);

// The login name of the user the program runs as; none when the system gives
// none or it is longer than capacity - 1 characters (the caller's room).
std::optional<std::string> loginName(int capacity);

// The processor type number described above, of this machine or of a
// machine name as the kernel gives it ("x86_64").
int processorTypeNumber();
int processorTypeNumber(std::string_view machine);

// "<kernel name> <major>.<minor> [<patch>]" from the running kernel's release
// ("Linux 6.1 [12]" for release "6.1.12-amd64"); numbers the release lacks
// are 0. An unreadable kernel identity gives "Unknown 0.0 [0]".
std::string systemVersionText();
// The same text for a kernel name and release.
std::string systemVersionText(std::string_view kernelName, std::string_view release);

}  // namespace kestra::platform
