// The journal: the log of the command under way, its rendering into lines,
// and the journal file with its header and trailer.
#include "ui/journal/journal_file.hpp"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <new>
#include <utility>

#include "base/text/string_kit.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {
namespace {

// Keeps the log of the command under way and turns it into journal lines. The TsLog functions
// append and drop entries; TsJnlWrite renders the log, or the part from its newest insert mark on,
// through lineAdd and commentLines, hands the lines to writeText and may then drop the command.
// Log, rendered lines, open file and module information sit in the single state that jnl()
// returns, so the module information must be set before a file is opened to appear in its header.
// Rendering also works without an open file, since writeText then does nothing.
struct RenderState {
  std::vector<std::string> lines;
  std::string line;
  int length = 0;  // the line's characters and one more, as the fit test counts
  int indent = 0;  // 0 or 1
  // Set once TsJnlWrite has passed an insert mark; lines begun after it get two more blanks.
  bool inserted = false;
};

// The file is a plain pointer that assigning a new state does not close, so TsJnlClose and
// TsJournalReset close it first.
struct JournalState {
  std::vector<JournalEntry> log;
  RenderState render;
  std::FILE* file = nullptr;
  std::string fileName;
  JournalModuleInfo info;
};

JournalState& jnl() {
  static JournalState state;
  return state;
}

void say(int msgClass, const std::string& text) {
  TsOutAdd(text);
  TsOutFlush(msgClass);
}

// Leaves indent and inserted alone, as they hold for the command's further lines too.
void endLine(RenderState& render) {
  render.lines.push_back(render.line + "\n");
  render.line.clear();
  render.length = 0;
}

void endLineIfAny(RenderState& render) {
  if (!render.line.empty()) endLine(render);
}

// Appends a word to the rendered line; a command's later words on a new line
// are indented by four more blanks.
void lineAdd(RenderState& render, std::string_view word, bool first) {
  // Markers logged without text arrive as empty words and must not add a stray blank.
  if (word.empty()) return;
  const int size = static_cast<int>(word.size());
  // As length is one more than the line holds, a line of several words ends at 78 characters at
  // most: with 69 on it, a word of 8 gives 70 + 8 + 1 = 79 and still fits. An empty line skips the
  // test, so an overlong word stays whole.
  if (!render.line.empty() && render.length + size + 1 > JOURNAL_LINE_WIDTH) endLine(render);
  if (!render.line.empty()) {
    render.line += ' ';
    render.line += word;
    render.length += size + 1;
    return;
  }
  // A later word of an inserted command inside an open parenthesis starts after 4 + 4 + 2 = 10
  // blanks, one of a plain command after 4.
  int indent = 4 * render.indent + (first ? 0 : 4) + (render.inserted ? 2 : 0);
  render.line.assign(static_cast<std::size_t>(indent), ' ');
  render.line += word;
  render.length = indent + size + 1;
}

// A comment on lines of its own: one longer than a line continues on further
// lines that begin with the same percent signs, so that a replay still reads
// them as comments. A text that is not a "%" comment stays whole.
void commentLines(RenderState& render, std::string_view text) {
  // The words gathered so far go out first, so that the comment keeps its place among them.
  endLineIfAny(render);
  std::size_t marks = 0;
  while (marks < text.size() && text[marks] == '%') ++marks;
  if (text.size() <= static_cast<std::size_t>(JOURNAL_LINE_WIDTH) || marks == 0) {
    render.lines.push_back(std::string(text) + "\n");
    return;
  }
  const std::string prefix = std::string(marks, '%') + " ";
  std::string rest(text);
  bool firstLine = true;
  while (!rest.empty()) {
    const std::size_t room = JOURNAL_LINE_WIDTH - (firstLine ? 0 : prefix.size());
    std::string chunk;
    if (rest.size() <= room) {
      chunk = rest;
      rest.clear();
    } else {
      // A blank at index room still leaves room characters before it, so the search starts there.
      std::size_t cut = rest.rfind(' ', room);
      // Without a usable blank the text is cut at room, which keeps cut above 0 and the loop
      // moving. "% " and 177 letters give "%" alone, then 77, 77 and 23 letters, each behind "% ".
      if (cut == std::string::npos || cut == 0) cut = room;
      chunk = rest.substr(0, cut);
      rest = rest.substr(cut);
      // The prefix brings its own blank, so those at the cut go; a rest of nothing but blanks is
      // emptied, which ends the loop.
      rest.erase(
          0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
    }
    render.lines.push_back((firstLine ? "" : prefix) + chunk + "\n");
    firstLine = false;
  }
}

// Tells a real "(" from the marker of TsLogAddParen, which has no text: the marker does not count
// as open in TsJnlWrite and does not stop TsLogDropItem.
bool isOpenWithText(const JournalEntry& entry) {
  return entry.kind == TOKEN_OPEN_PAREN && entry.text.has_value() && !entry.text->empty();
}

void popNewest() { jnl().log.pop_back(); }

std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string now() {
  std::time_t clock = std::time(nullptr);
  std::tm local{};
  localtime_r(&clock, &local);
  // The tm structure counts years from 1900 and months from 0.
  return TsJnlDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                   local.tm_sec);
}

void writeText(const std::string& text) {
  std::FILE* file = jnl().file;
  if (file == nullptr) return;
  std::fputs(text.c_str(), file);
  // Flushed after each piece, so that the lines already written do not wait in the buffer if the
  // program ends abruptly.
  std::fflush(file);
}

void writeHeader() {
  const JournalModuleInfo& info = jnl().info;
  std::string header = "%% \n%% Opened   : " + now();
  if (!info.user.empty()) header += "  by user: " + info.user;
  header += "\n";
  if (!info.module.empty()) {
    header += "%% Program  : " + info.module;
    if (!info.version.empty()) header += "  " + info.version;
    if (!info.versionDate.empty()) header += "  " + info.versionDate;
    header += "\n";
  }
  // The system name joins the line only beside an installation or a computer; known alone, it
  // gives no line.
  if (!info.installation.empty() || !info.computer.empty()) {
    std::string parts;
    for (const std::string* part : {&info.installation, &info.computer, &info.system}) {
      if (part->empty()) continue;
      if (!parts.empty()) parts += "  ";
      parts += *part;
    }
    header += "%% Computer : " + parts + "\n";
  }
  writeText(header + "%% \n");
}

bool openFile(std::string_view fileName, const char* mode) {
  std::FILE* file = std::fopen(std::string(fileName).c_str(), mode);
  if (file == nullptr) return false;
  // Set before the header is written, because writeText takes the file from the shared state. A
  // failed open has returned by now and changed neither file nor name.
  jnl().file = file;
  jnl().fileName = std::string(fileName);
  writeHeader();
  return true;
}

}  // namespace

