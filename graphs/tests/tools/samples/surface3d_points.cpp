// Cases surface3d_* made from data: matrices resampled from an irregular
// grid (IRRMAT) or spread from scattered points (PTSMAT), drawn as surfaces
// in the box of surface3d_axes.cpp (x 0..4, y 0..3, z 0..1, azimuth 35,
// elevation 25, parallel), as check_surface3d.py knows them. The data are
// values of f(x, y) = 0.25 + 0.6 exp(-((x - 2)^2 + (y - 1.5)^2) / 0.8).
//   surface3d_scattered  f at 150 points (x, y) = (4 h2(k), 3 h3(k)),
//                        k = 1..150, h2 and h3 the radical inverses in base
//                        2 and 3 (the Halton points), spread by PTSMAT onto
//                        a 24 x 24 grid (twice the rounded square root of
//                        the number of points);
//   surface3d_irregular  f on the irregular grid x = 0, 0.3, 0.9, 1.6, 2,
//                        2.5, 3.1, 3.6, 4 and y = 0, 0.5, 1.2, 1.5, 1.9, 2.6,
//                        3, resampled by IRRMAT onto an 18 x 14 grid;
//   surface3d_oneline    f at 12 points all on the line x = 2 (y = 0.25 k,
//                        k = 0..11): PTSMAT over an x range of no extent
//                        (2 to 2) gives a matrix alike in every column,
//                        which PLOMA3 then refuses with a warning.
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphs/axes/axes.hpp"
#include "graphs/matrices/matrices_from_data.hpp"
#include "graphs/surface/hidden_lines.hpp"
#include "graphs/surface/surface_plot.hpp"
#include "graphs/surface/surface_view.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

float surface3dValue(double x, double y) {
  return static_cast<float>(0.25 + 0.6 * std::exp(-((x - 2) * (x - 2) + (y - 1.5) * (y - 1.5)) / 0.8));
}

double surface3dRadicalInverse(int k, int base) {
  double result = 0.0;
  double scale = 1.0 / base;
  for (; k > 0; k /= base, scale /= base) result += (k % base) * scale;
  return result;
}

// The box and the view of the surface3d cases, and the surface of the mx x
// my matrix over it.
void surface3dPlot(const std::vector<float>& out, int mx, int my, float xlo, float xhi) {
  using namespace kestra;
  DEFAX(0, 4, 1, 1);
  DEFAX(0, 3, 1, 2);
  DEFAX(0, 1, 0.2F, 3);
  VUAND(35.0F, 25.0F, 0.0F);
  std::vector<std::int32_t> map(static_cast<std::size_t>(surfaceWorkLength(mx, my)));
  PLOMA3(out, mx, my, xlo, xhi, 0, 3, map);
}

void drawSurface3dScattered() {
  using namespace kestra;
  constexpr int n = 150;
  constexpr int m = 24;
  std::vector<float> x(n);
  std::vector<float> y(n);
  std::vector<float> z(n);
  for (int k = 1; k <= n; ++k) {
    const auto at = static_cast<std::size_t>(k - 1);
    x[at] = static_cast<float>(4.0 * surface3dRadicalInverse(k, 2));
    y[at] = static_cast<float>(3.0 * surface3dRadicalInverse(k, 3));
    z[at] = surface3dValue(x[at], y[at]);
  }
  std::vector<float> out(m * m);
  std::vector<float> work(m * m);
  PTSMAT(x, y, z, n, out, m, m, work, 0, 4, 0, 3);
  surface3dPlot(out, m, m, 0, 4);
}

void drawSurface3dIrregular() {
  using namespace kestra;
  const std::vector<float> x = {0, 0.3F, 0.9F, 1.6F, 2, 2.5F, 3.1F, 3.6F, 4};
  const std::vector<float> y = {0, 0.5F, 1.2F, 1.5F, 1.9F, 2.6F, 3};
  std::vector<float> z;
  for (float yj : y) {
    for (float xi : x) z.push_back(surface3dValue(xi, yj));
  }
  constexpr int mx = 18;
  constexpr int my = 14;
  std::vector<float> out(mx * my);
  std::vector<int> work(mx + my);
  IRRMAT(x, static_cast<int>(x.size()), y, static_cast<int>(y.size()), z, out, mx, my, work, 0, 4, 0, 3);
  surface3dPlot(out, mx, my, 0, 4);
}

void drawSurface3dOneLine() {
  using namespace kestra;
  constexpr int n = 12;
  constexpr int m = 6;
  std::vector<float> x(n, 2.0F);
  std::vector<float> y(n);
  std::vector<float> z(n);
  for (int k = 0; k < n; ++k) {
    y[static_cast<std::size_t>(k)] = 0.25F * static_cast<float>(k);
    z[static_cast<std::size_t>(k)] = surface3dValue(2.0, y[static_cast<std::size_t>(k)]);
  }
  std::vector<float> out(m * m);
  std::vector<float> work(m * m);
  PTSMAT(x, y, z, n, out, m, m, work, 2, 2, 0, 3);
  surface3dPlot(out, m, m, 2, 2);
}

const kestra::graphsample::GraphSample surface3dScattered{
    "surface3d_scattered", "a surface spread from 150 scattered points by PTSMAT", &drawSurface3dScattered};
const kestra::graphsample::GraphSample surface3dIrregular{
    "surface3d_irregular", "a surface resampled from an irregular grid by IRRMAT", &drawSurface3dIrregular};
const kestra::graphsample::GraphSample surface3dOneLine{
    "surface3d_oneline", "points on one line: PTSMAT's matrix, refused by PLOMA3 with a warning",
    &drawSurface3dOneLine};

}  // namespace
