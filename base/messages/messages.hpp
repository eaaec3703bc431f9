// The message module ALERTS: the one message buffer in which every routine of
// the system builds its progress lines, warnings and errors, and the issue of
// a built message with a severity.
//
// A caller starts lines (MSGPUT), appends words and numbers (MSGADD*), fills
// the "$$" fields of a template line (MSGFLD*), and then issues the message
// (MSGUSE, or MSGSTSEMT of the status word), which hands each line to the
// application's line writer AppMsgLine with a margin of one "*" per severity
// level and ends it with the message's class; issuing empties the buffer.
//
// Template fields: a run of "$" (kind I), optionally followed by one of ".",
// "F", "E", "G" and a run of "$" giving the decimals (kind F for "."); a
// field may also begin with the kind character ("E$$$"). A value too wide for
// its field shows as stars; numbers are edited as Fortran I, F, 1PE (one digit
// before the point) and G would.
//
// Misuse of the module (a full buffer, a missing field, an uninitialised
// module, an illegal option) writes a fixed report to the program's output
// unit and stops the program with exit code 1, unless MSGMISUSE("NO ABORT")
// came first.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// ---- Building (message buffer) ---------------------------------------------

inline constexpr int MSG_MAX_LINES = 24;
inline constexpr int MSG_LINE_WIDTH = 80;
inline constexpr int MSG_BUFFER_SIZE = MSG_MAX_LINES * MSG_LINE_WIDTH;

// Starts a new line holding the text; a text longer than 80 characters is cut
// into pieces of 78 (first) and 76 characters joined by "&" marks.
void MSGPUT(std::string_view text);
// Appends the text to the current line after n blanks, wrapping at a blank
// before column 78 - NSTARS.
void MSGADDTXT(int n, std::string_view text);
// Appends the integer in its shortest form after n blanks.
void MSGADDINT(int n, int value);
// Appends the value as STRDBLTXT / STRREATXT write it (adjustment "Left",
// option "Pretty" with the digit count, 0 for the default, or an explicit
// format such as "(F10.3)"), in at most 30 characters.
void MSGADDDBL(int n, double value, std::string_view option, int digits);
void MSGADDREA(int n, float value, std::string_view option, int digits);

// Finds the next template field from the search position. Line and column are
// 1-based; kind is 'I', 'F', 'E', 'G', or ' ' when no field is left (after a
// non-fatal misuse report).
void FINDLC(int& line, int& column, int& width, int& decimals, char& kind);

// Fill the next field; with no field left the value is appended after one
// blank instead.
void MSGFLDTXT(std::string_view text);
void MSGFLDINT(int value);
void MSGFLDI4(int value);
void MSGFLDDBL(double value);
void MSGFLDREA(float value);

// Empties the buffer (line count 0, search position 1); old line texts stay
// behind the line count until overwritten.
void MSGCLR();
// Takes line 1 out of the buffer: text is the line without trailing blanks,
// length its length (0 for a blank line); an empty buffer gives "" and -1.
void MSGGETLIN(std::string& text, int& length);
// Adds a new line holding the text of a file-system status code (UTIOSTXT).
void MSGOPR(int code);

// ---- Issue, severities and levels ------------------------------------------

// Initialises the module: log unit (below 1: no log), margin width NSTARS and
// highest severity MSTARU (at most 10, NSTARS at least MSTARU; corrected in
// the caller's variables after a non-fatal report).
void ALERTS(int logUnit, int& nstars, int& mstaru);
// Sets the default severity used for ISEV -1 and 99.
void MSGDSU(int severity);
// Sets the error and warning thresholds (IWAR < IERR).
void MSGSEV(int ierr, int iwar);
// "OFF", "ON" or "RESET" of the suppression counters of severities 0..level.
void MSGLVL(std::string_view option, int level);
// Holds back the messages of severities 0..4 while it lives ("OFF" on
// construction, "ON" when it ends): work whose failures are its own affair,
// such as the trials of a search that scores and passes over them.
class MessagesHeldBack {
 public:
  MessagesHeldBack() { MSGLVL("OFF", 4); }
  ~MessagesHeldBack() { MSGLVL("ON", 4); }
  MessagesHeldBack(const MessagesHeldBack&) = delete;
  MessagesHeldBack& operator=(const MessagesHeldBack&) = delete;
};
// 0 marks the module initialised; any other value checks that it is (fatal
// misuse report otherwise).
void MSGICK(int k);
// Issues the buffered message with severity ISEV (0..98; -1 default; 99 and
// 100 + s for prominent display; -100 without stars, as help) and clears the
// buffer.
void MSGUSE(int isev);
// Misuse report naming the routine, the problem and a value; fatal unless the
// call before it passed the routine name "NO ABORT".
void MSGMISUSE(std::string_view routine, std::string_view text, int value);
// Fatal system-error report: shows the buffer as an error and stops the
// program with exit code 1.
[[noreturn]] void MSGSYSERR(std::string_view routine);
// Writes the text to the log unit, one record per newline-separated piece.
void MSGLOGTXT(std::string_view text);

// The log unit given to ALERTS (below 1: no log). The application's output
// hooks ask for it so as not to show a text twice on the terminal.
int MSGLOGUNIT();

}  // namespace kestra
