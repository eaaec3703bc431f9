// Tests of the derivatives dZ/dP of variables' values by their input values: closed forms, forward
// differences of function variables, the chain rule along a sequence and the derivative store.
#include "analysis/derivatives/parameter_derivatives.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/evaluation/spaces.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "analysis/tests/synthetic_model.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace pdtest {

constexpr double kPdExact = 1e-9;
constexpr double kPdDifference = 1e-6;

// A lognormal variable's value at standard normal V from its mean and
// standard deviation: Z = exp(lambda + zeta V), zeta^2 = ln(1 + (s/m)^2),
// lambda = ln m - zeta^2 / 2.
double lognormalValue(double m, double s, double v) {
  const double zeta = std::sqrt(std::log1p((s / m) * (s / m)));
  return std::exp(std::log(m) - 0.5 * zeta * zeta + zeta * v);
}

double standardNormalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// X normal (1, 0.5); L lognormal (10, 2); W normal whose mean is X, standard
// deviation 0.3; U uniform on (0, 1); Y = 2X; F = Y + L + W + U, the event
// F < 0. The point: V of X 0.7, of L -0.4, of W 0.2, of U 0.3.
class ParameterDerivativesTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("L", "Lognormal", "Mean-StD-Low", {10.0, 2.0, 0.0});
    makeDistribution("W", "Normal", "Mean-StD", {0.0, 0.3}, {"X", ""});
    makeDistribution("U", "Uniform", "Limits", {0.0, 1.0});
    makeFormula("Twice", {"a"}, "2*a");
    makeFormula("Sum4", {"a", "b", "c", "d"}, "a + b + c + d");
    makeFunctionVariable("Y", "Twice", {"X"});
    makeFunctionVariable("F", "Sum4", {"Y", "L", "W", "U"});
    runOn("F");
    STDOPT("UINC1", 0.1);
    STDOPT("PINCAB", 0.01);
    STDOPT("PINCRL", 0.001);
    STDOPT("PINCLM", 1.0);
    vOf("X") = 0.7;
    vOf("L") = -0.4;
    vOf("W") = 0.2;
    vOf("U") = 0.3;
    ASSERT_EQ(evaluate(), 0) << flatMessages();
  }

  // dZ/dP of one variable by its input values LIST.
  std::vector<double> derivative(const std::string& name, const std::vector<int>& list, int& status) {
    int nc = GTVDIM(var(name));
    std::vector<double> out(static_cast<std::size_t>(nc) * list.size(), -7.0);
    TMDZPO(var(name), list, nc, {}, contextV(), contextZ(), out, status);
    return out;
  }

  // DZ along the sequence for input S of NAME.
  std::vector<double> walk(int lp, const std::string& name, int s, int& status) {
    std::vector<double> dz(contextZ().size(), -7.0);
    TMDZPA(lp, sequence_, var(name), s, {}, contextV(), contextZ(), dz, status);
    return dz;
  }
  double at(const std::vector<double>& dz, const std::string& name) {
    return dz[static_cast<std::size_t>(GTVZIX(var(name), 1) - 1)];
  }

  // Z of F with input value Q of variable NAME moved by H (parameters
  // recomputed), the point evaluated again from the same V.
  double fWith(const std::string& name, int q, double h) {
    const int n = var(name);
    const double saved = GTVINV(n, q);
    STVINV(n, q, saved + h);
    EXPECT_EQ(recomputeDistribution(n), 0);
    EXPECT_EQ(evaluate(), 0);
    const double f = zOf("F");
    STVINV(n, q, saved);
    EXPECT_EQ(recomputeDistribution(n), 0);
    EXPECT_EQ(evaluate(), 0);
    return f;
  }

  // One cut set with one linearisation point, and the derivative store.
  void oneCutSetStore() {
    ANPTRB& pb = Anptrb();
    int p = 0;
    ASSERT_TRUE(IVEC(1, p, "TEST PD 1"));
    IW(p) = 1;
    pb.CUT.MALL = 1;
    pb.CUT.IDMKMD = 1;
    pb.CUT.PKMDST = p;
    pb.CUTNO = 1;
    int status = -1;
    ZPFDST("ALL", status);
    ASSERT_EQ(status, 0);
    ASSERT_GT(pb.PZPDST, 0);
  }
};

