// Tests of the layout of the V and Z spaces of the working model, of contexts without random
// variables and of the derivative store.
#include "analysis/evaluation/spaces.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/tests/synthetic_model.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/setup/working_model_build.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

using synthetic::list;
using synthetic::Variable;

// v1, v2: the members of correlation group v4 (before every context); v3:
// the outer loop's constant; system: v4 the group's joint variable (two
// coordinates), v5 a constant, v6 a function of v5, v7 a three-dimensional
// distribution on v6, v8 a constant taking v5's value.
std::vector<Variable> groupModel(bool outer) {
  std::vector<Variable> vars = {
      {.kind = 2, .values = {0.0, 1.0}},
      {.kind = 2, .values = {0.0, 1.0}},
      {.kind = 1, .level = 1, .values = {7.5}},
      {.kind = 2, .dim = 2, .values = {0.3}},
      {.kind = 1, .values = {4.0}},
      {.kind = 4, .refs = {{5, 1}}},
      {.kind = 2, .dim = 3, .refs = {{6, 1}}},
      {.kind = 1, .refs = {{5, 1}}},
  };
  synthetic::build(vars, {{outer ? 3 : 0, outer ? 1 : 0}, {4, 5}});
  // Member records (joint variable, position, group) at word 24.
  for (int m = 1; m <= 2; ++m) {
    int p = 0;
    IVEC(3, p, "TEST 9");
    IW(p) = 4;
    IW(p + 1) = m;
    IW(p + 2) = 1;
    VDW(m, VARDSC::CORR) = p;
  }
  return vars;
}

class SpacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
    STANKW("PROB");
  }
  static void levels() {
    int status = -1;
    DRCRVC(status);
    ASSERT_EQ(status, 0);
    DRVASQ(status);
    ASSERT_EQ(status, 0);
  }
};

TEST_F(SpacesTest, ZLayoutByLevelWithGroupMembersSharingTheirCoordinates) {
  groupModel(true);
  levels();
  int status = -1;
  DRZSPA(status);
  ASSERT_EQ(status, 0);
  const ANPTRB& pb = Anptrb();
  // Outer context: v3 alone. System: level 1 v4 (2) and v5, level 2 v6 and
  // v8, level 3 v7 (3).
  EXPECT_EQ(pb.NZ, 9);
  EXPECT_EQ(list(pb.PZSPAC, 6), (std::vector<int>{1, 1, 8, 2, 0, 0}));
  const int zix[] = {1, 2, 1, 1, 3, 4, 6, 5};
  for (int v = 1; v <= 8; ++v) EXPECT_EQ(VDW(v, VARDSC::ZIX), zix[v - 1]) << v;
  ZINIT(status);
  ASSERT_EQ(status, 0);
  // Constants: v3 at the outer context's first place, v5 at place 3 of the
  // system stretch (vector position 4), v8 from v5's value (position 6).
  const std::vector<double> z(RWS(pb.PZVECT, 9).begin(), RWS(pb.PZVECT, 9).end());
  EXPECT_EQ(z, (std::vector<double>{7.5, 0.0, 0.0, 4.0, 0.0, 4.0, 0.0, 0.0, 0.0}));
}

TEST_F(SpacesTest, VLayoutTakesRandomVariablesOnly) {
  groupModel(false);
  levels();
  int status = -1;
  DRZSPA(status);
  DRVSPA(status);
  ASSERT_EQ(status, 0);
  const ANPTRB& pb = Anptrb();
  EXPECT_EQ(pb.NV, 5);
  EXPECT_EQ(list(pb.PVSPAC, 6), (std::vector<int>{0, 0, 5, 1, 0, 0}));
  const int vix[] = {1, 2, 0, 1, 0, 0, 3, 0};
  for (int v = 1; v <= 8; ++v) EXPECT_EQ(VDW(v, VARDSC::VIX), vix[v - 1]) << v;
  VINIT(status);
  ASSERT_EQ(status, 0);
  ASSERT_GT(pb.PVVECT, 0);
  for (double x : RWS(pb.PVVECT, 5)) EXPECT_EQ(x, 0.0);
}

TEST_F(SpacesTest, ContextsWithoutRandomVariablesAreRefused) {
  struct Case {
    const char* keyword;
    bool outer;
    std::string message;
    int status;
  };
  const Case cases[] = {
      {"PROB", true, "This is a nested analysis. The top component has however no random variables.", 1},
      {"DETERM", true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    testsupport::MessageCapture capture;
    STANKW(c.keyword);
    groupModel(c.outer);
    levels();
    int status = -1;
    DRZSPA(status);
    DRVSPA(status);
    EXPECT_EQ(status, c.status);
    std::string joined;
    for (const std::string& line : capture.lines()) joined += line.substr(line.find_first_not_of("* ")) + " ";
    if (c.message.empty()) {
      EXPECT_EQ(joined, "");
    } else {
      EXPECT_NE(joined.find(c.message), std::string::npos) << joined;
    }
  }
}

TEST_F(SpacesTest, APlainAnalysisWithoutRandomVariables) {
  testsupport::MessageCapture capture;
  synthetic::build({{.kind = 1, .values = {1.0}}}, {{0, 0}, {1, 1}});
  levels();
  int status = -1;
  DRZSPA(status);
  DRVSPA(status);
  EXPECT_EQ(status, 1);
  ASSERT_FALSE(capture.lines().empty());
  EXPECT_NE(capture.text().find("The analysis has no random variables."), std::string::npos);
  VINIT(status);
  EXPECT_EQ(Anptrb().PVVECT, 0);
}

TEST_F(SpacesTest, DerivativeStoreWithoutGeneratedDistributionsIsTheZeroedTableAlone) {
  groupModel(false);
  levels();
  int status = -1;
  DRZSPA(status);
  int before = 0;
  GTFRIV(before);
  ZPFDST("GDS", status);
  ASSERT_EQ(status, 0);
  int after = 0;
  GTFRIV(after);
  EXPECT_EQ(after - before, 3 * 8);
  for (int w : IWS(Anptrb().PZPDST, 24)) EXPECT_EQ(w, 0);
  GDSINI(status);
  EXPECT_EQ(status, 0);
  GTFRIV(before);
  EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace kestra
