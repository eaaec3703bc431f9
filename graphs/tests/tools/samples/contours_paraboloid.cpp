// Cases contours_paraboloid and contours_hole: z = x^2 + y^2 on [-1, 1] x
// [-1, 1] sampled on a 41 x 41 grid, mapped onto the default page area
// (0.15..0.85 on both axes, so the page point of (x, y) is 0.5 + 0.35 (x, y)),
// contoured at the levels 0.15, 0.45, 0.75 in line type 1 with the default
// labels (each level's own number format, no fill, no frame, the default
// character size). The rings have the page radii 0.35 sqrt(c).
// contours_hole: the same with the grid points of 0.1 <= x <= 0.5,
// -0.5 <= y <= 0.5 undefined (1.0e30); the lines end at the cells touching
// them and nothing is drawn over the hole.
#include <vector>

#include "graphs/contours/contours.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

constexpr int kSampleGrid = 41;

std::vector<float> sampleParaboloid(bool hole) {
  std::vector<float> z(kSampleGrid * kSampleGrid);
  for (int j = 0; j < kSampleGrid; ++j) {
    for (int i = 0; i < kSampleGrid; ++i) {
      const float x = -1.0F + 0.05F * static_cast<float>(i);
      const float y = -1.0F + 0.05F * static_cast<float>(j);
      const bool missing = hole && i >= 22 && i <= 30 && j >= 10 && j <= 30;
      z[static_cast<std::size_t>(i + j * kSampleGrid)] = missing ? 1.0e30F : x * x + y * y;
    }
  }
  return z;
}

void sampleContours(bool hole) {
  const std::vector<float> z = sampleParaboloid(hole);
  std::vector<float> work(20000);
  kestra::PLOCON(z, kSampleGrid, kSampleGrid, 0.15F, 0.75F, 0.3F, 1, work, static_cast<int>(work.size()));
}

const kestra::graphsample::GraphSample contoursParaboloid{
    "contours_paraboloid", "x^2 + y^2 on a 41 x 41 grid at 0.15, 0.45, 0.75 with labels",
    [] { sampleContours(false); }};
const kestra::graphsample::GraphSample contoursHole{
    "contours_hole", "the paraboloid with undefined values over 0.1..0.5 x -0.5..0.5",
    [] { sampleContours(true); }};

}  // namespace
