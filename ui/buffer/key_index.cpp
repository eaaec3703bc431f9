// The entries of a key/value buffer by key.
#include "ui/buffer/key_index.hpp"

namespace kestra {

namespace {

char capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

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
  if ((used_ + 1) * 4 <= cells_.size()) return false;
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
  // A valid probe searched the entry's key, which then ends before any zero
  // character (SkText) and is indexable.
  if (!probe.valid) {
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

}  // namespace kestra
