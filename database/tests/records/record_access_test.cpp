// Tests of the generic record access: scalar, array and text moves with
// their bounds, variable-length fields and their headers, 7-bit texts, the
// checks of each check level, key puts that move index entries, the entry
// table, and misuse stops with their exit codes.
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "database/common_area.hpp"
#include "database/internal.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/key_index.hpp"
#include "database/records/record_access.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using ::testing::ExitedWithCode;

std::string pad16(std::string s) {
  s.resize(16, ' ');
  return s;
}

struct Fields {
  int tab = 0, other = 0, vtab = 0;
  int i = 0, r = 0, d = 0, ia = 0, ra = 0, da = 0, c = 0, ca = 0, ik = 0, ck = 0, ak = 0, dyn = 0,
      inOther = 0;
  int vi = 0, vr = 0, vd = 0, vc = 0, vca = 0;
};

class AccessTest : public dstest::DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    if (frames() > 0) DSINIT(1, 4, 4, 8, 5, 6, 14, (frames() + 1) * JLNPAG);
    newDatabase();
    int none = JNONE;
    DSTAB(f_.tab, "OBJ", JINIT, "");
    DSFLD(f_.i, "OBJ.I", JIVAR, none, JNONE, JNONE, JNONE, "");
    DSFLD(f_.r, "OBJ.R", JRVAR, none, JNONE, JNONE, JNONE, "");
    DSFLD(f_.d, "OBJ.D", JDVAR, none, JNONE, JNONE, JNONE, "");
    DSFLD(f_.ia, "OBJ.IA", JIARF, none, JNONE, 10, JNONE, "");
    DSFLD(f_.ra, "OBJ.RA", JRARF, none, JNONE, 5, JNONE, "");
    DSFLD(f_.da, "OBJ.DA", JDARF, none, JNONE, 5, JNONE, "");
    DSFLD(f_.c, "OBJ.C", JCVAF, none, JNONE, JNONE, 12, "");
    DSFLD(f_.ca, "OBJ.CA", JCAFF, none, JNONE, 3, 6, "");
    int ik = 0;
    DSFLD(f_.ik, "OBJ.IK", JIKEY, ik, 4, JNONE, JNONE, "");
    ik = 0;
    DSFLD(f_.ck, "OBJ.CK", JCKEY, ik, 4, JNONE, 16, "");
    ik = 0;
    DSFLD(f_.ak, "OBJ.AK", JIAKY, ik, 4, 2, JNONE, "");
    ik = 0;
    DSFLD(f_.dyn, "OBJ.DYN", JIARD, ik, 4, JNONE, JNONE, "");
    DSTAB(f_.other, "OTH", JINIT, "");
    DSFLD(f_.inOther, "OTH.I", JIVAR, none, JNONE, JNONE, JNONE, "");
    DSTAB(f_.vtab, "VARL", JINIT, "");
    DSFLD(f_.vi, "VARL.I", JIARV, none, JNONE, JNONE, JNONE, "");
    DSFLD(f_.vr, "VARL.R", JRARV, none, JNONE, JNONE, JNONE, "");
    DSFLD(f_.vd, "VARL.D", JDARV, none, JNONE, JNONE, JNONE, "");
    DSFLD(f_.vc, "VARL.C", JCVAV, none, JNONE, JNONE, JNONE, "");
    DSFLD(f_.vca, "VARL.CA", JCAVF, none, JNONE, JNONE, 8, "");
    endSchema();
  }

  int newRecord() {
    int a = -1, ierr = 0;
    DSRECN(f_.tab, a, ierr);
    EXPECT_EQ(ierr, 0);
    return a;
  }

  // A VARL record with room for 6 integers, 4 reals, 3 doubles, 10
  // characters and 2 texts.
  int newVariable() {
    const std::array<int, 5> sizes = {6, 4, 3, 10, 2};
    const std::array<int, 5> fields = {f_.vi, f_.vr, f_.vd, f_.vc, f_.vca};
    int a = -1, ierr = 0;
    DSRECV(f_.vtab, 5, sizes, fields, a, ierr);
    EXPECT_EQ(ierr, 0);
    return a;
  }

  static void setLevel(int level) { IC(kICHCK) = level; }
  // Page frames of the page area; 0 for the default.
  virtual int frames() const { return 0; }

  Fields f_;
};

