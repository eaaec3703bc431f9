// Time per uniform and per normal deviate: every sampling method draws one
// uniform per coordinate of every sample, so the generator must stay at a few
// integer operations and one scaling per call.

#include <benchmark/benchmark.h>

#include "work_areas/random_numbers.hpp"

namespace {

using namespace kestra;

void UniformDeviate(benchmark::State& state) {
  int s1 = 699570728, s2 = 398267609, s3 = 1044576128;
  for (auto _ : state) benchmark::DoNotOptimize(RNDUNI(s1, s2, s3));
}
BENCHMARK(UniformDeviate);

void NormalDeviate(benchmark::State& state) {
  int s1 = 699570728, s2 = 398267609, s3 = 1044576128;
  for (auto _ : state) benchmark::DoNotOptimize(RNDNOR(s1, s2, s3));
}
BENCHMARK(NormalDeviate);

}  // namespace
