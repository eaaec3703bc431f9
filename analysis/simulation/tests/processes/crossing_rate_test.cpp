// Crossing rates and first-passage probabilities of continuous processes end
// to end: models built through the model store (standard normal processes
// with their time derivatives, a time variable and the global start time and
// duration), the crossing-rate analysis ("CPCRORAT") and the first-passage
// probability ("CPPROB", through the first- and second-order driver's
// first-passage route) run by the engine's dispatcher. References: Rice's
// formula and the Poisson first passage in closed form, the parallel system
// by differentiating the bivariate normal distribution
// (crossing_rate_references.py, SciPy and mpmath).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/simulation/processes/crossing_rate_analysis.hpp"
#include "analysis/simulation/processes/first_passage.hpp"
#include "analysis/simulation/processes/parallel_crossing_rate.hpp"
#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "model_store/field_handles.hpp"
#include "model/variables/variables.hpp"

namespace kestra {
namespace {
namespace crossrate {

constexpr int kRun = 1;  // method 1 of the crossing-rate and first-passage runs

// What the crossing-rate driver handed back: the rates labelled FORM and SORM.
struct Rates {
  double form = 0.0;
  double sorm = 0.0;
  int status = -1;
  std::vector<double> sens;
};

class CrossingRateTest : public simtest::SimulationModelTest {
 protected:
  void SetUp() override {
    simtest::SimulationModelTest::SetUp();
    MethodDrivers d;
    d.CRRTDR = [this, inner = methodDrivers().CRRTDR](FormResult& r, int& status) {
      inner(r, status);
      Rates seen{r.p, r.beta, status, {}};
      if (r.nsens > 0) {
        const std::span<double> v = RWS(r.sens, r.nsens);
        seen.sens.assign(v.begin(), v.end());
      }
      rates_.push_back(seen);
    };
    setMethodDrivers(d);
  }

  // A standard normal process NAME whose time derivative is the standard
  // normal variable DERIVATIVE.
  static void process(const std::string& name, const std::string& derivative) {
    const int x = makeDistribution(name, "Normal", "Mean-StD", {0.0, 1.0});
    const int xd = makeDistribution(derivative, "Normal", "Mean-StD", {0.0, 1.0});
    ModelField timder{"VARIABLE.TIMDER"};
    pdPutInt(timder, x, xd);
  }
  // The time variable T (made once) and the start time and duration.
  void times(double start, double duration) {
    if (!timeMade_) {
      int ierr = 0;
      PICRTV("T", "time", ierr);
      ASSERT_EQ(ierr, 0) << flatMessages();
      timeMade_ = true;
    }
    globalTime(1, -1, start);
    globalTime(2, -1, duration);
  }

  // The event "E" + N, g = R - X over [0, 10] with X a standard normal
  // process and R ~ N(3, SPREAD) constant in time (names suffixed by N); its
  // record.
  int timeInvariantSpread(const std::string& n, double spread) {
    process("X" + n, "XD" + n);
    makeDistribution("R" + n, "Normal", "Mean-StD", {3.0, spread});
    times(0.0, 10.0);
    return singleEvent("E" + n, "a-b", {"a", "b"}, {"R" + n, "X" + n});
  }

  // The crossing-rate analysis of EVENT (RECORD, KIND 1 single, 2 union,
  // 3 intersection); the dispatcher's status.
  int crossingRate(const std::string& event, int record, int kind = simtest::kSingle) {
    return dispatch("CPCRORAT", "CAL MET CRAT", event, record, kind);
  }
  // The first-passage probability of EVENT; its log-probability is what the
  // first- and second-order driver hands back.
  int firstPassage(const std::string& event, int record, int kind = simtest::kSingle) {
    return dispatch("CPPROB", "CAL MET CPRB", event, record, kind);
  }
  int dispatch(const char* keyword, const char* methodKey, const std::string& event, int record, int kind) {
    clearMessages();
    rates_.clear();
    handed_.clear();
    DACHIC(methodKey, kRun);
    DACHTC("XCOMP NAME", event);
    DACHDC("FOSO OSQP CC", 1e-10);
    int status = -1;
    DRPRDI(keyword, event, record, kind, false, status);
    return status;
  }
  Rates lastRates() const { return rates_.empty() ? Rates{} : rates_.back(); }