TEST_F(AccessTest, ScalarsRoundTripAndJnoneLeavesAPositionOut) {
  const int a = newRecord();
  int iv = -123456;
  float rv = 2.5f;
  double dv = -1.0 / 3.0;
  DSXIS1(JPUT, f_.tab, a, f_.i, iv);
  DSXRS1(JPUT, f_.tab, a, f_.r, rv);
  DSXDS1(JPUT, f_.tab, a, f_.d, dv);
  int i1 = 0, i2 = 77;
  DSXIS2(JGET, f_.tab, a, f_.i, i1, JNONE, i2);
  EXPECT_EQ(i1, -123456);
  EXPECT_EQ(i2, 77);
  // A put with the second position left out writes only the first field.
  int w1 = 5, w2 = 999;
  DSXIS2(JPUT, f_.tab, a, f_.i, w1, JNONE, w2);
  float r = 0;
  double d = 0;
  DSXRS1(JGET, f_.tab, a, f_.r, r);
  DSXDS1(JGET, f_.tab, a, f_.d, d);
  DSXIS1(JGET, f_.tab, a, f_.i, i1);
  EXPECT_EQ(i1, 5);
  EXPECT_EQ(r, 2.5f);
  EXPECT_EQ(d, -1.0 / 3.0);
  // A mixed entry moves its fields by class: I I IA C.
  std::array<int, 10> arr{};
  std::iota(arr.begin(), arr.end(), 1);
  int n = 10;
  std::string text = "MIXED";
  int l = 5;
  int x = 11;
  DSXM13(JPUT, f_.tab, a, f_.i, x, JNONE, x, f_.ia, arr, n, f_.c, text, l);
  std::array<int, 10> back{};
  std::string t(12, '?');
  int y = 0, z = -9;
  DSXM13(JGET, f_.tab, a, f_.i, y, JNONE, z, f_.ia, back, n, f_.c, t, l);
  EXPECT_EQ(y, 11);
  EXPECT_EQ(z, -9);
  EXPECT_EQ(back, arr);
  EXPECT_EQ(t.substr(0, 8), "MIXED   ");
}

// Answers kept from a table's records are read again once its write stamp
// moves: every kind of change of a record must move its own table's stamp,
// and a read must move none.
TEST_F(AccessTest, EveryChangeOfARecordMovesItsTablesWriteStamp) {
  const int a = newRecord();
  const int gone = newRecord();
  int v = 7;
  int read = 0;
  const struct {
    const char* change;
    std::function<void()> make;
  } changes[] = {
      {"a new record", [&] { newRecord(); }},
      {"a field put", [&] { DSXIS1(JPUT, f_.tab, a, f_.i, v); }},
      {"a text put", [&] { dsPutText(f_.tab, a, f_.c, "NEW TEXT"); }},
      {"a key put", [&] { dsPutInt(f_.tab, a, f_.ik, 42); }},
      {"own words put",
       [&] {
         dsPutInts(f_.tab, a, f_.ia, std::array<int, 2>{1, 2});
       }},
      {"a record deleted", [&] { DSRECD(f_.tab, gone); }},
  };
  for (const auto& c : changes) {
    const long long before = dsTableWriteStamp(f_.tab);
    const long long other = dsTableWriteStamp(f_.other);
    c.make();
    EXPECT_NE(dsTableWriteStamp(f_.tab), before) << c.change;
    EXPECT_EQ(dsTableWriteStamp(f_.other), other) << c.change;
  }
  const long long before = dsTableWriteStamp(f_.tab);
  DSXIS1(JGET, f_.tab, a, f_.i, read);
  EXPECT_EQ(read, 7);
  EXPECT_EQ(dsGetInt(f_.tab, a, f_.ik), 42);
  EXPECT_EQ(dsTableWriteStamp(f_.tab), before) << "reads";
}

// The database's own word moves: a short put replaces the first words of an
// array and keeps the others, a key array put moves the record in its index.
TEST_F(AccessTest, OwnWordsPutReplacesTheFirstWordsAndKeepsTheRest) {
  const int a = newRecord();
  std::array<int, 10> ten{};
  std::iota(ten.begin(), ten.end(), 1);
  dsPutInts(f_.tab, a, f_.ia, ten);
  dsPutInts(f_.tab, a, f_.ia, std::array<int, 2>{70, 80});
  std::array<int, 10> back{};
  dsGetInts(f_.tab, a, f_.ia, back);
  EXPECT_EQ(back, (std::array<int, 10>{70, 80, 3, 4, 5, 6, 7, 8, 9, 10}));
  const std::array<int, 2> key = {5, 6};
  dsPutInts(f_.tab, a, f_.ak, key);
  int position = 0, found = -1;
  DSKIA1(f_.tab, f_.ak, JNONE, key, 2, position, found);
  EXPECT_EQ(found, a);
}

TEST_F(AccessTest, ArrayGetsAreBoundedByTheCallersLength) {
  const int a = newRecord();
  std::array<int, 10> ten{};
  std::iota(ten.begin(), ten.end(), 100);
  int n = 10;
  DSXIA1(JPUT, f_.tab, a, f_.ia, ten, n);
  std::array<int, 6> room = {-1, -1, -1, -1, -1, -1};
  n = 0;
  DSXIA1(JGET, f_.tab, a, f_.ia, std::span<int>(room).first(4), n);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(room, (std::array<int, 6>{100, 101, 102, 103, -1, -1}));
  // A short put replaces the first elements and keeps the others.
  std::array<int, 2> two = {7, 8};
  n = 2;
  DSXIA1(JPUT, f_.tab, a, f_.ia, two, n);
  std::array<int, 10> all{};
  DSXIA1(JGET, f_.tab, a, f_.ia, all, n);
  EXPECT_EQ(all[0], 7);
  EXPECT_EQ(all[1], 8);
  EXPECT_EQ(all[2], 102);
  // Reals and doubles of fixed length.
  std::array<float, 5> rv = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f};
  std::array<double, 5> dv = {0.1, 0.2, 0.3, 0.4, 0.5};
  int nr = 5, nd = 5;
  DSXM06(JPUT, f_.tab, a, f_.ia, all, n, f_.ra, rv, nr);
  DSXDA1(JPUT, f_.tab, a, f_.da, dv, nd);
  std::array<float, 3> r3{};
  std::array<double, 5> d5{};
  DSXRA1(JGET, f_.tab, a, f_.ra, r3, nr);
  DSXDA1(JGET, f_.tab, a, f_.da, d5, nd);
  EXPECT_EQ(nr, 5);
  EXPECT_EQ(r3, (std::array<float, 3>{1.5f, 2.5f, 3.5f}));
  EXPECT_EQ(d5, dv);
}

