// Tests of record storage: placement of records in pages, multi-page
// blocks, reuse with generations, coalescing of free blocks, splitting, and
// the creation and argument checks of fixed- and variable-length records.
#include <array>
#include <string>
#include <vector>

#include "database/internal.hpp"
#include "database/paged_file/directories.hpp"
#include "database/paged_file/file_closing.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/records.hpp"
#include "platform/units.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::kUnit;

// A directory without dictionary, so that the data space starts empty.
class RecordTest : public dstest::DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    newFile("r.dat");
  }

  // A new file with room for two directories, the first of them current.
  void newFile(const std::string& name) {
    int mxdir = 2;
    int ierr = 0;
    DSDBFO(kUnit, JNEW, path(name), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    newDirectory(1);
  }

  void newDirectory(int iddir) {
    std::string title = "records";
    int mxtab = 0, mxfld = 0, msdir = 0, ierr = 0;
    DSDIRO(kUnit, iddir, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
  }

  // A fixed-length table whose records are LEN words: an integer array of
  // LEN - 6 words after the header.
  int fixedTable(std::string_view name, int len) {
    int t = 0;
    DSTAB(t, name, JINIT, "");
    int f = 0;
    int none = JNONE;
    DSFLD(f, std::string(name) + ".A", JIARF, none, JNONE, len - 6, JNONE, "");
    EXPECT_EQ(dsRecordWords(TAB(t, kILTAB)), len);
    return t;
  }

  int create(int t) {
    int a = -1, ierr = 0;
    DSRECN(t, a, ierr);
    EXPECT_EQ(ierr, 0);
    return a;
  }

  int len(int a) { return dsBlockWord(a, 4); }
};

TEST_F(RecordTest, RecordsFillAPageAndTheLastTakesTheRest) {
  const int t = fixedTable("T106", 106);
  std::vector<int> recs;
  for (int k = 0; k < 39; ++k) recs.push_back(create(t));
  for (int k = 0; k < 37; ++k) {
    EXPECT_EQ(recs[static_cast<std::size_t>(k)], 8 * 106 * k + 1) << k;
    EXPECT_EQ(len(recs[static_cast<std::size_t>(k)]), 106);
  }
  // 37 * 106 = 3922; after the 38th record 68 words would remain: it takes them.
  EXPECT_EQ(recs[37], 8 * 3922 + 1);
  EXPECT_EQ(len(recs[37]), 174);
  EXPECT_EQ(recs[38], 8 * 4096 + 1);
  EXPECT_EQ(RCA(t, kNOREC), 39);
  EXPECT_EQ(RCA(t, kIAFST), recs[0]);
  EXPECT_EQ(RCA(t, kIALST), recs[38]);
  // The chain runs in storage order.
  int a = -1;
  for (int k = 0; k < 39; ++k) {
    DSADAD(t, JALLNX, a);
    EXPECT_EQ(a, recs[static_cast<std::size_t>(k)]);
  }
  DSADAD(t, JALLNX, a);
  EXPECT_EQ(a, -1);
}

TEST_F(RecordTest, ARequestOverAPageTakesWholePagesFromABoundary) {
  const int t = fixedTable("T10", 10);
  create(t);
  int want = 4097;
  long long index = 0;
  int a = -1, ierr = 0;
  DSIDAL(want, index, a, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(want, 8192);
  EXPECT_EQ(a, 8 * 4096 + 1);
  // The rest of the first page went to the free list.
  EXPECT_EQ(DCT(kNDDIR), 1);
  EXPECT_EQ(DCT(kSDDIR), 4096 - 10);
  EXPECT_EQ(DCT(kSZDIR), 3 * 4096);
}

TEST_F(RecordTest, ReuseRaisesTheGenerationAndStaleAddressesFail) {
  const int t = fixedTable("T10", 10);
  const int first = create(t);
  create(t);
  std::vector<int> generations;
  int a = first;
  for (int k = 0; k < 8; ++k) {
    generations.push_back(a & 7);
    DSRECD(t, a);
    EXPECT_FALSE(DSRECOK(a, t));
    const int again = create(t);
    EXPECT_EQ(again / 8, first / 8);
    a = again;
  }
  EXPECT_EQ(generations, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
  EXPECT_TRUE(DSRECOK(a, t));
  EXPECT_FALSE(DSRECOK(a, t + 1));
  dstest::messagesToStderr();
  EXPECT_EXIT(
      {
        int e = 0;
        DSICAD(t, first, e);
      },
      ::testing::ExitedWithCode(1), "No RECORD with this address");
}

TEST_F(RecordTest, FreedNeighboursMergeIntoOneBlock) {
  const int t = fixedTable("T10", 10);
  std::array<int, 4> r{};
  for (int& a : r) a = create(t);
  DSRECD(t, r[0]);
  DSRECD(t, r[2]);
  EXPECT_EQ(DCT(kNDDIR), 2);
  DSRECD(t, r[1]);
  EXPECT_EQ(DCT(kNDDIR), 1);
  EXPECT_EQ(DCT(kSDDIR), 30);
  EXPECT_EQ(DCT(kIADEL), r[0]);
  EXPECT_EQ(dsBlockWord(r[0], 4), 30);
  EXPECT_EQ(dsBlockWord(r[0], 29), -r[0]);
  EXPECT_EQ(RCA(t, kNOREC), 1);
  EXPECT_EQ(RCA(t, kNDREC), 3);
}

TEST_F(RecordTest, AFreeBlockIsSplitOnlyWhenTheRestIsUsable) {
  struct Case {
    int szmin;
    int expectedLen;
    int expectedAddress;
  };
  // A free block of 40 words in front of a live record, and a request of 13
  // words (14 after rounding).
  const int t = fixedTable("T40", 40);
  int a = create(t);
  create(t);
  // The second case reuses the front block a third time: generation 3.
  for (const Case c : {Case{14, 14, 26 * 8 + 2}, Case{30, 40, 3}}) {
    DSRECD(t, a);
    ASSERT_EQ(DCT(kNDDIR), 1);
    DCT(kSZMIN) = c.szmin;
    int want = 13;
    long long index = 0;
    int got = -1, ierr = 0;
    DSIDAL(want, index, got, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(want, c.expectedLen) << c.szmin;
    EXPECT_EQ(got, c.expectedAddress) << c.szmin;
    if (c.szmin == 14) {
      EXPECT_EQ(dsBlockWord(1, 0), -1);
      EXPECT_EQ(dsBlockWord(1, 4), 26);
      EXPECT_EQ(DCT(kSDDIR), 26);
      // Given back, the 14 words merge with the 26 in front of them.
      DSIDLB(index, got);
      EXPECT_EQ(DCT(kNDDIR), 1);
      EXPECT_EQ(dsBlockWord(1, 4), 40);
      EXPECT_EQ(DCT(kSDDIR), 40);
    }
    // Put a live record of the table back at the front for the next case.
    DCT(kSZMIN) = 6;
    if (c.szmin == 14) {
      const int again = create(t);
      ASSERT_EQ(again / 8, 0);
      a = again;
    }
  }
}

TEST_F(RecordTest, VariableLengthRecordsReserveAWordForAnEmptyText) {
  int t = 0;
  DSTAB(t, "VT", JINIT, "");
  int fi = 0, fc = 0;
  int none = JNONE;
  DSFLD(fi, "VT.I", JIVAR, none, JNONE, JNONE, JNONE, "");
  none = JNONE;
  DSFLD(fc, "VT.C", JCVAV, none, JNONE, JNONE, JNONE, "");
  EXPECT_EQ(FLD(fc, kIOFLD), 6);
  EXPECT_EQ(TAB(t, kILTAB), -36);
  const std::array<int, 1> sizes = {0};
  const std::array<int, 1> fields = {fc};
  int a = -1, ierr = 0;
  DSRECV(t, 1, sizes, fields, a, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(dsBlockWord(a, 4), 12);
  EXPECT_EQ(dsBlockWord(a, 6), 0);   // capacity
  EXPECT_EQ(dsBlockWord(a, 7), -1);  // used: not yet written
  EXPECT_EQ(dsBlockWord(a, 8), 3);   // part starts three words after the descriptor
  // Address fields of new records are -1; a double-array part starts on 8 bytes.
  int u = 0;
  DSTAB(u, "VD", JINIT, "");
  int fp = 0, fd = 0;
  none = JNONE;
  DSFLD(fp, "VD.P", JAVAR, none, JNONE, JNONE, JNONE, "");
  none = JNONE;
  DSFLD(fd, "VD.D", JDARV, none, JNONE, JNONE, JNONE, "");
  const std::array<int, 1> dsizes = {3};
  const std::array<int, 1> dfields = {fd};
  DSRECV(u, 1, dsizes, dfields, a, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(dsBlockWord(a, 5), -1);
  const long long c = dsPresentIndex(a);
  EXPECT_EQ(icDouble(c + 2 * FLD(fd, kIOFLD)), 3.0);
  EXPECT_EQ(icDouble(c + 2 * FLD(fd, kIOFLD) + 4), 3.0);  // the part follows the 24-byte descriptor
  EXPECT_GE(dsBlockWord(a, 4), 2 * (FLD(fd, kIOFLD) + 3 + 3) + 1);
}

// The address fields a new record starts with at -1 follow its table's
// description: a field defined later, and the table of the same number in
// another directory, get theirs too.
// Every variable field of a new record gets its own part, one after another
// behind the fixed words, and its descriptor says where: for a table of a
// few such fields and for one of more than a few.
TEST_F(RecordTest, EveryVariableFieldGetsItsPartInTurn) {
  for (const int n : {3, 11}) {
    SCOPED_TRACE(n);
    int t = 0;
    DSTAB(t, "P" + std::to_string(n), JINIT, "");
    std::vector<int> fields(static_cast<std::size_t>(n));
    std::vector<int> sizes(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      int none = JNONE;
      DSFLD(fields[static_cast<std::size_t>(k)], "P" + std::to_string(n) + ".A" + std::to_string(k), JIARV,
            none, JNONE, JNONE, JNONE, "");
      sizes[static_cast<std::size_t>(k)] = 2 * k + 1;
    }
    int a = -1, ierr = 0;
    DSRECV(t, n, sizes, fields, a, ierr);
    ASSERT_EQ(ierr, 0);
    // The parts start at the word after the fixed words (the table's
    // negative length counts their bytes) and follow each other.
    int part = -TAB(t, kILTAB) / 4;
    for (int k = 0; k < n; ++k) {
      const int desc = FLD(fields[static_cast<std::size_t>(k)], kIOFLD);
      EXPECT_EQ(dsBlockWord(a, desc), sizes[static_cast<std::size_t>(k)]);  // capacity
      EXPECT_EQ(dsBlockWord(a, desc + 1), -1);                              // used: not yet written
      EXPECT_EQ(desc + dsBlockWord(a, desc + 2), part);
      part += sizes[static_cast<std::size_t>(k)];
    }
    EXPECT_GE(dsBlockWord(a, 4), part + 1);  // the record's length: the parts and the trailer
  }
}

TEST_F(RecordTest, NewRecordsSetTheAddressFieldsOfTheirTablesDescription) {
  // A page area with room for two directories, and a file with both.
  DSINIT(2, 4, 4, 8, 5, 6, 14, 0);
  platform::unitClose(kUnit);
  newFile("two.dat");
  int t = 0;
  DSTAB(t, "AF", JINIT, "");
  int none = JNONE;
  int p = 0;
  DSFLD(p, "AF.P", JAVAR, none, JNONE, JNONE, JNONE, "");
  EXPECT_EQ(dsGetInt(t, create(t), p), -1);
  none = JNONE;
  int q = 0;
  DSFLD(q, "AF.Q", JAARF, none, JNONE, 3, JNONE, "");
  std::array<int, 3> qs{};
  const int b = create(t);
  dsGetInts(t, b, q, qs);
  EXPECT_EQ(dsGetInt(t, b, p), -1);
  EXPECT_EQ(qs, (std::array<int, 3>{-1, -1, -1}));
  // A second directory whose table of the same number has its address field
  // elsewhere, used in turn with the first.
  newDirectory(2);
  int u = 0;
  DSTAB(u, "AG", JINIT, "");
  ASSERT_EQ(u, t);
  int i = 0, r = 0;
  none = JNONE;
  DSFLD(i, "AG.I", JIARF, none, JNONE, 4, JNONE, "");
  none = JNONE;
  DSFLD(r, "AG.R", JAVAR, none, JNONE, JNONE, JNONE, "");
  const int c = create(u);
  EXPECT_EQ(dsGetInt(u, c, r), -1);
  std::array<int, 4> is = {9, 9, 9, 9};
  dsGetInts(u, c, i, is);
  EXPECT_EQ(is, (std::array<int, 4>{0, 0, 0, 0}));
  int ierr = 0;
  DSDIRSET(kUnit, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const int d = create(t);
  dsGetInts(t, d, q, qs);
  EXPECT_EQ(dsGetInt(t, d, p), -1);
  EXPECT_EQ(qs, (std::array<int, 3>{-1, -1, -1}));
}

TEST_F(RecordTest, CreationArgumentChecksAreFatal) {
  const int fixed = fixedTable("T10", 10);
  int v = 0;
  DSTAB(v, "VT", JINIT, "");
  int fc = 0;
  int none = JNONE;
  DSFLD(fc, "VT.C", JCVAV, none, JNONE, JNONE, JNONE, "");
  dstest::messagesToStderr();
  int a = 0, ierr = 0;
  const std::array<int, 1> sizes = {4};
  const std::array<int, 1> fields = {fc};
  EXPECT_EXIT(DSRECN(v, a, ierr), ::testing::ExitedWithCode(1), "Use \"CALL DSRECV\"");
  EXPECT_EXIT(DSRECV(fixed, 1, sizes, fields, a, ierr), ::testing::ExitedWithCode(1), "Use \"CALL DSRECN\"");
  EXPECT_EXIT(DSRECV(v, 0, sizes, fields, a, ierr), ::testing::ExitedWithCode(1),
              "is incorrect value of NVFLD");
  const std::array<int, 1> negative = {-1};
  EXPECT_EXIT(DSRECV(v, 1, negative, fields, a, ierr), ::testing::ExitedWithCode(1),
              "Illegal value of ASZFLD");
  EXPECT_EXIT(DSRECN(40, a, ierr), ::testing::ExitedWithCode(1), "IDTAB =       40 is undefined");
}

TEST_F(RecordTest, TableClearingAndRecordTable) {
  const int t = fixedTable("T10", 10);
  for (int k = 0; k < 5; ++k) create(t);
  int a = -1;
  DSADAD(t, JALLPV, a);
  int table = 0;
  DSRECT(a, table);
  EXPECT_EQ(table, t);
  DSTCLR(t);
  int n = -1;
  DSNREC(t, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(RCA(t, kIAFST), -1);
}

TEST_F(RecordTest, CheckLevelOneTrustsEveryAddress) {
  IC(kICHCK) = 1;
  EXPECT_TRUE(DSRECOK(12345, 0));
  EXPECT_FALSE(DSRECOK(-1, 0));
}

TEST_F(RecordTest, DirectoryFullIsReturned) {
  // A directory of one page: the second page cannot be had.
  int ierr = 0;
  DSDIRS(kUnit, 1, 3, ierr);
  std::string title = "small";
  int mxtab = 4, mxfld = 8, msdir = 4096;
  DSDIRO(kUnit, 2, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  const int t = fixedTable("T2000", 2000);
  create(t);
  create(t);
  int a = 0;
  DSRECN(t, a, ierr);
  EXPECT_EQ(ierr, -9);
  EXPECT_EQ(a, -1);
  EXPECT_NE(messages().find("max. DIRECTORY size MSDIR ="), std::string::npos);
}

TEST_F(RecordTest, SteppingFollowsStorageOrderAndSkipsDeletedRecords) {
  const int t = fixedTable("T10", 10);
  int a = 5;
  a = -1;
  DSADAD(t, JALLNX, a);
  EXPECT_EQ(a, -1);  // an empty table
  const std::array<int, 3> abc = {create(t), create(t), create(t)};
  struct Case {
    int direction;
    std::array<int, 4> expected;
  };
  const std::array<Case, 2> cases = {
      {{JALLNX, {abc[0], abc[1], abc[2], -1}}, {JALLPV, {abc[2], abc[1], abc[0], -1}}}};
  for (const Case& c : cases) {
    int r = -1;
    for (int k = 0; k < 4; ++k) {
      DSADAD(t, c.direction, r);
      EXPECT_EQ(r, c.expected[static_cast<std::size_t>(k)]) << c.direction << " step " << k;
    }
  }
  DSRECD(t, abc[1]);
  int n = 0;
  DSNREC(t, n);
  EXPECT_EQ(n, 2);
  int r = -1;
  DSADAD(t, JALLNX, r);
  EXPECT_EQ(r, abc[0]);
  DSADAD(t, JALLNX, r);
  EXPECT_EQ(r, abc[2]);
  DSADAD(t, JALLPV, r);
  EXPECT_EQ(r, abc[0]);
  EXPECT_EQ(dsBlockWord(abc[1], 0), -abc[1]);
  // Deleting while stepping: the next address is read first.
  for (int k = 0; k < 4; ++k) create(t);
  r = -1;
  DSADAD(t, JALLNX, r);
  while (r != -1) {
    int next = r;
    DSADAD(t, JALLNX, next);
    DSRECD(t, r);
    r = next;
  }
  DSNREC(t, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(RCA(t, kIAFST), -1);
  EXPECT_EQ(RCA(t, kIALST), -1);
}

TEST_F(RecordTest, SteppingAndDeletionMisuseIsFatal) {
  const int t = fixedTable("T10", 10);
  const int u = fixedTable("U10", 10);
  const int a = create(t);
  const int b = create(t);
  DSRECD(t, b);
  dstest::messagesToStderr();
  int r = a;
  EXPECT_EXIT(DSADAD(t, 13, r), ::testing::ExitedWithCode(1),
              "PROGRAMMING ERROR detected in DSADAD *\n +Illegal value of JDIRCT = +13");
  r = b;
  EXPECT_EXIT(DSADAD(t, JALLNX, r), ::testing::ExitedWithCode(1), "Attempt to access deleted RECORD");
  EXPECT_EXIT(DSRECD(t, b), ::testing::ExitedWithCode(1), "Attempt to access deleted RECORD");
  EXPECT_EXIT(DSRECD(u, a), ::testing::ExitedWithCode(1),
              "IDTAB = +2 and IAREC = +[0-9]+ mismatch *\n +RECORD at given address has IDTAB = +1");
  IC(kICHCK) = 6;
  r = -1;
  EXPECT_EXIT(DSADAD(t, JALLNX, r), ::testing::ExitedWithCode(1), "INTERNAL DS ERROR detected in DSADAD");
  EXPECT_EXIT(DSRECD(t, a), ::testing::ExitedWithCode(1), "INTERNAL DS ERROR detected in DSRECD");
  IC(kICHCK) = 5;
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

TEST_F(RecordTest, AMultiPageFreeBlockIsSplitIntoWholePages) {
  const int big = fixedTable("BIG", 16006);
  const int mid = fixedTable("MID", 6006);
  fixedTable("TINY", 10);  // completes MID: the smallest record length is now its 6006 words
  EXPECT_EQ(DCT(kSZMIN), 6006);
  int a = create(big);
  EXPECT_EQ(len(a), 16384);
  create(mid);
  DSRECD(big, a);
  EXPECT_EQ(DCT(kSDDIR), 16384);
  const int c = create(mid);
  EXPECT_EQ(c, 8192 * 8 + 2);  // the last two pages of the free block, one generation on
  EXPECT_EQ(len(c), 8192);
  EXPECT_EQ(dsBlockWord(a, 4), 8192);
  const long long o = FLD(TAB(mid, kIFFLD), kIOFLD);
  dsSetBlockWord(c, static_cast<int>(o), 61);
  dsSetBlockWord(c, static_cast<int>(o + 5999), 62);
  int ierr = 0;
  dsCloseFiles(kUnit, 1, true, ierr);
  ASSERT_EQ(ierr, 0);
  int mxdir = 0;
  DSDBFO(kUnit, JOLD, path("r.dat"), mxdir, ierr);
  std::string title;
  int mxtab = 0, mxfld = 0, msdir = 0;
  DSDIRO(kUnit, 1, JOLDRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(DSRECOK(c, mid));
  EXPECT_EQ(dsBlockWord(c, static_cast<int>(o)), 61);
  EXPECT_EQ(dsBlockWord(c, static_cast<int>(o + 5999)), 62);
  // The front half is taken whole by the next request of its size.
  const int d = create(mid);
  EXPECT_EQ(d, 2);
  EXPECT_EQ(DCT(kNDDIR), 0);
}

}  // namespace
}  // namespace kestra
