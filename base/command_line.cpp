// The command-line parser: known options, given arguments, the reading of the
// command line and of the argument file, and the queries by name.
#include "base/command_line.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <new>
#include <vector>

#include "base/registry.hpp"

namespace kestra {

namespace {

// Splits the command line into options and plain words, matches option names by abbreviation
// against a fixed table, checks the values by type and keeps them in a list that is queried by
// name. CmdArgParse stores the program's path, then reads the command line and, when a program
// name is given, the argument file; both go through CmdArgParseText. From there an option passes
// CmdArgInterpret, SetKnownArg when the table knows it, and CmdArgStore. The steps share one
// process-wide state with a single pending message, and values of the command line win over those
// of the file.
constexpr std::string_view HEADER_VALUES[] = {"NONE", "SHORT"};
// The position of a value in its list is stored as the option's number, here OLD 0, NEW 1 and
// UNKNOWN 2, so reordering a list changes what is stored.
constexpr std::string_view STATUS_VALUES[] = {"OLD", "NEW", "UNKNOWN"};
constexpr std::string_view INTERFACE_VALUES[] = {"LINE", "WINDOWS", "PICK", "COMMAND"};
constexpr std::string_view DEVICE_VALUES[] = {"3279",
                                              "APOLLO",
                                              "CDC-721",
                                              "DUMMY",
                                              "EGA",
                                              "SVGA-600x800",
                                              "SVGA-1024x768",
                                              "TDV-2200",
                                              "TPAZ-MONO",
                                              "TPAZ-COLOUR",
                                              "TX4014-15-16-54",
                                              "TX4105",
                                              "TX4107-09-13-15",
                                              "VT125",
                                              "VT240",
                                              "VT340",
                                              "VGA",
                                              "WESTWARD-3219",
                                              "WESTWARD-3220",
                                              "X-WINDOW"};
// As a keyword, ON has number 0 and OFF has 1, the reverse of an ARG_FLAG option, where ON is 1.
constexpr std::string_view ON_OFF_VALUES[] = {"ON", "OFF"};
constexpr std::string_view PLOT_COLOUR_VALUES[] = {"ON", "OFF", "GREYSCALE"};
constexpr std::string_view PLOT_FORMAT_VALUES[] = {"CGM-BINARY",    "HPGL-2",         "HPGL-7470",
                                                   "HPGL-7550",     "LN03-PLUS",      "POSTSCRIPT",
                                                   "KORVA-NEUTRAL", "WINDOWS-PRINTER"};
constexpr std::string_view PAGE_SIZE_VALUES[] = {"A0", "A1", "A2", "A3", "A4", "A5"};
constexpr std::string_view ORIENTATION_VALUES[] = {"PORTRAIT", "LANDSCAPE"};
// The positions double as message levels, NONE 0, ERROR 1 and ALL 2, since SetKnownArg copies the
// number into the level; the order must agree with LEVEL_ERROR and LEVEL_ALL.
constexpr std::string_view ARGINFO_VALUES[] = {"NONE", "ERROR", "ALL"};
constexpr std::string_view FORMFEED_VALUES[] = {"ASCII", "FORTRAN"};

// Table index of ARGINFO, whose value sets the message level at once.
constexpr int ARGINFO_INDEX = 20;

// The message level set by ARGINFO.
constexpr int LEVEL_ERROR = 1;
constexpr int LEVEL_ALL = 2;

}  // namespace

// The second column is 1 where the "NO" form is allowed. Rows are addressed by position: ARGINFO
// must stay at index 20, or ARGINFO_INDEX has to move with it. A negatable keyword needs a list
// with at least one value, because its "NO" form takes the first.
const std::array<KnownArg, KNOWN_ARG_COUNT> KNOWNARGS = {{
    {"EXECUTABLE", 0, ARG_FILE, {}},
    {"HEADER", 1, ARG_KEYWORD, HEADER_VALUES},
    {"PREFIX", 0, ARG_FILE, {}},
    {"NAME", 0, ARG_FILE, {}},
    {"STATUS", 0, ARG_KEYWORD, STATUS_VALUES},
    {"ARGFILE", 1, ARG_FILE, {}},
    {"INTERFACE", 0, ARG_KEYWORD, INTERFACE_VALUES},
    {"COMPANY-NAME", 1, ARG_TEXT, {}},
    {"DISPLAY-DEVICE", 0, ARG_KEYWORD, DEVICE_VALUES},
    {"DISPLAY-COLOUR", 0, ARG_KEYWORD, ON_OFF_VALUES},
    {"PLOT-COLOUR", 0, ARG_KEYWORD, PLOT_COLOUR_VALUES},
    {"PLOT-FORMAT", 0, ARG_KEYWORD, PLOT_FORMAT_VALUES},
    {"PLOT-PAGE-SIZE", 0, ARG_KEYWORD, PAGE_SIZE_VALUES},
    {"PLOT-ORIENTATION", 0, ARG_KEYWORD, ORIENTATION_VALUES},
    {"READ-SUPERELEMENT", 1, ARG_INTEGER, {}},
    {"WRITE-SUPERELEMENT", 1, ARG_INTEGER, {}},
    {"COMMAND-FILE", 1, ARG_FILE, {}},
    {"FORCED-EXIT", 1, ARG_FLAG, {}},
    {"MENUFILE", 1, ARG_FILE, {}},
    {"HELPFILE", 1, ARG_FILE, {}},
    {"ARGINFO", 1, ARG_KEYWORD, ARGINFO_VALUES},
    {"STRUCTURE-TYPE", 0, ARG_TEXT, {}},
    {"EYEDIR-X", 0, ARG_REAL, {}},
    {"EYEDIR-Y", 0, ARG_REAL, {}},
    {"EYEDIR-Z", 0, ARG_REAL, {}},
    {"PROGRAM", 1, ARG_TEXT, {}},
    {"VERSION", 1, ARG_TEXT, {}},
    {"MODE", 1, ARG_TEXT, {}},
    {"PARENT-NETADDR", 0, ARG_INTEGER, {}},
    {"PARENT-NODE", 0, ARG_TEXT, {}},
    {"NETDEBUG", 1, ARG_FLAG, {}},
    {"WINDOW-SIZE", 0, ARG_INTEGER, {}},
    {"PRINT-FORMFEED", 0, ARG_KEYWORD, FORMFEED_VALUES},
    {"INPUT-FILE", 1, ARG_FILE, {}},
}};

namespace {

// The name tables are built once and survive CmdArgReset; the other members describe the command
// line being read.
struct CmdArgState {
  // The 34 names in table order, then "NO" + name for each negatable option;
  // matchIndex gives the table index each stands for.
  std::vector<std::string> matchNames;
  // For example, HEADER is the first negatable option, so "NOHEADER" has place 34 in matchNames
  // and matchIndex[34] is 1.
  std::vector<int> matchIndex;
  // The allowed values of each keyword option, as texts for matching.
  std::array<std::vector<std::string>, KNOWN_ARG_COUNT> valueLists;
  // Set after the tables are in place, so a build that ran out of memory is tried again at the
  // next call.
  bool tablesBuilt = false;

