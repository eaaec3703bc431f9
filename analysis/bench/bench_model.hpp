// The model set-up shared by the analysis benchmarks: a fresh folder removed
// when the program ends, a new model database in it (each program its own
// unit), distributions by mean and standard deviation, and the end of a
// program whose set-up fails.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/run/initialisation.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/work_areas.hpp"
#include "base/program_version.hpp"
#include "base/command_line.hpp"
#include "base/messages/app_hooks.hpp"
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
#include "graphics/core/device_lists.hpp"
#include "model/default_settings.hpp"
#include "model/model_database.hpp"
#include "model/variables/variables.hpp"
#include "platform/units.hpp"

namespace kestra::benchmodel {

class Folder {
 public:
  Folder() {
    std::string t = (std::filesystem::temp_directory_path() / "kestra_bench_XXXXXX").string();
    if (mkdtemp(t.data()) == nullptr) std::abort();
    path_ = t;
    std::filesystem::current_path(path_);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::current_path("/", ec);
    std::filesystem::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "benchmark set-up failed: %s\n", what.c_str());
  std::exit(1);
}

// A new model database NAME in FOLDER on UNIT, the previous model's run
// ended.
inline void newModel(const Folder& folder, const std::string& name, int unit) {
  FNTABON() = 0;
  int nstars = 10;
  int mstaru = 10;
  ALERTS(0, nstars, mstaru);
  DSINIT(1, 4, 4, 8, 5, 6, 14, 262144);
  IvkReset();
  REGVRS(PRGVER);
  CmdArgReset();
  DevLstReset();
  DaSettingsReset();
  int status = 0;
  DISINI(status);
  int mxdir = 10;
  int ierr = 0;
  platform::unitClose(unit);
  DSDBFO(unit, JNEW, (folder.path() / name).string(), mxdir, ierr);
  if (ierr != 0) fail("database file");
  PDOPDB(1, unit, ierr);
  if (ierr != 0) fail("model database");
  PIDFST(folder.path().string() + "/", "model", 6, unit, status);
  if (status != 0) fail("settings");
  installModelFunctionLookups();
}

// A new model as newModel makes it for the run of search METHOD on PROBLEM
// (database PROBLEM_METHOD.mod), with the messages of the runs silenced: a
// benchmark's output is its table. AppHooksReset gives them back.
inline void quietModel(const Folder& folder, const std::string& problem, int method, int unit) {
  AppHooks quiet;
  quiet.msgLine = [](int, int, std::string_view) {};
  setAppHooks(quiet);
  newModel(folder, problem + "_" + std::to_string(method) + ".mod", unit);
}

// A distribution by mean and standard deviation; a lognormal by mean,
// standard deviation and lower bound 0.
inline void distribution(const std::string& name, const char* dist, double mean, double std) {
  const bool lognormal = std::string_view(dist) == "Lognormal";
  const std::vector<double> values =
      lognormal ? std::vector<double>{mean, std, 0.0} : std::vector<double>{mean, std};
  const std::vector<std::string> parnam(values.size());
  const std::vector<int> coord(values.size(), -1);
  int ierr = 0;
  PICRDV(name, "A distribution", dist, 1, lognormal ? "Mean-StD-Low" : "Mean-StD", parnam, coord, values,
         ierr);
  if (ierr != 0) fail("distribution " + name);
}

// Formula NAME over ARGS and the function variable VARIABLE of it over INPUTS.
inline void formulaVariable(const std::string& name, const std::vector<std::string>& args,
                            const std::string& text, const std::string& variable,
                            const std::vector<std::string>& inputs) {
  SYMFDEF d;
  d.name = name;
  d.desc = "Formula";
  d.argNames = args;
  d.argDescs.assign(args.size(), "Argument");
  d.lines = {text};
  d.linlen = 120;
  int error = 1;
  SYMFCOMPILE(text, args, {}, d.code, error);
  if (error != 0) fail(text);
  int status = 1;
  PDCRSYMF(d, status);
  if (status != 0) fail("formula record");
  const std::vector<int> coord(inputs.size(), -1);
  const std::vector<double> dbl(inputs.size(), 0.0);
  PICRFV(variable, "A function variable", name, 1, inputs, coord, dbl, error);
  if (error != 0) fail("function variable");
}

// The start state of a probability run, as a new analysis starts it.
inline void startProbabilityRun() {
  WkResetUse();
  AnptrbReset();
  RunFlagsReset();
  STPRCS("PROB");
  DBVARI("INITIALIZE", 0, 0);
  CtxflgReset();
  STANKW("PROB");
  STKNDN("DS", 0);
  STIOPT("CALMTD", 0);
}

}  // namespace kestra::benchmodel
