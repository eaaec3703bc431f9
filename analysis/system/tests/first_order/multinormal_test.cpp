// Multinormal probabilities of intersections and the union-bound algebra,
// against SciPy's multivariate normal distribution function and Owen's T
// (fixtures of gen_multinormal.py), closed forms of the conditioning steps,
// and bounds worked by hand.
#include "analysis/system/first_order/multinormal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/numeric_limits.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/linearisation_table.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "analysis/system/first_order/union_bounds.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "analysis/system/tests/conditioned_pass_stand_in.hpp"
#include "testsupport/message_capture.hpp"
#include "multinormal_fixtures.hpp"

namespace {
namespace mvntest {

using namespace kestra;

double lnPhi(double x) { return std::log(0.5 * std::erfc(-x / std::sqrt(2.0))); }
double lnDensity(double x) { return -0.5 * x * x - 0.5 * std::log(2.0 * std::acos(-1.0)); }

void interruptedPass(int, int, std::span<const int>, std::span<const int>, std::span<double>,
                     std::span<double>, int& nnext, double& lncorr, int& status) {
  nnext = 0;
  lncorr = 0.0;
  status = 11;
}

class MultinormalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MCHINI();
    int nstars = 3;
    int mstaru = 3;
    ALERTS(0, nstars, mstaru);
    WkResetUse();
    saved_ = multinormalRoutes();
    multinormalRoutes().pass = mvnstandin::componentPass;
    mvnstandin::exactMarginals() = true;
    savedMethod_ = GTIOPT("MULPRB");
  }
  void TearDown() override {
    STIOPT("MULPRB", savedMethod_);
    multinormalRoutes() = saved_;
    // Every exit gives the work space back.
    EXPECT_EQ(GTFRIV(mark_), 1);
    EXPECT_EQ(GTFRRV(mark_), 1);
  }
  static double ynore(int n, int m, std::vector<double> r, std::vector<double> c, int& info) {
    double lnp = 0.0;
    YNORE(n, m, r, c, lnp, info);
    return lnp;
  }

 private:
  MultinormalRoutes saved_;
  int savedMethod_ = 0;
  int mark_ = 0;
};

}  // namespace mvntest

using MultinormalIntersection = mvntest::MultinormalTest;

TEST_F(MultinormalIntersection, BivariateFirstOrderConditioningAgainstAnIndependentSearch) {
  // The passes themselves, with first-order conditioned events: the ordering,
  // the table the evaluators read and the unit vectors give the value of the
  // reference script's own conditioning and search (the setting "Crude" of
  // the multinormal method).
  kestra::STIOPT("MULPRB", 1);
  mvnstandin::exactMarginals() = false;
  for (const auto& b : mvnfixtures::kBivariate) {
    int info = -1;
    const double lnp = ynore(2, 0, {1.0, b.rho, b.rho, 1.0}, {b.h, b.k}, info);
    ASSERT_EQ(info, 0);
    EXPECT_NEAR(std::exp(lnp) / b.firstOrder, 1.0, 1e-6) << b.rho;
  }
}

TEST_F(MultinormalIntersection, BivariateAgainstTheIntegral) {
  // Phi2(-3, -3; 0.9) = 6.1040439e-4 among them.
  for (const auto& b : mvnfixtures::kBivariate) {
    int info = -1;
    const double lnp = ynore(2, 0, {1.0, b.rho, b.rho, 1.0}, {b.h, b.k}, info);
    ASSERT_EQ(info, 0);
    EXPECT_NEAR(std::exp(lnp) / b.p, 1.0, 1e-7) << b.rho;
  }
}

TEST_F(MultinormalIntersection, TrivariateAgainstTheReference) {
  std::vector<double> r(std::begin(mvnfixtures::kTrivariateR), std::end(mvnfixtures::kTrivariateR));
  std::vector<double> c(std::begin(mvnfixtures::kTrivariateC), std::end(mvnfixtures::kTrivariateC));
  int info = -1;
  const double lnp = ynore(3, 0, r, c, info);
  ASSERT_EQ(info, 0);
  EXPECT_NEAR(std::exp(lnp) / mvnfixtures::kTrivariateP, 1.0, 0.01);
}

