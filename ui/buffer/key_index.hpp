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
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/text/string_kit.hpp"
#include "ui/buffer/buffer_entries.hpp"

namespace kestra {

// A key as the index holds and seeks it: its text and its hash, made once, so
// that neither a search nor a walk of a bucket hashes a key again. The hash
// (BfKeyIndex::refOf) is of the key's capitals, the same for keys equal in
// either mode, or under exact keys of its characters as they are.
struct BfKeyRef {
  std::string_view text;
  std::size_t hash = 0;
};
struct BfKeyHash {
  std::size_t operator()(const BfKeyRef& key) const noexcept { return key.hash; }
};
// The keys' comparison under a key mode.
struct BfKeySame {
  bool exact = false;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
  bool operator()(const BfKeyRef& a, const BfKeyRef& b) const noexcept {
    return a.hash == b.hash && (*this)(a.text, b.text);
  }
};

class BfKeyIndex {
 public:
  using Position = std::list<BfEntry>::iterator;

  BfKeyIndex() = default;
  BfKeyIndex(const BfKeyIndex&) = delete;
  BfKeyIndex& operator=(const BfKeyIndex&) = delete;
  BfKeyIndex(BfKeyIndex&&) = default;
  BfKeyIndex& operator=(BfKeyIndex&&) = default;

  // The key mode the index compares under.
  int mode() const { return slots_.key_eq().exact ? 1 : 0; }
  // Indexes every entry again, under the key mode.
  void rebuild(std::list<BfEntry>& entries, int keyMode);
  void clear() { slots_.clear(); }
  // The entry was just appended at the end of the buffer. May throw
  // std::bad_alloc, and then leaves the index as it was.
  void appended(Position entry);
  // The entry is about to be erased from entries.
  void erasing(Position entry, std::list<BfEntry>& entries);
  // The first entry of the key in the buffer's order; end when there is none.
  Position find(SkText key, Position end) const;

 private:
  struct Slot {
    Position first;
    std::size_t count = 0;
  };
  static bool indexable(const BfEntry& entry);
  bool sameKey(const BfEntry& entry, std::string_view key) const;
  // The key with its hash under the key mode.
  static BfKeyRef refOf(std::string_view key, bool exact);

  std::unordered_map<BfKeyRef, Slot, BfKeyHash, BfKeySame> slots_;
};

}  // namespace kestra
