// Axis-orthogonal simulation through the engine's dispatch on models built
// through the model store: the linear limit state corrected by exactly 0, the
// parabola against its exact probability, a bounded failure slab, a
// conditioned event whose condition has fewer coordinates than the system,
// the continuation of a run, the stop rules and the summary, and a check over
// seeds that the printed standard deviation is right. The intervals of lines
// inside the cut sets of the run are checked against their closed forms from
// inside the run.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/simulation/sampling/axis_orthogonal.hpp"
#include "analysis/simulation/sampling/line_intervals.hpp"
#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {
namespace {
namespace axisorth {

using simtest::kAxisOrthogonal;
using simtest::kConditioned;
using simtest::kForm;
using simtest::kIntersection;
using simtest::kSingle;
using simtest::kUnion;
using simtest::normalTail;

class AxisOrthogonalTest : public simtest::SimulationModelTest {
 protected:
  // Runs HOOK inside the axis-orthogonal entry, while the cut-set tables of
  // the run are live, before the simulation itself.
  void inside(std::function<void()> hook) {
    MethodDrivers d;
    d.AOSGO = [hook](int k, int total, int& done, double& p, double& s, std::span<double> sims, int& status) {
      hook();
      AOSGO(k, total, done, p, s, sims, status);
    };
    setMethodDrivers(d);
  }
  // Runs the single event EVENT by each sampling density and search choice,
  // SIMULATIONS each, and hands each run's result to CHECK.
  void eachChoice(const std::string& event, int record, int simulations,
                  const std::function<void(int density, const simtest::Handed& h)>& check) {
    for (int density : {1, 2}) {
      for (int search : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "density " << density << " search " << search);
        axisOrthogonal(simulations, density, search);
        ASSERT_EQ(run(event, record, kSingle, kAxisOrthogonal), 0) << flatMessages();
        check(density, lastOf("AOPRDR"));
      }
    }
  }
  // The intersection I of A: u1 >= 1 and B: u2 >= 1; its record.
  int quadrant() {
    standardNormals();
    singleEvent("A", "1-a", {"a"}, {"U1"});
    singleEvent("B", "1-a", {"a"}, {"U2"});
    return intersectionEvent("I", {"A", "B"});
  }
  // Runs HOOK after the first-order driver, while its cut-set tables are live.
  void afterForm(std::function<void()> hook) {
    MethodDrivers d;
    const auto inner = methodDrivers().FSPRDR;
    d.FSPRDR = [inner, hook](FormResult& r, int& status) {
      inner(r, status);
      hook();
    };
    setMethodDrivers(d);
  }
};

// --- Intervals of lines inside the cut sets of a run --------------------------

struct LineResult {
  int lower = 0, upper = 0;
  double lo = 0.0, hi = 0.0;
  int status = -1;
  std::vector<double> bounds;
  std::vector<int> flags;
};

// The linearised interval and the failure intervals within [-R, R] of the
// line X + t A in cut set K by METHOD.
LineResult lineOf(int k, int method, const std::vector<double>& x, const std::vector<double>& a,
                  double r = 10.0) {
  LineResult out;
  const int n = static_cast<int>(x.size());
  YLINIS(1, k, n, x, a, out.lower, out.lo, out.upper, out.hi);
  const int capacity = 9;
  std::vector<double> bounds(2 * capacity, 0.0);
  std::vector<int> flags(2 * capacity, 0);
  bounds[0] = -r;
  bounds[1] = r;
  flags[0] = flags[1] = -1;
  int count = 1;
  // The axis coordinate of x (the sample's y_1) only sets where method 2
  // looks for a safe point: x . a.
  double y1 = 0.0;
  for (int i = 0; i < n; ++i) y1 += x[i] * a[i];
  const std::vector<double> y = {y1};
  YINSML(method, k, y, x, a, out.lower, count, capacity, bounds, flags, out.status);
  out.bounds.assign(bounds.begin(), bounds.begin() + 2 * count);
  out.flags.assign(flags.begin(), flags.begin() + 2 * count);
  return out;
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalLinesInsideAnIntersectionOfPlanes) {
  // u1 >= 1 and u2 >= 1: both linearised at the joint design point (1, 1),
  // the axis (1, 1)/sqrt 2. Along x + t a the line enters the intersection at
  // t = sqrt 2 max(1 - x1, 1 - x2) and never leaves it.
  const int i = quadrant();
  axisOrthogonal(5, 1, 2);
  int checked = 0;
  inside([&] {
    std::vector<double> a(2);
    ASSERT_TRUE(AOAXIS(1, 2, a));
    EXPECT_NEAR(a[0], std::sqrt(0.5), 1e-7);
    EXPECT_NEAR(a[1], std::sqrt(0.5), 1e-7);
    const std::vector<double> ax = {std::sqrt(0.5), std::sqrt(0.5)};
    struct Case {
      double x1, x2;
      int binding;
    };
    for (const Case c : {Case{0.3, -0.3, 2}, Case{-0.5, 0.5, 1}, Case{2.0, 1.0, 2}, Case{-3.0, -1.0, 1}}) {
      for (int method = 1; method <= 4; ++method) {
        SCOPED_TRACE(testing::Message() << "x " << c.x1 << ", " << c.x2 << " method " << method);
        const LineResult r = lineOf(1, method, {c.x1, c.x2}, ax);
        const double enter = std::sqrt(2.0) * std::max(1.0 - c.x1, 1.0 - c.x2);
        EXPECT_NEAR(r.lo, enter, 1e-6);
        EXPECT_EQ(r.lower, c.binding);
        EXPECT_EQ(r.upper, -1);
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.bounds.size(), 2U);
        EXPECT_NEAR(r.bounds[0], enter, 1e-6);
        EXPECT_EQ(r.bounds[1], 10.0);
        EXPECT_EQ(r.flags, (std::vector<int>{c.binding, -1}));
        ++checked;
      }
    }
  });
  ASSERT_EQ(run("I", i, kIntersection, kAxisOrthogonal), 0) << flatMessages();
  EXPECT_EQ(checked, 16);
  // Both planes are linear: the simulation corrects the first-order value
  // of the intersection, 0.15866^2, by exactly nothing.
  const double p1 = normalTail(1.0) * normalTail(1.0);
  EXPECT_NEAR(lastOf("AOPRDR").p, p1, 1e-7 * p1);
  EXPECT_EQ(lastOf("AOPRDR").beta, 0.0);
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalLinesInsideTheCutSetOfARewrittenUnion) {
  // u1 >= 1 or u2 >= 2, taken as the complement of one intersection of the
  // complements u1 <= 1 and u2 <= 2, whose functions are the events' with
  // the sign turned. The axis -(1, 1)/sqrt 2; along x + t a the line enters
  // the intersection at t = sqrt 2 max(x1 - 1, x2 - 2).
  standardNormals();
  singleEvent("A", "1-a", {"a"}, {"U1"});
  singleEvent("B", "2-a", {"a"}, {"U2"});
  const int u = unionEvent("U", {"A", "B"});
  int checked = 0;
  afterForm([&] {
    ASSERT_TRUE(Anptrb().CUT.CONVPA);
    std::vector<double> a(2);
    ASSERT_TRUE(AOAXIS(1, 2, a));
    EXPECT_NEAR(a[0], -std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(a[1], -std::sqrt(0.5), 1e-9);
    struct Case {
      double x1, x2;
      int binding;
    };
    for (const Case c : {Case{-2.0, -0.4, 2}, Case{0.5, 0.0, 1}, Case{3.0, 1.0, 1}, Case{0.0, 3.5, 2}}) {
      for (int method = 1; method <= 4; ++method) {
        SCOPED_TRACE(testing::Message() << "x " << c.x1 << ", " << c.x2 << " method " << method);
        const LineResult r = lineOf(1, method, {c.x1, c.x2}, a);
        const double enter = std::sqrt(2.0) * std::max(c.x1 - 1.0, c.x2 - 2.0);
        EXPECT_NEAR(r.lo, enter, 1e-7);
        EXPECT_EQ(r.lower, c.binding);
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.bounds.size(), 2U);
        EXPECT_NEAR(r.bounds[0], enter, 1e-6);
        EXPECT_EQ(r.bounds[1], 10.0);
        ++checked;
      }
    }
  });
  ASSERT_EQ(run("U", u, kUnion, kForm), 0) << flatMessages();
  EXPECT_EQ(checked, 16);
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalBoundedFailureSlab) {
  // (u2 - 4)^2 - 0.25 < 0: failure only for 3.5 < u2 < 4.5; the design point
  // (0, 3.5). A line along the axis (0, 1) fails on [3.5, 4.5] - x2; the
  // linearisation says [3.5, oo). Method 1 classifies the range [-10, 10] by
  // its (safe) ends and finds no failure at all.
  standardNormals();
  const int e = singleEvent("E", "(b-4)*(b-4)-0.25", {"a", "b"}, {"U1", "U2"});
  axisOrthogonal(20, 1, 2);
  int checked = 0;
  inside([&] {
    const std::vector<double> a = {0.0, 1.0};
    for (double x2 : {0.0, 1.5, -2.0}) {
      for (int method = 1; method <= 4; ++method) {
        SCOPED_TRACE(testing::Message() << "x2 " << x2 << " method " << method);
        const LineResult r = lineOf(1, method, {0.4, x2}, a);
        ASSERT_EQ(r.status, 0);
        EXPECT_NEAR(r.lo, 3.5 - x2, 1e-5);
        if (method == 1) {
          EXPECT_TRUE(r.bounds.empty());
        } else {
          ASSERT_EQ(r.bounds.size(), 2U);
          EXPECT_NEAR(r.bounds[0], 3.5 - x2, 1e-4);
          EXPECT_NEAR(r.bounds[1], 4.5 - x2, 1e-4);
          EXPECT_EQ(r.flags, (std::vector<int>{1, 1}));
        }
        ++checked;
      }
    }
  });
  ASSERT_EQ(run("E", e, kSingle, kAxisOrthogonal), 0) << flatMessages();
  EXPECT_EQ(checked, 12);
  // Every line gives the same value, without weight (the design point lies
  // on the axis): no spread, and the probability is the slab's up to the
  // search range's cut-off PHI(-h) = AOFACT PHI(-3.5).
  // The roots are found to AOTOLX = 1e-4: PHI(-4.5) to phi(4.5) 1e-4.
  const double exact = normalTail(3.5) - normalTail(4.5) + 1e-3 * normalTail(3.5);
  EXPECT_NEAR(lastOf("AOPRDR").p, exact, 2e-9) << flatMessages();
  EXPECT_NEAR(lastOf("AOPRDR").beta, 0.0, 1e-9);
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalStartComponentNotSelectedIsPassedOver) {
  // u1 >= 1 and u2 >= 1 again: stage 1 told to start with a component it did
  // not select still searches the selected one.
  const int i = quadrant();
  axisOrthogonal(5, 1, 2);
  bool checked = false;
  inside([&] {
    const std::vector<double> a = {std::sqrt(0.5), std::sqrt(0.5)};
    const std::vector<double> x = {0.0, -1.0};
    const std::vector<double> y = {-0.5 * std::sqrt(2.0)};
    std::vector<int> list(2, 0);
    int count = 0;
    YCMPSL(1, 1, 2, a, count, 2, list);
    ASSERT_EQ(count, 2);
    list[1] = 0;  // only A selected; B named as the start
    std::vector<double> bounds = {-10.0, 10.0};
    std::vector<int> flags = {-1, -1};
    int n = 1, status = -1;
    YCTNIS(2, y, 1, 2, true, list, x, a, 2, n, 1, bounds, flags, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(n, 1);
    // A bounds the line at t = sqrt 2 (1 - 0).
    EXPECT_NEAR(bounds[0], std::sqrt(2.0), 1e-7);
    EXPECT_EQ(flags[0], 1);
    EXPECT_LT(list[0], 0) << "A was searched";
    checked = true;
  });
  ASSERT_EQ(run("I", i, kIntersection, kAxisOrthogonal), 0) << flatMessages();
  EXPECT_TRUE(checked);
}

// --- Probabilities through the dispatch ----------------------------------------

TEST_F(AxisOrthogonalTest, AxisOrthogonalLinearLimitStateIsCorrectedByNothing) {
  standardNormals();
  const int e = linearEvent();
  eachChoice("E", e, 40, [this](int density, const simtest::Handed& h) {
    EXPECT_EQ(h.status, 0);
    EXPECT_NEAR(h.p, simtest::kPhiMinus3, 1e-10);
    EXPECT_EQ(h.beta, 0.0) << "no spread";
    EXPECT_TRUE(
        said(density == 1 ? "Estimated Correction : 0.0000E+00" : "Estimated Correction : 1.0000E+00"))
        << flatMessages();
  });
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalParabolaBracketsItsExactProbability) {
  standardNormals();
  const int e = parabolaEvent();
  eachChoice("E", e, 200, [this](int, const simtest::Handed& h) {
    EXPECT_GT(h.beta, 0.0);
    EXPECT_LT(h.beta, 0.05 * simtest::kParabola) << "a useful run";
    EXPECT_NEAR(h.p, simtest::kParabola, 3.0 * h.beta + 1e-3 * simtest::kPhiMinus3);
    EXPECT_TRUE(said("Number of simulations: 200")) << flatMessages();
  });
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalIntersectionOfCorrelatedComponents) {
  // The parabola in (u1, u2) and the plane (u2 + u3)/sqrt 2 >= 3, both active
  // at the joint design point (0, 3, 3 sqrt 2 - 3) with normals at 45
  // degrees. The inside sampler draws the two constraints one after the
  // other and weighs each sample by its conditional probabilities, so its
  // estimate does not lean on the first-order value; the sampler at the
  // design point corrects the first-order value it is given, which the
  // multinormal approximation gives up to its own error (it is compared with
  // the exact probability of the two planes). References by quadrature
  // (tests/tools/axis_orthogonal_references.py).
  const double exact = 2.1658809338e-4;
  const double planes = 2.3805443364e-4;
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U3", "Normal", "Mean-StD", {0.0, 1.0});
  parabolaEvent("A");
  singleEvent("B", "4.24264068711928-b-c", {"b", "c"}, {"U2", "U3"});  // 3 sqrt 2 - u2 - u3
  const int i = intersectionEvent("I", {"A", "B"});
  for (int density : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "density " << density);
    axisOrthogonal(400, density, 2);
    ASSERT_EQ(run("I", i, kIntersection, kAxisOrthogonal), 0) << flatMessages();
    const simtest::Handed h = lastOf("AOPRDR");
    EXPECT_GT(h.beta, 0.0);
    EXPECT_LT(h.beta, 0.05 * exact) << "a useful run";
    const double firstOrder = std::exp(lastOf("FSPRDR").p);
    const double given = density == 1 ? std::fabs(firstOrder - planes) : 0.0;
    EXPECT_LT(given, 0.03 * planes) << "the first-order value is near the planes' probability";
    EXPECT_NEAR(h.p, exact, 3.0 * h.beta + given + 2e-3 * exact) << flatMessages();
  }
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalConditionedEventWithFewerCoordinatesInTheCondition) {
  // A (u3 >= 3) given C (the parabola in u1, u2), independent: P(A | C) =
  // PHI(-3). The condition's cut set has two of the system's three
  // coordinates, so its inside sampler works in fewer coordinates than the
  // system has.
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U3", "Normal", "Mean-StD", {0.0, 1.0});
  singleEvent("A", "3-a", {"a"}, {"U3"});
  parabolaEvent("C");
  const int k = conditionedEvent("K", "A", "C");
  for (int density : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "density " << density);
    axisOrthogonal(200, density, 2);
    ASSERT_EQ(run("K", k, kConditioned, kAxisOrthogonal), 0) << flatMessages();
    ASSERT_EQ(handed_.size(), 4U) << flatMessages();
    const simtest::Handed t = handed_[1];
    const simtest::Handed c = handed_[3];
    EXPECT_NEAR(c.p, simtest::kParabola, 3.0 * c.beta + 1e-3 * simtest::kPhiMinus3);
    const double both = simtest::kPhiMinus3 * simtest::kParabola;
    EXPECT_NEAR(t.p, both, 3.0 * t.beta + 2e-3 * both);
    EXPECT_TRUE(said("Estimated Probability:")) << flatMessages();
  }
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalContinuedRunEqualsOneLongRun) {
  standardNormals();
  const int e = parabolaEvent();
  for (int density : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "density " << density);
    axisOrthogonal(60, density, 2);
    ASSERT_EQ(run("E", e, kSingle, kAxisOrthogonal), 0) << flatMessages();
    const simtest::Handed whole = lastOf("AOPRDR");
    axisOrthogonal(25, density, 2);
    ASSERT_EQ(run("E", e, kSingle, kAxisOrthogonal), 0) << flatMessages();
    axisOrthogonal(35, density, 2);
    ASSERT_EQ(continueRun("E", e, kSingle), 0) << flatMessages();
    EXPECT_TRUE(said("Continuing Axis orthogonal simulation from 25 simulations")) << flatMessages();
    const simtest::Handed continued = lastOf("AOPRDR");
    EXPECT_EQ(continued.p, whole.p);
    EXPECT_EQ(continued.beta, whole.beta);
    // Continued by none: the stored result stands.
    axisOrthogonal(0, density, 2);
    ASSERT_EQ(continueRun("E", e, kSingle), 0) << flatMessages();
    EXPECT_TRUE(said("No new simulations were done.")) << flatMessages();
    EXPECT_EQ(lastOf("AOPRDR").p, whole.p);
    EXPECT_EQ(lastOf("AOPRDR").beta, whole.beta);
  }
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalPrintedStandardDeviationHoldsOverSeeds) {
  // 30 runs of 50 simulations with different seeds: the exact value lies
  // within two printed standard deviations in about 95 % of them, and the
  // squared errors in units of the printed variance average about 1.
  standardNormals();
  const int e = parabolaEvent();
  axisOrthogonal(50, 1, 2);
  const int runs = 30;
  int inside2 = 0;
  double chi2 = 0.0;
  for (int r = 0; r < runs; ++r) {
    seeds(1000 + 7919 * r, 2000 + 104729 * r, 3000 + 1299709 * r);
    ASSERT_EQ(run("E", e, kSingle, kAxisOrthogonal), 0) << flatMessages();
    const simtest::Handed h = lastOf("AOPRDR");
    ASSERT_GT(h.beta, 0.0);
    const double d = (h.p - simtest::kParabola) / h.beta;
    if (std::fabs(d) <= 2.0) ++inside2;
    chi2 += d * d;
  }
  // Binomial(30, 0.95): at least 25 with probability above 0.99; the mean of
  // 30 squares of (nearly) standard normals lies in [0.4, 1.9] likewise.
  EXPECT_GE(inside2, 25);
  EXPECT_GT(chi2 / runs, 0.4);
  EXPECT_LT(chi2 / runs, 1.9);
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalFirstOrderStandsForOneCoordinate) {
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  const int e = singleEvent("E", "3-a", {"a"}, {"U1"});
  axisOrthogonal(30, 1, 1);
  ASSERT_EQ(run("E", e, kSingle, kAxisOrthogonal), 0) << flatMessages();
  EXPECT_NEAR(lastOf("AOPRDR").p, simtest::kPhiMinus3, 1e-10);
  EXPECT_EQ(lastOf("AOPRDR").beta, 0.0);
  EXPECT_TRUE(said("No simulations were done.")) << flatMessages();
  // Another search method simulates the one line there is, once.
  axisOrthogonal(30, 1, 2);
  ASSERT_EQ(run("E", e, kSingle, kAxisOrthogonal), 0) << flatMessages();
  EXPECT_TRUE(said("Number of simulations: 1")) << flatMessages();
  EXPECT_NEAR(lastOf("AOPRDR").p, simtest::kPhiMinus3, 1e-10);
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalProgressAndStopRules) {
  standardNormals();
  const int e = parabolaEvent();
  const auto count = [this](const std::string& text) {
    const std::string all = flatMessages();
    int found = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++found;
    return found;
  };
  axisOrthogonal(3, 1, 2);
  ASSERT_EQ(run("E", e, kSingle, kAxisOrthogonal), 0) << flatMessages();
  EXPECT_EQ(count("simulations completed."), 3) << flatMessages();
  axisOrthogonal(100, 1, 2);
  ASSERT_EQ(run("E", e, kSingle, kAxisOrthogonal), 0) << flatMessages();
  EXPECT_EQ(count("simulations completed."), 4);
  EXPECT_TRUE(said("75 simulations completed.")) << flatMessages();
  // The correction is negative: the coefficient-of-variation rule, which
  // needs a positive mean, never stops the run.
  axisOrthogonal(40, 1, 2, 0.5);
  ASSERT_EQ(run("E", e, kSingle, kAxisOrthogonal), 0) << flatMessages();
  EXPECT_TRUE(said("Number of simulations: 40")) << flatMessages();
  EXPECT_FALSE(said("Desired coefficient of variation has been reached"));
  // The ratio of density 2 is positive: a loose target stops at the 10th.
  axisOrthogonal(40, 2, 2, 0.5);
  ASSERT_EQ(run("E", e, kSingle, kAxisOrthogonal), 0) << flatMessages();
  EXPECT_TRUE(said("Desired coefficient of variation has been reached")) << flatMessages();
  EXPECT_TRUE(said("Number of simulations: 10")) << flatMessages();
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalRootThatDoesNotConvergeAbortsTheRun) {
  // One evaluation per root cannot converge on the parabola: the run stops
  // with the abort message instead of valuing lines by half-reduced lists.
  standardNormals();
  const int e = parabolaEvent();
  axisOrthogonal(20, 1, 2);
  inside([] { STIOPT("AOMAXF", 1); });
  EXPECT_NE(run("E", e, kSingle, kAxisOrthogonal), 0);
  EXPECT_EQ(lastOf("AOPRDR").status, 2);
  EXPECT_TRUE(said("did not converge")) << flatMessages();
  EXPECT_TRUE(said("Axis orthogonal simulation aborted.")) << flatMessages();
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalFailedEvaluationOnALineAbortsTheRun) {
  // The parabola with a term that cannot be evaluated below u2 = -2, where
  // every search range (the axis coordinate from about -4.3 to 4.3) begins:
  // the run stops with the abort message instead of valuing lines by lists
  // the search could not reduce.
  standardNormals();
  const int e = singleEvent("E", "3-b+0.05*a*a+0*(2+b)**0.5", {"a", "b"}, {"U1", "U2"});
  axisOrthogonal(20, 1, 2);
  EXPECT_NE(run("E", e, kSingle, kAxisOrthogonal), 0);
  EXPECT_EQ(lastOf("AOPRDR").status, 2);
  EXPECT_TRUE(said("Axis orthogonal simulation aborted.")) << flatMessages();
  EXPECT_FALSE(said("Estimated Probability:")) << flatMessages();
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalSearchMethodOutsideItsRangeIsRefused) {
  // The method fixes the room of the interval list: one it does not know
  // is refused before anything is sampled.
  standardNormals();
  const int e = parabolaEvent();
  axisOrthogonal(20, 1, 2);
  for (int method : {0, 5}) {
    inside([method] { STIOPT("AOSMTD", method); });
    EXPECT_NE(run("E", e, kSingle, kAxisOrthogonal), 0);
    EXPECT_EQ(lastOf("AOPRDR").status, 1);
    EXPECT_TRUE(said("Axis orthogonal simulation needs a search method of 1 to 4")) << flatMessages();
    EXPECT_TRUE(said("Axis orthogonal simulation aborted.")) << flatMessages();
    EXPECT_FALSE(said("simulations completed."));
  }
}

