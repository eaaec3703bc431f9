// Tests of the key/value buffer: buffers and key modes, every entry type put
// and got, slices of vectors, the codes of absent keys, type clashes and bad
// indexes with their message lines, inquiries and iteration.
#include "ui/buffer/key_value_buffer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/buffer/tests/buffer_test_support.hpp"

namespace kestra {
namespace {

using KvBufferTest = buffertest::BufferTest;

// The keys and types of the current buffer in entry order.
std::vector<std::pair<std::string, int>> entryList() {
  std::vector<std::pair<std::string, int>> out;
  std::optional<std::string> key;
  int type = 0;
  for (bool more = BfFirstEntry(key, type); more; more = BfNextEntry(key, type))
    out.emplace_back(key.value_or("<none>"), type);
  return out;
}

TEST_F(KvBufferTest, FirstPutLandsInDefaultWhichAnyCaseSelects) {
  // No buffer has been selected since the reset, so this put has to make the default one itself.
  ASSERT_EQ(BfPutInt("Count", 3), 0);
  BfBuffer* other = BfSelectBuffer("Other");
  ASSERT_NE(other, nullptr);
  // The key is looked up in the current buffer alone; the new buffer is empty, so an entry of the
  // default buffer does not show through.
  EXPECT_EQ(BfFindEntry("Count"), nullptr);
  BfBuffer* def = BfSelectBuffer("default");
  ASSERT_NE(def, nullptr);
  EXPECT_NE(def, other);
  int value = 0;
  EXPECT_EQ(BfGetInt("Count", value), 0);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(BfSelectBuffer("OTHER"), other);
  // A null name is refused with a null result and must not disturb the selection.
  EXPECT_EQ(BfSelectBuffer(nullptr), nullptr);
  EXPECT_EQ(BfSelectBuffer("Other"), other);  // still current after the refused name
}

TEST_F(KvBufferTest, AppendBufferMakesABufferWithoutSelectingIt) {
  ASSERT_EQ(BfPutInt("InDefault", 1), 0);
  BfBuffer* first = BfAppendBuffer("Extra");
  BfBuffer* second = BfAppendBuffer("EXTRA");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Appending does not look for the name first: "Extra" and "EXTRA" become two buffers, although
  // selecting treats them as the same name.
  EXPECT_NE(first, second);
  EXPECT_EQ(BfAppendBuffer(nullptr), nullptr);
  EXPECT_NE(BfFindEntry("InDefault"), nullptr);  // "DEFAULT" is still current
  // Selecting the name takes the first buffer of that name.
  EXPECT_EQ(BfSelectBuffer("extra"), first);
  // The select just before did move to the new buffer, so the default buffer's entry is out of
  // sight now.
  EXPECT_EQ(BfFindEntry("InDefault"), nullptr);
}

TEST_F(KvBufferTest, KeyModeDecidesWhetherCaseMakesAnotherKey) {
  // The same two puts, "Count" with 1 and "COUNT" with 2, run under either key mode;
  // valueUnderFirst is what "Count" holds after both.
  struct Case {
    const char* buffer;
    int exact;
    std::vector<std::pair<std::string, int>> entries;
    int valueUnderFirst;
  };
  // Without regard to case the second put finds the first entry and replaces 1 by 2, while the key
  // keeps its first spelling. With exact keys it makes a second entry and "Count" still holds 1.
  const std::vector<Case> cases = {
      {"Parent", 0, {{"Count", BF_INT}}, 2},
      {"Tessel", 1, {{"Count", BF_INT}, {"COUNT", BF_INT}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buffer);
    ASSERT_NE(BfSelectBuffer(c.buffer), nullptr);
    EXPECT_EQ(BfSetExactKeys(c.exact), c.exact);
    EXPECT_EQ(BfPutInt("Count", 1), 0);
    EXPECT_EQ(BfPutInt("COUNT", 2), 0);
    EXPECT_EQ(entryList(), c.entries);
    int value = 0;
    EXPECT_EQ(BfGetInt("Count", value), 0);
    EXPECT_EQ(value, c.valueUnderFirst);
  }
  // A new buffer keeps keys that compare without regard to case.
  ASSERT_NE(BfSelectBuffer("Fresh"), nullptr);
  // The mode in force is returned, with a nonzero request brought to 1.
  EXPECT_EQ(BfSetExactKeys(7), 1);
  EXPECT_EQ(BfSetExactKeys(0), 0);
}

TEST_F(KvBufferTest, EveryScalarTypeIsPutAndGotBack) {
  // The put and its check are separate calls so that the loop can run the pair twice on one entry.
  struct Case {
    int type;
    std::function<int()> put;
    std::function<void()> check;
  };
  // Keys are put in lower case and read in upper case, so these cases also rely on the default key
  // mode. The smallest int is written as a difference because 2147483648 itself does not fit an
  // int.
  const std::vector<Case> cases = {
      {BF_INT, [] { return BfPutInt("i", -2147483647 - 1); },
       [] {
         int v = 1;
         EXPECT_EQ(BfGetInt("I", v), 0);
         EXPECT_EQ(v, -2147483647 - 1);
       }},
      {BF_REA, [] { return BfPutRea("r", 0.1); },
       [] {
         float v = 1;
         EXPECT_EQ(BfGetRea("R", v), 0);
         // 0.1 has no exact binary form, so the REA value equals 0.1f and not the double 0.1; the
         // DBL case below must keep the full double.
         EXPECT_EQ(v, 0.1f);
       }},
      {BF_DBL, [] { return BfPutDbl("d", 0.1); },
       [] {
         double v = 1;
         EXPECT_EQ(BfGetDbl("D", v), 0);
         EXPECT_EQ(v, 0.1);
       }},
      {BF_TXT, [] { return BfPutTxt("t", "two words"); },
       [] {
         std::optional<std::string> v;
         EXPECT_EQ(BfGetTxt("T", v), 0);
         EXPECT_EQ(v, "two words");
         EXPECT_EQ(BfGetTxtLen("t"), 9);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.put(), 0);
    c.check();
    // A second put replaces the value in the same entry.
    EXPECT_EQ(c.put(), 0);
    c.check();
  }
  // Eight puts leave four entries, in the order of their first puts: replacing a value neither
  // adds an entry nor moves it.
  EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{
                             {"i", BF_INT}, {"r", BF_REA}, {"d", BF_DBL}, {"t", BF_TXT}}));
  for (const char* key : {"i", "r", "d", "t"}) EXPECT_EQ(BfGetNval(key), 1);
  EXPECT_EQ(BfGetType("d"), "DBL");
  EXPECT_EQ(buffertest::statusWord(), buffertest::StatusWord{});
}

TEST_F(KvBufferTest, EveryVectorTypeIsPutAndGotBackWhole) {
  const std::vector<int> ints = {1, -2, 3};
  const std::vector<float> floats = {0.5f, 1e30f, -3.25f};
  const std::vector<double> doubles = {0.1, 1e-300, -7.0};
  // The empty text in the middle must come back as a value of its own and count towards the three.
  const std::vector<std::string> texts = {"a", "", "two words"};
  EXPECT_EQ(BfPutIvc("iv", ints), 0);
  EXPECT_EQ(BfPutRvc("rv", floats), 0);
  EXPECT_EQ(BfPutDvc("dv", doubles), 0);
  EXPECT_EQ(BfPutTvc("tv", texts), 0);
  std::vector<int> gotInts;
  std::vector<float> gotFloats;
  std::vector<double> gotDoubles;
  std::vector<std::string> gotTexts;
  EXPECT_EQ(BfGetIvc("iv", 0, 0, gotInts), 0);
  EXPECT_EQ(BfGetRvc("rv", 0, 0, gotFloats), 0);
  EXPECT_EQ(BfGetDvc("dv", 0, 0, gotDoubles), 0);
  EXPECT_EQ(BfGetTvc("tv", 0, 0, gotTexts), 0);
  EXPECT_EQ(gotInts, ints);
  EXPECT_EQ(gotFloats, floats);
  EXPECT_EQ(gotDoubles, doubles);
  EXPECT_EQ(gotTexts, texts);
  EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{
                             {"iv", BF_IVC}, {"rv", BF_RVC}, {"dv", BF_DVC}, {"tv", BF_TVC}}));
  for (const char* key : {"iv", "rv", "dv", "tv"}) EXPECT_EQ(BfGetNval(key), 3);
  // The longest text decides the length, 9 for "two words". An entry that holds no text gives 0
  // and is not a type clash.
  EXPECT_EQ(BfGetTxtLen("tv"), 9);
  EXPECT_EQ(BfGetTxtLen("dv"), 0);
  std::optional<std::string> one;
  // Indexes count from 0 in these routines, so 2 is the last of the three texts.
  EXPECT_EQ(BfGetTv1("tv", 2, one), 0);
  EXPECT_EQ(one, "two words");
  // A vector put again replaces every value.
  EXPECT_EQ(BfPutIvc("iv", std::vector<int>{9}), 0);
  EXPECT_EQ(BfGetIvc("iv", 0, 0, gotInts), 0);
  // The vector shrinks from three values to one; a put that wrote over the front alone would leave
  // -2 and 3 behind.
  EXPECT_EQ(gotInts, std::vector<int>{9});
}

