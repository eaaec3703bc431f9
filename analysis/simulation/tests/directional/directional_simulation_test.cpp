// Directional simulation through the engine's dispatcher on models built
// through the model store: the probability of a linear limit state (PHI(-3))
// and of a parabolic one against their exact values within three printed
// standard deviations, by every direction scheme; an event whose origin lies
// in the failure domain; a conditioned event against the ratio of exact
// probabilities; a continued run against one long run with the same seeds;
// the stopping rules, the search radius and scaling at the start; a scheme
// that cannot form a direction refused; the printed standard deviation
// checked over many seeds.
#include "analysis/simulation/directional/directional_simulation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "work_areas/pointer_block.hpp"
#include "analysis/evaluation/point_blocks.hpp"
#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "database/settings/settings_scalar.hpp"
#include "base/run_progress.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {
namespace dsruntest {

// Settings "PROB SIM DIM" of the schemes: the option value plus 2.
int schemeSetting(int scheme) { return scheme + 2; }

// The parts of the run as DSGO left them.
struct Captured {
  int calls = 0;
  int status = -1;
  int done = 0;
  int npar = 0;
  bool importance = false;
  std::vector<double> simulations;
  std::vector<double> conditionSimulations;
  std::array<std::vector<double>, 3> means;
};

class DirectionalRunTest : public simtest::SimulationModelTest {
 protected:
  void SetUp() override {
    simtest::SimulationModelTest::SetUp();
    MethodDrivers d;
    d.DSGO = [this](int method, int total, int& done, int nv, int& npar, bool& importance, double& p,
                    double& beta, std::span<const int, 6> arrays, DirectionalPart& event,
                    DirectionalPart& condition, int& status) {
      if (debugLevel_ > 0) {
        // Debug lines go to the results history only.
        for (const char* name : {"DEBUGP", "SYDBGP"}) STIOPT(name, debugLevel_);
        STIOPT("STORES", 1);
        STIOPT("DBGSCR", 0);
      }
      DSGO(method, total, done, nv, npar, importance, p, beta, arrays, event, condition, status);
      Captured& c = captured_;
      ++c.calls;
      c.status = status;
      c.done = done;
      c.npar = npar;
      c.importance = importance;
      const auto n = static_cast<std::ptrdiff_t>(std::max(done, 0));
      c.simulations.assign(event.simulations.begin(), event.simulations.begin() + n);
      if (ISTOPC())
        c.conditionSimulations.assign(condition.simulations.begin(), condition.simulations.begin() + n);
      for (std::size_t a = 0; a < 3; ++a)
        c.means[a].assign(event.means[a].begin(), event.means[a].begin() + (importance ? nv : 0));
    };
    setMethodDrivers(d);
    DACHDC("PROB SIM DIT", 0.0);
    DACHDC("PROB SIM DIC", 0.0);
    DACHIC("CAL IMP FACT", 0);
    directional(1, 50);
  }

  static void directional(int scheme, int simulations) {
    DACHIC("PROB SIM DIM", schemeSetting(scheme));
    DACHIC("PROB SIM DIN", simulations);
  }

  int runDs(const std::string& event, int record, int kind = simtest::kSingle) {
    captured_ = Captured{};
    return run(event, record, kind, simtest::kDirectional);
  }
  int continueDs(const std::string& event, int record, int kind = simtest::kSingle) {
    captured_ = Captured{};
    return continueRun(event, record, kind);
  }

  // The number printed after LABEL in the last summary (NaN for "Undefined").
  double printed(std::string_view label) const {
    double value = std::numeric_limits<double>::quiet_NaN();
    for (const std::string& line : lines()) {
      const std::size_t at = line.find(label);
      if (at == std::string::npos) continue;
      const std::string field = line.substr(at + label.size());
      value = field.find("Undefined") != std::string::npos ? std::numeric_limits<double>::quiet_NaN()
                                                           : std::stod(field);
    }
    return value;
  }
  double probability() const { return printed("Estimated Probability:"); }
  double deviation() const { return printed("Standard dev. of Probability:"); }

  // P within three printed standard deviations of EXACT.
  void expectBrackets(double exact) const {
    const double p = probability();
    const double sd = deviation();
    ASSERT_TRUE(std::isfinite(p)) << flatMessages();
    ASSERT_GT(sd, 0.0);
    EXPECT_LE(std::fabs(p - exact), 3.0 * sd) << "P " << p << " sd " << sd << " exact " << exact;
    // Not a trivially wide interval either.
    EXPECT_LT(sd, 0.5 * exact);
  }

