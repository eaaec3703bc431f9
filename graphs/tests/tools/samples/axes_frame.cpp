// Case axes_frame: the default page (0.15..0.85 on both axes), x from 0 to
// 10 with step 2, y from -1 to 1 with step 0.5, each axis drawn afresh on
// its first side (x at the bottom with its ticks downward, y on the left
// with its ticks to the left) and on its second side (top, right; ticks
// outward). The default character height 0.025 gives ticks 0.0125 long.
#include "graphs/axes/axes.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

void drawAxesFrame() {
  using namespace kestra;
  DEFAX(0, 10, 2, 1);
  DEFAX(-1, 1, 0.5F, 2);
  AXIS(1, 1);
  AXIS(1, 2);
  AXIS(1, -1);
  AXIS(1, -2);
}

const kestra::graphsample::GraphSample axesFrame{
    "axes_frame", "x 0..10 step 2 and y -1..1 step 0.5 on all four sides", &drawAxesFrame};

}  // namespace