// --- The pieces ------------------------------------------------------------------

TEST_F(AxisOrthogonalTest, AxisOrthogonalUniformOfZeroIsDrawnAgain) {
  // Seeds whose first uniform is exactly 0: the sampler takes the next one.
  int s1 = 0, s2 = 907633385, s3 = 0;
  int t1 = s1, t2 = s2, t3 = s3;
  ASSERT_EQ(RNDUNI(t1, t2, t3), 0.0);
  const double next = RNDUNI(t1, t2, t3);
  ASSERT_GT(next, 0.0);
  Rndsed() = RNDSED{s1, s2, s3};
  const std::vector<double> b = {1.0, 0.0, 0.0, 1.0};
  const std::vector<double> c = {3.0, 0.5};
  std::vector<double> x(2), y(2);
  double lnw = 0.0;
  int status = -1;
  AOSMPT(2, b, 2, c, x, y, lnw, status);
  EXPECT_EQ(status, 0);
  const double zk = YLNPIN(std::log(next), 2);
  EXPECT_DOUBLE_EQ(y[1], 0.5 + zk);
  EXPECT_DOUBLE_EQ(lnw, -0.5 * 0.5 * (2.0 * zk + 0.5));
  EXPECT_EQ(x, y);
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalBasisIsOrthonormalWithTheAxisFirst) {
  // Three normals in five coordinates, the fifth not flagged.
  const int n = 5, nw = 4, e = 3;
  std::vector<double> v = {-0.6, -0.8, 0.0,  0.0,
                           0.0,  //
                           0.0,  -0.6, -0.8, 0.0,
                           0.0,  //
                           -0.5, 0.0,  -0.5, -std::sqrt(0.5),
                           0.0};
  std::vector<double> a(n, 0.0);
  for (int i = 0; i < e; ++i)
    for (int j = 0; j < n; ++j) a[j] -= v[i * n + j];
  double norm = 0.0;
  for (double x : a) norm += x * x;
  for (double& x : a) x /= std::sqrt(norm);
  const std::vector<int> flags = {1, 1, 1, 1, 0};
  std::vector<double> b(n * nw, 7.0);
  int status = -1;
  YORTH2(n, nw, e, v, a, flags, b, status);
  ASSERT_EQ(status, 0);
  for (int j = 0; j < n; ++j) EXPECT_DOUBLE_EQ(b[j], a[j]);
  for (int p = 0; p < nw; ++p) {
    EXPECT_EQ(b[p * n + 4], 0.0) << "the unflagged coordinate stays out";
    for (int q = 0; q < nw; ++q) {
      double d = 0.0;
      for (int j = 0; j < n; ++j) d += b[p * n + j] * b[q * n + j];
      EXPECT_NEAR(d, p == q ? 1.0 : 0.0, 1e-12) << p << ", " << q;
    }
  }
  // The first three columns span the normals: their coordinates in the
  // basis, L = B^T V, have nothing in the fourth row.
  std::vector<double> l(nw * e, 9.0);
  AOBCRD(e, n, nw, b, v, l);
  for (int i = 0; i < e; ++i) {
    double length = 0.0;
    for (int k = 0; k < nw; ++k) length += l[i * nw + k] * l[i * nw + k];
    EXPECT_NEAR(length, 1.0, 1e-12);
    EXPECT_NEAR(l[i * nw + 3], 0.0, 1e-12);
  }
  // The Gram factor of the normals, read with their stored length.
  std::vector<double> chol(e * e, 5.0);
  AOCHLF(e, n, v, chol, status);
  ASSERT_EQ(status, 0);
  for (int i = 0; i < e; ++i)
    for (int j = 0; j < e; ++j) {
      double gram = 0.0, product = 0.0;
      for (int q = 0; q < n; ++q) gram += v[i * n + q] * v[j * n + q];
      for (int q = 0; q < e; ++q) product += chol[i + q * e] * chol[j + q * e];
      EXPECT_NEAR(product, gram, 1e-12);
      if (j > i) {
        EXPECT_EQ(chol[i + j * e], 0.0);
      }
    }
  // Two equal normals are not positive definite.
  std::vector<double> twice = {1.0, 0.0, 1.0, 0.0};
  std::vector<double> c2(4);
  AOCHLF(2, 2, twice, c2, status);
  EXPECT_EQ(status, 1);
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalValueOfALine) {
  // Axis coordinate 0 at t = 0: contents PHI(-t1) - PHI(-t2).
  const std::vector<double> y = {0.0};
  const double lin = normalTail(3.0);
  struct Case {
    const char* what;
    int density;
    bool hasLinear;
    double lo, hi;
    std::vector<double> intervals;
    bool zero;
    double value;  // density 1: sign e^lnd; density 2: the ratio
  };
  const std::vector<Case> cases = {
      {"equal", 1, true, 3.0, 40.0, {3.0, 40.0}, true, 0.0},
      {"neither", 1, false, 0.0, 0.0, {}, true, 0.0},
      {"failure only", 1, false, 0.0, 0.0, {3.0, 40.0}, false, lin},
      {"linear only", 1, true, 3.0, 40.0, {}, false, -lin},
      {"empty linear interval", 1, true, 3.0, 2.0, {3.0, 40.0}, false, lin},
      {"two failure intervals",
       1,
       true,
       3.0,
       40.0,
       {2.0, 2.5, 3.5, 4.0},
       false,
       normalTail(2.0) - normalTail(2.5) + normalTail(3.5) - normalTail(4.0) - lin},
      {"below the origin", 1, false, 0.0, 0.0, {-5.0, -4.0}, false, normalTail(4.0) - normalTail(5.0)},
      {"ratio", 2, true, 3.0, 40.0, {3.5, 40.0}, false, normalTail(3.5) / lin},
      {"ratio without failure", 2, true, 3.0, 40.0, {}, false, 0.0},
      {"ratio of neither", 2, false, 0.0, 0.0, {}, false, 1.0},
  };
  for (const Case& c : cases) {
    bool zero = false;
    double lnd = 0.0, sign = 0.0, ratio = 0.0;
    AOLPRB(c.density, y, c.hasLinear, c.lo, c.hi, static_cast<int>(c.intervals.size() / 2), c.intervals, zero,
           lnd, sign, ratio);
    if (c.density == 1) {
      EXPECT_EQ(zero, c.zero) << c.what;
      if (!c.zero) {
        EXPECT_NEAR(sign * std::exp(lnd), c.value, 1e-12 * std::fabs(c.value)) << c.what;
      }
    } else {
      EXPECT_NEAR(ratio, c.value, 1e-12 * std::max(1.0, c.value)) << c.what;
    }
  }
}

TEST_F(AxisOrthogonalTest, AxisOrthogonalSearchRange) {
  STDOPT("AOFACT", 1e-3);
  const std::vector<double> y = {0.7};
  std::vector<double> bounds(2);
  std::vector<int> flags(2);
  int count = 0;
  // Density 1: PHI(-h) = AOFACT P1.
  AORNGE(1, std::log(normalTail(3.0)), y, 0.0, count, 1, bounds, flags);
  ASSERT_EQ(count, 1);
  const double h = bounds[1] + 0.7;
  EXPECT_NEAR(normalTail(h), 1e-3 * normalTail(3.0), 1e-9 * normalTail(h));
  EXPECT_DOUBLE_EQ(bounds[0], -h - 0.7);
  EXPECT_EQ(flags, (std::vector<int>{-1, -1}));
  // Density 2: PHI(-h) = AOFACT PHI(-s).
  AORNGE(2, 0.0, y, 2.0, count, 1, bounds, flags);
  const double h2 = bounds[1] + 0.7;
  EXPECT_NEAR(normalTail(h2), 1e-3 * normalTail(2.0), 1e-9 * normalTail(h2));
}

}  // namespace axisorth
}  // namespace
}  // namespace kestra
