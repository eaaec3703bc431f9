// Monte Carlo probability simulation through the engine's dispatch on models
// built through the model store: central and adjusted sampling against closed
// forms, the printed standard deviation checked by its coverage over many
// seeds, continued runs equal to one long run, strata, the stop rules, the
// history records and the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/run/method_drivers.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/simulation/sampling/monte_carlo_probability.hpp"
#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "analysis/setup/working_model.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"

namespace kestra {
namespace {
namespace mcprob {

using simtest::kConditioned;
using simtest::kMonteCarlo;
using simtest::kSingle;
using simtest::normalTail;

class MonteCarloProbabilityTest : public simtest::MonteCarloModelTest {
 protected:
  // The sampling variable of RECORD (adjusted sampling) and its strata.
  static void samplingVariable(int record, int sampling) {
    ModelField f{"VARIABLE.SIMVAR"};
    pdPutInt(f, record, sampling);
  }
  static void strata(int record, const std::vector<double>& array) {
    ModelField f{"VARIABLE.STRATA"};
    pdPutDblArray(f, record, array);
  }
  static void adjusted(bool on) { DACHIC("CAL MET MC", on ? 2 : 1); }
};

TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityBracketsTheClosedForms) {
  standardNormals();
  struct Case {
    const char* name;
    const char* formula;
    double exact;
  };
  const Case cases[] = {{"L", "3-b", simtest::kPhiMinus3}, {"P", "3-b+0.05*a*a", simtest::kParabola}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int e = singleEvent(c.name, c.formula, {"a", "b"}, {"U1", "U2"});
    ASSERT_EQ(monteCarloRun(c.name, e, 40000), 0) << flatMessages();
    ASSERT_EQ(last().driver, "MCPRDR");
    EXPECT_EQ(last().p, mc_.p);
    EXPECT_EQ(last().beta, mc_.sd);
    EXPECT_EQ(mc_.done, 40000);
    EXPECT_EQ(mc_.state[1], 40000);
    const double p = mc_.state[0] / 40000.0;
    EXPECT_DOUBLE_EQ(mc_.p, p);
    EXPECT_DOUBLE_EQ(mc_.sd, std::sqrt(p * (1.0 - p) / 40000.0));
    simtest::expectBracketed(mc_, c.exact);
    EXPECT_TRUE(said("Starting Monte Carlo simulation")) << flatMessages();
    EXPECT_TRUE(said("Stopping after 40000 simulations")) << flatMessages();
    EXPECT_TRUE(said("Number of simulations: 40000")) << flatMessages();
    EXPECT_TRUE(said("Number in intersection event: " + std::to_string(mc_.state[0]))) << flatMessages();
    EXPECT_FALSE(said("Number in conditioning event")) << flatMessages();
    // Progress after each quarter but the last; central sums stay zero.
    EXPECT_TRUE(said("New simulations completed: 30000")) << flatMessages();
    EXPECT_FALSE(said("New simulations completed: 40000")) << flatMessages();
    EXPECT_EQ(mc_.sums[0], 0.0);
    EXPECT_EQ(mc_.sums[2], 0.0);
  }
}

TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityOfAConditionedEventIsTheRatio) {
  // P(u2 > 2.5 | u2 > 2) = PHI(-2.5) / PHI(-2); only the simulations inside
  // the condition are considered.
  standardNormals();
  linearEvent("A");
  singleEvent("A2", "2.5-b", {"a", "b"}, {"U1", "U2"});
  singleEvent("C", "2-b", {"a", "b"}, {"U1", "U2"});
  const int k = conditionedEvent("K", "A2", "C");
  for (const bool adjust : {false, true}) {
    SCOPED_TRACE(adjust ? "adjusted" : "central");
    adjusted(adjust);
    ASSERT_EQ(monteCarloRun("K", k, 20000, kConditioned), 0) << flatMessages();
    const int m = mc_.state[0];
    const int n = mc_.state[1];
    EXPECT_GT(n, m);
    EXPECT_LT(n, 20000);
    EXPECT_DOUBLE_EQ(mc_.p, static_cast<double>(m) / n);
    // Unit weights: sqrt(p (1 - p) / n) central, / (n - 1) adjusted.
    const double p = static_cast<double>(m) / n;
    EXPECT_NEAR(mc_.sd, std::sqrt(p * (1.0 - p) / (adjust ? n - 1.0 : n)), 1e-15);
    simtest::expectBracketed(mc_, normalTail(2.5) / normalTail(2.0));
    EXPECT_TRUE(said("Number in conditioning event: " + std::to_string(n))) << flatMessages();
  }
}

// The printed standard deviation by its coverage: over many seeds the share
// of runs whose interval p +- k sd holds the exact value is near the normal
// share for k = 1 and 2, centrally and with importance weights. Each seed is
// one run of MCPRGO with fresh arrays inside one dispatched run.
TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityStandardDeviationCoverage) {
  standardNormals();
  const int e = singleEvent("E", "1-b", {"a", "b"}, {"U1", "U2"});
  constexpr int kSeeds = 300;
  constexpr int kSimulations = 300;
  const double exact = normalTail(1.0);
  // Adjusted: U2 drawn from N(1, 1), so that the weights vary.
  const int s = makeDistribution("S", "Normal", "Mean-StD", {1.0, 1.0});
  samplingVariable(rec("U2"), s);
  for (const bool adjust : {false, true}) {
    SCOPED_TRACE(adjust ? "adjusted" : "central");
    adjusted(adjust);
    int within1 = 0;
    int within2 = 0;
    double squares = 0.0;
    double variances = 0.0;
    int weighted = 0;
    inside_ = [&](int, int&, std::span<int>, std::span<double>) {
      for (int s = 1; s <= kSeeds; ++s) {
        RNDSED& seeds = Rndsed();
        seeds.IRND1 = 12345 + 7 * s;
        seeds.IRND2 = 67890 + 11 * s;
        seeds.IRND3 = 13579 + 13 * s;
        int z = 0, z2 = 0, z3 = 0;
        RNDNOR(z, z2, z3);
        std::vector<int> state(305, 0);
        std::vector<double> sums(204, 0.0);
        int done = 0;
        double p = 0.0, sd = 0.0;
        int status = -1;
        MCPRGO(kSimulations, done, state, sums, p, sd, status);
        ASSERT_EQ(status, 0);
        const double d = std::abs(p - exact);
        within1 += d <= sd;
        within2 += d <= 2.0 * sd;
        weighted += adjust ? sums[0] != state[0] : sums[0] == 0.0;
        squares += (p - exact) * (p - exact);
        variances += sd * sd;
      }
    };
    ASSERT_EQ(monteCarloRun("E", e, 10), 0) << flatMessages();
    inside_ = nullptr;
    EXPECT_EQ(weighted, kSeeds);  // weights that vary; no sums centrally
    // Binomial spread of the shares over 300 seeds: 0.027 and 0.012.
    EXPECT_NEAR(within1 / double(kSeeds), 0.6827, 0.08);
    EXPECT_NEAR(within2 / double(kSeeds), 0.9545, 0.04);
    // Mean squared error against the mean printed variance (relative spread
    // of the ratio about sqrt(2 / 300) = 0.08).
    EXPECT_NEAR(squares / variances, 1.0, 0.25);
  }
}

