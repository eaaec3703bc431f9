// How far the running computation has come, which the analysis reports and
// the windowed interface's interrupt box shows. It lives at the bottom so
// that the engine, which reports, and the window, which reads, both reach it
// without knowing each other.
#pragma once

namespace kestra {

// `done` of `total` steps (samples, simulations); total 0 when not known.
struct RunProgress {
  long long done = 0;
  long long total = 0;
};

// Reporting is two stores, cheap enough for every sample; the window reads
// it when it polls for the user's interrupt.
void reportRunProgress(long long done, long long total);
RunProgress runProgress();
void clearRunProgress();

}  // namespace kestra
