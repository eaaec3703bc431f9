// Case charts_pie: a pie at page (0.5, 0.5) with radius 0.3 over the values
// 40, 25, 20, 10, 4.5 and 0.5 (percentages 40.0, 25.0, 20.0, 10.0, 4.5,
// 0.5), the first segment starting at 0 degrees and the segments following
// counter-clockwise: boundaries at 0, 144, 234, 306, 342, 358.2 and 360
// degrees. Default options (labels inside when they fit, otherwise outside
// with a filled arrow; label boxes framed; percentages with one decimal).
//   1 "Steel"     filled with fill code 1 (FILSEG): solid, its label on a
//                 box filled in colour 0 (white)
//   2 "Concrete"  outline only (HACSEG with a negative angle)
//   3 "Timber"    hatched at 45 degrees, the label box kept free
//   4 "Glass"     hatched at 135 degrees with one cross line (HACREP(1, 0,
//                 1, 0))
//   5 "Plastic"   outline only
//   6 "Other"     outline only; too narrow for its label, which stands
//                 outside with a leader and an arrow
#include <array>

#include "graphs/charts/hatching.hpp"
#include "graphs/charts/pies.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

void drawChartsPie() {
  using namespace kestra;
  DEFPIE(0.5F, 0.5F, 0.3F);
  const std::array<float, 6> values{40, 25, 20, 10, 4.5F, 0.5F};
  PIEDEF(values, 6);
  FILSEG(1, "Steel", 1);
  HACSEG(2, "Concrete", -1);
  HACSEG(3, "Timber", 45);
  HACREP(1, 0, 1, 0);
  HACSEG(4, "Glass", 135);
  HACREP(1, 0, 0, 0);
  HACSEG(5, "Plastic", -1);
  HACSEG(6, "Other", -1);
}

const kestra::graphsample::GraphSample chartsPie{
    "charts_pie", "six segments filled, hatched and empty with labels inside and outside", &drawChartsPie};

}  // namespace
