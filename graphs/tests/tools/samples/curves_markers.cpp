// The marker and legend cases, on the default page (0.15..0.85 on both
// axes).
//
// curves_markers: every marker number 0..89 by MARDRW, 10 to a row: number
//   m at page x = 0.1 + 0.08 (m mod 10), y = 0.9 - 0.08 (m div 10), size 0.04
//   page units; then the filled forms 100..107 in a last row at y = 0.1.
// curves_plomar: x from 0 to 10 (step 2), y from 0 to 10 (step 2); markers
//   of type 45 (filled large square) by PLOMAR at (1, 1), (3, 3), ...,
//   (9, 9), with the points at x = 5 (NaN) and x = 7 (1.0e30) missing;
//   marker size 0.02 normalised-device units (the package's); then type 4
//   (open cross) at (1, 9), (9, 1).
// curves_legend: characters 0.02 wide and 0.03 high, marker size 0.015; at
//   (0.2, 0.7) the entries TABLEG(1, -1, "Line only"), TABLEG(1, 5,
//   "Line and square"), TABLEG(0, 45, "Filled square alone"), each the next
//   entry 1.5 character heights below the one before.
// curves_graph: a whole graph: x from 0 to 10 (step 2) and y from -1.5 to
//   1.5 (step 0.5) drawn at the bottom and on the left with their labels
//   (AXALAB); y = sin(x) through 401 points; filled circles (type 47, the
//   package's size 0.015) on the curve at x = 0.5, 1.5, ..., 9.5; at (0.6,
//   0.8) the legend entry TABLEG(1, 47, "sin x") in characters 0.015 wide
//   and 0.02 high.
#include <cmath>
#include <limits>
#include <vector>

#include "graphics/geometry/lines.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/axes/labels.hpp"
#include "graphs/curves/curves.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

using namespace kestra;

void drawCurvesMarkers() {
  for (int m = 0; m < 90; ++m) {
    float size = 0.04F;
    MARDRW(m, 0.1F + 0.08F * static_cast<float>(m % 10), 0.9F - 0.08F * static_cast<float>(m / 10), size);
  }
  for (int m = 100; m < 108; ++m) {
    float size = 0.04F;
    MARDRW(m, 0.1F + 0.08F * static_cast<float>(m - 100), 0.1F, size);
  }
}

void drawCurvesPlomar() {
  DEFAX(0, 10, 2, 1);
  DEFAX(0, 10, 2, 2);
  MSIZE(0.02F);
  std::vector<float> x{1, 3, 5, 7, 9};
  std::vector<float> y{1, 3, std::numeric_limits<float>::quiet_NaN(), 1.0e30F, 9};
  PLOMAR(x, y, 5, 45);
  const std::vector<float> cx{1, 9};
  const std::vector<float> cy{9, 1};
  PLOMAR(cx, cy, 2, 4);
}

void drawCurvesLegend() {
  CSIZES(0.02F, 0.03F);
  MSIZE(0.015F);
  LINE(0.2F, 0.7F, 0);
  TABLEG(1, -1, "Line only");
  TABLEG(1, 5, "Line and square");
  TABLEG(0, 45, "Filled square alone");
}

void drawCurvesGraph() {
  DEFAX(0, 10, 2, 1);
  DEFAX(-1.5F, 1.5F, 0.5F, 2);
  AXIS(1, 1);
  AXALAB();
  AXIS(1, 2);
  AXALAB();
  std::vector<float> x(401);
  std::vector<float> y(401);
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = 10.0F * static_cast<float>(i) / 400.0F;
    y[i] = std::sin(x[i]);
  }
  PLOTAB(x, y, 401, 1);
  std::vector<float> mx(10);
  std::vector<float> my(10);
  for (std::size_t i = 0; i < mx.size(); ++i) {
    mx[i] = 0.5F + static_cast<float>(i);
    my[i] = std::sin(mx[i]);
  }
  MSIZE(0.015F);
  PLOMAR(mx, my, 10, 47);
  CSIZES(0.015F, 0.02F);
  LINE(0.6F, 0.8F, 0);
  TABLEG(1, 47, "sin x");
}

const graphsample::GraphSample curvesMarkers{
    "curves_markers", "all 90 marker numbers and the filled 100..107", &drawCurvesMarkers};
const graphsample::GraphSample curvesPlomar{"curves_plomar", "filled squares at data points, two missing",
                                            &drawCurvesPlomar};
const graphsample::GraphSample curvesLegend{"curves_legend", "three legend entries", &drawCurvesLegend};
const graphsample::GraphSample curvesGraph{"curves_graph", "axes, a sine with markers on it and its legend",
                                           &drawCurvesGraph};

}  // namespace
