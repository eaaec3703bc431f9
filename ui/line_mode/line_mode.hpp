// The line mode's command language and command loop: an input line is cut
// into tokens (words, numbers, quoted texts and the special tokens of the
// command language), the tokens are queued and handed one by one to the
// walker (walker.hpp), and the walker's current item gives the next prompt.
// The command loop reads lines from standard input (or the parent process),
// processes them and answers with the prompt.
//
// The services of other parts of the environment (the start-up, the parent
// link, the journal and database dialog, the journal's opening, the exit of
// the program) are reached through LineModeEnvironment; an empty member keeps
// the plain line-mode answer noted beside it, so the tests need nothing more.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/callbacks/callback_protocol.hpp"
#include "ui/items/item_input.hpp"

namespace kestra {

// The longest input line, without its line end; a longer one is refused whole.
inline constexpr std::size_t LINE_MAX_INPUT = 999;

struct LineModeEnvironment {
  // Every member is a seam for the tests; an empty member takes the real
  // service of the start-up frame (ui/session) or the parent link.
  //
  // Receives one command with the prompt: the line with its line end (a CR LF
  // counts as one "\n"), the empty text at the end of the input, none when
  // reading failed. Empty: the parent link's PeLnkReceiveCommand of "Parent"
  // (from the parent in child mode, else the prompt on standard output and a
  // line of standard input; a line longer than 999 characters is refused
  // whole).
  std::function<std::optional<std::string>(const std::string& prompt)> receiveCommand;
  // After each command: the new prompt and the last activation's status
  // (child mode hands them to the parent). Empty: with a parent link, the
  // prompt as "Prompt" and the event (1 after a failed activation, else 0)
  // with the buffer "Parent", which is then cleared; nothing without one.
  std::function<void(const std::string& prompt, int lastStatus)> afterCommand;
  // The forced exit (the Exit item's callback, then the end of the program).
  // Empty: TsForcedExit. When the member returns, the caller
  // goes on as after an aborted command (the tests record it).
  std::function<void()> forcedExit;
  // Ends the process with the code. Empty: TsExit. When the member
  // returns, TsLineModeStart returns the code.
  std::function<void(int code)> endProcess;
  // Runs the command line through the system's command interpreter. Empty:
  // IvkRunShell (the line as the one argument of /bin/sh -c), waiting.
  std::function<void(const std::string& command)> runShell;
  // The application's start: its status. Empty: TsStartApplication.
  std::function<int()> startApplication;
  // The journal and database dialog run in line mode: -1 without a dialog, 1
  // completed, 0 ended by a forced exit or an interrupt. Empty:
  // TsRunJnlDbsLine.
  std::function<int()> runJnlDbsLine;
  // Opens the journal after the dialog: false when it failed. Empty:
  // TsJnlOpen of the root item.
  std::function<bool()> openJournal;
  // Child mode: opens the parent link after the start, when the last
  // activation's status is 0. Empty: PeLnkOpen of "Parent" when the parent
  // link was configured.
  std::function<void()> openParentLink;
  // Fills the defined lists marked for filling at start. Empty:
  // TsFillFlagLists.
  std::function<void()> fillStartLists;
  // The journal's extension, appended to a command-file name without one.
  // Empty: TsJnlExtension.
  std::function<std::string()> jnlExtension;
  // The item became the walker's current item: the graphics pick target
  // follows it. Empty: nothing.
  std::function<void(MenuItem* item)> updatePickTarget;
  // Windowed command line (refusals do not end the program). Empty: false.
  std::function<bool()> windowed;
  // Adds the general "Line mode selection" help to the pending output.
  // Empty: nothing.
  std::function<void()> selectionHelp;
};
void TsSetLineModeEnvironment(LineModeEnvironment environment);
const LineModeEnvironment& TsLineModeEnvironment();

// ---- Tokens -----------------------------------------------------------------------------

// The token that starts at the position (0-based, after white space) of the
// line; the position moves past it. A "!" runs the rest of the line at once
// (runShell); an unclosed quote is closed at the end of the line with a
// warning.
TtyToken TsNextToken(std::string_view line, std::size_t& position);
// Cuts the line into tokens and appends them to the queue: an empty line
// queues ":" (nothing while a command input file is read); "$" input is run
// through the calculator and its values are queued as numbers (a failed
// parse or run drops the rest of the line); "!" is not queued.
void TsTokenizeLine(std::string_view line);
void TsQueueToken(const TtyToken& token);
// The oldest queued token, or none.
std::optional<TtyToken> TsDequeueToken();
void TsClearTokens();
// The number of queued tokens.
std::size_t TsQueuedTokens();

// ---- Lines, prompt, loop -------------------------------------------------------------------

// Processes one input line (none counts as a blank) and returns the new
// prompt: a line ending in "\" is kept and continued by the next line
// (prompt ">> "); in the restricted stage "#" and "@" are refused with the
// rest of the line; a command whose path became inactive is aborted.
std::string TsProcessLine(std::optional<std::string_view> line);
// The prompt of the walker's current item, with its default between slashes.
std::string TsPrompt();
// Reads and processes commands until the end of the input or a forced exit.
// Never returns while the forced exit ends the process; returns when the
// forcedExit member returned.
void TsCommandLoop(const std::string& firstPrompt);
// The line-mode start: journal and database dialog, application start,
// parent link, start lists, COMMAND-FILE, FORCED-EXIT, then the command loop
// with the main-window item's prompt. Returns only when a hook returned:
// the code given to endProcess, or 0.
int TsLineModeStart(MenuItem* mainWindow);

// ---- Flags the journal and database dialog sets -------------------------------------------

void TsSetRestrictedStage(bool on);
bool TsRestrictedStage();
// Set when the token just processed was "..", cleared by any other token.
bool TsCommandAborted();
// The prompt COMMAND-FILE left ("" when none).
const std::string& TsFirstPrompt();

// ---- Messages ---------------------------------------------------------------------------------

// The label: leading and trailing white space removed, each inner blank as
// "-", in upper case when upper is set.
std::string TsNormaliseLabel(bool upper, std::string_view text);
// The "?" listing: the texts in columns; an empty list with a pattern gives
// "     There is no item matching or starting with: <pattern>".
void TsShowMatches(const std::vector<std::string>& list, const std::optional<std::string>& pattern);
// The text, then " <detail>\n" (or "\n" without a detail), as an error (102).
void TsErrorLine(std::string_view text, std::optional<std::string_view> detail);
// The input ended while a command waits for more (a continued line, an item
// of the command still to answer): the command is refused, with a message
// and exit code 1. Nothing at the top level or at a loop point.
void TsNoteUnfinishedCommand();
// The END OF INPUT banner as an error, after the advice about a forgotten
// EXIT when no command of the session was refused.
void TsEndOfInputBanner();
// Receives a command through the environment (the default reader without
// one).
std::optional<std::string> TsReceiveCommand(const std::string& prompt);
// The forced exit through the environment.
void TsLineForcedExit();
// True when the command is the end-of-input marker or empty.
bool TsIsEndOfInput(std::string_view command);

// Fills the walker's members of a callback environment (nextItem,
// dialogInWalker, journalLinesWaiting), for an installer that sets others.
void TsAddWalkerHooks(CallbackEnvironment& environment);
// Installs the walker as the item modules' services, a callback environment
// holding only the walker's hooks, and the calculator's number tokens and
// command lines.
void TsInstallLineMode();
// Start state of the whole line mode (queue, flags, walker, command files,
// environment). For tests.
void TsLineModeReset();

}  // namespace kestra
