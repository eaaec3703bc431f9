// Cases surface3d_*: a surface in the 3-D box with the grids of its walls and
// its three axes, on the default page (0.15..0.85 for all three axes), as
// check_surface3d.py knows them. The box: x from 0 to 4 (step 1), y from 0 to
// 3 (step 1), z from 0 to 1 (step 0.2), all defined before the surface is
// drawn; the surface z = 0.25 + 0.6 exp(-((x - 2)^2 + (y - 1.5)^2) / 0.8) on
// a 21 x 16 grid, seen from azimuth 35 and elevation 25 degrees in a
// parallel projection.
//   surface3d_plain  the surface alone;
//   surface3d_walls  the surface, then the grid on the walls that face away
//                    from the viewer (mode 32) with side mode 1 (shown only
//                    above the surface) and on the walls that face the
//                    viewer (mode 64) with side mode 2 (shown only below the
//                    surface's edge), one line per step on every axis, wall
//                    flags by the front walls (wall-flag mode 1);
//   surface3d_axes   the surface and the walls, then the x, y and z axes in
//                    their usual positions, each with its labels (AXALAB)
//                    and its title "X", "Y" or "Z".
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphs/axes/axes.hpp"
#include "graphs/axes/labels.hpp"
#include "graphs/surface/axis3.hpp"
#include "graphs/surface/box_walls.hpp"
#include "graphs/surface/hidden_lines.hpp"
#include "graphs/surface/surface_plot.hpp"
#include "graphs/surface/surface_view.hpp"
#include "graphs/tests/tools/graph_sample.hpp"

namespace {

constexpr int kSurface3dNx = 21;
constexpr int kSurface3dNy = 16;

struct Surface3dMatrix {
  std::vector<float> z;
  std::vector<std::int32_t> work;
};

// The box, the view and the surface; answers the matrix and the work map
// for the wall grids.
Surface3dMatrix surface3dDraw() {
  using namespace kestra;
  Surface3dMatrix m;
  m.z.resize(static_cast<std::size_t>(kSurface3dNx * kSurface3dNy));
  for (int j = 0; j < kSurface3dNy; ++j) {
    for (int i = 0; i < kSurface3dNx; ++i) {
      const double x = 4.0 * i / (kSurface3dNx - 1);
      const double y = 3.0 * j / (kSurface3dNy - 1);
      m.z[static_cast<std::size_t>(i + kSurface3dNx * j)] =
          static_cast<float>(0.25 + 0.6 * std::exp(-((x - 2) * (x - 2) + (y - 1.5) * (y - 1.5)) / 0.8));
    }
  }
  m.work.resize(static_cast<std::size_t>(surfaceWorkLength(kSurface3dNx, kSurface3dNy)));
  DEFAX(0, 4, 1, 1);
  DEFAX(0, 3, 1, 2);
  DEFAX(0, 1, 0.2F, 3);
  VUAND(35.0F, 25.0F, 0.0F);
  PLOMA3(m.z, kSurface3dNx, kSurface3dNy, 0, 4, 0, 3, m.work);
  return m;
}

void surface3dWalls(const Surface3dMatrix& m) {
  using namespace kestra;
  M3GRID(32, 1, 1, 1, 1, 1, m.z, kSurface3dNx, m.work);
  M3GRID(64, 1, 1, 1, 2, 1, m.z, kSurface3dNx, m.work);
}

void drawSurface3dPlain() { surface3dDraw(); }

void drawSurface3dWalls() { surface3dWalls(surface3dDraw()); }

void drawSurface3dAxes() {
  using namespace kestra;
  surface3dWalls(surface3dDraw());
  const char* titles[] = {"X", "Y", "Z"};
  for (int axis = 1; axis <= 3; ++axis) {
    AXIS3(axis);
    AXALAB();
    AXTIT(titles[axis - 1]);
  }
}

const kestra::graphsample::GraphSample surface3dPlain{"surface3d_plain", "a surface in the box, alone",
                                                      &drawSurface3dPlain};
const kestra::graphsample::GraphSample surface3dWallsCase{
    "surface3d_walls", "the surface with grids on its back walls above it and front walls below its edge",
    &drawSurface3dWalls};
const kestra::graphsample::GraphSample surface3dAxesCase{
    "surface3d_axes", "the surface with its wall grids and its three axes, labelled and titled",
    &drawSurface3dAxes};

}  // namespace
