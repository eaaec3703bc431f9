// Cases surface_*: surfaces drawn with hidden lines by PLOMA3 on the default
// page (0.15..0.85 for all three axes), as check_surface.py knows them:
//   surface_peak         a peak in front of a ridge on a 25 x 25 grid over
//                        x, y in [-1, 1]: z = exp(-(x^2 + (y + 0.45)^2) / 0.08)
//                        + 0.9 exp(-(y - 0.4)^2 / 0.02), seen from azimuth
//                        20 and elevation 20 degrees, parallel projection;
//   surface_perspective  the same seen from 4 units away (distance factor
//                        0.25), with two straight lines drawn over it by the
//                        line entry: (-0.9, 0, 0.55) to (0.9, 0.05, 0.55) and
//                        (-0.8, -0.45, 0.5) to (0.8, -0.4, 0.5);
//   surface_hole         the peak and ridge with a block of missing values
//                        (rows 16..19, columns 8..11: undefined, NaN and
//                        infinite) from the default view;
//   surface_degenerate   a matrix over an empty x range (0 to 0): refused
//                        with a warning, nothing drawn.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "graphics/geometry/transformations.hpp"
#include "graphs/surface/hidden_lines.hpp"
#include "graphs/surface/surface_plot.hpp"
#include "graphs/surface/surface_view.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

constexpr int kSurfaceSampleN = 25;

std::vector<float> surfacePeakValues() {
  std::vector<float> z(static_cast<std::size_t>(kSurfaceSampleN * kSurfaceSampleN));
  for (int j = 0; j < kSurfaceSampleN; ++j) {
    for (int i = 0; i < kSurfaceSampleN; ++i) {
      const double x = -1.0 + 2.0 * i / (kSurfaceSampleN - 1);
      const double y = -1.0 + 2.0 * j / (kSurfaceSampleN - 1);
      z[static_cast<std::size_t>(i + kSurfaceSampleN * j)] =
          static_cast<float>(std::exp(-(x * x + (y + 0.45) * (y + 0.45)) / 0.08) +
                             0.9 * std::exp(-(y - 0.4) * (y - 0.4) / 0.02));
    }
  }
  return z;
}

std::vector<std::int32_t>& surfaceSampleMap() {
  static std::vector<std::int32_t> map(
      static_cast<std::size_t>(kestra::surfaceWorkLength(kSurfaceSampleN, kSurfaceSampleN)));
  return map;
}

void drawSurfacePeak() {
  using namespace kestra;
  const std::vector<float> z = surfacePeakValues();
  VUAND(20.0F, 20.0F, 0.0F);
  PLOMA3(z, kSurfaceSampleN, kSurfaceSampleN, -1.0F, 1.0F, -1.0F, 1.0F, surfaceSampleMap());
}

void drawSurfacePerspective() {
  using namespace kestra;
  const std::vector<float> z = surfacePeakValues();
  VUAND(20.0F, 20.0F, 0.25F);
  PLOMA3(z, kSurfaceSampleN, kSurfaceSampleN, -1.0F, 1.0F, -1.0F, 1.0F, surfaceSampleMap());
  BGNTRN();
  M3TRN();
  M3LIN(-0.9F, 0.0F, 0.55F, 0, z, kSurfaceSampleN, surfaceSampleMap());
  M3LIN(0.9F, 0.05F, 0.55F, 1, z, kSurfaceSampleN, surfaceSampleMap());
  M3LIN(-0.8F, -0.45F, 0.5F, 0, z, kSurfaceSampleN, surfaceSampleMap());
  M3LIN(0.8F, -0.4F, 0.5F, 1, z, kSurfaceSampleN, surfaceSampleMap());
  ENDTRN();
}

void drawSurfaceHole() {
  using namespace kestra;
  std::vector<float> z = surfacePeakValues();
  const std::array<float, 3> missing{1.0e30F, std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity()};
  for (int j = 8; j <= 11; ++j) {
    for (int i = 16; i <= 19; ++i) {
      z[static_cast<std::size_t>(i - 1 + kSurfaceSampleN * (j - 1))] =
          missing[static_cast<std::size_t>((i + j) % 3)];
    }
  }
  PLOMA3(z, kSurfaceSampleN, kSurfaceSampleN, -1.0F, 1.0F, -1.0F, 1.0F, surfaceSampleMap());
}

void drawSurfaceDegenerate() {
  using namespace kestra;
  const std::vector<float> z(9, 1.0F);
  std::array<std::int32_t, 1> map{};
  PLOMA3(z, 3, 3, 0.0F, 0.0F, 0.0F, 1.0F, map);
}

const kestra::graphsample::GraphSample surfacePeak{
    "surface_peak", "a peak in front of a ridge, hidden lines removed, parallel view", &drawSurfacePeak};
const kestra::graphsample::GraphSample surfacePerspective{
    "surface_perspective", "the peak and ridge in perspective with two lines over it",
    &drawSurfacePerspective};
const kestra::graphsample::GraphSample surfaceHole{"surface_hole", "the peak and ridge with missing values",
                                                   &drawSurfaceHole};
const kestra::graphsample::GraphSample surfaceDegenerate{
    "surface_degenerate", "a matrix over an empty x range, refused", &drawSurfaceDegenerate};

}  // namespace
