// The pending-output list, its writing step with the message classes, the
// list layouts and the page-end hook's state.
#include "ui/output/pending_output.hpp"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "base/messages/messages.hpp"
#include "platform/standard_output.hpp"
#include "platform/units.hpp"
#include "ui/output/line_mode_presentation.hpp"

namespace kestra {
namespace {

struct PendingOutput {
  std::vector<std::string> pieces;
  bool messageOutput = false;  // set by TsOutInit
  std::string title;
  int owner = OUT_NO_OWNER;
  int journalLevel = OUT_NO_JOURNAL_LEVEL;
  TsOutListener listener;
};

PendingOutput& pendingOutput() {
  static PendingOutput state;
  return state;
}

// Kept apart from the state TsOutReset clears: the presentation installs it
// once at start-up.
TsOutShowRoutine& showRoutine() {
  static TsOutShowRoutine routine;
  return routine;
}

struct PagerState {
  bool initialised = false;
  std::string title;
  TsPrintWindowHooks window;
};

PagerState& pagerState() {
  static PagerState state;
  return state;
}

// The standard stream of a class, or none.
std::FILE* classStream(int messageClass) {
  switch (messageClass) {
    case OUT_ERROR:
    case OUT_BOX_ERROR:
      return stderr;
    case OUT_INFORMATION:
    case OUT_WARNING:
    case OUT_BOX_INFORMATION:
    case OUT_BOX_WARNING:
    case OUT_HELP:
    case OUT_ECHO:
      return stdout;
    default:
      return nullptr;
  }
}

// True when the message log is the standard output stream itself (the log
// unit connected to no file), so that the log already puts every text on the
// terminal.
bool logIsTerminalOutput() {
  const int unit = MSGLOGUNIT();
  return unit == 6 && platform::unitIsOpen(unit) && platform::unitFileName(unit).empty();
}

std::string takePieces() {
  PendingOutput& s = pendingOutput();
  std::size_t size = 0;
  for (const std::string& piece : s.pieces) size += piece.size();
  std::string text;
  text.reserve(size);
  for (const std::string& piece : s.pieces) text += piece;
  s.pieces.clear();
  return text;
}

int decimalDigits(int n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

// The first node of the list the node belongs to.
const SkNode* firstNode(const SkNode* node) {
  while (node != nullptr && node->previous != nullptr) node = node->previous;
  return node;
}

std::string_view nodeText(const SkNode* node) {
  return node->text ? std::string_view(*node->text) : std::string_view();
}

}  // namespace

void TsOutInit(SkText title, int /*mode*/) {
  PendingOutput& s = pendingOutput();
  s.title = std::string(title.view());
  s.messageOutput = true;
}

namespace {
std::uint64_t g_outActivity = 0;
}  // namespace

std::uint64_t TsOutActivity() { return g_outActivity; }

void TsOutNoteActivity() { ++g_outActivity; }

int TsOutAdd(SkText text) {
  ++g_outActivity;
  if (!text) return 1;
  try {
    pendingOutput().pieces.emplace_back(text.view());
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

void TsOutAddNewlines(int n) {
  if (n < 1) return;
  TsOutAdd(std::string(static_cast<std::size_t>(n), '\n'));
}

void TsOutAddLines(const SkNode* list) {
  for (const SkNode* node = firstNode(list); node != nullptr; node = node->next) {
    std::string line = "     ";
    line += nodeText(node);
    line += '\n';
    TsOutAdd(line);
  }
}

int TsOutColumnCount(int width) {
  // 79 - 3 - the length of the column format "%-<w>s", which is 3 + digits.
  return std::max(1, (73 - decimalDigits(width)) / (width + 3));
}

void TsOutAddColumns(const SkNode* list) {
  const SkNode* first = firstNode(list);
  std::size_t width = 0;
  for (const SkNode* node = first; node != nullptr; node = node->next)
    width = std::max(width, nodeText(node).size());
  if (width == 0) return;
  const int perLine = TsOutColumnCount(static_cast<int>(width));
  std::string text;
  int column = 0;  // texts on the current line so far
  for (const SkNode* node = first; node != nullptr; node = node->next) {
    if (column == 0) text += "     ";
    const std::string_view item = nodeText(node);
    text += item;
    text.append(width - item.size(), ' ');
    if (++column == perLine) {
      text += '\n';
      column = 0;
    } else {
      text += "   ";
    }
  }
  if (column != 0) text += '\n';
  TsOutAdd(text);
}

void TsOutClear() { pendingOutput().pieces.clear(); }

std::string TsOutPending() {
  std::string text;
  for (const std::string& piece : pendingOutput().pieces) text += piece;
  return text;
}

void TsOutFlush(int messageClass) {
  switch (messageClass) {
    case OUT_INFORMATION:
    case OUT_WARNING:
    case OUT_ERROR:
      TsOutWrite(messageClass + 100, OUT_NO_OWNER);
      return;
    case OUT_BOX_INFORMATION:
    case OUT_BOX_WARNING:
    case OUT_BOX_ERROR:
    case OUT_HELP:
      TsOutWrite(messageClass, pendingOutput().owner);
      return;
    default:
      return;  // the pieces wait for a flush with a known class
  }
}

void TsOutWrite(int messageClass, int owner) {
  PendingOutput& s = pendingOutput();
  const std::string text = takePieces();
  if (text.empty()) return;
  const bool logShowsOutput = logIsTerminalOutput();
  bool onTerminal = false;  // shown on the terminal other than through the log
  int shown = 0;
  if (s.messageOutput) {
    const TsOutShowRoutine routine = showRoutine();  // may replace itself
    // A text the windowed interface shows (console pane, box) is not on the
    // terminal: the standard streams keep their copy, as the callback trace
    // keeps its own, so that a session started from a terminal is followed
    // there too.
    if (routine)
      routine(messageClass, owner, text);
    else
      shown = lineModeShowMessage(messageClass, owner, text);
  }
  if (shown != 0) {
    onTerminal = true;
  } else if (std::FILE* stream = classStream(messageClass); stream != nullptr) {
    if (stream != stdout || !logShowsOutput) {
      platform::writeStandardStream(stream, text);
      onTerminal = true;
    }
  }
  if (!(onTerminal && logShowsOutput)) MSGLOGTXT(text);
  if (s.journalLevel >= 0 && s.listener) {
    const TsOutListener listener = s.listener;  // may replace itself
    listener(s.journalLevel, text);
  }
}

void TsOutSetShowRoutine(TsOutShowRoutine routine) { showRoutine() = std::move(routine); }

void TsOutSetOwner(int owner) { pendingOutput().owner = owner; }

int TsOutOwner() { return pendingOutput().owner; }

int TsOutSetArg(int level) { return std::exchange(pendingOutput().journalLevel, level); }

void TsOutSetListener(TsOutListener listener) { pendingOutput().listener = std::move(listener); }

void TsOutReset() { pendingOutput() = PendingOutput{}; }

const std::string& TsOutTitle() { return pendingOutput().title; }

void TsPagerInit(SkText title, int mainWindow) {
  PagerState& p = pagerState();
  // The windowed interface opens its print window here, titled with the
  // title, four blanks and "Print"; line mode prints on standard output.
  p.title = std::string(title.view());
  if (mainWindow != 0 && p.window.open) p.window.open(p.title);
  p.initialised = true;
}

void TsPagerReset() {
  // A stopped print window is shown again with the next printed text; line
  // mode has no print window, so there is nothing to clear.
  const PagerState& p = pagerState();
  if (p.window.reset) p.window.reset();
}

void TsSetPrintWindowHooks(TsPrintWindowHooks hooks) { pagerState().window = std::move(hooks); }

bool TsPagerInitialised() { return pagerState().initialised; }

void TsPagerStateReset() { pagerState() = PagerState{}; }

}  // namespace kestra
