// Blanking areas of the graph library.
#include "graphs/frame/blanking.hpp"

#include <algorithm>

#include "graphics/core/grip_errors.hpp"
#include "graphs/frame/graph_state.hpp"

namespace kestra {

namespace {

constexpr int kTooManyBlankedAreas = 672;  // error 67, severity 2: too many blanked areas

}  // namespace

int BLAADD(std::span<const float> x, std::span<const float> y, int n) {
  GraphBlanking& b = graphState().blanking;
  // A polygon without points has no box to store; one longer than the tables
  // it comes in would be read past their end.
  if (n < 1 || static_cast<std::size_t>(n) > std::min(x.size(), y.size())) return 1;
  // Two entries of every area hold its bounding box.
  if (b.areaCount >= GRAPH_BLANK_AREAS || n + b.pointsUsed > GRAPH_BLANK_ENTRIES - 2) {
    if (!b.overflowReported) {
      b.overflowReported = true;
      ERRREP(kTooManyBlankedAreas, b.areaCount - GRAPH_BLANK_AREAS);
    }
    return 1;
  }
  const auto area = static_cast<std::size_t>(b.areaCount);
  ++b.areaCount;
  b.kind[area] = 1;
  b.first[area] = b.pointsUsed + 1;  // 1-based entry number
  b.count[area] = n;
  b.active[area] = true;
  const auto points = static_cast<std::size_t>(n);
  const auto [xMin, xMax] = std::minmax_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(points));
  const auto [yMin, yMax] = std::minmax_element(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(points));
  auto entry = static_cast<std::size_t>(b.pointsUsed);
  b.x[entry] = *xMin;
  b.y[entry] = *yMin;
  b.x[entry + 1] = *xMax;
  b.y[entry + 1] = *yMax;
  entry += 2;
  std::copy_n(x.begin(), points, b.x.begin() + static_cast<std::ptrdiff_t>(entry));
  std::copy_n(y.begin(), points, b.y.begin() + static_cast<std::ptrdiff_t>(entry));
  b.pointsUsed += n + 2;
  return 0;
}

int BLACHK(std::span<const float> x, std::span<const float> y, int n, int mode) {
  if (mode != 0) {
    BLAADD(x, y, n);
    return 0;
  }
  return 1;
}

}  // namespace kestra
