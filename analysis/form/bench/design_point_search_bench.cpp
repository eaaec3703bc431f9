// Whole first-order reliability runs through the engine's dispatcher: wall
// time per run and limit-state calls per run, beside the calls a textbook
// FORM needs (form_call_reference.py: HL-RF and SciPy's SLSQP, each with
// forward-difference and analytic gradients; -1 where HL-RF does not
// converge). Problems: R - S of normals N(200, 20), N(100, 30); the lognormal
// pair with the same means and standard deviations; the cubic
// x1^3 + x2^3 - 18 of N(10, 5), N(9.9, 5); sum X_i - 25 of fifty N(1, 1); and
// 40 - sum (X_i + 0.1 X_i^2) of fifty N(0.5, 0.5). Each runs with analytic
// gradients (argument 1) and forward differences (argument 2), every other
// setting as a new model gets it.
//
// A single event runs through the single-event search when it is the outer
// event of a nested analysis (the only route this build has): the limit
// state is G + P with P the probability of an inner event, answered by a
// stand-in of the system route with 0.25, and the event is G + P < 0.25. The
// stand-in is called once per evaluation of the limit state, so its calls
// are the limit-state calls of the run.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "analysis/bench/bench_model.hpp"
#include "analysis/form/bench/nested_model.hpp"
#include "analysis/form/search/search_words.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "model/default_settings.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variables.hpp"

namespace {

using namespace kestra;

struct CallReference {
  double beta;
  int hlrfDifferences;
  int hlrfAnalytic;
  int slsqpDifferences;
  int slsqpAnalytic;
};
#include "analysis/form/bench/form_call_reference.inc"

constexpr int kUnit = 32;

using benchmodel::distribution;
using benchmodel::fail;
using benchmodel::Folder;
using benchmodel::nestedModel;
using benchmodel::runNestedModel;

int buildProblem(int which) {
  std::vector<std::string> names;
  std::vector<std::string> args;
  std::string text;
  switch (which) {
    case 0:
    case 1: {
      const char* dist = which == 0 ? "Normal" : "Lognormal";
      distribution("R", dist, 200.0, 20.0);
      distribution("S", dist, 100.0, 30.0);
      return nestedModel({"R", "S"}, {"a", "b"}, "a-b");
    }
    case 2:
      distribution("X1", "Normal", 10.0, 5.0);
      distribution("X2", "Normal", 9.9, 5.0);
      return nestedModel({"X1", "X2"}, {"a", "b"}, "a**3+b**3-18");
    default:
      for (int i = 1; i <= 50; ++i) {
        names.push_back("X" + std::to_string(i));
        args.push_back("a" + std::to_string(i));
        if (which == 3) {
          distribution(names.back(), "Normal", 1.0, 1.0);
          text += (i == 1 ? "" : "+") + args.back();
        } else {
          distribution(names.back(), "Normal", 0.5, 0.5);
          text += "-" + args.back() + "-0.1*" + args.back() + "**2";
        }
      }
      return nestedModel(names, args, which == 3 ? text + "-25" : "40" + text);
  }
}

const CallReference& referenceOf(int which) {
  static const CallReference* const table[] = {&kRMinusS, &kLognormalPair, &kCubic, &kLinear50,
                                               &kNonlinear50};
  return *table[which];
}

// Runs problem state.range(0) with gradient kind state.range(1).
void FormRun(benchmark::State& state) {
  static Folder folder;
  const int which = static_cast<int>(state.range(0));
  const int gradient = static_cast<int>(state.range(1));
  AppHooks quiet;
  quiet.msgLine = [](int, int, std::string_view) {};
  setAppHooks(quiet);
  benchmodel::newModel(folder, "form" + std::to_string(which) + "_" + std::to_string(gradient) + ".mod",
                       kUnit);
  const int outer = buildProblem(which);
  DACHIC("GLBGRADIENT CAL", gradient);
  runNestedModel(state, outer);
  const CallReference& r = referenceOf(which);
  state.counters["refBeta"] = r.beta;
  state.counters["refHLRF"] = gradient == 1 ? r.hlrfAnalytic : r.hlrfDifferences;
  state.counters["refSLSQP"] = gradient == 1 ? r.slsqpAnalytic : r.slsqpDifferences;
  AppHooksReset();
}
BENCHMARK(FormRun)
    ->ArgNames({"problem", "gradient"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
