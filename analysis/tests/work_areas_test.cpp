// Tests of the analysis work areas: allocation and release, the last position, growth in place, a
// refused growth and misuse.
#include "work_areas/work_areas.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

class WorkAreasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
    STWKCP();
    WkResetUse();
  }
};

TEST_F(WorkAreasTest, AllocationsFollowEachOtherFromPositionOne) {
  int p1 = 0, p2 = 0;
  ASSERT_TRUE(IVEC(10, p1, "TEST 1"));
  ASSERT_TRUE(IVEC(5, p2, "TEST 2"));
  EXPECT_EQ(p1, 1);
  EXPECT_EQ(p2, 11);
  int mark = 0;
  EXPECT_EQ(GTFRIV(mark), 16);
  EXPECT_EQ(mark, 16);
  EXPECT_EQ(WkCaps().MXUSIV, 15);
  // The real and character areas keep their own positions.
  int r = 0, c = 0;
  ASSERT_TRUE(RVEC(3, r, "TEST 3"));
  ASSERT_TRUE(CVEC(4, c, "TEST 4"));
  EXPECT_EQ(r, 1);
  EXPECT_EQ(c, 1);
  GTFRCV(mark);
  EXPECT_EQ(mark, 5);
}

TEST_F(WorkAreasTest, ABlockEndingAtTheLastPositionFitsAndOneMoreDoesNot) {
  const WorkAreasAtInitialCapacity bounded;
  struct Case {
    bool (*allocate)(int, int&, std::string_view);
    int (*firstFree)();
    int capacity;
    const char* name;
  };
  const Case cases[] = {
      {IVEC, [] { return WkCaps().IFIVEC; }, IWORK_SIZE, "IVEC"},
      {RVEC, [] { return WkCaps().IFRVEC; }, RWORK_SIZE, "RVEC"},
      {CVEC, [] { return WkCaps().IFCVEC; }, CWORK_SIZE, "CVEC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WkResetUse();
    int p = 0;
    ASSERT_TRUE(c.allocate(c.capacity - 1, p, "TEST 1"));
    int last = 0;
    ASSERT_TRUE(c.allocate(1, last, "TEST 2"));
    EXPECT_EQ(last, c.capacity);

    WkResetUse();
    ASSERT_TRUE(c.allocate(100, p, "TEST 3"));
    testsupport::MessageCapture capture;
    int untouched = -7;
    EXPECT_FALSE(c.allocate(c.capacity - 99, untouched, "CALLER 9"));
    EXPECT_EQ(untouched, -7);
    EXPECT_EQ(c.firstFree(), 101);
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 4u);
    // Message lines begin with their carriage-control blank; number fields
    // are right-adjusted in their width.
    char needed[16];
    std::snprintf(needed, sizeof needed, "%8d", c.capacity - 99);
    EXPECT_EQ(lines[0], " " + std::string(c.name) + ": Not enough space: First free:      101");
    EXPECT_EQ(lines[1], "                       Needed space: " + std::string(needed));
    EXPECT_EQ(lines[2], " Called from                       : CALLER 9");
    // The last line names the size the area could not grow to.
    const long long bytes = (c.capacity + 1LL) * (c.allocate == IVEC ? 4 : c.allocate == RVEC ? 8 : 1);
    EXPECT_EQ(lines[3], " The system refused the memory for " + std::to_string(c.capacity + 1) +
                            " positions (" + std::to_string(bytes) + " bytes)");
    // A request so large that first + n overflows 32 bits is refused too.
    EXPECT_FALSE(c.allocate(2147483647, untouched, "CALLER 9"));
    EXPECT_EQ(c.firstFree(), 101);
  }
}