  Captured captured_;
  int debugLevel_ = 0;  // the run's debug level, when above 0
};

// The exact probabilities used below.
double phi(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::acos(-1.0)); }

TEST_F(DirectionalRunTest, DirectionalRunLinearAndParabolicLimitStatesByEveryScheme) {
  standardNormals();
  const int linear = linearEvent("LIN");
  const int parabola = parabolaEvent("PAR");
  const struct { int scheme, simulations; } schemes[] = {{0, 400}, {1, 100}, {2, 60}};
  for (const auto& s : schemes) {
    SCOPED_TRACE(testing::Message() << "scheme " << s.scheme);
    directional(s.scheme, s.simulations);
    ASSERT_EQ(runDs("LIN", linear), 0) << flatMessages();
    EXPECT_EQ(captured_.done, s.simulations);
    expectBrackets(simtest::kPhiMinus3);
    // What the driver handed back is the printed estimate.
    EXPECT_NEAR(lastOf("DSPRDR").p, probability(), 1e-4 * probability());
    EXPECT_NEAR(lastOf("DSPRDR").beta, printed("Estimated Reliability index:"), 1e-4);
    ASSERT_EQ(runDs("PAR", parabola), 0) << flatMessages();
    expectBrackets(simtest::kParabola);
  }
}

// The debug output of a run: an observation line per simulation from level
// 1, the run's count, mean and variance after it from level 4, and from level
// 7 every update of a running mean and variance or covariance: per
// simulation, a covariance and a mean and variance for each sensitivity
// parameter, then the event's mean and variance (the last holds the run's).
TEST_F(DirectionalRunTest, DirectionalRunDebugLinesShowEveryUpdateFromLevelSeven) {
  standardNormals();
  const int linear = linearEvent("LIN");
  directional(1, 12);
  for (int level : {6, 7}) {
    SCOPED_TRACE(testing::Message() << "debug level " << level);
    std::string none(79, ' ');
    PIHIST("CLEAR", none);
    debugLevel_ = level;
    ASSERT_EQ(runDs("LIN", linear), 0) << flatMessages();
    auto starting = [](const std::vector<std::string>& lines, std::string_view head) {
      std::vector<std::string> out;
      for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) out.push_back(l);
      return out;
    };
    const std::vector<std::string> lines = modeltest::historyLines();
    EXPECT_EQ(starting(lines, "Observation ").size(), 12u);
    const std::vector<std::string> updates = starting(lines, "Updated mean, variance:");
    const std::vector<std::string> result = starting(lines, "Result:");
    ASSERT_EQ(result.size(), 1u);
    if (level < 7) {
      EXPECT_TRUE(updates.empty());
      continue;
    }
    const auto npar = static_cast<std::size_t>(captured_.npar);
    ASSERT_GE(npar, 1u);
    ASSERT_EQ(updates.size(), 12 * (npar + 1));
    EXPECT_EQ(starting(lines, "Updated covariance:").size(), 12 * npar);
    EXPECT_EQ(updates.front().substr(23, 8), "       1");
    // The last update: count 12 and the run's mean, as the summary line has it.
    EXPECT_EQ(updates.back().substr(23, 23), result.front().substr(7, 23));
  }
}

// An interrupt during the simulations ends the run at once with status 11:
// no simulation counts as done and no summary is issued.
TEST_F(DirectionalRunTest, DirectionalRunInterruptedEndsAtOnce) {
  standardNormals();
  const int linear = linearEvent("LIN");
  directional(1, 40);
  int polls = 0;
  setInterruptPoll([&polls] { return ++polls > 50; });
  clearLines();
  runDs("LIN", linear);
  ASSERT_GT(polls, 50) << "the run never reached the interrupt";
  EXPECT_EQ(captured_.status, 11);
  EXPECT_EQ(captured_.done, 0);
  EXPECT_TRUE(std::isnan(probability())) << flatMessages();
  // Without the interrupt the same run completes.
  setInterruptPoll({});
  ASSERT_EQ(runDs("LIN", linear), 0) << flatMessages();
  EXPECT_EQ(captured_.done, 40);
}

