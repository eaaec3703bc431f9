// The test runs' check of the dialog put made again only for what changed.
#include "ui/callbacks/dialog_put_check.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <tuple>
#include <vector>

#include "platform/standard_output.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/menu/item_transfer.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// An entry of "Tessel", in the buffer's order.
struct KeptEntry {
  std::string key;
  int type = BF_INT;
  int count = 0;
  BfValue value;
  // All four fields take part, so sorting, equality and the set differences below agree: an entry
  // with the same key and value but another type counts as different.
  auto tied() const { return std::tie(key, type, count, value); }
  bool operator<(const KeptEntry& other) const { return tied() < other.tied(); }
  bool operator==(const KeptEntry& other) const { return tied() == other.tied(); }
};

// Copies the entries out with their values, so that the copies outlast the clear and the puts that
// follow in TsDialogPutDifferences.
std::vector<KeptEntry> entriesOfTessel() {
  TsSelectTessel();
  std::vector<KeptEntry> entries;
  std::optional<std::string> key;
  int type = 0;
  for (bool more = BfFirstEntry(key, type); more; more = BfNextEntry(key, type)) {
    // An entry without a key cannot be found again; the put makes none.
    if (!key) continue;
    // The walk gives just a key and a type; the count and the value have to come from the entry
    // itself.
    const BfEntry* entry = BfFindEntry(*key);
    if (entry == nullptr) continue;
    entries.push_back({*key, entry->type, entry->count, entry->value});
  }
  return entries;
}

void putBack(const KeptEntry& entry) {
  // The entry is made with its type first, also when it holds no values: an entry with count 0
  // then comes back as it was instead of vanishing.
  if (BfAppendEntry(entry.key, entry.type) == nullptr || entry.count == 0) return;
  // What the variant holds picks the put, not the entry's type number. For each T one of the
  // branches below is compiled in, since the puts take different arguments.
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, int>) BfPutInt(entry.key, value);
        if constexpr (std::is_same_v<T, float>) BfPutRea(entry.key, value);
        if constexpr (std::is_same_v<T, double>) BfPutDbl(entry.key, value);
        if constexpr (std::is_same_v<T, std::optional<std::string>>) {
          // An optional without a text may not be dereferenced, so it is put back on a path of its
          // own.
          if (value) {
            BfPutTxt(entry.key, *value);
          } else {
            BfPutTxt(entry.key, SkText());
          }
        }
        if constexpr (std::is_same_v<T, std::vector<int>>) BfPutIvc(entry.key, value);
        if constexpr (std::is_same_v<T, std::vector<float>>) BfPutRvc(entry.key, value);
        if constexpr (std::is_same_v<T, std::vector<double>>) BfPutDvc(entry.key, value);
        if constexpr (std::is_same_v<T, std::vector<std::string>>) BfPutTvc(entry.key, value);
      },
      entry.value);
}

// Tells type and count but not the values: a key whose value alone differs reads the same on both
// sides of its line. Entries that share the key are joined with "and".
std::string described(const std::vector<KeptEntry>& entries, const std::string& key) {
  std::string text;
  for (const KeptEntry& entry : entries) {
    if (entry.key != key) continue;
    if (!text.empty()) text += " and ";
    text += "type " + std::to_string(entry.type) + ", " + std::to_string(entry.count) + " value(s)";
  }
  return text.empty() ? "absent" : text;
}

std::string joined(const TextList& list) {
  std::string text;
  for (const std::string& part : list) text += part;
  return text;
}

}  // namespace

bool TsDialogPutCheckWanted() { return std::getenv("KESTRA_DIALOG_PUT_CHECK") != nullptr; }