// ---- The log ----------------------------------------------------------------------

void TsLogAdd(int kind, std::optional<std::string_view> text, const MenuItem* item) {
  // The drop and render rules go by the kind, so a parenthesis that arrives as a default must get
  // the kind of a parenthesis.
  if ((kind == TOKEN_DEFAULT || kind == TOKEN_DEFAULTS) && text && (*text == "(" || *text == ")")) {
    kind = *text == "(" ? TOKEN_OPEN_PAREN : TOKEN_CLOSE_PAREN;
  }
  try {
    JournalEntry entry;
    entry.kind = kind;
    if (text) entry.text = std::string(*text);
    // Only the pointer is kept: the item must live as long as the entry, since TsJnlWrite reads
    // its noLog.
    entry.item = item;
    jnl().log.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    say(OUT_BOX_ERROR,
        "No memory available.\nCannot store \"" + std::string(text.value_or("")) + "\" for logging\n");
  }
}

void TsLogAddText(std::string_view text, const MenuItem* item) {
  // Removed before quoting, or the newline would end up inside the quotes.
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  TsLogAdd(TOKEN_TEXT, TsJnlQuote(text), item);
}

void TsLogAddComment(std::string_view text) {
  std::string comment(text);
  if (!comment.empty() && comment.back() == '\n') comment.back() = ' ';
  TsLogAdd(TOKEN_COMMENT, comment, nullptr);
}

void TsLogAddParen(const MenuItem* item) { TsLogAdd(TOKEN_OPEN_PAREN, std::nullopt, item); }

int TsLogPending() { return jnl().log.empty() ? 0 : 1; }

const std::vector<JournalEntry>& TsLogEntries() { return jnl().log; }

void TsLogDropItem() {
  auto& log = jnl().log;
  if (log.empty()) return;
  // Entries without an item share the null pointer and so are dropped together like those of one
  // item.
  const MenuItem* item = log.back().item;
  popNewest();
  while (!log.empty() && log.back().item == item && log.back().kind != TOKEN_INSERT &&
         !isOpenWithText(log.back()) && log.back().kind != TOKEN_LOOP) {
    popNewest();
  }
}

