// Cases of labelled axes, titles and grids on the default page (0.15..0.85
// on both axes) with the default characters (0.0125 wide, 0.025 high):
//
// axes_labels_linear: x 0..10 step 2 and y -1..1 step 0.5 on their first
//   sides, labelled in the automatic format (AXALAB) and titled "DISTANCE"
//   and "FORCE"; the x axis again on its second side with labels in the
//   CENTRE annotation mode.
// axes_labels_decade: decade axes from tables of exponents (DEFAXX): x from
//   -2 to 3, y from 0 to 3, labelled with the powers of ten (AXXLAB).
// axes_grids: x 0..10 step 2 with a linear grid of two lines per interval
//   (AXGRD(2, 1)); y a decade axis 0..2 with a decade grid of nine lines per
//   decade in line type 3 (AXGGRD(9, 3)).
// axes_labels_crowded: x 0..100000 step 10000: the labels do not fit
//   between the ticks and are written slanted; y 0..1 step 0.25.
#include <array>

#include "graphs/axes/axes.hpp"
#include "graphs/axes/grids.hpp"
#include "graphs/axes/labels.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

using namespace kestra;

void drawLabelsLinear() {
  DEFAX(0, 10, 2, 1);
  DEFAX(-1, 1, 0.5F, 2);
  AXIS(1, 1);
  AXALAB();
  AXTIT("DISTANCE");
  AXIS(1, 2);
  AXALAB();
  AXTIT("FORCE");
  AXANOT("CENTRE", 1);
  AXIS(1, -1);
  AXALAB();
}

void drawLabelsDecade() {
  const std::array<float, 3> xs = {-1.5F, 0.2F, 2.7F};
  const std::array<float, 2> ys = {0.0F, 3.0F};
  DEFAXX(xs, 3, 1);
  DEFAXX(ys, 2, 2);
  AXIS(1, 1);
  AXXLAB();
  AXIS(1, 2);
  AXXLAB();
}

void drawGrids() {
  DEFAX(0, 10, 2, 1);
  DEFAX(0, 2, 1, 2);
  AXIS(1, 1);
  AXGRD(2, 1);
  AXIS(1, 2);
  AXGGRD(9, 3);
}

void drawLabelsCrowded() {
  DEFAX(0, 100000, 10000, 1);
  DEFAX(0, 1, 0.25F, 2);
  AXIS(1, 1);
  AXALAB();
  AXIS(1, 2);
  AXALAB();
}

const kestra::graphsample::GraphSample labelsLinear{
    "axes_labels_linear", "linear axes with automatic labels, titles and centred labels on top",
    &drawLabelsLinear};
const kestra::graphsample::GraphSample labelsDecade{
    "axes_labels_decade", "decade axes labelled with powers of ten", &drawLabelsDecade};
const kestra::graphsample::GraphSample grids{"axes_grids", "a linear grid on x and a decade grid on y",
                                             &drawGrids};
const kestra::graphsample::GraphSample labelsCrowded{
    "axes_labels_crowded", "x labels too wide for their ticks, written slanted", &drawLabelsCrowded};

}  // namespace
