// Design-point (importance) sampling and axis-orthogonal simulation of classic
// nonlinear benchmark problems, each run end to end: a single event built
// through the model store, the run dispatched by the engine's dispatcher
// ("PROB") with the default design-point search, the estimate against the
// exact failure probability by quadrature (tools/benchmark_probabilities.py,
// checked in as benchmark_probabilities.inc) within a few of the run's own
// standard deviations, and the design point of the first-order run against
// OpenTURNS's FORM (analysis/form/tests/tools/benchmark_problems_reference.py).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/simulation/tests/simulation_model_support.hpp"
#include "database/settings/settings_scalar.hpp"

namespace kestra {
namespace {
namespace samplingbenchmarks {

using simtest::kAxisOrthogonal;
using simtest::kDesignPoint;
using simtest::kSingle;
using simtest::normalTail;

#include "analysis/simulation/tests/benchmark_probabilities.inc"

// OpenTURNS's beta, whether Abdo-Rackwitz, SQP and Cobyla all converged to
// it, and their calls (exact and finite-difference gradients each).
struct OpenTurnsForm {
  double beta;
  bool agreed;
  int calls[6];
};
#include "testsupport/analysis/benchmark_problems_reference.inc"

// One benchmark problem: its name, exact probability and first-order
// reliability index. The cubics' first-order probabilities are more than
// twice the exact ones, so there an estimate must correct it.
struct Problem {
  const char* name;
  double exact;
  double beta;
};
const Problem kTable[] = {
    {"Cubic", kCubicProbability, kCubic.beta},
    {"CubicShifted", kCubicShiftedProbability, kCubicShifted.beta},
    {"Lognormal", kLognormalProbability, kLognormal.beta},
    {"DeadLiveGumbel", kDeadLiveGumbelProbability, kDeadLiveGumbel.beta},
};

class SamplingBenchmarkTest : public simtest::SimulationModelTest, public testing::WithParamInterface<int> {
 protected:
  const Problem& problem() const { return kTable[GetParam()]; }

  // The variables and event "E" of the problem; its record.
  int build() {
    switch (GetParam()) {
      case 0:
      case 1:
        makeDistribution("A", "Normal", "Mean-StD", {10.0, 5.0});
        makeDistribution("B", "Normal", "Mean-StD", {GetParam() == 0 ? 10.0 : 9.9, 5.0});
        return singleEvent("E", "a*a*a+b*b*b-18", {"a", "b"}, {"A", "B"});
      case 2:
        makeDistribution("R", "Lognormal", "Mean-StD-Low", {200.0, 20.0, 0.0});
        makeDistribution("S", "Normal", "Mean-StD", {150.0, 10.0});
        return singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
      default:
        makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
        makeDistribution("D", "Normal", "Mean-StD", {50.0, 5.0});
        makeDistribution("L", "Gumbel", "Mean-StD", {60.0, 18.0});
        return singleEvent("E", "r-d-l", {"r", "d", "l"}, {"R", "D", "L"});
    }
  }

  // Runs METHOD on event E (record RECORD) from fixed seeds with the SQP
  // search at the model's own accuracy, and checks the run: the first-order
  // run found OpenTURNS's beta (by the log-probability it handed back), the
  // estimate is useful (its coefficient of variation below MAXCOV) and lies
  // within 3.5 of its own standard deviations of the exact probability.
  void expectBracketed(int record, int method, double maxCov) {
    const Problem& p = problem();
    seeds(699570728, 398267609, 1044576128);
    ASSERT_EQ(run("E", record, kSingle, method, 0.0), 0) << flatMessages();
    const simtest::Handed form = lastOf("FSPRDR");
    ASSERT_EQ(form.driver, "FSPRDR");
    EXPECT_EQ(form.status, 0);
    const double first = normalTail(p.beta);
    EXPECT_NEAR(std::exp(form.p), first, 5e-4 * first) << flatMessages();
    const simtest::Handed h = lastOf(method == kDesignPoint ? "DPPRDR" : "AOPRDR");
    ASSERT_EQ(h.status, 0) << flatMessages();
    ASSERT_GT(h.beta, 0.0) << "a standard deviation";
    EXPECT_LT(h.beta, maxCov * p.exact) << "estimate " << h.p;
    EXPECT_LE(std::abs(h.p - p.exact), 3.5 * h.beta)
        << "estimate " << h.p << " sd " << h.beta << " exact " << p.exact << "\n"
        << flatMessages();
  }
};

TEST_P(SamplingBenchmarkTest, SamplingBenchmarkDesignPointSimulation) {
  const int e = build();
  designPoint(2000);
  expectBracketed(e, kDesignPoint, 0.1);
}

TEST_P(SamplingBenchmarkTest, SamplingBenchmarkAxisOrthogonalSimulation) {
  const int e = build();
  for (const int density : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "density " << density);
    axisOrthogonal(200, density, 2);
    expectBracketed(e, kAxisOrthogonal, 0.1);
  }
}

INSTANTIATE_TEST_SUITE_P(Problems, SamplingBenchmarkTest, testing::Range(0, 4),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(kTable[info.param].name);
                         });

}  // namespace samplingbenchmarks
}  // namespace
}  // namespace kestra
