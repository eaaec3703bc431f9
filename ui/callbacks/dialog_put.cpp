// The put of a dialog's values made again only for what changed.
#include "ui/callbacks/dialog_put.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ui/buffer/key_value_buffer.hpp"
#include "ui/callbacks/dialog_put_check.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/item_transfer.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

struct PutSlot {
  MenuItem* item = nullptr;
  TsAiPutRecord record;
  // What the record's put read, when that put follows the change marks of
  // the items it reads (TsPutFollowsMarks), was made without executing, as
  // the puts made again are, and wrote nothing for the user: the put is then
  // a function of the marks and the print switch (a write of an item's
  // Idents, validation word or state gives the item a new mark too), and
  // while none of them changed it would record the same again. Any write of
  // what it reads gives the item written, or its part, a new mark, later than every mark given before, so the
  // latest mark of the items read (TsPutReadMark), taken before the put, tells whether anything it read has
  // been written since, or other items are read now (which only a write of what it read makes so).
  bool marked = false;
  ItemOperation put = nullptr;
  MarkedPutCondition holds = nullptr;
  MarkedPutReads reads = nullptr;
  std::uint64_t mark = 0;
  int printSwitch = 0;
};

// A key as a record's puts leave it, from no entry.
struct HeldKey {
  bool present = false;
  int type = BF_INT;
  int count = 0;
  BfValue value;
};

struct DialogPut {
  bool valid = false;
  bool lastIncremental = false;
  std::vector<PutSlot> slots;
  // Items whose puts share a key are put again together, in the dialog's
  // order, as the whole put leaves the key to the last of them: each slot's
  // group is the first slot of the items linked by shared keys.
  std::vector<std::size_t> group;
  // The group of every key the items' puts may change.
  using Owners = std::unordered_map<std::string, std::size_t>;
  Owners owner;
  // The callbacks and fills after an event of the same item note mostly the
  // same keys in the same order: the owner looked up for the change at each
  // place after an event of the item, with its key, answers for a change of
  // the same key at that place after the item's next event, as long as the
  // owners are not made again (which empties them all). The places of the
  // event put last are `looked`, one of `lookedAfter`.
  // Each place also keeps the answers (below) its key names, as they were
  // when `answersNoted` had the value it keeps.
  struct Place {
    std::string seen;
    Owners::const_iterator at;
    std::uint64_t answersNoted = 0;
    std::uint64_t named = 0;
  };
  using Looked = std::vector<Place>;
  struct LookedAfter {
    const MenuItem* event = nullptr;
    Looked places;
  };
  std::vector<LookedAfter> lookedAfter;
  std::size_t looked = 0;
  std::size_t lookedLeast = 0;
  // What "Tessel" has had done to it since the last put.
  BfChanges changes;
  // The item of each slot, side by side, so that the items put now are
  // compared with them without a walk through the slots.
  std::vector<const MenuItem*> slotItems;
  // The dialog whose items slotItems are, with the trees' shape and the
  // Idents' writes as they were when they were listed (none: not kept). The
  // items put are those the dialog's kept order lists with an Ident, which
  // stay while the shape and the Idents do (TsMenuShape, TsMenuNaming): every
  // event of a dialog asks for them, and the list and its comparison with the
  // slots cost more than the rest of a put that changes little.
  const MenuItem* itemsDialog = nullptr;
  std::uint64_t itemsShape = 0;
  std::uint64_t itemsNaming = 0;
  // The slot of each item put, whether its group is the item alone, and the
  // groups whose keys the first `scanned` changes touched.
  std::unordered_map<const MenuItem*, std::size_t> slotOf;
  // The slot after the one whose validation was asked for last: a take
  // asks for the items in the dialog's order. Followed only while no item
  // has two slots (slotOf holds the first).
  std::size_t askedNext = 0;
  bool itemsOnce = false;
  // For each slot, whether its record ends with its validation marker, which
  // no other of its operations puts first, and the marker's state: noted as
  // the record is made, for the takes that ask for it item by item.
  struct EndMarker {
    bool known = false;
    int state = 0;
  };
  std::vector<EndMarker> endMarker;
  std::vector<char> alone;
  std::vector<char> touched;
  std::size_t scanned = 0;
  // The keys the reserved keys' put removed last, then the other keys asked
  // for since, with their undefined markers, whether the put may make the
  // key or its marker (an item's or the reserved keys' put), and whether
  // they are still absent after the first `answersScanned` changes.
  struct Answer {
    std::string key;
    std::string marker;
    bool absent = true;
    bool made = false;
  };
  std::vector<Answer> answers;
  std::size_t answersScanned = 0;
  // Counts the changes of `answers` (the places' answers follow it), and
  // the answer found last: the keys are mostly asked for in one order.
  std::uint64_t answersNoted = 1;
  // The answers that tell their keys absent (answerAbsent), bit k answer k,
  // made as the put is watched (the answers noted anew by a put are noted
  // before) and followed as the answers change: a table of keys asked again
  // while the answers are noted as they were reads its keys' answers here.
  std::uint64_t absentAnswers = 0;
  // The answers whose keys a put makes (Answer::made), bit k answer k.
  std::uint64_t madeAnswers = 0;
  std::size_t answerFound = 0;
  // The lengths of the answers' keys and markers (bit n: length n, all
  // lengths from 63 up in bit 63), so that most changes are passed at once.
  std::uint64_t answerLengths = 0;
  // Room reused from put to put.
  std::vector<MenuItem*> items;
  std::vector<std::string> keys;
  std::vector<char> dirty;
  std::vector<char> changed;
  // The slots whose put was not made again: their record is the put.
  std::vector<char> unchanged;
  // The keys of items that others put or removed, with their groups.
  std::vector<std::pair<const std::string*, std::size_t>> logged;
  // The groups others touched or whose put changed, and the slots of those
  // put again.
  std::vector<std::size_t> candidates;
  std::vector<std::size_t> again;
  // The groups whose touched keys all hold what their records make, and
  // the room one key's state is followed in.
  std::vector<char> holds;
  HeldKey held;
  std::vector<TsAiPutRecord> fresh;
  TsAiPutRecord reserved;
  // The keys the reserved keys' put may change (with their markers), and
  // whether others put or removed one of them since the last put.
  std::unordered_set<std::string> reservedKeys;
  bool reservedTouched = false;
  // Whether the reserved keys' record was made without executing by the
  // environment's reserved put for keys that follow the application
  // states and flags, which were these then: while they are, the put would
  // record the same again.
  bool reservedFollowStates = false;
  std::vector<std::string> reservedStates;
  std::vector<std::string> reservedFlags;
  // TsAppNamesChanges when the states and flags were last found to be
  // these: every event's put asks, and they change far less often.
  std::uint64_t reservedNamesChanges = 0;
  TsAiPutRecord freshReserved;
  TsReservedPut reservedPut;
};