TEST_F(KvBufferTest, SlicesTakeStartAndMaximumAndAcceptTheScalarTwin) {
  // Each value equals its index, so the expected slices can be read straight from the start and
  // the maximum.
  std::vector<double> ten(10);
  for (int k = 0; k < 10; ++k) ten[static_cast<std::size_t>(k)] = k;
  ASSERT_EQ(BfPutDvc("v", ten), 0);
  ASSERT_EQ(BfPutDbl("s", 2.5), 0);
  ASSERT_EQ(BfPutTxt("t", "one"), 0);
  ASSERT_EQ(BfPutInt("n", 4), 0);
  // One slice request: maxCount of 0 or less sets no limit, and start counts from 0.
  struct Case {
    const char* key;
    int maxCount;
    int start;
    std::vector<double> values;
  };
  // Maximum 4 from index 3 gives 3, 4, 5, 6. Maximum 20 from index 7 gives the three values left.
  // A start at or past the end, 10 or 50 of ten values, is an empty slice with code 0. The scalar
  // s acts as a vector of one, so start 1 is already past its end.
  const std::vector<Case> cases = {
      {"v", 4, 3, {3, 4, 5, 6}}, {"v", 0, 0, ten}, {"v", 0, 8, {8, 9}}, {"v", 20, 7, {7, 8, 9}},
      {"v", -1, 9, {9}},         {"v", 0, 10, {}}, {"v", 3, 50, {}},    {"s", 0, 0, {2.5}},
      {"s", 5, 0, {2.5}},        {"s", 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.key << " max " << c.maxCount << " start " << c.start);
    // The output starts with a value in it, so an empty slice must clear it and a full one must
    // not append to it.
    std::vector<double> got = {-1};
    EXPECT_EQ(BfGetDvc(c.key, c.maxCount, c.start, got), 0);
    EXPECT_EQ(got, c.values);
  }
  std::vector<std::string> texts;
  EXPECT_EQ(BfGetTvc("t", 0, 0, texts), 0);
  EXPECT_EQ(texts, std::vector<std::string>{"one"});
  std::vector<int> ints;
  EXPECT_EQ(BfGetIvc("n", 1, 0, ints), 0);
  EXPECT_EQ(ints, std::vector<int>{4});
  EXPECT_EQ(buffertest::statusWord(), buffertest::StatusWord{});
  // Short and empty slices are ordinary results and leave no message.
  EXPECT_TRUE(msgtest::takeLines().empty());
}

