// Evaluations per second of one point of a run (V to Z through the
// distribution transforms, the function variables from the run's function
// tables, then the event values) for three models set up through the model
// store: two
// normal variables and a formula; ten correlated lognormals and a formula;
// one hundred variables (normal and correlated lognormal) with eleven
// formulas. Each model is timed four ways: the whole evaluation of the event
// at a V point ("System"), the walk from V to Z alone ("Point"), the
// function variables alone at the point's arguments ("Functions"), and the
// formula interpreter alone on the same formulas ("Interpreter"), so that
// the share of the distribution transforms is Point minus Functions. No
// message line is issued, at set-up or per point: one would be written out.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/bench/bench_model.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/evaluation/event_values.hpp"
#include "analysis/setup/variables/function_tables.hpp"
#include "analysis/run/initialisation.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/program_version.hpp"
#include "base/command_line.hpp"
#include "base/messages/messages.hpp"
#include "base/registry.hpp"
#include "database/constants.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/settings/settings_scalar.hpp"
#include "database/settings/settings_tables.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_information.hpp"
#include "functions/function_query.hpp"
#include "graphics/core/device_lists.hpp"
#include "model/variables/correlations.hpp"
#include "model/default_settings.hpp"
#include "model/events.hpp"
#include "model/model_database.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variables.hpp"
#include "platform/units.hpp"

namespace {

using namespace kestra;

constexpr int kUnit = 31;

using benchmodel::distribution;
using benchmodel::fail;
using benchmodel::Folder;
using benchmodel::formulaVariable;

void newModel(const Folder& folder, const std::string& name) { benchmodel::newModel(folder, name, kUnit); }

int recordOf(std::string_view table, const std::string& name) {
  int ierr = 0;
  return PDFIRE(table, name, ierr);
}

void correlate(const std::string& a, const std::string& b, double rho) {
  int ierr = 0;
  PDCRCO(recordOf("VARIABLE", a), recordOf("VARIABLE", b), "BASIC", true, "", 1, rho, ierr);
  if (ierr != 0) fail("correlation");
}

// A run of the probability of G < 0, set up through the analysis set-up.
struct Run {
  std::vector<int> sequence;
  std::vector<double> v;
  std::vector<double> z;
  std::vector<int> functions;  // descriptors of the function variables
};

Run setUpRun() {
  benchmodel::startProbabilityRun();
  DACHIC("CAL PAR SENS", 3);
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "E", "single", "G", -1, 0.0, "<", " ", -1, 1.0, none, ierr);
  if (ierr != 0) fail("event");
  DACHIC("CAL MET PROB", 1);
  int status = -1;
  DRINIT("PROB", recordOf("EVENT", "E"), 1, status);
  if (status != 0) fail("analysis set-up");
  Run r;
  const std::span<int> seq = IWS(GTCXSQ(2, 0), GTCXNR(2, 0));
  r.sequence.assign(seq.begin(), seq.end());
  r.v.assign(static_cast<std::size_t>(Anptrb().NV), 0.3);
  r.z.assign(static_cast<std::size_t>(Anptrb().NZ), 0.0);
  for (int n = 1; n <= Anptrb().NVAR; ++n)
    if (GTVTYP(n) == VARKIND::FUNCTION) r.functions.push_back(n);
  return r;
}