std::string TsDialogPutDifferences(MenuItem* item, void (*putReserved)(MenuItem* item)) {
  TsSelectTessel();
  // The check's own puts are no change the dialog's put has to undo.
  BfChanges* const record = const_cast<BfChanges*>(BfChangesRecorded());
  BfRecordChanges(nullptr);
  // Taken before the buffer is cleared for the whole put; it is both one side of the comparison
  // and the source for giving "Tessel" back.
  std::vector<KeptEntry> left = entriesOfTessel();
  XSCBUF();
  putReserved(item);
  TsItemTreeTransfer(TRANSFER_PUT, item);
  std::vector<KeptEntry> whole = entriesOfTessel();
  TsSelectTessel();
  BfBufClear();
  // This has to come before the sort below, while the list still has the buffer's own order.
  for (const KeptEntry& entry : left) putBack(entry);
  // Recording resumes after the last entry is back, so the dialog's next put finds the record as
  // it stood before the check.
  BfRecordChanges(record);

  // std::set_difference needs both ranges sorted by the same order; sorting also drops the
  // entries' order from the comparison.
  std::sort(left.begin(), left.end());
  std::sort(whole.begin(), whole.end());
  std::vector<KeptEntry> onlyLeft, onlyWhole;
  std::set_difference(left.begin(), left.end(), whole.begin(), whole.end(), std::back_inserter(onlyLeft));
  std::set_difference(whole.begin(), whole.end(), left.begin(), left.end(), std::back_inserter(onlyWhole));
  std::vector<std::string> keys;
  for (const KeptEntry& entry : onlyLeft) keys.push_back(entry.key);
  for (const KeptEntry& entry : onlyWhole) keys.push_back(entry.key);
  // A key present on both sides with different contents is in both lists, so it is made unique to
  // give one line, not two.
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::string lines;
  for (const std::string& key : keys)
    lines += key + ": put " + described(left, key) + ", whole put " + described(whole, key) + "\n";
  return lines;
}

namespace {

[[noreturn]] void stopOnDifference(const std::string& message) {
  // _Exit passes nothing on: the message, and what standard output holds
  // before it, go out now.
  platform::writeStandardStream(stderr, message);
  // The variable may be set but empty: the check is then still wanted, but there is no file to
  // append to.
  if (const char* path = std::getenv("KESTRA_DIALOG_PUT_CHECK"); path != nullptr && *path != '\0') {
    // A file that cannot be opened is passed over; the message is already on standard error, and
    // the program stops with 86 all the same.
    if (std::FILE* file = std::fopen(path, "a")) {
      std::fputs(message.c_str(), file);
      std::fclose(file);
    }
  }
  std::_Exit(86);
}

}  // namespace

void TsDialogPutCrossCheck(MenuItem* item, void (*putReserved)(MenuItem* item)) {
  const std::string differences = TsDialogPutDifferences(item, putReserved);
  if (differences.empty()) return;
  // An item may lie in no dialog; the message then says "none" instead of following a null
  // pointer.
  MenuItem* dialog = TsEnclosingDialogOrAtt(item);
  stopOnDifference("Dialog put differs from a whole put: dialog " +
                   (dialog != nullptr ? joined(dialog->ident) + " '" + joined(dialog->label) + "'" : "none") +
                   ", event on item " + joined(item->ident) + " '" + joined(item->label) +
                   "' (update callback '" + item->cbkUpd + "', accept callback '" + item->cbkAcc + "')\n" +
                   differences);
}

void TsDialogTakeCrossCheck(const MenuItem* item, int state) {
  // Needs an item with at least one Ident; the first one names the marker.
  const std::string& key = item->ident.front();
  // The marker's presence is asked apart from its status, so that a status that happens to match
  // without a marker is still reported.
  const bool marked = TsAiIsPresent(TS_VALIDATE_PREFIX + key) == 1;
  const int read = TsAiGetValidate(key);
  if (marked && read == state) return;
  stopOnDifference("Validation status known for a take differs from the buffer's: item " +
                   joined(item->ident) + " '" + joined(item->label) + "', known " + std::to_string(state) +
                   ", read " + std::to_string(read) + (marked ? "" : " without a marker") + "\n");
}

}  // namespace kestra
