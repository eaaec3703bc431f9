// Shared set-up of the tests of the sampling methods: models built through the
// model store (standard normal variables, limit states given by formulas,
// unions, intersections and conditioned events), a probability run through
// the engine's dispatcher with a chosen method, and what the method drivers
// handed back to the dispatcher.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/run/dispatcher.hpp"
#include "analysis/form/install.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/simulation/install.hpp"
#include "analysis/system/install.hpp"
#include "analysis/system/probability_driver.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "results/results.hpp"

namespace kestra::simtest {

// Closed-form references: PHI(-3), and the probability of the parabolic limit
// state 3 - u2 + 0.05 u1^2 < 0 in two standard normal variables.
inline constexpr double kPhiMinus3 = 1.3498980316300946e-3;
inline constexpr double kParabola = 1.1689623e-3;

// Methods of "CAL MET PROB".
inline constexpr int kForm = 1;
inline constexpr int kSorm = 2;
inline constexpr int kDirectional = 3;
inline constexpr int kAxisOrthogonal = 4;
inline constexpr int kDesignPoint = 5;
inline constexpr int kMonteCarlo = 6;

// Event kinds of the dispatcher.
inline constexpr int kSingle = 1;
inline constexpr int kUnion = 2;
inline constexpr int kIntersection = 3;
inline constexpr int kConditioned = 4;

// PHI(-x) without cancellation.
inline double normalTail(double x) { return 0.5 * std::erfc(x / std::sqrt(2.0)); }

// One call of a method driver as the dispatcher saw it: the driver ("FSPRDR",
// "MCPRDR", "DPPRDR", "AOPRDR", "DSPRDR"), its two results as handed back
// (the first-order driver: log-probability and reliability index; the Monte
// Carlo and design-point drivers: the estimate and its standard deviation),
// and its status.
struct Handed {
  std::string driver;
  double p = 0.0;
  double beta = 0.0;
  int status = -1;
};

// What a sampling method's main routine (MCPRGO, DPSGO) left in its run
// arrays and handed back: the estimate and its standard deviation.
struct SamplingRun {
  int calls = 0;
  int status = -1;
  int done = 0;
  double p = 0.0;
  double sd = 0.0;
  std::vector<int> state;
  std::vector<double> sums;