TEST_F(KvBufferTest, EmptyVectorPutCreatesNothingButEmptiesAnExistingEntry) {
  // There is no entry to hold a type yet, so an empty put succeeds without making one.
  EXPECT_EQ(BfPutIvc("v", {}), 0);
  EXPECT_EQ(BfFindEntry("v"), nullptr);
  ASSERT_EQ(BfPutIvc("v", std::vector<int>{1, 2}), 0);
  EXPECT_EQ(BfPutIvc("v", {}), 0);
  // The entry outlives the loss of its values: it is still found, with a count of 0, and a get
  // from it succeeds with an empty vector.
  ASSERT_NE(BfFindEntry("v"), nullptr);
  EXPECT_EQ(BfGetNval("v"), 0);
  std::vector<int> got = {5};
  EXPECT_EQ(BfGetIvc("v", 0, 0, got), 0);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(buffertest::statusWord(), buffertest::StatusWord{});
}

TEST_F(KvBufferTest, AMissingTextStaysMissing) {
  ASSERT_EQ(BfPutTxt("t", nullptr), 0);
  // The old text must be replaced by no text at all; the code is 0 because the key exists.
  std::optional<std::string> text = "old";
  EXPECT_EQ(BfGetTxt("t", text), 0);
  EXPECT_EQ(text, std::nullopt);
  EXPECT_EQ(BfGetTxtLen("t"), 0);
  // A missing text still counts as one value, which is why index 0 is accepted below.
  EXPECT_EQ(BfGetNval("t"), 1);
  text = "old";
  EXPECT_EQ(BfGetTv1("t", 0, text), 0);
  EXPECT_EQ(text, std::nullopt);
  // A text after the missing one replaces it.
  ASSERT_EQ(BfPutTxt("t", ""), 0);
  EXPECT_EQ(BfGetTxt("t", text), 0);
  // An empty text is a value and must not be confused with the missing one.
  EXPECT_EQ(text, "");
}