// A continued run equals one long run with the same seeds: N simulations
// continued by N more give the counts and sums of 2N at once, centrally and
// adjusted, with an odd number of coordinates so that a normal pair straddles
// two simulations.
TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityContinuationEqualsOneLongRun) {
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U3", "Normal", "Mean-StD", {0.0, 1.0});
  const int e = singleEvent("E", "3.46410161513775-x-y-z", {"x", "y", "z"}, {"U1", "U2", "U3"});
  const int s = makeDistribution("S", "Normal", "Mean-StD", {1.0, 1.2});
  for (const bool adjust : {false, true}) {
    SCOPED_TRACE(adjust ? "adjusted" : "central");
    adjusted(adjust);
    samplingVariable(rec("U2"), adjust ? s : 0);
    ASSERT_EQ(monteCarloRun("E", e, 2 * 701), 0) << flatMessages();
    const simtest::SamplingRun whole = mc_;
    ASSERT_EQ(monteCarloRun("E", e, 701), 0) << flatMessages();
    const simtest::SamplingRun first = mc_;
    mc_ = simtest::SamplingRun{};
    ASSERT_EQ(continueRun("E", e, kSingle), 0) << flatMessages();
    EXPECT_TRUE(said("Continuing Monte Carlo simulation from 701 simulations")) << flatMessages();
    ASSERT_EQ(mc_.calls, 1);
    EXPECT_EQ(mc_.done, 1402);
    EXPECT_EQ(mc_.state[0], whole.state[0]);
    EXPECT_EQ(mc_.state[1], whole.state[1]);
    EXPECT_EQ(mc_.state[2], 2);  // the run counter
    EXPECT_EQ(mc_.state[3], 8);  // four records per run
    for (int k = 0; k < 4; ++k) EXPECT_EQ(mc_.sums[k], whole.sums[k]) << k;
    EXPECT_EQ(mc_.p, whole.p);
    EXPECT_EQ(mc_.sd, whole.sd);
    EXPECT_LT(first.state[0], whole.state[0]);
    if (adjust) {
      EXPECT_GT(mc_.sums[0], 0.0);
    }
    simtest::expectBracketed(whole, normalTail(3.46410161513775 / std::sqrt(3.0)));
  }
}

