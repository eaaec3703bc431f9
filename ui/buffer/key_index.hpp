// The entries of a key/value buffer by key, so that a put or a get finds its
// entry without walking the buffer: each key leads to the first entry of that
// key in the buffer's order, with the number of entries that hold it (a file
// read, or an entry appended as it is, can give a key twice). Keys compare as
// the buffer's key mode says: exactly (1), or with a to z taken as A to Z (0).
// A key that is missing or holds a zero character is never found, as the
// buffer's comparisons never find one. The index views the entries' own keys,
// which never change once an entry is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/buffer/buffer_entries.hpp"

namespace kestra {

// Where a search of the index ended: the key's hash and its cell, or the
// empty cell where the key would go. A put that misses appends under the key
// it searched, and a removal erases the entry it found, without hashing and
// probing again: valid only while the index is not changed after the search.
struct BfKeyProbe {
  std::size_t hash = 0;
  std::size_t cell = 0;
  bool valid = false;
};

// The keys' comparison under a key mode.
struct BfKeySame {
  bool exact = false;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
};

class BfKeyIndex {
 public:
  using Position = std::list<BfEntry>::iterator;

  BfKeyIndex() = default;
  BfKeyIndex(const BfKeyIndex&) = delete;
  BfKeyIndex& operator=(const BfKeyIndex&) = delete;
  BfKeyIndex(BfKeyIndex&& other) noexcept
      : same_(other.same_),
        cells_(std::move(other.cells_)),
        used_(std::exchange(other.used_, 0)),
        shift_(std::exchange(other.shift_, 64)) {}
  BfKeyIndex& operator=(BfKeyIndex&& other) noexcept {
    same_ = other.same_;
    cells_ = std::move(other.cells_);
    used_ = std::exchange(other.used_, 0);
    shift_ = std::exchange(other.shift_, 64);
    return *this;
  }

  // The key mode the index compares under.
  int mode() const { return same_.exact ? 1 : 0; }
  // Indexes every entry again, under the key mode.
  void rebuild(std::list<BfEntry>& entries, int keyMode);
  void clear();
  // The entry was just appended at the end of the buffer. May throw
  // std::bad_alloc, and then leaves the index as it was.
  void appended(Position entry);
  // As appended, for an entry of the key whose search (probe) found none,
  // the index unchanged since: the entry's key is the one searched.
  void appended(Position entry, const BfKeyProbe& probe);
  // The entry is about to be erased from entries.
  void erasing(Position entry, std::list<BfEntry>& entries);
  // As erasing, for the entry the search (probe) found, the index unchanged
  // since.
  void erasing(Position entry, std::list<BfEntry>& entries, const BfKeyProbe& probe);
  // The first entry of the key in the buffer's order; end when there is none.
  // Here, so that the search of every get and put is made in its caller.
  Position find(SkText key, Position end) const {
    if (!key || used_ == 0) return end;
    const std::string_view view = key.view();
    const std::size_t at = same_.exact ? cellUnder<true>(view, keyHash<false>(view))
                                       : cellUnder<false>(view, keyHash<true>(view));
    return cells_[at].count != 0 ? cells_[at].first : end;
  }
  // As find, leaving in probe where the search ended.
  Position find(SkText key, Position end, BfKeyProbe& probe) const {
    probe.valid = false;
    if (!key || used_ == 0) return end;
    const std::string_view view = key.view();
    probe.hash = same_.exact ? keyHash<false>(view) : keyHash<true>(view);
    probe.cell = same_.exact ? cellUnder<true>(view, probe.hash) : cellUnder<false>(view, probe.hash);
    probe.valid = true;
    const Cell& cell = cells_[probe.cell];
    return cell.count != 0 ? cell.first : end;
  }
  // As find(SkText(key), end), with the key's characters read once both for
  // the hash and for a zero character, where the text would end: the lists
  // asked after every event are searched so.
  Position findText(std::string_view key, Position end) const {
    if (used_ == 0) return end;
    bool zero = false;
    const std::size_t hash = same_.exact ? keyHash<false, true>(key, &zero) : keyHash<true, true>(key, &zero);
    if (zero) return find(SkText(key), end);
    const std::size_t at = same_.exact ? cellUnder<true>(key, hash) : cellUnder<false>(key, hash);
    return cells_[at].count != 0 ? cells_[at].first : end;
  }

