// A continuous process through the set-up stages: the time constants, the
// time-derivative variables of the compared function with their blocks, the
// split into the time-invariant and time-variant levels, the crossing-rate
// auxiliaries and the global event, the level order with the renumbering of
// every stored variable number, and the parameter sets of both contexts.
// Every expected table is worked out from the set-up rules in the comments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/setup/variables/correlation_groups.hpp"
#include "analysis/setup/variables/level_order.hpp"
#include "analysis/setup/methods/process_levels.hpp"
#include "analysis/tests/hand_model.hpp"
#include "analysis/setup/methods/time_derivatives.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

namespace hm = handmodel;

class ContinuousProcessTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    for (const char* name : {"T", "X", "XD", "A", "G"})
      records_.push_back(modeltest::makeNormal(name, 0.0, 1.0));
  }
  int rec(int i) const { return records_[static_cast<std::size_t>(i - 1)]; }

  // T (time, 1), X (process, 2) with its derivative XD (3), A (random, 4) and
  // the compared function G (5) of X, T, A and the number 7; starting time 0
  // and duration 100 as numbers.
  void buildModel() {
    hm::startRun("CPPROB");
    const char* names[] = {"T", "X", "XD", "A", "G"};
    const int kinds[] = {VARKIND::TIME, VARKIND::DISTRIBUTION, VARKIND::DISTRIBUTION, VARKIND::DISTRIBUTION,
                         VARKIND::FUNCTION};
    for (int i = 1; i <= 5; ++i) {
      hm::addVariable(rec(i), kinds[i - 1], VARLEVEL::MAIN);
      hm::setName(i, names[i - 1]);
    }
    hm::setInputs(1, {0.0});
    hm::setInputs(2, {0.0, 1.0});
    hm::setInputs(3, {0.0, 1.0});
    hm::setInputs(4, {3.0, 1.0});
    hm::setInputs(5, {0.0, 0.0, 0.0, 7.0}, {{2, 1}, {1, 1}, {4, 1}, {0, 0}});
    VDW(2, VARDSC::TIMDER) = 3;
    VDW(3, VARDSC::TIMPRO) = 2;
    STPROC("TIM", rec(1));
    STGTDF("S", true, true, 0, 0.0);
    STGTDF("D", true, true, 0, 100.0);
    int status = -1;
    DRCRSD(status);
    ASSERT_EQ(status, 0) << messages();
    DRCRTM(status);
    ASSERT_EQ(status, 0);
    hm::setSingleEvents({rec(5)});
    hm::finishContexts(0);
  }

  // Five plain variables on level 2 with the records of the model, the
  // fifth compared by the one single event.
  void startRunWithFive() {
    hm::startRun("CPPROB");
    for (int i = 1; i <= 5; ++i) hm::addVariable(rec(i), VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
    VDW(5, VARDSC::KIND) = VARKIND::FUNCTION;
    hm::setSingleEvents({rec(5)});
    hm::finishContexts(0);
  }

  std::vector<int> records_;
};

