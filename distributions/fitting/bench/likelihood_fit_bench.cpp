// Time per maximum-likelihood fit of 10 000 and 1 000 000 observations, for
// every law with a likelihood fit of its own, through the fitting
// entry (validation, preparation, the distribution's own fit and the check of
// the result with every observation), one benchmark per fit, each observation
// counted once. The samples are the seeded ones of the tests'
// sample_generator.hpp, which scipy_likelihood_fit_speed.py draws alike and
// fits with SciPy's fit, to be read beside these times from the same machine.
// The fitted parameters are reported as counters p1, p2, p3.
//
// distributions/bench/scipy_comparison.py times this benchmark and SciPy's
// fit in turn on one core for the Normal and the Generalised Pareto (or the
// laws it is given) and prints processor time a fit of 1 000 000
// observations, each side's median and range and their ratio, with the
// processor and the versions. On 17 December 2026 (AMD EPYC, 8 cores shared
// with builds, load average 18; three rounds on core 7; NumPy 1.24.2, SciPy
// 1.10.1, g++ 12.2 -O2), median (range), ms:
//   law (lower bound)       here                SciPy                  SciPy / here
//   Normal                  1.9 (1.6 - 2.1)     5.2 (4.7 - 13.9)       2.7
//   Generalised Pareto (0)  191 (165 - 238)     13 400 (11 000 - 23 600)  70
// SciPy's times vary most with the load: compare only figures of one run.
// The fitted parameters agree with SciPy's to four digits or more.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "distributions/fitting/distribution_fit.hpp"
#include "distributions/fitting/tests/sample_generator.hpp"
#include "distributions/registry/distribution_registry.hpp"