TEST_F(AccessTest, VariableLengthFieldsKeepTheirHeaders) {
  const int a = newVariable();
  // Used count never set: the allocated count and the elements as created.
  std::array<int, 8> got{};
  got.fill(-5);
  int n = 0;
  DSXIA1(JGET, f_.vtab, a, f_.vi, got, n);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(got[5], 0);
  EXPECT_EQ(got[6], -5);
  std::array<int, 3> three = {4, 5, 6};
  n = 3;
  DSXIA1(JPUT, f_.vtab, a, f_.vi, three, n);
  n = 0;
  DSXIA1(JGET, f_.vtab, a, f_.vi, got, n);
  EXPECT_EQ(n, 3);
  // The headers of real and double arrays are stored as reals and doubles.
  std::array<float, 4> rv = {1, 2, 3, 4};
  std::array<double, 3> dv = {9, 8, 7};
  int nr = 2, nd = 3;
  DSXRA1(JPUT, f_.vtab, a, f_.vr, rv, nr);
  DSXDA1(JPUT, f_.vtab, a, f_.vd, dv, nd);
  int la = 0, lu = 0, sd = 0, su = 0;
  DSFLDL(f_.vtab, a, f_.vr, la, lu, sd, su);
  EXPECT_EQ(la, 4);
  EXPECT_EQ(lu, 2);
  DSFLDL(f_.vtab, a, f_.vd, la, lu, sd, su);
  EXPECT_EQ(la, 3);
  EXPECT_EQ(lu, 3);
  std::array<double, 3> dback{};
  nd = 0;
  DSXDA1(JGET, f_.vtab, a, f_.vd, dback, nd);
  EXPECT_EQ(nd, 3);
  EXPECT_EQ(dback, dv);
  // A variable text: used length 0 writes one blank word.
  std::string ten = "ABCDEFGHIJ";
  int l = 10;
  DSXCS1(JPUT, f_.vtab, a, f_.vc, ten, l);
  std::string out(10, '?');
  DSXCS1(JGET, f_.vtab, a, f_.vc, out, l);
  EXPECT_EQ(out, "ABCDEFGHIJ");
  EXPECT_EQ(l, 10);
  std::string empty = "XYZ";
  l = 0;
  DSXCS1(JPUT, f_.vtab, a, f_.vc, empty, l);
  out.assign(10, '?');
  l = -3;
  DSXCS1(JGET, f_.vtab, a, f_.vc, out, l);
  EXPECT_EQ(out, std::string(10, ' '));
  EXPECT_EQ(l, 0);
  // Variable count text array.
  std::vector<std::string> texts = {"ONE", "TWO"};
  int nc = 2, ls = 8;
  DSXCA1(JPUT, f_.vtab, a, f_.vca, texts, nc, ls);
  std::vector<std::string> tback(3, std::string(8, '?'));
  nc = 0;
  ls = 0;
  DSXCA1(JGET, f_.vtab, a, f_.vca, tback, nc, ls);
  EXPECT_EQ(nc, 2);
  EXPECT_EQ(ls, 8);
  EXPECT_EQ(tback[0], "ONE     ");
  EXPECT_EQ(tback[1], "TWO     ");
  EXPECT_EQ(tback[2], std::string(8, '?'));
}

TEST_F(AccessTest, TextPutsChangeOnlyTheWordsTheyWrite) {
  const int a = newRecord();
  std::string full = "ABCDEFGHIJKL";
  int l = 12;
  DSXCS1(JPUT, f_.tab, a, f_.c, full, l);
  std::string three = "xyz";
  l = 3;
  DSXCS1(JPUT, f_.tab, a, f_.c, three, l);
  std::string out(12, '?');
  l = 0;
  DSXCS1(JGET, f_.tab, a, f_.c, out, l);
  EXPECT_EQ(out, "xyz EFGHIJKL");
  EXPECT_EQ(l, 12);
  // A shorter text receives the first characters; a longer one blanks.
  std::string shorter(5, '?');
  std::string longer(15, '?');
  DSXCS1(JGET, f_.tab, a, f_.c, shorter, l);
  DSXCS1(JGET, f_.tab, a, f_.c, longer, l);
  EXPECT_EQ(shorter, "xyz E");
  EXPECT_EQ(longer, "xyz EFGHIJKL   ");
  // A put longer than the caller's text is blank beyond it.
  std::string two = "PQ";
  l = 6;
  DSXCS1(JPUT, f_.tab, a, f_.c, two, l);
  DSXCS1(JGET, f_.tab, a, f_.c, out, l);
  EXPECT_EQ(out, "PQ      IJKL");
}