  std::vector<Rates> rates_;
  bool timeMade_ = false;
};

TEST_F(CrossingRateTest, CrossingRateRiceOneLinearFace) {
  // g = 3 - X of a stationary standard normal process with a standard normal
  // derivative: nu = phi(3) phi(0) at every time, so also its mean.
  process("X", "XD");
  times(0.0, 10.0);
  const int e = singleEvent("E", "3-a", {"a"}, {"X"});
  ASSERT_EQ(crossingRate("E", e), 0) << flatMessages();
  ASSERT_EQ(rates_.size(), 1u);
  EXPECT_EQ(lastRates().status, 0);
  EXPECT_NEAR(lastRates().form, 1.7680517119e-3, 1e-11);
  EXPECT_TRUE(ISUNDF(lastRates().sorm));
  EXPECT_TRUE(said("FORM Crossing rate: 1.76805E-03")) << flatMessages();
}

TEST_F(CrossingRateTest, CrossingRateSensitivitiesOfTheMeanRate) {
  // g = 3 - X, X ~ N(mu, sigma) with a standard normal derivative XD:
  // nu = phi((3 - mu)/sigma)/sigma phi(0); at mu = 0, sigma = 1 the
  // derivatives are d nu/d mu = 3 nu and d nu/d sigma = (9 - 1) nu. The cut
  // set's sensitivities are finite differences of the rate, summed over the
  // integration points and divided by the duration.
  process("X", "XD");
  times(0.0, 10.0);
  const int e = singleEvent("E", "3-a", {"a"}, {"X"});
  ModelField val{"VARIABLE.VAL"};
  ModelField sens{"VALUE.SENS"};
  for (const int q : {0, 1}) pdPutInt(sens, pdGetIntArray(val, rec("X"))[static_cast<std::size_t>(q)], 1);
  DACHIC("CAL PAR SENS", 2);
  ASSERT_EQ(crossingRate("E", e), 0) << flatMessages();
  const double nu = 1.7680517119e-3;
  EXPECT_NEAR(lastRates().form, nu, 1e-11);
  ASSERT_EQ(lastRates().sens.size(), 2u);
  EXPECT_NEAR(lastRates().sens[0], 3.0 * nu, 1e-3 * 3.0 * nu);
  EXPECT_NEAR(lastRates().sens[1], 8.0 * nu, 1e-3 * 8.0 * nu);
}

TEST_F(CrossingRateTest, CrossingRateOfOneFaceAtTheStartTime) {
  // A duration of 0: the rate at the start time, against Rice's formula
  // nu = f_g(0) E[(-gdot)^+ | g = 0].
  struct Case {
    const char* formula;
    std::vector<std::string> args;
    const char* relation;
    double start;
    double expected;
  };
  const Case cases[] = {
      // The derivative depends on the point: correlated with the face.
      {"3-a*(1+0.1*b)", {"a", "b"}, "<", 0.0, 2.5117999108e-03},
      {"3-a*(1+0.1*b)", {"a", "b"}, "<", 5.0, 2.5329854188e-02},
      // An explicit drift of the threshold.
      {"3+0.1*b-a", {"a", "b"}, "<", 0.0, 1.5552921903e-03},
      // The relation ">" reverses the sign of the derivative form.
      {"a-3", {"a"}, ">", 0.0, 1.7680517119e-03},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + " " + c.relation + " start " + std::to_string(c.start));
    const std::string n = std::to_string(++i);
    process("X" + n, "XD" + n);
    times(c.start, 0.0);
    std::vector<std::string> variables = {"X" + n};
    if (c.args.size() > 1) variables.push_back("T");
    const int e = singleEvent("E" + n, c.formula, c.args, variables, c.relation);
    ASSERT_EQ(crossingRate("E" + n, e), 0) << flatMessages();
    EXPECT_NEAR(lastRates().form, c.expected, 1e-9 * c.expected);
  }
}

TEST_F(CrossingRateTest, CrossingRateMeanOverTheInterval) {
  // g = 3 + 0.1 t - X over [0, 10]: nu(t) = phi(3 + 0.1 t) E[(XD - 0.1)^+];
  // the trapezoidal sums of the closed form and, for a fine rule, its
  // integral (mean 4.6261235508e-04; the 41-point rule lies 5e-4 above it).
  struct Case {
    int points;
    int clip;  // "TIME INT LIM": 1 clip to [low, up], 2 not
    double low, up;
    double expected, tolerance;
  };
  const Case cases[] = {
      {6, 2, 0.0, 0.0, 4.7748229893e-04, 1e-12},
      {41, 2, 0.0, 0.0, 4.6284557109e-04, 1e-12},
      {41, 2, 0.0, 0.0, 4.6261235508e-04, 1e-3 * 4.6261235508e-04},
      // Clipped to [2, 6] but divided by the whole duration.
      {5, 1, 2.0, 6.0, 1.8688941283e-04, 1e-12},
  };
  process("X", "XD");
  times(0.0, 10.0);
  const int e = singleEvent("E", "3+0.1*b-a", {"a", "b"}, {"X", "T"});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points, clip " + std::to_string(c.clip));
    DACHIC("TIME QUADR", c.points);
    DACHIC("TIME INT LIM", c.clip);
    DACHDC("TIME LOW END", c.low);
    DACHDC("TIME UPP END", c.up);
    ASSERT_EQ(crossingRate("E", e), 0) << flatMessages();
    EXPECT_NEAR(lastRates().form, c.expected, c.tolerance);
  }
}

TEST_F(CrossingRateTest, CrossingRateTooFewIntegrationPointsUseBothEnds) {
  // One point (a step (b - a)/0) or none: the rule takes the two end points.
  process("X", "XD");
  times(0.0, 10.0);
  const int e = singleEvent("E", "3+0.1*b-a", {"a", "b"}, {"X", "T"});
  for (const int points : {1, 0}) {
    SCOPED_TRACE(points);
    DACHIC("TIME QUADR", points);
    ASSERT_EQ(crossingRate("E", e), 0) << flatMessages();
    EXPECT_TRUE(std::isfinite(lastRates().form));
    EXPECT_NEAR(lastRates().form, 8.0112897245e-04, 1e-12);
  }
}

TEST_F(CrossingRateTest, CrossingRateParallelSystemOfTwoFaces) {
  // {X1 > 2} and {X2 > 1.5}, corr(X1, X2) = 0.5, independent standard normal
  // derivatives: the intersection is one cut set of two faces, the union one
  // of the complements, whose rate is that of entering the union,
  // nu1 + nu2 - nu(intersection).
  process("X1", "XD1");
  process("X2", "XD2");
  correlate(rec("X1"), rec("X2"), 0.5);
  times(0.0, 10.0);
  singleEvent("E1", "2-a", {"a"}, {"X1"});
  singleEvent("E2", "1.5-a", {"a"}, {"X2"});
  const int both = intersectionEvent("I", {"E1", "E2"});
  ASSERT_EQ(crossingRate("I", both, simtest::kIntersection), 0) << flatMessages();
  EXPECT_NEAR(lastRates().form, 9.9180906199e-03, 1e-9);
  const int either = unionEvent("U", {"E1", "E2"});
  ASSERT_EQ(crossingRate("U", either, simtest::kUnion), 0) << flatMessages();
  EXPECT_NEAR(lastRates().form, 6.3291233651e-02, 1e-9);
}

TEST_F(CrossingRateTest, CrossingRateOfOneFaceFromItsLinearisation) {
  // One face u1 <= -3 (alpha (1, 0), beta 3) in two coordinates, and time
  // derivatives d'(beta' + alpha'.u): a derivative along u2 alone gives
  // Rice's phi(3) phi(0); one that is the same everywhere (norm 0, the index
  // its signed value) crosses at the speed -index where that is positive.
  struct Case {
    double dnorm, dindex;
    std::vector<double> dvector;
    double expected;
  };
  const Case cases[] = {
      {1.0, 0.0, {0.0, 1.0}, 1.7680517119e-03},
      {0.0, -0.1, {0.0, 0.0}, 4.4318484119e-04},
      {0.0, 0.1, {0.0, 0.0}, 0.0},
  };
  const std::vector<double> d = {1.0}, beta = {3.0}, alpha = {1.0, 0.0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dindex);
    const std::vector<double> dd = {c.dnorm}, db = {c.dindex};
    double rate = -1.0;
    int status = -1;
    PSMCRA(1, 2, d, beta, alpha, dd, db, c.dvector, rate, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(rate, c.expected, 1e-12);
  }
}

TEST_F(CrossingRateTest, CrossingRatePoissonFirstPassage) {
  // P0 = PHI(-3) at the start, nu = phi(3) phi(0), T = 10, N = M = 1:
  // Pf = 1 - (1 - P0) exp(-nu T / (1 - P0)).
  process("X", "XD");
  times(0.0, 10.0);
  const int e = singleEvent("E", "3-a", {"a"}, {"X"});
  ASSERT_EQ(firstPassage("E", e), 0) << flatMessages();
  const simtest::Handed h = lastOf("FSPRDR");
  ASSERT_EQ(h.status, 0);
  EXPECT_NEAR(std::exp(h.p), 1.8874823108e-2, 1e-11);
  EXPECT_TRUE(said("FORM Probability: 1.88748E-02")) << flatMessages();
  EXPECT_TRUE(said("FORM Reliability index: 2.0776")) << flatMessages();
}

TEST_F(CrossingRateTest, CrossingRatePoissonFirstPassageWithATimeInvariantVariable) {
  // g = R - X with R ~ N(3, s) constant in time: the first passage given R = r
  // is Pf(r) = 1 - (1 - PHI(-r)) exp(-phi(r) phi(0) T / (1 - PHI(-r))), and
  // the outer first-order analysis over R and the index's standard normal U
  // has the reliability index min over u of |(u, beta(3 + s u))|, beta(r) =
  // -PHI^-1(Pf(r)) (the design point found by mpmath in the reference script;
  // the exact mean of Pf(R) is given beside it to show what the first-order
  // step leaves out).
  // With the tiny spread the index hardly depends on u, so the outer search
  // places u only to its stopping rule: a relative 3e-5 in the probability.
  struct Case {
    double spread;
    double expected;  // first-order outer analysis
    double mean;      // E[Pf(R)]
    double tolerance;
  };
  const Case cases[] = {
      {0.3, 2.57441820872e-2, 2.60277060429e-2, 2e-6},
      {0.001, 1.88748951557e-2, 1.88748978477e-2, 1e-4},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spread);
    const std::string n = std::to_string(++i);
    const int e = timeInvariantSpread(n, c.spread);
    ASSERT_EQ(firstPassage("E" + n, e), 0) << flatMessages();
    const simtest::Handed h = lastOf("FSPRDR");
    ASSERT_EQ(h.status, 0);
    EXPECT_NEAR(std::exp(h.p), c.expected, c.tolerance * c.expected);
    // The first-order step is not the exact mean: the two differ by more
    // than the tolerance, so the run is the outer first-order analysis.
    if (c.spread > 0.1) {
      EXPECT_GT(std::fabs(std::exp(h.p) - c.mean), 100.0 * c.tolerance * c.expected);
    }
  }
}