  // One more call, which left these.
  void take(int st, int d, double estimate, double deviation, std::span<const int> run,
            std::span<const double> runSums) {
    ++calls;
    status = st;
    done = d;
    p = estimate;
    sd = deviation;
    state.assign(run.begin(), run.end());
    sums.assign(runSums.begin(), runSums.end());
  }
};

// |estimate - exact| within three printed standard deviations.
inline void expectBracketed(const SamplingRun& r, double exact) {
  ASSERT_GT(r.sd, 0.0);
  EXPECT_LE(std::abs(r.p - exact), 3.0 * r.sd) << "estimate " << r.p << " sd " << r.sd << " exact " << exact;
}

class SimulationModelTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    installDesignPointSearch();
    installSystemReliability();
    installSimulationMethods();
    // Each driver as installed, wrapped to record what it hands back.
    const MethodDrivers& now = methodDrivers();
    MethodDrivers d;
    d.FSPRDR = [this, inner = now.FSPRDR](FormResult& r, int& status) {
      inner(r, status);
      handed_.push_back({"FSPRDR", r.p, r.beta, status});
    };
    auto wrap = [this](const char* name, auto inner) {
      return [this, name, inner](bool continuing, double& p, double& beta, int& status) {
        inner(continuing, p, beta, status);
        handed_.push_back({name, p, beta, status});
      };
    };
    d.MCPRDR = wrap("MCPRDR", now.MCPRDR);
    d.DPPRDR = wrap("DPPRDR", now.DPPRDR);
    d.AOPRDR = wrap("AOPRDR", now.AOPRDR);
    d.DSPRDR = [this, inner = now.DSPRDR](bool continuing, double& p, double& beta, int& nsens,
                                          std::span<const int, 6> arrays, bool& importance, int& status) {
      inner(continuing, p, beta, nsens, arrays, importance, status);
      handed_.push_back({"DSPRDR", p, beta, status});
    };
    setMethodDrivers(d);
    seeds(699570728, 398267609, 1044576128);
  }
  void TearDown() override {
    MethodDriversReset();
    SystemRoutesReset();
    derivtest::DerivativeModelTest::TearDown();
  }

  // --- Models ---------------------------------------------------------------

  // Standard normal variables A and B (the formulas' a and b).
  static void standardNormals(const std::string& a = "U1", const std::string& b = "U2") {
    makeDistribution(a, "Normal", "Mean-StD", {0.0, 1.0});
    makeDistribution(b, "Normal", "Mean-StD", {0.0, 1.0});
  }

  // 3 - u2 < 0 (beta = 3, Pf = PHI(-3)) and 3 - u2 + 0.05 u1^2 < 0 over the
  // standard normal variables A, B (made by standardNormals()).
  int linearEvent(const std::string& name = "E", const std::string& a = "U1", const std::string& b = "U2") {
    return singleEvent(name, "3-b", {"a", "b"}, {a, b});
  }
  int parabolaEvent(const std::string& name = "E", const std::string& a = "U1", const std::string& b = "U2") {
    return singleEvent(name, "3-b+0.05*a*a", {"a", "b"}, {a, b});
  }
  // R - S < 0 with R ~ N(200, 20), S ~ N(100, 30): beta = 100 / sqrt(1300).
  int rMinusSEvent(const std::string& name = "E") {
    makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {100.0, 30.0});
    return singleEvent(name, "a-b", {"a", "b"}, {"R", "S"});
  }
  static double rMinusSProbability() { return normalTail(100.0 / std::sqrt(1300.0)); }

  int unionEvent(const std::string& name, std::vector<std::string> members) {
    return compoundEvent("UNION", name, std::move(members));
  }
  int intersectionEvent(const std::string& name, std::vector<std::string> members) {
    return compoundEvent("INTERSECTION", name, std::move(members));
  }
  int conditionedEvent(const std::string& name, const std::string& event, const std::string& condition) {
    return compoundEvent("CONDITIONED", name, {event, condition});
  }

  static int eventRecord(const std::string& name) {
    int ierr = 0;
    return PDFIRE("EVENT", name, ierr);
  }

  // --- Settings --------------------------------------------------------------

  // The seeds of the next run (given, not from the clock).
  static void seeds(int s1, int s2, int s3) {
    DACHIC("CAL SEEDS OP", 2);
    DACHIC("CAL SEED 1", s1);
    DACHIC("CAL SEED 2", s2);
    DACHIC("CAL SEED 3", s3);
  }
  // Monte Carlo: the number of simulations, the coefficient of variation and
  // the CPU seconds to stop at (0: no such rule).
  static void monteCarlo(int simulations, double cov = 0.0, double cpu = 0.0) {
    DACHIC("PROB SIM MCA", simulations);
    DACHDC("PROB SIM MCC", cov);
    DACHDC("PROB SIM MCT", cpu);
  }
  // Design-point simulation: the same three rules.
  static void designPoint(int simulations, double cov = 0.0, double cpu = 0.0) {
    DACHIC("PROB SIM DPSN", simulations);
    DACHDC("PROB SIM DPSC", cov);
    DACHDC("PROB SIM DPST", cpu);
  }
  // Axis-orthogonal simulation: simulations, sampling density (1 shifted to
  // the design point, 2 inside the linearised set), search choice (1, 2, 3;
  // the third is method 4), coefficient of variation and CPU seconds to stop
  // at (0: not used).
  static void axisOrthogonal(int simulations, int density, int search, double cov = 0.0, double cpu = 0.0) {
    DACHIC("PROB SIM AON", simulations);
    DACHIC("PROB SIM AOD", density);
    DACHIC("PROB SIM AOS", search);
    DACHDC("PROB SIM AOC", cov);
    DACHDC("PROB SIM AOT", cpu);
  }

  // --- Runs ------------------------------------------------------------------

  // A probability run of EVENT (its RECORD, KIND 1 single, 2 union,
  // 3 intersection, 4 conditioned) by METHOD, the design points found by the
  // SQP search to ACCURACY (0: the model's setting); the dispatcher's status.
  int run(const std::string& event, int record, int kind, int method, double accuracy = 1e-6) {
    clearMessages();
    handed_.clear();
    DACHIC("CAL MET PROB", method);
    DACHTC("XCOMP NAME", event);
    if (accuracy > 0.0) DACHDC("FOSO OSQP CC", accuracy);
    int status = -1;
    DRPRDI("PROB", event, record, kind, false, status);
    return status;
  }

  // Continues the last stored run ("LastAnalysis") of EVENT; the new
  // simulation counts come from the settings in force.
  int continueRun(const std::string& event, int record, int kind) {
    clearMessages();
    handed_.clear();
    int ierr = 0;
    PISLRS("COMMAND", "LastAnalysis", ierr);
    EXPECT_EQ(ierr, 0) << flatMessages();
    int status = -1;
    DRPRDI("CONTINUE", event, record, kind, false, status);
    return status;
  }

  // What the last method driver handed back (a default Handed when none ran).
  Handed last() const { return handed_.empty() ? Handed{} : handed_.back(); }
  // The last hand-back of the driver named NAME.
  Handed lastOf(std::string_view name) const {
    for (auto it = handed_.rbegin(); it != handed_.rend(); ++it)
      if (it->driver == name) return *it;
    return Handed{};
  }

  bool said(std::string_view text) const { return flatMessages().find(text) != std::string::npos; }

  std::vector<Handed> handed_;
};

// Monte Carlo runs with MCPRGO wrapped: INSIDE is called inside the run before
// it (the working model is set up), AFTER after it, and what it left in its
// run arrays and handed back is kept in MC.
class MonteCarloModelTest : public SimulationModelTest {
 protected:
  void SetUp() override {
    SimulationModelTest::SetUp();
    MethodDrivers d;
    d.MCPRGO = [this, inner = methodDrivers().MCPRGO](int total, int& done, std::span<int> state,
                                                      std::span<double> sums, double& p, double& sd,
                                                      int& status) {
      if (inside_) inside_(total, done, state, sums);
      inner(total, done, state, sums, p, sd, status);
      mc_.take(status, done, p, sd, state, sums);
      if (after_) after_();
    };
    setMethodDrivers(d);
  }

  // A Monte Carlo run of N simulations of EVENT (a single event unless KIND).
  int monteCarloRun(const std::string& event, int record, int n, int kind = kSingle) {
    mc_ = SamplingRun{};
    monteCarlo(n);
    return run(event, record, kind, kMonteCarlo);
  }

  SamplingRun mc_;
  // Called inside the run before MCPRGO, and after it.
  std::function<void(int, int&, std::span<int>, std::span<double>)> inside_;
  std::function<void()> after_;
};

}  // namespace kestra::simtest
