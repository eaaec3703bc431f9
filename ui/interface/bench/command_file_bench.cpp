// Replaying a command file of 10 000 lines on the toy menu: the rate at
// which the line mode reads, echoes, walks and journals commands (an
// engineer's command files are replayed on every change of a design). The
// output goes to /dev/null; the items processed are the file's lines.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/command_line.hpp"
#include "base/messages/messages.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/interface/interface.hpp"
#include "ui/interface/tests/toy/toy_menu.hpp"
#include "ui/line_mode/line_mode.hpp"
#include "ui/session/tessel_frame.hpp"

namespace {

constexpr int kLines = 10000;

void BM_ReplayCommandFile(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "kestra_bench_commands.jnl";
  {
    std::ofstream out(file);
    for (int i = 0; i < kLines; ++i) out << "create event e" << i << ' ' << i << ".5\n";
  }
  kestra::TsSetExitHook([](int) {});
  int nstars = 5;
  int mstaru = 5;
  kestra::ALERTS(0, nstars, mstaru);
  std::vector<const char*> args = {"TOY", "/INTERFACE=LINE"};
  kestra::CmdArgParse("TOY", args);
  kestra::TsInstallInterface(kestra::menuTextReader(kestra::kToyMenu));
  std::vector<char*> argv = {const_cast<char*>("TOY"), const_cast<char*>("/INTERFACE=LINE"), nullptr};
  kestra::TsInit(2, argv.data());
  const std::string command = "@'" + file.string() + "'";
  // The program's output goes to /dev/null while it runs; the benchmark's
  // own report goes to the standard output afterwards.
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  for (auto _ : state) kestra::TsProcessLine(command);
  std::fflush(stdout);
  dup2(saved, 1);
  close(null);
  close(saved);
  state.SetItemsProcessed(state.iterations() * kLines);
  std::filesystem::remove(file);
}
BENCHMARK(BM_ReplayCommandFile)->Unit(benchmark::kMillisecond);

}  // namespace
