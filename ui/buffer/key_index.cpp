// The entries of a key/value buffer by key.
#include "ui/buffer/key_index.hpp"

#include <cstdint>
#include <cstring>

namespace kestra {

namespace {

char capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr std::uint64_t kBytes = 0x0101010101010101ULL;

// Eight characters with a to z taken as A to Z at once: a byte's high bit is
// set by the sums below when the byte lies in a..z, and 0x80 >> 2 is the
// 0x20 between the cases.
std::uint64_t capitals(std::uint64_t word) {
  const std::uint64_t low = word & (0x7F * kBytes);
  const std::uint64_t fromA = low + (0x80 - 'a') * kBytes;
  const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kBytes;
  const std::uint64_t letters = (fromA ^ pastZ) & ~word & (0x80 * kBytes);
  return word - (letters >> 2);
}

// Bytes read at once, in the machine's order.
template <class Word>
Word load(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t mixed(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
  return hash ^ (hash >> 29);
}

// The key read eight characters at a time; a shorter rest, or a short key,
// read in overlapping pieces that depend on its characters and length alone,
// without the library call a copy of a length known only here would cost.
// Folded, each piece has a to z taken as A to Z.
template <bool Fold>
std::size_t keyHash(std::string_view key) {
  const auto piece = [](std::uint64_t word) { return Fold ? capitals(word) : word; };
  const char* text = key.data();
  const std::size_t size = key.size();
  std::uint64_t hash = size;
  if (size >= 8) {
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) hash = mixed(hash, piece(load<std::uint64_t>(text + at)));
    if (at < size) hash = mixed(hash, piece(load<std::uint64_t>(text + size - 8)));
  } else if (size >= 4) {
    const std::uint64_t word =
        load<std::uint32_t>(text) | (std::uint64_t{load<std::uint32_t>(text + size - 4)} << 32);
    hash = mixed(hash, piece(word));
  } else if (size > 0) {
    const std::uint64_t word = std::uint64_t{static_cast<unsigned char>(text[0])} |
                               (std::uint64_t{static_cast<unsigned char>(text[size / 2])} << 8) |
                               (std::uint64_t{static_cast<unsigned char>(text[size - 1])} << 16);
    hash = mixed(hash, piece(word));
  }
  return static_cast<std::size_t>(hash);
}

}  // namespace

// Keys equal in either mode fold to the same capitals. The index is made
// again when its mode changes, so exact keys need not fold: equal keys are
// then equal characters.
BfKeyRef BfKeyIndex::refOf(std::string_view key, bool exact) {
  return BfKeyRef{key, exact ? keyHash<false>(key) : keyHash<true>(key)};
}

bool BfKeySame::operator()(std::string_view a, std::string_view b) const noexcept {
  if (a.size() != b.size()) return false;
  if (exact) return a == b;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (capital(a[i]) != capital(b[i])) return false;
  return true;
}

bool BfKeyIndex::indexable(const BfEntry& entry) {
  return entry.key && entry.key->find('\0') == std::string::npos;
}

bool BfKeyIndex::sameKey(const BfEntry& entry, std::string_view key) const {
  return indexable(entry) && slots_.key_eq()(*entry.key, key);
}

void BfKeyIndex::rebuild(std::list<BfEntry>& entries, int keyMode) {
  decltype(slots_) slots(entries.size(), BfKeyHash{}, BfKeySame{keyMode == 1});
  for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
    if (!indexable(*entry)) continue;
    Slot& slot = slots.try_emplace(refOf(*entry->key, keyMode == 1), Slot{entry, 0}).first->second;
    ++slot.count;
  }
  slots_ = std::move(slots);
}

void BfKeyIndex::appended(Position entry) {
  if (!indexable(*entry)) return;
  Slot& slot = slots_.try_emplace(refOf(*entry->key, slots_.key_eq().exact), Slot{entry, 0}).first->second;
  ++slot.count;
}

void BfKeyIndex::erasing(Position entry, std::list<BfEntry>& entries) {
  if (!indexable(*entry)) return;
  const auto found = slots_.find(refOf(*entry->key, slots_.key_eq().exact));
  if (found == slots_.end()) return;
  Slot& slot = found->second;
  if (--slot.count == 0) {
    slots_.erase(found);
    return;
  }
  // Another entry holds the key: when the first goes, the next in the
  // buffer's order leads, and the slot views its key instead of the one
  // going.
  if (slot.first != entry) return;
  auto next = std::next(entry);
  while (next != entries.end() && !sameKey(*next, *entry->key)) ++next;
  if (next == entries.end()) {
    slots_.erase(found);
    return;
  }
  auto node = slots_.extract(found);
  node.key() = BfKeyRef{*next->key, node.key().hash};
  node.mapped().first = next;
  slots_.insert(std::move(node));
}

BfKeyIndex::Position BfKeyIndex::find(SkText key, Position end) const {
  if (!key) return end;
  const auto found = slots_.find(refOf(key.view(), slots_.key_eq().exact));
  return found == slots_.end() ? end : found->second.first;
}

}  // namespace kestra
