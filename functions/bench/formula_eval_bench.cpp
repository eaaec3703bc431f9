// Evaluations per second of compiled formulas beside the same expressions
// compiled as C++ in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/function_query.hpp"

namespace {

std::map<int, kestra::SYMCODE>& table() {
  static std::map<int, kestra::SYMCODE> t;
  return t;
}

// The 20-operation formula.
constexpr const char* kLong =
    "x1*x2 + x3/x4 - x1**2 + 2*x2*x3 - x4/(x1+1) + 3*(x2 - x3)*x4 + x1/x2 - 0.5*x3**2 + x4";

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  int nstars = 3;
  int mstaru = 3;
  kestra::ALERTS(0, nstars, mstaru);
  kestra::FormulaStore store;
  store.formula = [](int r, kestra::SYMCODE& code) {
    code = table()[r];
    return true;
  };
  kestra::setFormulaStore(store);
  int error = 0;
  kestra::SYMFCOMPILE("x1**3 + x2**3 - 18", {"x1", "x2"}, {}, table()[1], error);
  kestra::SYMFCOMPILE(kLong, {"x1", "x2", "x3", "x4"}, {}, table()[2], error);
}

void BM_FormulaCubic(benchmark::State& state) {
  setUp();
  std::vector<double> x = {1.3, 2.1};
  double v = 0;
  int status = 0;
  for (auto _ : state) {
    x[0] += 1e-9;
    kestra::SYMINTEVAL(kestra::SUBL_FORMULA, 1, x, false, 0, 0, v, status);
    benchmark::DoNotOptimize(v);
  }
  state.counters["evaluations/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormulaCubic);

void BM_CppCubic(benchmark::State& state) {
  double x1 = 1.3;
  const double x2 = 2.1;
  for (auto _ : state) {
    x1 += 1e-9;
    benchmark::DoNotOptimize(x1);
    double v = std::pow(x1, 3.0) + std::pow(x2, 3.0) - 18;
    benchmark::DoNotOptimize(v);
  }
  state.counters["evaluations/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CppCubic);

void BM_FormulaTwentyOperations(benchmark::State& state) {
  setUp();
  std::vector<double> x = {1.3, 2.1, 0.7, 1.9};
  double v = 0;
  int status = 0;
  for (auto _ : state) {
    x[0] += 1e-9;
    kestra::SYMINTEVAL(kestra::SUBL_FORMULA, 2, x, false, 0, 0, v, status);
    benchmark::DoNotOptimize(v);
  }
  state.counters["evaluations/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormulaTwentyOperations);

void BM_CppTwentyOperations(benchmark::State& state) {
  double x1 = 1.3;
  const double x2 = 2.1, x3 = 0.7, x4 = 1.9;
  for (auto _ : state) {
    x1 += 1e-9;
    benchmark::DoNotOptimize(x1);
    double v = x1 * x2 + x3 / x4 - std::pow(x1, 2.0) + 2 * (x2 * x3) - x4 / (x1 + 1) + 3 * ((x2 - x3) * x4) +
               x1 / x2 - 0.5 * std::pow(x3, 2.0) + x4;
    benchmark::DoNotOptimize(v);
  }
  state.counters["evaluations/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CppTwentyOperations);

}  // namespace