// Every failing get and put: its code, the status word it sets and its
// message lines; the outputs are reset and a held value stays.
TEST_F(KvBufferTest, FailuresGiveTheirCodesAndMessageLines) {
  ASSERT_EQ(BfPutInt("Held", 7), 0);
  ASSERT_EQ(BfPutTxt("Name", "x"), 0);
  ASSERT_EQ(BfPutTvc("List", std::vector<std::string>{"a", "b"}), 0);
  ASSERT_EQ(BfPutIvc("Ints", std::vector<int>{1, 2}), 0);
  // One failing call with its report; setter is the routine name expected in the status word.
  struct Case {
    const char* what;
    std::function<int()> call;
    const char* setter;
    int code;
    std::string line;
    char output;  // the output the call resets: i r d t, I R D T for the vectors, blank for a put
  };
  // The calls below capture these outputs by reference, so they are declared before the cases and
  // have to outlive them.
  int i = 5;
  float r = 5;
  double d = 5;
  std::optional<std::string> t = "x";
  std::vector<int> iv = {1};
  std::vector<float> rv = {1};
  std::vector<double> dv = {1};
  std::vector<std::string> tv = {"x"};
  // Code -1 is an absent key, -2 a type clash and -3 a bad index. A vector get names both types it
  // would take, as in "IVC or INT", a put just its own. The empty put on Held still clashes, so
  // the type is checked before the length. A scalar has index 0 alone, so index 1 of Name is
  // refused. A null key is shown as NULL.
  const std::vector<Case> cases = {
      {"int absent", [&] { return BfGetInt("Gone", i); }, "BfGetInt", -1,
       "Cannot find any data with key: Gone", 'i'},
      {"rea absent", [&] { return BfGetRea("Gone", r); }, "BfGetRea", -1,
       "Cannot find any data with key: Gone", 'r'},
      {"dbl absent", [&] { return BfGetDbl("Gone", d); }, "BfGetDbl", -1,
       "Cannot find any data with key: Gone", 'd'},
      {"txt absent", [&] { return BfGetTxt("Gone", t); }, "BfGetTxt", -1,
       "Cannot find any data with key: Gone", 't'},
      {"ivc absent", [&] { return BfGetIvc("Gone", 0, 0, iv); }, "BfGetIvc", -1,
       "Cannot find any data with key: Gone", 'I'},
      {"tv1 absent", [&] { return BfGetTv1("Gone", 0, t); }, "BfGetTv1", -1,
       "Cannot find any data with key: Gone", 't'},
      {"missing key", [&] { return BfGetInt(nullptr, i); }, "BfGetInt", -1,
       "Cannot find any data with key: NULL", 'i'},
      {"put dbl on int", [&] { return BfPutDbl("Held", 1.0); }, "BfPutDbl", -2,
       "Key: Held contains INT data, not DBL data", ' '},
      {"put rea on int", [&] { return BfPutRea("Held", 1.0); }, "BfPutRea", -2,
       "Key: Held contains INT data, not REA data", ' '},
      {"put txt on int", [&] { return BfPutTxt("Held", "a"); }, "BfPutTxt", -2,
       "Key: Held contains INT data, not TXT data", ' '},
      {"put ivc on int", [&] { return BfPutIvc("Held", std::vector<int>{1}); }, "BfPutIvc", -2,
       "Key: Held contains INT data, not IVC data", ' '},
      {"put empty ivc on int", [&] { return BfPutIvc("Held", {}); }, "BfPutIvc", -2,
       "Key: Held contains INT data, not IVC data", ' '},
      {"put int on txt", [&] { return BfPutInt("Name", 1); }, "BfPutInt", -2,
       "Key: Name contains TXT data, not INT data", ' '},
      {"put tvc on txt", [&] { return BfPutTvc("Name", std::vector<std::string>{"a"}); }, "BfPutTvc", -2,
       "Key: Name contains TXT data, not TVC data", ' '},
      {"put rvc on ivc", [&] { return BfPutRvc("Ints", std::vector<float>{1}); }, "BfPutRvc", -2,
       "Key: Ints contains IVC data, not RVC data", ' '},
      {"put dvc on ivc", [&] { return BfPutDvc("Ints", std::vector<double>{1}); }, "BfPutDvc", -2,
       "Key: Ints contains IVC data, not DVC data", ' '},
      {"get int of ivc", [&] { return BfGetInt("Ints", i); }, "BfGetInt", -2,
       "Key: Ints contains IVC data, not INT data", 'i'},
      {"get dbl of int", [&] { return BfGetDbl("Held", d); }, "BfGetDbl", -2,
       "Key: Held contains INT data, not DBL data", 'd'},
      {"get rea of int", [&] { return BfGetRea("Held", r); }, "BfGetRea", -2,
       "Key: Held contains INT data, not REA data", 'r'},
      {"get txt of tvc", [&] { return BfGetTxt("List", t); }, "BfGetTxt", -2,
       "Key: List contains TVC data, not TXT data", 't'},
      {"get ivc of txt", [&] { return BfGetIvc("Name", 0, 0, iv); }, "BfGetIvc", -2,
       "Key: Name contains TXT data, not IVC or INT data", 'I'},
      {"get rvc of int", [&] { return BfGetRvc("Held", 0, 0, rv); }, "BfGetRvc", -2,
       "Key: Held contains INT data, not RVC or REA data", 'R'},
      {"get dvc of ivc", [&] { return BfGetDvc("Ints", 0, 0, dv); }, "BfGetDvc", -2,
       "Key: Ints contains IVC data, not DVC or DBL data", 'D'},
      {"get tvc of int", [&] { return BfGetTvc("Held", 0, 0, tv); }, "BfGetTvc", -2,
       "Key: Held contains INT data, not TVC or TXT data", 'T'},
      {"tv1 of ivc", [&] { return BfGetTv1("Ints", 0, t); }, "BfGetTv1", -2,
       "Key: Ints contains IVC data, not TVC or TXT data", 't'},
      {"tv1 index 1 of txt", [&] { return BfGetTv1("Name", 1, t); }, "BfGetTv1", -3,
       "Illegal index: 1 for TXT Key: Name", 't'},
      {"tv1 index 2 of two", [&] { return BfGetTv1("List", 2, t); }, "BfGetTv1", -3,
       "Illegal index: 2 for TVC Key: List", 't'},
      {"tv1 index -1", [&] { return BfGetTv1("List", -1, t); }, "BfGetTv1", -3,
       "Illegal index: -1 for TVC Key: List", 't'},
      {"ivc start -1", [&] { return BfGetIvc("Ints", 0, -1, iv); }, "BfGetIvc", -3,
       "Illegal index: -1 for IVC Key: Ints", 'I'},
      {"ivc of int start -1", [&] { return BfGetIvc("Held", 0, -1, iv); }, "BfGetIvc", -3,
       "Illegal index: -1 for INT Key: Held", 'I'},
      {"tvc start -5", [&] { return BfGetTvc("List", 3, -5, tv); }, "BfGetTvc", -3,
       "Illegal index: -5 for TVC Key: List", 'T'},
      {"tvc of txt start -1", [&] { return BfGetTvc("Name", 0, -1, tv); }, "BfGetTvc", -3,
       "Illegal index: -1 for TXT Key: Name", 'T'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have reset an output, so they are filled again; otherwise a call that
    // forgot to reset its own would pass.
    i = 5;
    r = 5;
    d = 5;
    t = "x";
    iv = {1};
    rv = {1};
    dv = {1};
    tv = {"x"};
    EXPECT_EQ(c.call(), c.code);
    // The report is taken and cleared for each case, so the comparison below sees the lines of
    // this call alone.
    auto [status, lines] = takeReport();
    EXPECT_EQ(status, (buffertest::StatusWord{c.code, 2, "STAGEIO", c.setter}));
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
    // Only the output the call was given is looked at; the puts have a blank here and fall through
    // to the default.
    switch (c.output) {
      case 'i':
        EXPECT_EQ(i, 0);
        break;
      case 'r':
        EXPECT_EQ(r, 0.0f);
        break;
      case 'd':
        EXPECT_EQ(d, 0.0);
        break;
      case 't':
        EXPECT_EQ(t, std::nullopt);
        break;
      case 'I':
        EXPECT_TRUE(iv.empty());
        break;
      case 'R':
        EXPECT_TRUE(rv.empty());
        break;
      case 'D':
        EXPECT_TRUE(dv.empty());
        break;
      case 'T':
        EXPECT_TRUE(tv.empty());
        break;
      default:
        break;
    }
  }
  // Nothing held changed.
  EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{
                             {"Held", BF_INT}, {"Name", BF_TXT}, {"List", BF_TVC}, {"Ints", BF_IVC}}));
  int held = 0;
  EXPECT_EQ(BfGetInt("Held", held), 0);
  // Several refused puts aimed at Held, one of them an empty vector, and the 7 must survive them.
  EXPECT_EQ(held, 7);
  EXPECT_EQ(BfGetNval("Ints"), 2);
}