// The bytes of a text from the place, as one word.
template <class Word>
inline Word wordAt(const char* place) {
  Word word = 0;
  std::memcpy(&word, place, sizeof word);
  return word;
}

// Whether two texts are equal, compared a word at a time (the last word
// overlapping the one before): the keys of the changes are compared at
// every event, and a call of the library's comparison costs more than the
// comparison of a key's few words.
[[gnu::always_inline]] inline bool sameText(std::string_view a, std::string_view b) {
  const std::size_t size = a.size();
  if (size != b.size()) return false;
  const char* x = a.data();
  const char* y = b.data();
  using Long = std::uint64_t;
  using Short = std::uint32_t;
  if (size >= sizeof(Long)) {
    const std::size_t last = size - sizeof(Long);
    for (std::size_t k = 0; k < last; k += sizeof(Long))
      if (wordAt<Long>(x + k) != wordAt<Long>(y + k)) return false;
    return wordAt<Long>(x + last) == wordAt<Long>(y + last);
  }
  if (size >= sizeof(Short))
    return wordAt<Short>(x) == wordAt<Short>(y) &&
           wordAt<Short>(x + size - sizeof(Short)) == wordAt<Short>(y + size - sizeof(Short));
  // The first, middle and last of up to three.
  return size == 0 || (x[0] == y[0] && x[size / 2] == y[size / 2] && x[size - 1] == y[size - 1]);
}

std::size_t groupOf(std::vector<std::size_t>& group, std::size_t k) {
  while (group[k] != k) {
    group[k] = group[group[k]];
    k = group[k];
  }
  return k;
}

// The owner of the change at the place (owner.end() when none).
// What is looked up for the change at the place.
DialogPut::Place& lookedAt(DialogPut& put, std::size_t place) {
  const std::string& key = put.changes.keys[place];
  DialogPut::Looked& looked = put.lookedAfter[put.looked].places;
  if (place < looked.size()) {
    DialogPut::Place& at = looked[place];
    if (!sameText(at.seen, key)) {
      at.seen = key;
      at.at = put.owner.find(key);
      at.answersNoted = 0;
    }
    return at;
  }
  return looked.emplace_back(DialogPut::Place{key, put.owner.find(key), 0, 0});
}

// The owner of the change at the place (owner.end() when none).
DialogPut::Owners::const_iterator ownerOfChange(DialogPut& put, std::size_t place) {
  return lookedAt(put, place).at;
}

// The owners looked up are those of the changes after the item's event.
void lookAfter(DialogPut& put, const MenuItem* event) {
  // A dialog's few events share a handful.
  static constexpr std::size_t kKept = 8;
  std::vector<DialogPut::LookedAfter>& after = put.lookedAfter;
  for (std::size_t k = 0; k < after.size(); ++k) {
    if (after[k].event != event) continue;
    put.looked = k;
    return;
  }
  if (after.size() < kKept) {
    put.looked = after.size();
    after.push_back({event, {}});
    return;
  }
  // The one taken first of those kept goes.
  put.looked = put.lookedLeast;
  put.lookedLeast = (put.lookedLeast + 1) % kKept;
  after[put.looked].event = event;
  after[put.looked].places.clear();
}

// Forgets the owners looked up, as the owners are made again.
void forgetLooked(DialogPut& put) {
  put.lookedAfter.clear();
  put.looked = 0;
  put.lookedLeast = 0;
}

DialogPut& dialogPut() {
  static DialogPut state;
  return state;
}

void stopWatching(DialogPut& put) {
  TsSelectTessel();
  if (BfChangesRecorded() == &put.changes) BfRecordChanges(nullptr);
}

