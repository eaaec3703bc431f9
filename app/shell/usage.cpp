// --help, --version and the refusal of a command line with a word the
// program does not know.
#include "app/shell/usage.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "base/command_line.hpp"
#include "base/program_version.hpp"

namespace kestra {

namespace {

// One line per option a user is likely to give; the full table of the
// command-line parser also holds options that only installations use.
constexpr const char kUsage[] =
    "Usage: kestra [/OPTION=value ...]\n"
    "       kestra --help | -h | --version\n"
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
    "  --help, -h             this text\n"
    "  --version              the program and its release\n"
    "\n"
    "Common command lines:\n"
    "  kestra /INTERFACE=LINE /PREFIX=./ /NAME=m1 /STATUS=NEW /COMMAND-FILE=example.jnl\n"
    "  kestra /NAME=m1 /STATUS=OLD\n"
    "\n"
    "Exit code: 0 when every command did what it was asked, 1 when any was refused or\n"
    "failed, 2 for a command line that is refused (an unknown, ambiguous or stray\n"
    "argument). See kestra(1).\n";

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

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The number of single-character edits between A and B.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The candidate nearest to WORD (the first of equals).
std::string nearest(std::string_view word, const std::vector<std::string>& candidates) {
  std::string best;
  std::size_t bestDistance = 0;
  for (const std::string& c : candidates) {
    const std::size_t d = editDistance(upperCase(word), upperCase(c));
    if (best.empty() || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

// Options the program reads by name beside the parser's table.
constexpr std::string_view kReadByName[] = {"RUN-MODE", "PRINT-PAGESIZE", "NETDBG"};

// The "/" options a user may mean: the table's, their "NO" forms and the
// ones read by name.
std::vector<std::string> slashOptions() {
  std::vector<std::string> names;
  for (const KnownArg& k : KNOWNARGS) {
    names.emplace_back(k.name);
    if (k.negatable == 1) names.push_back("NO" + std::string(k.name));
  }
  for (std::string_view n : kReadByName) names.emplace_back(n);
  return names;
}

// The flags that start with one "-": -h and the parser's -L (or -LINE).
bool knownDashFlag(std::string_view word) {
  const std::string w = upperCase(word);
  return w == "-H" || w == "-L" || w == "-LINE";
}

int refuse(std::FILE* err, const std::string& message) {
  std::fprintf(err, "kestra: %s\n\n", message.c_str());
  std::fputs(kUsage, err);
  return USAGE_EXIT_CODE;
}

}  // namespace

std::optional<int> KestraConventionalFlags(std::span<char* const> args, std::FILE* out, std::FILE* err) {
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view word(args[k]);
    const bool help = word == "--help" || word == "-h";
    if (help || word == "--version") {
      // A flag that answers and ends the run stands alone: with other
      // words the user meant something else.
      if (args.size() > 1) return refuse(err, std::string(word) + " takes no other argument");
      if (help)
        std::fputs(kUsage, out);
      else
        writeVersion(out);
      return 0;
    }
    // A word after "=" and white space is the value of an option.
    const bool value = k > 0 && std::string_view(args[k - 1]).ends_with('=');
    if (word.size() < 2 || word[0] != '-' || value || knownDashFlag(word)) continue;
    const std::string near =
        nearest(word, word.starts_with("--") ? std::vector<std::string>{"--help", "--version"}
                                             : std::vector<std::string>{"-h", "-l", "--help", "--version"});
    return refuse(err, "unknown option " + std::string(word) + "; the nearest is " + near);
  }
  return std::nullopt;
}

std::optional<int> KestraRefusedWords(std::FILE* err) {
  const std::span<const CmdArgStray> strays = CmdArgStrays();
  for (const CmdArgStray& stray : strays) {
    switch (stray.kind) {
      case CmdArgStray::UnknownOption: {
        const std::string name = upperCase(stray.text);
        const bool readByName = std::any_of(std::begin(kReadByName), std::end(kReadByName),
                                            [&](std::string_view n) { return n == name; });
        if (readByName) continue;
        return refuse(err, "unknown option /" + stray.text + "; the nearest is /" +
                               nearest(stray.text, slashOptions()));
      }
      case CmdArgStray::AmbiguousOption: {
        std::vector<std::string> meant;
        for (const std::string& n : slashOptions())
          if (n.starts_with(upperCase(stray.text))) meant.push_back("/" + n);
        std::string list;
        for (std::size_t k = 0; k < meant.size(); ++k)
          list += (k == 0 ? "" : k + 1 == meant.size() ? " or " : ", ") + meant[k];
        return refuse(err, "option /" + stray.text + " is ambiguous: " + list);
      }
      case CmdArgStray::PlainWord: {
        // A word alone is most often a model or a command file given
        // without its option.
        const bool model = upperCase(stray.text).ends_with(".MOD");
        const std::string option =
            model ? "/NAME=" + stray.text.substr(0, stray.text.size() - 4) : "/COMMAND-FILE=" + stray.text;
        return refuse(err, "stray argument " + stray.text +
                               ": options are written /OPTION=value; the nearest is " + option);
      }
    }
  }
  return std::nullopt;
}

}  // namespace kestra
