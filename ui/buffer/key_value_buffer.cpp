// The key/value buffer STAGEIO: named buffers of typed entries, their puts,
// gets, slices, inquiries and iteration, and the report of their failures.
#include "ui/buffer/key_value_buffer.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <type_traits>
#include <new>
#include <utility>

#include "base/messages/messages.hpp"
#include "base/registry.hpp"
#include "base/messages/status_word.hpp"
#include "ui/buffer/buffer_state.hpp"

namespace kestra {

namespace {

constexpr std::array<std::string_view, 8> kBfTypeNames = {"INT", "IVC", "REA", "RVC",
                                                          "DBL", "DVC", "TXT", "TVC"};

std::string_view typeNameOf(int code) {
  return code >= BF_INT && code <= BF_TVC ? kBfTypeNames[static_cast<std::size_t>(code - 1)]
                                          : std::string_view{};
}

std::optional<std::string> ownCopy(SkText text) {
  if (!text) return std::nullopt;
  return std::string(text.view());
}

// An entry's values before anything is stored: the alternative of its type,
// made in place.
void makeEmpty(BfValue& value, int type) {
  switch (type) {
    case BF_INT:
      value.emplace<0>(0);
      break;
    case BF_IVC:
      value.emplace<1>();
      break;
    case BF_REA:
      value.emplace<2>(0.0f);
      break;
    case BF_RVC:
      value.emplace<3>();
      break;
    case BF_DBL:
      value.emplace<4>(0.0);
      break;
    case BF_DVC:
      value.emplace<5>();
      break;
    case BF_TXT:
      value.emplace<6>();
      break;
    default:
      value.emplace<7>();
      break;
  }
}

BfEntry* findCurrent(SkText key) {
  BfBuffer* buffer = bfStart();
  if (buffer == nullptr) return nullptr;
  auto it = bfKeys(*buffer).find(key, buffer->entries.end());
  return it == buffer->entries.end() ? nullptr : &*it;
}

// As findCurrent, leaving in probe where the search ended, for an append of
// the key that follows it at once (appendEntry).
BfEntry* findCurrent(SkText key, BfKeyProbe& probe) {
  probe.valid = false;
  BfBuffer* buffer = bfStart();
  if (buffer == nullptr) return nullptr;
  auto it = bfKeys(*buffer).find(key, buffer->entries.end(), probe);
  return it == buffer->entries.end() ? nullptr : &*it;
}

// Frees an entry's values; the count becomes 0. The values are then those
// makeEmpty makes: a scalar number (the markers' values) comes to them in
// place, and a text or vector is freed in its own alternative.
void freeValues(BfEntry& entry) {
  entry.count = 0;
  BfValue& value = entry.value;
  if (value.index() + 1 != static_cast<std::size_t>(entry.type)) {
    makeEmpty(value, entry.type);
    return;
  }
  std::visit(
      [](auto& held) {
        using Held = std::remove_reference_t<decltype(held)>;
        if constexpr (std::is_arithmetic_v<Held>) {
          held = Held{};
        } else if constexpr (std::is_same_v<Held, std::optional<std::string>>) {
          held.reset();
        } else {
          Held().swap(held);
        }
      },
      value);
}

// probe: the search of the key in the current buffer that found none, the
// index unchanged since; none when there was no search.
BfEntry* appendEntry(SkText key, int type, const BfKeyProbe* probe = nullptr) {
  BfBuffer* buffer = bfStart();
  if (buffer == nullptr || type < BF_INT || type > BF_TVC) return nullptr;
  try {
    BfKeyIndex& keys = bfKeys(*buffer);
    bfNoteChange(*buffer, key);
    if (buffer->spare.empty()) {
      buffer->entries.emplace_back();
    } else {
      buffer->entries.splice(buffer->entries.end(), buffer->spare, buffer->spare.begin());
    }
    BfEntry& entry = buffer->entries.back();
    try {
      if (key) {
        // A spare entry of a clear is mostly taken again for its own key, as
        // the dialogs put the keys they cleared in the same order.
        if (!entry.key) {
          entry.key.emplace(key.view());
        } else if (std::string_view(*entry.key) != key.view()) {
          bfCopyInto(*entry.key, key.view());
        }
      } else {
        entry.key.reset();
      }
      // An entry made or taken from the spares holds the values makeEmpty
      // makes for entry.type (freeValues), which need not be made again for
      // the same type.
      if (entry.type != type) makeEmpty(entry.value, type);
      entry.type = type;
      entry.count = 0;
      if (probe != nullptr) {
        keys.appended(std::prev(buffer->entries.end()), *probe);
      } else {
        keys.appended(std::prev(buffer->entries.end()));
      }
    } catch (const std::bad_alloc&) {
      buffer->entries.pop_back();
      throw;
    }
    return &entry;
  } catch (const std::bad_alloc&) {
    MSGPUT("Out of memory in: BfAppendEntry");
    bfSetStatus("BfAppendEntry", BF_NO_MEMORY);
    MSGPUT("Cannot append key: " + bfShown(ownCopy(key)) + " of type: " + std::to_string(type));
    return nullptr;
  }
}

// Finds the entry of a put or appends one of the type; -2 for another type,
// -99 when it cannot be appended (with the put's trace line, built only
// then by traceText).
template <class TraceText>
int entryForPut(SkText key, int type, std::string_view routine, const TraceText& traceText, BfEntry*& entry) {
  bfBeginReport(key, typeNameOf(type));
  BfKeyProbe probe;
  entry = findCurrent(key, probe);
  if (entry != nullptr) bfNoteChange(*stageIo().current, key);
  if (entry == nullptr) {
    entry = appendEntry(key, type, &probe);
    if (entry == nullptr) {
      MSGTRACE(routine, "", traceText());
      return BF_NO_MEMORY;
    }
  }
  if (entry->type != type) return bfReport(routine, BF_TYPE_CLASH);
  return BF_OK;
}

std::string keyTrace(SkText key) { return key ? std::string(key.view()) : std::string("NULL"); }

template <class T, class TraceText>
int putScalar(SkText key, int type, std::string_view routine, const TraceText& traceText, T value) {
  BfEntry* entry = nullptr;
  if (const int status = entryForPut(key, type, routine, traceText, entry); status != BF_OK) return status;
  entry->value.template emplace<T>(std::move(value));
  entry->count = 1;
  return BF_OK;
}

const char* vectorWord(int type) {
  switch (type) {
    case BF_IVC:
      return "int";
    case BF_RVC:
      return "float";
    case BF_DVC:
      return "double";
    default:
      return "text";
  }
}

int reportNoArray(std::string_view routine, int type, std::size_t n) {
  MSGPUT(std::string("Cannot allocate ") + vectorWord(type) + " vector of " + std::to_string(n) + " values");
  return bfSetStatus(routine, BF_NO_MEMORY);
}

template <class T>
int putVector(SkText key, int type, std::string_view routine, std::span<const T> values) {
  bfBeginReport(key, typeNameOf(type));
  BfKeyProbe probe;
  BfEntry* entry = findCurrent(key, probe);
  if (entry != nullptr) bfNoteChange(*stageIo().current, key);
  if (entry != nullptr && entry->type != type) return bfReport(routine, BF_TYPE_CLASH);
  if (entry != nullptr) freeValues(*entry);
  if (values.empty()) return BF_OK;
  // The count is a 32-bit integer wherever it goes.
  if (values.size() > static_cast<std::size_t>(INT_MAX)) return reportNoArray(routine, type, values.size());
  if (entry == nullptr) {
    entry = appendEntry(key, type, &probe);
    if (entry == nullptr) {
      MSGTRACE(routine, "", "key = " + keyTrace(key) + ", nval = " + std::to_string(values.size()));
      return BF_NO_MEMORY;
    }
  }
  try {
    std::get<std::vector<T>>(entry->value).assign(values.begin(), values.end());
  } catch (const std::bad_alloc&) {
    freeValues(*entry);
    return reportNoArray(routine, type, values.size());
  }
  entry->count = static_cast<int>(values.size());
  return BF_OK;
}

// The entry of a vector get: the vector type or its scalar twin (type - 1).
int entryForSlice(SkText key, int type, std::string_view routine, const BfEntry*& entry) {
  // A vector type and its scalar twin, as the report names them.
  static constexpr std::array<std::string_view, 4> kPairNames = {"IVC or INT", "RVC or REA", "DVC or DBL",
                                                                 "TVC or TXT"};
  bfBeginReport(key, kPairNames[static_cast<std::size_t>(type / 2 - 1)]);
  entry = findCurrent(key);
  if (entry == nullptr) return bfReport(routine, BF_NO_KEY);
  if (entry->type != type && entry->type != type - 1) return bfReport(routine, BF_TYPE_CLASH);
  return BF_OK;
}

// The one value of a scalar entry as an element of its vector twin; a
// missing TXT text is the empty text there.
template <class T>
T scalarElement(const BfEntry& entry) {
  if constexpr (std::is_same_v<T, std::string>) {
    return std::get<std::optional<std::string>>(entry.value).value_or(std::string());
  } else {
    return std::get<T>(entry.value);
  }
}

template <class T>
int getSlice(SkText key, int type, std::string_view routine, int maxCount, int start, std::vector<T>& out) {
  out.clear();
  const BfEntry* entry = nullptr;
  if (const int status = entryForSlice(key, type, routine, entry); status != BF_OK) return status;
  // A start before the first value would read before the array.
  if (start < 0) {
    stageIo().report.number = start;
    return bfReport(routine, BF_BAD_INDEX);
  }
  const bool scalar = entry->type != type;
  int count = entry->count - start;
  if (maxCount > 0 && maxCount < count) count = maxCount;
  if (count <= 0 || (scalar && start != 0)) return BF_OK;
  try {
    out.reserve(static_cast<std::size_t>(count));
    if (scalar) {
      out.push_back(scalarElement<T>(*entry));
    } else {
      const auto& held = std::get<std::vector<T>>(entry->value);
      out.assign(held.begin() + start, held.begin() + start + count);
    }
  } catch (const std::bad_alloc&) {
    out.clear();
    return reportNoArray(routine, type, static_cast<std::size_t>(count));
  }
  return BF_OK;
}

template <class T>
int getScalar(SkText key, int type, std::string_view routine, T& out) {
  bfBeginReport(key, typeNameOf(type));
  const BfEntry* entry = findCurrent(key);
  if (entry == nullptr) return bfReport(routine, BF_NO_KEY);
  if (entry->type != type) return bfReport(routine, BF_TYPE_CLASH);
  out = std::get<T>(entry->value);
  return BF_OK;
}

std::string formatG(double value) {
  char work[64];
  std::snprintf(work, sizeof work, "%g", value);
  return work;
}

// The key and type of the entry at the cursor; none and 0 past the end.
bool atCursor(const BfBuffer& buffer, std::optional<std::string>& key, int& type) {
  if (buffer.cursor == buffer.entries.end()) return false;
  key = buffer.cursor->key;
  type = buffer.cursor->type;
  return true;
}

}  // namespace

// ---- State and reports --------------------------------------------------------

constinit StageIoState g_stageIo;
constinit stageio_detail::Selections stageio_detail::g_selections;

void bfSelectionsChanged() { ++stageio_detail::g_selections.count; }

void bfKeysRebuild(BfBuffer& buffer, int mode) {
  buffer.keys.rebuild(buffer.entries, mode);
  bfSelectionsChanged();
}

BfBuffer* bfStartFirst() {
  StageIoState& s = stageIo();
  if (s.defaultBuffer == nullptr) {
    s.defaultBuffer = BfAppendBuffer("DEFAULT");
    if (s.current == nullptr) s.current = s.defaultBuffer;
    bfSelectionsChanged();
  }
  return s.current;
}

std::string bfShown(const std::optional<std::string>& text) { return text ? *text : std::string("NULL"); }

int bfSetStatus(std::string_view routine, int code) {
  MSGSTSSET("STAGEIO", routine, code, 2);
  return code;
}

std::string_view BfNoKeyLine(std::optional<std::string_view> key) {
  // The line's words stay from its first use on, and only the key is copied
  // after them.
  static constexpr std::string_view kWords = "Cannot find any data with key: ";
  static std::string line;
  if (line.size() >= kWords.size()) {
    line.resize(kWords.size());
  } else {
    line.assign(kWords);
  }
  line.append(key ? *key : std::string_view("NULL"));
  return line;
}

int bfReport(std::string_view routine, int code) {
  const BfReportContext& r = stageIo().report;
  // The key is read only by the codes whose operation began the report (or
  // set its key) just before: a report of no memory may come from outside
  // any operation, when the key of the last one is gone.
  auto shownKey = [&] { return r.key ? std::string(*r.key) : std::string("NULL"); };
  // The type held, found again by the report's key; empty when it is absent.
  auto heldType = [&] {
    const BfEntry* entry = findCurrent(r.key ? SkText(*r.key) : SkText());
    return std::string(entry != nullptr ? typeNameOf(entry->type) : std::string_view{});
  };
  switch (code) {
    case BF_NO_KEY:
      // The report of most failed gets (a dialog asks for values it may not
      // have).
      MSGPUT(BfNoKeyLine(r.key));
      break;
    case BF_TYPE_CLASH: {
      const std::string key = shownKey();
      MSGPUT("Key: " + key + " contains " + heldType() + " data, not " + std::string(r.expected) + " data");
      break;
    }
    case BF_BAD_INDEX: {
      const std::string key = shownKey();
      MSGPUT("Illegal index: " + std::to_string(r.number) + " for " + heldType() + " Key: " + key);
      break;
    }
    case BF_TEXT_CUT:
      MSGPUT((r.key ? shownKey() + ": " : std::string()) + "\"" + r.text.value_or(std::string()) +
             "\" truncated to " + std::to_string(r.number) + " characters");
      break;
    case BF_TEXTS_CUT:
      MSGPUT((r.key ? shownKey() + ": " : std::string()) + std::to_string(r.truncated) +
             " entries truncated to " + std::to_string(r.number) + " characters");
      break;
    case BF_NO_MEMORY:
      MSGPUT("Out of memory in: " + std::string(routine));
      break;
    default:
      break;
  }
  return bfSetStatus(routine, code);
}

// ---- Buffers ------------------------------------------------------------------

BfBuffer* BfAppendBuffer(SkText name) {
  if (!name) return nullptr;
  StageIoState& s = stageIo();
  try {
    auto buffer = std::make_unique<BfBuffer>();
    buffer->name = std::string(name.view());
    buffer->keyMode = s.defaultKeyMode;
    s.buffers.push_back(std::move(buffer));
    return s.buffers.back().get();
  } catch (const std::bad_alloc&) {
    MSGPUT("Out of memory in: BfAppendBuffer");
    bfSetStatus("BfAppendBuffer", BF_NO_MEMORY);
    MSGPUT("Cannot append buffer with name: " + std::string(name.view()));
    return nullptr;
  }
}

BfBuffer* BfSelectBuffer(SkText name) {
  bfStart();
  if (!name) return nullptr;
  StageIoState& s = stageIo();
  // The buffer selected again is most often the one already current, by
  // the very same name.
  if (s.current != nullptr && s.current->name &&
      (*s.current->name == name.view() || SkEqualNoCase(*s.current->name, name) == 1))
    return s.current;
  for (const std::unique_ptr<BfBuffer>& buffer : s.buffers) {
    if (buffer->name && SkEqualNoCase(*buffer->name, name) == 1) {
      s.current = buffer.get();
      bfSelectionsChanged();
      return buffer.get();
    }
  }
  BfBuffer* made = BfAppendBuffer(name);
  if (made == nullptr) {
    MSGPUT("Cannot select buffer named: " + std::string(name.view()));
    return nullptr;
  }
  s.current = made;
  bfSelectionsChanged();
  return made;
}

void BfBufClear() {
  BfBuffer* buffer = bfStart();
  if (buffer == nullptr) return;
  bfNoteCleared(*buffer);
  buffer->keys.clear();
  // The values go now (a list of names may be long); the entries and their
  // keys' room wait for the next appends.
  for (BfEntry& entry : buffer->entries) freeValues(entry);
  buffer->spare.splice(buffer->spare.end(), buffer->entries);
  buffer->cursorState = BfBuffer::Cursor::None;
}

int BfSetExactKeys(int flag) {
  BfBuffer* buffer = bfStart();
  if (buffer == nullptr) return 0;
  buffer->keyMode = flag != 0 ? 1 : 0;
  bfSelectionsChanged();
  bfKeys(*buffer);
  return buffer->keyMode;
}

BfBuffer* BfSelectExact(std::string_view name) {
  const StageIoState& s = stageIo();
  BfBuffer* current = s.current;
  if (s.defaultBuffer != nullptr && current != nullptr && current->keyMode == 1 &&
      current->keys.mode() == 1 && current->name && *current->name == name)
    return current;
  BfBuffer* selected = BfSelectBuffer(name);
  if (selected != nullptr) BfSetExactKeys(1);
  return selected;
}

// ---- Scalars ------------------------------------------------------------------

int BfPutInt(SkText key, int value) {
  return putScalar<int>(
      key, BF_INT, "BfPutInt",
      [&] {
        return key ? "key = " + std::string(key.view()) + ", dval = " + std::to_string(value)
                   : "key = NULL, ival = " + std::to_string(value);
      },
      value);
}

int BfPutRea(SkText key, double value) {
  const float stored = static_cast<float>(value);
  return putScalar<float>(
      key, BF_REA, "BfPutRea", [&] { return "key = " + keyTrace(key) + ", rval = " + formatG(stored); },
      stored);
}

int BfPutDbl(SkText key, double value) {
  return putScalar<double>(
      key, BF_DBL, "BfPutDbl", [&] { return "key = " + keyTrace(key) + ", dval = " + formatG(value); },
      value);
}

int BfPutTxt(SkText key, SkText text) {
  return putScalar<std::optional<std::string>>(
      key, BF_TXT, "BfPutTxt", [&] { return "key = " + keyTrace(key) + ", tval = " + keyTrace(text); },
      ownCopy(text));
}

int BfGetInt(SkText key, int& value) {
  value = 0;
  return getScalar(key, BF_INT, "BfGetInt", value);
}

int BfGetRea(SkText key, float& value) {
  value = 0.0f;
  return getScalar(key, BF_REA, "BfGetRea", value);
}

int BfGetDbl(SkText key, double& value) {
  value = 0.0;
  return getScalar(key, BF_DBL, "BfGetDbl", value);
}

int BfGetTxt(SkText key, std::optional<std::string>& text) {
  text.reset();
  return getScalar(key, BF_TXT, "BfGetTxt", text);
}

// ---- Vectors ------------------------------------------------------------------

int BfPutIvc(SkText key, std::span<const int> values) { return putVector(key, BF_IVC, "BfPutIvc", values); }
int BfPutRvc(SkText key, std::span<const float> values) { return putVector(key, BF_RVC, "BfPutRvc", values); }
int BfPutDvc(SkText key, std::span<const double> values) {
  return putVector(key, BF_DVC, "BfPutDvc", values);
}
int BfPutTvc(SkText key, std::span<const std::string> texts) {
  return putVector(key, BF_TVC, "BfPutTvc", texts);
}

int BfGetIvc(SkText key, int maxCount, int start, std::vector<int>& values) {
  return getSlice(key, BF_IVC, "BfGetIvc", maxCount, start, values);
}
int BfGetRvc(SkText key, int maxCount, int start, std::vector<float>& values) {
  return getSlice(key, BF_RVC, "BfGetRvc", maxCount, start, values);
}
int BfGetDvc(SkText key, int maxCount, int start, std::vector<double>& values) {
  return getSlice(key, BF_DVC, "BfGetDvc", maxCount, start, values);
}

int BfGetTvc(SkText key, int maxCount, int start, std::vector<std::string>& texts) {
  return getSlice(key, BF_TVC, "BfGetTvc", maxCount, start, texts);
}

int BfGetTv1(SkText key, int index, std::optional<std::string>& text) {
  text.reset();
  const BfEntry* entry = nullptr;
  if (const int status = entryForSlice(key, BF_TVC, "BfGetTv1", entry); status != BF_OK) return status;
  const int last = entry->type == BF_TXT ? 0 : entry->count - 1;
  if (index < 0 || index > last) {
    stageIo().report.number = index;
    return bfReport("BfGetTv1", BF_BAD_INDEX);
  }
  if (entry->type == BF_TXT) {
    text = std::get<std::optional<std::string>>(entry->value);
  } else {
    text = std::get<std::vector<std::string>>(entry->value)[static_cast<std::size_t>(index)];
  }
  return BF_OK;
}

// ---- Inquiries and maintenance ------------------------------------------------

const BfEntry* BfFindEntry(SkText key) { return findCurrent(key); }

void BfKeepIntKeys(std::vector<std::string_view>& keys) {
  BfBuffer* buffer = bfStart();
  if (buffer == nullptr) {
    keys.clear();
    return;
  }
  // The buffer and its index are found once for all the keys.
  const BfKeyIndex& index = bfKeys(*buffer);
  const auto end = buffer->entries.end();
  std::size_t kept = 0;
  for (const std::string_view key : keys) {
    const auto entry = index.findText(key, end);
    if (entry != end && entry->type == BF_INT) keys[kept++] = key;
  }
  keys.resize(kept);
}

int BfGetNval(SkText key) {
  const BfEntry* entry = findCurrent(key);
  return entry != nullptr ? entry->count : 0;
}

std::optional<std::string> BfGetType(SkText key) {
  const BfEntry* entry = findCurrent(key);
  if (entry == nullptr) return std::nullopt;
  return std::string(typeNameOf(entry->type));
}

int BfGetTxtLen(SkText key) {
  const BfEntry* entry = findCurrent(key);
  if (entry == nullptr) return 0;
  if (entry->type == BF_TXT) {
    const auto& text = std::get<std::optional<std::string>>(entry->value);
    return text ? SkLen(*text) : 0;
  }
  if (entry->type == BF_TVC) return SkStrArrayMaxLen(std::get<std::vector<std::string>>(entry->value));
  return 0;
}

std::optional<std::string> BfTypeName(int code) {
  if (code < BF_INT || code > BF_TVC) return std::nullopt;
  return std::string(typeNameOf(code));
}

void BfDelete(SkText key) {
  BfBuffer* buffer = bfStart();
  if (buffer == nullptr) return;
  BfKeyProbe probe;
  auto it = bfKeys(*buffer).find(key, buffer->entries.end(), probe);
  if (it == buffer->entries.end()) return;
  bfNoteChange(*buffer, key);
  // An iteration under way goes on with the entry after the removed one
  // instead of holding a removed entry.
  if (buffer->cursorState != BfBuffer::Cursor::None && buffer->cursor == it) {
    buffer->cursor = std::next(it);
    buffer->cursorState = BfBuffer::Cursor::Before;
  }
  buffer->keys.erasing(it, buffer->entries, probe);
  // The entry goes with its values, and its node and key's room wait for the
  // next append: the dialogs remove and put the same markers at every event.
  freeValues(*it);
  buffer->spare.splice(buffer->spare.end(), buffer->entries, it);
}

bool BfFirstEntry(std::optional<std::string>& key, int& type) {
  key.reset();
  type = 0;
  BfBuffer* buffer = bfStart();
  if (buffer == nullptr) return false;
  buffer->cursor = buffer->entries.begin();
  buffer->cursorState = BfBuffer::Cursor::At;
  return atCursor(*buffer, key, type);
}

bool BfNextEntry(std::optional<std::string>& key, int& type) {
  key.reset();
  type = 0;
  BfBuffer* buffer = bfStart();
  if (buffer == nullptr || buffer->cursorState == BfBuffer::Cursor::None) return false;
  if (buffer->cursorState == BfBuffer::Cursor::At && buffer->cursor != buffer->entries.end())
    ++buffer->cursor;
  buffer->cursorState = BfBuffer::Cursor::At;
  return atCursor(*buffer, key, type);
}

const BfEntry* BfAppendEntry(SkText key, int type) {
  bfBeginReport(key, typeNameOf(type));
  // An entry appended as it is may give its key twice: a record of changes
  // cannot say what a search of the key then finds.
  if (BfBuffer* buffer = bfStart()) bfNoteCleared(*buffer);
  return appendEntry(key, type);
}

void BfRecordChanges(BfChanges* changes) {
  if (BfBuffer* buffer = bfStart()) buffer->changes = changes;
}

const BfChanges* BfChangesRecorded() {
  const BfBuffer* buffer = bfStart();
  return buffer != nullptr ? buffer->changes : nullptr;
}

void BfReset() {
  StageIoState& s = stageIo();
  s.buffers.clear();
  s.defaultBuffer = nullptr;
  s.current = nullptr;
  s.defaultKeyMode = 0;
  s.report = BfReportContext{};
  bfSelectionsChanged();
}

}  // namespace kestra
