// How far the running computation has come, which the analysis reports and
// the windowed interface's interrupt box shows. It lives at the bottom so
// that the engine, which reports, and the window, which reads, both reach it
// without knowing each other.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// `done` of `total` steps (samples, simulations, directions); total 0 when
// not known. `evaluations` counts the points evaluated since the method
// began, which moves for every method, the searches (FORM, SORM) too, whose
// steps have no known number. `what` names the method ("Design point
// simulation"), empty where none was named.
struct RunProgress {
  long long done = 0;
  long long total = 0;
  long long evaluations = 0;
  std::string what;
};

// Reporting is two stores; the window reads it when it polls for the
// user's interrupt, on its own clock. The sampling methods (MCPRGO, AOSGO,
// MCDGO, LHSGO, DSGO, DPSGO) report alike: the steps taken when a step ends
// its block (the steps drawn and dealt out or evaluated together; a step
// evaluated here on its own is a block of its own), and the steps taken where
// the run stops or is interrupted.
void reportRunProgress(long long done, long long total);
// A method begins: its name, the steps done before (a continued run) and
// the steps it will stop after; the evaluations count from 0.
void startRunProgress(std::string_view what, long long done, long long total);
// One more point evaluated.
void countRunEvaluation();
RunProgress runProgress();
void clearRunProgress();

}  // namespace kestra
