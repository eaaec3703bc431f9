// Throughput of the value <-> standard normal transformations (DISVTZ and
// DISZTV), one benchmark pair per distribution, over a fixed sweep of V in
// [-6, 6] (and the values Z it maps to). Reports calls per second.
//
// The Gumbel's Z -> V (x -> u) beside SciPy's ndtri(gumbel_r.cdf(z)) over a
// million values: distributions/bench/scipy_comparison.py times the two in
// turn on one core and prints processor time a value, each side's median and
// range and their ratio, with the processor and the versions. On 17 December
// 2026 (AMD EPYC, 8 cores shared with builds, load average 18; three rounds
// on core 7; NumPy 1.24.2, SciPy 1.10.1, g++ 12.2 -O2): 37 ns a value here
// (34 - 63), 188 ns for SciPy (109 - 284), SciPy / here 5.1. The ratio moves
// with the load, SciPy's passes over arrays of a million suffering more from
// a busy machine than these calls: compare only figures of one run.

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "distributions/distribution_attributes.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"

namespace {

using namespace kestra;

struct Case {
  const char* name;
  std::vector<double> cpar;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      {"Beta", {2.0, 5.0, 1.0, 4.0}},
      {"Binomial", {100.0, 0.3}},
      {"Burr", {3.0, 2.0, 1.7, 1.0}},
      {"Chi-square", {4.5, 1.0}},
      {"Exponential", {0.5, 2.0}},
      {"Gamma", {2.5, 0.7, -1.0}},
      {"Gen-Gamma", {2.0, 1.5, 1.5, 0.0}},
      {"Gumbel", {1.3, 2.0}},
      {"Hermit-trans", {1.0, 2.0, 0.3, 3.5}},
      {"Hermit-secon", {1.0, 2.0, 0.1, 2.8}},
      {"Inv-Gauss", {2.0, 3.0, 0.5}},
      {"Lognormal", {0.4, 1.0, 2.0}},
      {"Long-Higgins", {5.0, 2.0}},
      {"Maxwell", {1.5, 1.0}},
      {"Normal", {3.0, 2.0}},
      {"Onesi-Normal", {1.5, 1.0}},
      {"Oval", {1.0, 2.0}},
      {"Gen-Pareto", {1.5, 0.3, 1.0}},
      {"POD-Distrib", {3.0, 2.0, 1.0}},
      {"Poisson", {50.0}},
      {"Rayleigh", {1.5, 1.0}},
      {"Student-t", {3.0, 5.0}},
      {"Triangle", {0.0, 1.0, 3.0}},
      {"Trunc-Normal", {1.0, 2.0, -1.0, 4.0}},
      {"Uniform", {-1.0, 3.0}},
      {"Weibull", {0.8, 1.7, 1.0}},
  };
  return c;
}

struct Setup {
  std::array<int, DIS_ATR_LENGTH> iatr{};
  std::array<double, DIS_ATR_LENGTH> ratr{};
  Setup() {
    int status = 0;
    DISINI(status);
    int n = DIS_ATR_LENGTH;
    double unused = 0.0;
    DISATR("INIT", "", n, unused, iatr, ratr);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

constexpr int kPoints = 64;

void BM_VtoZ(benchmark::State& state, const Case* c) {
  Setup& s = setup();
  int id = 0, st = 0;
  DISNUM("DISTRB", c->name, id, st);
  int i = 0;
  for (auto _ : state) {
    const double v = -6.0 + 12.0 * (i++ % kPoints) / (kPoints - 1);
    double z = 0.0;
    int e = 0;
    DISVTZ(-id, c->cpar, s.iatr, s.ratr, v, z, e);
    benchmark::DoNotOptimize(z);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ZtoV(benchmark::State& state, const Case* c) {
  Setup& s = setup();
  int id = 0, st = 0;
  DISNUM("DISTRB", c->name, id, st);
  std::vector<double> zs;
  for (int k = 0; k < kPoints; ++k) {
    double z = 0.0;
    int e = 0;
    DISVTZ(-id, c->cpar, s.iatr, s.ratr, -6.0 + 12.0 * k / (kPoints - 1), z, e);
    double v = 0.0;
    DISZTV(-id, c->cpar, s.iatr, s.ratr, z, v, e);
    if (e <= 0) zs.push_back(z);  // values on a bound have no reverse
  }
  int i = 0;
  for (auto _ : state) {
    double v = 0.0;
    int e = 0;
    DISZTV(-id, c->cpar, s.iatr, s.ratr, zs[static_cast<std::size_t>(i++) % zs.size()], v, e);
    benchmark::DoNotOptimize(v);
  }
  state.SetItemsProcessed(state.iterations());
}

const bool registered = [] {
  for (const Case& c : cases()) {
    benchmark::RegisterBenchmark((std::string("VtoZ/") + c.name).c_str(), BM_VtoZ, &c);
    benchmark::RegisterBenchmark((std::string("ZtoV/") + c.name).c_str(), BM_ZtoV, &c);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
