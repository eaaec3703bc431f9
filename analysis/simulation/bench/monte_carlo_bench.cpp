// Samples per second of a Monte Carlo probability run through the dispatcher
// ("PROB", method 6), single-threaded, on three models set up through the
// model store: two normal variables and the formula x1**3 + x2**3 - 18; ten
// independent lognormals and a formula; one hundred normals in a linear limit
// state (ten formulas of ten sums and their total). Each iteration is a
// whole analysis of 20000 simulations (set-up, sampling, output, stored
// result); the third argument turns the CPU-time stop rule on, which reads
// the CPU clock after every simulation. Beside each, a plain C++ loop draws
// from the same generator (RNDNOR), transforms to the same distributions and
// evaluates the same expressions: the floor the engine's overhead is measured
// against. No message line is written out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/bench/bench_model.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/simulation/bench/monte_carlo_bench_run.hpp"
#include "base/messages/app_hooks.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variables.hpp"

namespace {

using namespace kestra;

constexpr int kUnit = 33;
constexpr int kSimulations = 20000;

using benchmodel::formulaVariable;

int recordOf(std::string_view table, const std::string& name) {
  int ierr = 0;
  return PDFIRE(table, name, ierr);
}

// Model 0: X1 ~ N(10, 2), X2 ~ N(8, 1.5); model 1: X1..X10 lognormal (mean
// 10, sd 2) with x1 + x2**2/10 + x3 + ... - 120; model 2: X1..X100 ~ N(5, 1),
// the total of ten sums of ten less 540.
void makeModel(int which) {
  if (which == 0) {
    benchmodel::distribution("X1", "Normal", 10.0, 2.0);
    benchmodel::distribution("X2", "Normal", 8.0, 1.5);
    formulaVariable("Lim", {"x1", "x2"}, "x1**3 + x2**3 - 18", "G", {"X1", "X2"});
  } else if (which == 1) {
    std::vector<std::string> names, args;
    std::string text;
    for (int k = 1; k <= 10; ++k) {
      names.push_back("X" + std::to_string(k));
      args.push_back("x" + std::to_string(k));
      benchmodel::distribution(names.back(), "Lognormal", 10.0, 2.0);
      text += (k > 1 ? " + " : "") + args.back() + (k % 2 == 0 ? "**2/10" : "");
    }
    formulaVariable("Lim", args, text + " - 120", "G", names);
  } else {
    std::vector<std::string> partial;
    for (int g = 0; g < 10; ++g) {
      std::vector<std::string> names, args;
      std::string text;
      for (int k = 1; k <= 10; ++k) {
        names.push_back("X" + std::to_string(10 * g + k));
        args.push_back("x" + std::to_string(k));
        benchmodel::distribution(names.back(), "Normal", 5.0, 1.0);
        text += (k > 1 ? " + " : "") + args.back();
      }
      partial.push_back("S" + std::to_string(g));
      formulaVariable("Sum" + std::to_string(g), args, text, partial.back(), names);
    }
    std::vector<std::string> args;
    std::string text;
    for (int g = 0; g < 10; ++g) {
      args.push_back("s" + std::to_string(g));
      text += (g > 0 ? " + " : "") + args.back();
    }
    formulaVariable("Lim", args, text + " - 540", "G", partial);
  }
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "E", "single", "G", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  if (ierr != 0) benchmodel::fail("event");
}

int model(int which) {
  static benchmodel::Folder folder;
  static int current = -1;
  if (current == which) return recordOf("EVENT", "E");
  if (current == -1) {
    AppHooks quiet;
    quiet.msgLine = [](int, int, std::string_view) {};
    setAppHooks(quiet);
  }
  current = which;
  benchmodel::newModel(folder, "mc" + std::to_string(which) + ".mod", kUnit);
  makeModel(which);
  benchmodel::startMonteCarloRuns(kSimulations);
  return recordOf("EVENT", "E");
}

// Range 0: the model; range 1: 1 with the CPU-time rule (60 s, never
// reached).
void MonteCarloRun(benchmark::State& state) {
  const int record = model(static_cast<int>(state.range(0)));
  DACHDC("PROB SIM MCT", state.range(1) == 1 ? 60.0 : 0.0);
  benchmodel::dispatchEachIteration(state, record);
  state.SetItemsProcessed(state.iterations() * kSimulations);
}
BENCHMARK(MonteCarloRun)
    ->ArgNames({"model", "cpu"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The plain loop: the same generator, transforms and expressions.
void PlainLoop(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const int nv = which == 0 ? 2 : which == 1 ? 10 : 100;
  // Lognormal with mean 10 and sd 2 (lower bound 0): ln X ~ N(mu, s).
  const double s = std::sqrt(std::log(1.0 + 0.04));
  const double mu = std::log(10.0) - 0.5 * s * s;
  std::vector<double> x(static_cast<std::size_t>(nv));
  RNDSED seeds{699570728, 398267609, 1044576128};
  int zero1 = 0, zero2 = 0, zero3 = 0;
  RNDNOR(zero1, zero2, zero3);
  long long hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < kSimulations; ++i) {
      for (double& v : x) v = RNDNOR(seeds.IRND1, seeds.IRND2, seeds.IRND3);
      double g = 0.0;
      if (which == 0) {
        const double x1 = 10.0 + 2.0 * x[0];
        const double x2 = 8.0 + 1.5 * x[1];
        g = x1 * x1 * x1 + x2 * x2 * x2 - 18.0;
      } else if (which == 1) {
        for (int k = 0; k < 10; ++k) {
          const double v = std::exp(mu + s * x[static_cast<std::size_t>(k)]);
          g += k % 2 == 1 ? v * v / 10.0 : v;
        }
        g -= 120.0;
      } else {
        for (const double u : x) g += 5.0 + u;
        g -= 540.0;
      }
      hits += g < 0.0;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * kSimulations);
}
BENCHMARK(PlainLoop)->ArgNames({"model"})->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
