// The environment's get and put routines on the buffer "Tessel", its
// markers, and the values as texts by field type.
#include "ui/output/value_transfer.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <variant>

#include "base/messages/status_word.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/field_types.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

// The marker key of a key with the prefix, made on the stack (a long one in
// a string): every value put or removed, and every held check, makes one.
// Its text, made once, serves both the check and the put. The prefix is one
// of the constant prefixes, whose length the copy knows.
class MarkerKey {
 public:
  template <std::size_t N>
  MarkerKey(const char (&prefix)[N], std::string_view key) {
    constexpr std::size_t kPrefix = N - 1;
    const std::size_t size = kPrefix + key.size();
    char* text = room_.data();
    if (size > room_.size()) {
      long_.resize(size);
      text = long_.data();
    }
    std::memcpy(text, prefix, kPrefix);
    if (!key.empty()) std::memcpy(text + kPrefix, key.data(), key.size());
    text_ = SkText(std::string_view(text, size));
  }
  MarkerKey(const MarkerKey&) = delete;
  MarkerKey& operator=(const MarkerKey&) = delete;
  SkText text() const { return text_; }

 private:
  std::array<char, 64> room_;
  std::string long_;
  SkText text_;
};

void deleteUndefinedMarker(SkText key) {
  if (key) BfDelete(MarkerKey(TS_UNDEFINED_PREFIX, key.view()).text());
}

// The record of puts kept now, and whether a put of the record is under way
// (its own selections of "Tessel" are no other use).
TsAiPutRecord* g_record = nullptr;
int g_ownPut = 0;
// The buffer the routines use in place of "Tessel".
std::string_view g_tesselName = "Tessel";
// BfSelections when g_tesselName was last selected, 0 when it is to be
// selected again: the buffer's selections count every change of the current
// buffer or its key modes, and a stand-in's name sets it to 0.
std::uint64_t g_tesselSelected = 0;

struct OwnPut {
  OwnPut() { ++g_ownPut; }
  ~OwnPut() { --g_ownPut; }
  OwnPut(const OwnPut&) = delete;
  OwnPut& operator=(const OwnPut&) = delete;
};

// Records the operation in the record kept; true when the put is then not
// to be made (the record does not execute).
template <typename MakeValue>
bool recordOp(TsAiPutRecord* record, int kind, SkText key, MakeValue&& makeValue) {
  if (!key) {
    record->readsBuffer = true;
    return !record->execute;
  }
  if (record->size == record->ops.size()) record->ops.emplace_back();
  TsAiPutOp& op = record->ops[record->size++];
  op.kind = kind;
  // A record is made again at every event, mostly with the keys it held:
  // the key is copied only when it differs.
  if (std::string_view(op.key) != key.view()) op.key.assign(key.view());
  makeValue(op.value);
  if (record->execute) return false;
  // What the put would have left: the status word cleared.
  MSGSTSCLR();
  return true;
}

// Records the operation when a record is kept (most puts are made with
// none); true when the put is then not to be made.
template <typename MakeValue>
inline bool recorded(int kind, SkText key, MakeValue&& makeValue) {
  TsAiPutRecord* record = g_record;
  if (record == nullptr || g_ownPut > 0) return false;
  return recordOp(record, kind, key, std::forward<MakeValue>(makeValue));
}

// An integer value: most records hold one where the last record held one,
// and it is then set without the variant's destruction and making anew.
void setInt(BfValue& value, int n) {
  if (int* held = std::get_if<0>(&value)) {
    *held = n;
  } else {
    value.emplace<0>(n);
  }
}

void noValue(BfValue& value) { setInt(value, 0); }

// Whether the entry holds the one integer VALUE.
bool holdsOneInt(const BfEntry* entry, int value) {
  return entry != nullptr && entry->type == BF_INT && entry->count == 1 &&
         std::get<int>(entry->value) == value;
}