// Watches "Tessel" for the changes after the item's event.
void startWatching(DialogPut& put, const MenuItem* event) {
  lookAfter(put, event);
  put.changes.reset();
  put.touched.assign(put.slots.size(), 0);
  put.scanned = 0;
  for (DialogPut::Answer& answer : put.answers) answer.absent = true;
  // Every answer not made by a put: there are at most 64.
  const std::size_t count = put.answers.size();
  put.absentAnswers = (count < 64 ? (std::uint64_t{1} << count) - 1 : ~std::uint64_t{0}) & ~put.madeAnswers;
  put.answersScanned = 0;
  TsSelectTessel();
  BfRecordChanges(&put.changes);
}

// The dialog whose items a put for the event lists alone, when that is
// a dialog box (no attached dialog, whose chain goes on to its own): none
// otherwise.
const MenuItem* dialogListed(MenuItem* event) {
  const MenuItem* dialog = TsEnclosingDialogOrAtt(event);
  return dialog != nullptr && dialog->type == ITEM_DIALOGBOX ? dialog : nullptr;
}

// Notes the items put for the event as listed now (put.items).
void noteItemsListed(DialogPut& put, MenuItem* event) {
  put.itemsDialog = dialogListed(event);
  put.itemsShape = TsMenuShape();
  put.itemsNaming = TsMenuNaming();
}

// Whether the items put for the event are those of the slots.
bool sameItemsPut(DialogPut& put, MenuItem* event) {
  const MenuItem* dialog = dialogListed(event);
  if (dialog != nullptr && dialog == put.itemsDialog && put.itemsShape == TsMenuShape() &&
      put.itemsNaming == TsMenuNaming())
    return true;
  TsItemTreePutItems(event, put.items);
  if (!std::equal(put.items.begin(), put.items.end(), put.slotItems.begin(), put.slotItems.end()))
    return false;
  noteItemsListed(put, event);
  return true;
}

void afterPut() {
  const auto& afterTransfer = TsItemTransferServicesInForce().afterTransfer;
  if (afterTransfer) afterTransfer(TRANSFER_PUT);
}

// Records the slot's put, made again without executing, and what it read.
void recordAgain(PutSlot& slot, TsAiPutRecord& fresh) {
  MenuItem* item = slot.item;
  slot.put = item->itemToAi;
  // What the put reads is told before it is made: a put may write what it
  // reads (a radio box takes a choice), which its next put then reads anew.
  const bool follows = TsPutFollowsMarks(slot.put, &slot.holds, &slot.reads);
  slot.mark = TsPutReadMark(item, slot.reads);
  slot.printSwitch = TsXsPrintSwitch();
  const std::uint64_t activity = TsOutActivity();
  fresh.clear();
  fresh.execute = false;
  TsAiRecordPuts(&fresh);
  TsItemPutOne(item);
  TsAiRecordPuts(nullptr);
  slot.marked = follows && slot.mark != 0 && TsOutActivity() == activity && !fresh.readsBuffer;
}

// Whether the slot's put, made again, would record what it recorded last,
// with the XS print switch as it is now.
inline bool putUnchanged(const PutSlot& slot, int printSwitch) {
  const MenuItem* item = slot.item;
  if (!slot.marked || item->itemToAi != slot.put) return false;
  // Most puts read their own item alone (TsPutReadMark).
  const std::uint64_t mark = slot.reads != nullptr ? slot.reads(item) : TsItemChangeMark(item);
  return mark == slot.mark && printSwitch == slot.printSwitch && (slot.holds == nullptr || slot.holds());
}

// The reserved keys put (and recorded) for the item.
void putReserved(DialogPut& put, MenuItem* item) {
  put.reserved.clear();
  put.reserved.execute = true;
  TsAiRecordPuts(&put.reserved);
  put.reservedPut.put(item);
  TsAiRecordPuts(nullptr);
}

// The keys a record's operations may change, into put.keys.
void keysOf(DialogPut& put, const TsAiPutRecord& record) {
  for (std::size_t k = 0; k < record.size; ++k) TsAiPutOpKeys(record.ops[k], put.keys);
}

// Whether two records' operations change the same keys in the same order
// (TsAiPutOpKeys: the keys of an operation follow from its key and whether
// it puts a validation marker), as a value put again under its key does.
bool sameKeys(const TsAiPutRecord& a, const TsAiPutRecord& b) {
  if (a.size != b.size) return false;
  for (std::size_t n = 0; n < a.size; ++n) {
    const TsAiPutOp& x = a.ops[n];
    const TsAiPutOp& y = b.ops[n];
    if ((x.kind == TsAiPutOp::VALIDATE) != (y.kind == TsAiPutOp::VALIDATE) || !sameText(x.key, y.key))
      return false;
  }
  return true;
}

std::uint64_t lengthBit(std::string_view key) {
  return std::uint64_t{1} << std::min<std::size_t>(key.size(), 63);
}