TEST_F(WorkAreasTest, ReleaseGivesBackPositionsWithTheirContents) {
  int mark = 0;
  GTFRIV(mark);
  int p = 0;
  ASSERT_TRUE(IVEC(3, p, "TEST 1"));
  IW(p) = 11;
  IW(p + 2) = 33;
  STFRIV(mark, "TEST END");
  EXPECT_EQ(WkCaps().IFIVEC, mark);
  EXPECT_EQ(WkCaps().MXUSIV, 3);  // the high-water mark stays
  int q = 0;
  ASSERT_TRUE(IVEC(3, q, "TEST 2"));
  EXPECT_EQ(q, p);
  EXPECT_EQ(IW(q), 11);
  EXPECT_EQ(IWS(q, 3)[2], 33);

  // Releasing to the current first free position changes nothing.
  int now = 0;
  GTFRRV(now);
  ASSERT_TRUE(RVEC(2, p, "TEST 3"));
  GTFRRV(now);
  STFRRV(now, "TEST END2");
  EXPECT_EQ(WkCaps().IFRVEC, now);

  // The character release also raises the high-water mark to the mark.
  STFRCV(40, "TEST END3");
  EXPECT_EQ(WkCaps().IFCVEC, 40);
  EXPECT_EQ(WkCaps().MXUSCV, 40);
}

TEST_F(WorkAreasTest, ElementsAreSharedBetweenAccessAndSpans) {
  int p = 0;
  ASSERT_TRUE(RVEC(4, p, "TEST 1"));
  auto v = RWS(p, 4);
  v[3] = 2.5;
  EXPECT_EQ(RW(p + 3), 2.5);
  ASSERT_TRUE(CVEC(3, p, "TEST 2"));
  CW(p) = 'A';
  EXPECT_EQ(CWS(p, 3)[0], 'A');
  EXPECT_TRUE(IwInside(IWORK_SIZE, 1));
  EXPECT_FALSE(IwInside(IWORK_SIZE, 2));
  EXPECT_FALSE(RwInside(0, 1));
  EXPECT_TRUE(CwInside(1, 0));
  EXPECT_FALSE(CwInside(1, -1));
}

// A routine entered with an area filled to its last position takes the
// first free position capacity + 1 as its mark and releases to it on exit.
TEST_F(WorkAreasTest, AFullAreaIsReleasedToItsMark) {
  const WorkAreasAtInitialCapacity bounded;
  int p = 0;
  ASSERT_TRUE(IVEC(IWORK_SIZE, p, "TEST 1"));
  ASSERT_TRUE(RVEC(RWORK_SIZE, p, "TEST 2"));
  ASSERT_TRUE(CVEC(CWORK_SIZE, p, "TEST 3"));
  int im = 0, rm = 0, cm = 0;
  GTFRIV(im);
  GTFRRV(rm);
  GTFRCV(cm);
  EXPECT_EQ(im, IWORK_SIZE + 1);
  EXPECT_FALSE(IVEC(1, p, "TEST 4"));
  STFRIV(im, "TEST END1");
  STFRRV(rm, "TEST END2");
  STFRCV(cm, "TEST END3");
  EXPECT_EQ(WkCaps().IFIVEC, IWORK_SIZE + 1);
  EXPECT_EQ(WkCaps().IFRVEC, RWORK_SIZE + 1);
  EXPECT_EQ(WkCaps().IFCVEC, CWORK_SIZE + 1);
}

