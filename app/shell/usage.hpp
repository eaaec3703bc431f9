// The flags that every Linux program understands, beside the program's own
// /OPTION= words: --help and --version answer and end the run before any
// model opens; any other word that starts with "--" is refused with the
// usage, since the program's own parser would take it for a plain word.
#pragma once

#include <cstdio>
#include <optional>
#include <span>

namespace kestra {

// Exit code for a command line that is refused before the program starts.
inline constexpr int USAGE_EXIT_CODE = 2;

// Looks at the arguments after the program's name. Answers the exit code
// when a conventional flag was given (its text written to OUT, or to ERR for
// a refused flag), and nothing when the run is to go on as usual.
std::optional<int> KestraConventionalFlags(std::span<char* const> args, std::FILE* out, std::FILE* err);

}  // namespace kestra
