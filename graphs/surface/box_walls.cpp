// M3GRID and M3WALS: grids on the walls of the 3-D box.
#include "graphs/surface/box_walls.hpp"

#include <array>
#include <cmath>
#include <limits>

#include "graphics/core/grip_errors.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"
#include "graphs/frame/surface_entry.hpp"
#include "graphs/surface/axis3.hpp"
#include "graphs/surface/hidden_lines.hpp"
#include "graphs/surface/surface_view.hpp"

namespace kestra {
namespace {

constexpr int kWallsRoutine = 713;
constexpr float kWallsEps = 1.0e-6F;
constexpr int kWallsAll = 15;
constexpr int kWallsBackOnly = 32;
constexpr int kWallsFrontOnly = 64;

// The walls that carry the lines of axis 1, 2 and 3 (1-based wall numbers).
constexpr std::array<std::array<bool, 4>, 3> kWallsOfAxis = {{
    {false, false, true, true},  // x: on the walls y = lower and y = upper
    {true, true, false, false},  // y: on the walls x = lower and x = upper
    {true, true, true, true},    // z: across all four
}};

// One grid line of axis AXIS0 (0-based) at position P on wall WALL (0-based),
// its two ends in the order given by FLIP. Lines of the z axis run across
// their wall with M3LIN, so that they are refined where they pass behind
// the surface; lines of x and y stand upright and are single steps.
void wallsLine(int axis0, int wall, float p, bool flip, std::span<const float> z, int nx,
               std::span<const std::int32_t> work) {
  const GraphAxisDefinition& axes = graphState().axes;
  const float xlo = axes.lower[0];
  const float xhi = axes.upper[0];
  const float ylo = axes.lower[1];
  const float yhi = axes.upper[1];
  const float zlo = axes.lower[2];
  const float zhi = axes.upper[2];
  std::array<float, 3> a{};
  std::array<float, 3> b{};
  if (axis0 == 2) {
    switch (wall) {
      case 0:
        a = {xlo, ylo, p};
        b = {xlo, yhi, p};
        break;
      case 1:
        a = {xhi, ylo, p};
        b = {xhi, yhi, p};
        break;
      case 2:
        a = {xlo, ylo, p};
        b = {xhi, ylo, p};
        break;
      default:
        a = {xlo, yhi, p};
        b = {xhi, yhi, p};
        break;
    }
  } else {
    const float across = wall == 0 || wall == 2 ? (axis0 == 0 ? ylo : xlo) : (axis0 == 0 ? yhi : xhi);
    a = axis0 == 0 ? std::array<float, 3>{p, across, zlo} : std::array<float, 3>{across, p, zlo};
    b = a;
    b[2] = zhi;
  }
  if (flip) std::swap(a, b);
  if (axis0 == 2) {
    M3LIN(a[0], a[1], a[2], 0, z, nx, work);
    M3LIN(b[0], b[1], b[2], 1, z, nx, work);
  } else {
    M3HSEG(z, nx, work, a[0], a[1], a[2], 0, 0, 0);
    M3HSEG(z, nx, work, b[0], b[1], b[2], 0, 0, 1);
  }
}

}  // namespace

void M3WALS(float XLO, float XHI, float YLO, float YHI, int DECIDE, std::span<int, 4> OUT) {
  OUT[0] = OUT[1] = OUT[2] = OUT[3] = 0;
  if ((DECIDE & 1) == 0) return;
  const SURSTATE& sur = surState();
  const float ew = sur.transform.eye[0];
  const float ex = sur.transform.eye[1];
  const float ey = sur.transform.eye[2];
  // A perspective eye at infinity (no w) is a direction, as in a parallel view.
  if (sur.view.parallel || ew == 0.0F) {
    OUT[0] = ex > 0.0F ? 1 : 0;
    OUT[1] = ex <= 0.0F ? 1 : 0;
    OUT[2] = ey > 0.0F ? 1 : 0;
    OUT[3] = ey <= 0.0F ? 1 : 0;
    return;
  }
  const float px = ex / ew;
  const float py = ey / ew;
  OUT[0] = XLO < px ? 1 : 0;
  OUT[1] = px < XHI ? 1 : 0;
  OUT[2] = py > YLO ? 1 : 0;
  OUT[3] = py < YHI ? 1 : 0;
}

void M3GRID(int MODE, int XDIV, int YDIV, int ZDIV, int SIDE, int WALLS, std::span<const float> Z, int NX,
            std::span<const std::int32_t> WORK) {
  SURENT(kWallsRoutine);
  SURSTATE& sur = surState();
  if (!sur.view.valid) M3VIEW();
  SETARG(1);
  MODE = CHKIAR(MODE, 0, 127);
  std::array<int, 3> divisions = {XDIV, YDIV, ZDIV};
  for (int i = 0; i < 3; ++i) {
    SETARG(i + 2);
    divisions[static_cast<std::size_t>(i)] = CHKIAR(divisions[static_cast<std::size_t>(i)], -100, 100);
  }
  SETARG(5);
  SIDE = CHKIAR(SIDE, 0, 2);
  SETARG(6);
  WALLS = CHKIAR(WALLS, 0, 2);
  if ((MODE & kWallsAll) == 0) MODE |= kWallsAll;

  BGNTRN();
  MODTRN(0);
  COMP(sur.transform.plot);

  const GraphAxisDefinition& axes = graphState().axes;
  std::array<bool, 4> enabled{};
  for (int w = 0; w < 4; ++w) enabled[static_cast<std::size_t>(w)] = ((MODE >> w) & 1) != 0;
  std::array<int, 4> back{};
  const int selection = MODE & (kWallsBackOnly | kWallsFrontOnly);
  const bool decide = selection == kWallsBackOnly || selection == kWallsFrontOnly || sur.lines.hiddenLines;
  M3WALS(axes.lower[0], axes.upper[0], axes.lower[1], axes.upper[1], decide ? -1 : 0, back);
  for (int w = 0; w < 4; ++w) {
    const bool isBack = back[static_cast<std::size_t>(w)] == 1;
    if ((selection == kWallsBackOnly && !isBack) || (selection == kWallsFrontOnly && isBack)) {
      enabled[static_cast<std::size_t>(w)] = false;
    }
  }
  // How the back walls hide the surface's edge: in the walk along x when a
  // front wall x = lower or x = upper is drawn, likewise along y.
  const auto frontDrawn = [&](int w) {
    return enabled[static_cast<std::size_t>(w)] && back[static_cast<std::size_t>(w)] == 0;
  };
  std::array<bool, 2> backWallFlags{WALLS == 2, WALLS == 2};
  if (WALLS == 1) backWallFlags = {frontDrawn(0) || frontDrawn(1), frontDrawn(2) || frontDrawn(3)};

  const int savedSide = sur.lines.sideMode;
  const bool savedHidden = sur.lines.hiddenLines;
  sur.lines.sideMode = SIDE;

  GraphCurrentAxis& rec = graphState().current;
  for (int axis0 = 0; axis0 < 3; ++axis0) {
    const int n = divisions[static_cast<std::size_t>(axis0)];
    if (n == 0) continue;
    const auto a = static_cast<std::size_t>(axis0);
    const float lower = axes.lower[a];
    const float upper = axes.upper[a];
    const float step = axes.step[a];
    const float q = lower / step;
    if (!std::isfinite(q) || std::fabs(q) >= static_cast<float>(std::numeric_limits<int>::max())) continue;
    // The walk starts one step below the first tick, so that the
    // subdivisions below it are drawn too.
    float first = step * std::trunc(q + (lower < 0.0F ? -0.001F : 0.999F));
    if (first > lower - kWallsEps) first -= step;
    int count = axis3TickCount((upper - first) / step + 1.001F);
    if (count > 0 && upper - kWallsEps > first + step * static_cast<float>(count - 1)) ++count;
    rec.lower = lower;
    rec.upper = upper;
    rec.step = step;
    rec.firstTick = first;
    rec.tickCount = count;

    const int lines = std::abs(n);
    for (int w = 0; w < 4; ++w) {
      const auto wall = static_cast<std::size_t>(w);
      if (!enabled[wall] || !kWallsOfAxis[static_cast<std::size_t>(axis0)][wall]) continue;
      // The hidden-line settings of the wall: a back wall hides the edge of
      // the surface as computed unless only the upper side is drawn; a front
      // wall with both sides drawn is drawn in full.
      const bool isBack = back[wall] == 1;
      sur.lines.hiddenLines = savedHidden;
      sur.lineState.wall = {false, false};
      if (isBack && SIDE != 1) sur.lineState.wall = backWallFlags;
      if (!isBack && SIDE == 0) sur.lines.hiddenLines = false;

      bool flip = false;
      bool stopped = false;
      for (int s = 0; s + 1 < count && !stopped; ++s) {
        const float start = first + static_cast<float>(s) * step;
        for (int k = 0; k < lines; ++k) {
          const float p = n > 0 ? start + static_cast<float>(k) * step / static_cast<float>(n)
                                : start + step * std::log10(1.0F + 9.0F * static_cast<float>(k) /
                                                                       static_cast<float>(lines));
          if (p > upper + kWallsEps) {
            stopped = true;
            break;
          }
          if (p < lower - kWallsEps) continue;
          wallsLine(axis0, w, p, flip, Z, NX, WORK);
          flip = !flip;
        }
      }
      const float next = first + static_cast<float>(count > 0 ? count - 1 : 0) * step;
      if (!stopped && count > 0 && next <= upper + kWallsEps && next >= lower - kWallsEps)
        wallsLine(axis0, w, next, flip, Z, NX, WORK);
    }
  }

  sur.lines.sideMode = savedSide;
  sur.lines.hiddenLines = savedHidden;
  sur.lineState.wall = {false, false};
  ENDTRN();
  GRAEXT();
}

}  // namespace kestra