namespace {

using namespace kestra;
using fittest::SampleLaw;

struct Case {
  const char* name;
  SampleLaw law;
  double p1, p2, p3;  // the sample's law (sample_generator.hpp)
  int DisDistributionNumbers::*dist;
  int DisSequenceNumbers::*seq;
  std::vector<double> a;  // start values (fitted) and given values (fixed)
  int nfit;               // the first nfit positions are fitted
};

const std::vector<Case>& cases() {
  static const std::vector<Case> c = {
      {"Weibull/Alp-Beta-Low/Low=0",
       SampleLaw::Weibull,
       2.0,
       1.5,
       0.0,
       &DisDistributionNumbers::Weibull,
       &DisSequenceNumbers::AlpBetaLow,
       {1.0, 1.0, 0.0},
       2},
      {"Weibull/Alp-Beta-Low/Low fitted",
       SampleLaw::Weibull,
       2.0,
       1.5,
       1.0,
       &DisDistributionNumbers::Weibull,
       &DisSequenceNumbers::AlpBetaLow,
       {1.0, 1.0, 0.0},
       3},
      {"Gamma/K-Lambda-Low/Low=0",
       SampleLaw::Gamma,
       3.0,
       1.5,
       0.0,
       &DisDistributionNumbers::Gamma,
       &DisSequenceNumbers::KLambdaLow,
       {1.0, 1.0, 0.0},
       2},
      {"Gamma/K-Lambda-Low/Low fitted",
       SampleLaw::Gamma,
       3.0,
       1.5,
       1.0,
       &DisDistributionNumbers::Gamma,
       &DisSequenceNumbers::KLambdaLow,
       {1.0, 1.0, 0.0},
       3},
      {"Lognormal/Sigma-Mu-Low/Low=0",
       SampleLaw::Lognormal,
       0.5,
       1.0,
       0.0,
       &DisDistributionNumbers::Lognormal,
       &DisSequenceNumbers::SigmaMuLow,
       {1.0, 1.0, 0.0},
       2},
      {"Inv-Gauss/Ksi-Lamb-Low/Low fitted",
       SampleLaw::Gamma,
       3.0,
       1.5,
       1.0,
       &DisDistributionNumbers::InvGauss,
       &DisSequenceNumbers::KsiLambLow,
       {1.0, 1.0, 0.0},
       3},
      {"Gen-Gamma/Al-B-C-Low/Low=0",
       SampleLaw::Weibull,
       2.0,
       1.5,
       0.0,
       &DisDistributionNumbers::GenGamma,
       &DisSequenceNumbers::AlBCLow,
       {1.0, 1.0, 1.0, 0.0},
       3},
      // Two nested searches, each of the outer's points a whole inner search.
      {"POD/Med-Beta-Low/Low=0",
       SampleLaw::Lognormal,
       0.5,
       1.0,
       0.0,
       &DisDistributionNumbers::PODDistrib,
       &DisSequenceNumbers::MedBetaLow,
       {1.0, 1.0, 0.0},
       2},
      {"Gen-Pareto/Sig-KsiP-Low/Low=0",
       SampleLaw::Lognormal,
       1.0,
       1.0,
       0.0,
       &DisDistributionNumbers::GenPareto,
       &DisSequenceNumbers::SigKsiPLow,
       {1.0, 0.5, 0.0},
       2},
      {"Gumbel/Alpha-B",
       SampleLaw::Lognormal,
       0.25,
       1.0,
       0.0,
       &DisDistributionNumbers::Gumbel,
       &DisSequenceNumbers::AlphaB,
       {1.0, 1.0},
       2},
      {"Normal/Mean-StD",
       SampleLaw::Lognormal,
       0.25,
       1.0,
       0.0,
       &DisDistributionNumbers::Normal,
       &DisSequenceNumbers::MeanStD,
       {1.0, 1.0},
       2},
      // Gamma samples of shape 1 are exponential.
      {"Exponential/Rate-Low/Low fitted",
       SampleLaw::Gamma,
       1.0,
       1.5,
       1.0,
       &DisDistributionNumbers::Exponential,
       &DisSequenceNumbers::RateLow,
       {1.0, 0.0},
       2},
      {"Chi-square/DoF-Low/Low=0",
       SampleLaw::ChiSquare,
       4.0,
       0.0,
       0.0,
       &DisDistributionNumbers::ChiSquare,
       &DisSequenceNumbers::DoFLow,
       {1.0, 0.0},
       1},
      // Weibull samples of shape 2 are Rayleigh.
      {"Rayleigh/Theta-Low/Low=0",
       SampleLaw::Weibull,
       2.0,
       2.0,
       0.0,
       &DisDistributionNumbers::Rayleigh,
       &DisSequenceNumbers::ThetaLow,
       {1.0, 0.0},
       1},
      {"Maxwell/Mean-Low/Low=0",
       SampleLaw::Weibull,
       2.0,
       2.0,
       0.0,
       &DisDistributionNumbers::Maxwell,
       &DisSequenceNumbers::MeanLow,
       {1.0, 0.0},
       1},
      {"Onesi-Normal/Sigma-Low/Low=0",
       SampleLaw::Weibull,
       2.0,
       2.0,
       0.0,
       &DisDistributionNumbers::OnesiNormal,
       &DisSequenceNumbers::SigmaLow,
       {1.0, 0.0},
       1},
      {"Student-t/DoF-Mean",
       SampleLaw::Normal,
       1.0,
       1.3,
       0.0,
       &DisDistributionNumbers::StudentT,
       &DisSequenceNumbers::DoFMean,
       {1.0, 1.0},
       2},
      {"Oval/Mean-Scale",
       SampleLaw::Normal,
       1.0,
       1.0,
       0.0,
       &DisDistributionNumbers::Oval,
       &DisSequenceNumbers::MeanScale,
       {1.0, 1.0},
       2},
  };
  return c;
}

bool registryReady() {
  static const bool ready = [] {
    int status = 0;
    DISINI(status);
    return status == 0;
  }();
  return ready;
}

void BM_Fit(benchmark::State& state, const Case* c) {
  if (!registryReady()) {
    state.SkipWithError("the distribution registry did not start");
    return;
  }
  const auto n = static_cast<int>(state.range(0));
  const fittest::Sample s = fittest::drawSample(c->law, 20261214, n, c->p1, c->p2, c->p3);
  const std::vector<double> ones(s.x.size(), 1.0);
  const int npar = static_cast<int>(c->a.size());
  std::vector<int> list, flags(c->a.size(), 0);
  for (int k = 1; k <= npar; ++k) list.push_back(k);
  for (std::size_t k = static_cast<std::size_t>(c->nfit); k < flags.size(); ++k) flags[k] = 1;
  const std::vector<double> bounds(c->a.size(), 0.0);
  std::vector<double> a;
  int status = 0;
  for (auto _ : state) {
    a = c->a;
    DISFTD(DISDST.*(c->dist), DISSEQ.*(c->seq), 2, s.x, ones, ones, n, list, c->nfit, flags, npar, a, bounds,
           bounds, status);
    benchmark::DoNotOptimize(a.data());
  }
  if (status != 0) {
    state.SkipWithError("the fit failed");
    return;
  }
  for (std::size_t k = 0; k < a.size(); ++k) state.counters["p" + std::to_string(k + 1)] = a[k];
}

const bool registered = [] {
  for (const Case& c : cases()) {
    benchmark::RegisterBenchmark((std::string("MaximumLikelihood/") + c.name).c_str(), BM_Fit, &c)
        ->Arg(10000)
        ->Arg(1000000)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
