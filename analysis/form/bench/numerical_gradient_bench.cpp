// First-order reliability runs of the classic problems as a user runs them:
// a plain single event whose limit state is a formula (a function of the
// model's library, differenced as every function without derivatives is),
// dispatched by the engine's dispatcher with every setting as a new model
// has it, by each search method of the design point (1 SQP, the default; 2
// NLPQL; 3 RFCRC; 4 response surface): wall time per run and limit-state
// calls per run, beside the calls of OpenTURNS's FORM at its own default
// settings with finite-difference gradients (Abdo-Rackwitz, SQP, Cobyla;
// tests/tools/benchmark_problems_reference.py).
//
// "calls" is every evaluation of the limit-state formula until the
// first-order probability is computed: its values and the differences of its
// gradients, as the function variable's evaluation counter holds them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/bench/bench_model.hpp"
#include "analysis/form/install.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/run/start_points.hpp"
#include "analysis/setup/variables/function_variables.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/system/install.hpp"
#include "analysis/system/probability_driver.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/correlations.hpp"

namespace {

using namespace kestra;

struct OpenTurnsDefaults {
  double beta;
  int calls[3];  // Abdo-Rackwitz, SQP, Cobyla
};
#include "testsupport/analysis/benchmark_problems_defaults.inc"

constexpr int kUnit = 34;

using benchmodel::distribution;
using benchmodel::fail;
using benchmodel::Folder;

struct Problem {
  const char* name;
  const OpenTurnsDefaults* reference;
};
const Problem kProblems[] = {
    {"RMinusS", &kRMinusSDefaults},
    {"Cubic", &kCubicDefaults},
    {"Lognormal", &kLognormalDefaults},
    {"DeadLiveGumbel", &kDeadLiveGumbelDefaults},
    {"CorrelatedProduct", &kCorrelatedProductDefaults},
};

// beta with PHI(-beta) = exp(LNP), by bisection on erfc.
double indexOf(double lnp) {
  double lo = -40.0, hi = 40.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (std::log(0.5 * std::erfc(mid / std::sqrt(2.0))) > lnp ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

// The problem's variables, its limit-state formula as the variable G and the
// single event E: G < 0; the event's record.
int buildProblem(const std::string& name) {
  std::vector<std::string> inputs{"R", "S"};
  std::vector<std::string> args{"a", "b"};
  std::string text = "a-b";
  if (name == "RMinusS" || name == "Lognormal") {
    distribution("R", name == "RMinusS" ? "Normal" : "Lognormal", 200.0, 20.0);
    distribution("S", "Normal", 150.0, 10.0);
  } else if (name == "Cubic") {
    distribution("R", "Normal", 10.0, 5.0);
    distribution("S", "Normal", 10.0, 5.0);
    text = "a**3+b**3-18";
  } else if (name == "DeadLiveGumbel") {
    distribution("R", "Normal", 200.0, 20.0);
    distribution("S", "Normal", 50.0, 5.0);
    distribution("L", "Gumbel", 60.0, 18.0);
    inputs.push_back("L");
    args.push_back("c");
    text = "a-b-c";
  } else {
    distribution("R", "Normal", 40.0, 5.0);
    distribution("S", "Normal", 50.0, 5.0);
    int ierr = 0;
    const int a = PDFIRE("VARIABLE", "R", ierr);
    const int b = PDFIRE("VARIABLE", "S", ierr);
    PDCRCO(a, b, "BASIC", true, "", 1, 0.5, ierr);
    if (ierr != 0) fail("correlation");
    text = "a*b-1200";
  }
  benchmodel::formulaVariable("Lsf", args, text, "G", inputs);
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "E", "failure", "G", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  if (ierr != 0) fail("event");
  DACHIC("CAL MET PROB", 1);
  DACHTC("XCOMP NAME", "E");
  return PDFIRE("EVENT", "E", ierr);
}

// Runs problem state.range(0) with search method state.range(1).
void NumericalGradientRun(benchmark::State& state) {
  static Folder folder;
  const Problem& p = kProblems[state.range(0)];
  const int method = static_cast<int>(state.range(1));
  benchmodel::quietModel(folder, p.name, method, kUnit);
  const int event = buildProblem(p.name);
  int ierr = 0;
  const int limitState = PDFIRE("VARIABLE", "G", ierr);
  DACHIC("FOSO OPT MET", method);
  installDesignPointSearch();
  installSystemReliability();
  // The counter of the limit state's evaluations and the design point's
  // distance are read while the run's working model is still set up.
  long calls = 0;
  double beta = 0.0;
  MethodDrivers d;
  d.FSPRDR = [&](FormResult& r, int& status) {
    FSPRDR(r, status);
    calls += FNCGET(FNVREC(0, 0, limitState), "FUNC");
    beta = indexOf(r.p);
  };
  setMethodDrivers(d);
  long runs = 0;
  for (auto _ : state) {
    int status = -1;
    DRPRDI("PROB", "E", event, 1, false, status);
    if (status != 0) {
      state.SkipWithError("the run failed");
      break;
    }
    ++runs;
  }
  state.SetLabel(p.name);
  state.counters["calls"] = runs > 0 ? static_cast<double>(calls) / static_cast<double>(runs) : 0.0;
  state.counters["beta"] = beta;
  state.counters["refBeta"] = p.reference->beta;
  state.counters["otAR"] = p.reference->calls[0];
  state.counters["otSQP"] = p.reference->calls[1];
  state.counters["otCobyla"] = p.reference->calls[2];
  MethodDriversReset();
  SystemRoutesReset();
  AppHooksReset();
}
BENCHMARK(NumericalGradientRun)
    ->ArgNames({"problem", "method"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
