// Tests of dynamic arrays: blocks of 5000 values, gets and puts across
// blocks, replacement, text arrays, counts, and the bounds of the caller's
// arrays.
#include <array>
#include <numeric>
#include <vector>

#include "database/internal.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::kUnit;

class DynamicTest : public dstest::DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    newDatabase();
    DSTAB(tab_, "OBJ", JINIT, "");
    DSDYFLD(ints_, "OBJ.INTS", JIARD, "");
    DSDYFLD(dbls_, "OBJ.DBLS", JDARD, "");
    DSDYFLD(texts_, "OBJ.TEXTS", JCARD, "");
    endSchema();
    int ierr = 0;
    DSDYINIT(tab_, rec_, ierr);
    ASSERT_EQ(ierr, 0);
  }

  int blocks() {
    int n = 0;
    DSNREC(varTab(), n);
    return n;
  }
  int varTab() {
    int t = 0, f = 0, k = 0, ierr = 0;
    DSFLDID("VAR", t, f, k, ierr);
    return t;
  }

  int tab_ = 0, ints_ = 0, dbls_ = 0, texts_ = 0, rec_ = -1;
};

TEST_F(DynamicTest, NewRecordHasEmptyPointers) {
  std::array<int, 6> p{};
  dsGetInts(tab_, rec_, dbls_, p);
  EXPECT_EQ(p[0], JDARD);
  EXPECT_EQ(p[1], -1);
  EXPECT_EQ(p[2], varTab());
  EXPECT_EQ(p[4], 0);
  EXPECT_EQ(p[5], -1);
  int la = 0, lu = 0, sd = 0, su = 0;
  DSDYCNT(tab_, rec_, dbls_, la, lu, sd, su);
  EXPECT_EQ(la, 0);
  EXPECT_EQ(lu, -1);
  // Appending nothing leaves the pointer empty.
  int n = 0;
  std::vector<double> none;
  DEDYAD(JAPP, tab_, rec_, dbls_, 1, n, none);
  dsGetInts(tab_, rec_, dbls_, p);
  EXPECT_EQ(p[1], -1);
}

