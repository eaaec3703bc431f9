// The value store's items: identifiers, places in the pools, replacement in
// place or at the end, the limits of 100 items, 20000 reals and 50000
// characters, and reading with its bounds.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "plots/graph_data/value_store.hpp"
#include "plots/state/options.hpp"
#include "plots/tests/plots_test_fixture.hpp"

namespace kestra {
namespace {

using plotstest::PlotsTest;

// Fills the value store through its put routines and compares the item table, the two pools and
// what the get routines deliver. Reals and texts lie in separate pools but share one table and one
// run of identifiers; positions in a pool count from 1. An item put again with another size moves
// to the end, so its place in the table does not tell its identifier. storeRamp() and readAll()
// carry real items in and out, and store() opens the table to the checks.
class ValueStoreTest : public PlotsTest {
 protected:
  // Stores N reals start, start + 1, ...; answers the identifier (or the
  // status negated when it failed).
  int storeRamp(int n, float start, int id = -1) {
    std::vector<float> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), start);
    int status = -9;
    DWWVPR(id, v, status);
    // Identifiers start at 1, so a negative answer is a status: -1 stands for status 1, -2 for
    // status 2.
    return status == 0 ? id : -status;
  }
  std::vector<float> readAll(int id) {
    std::vector<float> out(static_cast<std::size_t>(DWWVLN(id)));
    int count = static_cast<int>(out.size());
    int status = -9;
    DWWVGR(id, 1, count, out, status);
    EXPECT_EQ(status, 0);
    // The count comes back as the number delivered, so a short read gives a shorter vector instead
    // of trailing zeros.
    out.resize(static_cast<std::size_t>(count));
    return out;
  }
  PictorValueStore& store() { return pictor().values; }
};

