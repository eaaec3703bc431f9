// Case charts_bars: x from 0 to 10 (step 1) and y from 0 to 100 (step 10)
// on the default page (0.15..0.85), both axes drawn on their first side.
// Vertical bars one x unit wide, standing from the start to the end value:
//   x 1.5:  0..30  empty (PLOBAR)
//   x 3.5:  0..80  hatched at 45 degrees (HACBAR), single lines 2 mm apart
//   x 5.5:  0..U   the undefined value: not drawn
//   x 7.5:  0..55  filled with fill code 1 (FILBAR), no outline
//   x 9.0:  10..45 hatched at 0 degrees in groups of two lines with one
//                  cross line (HACREP(2, 0.3, 1, 0))
// Horizontal bars on the y axis, 6 y units thick, from x 0:
//   y 92:   0..4   hatched at 45 degrees on axis 2 (so at 135 degrees)
// Legend at page (0.6, 0.97) downward: a hatched box (BARLEG, size 0.05,
// 45 degrees) with "Hatched", then a filled box (FILLEG, code 1) "Filled".
#include <array>

#include "graphics/geometry/lines.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/charts/bars.hpp"
#include "graphs/charts/hatching.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

void drawChartsBars() {
  using namespace kestra;
  DEFAX(0, 10, 1, 1);
  DEFAX(0, 100, 10, 2);
  AXIS(1, 1);
  AXIS(1, 2);
  const float u = UNDEF();
  const std::array<float, 1> empty{1.5F};
  const std::array<float, 1> zero{0};
  PLOBAR(empty, zero, std::array<float, 1>{30}, 1, 1.0F, 1);
  const std::array<float, 2> hatched{3.5F, 5.5F};
  HACBAR(hatched, std::array<float, 2>{0, 0}, std::array<float, 2>{80, u}, 2, 1.0F, 45.0F, 1);
  FILBAR(std::array<float, 1>{7.5F}, zero, std::array<float, 1>{55}, 1, 1.0F, 1, 1);
  HACREP(2, 0.3F, 1, 0);
  HACBAR(std::array<float, 1>{9}, std::array<float, 1>{10}, std::array<float, 1>{45}, 1, 1.0F, 0.0F, 1);
  HACREP(1, 0, 0, 0);
  HACBAR(std::array<float, 1>{92}, zero, std::array<float, 1>{4}, 1, 6.0F, 45.0F, 2);
  LINE(0.6F, 0.97F, 0);
  BARLEG(0.05F, 45.0F, "Hatched");
  FILLEG(0.05F, 1, "Filled");
}

const kestra::graphsample::GraphSample chartsBars{
    "charts_bars", "empty, hatched, undefined, filled and cross-hatched bars with a legend", &drawChartsBars};

}  // namespace