TEST_F(MultinormalIntersection, UnionOfTwoPlanesByTheExactTwoEventBound) {
  const double p1 = std::exp(mvntest::lnPhi(-3.0));
  int info = -1;
  const double p12 = std::exp(ynore(2, 0, {1.0, 0.5, 0.5, 1.0}, {-3.0, -3.0}, info));
  ASSERT_EQ(info, 0);
  const std::vector<double> umat = {p1, p12, p1};
  double upper = 0.0;
  double lower = 0.0;
  int status = -1;
  kestra::YDTBOU(2, umat, upper, lower, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(upper, lower);
  EXPECT_NEAR(upper / mvnfixtures::kUnionTwoPlanes, 1.0, 1e-9);
}

TEST_F(MultinormalIntersection, EqualitiesGiveDensities) {
  int info = -1;
  // One equality: the exact density.
  EXPECT_NEAR(ynore(1, 1, {1.0}, {-1.3}, info), mvntest::lnDensity(-1.3), 1e-14);
  EXPECT_EQ(info, 0);
  // One inequality: PHI to full precision (no polynomial approximation).
  EXPECT_NEAR(ynore(1, 0, {1.0}, {-10.0}, info), mvntest::lnPhi(-10.0), 1e-12);
  // Opposite equalities at -1 and +1 are one event; the determinant term of
  // the input block is formed before the reduction.
  const double rho = 1.0 / 1.000000000001;
  EXPECT_NEAR(ynore(2, 2, {1.0, -1.0, -1.0, 1.0}, {-1.0, 1.0}, info),
              mvntest::lnDensity(-1.0) - 0.5 * std::log(1.0 - rho * rho), 1e-3);
  EXPECT_EQ(info, 0);
  // Equal equalities at different values contradict each other.
  EXPECT_EQ(ynore(2, 2, {1.0, 1.0, 1.0, 1.0}, {-1.0, -2.0}, info),
            kestra::Mchcon()[kestra::MCHCON::LN_SMALL]);
  EXPECT_EQ(info, 1);
  // Two independent equalities and an inequality correlated with neither.
  const std::vector<double> r = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
  EXPECT_NEAR(ynore(3, 2, r, {-0.5, 1.5, -2.0}, info),
              mvntest::lnDensity(0.5) + mvntest::lnDensity(1.5) + mvntest::lnPhi(-2.0), 1e-12);
  EXPECT_EQ(info, 0);
}

TEST_F(MultinormalIntersection, InequalityParallelToAnEquality) {
  int info = -1;
  // Implied by the equality: dropped, the density alone.
  EXPECT_NEAR(ynore(2, 1, {1.0, 1.0, 1.0, 1.0}, {-1.0, -0.5}, info), mvntest::lnDensity(-1.0), 1e-12);
  EXPECT_EQ(info, 0);
  // Contradicts it: empty.
  ynore(2, 1, {1.0, 1.0, 1.0, 1.0}, {-1.0, -1.5}, info);
  EXPECT_EQ(info, 1);
  // Conditioned on Y1 = c1 the partner keeps the conditional law.
  const double rho = 0.6;
  const double c1 = -1.0;
  const double c2 = -0.4;
  const double expected =
      mvntest::lnDensity(c1) + mvntest::lnPhi((c2 - rho * c1) / std::sqrt(1.0 - rho * rho));
  EXPECT_NEAR(ynore(2, 1, {1.0, rho, rho, 1.0}, {c1, c2}, info), expected, 1e-9);
}

TEST_F(MultinormalIntersection, ReductionOfRepeatedCertainAndImpossibleEvents) {
  double lnp = 0.0;
  int status = -1;
  // Correlation exactly 1: the larger value is dropped.
  kestra::YNORH2(2, std::vector<double>{1.0, 1.0, 1.0, 1.0}, std::vector<double>{-1.0, -2.0}, lnp, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(lnp, mvntest::lnPhi(-2.0), 1e-13);
  // Correlation exactly -1 with c1 <= -c2: impossible.
  const double floor = -kestra::Mchcon()[kestra::MCHCON::SQRT_LARGE];
  kestra::YNORH2(2, std::vector<double>{1.0, -1.0, -1.0, 1.0}, std::vector<double>{-1.0, 0.5}, lnp, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lnp, kestra::YLNPHI(floor, 2));
  // Every value beyond the normal cut-off: certain.
  kestra::YNORH2(2, std::vector<double>{1.0, 0.3, 0.3, 1.0}, std::vector<double>{40.0, 37.0}, lnp, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lnp, 0.0);
  // No events.
  kestra::YNORH2(0, std::vector<double>{}, std::vector<double>{}, lnp, status);
  EXPECT_EQ(status, 4000);
}

TEST_F(MultinormalIntersection, RunSettingsAreRestoredOnEveryExit) {
  using namespace kestra;
  const char* names[] = {"SORMMT", "FSINAC", "SORMAS", "DEBUGP", "SYDBGP"};
  for (const char* name : names) STIOPT(name, 1);
  Yoptns().sormVariant = 0;
  Yoptns().componentSource = 1;
  const std::vector<double> r = {1.0, 0.4, 0.4, 1.0};
  const std::vector<double> c = {-1.0, -1.2};
  double lnp = 0.0;
  int status = -1;
  for (ConditionedPass route : {ConditionedPass{mvnstandin::componentPass},
                                ConditionedPass{mvntest::interruptedPass}, ConditionedPass{nullptr}}) {
    multinormalRoutes().pass = route;
    YNORH2(2, r, c, lnp, status);
    for (const char* name : names) EXPECT_EQ(GTIOPT(name), 1) << name << " after status " << status;
    EXPECT_EQ(Yoptns().sormVariant, 0);
    EXPECT_EQ(Yoptns().componentSource, 1);
    if (status == 11) WkResetUse();  // an interruption abandons the analysis and its work space
  }
  EXPECT_EQ(status, 4700);  // no linearisation of the conditioned events
}

TEST_F(MultinormalIntersection, CorrelationsNoVectorsCanHaveWarnOnceAndStillGiveAResult) {
  using namespace kestra;
  const std::vector<double> r = {1.0, 0.9, -0.9, 0.9, 1.0, 0.9, -0.9, 0.9, 1.0};
  const std::vector<double> c = {-1.0, -0.5, 0.0};
  testsupport::MessageCapture capture;
  double lnp = 0.0;
  int status = -1;
  YNORH2(3, r, c, lnp, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(std::isfinite(lnp));
  EXPECT_LT(lnp, mvntest::lnPhi(-1.0));
  std::string text;
  for (const std::string& line : capture.lines()) text += line + "\n";
  EXPECT_NE(text.find("Warning: System linearisation yields a"), std::string::npos) << text;
  EXPECT_NE(text.find("Calculation proceeds with approximated"), std::string::npos) << text;
}

TEST_F(MultinormalIntersection, FailedSuccessiveConditioningIsReportedByTheIntersection) {
  using namespace kestra;
  kestra::STIOPT("MULPRB", 1);
  multinormalRoutes().pass = nullptr;
  testsupport::MessageCapture capture;
  int info = -1;
  const double lnp = ynore(2, 0, {1.0, 0.5, 0.5, 1.0}, {-1.0, -2.0}, info);
  EXPECT_EQ(info, 6441);
  // What the conditioning returned before its failure: the first factor.
  EXPECT_NEAR(lnp, mvntest::lnPhi(-2.0), 1e-12);
}

TEST_F(MultinormalIntersection, UnitVectorsReproduceTheCorrelations) {
  const int n = 3;
  std::vector<double> r = {1.0, 0.5, 0.3, 0.0, 1.0, 0.4, 0.0, 0.0, 1.0};
  std::vector<int> lvec(n, 0);
  int ndim = 0;
  int status = -1;
  kestra::YUTRAN(n, n, r, lvec, ndim, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(ndim, 3);
  const auto a = [&](int i, int k) { return k <= i ? r[static_cast<std::size_t>(i) * n + k] : 0.0; };
  const double rho[3][3] = {{1.0, 0.5, 0.3}, {0.5, 1.0, 0.4}, {0.3, 0.4, 1.0}};
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      double d = 0.0;
      for (int k = 0; k < n; ++k) d += a(i, k) * a(j, k);
      EXPECT_NEAR(d, rho[i][j], 1e-14) << i << j;
    }
  }
  // Correlations no vectors can have.
  std::vector<double> bad = {1.0, 0.9, -0.9, 0.0, 1.0, 0.9, 0.0, 0.0, 1.0};
  kestra::YUTRAN(n, n, bad, lvec, ndim, status);
  EXPECT_EQ(status, 9500);
}

TEST(MultinormalUnionBounds, ThreeCutSetsBoundedByHand) {
  // P = 0.1 each, every pair 0.05: sorted order U = 0.2, L = 0.15; greedy and
  // removal 0.15; spanning tree 0.3 - 0.1 = 0.2.
  const std::vector<double> umat = {0.1, 0.05, 0.1, 0.05, 0.05, 0.1};
  std::vector<int> order(3, 0);
  double upper = 0.0;
  double lower = 0.0;
  kestra::YDTBSO(3, umat, upper, lower, order);
  EXPECT_NEAR(upper, 0.2, 1e-15);
  EXPECT_NEAR(lower, 0.15, 1e-15);
  double b = 0.0;
  kestra::YDTBGL(3, umat, b, order);
  EXPECT_NEAR(b, 0.15, 1e-15);
  kestra::YDTBRM(3, umat, b, order);
  EXPECT_NEAR(b, 0.15, 1e-15);
  kestra::YDTBST(3, umat, b, order);
  EXPECT_NEAR(b, 0.2, 1e-15);
  kestra::WkResetUse();
  int status = -1;
  kestra::YDTBOU(3, umat, upper, lower, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(upper, 0.2, 1e-15);
  EXPECT_NEAR(lower, 0.15, 1e-15);
}

TEST(MultinormalUnionBounds, DisjointCutSetsAddUpAndTheBestOrderWins) {
  kestra::WkResetUse();
  const std::vector<double> disjoint = {0.1, 0.0, 0.2, 0.0, 0.0, 0.05};
  double upper = 0.0;
  double lower = 0.0;
  int status = -1;
  kestra::YDTBOU(3, disjoint, upper, lower, status);
  EXPECT_NEAR(upper, 0.35, 1e-15);
  EXPECT_NEAR(lower, 0.35, 1e-15);
  // Event 3 almost inside event 1: the removal bound beats the sorted one.
  // P = (0.3, 0.2, 0.25); P12 = 0.05, P13 = 0.24, P23 = 0.06.
  const std::vector<double> umat = {0.3, 0.05, 0.2, 0.24, 0.06, 0.25};
  kestra::YDTBOU(3, umat, upper, lower, status);
  // Sorted 1, 3, 2: U = 0.3 + 0.01 + (0.2 - 0.06) = 0.45, L = 0.3 + 0.01 + 0.09
  // = 0.40; greedy 1, 2 (increment 0.15, then 3 adds nothing): 0.45 lifts L.
  // Tree: 13 (0.24) then 2 by 0.06: 0.75 - 0.30 = 0.45.
  EXPECT_NEAR(upper, 0.45, 1e-15);
  EXPECT_NEAR(lower, 0.45, 1e-15);
  std::vector<int> order(3, 0);
  double sorted = 0.0;
  kestra::YDTBSO(3, umat, upper, sorted, order);
  EXPECT_NEAR(sorted, 0.40, 1e-15);
}

TEST(MultinormalUnionBounds, ParallelConstraintsOfAPairByTheirLimits) {
  // Values are the limits c = -beta of the constraints.
  struct Case {
    int neq;
    double rho;
    double cd;
    double ce;
    bool disjoint;
    int dropD;
    int dropE;
  };
  const Case cases[] = {
      {0, -1.0, 1.0, -2.0, true, 0, 0},   // Y <= 1 and -Y <= -2: nothing in common
      {0, 1.0, 1.0, 2.0, false, 0, 1},    // Y <= 2 is implied by Y <= 1
      {0, 1.0, 2.0, 1.0, false, 1, 0},    // the earlier one is implied
      {0, -1.0, 1.0, 3.0, false, 0, 0},   // a slab: both stay
      {0, 0.5, 1.0, 2.0, false, 0, 0},    // not parallel
      {1, 1.0, -1.0, -0.5, false, 0, 1},  // Y = -1 implies Y <= -0.5
      {1, 1.0, -1.0, -1.5, true, 0, 0},   // Y = -1 contradicts Y <= -1.5
      {2, -1.0, -1.0, 1.0, false, 0, 1},  // Y = -1 and -Y = 1 are one equality
      {2, 1.0, -1.0, -2.0, true, 0, 0},
  };
  kestra::WkResetUse();
  for (const Case& k : cases) {
    const std::vector<double> m = {1.0, k.rho, k.rho, 1.0};
    std::vector<int> drop(2, -1);
    bool disjoint = false;
    int status = -1;
    kestra::YCHKCO(k.neq, 2, m, std::vector<double>{k.cd, k.ce}, drop, disjoint, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(disjoint, k.disjoint) << k.neq << " " << k.rho << " " << k.cd << " " << k.ce;
    if (!k.disjoint) {
      EXPECT_EQ(drop[0], k.dropD);
      EXPECT_EQ(drop[1], k.dropE);
    }
  }
}

}  // namespace
