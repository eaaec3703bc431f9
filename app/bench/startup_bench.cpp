// The program's start-up as a user meets it: from the command to the first
// prompt of the command loop, with the whole built-in menu description read
// and an old model opened (the usual start of a working session). Each
// iteration starts the program as a process, waits for the prompt, then
// ends the run with EXIT outside the timing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  pid_t pid = -1;
  int in = -1;   // the program's standard input
  int out = -1;  // its standard output
};

Run start(const std::filesystem::path& folder, const char* status) {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  std::string statusOption = std::string("/STATUS=") + status;
  std::vector<char*> argv = {const_cast<char*>(KESTRA_PROGRAM), const_cast<char*>("/INTERFACE=LINE"),
                             const_cast<char*>("/NAME=bench"), statusOption.data(), nullptr};
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  Run run;
  if (posix_spawn(&run.pid, KESTRA_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) std::abort();
  std::filesystem::current_path(here);
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  run.in = toChild[1];
  run.out = fromChild[0];
  return run;
}

// Reads the output until the command loop's prompt "# " stands at the end.
void waitForPrompt(const Run& run) {
  std::string seen;
  char buffer[4096];
  while (seen.size() < 2 || seen.compare(seen.size() - 2, 2, "# ") != 0) {
    const ssize_t n = read(run.out, buffer, sizeof buffer);
    if (n <= 0) std::abort();
    seen.append(buffer, static_cast<std::size_t>(n));
    if (seen.size() > 4096) seen.erase(0, seen.size() - 2);
  }
}

void finish(const Run& run) {
  const char exitCommand[] = "exit\n";
  if (write(run.in, exitCommand, sizeof exitCommand - 1) < 0) std::abort();
  close(run.in);
  char buffer[4096];
  while (read(run.out, buffer, sizeof buffer) > 0) {
  }
  close(run.out);
  int status = 0;
  waitpid(run.pid, &status, 0);
}

void BM_StartToFirstPrompt(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestra_bench_startup";
  std::filesystem::create_directories(folder);
  setenv("KESTRA_INI_DIR", folder.c_str(), 1);
  {
    const Run first = start(folder, "NEW");
    waitForPrompt(first);
    finish(first);
  }
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    const Run run = start(folder, "OLD");
    waitForPrompt(run);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    finish(run);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartToFirstPrompt)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
