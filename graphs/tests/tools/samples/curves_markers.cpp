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
#include <cmath>
#include <limits>
#include <vector>

#include "graphics/geometry/lines.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/axes/axes.hpp"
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

const graphsample::GraphSample curvesMarkers{
    "curves_markers", "all 90 marker numbers and the filled 100..107", &drawCurvesMarkers};
const graphsample::GraphSample curvesPlomar{"curves_plomar", "filled squares at data points, two missing",
                                            &drawCurvesPlomar};
const graphsample::GraphSample curvesLegend{"curves_legend", "three legend entries", &drawCurvesLegend};

}  // namespace