// A new record's empty pointers count the translations of one checked put
// each, as when they are written one by one.
TEST_F(DynamicTest, NewRecordPointersCountAsSeparatePuts) {
  int byOne = -1, ierr = 0;
  int before = IC(kACPAG);
  DSRECN(tab_, byOne, ierr);
  ASSERT_EQ(ierr, 0);
  for (const auto& [field, kind] : {std::pair{ints_, JIARD}, {dbls_, JDARD}, {texts_, JCARD}})
    DEDYIF(tab_, field, byOne, kind);
  const int oneByOne = IC(kACPAG) - before;
  int together = -1;
  before = IC(kACPAG);
  DSDYINIT(tab_, together, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(IC(kACPAG) - before, oneByOne);
  for (const int rec : {byOne, together}) {
    std::array<int, 6> p{};
    dsGetInts(tab_, rec, texts_, p);
    EXPECT_EQ(p[0], JCARD);
    EXPECT_EQ(p[1], -1);
  }
}

// A pointer whose words leave the new record's body (a damaged field
// offset over the record's last word) makes the record's next check find
// the damage, as a put of its own would.
TEST_F(DynamicTest, APointerOverTheRecordsEndIsADamagedFile) {
  const long long len = IC(dsLocate(rec_, 0, "TEST") + kRecLength);
  EXPECT_EXIT(
      {
        dstest::messagesToStderr();
        FLD(ints_, kIOFLD) = static_cast<int>(len - 6);
        int rec = -1;
        int ierr = 0;
        DSDYINIT(tab_, rec, ierr);
      },
      ::testing::ExitedWithCode(1), "DAMAGED DATABASE FILE detected in DSICAD");
}

// A change of a record's dynamic array is a change of the record: answers
// kept from its table are read again, also after texts written in place.
TEST_F(DynamicTest, ArrayChangesMoveTheTablesWriteStamp) {
  long long before = dsTableWriteStamp(tab_);
  std::vector<double> values = {1.0, 2.0};
  int n = 2;
  DEDYAD(JAPP, tab_, rec_, dbls_, 1, n, values);
  EXPECT_NE(dsTableWriteStamp(tab_), before) << "an append";
  std::vector<std::string> texts = {"one", "two"};
  DEDYAC(JAPP, tab_, rec_, texts_, 1, n, texts, 8);
  before = dsTableWriteStamp(tab_);
  std::vector<std::string> other = {"three"};
  int one = 1;
  DEDYAC(JPUT, tab_, rec_, texts_, 2, one, other, 8);
  EXPECT_NE(dsTableWriteStamp(tab_), before) << "a text put in place";
  std::vector<std::string> back(2);
  DEDYAC(JGET, tab_, rec_, texts_, 1, n, back, 8);
  EXPECT_EQ(back[1].substr(0, 5), "three");
}

// A record's link to its first block is read from the file: a link to a
// record of another table, or to no record at all, is a damaged file, never
// reported as the caller's programming error.
TEST_F(DynamicTest, ALinkToNoBlockIsADamagedFile) {
  std::vector<double> values = {1.0, 2.0, 3.0};
  int n = 3;
  DEDYAD(JAPP, tab_, rec_, dbls_, 1, n, values);
  std::array<int, 6> p{};
  dsGetInts(tab_, rec_, dbls_, p);
  ASSERT_NE(p[1], -1);
  for (const int bad : {rec_, 8, p[1] + 8}) {
    std::array<int, 6> damaged = p;
    damaged[1] = bad;
    dsPutInts(tab_, rec_, dbls_, damaged);
    std::vector<double> got(3);
    EXPECT_EXIT(
        {
          dstest::messagesToStderr();
          int m = 3;
          DEDYAD(JGET, tab_, rec_, dbls_, 1, m, got);
        },
        ::testing::ExitedWithCode(1), "DAMAGED DATABASE FILE detected in DEDYxx")
        << bad;
  }
  dsPutInts(tab_, rec_, dbls_, p);
  std::vector<double> got(3);
  n = 3;
  DEDYAD(JGET, tab_, rec_, dbls_, 1, n, got);
  EXPECT_EQ(got, values);
}

// The kinds of the block table's fields are read from the file's dictionary:
// one that cannot be a field of a record is a damaged file.
TEST_F(DynamicTest, ABlockFieldOfADamagedKindIsADamagedFile) {
  std::vector<double> values = {1.0, 2.0, 3.0};
  int n = 3;
  DEDYAD(JAPP, tab_, rec_, dbls_, 1, n, values);
  int t = 0, f = 0, k = 0, ierr = 0;
  DSFLDID("VAR.DBL", t, f, k, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EXIT(
      {
        dstest::messagesToStderr();
        FLD(f, kKDFLD) = JIARD;
        std::vector<double> got(3);
        int m = 3;
        DEDYAD(JGET, tab_, rec_, dbls_, 1, m, got);
      },
      ::testing::ExitedWithCode(1), "DAMAGED DATABASE FILE detected in DEDYxx");
}

TEST_F(DynamicTest, DoublesAcrossBlocks) {
  std::vector<double> values(12000);
  std::iota(values.begin(), values.end(), 1.0);
  int n = 12000;
  DEDYAD(JAPP, tab_, rec_, dbls_, 1, n, values);
  EXPECT_EQ(blocks(), 3);
  int count = 0;
  EXPECT_EQ(DSDYNUM(tab_, rec_, dbls_, count), 12000);
  std::vector<double> got(3);
  n = 3;
  DEDYAD(JGET, tab_, rec_, dbls_, 4999, n, got);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(got, (std::vector<double>{4999, 5000, 5001}));
  std::vector<double> all(12000);
  n = 0;
  DEDYAD(JGET, tab_, rec_, dbls_, 0, n, all);
  EXPECT_EQ(n, 12000);
  EXPECT_EQ(all, values);
  std::vector<double> tail(11991);
  n = 0;
  DEDYAD(JGET, tab_, rec_, dbls_, 10, n, tail);
  EXPECT_EQ(n, 11991);
  EXPECT_EQ(tail.front(), 10.0);
  EXPECT_EQ(tail.back(), 12000.0);
  // Overwriting across a block boundary.
  std::vector<double> patch = {-1, -2, -3};
  n = 3;
  DEDYAD(JPUT, tab_, rec_, dbls_, 4999, n, patch);
  n = 3;
  DEDYAD(JGET, tab_, rec_, dbls_, 4999, n, got);
  EXPECT_EQ(got, patch);
  // Storing beyond the end changes nothing.
  n = 3;
  clearLines();
  DEDYAD(JPUT, tab_, rec_, dbls_, 11999, n, patch);
  EXPECT_NE(messages().find("ERROR: JPUT, Storing beyond the allocated area"), std::string::npos);
  n = 2;
  DEDYAD(JGET, tab_, rec_, dbls_, 11999, n, got);
  EXPECT_EQ(got[0], 11999.0);
  EXPECT_EQ(got[1], 12000.0);
  // Replacing by ten values leaves one block.
  n = 10;
  DEDYAD(5, tab_, rec_, dbls_, 1, n, values);
  EXPECT_EQ(blocks(), 1);
  EXPECT_EQ(DSDYNUM(tab_, rec_, dbls_, count), 10);
  int la = 0, lu = 0, sd = 0, su = 0;
  DSDYCNT(tab_, rec_, dbls_, la, lu, sd, su);
  EXPECT_EQ(la, 10);
  EXPECT_EQ(lu, 10);
}

TEST_F(DynamicTest, GetsAreBoundedByTheCallersArray) {
  std::vector<int> values(20);
  std::iota(values.begin(), values.end(), 100);
  int n = 20;
  DEDYIA(JAPP, tab_, rec_, ints_, 1, n, values);
  std::array<int, 5> room{};
  n = 0;
  DEDYIA(JGET, tab_, rec_, ints_, 1, n, room);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(room[4], 104);
  // Asking past the end from a later position delivers what there is,
  // reports it and leaves N as asked.
  std::vector<int> big(50, 0);
  n = 15;
  clearLines();
  DEDYIA(JGET, tab_, rec_, ints_, 11, n, big);
  EXPECT_EQ(n, 15);
  EXPECT_NE(messages().find("ERROR: REQUESTED LENGTH OF DATA IS TOO BIG"), std::string::npos);
  EXPECT_EQ(big[9], 119);
  EXPECT_EQ(big[10], 0);
  // From the first position, more than the count is simply all of it.
  clearLines();
  n = 40;
  DEDYIA(JGET, tab_, rec_, ints_, 1, n, big);
  EXPECT_EQ(n, 20);
  EXPECT_EQ(messages(), "");
  // A put never reads beyond the caller's values: an N beyond them is
  // refused with a message and nothing is stored.
  std::array<int, 2> two = {1, 2};
  n = 30;
  clearLines();
  DEDYIA(JAPP, tab_, rec_, ints_, 1, n, two);
  EXPECT_NE(messages().find("ERROR: DEDYIA, N = 30 is larger than the array passed (2 values)"),
            std::string::npos)
      << messages();
  int count = 0;
  EXPECT_EQ(DSDYNUM(tab_, rec_, ints_, count), 20);
}

TEST_F(DynamicTest, WrongKindAndWrongPosition) {
  std::array<int, 2> v = {1, 2};
  int n = 2;
  DEDYIA(JAPP, tab_, rec_, dbls_, 1, n, v);
  EXPECT_NE(messages().find("ERROR: DEDYIA can only access integer fields"), std::string::npos);
  DEDYIA(JPUT, tab_, rec_, ints_, 2, n, v);
  EXPECT_NE(messages().find("ERROR: JPUT, Creating a new record with wrong IPOS"), std::string::npos);
  std::array<double, 1> d{};
  DEDYAD(JGET, tab_, rec_, ints_, 1, n, d);
  EXPECT_NE(messages().find("ERROR: DEDYAD can only access DOUBLE  fields"), std::string::npos);
}

TEST_F(DynamicTest, TextArrays) {
  std::vector<std::string> texts = {"ALPHA", "BETA", "GAMMA"};
  int n = 3;
  DEDYAC(JPUT, tab_, rec_, texts_, 1, n, texts, 8);
  EXPECT_EQ(blocks(), 3);
  std::vector<std::string> got(3);
  n = 0;
  DEDYAC(JGET, tab_, rec_, texts_, 0, n, got, 8);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(got, texts);
  std::vector<std::string> one = {"DELTA"};
  n = 1;
  DEDYAC(JPUT, tab_, rec_, texts_, 2, n, one, 8);
  n = 1;
  DEDYAC(JGET, tab_, rec_, texts_, 2, n, got, 8);
  EXPECT_EQ(got[0], "DELTA");
  n = 1;
  DEDYAC(JPUT, tab_, rec_, texts_, 1, n, one, 12);
  EXPECT_NE(messages().find("ERROR: JPUT, An entry in the array has wrong length"), std::string::npos);
  n = 1;
  DEDYAC(JGET, tab_, rec_, texts_, 1, n, got, 4);
  EXPECT_NE(messages().find("ERROR: JGET, An entry in the array is too short"), std::string::npos);
  n = 0;
  DEDYAC(JPUT, tab_, rec_, texts_, 1, n, one, 8);
  EXPECT_NE(messages().find("ERROR: JPUT, N is ZERO"), std::string::npos);
  // Deleting the record frees its arrays.
  DSRECDD(tab_, rec_);
  EXPECT_EQ(blocks(), 0);
}

// A text array holds one element a block, and a positioned read finds its
// block through what earlier reads of the array learnt of the chain. Over
// chains spanning many pages, after appends, rewrites, replacements, the
// deletion of other blocks and a reopening, each element read on its own, in
// any order and alternating between two arrays, is the element the whole
// array read from its start holds, and the one written.
TEST_F(DynamicTest, TextPositionedReadsAgreeWithTheWholeArray) {
  int ierr = 0;
  int other = -1;
  DSDYINIT(tab_, other, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<std::string> mine;
  std::vector<std::string> theirs;
  auto text = [](char tag, int k) { return std::string(1, tag) + std::to_string(k); };
  auto append = [&](int rec, std::vector<std::string>& held, char tag, int count) {
    std::vector<std::string> more;
    for (int k = 0; k < count; ++k)
      more.push_back(text(tag, static_cast<int>(held.size() + more.size()) + 1));
    int n = count;
    DEDYAC(JAPP, tab_, rec, texts_, 1, n, more, 8);
    held.insert(held.end(), more.begin(), more.end());
  };
  auto at = [&](int rec, int pos) {
    std::vector<std::string> one(1);
    int n = 1;
    DEDYAC(JGET, tab_, rec, texts_, pos, n, one, 8);
    return n == 1 ? one[0] : std::string("(none)");
  };
  auto check = [&](int rec, const std::vector<std::string>& held, const char* when) {
    SCOPED_TRACE(when);
    const int count = static_cast<int>(held.size());
    std::vector<std::string> whole(held.size());
    int n = 0;
    DEDYAC(JGET, tab_, rec, texts_, 0, n, whole, 8);
    ASSERT_EQ(n, count);
    ASSERT_EQ(whole, held);
    // Backwards, forwards by strides, and a run of three from the middle.
    for (int pos = count; pos >= 1; pos -= 7)
      ASSERT_EQ(at(rec, pos), held[static_cast<std::size_t>(pos - 1)]);
    for (int pos = 1; pos <= count; pos += 5)
      ASSERT_EQ(at(rec, pos), held[static_cast<std::size_t>(pos - 1)]);
    std::vector<std::string> run(3);
    n = 3;
    DEDYAC(JGET, tab_, rec, texts_, count / 2, n, run, 8);
    ASSERT_EQ(n, 3);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(run[static_cast<std::size_t>(k)], held[static_cast<std::size_t>(count / 2 - 1 + k)]);
    EXPECT_EQ(at(rec, count + 1), "(none)");
  };
  // Appends in steps, each read between: the chains cross many pages.
  for (int step = 0; step < 4; ++step) {
    append(rec_, mine, 'A', 200);
    append(other, theirs, 'B', 150);
    EXPECT_EQ(at(rec_, static_cast<int>(mine.size())), mine.back());
    EXPECT_EQ(at(other, static_cast<int>(theirs.size())), theirs.back());
  }
  EXPECT_GT(dsCurrentPageCount(), 3);
  check(rec_, mine, "appended");
  check(other, theirs, "appended, the other array");
  // Rewrites in place, at the last element read and beyond it.
  std::vector<std::string> two = {"W1", "W2"};
  int n = 2;
  DEDYAC(JPUT, tab_, rec_, texts_, 401, n, two, 8);
  mine[400] = "W1";
  mine[401] = "W2";
  check(rec_, mine, "rewritten");
  // The other array replaced by a shorter one: blocks deleted and taken again.
  theirs.clear();
  std::vector<std::string> fresh;
  for (int k = 1; k <= 90; ++k) fresh.push_back(text('C', k));
  n = 90;
  DEDYAC(5, tab_, other, texts_, 1, n, fresh, 8);
  theirs = fresh;
  check(other, theirs, "replaced");
  check(rec_, mine, "after the other array was replaced");
  // The other record deleted with its array, and a new record takes its room.
  DSRECDD(tab_, other);
  int again = -1;
  DSDYINIT(tab_, again, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<std::string> third;
  append(again, third, 'D', 120);
  check(again, third, "a new record");
  check(rec_, mine, "after a record was deleted");
  // This array replaced by itself reversed, then read again after a reopening.
  std::vector<std::string> reversed(mine.rbegin(), mine.rend());
  n = static_cast<int>(reversed.size());
  DEDYAC(5, tab_, rec_, texts_, 1, n, reversed, 8);
  mine = reversed;
  check(rec_, mine, "reversed");
  const int rec = rec_;
  closeFile();
  reopen();
  check(rec, mine, "reopened");
  // An append after only the start of the chain was read.
  closeFile();
  reopen();
  EXPECT_EQ(at(rec, 3), mine[2]);
  append(rec, mine, 'E', 10);
  check(rec, mine, "appended after a partial read");
}

TEST_F(DynamicTest, ArraysSurviveReopening) {
  std::vector<int> values(7000);
  std::iota(values.begin(), values.end(), -3000);
  int n = 7000;
  DEDYIA(JAPP, tab_, rec_, ints_, 1, n, values);
  const int rec = rec_;
  closeFile();
  reopen();
  std::vector<int> got(7000);
  n = 0;
  DEDYIA(JGET, tab_, rec, ints_, 0, n, got);
  EXPECT_EQ(n, 7000);
  EXPECT_EQ(got, values);
}

TEST_F(DynamicTest, IntegerArraysInBlocksOfFiveThousand) {
  int t = 0, point = 0, values = 0, kind = 0, ierr = 0;
  DSFLDID("VAR.POINT", t, point, kind, ierr);
  DSFLDID("VAR.INT", t, values, kind, ierr);
  auto blockLengths = [&] {
    std::array<int, 6> p{};
    dsGetInts(tab_, rec_, ints_, p);
    std::vector<int> lengths;
    for (int b = p[1]; b != -1; b = dsGetInt(t, b, point)) {
      int la = 0, lu = 0, sd = 0, su = 0;
      DSFLDL(t, b, values, la, lu, sd, su);
      lengths.push_back(lu);
    }
    return lengths;
  };
  std::vector<int> none(3, -7);
  int n = 5;
  DEDYIA(JGET, tab_, rec_, ints_, 1, n, none);
  EXPECT_EQ(n, 0);
  std::vector<int> v(12000);
  std::iota(v.begin(), v.end(), 1);
  n = 12000;
  DEDYIA(JAPP, tab_, rec_, ints_, 1, n, v);
  EXPECT_EQ(blockLengths(), (std::vector<int>{5000, 5000, 2000}));
  std::vector<int> ten(10);
  std::iota(ten.begin(), ten.end(), 12001);
  n = 10;
  DEDYIA(JAPP, tab_, rec_, ints_, 1, n, ten);
  EXPECT_EQ(blockLengths(), (std::vector<int>{5000, 5000, 2000, 10}));
  int count = 0;
  EXPECT_EQ(DSDYNUM(tab_, rec_, ints_, count), 12010);
  std::vector<int> three(3);
  n = 3;
  DEDYIA(JGET, tab_, rec_, ints_, 4999, n, three);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(three, (std::vector<int>{4999, 5000, 5001}));
  std::vector<int> five = {-1, -2, -3, -4, -5};
  n = 5;
  DEDYIA(JPUT, tab_, rec_, ints_, 4997, n, five);
  std::vector<int> all(12010);
  for (const auto& [ipos, asked] : std::array<std::pair<int, int>, 3>{{{0, 7}, {1, 0}, {1, 20000}}}) {
    std::fill(all.begin(), all.end(), 0);
    n = asked;
    clearLines();
    DEDYIA(JGET, tab_, rec_, ints_, ipos, n, all);
    EXPECT_EQ(n, 12010) << ipos << " " << asked;
    EXPECT_EQ(messages(), "");
    EXPECT_EQ(all[4995], 4996);
    EXPECT_EQ(all[4996], -1);
    EXPECT_EQ(all[4999], -4);
    EXPECT_EQ(all[5000], -5);
    EXPECT_EQ(all[5001], 5002);
    EXPECT_EQ(all[12009], 12010);
  }
  EXPECT_EQ(DSDYNUM(tab_, rec_, ints_, count), 12010);
  // Replacing by nothing leaves the empty pointer and no blocks.
  n = 0;
  DEDYIA(5, tab_, rec_, ints_, 1, n, v);
  std::array<int, 6> p{};
  dsGetInts(tab_, rec_, ints_, p);
  EXPECT_EQ(p, (std::array<int, 6>{JIARD, -1, varTab(), values, 0, -1}));
  EXPECT_EQ(blocks(), 0);
}

TEST_F(DynamicTest, BadArgumentsAreReportedAndChangeNothing) {
  std::array<int, 10> ten{};
  std::iota(ten.begin(), ten.end(), 1);
  int n = 10;
  DEDYIA(JAPP, tab_, rec_, ints_, 1, n, ten);
  struct Case {
    int jcode;
    int ipos;
    int n;
    const char* message;
  };
  const std::vector<Case> cases = {
      {JPUT, 1, 11, "ERROR: DEDYIA, N = 11 is larger than the array passed (10 values)"},
      {JAPP, 1, 11, "ERROR: DEDYIA, N = 11 is larger than the array passed (10 values)"},
      {5, 1, 11, "ERROR: DEDYIA, N = 11 is larger than the array passed (10 values)"},
      {JPUT, 1, -1, "ERROR: DEDYIA, N = -1 is negative"},
      {JGET, 1, -3, "ERROR: DEDYIA, N = -3 is negative"},
      {JAPP, 1, -2, "ERROR: DEDYIA, N = -2 is negative"},
      {7, 1, 1, "ERROR: DEDYIA, illegal value of JCODE = 7"},
      {0, 1, 1, "ERROR: DEDYIA, illegal value of JCODE = 0"},
      {JPUT, 0, 1, "ERROR: DEDYIA, IPOS = 0 is below 1"},
      {JPUT, -4, 1, "ERROR: DEDYIA, IPOS = -4 is below 1"},
      {JGET, -1, 1, "ERROR: DEDYIA, IPOS = -1 is below 1"},
  };
  for (const Case& c : cases) {
    clearLines();
    std::array<int, 10> values{};
    values.fill(99);
    int cn = c.n;
    DEDYIA(c.jcode, tab_, rec_, ints_, c.ipos, cn, values);
    EXPECT_NE(messages().find(c.message), std::string::npos) << c.message << "\n" << messages();
    EXPECT_EQ(cn, c.n) << c.message;
    int count = 0;
    EXPECT_EQ(DSDYNUM(tab_, rec_, ints_, count), 10) << c.message;
  }
  // The stored values are untouched.
  std::array<int, 10> got{};
  n = 0;
  DEDYIA(JGET, tab_, rec_, ints_, 1, n, got);
  EXPECT_EQ(got, ten);
  // A get of more than the caller's array delivers what fits and says so.
  std::array<int, 4> four{};
  n = 0;
  clearLines();
  DEDYIA(JGET, tab_, rec_, ints_, 1, n, four);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(four, (std::array<int, 4>{1, 2, 3, 4}));
  EXPECT_NE(messages().find("ERROR: DEDYIA, 10 values asked for, the array passed holds 4"),
            std::string::npos)
      << messages();
}

// A new record's dynamic arrays follow the schema of the file it is made in:
// another file whose table of the same number has other array fields, or
// the same file reopened, gives each new record exactly its own fields.
TEST_F(DynamicTest, NewRecordsTakeTheArrayFieldsOfTheirOwnFile) {
  auto pointerKind = [](int tab, int rec, int field) {
    std::array<int, 6> p{};
    dsGetInts(tab, rec, field, p);
    return p[0];
  };
  EXPECT_EQ(pointerKind(tab_, rec_, texts_), JCARD);
  closeFile();
  // As many array fields, of other kinds in another order.
  newDatabase("other.dat");
  int tab = 0, a = 0, b = 0, c = 0;
  DSTAB(tab, "OBJ", JINIT, "");
  DSDYFLD(a, "OBJ.A", JCARD, "");
  DSDYFLD(b, "OBJ.B", JIARD, "");
  DSDYFLD(c, "OBJ.C", JDARD, "");
  endSchema();
  ASSERT_EQ(tab, tab_);
  ASSERT_EQ(a, ints_);
  int rec = -1, ierr = 0;
  DSDYINIT(tab, rec, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(pointerKind(tab, rec, a), JCARD);
  EXPECT_EQ(pointerKind(tab, rec, b), JIARD);
  EXPECT_EQ(pointerKind(tab, rec, c), JDARD);
  closeFile();
  reopen();
  rec = -1;
  DSDYINIT(tab_, rec, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(pointerKind(tab_, rec, ints_), JIARD);
  EXPECT_EQ(pointerKind(tab_, rec, dbls_), JDARD);
  EXPECT_EQ(pointerKind(tab_, rec, texts_), JCARD);
}
}  // namespace
}  // namespace kestra