TEST_F(KvBufferTest, InquiriesOfAnAbsentKeySetNoStatus) {
  EXPECT_EQ(BfGetNval("Gone"), 0);
  EXPECT_EQ(BfGetType("Gone"), std::nullopt);
  EXPECT_EQ(BfGetTxtLen("Gone"), 0);
  EXPECT_EQ(BfFindEntry("Gone"), nullptr);
  // Deleting an absent key does nothing and reports nothing, so callers need not look for the key
  // first.
  BfDelete("Gone");
  EXPECT_EQ(buffertest::statusWord(), buffertest::StatusWord{});
  EXPECT_TRUE(msgtest::takeLines().empty());
}

TEST_F(KvBufferTest, TypeNamesOfTheCodes) {
  // The position in the list is the type code, 1 for INT up to 8 for TVC; 0 and 9 lie just outside
  // and have no name.
  const std::vector<std::optional<std::string>> names = {std::nullopt, "INT", "IVC", "REA", "RVC",
                                                         "DBL",        "DVC", "TXT", "TVC", std::nullopt};
  for (int code = 0; code <= 9; ++code) EXPECT_EQ(BfTypeName(code), names[static_cast<std::size_t>(code)]);
  // Checked apart from the loop because -1 cannot serve as a position in the list.
  EXPECT_EQ(BfTypeName(-1), std::nullopt);
}

TEST_F(KvBufferTest, ClearEmptiesTheBufferAndLaterPutsStartAgain) {
  ASSERT_EQ(BfPutInt("a", 1), 0);
  ASSERT_EQ(BfPutInt("b", 2), 0);
  BfBufClear();
  EXPECT_TRUE(entryList().empty());
  ASSERT_EQ(BfPutDbl("c", 3), 0);
  // "a" held an INT before the clear. A DBL put that succeeds shows that its type is forgotten
  // too, and it now comes after "c" because its old place is gone.
  ASSERT_EQ(BfPutDbl("a", 4), 0);
  EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{{"c", BF_DBL}, {"a", BF_DBL}}));
}