TEST_F(ValueStoreTest, NewItemsTakeRisingIdentifiersAndFollowEachOtherInTheirPools) {
  EXPECT_EQ(storeRamp(3, 1.0F), 1);
  int textId = 0;
  int status = -9;
  const std::vector<std::string> texts{"ab", "cdef"};
  DWWVPT(textId, texts, 3, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(textId, 2);
  EXPECT_EQ(storeRamp(2, 10.0F), 3);
  EXPECT_EQ(store().VSCNT, 3);
  EXPECT_EQ(store().VSBEG[2], 4);  // the second real item begins behind the first
  EXPECT_EQ(store().VSRUSE, 5);
  // Texts take up the item's width, not their own length: 2 x 3 = 6 characters, in a pool of their
  // own, so the reals in use stay at 3 + 2 = 5.
  EXPECT_EQ(store().VSTUSE, 6);
  EXPECT_EQ(store().VSTEXT.substr(0, 6), "ab cde");  // each text cut or padded to 3
  EXPECT_EQ(DWWVLN(1), 3);
  // For a text item the length is the number of texts, not of characters.
  EXPECT_EQ(DWWVLN(2), 2);
  EXPECT_EQ(DWWVLN(99), 0);
  EXPECT_EQ(readAll(3), (std::vector<float>{10.0F, 11.0F}));
}

TEST_F(ValueStoreTest, AReplacedRealItemKeepsItsPlaceWithItsLengthAndMovesToTheEndWithAnother) {
  ASSERT_EQ(storeRamp(3, 1.0F), 1);
  ASSERT_EQ(storeRamp(2, 10.0F), 2);
  EXPECT_EQ(storeRamp(3, 7.0F, 1), 1);
  EXPECT_EQ(store().VSBEG[0], 1);
  EXPECT_EQ(store().VSID[0], 1);
  EXPECT_EQ(readAll(1), (std::vector<float>{7.0F, 8.0F, 9.0F}));

  // Four reals do not fit the place of three: item 1 is taken out, item 2 closes the gap at 1 and
  // 2, and item 1 follows at 3, with 2 + 4 = 6 in use. It keeps its identifier, so VSNEXT stays 3.
  EXPECT_EQ(storeRamp(4, 20.0F, 1), 1);
  // Item 2 moved down to the front; item 1 stands behind it.
  EXPECT_EQ(store().VSID[0], 2);
  EXPECT_EQ(store().VSBEG[0], 1);
  EXPECT_EQ(store().VSID[1], 1);
  EXPECT_EQ(store().VSBEG[1], 3);
  EXPECT_EQ(store().VSRUSE, 6);
  EXPECT_EQ(store().VSNEXT, 3);
  EXPECT_EQ(readAll(1), (std::vector<float>{20.0F, 21.0F, 22.0F, 23.0F}));
  EXPECT_EQ(readAll(2), (std::vector<float>{10.0F, 11.0F}));
}

TEST_F(ValueStoreTest, AReplacedTextItemKeepsItsPlaceWhileItsSizeInCharactersStays) {
  int first = 0;
  int second = 0;
  int status = -9;
  DWWVPT(first, std::vector<std::string>{"abcd", "efgh"}, 4, status);  // 8 characters
  DWWVPT(second, std::vector<std::string>{"xy"}, 2, status);
  DWWVPT(first, std::vector<std::string>{"1", "2", "3", "4"}, 2, status);  // 4 x 2 = 8 again
  EXPECT_EQ(status, 0);
  EXPECT_EQ(store().VSBEG[0], 1);
  EXPECT_EQ(store().VSLEN[0], 4);
  EXPECT_EQ(store().VSWID[0], 2);
  EXPECT_EQ(store().VSTEXT.substr(0, 10), "1 2 3 4 xy");

  // 9 characters instead of 8 force the move: xy goes to 1 and the new text to 3, with 2 + 9 = 11
  // in use.
  DWWVPT(first, std::vector<std::string>{"long text"}, 9, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(store().VSID[0], second);
  EXPECT_EQ(store().VSBEG[0], 1);
  EXPECT_EQ(store().VSBEG[1], 3);
  EXPECT_EQ(store().VSTUSE, 11);
  EXPECT_EQ(store().VSTEXT.substr(0, 11), "xylong text");
}

TEST_F(ValueStoreTest, PassingAPoolOrTheHundredthItemGivesStatusOneAndChangesNothing) {
  ASSERT_EQ(storeRamp(19990, 0.0F), 1);
  EXPECT_EQ(storeRamp(11, 0.0F), -1);
  EXPECT_EQ(storeRamp(20001, 0.0F, 1), -1);  // a replacement may use its own room, no more
  EXPECT_EQ(storeRamp(19991, 0.0F), -1);
  EXPECT_EQ(store().VSCNT, 1);
  // A refused put uses up no identifier.
  EXPECT_EQ(store().VSNEXT, 2);
  EXPECT_EQ(storeRamp(10, 0.0F), 2);  // exactly full
  EXPECT_EQ(store().VSRUSE, 20000);

  DWKDAT(-1);
  for (int i = 1; i <= 100; ++i) ASSERT_EQ(storeRamp(1, 0.0F), i);
  EXPECT_EQ(storeRamp(1, 0.0F), -1);
  int id = 0;
  int status = -9;
  DWWVPT(id, std::vector<std::string>{"a"}, 1, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(store().VSCNT, 100);
  // Replacing an item with another length is still possible in a full table.
  EXPECT_EQ(storeRamp(2, 5.0F, 50), 50);
  EXPECT_EQ(readAll(50), (std::vector<float>{5.0F, 6.0F}));

  DWKDAT(-1);
  // One-character texts padded to width 50 fill the pool: 1000 x 50 = 50000.
  const std::vector<std::string> many(1000, "x");
  DWWVPT(id, many, 50, status);  // exactly 50000 characters
  EXPECT_EQ(status, 0);
  int more = 0;
  DWWVPT(more, std::vector<std::string>{"y"}, 1, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(store().VSCNT, 1);
  EXPECT_EQ(store().VSTUSE, 50000);
}

TEST_F(ValueStoreTest, ReplacingAMissingItemOrOneOfTheOtherKindGivesStatusTwo) {
  ASSERT_EQ(storeRamp(2, 0.0F), 1);
  // Item 1 holds reals, and a put of texts cannot change its kind.
  int id = 1;
  int status = -9;
  DWWVPT(id, std::vector<std::string>{"a"}, 1, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(storeRamp(2, 0.0F, 7), -2);
}

TEST_F(ValueStoreTest, ReadingDeliversWhatIsThereFromTheFirstIndexAndNoMoreThanTheReceiverHolds) {
  ASSERT_EQ(storeRamp(5, 1.0F), 1);  // 1 2 3 4 5
  // A first index below 1 counts as 1 without shortening the request: -3 with 1 wanted gives the
  // first value. From 4 there are 5 - 4 + 1 = 2 left; behind the end or with a negative count
  // nothing is delivered, yet the status is 0. In the last row the room of 3 decides.
  const struct {
    int first;
    int wanted;
    std::size_t room;
    int delivered;
    float firstValue;
  } cases[] = {
      {1, 5, 5, 5, 1.0F}, {0, 2, 5, 2, 1.0F}, {-3, 1, 5, 1, 1.0F}, {4, 5, 5, 2, 4.0F},
      {6, 3, 5, 0, 0.0F}, {9, 3, 5, 0, 0.0F}, {2, -1, 5, 0, 0.0F}, {1, 5, 3, 3, 1.0F},
  };
  for (const auto& c : cases) {
    std::vector<float> out(c.room, 0.0F);
    int count = c.wanted;
    int status = -9;
    DWWVGR(1, c.first, count, out, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count, c.delivered) << c.first << " " << c.wanted;
    EXPECT_EQ(out[0], c.firstValue) << c.first << " " << c.wanted;
  }
  std::vector<float> out(2);
  int count = 2;
  int status = -9;
  int textId = 0;
  DWWVPT(textId, std::vector<std::string>{"t"}, 1, status);
  DWWVGR(textId, 1, count, out, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(count, 0);
}

TEST_F(ValueStoreTest, TextsAreReadIntoTheReceiversWidthAndANarrowerReceiverCutsThemWithStatusFour) {
  int id = 0;
  int status = -9;
  DWWVPT(id, std::vector<std::string>{"Alpha", "Beta", "Gamma"}, 6, status);
  // A wider receiver is padded with blanks. One of width 3 cuts the texts but still gets them:
  // status 4 is a notice, not a refusal.
  const struct {
    int width;
    int status;
    const char* second;
  } cases[] = {{6, 0, "Beta  "}, {8, 0, "Beta    "}, {3, 4, "Bet"}};
  for (const auto& c : cases) {
    std::vector<std::string> out(3, "old");
    int count = 2;
    DWWVGT(id, 2, count, out, c.width, status);
    EXPECT_EQ(status, c.status) << c.width;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[0], c.second) << c.width;
    EXPECT_EQ(out[1].substr(0, 3), "Gam");
    EXPECT_EQ(out[2], "old");
  }
  int count = 1;
  DWWVGT(storeRamp(1, 0.0F), 1, count, std::span<std::string>(), 6, status);
  EXPECT_EQ(status, 2);
}

}  // namespace
}  // namespace kestra