// Adjusted sampling against closed forms. U2 drawn from N(3, 1) (centred on
// the design point of u2 > 3): weight exp(4.5 - 3 u2), and the variance of one
// weighted sample e^9 PHI(-6) - PHI(-3)^2. Strata of U2 (probabilities 0,
// 0.99, 1 sampled half and half; or the values -10, 2, 10 of the variable):
// weight 0.01 / 0.5 in the upper stratum, variance (DP / w) PHI(-3) -
// PHI(-3)^2 with DP / w the upper stratum's.
TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityAdjustedAndStratifiedSampling) {
  standardNormals();
  const int e = linearEvent("E");
  const int s = makeDistribution("S", "Normal", "Mean-StD", {3.0, 1.0});
  const double p3 = simtest::kPhiMinus3;
  struct Case {
    const char* name;
    int sampling;
    std::vector<double> strata;
    double perSampleVariance;
  };
  const double upper = normalTail(2.0) / 0.5;
  const std::vector<Case> cases = {
      {"adjustment N(3,1)", s, {}, std::exp(9.0) * normalTail(6.0) - p3 * p3},
      {"probability strata", 0, {1, 2, 3, 0, 0.0, 0.99, 1.0, 0, 1, 1}, 0.01 / 0.5 * p3 - p3 * p3},
      {"value strata", 0, {2, 2, 0, 3, -10.0, 2.0, 10.0, 0, 1, 1}, upper * p3 - p3 * p3},
  };
  adjusted(true);
  constexpr int kN = 4000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    samplingVariable(rec("U2"), c.sampling);
    strata(rec("U2"), c.strata.empty() ? std::vector<double>{0, 0, 0, 0} : c.strata);
    std::vector<double> probabilities;
    after_ = [&] {
      const int u2 = FNVREC(2, 0, rec("U2"));
      probabilities.clear();
      for (int i = 1; i <= MCSTNB(u2); ++i) probabilities.push_back(MCSTPR(u2, i));
    };
    ASSERT_EQ(monteCarloRun("E", e, kN), 0) << flatMessages();
    after_ = nullptr;
    simtest::expectBracketed(mc_, p3);
    // The printed deviation against the closed form (its sampling spread is
    // a few per cent here).
    EXPECT_NEAR(mc_.sd, std::sqrt(c.perSampleVariance / kN), 0.25 * std::sqrt(c.perSampleVariance / kN));
    EXPECT_EQ(mc_.state[4], 2);
    EXPECT_DOUBLE_EQ(mc_.p, mc_.sums[0] / kN);
    if (c.strata.size() > 4 && c.strata[0] == 2) {
      // The value boundaries were turned into probabilities at the start.
      ASSERT_EQ(probabilities.size(), 3U);
      EXPECT_NEAR(probabilities[0], normalTail(10.0), 1e-30);
      EXPECT_NEAR(probabilities[1], 1.0 - normalTail(2.0), 1e-15);
      EXPECT_NEAR(probabilities[2], 1.0, 1e-15);
    }
  }
}

// Adjusted sampling with no adjustment and no strata samples as centrally:
// the same estimate, and the deviation sqrt(p (1 - p) / (n - 1)) against
// sqrt(p (1 - p) / n).
TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityAdjustedWithoutAdjustmentIsCentral) {
  standardNormals();
  const int e = singleEvent("E", "1.5-b", {"a", "b"}, {"U1", "U2"});
  adjusted(false);
  ASSERT_EQ(monteCarloRun("E", e, 2000), 0) << flatMessages();
  const simtest::SamplingRun central = mc_;
  adjusted(true);
  ASSERT_EQ(monteCarloRun("E", e, 2000), 0) << flatMessages();
  EXPECT_EQ(mc_.state[0], central.state[0]);
  EXPECT_DOUBLE_EQ(mc_.p, central.p);
  EXPECT_NEAR(mc_.sd, central.sd * std::sqrt(2000.0 / 1999.0), 1e-15);
  EXPECT_EQ(mc_.sums[0], static_cast<double>(central.state[0]));
  EXPECT_EQ(central.state[4], 1);
  EXPECT_EQ(mc_.state[4], 2);
}

