// The orderly end: close-down steps and the exit-on-terminate switch.
#include "ui/callbacks/session_end.hpp"

#include "ui/journal/journal_file.hpp"

#include <cstdlib>
#include <utility>
#include <vector>

namespace kestra {
namespace {

struct SessionEnd {
  bool exitOnTerminate = true;
  bool terminated = false;
  int exitCode = 0;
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

void TsSessionEndReset() {
  std::function<void(int)> hook = std::move(sessionEnd().exitHook);
  sessionEnd() = SessionEnd{};
  sessionEnd().exitHook = std::move(hook);
}

}  // namespace kestra
