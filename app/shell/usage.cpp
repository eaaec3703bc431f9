// --help, --version and the refusal of an unknown "--" flag.
#include "app/shell/usage.hpp"

#include <string>
#include <string_view>

#include "base/program_version.hpp"

namespace kestra {

namespace {

// One line per option a user is likely to give; the full table of the
// command-line parser also holds options that only installations use.
constexpr const char kUsage[] =
    "Usage: kestra [/OPTION=value ...]\n"
    "       kestra --help | --version\n"
    "\n"
    "Probabilistic analysis of engineering models (structural reliability).\n"
    "\n"
    "Options (names may be abbreviated; a value may be quoted):\n"
    "  /PREFIX=folder/        folder (with its trailing /) of the model and journal\n"
    "  /NAME=name             the model: file <PREFIX><NAME>.mod, journal <PREFIX><NAME>.jnl\n"
    "  /STATUS=NEW|OLD        create the model, or open an existing one (asked when missing)\n"
    "  /INTERFACE=LINE        line mode on the terminal (default: the window, where built)\n"
    "  /COMMAND-FILE=file     run the commands of a file first, then read standard input\n"
    "  /FORCED-EXIT=ON        end the run when the command file ends\n"
    "  /PARENT-NETADDR=n      run as the child of a parent program (with /PARENT-NODE=host)\n"
    "  /PLOT-FORMAT=format    POSTSCRIPT, CGM-BINARY, HPGL-2, HPGL-7550, WINDOWS-PRINTER, ...\n"
    "  /PLOT-COLOUR=ON|OFF|GREYSCALE, /PLOT-PAGE-SIZE=A4, /PLOT-ORIENTATION=LANDSCAPE\n"
    "  /ARGFILE=file          read further options from a file\n"
    "  /HEADER=NONE|SHORT     the run banner\n"
    "  /ARGINFO=NONE|ERROR|ALL  messages of the command-line parser\n"
    "  --help                 this text\n"
    "  --version              the program and its release\n"
    "\n"
    "Common command lines:\n"
    "  kestra /INTERFACE=LINE /PREFIX=./ /NAME=m1 /STATUS=NEW /COMMAND-FILE=example.jnl\n"
    "  kestra /NAME=m1 /STATUS=OLD\n"
    "\n"
    "Exit code: 0 when every command did what it was asked, 1 when any was refused or\n"
    "failed, 2 for a command line that is refused. See kestra(1).\n";

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void writeVersion(std::FILE* out) {
  // The record's fields are written blank-padded to the width each text has.
  std::string name(80, ' '), description(80, ' '), version(80, ' '), compilerTag(80, ' '), remark(80, ' '),
      date(80, ' ');
  PRGVER(name, description, version, compilerTag, remark, date);
  std::fprintf(out, "%s %s\n%s, released %s\n", trimmed(name).c_str(), trimmed(version).c_str(),
               trimmed(description).c_str(), trimmed(date).c_str());
}

}  // namespace

std::optional<int> KestraConventionalFlags(std::span<char* const> args, std::FILE* out, std::FILE* err) {
  for (const char* arg : args) {
    const std::string_view word(arg);
    if (!word.starts_with("--")) continue;
    if (word == "--help") {
      std::fputs(kUsage, out);
      return 0;
    }
    if (word == "--version") {
      writeVersion(out);
      return 0;
    }
    std::fprintf(err, "kestra: unknown option %s\n\n", arg);
    std::fputs(kUsage, err);
    return USAGE_EXIT_CODE;
  }
  return std::nullopt;
}

}  // namespace kestra
