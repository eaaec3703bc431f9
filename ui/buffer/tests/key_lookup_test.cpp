// Tests of the buffer's lookups by key against the walk they replace: the
// first entry in the buffer's order whose key equals the one asked for,
// exactly or with a to z taken as A to Z by the key mode. A fixed random run of
// appends (a key more than once among them), deletions, clears and key-mode
// changes is checked after every step, on keys of every length up to 40 with
// the characters beside the letters ('@' '[' '`' '{') and bytes above 127,
// which no mode folds.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ui/buffer/key_value_buffer.hpp"
#include "ui/buffer/tests/buffer_test_support.hpp"

namespace kestra {
namespace {

using KeyLookupTest = buffertest::BufferTest;

char folded(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameKey(const std::string& a, const std::string& b, int exact) {
  if (exact != 0) return a == b;
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return folded(x) == folded(y); });
}

// The buffer as the test keeps it: each entry's key and the entry itself.
struct Reference {
  int exact = 0;
  std::vector<std::pair<std::string, const BfEntry*>> entries;

  const BfEntry* first(const std::string& key) const {
    for (const auto& [stored, entry] : entries)
      if (sameKey(stored, key, exact)) return entry;
    return nullptr;
  }
  void eraseFirst(const std::string& key) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (sameKey(it->first, key, exact)) {
        entries.erase(it);
        return;
      }
    }
  }
};

std::vector<std::string> keyPool() {
  std::vector<std::string> pool = {"", "a", "A", "z", "Z", "@", "[", "`", "{", "aZ", "Az", "\xe0", "\xc0"};
  const std::string alphabet = "aZ@[`{m-_ 9\xe0\xc0yB";
  std::mt19937 random(7);
  for (std::size_t length = 2; length <= 40; ++length) {
    std::string key;
    for (std::size_t i = 0; i < length; ++i) key += alphabet[random() % alphabet.size()];
    pool.push_back(key);
  }
  pool.push_back("Variable distribution parameter");
  pool.push_back("VARIABLE DISTRIBUTION PARAMETER");
  pool.push_back("variable distribution parameteR");
  return pool;
}

std::vector<std::string> casesOf(const std::string& key) {
  std::string upper = key;
  std::string lower = key;
  for (char& c : upper) c = folded(c);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return {key, upper, lower};
}

void expectAsTheWalk(const Reference& reference, const std::vector<std::string>& pool, int step) {
  std::vector<std::string> keys;
  std::optional<std::string> key;
  int type = 0;
  for (bool more = BfFirstEntry(key, type); more; more = BfNextEntry(key, type)) keys.push_back(*key);
  std::vector<std::string> wanted;
  for (const auto& entry : reference.entries) wanted.push_back(entry.first);
  ASSERT_EQ(keys, wanted) << "step " << step;
  for (const std::string& stored : pool)
    for (const std::string& asked : casesOf(stored))
      ASSERT_EQ(BfFindEntry(asked), reference.first(asked)) << "step " << step << " key [" << asked << "]";
}

// One step of a fixed random run, on the buffer and the reference alike: an
// append (of INT, or of INT or TXT when mixed) in appendShare cases of 100,
// else a deletion, a change of key mode or a clear.
void randomStep(std::mt19937& random, const std::vector<std::string>& pool, Reference& reference,
                unsigned appendShare, bool mixed) {
  const std::string& key = pool[random() % pool.size()];
  const std::string asked = casesOf(key)[random() % 3];
  const unsigned what = random() % 100;
  if (what < appendShare) {
    // Appended as it is: a key may come twice, as a file read or an
    // append of the same key gives it.
    const BfEntry* entry = BfAppendEntry(asked, mixed && random() % 2 != 0 ? BF_TXT : BF_INT);
    ASSERT_NE(entry, nullptr);
    reference.entries.emplace_back(asked, entry);
  } else if (what < 93) {
    BfDelete(asked);
    reference.eraseFirst(asked);
  } else if (what < 98) {
    reference.exact = static_cast<int>(random() % 2);
    ASSERT_EQ(BfSetExactKeys(reference.exact), reference.exact);
  } else {
    BfBufClear();
    reference.entries.clear();
  }
}

TEST_F(KeyLookupTest, FirstEntryOfTheKeyAsTheWalkFindsIt) {
  const std::vector<std::string> pool = keyPool();
  std::mt19937 random(2026);
  Reference reference;
  for (int step = 0; step < 3000; ++step) {
    randomStep(random, pool, reference, 55, false);
    if (HasFatalFailure()) return;
    expectAsTheWalk(reference, pool, step);
    if (HasFatalFailure()) return;
  }
}

