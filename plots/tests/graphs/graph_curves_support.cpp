// Curves stored for the tests and sample pictures of the graph drawing.
#include "plots/tests/graph_curves_support.hpp"

#include <algorithm>

#include "plots/graphs/curve_access.hpp"
#include "plots/state/pictor_state.hpp"

namespace kestra::plotstest {

int storeReals(std::span<const float> values) {
  PictorValueStore& v = pictorState().values;
  const int n = static_cast<int>(values.size());
  if (v.VSCNT >= PICTOR_VALUE_ITEMS || v.VSRUSE + n > PICTOR_REAL_POOL) return -1;
  const auto i = static_cast<std::size_t>(v.VSCNT++);
  v.VSID[i] = v.VSNEXT++;
  v.VSBEG[i] = v.VSRUSE + 1;
  v.VSLEN[i] = n;
  v.VSKIND[i] = PICTOR_VALUE_REALS;
  v.VSWID[i] = 0;
  std::copy(values.begin(), values.end(), v.VSREAL.begin() + v.VSRUSE);
  v.VSRUSE += n;
  return v.VSID[i];
}

int addCurve3(std::span<const float> x, std::span<const float> y, std::span<const float> z,
              std::string_view legend, int kind) {
  PICTORSTATE& p = pictorState();
  PictorGraphData& g = pictorSelectedGraph();
  if (p.curves.CRVNXT > PICTOR_CURVES || g.GNCRV >= PICTOR_GRAPH_CURVES) return -1;
  const int curve = p.curves.CRVNXT++;
  auto& vectors = p.curves.CRVVEC[static_cast<std::size_t>(curve - 1)];
  vectors.fill(-1);
  vectors[PICTOR_VEC_X] = storeReals(x);
  vectors[PICTOR_VEC_Y] = storeReals(y);
  if (!z.empty()) vectors[PICTOR_VEC_Z] = storeReals(z);
  p.curves.CRVLEG[static_cast<std::size_t>(curve - 1)] = pictorField(legend, PICTOR_TEXT_WIDTH);
  const auto slot = static_cast<std::size_t>(g.GNCRV++);
  g.GCID[slot] = curve;
  g.GCKIND[slot] = kind;
  return curve;
}

int addCurve(std::span<const float> x, std::span<const float> y, std::string_view legend, int kind) {
  return addCurve3(x, y, {}, legend, kind);
}

}  // namespace kestra::plotstest