// The answers: the keys whose last operation in the reserved keys' put is a
// removal (none when it puts a validation marker, which a key may be).
void noteAnswers(DialogPut& put) {
  put.answers.clear();
  put.answerLengths = 0;
  put.madeAnswers = 0;
  ++put.answersNoted;
  const TsAiPutRecord& record = put.reserved;
  for (std::size_t n = 0; n < record.size; ++n)
    if (record.ops[n].kind == TsAiPutOp::VALIDATE) return;
  // In the record's order, in which they are mostly asked for.
  for (std::size_t n = 0; n < record.size; ++n) {
    const TsAiPutOp& op = record.ops[n];
    bool later = false;
    for (std::size_t m = n + 1; m < record.size && !later; ++m) later = record.ops[m].key == op.key;
    if (later || op.kind != TsAiPutOp::REMOVE) continue;
    // The places keep the answers they name as the bits of one word.
    if (put.answers.size() == 64) return;
    put.answers.push_back({op.key, TS_UNDEFINED_PREFIX + op.key, true, false});
    put.answerLengths |= lengthBit(op.key) | lengthBit(put.answers.back().marker);
  }
}

// Whether one of the answer's keys is among the keys.
template <class Keys>
bool namedIn(const Keys& keys, const DialogPut::Answer& answer) {
  return keys.count(answer.key) != 0 || keys.count(answer.marker) != 0;
}

// The answers the change names (bit k: answer k).
std::uint64_t answersNamed(const DialogPut& put, std::string_view changed) {
  std::uint64_t named = 0;
  for (std::size_t k = 0; k < put.answers.size(); ++k) {
    const DialogPut::Answer& answer = put.answers[k];
    if (sameText(changed, answer.key) || sameText(changed, answer.marker)) named |= std::uint64_t{1} << k;
  }
  return named;
}

// The keys of the reserved keys' put, into put.keys and put.reservedKeys.
void noteReservedKeys(DialogPut& put) {
  put.keys.clear();
  keysOf(put, put.reserved);
  put.reservedKeys.clear();
  put.reservedKeys.insert(put.keys.begin(), put.keys.end());
  noteAnswers(put);
}

// Notes whether the slot's record ends with its validation marker, which no
// other of its operations may have put first (a put over it of another type
// is refused), and the marker's state.
void noteEndMarker(DialogPut& put, std::size_t k) {
  DialogPut::EndMarker& end = put.endMarker[k];
  end.known = false;
  const TsAiPutRecord& record = put.slots[k].record;
  if (record.size == 0) return;
  const TsAiPutOp& last = record.ops[record.size - 1];
  if (last.kind != TsAiPutOp::VALIDATE) return;
  for (std::size_t n = 0; n + 1 < record.size; ++n) {
    const TsAiPutOp& op = record.ops[n];
    if (op.kind == TsAiPutOp::VALIDATE || op.key.starts_with(TS_VALIDATE_PREFIX)) return;
  }
  end.known = true;
  end.state = std::get<0>(last.value);
}

// Clears, puts the reserved keys and every item, recording each item's put;
// keeps the records when they may be put again one by one.
void putWhole(DialogPut& put, MenuItem* item) {
  put.valid = false;
  put.reservedFollowStates = false;
  put.lastIncremental = false;
  stopWatching(put);
  XSCBUF();
  putReserved(put, item);
  TsItemTreePutItems(item, put.items);
  noteItemsListed(put, item);
  put.slots.resize(put.items.size());
  put.slotItems.assign(put.items.begin(), put.items.end());
  bool keepable = !put.reserved.readsBuffer;
  for (std::size_t k = 0; k < put.items.size(); ++k) {
    PutSlot& slot = put.slots[k];
    slot.item = put.items[k];
    slot.marked = false;
    slot.record.clear();
    slot.record.execute = true;
    TsAiRecordPuts(&slot.record);
    TsItemPutOne(slot.item);
    TsAiRecordPuts(nullptr);
    if (slot.record.readsBuffer) keepable = false;
  }
  afterPut();
  if (!keepable) return;
  put.owner.clear();
  forgetLooked(put);
  noteReservedKeys(put);
  const std::unordered_set<std::string>& reservedKeys = put.reservedKeys;
  std::vector<std::size_t>& group = put.group;
  group.resize(put.slots.size());
  for (std::size_t k = 0; k < group.size(); ++k) group[k] = k;
  for (std::size_t k = 0; k < put.slots.size(); ++k) {
    put.keys.clear();
    keysOf(put, put.slots[k].record);
    for (const std::string& key : put.keys) {
      if (reservedKeys.count(key) != 0) return;
      const auto [at, added] = put.owner.try_emplace(key, k);
      if (added) continue;
      // The lower slot leads the joined group.
      const std::size_t a = groupOf(group, at->second), b = groupOf(group, k);
      if (a < b) group[b] = a;
      if (b < a) group[a] = b;
    }
  }
  for (std::size_t k = 0; k < group.size(); ++k) group[k] = groupOf(group, k);
  for (auto& [key, slot] : put.owner) slot = group[slot];
  put.slotOf.clear();
  put.alone.assign(group.size(), 1);
  put.endMarker.resize(group.size());
  for (std::size_t k = 0; k < group.size(); ++k) {
    put.slotOf.emplace(put.slots[k].item, k);
    if (group[k] != k) put.alone[k] = put.alone[group[k]] = 0;
    noteEndMarker(put, k);
  }
  put.itemsOnce = put.slotOf.size() == put.slots.size();
  put.valid = true;
  startWatching(put, item);
}

