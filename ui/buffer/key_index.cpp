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
std::size_t BfKeyIndex::hashOf(std::string_view key) const {
  return same_.exact ? keyHash<false>(key) : keyHash<true>(key);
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
  return indexable(entry) && same_(*entry.key, key);
}

std::size_t BfKeyIndex::cellOf(std::string_view key, std::size_t hash) const {
  const std::size_t mask = cells_.size() - 1;
  std::size_t at = hash >> shift_;
  while (cells_[at].count != 0 && !(cells_[at].hash == hash && same_(*cells_[at].first->key, key)))
    at = (at + 1) & mask;
  return at;
}

bool BfKeyIndex::makeRoom() {
  if ((used_ + 1) * 2 <= cells_.size()) return false;
  std::vector<Cell> cells(cells_.empty() ? 16 : cells_.size() * 2);
  const std::size_t mask = cells.size() - 1;
  const unsigned shift = cells_.empty() ? 60 : shift_ - 1;
  for (const Cell& cell : cells_) {
    if (cell.count == 0) continue;
    std::size_t at = cell.hash >> shift;
    while (cells[at].count != 0) at = (at + 1) & mask;
    cells[at] = cell;
  }
  cells_ = std::move(cells);
  shift_ = shift;
  return true;
}

void BfKeyIndex::emptyCell(std::size_t at) {
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t next = (at + 1) & mask; cells_[next].count != 0; next = (next + 1) & mask) {
    // The cell stays when its own cell lies after the empty one, up to it
    // (going round the end).
    const std::size_t home = cells_[next].hash >> shift_;
    const bool stays = at <= next ? (at < home && home <= next) : (at < home || home <= next);
    if (stays) continue;
    cells_[at] = cells_[next];
    at = next;
  }
  cells_[at] = Cell{};
  --used_;
}

void BfKeyIndex::clear() {
  if (used_ == 0) return;
  for (Cell& cell : cells_) cell = Cell{};
  used_ = 0;
}

void BfKeyIndex::rebuild(std::list<BfEntry>& entries, int keyMode) {
  BfKeyIndex index;
  index.same_.exact = keyMode == 1;
  for (auto entry = entries.begin(); entry != entries.end(); ++entry) index.appended(entry);
  *this = std::move(index);
}

void BfKeyIndex::appended(Position entry) {
  if (!indexable(*entry)) return;
  makeRoom();
  const std::size_t hash = hashOf(*entry->key);
  Cell& cell = cells_[cellOf(*entry->key, hash)];
  if (cell.count == 0) {
    cell = Cell{hash, entry, 0};
    ++used_;
  }
  ++cell.count;
}

void BfKeyIndex::appended(Position entry, const BfKeyProbe& probe) {
  if (!probe.valid || !indexable(*entry)) {
    appended(entry);
    return;
  }
  // The key has no cell: the search ended at the empty cell where it goes,
  // unless the cells were placed again.
  const std::size_t at = makeRoom() ? cellOf(*entry->key, probe.hash) : probe.cell;
  cells_[at] = Cell{probe.hash, entry, 1};
  ++used_;
}

void BfKeyIndex::erasing(Position entry, std::list<BfEntry>& entries) {
  if (!indexable(*entry) || cells_.empty()) return;
  erasingAt(cellOf(*entry->key, hashOf(*entry->key)), entry, entries);
}

void BfKeyIndex::erasing(Position entry, std::list<BfEntry>& entries, const BfKeyProbe& probe) {
  // The entry found is the first of its cell.
  if (probe.valid && cells_[probe.cell].count != 0 && cells_[probe.cell].first == entry) {
    erasingAt(probe.cell, entry, entries);
    return;
  }
  erasing(entry, entries);
}

void BfKeyIndex::erasingAt(std::size_t at, Position entry, std::list<BfEntry>& entries) {
  Cell& cell = cells_[at];
  if (cell.count == 0) return;
  if (--cell.count == 0) {
    emptyCell(at);
    return;
  }
  // Another entry holds the key: when the first goes, the next in the
  // buffer's order leads, and the cell compares its key instead of the one
  // going.
  if (cell.first != entry) return;
  auto next = std::next(entry);
  while (next != entries.end() && !sameKey(*next, *entry->key)) ++next;
  if (next == entries.end()) {
    emptyCell(at);
    return;
  }
  cell.first = next;
}

// The search of every get and put: the hash, the probe and the comparison
// made here under the mode's own rule, without the calls of cellOf.
template <bool Exact>
[[gnu::always_inline]] inline std::size_t BfKeyIndex::cellUnder(std::string_view key,
                                                                std::size_t hash) const {
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t at = hash >> shift_;; at = (at + 1) & mask) {
    const Cell& cell = cells_[at];
    if (cell.count == 0) return at;
    if (cell.hash != hash) continue;
    const std::string& held = *cell.first->key;
    if (held.size() != key.size()) continue;
    if (Exact ? std::string_view(held) == key : same_(held, key)) return at;
  }
}

BfKeyIndex::Position BfKeyIndex::find(SkText key, Position end) const {
  if (!key || used_ == 0) return end;
  const std::string_view view = key.view();
  const std::size_t at =
      same_.exact ? cellUnder<true>(view, keyHash<false>(view)) : cellUnder<false>(view, keyHash<true>(view));
  return cells_[at].count != 0 ? cells_[at].first : end;
}

BfKeyIndex::Position BfKeyIndex::find(SkText key, Position end, BfKeyProbe& probe) const {
  probe.valid = false;
  if (!key || used_ == 0) return end;
  const std::string_view view = key.view();
  probe.hash = same_.exact ? keyHash<false>(view) : keyHash<true>(view);
  probe.cell = same_.exact ? cellUnder<true>(view, probe.hash) : cellUnder<false>(view, probe.hash);
  probe.valid = true;
  const Cell& cell = cells_[probe.cell];
  return cell.count != 0 ? cell.first : end;
}

}  // namespace kestra