// A put whose outcome "Tessel" holds already is not made: the dialog's put
// before every event leaves most of what a callback puts again (the
// undefined items, the validation markers, the texts of the last update),
// and a put of the same value still counts as a change, which the dialog's
// next put and the take after the callback would follow. What it leaves
// instead is what the put would: the status word cleared, the XS status 0.
int heldAlready() {
  MSGSTSCLR();
  return XS_OK;
}

// A value of alternative N made from the arguments; one held already takes
// them in its own room (a record is made again at every event, mostly with
// the values it held).
template <std::size_t N, typename... Args>
void setHeld(BfValue& value, Args&&... args) {
  if (auto* held = std::get_if<N>(&value)) {
    held->assign(std::forward<Args>(args)...);
  } else {
    value.template emplace<N>(std::forward<Args>(args)...);
  }
}

template <typename Put>
int putValue(SkText key, Put&& put) {
  const OwnPut own;
  TsSelectTessel();
  deleteUndefinedMarker(key);
  return TsOnTessel(put);
}

bool isWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string trimWhite(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && isWhite(text[first])) ++first;
  while (last > first && isWhite(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

bool isBlankText(std::string_view text) {
  for (const char c : text)
    if (!isWhite(c)) return false;
  return true;
}

bool validFieldType(int fieldType) { return fieldType >= FIELD_INTEGER && fieldType <= FIELD_TEXT; }

// The error of an illegal field type, written without a message box.
void reportFieldType(const char* routine, int fieldType, SkText key) {
  TsOutAdd(std::string(routine) + " called with illegal fieldtype:");
  TsOutAdd(" " + std::to_string(fieldType) + " and Ident ");
  TsOutAdd(key ? std::string(key.view()) : std::string("NULL"));
  TsOutAdd("\n");
  TsOutFlush(OUT_ERROR);
}

// A text value of a Name, Filename or Dirname field as it is handed out.
std::string trimmedFieldText(std::string_view text) { return trimWhite(text); }

}  // namespace

void TsSelectTessel() {
  if (g_record != nullptr && g_ownPut == 0) g_record->readsBuffer = true;
  // Exact keys from the first selection on; setting them again at every
  // selection keeps them also for a buffer made anew.
  if (g_tesselSelected != 0 && g_tesselSelected == BfSelections()) return;
  g_tesselSelected = BfSelectExact(g_tesselName) != nullptr ? BfSelections() : 0;
}

int TsAiPutInt(SkText key, int value) {
  if (recorded(TsAiPutOp::VALUE, key, [&](BfValue& v) { setInt(v, value); })) return XS_OK;
  return putValue(key, [&] { BfPutInt(key, value); });
}
int TsAiPutRea(SkText key, float value) {
  if (recorded(TsAiPutOp::VALUE, key, [&](BfValue& v) { v.emplace<2>(value); })) return XS_OK;
  return putValue(key, [&] { BfPutRea(key, value); });
}
int TsAiPutDbl(SkText key, double value) {
  if (recorded(TsAiPutOp::VALUE, key, [&](BfValue& v) { v.emplace<4>(value); })) return XS_OK;
  return putValue(key, [&] { BfPutDbl(key, value); });
}
int TsAiPutTxt(SkText key, SkText text) {
  // A record takes the put whether or not it is made.
  if (recorded(TsAiPutOp::VALUE, key, [&](BfValue& v) {
        auto* held = std::get_if<6>(&v);
        if (held == nullptr) held = &v.emplace<6>();
        if (text) {
          if (*held) {
            (*held)->assign(text.view());
          } else {
            held->emplace(text.view());
          }
        } else {
          held->reset();
        }
      }))
    return XS_OK;
  {
    const OwnPut own;
    if (TsAiHoldsText(key, text)) return heldAlready();
  }
  return putValue(key, [&] { BfPutTxt(key, text); });
}
int TsAiPutLog(SkText key, bool flag) { return TsAiPutInt(key, flag ? 1 : 0); }
int TsAiPutIvc(SkText key, std::span<const int> values) {
  if (recorded(TsAiPutOp::VALUE, key, [&](BfValue& v) { setHeld<1>(v, values.begin(), values.end()); }))
    return XS_OK;
  return putValue(key, [&] { BfPutIvc(key, values); });
}
int TsAiPutRvc(SkText key, std::span<const float> values) {
  if (recorded(TsAiPutOp::VALUE, key, [&](BfValue& v) { setHeld<3>(v, values.begin(), values.end()); }))
    return XS_OK;
  return putValue(key, [&] { BfPutRvc(key, values); });
}
int TsAiPutDvc(SkText key, std::span<const double> values) {
  if (recorded(TsAiPutOp::VALUE, key, [&](BfValue& v) { setHeld<5>(v, values.begin(), values.end()); }))
    return XS_OK;
  return putValue(key, [&] { BfPutDvc(key, values); });
}
int TsAiPutTvc(SkText key, std::span<const std::string> texts) {
  if (recorded(TsAiPutOp::VALUE, key, [&](BfValue& v) { setHeld<7>(v, texts.begin(), texts.end()); }))
    return XS_OK;
  return putValue(key, [&] { BfPutTvc(key, texts); });
}

int TsAiGetInt(SkText key, int& value) {
  return TsOnTessel([&] { BfGetInt(key, value); });
}
int TsAiGetRea(SkText key, float& value) {
  return TsOnTessel([&] { BfGetRea(key, value); });
}
int TsAiGetDbl(SkText key, double& value) {
  return TsOnTessel([&] { BfGetDbl(key, value); });
}
int TsAiGetTxt(SkText key, std::optional<std::string>& text) {
  return TsOnTessel([&] { BfGetTxt(key, text); });
}
int TsAiGetLog(SkText key, int& value) {
  const int status = TsAiGetInt(key, value);
  value = value != 0 ? 1 : 0;
  return status;
}
int TsAiGetIvc(SkText key, std::vector<int>& values) {
  return TsOnTessel([&] { BfGetIvc(key, 0, 0, values); });
}
int TsAiGetRvc(SkText key, std::vector<float>& values) {
  return TsOnTessel([&] { BfGetRvc(key, 0, 0, values); });
}
int TsAiGetDvc(SkText key, std::vector<double>& values) {
  return TsOnTessel([&] { BfGetDvc(key, 0, 0, values); });
}
int TsAiGetTvc(SkText key, std::vector<std::string>& texts) {
  return TsOnTessel([&] { BfGetTvc(key, 0, 0, texts); });
}

int TsAiMarkUndefined(SkText key) {
  if (recorded(TsAiPutOp::UNDEFINED, key, noValue)) return XS_OK;
  const OwnPut own;
  if (!key) return XS_MISSING_ARGUMENT;
  const MarkerKey marker(TS_UNDEFINED_PREFIX, key.view());
  TsSelectTessel();
  // The marker first: a key not undefined mostly has none.
  if (holdsOneInt(BfFindEntry(marker.text()), 0) && BfFindEntry(key) == nullptr) return heldAlready();
  const int status = TsOnTessel([&] { BfPutInt(marker.text(), 0); });
  BfDelete(key);
  return status;
}

void TsAiRemove(SkText key) {
  if (recorded(TsAiPutOp::REMOVE, key, noValue)) return;
  const OwnPut own;
  TsSelectTessel();
  BfDelete(key);
  deleteUndefinedMarker(key);
}

int TsAiIsPresent(SkText key) {
  TsSelectTessel();
  const BfEntry* entry = BfFindEntry(key);
  if (entry != nullptr && entry->count > 0) return 1;
  if (!key) return 0;
  const BfEntry* mark = BfFindEntry(MarkerKey(TS_UNDEFINED_PREFIX, key.view()).text());
  return mark != nullptr && mark->count > 0 ? 1 : 0;
}

std::optional<std::string> TsAiTypeName(SkText key) {
  TsSelectTessel();
  if (auto type = BfGetType(key)) return type;
  if (key && BfFindEntry(MarkerKey(TS_UNDEFINED_PREFIX, key.view()).text()) != nullptr)
    return std::string("UND");
  return std::nullopt;
}

bool TsAiHoldsInt(SkText key) {
  TsSelectTessel();
  const BfEntry* entry = BfFindEntry(key);
  return entry != nullptr && entry->type == BF_INT;
}

bool TsAiHoldsText(SkText key, SkText text) {
  if (!key || !text) return false;
  TsSelectTessel();
  const BfEntry* entry = BfFindEntry(key);
  if (entry == nullptr || entry->type != BF_TXT || entry->count != 1) return false;
  const auto& held = std::get<std::optional<std::string>>(entry->value);
  if (!held || std::string_view(*held) != text.view()) return false;
  return BfFindEntry(MarkerKey(TS_UNDEFINED_PREFIX, key.view()).text()) == nullptr;
}

int TsAiPutValidate(SkText key, int value) {
  if (recorded(TsAiPutOp::VALIDATE, key, [&](BfValue& v) { setInt(v, value); })) return XS_OK;
  const OwnPut own;
  if (!key) return XS_MISSING_ARGUMENT;
  const MarkerKey marker(TS_VALIDATE_PREFIX, key.view());
  TsSelectTessel();
  if (holdsOneInt(BfFindEntry(marker.text()), value)) return heldAlready();
  return TsOnTessel([&] { BfPutInt(marker.text(), value); });
}

int TsAiGetValidate(SkText key) {
  if (key) {
    const MarkerKey marker(TS_VALIDATE_PREFIX, key.view());
    // A marker that holds its integer is present, and the get below would
    // find it again, clear the status word and give its value, without a
    // line or a status of its own.
    TsSelectTessel();
    const BfEntry* entry = BfFindEntry(marker.text());
    if (entry != nullptr && entry->count > 0 && entry->type == BF_INT) {
      MSGSTSCLR();
      return std::get<int>(entry->value);
    }
    if (TsAiIsPresent(marker.text())) {
      int value = 0;
      TsAiGetInt(marker.text(), value);
      return value;
    }
  }
  return TsAiIsPresent(key) ? -1 : 0;
}

bool TsIsName(std::string_view text) {
  if (text.empty() || std::isalnum(static_cast<unsigned char>(text[0])) == 0) return false;
  for (const char c : text.substr(1))
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_' && c != '-') return false;
  return true;
}

std::optional<std::string> TsAiGetValAsText(SkText key, int fieldType, int& status) {
  if (!validFieldType(fieldType)) {
    status = XS_BAD_FIELD_TYPE;
    reportFieldType("TsAiGetValAsText", fieldType, key);
    return std::nullopt;
  }
  if (!key) {
    status = XS_MISSING_ARGUMENT;
    return std::nullopt;
  }
  switch (fieldType) {
    case FIELD_INTEGER: {
      int value = 0;
      status = TsAiGetInt(key, value);
      if (status != XS_OK) return std::nullopt;
      return SkIntToText(value);
    }
    case FIELD_REAL: {
      float value = 0;
      status = TsAiGetRea(key, value);
      if (status != XS_OK) return std::nullopt;
      return SkFloatToText(value);
    }
    case FIELD_DOUBLE: {
      double value = 0;
      status = TsAiGetDbl(key, value);
      if (status != XS_OK) return std::nullopt;
      return SkDoubleToText(value);
    }
    default:
      break;
  }
  std::optional<std::string> stored;
  status = TsAiGetTxt(key, stored);
  if (status != XS_OK) return std::nullopt;
  const std::string text = stored.value_or(std::string());
  if (fieldType == FIELD_TEXT) return text;
  std::string trimmed = trimmedFieldText(text);
  if (fieldType == FIELD_NAME) {
    if (trimmed.empty()) return std::nullopt;
    if (!TsIsName(trimmed)) status = XS_NOT_CONVERTIBLE;
    return trimmed;
  }
  if (trimmed.empty()) return std::string(" ");
  return trimmed;
}

std::vector<std::string> TsAiGetVecAsText(SkText key, int fieldType, int& count, int& status) {
  count = 0;
  std::vector<std::string> texts;
  if (!key) {
    status = XS_MISSING_ARGUMENT;
    return texts;
  }
  if (!validFieldType(fieldType)) {
    status = XS_BAD_FIELD_TYPE;
    reportFieldType("TsAiGetVecAsText", fieldType, key);
    return texts;
  }
  try {
    if (fieldType == FIELD_INTEGER) {
      std::vector<int> values;
      status = TsAiGetIvc(key, values);
      if (status == XS_OK)
        for (const int v : values) texts.push_back(SkIntToText(v));
    } else if (fieldType == FIELD_REAL) {
      std::vector<float> values;
      status = TsAiGetRvc(key, values);
      if (status == XS_OK)
        for (const float v : values) texts.push_back(SkFloatToText(v));
    } else if (fieldType == FIELD_DOUBLE) {
      std::vector<double> values;
      status = TsAiGetDvc(key, values);
      if (status == XS_OK)
        for (const double v : values) texts.push_back(SkDoubleToText(v));
    } else {
      status = TsAiGetTvc(key, texts);
      if (status == XS_OK && fieldType != FIELD_TEXT)
        for (std::string& text : texts) text = trimmedFieldText(text);
    }
  } catch (const std::bad_alloc&) {
    status = XS_NO_MEMORY;
  }
  if (status != XS_OK) texts.clear();
  count = static_cast<int>(texts.size());
  return texts;
}

int TsAiPutValFromText(SkText key, int fieldType, SkText text) {
  if (!key || !text) return XS_MISSING_ARGUMENT;
  switch (fieldType) {
    case FIELD_INTEGER: {
      int value = 0;
      if (!SkToInt(text, value)) return XS_NOT_CONVERTIBLE;
      return TsAiPutInt(key, value);
    }
    case FIELD_REAL: {
      float value = 0;
      if (!SkToFloat(text, value)) return XS_NOT_CONVERTIBLE;
      return TsAiPutRea(key, value);
    }
    case FIELD_DOUBLE: {
      double value = 0;
      if (!SkToDouble(text, value)) return XS_NOT_CONVERTIBLE;
      return TsAiPutDbl(key, value);
    }
    case FIELD_NAME:
      if (!TsIsName(text.view())) return XS_NOT_CONVERTIBLE;
      return TsAiPutTxt(key, text);
    case FIELD_FILENAME:
    case FIELD_DIRNAME:
    case FIELD_TEXT:
      return TsAiPutTxt(key, text);
    default:
      return XS_BAD_FIELD_TYPE;
  }
}

int TsAiPutVecFromText(SkText key, int fieldType, std::span<const std::string> texts) {
  if (!key) return XS_MISSING_ARGUMENT;
  if (texts.empty()) return XS_OK;
  const bool numeric = fieldType == FIELD_INTEGER || fieldType == FIELD_REAL || fieldType == FIELD_DOUBLE;
  if (!numeric) {
    if (!validFieldType(fieldType)) return XS_BAD_FIELD_TYPE;
    return TsAiPutTvc(key, texts);
  }
  if (texts.size() == 1 && isBlankText(texts[0])) {
    TsAiMarkUndefined(key);
    return XS_OK;
  }
  try {
    if (fieldType == FIELD_INTEGER) {
      std::vector<int> values(texts.size());
      for (std::size_t i = 0; i < texts.size(); ++i)
        if (!SkToInt(texts[i], values[i])) return XS_NOT_CONVERTIBLE;
      return TsAiPutIvc(key, values);
    }
    if (fieldType == FIELD_REAL) {
      std::vector<float> values(texts.size());
      for (std::size_t i = 0; i < texts.size(); ++i)
        if (!SkToFloat(texts[i], values[i])) return XS_NOT_CONVERTIBLE;
      return TsAiPutRvc(key, values);
    }
    std::vector<double> values(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
      if (!SkToDouble(texts[i], values[i])) return XS_NOT_CONVERTIBLE;
    return TsAiPutDvc(key, values);
  } catch (const std::bad_alloc&) {
    return XS_NO_MEMORY;
  }
}

// ---- Recorded puts ---------------------------------------------------------------

bool TsAiPutRecord::sameOps(const TsAiPutRecord& other) const {
  if (size != other.size) return false;
  // As TsAiPutOp's ==, with the integer most operations hold compared
  // without a visit of the values.
  for (std::size_t k = 0; k < size; ++k) {
    const TsAiPutOp& mine = ops[k];
    const TsAiPutOp& theirs = other.ops[k];
    if (mine.kind != theirs.kind || mine.key != theirs.key) return false;
    const int* myInt = std::get_if<0>(&mine.value);
    const int* theirInt = std::get_if<0>(&theirs.value);
    if (myInt != nullptr && theirInt != nullptr) {
      if (*myInt != *theirInt) return false;
    } else if (!(mine.value == theirs.value)) {
      return false;
    }
  }
  return true;
}

void TsAiRecordPuts(TsAiPutRecord* record) { g_record = record; }

TsAiRecordPause::TsAiRecordPause() : paused_(g_record), ownPut_(g_ownPut) {
  if (paused_ != nullptr) paused_->readsBuffer = true;
  g_record = nullptr;
  g_ownPut = 0;
}

TsAiRecordPause::~TsAiRecordPause() {
  g_record = paused_;
  g_ownPut = ownPut_;
}

TsTesselStandIn::TsTesselStandIn(std::string_view name) : outer_(g_tesselName) {
  g_tesselName = name;
  g_tesselSelected = 0;
  TsSelectTessel();
}

TsTesselStandIn::~TsTesselStandIn() {
  g_tesselName = outer_;
  g_tesselSelected = 0;
  TsSelectTessel();
}

int TsAiReplay(const TsAiPutOp& op) {
  TsAiPutRecord* const kept = g_record;
  g_record = nullptr;
  int status = XS_OK;
  switch (op.kind) {
    case TsAiPutOp::UNDEFINED:
      status = TsAiMarkUndefined(op.key);
      break;
    case TsAiPutOp::REMOVE:
      TsAiRemove(op.key);
      break;
    case TsAiPutOp::VALIDATE:
      status = TsAiPutValidate(op.key, std::get<0>(op.value));
      break;
    default:
      status = std::visit(
          [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, int>) return TsAiPutInt(op.key, value);
            if constexpr (std::is_same_v<T, float>) return TsAiPutRea(op.key, value);
            if constexpr (std::is_same_v<T, double>) return TsAiPutDbl(op.key, value);
            if constexpr (std::is_same_v<T, std::optional<std::string>>) return TsAiPutTxt(op.key, value);
            if constexpr (std::is_same_v<T, std::vector<int>>) return TsAiPutIvc(op.key, value);
            if constexpr (std::is_same_v<T, std::vector<float>>) return TsAiPutRvc(op.key, value);
            if constexpr (std::is_same_v<T, std::vector<double>>) return TsAiPutDvc(op.key, value);
            if constexpr (std::is_same_v<T, std::vector<std::string>>) return TsAiPutTvc(op.key, value);
          },
          op.value);
      break;
  }
  g_record = kept;
  return status;
}

void TsAiPutOpKeys(const TsAiPutOp& op, std::vector<std::string>& keys) {
  if (op.kind == TsAiPutOp::VALIDATE) {
    keys.push_back(TS_VALIDATE_PREFIX + op.key);
    return;
  }
  keys.push_back(op.key);
  keys.push_back(TS_UNDEFINED_PREFIX + op.key);
}

}  // namespace kestra