// The entries of a clear serve later puts: nothing of a key's values before
// the clear shows through under the key, or another, put after it.
TEST_F(KvBufferTest, PutsAfterAClearHoldOnlyTheirOwnValues) {
  const std::vector<std::string> texts = {"one", "two", "three"};
  const std::vector<double> numbers = {1.5, 2.5, 3.5};
  // From the second round on, the puts run in a buffer that has already been filled and cleared,
  // so reuse is tried in more than one state.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(BfPutTvc("a long key of many letters", texts), 0);
    ASSERT_EQ(BfPutDvc("b", numbers), 0);
    BfBufClear();
    // The long key goes from three texts to one double. Leftovers would show as a type clash, a
    // count of 3 or a wrong value.
    ASSERT_EQ(BfPutDvc("a long key of many letters", std::span<const double>(numbers).first(1)), 0);
    ASSERT_EQ(BfPutTvc("c", std::span<const std::string>(texts).last(1)), 0);
    std::vector<double> gotNumbers;
    ASSERT_EQ(BfGetDvc("A LONG KEY OF MANY LETTERS", 0, 0, gotNumbers), 0);
    EXPECT_EQ(gotNumbers, std::vector<double>{1.5});
    std::vector<std::string> gotTexts;
    ASSERT_EQ(BfGetTvc("c", 0, 0, gotTexts), 0);
    EXPECT_EQ(gotTexts, std::vector<std::string>{"three"});
    EXPECT_EQ(BfFindEntry("b"), nullptr) << "round " << round;
    EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{{"a long key of many letters", BF_DVC},
                                                                     {"c", BF_TVC}}));
    // Without this clear the next round's text put would meet the long key as a DVC entry and fail
    // with a type clash.
    BfBufClear();
  }
}

// A removed entry serves a later put: nothing of its key or values shows
// through under the key put after it, and the removed key stays gone.
TEST_F(KvBufferTest, PutsAfterARemovalHoldOnlyTheirOwnValues) {
  const std::vector<std::string> texts = {"one", "two", "three"};
  const std::vector<double> numbers = {1.5, 2.5};
  ASSERT_EQ(BfPutTvc("a long key of many letters", texts), 0);
  BfDelete("a long key of many letters");
  // The key and the values shrink together here: a shorter key and one text follow a long key and
  // three texts.
  ASSERT_EQ(BfPutTvc("b", std::span<const std::string>(texts).last(1)), 0);
  BfDelete("b");
  ASSERT_EQ(BfPutDvc("c", numbers), 0);
  ASSERT_EQ(BfPutTvc("d", std::span<const std::string>(texts).first(1)), 0);
  EXPECT_EQ(BfFindEntry("a long key of many letters"), nullptr);
  EXPECT_EQ(BfFindEntry("b"), nullptr);
  // The count must be that of the two doubles, not the 1 or 3 of the text vectors removed before.
  EXPECT_EQ(BfGetNval("c"), 2);
  std::vector<std::string> gotTexts;
  ASSERT_EQ(BfGetTvc("d", 0, 0, gotTexts), 0);
  EXPECT_EQ(gotTexts, std::vector<std::string>{"one"});
  EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{{"c", BF_DVC}, {"d", BF_TVC}}));
}

TEST_F(KvBufferTest, DeleteUnlinksFirstMiddleAndLastEntries) {
  for (const char* key : {"a", "b", "c", "d"}) ASSERT_EQ(BfPutInt(key, 1), 0);
  // From a, b, c, d this takes out a middle entry, then the first, then the last, which leaves c
  // alone. The capital letter works because the key mode ignores case.
  BfDelete("B");
  BfDelete("a");
  BfDelete("d");
  EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{{"c", BF_INT}}));
  // The last entry was removed just before, so this append shows that the end of the order moved
  // back to c; a stale end would lose e from the walk.
  ASSERT_EQ(BfPutInt("e", 1), 0);
  EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{{"c", BF_INT}, {"e", BF_INT}}));
  BfDelete("c");
  BfDelete("e");
  EXPECT_TRUE(entryList().empty());
  // With no entry left, both the start and the end of the order have to be set afresh by this put.
  ASSERT_EQ(BfPutTxt("f", "x"), 0);
  EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{{"f", BF_TXT}}));
}

TEST_F(KvBufferTest, IterationWalksEntriesInOrderAndStopsAtTheEnd) {
  std::optional<std::string> key = "x";
  // Values no entry could have given show that a walk of an empty buffer resets both outputs.
  int type = 9;
  EXPECT_FALSE(BfFirstEntry(key, type));
  EXPECT_EQ(key, std::nullopt);
  EXPECT_EQ(type, 0);
  ASSERT_EQ(BfPutInt("a", 1), 0);
  ASSERT_EQ(BfPutTvc("b", std::vector<std::string>{"t"}), 0);
  ASSERT_TRUE(BfFirstEntry(key, type));
  EXPECT_EQ(key, "a");
  EXPECT_EQ(type, BF_INT);
  ASSERT_TRUE(BfNextEntry(key, type));
  EXPECT_EQ(key, "b");
  EXPECT_EQ(type, BF_TVC);
  EXPECT_FALSE(BfNextEntry(key, type));
  EXPECT_EQ(key, std::nullopt);
  // Asking again past the end stays at the end and does not start over from "a".
  EXPECT_FALSE(BfNextEntry(key, type));
  // Another buffer has a cursor of its own.
  ASSERT_TRUE(BfFirstEntry(key, type));
  ASSERT_NE(BfSelectBuffer("Other"), nullptr);
  // No walk was started in this buffer, and it has no entries, so there is nothing to go on to.
  EXPECT_FALSE(BfNextEntry(key, type));
  ASSERT_NE(BfSelectBuffer("DEFAULT"), nullptr);
  // The first buffer's cursor still stands at "a" after the visit to the other one, so the next
  // entry is "b".
  ASSERT_TRUE(BfNextEntry(key, type));
  EXPECT_EQ(key, "b");
}

