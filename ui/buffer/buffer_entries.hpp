// The entry types, status codes and entry record of the key/value buffer
// STAGEIO (ui/buffer/key_value_buffer.hpp says what each means), kept apart so
// that the buffer's state and key index can hold entries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestra {

enum BfTypeCode : int {
  BF_INT = 1,
  BF_IVC = 2,
  BF_REA = 3,
  BF_RVC = 4,
  BF_DBL = 5,
  BF_DVC = 6,
  BF_TXT = 7,
  BF_TVC = 8,
};

enum BfStatus : int {
  BF_OK = 0,
  BF_NO_KEY = -1,
  BF_TYPE_CLASH = -2,
  BF_BAD_INDEX = -3,
  BF_TEXT_CUT = -4,
  BF_TEXTS_CUT = -5,
  BF_CANNOT_WRITE = -11,
  BF_CANNOT_READ = -12,
  BF_BAD_FILE = -13,
  BF_NO_MEMORY = -99,
};

// The values of an entry; the alternative's index is the type code minus 1.
using BfValue = std::variant<int, std::vector<int>, float, std::vector<float>, double, std::vector<double>,
                             std::optional<std::string>, std::vector<std::string>>;

// One key and its values. count: 1 for a scalar that holds its value, n for a
// vector of n values, 0 when the values were removed or never given.
struct BfEntry {
  std::optional<std::string> key;
  int type = BF_INT;
  int count = 0;
  BfValue value;
};

// Copies text into room, in room's own storage where it fits: emptied
// first, the room takes the copy without the library's replacement and its
// test of an overlap, unless the text lies in the room itself.
inline void bfCopyInto(std::string& room, std::string_view text) {
  const std::less<const char*> before;
  if (!before(text.data(), room.data()) && before(text.data(), room.data() + room.capacity() + 1)) {
    room.assign(text);
    return;
  }
  room.clear();
  room.append(text);
}

// The keys of a record of changes, in the order noted, read as a vector of
// texts. A key noted goes into the room of one noted before the record was
// cleared: a record is cleared and filled again at every dialog event, and
// its keys then cost no allocation each.
class BfChangedKeys {
 public:
  using const_iterator = std::vector<std::string>::const_iterator;
  using iterator = const_iterator;
  using value_type = std::string;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::string& operator[](std::size_t k) const { return room_[k]; }
  const_iterator begin() const { return room_.begin(); }
  const_iterator end() const { return room_.begin() + static_cast<std::ptrdiff_t>(size_); }
  void push_back(std::string_view key) {
    if (size_ == room_.size()) {
      room_.emplace_back(key);
    } else if (std::string& room = room_[size_]; std::string_view(room) != key) {
      // A record filled again at every event mostly notes the keys it
      // noted before, in the same order: those are kept without a copy.
      bfCopyInto(room, key);
    }
    ++size_;
  }
  // The keys' room stays for the keys noted next.
  void clear() { size_ = 0; }
  friend bool operator==(const BfChangedKeys& keys, const std::vector<std::string>& texts) {
    return std::equal(keys.begin(), keys.end(), texts.begin(), texts.end());
  }

 private:
  std::vector<std::string> room_;
  std::size_t size_ = 0;
};

// The keys changed in one buffer since a point, so that a caller who put the
// buffer's contents itself can bring it back to them without clearing it:
// every put, removal and appended entry adds its key (a failed one too), and a
// clear, a file read into the buffer or an entry without a key sets cleared.
struct BfChanges {
  bool cleared = false;
  BfChangedKeys keys;
  void reset() {
    cleared = false;
    keys.clear();
  }
};

}  // namespace kestra
