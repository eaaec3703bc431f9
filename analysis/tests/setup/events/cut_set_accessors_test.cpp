// Accessors of the cut-set and linearisation tables on tables laid out by
// hand: counts, positions and values of linearised members, the member flags
// per linearisation point, the lookups by linearisation index, and the
// messages and trace lines of every refused number.
#include "analysis/setup/events/cut_set_accessors.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/derivatives/cut_set_linearisation.hpp"
#include "work_areas/error_tracer.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

using ::testing::ElementsAre;

// The shown lines without the severity margin.
std::vector<std::string> accessorLines(const testsupport::MessageCapture& capture) {
  std::vector<std::string> lines;
  for (const std::string& line : capture.lines()) {
    const std::size_t start = line.find_first_not_of("* ");
    lines.push_back(start == std::string::npos ? "" : line.substr(start));
  }
  return lines;
}

int accessorInts(const std::vector<int>& values) {
  int p = 0;
  EXPECT_TRUE(IVEC(static_cast<int>(values.size()), p, "TEST CA1"));
  for (std::size_t i = 0; i < values.size(); ++i) IW(p + static_cast<int>(i)) = values[i];
  return p;
}

int accessorReals(const std::vector<double>& values) {
  int p = 0;
  EXPECT_TRUE(RVEC(static_cast<int>(values.size()), p, "TEST CA2"));
  for (std::size_t i = 0; i < values.size(); ++i) RW(p + static_cast<int>(i)) = values[i];
  return p;
}

// Two cut sets: {4, 7, 9} with types (1, 2, 1) and {5} of type 3; the system
// context has 2 V and 3 Z coordinates. In cut set 1 the equality member 7
// has linearisation index 1, member 4 index 2 and member 9 is not
// linearised; cut set 2's one member has index 1.
class CutSetAccessorsTest : public ::testing::Test {
 protected:
  static constexpr int kNv = 2;
  static constexpr int kNz = 3;

  void SetUp() override {
    int nstars = 3, mstaru = 3;
    ALERTS(0, nstars, mstaru);
    ERRINI();
    WkResetUse();
    AnptrbReset();
    ANPTRB& pb = Anptrb();
    pb.NCTXSY = 1;
    pb.PVSPAC = accessorInts({0, 0, kNv, 1, 0, 0});
    pb.PZSPAC = accessorInts({0, 0, kNz, 1, 0, 0});
    CUTTAB& cut = pb.CUT;
    cut.MALL = 2;
    cut.IDMKMD = 4;
    cut.PKMDST = accessorInts({1, 4});
    cut.PLENSB = accessorInts({3, 1});
    cut.PKMD = accessorInts({4, 7, 9, 5});
    cut.PKMDT = accessorInts({1, 2, 1, 3});
    cut.PFVASQ = accessorInts({11, 12, 13, 21, 22});
    cut.PSVASQ = accessorInts({1, 4});
    cut.PLVASQ = accessorInts({3, 2});
    int status = -1;
    YLCTLI(status);
    ASSERT_EQ(status, 0);
    const CTLNWD& w = pb.CTLN;
    IW(w.PLNIDX) = 2;
    IW(w.PLNIDX + 1) = 1;
    IW(w.PLNIDX + 3) = 1;
    const std::vector<int> type = {1, 0}, neq = {1, 0}, kac = {2, 1}, kea = {2, 1}, nlp = {2, 1},
                           retained = {1, 0};
    for (int k = 0; k < 2; ++k) {
      IW(w.PCTTYP + k) = type[static_cast<std::size_t>(k)];
      IW(w.PCTNEQ + k) = neq[static_cast<std::size_t>(k)];
      IW(w.PCTKAC + k) = kac[static_cast<std::size_t>(k)];
      IW(w.PCTKEA + k) = kea[static_cast<std::size_t>(k)];
      IW(w.PCTNLP + k) = nlp[static_cast<std::size_t>(k)];
      IW(w.PCTRET + k) = retained[static_cast<std::size_t>(k)];
    }
    // Cut set 1's blocks: the values of slot A are 10 A + the word.
    auto perMember = [](int word, int stride) {
      std::vector<double> v;
      for (int a = 1; a <= 2; ++a)
        for (int s = 1; s <= stride; ++s) v.push_back(10.0 * a + word + 0.1 * s);
      return accessorReals(v);
    };
    for (int word : {1, 2, 3, 5, 15}) entry(1, word) = perMember(word, 1);
    entry(1, 6) = perMember(6, kNv);
    entry(1, 7) = perMember(7, kNv);
    entry(1, 14) = perMember(14, kNz);
    entry(1, 11) = accessorReals({-7.5, -0.25});
  }