TEST_F(AccessTest, TextsKeepSevenBitsACharacter) {
  const int a = newRecord();
  struct Case {
    unsigned char in;
    char out;
  };
  const std::array<Case, 4> cases = {{{0xC1, 'A'}, {0xE9, 'i'}, {0xA0, ' '}, {0x7A, 'z'}}};
  for (const Case& k : cases) {
    std::string t(12, 'a');
    t[1] = static_cast<char>(k.in);
    int l = 12;
    DSXCS1(JPUT, f_.tab, a, f_.c, t, l);
    std::string out(12, '?');
    DSXCS1(JGET, f_.tab, a, f_.c, out, l);
    EXPECT_EQ(out[1], k.out) << static_cast<int>(k.in);
    for (char ch : out) EXPECT_EQ(static_cast<unsigned char>(ch) & 0x80, 0);
  }
}

TEST_F(AccessTest, CharacterArraysReplaceTheStartOfEachSlot) {
  const int a = newRecord();
  std::array<std::string, 3> full = {"AAAAAA", "BBBBBB", "CCCCCC"};
  int n = 3, ls = 6;
  DSXCA1(JPUT, f_.tab, a, f_.ca, full, n, ls);
  std::array<std::string, 2> part = {"xy", "zw"};
  n = 2;
  ls = 2;
  DSXCA1(JPUT, f_.tab, a, f_.ca, part, n, ls);
  std::array<std::string, 3> out = {std::string(6, '?'), std::string(6, '?'), std::string(6, '?')};
  n = 0;
  ls = 0;
  DSXCA1(JGET, f_.tab, a, f_.ca, out, n, ls);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(ls, 6);
  // Two characters pack into one word: the rest of that word is blank, the
  // second word of the slot keeps its contents.
  EXPECT_EQ(out[0], "xy  AA");
  EXPECT_EQ(out[1], "zw  BB");
  EXPECT_EQ(out[2], "CCCCCC");
}

TEST_F(AccessTest, KeyPutsMoveTheRecordInItsIndex) {
  std::array<int, 3> recs{};
  for (int& r : recs) r = newRecord();
  int ix = 0, found = -1;
  // Integer key.
  int key = 500;
  DSXIS1(JPUT, f_.tab, recs[1], f_.ik, key);
  DSFINDI(f_.tab, f_.ik, 500, ix, found);
  EXPECT_EQ(found, recs[1]);
  DSFINDI(f_.tab, f_.ik, 2, ix, found);
  EXPECT_EQ(found, -1);
  // Character key: the whole text is packed, blank-padded, whatever L is.
  const std::array<std::string, 3> names = {"CHARLIE", "ALPHA", "BRAVO"};
  for (int k = 0; k < 3; ++k) {
    std::string t = names[static_cast<std::size_t>(k)];
    int l = 16;
    DSXCS1(JPUT, f_.tab, recs[static_cast<std::size_t>(k)], f_.ck, t, l);
  }
  std::array<int, 3> byName{};
  for (int p = 1; p <= 3; ++p) DSADIX(f_.tab, f_.ck, JNONE, p, byName[static_cast<std::size_t>(p - 1)]);
  EXPECT_EQ(byName, (std::array<int, 3>{recs[1], recs[2], recs[0]}));
  std::string renamed = "DELTA";
  int l = 5;
  DSXCS1(JPUT, f_.tab, recs[1], f_.ck, renamed, l);
  DSFINDC(f_.tab, f_.ck, pad16("DELTA"), ix, found);
  EXPECT_EQ(found, recs[1]);
  EXPECT_EQ(ix, 3);
  DSFINDC(f_.tab, f_.ck, pad16("ALPHA"), ix, found);
  EXPECT_EQ(found, -1);
  std::string back(16, '?');
  DSXCS1(JGET, f_.tab, recs[1], f_.ck, back, l);
  EXPECT_EQ(back, "DELTA           ");
  // An unchanged key leaves the index as it is.
  DSXCS1(JPUT, f_.tab, recs[1], f_.ck, renamed, l);
  for (int p = 1; p <= 3; ++p) DSADIX(f_.tab, f_.ck, JNONE, p, byName[static_cast<std::size_t>(p - 1)]);
  EXPECT_EQ(byName, (std::array<int, 3>{recs[2], recs[0], recs[1]}));
  // Integer-array key: written whole, index follows.
  const std::array<std::array<int, 2>, 3> keys = {{{3, 1}, {1, 9}, {2, 0}}};
  for (int k = 0; k < 3; ++k) {
    std::array<int, 2> v = keys[static_cast<std::size_t>(k)];
    int n = 1;  // the count does not shorten a key
    DSXIA1(JPUT, f_.tab, recs[static_cast<std::size_t>(k)], f_.ak, v, n);
  }
  std::array<int, 3> byArray{};
  for (int p = 1; p <= 3; ++p) DSADIX(f_.tab, f_.ak, JNONE, p, byArray[static_cast<std::size_t>(p - 1)]);
  EXPECT_EQ(byArray, (std::array<int, 3>{recs[1], recs[2], recs[0]}));
  std::array<int, 2> got{};
  int n = 0;
  DSXIA1(JGET, f_.tab, recs[0], f_.ak, got, n);
  EXPECT_EQ(got, (std::array<int, 2>{3, 1}));
  EXPECT_EQ(n, 2);
}

