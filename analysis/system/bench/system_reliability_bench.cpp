// Wall time and limit-state calls of a system FORM and SORM run through the
// dispatcher ("PROB"), on a model set up through the model store: twenty
// standard normal variables and thirty linear limit states g_j = b_j - a_j . x
// (unit vectors a_j of positive coefficients, indices b_j between 3 and 4), evaluated by a function
// library bound in-process that counts its calls. Two events: the union of
// the first twenty single events (twenty cut sets, their union bounds) and
// the intersection of the last ten (one cut set of ten components). Each
// run is a whole analysis: set-up, design-point searches, linearisation,
// multinormal probabilities, the SORM corrections, output. The counter
// "calls" is limit-state function calls per run; the third argument adds
// the importance factors and the sensitivities to the forty distribution
// parameters. No message line is written out.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/bench/bench_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/form/install.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/system/install.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/app_hooks.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/function_query.hpp"
#include "model/sublibrary_loader.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variables.hpp"

namespace {

using namespace kestra;

constexpr int kUnit = 32;
constexpr int kVariables = 20;
constexpr int kLimitStates = 30;

// The limit states: coefficients and indices, and the calls so far.
struct LimitStates {
  std::vector<std::vector<double>> a;
  std::vector<double> b;
  long long calls = 0;
};
LimitStates& limitStates() {
  static LimitStates s;
  return s;
}

void makeLimitStates() {
  LimitStates& s = limitStates();
  // A fixed pseudo-random sequence: the same model in every run.
  unsigned long long seed = 12345;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  for (int j = 0; j < kLimitStates; ++j) {
    std::vector<double> a(kVariables);
    double norm = 0.0;
    for (double& x : a) {
      // Positive coefficients: components correlated between 0.5 and 0.9.
      x = next();
      norm += x * x;
    }
    for (double& x : a) x /= std::sqrt(norm);
    s.a.push_back(a);
    s.b.push_back(3.0 + next());
  }
}

// The in-process function library: "FUNCVAL" of function j gives g_j at the
// arguments; every other question is answered with nothing.
extern "C" void limitStateLibrary(char* code, int*, int* funcno, char*, int*, int*, int* narg, double* args,
                                  int*, int*, double*, int*, int*, double*, int*, int*, double*, int* ians,
                                  char*, double* values, double*, double*, int* flags, int lcode, int, int) {
  std::string c(code, static_cast<std::size_t>(lcode));
  c.erase(c.find_last_not_of(' ') + 1);
  *ians = 0;
  if (c != "FUNCVAL") return;
  LimitStates& s = limitStates();
  const auto& a = s.a[static_cast<std::size_t>(*funcno - 1)];
  double g = s.b[static_cast<std::size_t>(*funcno - 1)];
  for (int i = 0; i < *narg && i < kVariables; ++i) g -= a[static_cast<std::size_t>(i)] * args[i];
  values[0] = g;
  flags[0] = 0;
  ++s.calls;
}

int recordOf(std::string_view table, const std::string& name) {
  int ierr = 0;
  return PDFIRE(table, name, ierr);
}

struct Model {
  int unionRecord = 0;
  int intersectionRecord = 0;
};

Model& model() {
  static benchmodel::Folder folder;
  static Model m;
  static bool made = false;
  if (made) return m;
  made = true;
  AppHooks quiet;
  quiet.msgLine = [](int, int, std::string_view) {};
  setAppHooks(quiet);
  benchmodel::newModel(folder, "system.mod", kUnit);
  makeLimitStates();
  FUNLIBBIND(&limitStateLibrary);
  std::vector<std::string> xs;
  for (int i = 1; i <= kVariables; ++i) {
    xs.push_back("X" + std::to_string(i));
    benchmodel::distribution(xs.back(), "Normal", 0.0, 1.0);
  }
  std::vector<std::string> events;
  for (int j = 1; j <= kLimitStates; ++j) {
    const std::string f = "LS" + std::to_string(j);
    int status = 0;
    PDCRLIBFU(f, "A linear limit state", 1, SUBL_BUILTIN_COUNT + 1, j, kVariables, 0, status);
    if (status != 0) benchmodel::fail("function " + f);
    const std::vector<int> coord(xs.size(), -1);
    const std::vector<double> dbl(xs.size(), 0.0);
    int ierr = 0;
    PICRFV("G" + std::to_string(j), "A limit state", f, 1, xs, coord, dbl, ierr);
    if (ierr != 0) benchmodel::fail("function variable");
    events.push_back("E" + std::to_string(j));
    std::vector<std::string> none;
    PDCREV("SINGLE", events.back(), "A component", "G" + std::to_string(j), -1, 0.0, "<", " ", -1, 0.0, none,
           ierr);
    if (ierr != 0) benchmodel::fail("single event");
  }
  int ierr = 0;
  std::vector<std::string> first(events.begin(), events.begin() + 20);
  PDCREV("UNION", "U", "Union of twenty", " ", -1, 0.0, " ", " ", -1, 0.0, first, ierr);
  std::vector<std::string> last(events.begin() + 20, events.end());
  PDCREV("INTERSECTION", "I", "Intersection of ten", " ", -1, 0.0, " ", " ", -1, 0.0, last, ierr);
  if (ierr != 0) benchmodel::fail("compound events");
  m.unionRecord = recordOf("EVENT", "U");
  m.intersectionRecord = recordOf("EVENT", "I");
  installDesignPointSearch();
  installSystemReliability();
  benchmodel::startProbabilityRun();
  // Union bounds over the cut sets (not the complement of one cut set).
  DACHIC("FOSO BOUNDS", 1);
  DACHDC("FOSO OSQP CC", 1e-10);
  return m;
}

// Range 0: 0 the union, 1 the intersection; range 1: 1 FORM, 2 SORM;
// range 2: 1 with the importance factors and the sensitivities to the forty
// means and standard deviations.
void SystemRun(benchmark::State& state) {
  Model& m = model();
  const bool onUnion = state.range(0) == 0;
  const std::string event = onUnion ? "U" : "I";
  const int record = onUnion ? m.unionRecord : m.intersectionRecord;
  DACHIC("CAL MET PROB", static_cast<int>(state.range(1)));
  const bool derivatives = state.range(2) == 1;
  DACHIC("CAL PAR SENS", derivatives ? 3 : 1);
  DACHIC("CAL IMP FACT", derivatives ? 1 : 0);
  DACHTC("XCOMP NAME", event);
  const long long before = limitStates().calls;
  for (auto _ : state) {
    int status = -1;
    DRPRDI("PROB", event, record, onUnion ? 2 : 3, false, status);
    if (status != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.counters["calls"] = benchmark::Counter(static_cast<double>(limitStates().calls - before),
                                               benchmark::Counter::kAvgIterations);
}
BENCHMARK(SystemRun)
    ->ArgNames({"intersection", "method", "sens"})
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
