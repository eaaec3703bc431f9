// The switch between the two parts of a conditioned event, the start-point
// step, and the entries of the first- and second-order probability and the
// crossing rate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/run/start_points.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra::startpointstest {
namespace {

// Compares word by word, so a word added to CUTTAB has to be added here too, or a switch that
// forgets it goes unnoticed.
bool sameTables(const CUTTAB& a, const CUTTAB& b) {
  return a.MALL == b.MALL && a.KALL == b.KALL && a.PKMDST == b.PKMDST && a.PLENSB == b.PLENSB &&
         a.PKMD == b.PKMD && a.PKMDT == b.PKMDT && a.IDMKMD == b.IDMKMD && a.PFVASQ == b.PFVASQ &&
         a.PSVASQ == b.PSVASQ && a.PLVASQ == b.PLVASQ && a.CONVPA == b.CONVPA;
}
bool sameWords(const STPWORDS& a, const STPWORDS& b) {
  return a.PRKMAC == b.PRKMAC && a.PRKMSQ == b.PRKMSQ && a.PRCTYP == b.PRCTYP && a.PRPUPT == b.PRPUPT;
}
// Exact comparison of doubles is right here, because the values are copied between the parts and
// not calculated.
bool sameState(const DSWORDS& a, const DSWORDS& b) {
  return a.BMAX == b.BMAX && a.PMAX == b.PMAX && a.F0 == b.F0 && a.FSCAL == b.FSCAL;
}

// Cut-set tables whose every word is BASE + its place, so that no two copies
// share a word.
CUTTAB tables(int base, bool convpa) {
  // Base 100 gives the words 101 to 110 and base 200 gives 201 to 210, so even a single word taken
  // from the wrong copy shows up.
  return CUTTAB{base + 1, base + 2, base + 3, base + 4,  base + 5, base + 6,
                base + 7, base + 8, base + 9, base + 10, convpa};
}

// The active words, the T copies and the C copies start out different from each other, so a
// comparison tells which copy the active words came from.
class StartPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
    STWKCP();
    WkResetUse();
    AnptrbReset();
    MethodDriversReset();
    ANPTRB& pb = Anptrb();
    pb.TCUT = tables(100, false);
    pb.CCUT = tables(200, true);
    pb.TSTP = {11, 12, 13, 14};
    pb.CSTP = {21, 22, 23, 24};
    pb.TDS = {1.5, 0.25, 3.0, 4.0};
    pb.CDS = {2.5, 0.125, 5.0, 6.0};
    // The active words match neither copy, which makes it visible when a switch leaves them alone.
    pb.CUT = tables(300, false);
    pb.DS = {9.0, 9.5, 9.75, 9.875};
  }
  void TearDown() override {
    MethodDriversReset();
    AnptrbReset();
  }
  // Makes the analysed event a conditioned one (compound event 1 of type 4).
  static void conditioned() {
    ANPTRB& pb = Anptrb();
    int p = 0;
    // ASSERT_TRUE leaves this function on failure, so PCSEVD and NCSEVT are set only once the 14
    // words have been obtained.
    ASSERT_TRUE(IVEC(14, p, "TEST 1"));
    for (int k = 0; k < 14; ++k) IW(p + k) = 0;
    IW(p + 2) = 4;
    pb.PCSEVD = p;
    pb.NCSEVT = 1;
  }
  static int switchTo(std::string_view option, int method) {
    // DRSTPT has to write the status itself: a -1 left standing fails the comparisons with 0 and
    // 1.
    int status = -1;
    DRSTPT(option, method, status);
    return status;
  }
};

TEST_F(StartPointsTest, StartPointsCutSetMethodsSwitchTablesAndStartPointWords) {
  const ANPTRB& pb = Anptrb();
  for (int method : {1, 2, 4, 5}) {
    SCOPED_TRACE(method);
    ASSERT_EQ(switchTo("CONDIT", method), 0);
    EXPECT_TRUE(pb.LCOSYS);
    EXPECT_TRUE(sameTables(pb.CUT, pb.CCUT));
    EXPECT_TRUE(pb.CUT.CONVPA);
    EXPECT_TRUE(sameWords(pb.STP, pb.CSTP));
    ASSERT_EQ(switchTo("ALL", method), 0);
    EXPECT_FALSE(pb.LCOSYS);
    EXPECT_TRUE(sameTables(pb.CUT, pb.TCUT));
    EXPECT_TRUE(sameWords(pb.STP, pb.TSTP));
    // The simulation state is not the cut-set methods' business.
    EXPECT_TRUE(sameState(pb.DS, DSWORDS{9.0, 9.5, 9.75, 9.875}));
  }
}