// A continued run keeps the sampling mode of the stored run (the dispatcher
// restores it whatever the setting says now); MCPRGO refuses arrays whose mode
// does not match its own.
TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityModeCannotChangeOnContinue) {
  standardNormals();
  const int e = linearEvent("E");
  adjusted(false);
  ASSERT_EQ(monteCarloRun("E", e, 100), 0) << flatMessages();
  adjusted(true);
  mc_ = simtest::SamplingRun{};
  ASSERT_EQ(continueRun("E", e, kSingle), 0) << flatMessages();
  EXPECT_EQ(mc_.state[4], 1);
  EXPECT_EQ(mc_.sums[0], 0.0);
  struct Case {
    bool runAdjusted;
    int storedMode;
    const char* message;
  };
  for (const Case c :
       {Case{true, 1, "Cannot shift from central normal to adjusted Monte Carlo simulation on continue."},
        Case{false, 2, "Cannot shift from adjusted to central normal Monte Carlo simulation on continue."}}) {
    SCOPED_TRACE(c.message);
    adjusted(c.runAdjusted);
    int status = -1;
    int done = 5;
    std::vector<int> state(305, 0);
    inside_ = [&](int, int&, std::span<int>, std::span<double>) {
      state[1] = 5;
      state[2] = 1;
      state[4] = c.storedMode;
      std::vector<double> sums(204, 0.0);
      double p = 0.0, sd = 0.0;
      MCPRGO(10, done, state, sums, p, sd, status);
    };
    ASSERT_EQ(monteCarloRun("E", e, 10), 0) << flatMessages();
    inside_ = nullptr;
    EXPECT_EQ(status, 2);
    EXPECT_EQ(done, 5);
    EXPECT_EQ(state[2], 1);
    EXPECT_TRUE(said(c.message)) << flatMessages();
  }
}

TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityNoSimulationsDue) {
  standardNormals();
  const int e = singleEvent("E", "1-b", {"a", "b"}, {"U1", "U2"});
  ASSERT_EQ(monteCarloRun("E", e, 200), 0) << flatMessages();
  const simtest::SamplingRun stored = mc_;
  DACHIC("PROB SIM MCA", 0);
  ASSERT_EQ(continueRun("E", e, kSingle), 0) << flatMessages();
  EXPECT_TRUE(said("No new simulations were done.")) << flatMessages();
  EXPECT_TRUE(said("Number of simulations: 200")) << flatMessages();
  EXPECT_EQ(mc_.done, 200);
  EXPECT_EQ(mc_.p, stored.p);
  EXPECT_EQ(mc_.state[2], 2);
  ASSERT_EQ(monteCarloRun("E", e, 0), 0) << flatMessages();
  EXPECT_TRUE(said("No simulations were done.")) << flatMessages();
  EXPECT_EQ(mc_.done, 0);
}

// Without any occurrence the estimate is 0 and the deviation, coefficient of
// variation and reliability index are undefined.
TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityNoOccurrence) {
  standardNormals();
  const int e = singleEvent("E", "9-b", {"a", "b"}, {"U1", "U2"});
  ASSERT_EQ(monteCarloRun("E", e, 100), 0) << flatMessages();
  EXPECT_EQ(mc_.p, 0.0);
  EXPECT_EQ(mc_.sd, -1.0);
  EXPECT_TRUE(
      said("Estimated probability: 0.0000E+00 Standard dev. of Probability: Undefined Coeff of Var. of "
           "Probability: Undefined Estimated Reliability index: Undefined"))
      << flatMessages();
}