// The key a marker with the prefix is put for; none when the key is no
// such marker.
inline std::optional<std::string_view> markedKey(std::string_view key, std::string_view prefix) {
  if (!key.starts_with(prefix)) return std::nullopt;
  return key.substr(prefix.size());
}

// An integer put, as the buffer makes it: refused by an entry of another type.
void putHeldInt(HeldKey& key, int value) {
  if (key.present && key.type != BF_INT) return;
  key.present = true;
  key.type = BF_INT;
  key.count = 1;
  key.value.emplace<0>(value);
}

// The key as the group's records leave it in a cleared buffer (each key of
// a put goes its own way, so one key can be followed alone); false when
// none of them makes it.
bool heldByGroup(const DialogPut& put, std::size_t group, const std::string& keyName, HeldKey& key) {
  key.present = false;
  bool made = false;
  // Which operations' key the key is the validation or undefined marker of.
  static constexpr std::string_view validatePrefix = TS_VALIDATE_PREFIX;
  static constexpr std::string_view undefinedPrefix = TS_UNDEFINED_PREFIX;
  const std::optional<std::string_view> validated = markedKey(keyName, validatePrefix);
  const std::optional<std::string_view> undefined = markedKey(keyName, undefinedPrefix);
  const std::size_t last = put.alone[group] != 0 ? group + 1 : put.slots.size();
  for (std::size_t k = group; k < last; ++k) {
    if (put.group[k] != group) continue;
    const TsAiPutRecord& record = put.slots[k].record;
    for (std::size_t n = 0; n < record.size; ++n) {
      const TsAiPutOp& op = record.ops[n];
      if (op.kind == TsAiPutOp::VALIDATE) {
        if (!validated || op.key != *validated) continue;
        made = true;
        putHeldInt(key, std::get<0>(op.value));
        continue;
      }
      if (undefined && op.key == *undefined) {
        made = true;
        if (op.kind == TsAiPutOp::UNDEFINED) {
          putHeldInt(key, 0);
        } else {
          key.present = false;
        }
        continue;
      }
      if (keyName != op.key) continue;
      made = true;
      if (op.kind == TsAiPutOp::UNDEFINED || op.kind == TsAiPutOp::REMOVE) {
        key.present = false;
        continue;
      }
      const int type = static_cast<int>(op.value.index()) + 1;
      if (key.present && key.type != type) continue;
      const bool vector = type == BF_IVC || type == BF_RVC || type == BF_DVC || type == BF_TVC;
      const int count = vector ? std::visit(
                                     [](const auto& v) -> int {
                                       if constexpr (requires { v.size(); }) {
                                         return static_cast<int>(v.size());
                                       } else {
                                         return 1;
                                       }
                                     },
                                     op.value)
                               : 1;
      // An empty vector makes no entry, and empties one that exists.
      if (count == 0 && !key.present) continue;
      key.present = true;
      key.type = type;
      key.count = count;
      key.value = op.value;
    }
  }
  return made;
}

// Whether "Tessel" holds the key others put or removed as its group's
// records leave it in a cleared buffer. The group's other keys hold what its
// last put left, as no one has touched them since, so a group whose touched
// keys all hold need not be put again.
bool holdsRecord(DialogPut& put, std::size_t group, const std::string& keyName) {
  HeldKey& want = put.held;
  // A key others put that the records no longer make must go.
  if (!heldByGroup(put, group, keyName, want)) return false;
  const BfEntry* entry = BfFindEntry(keyName);
  if (entry == nullptr) return !want.present;
  return want.present && entry->type == want.type && entry->count == want.count && entry->value == want.value;
}

// Whether the application states and flags are those the reserved keys'
// record followed (DialogPut::reservedStates and reservedFlags).
bool sameAppNames(DialogPut& put) {
  const std::uint64_t changes = TsAppNamesChanges();
  if (put.reservedNamesChanges == changes) return true;
  if (TsAppStates() != put.reservedStates || TsAppFlags() != put.reservedFlags) return false;
  put.reservedNamesChanges = changes;
  return true;
}

