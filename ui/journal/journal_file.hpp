// The journal: every accepted action recorded as the equivalent line-mode
// command, so that a session can be replayed as a command input file. The
// tokens of the command under way are kept in the log (oldest first); when a
// command completes, the log is rendered into lines of at most 79 characters
// and written to the journal file.
//
// File layout:
//   %%
//   %% Opened   : DD-MMM-YYYY  HH:MM:SS[  by user: <user>]
//   %% Program  : <module>[  <version>[  <version date>]]      (when known)
//   %% Computer : <installation>  <computer>  <system>          (parts known)
//   %%
//   <command lines and comment lines>
//   %%
//   %% Closed   : DD-MMM-YYYY  HH:MM:SS
//   %%
// A command longer than one line continues on lines indented by four more
// blanks. A word that does not fit on a line of its own (a long quoted text)
// stays whole: cutting it would change the command on replay. A comment
// longer than a line continues on further comment lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/journal/token_kinds.hpp"
#include "ui/menu/menu_item.hpp"

namespace kestra {

inline constexpr int JOURNAL_LINE_WIDTH = 79;

struct JournalEntry {
  int kind = 0;
  std::optional<std::string> text;
  const MenuItem* item = nullptr;
  bool written = false;
};

// ---- The log ----------------------------------------------------------------------

// Appends an entry (text copied). A default (6, 7) that is "(" or ")" is
// stored as 21 or 22.
void TsLogAdd(int kind, std::optional<std::string_view> text, const MenuItem* item);
// A value text: a trailing newline removed, quoted when needed, kind 3.
void TsLogAddText(std::string_view text, const MenuItem* item);
// A comment: a trailing newline becomes a blank, kind 11.
void TsLogAddComment(std::string_view text);
// An open-parenthesis marker without text.
void TsLogAddParen(const MenuItem* item);
// 1 when the log is not empty.
int TsLogPending();
// Removes the newest entry and the older ones of the same item, stopping
// before an insert mark, a "(" with text or a LOOP.
void TsLogDropItem();
// -2 abort the command; -1 abort to the last loop or parenthesis; 0 command
// done; n > 0 take back n input steps.
void TsLogDrop(int count);
// The log, oldest first (for the walker's checks and the tests).
const std::vector<JournalEntry>& TsLogEntries();
// Shows the whole log as the current command's input (information).
void TsLogShow();

// The text quoted for the journal: in single quotes when it holds any of
// ( ) ? # $ ! ; : % @ \ or "..", else only when empty or holding a blank.
std::string TsJnlQuote(std::string_view text);

// ---- Rendering and the file ------------------------------------------------------------

// Renders the log, writes the lines when a journal is open, and with drop
// removes the command's entries (TsLogDrop 0). suppress: nothing is written
// for this command (the Nolog of its last item).
void TsJnlWrite(bool suppress, bool drop);
// The lines the last TsJnlWrite rendered, each ending in a newline.
const std::vector<std::string>& TsJnlRenderedLines();
// The JnlTextReplace answer: an inserted command of its own, written at once.
void TsJnlReplaceText(std::string_view text);

// What the header names; empty members are not known.
struct JournalModuleInfo {
  std::string user;
  std::string module;
  std::string version;
  std::string versionDate;
  std::string installation;
  std::string computer;
  std::string system;
};
void TsJnlSetModuleInfo(JournalModuleInfo info);

// Opens the journal file: "w+" when the status begins with "new" in any
// case, else "a+", and writes the header: 1. Failure: "Cannot open journal
// file: <name> with status: <status>" as an error in a box, 0. (The journal
// and database dialog gives the name and status.)
int TsJnlOpenFile(std::string_view fileName, std::string_view status);
// The JnlFilename answer: closes the open journal with its trailer and opens
// the named one ("w+" when overwrite is non-zero, else "a+") with a header;
// a failure leaves no journal open.
void TsJnlSwitch(std::string_view fileName, int overwrite);
// Writes the trailer and closes; nothing when no journal is open.
void TsJnlClose();
// The open journal's name; "" when none is open.
const std::string& TsJnlFileName();
// A date as the journal writes it: DD-MMM-YYYY  HH:MM:SS.
std::string TsJnlDate(int year, int month, int day, int hour, int minute, int second);

// The pending output's listener: each line of the text becomes a comment
// entry, prefixed by level percent signs and a blank when level > 0; nothing
// for a level below 0.
void TsJnlCommentLogger(int level, std::string_view text);

// Start state: empty log, no journal (an open one is closed without its
// trailer), no module information. For tests.
void TsJournalReset();

}  // namespace kestra