TEST_F(StartPointsTest, StartPointsAllTwiceLeavesTheTCopyActiveAndTheCCopyAlone) {
  const ANPTRB& pb = Anptrb();
  for (int method : {1, 3}) {
    SCOPED_TRACE(method);
    ASSERT_EQ(switchTo("ALL", method), 0);
    ASSERT_EQ(switchTo("ALL   ", method), 0);
    EXPECT_FALSE(pb.LCOSYS);
    // The second ALL under method 3 must not save the active state as if the condition had been
    // active, which would put 1.5 and 0.25 into the C copy.
    EXPECT_TRUE(sameState(pb.CDS, DSWORDS{2.5, 0.125, 5.0, 6.0}));
    if (method == 1) {
      EXPECT_TRUE(sameTables(pb.CUT, pb.TCUT));
    } else {
      EXPECT_TRUE(sameState(pb.DS, pb.TDS));
    }
  }
}

// Directional simulation: each part goes on from the BMAX and PMAX it had
// reached; F0 and FSCAL come from the part's copy; the cut-set words stay.
TEST_F(StartPointsTest, StartPointsDirectionalSimulationKeepsEachPartsReachedState) {
  ANPTRB& pb = Anptrb();
  // The active 9.0 and 9.5 are dropped here and not saved into the T copy first, or BMAX would
  // come back as 9.0 instead of 1.5.
  ASSERT_EQ(switchTo("ALL", 3), 0);
  EXPECT_TRUE(sameState(pb.DS, DSWORDS{1.5, 0.25, 3.0, 4.0}));
  pb.DS.BMAX = 7.0;
  pb.DS.PMAX = 0.5;
  // Leaving a part saves its BMAX and PMAX into its own copy before the other part's four words
  // are loaded: 7.0 and 0.5 go to the T copy, then 2.5 and 0.125 become active.
  ASSERT_EQ(switchTo("CONDIT", 3), 0);
  EXPECT_TRUE(sameState(pb.DS, DSWORDS{2.5, 0.125, 5.0, 6.0}));
  EXPECT_EQ(pb.TDS.BMAX, 7.0);
  EXPECT_EQ(pb.TDS.PMAX, 0.5);
  pb.DS.BMAX = 8.0;
  pb.DS.PMAX = 0.0625;
  ASSERT_EQ(switchTo("ALL", 3), 0);
  EXPECT_TRUE(sameState(pb.DS, DSWORDS{7.0, 0.5, 3.0, 4.0}));
  EXPECT_EQ(pb.CDS.BMAX, 8.0);
  EXPECT_EQ(pb.CDS.PMAX, 0.0625);
  ASSERT_EQ(switchTo("CONDIT", 3), 0);
  EXPECT_TRUE(sameState(pb.DS, DSWORDS{8.0, 0.0625, 5.0, 6.0}));
  EXPECT_TRUE(sameTables(pb.CUT, tables(300, false)));
  EXPECT_TRUE(sameWords(pb.STP, STPWORDS{}));
}

TEST_F(StartPointsTest, StartPointsOtherMethodsOnlySetTheFlag) {
  const ANPTRB& pb = Anptrb();
  for (int method : {0, 6, 7, 8}) {
    SCOPED_TRACE(method);
    ASSERT_EQ(switchTo("CONDIT", method), 0);
    EXPECT_TRUE(pb.LCOSYS);
    ASSERT_EQ(switchTo("ALL", method), 0);
    EXPECT_FALSE(pb.LCOSYS);
    EXPECT_TRUE(sameTables(pb.CUT, tables(300, false)));
    EXPECT_TRUE(sameState(pb.DS, DSWORDS{9.0, 9.5, 9.75, 9.875}));
  }
}

TEST_F(StartPointsTest, StartPointsAnIllegalOptionSwitchesNothing) {
  testsupport::MessageCapture capture;
  ANPTRB& pb = Anptrb();
  // Set beforehand, so that an illegal option treated as ALL would show as a cleared flag.
  pb.LCOSYS = true;
  EXPECT_EQ(switchTo("BOTH", 1), 1);
  EXPECT_TRUE(pb.LCOSYS);
  EXPECT_TRUE(sameTables(pb.CUT, tables(300, false)));
  const std::string text = capture.text();
  EXPECT_NE(text.find("DRSTPT called with illegal option: BOTH"), std::string::npos) << text;
}