// The reserved keys' put, made again only as far as it changes "Tessel": its
// operations are recorded without being made. The keys of the last reserved
// put belong to no item (a put whose items share one is whole), so since
// then only others can have put or removed them, and those keys have just
// been deleted, as a clear would. Each key of the last put thus holds what
// that put left, or nothing when others touched it: a put of the same
// operations leaves the keys it removes absent, as they are, and the others
// as they are unless touched, when its puts are made again (a put over what
// the same put left changes nothing). A put of other operations is made
// whole, over what the last one left, as the put was made before. False when
// the dialog's put must be whole instead (nothing has been made then).
bool putReservedChanged(DialogPut& put, MenuItem* item) {
  const bool followStates = put.reservedPut.followsStates != nullptr &&
                            put.reservedPut.forgetAnswers != nullptr && put.reservedPut.followsStates(item);
  if (followStates && put.reservedFollowStates && sameAppNames(put)) {
    // What the put does besides its keys, and the status word its record
    // (never empty) leaves.
    put.reservedPut.forgetAnswers();
    MSGSTSCLR();
    if (!put.reservedTouched) return true;
    for (std::size_t op = 0; op < put.reserved.size; ++op)
      if (put.reserved.ops[op].kind != TsAiPutOp::REMOVE) TsAiReplay(put.reserved.ops[op]);
    return true;
  }
  put.reservedFollowStates = false;
  TsAiPutRecord& fresh = put.freshReserved;
  fresh.clear();
  fresh.execute = false;
  TsAiRecordPuts(&fresh);
  put.reservedPut.put(item);
  TsAiRecordPuts(nullptr);
  if (fresh.readsBuffer) return false;
  if (followStates && fresh.size > 0) {
    put.reservedFollowStates = true;
    put.reservedStates = TsAppStates();
    put.reservedFlags = TsAppFlags();
    put.reservedNamesChanges = TsAppNamesChanges();
  }
  if (fresh.sameOps(put.reserved)) {
    if (!put.reservedTouched) return true;
    for (std::size_t op = 0; op < fresh.size; ++op)
      if (fresh.ops[op].kind != TsAiPutOp::REMOVE) TsAiReplay(fresh.ops[op]);
    return true;
  }
  put.keys.clear();
  keysOf(put, fresh);
  for (const std::string& key : put.keys)
    if (put.owner.count(key) != 0) return false;
  for (std::size_t op = 0; op < fresh.size; ++op) TsAiReplay(fresh.ops[op]);
  std::swap(put.reserved, fresh);
  noteReservedKeys(put);
  return true;
}

// Puts again what changed since the last put; false when the put must be
// whole instead (nothing needs undoing then: a whole put clears first).
bool putChanged(DialogPut& put, MenuItem* item) {
  if (!sameItemsPut(put, item)) return false;
  TsSelectTessel();
  if (BfChangesRecorded() != &put.changes || put.changes.cleared) return false;
  BfRecordChanges(nullptr);
  // What others put or removed goes, as a clear would take it; an item's key
  // among them has its group put again.
  const std::size_t n = put.slots.size();
  put.dirty.assign(n, 0);
  put.candidates.clear();
  put.logged.clear();
  put.reservedTouched = false;
  for (std::size_t place = 0; place < put.changes.keys.size(); ++place) {
    const auto at = ownerOfChange(put, place);
    if (at == put.owner.end()) {
      const std::string& key = put.changes.keys[place];
      BfDelete(key);
      if (put.reservedKeys.count(key) != 0) put.reservedTouched = true;
      continue;
    }
    // A key noted again is followed once.
    const std::string* key = &at->first;
    if (put.dirty[at->second] != 0 && std::any_of(put.logged.begin(), put.logged.end(),
                                                  [key](const auto& logged) { return logged.first == key; }))
      continue;
    if (put.dirty[at->second] == 0) put.candidates.push_back(at->second);
    put.dirty[at->second] = 1;
    put.logged.emplace_back(key, at->second);
  }
  put.changes.reset();
  if (!putReservedChanged(put, item)) return false;
  // Each item's put as it would be made now, recorded only.
  if (put.fresh.size() < n) put.fresh.resize(n);
  put.changed.assign(n, 0);
  put.unchanged.assign(n, 0);
  // A put made again may change the print switch, which the next is then
  // compared with.
  int printSwitch = TsXsPrintSwitch();
  for (std::size_t k = 0; k < n; ++k) {
    if (putUnchanged(put.slots[k], printSwitch)) {
      put.unchanged[k] = 1;
      continue;
    }
    TsAiPutRecord& fresh = put.fresh[k];
    recordAgain(put.slots[k], fresh);
    printSwitch = TsXsPrintSwitch();
    if (fresh.readsBuffer) return false;
    if (fresh.sameOps(put.slots[k].record)) continue;
    const std::size_t group = put.group[k];
    if (put.changed[group] == 0 && put.dirty[group] == 0) put.candidates.push_back(group);
    put.changed[group] = 1;
    // The keys the new put changes must be its group's alone, as those of
    // its last put are.
    if (sameKeys(fresh, put.slots[k].record)) continue;
    put.keys.clear();
    keysOf(put, fresh);
    for (const std::string& key : put.keys) {
      const auto at = put.owner.find(key);
      if (at == put.owner.end() || at->second != put.group[k]) return false;
    }
  }
  // A group others touched holds when every key they touched does.
  put.holds.assign(n, 1);
  TsSelectTessel();
  for (const auto& [key, owner] : put.logged)
    if (put.changed[owner] == 0 && put.holds[owner] != 0 && !holdsRecord(put, owner, *key))
      put.holds[owner] = 0;
  // The slots of the groups put again, in the dialog's order.
  put.again.clear();
  for (const std::size_t group : put.candidates) {
    if (put.changed[group] != 0) {
      put.dirty[group] = 1;
    } else if (put.dirty[group] != 0 && put.holds[group] != 0) {
      put.dirty[group] = 0;
    }
    if (put.dirty[group] == 0) continue;
    if (put.alone[group] != 0) {
      put.again.push_back(group);
      continue;
    }
    for (std::size_t k = group; k < n; ++k)
      if (put.group[k] == group) put.again.push_back(k);
  }
  std::sort(put.again.begin(), put.again.end());
  // The groups put again start from their keys as a clear leaves them, as
  // the whole put starts, and are put in the dialog's order.
  TsSelectTessel();
  for (const std::size_t k : put.again) {
    put.keys.clear();
    keysOf(put, put.slots[k].record);
    if (put.unchanged[k] == 0 && !sameKeys(put.fresh[k], put.slots[k].record)) keysOf(put, put.fresh[k]);
    for (const std::string& key : put.keys) BfDelete(key);
  }
  for (const auto& [key, owner] : put.logged)
    if (put.dirty[owner] != 0) BfDelete(*key);
  for (const std::size_t k : put.again) {
    const bool unchanged = put.unchanged[k] != 0;
    const TsAiPutRecord& fresh = unchanged ? put.slots[k].record : put.fresh[k];
    for (std::size_t op = 0; op < fresh.size; ++op) TsAiReplay(fresh.ops[op]);
    if (unchanged) continue;
    std::swap(put.slots[k].record, put.fresh[k]);
    noteEndMarker(put, k);
  }
  startWatching(put, item);
  afterPut();
  return true;
}

}  // namespace

