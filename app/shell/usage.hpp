// The flags that every Linux program understands, beside the program's own
// /OPTION= words: --help (or -h) and --version answer and end the run before
// any model opens; any other word that starts with "-" (but the parser's -L)
// is refused with the usage, since the program's own parser would take it
// for a plain word. A command line with a word the parser took for no
// option (an unknown or ambiguous /OPTION, a plain word) is refused too.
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
// --help, -h and --version stand alone: with other words they are refused.
// An unknown "-" flag is refused naming the nearest flag.
std::optional<int> KestraConventionalFlags(std::span<char* const> args, std::FILE* out, std::FILE* err);

// After the command line was parsed: the exit code when it held an unknown
// or ambiguous /OPTION or a plain word (said on ERR with the nearest option
// and the usage), nothing when every word was an option.
std::optional<int> KestraRefusedWords(std::FILE* err);

}  // namespace kestra