// Fewer than four simulations: a record and (but for the last) a progress
// message after each; after 150 records the last 100 remain, oldest first.
TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityHistoryRecords) {
  standardNormals();
  const int e = singleEvent("E", "0.5-b", {"a", "b"}, {"U1", "U2"});
  ASSERT_EQ(monteCarloRun("E", e, 3), 0) << flatMessages();
  EXPECT_EQ(mc_.state[3], 3);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(mc_.state[3 * r + 2], r);
  EXPECT_TRUE(said("New simulations completed: 2")) << flatMessages();
  EXPECT_FALSE(said("New simulations completed: 3")) << flatMessages();
  // Fifty runs of three simulations on the same arrays inside one run.
  inside_ = [&](int, int&, std::span<int> state, std::span<double> sums) {
    int done = 0;
    for (int k = 0; k < 50; ++k) {
      double p = 0.0, sd = 0.0;
      int status = -1;
      MCPRGO(done + 3, done, state, sums, p, sd, status);
      ASSERT_EQ(status, 0);
      ASSERT_EQ(done, 3 * (k + 1));
    }
    EXPECT_EQ(state[2], 50);
    EXPECT_EQ(state[3], 150);
    for (int r = 1; r <= 100; ++r) {
      EXPECT_EQ(state[3 * r + 2], 50 + r) << r;
      EXPECT_EQ(state[3 * r + 4], 50 + r) << r;  // every simulation considered
      const int m = state[3 * r + 3];
      EXPECT_DOUBLE_EQ(sums[2 * r + 2], m / (50.0 + r)) << r;
      EXPECT_DOUBLE_EQ(sums[2 * r + 3],
                       m == 0 ? -1.0 : std::sqrt(m / (50.0 + r) * (1 - m / (50.0 + r)) / (50.0 + r)));
      if (r > 1) {
        EXPECT_GE(m, state[3 * r]) << r;
      }
    }
    // The state the dispatched run then starts from.
    std::fill(state.begin(), state.end(), 0);
    std::fill(sums.begin(), sums.end(), 0.0);
  };
  ASSERT_EQ(monteCarloRun("E", e, 3), 0) << flatMessages();
  inside_ = nullptr;
}

// The stop rules: the coefficient of variation from ten considered
// simulations on (for a conditioned event only those inside the condition
// count), the CPU time of the run.
TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityStopRules) {
  standardNormals();
  const int e = singleEvent("E", "0-b", {"a", "b"}, {"U1", "U2"});
  singleEvent("A", "1-b", {"a", "b"}, {"U1", "U2"});
  singleEvent("C", "1.5-a", {"a", "b"}, {"U1", "U2"});
  const int k = conditionedEvent("K", "A", "C");
  // p = 1/2: the CoV sqrt((1 - p) / (n p)) is 0.3162 at n = 10.
  DACHDC("PROB SIM MCC", 0.5);
  DACHIC("PROB SIM MCA", 100000);
  mc_ = simtest::SamplingRun{};
  ASSERT_EQ(run("E", e, kSingle, kMonteCarlo), 0) << flatMessages();
  EXPECT_TRUE(said("Desired coefficient of variation has been reached")) << flatMessages();
  EXPECT_GE(mc_.done, 10);
  EXPECT_LT(mc_.done, 40);
  EXPECT_LE(mc_.sd / mc_.p, 0.5);
  // The condition occurs with probability PHI(-1.5) = 0.0668: ten of them
  // take well over ten simulations.
  mc_ = simtest::SamplingRun{};
  ASSERT_EQ(run("K", k, kConditioned, kMonteCarlo), 0) << flatMessages();
  EXPECT_GE(mc_.state[1], 10);
  EXPECT_GT(mc_.done, 40);
  EXPECT_LT(mc_.done, 100000);
  // The CPU rule (resolution 0.01 s).
  DACHDC("PROB SIM MCC", 0.0);
  DACHDC("PROB SIM MCT", 0.01);
  DACHIC("PROB SIM MCA", 100000000);
  mc_ = simtest::SamplingRun{};
  ASSERT_EQ(run("E", e, kSingle, kMonteCarlo), 0) << flatMessages();
  EXPECT_TRUE(said("CPU time limit exceeded")) << flatMessages();
  EXPECT_GT(mc_.done, 0);
  EXPECT_LT(mc_.done, 100000000);
}

TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityUnionAndIntersection) {
  // Events in disjoint variables: the intersection's probability is the
  // product, the union's p1 + p2 - p1 p2.
  standardNormals();
  standardNormals("V1", "V2");
  singleEvent("A", "1-b", {"a", "b"}, {"U1", "U2"});
  singleEvent("B", "1.5-b", {"a", "b"}, {"V1", "V2"});
  const int i = intersectionEvent("I", {"A", "B"});
  const int u = unionEvent("U", {"A", "B"});
  const double p1 = normalTail(1.0);
  const double p2 = normalTail(1.5);
  ASSERT_EQ(monteCarloRun("I", i, 20000, simtest::kIntersection), 0) << flatMessages();
  simtest::expectBracketed(mc_, p1 * p2);
  ASSERT_EQ(monteCarloRun("U", u, 20000, simtest::kUnion), 0) << flatMessages();
  simtest::expectBracketed(mc_, p1 + p2 - p1 * p2);
}

