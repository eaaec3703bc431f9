// The put of a dialog's values into a fresh buffer "Tessel" at each dialog
// event, made again only for what changed since the dialog's last put.
//
// An event clears "Tessel", puts the reserved keys (TsPutCallbackKeys) and
// puts every item of the dialog and of the dialogs it is attached to. The
// dialog that keeps its last put (one at a time) instead takes back from the
// buffer only what changed since: the keys the callbacks and fills put or
// removed go (or, when they are an item's, that item is put again), and the
// reserved keys' put and each item's put are recorded without being made and
// made only where they differ from their last one or others touched their
// keys. An item whose put follows its change marks (menu_item.hpp) is not
// even recorded while the marks and the rest of what its last record read
// hold, nor are the environment's reserved keys while the application states
// and flags hold. The buffer then holds the
// same keys with the same values as after a clear and a whole put; only the
// order of its entries may differ, so the whole put stays wherever the
// entries' order shows (a transfer that dumps the buffer), and wherever the
// put is not the environment's own (the windowed interface, a fetch from
// controls first, transfer services a test installed). A put that reads the
// buffer, items that share a key, or a clear by anyone else make the next
// put whole. Until the next put, the last put and the buffer's record of its
// changes also tell, without reading "Tessel", the validation markers and the
// removed answer keys that no one has touched since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// The put of the reserved keys for an item (the callback protocol's
// TsPutCallbackKeys). When followsStates says that what it puts for the item
// depends only on the application states and flags, it is not made again
// while those hold; forgetAnswers then does what it does besides its keys.
// Without followsStates the put is always made.
struct TsReservedPut {
  void (*put)(MenuItem* item) = nullptr;
  bool (*followsStates)(const MenuItem* item) = nullptr;
  void (*forgetAnswers)() = nullptr;
};

// Clears "Tessel", puts the reserved keys for the item (reserved.put) and the
// values of its dialog, as a clear, the reserved keys and a whole put would;
// lineMode as for the events (0: the windowed interface, which fetches the
// controls' values first); windowed when the windowed interface runs.
void TsPutDialogAfresh(int lineMode, MenuItem* item, bool windowed, const TsReservedPut& reserved);

// The validation status a take's read of "Tessel" would give for the
// item's Ident, known from the last put of its dialog while no one has put or
// removed a key of the item's since (the buffer's record of its changes): the
// marker that put left. False when not known so (the item shares keys with
// another, lies in no dialog put last, or the put is not watched).
bool TsDialogPutKnownValidation(const MenuItem* item, int& state);

// Whether "Tessel" holds neither the key nor its undefined marker, known
// from the last put of a dialog, whose reserved keys' put removed them or
// which makes neither (the key of no item and not a reserved key), and the
// buffer's record of its changes since, which names neither.
bool TsDialogPutLeftAbsent(std::string_view key);

// Where TsDialogPutLeftAbsentKeys found the answer of each key of a table
// last. The keys asked after every event are mostly the same ones: a caller
// keeps one for each table it asks, and a key is looked for again only when
// its answer has moved.
struct TsAbsentHints {
  // The hint of a key that has no answer (a marker's key).
  static constexpr std::size_t kNone = 64;
  std::vector<std::size_t> answers;
  // The table asked last, its keys' texts one after the other, while the
  // dialog's answers are noted as they were then (the count of their
  // notings; 0: none kept): asked again, its keys' answers are where the
  // hints say without a look at each. asked: whether a key of it was not a
  // marker's.
  std::string texts;
  std::vector<std::size_t> sizes;
  std::uint64_t noted = 0;
  bool asked = false;
};

// TsDialogPutLeftAbsent of each of up to 64 keys at once (bit k: keys[k]), as
// it answers them asked one after the other.
std::uint64_t TsDialogPutLeftAbsentKeys(std::span<const std::string_view> keys, TsAbsentHints& hints);

// Forgets the dialog's last put: the next put is whole.
void TsDialogPutForget();

// For tests: 1 when the last TsPutDialogAfresh put only what changed, 0 when
// it put the whole dialog.
int TsDialogPutWasIncremental();

}  // namespace kestra
