// The pending output of the user-interface environment: every text that the
// environment and the application's glue show to the user is gathered here
// from pieces (TsOutAdd) and written at once with a message class
// (TsOutFlush, TsOutWrite). The class chooses the standard stream (or, in the
// windowed interface, a message box); every written text also goes to the
// message module's log and, when a journal-comment level is set, to the
// output listener (the journal's comment logger).
//
// Message classes:
//   0, 1, 2        information, warning, error, never in a box;
//   100, 101, 102  the same, in a box owned by the current output owner;
//   110            help text (box with a question icon);
//   200            echo of a command-file line.
// Standard streams: standard error for 2 and 102, standard output for the
// others; any other class has no stream.
//
// Each text reaches the terminal once. The application points the message
// log at standard output so that line-mode messages reach the terminal
// through the log; a text bound for standard output is then not written on
// the stream as well, and a text that reached the terminal another way
// (standard error, the line-mode message box) is not written to that log.
//
// Also here: the two list layouts for alternatives (one per line, in columns)
// and the state of the print module's page-end hook.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/text/string_kit.hpp"
#include "ui/output/message_classes.hpp"

namespace kestra {

// The journal-comment level that offers nothing to the listener.
inline constexpr int OUT_NO_JOURNAL_LEVEL = -1;

// The listener offered every written text: (level, text).
using TsOutListener = std::function<void(int level, std::string_view text)>;

// Enables message output: from now on texts with a box class and an owner
// are shown in a message box (in line mode the line-mode message box of the
// base services' hooks); others keep going to the standard streams. Keeps a
// copy of the title (a later call replaces it). mode: 1 (the only mode).
void TsOutInit(SkText title, int mode);

// Appends a copy of the text to the pending output. Returns 1 when it was
// appended or the text is missing (ignored), 0 when no memory was left (the
// piece is lost, the others stay).
int TsOutAdd(SkText text);
// Counts the texts added (TsOutAdd) and the messages sent elsewhere
// (TsOutNoteActivity), so that a caller can tell whether a routine wrote
// anything for the user.
std::uint64_t TsOutActivity();
void TsOutNoteActivity();
// Appends one piece of n newline characters; nothing for n below 1.
void TsOutAddNewlines(int n);
// For each text of the list (from its first node): five blanks, the text and
// a newline. A node without a text gives an empty text.
void TsOutAddLines(const SkNode* list);
// Appends the texts of the list in columns: w = the longest text's length,
// k = (73 - digits of w) / (w + 3) columns (at least 1); each line starts
// with five blanks, each text is left-justified in w characters and followed
// by three blanks, except the k-th of a line, which is followed by a newline;
// a last incomplete line ends with a newline after its three blanks. Nothing
// for an empty list or w = 0.
void TsOutAddColumns(const SkNode* list);
// The number of columns TsOutAddColumns uses for texts of width w >= 1.
int TsOutColumnCount(int width);

// Discards all pending pieces.
void TsOutClear();
// The pending pieces joined, without taking them (for the tests and for a
// caller that must know whether anything is pending).
std::string TsOutPending();

// Writes the pending output with the class: 0, 1, 2 as 100, 101, 102 without
// an owner (no box); 100, 101, 102 and 110 with the current output owner. Any
// other class writes nothing and leaves the pieces pending.
void TsOutFlush(int messageClass);
// Joins the pending pieces (the list becomes empty) and writes the text, if
// not empty, with the class and owner: shown (box or standard stream, see the
// header comment), written to the message log (MSGLOGTXT), and offered to the
// listener when the journal-comment level is 0 or more.
void TsOutWrite(int messageClass, int owner);

// The output owner used by TsOutFlush for the box classes (0 at start).
void TsOutSetOwner(int owner);
int TsOutOwner();
// Sets the journal-comment level and returns the previous one, for the caller
// to restore.
int TsOutSetArg(int level);
// Installs the listener (an empty one removes it).
void TsOutSetListener(TsOutListener listener);

// The routine that shows a written text (class, owner, text): the windowed
// interface installs its message boxes and console pane here; an empty
// routine puts back the line-mode stand-in (lineModeShowMessage). A text the
// windowed interface shows still goes to its standard stream (its answer is
// not used), so that a session started from a terminal is followed there.
using TsOutShowRoutine = std::function<int(int messageClass, int owner, std::string_view text)>;
void TsOutSetShowRoutine(TsOutShowRoutine routine);

// Puts the module into its start state: nothing pending, message output not
// enabled, no title, owner 0, level -1, no listener.
void TsOutReset();
// The title given to TsOutInit ("" before).
const std::string& TsOutTitle();

// The print module's page-end hook (AppPrintPager of the base services' hook
// table, installed with the line-mode services) answers 2 once the user has
// interrupted, else 1. TsPagerInit prepares its print window (there is none in
// line mode: only the title is kept) and marks the hook initialised;
// TsPagerReset, at every activation of an item, lets a stopped print window
// show again (nothing before TsPagerInit). mainWindow: 0 for none.
void TsPagerInit(SkText title, int mainWindow);
void TsPagerReset();
bool TsPagerInitialised();
// Back to the start state (not initialised, no print window hooks).
void TsPagerStateReset();

// The windowed print window behind the page-end hook: open (title) makes it
// when TsPagerInit is given a main window; reset runs at every TsPagerReset
// (it does nothing while there is no print window). Empty members: nothing.
struct TsPrintWindowHooks {
  std::function<void(std::string_view title)> open;
  std::function<void()> reset;
};
void TsSetPrintWindowHooks(TsPrintWindowHooks hooks);

}  // namespace kestra
