// Start points of variables, groups and events and the Z start vector of an
// event; the deterministic point's setting, its words and main coordinates,
// and its store; on a model set up through the model store, against values
// worked out by hand.
#include "analysis/run/start_point_entries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/setup/methods/deterministic_point_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/tests/deterministic_model.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {
namespace startpointtest {

using StartPointTest = determmodel::DeterministicModelTest;

TEST_F(StartPointTest, StartPointMainCoordinatesOfAStudyAndOfAnEvent) {
  variablePoint("H", "Mean Based", {}, {});
  initialise(recordOf("H"), 0);
  // A study of X: X, GX and H depend on it; in reverse calculation order
  // after H.
  Anptrb().PSTVAR = n("X");
  int status = -1;
  DRDTSP(status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(GTDTCI("NMAIN", 0, status), 3);
  EXPECT_EQ(GTDTCI("PMVAR", 1, status), n("H"));
  EXPECT_EQ(GTDTCI("PMVAR", 2, status), n("GX"));
  EXPECT_EQ(GTDTCI("PMVAR", 3, status), n("X"));
  EXPECT_EQ(GTDTCI("PMZIN", 3, status), GTVZIX(n("X"), 1));
  // An event analysis of one single event: one main value.
  eventPoint("E1", "Uspace Origin");
  initialise(e1_, 1);
  EXPECT_EQ(GTDTCI("NMAIN", 0, status), 1);
  EXPECT_EQ(GTDTCI("TOPTYP", 0, status), 1);
  EXPECT_EQ(GTDTCI("PNTTYP", 0, status), 2);
}

TEST_F(StartPointTest, StartPointDeterministicSettingAndStoreEdgeCases) {
  initialise(recordOf("H"), 0);
  // The older text of a point type.
  std::string key = "DETVH";
  key.resize(16, ' ');
  int status = 0;
  DADFTC(key, "Median Value", " ", status);
  DACHTC(key, "Median Value");
  std::string type(25, ' ');
  int count = -1;
  std::vector<int> vars(4), kinds(4);
  std::vector<double> values(4);
  DTPTGT("VARIABLE", recordOf("H"), type, count, vars, kinds, values, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(std::string(trimBlanks(type)), "Median Based");
  EXPECT_EQ(count, 0);
  // Any option but "VARVAL" is a programming error.
  clearMessages();
  EXPECT_EQ(GTDTCD("VARVAX", 1, status), 0.0);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("GTDTCD called with illegal option: VARVAX")) << flatMessages();
  // With STORES 0 nothing is stored.
  STIOPT("STORES", 0);
  const int one = 1;
  DTSTOR("VARIABLE", 1, 0, {}, 5, std::vector<double>{1.0}, std::span<const int>(&one, 1),
         std::span<const int>(&one, 1), {}, std::vector<double>{1.0}, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ints("PntTyp").empty());
}

TEST_F(StartPointTest, StartPointOfVariablesAndOfAnEvent) {
  // Y starts at 4; E2 at X = 1.5 and Y = 3, which overrides Y's own.
  int status = -1;
  PIASVS("Y", std::vector<int>{1}, std::vector<double>{4.0}, status);
  ASSERT_EQ(status, 0);
  eventStart("E2", {"X", "Y"}, {1.5, 3.0});
  initialise(e2_, 1, "PROB");
  for (auto step : {DRCSSP, DRSESP, DRGBSP, DRVASP}) {
    step(status);
    ASSERT_EQ(status, 0);
  }
  EXPECT_EQ(GTVSPT(n("X")), 0);
  const int entry = GTVSPT(n("Y"));
  ASSERT_NE(entry, 0);
  EXPECT_EQ(IW(entry + 1), 2);
  EXPECT_EQ(RW(IW(entry)), 4.0);
  ASSERT_EQ(GTSPNE(1, 1), 2);
  int w = 0;
  std::vector<int> flags(1);
  std::vector<double> values(1);
  GTSPEN(1, 1, 1, w, flags, values);
  EXPECT_EQ(w, n("X"));  // in the order of the calculation sequence
  EXPECT_EQ(flags[0], 2);
  EXPECT_EQ(values[0], 1.5);
  std::vector<double> zs(static_cast<std::size_t>(GTCXNZ(2, 0)), -7.0);
  std::vector<int> fl(zs.size(), 0);
  ZSTRCM(2, 1, zs, fl, status);
  ASSERT_EQ(status, 0);
  for (std::size_t k = 0; k < zs.size(); ++k) {
    int var = 0;
    for (int v : {n("X"), n("Y")})
      if (GTVZIX(v, 1) == static_cast<int>(k) + 1) var = v;
    EXPECT_EQ(fl[k], var != 0 ? 2 : 1) << k;
    EXPECT_EQ(zs[k], var == n("X") ? 1.5 : var == n("Y") ? 3.0 : -7.0) << k;
  }
}

TEST_F(StartPointTest, StartPointEntriesBeyondTheContextAreRefused) {
  // An event whose entries hold more values than the Z coordinates of the
  // context: refused with a message, nothing written beyond the blocks and
  // the work areas given back.
  eventStart("E2", {"X", "Y"}, {1.5, 3.0});
  initialise(e2_, 1, "PROB");
  IW(Anptrb().PZSPAC + 2) = 1;  // the system context's Z count
  int imark = 0, rmark = 0;
  const int ifree = GTFRIV(imark);
  const int rfree = GTFRRV(rmark);
  clearMessages();
  int status = -1;
  DRSESP(status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("gives more values than the analysis has coordinates")) << flatMessages();
  EXPECT_EQ(GTFRIV(imark), ifree);
  EXPECT_EQ(GTFRRV(rmark), rfree);
  EXPECT_EQ(GTSPNE(1, 1), 0);
}

TEST_F(StartPointTest, StartPointGroupTakesItsCoordinatesPoints) {
  // X1, X2 of the point model in a group; only X2 has a start point.
  int status = -1;
  PIASVS("X2", std::vector<int>{1}, std::vector<double>{2.5}, status);
  ASSERT_EQ(status, 0);
  eventStart("E1", {"X"}, {2.0});
  const int e = event("EG", "G", -1, "<", 0.0);
  initialise(e, 1, "PROB");
  DRVASP(status);
  ASSERT_EQ(status, 0);
  int joint = 0;
  for (int v = 1; v <= Anptrb().NVAR; ++v)
    if (GTVREF(v) == kJointDistribution) joint = v;
  ASSERT_GT(joint, 0);
  const int entry = GTVSPT(joint);
  ASSERT_NE(entry, 0);
  EXPECT_EQ(IW(entry + 1), 1);
  EXPECT_EQ(IW(entry + 2), 2);
  EXPECT_EQ(RW(IW(entry)), 0.0);
  EXPECT_EQ(RW(IW(entry) + 1), 2.5);
}

}  // namespace startpointtest
}  // namespace kestra
