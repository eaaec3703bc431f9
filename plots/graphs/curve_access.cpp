// The curve's slot, vectors and legend, read for the graph and curve drawing.
#include "plots/graphs/curve_access.hpp"

#include <algorithm>

namespace kestra {

namespace {

// The store's position (0-based) of item ID, or -1.
int itemAt(const PictorValueStore& v, int id) {
  for (int i = 0; i < v.VSCNT; ++i) {
    if (v.VSID[static_cast<std::size_t>(i)] == id) return i;
  }
  return -1;
}

}  // namespace

PictorGraphData& pictorSelectedGraph() { return pictorState().graph(pictorState().words.SELSLT); }

int pictorCurveSlot(const PictorGraphData& graph, int curve) {
  const int n = std::clamp(graph.GNCRV, 0, PICTOR_GRAPH_CURVES);
  for (int i = 0; i < n; ++i) {
    if (graph.GCID[static_cast<std::size_t>(i)] == curve) return i + 1;
  }
  return 0;
}

int pictorCurveVector(int curve, PictorVector v) {
  if (curve < 1 || curve > PICTOR_CURVES) return -1;
  return pictorState().curves.CRVVEC[static_cast<std::size_t>(curve - 1)][static_cast<std::size_t>(v)];
}

std::string pictorCurveLegend(int curve) {
  if (curve < 1 || curve > PICTOR_CURVES) return {};
  return pictorField(pictorState().curves.CRVLEG[static_cast<std::size_t>(curve - 1)], PICTOR_TEXT_WIDTH);
}

int pictorVectorLength(int id) {
  const PictorValueStore& v = pictorState().values;
  const int i = itemAt(v, id);
  return i < 0 ? 0 : v.VSLEN[static_cast<std::size_t>(i)];
}

int pictorReadReals(int id, int first, std::span<float> values) {
  const PictorValueStore& v = pictorState().values;
  const int i = itemAt(v, id);
  if (i < 0 || v.VSKIND[static_cast<std::size_t>(i)] != PICTOR_VALUE_REALS) return -1;
  const int from = std::max(first, 1);
  const int n =
      std::clamp(v.VSLEN[static_cast<std::size_t>(i)] - from + 1, 0, static_cast<int>(values.size()));
  const auto begin = static_cast<std::size_t>(v.VSBEG[static_cast<std::size_t>(i)] - 1 + from - 1);
  std::copy_n(v.VSREAL.begin() + static_cast<std::ptrdiff_t>(begin), n, values.begin());
  return n;
}

bool pictorReadVector(int id, std::vector<float>& values) {
  values.assign(static_cast<std::size_t>(std::max(pictorVectorLength(id), 0)), 0.0F);
  const int n = pictorReadReals(id, 1, values);
  if (n < 0) {
    values.clear();
    return false;
  }
  values.resize(static_cast<std::size_t>(n));
  return true;
}

}  // namespace kestra