  static int& entry(int k, int word) { return IW(Anptrb().CTLN.PCTLIN + 15 * (k - 1) + word - 1); }

  // Flags of cut set K's members at its linearisation points, row by row.
  static void flags(int k, const std::vector<std::vector<int>>& rows) {
    const int p = IW(Anptrb().CTLN.PCTPTB + k - 1);
    int i = 0;
    for (const std::vector<int>& row : rows)
      for (int f : row) IW(p + i++) = f;
  }
};

TEST_F(CutSetAccessorsTest, CutSetAccessorsCountsAndWordsOfACutSet) {
  testsupport::MessageCapture capture;
  EXPECT_EQ(GTKCUT(1), 3);
  EXPECT_EQ(GTKCUT(2), 1);
  EXPECT_EQ(GTCTTP(1), 1);
  EXPECT_EQ(GTCTTP(2), 0);
  EXPECT_EQ(GTEQUA(1), 1);
  EXPECT_EQ(GTKACT(1), 2);
  EXPECT_EQ(GTKEAC(2), 1);
  EXPECT_EQ(GTCTNL(1), 2);
  EXPECT_FALSE(GTCMPI(1));
  EXPECT_TRUE(GTCMPI(2));
  EXPECT_EQ(GTCTLP(1), -7.5);
  EXPECT_EQ(GTLCTP(1), -7.25);
  // The variable sequence of the current cut set.
  Anptrb().CUTNO = 2;
  int nvar = 0;
  int p = 0;
  GTCTSQ(nvar, p);
  EXPECT_EQ(nvar, 2);
  EXPECT_EQ(p, Anptrb().CUT.PFVASQ + 3);
  EXPECT_EQ(IW(p), 21);
  EXPECT_TRUE(capture.lines().empty());
}