TEST_F(KvBufferTest, RemovingTheEntryAtTheCursorGoesOnWithTheNextOne) {
  for (const char* key : {"a", "b", "c"}) ASSERT_EQ(BfPutInt(key, 1), 0);
  std::optional<std::string> key;
  int type = 0;
  std::vector<std::string> seen;
  for (bool more = BfFirstEntry(key, type); more; more = BfNextEntry(key, type)) {
    seen.push_back(*key);
    // key is the caller's own copy, so it stays usable while its entry goes. The cursor has to be
    // moved along by the removal, or the next step would start from an entry no longer in the
    // order.
    if (*key != "c") BfDelete(*key);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{{"c", BF_INT}}));
  // The entry the cursor would go to next removed as well.
  for (const char* k : {"d", "e"}) ASSERT_EQ(BfPutInt(k, 1), 0);
  ASSERT_TRUE(BfFirstEntry(key, type));
  // The cursor stands at c in the order c, d, e. Removing c makes d the next one and removing d
  // makes it e, so the place to go on from must be kept up at both removals.
  BfDelete("c");
  BfDelete("d");
  ASSERT_TRUE(BfNextEntry(key, type));
  EXPECT_EQ(key, "e");
  EXPECT_FALSE(BfNextEntry(key, type));
}

TEST_F(KvBufferTest, MissingKeysMatchNothing) {
  ASSERT_EQ(BfPutInt(nullptr, 1), 0);
  // A null key does not match another null key, so this put adds a second entry and does not
  // replace the first. Such entries can be reached by a walk but not by a key.
  ASSERT_EQ(BfPutInt(nullptr, 2), 0);
  EXPECT_EQ(BfFindEntry(nullptr), nullptr);
  EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{{"<none>", BF_INT}, {"<none>", BF_INT}}));
}

TEST_F(KvBufferTest, AppendEntryAddsAnEmptyEntryOfAKnownType) {
  // The type codes run from 1 to 8; 0 and 9 are refused, and nothing is added for them.
  EXPECT_EQ(BfAppendEntry("x", 0), nullptr);
  EXPECT_EQ(BfAppendEntry("x", 9), nullptr);
  const BfEntry* entry = BfAppendEntry("x", BF_DVC);
  ASSERT_NE(entry, nullptr);
  // Unlike a put, an append leaves the entry without values, yet it is found by its key at once
  // and a get from it succeeds.
  EXPECT_EQ(entry->count, 0);
  EXPECT_EQ(BfFindEntry("X"), entry);
  std::vector<double> got = {1};
  EXPECT_EQ(BfGetDvc("x", 0, 0, got), 0);
  EXPECT_TRUE(got.empty());
}

// An entry appended where one of the same or another type was removed or
// cleared holds no values, whatever the one before held.
TEST_F(KvBufferTest, EntriesAppendedAfterRemovalsHoldNoValues) {
  const std::vector<int> ints = {3, 4};
  const std::vector<float> floats = {0.5f};
  const std::vector<double> doubles = {1, 2};
  const std::vector<std::string> texts = {"a text longer than sixteen"};
  // One put for each of the eight types, so that what stands before the append has held every kind
  // of value.
  const std::vector<std::function<void()>> puts = {
      [] { BfPutInt("gone", 5); },       [&] { BfPutIvc("gone", ints); },  [] { BfPutRea("gone", 1.5); },
      [&] { BfPutRvc("gone", floats); }, [] { BfPutDbl("gone", 2.5); },    [&] { BfPutDvc("gone", doubles); },
      [] { BfPutTxt("gone", "text"); },  [&] { BfPutTvc("gone", texts); },
  };
  // The value of an empty entry by type, at position type - 1: REA is type 3 and so empty[2],
  // which holds 0.0f. The alternative is picked by index because equality also compares which
  // alternative is held, so a zero of another type would not pass.
  const BfValue empty[] = {BfValue(std::in_place_index<0>, 0),    BfValue(std::in_place_index<1>),
                           BfValue(std::in_place_index<2>, 0.0f), BfValue(std::in_place_index<3>),
                           BfValue(std::in_place_index<4>, 0.0),  BfValue(std::in_place_index<5>),
                           BfValue(std::in_place_index<6>),       BfValue(std::in_place_index<7>)};
  // Eight earlier types, eight new types and two ways of removal give 128 combinations.
  for (const auto& put : puts) {
    for (int type = BF_INT; type <= BF_TVC; ++type) {
      for (const bool cleared : {false, true}) {
        put();
        if (cleared) {
          BfBufClear();
        } else {
          BfDelete("gone");
        }
        const BfEntry* entry = BfAppendEntry("new", type);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->type, type);
        EXPECT_EQ(entry->count, 0);
        // The count alone would not show an old value left behind it, so the stored value is
        // compared as well.
        EXPECT_TRUE(entry->value == empty[type - 1]) << type;
        // Takes the new entry away so that the next combination starts from an empty buffer.
        BfBufClear();
      }
    }
  }
}

