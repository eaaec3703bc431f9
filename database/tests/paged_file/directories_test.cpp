// Tests of directories: sizes of new control areas, opening, saving,
// closing, the end-of-definition check and the open-directory table.
#include <algorithm>
#include <array>
#include <vector>

#include "database/internal.hpp"
#include "database/paged_file/file_closing.hpp"
#include "database/paged_file/directories.hpp"
#include "database/paged_file/journal.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::DsTest;
using dstest::kUnit;

// Scans the owner table over the frames 0 to MXPAG - 1. Callers pass the negated directory slot to
// count the frames that hold that directory's control area.
int framesOwnedBy(int owner) {
  int n = 0;
  for (int f = 0; f < IC(kMXPAG); ++f) n += ALPAG(f) == owner ? 1 : 0;
  return n;
}

// Fixture that starts each test with a new file d.dat on kUnit. Its table has five directory
// slots, so numbers 1 to 5 are valid and 6 is the first one refused.
class DirectoryTest : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    int mxdir = 5;
    int ierr = 0;
    DSDBFO(kUnit, JNEW, path("d.dat"), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // Defines table T of the current directory with one integer field F;
  // returns the table.
  static int integerTable(int& f, std::string_view description = "") {
    int t = 0;
    DSTAB(t, "T", JINIT, description);
    int none = JNONE;
    DSFLD(f, "T.I", JIVAR, none, JNONE, JNONE, JNONE, "");
    return t;
  }
  // The three sizes go in as requests and come back as the sizes in effect, so callers pass
  // variables and must set them again before reusing them as requests. The title carries the
  // directory number, which lets a test recognise it after reopening. A misuse ends the process
  // inside DSDIRO and never reaches the return.
  int open(int iddir, int& mxtab, int& mxfld, int& msdir, int status = JNEWRW, int unit = kUnit) {
    std::string title = "Directory " + std::to_string(iddir);
    int ierr = 0;
    DSDIRO(unit, iddir, status, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    return ierr;
  }
};

TEST_F(DirectoryTest, NewDirectorySizes) {
  struct Case {
    int mxtab, mxfld, msdir;
    int expTab, expFld, expMs, szddt, frames, pages;
  };
  // Zeros ask for the defaults, and 5000 words are rounded up to two pages of 4096, or 8192. The
  // page counts agree with the control words plus one word per data page, rounded up together:
  // 6366 + 16777216 / 4096 = 10462 words, hence 3 pages. The frame counts agree with two words per
  // data page: 6366 + 8192 = 14558 words, hence 4 frames.
  const std::array<Case, 3> cases = {{
      {0, 0, 0, 48, 144, 16777216, 6366, 4, 3},
      {96, 288, 268435456, 96, 288, 268435456, 12702, 36, 20},
      {4, 8, 5000, 4, 8, 8192, 30 + 156 + 248, 1, 1},
  }};
  // Each case takes the next number, because creating a directory whose number is already defined
  // in the file is fatal.
  int iddir = 1;
  for (const Case& c : cases) {
    int mxtab = c.mxtab, mxfld = c.mxfld, msdir = c.msdir;
    ASSERT_EQ(open(iddir, mxtab, mxfld, msdir), 0);
    // Opening makes the new directory current. Its slot is kept here because the frame count is
    // checked again after the close.
    const int slot = IC(kCCDIR);
    EXPECT_EQ(mxtab, c.expTab);
    EXPECT_EQ(mxfld, c.expFld);
    EXPECT_EQ(msdir, c.expMs);
    EXPECT_EQ(SZDDT(slot), c.szddt);
    EXPECT_EQ(framesOwnedBy(-slot), c.frames);
    EXPECT_EQ(LSTRC(slot) - DBDIR(slot) + 1, c.pages);
    EXPECT_EQ(DCT(kIADEL), -1);
    int ierr = 0;
    // Code 1 saves and closes. The control area must give back its frames, or repeated opening
    // would use up the page area.
    DSDIRS(kUnit, iddir, 1, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(framesOwnedBy(-slot), 0);
    ++iddir;
  }
}

TEST_F(DirectoryTest, DirectoryIsSavedAndOpenedAgain) {
  int mxtab = 10, mxfld = 20, msdir = 0;
  ASSERT_EQ(open(2, mxtab, mxfld, msdir), 0);
  int f = 0;
  const int t = integerTable(f, "a table");
  int a = -1, ierr = 0;
  DSRECN(t, a, ierr);
  dsSetBlockWord(a, FLD(f, kIOFLD), 4711);
  int unit = 0, dir = 0;
  // The pair returned is the unit and the directory's number in the file, 2 here, not its slot in
  // the table of open directories.
  DSDIRGET(unit, dir);
  EXPECT_EQ(unit, kUnit);
  EXPECT_EQ(dir, 2);
  int code = 0;
  dsCloseFiles(kUnit, 1, true, code);
  ASSERT_EQ(code, 0);
  // For an old file the count is an output: it goes in as 0 and comes back as the 5 stored in the
  // header.
  int mxdir = 0;
  DSDBFO(kUnit, JOLD, path("d.dat"), mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mxdir, 5);
  std::string title;
  mxtab = mxfld = msdir = 0;
  DSDIRO(kUnit, 2, JOLDRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(std::string(dsTrim(title)), "Directory 2");
  EXPECT_EQ(mxtab, 10);
  EXPECT_EQ(mxfld, 20);
  EXPECT_EQ(msdir, 16777216);
  // The address obtained before the close still leads to the same record, so addresses must
  // survive saving and reopening.
  EXPECT_EQ(dsBlockWord(a, FLD(f, kIOFLD)), 4711);
  EXPECT_EQ(RCA(t, kNOREC), 1);
  // The stamps of creation, saving and opening are set.
  EXPECT_NE(icUnpackText(IC(kOFDCT) + kITIME, 5).substr(0, 18), std::string(18, ' '));
  EXPECT_NE(icUnpackText(IC(kOFDCT) + kWTIME, 5).substr(0, 18), std::string(18, ' '));
  EXPECT_NE(icUnpackText(IC(kOFDCT) + kRTIME, 5).substr(0, 18), std::string(18, ' '));
}

TEST_F(DirectoryTest, SaveKeepsTheDirectoryOpenAndMarksItsPagesClean) {
  int mxtab = 10, mxfld = 20, msdir = 0;
  ASSERT_EQ(open(1, mxtab, mxfld, msdir), 0);
  int f = 0;
  const int t = integerTable(f);
  int a = -1, ierr = 0;
  DSRECN(t, a, ierr);
  DSDIRS(kUnit, 1, 2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(IC(kCCDIR), 1);
  // The save wrote the page: the next save writes it only if it changes.
  EXPECT_EQ(CDPAG((dsPresentIndex(a) - 1) / 4096), 1);
  // The present index counts words from 1, so subtracting 1 before dividing gives the frame: index
  // 4096 lies in frame 0, index 4097 in frame 1. Changing a word must turn that frame's mark from
  // 1 to -1, otherwise the next save would miss the page.
  dsSetBlockWord(a, FLD(f, kIOFLD), 12);
  EXPECT_EQ(CDPAG((dsPresentIndex(a) - 1) / 4096), -1);
  DSDIRS(kUnit, 1, 1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(IC(kNODIR), 0);
}

// A save writes what changed since the last one: over a thousand saves of
// one changed record each, the pages written per save (file and journal,
// counted by the file layer) stay what the first such save wrote.
TEST_F(DirectoryTest, EverySaveWritesOnlyWhatChangedSinceTheLast) {
  int mxtab = 10, mxfld = 20, msdir = 0;
  ASSERT_EQ(open(1, mxtab, mxfld, msdir), 0);
  int f = 0;
  const int t = integerTable(f);
  std::vector<int> recs;
  int ierr = 0;
  for (int k = 0; k < 3000; ++k) {
    int a = -1;
    DSRECN(t, a, ierr);
    ASSERT_EQ(ierr, 0);
    recs.push_back(a);
  }
  // Saves the creation of all the records first, so that the loop below measures single changes
  // only.
  DSDIRS(kUnit, 1, 2, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<long long> written;
  // 7919 and 3000 have no common factor, so the 1000 rounds pick 1000 different records: 0, then
  // 1919, then 838.
  for (int k = 0; k < 1000; ++k) {
    // Records spread over every data page, one changed per save.
    const int a = recs[static_cast<std::size_t>((k * 7919) % 3000)];
    // (k + 1: a record that keeps its value is not a change)
    dsSetBlockWord(a, FLD(f, kIOFLD), k + 1);
    // Read after the change and just before the save, so pages written while reaching the record
    // are not counted.
    const long long before = dsPageWrites();
    DSDIRS(kUnit, 1, 2, ierr);
    ASSERT_EQ(ierr, 0);
    written.push_back(dsPageWrites() - before);
  }
  // The first save is itself in the list, so the maximum can only equal it or exceed it. The fixed
  // bound of 16 then keeps a costly first save from hiding behind the comparison.
  const long long most = *std::max_element(written.begin(), written.end());
  EXPECT_LE(most, written.front()) << "last save wrote " << written.back();
  EXPECT_LE(written.front(), 16);
  DSDIRS(kUnit, 1, 1, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST_F(DirectoryTest, SecondDirectoryOfAFileSharesItsLastPage) {
  // Two directories have to be open at once, so the tables are set up again for two. The fixture's
  // file still occupies the unit and is closed directly, since DSDBFO stops on a unit in use.
  DSINIT(2, 4, 4, 8, 5, 6, 14, 0);
  platform::unitClose(kUnit);
  int mxdir = 5, ierr = 0;
  DSDBFO(kUnit, JNEW, path("two.dat"), mxdir, ierr);
  int mxtab = 4, mxfld = 8, msdir = 8192;
  ASSERT_EQ(open(1, mxtab, mxfld, msdir), 0);
  const int last1 = LSTRC(1);
  ASSERT_EQ(open(2, mxtab, mxfld, msdir), 0);
  // The small control area takes one page, directly after the first directory's last one. Both
  // slots must then show the same last page, or the next page added through directory 1 would
  // overwrite directory 2.
  EXPECT_EQ(LSTRC(2), last1 + 1);
  EXPECT_EQ(LSTRC(1), LSTRC(2));
  EXPECT_EQ(DBDIR(2), last1 + 1);
  DSDIRSET(kUnit, 1, ierr);
  EXPECT_EQ(IC(kCCDIR), 1);
  int f = 0;
  const int t = integerTable(f);
  int a = -1;
  DSRECN(t, a, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(LSTRC(2), last1 + 2);  // the data page of directory 1 follows directory 2's control area
  EXPECT_EQ(DBA(0), last1 + 2);
  // Closing directory 2 keeps directory 1 current.
  DSDIRS(kUnit, 2, 1, ierr);
  EXPECT_EQ(IC(kCCDIR), 1);
  dsCloseFiles(kUnit, 1, true, ierr);
  ASSERT_EQ(ierr, 0);
  std::array<int, 28> h{};
  DSDBFO(kUnit, JOLD, path("two.dat"), mxdir, ierr);
  ASSERT_EQ(dsReadHeader(kUnit, h), 0);
  EXPECT_EQ(h[27], last1 + 2);
  // The orderly close left equal counters, and this opening already counts in the header read
  // back, so openings lead by one.
  EXPECT_EQ(h[4], h[5] + 1);
}

// Unit 0 stands for no file, and code 3 closes without saving.
TEST_F(DirectoryTest, MemoryDirectoryNeedsNoFile) {
  int mxtab = 4, mxfld = 8, msdir = 8192;
  std::string title = "memory";
  int ierr = 0;
  DSDIRO(0, 1, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  int f = 0;
  const int t = integerTable(f);
  int a = -1;
  DSRECN(t, a, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_TRUE(DSRECOK(a, t));
  DSDIRS(0, 1, 3, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(IC(kNODIR), 0);
}

// The order matters: directory 1 is still open for the first check, which needs the table full,
// and is closed before the others so that they get past that limit. Each fatal call runs in a
// child process, so the parent's state carries on unchanged.
TEST_F(DirectoryTest, DirectoryErrorsAreFatal) {
  int mxtab = 4, mxfld = 8, msdir = 8192;
  ASSERT_EQ(open(1, mxtab, mxfld, msdir), 0);
  dstest::messagesToStderr();
  // A stop puts the file back to its last save, and the death test's child
  // shares this process's file: save the new directory first.
  int ierr = 0;
  DSDIRS(kUnit, 1, 2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EXIT(open(1, mxtab, mxfld, msdir), ::testing::ExitedWithCode(1), "Too many DIRECTORIES in COMMON");
  DSDIRS(kUnit, 1, 1, ierr);
  // One more than 2**28 = 268435456, the size that NewDirectorySizes shows to be accepted.
  int huge = 268435457;
  EXPECT_EXIT(open(2, mxtab, mxfld, huge), ::testing::ExitedWithCode(1),
              "is greater than 2\\*\\*\\(8\\*JNBYIN-JNGBTS-1\\)");
  msdir = 8192;
  EXPECT_EXIT(open(3, mxtab, mxfld, msdir, JOLDRW), ::testing::ExitedWithCode(1),
              "DIRECTORY NOT defined on DATABASE file");
  EXPECT_EXIT(open(1, mxtab, mxfld, msdir), ::testing::ExitedWithCode(1),
              "DIRECTORY ALREADY defined on DATABASE file");
  EXPECT_EXIT(open(6, mxtab, mxfld, msdir), ::testing::ExitedWithCode(1),
              "IDDIR =        6 is out of range 1 to        5");
  EXPECT_EXIT(DSDIRS(kUnit, 1, 1, ierr), ::testing::ExitedWithCode(1), "DIRECTORY is NOT OPEN");
  // Directory 1 is closed here too, so this message shows that the code is checked before the open
  // state.
  EXPECT_EXIT(DSDIRS(kUnit, 1, 4, ierr), ::testing::ExitedWithCode(1), "Illegal value of xxSTAT =    4");
  EXPECT_EXIT(
      {
        std::string title;
        DSDIRO(kUnit, 1, JOLDRW, 0, 50, title, mxtab, mxfld, msdir, ierr);
      },
      ::testing::ExitedWithCode(1), "Illegal value of PARAM =   50");
}

TEST_F(DirectoryTest, RemovedDirectoryLeavesAnEmptySlot) {
  int mxtab = 4, mxfld = 8, msdir = 8192;
  ASSERT_EQ(open(3, mxtab, mxfld, msdir), 0);
  int ierr = 0;
  // Code 5 drops the directory from the file. Were its table entry left behind, creating number 3
  // again below would stop as already defined.
  DSDIRS(kUnit, 3, 5, ierr);
  ASSERT_EQ(ierr, 0);
  std::string title;
  bool undef = false;
  int version = 0;
  DSDIRQ(kUnit, 3, title, undef, version, ierr);
  EXPECT_TRUE(undef);
  // The slot can be created again.
  msdir = 8192;
  EXPECT_EQ(open(3, mxtab, mxfld, msdir), 0);
}

// Runs without the fixture and so has to initialise the tables itself. The start values of -1 and
// -5 prove that the calls set their outputs.
TEST(DirectoryGet, NoDirectoryOpen) {
  DSINIT(1, 4, 4, 8, 5, 6, 14, dstest::kTestSizia);
  int unit = -1, dir = -1;
  DSDIRGET(unit, dir);
  EXPECT_EQ(unit, 0);
  EXPECT_EQ(dir, 0);
  int ierr = -5;
  // The pair 0, 0 is what DSDIRGET has just returned, so code that remembers and restores the
  // current directory also works when none is open.
  DSDIRSET(0, 0, ierr);
  EXPECT_EQ(ierr, 0);
}

}  // namespace
}  // namespace kestra
