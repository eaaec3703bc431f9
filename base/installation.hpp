// The utility module's view of the machine and the user (installation text,
// processor type, system text, letter case, user name) and the start of
// other programs of the installation, above all the status-list program.
//
// Other programs live in the installation's program directory, the home
// directory (UTHOMEGET) followed by "/bin/"; they are started directly from
// their path with an argument vector, never through a shell
// (platform/process.hpp).
//
// The blank-padded out texts are fixed-width fields whose size on entry the
// routine keeps; zero-terminated texts in are SkText, new texts come back as
// std::optional<std::string>.
#pragma once

#include <optional>
#include <string>

#include "base/text/string_kit.hpp"

namespace kestra {

inline constexpr int INSTALLATION_TEXT_WIDTH = 50;
inline constexpr int USER_NAME_WIDTH = 20;

// Copies the installation record, gathered on the first call of the run:
// installation text (the first value of the ident INSTALLATION, "," when none,
// then one blank and the computer name while within 50 characters), the
// processor type number as text (586, 8664, ...), the system text ("Linux
// 6.1 [12]", shaped like "Win NT 5.1 [2600]") and the letter-case flag (true
// when the first value of the ident LETTER-CASE is "UPPER").
void UTINSTINF(std::string& installation, std::string& processorType, std::string& system, bool& upperCase);

// The user's login name, cut to 20 characters (blank when the system gives
// none), gathered on the first call of the run.
void UTUSERNM(std::string& userName);

// The installation's program directory: the home directory followed by
// "/bin/"; none when no home directory is set (or it is empty).
std::optional<std::string> UTPRGDIR();

// The path of the program in the program directory (its name in lower case)
// when that file can be read; none otherwise or for a missing name.
std::optional<std::string> UTFINDPRG(SkText programName);

// Starts the program at path with the argument (none when it is missing) as
// its one argument, waiting for it to end unless noWait. Returns the exit
// status when waiting, the process id when not, -1 when it could not be
// started; 0 without doing anything for a missing path.
int UTSPAWN(SkText path, SkText argument, bool noWait);

// Starts the status-list program ("ravuvu_zuvir", else "status", in the
// program directory) without waiting, with "/program=" + the program name of
// the version record VERSION_0 and, when it has a version, "/version=" + that
// version. status 0 when started, 1 when neither program was found.
void UTSTATLST(int& status);

// Forgets the gathered installation record and user name (for tests; a run
// gathers them once).
void UtInstallationReset();

}  // namespace kestra