 private:
  // A key's cell: the hash of the key (BfKeyIndex::hashOf), its first entry
  // in the buffer's order, whose key the cell compares, and the number of
  // entries that hold it; no count, an empty cell. The cells are probed one
  // after the other from the hash's own cell, and never more than a quarter
  // of them are in use, so that a search without the key (most searches are
  // for markers that do not exist, or for the lists asked after every event)
  // meets an empty cell at its first or second.
  struct Cell {
    std::size_t hash = 0;
    Position first;
    std::size_t count = 0;
  };
  static bool indexable(const BfEntry& entry);
  bool sameKey(const BfEntry& entry, std::string_view key) const;
  // The key's hash under the key mode: of its capitals, the same for keys
  // equal in either mode, or under exact keys of its characters as they are.
  std::size_t hashOf(std::string_view key) const;
  // The cell of the key with the hash; an empty cell, where it would go,
  // when the key has none. There are cells.
  std::size_t cellOf(std::string_view key, std::size_t hash) const;
  // The key's cell under exact keys, or keys without regard to case, with
  // the hash; an empty cell, where it would go, when the key has none.
  // There are cells. The hash, the probe and the comparison are made here
  // under the mode's own rule, without the calls of cellOf.
  template <bool Exact>
  std::size_t cellUnder(std::string_view key, std::size_t hash) const {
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

  static constexpr std::uint64_t kBytes = 0x0101010101010101ULL;
  // Eight characters with a to z taken as A to Z at once: a byte's high bit
  // is set by the sums below when the byte lies in a..z, and 0x80 >> 2 is
  // the 0x20 between the cases.
  static std::uint64_t capitals(std::uint64_t word) {
    const std::uint64_t low = word & (0x7F * kBytes);
    const std::uint64_t fromA = low + (0x80 - 'a') * kBytes;
    const std::uint64_t pastZ = low + (0x80 - 'z' - 1) * kBytes;
    const std::uint64_t letters = (fromA ^ pastZ) & ~word & (0x80 * kBytes);
    return word - (letters >> 2);
  }
  // Bytes read at once, in the machine's order.
  template <class Word>
  static Word load(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
  static std::uint64_t mixed(std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ULL;
    return hash ^ (hash >> 29);
  }
  // The bytes of the word that are zero, each as its high bit (none when
  // no byte is zero).
  static std::uint64_t zeroBytes(std::uint64_t word) { return (word - kBytes) & ~word & (0x80 * kBytes); }
  // The key read eight characters at a time; a shorter rest, or a short
  // key, read in overlapping pieces that depend on its characters and length
  // alone, without the library call a copy of a length known only here
  // would cost. Folded, each piece has a to z taken as A to Z. The pieces
  // hold every character: Zero sets *zero when one of them is a zero
  // character.
  template <bool Fold, bool Zero = false>
  static std::size_t keyHash(std::string_view key, [[maybe_unused]] bool* zero = nullptr) {
    const auto piece = [](std::uint64_t word) { return Fold ? capitals(word) : word; };
    const char* text = key.data();
    const std::size_t size = key.size();
    std::uint64_t hash = size;
    std::uint64_t zeros = 0;
    if (size >= 8) {
      std::size_t at = 0;
      for (; at + 8 <= size; at += 8) {
        const std::uint64_t word = load<std::uint64_t>(text + at);
        if constexpr (Zero) zeros |= zeroBytes(word);
        hash = mixed(hash, piece(word));
      }
      if (at < size) {
        const std::uint64_t word = load<std::uint64_t>(text + size - 8);
        if constexpr (Zero) zeros |= zeroBytes(word);
        hash = mixed(hash, piece(word));
      }
    } else if (size >= 4) {
      const std::uint64_t word =
          load<std::uint32_t>(text) | (std::uint64_t{load<std::uint32_t>(text + size - 4)} << 32);
      if constexpr (Zero) zeros = zeroBytes(word);
      hash = mixed(hash, piece(word));
    } else if (size > 0) {
      const std::uint64_t word = std::uint64_t{static_cast<unsigned char>(text[0])} |
                                 (std::uint64_t{static_cast<unsigned char>(text[size / 2])} << 8) |
                                 (std::uint64_t{static_cast<unsigned char>(text[size - 1])} << 16);
      // The bytes above the three characters are not zero characters.
      if constexpr (Zero) zeros = zeroBytes(word | ~std::uint64_t{0xFFFFFF});
      hash = mixed(hash, piece(word));
    }
    if constexpr (Zero) *zero = zeros != 0;
    return static_cast<std::size_t>(hash);
  }
  // Room for one more key, cells placed again by their hashes when the
  // cells are made more; true when they were.
  bool makeRoom();
  // The cell of the entry about to be erased.
  void erasingAt(std::size_t at, Position entry, std::list<BfEntry>& entries);
  // Empties the cell, moving back the cells after it that would then not be
  // found from their hash's own cell.
  void emptyCell(std::size_t at);

  BfKeySame same_;
  std::vector<Cell> cells_;  // a power of two of them, or none
  std::size_t used_ = 0;
  // A hash's own cell is its highest bits, which depend on every character
  // of the key (the lowest do not): 2 to the power 64 - shift_ cells.
  unsigned shift_ = 64;
};

}  // namespace kestra
