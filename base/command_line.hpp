// The command-line parser: reads the program's options (/NAME, /NONAME,
// /NAME=value, "-L" and up to three plain words) from the command line and
// from the sections of an argument file, keeps everything it accepts as given
// arguments, and answers the rest of the system's questions about them by
// (abbreviated) name.
//
// Its messages go to standard output, each as "Cmd.Line: " + message, unless
// ARGINFO=NONE. Zero-terminated texts in are `SkText` (base/text/string_kit.hpp);
// the UT* entries take blank-padded names, and their blank-padded out texts
// keep the size the caller gave them.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/text/string_kit.hpp"

namespace kestra {

// Types of the known options and of the given arguments.
inline constexpr int ARG_FLAG = 1;
inline constexpr int ARG_KEYWORD = 2;
inline constexpr int ARG_FILE = 3;
inline constexpr int ARG_TEXT = 4;
inline constexpr int ARG_INTEGER = 5;
inline constexpr int ARG_REAL = 6;

// One known option.
struct KnownArg {
  std::string_view name;                     // upper case
  int negatable = 0;                         // 1 when "NO" + name is accepted
  int type = 0;                              // ARG_FLAG .. ARG_REAL
  std::span<const std::string_view> values;  // keyword options: the allowed values
};

inline constexpr int KNOWN_ARG_COUNT = 34;
// The table of known options, in table order; a table index is a 0-based
// position in it.
extern const std::array<KnownArg, KNOWN_ARG_COUNT> KNOWNARGS;

// One given argument.
struct GivenArg {
  std::string name;  // the table's full name, the name as typed, or ARG1..ARG3
  int type = ARG_TEXT;
  // Flag: 1 set, 0 negated; keyword: 0-based index of the value (-1 not in
  // the list, 0 negated); integer: the value.
  int intValue = 0;
  double dblValue = 0.0;            // real options: the value
  std::optional<std::string> text;  // none without a value or when negated
};

inline constexpr int MAX_GIVEN_ARGS = 100;
// The pending message holds at most this many characters, its newline
// included; a longer message is cut (and still ends with its newline).
inline constexpr int CMD_MSG_LENGTH = 103;
// Lines of the argument file are read whole, however long: a cut line would
// give an option a cut value (a file name naming another file).

// Reads the whole command line: records it, stores args[0] as EXECUTABLE,
// reads the other arguments and, with a program name, the argument file.
// -99 out of memory; otherwise the error count of the last reading step, or,
// when any step found errors, the sum of the errors of all steps.
int CmdArgParse(SkText programName, std::span<const char* const> args);
// Joins the arguments (blank-separated) and reads them; error count, -1 when
// there are none, -99 out of memory.
int CmdArgParseArgv(std::span<const char* const> args);
// Reads one text of options; error count, -1 for a missing or blank text.
int CmdArgParseText(SkText text);
// Reads the argument file named by the given argument ARGFILE, taking the
// lines of the sections named programName or "KORVA"; error count, -1 when no
// file is given or it cannot be opened, -99 out of memory.
int CmdArgReadFile(SkText programName);
// Stores one option; 0, or a negative code (-1 error with a pending message,
// -2 table full, -99 out of memory). A missing name is ignored (0).
int CmdArgInterpret(SkText value, SkText name);
// Table index (0-based) for an option name or its abbreviation, negated set
// when it names a "NO" form; -1 ambiguous, -2 not in the table, -99.
int CmdArgMatch(SkText name, bool& negated);
// Checks a value for the known option at the table index and stores it;
// 0, -1 on an error (with a pending message, except for an ambiguous keyword
// value), -2 when the table of given arguments is full, -99 out of memory.
int SetKnownArg(int index, bool negated, SkText value);
// Stores one given argument (replacing one of the same name, ignoring case,
// unless the argument file is being read); its 0-based index, -2 when the
// table is full.
int CmdArgStore(int type, int intValue, double dblValue, SkText name, SkText text);
// Builds the match list on first use; 1 done, 0 out of memory.
int CmdArgInitTables();
// Writes the pending message as "Cmd.Line: " + message when the message
// level is above 0, then clears it.
void CmdArgFlushMsg();

// Queries by name or abbreviation of a given argument. status: 0 found, -1
// the value does not convert, 1 not given or given without a value, 2 the
// name abbreviates more than one given argument, -99 out of memory.
int CmdArgIsSet(SkText name);
int CmdArgGetInt(SkText name, int& status);
double CmdArgGetDbl(SkText name, int& status);
float CmdArgGetReal(SkText name, int& status);
std::optional<std::string> CmdArgGetText(SkText name, int& status);
// Stores an integer argument (no text) as if it had been given.
void CmdArgSetInt(SkText name, int value);
// The recorded command line ("" before one is read).
std::string CmdArgGetLine();

// Blank-padded entries. UTARGTXT: the text value cut or blank-filled to the
// size of text; status as CmdArgGetText, -4 when cut, -99.
void UTARGTXT(std::string_view name, std::string& text, int& status);
void UTARGINT(std::string_view name, int& value, int& status);
void UTARGREA(std::string_view name, float& value, int& status);
void UTCMDLINE(std::string& text);

// The given arguments, in the order they were first stored (read-only view).
std::span<const GivenArg> CmdArgGivenArgs();

// An item of the command line (not of the argument file) that names no
// option of the table: an option name not in it (kept as a text argument
// all the same), an ambiguous one (dropped), or a plain word (the first
// three kept as ARG1..ARG3). The program refuses a command line with any.
struct CmdArgStray {
  enum Kind { UnknownOption, AmbiguousOption, PlainWord } kind = PlainWord;
  std::string text;  // the name as typed (without "/"), or the word
};
std::span<const CmdArgStray> CmdArgStrays();
// The pending message ("" when none).
std::string_view CmdArgPendingMsg();
// Puts the parser into its start state: no given arguments, no command line,
// no plain words seen, message level 1 (ERROR), the replace switch on.
void CmdArgReset();

}  // namespace kestra
