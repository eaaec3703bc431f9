// A model built as an engineer builds a large one: a command file of N
// normal variables, 100 formula functions and 10 events run through the
// program (BM_BuildModel), and FORM on one event of the built model
// (BM_RunForm). Each iteration times one run of the program as a process;
// comparing the build times of the N's shows how the cost of a definition
// grows with the size of the model. A definition should cost about the same
// in a model of 4 000 variables as in one of 250: the name lists that a
// definition touches wait until something reads them.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFunctions = 100;
constexpr int kEvents = 10;

// Runs the program on the command file in the folder, output discarded;
// aborts unless the run succeeds.
void runProgram(const fs::path& folder, const char* status, const std::string& commandFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string statusOption = std::string("/STATUS=") + status;
  std::string fileOption = "/COMMAND-FILE=" + commandFile;
  std::vector<char*> argv = {const_cast<char*>(KESTRA_PROGRAM),
                             const_cast<char*>("/INTERFACE=LINE"),
                             const_cast<char*>("/NAME=bench"),
                             statusOption.data(),
                             fileOption.data(),
                             nullptr};
  const fs::path here = fs::current_path();
  fs::current_path(folder);
  pid_t pid = -1;
  if (posix_spawn(&pid, KESTRA_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) std::abort();
  fs::current_path(here);
  posix_spawn_file_actions_destroy(&actions);
  int result = 0;
  waitpid(pid, &result, 0);
  if (!WIFEXITED(result) || WEXITSTATUS(result) != 0) std::abort();
}

// The command file of a model with N variables: variable i is Normal(10 + i,
// 1); function k is the margin a - k; event j bounds variable j.
void writeBuildFile(const fs::path& path, int n) {
  std::ofstream out(path);
  for (int i = 1; i <= n; ++i) {
    out << "create variable x" << i << " 'variable " << i << "' distribution normal mean-std " << 10 + i
        << " 1\n";
  }
  // ONLY: the dialog keeps the last function's arguments, which a plain
  // list would extend.
  for (int k = 1; k <= kFunctions; ++k) {
    out << "create function g" << k << " 'margin " << k << "' formula only a 'load' ( 'a - " << k << "' )\n";
  }
  for (int j = 1; j <= kEvents; ++j)
    out << "create event e" << j << " 'event " << j << "' single x" << j << " < 7\n";
  out << "exit\n";
}

fs::path benchFolder(int n) {
  const fs::path folder = fs::temp_directory_path() / ("kestra_bench_model_" + std::to_string(n));
  fs::remove_all(folder);
  fs::create_directories(folder);
  setenv("KESTRA_INI_DIR", folder.c_str(), 1);
  return folder;
}

void removeModel(const fs::path& folder) {
  for (const char* file : {"bench.mod", "bench.jnl"}) fs::remove(folder / file);
}

void BM_BuildModel(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path folder = benchFolder(n);
  writeBuildFile(folder / "build.cmd", n);
  for (auto _ : state) {
    removeModel(folder);
    const auto begin = std::chrono::steady_clock::now();
    runProgram(folder, "NEW", "build.cmd");
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  state.counters["variables"] = n;
  fs::remove_all(folder);
}
BENCHMARK(BM_BuildModel)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_RunForm(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path folder = benchFolder(n);
  writeBuildFile(folder / "build.cmd", n);
  runProgram(folder, "NEW", "build.cmd");
  fs::copy_file(folder / "bench.mod", folder / "built.mod");
  {
    std::ofstream out(folder / "run.cmd");
    out << "run probability-analysis named-event e1\nexit\n";
  }
  for (auto _ : state) {
    // Each run starts from the built model, without the results of the last.
    fs::copy_file(folder / "built.mod", folder / "bench.mod", fs::copy_options::overwrite_existing);
    const auto begin = std::chrono::steady_clock::now();
    runProgram(folder, "OLD", "run.cmd");
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_RunForm)->Arg(250)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