class SmallAreaTest : public AccessTest {
 protected:
  int frames() const override { return 16; }
};

TEST_F(SmallAreaTest, KeyPutsSurviveAPageAreaUnderPressure) {
  // More records than the frames hold, so that moving index entries
  // displaces the record's page between the move and the write.
  std::vector<int> recs(1500);
  for (int& r : recs) r = newRecord();
  for (std::size_t k = 0; k < recs.size(); ++k) {
    int key = static_cast<int>((k * 7919) % 1500) + 1;
    DSXIS1(JPUT, f_.tab, recs[k], f_.ik, key);
    std::string t = "K" + std::to_string(key);
    int l = 16;
    DSXCS1(JPUT, f_.tab, recs[k], f_.ck, t, l);
  }
  closeFile();
  reopen();
  for (std::size_t k = 0; k < recs.size(); k += 37) {
    const int key = static_cast<int>((k * 7919) % 1500) + 1;
    int ix = 0, found = -1;
    DSFINDI(f_.tab, f_.ik, key, ix, found);
    EXPECT_EQ(found, recs[k]);
    EXPECT_EQ(ix, key);
    DSFINDC(f_.tab, f_.ck, pad16("K" + std::to_string(key)), ix, found);
    EXPECT_EQ(found, recs[k]);
  }
}

TEST_F(AccessTest, LevelFourCountsAccessesAndLevelOneTestsNothing) {
  const int a = newRecord();
  int v = 0;
  setLevel(4);
  const int before = RCA(f_.tab, kNAREC);
  DSXIS1(JGET, f_.tab, a, f_.i, v);
  DSXIS1(JGET, f_.tab, a, f_.i, v);
  EXPECT_EQ(RCA(f_.tab, kNAREC), before + 2);
  setLevel(3);
  DSXIS1(JGET, f_.tab, a, f_.i, v);
  EXPECT_EQ(RCA(f_.tab, kNAREC), before + 2);
  // Below level 3 a count out of range is not reported, and still no write
  // leaves the field.
  setLevel(2);
  std::array<int, 12> twelve{};
  twelve.fill(4);
  int n = 12;
  DSXIA1(JPUT, f_.tab, a, f_.ia, twelve, n);
  std::array<int, 10> got{};
  DSXIA1(JGET, f_.tab, a, f_.ia, got, n);
  EXPECT_EQ(n, 10);
  std::string s(12, ' ');
  int l = 0;
  DSXCS1(JGET, f_.tab, a, f_.c, s, l);
  EXPECT_EQ(l, 12);
  // At level 1 even a field of another table is read without complaint.
  setLevel(1);
  int w = 0;
  DSXIS1(JGET, f_.tab, a, f_.i, w);
  setLevel(5);
}

TEST_F(AccessTest, AccessesCountedByHandStopAtTheLargestCount) {
  struct Case {
    int level;
    int start;
    int n;
    int expected;
  };
  constexpr int kMost = std::numeric_limits<int>::max();
  const std::array<Case, 7> cases = {{
      {4, 7, 3, 10},
      {5, 7, 0, 7},
      {5, 7, -2, 7},
      {5, kMost - 2, 5, kMost},
      {5, kMost, 1, kMost},
      {5, -4, 3, -1},
      {3, 7, 3, 7},
  }};
  for (const Case& c : cases) {
    setLevel(c.level);
    RCA(f_.tab, kNAREC) = c.start;
    dsCountAccesses(f_.tab, c.n);
    EXPECT_EQ(RCA(f_.tab, kNAREC), c.expected) << c.level << " " << c.start << " " << c.n;
  }
  // A table out of range counts nothing, and nothing else is touched.
  setLevel(5);
  RCA(f_.tab, kNAREC) = 7;
  dsCountAccesses(DCT(kMXTAB) + 1, 3);
  dsCountAccesses(0, 3);
  EXPECT_EQ(RCA(f_.tab, kNAREC), 7);
}

TEST_F(AccessTest, AccessesCountedByHandCountAsTheCallsTheyStandFor) {
  // One call that moves a key and a value, with the second access counted by
  // hand, leaves the count where two single-field calls leave it: two from
  // level 4 on, none below.
  const int a = newRecord();
  const int b = newRecord();
  int next = 100;
  for (const int level : {5, 4, 3}) {
    setLevel(level);
    const int before = RCA(f_.tab, kNAREC);
    int key = ++next;
    int v = key;
    DSXIS1(JPUT, f_.tab, a, f_.ik, key);
    DSXIS1(JPUT, f_.tab, a, f_.i, v);
    EXPECT_EQ(RCA(f_.tab, kNAREC) - before, level >= 4 ? 2 : 0);
    const int between = RCA(f_.tab, kNAREC);
    key = ++next;
    v = key;
    DSXIS2(JPUT, f_.tab, b, f_.ik, key, f_.i, v);
    dsCountAccesses(f_.tab, 1);
    EXPECT_EQ(RCA(f_.tab, kNAREC) - between, level >= 4 ? 2 : 0);
    int ix = 0;
    int found = -1;
    DSFINDI(f_.tab, f_.ik, key, ix, found);
    EXPECT_EQ(found, b);
  }
  setLevel(5);
}