void TsPutDialogAfresh(int lineMode, MenuItem* item, bool windowed, const TsReservedPut& reserved) {
  DialogPut& put = dialogPut();
  put.reservedPut = reserved;
  if (lineMode != 1 || windowed || !TsItemTransferPlain()) {
    TsDialogPutForget();
    XSCBUF();
    reserved.put(item);
    if (lineMode == 0) TsItemTreeTransfer(TRANSFER_FETCH, item);
    TsItemTreeTransfer(TRANSFER_PUT, item);
    return;
  }
  // Test runs compare the put, whole or not, with the environment's
  // whole put (dialog_put_check.hpp).
  static const bool checked = TsDialogPutCheckWanted();
  if (put.valid && putChanged(put, item)) {
    put.lastIncremental = true;
  } else {
    putWhole(put, item);
  }
  if (checked) TsDialogPutCrossCheck(item, reserved.put);
}

void TsDialogPutForget() {
  DialogPut& put = dialogPut();
  TsAiRecordPuts(nullptr);
  if (put.valid) stopWatching(put);
  put.valid = false;
  put.lastIncremental = false;
  put.slots.clear();
  put.slotItems.clear();
  put.itemsDialog = nullptr;
  put.owner.clear();
  forgetLooked(put);
}

bool TsDialogPutKnownValidation(const MenuItem* item, int& state) {
  DialogPut& put = dialogPut();
  if (!put.valid || item->ident.empty()) return false;
  TsSelectTessel();
  if (BfChangesRecorded() != &put.changes || put.changes.cleared) return false;
  std::size_t slot = put.askedNext;
  if (!put.itemsOnce || slot >= put.slotItems.size() || put.slotItems[slot] != item) {
    const auto at = put.slotOf.find(item);
    if (at == put.slotOf.end()) return false;
    slot = at->second;
  }
  put.askedNext = slot + 1;
  if (put.alone[slot] == 0) return false;
  for (; put.scanned < put.changes.keys.size(); ++put.scanned) {
    const auto owner = ownerOfChange(put, put.scanned);
    if (owner != put.owner.end()) put.touched[owner->second] = 1;
  }
  if (put.touched[slot] != 0) return false;
  // The item's put ends with its validation marker (noteEndMarker), of the
  // item's Ident.
  const DialogPut::EndMarker& end = put.endMarker[slot];
  if (!end.known) return false;
  const TsAiPutRecord& record = put.slots[slot].record;
  if (!sameText(record.ops[record.size - 1].key, item->ident.front())) return false;
  state = end.state;
  static const bool checked = TsDialogPutCheckWanted();
  if (checked) TsDialogTakeCrossCheck(item, state);
  return true;
}