TEST_F(CrossingRateTest, CrossingRateWithATimeInvariantVariable) {
  // g = R - X, R ~ N(3, s) constant in time: the single event's rate through
  // the outer analysis over R, whose limit state (the inner index 3 + s u_R
  // less a standard normal) is linear. Its first-order rate is then the mean
  // rate over R, phi(0) phi(3/k)/k with k = sqrt(1 + s^2) (R - X is normal;
  // the reference script). The outer search needs the derivative of the
  // inner index by R: with the index's value taken for it the search failed
  // for the wide spread and stopped off the point for the narrow one. Its
  // stopping accuracy is set tight so that the rate is checked closely.
  struct Case {
    double spread, rate, tolerance;
    const char* line;
  };
  const Case cases[] = {
      {0.001, 1.76805878407e-3, 1e-8, "FORM Average Crossing rate: 1.76806E-03"},
      {0.3, 2.45554565058e-3, 1e-8, "FORM Average Crossing rate: 2.45555E-03"},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spread);
    const std::string n = std::to_string(++i);
    const int e = timeInvariantSpread(n, c.spread);
    DACHDC("FOSO GLBSQP CC", 1e-10);
    ASSERT_EQ(crossingRate("E" + n, e), 0) << flatMessages();
    EXPECT_NEAR(lastRates().form, c.rate, c.tolerance * c.rate);
    EXPECT_TRUE(said(c.line)) << flatMessages();
  }
}