TEST_F(AccessTest, EachAccessCountsItsTranslationsAndTouchesItsFrameAsOften) {
  // The translations (ACPAG), the frame touches (TIMEC), the changed mark and
  // the pin count of the record's frame after each kind of access: a get is
  // one checked translation and one touch that leaves the frame clean, a put
  // the same with the frame marked changed; the database's own word moves
  // check first and translate again, and release their pin changed.
  const int a = newRecord();
  struct Case {
    const char* what;
    std::function<void()> run;
    int translations;
    int touches;
    bool changed;
  };
  int v = 7;
  std::array<int, 10> ten{};
  std::string text(12, ' ');
  int l = 12;
  const std::vector<Case> cases = {
      {"scalar get", [&] { DSXIS1(JGET, f_.tab, a, f_.i, v); }, 1, 1, false},
      {"scalar put", [&] { DSXIS1(JPUT, f_.tab, a, f_.i, v); }, 1, 1, true},
      {"text get", [&] { DSXCS1(JGET, f_.tab, a, f_.c, text, l); }, 1, 1, false},
      {"two fields put", [&] { DSXIS2(JPUT, f_.tab, a, f_.i, v, f_.i, v); }, 1, 1, true},
      {"own words get", [&] { dsGetInts(f_.tab, a, f_.ia, ten); }, 2, 0, false},
      {"own word put", [&] { dsPutInt(f_.tab, a, f_.i, 3); }, 1, 1, true},
      {"own words put", [&] { dsPutInts(f_.tab, a, f_.ia, ten); }, 3, 1, true},
  };
  for (const int level : {5, 2}) {
    setLevel(level);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at level " + std::to_string(level));
      const long long f = (dsPresentIndex(a) - 1) / JLNPAG;
      CDPAG(f) = 1;
      const int pins = FXPAG(f);
      const int translations = IC(kACPAG);
      const int time = IC(kTIMEC);
      c.run();
      EXPECT_EQ(IC(kACPAG) - translations, c.translations);
      EXPECT_EQ(IC(kTIMEC) - time, c.touches);
      EXPECT_EQ(CDPAG(f) < 0, c.changed);
      EXPECT_EQ(FXPAG(f), pins);
      if (c.touches > 0) {
        EXPECT_EQ(TMPAG(f), IC(kTIMEC));
      }
    }
  }
  setLevel(5);
}

TEST_F(AccessTest, LevelFiveLetsInsertAndRemoveReadForThreeEntries) {
  const int a = newRecord();
  std::array<int, 10> v{};
  std::iota(v.begin(), v.end(), 1);
  int n = 10;
  DSXIA1(JPUT, f_.tab, a, f_.ia, v, n);
  std::array<std::array<int, 10>, 4> out{};
  std::array<int, 4> ns{};
  DSXIA4(JINS, f_.tab, a, f_.ia, out[0], ns[0], f_.ia, out[1], ns[1], JNONE, out[2], ns[2], f_.ia, out[3],
         ns[3]);
  EXPECT_EQ(out[0], v);
  EXPECT_EQ(out[3], v);
  EXPECT_EQ(ns[1], 10);
  EXPECT_EQ(ns[2], 0);
  double d1 = 0, d2 = 0, d3 = 0, d4 = 0;
  DSXDS4(JREM, f_.tab, a, f_.d, d1, JNONE, d2, JNONE, d3, JNONE, d4);
}

TEST(AccessEntries, EveryEntryHasItsFieldsAndClasses) {
  // Field counts of the entries as the entry list gives them.
  const std::array<int, 25> mixed = {4, 6, 4, 5, 4, 2, 3, 4, 5, 3, 4, 4, 4,
                                     4, 4, 4, 3, 3, 3, 3, 4, 4, 4, 4, 4};
  for (int e = 1; e <= 48; ++e) EXPECT_EQ(dsxEntryFields(e), (e - 1) % 6 + 1) << e;
  for (int e = 49; e <= 73; ++e) EXPECT_EQ(dsxEntryFields(e), mixed[static_cast<std::size_t>(e - 49)]) << e;
  EXPECT_EQ(dsxEntryFields(0), 0);
  EXPECT_EQ(dsxEntryFields(74), 0);
  EXPECT_EQ(dsxEntryClass(73, 1), kDsxIntArray);
  EXPECT_EQ(dsxEntryClass(73, 4), kDsxCharScalar);
  EXPECT_EQ(dsxEntryClass(31, 1), kDsxCharArray);
  EXPECT_EQ(dsxKindClass(JCARD), kDsxNone);
  EXPECT_EQ(dsxKindClass(JIARD), kDsxNone);
  EXPECT_EQ(dsxKindClass(JAAK2), kDsxIntArray);
}

// ---- Misuse ------------------------------------------------------------------

using AccessDeathTest = AccessTest;