TEST_F(ContinuousProcessTest, SetUpFromTimeConstantsToParameterSets) {
  buildModel();
  // Time constants behind the table, stored under STA and DUR; the time
  // variable's number under TIM with its current-time parameter.
  ASSERT_EQ(Anptrb().NVAR, 7);
  EXPECT_EQ(VDW(6, VARDSC::REC), -2001);
  EXPECT_EQ(VDW(7, VARDSC::REC), -2002);
  EXPECT_EQ(GTVINV(7, 1), 100.0);
  EXPECT_EQ(hm::refPair(7, 1), (std::array<int, 2>{0, 0}));
  EXPECT_EQ(GTPROC("STA"), 6);
  EXPECT_EQ(GTPROC("DUR"), 7);
  EXPECT_EQ(GTPROC("TIM"), 1);
  EXPECT_EQ(VDW(1, VARDSC::NCP), 1);
  EXPECT_EQ(RW(VDW(1, VARDSC::PCPAR)), 0.0);

  int status = -1;
  DRCOSE(status);
  ASSERT_EQ(status, 0);
  DRTDSE(status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(Anptrb().NVAR, 10);
  EXPECT_FALSE(GTNOTV());

  // Z-dot (8): closure G, X, T, A; one term (X, 1, XD, 1); G is the only
  // variable that changes with it, so its four inputs are the fixed inputs.
  EXPECT_EQ(VDW(8, VARDSC::REC), -1001);
  EXPECT_EQ(VDW(8, VARDSC::KIND), 9);
  EXPECT_EQ(VDW(8, VARDSC::NIN), 5);
  EXPECT_EQ(VDW(8, VARDSC::LEVEL), 2);
  EXPECT_EQ(VDW(8, VARDSC::MAXDEP), 6);
  const int a = VDW(8, VARDSC::PREFS);
  EXPECT_EQ(hm::ints(a, 10), (std::vector<int>{2, 1, 1, 1, 4, 1, 0, 0, 3, 1}));
  EXPECT_EQ(GTVZDT("PVAZDT", 8), a + 10);
  EXPECT_EQ(hm::ints(a + 10, 10), (std::vector<int>{5, 1, 5, 2, 5, 3, 5, 4, 3, 1}));
  EXPECT_EQ(GTVZDT("NZTZDT", 8), 1);
  EXPECT_EQ(GTVZDT("NNZZDT", 8), 4);
  EXPECT_EQ(GTVZDT("NSQZDT", 8), 1);
  EXPECT_EQ(IW(GTVZDT("PSQZDT", 8)), 5);
  EXPECT_EQ(IW(GTVZDT("PSTZDT", 8)), 1);
  EXPECT_EQ(GTVZDT("PSQGDT", 8), a + 21);  // read with the G-dot layout: just a position
  int var = 0;
  int input = 0;
  GTVPLK(8, 5, var, input);
  EXPECT_EQ(var, 3);
  EXPECT_EQ(input, 1);
  // G-dot (9): the time variable is in the closure; the same fixed inputs.
  EXPECT_EQ(VDW(9, VARDSC::REC), -1002);
  EXPECT_EQ(VDW(9, VARDSC::KIND), 10);
  EXPECT_EQ(VDW(9, VARDSC::NIN), 4);
  const int g = VDW(9, VARDSC::PREFS);
  EXPECT_EQ(hm::ints(g, 8), (std::vector<int>{2, 1, 1, 1, 4, 1, 0, 0}));
  EXPECT_EQ(hm::ints(GTVZDT("PVAGDT", 9), 8), (std::vector<int>{5, 1, 5, 2, 5, 3, 5, 4}));
  EXPECT_EQ(GTVZDT("NSQGDT", 9), 1);
  EXPECT_EQ(IW(GTVZDT("PSQGDT", 9)), 5);
  EXPECT_EQ(GTVZDT("NZTGDT", 9), 0);
  // The combined variable (10) takes both and is G's time derivative.
  EXPECT_EQ(VDW(10, VARDSC::REC), -1004);
  EXPECT_EQ(VDW(10, VARDSC::KIND), 11);
  EXPECT_EQ(VDW(10, VARDSC::NIN), 2);
  EXPECT_EQ(hm::ints(VDW(10, VARDSC::PREFS), 4), (std::vector<int>{8, 1, 9, 1}));
  EXPECT_EQ(VDW(10, VARDSC::MAXDEP), 10);
  EXPECT_EQ(VDW(10, VARDSC::TIMPRO), 5);
  EXPECT_EQ(VDW(5, VARDSC::TIMDER), 10);
  // A second run of the stage finds G's derivative and adds nothing.
  DRTDSE(status);
  EXPECT_EQ(Anptrb().NVAR, 10);

  // Levels: A and the two time constants are time-invariant; A is random, so
  // the run becomes nested.
  EXPECT_TRUE(DRCRVT(status));
  ASSERT_EQ(status, 0);
  std::vector<int> levels;
  for (int v = 1; v <= 10; ++v) levels.push_back(VDW(v, VARDSC::LEVEL));
  EXPECT_EQ(levels, (std::vector<int>{2, 2, 2, 1, 2, 1, 1, 2, 2, 2}));
  DRCRWC(status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(Anptrb().NVAR, 13);
  EXPECT_EQ(VDW(11, VARDSC::REC), -3001);
  EXPECT_EQ(VDW(11, VARDSC::KIND), 12);
  EXPECT_EQ(VDW(11, VARDSC::SUB), 3);
  EXPECT_EQ(VDW(12, VARDSC::REC), -3002);
  EXPECT_EQ(VDW(12, VARDSC::KIND), 15);
  EXPECT_EQ(VDW(12, VARDSC::REF), DISDST.Normal);
  EXPECT_EQ(VDW(12, VARDSC::INSEQ), DISSEQ.MeanStD);
  EXPECT_EQ(GTVINV(12, 2), 1.0);
  EXPECT_EQ(RW(VDW(12, VARDSC::PCPAR) + 1), 1.0);
  EXPECT_EQ(VDW(13, VARDSC::REC), -3000);
  EXPECT_EQ(VDW(13, VARDSC::KIND), 13);
  EXPECT_EQ(hm::ints(VDW(13, VARDSC::PREFS), 4), (std::vector<int>{11, 1, 12, 1}));
  EXPECT_EQ(VDW(13, VARDSC::MAXDEP), 15);
  for (int v = 11; v <= 13; ++v) EXPECT_EQ(VDW(v, VARDSC::LEVEL), 1);
  DRTMGL(status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(CXACTV(ANCTX::GLOBAL, 0));
  const int pe = Anptrb().PGLOBE;
  EXPECT_EQ(hm::ints(pe, 4), (std::vector<int>{-3004, 13, 1, 1}));
  EXPECT_EQ(RW(IW(pe + 4)), 0.0);
  DRCRSL(status);  // no variable marked for sublevel integration
  ASSERT_EQ(status, 0);

  // Level order: level 1 A, STA, DUR, R, U, C; level 2 T, X, XD, G, Z-dot,
  // G-dot, combined.
  const auto before = hm::storedReferences();
  DRCRGR(status);
  ASSERT_EQ(status, 0);
  // The top probability variable R takes the parameter set of context 2 as
  // its input values: a new reference to A, checked below; everything else
  // still names what it named.
  auto after = hm::storedReferences();
  after.erase("(-3001,1,12) ref1 -> " + hm::identity(1));
  EXPECT_EQ(after, before);
  std::vector<int> order;
  for (int v = 1; v <= 13; ++v) order.push_back(VDW(v, VARDSC::REC));
  EXPECT_EQ(order, (std::vector<int>{rec(4), -2001, -2002, -3001, -3002, -3000, rec(1), rec(2), rec(3),
                                     rec(5), -1001, -1002, -1004}));
  EXPECT_EQ(hm::range(1), (std::array<int, 2>{1, 6}));
  EXPECT_EQ(hm::range(2), (std::array<int, 2>{7, 7}));
  EXPECT_EQ(hm::ints(VDW(10, VARDSC::PREFS), 8), (std::vector<int>{8, 1, 7, 1, 1, 1, 0, 0}));
  EXPECT_EQ(VDW(8, VARDSC::TIMDER), 9);
  EXPECT_EQ(VDW(9, VARDSC::TIMPRO), 8);
  EXPECT_EQ(VDW(10, VARDSC::TIMDER), 13);
  EXPECT_EQ(VDW(13, VARDSC::TIMPRO), 10);
  EXPECT_EQ(IW(GTVZDT("PSQZDT", 11)), 10);
  EXPECT_EQ(hm::ints(GTVZDT("PVAZDT", 11), 10), (std::vector<int>{10, 1, 10, 2, 10, 3, 10, 4, 9, 1}));
  EXPECT_EQ(hm::ints(VDW(6, VARDSC::PREFS), 4), (std::vector<int>{4, 1, 5, 1}));
  EXPECT_EQ(IW(pe + 1), 6);
  EXPECT_EQ(GTPROC("TIM"), 7);
  EXPECT_EQ(GTPROC("STA"), 2);
  EXPECT_EQ(GTPROC("DUR"), 3);
  EXPECT_EQ(GTPGD2(), 4);

  // Context 2: one outside coordinate (A, 1) and six own values, (T, 1),
  // (X, 1), (X, 2), (XD, 1), (XD, 2), (G, 4); the time-derivative variables'
  // own input names G's.
  EXPECT_EQ(IW(Anptrb().PGRNIN + 1), 7);
  const int occ2 = IW(Anptrb().PARASS + 1);
  EXPECT_EQ(hm::ints(IW(occ2), 7), (std::vector<int>{3, 10, 3, 11, 3, 12, 3}));
  EXPECT_EQ(hm::ints(IW(occ2 + 1), 3), (std::vector<int>{1, 7, 1}));
  EXPECT_EQ(hm::ints(IW(occ2 + 6), 7), (std::vector<int>{3, 10, 4, 10, 4, 10, 4}));
  EXPECT_EQ(hm::ints(VDW(7, VARDSC::PIPASS), 1), (std::vector<int>{2}));
  EXPECT_EQ(hm::ints(VDW(8, VARDSC::PIPASS), 2), (std::vector<int>{3, 4}));
  EXPECT_EQ(hm::ints(VDW(9, VARDSC::PIPASS), 2), (std::vector<int>{5, 6}));
  EXPECT_EQ(hm::ints(VDW(10, VARDSC::PIPASS), 4), (std::vector<int>{0, 0, 1, 7}));
  EXPECT_EQ(hm::ints(VDW(11, VARDSC::PIPASS), 5), (std::vector<int>{0, 0, 1, 7, 0}));
  EXPECT_EQ(hm::ints(VDW(12, VARDSC::PIPASS), 4), (std::vector<int>{0, 0, 1, 7}));
  EXPECT_EQ(hm::ints(VDW(13, VARDSC::PIPASS), 2), (std::vector<int>{0, 0}));
  // The top probability variable R carries the set: pairs, values, flags.
  EXPECT_EQ(VDW(4, VARDSC::NIN), 7);
  EXPECT_EQ(VDW(4, VARDSC::MAXDEP), 10);
  EXPECT_EQ(hm::ints(VDW(4, VARDSC::PREFS), 14),
            (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const std::vector<double> values = {3.0, 0.0, 0.0, 1.0, 0.0, 1.0, 7.0};
  for (int q = 1; q <= 7; ++q) EXPECT_EQ(GTVINV(4, q), values[static_cast<std::size_t>(q - 1)]) << q;
  EXPECT_EQ(hm::ints(VDW(4, VARDSC::PSENS), 7), std::vector<int>(7, 0));
  // Context 1: only own values; R's first input now names A, inside.
  EXPECT_EQ(IW(Anptrb().PGRNIN), 12);
  EXPECT_EQ(hm::ints(VDW(4, VARDSC::PIPASS), 7), (std::vector<int>{0, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(hm::ints(VDW(6, VARDSC::PIPASS), 2), (std::vector<int>{0, 0}));
}

TEST_F(ContinuousProcessTest, LimitStateOnTimeOnlyOrOnNeither) {
  // G1 (5) of T only, G2 (6) of A only: G1 gets a G-dot variable and a
  // combined one whose second input has no reference; G2 gets nothing.
  hm::startRun("CPPROB");
  for (int i = 1; i <= 5; ++i) hm::addVariable(rec(i), i == 1 ? VARKIND::TIME : VARKIND::DISTRIBUTION, 2);
  VDW(5, VARDSC::KIND) = VARKIND::FUNCTION;
  const int g2 = modeltest::makeNormal("G2", 0.0, 1.0);
  hm::addVariable(g2, VARKIND::FUNCTION, 2);
  hm::setInputs(5, {0.0}, {{1, 1}});
  hm::setInputs(6, {0.0}, {{4, 1}});
  STPROC("TIM", 1);
  hm::setSingleEvents({rec(5), g2});
  hm::finishContexts(0);
  int status = -1;
  DRTDSE(status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(Anptrb().NVAR, 8);
  EXPECT_EQ(VDW(7, VARDSC::REC), -1002);
  EXPECT_EQ(VDW(7, VARDSC::KIND), 10);
  EXPECT_EQ(VDW(8, VARDSC::REC), -1004);
  EXPECT_EQ(VDW(8, VARDSC::NIN), 2);
  EXPECT_EQ(hm::ints(VDW(8, VARDSC::PREFS), 4), (std::vector<int>{7, 1, 0, 0}));
  EXPECT_EQ(VDW(8, VARDSC::MAXDEP), 10);
  EXPECT_EQ(VDW(5, VARDSC::TIMDER), 8);
  EXPECT_EQ(VDW(6, VARDSC::TIMDER), 0);
  // No time variable: the flag says so.
  STPROC("TIM", 0);
  DRTDSE(status);
  EXPECT_TRUE(GTNOTV());
}

TEST_F(ContinuousProcessTest, RandomVariableLinkingTwoTimeVariantVariablesIsRefused) {
  // B (4) has the process X (2) as its mean and is referred to by the
  // compared function G (5): B lies on a path from level 2 back to level 2.
  hm::startRun("CPPROB");
  for (int i = 1; i <= 5; ++i) hm::addVariable(rec(i), VARKIND::DISTRIBUTION, 2);
  VDW(1, VARDSC::KIND) = VARKIND::TIME;
  VDW(5, VARDSC::KIND) = VARKIND::FUNCTION;
  hm::setName(4, "B");
  hm::setInputs(4, {0.0, 1.0}, {{2, 1}});
  hm::setInputs(5, {0.0}, {{4, 1}});
  VDW(2, VARDSC::TIMDER) = 3;
  VDW(3, VARDSC::TIMPRO) = 2;
  hm::setSingleEvents({rec(5)});
  hm::finishContexts(0);
  clearMessages();
  int status = -1;
  DRCRVT(status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(hm::flatText(messages())
                .find("FATAL ERROR: Variable B is a link between two variables in a stochastic "
                      "process. This is not allowed for variables assigned distributions or for "
                      "variables assigned generators."),
            std::string::npos)
      << messages();
}

TEST_F(ContinuousProcessTest, AllRandomVariablesTimeVariantLeaveNoOuterLevel) {
  // Only the process, its derivative and the compared function: the constant
  // C (4) would be outer, but with no random variable there the split is
  // undone and no auxiliary is made.
  hm::startRun("CPPROB");
  for (int i = 1; i <= 5; ++i) hm::addVariable(rec(i), VARKIND::DISTRIBUTION, 2);
  VDW(1, VARDSC::KIND) = VARKIND::TIME;
  VDW(4, VARDSC::KIND) = VARKIND::CONSTANT;
  VDW(5, VARDSC::KIND) = VARKIND::FUNCTION;
  hm::setInputs(5, {0.0, 0.0}, {{2, 1}, {4, 1}});
  VDW(2, VARDSC::TIMDER) = 3;
  VDW(3, VARDSC::TIMPRO) = 2;
  hm::setSingleEvents({rec(5)});
  hm::finishContexts(0);
  int status = -1;
  EXPECT_FALSE(DRCRVT(status));
  EXPECT_EQ(status, 0);
  for (int v = 1; v <= 5; ++v) EXPECT_EQ(VDW(v, VARDSC::LEVEL), 2);
  DRTMGL(status);  // no Wen-Chen variable: nothing happens
  EXPECT_EQ(Anptrb().PGLOBE, 0);
  EXPECT_FALSE(CXACTV(ANCTX::GLOBAL, 0));
}

TEST_F(ContinuousProcessTest, ComparedVariableOnlyInsideGeneratedDistributionIsRefusedAndNothingElseChanges) {
  // The compared record has a descriptor only at a generated-distribution
  // level: refused with a message; no other descriptor's level is written.
  hm::startRun("CPPROB");
  hm::addVariable(rec(1), VARKIND::TIME, 2);
  hm::addVariable(rec(2), VARKIND::DISTRIBUTION, 4);
  hm::addVariable(rec(3), VARKIND::DISTRIBUTION, 2);
  hm::addVariable(rec(4), VARKIND::DISTRIBUTION, 2);
  VDW(3, VARDSC::TIMPRO) = 4;
  VDW(4, VARDSC::TIMDER) = 3;
  hm::setSingleEvents({rec(2)});
  hm::finishContexts(0);
  clearMessages();
  int status = -1;
  DRCRVT(status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(messages().find("DRCRVT"), std::string::npos);
  std::vector<int> levels;
  for (int v = 1; v <= 4; ++v) levels.push_back(VDW(v, VARDSC::LEVEL));
  EXPECT_EQ(levels, (std::vector<int>{2, 4, 2, 2}));
}

TEST_F(ContinuousProcessTest, ProcessMemberOfCorrelationGroupGivesTermThroughItsJointVariable) {
  // X (1) and A (2) form a group with joint variable J (4); XD (3) is X's
  // derivative; G (5) refers to coordinate 1 of J. The term is (J, 1, XD, 1).
  hm::startRun("CPPROB");
  hm::addVariable(rec(2), VARKIND::DISTRIBUTION, 2);
  hm::addVariable(rec(4), VARKIND::DISTRIBUTION, 2);
  hm::addVariable(rec(3), VARKIND::DISTRIBUTION, 2);
  const int j = hm::addVariable(-10001, VARKIND::DISTRIBUTION, 2, 2);
  VDW(j, VARDSC::REF) = kJointDistribution;
  hm::addVariable(rec(5), VARKIND::FUNCTION, 2);
  int block = 0;
  ASSERT_TRUE(IVEC(4 + 6, block, "TEST"));
  IW(block) = 2;
  IW(block + 1) = 1;
  IW(block + 2) = 2;
  IW(block + 3) = 1;
  VDW(j, VARDSC::PGROUP) = block;
  for (int m = 1; m <= 2; ++m) {
    IW(block + 4 + 3 * (m - 1)) = j;
    IW(block + 5 + 3 * (m - 1)) = m;
    IW(block + 6 + 3 * (m - 1)) = 1;
    VDW(m, VARDSC::CORR) = block + 4 + 3 * (m - 1);
  }
  VDW(1, VARDSC::TIMDER) = 3;
  VDW(3, VARDSC::TIMPRO) = 1;
  hm::setInputs(5, {0.0}, {{j, 1}});
  hm::setSingleEvents({rec(5)});
  hm::finishContexts(0);
  int status = -1;
  DRTDSE(status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(VDW(6, VARDSC::KIND), 9);
  EXPECT_EQ(hm::ints(GTVZDT("PVAZDT", 6), 4), (std::vector<int>{5, 1, 3, 1}));
  EXPECT_EQ(hm::ints(VDW(6, VARDSC::PREFS), 4), (std::vector<int>{j, 1, 3, 1}));
  EXPECT_EQ(IW(GTVZDT("PSTZDT", 6)), 1);
}

TEST_F(ContinuousProcessTest, FunctionWithItsOwnDerivativeIsNotLookedInto) {
  // G (5) refers to the function H (4), which has its own derivative XD (3)
  // and refers to the process X (2): H's inputs stay out of the closure and
  // H contributes the one term (H, 1, XD, 1).
  startRunWithFive();
  VDW(4, VARDSC::KIND) = VARKIND::FUNCTION;
  hm::setInputs(4, {0.0}, {{2, 1}});
  hm::setInputs(5, {0.0}, {{4, 1}});
  VDW(2, VARDSC::TIMDER) = 1;
  VDW(4, VARDSC::TIMDER) = 3;
  VDW(3, VARDSC::TIMPRO) = 4;
  int status = -1;
  DRTDSE(status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(VDW(6, VARDSC::KIND), 9);
  EXPECT_EQ(hm::ints(GTVZDT("PVAZDT", 6), 4), (std::vector<int>{5, 1, 3, 1}));
  EXPECT_EQ(GTVZDT("NZTZDT", 6), 1);
  EXPECT_EQ(IW(GTVZDT("PSQZDT", 6)), 5);
}

TEST_F(ContinuousProcessTest, CombinedVariableOfAllThreeFormsAndTheKeyDecoding) {
  // The combined variable of a two-dimensional V from a Z-dot, a G-dot and a
  // kind-14 variable has 6 inputs, the last kind present in word 11.
  startRunWithFive();
  VDW(5, VARDSC::DIM) = 2;
  int next = 6;
  int status = -1;
  DRCRGZ(5, 8, next, 1, 2, 3, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(next, 7);
  EXPECT_EQ(VDW(6, VARDSC::REC), -1008);
  EXPECT_EQ(VDW(6, VARDSC::NIN), 6);
  EXPECT_EQ(VDW(6, VARDSC::MAXDEP), 14);
  EXPECT_EQ(hm::ints(VDW(6, VARDSC::PREFS), 12), (std::vector<int>{1, 1, 1, 2, 2, 1, 2, 2, 3, 1, 3, 2}));
  DRCRGZ(5, 12, next, 0, 0, 0, status);  // nothing to combine
  EXPECT_EQ(next, 7);
  for (const char* key : {"NSQ", "XXXZDT", "NSQABC", "PSTGDT", "NZTZTT", "NSQZDTX"})
    EXPECT_EQ(GTVZDT(key, 6), 0) << key;
  int var = -7;
  int input = -7;
  GTVPLK(6, 1, var, input);  // a combined variable has no pair list
  EXPECT_EQ(var, -7);
  EXPECT_EQ(input, -7);
}

TEST_F(ContinuousProcessTest, MissingTimeQuantitiesGiveTheirMessages) {
  struct Case {
    const char* keyword;
    bool time;
    bool start;
    bool duration;
    bool step;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {"CPPROB", true, true, false, false, "Duration is required for variable T."},
      {"CPPROB", false, false, false, false, "Duration is required for stationary processes."},
      {"CPPROB", true, false, true, false, "Starting time is required for variable T."},
      {"CPCRORAT", true, true, false, false, ""},
      {"CPCRORAT", false, false, false, false, ""},
      {"DPDIST", false, false, true, true, "Starting time is required for discrete processes."},
      {"DPDIST", false, true, false, true, "Duration is required for discrete processes."},
      {"DPDIST", false, true, true, false, "Time step is required for discrete processes."},
      {"DPDIST", true, true, true, false, "Time step is required for variable T."},
      {"DPDIST", false, true, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keyword) + " " + c.message);
    hm::startRun(c.keyword);
    hm::addVariable(rec(1), VARKIND::TIME, 2);
    if (c.time) STPROC("TIM", rec(1));
    STGTDF("S", c.start, true, 0, 1.0);
    STGTDF("D", c.duration, false, rec(4), 0.0);
    STGTDF("T", c.step, true, 0, 0.5);
    hm::addVariable(rec(4), VARKIND::DISTRIBUTION, 2);
    clearMessages();
    int status = -1;
    DRCRSD(status);
    if (std::string(c.message).empty()) {
      EXPECT_EQ(status, 0) << messages();
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(hm::flatText(messages()).find(c.message), std::string::npos) << messages();
    EXPECT_EQ(Anptrb().NVAR, 2);
  }
  // A discrete process: three constants in the order STA, DUR, STP; the
  // duration given by variable 2 refers to it with its kind.
  ASSERT_EQ(Anptrb().NVAR, 5);
  EXPECT_EQ(VDW(3, VARDSC::REC), -2001);
  EXPECT_EQ(VDW(4, VARDSC::REC), -2002);
  EXPECT_EQ(VDW(5, VARDSC::REC), -2003);
  EXPECT_EQ(hm::refPair(4, 1), (std::array<int, 2>{2, 1}));
  EXPECT_EQ(VDW(4, VARDSC::MAXDEP), 2);
  EXPECT_EQ(GTVINV(4, 1), 0.0);
  EXPECT_EQ(GTVINV(5, 1), 0.5);
  EXPECT_EQ(GTPROC("STP"), 5);
  bool number = false;
  double value = 0.0;
  int record = 0;
  EXPECT_FALSE(GTTIMS("TIME", number, value, record));
  EXPECT_TRUE(GTTIMS("DURATION", number, value, record));
  EXPECT_FALSE(number);
  EXPECT_EQ(record, rec(4));
}

}  // namespace
}  // namespace kestra