// A cut-set number that is not positive: the check's message, the trace line
// of the accessor and its default; the error stays pending.
TEST_F(CutSetAccessorsTest, CutSetAccessorsRefusedCutSetNumbers) {
  struct Case {
    const char* name;
    double (*call)();
    double fallback;
  };
  const Case cases[] = {
      {"GTKCUT", [] { return 1.0 * GTKCUT(0); }, 0.0},    {"GTCTTP", [] { return 1.0 * GTCTTP(0); }, -1.0},
      {"GTEQUA", [] { return 1.0 * GTEQUA(-1); }, 0.0},   {"GTKACT", [] { return 1.0 * GTKACT(0); }, 0.0},
      {"GTKEAC", [] { return 1.0 * GTKEAC(0); }, 0.0},    {"GTCTNL", [] { return 1.0 * GTCTNL(0); }, 0.0},
      {"GTCTLP", [] { return GTCTLP(0); }, 0.0},          {"GTLCTP", [] { return GTLCTP(0); }, 0.0},
      {"GPCNBL", [] { return 1.0 * GPCNBL(0, 0); }, 0.0}, {"GTCNBF", [] { return GTCNBF(0, 1); }, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ERRINI();
    testsupport::MessageCapture capture;
    EXPECT_EQ(c.call(), c.fallback);
    const std::string first = std::string(c.name) == "GTEQUA"
                                  ? "FATAL ERROR: Cut set number -1 is not positive."
                                  : "FATAL ERROR: Cut set number 0 is not positive.";
    EXPECT_THAT(accessorLines(capture),
                ElementsAre(first, std::string("Error tracer called from: ") + c.name));
    EXPECT_TRUE(Errtrf().pending);
  }
}

// A cut-set number past the two cut sets: refused by the check with its
// message and the accessor's trace line, the default returned and nothing
// read behind the per-cut-set lists.
TEST_F(CutSetAccessorsTest, CutSetAccessorsCutSetNumberPastTheTables) {
  struct Case {
    const char* name;
    const char* k;
    double (*call)();
    double fallback;
  };
  const Case cases[] = {
      {"GTKCUT", "3", [] { return 1.0 * GTKCUT(3); }, 0.0},
      {"GTCTTP", "3", [] { return 1.0 * GTCTTP(3); }, -1.0},
      {"GTEQUA", "3", [] { return 1.0 * GTEQUA(3); }, 0.0},
      {"GTKACT", "3", [] { return 1.0 * GTKACT(3); }, 0.0},
      {"GTKEAC", "3", [] { return 1.0 * GTKEAC(3); }, 0.0},
      {"GTCTNL", "3", [] { return 1.0 * GTCTNL(3); }, 0.0},
      {"GTCTLP", "3", [] { return GTCTLP(3); }, 0.0},
      {"GTLCTP", "3", [] { return GTLCTP(3); }, 0.0},
      {"GPCNBL", "3", [] { return 1.0 * GPCNBL(3, 0); }, 0.0},
      {"GTCNBF", "3", [] { return GTCNBF(3, 1); }, 0.0},
      {"GPCTAL", "3", [] { return 1.0 * GPCTAL(3, 1); }, 0.0},
      {"GTKCUT", "1000", [] { return 1.0 * GTKCUT(1000); }, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ERRINI();
    testsupport::MessageCapture capture;
    EXPECT_EQ(c.call(), c.fallback);
    EXPECT_THAT(accessorLines(capture), ElementsAre("FATAL ERROR: Cut set number " + std::string(c.k) +
                                                        " is above the number of cut sets, 2.",
                                                    std::string("Error tracer called from: ") + c.name));
    EXPECT_TRUE(Errtrf().pending);
  }
  ERRINI();
  EXPECT_EQ(GTKCUT(2), 1);
  EXPECT_FALSE(Errtrf().pending);
}

TEST_F(CutSetAccessorsTest, CutSetAccessorsPositionsInTheMemberBlocks) {
  testsupport::MessageCapture capture;
  // L = 0: the block itself.
  EXPECT_EQ(GPCNBL(1, 0), entry(1, 1));
  EXPECT_EQ(GPCNGN(1, 0), entry(1, 5));
  EXPECT_EQ(GPCNAL(1, 0), entry(1, 6));
  EXPECT_EQ(GPCNUL(1, 0), entry(1, 7));
  EXPECT_EQ(GPCNZL(1, 0), entry(1, 14));
  EXPECT_EQ(GPCNMS(1, 0), entry(1, 15));
  // Member 1 has slot 2, member 2 slot 1.
  EXPECT_DOUBLE_EQ(RW(GPCNBL(1, 1)), 21.1);
  EXPECT_DOUBLE_EQ(RW(GPCNBL(1, 2)), 11.1);
  EXPECT_DOUBLE_EQ(RW(GPCNGN(1, 1)), 25.1);
  EXPECT_DOUBLE_EQ(RW(GPCNMS(1, 2)), 25.1);
  EXPECT_EQ(GPCNAL(1, 1), entry(1, 6) + kNv);
  EXPECT_DOUBLE_EQ(RW(GPCNAL(1, 1)), 26.1);
  EXPECT_DOUBLE_EQ(RW(GPCNAL(1, 1) + 1), 26.2);
  EXPECT_DOUBLE_EQ(RW(GPCNUL(1, 2) + 1), 17.2);
  EXPECT_EQ(GPCNZL(1, 1), entry(1, 14) + kNz);
  EXPECT_DOUBLE_EQ(RW(GPCNZL(1, 1) + 2), 34.3);
  EXPECT_DOUBLE_EQ(GTCNBF(1, 1), 22.1);
  EXPECT_DOUBLE_EQ(GTCNBS(1, 2), 13.1);
  EXPECT_TRUE(CHCNLI(1, 1));
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(CutSetAccessorsTest, CutSetAccessorsBlockOfACutSetNotYetLinearised) {
  for (int position = 0; position < 4; ++position) IW(Anptrb().CTLN.PLNIDX + position) = 0;
  testsupport::MessageCapture capture;
  EXPECT_EQ(GPCNUL(1, 0), entry(1, 7));
  EXPECT_TRUE(capture.lines().empty());
}

// A member that is not linearised: the three lines of CHCNLI, then the trace
// of CHCNLI and of the accessor; a negative member number is refused by the
// member check alone.
TEST_F(CutSetAccessorsTest, CutSetAccessorsMemberNotLinearisedOrNotPositive) {
  testsupport::MessageCapture capture;
  EXPECT_EQ(GPCNAL(1, 3), 0);
  EXPECT_THAT(
      accessorLines(capture),
      ElementsAre("FATAL ERROR: CONSTRAINT NO.        3", "IN CUT SET NO.        1", "IS NOT LINEARIZED",
                  "Error tracer called from: CHCNLI", "Error tracer called from: GPCNAL"));
  ERRINI();
  testsupport::MessageCapture second;
  EXPECT_DOUBLE_EQ(GTCNBS(1, 3), 0.0);
  EXPECT_EQ(accessorLines(second).back(), "Error tracer called from: GTCNBS");
  ERRINI();
  testsupport::MessageCapture third;
  EXPECT_EQ(GPCNBL(1, -1), 0);
  EXPECT_THAT(accessorLines(third), ElementsAre("FATAL ERROR: Constraint number -1 is not positive.",
                                                "Error tracer called from: GPCNBL"));
  ERRINI();
  testsupport::MessageCapture fourth;
  EXPECT_FALSE(CHCNLI(0, 1));
  EXPECT_THAT(accessorLines(fourth), ElementsAre("FATAL ERROR: Cut set number 0 is not positive.",
                                                 "Error tracer called from: CHCNLI"));
}

TEST_F(CutSetAccessorsTest, CutSetAccessorsFlagsPerLinearisationPoint) {
  testsupport::MessageCapture capture;
  flags(1, {{1, 0, 2}, {1, 1, 1}, {0, 0, 0}});
  const int table = IW(Anptrb().CTLN.PCTPTB);
  EXPECT_EQ(GPCTAL(1, 1), table);
  EXPECT_EQ(GPCTAL(1, 2), table + 3);
  // Member 1 was flagged 1 at point 1; member 2 is new at point 2; member 3
  // (flag 2 at point 1) would qualify too but comes later.
  EXPECT_EQ(GTFLCN(1, 2), 2);
  EXPECT_EQ(GTFLCN(1, 1), 1);
  EXPECT_EQ(GTFLCN(1, 3), 0);
  flags(1, {{2, 1, 0}, {2, 1, 0}});
  EXPECT_EQ(GTFLCN(1, 2), 1);  // a flag other than 1 does not disqualify
  flags(1, {{1, 1, 0}, {1, 1, 0}});
  EXPECT_EQ(GTFLCN(1, 2), 0);
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(GPCTAL(1, 0), 0);
  EXPECT_THAT(accessorLines(capture), ElementsAre("FATAL ERROR: LINPNT= 0 is not a positive number.",
                                                  "Error tracer called from: GPCTAL"));
}

// A point number that is not positive would read flags before the table.
TEST_F(CutSetAccessorsTest, CutSetAccessorsFlagsAtAPointThatIsNotPositive) {
  testsupport::MessageCapture capture;
  EXPECT_EQ(GTFLCN(1, 0), 0);
  EXPECT_THAT(accessorLines(capture),
              ElementsAre("FATAL ERROR: N= 0 is not a positive number.", "Error tracer called from: GTFLCN"));
  ERRINI();
  testsupport::MessageCapture second;
  EXPECT_EQ(GTFLCN(0, 1), 0);
  EXPECT_THAT(accessorLines(second), ElementsAre("FATAL ERROR: Cut set number 0 is not positive.",
                                                 "Error tracer called from: GTFLCN"));
}

TEST_F(CutSetAccessorsTest, CutSetAccessorsConstraintsByLinearisationIndex) {
  testsupport::MessageCapture capture;
  EXPECT_EQ(CATOCN(1, 1), 2);
  EXPECT_EQ(CATOCN(1, 2), 1);
  EXPECT_EQ(CATOCN(1, 5), 0);  // silently
  EXPECT_EQ(CATOCN(2, 1), 1);
  EXPECT_EQ(GTEVCN(1, 1), 7);
  EXPECT_EQ(GTEVCN(1, 2), 4);
  EXPECT_EQ(GTEVCN(2, 1), 5);
  EXPECT_EQ(GTSESC(1, 1), -1.0);  // an equality member
  EXPECT_EQ(GTSESC(1, 2), 1.0);
  EXPECT_EQ(GTSESC(2, 1), -1.0);  // type 3
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(CutSetAccessorsTest, CutSetAccessorsWrongUseOfTheLookups) {
  testsupport::MessageCapture capture;
  EXPECT_EQ(GTEVCN(1, 3), 0);
  EXPECT_EQ(GTSESC(1, 3), 1.0);
  EXPECT_THAT(accessorLines(capture), ElementsAre("FATAL ERROR: Wrong use of routine GTEVCN",
                                                  "FATAL ERROR: Wrong use of routine GTSESC"));
  EXPECT_FALSE(Errtrf().pending);
  testsupport::MessageCapture second;
  EXPECT_EQ(GTEVCN(0, 1), 0);
  EXPECT_THAT(accessorLines(second),
              ElementsAre("FATAL ERROR: Cut set number 0 is not positive.",
                          "Error tracer called from: GTKCUT", "FATAL ERROR: Wrong use of routine GTEVCN"));
}

// An error pending from an earlier call of the same analysis: CATOCN prints
// its trace line and answers 0 even for a valid lookup.
TEST_F(CutSetAccessorsTest, CutSetAccessorsPendingErrorStopsTheLookup) {
  {
    testsupport::MessageCapture earlier;
    GTKCUT(0);
  }
  testsupport::MessageCapture capture;
  EXPECT_EQ(CATOCN(1, 1), 0);
  EXPECT_THAT(accessorLines(capture), ElementsAre("Error tracer called from: CATOCN"));
  ERRINI();
  EXPECT_EQ(CATOCN(1, 1), 2);
}

// The linearisation tables follow the cut sets: a point table of d x d per
// cut set, everything zero, and nothing left behind when the area is short.
TEST_F(CutSetAccessorsTest, CutSetAccessorsLinearisationTablesTakenForTheCutSets) {
  const WorkAreasAtInitialCapacity bounded;
  const CTLNWD w = Anptrb().CTLN;
  EXPECT_EQ(w.PLNIDX, w.PLNCOD + 4);
  EXPECT_EQ(w.PCTLIN, w.PLNIDX + 4);
  const std::vector<int> lists = {w.PCTTYP, w.PCTNEQ, w.PCTKAC, w.PCTKEA, w.PCTNLP, w.PCTRET, w.PCTPTB};
  for (std::size_t i = 0; i < lists.size(); ++i) EXPECT_EQ(lists[i], w.PCTLIN + 30 + 2 * static_cast<int>(i));
  EXPECT_EQ(IW(w.PCTPTB), w.PCTPTB + 2);
  EXPECT_EQ(IW(w.PCTPTB + 1), w.PCTPTB + 2 + 9);
  int mark = 0;
  EXPECT_EQ(GTFRIV(mark), w.PCTPTB + 2 + 9 + 1);
  // A second set of tables in an area that cannot hold the last point table.
  const int before = GTFRIV(mark);
  int filler = 0;
  ASSERT_TRUE(IVEC(IWORK_SIZE - before + 1 - (4 + 4 + 30 + 14 + 9), filler, "TEST CA3"));
  GTFRIV(mark);
  testsupport::MessageCapture capture;
  int status = -1;
  YLCTLI(status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(GTFRIV(mark), mark);
  EXPECT_EQ(Anptrb().CTLN.PCTLIN, 0);
}

}  // namespace
}  // namespace kestra