// Thousands of keys, as a buffer of many values holds them, are all found
// while they grow and while they go again in a shuffled order, each removal
// leaving every other key found and the removed one not.
TEST_F(KeyLookupTest, ManyKeysStayFoundWhileOthersGo) {
  std::vector<std::string> keys;
  for (int i = 0; i < 3000; ++i) keys.push_back((i % 2 == 0 ? "TsUndefined_x" : "s") + std::to_string(i));
  std::vector<const BfEntry*> entries;
  for (const std::string& key : keys) {
    entries.push_back(BfAppendEntry(key, BF_INT));
    ASSERT_NE(entries.back(), nullptr);
  }
  std::vector<std::size_t> order(keys.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(11));
  std::vector<bool> gone(keys.size(), false);
  for (std::size_t step = 0; step < order.size(); ++step) {
    BfDelete(keys[order[step]]);
    gone[order[step]] = true;
    if (step % 97 != 0 && step + 1 != order.size()) continue;
    for (std::size_t i = 0; i < keys.size(); ++i)
      ASSERT_EQ(BfFindEntry(keys[i]), gone[i] ? nullptr : entries[i])
          << "step " << step << " key " << keys[i];
  }
}

// The keys kept as holding integers are those whose first entry, as the walk
// finds it, is of type INT: entries of a key come under other types too.
// Every case of every key is asked after each step, and each key with a zero
// character after it, before it and inside it, which asks for the key up to
// that character as every search does.
TEST_F(KeyLookupTest, KeysKeptAsIntegersAreThoseWhoseFirstEntryIsAnInteger) {
  const std::vector<std::string> pool = keyPool();
  std::vector<std::string> all;
  for (const std::string& key : pool) {
    for (const std::string& asked : casesOf(key)) all.push_back(asked);
    const std::string zero(1, '\0');
    all.push_back(key + zero + "tail");
    all.push_back(zero + key);
    all.push_back(key.substr(0, key.size() / 2) + zero + key.substr(key.size() / 2));
  }
  std::mt19937 random(17);
  Reference reference;
  for (int step = 0; step < 1500; ++step) {
    randomStep(random, pool, reference, 60, true);
    if (HasFatalFailure()) return;
    std::vector<std::string_view> keys(all.begin(), all.end());
    BfKeepIntKeys(keys);
    std::vector<std::string_view> wanted;
    for (const std::string& k : all) {
      const BfEntry* first = reference.first(k.substr(0, k.find('\0')));
      if (first != nullptr && first->type == BF_INT) wanted.emplace_back(k);
    }
    ASSERT_EQ(keys, wanted) << "step " << step;
  }
}

// A put finds the entry a deletion left as the first of its key.
TEST_F(KeyLookupTest, PutsAndGetsReachTheNextEntryOfAKeyWhenTheFirstGoes) {
  ASSERT_EQ(BfSetExactKeys(1), 1);
  ASSERT_EQ(BfPutInt("Key", 1), 0);
  ASSERT_EQ(BfPutInt("KEY", 2), 0);
  ASSERT_EQ(BfPutInt("key", 3), 0);
  ASSERT_EQ(BfSetExactKeys(0), 0);
  int value = 0;
  for (int expected : {1, 2, 3}) {
    ASSERT_EQ(BfGetInt("kEY", value), 0);
    EXPECT_EQ(value, expected);
    ASSERT_EQ(BfPutInt("KEy", 10 * expected), 0);
    ASSERT_EQ(BfGetInt("key", value), 0);
    EXPECT_EQ(value, 10 * expected);
    BfDelete("KeY");
  }
  EXPECT_EQ(BfGetInt("key", value), -1);
}

// A put of a key not held appends its entry where the search for it ended,
// the index growing at some of those appends; every key stays found (in
// either case) with its own value, and a key put again after its removal
// is held once.
TEST_F(KeyLookupTest, KeysPutAfterAMissAreFoundAsTheIndexGrows) {
  constexpr int kKeys = 1500;
  const auto key = [](int i) { return "Put_Key" + std::to_string(i); };
  const auto upper = [&](int i) { return "PUT_KEY" + std::to_string(i); };
  int value = 0;
  for (int i = 0; i < kKeys; ++i) {
    ASSERT_EQ(BfPutInt(key(i), i), 0);
    if (i % 61 != 0) continue;
    for (int j = 0; j <= i; ++j) {
      ASSERT_EQ(BfGetInt(upper(j), value), 0) << key(j);
      ASSERT_EQ(value, j);
    }
  }
  for (int i = 0; i < kKeys; i += 2) BfDelete(upper(i));
  for (int i = 0; i < kKeys; ++i) ASSERT_EQ(BfGetInt(key(i), value), i % 2 == 0 ? -1 : 0) << key(i);
  for (int i = 0; i < kKeys; i += 2) ASSERT_EQ(BfPutInt(upper(i), -i), 0);
  int entries = 0;
  std::optional<std::string> at;
  int type = 0;
  for (bool more = BfFirstEntry(at, type); more; more = BfNextEntry(at, type)) ++entries;
  EXPECT_EQ(entries, kKeys);
  for (int i = 0; i < kKeys; ++i) {
    ASSERT_EQ(BfGetInt(key(i), value), 0) << key(i);
    ASSERT_EQ(value, i % 2 == 0 ? -i : i);
  }
}

}  // namespace
}  // namespace kestra