namespace {

// Whether the last put and the buffer's record of its changes since tell
// what "Tessel" lacks (the put is kept and "Tessel" watched, not cleared);
// the answers then know what the changes since named. "Tessel" is selected.
bool absenceKnown(DialogPut& put) {
  TsSelectTessel();
  if (BfChangesRecorded() != &put.changes || put.changes.cleared) return false;
  // The put leaves "Tessel" as a clear, the reserved keys' put and the
  // items' puts leave it: a key and its marker that the reserved keys' put
  // removed last (no item's put makes either: a put whose items share a
  // reserved key is not kept), or that no put makes (the records' keys are
  // the only keys a put makes until their owners or the reserved keys are
  // noted anew, which forgets the answers), are absent until a change names
  // one of them.
  for (; put.answersScanned < put.changes.keys.size(); ++put.answersScanned) {
    const std::string& changed = put.changes.keys[put.answersScanned];
    if ((put.answerLengths & lengthBit(changed)) == 0) continue;
    DialogPut::Place& place = lookedAt(put, put.answersScanned);
    if (place.answersNoted != put.answersNoted) {
      place.named = answersNamed(put, changed);
      place.answersNoted = put.answersNoted;
    }
    // Only the answers named are passed: most keys name none.
    for (std::uint64_t named = place.named; named != 0; named &= named - 1) {
      const int k = std::countr_zero(named);
      put.answers[static_cast<std::size_t>(k)].absent = false;
      put.absentAnswers &= ~(std::uint64_t{1} << k);
    }
  }
  return true;
}

// Whether a key is a marker's, which the answers never follow. Most keys
// are shorter than either prefix.
[[gnu::always_inline]] inline bool isMarkerKey(std::string_view key) {
  constexpr std::size_t shortest = std::min(sizeof TS_UNDEFINED_PREFIX, sizeof TS_VALIDATE_PREFIX) - 1;
  return key.size() >= shortest &&
         (key.starts_with(TS_UNDEFINED_PREFIX) || key.starts_with(TS_VALIDATE_PREFIX));
}

// The answer of the key (absenceKnown first), noted when asked for the
// first time; answers.size() when no more can be noted.
std::size_t answerOf(DialogPut& put, std::string_view key) {
  // The answers are looked through from the one after the answer found last.
  const std::size_t count = put.answers.size();
  std::size_t found = count;
  for (std::size_t n = 1; n <= count && found == count; ++n) {
    const std::size_t k = (put.answerFound + n) % count;
    const std::string& answer = put.answers[k].key;
    if (answer.size() == key.size() && sameText(answer, key)) found = k;
  }
  if (found == count) {
    // A key asked for the first time since the answers were noted: the
    // places' answers are looked up again for it.
    if (count >= 64) return count;
    DialogPut::Answer asked{std::string(key), TS_UNDEFINED_PREFIX + std::string(key), true, false};
    asked.made = namedIn(put.owner, asked) || namedIn(put.reservedKeys, asked);
    for (std::size_t place = 0; place < put.answersScanned; ++place) {
      const std::string& changed = put.changes.keys[place];
      if (sameText(changed, asked.key) || sameText(changed, asked.marker)) asked.absent = false;
    }
    put.answerLengths |= lengthBit(asked.key) | lengthBit(asked.marker);
    if (!asked.made && asked.absent) put.absentAnswers |= std::uint64_t{1} << count;
    if (asked.made) put.madeAnswers |= std::uint64_t{1} << count;
    put.answers.push_back(std::move(asked));
    ++put.answersNoted;
  }
  put.answerFound = found;
  return found;
}

bool answerAbsent(const DialogPut::Answer& answer) { return !answer.made && answer.absent; }

}  // namespace

bool TsDialogPutLeftAbsent(std::string_view key) {
  DialogPut& put = dialogPut();
  if (!put.valid || isMarkerKey(key) || !absenceKnown(put)) return false;
  const std::size_t found = answerOf(put, key);
  return found < put.answers.size() && answerAbsent(put.answers[found]);
}

namespace {

// Whether the keys are those of the table asked last, text for text.
bool askedLast(const TsAbsentHints& hints, std::span<const std::string_view> keys) {
  if (keys.size() != hints.sizes.size()) return false;
  const char* text = hints.texts.data();
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::size_t size = hints.sizes[k];
    if (!sameText(std::string_view(text, size), keys[k])) return false;
    text += size;
  }
  return true;
}

// Keeps the table, whose keys' answers the hints hold, with the count of the
// answers noted.
void keepAsked(const DialogPut& put, TsAbsentHints& hints, std::span<const std::string_view> keys,
               bool asked) {
  hints.texts.clear();
  hints.sizes.clear();
  for (const std::string_view key : keys) {
    hints.texts.append(key);
    hints.sizes.push_back(key.size());
  }
  hints.asked = asked;
  hints.noted = put.answersNoted;
}

}  // namespace

std::uint64_t TsDialogPutLeftAbsentKeys(std::span<const std::string_view> keys, TsAbsentHints& hints) {
  DialogPut& put = dialogPut();
  if (!put.valid || keys.size() > 64) return 0;
  // The table asked last, while the answers are noted as they were then, has
  // its keys' answers where the hints say (none for a marker's key or one
  // that has none), which tell their keys absent as the changes since,
  // followed first, leave them.
  if (hints.noted == put.answersNoted && askedLast(hints, keys)) {
    if (hints.asked && !absenceKnown(put)) return 0;
    std::uint64_t absent = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::size_t answer = hints.answers[k];
      if (answer < 64 && (put.absentAnswers >> answer & 1) != 0) absent |= std::uint64_t{1} << k;
    }
    return absent;
  }
  // The hints change below: the table kept is forgotten until they are kept
  // again.
  hints.noted = 0;
  hints.answers.resize(keys.size(), 0);
  bool known = false;
  // The answers as they are until a key is asked for the first time.
  const DialogPut::Answer* answers = put.answers.data();
  std::size_t count = put.answers.size();
  std::uint64_t absent = 0;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    const std::string_view key = keys[k];
    if (isMarkerKey(key)) {
      hints.answers[k] = TsAbsentHints::kNone;
      continue;
    }
    if (!known) {
      if (!absenceKnown(put)) return 0;
      known = true;
    }
    // The answer found last for the key is its answer while it is the key's:
    // the answers are noted anew (and may then lie elsewhere) from time to time.
    std::size_t& hint = hints.answers[k];
    if (hint >= count || answers[hint].key.size() != key.size() || !sameText(answers[hint].key, key)) {
      hint = answerOf(put, key);
      answers = put.answers.data();
      count = put.answers.size();
      if (hint >= count) continue;
    }
    if (answerAbsent(answers[hint])) absent |= std::uint64_t{1} << k;
  }
  keepAsked(put, hints, keys, known);
  return absent;
}

int TsDialogPutWasIncremental() { return dialogPut().lastIncremental ? 1 : 0; }

}  // namespace kestra