// One simulation in adjusted mode gives no standard deviation (never a
// division by zero).
TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityAdjustedSingleSimulation) {
  standardNormals();
  const int e = singleEvent("E", "9-b-a*a", {"a", "b"}, {"U1", "U2"});
  adjusted(true);
  ASSERT_EQ(monteCarloRun("E", e, 1), 0) << flatMessages();
  ASSERT_EQ(mc_.done, 1);
  EXPECT_EQ(mc_.sd, -1.0);
  EXPECT_TRUE(said("Standard dev. of Probability: Undefined")) << flatMessages();
}

// A failed evaluation ends the run: the simulations before it count, the
// summary is printed and stored, and the run reports the failure.
TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityFailedEvaluation) {
  standardNormals();
  const int e = singleEvent("E", "1-b+0*(a+1.5)**0.5", {"a", "b"}, {"U1", "U2"});
  EXPECT_EQ(monteCarloRun("E", e, 5000), 1) << flatMessages();
  EXPECT_EQ(mc_.status, 1);
  EXPECT_GT(mc_.done, 0);
  EXPECT_LT(mc_.done, 5000);
  EXPECT_EQ(mc_.state[1], mc_.done);
  EXPECT_TRUE(said("Number of simulations: " + std::to_string(mc_.done))) << flatMessages();
}

// The run's points are the one stream of a vector per simulation, however
// many simulations' deviates it draws at once: the count of a full run and
// of one stopped by the coefficient-of-variation rule inside a drawn block
// equals the recount over the same seeds drawn a deviate per call, and the
// run leaves the seeds and the kept deviate where those calls leave them.
// Three coordinates, so that a normal pair straddles two simulations.
TEST_F(MonteCarloProbabilityTest, MonteCarloProbabilityPointsFollowTheOneStream) {
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U3", "Normal", "Mean-StD", {0.0, 1.0});
  const int e = singleEvent("E", "2-x-y-z", {"x", "y", "z"}, {"U1", "U2", "U3"});
  RNDSED startSeeds, endSeeds;
  RNDPAIR startPair, endPair;
  inside_ = [&](int, int&, std::span<int>, std::span<double>) {
    startSeeds = Rndsed();
    startPair = RndPairState();
  };
  after_ = [&] {
    endSeeds = Rndsed();
    endPair = RndPairState();
  };
  struct Case {
    double cov;  // the coefficient-of-variation rule, 0 none
    int simulations;
  };
  // P = PHI(-2 / sqrt 3) = 0.124: a CoV of 0.3 is reached near 80
  // simulations, 0.1 near 700.
  for (const Case c : {Case{0.0, 1001}, Case{0.3, 100000}, Case{0.1, 100000}}) {
    SCOPED_TRACE(c.cov);
    mc_ = simtest::SamplingRun{};
    monteCarlo(c.simulations, c.cov);
    ASSERT_EQ(run("E", e, kSingle, kMonteCarlo), 0) << flatMessages();
    if (c.cov > 0.0) {
      EXPECT_LT(mc_.done, c.simulations);
    } else {
      EXPECT_EQ(mc_.done, c.simulations);
    }
    RNDSED s = startSeeds;
    RndSetPairState(startPair);
    int count = 0;
    for (int k = 0; k < mc_.done; ++k) {
      const double x = RNDNOR(s.IRND1, s.IRND2, s.IRND3);
      const double y = RNDNOR(s.IRND1, s.IRND2, s.IRND3);
      const double z = RNDNOR(s.IRND1, s.IRND2, s.IRND3);
      count += 2.0 - x - y - z < 0.0;
    }
    EXPECT_EQ(mc_.state[0], count);
    EXPECT_EQ(s.IRND1, endSeeds.IRND1);
    EXPECT_EQ(s.IRND2, endSeeds.IRND2);
    EXPECT_EQ(s.IRND3, endSeeds.IRND3);
    const RNDPAIR pair = RndPairState();
    EXPECT_EQ(pair.newPair, endPair.newPair);
    if (!pair.newPair) {
      EXPECT_EQ(pair.kept, endPair.kept);
    }
  }
  monteCarlo(0);
  inside_ = nullptr;
  after_ = nullptr;
}

}  // namespace mcprob
}  // namespace
}  // namespace kestra
