// The curve cases: curves through tables onto the default page (0.15..0.85
// on both axes).
//
// curves_sine: x from 0 to 10 (step 2), y from -1.5 to 1.5 (step 0.5); the
//   curve y = sin(x) through 401 points in line type 1, framed by PLOREC
//   along the page interval.
// curves_gaps: the same axes; the line y = 0.25 x - 1.25 through the 41
//   points x = 0, 0.25, ..., 10 with missing values at x = 2.5 (1.0e30),
//   5 (NaN), 7.5 (+infinity) and 8.75 (-infinity), x itself missing
//   (1.0e30) at 1.25; a second line y = 1.2 with every other value missing
//   (only isolated points: nothing drawn).
// curves_graph: a whole graph on the axes of curves_sine, drawn at the
//   bottom and on the left with their labels (AXALAB); the sine of
//   curves_sine; filled circles (type 47, the package's size 0.015) on the
//   curve at x = 0.5, 1.5, ..., 9.5; at (0.6, 0.8) the legend entry
//   TABLEG(1, 47, "sin x") in characters 0.015 wide and 0.02 high.
// curves_limit: the sine of curves_sine, then a curve of 10001 points, one
//   more than a table may hold: the run ends with the package's error
//   report (error 11, routine 621, argument 3, value 10001) after the first
//   curve is on the page.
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

void curvesAxes() {
  DEFAX(0, 10, 2, 1);
  DEFAX(-1.5F, 1.5F, 0.5F, 2);
}

void curvesSineCurve() {
  std::vector<float> x(401);
  std::vector<float> y(401);
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = 10.0F * static_cast<float>(i) / 400.0F;
    y[i] = std::sin(x[i]);
  }
  PLOTAB(x, y, 401, 1);
}

void drawCurvesSine() {
  curvesAxes();
  curvesSineCurve();
  PLOREC(0.15F, 0.85F, 0.15F, 0.85F, 1);
}

void drawCurvesGaps() {
  curvesAxes();
  std::vector<float> x(41);
  std::vector<float> y(41);
  std::vector<float> level(41);
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = 0.25F * static_cast<float>(i);
    y[i] = 0.25F * x[i] - 1.25F;
    level[i] = i % 2 == 0 ? 1.2F : 1.0e30F;
  }
  x[5] = 1.0e30F;
  y[10] = 1.0e30F;
  y[20] = std::numeric_limits<float>::quiet_NaN();
  y[30] = std::numeric_limits<float>::infinity();
  y[35] = -std::numeric_limits<float>::infinity();
  PLOTAB(x, y, 41, 1);
  std::vector<float> xs(41);
  for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = 0.25F * static_cast<float>(i);
  PLOTAB(xs, level, 41, 1);
}

void drawCurvesGraph() {
  curvesAxes();
  AXIS(1, 1);
  AXALAB();
  AXIS(1, 2);
  AXALAB();
  curvesSineCurve();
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

void drawCurvesLimit() {
  curvesAxes();
  curvesSineCurve();
  std::vector<float> x(10001, 5.0F);
  std::vector<float> y(10001, 0.0F);
  PLOTAB(x, y, 10001, 1);
}

const graphsample::GraphSample curvesSine{"curves_sine", "y = sin(x) through 401 points, framed",
                                          &drawCurvesSine};
const graphsample::GraphSample curvesGaps{
    "curves_gaps", "a line with missing values (1.0e30, NaN, infinities) and one of isolated points",
    &drawCurvesGaps};
const graphsample::GraphSample curvesLimit{"curves_limit", "a sine, then a curve of 10001 points (refused)",
                                           &drawCurvesLimit};
const graphsample::GraphSample curvesGraph{"curves_graph", "axes, a sine with markers on it and its legend",
                                           &drawCurvesGraph};

}  // namespace
