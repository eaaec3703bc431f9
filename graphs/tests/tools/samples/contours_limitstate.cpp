// Case contours_limitstate: the limit-state function g = 3 - x - y^2 / 4 of
// two standard variables on x in [-1, 5], y in [-4, 4], sampled on a 61 x 81
// grid over the default page area (page x = 0.15 + 0.7 (x + 1) / 6, page
// y = 0.15 + 0.7 (y + 4) / 8), contoured at -2, 0, 2 in line type 1 with the
// default labels. Each line is the parabola x = 3 - c - y^2 / 4, open, from
// the page area's top or right edge to its bottom or right edge.
#include <vector>

#include "graphs/contours/contours.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

void sampleLimitState() {
  const int nx = 61;
  const int ny = 81;
  std::vector<float> z(static_cast<std::size_t>(nx * ny));
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) {
      const float x = -1.0F + 0.1F * static_cast<float>(i);
      const float y = -4.0F + 0.1F * static_cast<float>(j);
      z[static_cast<std::size_t>(i + j * nx)] = 3.0F - x - y * y / 4.0F;
    }
  }
  std::vector<float> work(20000);
  kestra::PLOCON(z, nx, ny, -2.0F, 2.0F, 2.0F, 1, work, static_cast<int>(work.size()));
}

const kestra::graphsample::GraphSample contoursLimitState{
    "contours_limitstate", "g = 3 - x - y^2/4 on a 61 x 81 grid at -2, 0, 2 with labels", &sampleLimitState};

}  // namespace