TEST_F(AccessDeathTest, LevelFiveStopsOnMisuse) {
  const int a = newRecord();
  dstest::messagesToStderr();
  int v = 0;
  EXPECT_EXIT(DSXIS1(JINS, f_.tab, a, f_.i, v), ExitedWithCode(1),
              "PROGRAMMING ERROR detected in DSXXXX *\n +Entry point +1 *\n +Illegal value of JXXX = +3");
  EXPECT_EXIT(DSXIS1(JGET, f_.tab, a, f_.inOther, v), ExitedWithCode(1),
              "IDFLD = +[0-9]+ does not belong to IDTAB = +[0-9]+");
  std::array<int, 6> six{};
  int n = 6;
  EXPECT_EXIT(DSXIA1(JGET, f_.tab, a, f_.dyn, six, n), ExitedWithCode(1),
              "Argument of entry point = +7 is of wrong kind");
  EXPECT_EXIT(DSXIS1(JGET, f_.tab, a, f_.dyn, v), ExitedWithCode(1),
              "Argument of entry point = +1 is of wrong kind");
  float r = 0;
  EXPECT_EXIT(DSXRS1(JGET, f_.tab, a, f_.i, r), ExitedWithCode(1),
              "Argument of entry point = +13 is of wrong kind");
  EXPECT_EXIT(DSXIS1(JGET, f_.tab, a, 100000, v), ExitedWithCode(1), "IDFLD = +100000 is undefined");
  // An undefined field inside the range: the description error goes on to
  // the class test, which stops.
  const int unused = DCT(kMXFLD);
  EXPECT_EXIT(
      DSXIS1(JGET, f_.tab, a, unused, v), ExitedWithCode(1),
      "FIELD description ERROR detected in DSXXXX(.|\n)*PROGRAMMING ERROR detected in DSXXXX *\n +Argument");
  EXPECT_EXIT(DSXIS1(JGET, 1000, a, f_.i, v), ExitedWithCode(1), "IDTAB = +1000 is out of range");
}

TEST_F(AccessDeathTest, LengthsOutOfRangeStopFromLevelThree) {
  const int a = newRecord();
  const int v = newVariable();
  dstest::messagesToStderr();
  std::array<int, 12> arr{};
  int n = 11;
  EXPECT_EXIT(DSXIA1(JPUT, f_.tab, a, f_.ia, arr, n), ExitedWithCode(1),
              "Illegal array length *\n +Input length = +11 is out of range 1 to +10");
  n = 0;
  EXPECT_EXIT(DSXIA1(JPUT, f_.tab, a, f_.ia, arr, n), ExitedWithCode(1),
              "Input length = +0 is out of range 1 to");
  n = 7;
  EXPECT_EXIT(DSXIA1(JPUT, f_.vtab, v, f_.vi, arr, n), ExitedWithCode(1),
              "Input length = +7 is out of range 0 to +6");
  std::string t(20, 'x');
  int l = 13;
  EXPECT_EXIT(DSXCS1(JPUT, f_.tab, a, f_.c, t, l), ExitedWithCode(1),
              "Illegal character string length *\n +Input length = +13 is out of range 1 to +12");
  l = 11;
  EXPECT_EXIT(DSXCS1(JPUT, f_.vtab, v, f_.vc, t, l), ExitedWithCode(1),
              "Input length = +11 is out of range 0 to +10");
  std::array<std::string, 3> texts;
  int nc = 3, ls = 7;
  EXPECT_EXIT(DSXCA1(JPUT, f_.tab, a, f_.ca, texts, nc, ls), ExitedWithCode(1),
              "Illegal character string length *\n +Input length = +7 is out of range 1 to +6");
  // A key array shorter than the key could not be written whole.
  std::array<int, 1> shortKey = {1};
  n = 1;
  EXPECT_EXIT(DSXIA1(JPUT, f_.tab, a, f_.ak, shortKey, n), ExitedWithCode(1),
              "Input length = +1 is out of range 2 to +2");
  // Deleted and wrong addresses.
  DSRECD(f_.tab, a);
  int x = 0;
  EXPECT_EXIT(DSXIS1(JGET, f_.tab, a, f_.i, x), ExitedWithCode(1), "Attempt to access deleted RECORD");
  IC(kICHCK) = 2;
  EXPECT_EXIT(DSXIS1(JGET, f_.tab, a + 16, f_.i, x), ExitedWithCode(1), "No RECORD with this address");
}

// Check level 1 trusts the address of a move, but a key put still checks
// the record before it moves it in its key index.
TEST_F(AccessTest, KeyPutAtLevelOneChecksTheRecord) {
  dstest::messagesToStderr();
  const int a = newRecord();
  newRecord();
  DSRECD(f_.tab, a);
  setLevel(1);
  int v = 12345;
  EXPECT_EXIT(DSXIS1(JPUT, f_.tab, a, f_.ik, v), ::testing::ExitedWithCode(1),
              "Attempt to access deleted RECORD");
}