TEST_F(CrossingRateTest, CrossingRateOuterSearchThatGivesUpSaysWhy) {
  // The outer search of the time-invariant variable allowed one iteration
  // gives up: the run fails and says why instead of ending without a word.
  const int e = timeInvariantSpread("", 0.3);
  DACHIC("FOSO GLBSQP MI", 1);
  EXPECT_NE(crossingRate("E", e), 0);
  EXPECT_TRUE(said("The design point of the single event cannot be found")) << flatMessages();
  EXPECT_TRUE(said("Maximum number of iterations: 1 is expired")) << flatMessages();
}

TEST_F(CrossingRateTest, CrossingRateSingleEventLineNamesTheMethodOfItsRate) {
  // The single event's rate is a first-order rate: under the second-order
  // method its line shows that rate, not an undefined second-order one.
  process("X", "XD");
  times(0.0, 10.0);
  const int e = singleEvent("E", "3-a", {"a"}, {"X"});
  ASSERT_EQ(crossingRate("E", e), 0) << flatMessages();
  for (const int sorm : {0, 1}) {
    SCOPED_TRACE(sorm);
    STIOPT("SORMMT", sorm);
    clearMessages();
    double second = UNDEFI;
    int status = -1;
    // Only the line is looked at: a system run has no single-event record to
    // store into.
    CRTAAP(true, false, 1.5e-3, second, 0, {}, 0, {}, status);
    EXPECT_TRUE(said("FORM Average Crossing rate: 1.50000E-03")) << flatMessages();
    EXPECT_FALSE(said("Undefined")) << flatMessages();
  }
}

