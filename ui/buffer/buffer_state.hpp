// The state of the key/value buffer module shared by its files: the list of
// buffers, the current buffer and the report context from which a failure's
// message lines are built. Not for use outside ui/buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/buffer/key_index.hpp"
#include "ui/buffer/buffer_entries.hpp"

namespace kestra {

struct BfBuffer {
  std::optional<std::string> name;
  std::list<BfEntry> entries;
  // Entries of a clear or a removal kept with their key's room for the next
  // appends: the dialogs clear "Tessel" and put a hundred values again at
  // every event. Never reached by a search; their values are freed as they
  // come here, and they are never more than the most entries held at once.
  std::list<BfEntry> spare;
  int keyMode = 0;  // 0 keys compare without regard to case, 1 exactly
  // The entries by key, under keyMode (bfKeys brings it up to the mode).
  BfKeyIndex keys;
  // The iteration cursor: at an entry, before an entry (the entry that was at
  // the cursor has been removed and `cursor` is the one that followed it,
  // possibly the end), or nowhere yet.
  enum class Cursor { None, At, Before };
  Cursor cursorState = Cursor::None;
  std::list<BfEntry>::iterator cursor;
  // Where the buffer's changes are recorded (BfRecordChanges); none: nowhere.
  BfChanges* changes = nullptr;
};

// Records a change of the key in the buffer (a missing key: a change of
// anything), when the buffer records its changes.
// A record grown past kBfChangesKept keys counts as a clear, so that a
// buffer used long without its owner looking holds no growing record.
inline constexpr std::size_t kBfChangesKept = 1024;
inline void bfNoteChange(BfBuffer& buffer, SkText key) {
  BfChanges* changes = buffer.changes;
  if (changes == nullptr || changes->cleared) return;
  if (key && changes->keys.size() < kBfChangesKept) {
    changes->keys.push_back(key.view());
  } else {
    changes->cleared = true;
    changes->keys.clear();
  }
}
inline void bfNoteCleared(BfBuffer& buffer) {
  if (buffer.changes != nullptr) buffer.changes->cleared = true;
}

// What a failure's message lines are built from: the key of the operation
// under way, the expected type name, a text (the one that was cut), a number
// (an index, or a field width) and the number of texts cut.
// Every put and get begins a report, and almost none makes one: the key is a
// view of the operation's own key, which lives until the operation returns,
// and the expected name one of the constant type names; only the report of
// the same operation reads them (bfReport).
// The text is held as an optional so that the context, like the state that
// holds it, is made before any code runs.
struct BfReportContext {
  std::optional<std::string_view> key;
  std::string_view expected;
  std::optional<std::string> text;
  int number = 0;
  int truncated = 0;
};

// Every put and get reaches the state, which is therefore made before any
// code runs (a function's static would be tested at every reach) and holds
// no member that is not made so: the buffers are held by pointer. The count
// of selections lies beside it, read inline by BfSelections
// (ui/buffer/key_value_buffer.hpp).
struct StageIoState {
  std::vector<std::unique_ptr<BfBuffer>> buffers;  // in the order of creation
  BfBuffer* defaultBuffer = nullptr;
  BfBuffer* current = nullptr;
  int defaultKeyMode = 0;
  BfReportContext report;
};
extern constinit StageIoState g_stageIo;

inline StageIoState& stageIo() { return g_stageIo; }

// What a selection decides changed: the current buffer, its key mode and its
// index's mode, or the buffers themselves.
void bfSelectionsChanged();

// Makes "DEFAULT" on the program's first operation and makes it current when
// no buffer is; returns the current buffer (none only when "DEFAULT" could not
// be made).
BfBuffer* bfStartFirst();
inline BfBuffer* bfStart() {
  StageIoState& s = stageIo();
  return s.defaultBuffer != nullptr ? s.current : bfStartFirst();
}

// The buffer's key index under the buffer's key mode: indexed again when the
// mode was set since (a buffer is made with the default mode).
void bfKeysRebuild(BfBuffer& buffer, int mode);
inline BfKeyIndex& bfKeys(BfBuffer& buffer) {
  const int mode = buffer.keyMode == 1 ? 1 : 0;
  if (buffer.keys.mode() != mode) bfKeysRebuild(buffer, mode);
  return buffer.keys;
}

// The report context for an operation on key with an expected type name.
// Inline: every put and get begins one.
inline void bfBeginReport(SkText key, std::string_view expected) {
  BfReportContext& r = stageIo().report;
  r.key = key ? std::optional<std::string_view>(key.view()) : std::nullopt;
  r.expected = expected;
}
// Puts the message lines of code (from the report context) into the message
// buffer and sets the status word under the routine; returns code.
int bfReport(std::string_view routine, int code);
// Sets the status word only (the lines are already in the message buffer).
int bfSetStatus(std::string_view routine, int code);

// A key or text as the messages show it: NULL for a missing one.
std::string bfShown(const std::optional<std::string>& text);

}  // namespace kestra
