// The progress of the running computation.
#include "base/run_progress.hpp"

namespace kestra {

namespace {
RunProgress g_runProgress;
}  // namespace

void reportRunProgress(long long done, long long total) { g_runProgress = RunProgress{done, total}; }

RunProgress runProgress() { return g_runProgress; }

void clearRunProgress() { g_runProgress = RunProgress{}; }

}  // namespace kestra