void TsLogDrop(int count) {
  auto& log = jnl().log;
  // Drops the newest entry; true when it was an insert mark, which ends the
  // dropping of -1 and 0.
  auto dropOne = [&] {
    const bool insert = log.back().kind == TOKEN_INSERT;
    popNewest();
    return insert;
  };
  if (count == -2) {
    // CREATE, #, A, B loses B, A and the mark itself and keeps CREATE; without a mark the log is
    // emptied.
    while (!log.empty()) {
      if (dropOne()) break;
    }
  } else if (count == -1 || count == 0) {
    // The newest entry goes whatever its kind, even a LOOP. Among the older ones a LOOP stays and
    // ends the drop, for -1 an open parenthesis does too, with or without text, while an insert
    // mark is removed as the last.
    if (log.empty() || dropOne()) return;
    while (!log.empty() && log.back().kind != TOKEN_LOOP &&
           (count == 0 || log.back().kind != TOKEN_OPEN_PAREN)) {
      if (dropOne()) break;
    }
  } else if (count > 0) {
    int removed = 0;
    while (removed < count && !log.empty()) {
      const int kind = log.back().kind;
      popNewest();
      // Loops and parentheses are removed on the way but are not input steps, so they do not count
      // towards n.
      if (kind != TOKEN_LOOP && kind != TOKEN_OPEN_PAREN) ++removed;
    }
  }
}

std::string TsJnlQuote(std::string_view text) {
  const std::string value(text);
  const bool special =
      value.find_first_of("()?#$!;:%@\\") != std::string::npos || value.find("..") != std::string::npos;
  std::optional<std::string> quoted = special ? SkQuote(value, '\'') : SkQuoteIfBlank(value, '\'');
  return quoted.value_or(value);
}

void TsLogShow() {
  // A render state of its own leaves the lines of the last TsJnlWrite readable.
  RenderState render;
  bool first = true;
  for (const JournalEntry& entry : jnl().log) {
    const std::string text = entry.text.value_or("");
    switch (entry.kind) {
      case TOKEN_INSERT:
        endLineIfAny(render);
        lineAdd(render, text, true);
        first = false;
        break;
      case TOKEN_COMMENT:
      case TOKEN_PROGRAM:
        break;
      case TOKEN_LOOP:
      case TOKEN_LOOP_END:
      case TOKEN_OPEN_PAREN:
      case TOKEN_CLOSE_PAREN:
        lineAdd(render, text, first);
        break;
      case LOG_LINE_BREAK:
        endLineIfAny(render);
        break;
      default:
        if (!text.empty()) {
          lineAdd(render, text, first);
          first = false;
        }
    }
  }
  endLineIfAny(render);
  for (const std::string& line : render.lines) TsOutAdd(line);
  TsOutFlush(OUT_INFORMATION);
}

// ---- Rendering -------------------------------------------------------------------------

void TsJnlWrite(bool suppress, bool drop) {
  JournalState& state = jnl();
  RenderState& render = state.render;
  // Cleared before the test for an empty log, so that no lines of the previous command remain.
  render = RenderState{};
  auto& log = state.log;
  if (log.empty()) return;
  const int newest = static_cast<int>(log.size()) - 1;
  int opens = 0;
  int closes = 0;
  int r = 0;
  int insertAt = -1;
  // Looks back for what decides the output before anything is rendered. A mark at index 0 need not
  // be found, as rendering then starts at 0 anyway.
  for (int k = newest; k >= 1; --k) {
    const JournalEntry& entry = log[static_cast<std::size_t>(k)];
    if (entry.kind == TOKEN_INSERT) {
      insertAt = k;
      break;
    }
    if (entry.item != nullptr && entry.item->noLog != 0) suppress = true;
    // Only written entries count: more opens than closes means that an earlier call ended inside a
    // parenthesis and this one continues there.
    if (entry.written && isOpenWithText(entry)) ++opens;
    if (entry.written && entry.kind == TOKEN_CLOSE_PAREN) ++closes;
    if (entry.kind == LOG_REPLACE_START) ++r;
  }
  int start = 0;
  if (insertAt >= 0) {
    // When balanced, the inserted command is written like one of its own, without its "#";
    // flagging the mark lets a later call that starts at it pass over it. Otherwise rendering
    // starts at the mark and is indented one step further.
    if (opens == closes) {
      log[static_cast<std::size_t>(insertAt)].written = true;
      start = insertAt + 1;
    } else {
      start = insertAt;
      render.indent = 1;
    }
  }
  const bool newestIsEnd = log.back().kind == TOKEN_LOOP_END;
  bool first = true;
  for (int k = start; k <= newest; ++k) {
    JournalEntry& entry = log[static_cast<std::size_t>(k)];
    // Written entries are passed over only while a parenthesis is open or when the newest entry is
    // a loop end; otherwise they are rendered again.
    const bool skip = entry.written && (opens > closes || newestIsEnd);
    const std::string text = entry.text.value_or("");
    switch (entry.kind) {
      case TOKEN_INSERT:
        if (!skip && !suppress) lineAdd(render, text, first);
        render.inserted = true;
        first = false;
        break;
      case TOKEN_COMMENT:
        // Neither suppress nor a replacement holds a comment back; a "$" entry gives way to a
        // replacement only.
        if (!skip) commentLines(render, text);
        entry.written = true;
        break;
      case TOKEN_PROGRAM:
        if (!skip && r <= 0) commentLines(render, text);
        entry.written = true;
        break;
      case TOKEN_LOOP:
      case TOKEN_LOOP_END:
        break;
      case TOKEN_OPEN_PAREN:
      case TOKEN_CLOSE_PAREN:
        if (!skip && !suppress && r <= 0) lineAdd(render, text, first);
        entry.written = true;
        break;
      case LOG_REPLACE_START:
        // Texts are held back until the last replace start brings r to 0: CREATE, X, replace
        // start, PLOT, Y renders as PLOT Y.
        --r;
        break;
      case LOG_LINE_BREAK:
        if (!skip && !suppress && r <= 0) endLineIfAny(render);
        break;
      default:
        if (entry.text.has_value()) {
          if (r <= 0) {
            if (!skip && !suppress) lineAdd(render, text, first);
            // Cleared for a skipped word too, so that new words are indented as a continuation. A
            // replaced text leaves it set, so the replacement starts as a first word.
            first = false;
          }
        }
        entry.written = true;
    }
  }
  endLineIfAny(render);
  for (const std::string& line : render.lines) writeText(line);
  if (drop) TsLogDrop(0);
}