Run& model(int which) {
  static Folder folder;
  static std::array<Run, 3> runs;
  static int current = -1;
  if (current == which) return runs[static_cast<std::size_t>(which)];
  newModel(folder, "model" + std::to_string(which) + ".mod");
  if (which == 0) {
    distribution("X1", "Normal", 10.0, 2.0);
    distribution("X2", "Normal", 8.0, 1.5);
    formulaVariable("Lim", {"x1", "x2"}, "x1**3 + x2**3 - 18", "G", {"X1", "X2"});
  } else if (which == 1) {
    std::vector<std::string> names;
    std::vector<std::string> args;
    std::string text;
    for (int k = 1; k <= 10; ++k) {
      names.push_back("X" + std::to_string(k));
      args.push_back("x" + std::to_string(k));
      distribution(names.back(), "Lognormal", 10.0, 2.0);
      text += (k > 1 ? " + " : "") + args.back() + (k % 2 == 0 ? "**2/10" : "");
    }
    for (int a = 0; a < 10; ++a)
      for (int b = a + 1; b < 10; ++b) correlate(names[a], names[b], 0.3);
    formulaVariable("Lim", args, text + " - 120", "G", names);
  } else {
    // 100 random variables: groups of ten, odd groups correlated lognormals.
    std::vector<std::string> partial;
    for (int g = 0; g < 10; ++g) {
      std::vector<std::string> names;
      std::vector<std::string> args;
      std::string text;
      for (int k = 1; k <= 10; ++k) {
        names.push_back("X" + std::to_string(10 * g + k));
        args.push_back("x" + std::to_string(k));
        if (g % 2 == 1) {
          distribution(names.back(), "Lognormal", 5.0, 1.0);
        } else {
          distribution(names.back(), "Normal", 5.0, 1.0);
        }
        text += (k > 1 ? " + " : "") + args.back();
      }
      if (g % 2 == 1)
        for (int a = 0; a < 10; ++a)
          for (int b = a + 1; b < 10; ++b) correlate(names[a], names[b], 0.2);
      partial.push_back("S" + std::to_string(g));
      formulaVariable("Sum" + std::to_string(g), args, text + " * 1.0", partial.back(), names);
    }
    std::vector<std::string> args;
    std::string text;
    for (int g = 0; g < 10; ++g) {
      args.push_back("s" + std::to_string(g));
      text += (g > 0 ? " + " : "") + args.back();
    }
    formulaVariable("Lim", args, text + " - 400", "G", partial);
  }
  runs[static_cast<std::size_t>(which)] = setUpRun();
  current = which;
  return runs[static_cast<std::size_t>(which)];
}

int walk(Run& r) {
  static const int kFlag[1] = {1};
  int status = -1;
  VAVZSQ(1, r.sequence, kFlag, r.v, r.z, status);
  return status;
}

// The event's value at a V point that moves a little each time: V to Z, the
// function variables, the event values.
void System(benchmark::State& state) {
  Run& r = model(static_cast<int>(state.range(0)));
  double shift = 0;
  for (auto _ : state) {
    shift = shift > 0.5 ? 0 : shift + 1e-4;
    r.v[0] = 0.3 + shift;
    int nearest = 0;
    double value = 0, value2 = 0, value3 = 0;
    int status = 0;
    SYFCTU(0, Anptrb().NV, r.v, r.sequence, nearest, value, value2, value3, status);
    if (status != 0) state.SkipWithError("evaluation failed");
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(System)->Arg(0)->Arg(1)->Arg(2);

// The walk from V to Z at a point that moves a little each time.
void Point(benchmark::State& state) {
  Run& r = model(static_cast<int>(state.range(0)));
  double shift = 0;
  for (auto _ : state) {
    shift = shift > 0.5 ? 0 : shift + 1e-4;
    r.v[0] = 0.3 + shift;
    if (walk(r) != 0) state.SkipWithError("walk failed");
    benchmark::DoNotOptimize(r.z.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Point)->Arg(0)->Arg(1)->Arg(2);

// The function variables alone, at the arguments of the last point.
void Functions(benchmark::State& state) {
  Run& r = model(static_cast<int>(state.range(0)));
  if (walk(r) != 0) state.SkipWithError("walk failed");
  static const int kFirst[1] = {1};
  for (auto _ : state) {
    for (const int n : r.functions) {
      int status = 0;
      FUVAEV(n, GTVZIX(n, 1), kFirst, r.z, status);
    }
    benchmark::DoNotOptimize(r.z.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Functions)->Arg(0)->Arg(1)->Arg(2);

// The formula interpreter alone on the same formulas and arguments.
void Interpreter(benchmark::State& state) {
  Run& r = model(static_cast<int>(state.range(0)));
  if (walk(r) != 0) state.SkipWithError("walk failed");
  struct Call {
    int funcno;
    std::span<const double> args;
  };
  std::vector<Call> calls;
  for (const int n : r.functions) {
    int sublib = 0, funcno = 0;
    GTVFUN(n, sublib, funcno);
    calls.push_back({funcno, RWS(GTVPUP(n), GTVNIN(n))});
  }
  for (auto _ : state) {
    for (const Call& c : calls) {
      double value = 0;
      int status = 0;
      FSYMEV(SUBL_FORMULA, c.funcno, c.args, false, 0, 0, value, status);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Interpreter)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
