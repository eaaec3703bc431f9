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
  std::vector<std::function<void()>> steps;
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
  for (const auto& step : state.steps) step();
  TsJnlClose();
  if (state.exitOnTerminate) std::exit(0);
}

void TsCloseDown() {
  sessionEnd().exitOnTerminate = false;
  TsTerminate();
}

bool TsTerminated() { return sessionEnd().terminated; }

void TsSessionEndReset() { sessionEnd() = SessionEnd{}; }

}  // namespace kestra
