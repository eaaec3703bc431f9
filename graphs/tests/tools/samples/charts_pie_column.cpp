// Case charts_pie_column: a pie at page (0.45, 0.5) with radius 0.25 over
// twelve values 30, 20, 15, 10, 8, 6, 4, 3, 2, 1, 0.6 and 0.4 (sum 100),
// every segment moved out by 0.01 (EXP), all labels outside (INS 0) with
// open arrow heads (ARROW 2) and their near sides in a column at 0.35 from
// the centre (JUS), so at page x 0.8 right of the pie and 0.1 left of it;
// the segments alternately hatched at 30 and 120 degrees and filled with
// code 1.
#include <array>

#include "graphs/charts/pies.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

void drawChartsPieColumn() {
  using namespace kestra;
  DEFPIE(0.45F, 0.5F, 0.25F);
  const std::array<float, 12> values{30, 20, 15, 10, 8, 6, 4, 3, 2, 1, 0.6F, 0.4F};
  PIEDEF(values, 12);
  const std::array<int, 1> on{1};
  PIESET("EXP", on, std::array<float, 1>{0.01F});
  PIESET("INS", std::array<int, 1>{0}, {});
  PIESET("ARROW", std::array<int, 1>{2}, {});
  PIESET("JUS", on, std::array<float, 1>{0.35F});
  const std::array<const char*, 12> names{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"};
  for (int k = 1; k <= 12; ++k) {
    if (k % 3 == 0) {
      FILSEG(k, names[k - 1], 1);
    } else {
      HACSEG(k, names[k - 1], k % 3 == 1 ? 30.0F : 120.0F);
    }
  }
}

const kestra::graphsample::GraphSample chartsPieColumn{
    "charts_pie_column", "twelve exploded segments labelled outside in two columns", &drawChartsPieColumn};

}  // namespace
