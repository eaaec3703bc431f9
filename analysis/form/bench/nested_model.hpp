// The nested model the design-point search benchmarks run a single event
// through: the limit state G + P, with P the probability of an inner event
// that a stand-in of the system route answers with kInner, and the outer
// event G + P < kInner. The stand-in is called once per evaluation of the
// limit state, so its calls count the run's limit-state calls.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "analysis/bench/bench_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/form/install.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/system/install.hpp"
#include "analysis/system/probability_driver.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variables.hpp"

namespace kestra::benchmodel {

inline constexpr double kInner = 0.25;

// The nested model: the variables NAMES made before, the limit state TEXT of
// ARGS (their formula arguments, in order), plus the inner probability p.
inline int nestedModel(std::vector<std::string> names, std::vector<std::string> args,
                       const std::string& text) {
  distribution("XI", "Normal", 2.0, 0.5);
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "EI", "inner", "XI", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  if (ierr != 0) fail("inner event");
  PICRPV("P", "probability of EI", "EI", "PROBABILITY", ierr);
  if (ierr != 0) fail("probability variable");
  names.push_back("P");
  args.push_back("p");
  SYMFDEF d;
  d.name = "Lsf";
  d.desc = "Limit state";
  d.argNames = args;
  d.argDescs.assign(args.size(), "Argument");
  d.lines = {text + "+p"};
  d.linlen = static_cast<int>(d.lines[0].size()) + 1;
  int error = 1;
  SYMFCOMPILE(d.lines[0], args, {}, d.code, error);
  if (error != 0) fail(text);
  int status = 1;
  PDCRSYMF(d, status);
  if (status != 0) fail("formula record");
  const std::vector<int> coord(names.size(), -1);
  const std::vector<double> dbl(names.size(), 0.0);
  PICRFV("G", "Limit state", "Lsf", 1, names, coord, dbl, error);
  if (error != 0) fail("function variable");
  PDCREV("SINGLE", "EO", "outer", "G", -1, 0.0, "<", " ", -1, kInner, none, ierr);
  if (ierr != 0) fail("outer event");
  DACHIC("CAL MET PROB", 1);
  DACHTC("XCOMP NAME", "EO");
  return PDFIRE("EVENT", "EO", ierr);
}

// Runs the probability analysis of the nested model's outer event OUTER once
// per benchmark iteration, with the search and system routes installed and
// the inner probability answered by the counting stand-in; sets the counters
// "calls" (limit-state calls per run) and "beta" (the last run's index) and
// takes the routes down again.
inline void runNestedModel(benchmark::State& state, int outer) {
  installDesignPointSearch();
  installSystemReliability();
  long calls = 0;
  SystemRoutes routes;
  routes.FSGO = [&calls](bool, bool, bool, bool, int, std::span<const int>, double& selected,
                         std::span<double>, std::span<double>, double& first, double& second, int& status) {
    ++calls;
    selected = std::log(kInner);
    first = selected;
    second = -738530410000.0;
    status = 0;
  };
  setSystemRoutes(routes);
  long runs = 0;
  double beta = 0.0;
  for (auto _ : state) {
    int status = -1;
    DRPRDI("PROB", "EO", outer, 1, false, status);
    if (status != 0) {
      state.SkipWithError("the run failed");
      break;
    }
    beta = GBGTSCL9();
    ++runs;
  }
  state.counters["calls"] = runs > 0 ? static_cast<double>(calls) / static_cast<double>(runs) : 0.0;
  state.counters["beta"] = beta;
  SystemRoutesReset();
  MethodDriversReset();
}

}  // namespace kestra::benchmodel