TEST_F(ParameterDerivativesTest, ParameterDerivativesNormalMeanAndStandardDeviation) {
  // Z = mu + sigma V: dZ/dmu = 1, dZ/dsigma = V.
  int status = -1;
  const std::vector<double> dx = derivative("X", {1, 2}, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(dx[0], 1.0, kPdExact);
  EXPECT_NEAR(dx[1], 0.7, kPdExact);
  const std::vector<double> dw = derivative("W", {2}, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(dw[0], 0.2, kPdExact);
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesLognormalAgainstItsClosedForm) {
  int status = -1;
  const std::vector<double> dl = derivative("L", {1, 2}, status);
  ASSERT_EQ(status, 0);
  const double h = 1e-5;
  const double dm = (lognormalValue(10.0 + h, 2.0, -0.4) - lognormalValue(10.0 - h, 2.0, -0.4)) / (2 * h);
  const double ds = (lognormalValue(10.0, 2.0 + h, -0.4) - lognormalValue(10.0, 2.0 - h, -0.4)) / (2 * h);
  EXPECT_NEAR(zOf("L"), lognormalValue(10.0, 2.0, -0.4), 1e-9);
  EXPECT_NEAR(dl[0], dm, kPdDifference);
  EXPECT_NEAR(dl[1], ds, kPdDifference);
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesFunctionVariableByForwardDifferences) {
  int status = -1;
  const std::vector<double> dy = derivative("Y", {1}, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(dy[0], 2.0, kPdDifference);
  const std::vector<double> df = derivative("F", {1, 2, 3, 4}, status);
  ASSERT_EQ(status, 0);
  for (double d : df) EXPECT_NEAR(d, 1.0, kPdDifference);
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesChainRuleAlongTheSequence) {
  struct Case {
    const char* name;
    const char* variable;
    int input;
    double x, y, w, f;
  };
  // Y = 2X, W = X + 0.3 V_W, F = Y + L + W + U.
  const Case cases[] = {
      {"mean of X", "X", 1, 1.0, 2.0, 1.0, 3.0},
      {"standard deviation of X", "X", 2, 0.7, 1.4, 0.7, 2.1},
      {"standard deviation of W", "W", 2, 0.0, 0.0, 0.2, 0.2},
      {"mean of W, which is X", "W", 1, 1.0, 2.0, 1.0, 3.0},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::vector<double> dz = walk(0, c.variable, c.input, status);
    ASSERT_EQ(status, 0) << c.name << flatMessages();
    EXPECT_NEAR(at(dz, "X"), c.x, kPdDifference) << c.name;
    EXPECT_NEAR(at(dz, "Y"), c.y, kPdDifference) << c.name;
    EXPECT_NEAR(at(dz, "W"), c.w, kPdDifference) << c.name;
    EXPECT_NEAR(at(dz, "F"), c.f, kPdDifference) << c.name;
    EXPECT_EQ(at(dz, "L"), 0.0) << c.name;
  }
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesChainRuleAgainstCentralDifferencesOfTheWalk) {
  const double h = 1e-4;
  for (const auto& [name, q] :
       std::vector<std::pair<std::string, int>>{{"X", 1}, {"X", 2}, {"L", 1}, {"L", 2}}) {
    int status = -1;
    const std::vector<double> dz = walk(0, name, q, status);
    ASSERT_EQ(status, 0);
    const double central = (fWith(name, q, h) - fWith(name, q, -h)) / (2 * h);
    EXPECT_NEAR(at(dz, "F"), central, 1e-5) << name << " " << q;
  }
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesStoreIsUsedOnlyWithALinearisationPoint) {
  oneCutSetStore();
  const int y = var("Y");
  std::vector<double> values(1, -1.0);
  std::vector<int> flags(1, -1);
  ZPINGT(y, 1, 0, 1, 1, 1, {}, {}, values, flags);
  EXPECT_EQ(flags[0], 0);
  int status = -1;
  walk(0, "X", 1, status);
  ASSERT_EQ(status, 0);
  ZPINGT(y, 1, 0, 1, 1, 1, {}, {}, values, flags);
  EXPECT_EQ(flags[0], 0) << "no linearisation point: the store is not touched";
  std::vector<double> dz = walk(1, "X", 1, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(at(dz, "Y"), 2.0, kPdDifference);
  ZPINGT(y, 1, 0, 1, 1, 1, {}, {}, values, flags);
  EXPECT_EQ(flags[0], 1);
  EXPECT_NEAR(values[0], 2.0, kPdDifference);
  // A stored block is taken as it is: a marker put there comes back.
  const int sel[1] = {1};
  const int qlist[1] = {1};
  const double marker[1] = {5.0};
  ZPINST(y, 1, sel, false, 0, qlist, {}, marker, 1, 1);
  dz = walk(1, "X", 1, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(at(dz, "Y"), 5.0, kPdExact);
  // With linearisation point 0 the outputs are zeros.
  ZPINGT(y, 1, 0, 1, 1, 0, {}, {}, values, flags);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(values[0], 0.0);
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesStorePositionsFollowTheSlotRule) {
  oneCutSetStore();
  const ANPTRB& pb = Anptrb();
  // L: a distribution of dimension 1 with 3 input values, 4 blocks: V first.
  const int l = var("L");
  const int base = IW(pb.PZPDST + 3 * (l - 1));
  const int ibase = IW(pb.PZPDST + 3 * (l - 1) + 2);
  int dp = 0, fp = 0;
  ZINCPS(l, true, 1, 0, 1, 1, dp, fp);
  EXPECT_EQ(dp, base);
  EXPECT_EQ(fp, ibase);
  ZINCPS(l, false, 0, 2, 1, 1, dp, fp);
  EXPECT_EQ(dp, base + 2);
  // The V block and input 3 stored together come back with their flags.
  const int sel[1] = {1};
  const int qlist[1] = {3};
  const double vvals[1] = {0.25};
  const double pvals[1] = {4.5};
  ZPINST(l, 1, sel, true, 0, qlist, vvals, pvals, 1, 1);
  std::vector<double> v(1, 0.0), p(1, 0.0);
  std::vector<int> vf(1, 0), pf(1, 0);
  ZPINGT(l, 1, 1, 3, 1, 1, v, vf, p, pf);
  EXPECT_EQ(v[0], 0.25);
  EXPECT_EQ(vf[0], 1);
  EXPECT_EQ(p[0], 4.5);
  EXPECT_EQ(pf[0], 1);
  EXPECT_EQ(RW(base + 3), 4.5);
  // Outside the table: no block, never a position beyond it.
  for (const auto& [vb, c, q, cut, lp] :
       std::vector<std::tuple<bool, int, int, int, int>>{{true, 2, 0, 1, 1},
                                                         {false, 0, 4, 1, 1},
                                                         {false, 0, 1, 2, 1},
                                                         {false, 0, 1, 1, 2},
                                                         {false, 0, 1, 0, 1}}) {
    ZINCPS(l, vb, c, q, cut, lp, dp, fp);
    EXPECT_EQ(dp, 0);
    EXPECT_EQ(fp, 0);
  }
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesIllegalKindFailsAndIsNeverStored) {
  oneCutSetStore();
  const int y = var("Y");
  VDW(y, VARDSC::KIND) = VARKIND::PROBABILITY;
  int status = -1;
  std::vector<double> d = derivative("Y", {1}, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(flatMessages().find("TMDZPO called with illegal variable type: 5"), std::string::npos)
      << flatMessages();
  // The walk goes on past the failure, returns it, and stores no block.
  const std::vector<double> dz = walk(1, "X", 1, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(at(dz, "Y"), 0.0);
  EXPECT_NEAR(at(dz, "W"), 1.0, kPdDifference);
  std::vector<double> values(1, -1.0);
  std::vector<int> flags(1, -1);
  ZPINGT(y, 1, 0, 1, 1, 1, {}, {}, values, flags);
  EXPECT_EQ(flags[0], 0);
  VDW(y, VARDSC::KIND) = VARKIND::FUNCTION;
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesSystemRulesForTimeAndCombinedKinds) {
  const int x = var("X");
  int nc = 1;
  std::vector<double> out(2, 0.0);
  int status = -1;
  VDW(x, VARDSC::KIND) = VARKIND::TIME;
  const int list[2] = {1, 2};
  SYDZPO(x, list, nc, {}, contextV(), contextZ(), out, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, (std::vector<double>{1.0, 1.0}));
  TMDZPO(x, list, nc, {}, contextV(), contextZ(), out, status);
  EXPECT_EQ(status, 1) << "time has no parameter derivative outside the system linearisation";
  VDW(x, VARDSC::KIND) = VARKIND::DISTRIBUTION;
  SYDZPO(x, list, nc, {}, contextV(), contextZ(), out, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(out[1], 0.7, kPdExact);
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesIncrementsWorkedByHand) {
  // F's arguments: Y (a function: the value rule on 2 Z_X = 2.7, above the
  // limit 1: 0.001 x 2.7), L (Z at V + 0.1 minus Z), W (normal: 0.3 x 0.1),
  // U at V = 0.3 (Phi(0.4) - Phi(0.3)).
  const int f = var("F");
  const int args[4] = {1, 2, 3, 4};
  std::vector<double> dx(4, 0.0);
  int status = -1;
  FNARIN(2, &VZVAON, f, args, {}, {}, {}, dx, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(dx[0], 0.001 * 2.7, 1e-12);
  EXPECT_NEAR(dx[1], lognormalValue(10, 2, -0.3) - lognormalValue(10, 2, -0.4), 1e-9);
  EXPECT_NEAR(dx[2], 0.03, 1e-12);
  EXPECT_NEAR(dx[3], standardNormalCdf(0.4) - standardNormalCdf(0.3), 1e-9);
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesFlatDistributionStepsFromOne) {
  // U at V = 40 sits on its upper bound: Z does not move by UINC1 there, so
  // the step is Z(1 + UINC1) - Z(1).
  vOf("U") = 40.0;
  ASSERT_EQ(evaluate(), 0);
  const int args[1] = {4};
  std::vector<double> dx(1, 0.0);
  int status = -1;
  FNARIN(2, &VZVAON, var("F"), args, {}, {}, {}, dx, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(dx[0], standardNormalCdf(1.1) - standardNormalCdf(1.0), 1e-9);
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesZeroIncrementIsNeverDividedBy) {
  // Below the limit with PINCAB = 0 and PINCRL = 0 the rules give 0.
  STDOPT("PINCAB", 0.0);
  STDOPT("PINCRL", 0.0);
  STDOPT("PINCLM", 10.0);
  const int f = var("F");
  const int args[1] = {1};
  std::vector<double> dx(1, 0.0);
  int status = -1;
  FNARIN(2, &VZVAON, f, args, {}, {}, {}, dx, status);
  ASSERT_EQ(status, 0);
  EXPECT_NE(dx[0], 0.0);
  EXPECT_NEAR(dx[0], 2.7e-6, 1e-15);
  const std::vector<double> df = derivative("F", {1}, status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(std::isfinite(df[0]));
  EXPECT_NEAR(df[0], 1.0, 1e-6);
}

TEST_F(ParameterDerivativesTest, ParameterDerivativesNoWorkSpaceLeftBehind) {
  int imark = 0, rmark = 0;
  const int ibefore = GTFRIV(imark);
  const int rbefore = GTFRRV(rmark);
  int status = -1;
  walk(0, "X", 2, status);
  ASSERT_EQ(status, 0);
  derivative("F", {1, 2, 3, 4}, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(GTFRIV(imark), ibefore);
  EXPECT_EQ(GTFRRV(rmark), rbefore);
}

}  // namespace pdtest
}  // namespace kestra

namespace kestra {
namespace pdtest {

// A time-derivative variable N (1, kind 9) with two time terms: rates K1 (2,
// value 0.5) and K2 (3, value 0), the derivatives of the processes P1 (4) and
// P2 (5); its dZ/dt sequence is V1 (6), whose inputs refer to P1 and P2.
class ParameterDerivativesTimeTermsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    synthetic::build({{.kind = 9, .values = {0.0, 0.0}},
                      {.kind = 1, .values = {0.5}},
                      {.kind = 1, .values = {0.0}},
                      {.kind = 2},
                      {.kind = 2},
                      {.kind = 4, .refs = {{4, 1}, {5, 1}}, .values = {0.0, 0.0}}},
                     {{0, 0}, {1, 6}});
    int nstars = 10, mstaru = 10;
    ALERTS(0, nstars, mstaru);
    capture_.emplace();
    // The Z-dot block: the two terms' pairs, their (variable, input) pairs,
    // n = 2, the sequence of one variable, one position per term.
    const int b = 2;
    const int a = synthetic::intBlock({2, 1, 3, 1, 2, 1, 3, 1, 2, 1, 6, 0, 0});
    ASSERT_EQ(a + 4 * b + 2 + 1 + 2, a + 13);
    VDW(1, VARDSC::PREFS) = a;
    VDW(1, VARDSC::MAXDEP) = 1;
    VDW(2, VARDSC::TIMPRO) = 4;
    VDW(3, VARDSC::TIMPRO) = 5;
    ANPTRB& pb = Anptrb();
    pb.PZSPAC = synthetic::intBlock({0, 0, 6, 1, 0, 0});
    pb.PZVECT = synthetic::realBlock({0.0, 0.5, 0.0, 0.0, 0.0, 0.0});
    for (int n = 1; n <= 6; ++n) VDW(n, VARDSC::ZIX) = n;
  }
  void TearDown() override { capture_.reset(); }

  std::optional<testsupport::MessageCapture> capture_;
};

TEST_F(ParameterDerivativesTimeTermsTest, ParameterDerivativesTimeTermTables) {
  struct Case {
    const char* option;
    int k;
    std::vector<int> pairs;
  };
  const Case cases[] = {{"ALL", 2, {6, 1, 6, 2}}, {"NONZERO", 1, {6, 1}}};
  for (const Case& c : cases) {
    std::vector<int> rv(2, -1), rc(2, -1), pv(2, -1), pc(2, -1), zix(2, -1), pairVar(4, -1), pairInput(4, -1),
        counts(2, -1);
    std::vector<double> rate(2, -1.0);
    int k = -1, npairs = -1, status = -1;
    TMDZTD(c.option, 1, k, rv, rc, rate, pv, pc, zix, npairs, pairVar, pairInput, counts, status);
    ASSERT_EQ(status, 0) << c.option;
    ASSERT_EQ(k, c.k) << c.option;
    ASSERT_EQ(npairs * 2, static_cast<int>(c.pairs.size())) << c.option;
    for (int i = 0; i < k; ++i) {
      const std::size_t u = static_cast<std::size_t>(i);
      EXPECT_EQ(rv[u], 2 + i);
      EXPECT_EQ(rc[u], 1);
      EXPECT_EQ(rate[u], i == 0 ? 0.5 : 0.0);
      EXPECT_EQ(pv[u], 4 + i);
      EXPECT_EQ(pc[u], 1);
      EXPECT_EQ(zix[u], 4 + i);
      EXPECT_EQ(counts[u], 1);
    }
    for (int i = 0; i < npairs; ++i) {
      EXPECT_EQ(pairVar[static_cast<std::size_t>(i)], c.pairs[static_cast<std::size_t>(2 * i)]);
      EXPECT_EQ(pairInput[static_cast<std::size_t>(i)], c.pairs[static_cast<std::size_t>(2 * i + 1)]);
    }
  }
  // Lists too short for the terms: refused, nothing written beyond them.
  std::vector<int> one(1, -1), pairs(1, -1);
  std::vector<double> rate(1, -1.0);
  int k = -1, npairs = -1, status = -1;
  TMDZTD("ALL", 1, k, one, one, rate, one, one, one, npairs, pairs, pairs, one, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(capture_->text().find("more time terms or pairs than the lists can hold"), std::string::npos);
}

TEST_F(ParameterDerivativesTimeTermsTest, ParameterDerivativesProcessCoordinate) {
  int pv = -1, pc = -1;
  TMPRCO("TIMPRO", 2, 1, pv, pc);
  EXPECT_EQ(pv, 4);
  EXPECT_EQ(pc, 1);
  TMPRCO("TIMPRO", 4, 1, pv, pc);
  EXPECT_EQ(pv, 0) << "no time derivative";
  EXPECT_EQ(pc, 0);
  // A process variable in a correlation group: its group's joint variable
  // (5 here) and its position.
  VDW(4, VARDSC::CORR) = synthetic::intBlock({5, 2, 1});
  TMPRCO("TIMPRO", 2, 1, pv, pc);
  EXPECT_EQ(pv, 5);
  EXPECT_EQ(pc, 2);
  // A coordinate of a joint variable stands for its member's coordinate 1:
  // joint 5 with members 2 and 3; coordinate 2 is K2, the derivative of 5.
  VDW(4, VARDSC::CORR) = 0;
  VDW(5, VARDSC::REF) = kJointDistribution;
  VDW(5, VARDSC::PGROUP) = synthetic::intBlock({2, 2, 3, 1});
  TMPRCO("TIMPRO", 5, 2, pv, pc);
  EXPECT_EQ(pv, 5);
  EXPECT_EQ(pc, 1);
}

}  // namespace pdtest
}  // namespace kestra
