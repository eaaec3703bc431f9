// Design-point simulation through the engine's dispatch after a first-order
// run on models built through the model store: estimates against closed
// forms, the printed standard deviation against the closed-form variance of
// the weights and by its coverage over many seeds, user-defined sampling,
// continued runs equal to one long run, and the messages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/run/method_drivers.hpp"
#include "base/run_progress.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/simulation/sampling/design_point_simulation.hpp"
#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"

namespace kestra {
namespace {
namespace dpsim {

using simtest::kConditioned;
using simtest::kDesignPoint;
using simtest::kSingle;
using simtest::normalTail;

class DesignPointSimulationTest : public simtest::SimulationModelTest {
 protected:
  void SetUp() override {
    simtest::SimulationModelTest::SetUp();
    MethodDrivers d;
    d.DPSGO = [this, inner = methodDrivers().DPSGO](int cutSet, int count, int& done, std::span<int> state,
                                                    std::span<double> sums, double& p, double& sd,
                                                    int& status) {
      if (inside_) inside_(cutSet);
      inner(cutSet, count, done, state, sums, p, sd, status);
      dps_.take(status, done, p, sd, state, sums);
    };
    setMethodDrivers(d);
  }

  int designPointRun(const std::string& event, int record, int n, int kind = kSingle) {
    dps_ = simtest::SamplingRun{};
    designPoint(n);
    return run(event, record, kind, kDesignPoint);
  }
  int designPointContinue(const std::string& event, int record, int n) {
    dps_ = simtest::SamplingRun{};
    designPoint(n);
    return continueRun(event, record, kSingle);
  }

