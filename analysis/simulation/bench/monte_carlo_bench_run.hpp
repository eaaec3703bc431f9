// The start of the Monte Carlo benchmarks' runs: the method libraries
// installed, a probability run started, and the settings of a Monte Carlo
// run of event "E" with a given number of simulations, seeds from the
// settings and no coefficient-of-variation rule; and one probability run of
// event "E" through the dispatcher per iteration.
#pragma once

#include <benchmark/benchmark.h>

#include "analysis/bench/bench_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/form/install.hpp"
#include "analysis/simulation/install.hpp"
#include "analysis/system/install.hpp"
#include "database/settings/settings_scalar.hpp"

namespace kestra::benchmodel {

inline void startMonteCarloRuns(int simulations) {
  installDesignPointSearch();
  installSystemReliability();
  installSimulationMethods();
  startProbabilityRun();
  DACHIC("CAL MET PROB", 6);
  DACHIC("CAL SEEDS OP", 2);
  DACHIC("PROB SIM MCA", simulations);
  DACHDC("PROB SIM MCC", 0.0);
  DACHTC("XCOMP NAME", "E");
}

inline void dispatchEachIteration(benchmark::State& state, int record) {
  for (auto _ : state) {
    int status = -1;
    DRPRDI("PROB", "E", record, 1, false, status);
    if (status != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
}

}  // namespace kestra::benchmodel
