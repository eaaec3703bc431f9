// A curve's vectors and legend, read for the graph and curve drawing.
#include "plots/graphs/curve_access.hpp"

#include <algorithm>

#include "plots/graph_data/value_store.hpp"
#include "plots/state/pictor_state.hpp"

namespace kestra {

int pictorCurveVector(int curve, PictorVector v) {
  // Curve numbers start at 1 but index the list from 0, so the bounds must hold before curve - 1
  // is used.
  if (curve < 1 || curve > PICTOR_CURVES) return -1;
  return pictorState().curves.CRVVEC[static_cast<std::size_t>(curve - 1)][static_cast<std::size_t>(v)];
}

std::string pictorCurveLegend(int curve) {
  if (curve < 1 || curve > PICTOR_CURVES) return {};
  return pictorField(pictorState().curves.CRVLEG[static_cast<std::size_t>(curve - 1)], PICTOR_TEXT_WIDTH);
}

bool pictorReadVector(int id, std::vector<float>& values) {
  // DWWVLN counts items of either kind: a text item of 5 gives five zeros here, then DWWVGR sets
  // count 0 and status 2.
  values.assign(static_cast<std::size_t>(std::max(DWWVLN(id), 0)), 0.0F);
  int count = static_cast<int>(values.size());
  int status = 0;
  DWWVGR(id, 1, count, values, status);
  values.resize(static_cast<std::size_t>(std::max(count, 0)));
  if (status != 0) values.clear();
  // A real item of length 0 answers true with VALUES empty.
  return status == 0;
}

}  // namespace kestra