// A key put where an entry was removed takes the removed entry's room; a key
// that is a part of that room's own text (a view kept of the removed key) is
// still copied whole, wherever it starts and ends in it.
TEST_F(KvBufferTest, AKeyInsideTheRoomOfARemovedKeyIsPutWhole) {
  const std::string removed = "a removed key long enough for a room of its own";
  // The removed key has 47 characters, and substr stops at the end: start 10 with length 38 gives
  // 37 characters, and length 48 gives the whole key. Start 47 is just allowed and gives an empty
  // key, as length 0 does. A larger start would throw.
  for (const auto& [start, length] : {std::pair{0, 9}, {2, 7}, {10, 38}, {0, 48}, {47, 1}, {5, 0}}) {
    ASSERT_EQ(BfPutInt(removed, 1), 0);
    const BfEntry* entry = BfFindEntry(removed);
    ASSERT_NE(entry, nullptr);
    // The view is taken before the removal and points into the entry's own text; a copied string
    // would not overlap the room the next put writes to, and the test would check nothing.
    const std::string_view room = *entry->key;
    BfDelete(removed);
    // Cut from the separate string, so the expected key cannot change when the room is written
    // over.
    const std::string wanted =
        removed.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    ASSERT_EQ(BfPutInt(room.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length)), 2), 0);
    EXPECT_EQ(entryList(), (std::vector<std::pair<std::string, int>>{{wanted, BF_INT}})) << start;
    BfBufClear();
  }
}

// A buffer that records its changes names every key a put or removal
// touched, in order; a clear or an appended entry, which a key cannot
// describe, marks the record cleared; another buffer records nothing there.
TEST_F(KvBufferTest, ARecordOfChangesNamesEveryKeyChanged) {
  BfSelectBuffer("Watched");
  BfPutInt("old", 1);
  BfChanges changes;
  // The record belongs to the buffer current at this call, and the put of "old" just above came
  // too early to be named. The buffer is given the address, so the object has to live until
  // recording stops.
  BfRecordChanges(&changes);
  EXPECT_EQ(BfChangesRecorded(), &changes);
  BfPutInt("old", 2);
  BfPutTxt("new", "t");
  BfPutDvc("vector", std::vector<double>{1, 2});
  BfPutIvc("old", std::vector<int>{});  // a type clash changes nothing, but is named
  // The key is not held, so this removal changes nothing and the list below does not name it.
  BfDelete("absent");
  BfDelete("new");
  BfGetNval("vector");
  BfSelectBuffer("Other");
  BfPutInt("elsewhere", 1);
  // Asked while "Other" is current, so no record is found; the one of "Watched" is still in force
  // once that buffer is selected again.
  EXPECT_EQ(BfChangesRecorded(), nullptr);
  BfSelectBuffer("Watched");
  EXPECT_FALSE(changes.cleared);
  // Keys are not made unique: "old" appears for its put and for the clash, "new" for its put and
  // its removal. The inquiry about "vector" adds nothing.
  EXPECT_EQ(changes.keys, (std::vector<std::string>{"old", "new", "vector", "old", "new"}));
  BfAppendEntry("old", BF_INT);
  EXPECT_TRUE(changes.cleared);
  // The flag has to be taken down first, or the check after the clear would pass on the mark the
  // append left.
  changes.reset();
  BfBufClear();
  EXPECT_TRUE(changes.cleared);
  BfRecordChanges(nullptr);
  changes.reset();
  BfPutInt("old", 3);
  // A null record ends the recording, so the put just before goes unnamed.
  EXPECT_TRUE(changes.keys.empty());
  // A record filled again names only the keys changed since, whatever the
  // keys it named before.
  BfRecordChanges(&changes);
  BfPutInt("a key longer than any named before", 1);
  // Much shorter than the key before it, so a record that reuses its strings must also cut them to
  // the new length.
  BfPutInt("o", 1);
  EXPECT_EQ(changes.keys, (std::vector<std::string>{"a key longer than any named before", "o"}));
  // A key of the length of the one named before in its place, and the same
  // key in its place.
  changes.reset();
  // This key differs from the one named before in its last letter alone. A record that compared
  // just the lengths, or the first letters, would wrongly keep the old text.
  BfPutInt("a key longer than any named befort", 1);
  BfPutInt("o", 1);
  EXPECT_EQ(changes.keys, (std::vector<std::string>{"a key longer than any named befort", "o"}));
  // The record is a local of this test, while TearDown still clears the buffers after it has gone,
  // so it is detached here.
  BfRecordChanges(nullptr);
}

TEST_F(KvBufferTest, SelectExactSelectsAndSetsExactKeys) {
  ASSERT_NE(BfSelectExact("Exact"), nullptr);
  BfPutInt("k", 1);
  BfPutInt("K", 2);
  // The two spellings make two entries without a separate call to set the key mode.
  EXPECT_EQ(entryList().size(), 2u);
  BfSelectBuffer("Other");
  // Selecting the name again returns the same buffer and does not make a new one.
  EXPECT_EQ(BfSelectExact("Exact"), BfSelectExact("Exact"));
  // The entry is found although "Other" was current in between, so the repeated select has made
  // the buffer current and kept what it holds.
  EXPECT_EQ(BfGetNval("k"), 1);
}

}  // namespace
}  // namespace kestra