  // In order of first arrival, at most MAX_GIVEN_ARGS entries, and no two with names that differ
  // just in case.
  std::vector<GivenArg> given;
  std::string commandLine;
  int plainWords = 0;               // never reset while the program runs
  int replace = 1;                  // 0 while the argument file is read
  int level = LEVEL_ERROR;          // 0 NONE, 1 ERROR, 2 ALL (-1: unknown ARGINFO value)
  std::string pending;              // at most CMD_MSG_LENGTH characters
  std::vector<CmdArgStray> strays;  // of the command line, see CmdArgStrays
};

// The state is created at the first call, so it also exists for a caller that runs during static
// initialisation.
CmdArgState& cmdState() {
  static CmdArgState s;
  return s;
}

// Notes an item of the command line that names no option (items of the
// argument file, read with the replace switch off, are another program's
// as much as this one's).
void noteStray(CmdArgStray::Kind kind, std::string_view text) {
  CmdArgState& s = cmdState();
  if (s.replace == 1) s.strays.push_back({kind, std::string(text)});
}

// The cast is needed because isspace is undefined for a negative char, which a letter outside
// ASCII can be.
bool cmdIsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Places a message in the pending message, cut so that it fits with its
// newline: a long name or value typed by the user can never overrun it.
void setPending(std::string message) {
  // One character is held back for the newline, so the message with its newline never exceeds
  // CMD_MSG_LENGTH.
  constexpr std::size_t room = CMD_MSG_LENGTH - 1;
  if (message.size() > room) message.resize(room);
  message += '\n';
  // The new message replaces one that is still waiting, so a message must be flushed before the
  // next one is set if both are to be seen.
  cmdState().pending = std::move(message);
}

// printf-style filling of a message of the parser; the pieces are user texts
// of any length, so the text is built at its full length and cut afterwards.
std::string cmdFill(std::string_view format, std::initializer_list<std::string_view> pieces) {
  std::string out;
  auto piece = pieces.begin();
  for (std::size_t k = 0; k < format.size(); ++k) {
    // Both marks take the next piece as it is, so callers turn numbers into text first. With the
    // pieces WINDOW-SIZE and abc, "/%s(=%s) must have an integer value." becomes
    // "/WINDOW-SIZE(=abc) must have an integer value."; a mark without a piece leaves nothing.
    if (format[k] == '%' && k + 1 < format.size() && (format[k + 1] == 's' || format[k + 1] == 'd')) {
      if (piece != pieces.end()) out += *piece++;
      ++k;
    } else {
      out += format[k];
    }
  }
  return out;
}

void writeOut(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

bool equalNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal reads as many characters of b as
  // a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The given argument a query name finds (exact or by abbreviation): its
// 0-based index, or a query status (1 none, 2 ambiguous).
int findGiven(SkText name, int& status) {
  const CmdArgState& s = cmdState();
  if (!name || s.given.empty()) {
    status = 1;
    return -1;
  }
  // The search covers the arguments given and not the whole table, so whether an abbreviation is
  // ambiguous depends on what the user typed.
  std::vector<std::string> names;
  names.reserve(s.given.size());
  for (const GivenArg& g : s.given) names.push_back(g.name);
  const int k = SkArrayAbbrevIndex(names, name);
  // SkArrayAbbrevIndex answers -1 for an ambiguous name; another negative result means no match.
  if (k == -1) {
    status = 2;
    return -1;
  }
  if (k < 0) {
    status = 1;
    return -1;
  }
  status = 0;
  return k;
}

// The value of a numeric option is kept as its text once it has read as a
// number (`reads`); a missing or unreadable value stores nothing and leaves the
// message of the option's kind, with the value where there is one.
bool keepNumberText(std::string_view name, SkText value, bool reads, std::string_view withValue,
                    std::string_view withoutValue, std::optional<std::string>& text) {
  if (!reads) {
    setPending(value ? cmdFill(withValue, {name, value.view()}) : cmdFill(withoutValue, {name}));
    return false;
  }
  // A value that reads as a number is present, since callers work out `reads` with a test for the
  // value first.
  text = std::string(value.view());
  return true;
}

void echo(const GivenArg& g) {
  // An /ARGINFO=ALL that raises the level is not echoed itself, because SetKnownArg changes the
  // level after the option is stored.
  if (cmdState().level < LEVEL_ALL) return;
  std::string line = "     /" + g.name + " = ";
  line += g.text ? *g.text + "\n" : std::string("(Not specified)\n");
  writeOut(line);
}

}  // namespace

// Answers 1 when the tables are ready and 0 when memory ran out. Callers run it before using the
// tables, and repeated calls cost nothing.
int CmdArgInitTables() {
  CmdArgState& s = cmdState();
  if (s.tablesBuilt) return 1;
  try {
    std::vector<std::string> names;
    std::vector<int> index;
    for (int k = 0; k < KNOWN_ARG_COUNT; ++k) {
      names.emplace_back(KNOWNARGS[k].name);
      index.push_back(k);
    }
    // The "NO" names come in a second pass so that they all lie behind the plain ones; CmdArgMatch
    // tells a negated name by its place alone.
    for (int k = 0; k < KNOWN_ARG_COUNT; ++k) {
      if (KNOWNARGS[k].negatable == 1) {
        names.push_back("NO" + std::string(KNOWNARGS[k].name));
        index.push_back(k);
      }
    }
    std::array<std::vector<std::string>, KNOWN_ARG_COUNT> values;
    for (int k = 0; k < KNOWN_ARG_COUNT; ++k) {
      for (std::string_view v : KNOWNARGS[k].values) values[k].emplace_back(v);
    }
    // Built in locals and moved in at the end, so running out of memory halfway leaves the state
    // as it was.
    s.matchNames = std::move(names);
    s.matchIndex = std::move(index);
    s.valueLists = std::move(values);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  s.tablesBuilt = true;
  return 1;
}

void CmdArgFlushMsg() {
  CmdArgState& s = cmdState();
  if (s.level > 0 && !s.pending.empty()) writeOut("Cmd.Line: " + s.pending);
  // Cleared even when the level keeps it from being shown, so an old message is not taken for an
  // error of the next item.
  s.pending.clear();
}

// Answers the place of the argument in the list, or -2 when the list is full. A name given again
// replaces the earlier value in its old place.
int CmdArgStore(int type, int intValue, double dblValue, SkText name, SkText text) {
  CmdArgState& s = cmdState();
  GivenArg arg;
  arg.name = name.view();
  arg.type = type;
  arg.intValue = intValue;
  arg.dblValue = dblValue;
  if (text) arg.text = std::string(text.view());
  for (std::size_t k = 0; k < s.given.size(); ++k) {
    if (equalNoCase(s.given[k].name, arg.name)) {
      // With /NAME=m1 on the command line and NAME=m2 in the argument file, m1 stays. Between two
      // lines of the file the first one wins for the same reason.
      if (s.replace == 0) return static_cast<int>(k);  // the command line's value stays
      s.given[k] = std::move(arg);
      echo(s.given[k]);
      return static_cast<int>(k);
    }
  }
  // Checked after the search for the name, so an argument already present can still be replaced in
  // a full list.
  if (s.given.size() >= static_cast<std::size_t>(MAX_GIVEN_ARGS)) {
    setPending(cmdFill("Too many command line arguments. Max %d allowed.", {std::to_string(MAX_GIVEN_ARGS)}));
    return -2;
  }
  s.given.push_back(std::move(arg));
  echo(s.given.back());
  return static_cast<int>(s.given.size() - 1);
}

// Answers the table index, -1 for an ambiguous name, -2 for an unknown one and -99 when memory ran
// out.
int CmdArgMatch(SkText name, bool& negated) {
  negated = false;
  if (CmdArgInitTables() == 0) return -99;
  const CmdArgState& s = cmdState();
  const int k = SkArrayAbbrevIndex(s.matchNames, name);
  if (k < 0) return k == -1 ? -1 : -2;
  // Place 34 or higher is a "NO" name: "NOHEADER" gives index 1 with negated set.
  negated = k >= KNOWN_ARG_COUNT;
  return s.matchIndex[static_cast<std::size_t>(k)];
}

// Answers 0 when the option was handled, -1 when it was refused, -2 when the list is full and -99
// when memory ran out. Nothing is stored for a refused option, so an earlier value of it stays.
int SetKnownArg(int index, bool negated, SkText value) {
  if (CmdArgInitTables() == 0) return -99;
  CmdArgState& s = cmdState();
  if (index < 0 || index >= KNOWN_ARG_COUNT) {
    setPending(cmdFill("SetKnownArg called with illegal index: %d", {std::to_string(index)}));
    return -1;
  }
  const KnownArg& known = KNOWNARGS[static_cast<std::size_t>(index)];
  const std::string_view name = known.name;
  if (negated && known.negatable != 1) {
    setPending(cmdFill("Negation (/NO%s) of /%s is not allowed.", {name, name}));
    return -1;
  }
  int intValue = 0;
  double dblValue = 0.0;
  std::optional<std::string> text;
  switch (known.type) {
    case ARG_FLAG:
      // The state is kept both as text and as number, ON with 1 and the negated OFF with 0.
      text = negated ? "OFF" : "ON";
      intValue = negated ? 0 : 1;
      break;
    case ARG_KEYWORD: {
      const std::vector<std::string>& list = s.valueLists[static_cast<std::size_t>(index)];
      if (negated) {
        // The "NO" form stands for the first value of the list: /NOHEADER stores the same as
        // /HEADER=NONE.
        text = list.front();
        intValue = 0;
        break;
      }
      if (!value) {
        setPending(cmdFill("/%s must have a value.", {name}));
        return -1;
      }
      // An abbreviated value is stored in full: /INTERFACE=L becomes LINE with number 0.
      const int k = SkArrayAbbrevIndex(list, value);
      if (k >= 0) {
        text = list[static_cast<std::size_t>(k)];
        intValue = k;
      } else if (k == -1) {
        return -1;  // ambiguous value: not stored, no message
      } else {
        // A value outside the list is kept as typed, and the number -1 marks it.
        text = std::string(value.view());
        intValue = -1;
      }
      break;
    }
    case ARG_FILE:
    case ARG_TEXT:
      // Without a value, or with "NO" in front, the option is stored with no text. CmdArgIsSet
      // then answers 1, while CmdArgGetText gives status 1.
      if (!negated && value) text = std::string(value.view());
      break;
    case ARG_INTEGER:
      // The check also fills intValue, and testing the value first keeps SkToInt from a missing
      // one. A negated option skips the check and is stored as 0 without text, so CmdArgGetInt
      // answers 0 with status 0 for it.
      if (!negated &&
          !keepNumberText(name, value, value && SkToInt(value, intValue) == 1,
                          "/%s(=%s) must have an integer value.", "/%s must have an integer value.", text)) {
        return -1;
      }
      break;
    case ARG_REAL:
      if (!negated && !keepNumberText(name, value, value && SkToDouble(value, dblValue) == 1,
                                      "/%s(=%s) must have a numerical value.",
                                      "/%s must have a numerical value.", text)) {
        return -1;
      }
      break;
    default:
      setPending(cmdFill("Illegal argument type for: /%s", {name}));
      return -1;
  }
  // The full name from the table is stored, not the user's abbreviation, so two different
  // abbreviations of one option end in the same entry.
  const int stored = CmdArgStore(known.type, intValue, dblValue, name, text);
  if (index == ARGINFO_INDEX) s.level = intValue;
  return stored == -2 ? -2 : 0;
}

// Answers 0 when the option was taken or has no name, and the negative code of the failing step
// otherwise.
int CmdArgInterpret(SkText value, SkText name) {
  if (!name) return 0;
  bool negated = false;
  const int index = CmdArgMatch(name, negated);
  if (index == -99) return -99;
  if (index == -1) {
    // The message left here is what makes CmdArgParseText count an error; the return value is not
    // looked at there.
    setPending(cmdFill("Ambiguous match: /%s has been ignored.", {name.view()}));
    noteStray(CmdArgStray::AmbiguousOption, name.view());
    return -1;
  }
  if (index >= 0) return SetKnownArg(index, negated, value);
  noteStray(CmdArgStray::UnknownOption, name.view());
  // An unknown option is no error at this stage. It is kept as text under the name as typed, so
  // that code which knows the name can still ask for it.
  const int stored = CmdArgStore(ARG_TEXT, 0, 0.0, name, value);
  return stored < 0 ? stored : 0;
}

// Answers the number of errors, or -1 when there is no text or just white space. Items are handled
// from left to right, and a later option replaces an earlier one unless the argument file is being
// read.
int CmdArgParseText(SkText text) {
  CmdArgState& s = cmdState();
  s.pending.clear();
  const std::string_view t = text.view();
  const std::size_t n = t.size();
  std::size_t pos = 0;
  auto skipWhite = [&] {
    while (pos < n && cmdIsWhite(t[pos])) ++pos;
  };
  // The end of an option name (white space, "/" or "=") or of an unquoted
  // value or plain word (white space). Values and words run on over "/",
  // because "/" separates the directories of a path on this system; an
  // option name still ends at "/", so "/NOHEADER/INTERFACE=LINE" reads as
  // two options.
  auto tokenEnd = [&](std::size_t from, bool isName) {
    while (from < n && !cmdIsWhite(t[from]) && !(isName && (t[from] == '/' || t[from] == '='))) {
      ++from;
    }
    return from;
  };
  skipWhite();
  if (!text || pos >= n) return -1;

  int errors = 0;
  while (true) {
    skipWhite();
    if (pos >= n) break;
    if (t[pos] == '-' && pos + 1 < n && std::toupper(static_cast<unsigned char>(t[pos + 1])) == 'L') {
      // "-L" or "-LINE" alone chooses the line interface.
      const bool line = n - pos >= 5 && equalNoCase(t.substr(pos, 5), "-LINE");
      const std::size_t width = line ? 5 : 2;
      // The character after the flag decides. In "-Lx" the width is 2 and the "x" at that place
      // leads to the message "-L must stand by itself."; the rest of the word is skipped either
      // way.
      const std::size_t decide = pos + width;
      if (decide >= n || cmdIsWhite(t[decide])) {
        // The value comes first and the name second in this call.
        CmdArgInterpret("LINE", "INTERFACE");
      } else {
        setPending(cmdFill("%s must stand by itself.", {t.substr(pos, width)}));
      }
      while (pos < n && !cmdIsWhite(t[pos])) ++pos;
    } else if (t[pos] == '/') {
      ++pos;
      const std::size_t nameEnd = tokenEnd(pos, true);
      // Just the "/" has been passed here, so in "//NAME=m1" the second "/" still begins an option
      // of its own after the message.
      if (nameEnd == pos) {
        setPending("Missing command line argument after / ");
      } else {
        const std::string name(t.substr(pos, nameEnd - pos));
        pos = nameEnd;
        // White space may stand on both sides of "=", so "/NAME = m1" reads like "/NAME=m1".
        skipWhite();
        // Stays without a value when no "=" follows, which lets SetKnownArg tell a missing value
        // from one that was typed.
        std::optional<std::string> value;
        if (pos < n && t[pos] == '=') {
          ++pos;
          const std::size_t afterEquals = pos;
          skipWhite();
          // A "/" after white space begins the next option, not a value.
          if (pos > afterEquals && pos < n && t[pos] == '/') return errors + 1;
          // Either quote character may be used, and the same one must close the value, so
          // "/NAME='my model'" gives my model. Without a closing quote the value runs to the end
          // of the text.
          if (pos < n && (t[pos] == '"' || t[pos] == '\'')) {
            const char quote = t[pos++];
            const std::size_t close = t.find(quote, pos);
            const std::size_t end = close == std::string_view::npos ? n : close;
            value = std::string(t.substr(pos, end - pos));
            pos = close == std::string_view::npos ? n : close + 1;
          } else {
            const std::size_t end = tokenEnd(pos, false);
            // White space has been skipped, so an empty token means the end of the text. Options
            // stored before this point stay.
            if (end == pos) return errors + 1;  // "=" with nothing after it
            value = std::string(t.substr(pos, end - pos));
            pos = end;
          }
        }
        CmdArgInterpret(value, name);
      }
    } else {
      const std::size_t end = tokenEnd(pos, false);
      const std::string word(t.substr(pos, end - pos));
      pos = end;
      // The count goes on past three, but just the first three words are stored, as ARG1, ARG2 and
      // ARG3. It is kept in the state, so plain words in later texts continue the numbering.
      ++s.plainWords;
      noteStray(CmdArgStray::PlainWord, word);
      if (s.plainWords <= 3) {
        CmdArgStore(ARG_TEXT, 0, 0.0, "ARG" + std::to_string(s.plainWords), word);
      }
    }
    // A waiting message is the sign of an error. It is tested before the flush, so errors are
    // counted even when the level keeps them silent.
    if (!s.pending.empty()) {
      CmdArgFlushMsg();
      ++errors;
    }
  }
  return errors;
}

// The words are joined with blanks and read as one text, so an option may be spread over several
// of them: "/NAME=" followed by "m1" is read as /NAME=m1.
int CmdArgParseArgv(std::span<const char* const> args) {
  if (args.empty()) return -1;
  std::string joined;
  try {
    joined = " ";
    for (const char* a : args) {
      if (a != nullptr) joined += a;
      joined += ' ';
    }
  } catch (const std::bad_alloc&) {
    writeOut("OUT OF MEMORY\n");
    return -99;
  }
  const int errors = CmdArgParseText(joined);
  // The messages of the single errors have been flushed by now, so the summary does not overwrite
  // them. The result -1 for a blank line gets no summary.
  if (errors >= 2) {
    setPending(cmdFill("%d errors in parsing of command line arguments.", {std::to_string(errors)}));
  } else if (errors == 1) {
    setPending("1 error in parsing of command line arguments.");
  }
  CmdArgFlushMsg();
  return errors;
}

// Must run after the command line has been read, since the file's name comes from the ARGFILE
// option. Answers the number of errors, or -1 when no file was named or it cannot be opened.
int CmdArgReadFile(SkText programName) {
  CmdArgState& s = cmdState();
  int status = 0;
  const std::optional<std::string> file = CmdArgGetText("ARGFILE", status);
  if (status == -99) return -99;
  if (!file) return -1;
  std::ifstream in(*file);
  if (!in) {
    if (s.level > 1) writeOut("Arg. file : " + std::string(" ") + *file + " not found\n");
    return -1;
  }
  if (s.level > 1) writeOut("Reading arg. file: " + std::string(" ") + *file + " \n");
  // From here on, values already given are kept and unknown items are not noted as strays. The
  // switch has to be back at 1 before the function returns.
  s.replace = 0;
  int errors = 0;
  bool counting = false;  // inside a section of this program
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t\f\v");
    if (first == std::string::npos) continue;
    std::string_view rest = std::string_view(line).substr(first);
    // A header in brackets opens a section and decides whether the lines below it count; case does
    // not matter. Lines before the first header are passed over, and a header without "]" takes
    // the rest of the line as its name.
    if (rest.front() == '[') {
      std::string_view section = rest.substr(1);
      section = section.substr(0, section.find(']'));
      counting = equalNoCase(section, "KORVA") || (programName && equalNoCase(section, programName.view()));
      continue;
    }
    if (!counting) continue;
    // The leading "/" may be left out in the file: "NAME=m1" is read as "/NAME=m1".
    const std::string options = rest.front() == '/' ? std::string(rest) : "/" + std::string(rest);
    const int lineErrors = CmdArgParseText(options);
    if (lineErrors > 0) {
      errors += lineErrors;
      // CmdArgParseText has already shown what was wrong; this adds the whole line so that the
      // user can find it in the file.
      setPending(cmdFill("Cannot interpret: %s", {rest}));
      CmdArgFlushMsg();
    }
  }
  s.replace = 1;
  return errors;
}

int CmdArgParse(SkText programName, std::span<const char* const> args) {
  CmdArgState& s = cmdState();
  try {
    std::string line = " ";
    for (const char* a : args) {
      line += ' ';
      if (a != nullptr) line += a;
    }
    s.commandLine = std::move(line);
  } catch (const std::bad_alloc&) {
    return -99;
  }
  int total = 0;  // errors found by the reading steps
  int last = 0;   // result of the last reading step
  if (!args.empty()) {
    // The program's path goes through the same table as a typed option and can be asked for as
    // EXECUTABLE.
    if (CmdArgInterpret(args.front(), "EXECUTABLE") == -99) return -99;
    last = CmdArgParseArgv(args.subspan(1));
    if (last == -99) return -99;
    // The code -1 is kept out of the sum: two errors on the command line followed by -1 from the
    // file still give 2. With no errors at all, the result is that of the last step, so -1 is
    // possible.
    if (last > 0) total += last;
  }
  if (programName) {
    last = CmdArgReadFile(programName);
    if (last == -99) return -99;
    if (last > 0) total += last;
  }
  // Errors of an earlier step are not lost when a later step finds none.
  return total > 0 ? total : last;
}

// An abbreviation that fits several given arguments counts as not set.
int CmdArgIsSet(SkText name) {
  int status = 0;
  return findGiven(name, status) >= 0 ? 1 : 0;
}

// Sets status to 0 when found, 1 when not given or without text, 2 when ambiguous and -1 when the
// text is no integer. Options of other types are read from their text, so a flag, whose text is ON
// or OFF, gives -1.
int CmdArgGetInt(SkText name, int& status) {
  const int k = findGiven(name, status);
  if (k < 0) return 0;
  const GivenArg& g = cmdState().given[static_cast<std::size_t>(k)];
  if (g.type == ARG_INTEGER) return g.intValue;
  if (!g.text) {
    status = 1;
    return 0;
  }
  int value = 0;
  if (SkToInt(*g.text, value) != 1) {
    status = -1;
    return 0;
  }
  return value;
}

double CmdArgGetDbl(SkText name, int& status) {
  const int k = findGiven(name, status);
  if (k < 0) return 0.0;
  const GivenArg& g = cmdState().given[static_cast<std::size_t>(k)];
  // An integer option is converted from its stored number, and other texts, such as those of
  // unknown options, are read as numbers when asked for.
  if (g.type == ARG_INTEGER) return g.intValue;
  if (g.type == ARG_REAL) return g.dblValue;
  if (!g.text) {
    status = 1;
    return 0.0;
  }
  double value = 0.0;
  if (SkToDouble(*g.text, value) != 1) status = -1;
  return value;
}

float CmdArgGetReal(SkText name, int& status) { return static_cast<float>(CmdArgGetDbl(name, status)); }

std::optional<std::string> CmdArgGetText(SkText name, int& status) {
  const int k = findGiven(name, status);
  if (k < 0) return std::nullopt;
  const GivenArg& g = cmdState().given[static_cast<std::size_t>(k)];
  // An argument set through CmdArgSetInt has a number but no text, so it ends here with status 1.
  if (!g.text) {
    status = 1;
    return std::nullopt;
  }
  return g.text;
}

// The name is stored as it stands, without matching it against the table, so an abbreviation would
// make an entry of its own.
void CmdArgSetInt(SkText name, int value) { CmdArgStore(ARG_INTEGER, value, 0.0, name, nullptr); }

std::string CmdArgGetLine() { return cmdState().commandLine; }

void UTARGTXT(std::string_view name, std::string& text, int& status) {
  const std::size_t width = text.size();
  // The length of the text passed in is the width of the caller's field. It is blanked first, so a
  // query that fails leaves blanks and not the old content.
  text.assign(width, ' ');
  const std::optional<std::string> cname = IvkFToC(name);
  if (!cname) {
    status = -99;
    return;
  }
  const std::optional<std::string> value = CmdArgGetText(*cname, status);
  if (status != 0 || !value) return;
  // Status -4 tells the caller that IvkCToF answered 1 for this width, although the argument was
  // found.
  if (IvkCToF(*value, static_cast<int>(width), text) == 1) status = -4;
}

void UTARGINT(std::string_view name, int& value, int& status) {
  const std::optional<std::string> cname = IvkFToC(name);
  if (!cname) {
    status = -99;
    return;
  }
  value = CmdArgGetInt(*cname, status);
}

void UTARGREA(std::string_view name, float& value, int& status) {
  const std::optional<std::string> cname = IvkFToC(name);
  if (!cname) {
    value = 0.0F;
    status = -99;
    return;
  }
  value = CmdArgGetReal(*cname, status);
}

// The size of the text passed in sets the width to fill, so the caller must size it beforehand.
void UTCMDLINE(std::string& text) { IvkCToF(cmdState().commandLine, static_cast<int>(text.size()), text); }

// The span looks straight into the stored list; storing another argument or a reset can leave it
// pointing at freed elements.
std::span<const GivenArg> CmdArgGivenArgs() { return cmdState().given; }

std::span<const CmdArgStray> CmdArgStrays() { return cmdState().strays; }

// The view is valid until the next message is set or flushed.
std::string_view CmdArgPendingMsg() { return cmdState().pending; }

// Brings back the state before any parsing, with the default message level; the name tables stay
// because they depend on the fixed option table alone.
void CmdArgReset() {
  CmdArgState& s = cmdState();
  s.given.clear();
  s.commandLine.clear();
  s.plainWords = 0;
  s.replace = 1;
  s.level = LEVEL_ERROR;
  s.pending.clear();
  s.strays.clear();
}

}  // namespace kestra
