// Tests of the array settings: puts that replace and append, gets from a
// position into a bounded array, counts, and deletion by key and by pattern
// (with the prefix walk in batches), in a database that is closed and opened
// again.
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "database/tests/settings/settings_support.hpp"

namespace kestra {
namespace {

using dstest::SettingsTest;

std::vector<int> getInts(std::string_view key, int position = 1, int wanted = 0, std::size_t capacity = 50) {
  std::vector<int> v(capacity, -99);
  int n = wanted;
  int st = 0;
  DAGEIA(key, position, n, v, st);
  v.resize(static_cast<std::size_t>(n));
  return v;
}

TEST_F(SettingsTest, ArraysSurviveClosingAndReopening) {
  int st = -1;
  std::vector<int> ints(12000);
  std::iota(ints.begin(), ints.end(), 1);
  DAPUIA("BIG LIST", ints, 1, st);
  EXPECT_EQ(st, 0);
  DAPUDA("Parameter Study", std::vector<double>{0.5, -1.25, 1e300}, 1, st);
  EXPECT_EQ(st, 0);
  DAPUTA("NAMES", std::vector<std::string>{"alpha", "beta", "gamma delta"}, 12, 1, st);
  EXPECT_EQ(st, 0);
  closeFile();
  reopen();
  EXPECT_EQ(DANVIA("big list"), 12000);
  std::vector<int> all(12000);
  int n = 0;
  DAGEIA("BIG LIST", 1, n, all, st);
  EXPECT_EQ(n, 12000);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(all, ints);
  std::vector<double> d(3);
  n = 0;
  DAGEDA("PARAMETER STUDY", 1, n, d, st);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(d, (std::vector<double>{0.5, -1.25, 1e300}));
  std::vector<std::string> t(3);
  n = 0;
  DAGETA("NAMES", 1, n, t, 12, st);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(t, (std::vector<std::string>{"alpha", "beta", "gamma delta"}));
  EXPECT_EQ(DANVTA("NAMES"), 3);
  EXPECT_EQ(DANVDA("PARAMETER STUDY"), 3);
  EXPECT_TRUE(lines().empty()) << messages();
}

TEST_F(SettingsTest, PutReplacesAndAppends) {
  struct Case {
    std::string_view what;
    int position;
    std::vector<int> values;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"within, then appended", 2, {20, 30, 40, 50}, {1, 20, 30, 40, 50}},
      {"within", 3, {33}, {1, 2, 33}},
      {"at zero: appended", 0, {4, 5}, {1, 2, 3, 4, 5}},
      {"behind the end: appended without a gap", 9, {4}, {1, 2, 3, 4}},
      {"at the end plus one", 4, {4}, {1, 2, 3, 4}},
      {"nothing", 2, {}, {1, 2, 3}},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string key = "CASE " + std::to_string(++k);
    int st = -1;
    DAPUIA(key, std::vector<int>{1, 2, 3}, 1, st);
    ASSERT_EQ(st, 0);
    DAPUIA(key, c.values, c.position, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(getInts(key), c.expected) << c.what;
    EXPECT_EQ(DANVIA(key), static_cast<int>(c.expected.size())) << c.what;
  }
  EXPECT_TRUE(lines().empty()) << messages();
  // A new key with nothing to store is created empty.
  int st = -1;
  DAPUIA("EMPTY", std::vector<int>{}, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(DAEXIST("IA", "EMPTY"));
  EXPECT_EQ(DANVIA("EMPTY"), 0);
  // An existing empty array takes a put at any position as an append.
  DAPUIA("EMPTY", std::vector<int>{7, 8}, 5, st);
  EXPECT_EQ(getInts("EMPTY"), (std::vector<int>{7, 8}));
  // A new key put from position 2 is created, and its values refused.
  DAPUIA("NEW AT TWO", std::vector<int>{1}, 2, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(said("ERROR: JPUT, Creating a new record with wrong IPOS")) << messages();
  EXPECT_TRUE(DAEXIST("IA", "NEW AT TWO"));
  EXPECT_EQ(DANVIA("NEW AT TWO"), 0);
}

TEST_F(SettingsTest, GetFromAPositionIntoABoundedArray) {
  int st = -1;
  DAPUIA("FIVE", std::vector<int>{1, 2, 3, 4, 5}, 1, st);
  struct Case {
    int position;
    int wanted;
    std::size_t capacity;
    std::vector<int> expected;
    int status;
  };
  const Case cases[] = {
      {1, 0, 10, {1, 2, 3, 4, 5}, 0},  // all
      {0, 0, 10, {1, 2, 3, 4, 5}, 0},  // position 0 reads from 1
      {-3, 2, 10, {1, 2}, 0},
      {4, 0, 10, {4, 5}, 0},
      {2, 3, 10, {2, 3, 4}, 0},
      {4, 9, 10, {4, 5}, 0},  // more wanted than available
      {6, 0, 10, {}, 0},      // behind the end
      {1, 0, 2, {1, 2}, 3},   // three left out
      {2, 3, 1, {2}, 2},
      {1, 0, 0, {}, 5},
  };
  for (const Case& c : cases) {
    std::vector<int> v(c.capacity + 2, -99);
    int n = c.wanted;
    int status = -7;
    DAGEIA("five", c.position, n, std::span<int>(v).subspan(0, c.capacity), status);
    EXPECT_EQ(status, c.status) << c.position << " " << c.wanted << " " << c.capacity;
    ASSERT_EQ(n, static_cast<int>(c.expected.size())) << c.position << " " << c.wanted << " " << c.capacity;
    EXPECT_EQ(std::vector<int>(v.begin(), v.begin() + n), c.expected);
    // Nothing is written beyond what was delivered.
    for (std::size_t k = static_cast<std::size_t>(n); k < v.size(); ++k) EXPECT_EQ(v[k], -99);
  }
  // A missing key: status -1, N 0, the array untouched, no message.
  std::vector<double> d(2, 9.0);
  int n = 2;
  DAGEDA("MISSING", 1, n, d, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(d, (std::vector<double>{9.0, 9.0}));
  EXPECT_EQ(DANVIA("MISSING"), 0);
  EXPECT_TRUE(lines().empty()) << messages();
}

TEST_F(SettingsTest, TextArrays) {
  int st = -1;
  DAPUTA("TEXTS", std::vector<std::string>{"first", "second"}, 12, 1, st);
  ASSERT_EQ(st, 0);
  std::vector<std::string> t = {"aaaa", "bbbb", "keep three", "keep four"};
  int n = 0;
  DAGETA("TEXTS", 1, n, t, 12, st);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(t, (std::vector<std::string>{"first", "second", "keep three", "keep four"}));
  // Replace the second and append two more.
  DAPUTA("texts", std::vector<std::string>{"SECOND", "third", "fourth"}, 12, 2, st);
  EXPECT_EQ(DANVTA("TEXTS"), 4);
  n = 0;
  DAGETA("TEXTS", 2, n, t, 12, st);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(t, (std::vector<std::string>{"SECOND", "third", "fourth", "keep four"}));
  EXPECT_TRUE(lines().empty()) << messages();
}

TEST_F(SettingsTest, DeleteByKeyAndPattern) {
  struct Case {
    std::string_view pattern;
    std::vector<std::string_view> keys;
    std::vector<std::string_view> remaining;
  };
  const Case cases[] = {
      {"ABC", {"ABC", "ABCD", "AB"}, {"AB", "ABCD"}},
      {"abc*", {"ABC", "ABCD", "ABD", "XABC", "AB"}, {"AB", "ABD", "XABC"}},
      {"*X", {"AX", "BX", "XA", "X", "AXB"}, {"AXB", "XA"}},
      {"A&C", {"ABC", "AXC", "ABBC", "AC", "BBC"}, {"ABBC", "AC", "BBC"}},
      {"&B*", {"AB", "ABC", "BA", "CBX"}, {"BA"}},
      {"P&X*", {"PAX1", "PBY1", "PCX1", "PCX2", "Q"}, {"PBY1", "Q"}},
      {"MISSING*", {"A"}, {"A"}},
      {"MISSING", {"A"}, {"A"}},
      {"Z*", {"A", "B"}, {"A", "B"}},  // every key below the prefix
      {"*", {"A", "B"}, {}},
  };
  for (const Case& c : cases) {
    for (std::string_view k : c.keys) {
      int st = -1;
      DAPUDA(k, std::vector<double>{1.0, 2.0}, 1, st);
      ASSERT_EQ(st, 0);
    }
    DADELDA(c.pattern);
    std::vector<std::string_view> left;
    for (std::string_view k : c.keys)
      if (DAEXIST("DA", k)) left.push_back(k);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, c.remaining) << c.pattern;
    DADELDA("*");
    EXPECT_FALSE(DAEXIST("DA", c.keys.front()));
  }
  // Deleting frees the value blocks too.
  int varTab = 0, f = 0, kind = 0, ierr = 0;
  DSFLDID("VAR", varTab, f, kind, ierr);
  int blocks = -1;
  DSNREC(varTab, blocks);
  EXPECT_EQ(blocks, 0);
  EXPECT_TRUE(lines().empty()) << messages();
}

// A pattern with a prefix that matches many keys deletes them all, twenty at
// a time, including the key that stands last in the index, and leaves the
// keys around them and those in between that do not match.
TEST_F(SettingsTest, PatternDeletionInBatches) {
  std::vector<std::string> deleted;
  std::vector<std::string> kept = {"RES0 LAST", "RES2 FIRST", "RES", "ARRAY"};
  for (int k = 1; k <= 45; ++k) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "RES1 %02d X", k);
    deleted.emplace_back(buf);
    if (k % 10 == 0) {
      std::snprintf(buf, sizeof buf, "RES1 %02d Y", k);
      kept.emplace_back(buf);
    }
  }
  deleted.emplace_back("RES1 " + std::string(18, 'Z') + "X");  // 24 characters: the last key of the prefix
  int st = -1;
  // Stored out of key order, so that the index and the storage order differ.
  for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) DAPUIA(*it, std::vector<int>{1, 2}, 1, st);
  for (const std::string& k : kept) DAPUIA(k, std::vector<int>{3}, 1, st);
  DADELIA("res1*x");
  for (const std::string& k : deleted) EXPECT_FALSE(DAEXIST("IA", k)) << k;
  for (const std::string& k : kept) EXPECT_TRUE(DAEXIST("IA", k)) << k;
  int n = 0;
  DSNREC(daTableNumbers(DaTab::DIA).tab, n);
  EXPECT_EQ(n, static_cast<int>(kept.size()));
  // The same with the prefix matching every key that remains of it.
  closeFile();
  reopen();
  DADELIA("RES*");
  EXPECT_EQ(DANVIA("ARRAY"), 1);
  DSNREC(daTableNumbers(DaTab::DIA).tab, n);
  EXPECT_EQ(n, 1);
  EXPECT_TRUE(lines().empty()) << messages();
}

}  // namespace
}  // namespace kestra