// Without a bound, every area grows past its initial capacity to what is
// asked for, in place: a block taken before the growth keeps its position,
// its address and its contents, and a span of it taken before stays valid.
TEST_F(WorkAreasTest, AreasGrowInPlaceBeyondTheirInitialCapacity) {
  int p = 0;
  ASSERT_TRUE(RVEC(10, p, "TEST 1"));
  const std::span<double> before = RWS(p, 10);
  before[9] = 7.5;
  int big = 0;
  ASSERT_TRUE(RVEC(3 * RWORK_SIZE, big, "TEST 2"));
  EXPECT_EQ(big, 11);
  EXPECT_GE(WkCaps().realCapacity, 3 * RWORK_SIZE + 10);
  RW(big + 3 * RWORK_SIZE - 1) = 1.5;  // the last position of the new block
  EXPECT_EQ(RWS(p, 10).data(), before.data());
  EXPECT_EQ(RW(p + 9), 7.5);
  before[0] = 2.5;
  EXPECT_EQ(RW(p), 2.5);
  // The integer and character areas likewise.
  ASSERT_TRUE(IVEC(IWORK_SIZE + 5, p, "TEST 3"));
  IW(p + IWORK_SIZE + 4) = 9;
  EXPECT_EQ(IWS(p, IWORK_SIZE + 5).back(), 9);
  ASSERT_TRUE(CVEC(CWORK_SIZE * 4, p, "TEST 4"));
  CW(p + CWORK_SIZE * 4 - 1) = 'z';
  EXPECT_EQ(CWS(p, CWORK_SIZE * 4).back(), 'z');
  // A new run starts again at the initial capacities; positions beyond them
  // are out of range until the run grows the areas again.
  STWKCP();
  WkResetUse();
  EXPECT_EQ(WkCaps().realCapacity, RWORK_SIZE);
  EXPECT_FALSE(RwInside(RWORK_SIZE, 2));
  ASSERT_TRUE(WkGrowTo(WorkArea::Real, RWORK_SIZE + 2, "TEST 5"));
  EXPECT_TRUE(RwInside(RWORK_SIZE, 2));
}

// A growth the system refuses (here a bound standing in for it) leaves the
// area as it was and says which size was refused; a request beyond the
// largest 32-bit position is refused as well.
TEST_F(WorkAreasTest, ARefusedGrowthNamesTheSizeAndChangesNothing) {
  WkSetGrowthBound(WorkArea::Real, RWORK_SIZE * 2);
  int p = 0;
  ASSERT_TRUE(RVEC(RWORK_SIZE + 1, p, "TEST 1"));
  {
    testsupport::MessageCapture capture;
    EXPECT_FALSE(WkGrowTo(WorkArea::Real, RWORK_SIZE * 2 + 1, "TEST 2"));
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], " The system refused the memory for 800001 positions (6400008 bytes)");
  }
  EXPECT_EQ(WkCaps().IFRVEC, RWORK_SIZE + 2);
  EXPECT_TRUE(RVEC(RWORK_SIZE * 2 - (RWORK_SIZE + 1), p, "TEST 3"));
  WkSetGrowthBound(WorkArea::Real, 0);
  testsupport::MessageCapture capture;
  EXPECT_FALSE(RVEC(WORK_AREA_LAST_POSITION, p, "TEST 4"));
  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], " The work area cannot address 2148283646 positions");
}

using WorkAreasDeathTest = WorkAreasTest;

TEST_F(WorkAreasDeathTest, MisuseStopsTheProgramNamingTheCaller) {
  int p = 0;
  EXPECT_EXIT(
      {
        testsupport::messageLinesToStandardError();
        IVEC(0, p, "DRALLO  1");
      },
      ::testing::ExitedWithCode(1), "IVEC: Needed space is not positive: +0");
  EXPECT_EXIT(
      {
        testsupport::messageLinesToStandardError();
        RVEC(-4, p, "DRALLO  1");
      },
      ::testing::ExitedWithCode(1), "RVEC: Needed space is not positive: +-4");
  EXPECT_EXIT(
      {
        testsupport::messageLinesToStandardError();
        STFRIV(0, "DRPRDI END");
      },
      ::testing::ExitedWithCode(1), "STFRIV Pointer is wrong: +0");
  EXPECT_EXIT(
      {
        testsupport::messageLinesToStandardError();
        STFRRV(RWORK_SIZE + 2, "DRPRDI END");
      },
      ::testing::ExitedWithCode(1), "STFRRV Pointer is wrong: +400002");
  EXPECT_EXIT(
      {
        testsupport::messageLinesToStandardError();
        STFRCV(CWORK_SIZE + 2, "DRPRDI END");
      },
      ::testing::ExitedWithCode(1), "STFRCV Pointer is wrong: +50002");
  EXPECT_EXIT(
      {
        testsupport::messageLinesToStandardError();
        IW(IWORK_SIZE + 1) = 1;
      },
      ::testing::ExitedWithCode(1), "IWORK position out of range");
  EXPECT_EXIT((void)RWS(RWORK_SIZE, 2), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace kestra