// The start-point rules get the active part's copy of the words and the
// active counts; the areas end where the rules say.
TEST_F(StartPointsTest, StartPointsRulesOfTheActivePart) {
  ANPTRB& pb = Anptrb();
  // Two different counts, so that swapping them on the way to the rules would show.
  pb.CUT.MALL = 3;
  pb.CUT.IDMKMD = 7;
  struct Seen {
    int ncut = 0, ncomp = 0, imark = 0, rmark = 0;
    STPWORDS* words = nullptr;
  } seen;
  MethodDrivers d;
  d.STPRUL = [&](int ncut, int ncomp, int imark, int rmark, int& iend, int& rend, STPWORDS& words, int& st) {
    // The address is kept because equal contents would not tell which copy was handed over.
    // Writing through the reference then has to change that copy in place.
    seen = {ncut, ncomp, imark, rmark, &words};
    words = {31, 32, 33, 34};
    iend = imark + 5;
    rend = rmark + 3;
    st = 0;
  };
  setMethodDrivers(d);
  struct Row {
    bool conditioned;
    bool lcosys;
    STPWORDS* expected;
  };
  conditioned();
  // The C copy is expected only when the event is conditioned and the flag is set. The third row
  // keeps the flag but has NCSEVT 0, and so gets the T copy.
  const Row rows[] = {{true, false, &pb.TSTP}, {true, true, &pb.CSTP}, {false, true, &pb.TSTP}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.conditioned) + std::to_string(r.lcosys));
    pb.NCSEVT = r.conditioned ? 1 : 0;
    pb.LCOSYS = r.lcosys;
    // Read afresh for each row, since the row before left the areas 5 and 3 words further on.
    int imark = 0, rmark = 0;
    GTFRIV(imark);
    GTFRRV(rmark);
    int status = -1;
    STSTRP(imark, rmark, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(seen.ncut, 3);
    EXPECT_EQ(seen.ncomp, 7);
    EXPECT_EQ(seen.imark, imark);
    EXPECT_EQ(seen.rmark, rmark);
    EXPECT_EQ(seen.words, r.expected);
    // The copy is cleared after the checks, because the first and third rows share the T copy and
    // the third must not pass on what the first wrote.
    EXPECT_TRUE(sameWords(*r.expected, STPWORDS{31, 32, 33, 34}));
    int now = 0;
    EXPECT_EQ(GTFRIV(now), imark + 5);
    EXPECT_EQ(GTFRRV(now), rmark + 3);
    *r.expected = {};
  }
  // A failure of the rules is passed on, the areas left alone.
  d.STPRUL = [](int, int, int imark, int rmark, int& iend, int& rend, STPWORDS&, int& st) {
    // The ends are moved by 40 despite the failure, to show that STSTRP does not apply them when
    // the status is 2.
    iend = imark + 40;
    rend = rmark + 40;
    st = 2;
  };
  setMethodDrivers(d);
  int imark = 0, rmark = 0;
  GTFRIV(imark);
  GTFRRV(rmark);
  int status = -1;
  STSTRP(imark, rmark, status);
  EXPECT_EQ(status, 2);
  int now = 0;
  EXPECT_EQ(GTFRIV(now), imark);
  EXPECT_EQ(GTFRRV(now), rmark);
  // The rules installed by default keep nothing.
  MethodDriversReset();
  STSTRP(imark, rmark, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(GTFRIV(now), imark);
  EXPECT_EQ(GTFRRV(now), rmark);
}

TEST_F(StartPointsTest, StartPointsSelectorWord) {
  // The 0 comes after a 2 to show that it is stored like the other values.
  for (int v : {2, 0, 5}) {
    methodDrivers().STCXSL(v);
    EXPECT_EQ(systemSelector(), v);
  }
}

// The sensitivity count survives only when the routine computed them; the
// routines of the methods are not part of this version until installed.
TEST_F(StartPointsTest, StartPointsProbabilityAndCrossingRateEntries) {
  struct Row {
    bool computed;
    int nsens;
  };
  for (const Row& r : {Row{true, 4}, Row{false, 0}}) {
    MethodDrivers d;
    // One fake serves both routines. It hands back a count of 4 whether or not it claims to have
    // computed the sensitivities, so the 0 expected in the second row must come from the entry.
    // The importance flag proves that sens reached the routine.
    auto go = [r](double& first, double& second, int, int& nsens, int sens, bool& computed, bool& importance,
                  int& st) {
      first = -6.9;
      second = -7.0;
      nsens = 4;
      computed = r.computed;
      importance = sens == 17;
      st = 0;
    };
    d.FSPRGO = go;
    d.CRRTGO = go;
    setMethodDrivers(d);
    // These are the table's default entries, as d replaces just the two routines they call.
    for (auto entry : {methodDrivers().FSPRDR, methodDrivers().CRRTDR}) {
      FormResult f;
      f.sens = 17;
      int status = -1;
      entry(f, status);
      EXPECT_EQ(status, 0);
      EXPECT_EQ(f.p, -6.9);
      EXPECT_EQ(f.beta, -7.0);
      EXPECT_EQ(f.nsens, r.nsens);
      EXPECT_TRUE(f.importance);
    }
  }
  MethodDriversReset();
  testsupport::MessageCapture capture;
  const std::vector<std::pair<std::string, void (*)(FormResult&, int&)>> entries = {{"FSPRGO", FSPRDR},
                                                                                    {"CRRTGO", CRRTDR}};
  for (const auto& [name, entry] : entries) {
    FormResult f;
    // A count left from before must be cleared even though no routine runs.
    f.nsens = 3;
    int status = -1;
    entry(f, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(f.nsens, 0);
    const std::string text = capture.text();
    EXPECT_NE(text.find("The method routine " + name + " is not available in this version."),
              std::string::npos)
        << text;
  }
}

}  // namespace
}  // namespace kestra::startpointstest