  simtest::SamplingRun dps_;
  std::function<void(int)> inside_;
};

// About the design point (0, 3) of u2 > 3 a hit has the weight exp(-3 U2 -
// 4.5), and one sample the variance e^9 PHI(-6) - PHI(-3)^2.
TEST_F(DesignPointSimulationTest, DesignPointSimulationBracketsTheClosedForms) {
  standardNormals();
  struct Case {
    const char* name;
    const char* formula;
    double exact;
  };
  const Case cases[] = {{"L", "3-b", simtest::kPhiMinus3}, {"P", "3-b+0.05*a*a", simtest::kParabola}};
  constexpr int kN = 2000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int e = singleEvent(c.name, c.formula, {"a", "b"}, {"U1", "U2"});
    ASSERT_EQ(designPointRun(c.name, e, kN), 0) << flatMessages();
    ASSERT_EQ(handed_.size(), 2U);
    EXPECT_EQ(handed_[0].driver, "FSPRDR");
    EXPECT_EQ(handed_[1].driver, "DPPRDR");
    EXPECT_EQ(handed_[1].p, dps_.p);
    EXPECT_EQ(handed_[1].beta, dps_.sd);
    EXPECT_EQ(dps_.done, kN);
    EXPECT_EQ(dps_.state[1], kN);
    EXPECT_EQ(dps_.state[2], 1);
    EXPECT_DOUBLE_EQ(dps_.p, dps_.sums[0] / kN);
    simtest::expectBracketed(dps_, c.exact);
    EXPECT_TRUE(said("Starting Design point simulation")) << flatMessages();
    EXPECT_TRUE(said("Number of simulations : 2000 Number of function error returns: 0 Number of hits : " +
                     std::to_string(dps_.state[0])))
        << flatMessages();
    EXPECT_TRUE(said("500 simulations completed.")) << flatMessages();
  }
  const double p3 = simtest::kPhiMinus3;
  const double perSample = std::exp(9.0) * normalTail(6.0) - p3 * p3;
  ASSERT_EQ(designPointRun("L", eventRecord("L"), kN), 0) << flatMessages();
  EXPECT_NEAR(dps_.sd, std::sqrt(perSample / kN), 0.2 * std::sqrt(perSample / kN));
}

// With the design point at the origin the method is plain Monte Carlo: every
// hit weighs 1 and the estimate is the hit ratio.
TEST_F(DesignPointSimulationTest, DesignPointSimulationAtTheOriginIsPlainMonteCarlo) {
  standardNormals();
  const int e = singleEvent("E", "0-b-0.001*a", {"a", "b"}, {"U1", "U2"});
  ASSERT_EQ(designPointRun("E", e, 1000), 0) << flatMessages();
  const int hits = dps_.state[0];
  EXPECT_NEAR(dps_.sums[0], hits, 1e-6 * hits);
  EXPECT_NEAR(dps_.p, hits / 1000.0, 1e-9);
  const double p = hits / 1000.0;
  EXPECT_NEAR(dps_.sd, std::sqrt(p * (1.0 - p) / 999.0), 1e-9);
  simtest::expectBracketed(dps_, 0.5);
}

// User-defined sampling: U2's offset drawn from N(0, 1.5) around the design
// point (0, 3) of u2 > 3. The weight of a hit is phi(3 + Y) / f(Y); its
// second moment by quadrature gives the variance of one sample.
TEST_F(DesignPointSimulationTest, DesignPointSimulationUserDefinedSampling) {
  standardNormals();
  const int e = linearEvent("E");
  const int s = makeDistribution("S", "Normal", "Mean-StD", {0.0, 1.5});
  ModelField simvar{"VARIABLE.SIMVAR"};
  pdPutInt(simvar, rec("U2"), s);
  DACHIC("CAL MET DP", 2);
  constexpr int kN = 3000;
  ASSERT_EQ(designPointRun("E", e, kN), 0) << flatMessages();
  const double p3 = simtest::kPhiMinus3;
  simtest::expectBracketed(dps_, p3);
  const double sigma = 1.5;
  double second = 0.0;
  const double h = 1e-3;
  for (int k = 0; k <= 12000; ++k) {
    const double y = k * h;
    const double phi = std::exp(-0.5 * (3.0 + y) * (3.0 + y)) / std::sqrt(2.0 * M_PI);
    const double f = std::exp(-0.5 * y * y / (sigma * sigma)) / (sigma * std::sqrt(2.0 * M_PI));
    second += (k == 0 ? 0.5 : 1.0) * h * phi * phi / f;
  }
  const double perSample = second - p3 * p3;
  EXPECT_NEAR(dps_.sd, std::sqrt(perSample / kN), 0.2 * std::sqrt(perSample / kN));
  // The same run in mode 1 draws another stream of points.
  const simtest::SamplingRun user = dps_;
  DACHIC("CAL MET DP", 1);
  ASSERT_EQ(designPointRun("E", e, kN), 0) << flatMessages();
  EXPECT_NE(dps_.sums[0], user.sums[0]);
}

// A conditioned event: the intersection and the condition are each simulated
// about their own design point from the same seeds.
TEST_F(DesignPointSimulationTest, DesignPointSimulationOfAConditionedEvent) {
  standardNormals();
  singleEvent("A", "2.5-b", {"a", "b"}, {"U1", "U2"});
  singleEvent("C", "2-b", {"a", "b"}, {"U1", "U2"});
  const int k = conditionedEvent("K", "A", "C");
  ASSERT_EQ(designPointRun("K", k, 2000, kConditioned), 0) << flatMessages();
  std::vector<simtest::Handed> parts;
  for (const simtest::Handed& h : handed_)
    if (h.driver == "DPPRDR") parts.push_back(h);
  ASSERT_EQ(parts.size(), 2U);
  simtest::SamplingRun t;
  t.p = parts[0].p;
  t.sd = parts[0].beta;
  simtest::SamplingRun c;
  c.p = parts[1].p;
  c.sd = parts[1].beta;
  simtest::expectBracketed(t, normalTail(2.5));
  simtest::expectBracketed(c, normalTail(2.0));
  EXPECT_TRUE(said("Analysing conditioning event in conditional calculation")) << flatMessages();
}

// A continued run equals one long run: N simulations continued by N more
// give the counts and sums of 2N at once (three coordinates, so a normal pair
// straddles two samples).
TEST_F(DesignPointSimulationTest, DesignPointSimulationContinuationEqualsOneLongRun) {
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U3", "Normal", "Mean-StD", {0.0, 1.0});
  const int e = singleEvent("E", "3.46410161513775-x-y-z", {"x", "y", "z"}, {"U1", "U2", "U3"});
  ASSERT_EQ(designPointRun("E", e, 2 * 301), 0) << flatMessages();
  const simtest::SamplingRun whole = dps_;
  ASSERT_EQ(designPointRun("E", e, 301), 0) << flatMessages();
  ASSERT_EQ(designPointContinue("E", e, 301), 0) << flatMessages();
  EXPECT_TRUE(said("Continuing Design point simulation from 301 simulations")) << flatMessages();
  EXPECT_TRUE(said("300 new simulations completed.")) << flatMessages();
  EXPECT_EQ(dps_.done, 602);
  EXPECT_EQ(dps_.state[0], whole.state[0]);
  EXPECT_EQ(dps_.state[1], whole.state[1]);
  EXPECT_EQ(dps_.state[2], 2);
  EXPECT_EQ(dps_.sums[0], whole.sums[0]);
  EXPECT_EQ(dps_.sums[1], whole.sums[1]);
  EXPECT_EQ(dps_.p, whole.p);
  EXPECT_EQ(dps_.sd, whole.sd);
  simtest::expectBracketed(whole, normalTail(2.0));
  // No new simulations: the stored run is printed and stored again.
  ASSERT_EQ(designPointContinue("E", e, 0), 0) << flatMessages();
  EXPECT_TRUE(said("No new simulations were done.")) << flatMessages();
  EXPECT_EQ(dps_.done, 602);
  EXPECT_EQ(dps_.p, whole.p);
}

// The interrupt box's progress: the method's name and the simulations
// done of the twenty, moving forward at every poll during the run.
TEST_F(DesignPointSimulationTest, DesignPointSimulationReportsItsProgressToThePoll) {
  standardNormals();
  const int e = singleEvent("E", "1-b", {"a", "b"}, {"U1", "U2"});
  clearRunProgress();  // what an earlier run in this process left
  std::vector<RunProgress> seen;
  setInterruptPoll([&seen] {
    seen.push_back(runProgress());
    return false;
  });
  ASSERT_EQ(designPointRun("E", e, 20), 0) << flatMessages();
  setInterruptPoll({});
  std::vector<long long> done;
  for (const RunProgress& p : seen)
    if (p.what == "Design point simulation") {
      EXPECT_EQ(p.total, 20);
      if (!done.empty()) {
        EXPECT_GE(p.done, done.back());
      }
      done.push_back(p.done);
    }
  ASSERT_FALSE(done.empty()) << "no poll during the simulations";
  EXPECT_EQ(done.front(), 0);
  // A simulation's count is reported once it is taken: the polls of the
  // estimate's work after the last see all twenty.
  EXPECT_EQ(done.back(), 20);
}

TEST_F(DesignPointSimulationTest, DesignPointSimulationMessagesAndSmallRuns) {
  standardNormals();
  const int e = singleEvent("E", "1-b", {"a", "b"}, {"U1", "U2"});
  ASSERT_EQ(designPointRun("E", e, 0), 0) << flatMessages();
  EXPECT_TRUE(said("Starting Design point simulation Stopping after 0 simulations")) << flatMessages();
  EXPECT_TRUE(said("No simulations were done.")) << flatMessages();
  EXPECT_EQ(dps_.done, 0);
  // Ten simulations: progress after 2, 4, 6, 8 and 10.
  ASSERT_EQ(designPointRun("E", e, 10), 0) << flatMessages();
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(said(" " + std::to_string(i) + " simulations completed."), i % 2 == 0) << i << flatMessages();
  // One valid simulation: no standard deviation.
  ASSERT_EQ(designPointRun("E", e, 1), 0) << flatMessages();
  EXPECT_EQ(dps_.sd, -1.0);
  EXPECT_TRUE(said("Standard dev. of Probability : Undefined Coeff of Var. of Probability : Undefined"))
      << flatMessages();
  // The coefficient-of-variation rule from the tenth hit on.
  DACHDC("PROB SIM DPSC", 0.5);
  DACHIC("PROB SIM DPSN", 100000);
  dps_ = simtest::SamplingRun{};
  ASSERT_EQ(run("E", e, kSingle, kDesignPoint), 0) << flatMessages();
  EXPECT_TRUE(said("Desired coefficient of variation has been reached")) << flatMessages();
  EXPECT_GE(dps_.state[0], 10);
  EXPECT_LT(dps_.done, 100);
  EXPECT_LE(dps_.sd / dps_.p, 0.5);
  // The CPU-time rule (resolution 0.01 s).
  DACHDC("PROB SIM DPSC", 0.0);
  DACHDC("PROB SIM DPST", 0.01);
  DACHIC("PROB SIM DPSN", 100000000);
  dps_ = simtest::SamplingRun{};
  ASSERT_EQ(run("E", e, kSingle, kDesignPoint), 0) << flatMessages();
  EXPECT_TRUE(said("CPU time limit exceeded")) << flatMessages();
  EXPECT_GT(dps_.done, 0);
  EXPECT_LT(dps_.done, 100000000);
}

// The printed standard deviation by its coverage over many seeds, each seed
// one run of DPSGO with fresh arrays inside one dispatched run.
TEST_F(DesignPointSimulationTest, DesignPointSimulationStandardDeviationCoverage) {
  standardNormals();
  const int e = singleEvent("E", "2-b+0.1*a*a", {"a", "b"}, {"U1", "U2"});
  // P(u2 > 2 + 0.1 u1^2) = E[PHI(-2 - 0.1 U1^2)] by quadrature over u1.
  double exact = 0.0;
  for (int k = -8000; k <= 8000; ++k) {
    const double u = k * 1e-3;
    exact += 1e-3 * std::exp(-0.5 * u * u) / std::sqrt(2.0 * M_PI) * normalTail(2.0 + 0.1 * u * u);
  }
  constexpr int kSeeds = 300;
  constexpr int kSimulations = 200;
  int within1 = 0;
  int within2 = 0;
  double squares = 0.0;
  double variances = 0.0;
  inside_ = [&](int cutSet) {
    for (int s = 1; s <= kSeeds; ++s) {
      RNDSED& seeds = Rndsed();
      seeds.IRND1 = 52345 + 17 * s;
      seeds.IRND2 = 97890 + 19 * s;
      seeds.IRND3 = 33579 + 23 * s;
      int z = 0, z2 = 0, z3 = 0;
      RNDNOR(z, z2, z3);
      std::vector<int> state(3, 0);
      std::vector<double> sums(2, 0.0);
      int done = 0;
      double p = 0.0, sd = 0.0;
      int status = -1;
      DPSGO(cutSet, kSimulations, done, state, sums, p, sd, status);
      ASSERT_EQ(status, 0);
      const double d = std::abs(p - exact);
      within1 += d <= sd;
      within2 += d <= 2.0 * sd;
      squares += (p - exact) * (p - exact);
      variances += sd * sd;
    }
  };
  ASSERT_EQ(designPointRun("E", e, 10), 0) << flatMessages();
  inside_ = nullptr;
  EXPECT_NEAR(within1 / double(kSeeds), 0.6827, 0.08);
  EXPECT_NEAR(within2 / double(kSeeds), 0.9545, 0.04);
  EXPECT_NEAR(squares / variances, 1.0, 0.25);
}

// Samples whose evaluation fails are not valid: they count among the
// simulations and as function error returns, the run goes on, and reports
// the failure after storing its result.
TEST_F(DesignPointSimulationTest, DesignPointSimulationFailedSamples) {
  standardNormals();
  const int e = singleEvent("E", "2-b+0*(a+1.5)**0.5", {"a", "b"}, {"U1", "U2"});
  EXPECT_EQ(designPointRun("E", e, 1000), 1) << flatMessages();
  EXPECT_EQ(dps_.status, 1);
  EXPECT_EQ(dps_.done, 1000);
  const int failed = 1000 - dps_.state[1];
  EXPECT_GT(failed, 20);
  EXPECT_LT(failed, 130);
  EXPECT_TRUE(said("Number of function error returns: " + std::to_string(failed))) << flatMessages();
  EXPECT_DOUBLE_EQ(dps_.p, dps_.sums[0] / dps_.state[1]);
}

}  // namespace dpsim
}  // namespace
}  // namespace kestra