const std::vector<std::string>& TsJnlRenderedLines() { return jnl().render.lines; }

void TsJnlReplaceText(std::string_view text) {
  // The mark fences the answer off: with CREATE at index 0 and the mark at 1, rendering starts at
  // 2 and the drop ends with the mark, so CREATE stays in the log.
  TsLogAdd(TOKEN_INSERT, "#", nullptr);
  // Logged as it stands, since TsLogAddText would quote an answer with blanks into a single text.
  TsLogAdd(TOKEN_TEXT, text, nullptr);
  TsJnlWrite(false, true);
}

// ---- The file ------------------------------------------------------------------------------

void TsJnlSetModuleInfo(JournalModuleInfo info) { jnl().info = std::move(info); }

std::string TsJnlDate(int year, int month, int day, int hour, int minute, int second) {
  static constexpr const char* kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  const char* name = month >= 1 && month <= 12 ? kMonths[month - 1] : "???";
  return twoDigits(day) + "-" + name + "-" + std::to_string(year) + "  " + twoDigits(hour) + ":" +
         twoDigits(minute) + ":" + twoDigits(second);
}

int TsJnlOpenFile(std::string_view fileName, std::string_view status) {
  // The length is tested first so that a short status is not read past its end, and the casts keep
  // negative characters out of tolower.
  const bool fresh = status.size() >= 3 && std::tolower(static_cast<unsigned char>(status[0])) == 'n' &&
                     std::tolower(static_cast<unsigned char>(status[1])) == 'e' &&
                     std::tolower(static_cast<unsigned char>(status[2])) == 'w';
  if (!openFile(fileName, fresh ? "w+" : "a+")) {
    say(OUT_BOX_ERROR,
        "Cannot open journal file: " + std::string(fileName) + " with status: " + std::string(status) + "\n");
    return 0;
  }
  return 1;
}

void TsJnlSwitch(std::string_view fileName, int overwrite) {
  // Must come first: openFile replaces the file pointer, which the old journal's trailer still
  // needs.
  TsJnlClose();
  openFile(fileName, overwrite != 0 ? "w+" : "a+");
}

void TsJnlClose() {
  JournalState& state = jnl();
  if (state.file == nullptr) return;
  // Written while the file is still set, as writeText does nothing without one.
  writeText("%% \n%% Closed   : " + now() + "\n%% \n");
  std::fclose(state.file);
  state.file = nullptr;
  state.fileName.clear();
}

const std::string& TsJnlFileName() { return jnl().fileName; }

void TsJnlCommentLogger(int level, std::string_view text) {
  if (level < 0) return;
  const std::string prefix = level > 0 ? std::string(static_cast<std::size_t>(level), '%') + " " : "";
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view part = text.substr(0, end);
    TsLogAdd(TOKEN_COMMENT, prefix + std::string(part), nullptr);
    // A text ending in a newline is used up by the loop condition instead, so it adds no empty
    // comment at its end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void TsJournalReset() {
  JournalState& state = jnl();
  if (state.file != nullptr) std::fclose(state.file);
  state = JournalState{};
}

}  // namespace kestra
