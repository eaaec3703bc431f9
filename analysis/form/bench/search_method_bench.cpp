// First-order reliability runs of classic benchmark problems by each search
// method of the design point (1 SQP, the default; 2 NLPQL; 3 RFCRC; 4
// response surface), with gradients by forward differences in the search
// space and every other setting as a new model gets it: wall time per run
// and limit-state calls per run, beside the calls of OpenTURNS's FORM with
// finite-difference gradients (Abdo-Rackwitz, SQP, Cobyla; -1 where it was
// not run) from tests/tools/benchmark_problems_reference.py.
//
// Problems: R - S of N(200, 20), N(150, 10); the cubic X1^3 + X2^3 - 18 of
// N(10, 5), N(10, 5) and of N(10, 5), N(9.9, 5); R - S with a lognormal R;
// R - D - L with a Gumbel live load; X1 X2 - 1200 of two correlated normals;
// and 3 sqrt(n) - sum X_i of n standard normals for n = 2, 10, 50, 100, 200.
//
// The single event runs through the single-event search as the outer event
// of a nested analysis: the limit state is G + P with P the probability of an
// inner event, answered by a stand-in of the system route with 0.25, and the
// event is G + P < 0.25. The stand-in is called once per evaluation of the
// limit state, so its calls are the limit-state calls of the run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/bench/bench_model.hpp"
#include "analysis/form/bench/nested_model.hpp"
#include "analysis/form/search/search_words.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "model/variables/correlations.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variables.hpp"

namespace {

using namespace kestra;

struct OpenTurnsForm {
  double beta;
  bool agreed;
  int calls[6];  // Abdo-Rackwitz, SQP, Cobyla; each exact, then finite differences
};
#include "testsupport/analysis/benchmark_problems_reference.inc"

constexpr int kUnit = 33;

using benchmodel::distribution;
using benchmodel::fail;
using benchmodel::Folder;
using benchmodel::nestedModel;
using benchmodel::runNestedModel;

struct Problem {
  const char* name;
  const OpenTurnsForm* reference;
  int n;  // 0: a problem of its own; else the linear problem of n normals
};
const Problem kProblems[] = {
    {"RMinusS", &kRMinusS, 0},
    {"Cubic", &kCubic, 0},
    {"CubicShifted", &kCubicShifted, 0},
    {"Lognormal", &kLognormal, 0},
    {"DeadLiveGumbel", &kDeadLiveGumbel, 0},
    {"CorrelatedProduct", &kCorrelatedProduct, 0},
    {"Linear2", &kLinear2, 2},
    {"Linear10", &kLinear10, 10},
    {"Linear50", &kLinear50, 50},
    {"Linear100", &kLinear100, 100},
    {"Linear200", &kLinear200, 200},
};

int buildProblem(const Problem& p) {
  const std::string name = p.name;
  if (name == "RMinusS" || name == "Lognormal") {
    distribution("R", name == "RMinusS" ? "Normal" : "Lognormal", 200.0, 20.0);
    distribution("S", "Normal", 150.0, 10.0);
    return nestedModel({"R", "S"}, {"a", "b"}, "a-b");
  }
  if (name == "Cubic" || name == "CubicShifted") {
    distribution("X1", "Normal", 10.0, 5.0);
    distribution("X2", "Normal", name == "Cubic" ? 10.0 : 9.9, 5.0);
    return nestedModel({"X1", "X2"}, {"a", "b"}, "a*a*a+b*b*b-18");
  }
  if (name == "DeadLiveGumbel") {
    distribution("R", "Normal", 200.0, 20.0);
    distribution("D", "Normal", 50.0, 5.0);
    distribution("L", "Gumbel", 60.0, 18.0);
    return nestedModel({"R", "D", "L"}, {"r", "d", "l"}, "r-d-l");
  }
  if (name == "CorrelatedProduct") {
    distribution("A", "Normal", 40.0, 5.0);
    distribution("B", "Normal", 50.0, 5.0);
    int ierr = 0;
    const int a = PDFIRE("VARIABLE", "A", ierr);
    const int b = PDFIRE("VARIABLE", "B", ierr);
    PDCRCO(a, b, "BASIC", true, "", 1, 0.5, ierr);
    if (ierr != 0) fail("correlation");
    return nestedModel({"A", "B"}, {"a", "b"}, "a*b-1200");
  }
  std::vector<std::string> names;
  std::vector<std::string> args;
  std::string text = std::to_string(3.0 * std::sqrt(static_cast<double>(p.n)));
  for (int i = 1; i <= p.n; ++i) {
    names.push_back("X" + std::to_string(i));
    args.push_back("a" + std::to_string(i));
    distribution(names.back(), "Normal", 0.0, 1.0);
    text += "-" + args.back();
  }
  return nestedModel(names, args, text);
}

// Runs problem state.range(0) with search method state.range(1).
void SearchMethodRun(benchmark::State& state) {
  static Folder folder;
  const Problem& p = kProblems[state.range(0)];
  const int method = static_cast<int>(state.range(1));
  benchmodel::quietModel(folder, p.name, method, kUnit);
  const int outer = buildProblem(p);
  DACHIC("FOSO GLBOPT MT", method);
  // Forward differences in the search space: every difference is a whole
  // evaluation of the limit state, counted as OpenTURNS counts its own. (The
  // new model's gradient differences the formula inside one evaluation.)
  DACHIC("GLBGRADIENT CAL", 2);
  runNestedModel(state, outer);
  state.SetLabel(p.name);
  state.counters["refBeta"] = p.reference->beta;
  state.counters["otAR"] = p.reference->calls[1];
  state.counters["otSQP"] = p.reference->calls[3];
  state.counters["otCobyla"] = p.reference->calls[5];
  AppHooksReset();
}
BENCHMARK(SearchMethodRun)
    ->ArgNames({"problem", "method"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