TEST_F(CrossingRateTest, CrossingRatePoissonCombinationAndItsGuards) {
  // The options of a run are needed: set up by one first-passage run.
  process("X", "XD");
  times(0.0, 10.0);
  const int e = singleEvent("E", "3-a", {"a"}, {"X"});
  ASSERT_EQ(firstPassage("E", e), 0) << flatMessages();
  struct Case {
    double lnp0, nut;
    int m, n;
    double lnpf, dlnp0, dnut;
  };
  const Case cases[] = {
      {std::log(simtest::kPhiMinus3), 0.0176805171185202, 1, 1, -3.969926355660697, 7.150736958663591e-02,
       5.205089236974064e+01},
      {std::log(0.2), 0.5, 2, 3, -1.516577860879338e-02, 2.196695873326818e-02, 1.146102194779210e-01},
      // A start probability of 0: Pf = 1 - exp(-nu T), no division by P0.
      {UNDEFI, 0.01, 1, 1, -4.610166019324897, 0.0, 9.950083333194445e+01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lnp0);
    STIOPT("POIMIE", c.m);
    STIOPT("POISNT", c.n);
    const std::vector<double> one = {1.0};
    const std::vector<double> zero = {0.0};
    std::vector<double> byP0(1), byNu(1), impP0(1), impNu(1);
    double lnpf = 0.0;
    int status = -1;
    // Sensitivity 1 moves ln P0 only, the importance coordinate nu T only.
    CRPOIS(c.lnp0, c.nut, 1, one, zero, true, 1, zero, one, lnpf, byP0, byNu, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(lnpf, c.lnpf, 1e-12 * std::fabs(c.lnpf));
    EXPECT_NEAR(byP0[0], c.dlnp0, 1e-10 * std::fabs(c.dlnp0) + 1e-300);
    EXPECT_NEAR(byNu[0], c.dnut, 1e-10 * std::fabs(c.dnut));
  }
  // P0 = 0 and no crossings: the event cannot occur, exp(X) = 1; the
  // log-probability is undefined and the derivatives are 0, never NaN.
  STIOPT("POIMIE", 1);
  STIOPT("POISNT", 1);
  std::vector<double> sens = {7.0}, imp = {7.0};
  const std::vector<double> one = {1.0};
  double lnpf = 0.0;
  int status = -1;
  CRPOIS(UNDEFI, 0.0, 1, one, one, true, 1, one, one, lnpf, sens, imp, status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(ISUNDF(lnpf));
  EXPECT_EQ(sens[0], 0.0);
  EXPECT_EQ(imp[0], 0.0);
}

}  // namespace crossrate
}  // namespace
}  // namespace kestra
