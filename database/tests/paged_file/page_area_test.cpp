// Tests of the page area: initialisation, the frame search with LRU
// replacement, address translation with loading, pinning and release.
#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "database/internal.hpp"
#include "database/paged_file/file_closing.hpp"
#include "database/records/records.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra {
namespace {

using dstest::DsTest;
using dstest::kUnit;

int frameOf(long long commonIndex) { return static_cast<int>((commonIndex - 1) / 4096); }

// A table with one fixed integer array of LA words.
int arrayTable(int la, int& field) {
  int t = 0;
  DSTAB(t, "BIG", JINIT, "big records");
  field = 0;
  int none = JNONE;
  DSFLD(field, "BIG.ARR", JIARF, none, JNONE, la, JNONE, "");
  return t;
}

TEST_F(DsTest, DefaultInitialisation) {
  // The default page area: 4096 frames, its control table in frames 0 to 4.
  DSINIT(1, 4, 4, 8, 5, 6, 14, 0);
  EXPECT_EQ(IC(kSIZIA), 16777216);
  EXPECT_EQ(IC(kMXPAG), 4096);
  EXPECT_EQ(IC(kNOPAG), 5);  // T = 31 + 16384 + 153 = 16568 words
  EXPECT_EQ(IC(kCTLEND) + 99, 16568);
  // The layout of a page area of 64 frames.
  DSINIT(1, 4, 4, 8, 5, 6, 14, 262144);
  EXPECT_EQ(IC(kSIZIA), 262144);
  EXPECT_EQ(IC(kMXPAG), 64);
  EXPECT_EQ(IC(kNOPAG), 1);  // T = 31 + 256 + 153 = 440 words: frame 0 only
  EXPECT_EQ(IC(kRBPAG), 1);
  EXPECT_EQ(IC(kBALPAG), 49);
  EXPECT_EQ(IC(kBTMPAG), 49 + 3 * 64);
  EXPECT_EQ(IC(kCTLEND) + 99, 440);
  EXPECT_EQ(ALPAG(0), -2);
  EXPECT_EQ(CDPAG(0), 1);
  EXPECT_EQ(IC(kTIMEC), 1);
  EXPECT_EQ(IC(kCCDIR), 0);
  EXPECT_EQ(IC(kOFDCT), JABSENT);
  for (int f = 1; f < 64; ++f) EXPECT_EQ(ALPAG(f), 0);
}

TEST_F(DsTest, PageAreaForAFileHoldsItWithRoomToGrow) {
  // Below 2/3 of the default area's 64 MiB the default serves; above it the
  // area holds the file and half as much again, up to the capacity.
  const unsigned long long mib = 1ULL << 20;
  struct Case {
    unsigned long long bytes;
    int words;
  };
  const Case cases[] = {{0, 0},
                        {40 * mib, 0},
                        {(64 * mib * 2) / 3, 0},
                        {48 * mib, 18874368},
                        {109 * mib, 42860544},
                        {170 * mib, 66846720},
                        {171 * mib, kMaxSizia},
                        {1ULL << 40, kMaxSizia}};
  for (const Case& c : cases) {
    const int words = dsPageAreaWordsFor(c.bytes);
    EXPECT_EQ(words, c.words) << c.bytes;
    if (words == 0) continue;
    DSINIT(1, 4, 4, 8, 5, 6, 14, words);
    // Every page of the file finds a frame beside the control table.
    EXPECT_GE(static_cast<unsigned long long>(IC(kMXPAG) - IC(kNOPAG)) * 4096 * 4,
              std::min(c.bytes, 255 * mib))
        << c.bytes;
  }
}

TEST_F(DsTest, CheckLevelIsClamped) {
  DSINIT(1, 4, 4, 8, 9, 6, 14, 0);
  EXPECT_EQ(IC(kICHCK), 5);
  DSINIT(1, 4, 4, 8, -3, 6, 14, 0);
  EXPECT_EQ(IC(kICHCK), 1);
}

TEST_F(DsTest, OneFramePageAreaHasNoRoomForADirectory) {
  DSINIT(1, 4, 4, 8, 5, 6, 14, 4096);
  EXPECT_EQ(IC(kMXPAG), 1);
  EXPECT_EQ(IC(kNOPAG), 1);
  std::string title = "mem";
  int mxtab = 0, mxfld = 0, msdir = 0, ierr = 0;
  DSDIRO(0, 1, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  EXPECT_EQ(ierr, -10);
  EXPECT_NE(messages().find("Insufficient contiguous FREE PAGES in DS COMMON block"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("dsdump.dmp"));
}

TEST_F(DsTest, InitialisationErrorsAreFatal) {
  dstest::messagesToStderr();
  // Too small a page area names SIZIA; MCDIR is named only when no page
  // area could hold its directories.
  EXPECT_EXIT(DSINIT(200, 4, 4, 8, 5, 6, 14, 4096), ::testing::ExitedWithCode(1),
              "SIZIA =         4096 is too small(.|\n)*need +6358 words");
  EXPECT_EXIT(DSINIT(1, 4, 4, 8, 5, 6, 14, 100), ::testing::ExitedWithCode(1),
              "SIZIA =          100 is too small");
  EXPECT_EXIT(DSINIT(3000000, 4, 4, 8, 5, 6, 14, 0), ::testing::ExitedWithCode(1),
              "MCDIR =  3000000 is too large(.|\n)*control table = +93016538");
  EXPECT_EXIT(DSINIT(1, 2, 4, 8, 5, 6, 14, 0), ::testing::ExitedWithCode(1), "Initialization value =    2");
  EXPECT_EXIT(DSINIT(1, 4, 4, 4, 5, 6, 14, 0), ::testing::ExitedWithCode(1), "DOUBLE PRECISION");
  EXPECT_EXIT(DSINIT(0, 4, 4, 8, 5, 6, 14, 0), ::testing::ExitedWithCode(1),
              "MCDIR =        0 has to be positive");
}

TEST_F(DsTest, FrameSearchOnFreeFramesNeverCrossesTheEnd) {
  int first = 0, ierr = 0;
  DSIPAL(3, -1, 1, 0, first, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(frameOf(first), 1);
  EXPECT_EQ(IC(kRBPAG), 4);
  EXPECT_EQ(TMPAG(1), IC(kTIMEC));
  EXPECT_EQ(TMPAG(2), -IC(kTIMEC));
  IC(kRBPAG) = 62;
  DSIPAL(3, -1, 1, 0, first, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(frameOf(first), 4);
  EXPECT_EQ(IC(kNOPAG), 7);
  DSIFRE(0, -1, 0);
  EXPECT_EQ(IC(kNOPAG), 1);
  EXPECT_EQ(ALPAG(1), 0);
}

class ReplacementTest : public DsTest {
 protected:
  // Marks every frame not used by control areas as a clean data page of
  // slot 1 that maps no virtual page, with the given age stamp.
  void fillDataFrames(int stamp) {
    for (int f = 0; f < IC(kMXPAG); ++f) {
      if (ALPAG(f) < 0) continue;
      if (ALPAG(f) == 0) IC(kNOPAG) += 1;
      ALPAG(f) = 1;
      FXPAG(f) = 0;
      CDPAG(f) = 1;
      TMPAG(f) = stamp;
      IC(4096LL * f + 1) = 8 * 4096 * 1000 + 1;  // a header of a page not mapped here
    }
  }
};

TEST_F(ReplacementTest, EqualAgesReplaceTheRunFoundFirst) {
  newDatabase();
  fillDataFrames(5);
  IC(kTIMEC) = 100;
  IC(kRBPAG) = 40;
  int first = 0, ierr = 0;
  DSIPAL(1, 1, 1, 0, first, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(frameOf(first), 40);
  EXPECT_EQ(IC(kRBPAG), 41);
}

TEST_F(ReplacementTest, AgesCountThroughTheClockWrap) {
  newDatabase();
  fillDataFrames(3);
  TMPAG(50) = JMXINT - 5;  // stamped just before the clock wrapped: the oldest
  IC(kTIMEC) = 4;
  IC(kRBPAG) = 40;
  int first = 0, ierr = 0;
  DSIPAL(1, 1, 1, 0, first, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(frameOf(first), 50);
}

TEST_F(ReplacementTest, PinnedAndControlFramesAreNeverReplaced) {
  newDatabase();
  fillDataFrames(5);
  for (int f = 0; f < IC(kMXPAG); ++f)
    if (ALPAG(f) > 0) FXPAG(f) = 1;
  int first = 0, ierr = 0;
  DSIPAL(1, 1, 1, 0, first, ierr);
  EXPECT_EQ(ierr, -10);
}

// One-frame requests on random frame tables against the rule written out
// here: the first free frame from the rover on (wrapping), else the unpinned
// data frame of the greatest age (counted through the clock's wrap), the
// first such from the rover on. Control frames, pinned frames and the later
// frames of a group (negative stamps) are never taken.
TEST_F(ReplacementTest, OneFrameRequestsFollowTheRuleOnRandomTables) {
  newDatabase();
  std::mt19937 rng(20261214u);
  const int np = IC(kMXPAG);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fillDataFrames(1);
    for (int f = 0; f < np; ++f) {
      if (ALPAG(f) < 0) continue;
      if (round % 3 == 0 && rng() % 50 == 0) {
        ALPAG(f) = 0;
        FXPAG(f) = 0;
        CDPAG(f) = 0;
        TMPAG(f) = 0;
        IC(kNOPAG) -= 1;
        continue;
      }
      FXPAG(f) = rng() % 8 == 0 ? 1 : 0;
      const int stamp = 1 + static_cast<int>(rng() % 60);
      TMPAG(f) = rng() % 4 == 0 ? -stamp : stamp;
    }
    const long long timec = 1 + rng() % 60;
    const int start = static_cast<int>(rng() % static_cast<unsigned>(np));
    IC(kTIMEC) = static_cast<int>(timec);
    IC(kRBPAG) = start;
    auto at = [&](int k) { return (start + k) % np; };
    int expected = -1;
    for (int k = 0; k < np && expected < 0; ++k)
      if (ALPAG(at(k)) == 0) expected = at(k);
    if (expected < 0) {
      long long bestAge = -1;
      int best = -1;
      for (int k = 0; k < np; ++k) {
        const int f = at(k);
        const long long tm = TMPAG(f);
        if (ALPAG(f) != 1 || FXPAG(f) != 0 || tm <= 0) continue;
        const long long age = timec >= tm ? timec - tm : timec - tm + JMXINT;
        if (age > bestAge) {
          bestAge = age;
          best = f;
        }
      }
      expected = best;
    }
    ASSERT_GE(expected, 0);
    int first = 0, ierr = 0;
    DSIPAL(1, 1, 1, 0, first, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(frameOf(first), expected);
  }
}

// Requests of one to four frames on random tables that hold free, pinned,
// control and group-continuation frames, against the search read straight
// from its rule: from the rover to the end of the table, then from its start
// up to the first frame that cannot be replaced; N free frames in a row are
// taken at once, else the run of N frames whose first frame is oldest, the
// first found on ties. A run counts free and replaceable frames, and passes
// over the later frames of a group that is being loaded (negative pin).
TEST_F(ReplacementTest, RunRequestsFollowTheTwoPassRuleOnRandomTables) {
  newDatabase();
  std::mt19937 rng(20261216u);
  const int np = IC(kMXPAG);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fillDataFrames(1);
    const bool pinned = round % 2 == 1;
    const unsigned freeOnes = round % 3 == 0 ? 60u : 0u;
    for (int f = 0; f < np; ++f) {
      if (ALPAG(f) < 0) continue;
      if (freeOnes != 0 && rng() % freeOnes == 0) {
        ALPAG(f) = 0;
        FXPAG(f) = 0;
        CDPAG(f) = 0;
        TMPAG(f) = 0;
        IC(kNOPAG) -= 1;
        continue;
      }
      const unsigned kind = rng() % 100;
      FXPAG(f) = pinned && kind < 3 ? 1 : (kind >= 97 ? -1 : 0);
      const int stamp = 1 + static_cast<int>(rng() % 60);
      TMPAG(f) = rng() % 4 == 0 ? -stamp : stamp;
    }
    const int n = 1 + static_cast<int>(rng() % 4);
    const long long timec = 1 + rng() % 60;
    const long long start = rng() % static_cast<unsigned>(np);
    IC(kTIMEC) = static_cast<int>(timec);
    IC(kRBPAG) = static_cast<int>(start);
    // The rule.
    long long expected = -1, best = -1, bestAge = -1, stop = np - 1;
    long long freeRun = 0, run = 0;
    bool barrier = false, wrapped = false;
    for (long long j = start;;) {
      const int al = ALPAG(j), fx = FXPAG(j);
      if (al == 0) {
        ++freeRun;
        ++run;
      } else if (al > 0 && fx == 0) {
        freeRun = 0;
        ++run;
      } else if (!(al > 0 && fx < 0)) {
        freeRun = run = 0;
        if (!wrapped && !barrier) {
          barrier = true;
          stop = j - 1;
        }
      }
      if (freeRun >= n) {
        expected = j - n + 1;
        break;
      }
      if (run >= n && TMPAG(j - n + 1) > 0) {
        const long long tm = TMPAG(j - n + 1);
        const long long age = timec >= tm ? timec - tm : timec - tm + JMXINT;
        if (age > bestAge) {
          bestAge = age;
          best = j - n + 1;
        }
      }
      if (wrapped && j >= stop) break;
      if (++j >= np) {
        if (wrapped || stop < 0) break;
        j = 0;
        wrapped = true;
        freeRun = run = 0;
      }
    }
    if (expected < 0) expected = best;
    int first = 0, ierr = 0;
    DSIPAL(n, 1, 1, 0, first, ierr);
    if (expected < 0) {
      EXPECT_NE(ierr, 0);
      continue;
    }
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(frameOf(first), expected);
  }
}

TEST_F(DsTest, ClockWrapsOnTouch) {
  newDatabase();
  int field = 0;
  const int t = arrayTable(4, field);
  endSchema();
  int a = -1, ierr = 0;
  DSRECN(t, a, ierr);
  ASSERT_EQ(ierr, 0);
  IC(kTIMEC) = JMXINT;
  DSPAGE(JPT, a);
  EXPECT_EQ(IC(kTIMEC), 1);
  EXPECT_EQ(TMPAG(frameOf(dsPresentIndex(a))), 1);
}

TEST_F(DsTest, PinUnpinDirtyAndTouch) {
  newDatabase();
  int field = 0;
  const int t = arrayTable(4, field);
  endSchema();
  int a = -1, ierr = 0;
  DSRECN(t, a, ierr);
  int dummy = 0;
  DSDIRS(kUnit, 1, 2, dummy);  // saved: the frames stay dirty, as the save leaves them
  const int f = frameOf(dsPresentIndex(a));
  CDPAG(f) = 1;
  DSPAGE(JPF, a);
  EXPECT_EQ(FXPAG(f), 1);
  const int before = IC(kTIMEC);
  DSPAGE(JPRDT, a);
  EXPECT_EQ(FXPAG(f), 0);
  EXPECT_EQ(CDPAG(f), -1);
  EXPECT_EQ(IC(kTIMEC), before + 1);
  EXPECT_EQ(TMPAG(f), IC(kTIMEC));
}

TEST_F(DsTest, LongRecordIsReloadedIntoContiguousFrames) {
  newDatabase();
  int field = 0;
  const int t = arrayTable(5000, field);
  endSchema();
  int a = -1, ierr = 0;
  DSRECN(t, a, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ((a / 8) % 4096, 0);  // a block of more than a page starts a page
  long long c = dsPresentIndex(a);
  EXPECT_EQ(IC(c + 4), 8192);
  const long long o = FLD(field, kIOFLD);
  IC(c + o + 4999) = 777;
  DSPAGE(JPDT, a);
  closeFile();
  reopen();
  int same = a;
  const int i = DSIADR(same, 0, 0);  // expects one page, finds 8192 words
  ASSERT_GT(i, 0);
  const int f = frameOf(i);
  EXPECT_EQ(ALPAG(f + 1), ALPAG(f));
  EXPECT_LT(TMPAG(f + 1), 0);
  EXPECT_EQ(IC(i + o + 4999), 777);
  // The negative address gives the same location and leaves the caller's variable positive.
  int negative = -a;
  EXPECT_EQ(DSIADR(negative, 0, 0), i);
  EXPECT_EQ(negative, a);
}

TEST_F(DsTest, FailedPageReadReleasesItsFrames) {
  newDatabase();
  int field = 0;
  const int t = arrayTable(4, field);
  endSchema();
  int a = -1, ierr = 0;
  DSRECN(t, a, ierr);
  closeFile();
  reopen();
  const long long p = (a / 8) / 4096;
  DBA(p) = 10000;  // a page the file does not have
  const int inUse = IC(kNOPAG);
  int x = a;
  EXPECT_EQ(DSIADR(x, 0, 0), JABSENT);
  EXPECT_EQ(IC(kNOPAG), inUse);
  EXPECT_LT(CMA(p), 0);
}

TEST_F(DsTest, PageCodeAndAbsentPageAreFatal) {
  newDatabase();
  int field = 0;
  const int t = arrayTable(4, field);
  endSchema();
  int a = -1, ierr = 0;
  DSRECN(t, a, ierr);
  dstest::messagesToStderr();
  EXPECT_EXIT(DSPAGE(47, a), ::testing::ExitedWithCode(1), "Illegal value of xxSTAT =   47");
  EXPECT_EXIT(DSPAGE(JPT, 8 * 4096 * 7 + 1), ::testing::ExitedWithCode(1), "is not available");
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Eight frames (the control table and the directory's control area take
// two) under a directory of sixteen pages on a file, so that data pages keep
// being pushed out; the file can be closed with its directory saved and
// opened again.
class PageAreaEightFramesTest : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    DSINIT(1, 4, 4, 8, 5, 6, 14, 8 * 4096);
    int mxdir = 2, ierr = 0;
    DSDBFO(kUnit, JNEW, path("small.dat"), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    std::string title = "small";
    int mxtab = 4, mxfld = 8, msdir = 16 * 4096;
    DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
  }
  void saveAndReopen() {
    int code = 0;
    dsCloseFiles(kUnit, 1, true, code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(openExisting("small.dat", JOLDRW), 0);
  }
};

// Thirty records of half a page each keep pushing pages out.
TEST_F(PageAreaEightFramesTest, EvictedDirtyPagesAreWrittenBack) {
  int ierr = 0;
  int field = 0;
  const int t = arrayTable(2000, field);
  const int o = FLD(field, kIOFLD);
  std::vector<int> recs;
  for (int k = 0; k < 30; ++k) {
    int a = -1;
    DSRECN(t, a, ierr);
    ASSERT_EQ(ierr, 0) << k;
    dsSetBlockWord(a, o, 1000 + k);
    dsSetBlockWord(a, o + 1999, 2000 + k);
    recs.push_back(a);
  }
  auto verify = [&] {
    for (int k = 0; k < 30; ++k) {
      ASSERT_EQ(dsBlockWord(recs[static_cast<std::size_t>(k)], o), 1000 + k);
      ASSERT_EQ(dsBlockWord(recs[static_cast<std::size_t>(k)], o + 1999), 2000 + k);
    }
  };
  verify();
  EXPECT_GT(IC(kFLPAG), 0);  // pages had to be brought back
  saveAndReopen();
  verify();
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// A long free block split in its frames leaves two blocks in one frame group;
// replacing the group's first frame must neither drop the pinned second block
// nor lose what either block holds.
TEST_F(PageAreaEightFramesTest, ReplacingASplitGroupKeepsThePinnedBlock) {
  int ierr = 0;
  int fbig = 0, fmid = 0;
  const int big = arrayTable(16000, fbig);
  int mid = 0;
  DSTAB(mid, "MID", JINIT, "");
  int none = JNONE;
  DSFLD(fmid, "MID.ARR", JIARF, none, JNONE, 6000, JNONE, "");
  int small = 0;
  DSTAB(small, "SMALL", JINIT, "");
  int a = -1, m = -1, c = -1;
  DSRECN(big, a, ierr);
  DSRECN(mid, m, ierr);
  ASSERT_EQ(ierr, 0);
  DSRECD(big, a);
  DSRECN(mid, c, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(c / 8, a / 8 + 8192);  // split off the free block's last two pages
  const int o = FLD(fmid, kIOFLD);
  dsSetBlockWord(c, o, 515);
  dsSetBlockWord(c, o + 5999, 516);
  const long long cc = dsPresentIndex(c);
  const int head = frameOf(dsPresentIndex(a));
  ASSERT_EQ(frameOf(cc), head + 2);
  DSPAGE(JPF, c);
  // As between the split and the first touch of the new block: its frame is
  // still a further frame of the group the free block was loaded into.
  TMPAG(head + 2) = -TMPAG(head);
  TMPAG(head + 3) = -TMPAG(head);
  DSPAGE(JPT, m);
  int first = 0;
  DSIPAL(1, 1, 1, 0, first, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(frameOf(first), head);
  EXPECT_EQ(dsPresentIndex(c), cc);  // the pinned block stayed where it was
  EXPECT_LT(dsPresentIndex(a), 0);   // the free block went out (written back)
  DSIFRE(1, 1, first);
  DSPAGE(JPRDT, c);
  saveAndReopen();
  EXPECT_EQ(dsBlockWord(c, o), 515);
  EXPECT_EQ(dsBlockWord(c, o + 5999), 516);
  EXPECT_EQ(dsBlockWord(a, 0), -a);
  EXPECT_EQ(dsBlockWord(a, 4), 8192);
  // The free front half is still usable.
  int d = -1;
  DSRECN(mid, d, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(d / 8, a / 8);
}

}  // namespace
}  // namespace kestra