TEST_F(AccessTest, RecordOfAnotherTableIsRefusedAtEveryCheckingLevel) {
  dstest::messagesToStderr();
  const int a = newRecord();
  for (int level = 2; level <= 5; ++level) {
    setLevel(level);
    int v = 7;
    EXPECT_EXIT(DSXIS1(JPUT, f_.other, a, f_.inOther, v), ::testing::ExitedWithCode(1),
                "PROGRAMMING ERROR detected in DSICAD(.|\n)*IDTAB = +" + std::to_string(f_.other) +
                    " and IAREC = +" + std::to_string(a) +
                    " mismatch(.|\n)*RECORD at given address has IDTAB = +" + std::to_string(f_.tab))
        << level;
    EXPECT_EXIT(DSXIS1(JGET, f_.other, a, f_.inOther, v), ::testing::ExitedWithCode(1), "mismatch") << level;
  }
}

TEST_F(AccessTest, StoredCountsOutOfRangeAreADamagedFile) {
  dstest::messagesToStderr();
  const int a = newVariable();
  const long long c = dsLocate(a, 0, "TEST");
  const DsFieldPlace d = dsFieldPlace(c, a, f_.vd, "TEST");
  const DsFieldPlace r = dsFieldPlace(c, a, f_.vr, "TEST");
  // Counts no record can hold, stored as doubles and reals: each is refused
  // before any arithmetic on it.
  const std::array<double, 6> counts = {1e300,
                                        -1e300,
                                        std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity(),
                                        4294967296.0,
                                        2147483648.0};
  for (double bad : counts) {
    icSetDouble(d.header, bad);
    std::array<double, 3> out{};
    int n = 3;
    EXPECT_EXIT(DSXDA1(JGET, f_.vtab, a, f_.vd, out, n), ::testing::ExitedWithCode(1),
                "DAMAGED DATABASE FILE detected in DSXXXX(.|\n)*The DATABASE file is damaged")
        << bad;
    icSetDouble(d.header, 3.0);
    icSetReal(r.header, static_cast<float>(bad));
    std::array<float, 4> rout{};
    int m = 4;
    EXPECT_EXIT(DSXRA1(JGET, f_.vtab, a, f_.vr, rout, m), ::testing::ExitedWithCode(1),
                "DAMAGED DATABASE FILE")
        << bad;
    icSetReal(r.header, 4.0f);
  }
}

// What an access learns of a field belongs to its directory's description:
// the same field number in another database is another field, with its own
// kind and place.
TEST_F(AccessTest, AFieldNumberInAnotherDatabaseIsReadAfresh) {
  const int a = newRecord();
  int v = 7;
  float r = 1.5f;
  DSXIS1(JPUT, f_.tab, a, f_.i, v);
  DSXRS1(JPUT, f_.tab, a, f_.r, r);
  closeFile();
  newDatabase("other.dat");
  int tab = 0, d = 0, i = 0;
  int none = JNONE;
  DSTAB(tab, "DBL", JINIT, "");
  DSFLD(d, "DBL.D", JDVAR, none, JNONE, JNONE, JNONE, "");
  DSFLD(i, "DBL.I", JIVAR, none, JNONE, JNONE, JNONE, "");
  endSchema();
  // The numbers the first database's integer and real fields had.
  ASSERT_EQ(d, f_.i);
  ASSERT_EQ(i, f_.r);
  int b = -1, ierr = 0;
  DSRECN(tab, b, ierr);
  ASSERT_EQ(ierr, 0);
  double x = 2.5;
  int w = 11;
  DSXDS1(JPUT, tab, b, d, x);
  DSXIS1(JPUT, tab, b, i, w);
  const long long c = dsLocate(b, 0, "TEST");
  EXPECT_EQ(icDouble(c + 2 * FLD(d, kIOFLD)), 2.5);
  EXPECT_EQ(IC(c + FLD(i, kIOFLD)), 11);
  double y = 0;
  int z = 0;
  DSXDS1(JGET, tab, b, d, y);
  DSXIS1(JGET, tab, b, i, z);
  EXPECT_EQ(y, 2.5);
  EXPECT_EQ(z, 11);
}

// A record whose length word no longer leaves room for a field is a damaged
// file, also for a field whose place was learnt before.
TEST_F(AccessTest, AFieldOutsideItsRecordIsADamagedFileAfterItsPlaceWasLearnt) {
  dstest::messagesToStderr();
  const int a = newRecord();
  int v = 3;
  DSXIS1(JPUT, f_.tab, a, f_.i, v);
  for (const int level : {5, 2}) {
    setLevel(level);
    EXPECT_EXIT(
        {
          const long long c = dsLocate(a, 0, "TEST");
          // Still a live record of six words, the trailer where it must be.
          IC(c + kRecLength) = 6;
          IC(c + 5) = a;
          int got = 0;
          DSXIS1(JGET, f_.tab, a, f_.i, got);
        },
        ::testing::ExitedWithCode(1), "DAMAGED DATABASE FILE detected in DSXXXX")
        << level;
  }
  setLevel(5);
}

TEST_F(AccessTest, WrongEntryNumberNamesTheEntry) {
  dstest::messagesToStderr();
  const int a = newRecord();
  int v = 0;
  const std::array<DsxField, 1> one = {dsxInt(f_.i, v)};
  EXPECT_EXIT(DSXXXX(99, JGET, f_.tab, a, one), ::testing::ExitedWithCode(1),
              "PROGRAMMING ERROR detected in DSXXXX(.|\n)*Entry point = +99 is out of range 1 to +73");
}
}  // namespace
}  // namespace kestra
