// The limit state that the searches of a directional simulation walk.
#include "analysis/simulation/directional/directional_limit_state.hpp"

#include <algorithm>

#include "analysis/evaluation/event_values.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/setup/working_model.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {

namespace {

// ±(2^53 - 1)·2^459, the largest double below 2^512: products of two
// function values stay finite in the sign tests of the search.
constexpr double kValueBound = 1.3407807929942596e154;

double bounded(double v) { return std::clamp(v, -kValueBound, kValueBound); }

// The system function of the directional run in progress, which every point
// along the directions asks for; null outside a run. The run gives its real
// work area back when it ends, the event value blocks with it, so the plan's
// last point needs no walk.
PlannedSystemFunction* g_runSystem = nullptr;

}  // namespace

RunSystemScope::RunSystemScope(std::span<const int> sequence, int nv) : outer_(g_runSystem) {
  system_.prepare(sequence, nv);
  g_runSystem = &system_;
}

RunSystemScope::~RunSystemScope() { g_runSystem = outer_; }

double DSGVAL(int nv, std::span<double> point, int& nearest, double& condition, int& status) {
  const int n = GTCXNR(2, 0);
  const std::span<const int> sequence = IWS(GTCXSQ(2, 0), std::max(n, 1)).subspan(0, lengthOf(n));
  double value = 0.0;
  double value2 = 0.0;
  double value3 = 0.0;
  status = 0;
  if (g_runSystem != nullptr && g_runSystem->nv() == nv) {
    g_runSystem->evaluate(1, point, nearest, value, value2, value3, status);
  } else {
    SYFCTU(1, nv, point, sequence, nearest, value, value2, value3, status);
  }
  if (status == RUN_INTERRUPTED) return 0.0;
  const ANPTRB& pb = Anptrb();
  condition = ISTOPC() ? bounded(value3 * pb.CDS.FSCAL) : 0.0;
  return bounded(value * pb.DS.FSCAL);
}

}  // namespace kestra
