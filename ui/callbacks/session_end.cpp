// The orderly end: close-down steps and the exit-on-terminate switch.
#include "ui/callbacks/session_end.hpp"

#include "platform/end_signals.hpp"
#include "platform/standard_output.hpp"
#include "ui/journal/journal_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace kestra {
namespace {

struct SessionEnd {
  bool exitOnTerminate = true;
  bool terminated = false;
  int exitCode = 0;
  bool endTaken = false;
  std::vector<std::function<void()>> steps;
  std::function<void(int)> exitHook;
};

SessionEnd& sessionEnd() {
  static SessionEnd state;
  return state;
}

}  // namespace

void TsAddCloseDownStep(std::function<void()> step) {
  if (step) sessionEnd().steps.push_back(std::move(step));
}

void TsTerminate() {
  SessionEnd& state = sessionEnd();
  if (state.terminated) return;
  // Set first: a step that fails and terminates again must not run the
  // steps twice.
  state.terminated = true;
  TsJnlClose();
  for (const auto& step : state.steps) step();
  if (state.exitOnTerminate) TsExit(state.exitCode);
}

void TsSetExitCode(int code) { sessionEnd().exitCode = code; }

int TsExitCode() { return sessionEnd().exitCode; }

void TsExit(int code) {
  const std::function<void(int)> hook = sessionEnd().exitHook;
  if (hook) {
    hook(code);
    return;
  }
  std::exit(code);
}

void TsSetExitHook(std::function<void(int code)> hook) { sessionEnd().exitHook = std::move(hook); }

void TsCloseDown() {
  sessionEnd().exitOnTerminate = false;
  TsTerminate();
}

bool TsTerminated() { return sessionEnd().terminated; }

bool TsEndRequested() {
  return !sessionEnd().endTaken && (platform::endSignal() != 0 || std::ferror(stdout) != 0);
}

bool TsTakeEndRequest() {
  if (!TsEndRequested()) return false;
  sessionEnd().endTaken = true;
  const int signal = platform::endSignal();
  platform::takeEndSignal();
  // Straight to standard error: standard output may be what failed, and
  // nothing of this may wait in a buffer.
  std::string text;
  if (signal != 0) {
    text = "Signal " + platform::signalName(signal) +
           " received: the session ends, and the model keeps its work.\n";
  } else {
    // The stream keeps only that it failed: one more line tells why.
    errno = 0;
    const int error = std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0 ? errno : 0;
    text = std::string("Standard output cannot be written") +
           (error != 0 ? std::string(" (") + std::strerror(error) + ")" : "") +
           ": the session ends, and the model keeps its work.\n";
  }
  platform::writeStandardStream(stderr, text);
  TsSetExitCode(1);
  return true;
}

void TsSessionEndReset() {
  std::function<void(int)> hook = std::move(sessionEnd().exitHook);
  sessionEnd() = SessionEnd{};
  sessionEnd().exitHook = std::move(hook);
}

}  // namespace kestra