// The interrupt box's progress: at every poll during the simulations the
// method's name, the directions done of the forty and the points
// evaluated, all moving forward.
TEST_F(DirectionalRunTest, DirectionalRunReportsItsProgressToThePoll) {
  standardNormals();
  const int linear = linearEvent("LIN");
  directional(1, 40);
  clearRunProgress();  // what an earlier run in this process left
  std::vector<RunProgress> seen;
  setInterruptPoll([&seen] {
    seen.push_back(runProgress());
    return false;
  });
  ASSERT_EQ(runDs("LIN", linear), 0) << flatMessages();
  setInterruptPoll({});
  std::vector<RunProgress> during;
  for (const RunProgress& p : seen)
    if (p.what == "Directional simulation") during.push_back(p);
  ASSERT_FALSE(during.empty()) << "no poll during the simulations";
  for (std::size_t k = 0; k < during.size(); ++k) {
    EXPECT_EQ(during[k].total, 40);
    if (k > 0) {
      EXPECT_GE(during[k].done, during[k - 1].done);
      EXPECT_GE(during[k].evaluations, during[k - 1].evaluations);
    }
  }
  EXPECT_EQ(during.front().done, 0);
  EXPECT_EQ(during.back().done, 39);
  EXPECT_GT(during.back().evaluations, 40);
}

// Dealt out, the directions are taken in blocks of 8, 16 and 16 of the
// forty (a dealer that hands every point back has each searched here): the
// count moves once a block, so every poll sees a block's end.
TEST_F(DirectionalRunTest, DirectionalRunReportsItsProgressOnceABlockWhenDealt) {
  standardNormals();
  const int linear = linearEvent("LIN");
  directional(1, 40);
  clearRunProgress();
  setPointDealer([](PointKind, std::size_t, std::span<const double>, std::size_t, std::span<double>,
                    std::span<int> statuses) {
    std::fill(statuses.begin(), statuses.end(), 1);
    return 0;
  });
  std::vector<long long> seen;
  setInterruptPoll([&seen] {
    const RunProgress p = runProgress();
    if (p.what == "Directional simulation") seen.push_back(p.done);
    return false;
  });
  const int status = runDs("LIN", linear);
  setInterruptPoll({});
  setPointDealer({});
  ASSERT_EQ(status, 0) << flatMessages();
  ASSERT_FALSE(seen.empty()) << "no poll during the simulations";
  for (const long long done : seen) EXPECT_TRUE(done == 0 || done == 8 || done == 24 || done == 40) << done;
  EXPECT_NE(std::find(seen.begin(), seen.end(), 8), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), 24), seen.end());
  EXPECT_EQ(runProgress().done, 40);
}

