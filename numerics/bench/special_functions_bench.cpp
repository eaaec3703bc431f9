// Time per call of the incomplete beta and gamma functions where their sums
// and continued fractions used to run without bound: parameters up to 1e300,
// tails far below the double range, large a next to x. Each case is one
// argument set; the time should stay at microseconds whatever the size.

#include <benchmark/benchmark.h>

#include "numerics/special_functions/incomplete_beta.hpp"
#include "numerics/special_functions/incomplete_gamma.hpp"
#include "numerics/special_functions/status_functions.hpp"

namespace {

using namespace kestra;

struct BetaArgs {
  double x, p, q;
};

constexpr BetaArgs kBetaCases[] = {
    {0.3, 2.0, 5.0},  {0.9, 1000.0, 10.0}, {0.5, 1e10, 1e10},  {0.5000001, 1e15, 1e15},
    {0.9, 1e15, 3.5}, {0.1, 2.5, 1e300},   {0.999, 5.0, 1e12}, {0.9999999, 2e8, 3.0},
};

void IncompleteBeta(benchmark::State& state) {
  const BetaArgs& c = kBetaCases[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(DBETAI(c.x, c.p, c.q));
}
BENCHMARK(IncompleteBeta)->DenseRange(0, static_cast<int>(std::size(kBetaCases)) - 1);

void LogIncompleteBeta(benchmark::State& state) {
  const BetaArgs& c = kBetaCases[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(SVIBETAQ(c.x, c.p, c.q));
}
BENCHMARK(LogIncompleteBeta)->DenseRange(0, static_cast<int>(std::size(kBetaCases)) - 1);

void UpperIncompleteGamma(benchmark::State& state) {
  const double a = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(DGAMIC(a, a + 0.5));
}
BENCHMARK(UpperIncompleteGamma)->Arg(10)->Arg(150)->Arg(602)->Arg(100000);

void TricomiIncompleteGamma(benchmark::State& state) {
  const double a = static_cast<double>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(DGAMIT(a, a));
}
BENCHMARK(TricomiIncompleteGamma)->Arg(10)->Arg(150)->Arg(602)->Arg(100000);

}  // namespace
