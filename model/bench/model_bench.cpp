// The model store on growing models: creating n variables, n single events
// and n/10 correlations in a new model database, closing and opening it
// again, filling the variable and event name lists, and deleting every other
// variable (which takes its event with it). One run per size; the seconds of
// each step are reported as counters, so that their growth from 1 000 to
// 10 000 can be read off.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/program_version.hpp"
#include "database/paged_file/file_closing.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "base/registry.hpp"
#include "database/constants.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/settings/settings_scalar.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model/variables/correlations.hpp"
#include "model/default_settings.hpp"
#include "model/deletion.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model/model_database.hpp"
#include "model/name_lists.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variables.hpp"

namespace {

using namespace kestra;
namespace fs = std::filesystem;

// Times the life of a model database for one size n: build it, close it, reopen it, fill two name
// lists and delete half the variables. One clock variable is restarted before each timed step and
// read into a counter after it, so work between those points, such as closing the file, is in no
// counter. The steps depend on their order, since reopening, listing and deleting use what the
// first step created. Everything lives in a temporary folder that is removed at the end.
constexpr int kUnit = 12;

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string name(char kind, int k) { return kind + std::to_string(k); }

// The file is opened first, then the model on it, then the settings are defined; JNEW and JOLD
// select a new or an existing file.
void openModel(const std::string& path, int status) {
  int mxdir = 10;
  int ierr = 0;
  DSDBFO(kUnit, status, path, mxdir, ierr);
  PDOPDB(1, kUnit, ierr);
  PIDFST("./", "bench", 6, kUnit, ierr);
}

void BM_ModelStore(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  // mkdtemp replaces the six X characters in place, so the path has to be a writable string.
  std::string tmpl = (fs::temp_directory_path() / "kestra_model_bench_XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path dir = tmpl;
  const std::string path = (dir / "bench.mod").string();
  AppHooks hooks;
  // Messages are swallowed, which keeps output out of the timings.
  hooks.msgLine = [](int, int, std::string_view) {};
  setAppHooks(hooks);
  int nstars = 10;
  int mstaru = 10;
  ALERTS(0, nstars, mstaru);
  IvkReset();
  REGVRS(PRGVER);
  int status = 0;
  DISINI(status);
  for (auto _ : state) {
    // A file left by an earlier pass has to go first, because the model is opened as new.
    fs::remove(path);
    DSINIT(1, 4, 4, 8, 5, 6, 14, 0);
    auto t = std::chrono::steady_clock::now();
    openModel(path, JNEW);
    const std::vector<int> coord = {-1, -1};
    std::vector<int> records;
    for (int k = 0; k < n; ++k) {
      // Every tenth variable takes its mean from the variable before it.
      const std::vector<std::string> parnam = {k % 10 == 9 ? name('V', k - 1) : std::string(), std::string()};
      int ierr = 0;
      PICRDV(name('V', k), "benchmark", "Normal", 1, "Mean-StD", parnam, coord,
             std::vector<double>{1.0 + k, 2.0}, ierr);
      // The record number is kept for the correlations below; this lookup by name counts towards
      // create_s.
      records.push_back(PDFIRE("VARIABLE", name('V', k), ierr));
    }
    std::vector<std::string> none;
    for (int k = 0; k < n; ++k) {
      int ierr = 0;
      PDCREV("SINGLE", name('E', k), "benchmark", name('V', k), -1, 0.0, "<", " ", -1, 1.0, none, ierr);
    }
    // Pairs neighbours ten apart: 0 with 1, 10 with 11 and so on, which gives 100 correlations for
    // n = 1000. Testing k + 1 keeps the second index inside the list.
    for (int k = 0; k + 1 < n; k += 10) {
      int ierr = 0;
      PDCRCO(records[static_cast<std::size_t>(k)], records[static_cast<std::size_t>(k + 1)], "BASIC", true,
             " ", -1, 0.5, ierr);
    }
    state.counters["create_s"] = seconds(t);
    int ierr = 0;
    DSDBFS(kUnit, 1, ierr);

    t = std::chrono::steady_clock::now();
    // The store is initialised again inside the timed part, so open_s includes it.
    DSINIT(1, 4, 4, 8, 5, 6, 14, 0);
    openModel(path, JOLD);
    state.counters["open_s"] = seconds(t);

    t = std::chrono::steady_clock::now();
    for (const char* id : {"VarAll", "EVENT"}) {
      pdSetListMarker(id, 0);
      PIFLNA(" ", id);
      benchmark::DoNotOptimize(pdListArea().count);
    }
    state.counters["lists_s"] = seconds(t);

    t = std::chrono::steady_clock::now();
    ModelField variables{"VARIABLE"};
    // Even numbers go, so V8 is deleted while V9, whose mean refers to it, is not itself
    // requested. Each correlated pair likewise loses its even member.
    for (int k = 0; k < n; k += 2) {
      const int v = PDFIRE("VARIABLE", name('V', k), ierr);
      PDDERE(variables.tab(), v);
    }
    state.counters["delete_half_s"] = seconds(t);
    DSDBFS(kUnit, 5, ierr);
  }
  AppHooksReset();
  fs::remove_all(dir);
}

// With a single iteration the counters hold the times of that one pass, not those of the last of
// several.
BENCHMARK(BM_ModelStore)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