TEST_F(DirectionalRunTest, DirectionalRunOriginInTheFailureDomainIsTurnedRound) {
  // b - 3 < 0 holds at the origin: P = PHI(3). The value at the origin, -3,
  // is scaled to -1.
  standardNormals();
  const int e = singleEvent("E", "b-3", {"a", "b"}, {"U1", "U2"});
  for (const int scheme : {0, 1}) {
    SCOPED_TRACE(scheme);
    directional(scheme, 100);
    ASSERT_EQ(runDs("E", e), 0) << flatMessages();
    EXPECT_DOUBLE_EQ(Anptrb().TDS.FSCAL, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(Anptrb().TDS.F0, -1.0);
    const double p = probability();
    const double sd = deviation();
    EXPECT_LE(std::fabs(p - (1.0 - simtest::kPhiMinus3)), 3.0 * sd + 1e-15) << p << " " << sd;
    // The stored observations are the turned ones: each near 1.
    for (double x : captured_.simulations) EXPECT_GT(x, 0.9);
  }
}

TEST_F(DirectionalRunTest, DirectionalRunScalingAndSearchRadiusAtTheStart) {
  standardNormals();
  const int half = singleEvent("H", "0.5-b", {"a", "b"}, {"U1", "U2"});
  const int four = singleEvent("F", "b-4", {"a", "b"}, {"U1", "U2"});
  directional(1, 2);
  ASSERT_EQ(runDs("H", half), 0) << flatMessages();
  EXPECT_EQ(Anptrb().TDS.FSCAL, 1.0);
  EXPECT_EQ(Anptrb().TDS.F0, 0.5);
  // The event's saved set keeps the start radius: |PHI^-1(1e-12)|.
  EXPECT_NEAR(Anptrb().TDS.BMAX, 7.0344838, 1e-7);
  EXPECT_EQ(Anptrb().TDS.PMAX, 1e-12);
  ASSERT_EQ(runDs("F", four), 0) << flatMessages();
  EXPECT_EQ(Anptrb().TDS.FSCAL, 0.25);
  EXPECT_EQ(Anptrb().TDS.F0, -1.0);
  // The radius of a standard normal value of 8.
  DACHIC("PROB SIM DLI", 1);
  DACHDC("PROB SIM DNLV", 8.0);
  ASSERT_EQ(runDs("H", half), 0) << flatMessages();
  EXPECT_EQ(Anptrb().TDS.BMAX, 8.0);
  EXPECT_EQ(Anptrb().TDS.PMAX, 2.2250738585072014e-308);
}

TEST_F(DirectionalRunTest, DirectionalRunConditionedEventGivesTheRatioOfExactProbabilities) {
  // E: 2.5 - u1 < 0 and C: 2 - u2 < 0, independent: P(E and C)/P(C) = PHI(-2.5).
  standardNormals();
  singleEvent("E", "2.5-a", {"a", "b"}, {"U1", "U2"});
  singleEvent("C", "2-b", {"a", "b"}, {"U1", "U2"});
  const int k = conditionedEvent("K", "E", "C");
  const double exact = simtest::normalTail(2.5) * simtest::normalTail(2.0) / simtest::normalTail(2.0);
  for (const auto& [scheme, n] : {std::pair{1, 150}, std::pair{0, 600}}) {
    SCOPED_TRACE(scheme);
    directional(scheme, n);
    ASSERT_EQ(runDs("K", k, simtest::kConditioned), 0) << flatMessages();
    EXPECT_EQ(captured_.done, n);
    expectBrackets(exact);
  }
}

TEST_F(DirectionalRunTest, DirectionalRunConditionedEventWithTheOriginInsideTheCondition) {
  // E: 2 - u1 < 0 and C: u2 - 1 < 0 (holds at the origin), independent:
  // P(E | C) = PHI(-2).
  standardNormals();
  singleEvent("E", "2-a", {"a", "b"}, {"U1", "U2"});
  singleEvent("C", "b-1", {"a", "b"}, {"U1", "U2"});
  const int k = conditionedEvent("K", "E", "C");
  directional(1, 150);
  ASSERT_EQ(runDs("K", k, simtest::kConditioned), 0) << flatMessages();
  EXPECT_LT(Anptrb().CDS.F0, 0.0);
  expectBrackets(simtest::normalTail(2.0));
  // The stored observations of C are those of the condition's probability.
  double mean = 0.0;
  for (double y : captured_.conditionSimulations) mean += y;
  mean /= static_cast<double>(captured_.conditionSimulations.size());
  EXPECT_NEAR(mean, 1.0 - simtest::normalTail(1.0), 0.02);
}

TEST_F(DirectionalRunTest, DirectionalRunContinuedEqualsOneLongRunForEveryScheme) {
  // Three coordinates, so that every scheme forms directions; with the
  // derivatives by the means simulated too.
  makeDistribution("U1", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U2", "Normal", "Mean-StD", {0.0, 1.0});
  makeDistribution("U3", "Normal", "Mean-StD", {0.0, 1.0});
  const int e = singleEvent("E", "2.5-b+0.05*a*a-0.2*c", {"a", "b", "c"}, {"U1", "U2", "U3"});
  DACHIC("CAL IMP FACT", 1);
  for (const auto& [scheme, n] : {std::pair{0, 6}, std::pair{1, 3}, std::pair{2, 2}, std::pair{3, 2}}) {
    SCOPED_TRACE(scheme);
    directional(scheme, 2 * n);
    ASSERT_EQ(runDs("E", e), 0) << flatMessages();
    const Captured whole = captured_;
    const double p = probability();
    const double sd = deviation();
    ASSERT_EQ(whole.done, 2 * n);
    ASSERT_TRUE(whole.importance);
    directional(scheme, n);
    ASSERT_EQ(runDs("E", e), 0) << flatMessages();
    ASSERT_EQ(continueDs("E", e), 0) << flatMessages();
    EXPECT_TRUE(said("Continuing Directional simulation from")) << flatMessages();
    EXPECT_EQ(captured_.done, 2 * n);
    // The same directions: every observation equal bit for bit. The
    // derivatives by the means are formed by differences at the crossings,
    // which may differ in their last bits; deviations and covariances come
    // back from their stored form.
    EXPECT_EQ(captured_.simulations, whole.simulations);
    for (std::size_t a = 0; a < 3; ++a)
      for (std::size_t i = 0; i < whole.means[a].size(); ++i)
        EXPECT_NEAR(captured_.means[a][i], whole.means[a][i], 1e-12 * std::fabs(whole.means[a][i]) + 1e-300);
    EXPECT_EQ(probability(), p);
    EXPECT_EQ(deviation(), sd);
  }
}

TEST_F(DirectionalRunTest, DirectionalRunConditionedContinuedEqualsOneLongRun) {
  standardNormals();
  singleEvent("E", "2.5-a", {"a", "b"}, {"U1", "U2"});
  singleEvent("C", "b-1", {"a", "b"}, {"U1", "U2"});
  const int k = conditionedEvent("K", "E", "C");
  directional(1, 8);
  ASSERT_EQ(runDs("K", k, simtest::kConditioned), 0) << flatMessages();
  const Captured whole = captured_;
  const double p = probability();
  const double sd = deviation();
  directional(1, 4);
  ASSERT_EQ(runDs("K", k, simtest::kConditioned), 0) << flatMessages();
  ASSERT_EQ(continueDs("K", k, simtest::kConditioned), 0) << flatMessages();
  EXPECT_EQ(captured_.done, 8);
  EXPECT_EQ(captured_.simulations, whole.simulations);
  EXPECT_EQ(captured_.conditionSimulations, whole.conditionSimulations);
  EXPECT_EQ(probability(), p);
  EXPECT_EQ(deviation(), sd);
}

TEST_F(DirectionalRunTest, DirectionalRunContinuedWithoutNewSimulationsReportsTheStoredResult) {
  standardNormals();
  const int e = linearEvent("E");
  directional(1, 20);
  ASSERT_EQ(runDs("E", e), 0) << flatMessages();
  const double p = probability();
  const double sd = deviation();
  const double cov = printed("Coeff of Var. of Probability:");
  const std::vector<double> stored = captured_.simulations;
  directional(1, 0);
  ASSERT_EQ(continueDs("E", e), 0) << flatMessages();
  EXPECT_TRUE(said("No new simulations were done.")) << flatMessages();
  EXPECT_EQ(captured_.done, 20);
  EXPECT_EQ(probability(), p);
  EXPECT_EQ(deviation(), sd);
  EXPECT_EQ(printed("Coeff of Var. of Probability:"), cov);
  EXPECT_EQ(captured_.simulations, stored);
}

TEST_F(DirectionalRunTest, DirectionalRunCoefficientOfVariationRule) {
  standardNormals();
  const int e = linearEvent("E");
  // A target any estimate meets: scheme 0 stops at its 10th observation,
  // the orthonormal schemes at their 2nd.
  DACHDC("PROB SIM DIC", 100.0);
  for (const auto& [scheme, stop] : {std::pair{0, 10}, std::pair{1, 2}, std::pair{2, 2}}) {
    SCOPED_TRACE(scheme);
    directional(scheme, 50);
    ASSERT_EQ(runDs("E", e), 0) << flatMessages();
    EXPECT_TRUE(said("Desired coefficient of variation has been reached"));
    EXPECT_EQ(captured_.done, stop);
    EXPECT_EQ(printed("Number of simulations:"), stop);
  }
}

TEST_F(DirectionalRunTest, DirectionalRunCpuTimeRuleAndProgress) {
  standardNormals();
  const int e = linearEvent("E");
  directional(1, 10);
  ASSERT_EQ(runDs("E", e), 0) << flatMessages();
  for (const char* progress :
       {" 2 simulations completed.", " 4 simulations completed.", " 6 simulations completed.",
        " 8 simulations completed.", " 10 simulations completed."})
    EXPECT_TRUE(said(progress)) << progress;
  EXPECT_FALSE(said(" 3 simulations completed."));
  // A limit of a microsecond stops a long run as soon as the clock moves.
  DACHDC("PROB SIM DIT", 1e-6);
  directional(1, 1000000);
  ASSERT_EQ(runDs("E", e), 0) << flatMessages();
  EXPECT_TRUE(said("CPU time limit exceeded"));
  EXPECT_LT(captured_.done, 1000000);
  EXPECT_GE(captured_.done, 1);
}

TEST_F(DirectionalRunTest, DirectionalRunSchemeThatFormsNoDirectionIsRefused) {
  standardNormals();
  const int e = linearEvent("E");
  for (const int scheme : {3}) {
    directional(scheme, 10);
    EXPECT_NE(runDs("E", e), 0);
    EXPECT_TRUE(said("Directional simulation aborted.")) << flatMessages();
    EXPECT_TRUE(said("needs more random variables")) << flatMessages();
    EXPECT_EQ(captured_.done, 0);
  }
}

TEST_F(DirectionalRunTest, DirectionalRunFailedEvaluationKeepsTheCompletedSimulations) {
  // The limit states cannot be evaluated where u1 < -K (the square root of a
  // negative number). Every basis has a vector within 45 degrees of the u1
  // axis, searched out to the radius: with K = 3 the first simulation fails
  // and there is nothing to report; with K = 6 only directions near the axis
  // fail, and a run whose failure comes later reports and keeps the
  // simulations completed before it.
  standardNormals();
  const int early = singleEvent("EARLY", "3-b+0*(a+3)**0.5", {"a", "b"}, {"U1", "U2"});
  const int late = singleEvent("LATE", "3-b+0*(a+6)**0.5", {"a", "b"}, {"U1", "U2"});
  directional(1, 200);
  EXPECT_EQ(runDs("EARLY", early), 1);
  EXPECT_EQ(captured_.done, 0);
  EXPECT_TRUE(said("No simulations were done.")) << flatMessages();
  EXPECT_TRUE(said("Directional simulation aborted.")) << flatMessages();

  bool later = false;
  for (int r = 0; r < 12 && !later; ++r) {
    seeds(4242 + r, 17 * r + 3, 99991 - r);
    const int status = runDs("LATE", late);
    if (captured_.done == 0) continue;
    later = true;
    EXPECT_EQ(status, 0) << flatMessages();
    EXPECT_LT(captured_.done, 200);
    EXPECT_EQ(printed("Number of simulations:"), captured_.done);
    EXPECT_EQ(captured_.simulations.size(), static_cast<std::size_t>(captured_.done));
    EXPECT_TRUE(std::isfinite(probability()));
    EXPECT_FALSE(said("Directional simulation aborted."));
  }
  EXPECT_TRUE(later);
}

TEST_F(DirectionalRunTest, DirectionalRunDerivativesByTheMeansOfALinearLimitState) {
  // 3 - u2 < 0 with u2 shifted by m: P = PHI(m - 3), so dP/dm2 = phi(3) and
  // dP/dm1 = 0.
  standardNormals();
  const int e = linearEvent("E");
  DACHIC("CAL IMP FACT", 1);
  directional(1, 100);
  ASSERT_EQ(runDs("E", e), 0) << flatMessages();
  ASSERT_TRUE(captured_.importance);
  ASSERT_EQ(captured_.means[0].size(), 2u);
  const double exact[2] = {0.0, phi(3.0)};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(std::fabs(captured_.means[0][i] - exact[i]), 3.0 * captured_.means[1][i] + 1e-12)
        << captured_.means[0][i] << " sd " << captured_.means[1][i];
  }
  EXPECT_GT(captured_.means[1][1], 0.0);
  EXPECT_LT(captured_.means[1][1], 0.2 * exact[1]);
}

TEST_F(DirectionalRunTest, DirectionalRunPrintedStandardDeviationHoldsOverSeeds) {
  // Over independent runs the printed deviation must describe the scatter of
  // the estimates: about 95 per cent of the intervals P +- 2 sd hold the
  // exact value, and the mean printed variance matches the variance of the
  // estimates. Scheme 0 on the parabola, whose observations scatter widely.
  standardNormals();
  const int e = parabolaEvent("E");
  directional(0, 100);
  const int runs = 40;
  int held = 0;
  double sumSq = 0.0;
  double sumVar = 0.0;
  for (int r = 0; r < runs; ++r) {
    seeds(1000 + 7 * r, 555 + r, 31 * r + 1);
    ASSERT_EQ(runDs("E", e), 0) << flatMessages();
    const double p = probability();
    const double sd = deviation();
    if (std::fabs(p - simtest::kParabola) <= 2.0 * sd) ++held;
    sumSq += (p - simtest::kParabola) * (p - simtest::kParabola);
    sumVar += sd * sd;
  }
  // Binomial(40, 0.95): at least 34 with probability above 0.99.
  EXPECT_GE(held, 34);
  const double ratio = sumSq / sumVar;
  // The ratio of the observed to the printed variance: 1 within the scatter
  // of a mean of 40 squared errors.
  EXPECT_GT(ratio, 0.5);
  EXPECT_LT(ratio, 1.8);
}

}  // namespace dsruntest
}  // namespace
}  // namespace kestra
