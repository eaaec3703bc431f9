#include "parallel/point_kinds.hpp"

#include <algorithm>
#include <memory>
#include <vector>

#include "analysis/derivatives/function_gradients.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/simulation/sampling/sample_plan.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {
namespace {

// The system function made ready once per working model, as a sampling run
// makes it ready once per run.
struct Prepared {
  std::vector<int> sequence;
  PlannedSystemFunction system;
};
std::unique_ptr<Prepared> g_prepared;

void systemFunction(std::span<const double> in, std::span<double> out, int& status) {
  if (!g_prepared) {
    g_prepared = std::make_unique<Prepared>();
    const int k = GTCXNR(2, 0);
    const int seq = GTCXSQ(2, 0);
    if (k > 0 && seq > 0) {
      const std::span<const int> s = IWS(seq, k);
      g_prepared->sequence.assign(s.begin(), s.end());
    }
    g_prepared->system.prepare(g_prepared->sequence, GTCXNV(2, 0));
  }
  std::vector<double> v(in.begin(), in.end());
  int nearest = 0;
  g_prepared->system.evaluate(0, v, nearest, out[0], out[1], out[2], status);
}

// A forward-difference point of a library function variable.
void libraryValue(std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  if (in.size() < 2) return;
  const int n = static_cast<int>(in[0]);
  const int nc = static_cast<int>(in[1]);
  if (n < 1 || n > Anptrb().NVAR || nc < 1 || in.size() < 2 + static_cast<std::size_t>(nc) ||
      out.size() < 2 * static_cast<std::size_t>(nc))
    return;
  const std::size_t unc = static_cast<std::size_t>(nc);
  std::vector<int> coords(unc);
  for (std::size_t j = 0; j < unc; ++j) coords[j] = static_cast<int>(in[2 + j]);
  std::vector<int> flags(unc, 0);
  libraryDifferencePoint(n, coords, in.subspan(2 + unc), out.first(unc), flags);
  for (std::size_t j = 0; j < unc; ++j) out[unc + j] = flags[j];
  status = std::ranges::any_of(flags, [](int f) { return f != 0; }) ? 1 : 0;
}

}  // namespace

void evaluatePointOfKind(PointKind kind, std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  switch (kind) {
    case PointKind::kSystemFunction:
      if (out.size() >= 3) systemFunction(in, out, status);
      break;
    case PointKind::kLibraryValue:
      libraryValue(in, out, status);
      break;
  }
}

void forgetPreparedPoints() { g_prepared.reset(); }

}  // namespace kestra
