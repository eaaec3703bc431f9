// The surface of a matrix: set-up, visibility map and drawing.
#include "graphs/surface/surface_plot.hpp"

#include <algorithm>
#include <cmath>

#include "base/registry.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"
#include "graphs/frame/surface_entry.hpp"
#include "graphs/surface/hidden_lines.hpp"
#include "graphs/surface/surface_view.hpp"

namespace kestra {

namespace {

// Error codes: error number * 10 + severity. A matrix that cannot be drawn
// is refused with a warning: a surface over a degenerate range comes from
// the user's data, and must not end the program.
constexpr int kSurfacePlotBadArgument = 112;
constexpr int kSurfacePlotWorkTooShort = 712;
constexpr int kSurfacePlotLargestDimension = 1000;

// Equal limits fail as well as reversed ones, since they would make dx or dy 0 and its reciprocal
// a division by zero.
bool surfacePlotFiniteRange(float lower, float upper) {
  return std::isfinite(lower) && std::isfinite(upper) && lower < upper;
}

}  // namespace

bool M3MSET(std::span<const float> z, int nx, int ny, float xmin, float xmax, float ymin, float ymax,
            int nwork) {
  // SETARG names the argument an error report refers to, so it precedes each check. The dimensions
  // are checked before the matrix length, because a negative nx cast to size_t would give a
  // meaningless product.
  SETARG(2);
  if (nx < 2 || nx > kSurfacePlotLargestDimension) {
    ERRREP(kSurfacePlotBadArgument, nx);
    return false;
  }
  SETARG(3);
  if (ny < 2 || ny > kSurfacePlotLargestDimension) {
    ERRREP(kSurfacePlotBadArgument, ny);
    return false;
  }
  SETARG(1);
  if (z.size() < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)) {
    ERRREP(kSurfacePlotBadArgument, static_cast<int>(z.size()));
    return false;
  }
  SETARG(4);
  if (!surfacePlotFiniteRange(xmin, xmax)) {
    ERRREP(kSurfacePlotBadArgument, 0);
    return false;
  }
  SETARG(6);
  if (!surfacePlotFiniteRange(ymin, ymax)) {
    ERRREP(kSurfacePlotBadArgument, 0);
    return false;
  }
  SETARG(9);
  const int needed = surfaceWorkLength(nx, ny);
  if (nwork < needed) {
    ERRREP(kSurfacePlotWorkTooShort, needed);
    return false;
  }
  SETARG(0);

  // The matrix description is written only after all checks have passed, so a refused matrix
  // leaves the previous one in place.
  SURSTATE& s = surState();
  GRAPHSTATE& g = graphState();
  SurfaceMatrix& m = s.matrix;
  m.nx = nx;
  m.xMinimum = xmin;
  m.yMinimum = ymin;
  m.xMaximum = xmax;
  m.yMaximum = ymax;
  m.firstRow = 1;
  m.lastRow = nx;
  m.firstColumn = 1;
  m.lastColumn = ny;
  m.rows = nx;
  m.columns = ny;
  // nx points span nx - 1 intervals: 11 points from 0 to 10 give dx = 1.
  m.dx = (xmax - xmin) / static_cast<float>(nx - 1);
  m.dy = (ymax - ymin) / static_cast<float>(ny - 1);
  m.dxReciprocal = 1.0F / m.dx;
  m.dyReciprocal = 1.0F / m.dy;

  GraphAxisDefinition& axes = g.axes;
  if (!axes.changed[0]) {
    axes.lower[0] = xmin;
    axes.upper[0] = xmax;
  }
  if (!axes.changed[1]) {
    axes.lower[1] = ymin;
    axes.upper[1] = ymax;
  }

  // Limits set by the caller win, and the data are then not scanned.
  if (axes.changed[2]) {
    // A descending z axis still bounds the heights from below and above.
    m.zRange = {std::min(axes.lower[2], axes.upper[2]), std::max(axes.lower[2], axes.upper[2])};
  } else {
    const float U = g.undefinedValue;
    // The extremes start crossed over, so the first defined value replaces both.
    float zlo = U;
    float zhi = -U;
    for (std::size_t k = 0; k < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny); ++k) {
      if (surfaceUndefined(z[k], U)) continue;
      zlo = std::min(zlo, z[k]);
      zhi = std::max(zhi, z[k]);
    }
    // A flat matrix still needs a z range. With all values 5 and x from 0 to 10, zhi becomes
    // max(5.005, 5.01) = 5.01. At -1000000 the added 0.01 is lost in rounding, so the next step
    // sets zhi to -999000.
    if (zhi - zlo < g.smallTolerance) zhi = std::max(1.001F * zlo, zlo + 0.001F * (xmax - xmin));
    // A large negative constant is not widened by 0.1 per cent of itself
    // upwards, nor, in single precision, by a thousandth of the x range.
    if (!(zhi > zlo)) zhi = zlo + 0.001F * std::max(std::fabs(zlo), 1.0F);
    float lower = 0.0F;
    float upper = 0.0F;
    float step = 0.0F;
    NICLAB(zlo, zhi, 5, lower, upper, step);
    axes.lower[2] = lower;
    axes.upper[2] = upper;
    axes.step[2] = step;
    m.zRange = {lower, upper};
  }
  // The tolerance follows the z range: limits 0 and 10 give 0.001.
  m.tolerance = (m.zRange[1] - m.zRange[0]) * 1.0e-4F;
  m.lowerLimit = m.zRange[0];

  // Only the step is kept for x and y. The rounded limits are dropped, so these axes still end at
  // the matrix edges, unlike z, which takes the rounded limits.
  for (int k = 0; k < 2; ++k) {
    if (axes.changed[static_cast<std::size_t>(k)]) continue;
    float lower = 0.0F;
    float upper = 0.0F;
    float step = 0.0F;
    NICLAB(axes.lower[static_cast<std::size_t>(k)], axes.upper[static_cast<std::size_t>(k)], 5, lower, upper,
           step);
    axes.step[static_cast<std::size_t>(k)] = step;
  }
  m.rowLoop = {1, 1, nx};
  m.columnLoop = {1, 1, ny};
  // Side mode -1 turns hidden-line removal off, and M3PLOT then leaves the work map unfilled.
  s.lines.hiddenLines = s.lines.sideMode != -1;
  return true;
}

void M3PLOT(std::span<const float> z, int nx, std::span<std::int32_t> work, bool draw) {
  SURSTATE& s = surState();
  // A surface drawn on its own stands free, without walls.
  s.lineState.wall = {false, false};
  // The grid carries copies of the wall flags, so they must be cleared before it is built.
  const SurfaceGrid g = surfaceGridFromState();
  if (!surfaceGridUsable(g, z, nx)) return;
  if (s.lines.hiddenLines) {
    const SurfaceMatrix& m = s.matrix;
    for (int j = m.firstColumn; j <= m.lastColumn; ++j) {
      // Coordinates are computed from the index instead of by repeated addition, so rounding
      // errors do not build up across the grid.
      const float y = m.yMinimum + static_cast<float>(j - m.firstColumn) * m.dy;
      for (int i = m.firstRow; i <= m.lastRow; ++i) {
        const float x = m.xMinimum + static_cast<float>(i - m.firstRow) * m.dx;
        float v = z[static_cast<std::size_t>(i - 1) +
                    static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx)];
        // A missing point is tested at the height it is drawn at, the lower z limit.
        if (surfaceUndefined(v, g.undefinedValue)) v = m.lowerLimit;
        surfaceMapStore(g, work, i, j, surfaceVisibility(g, z, nx, x, y, v));
      }
    }
  }
  // The line routines read the codes of grid points from the map, so it has to be complete before
  // either runs.
  if (draw) {
    M3XLIN(z, nx, work);
    M3YLIN(z, nx, work);
  }
}

void PLOMA3(std::span<const float> z, int nx, int ny, float xmin, float xmax, float ymin, float ymax,
            std::span<std::int32_t> work) {
  SURENT(700);
  // The length is capped at the largest int so that the cast cannot overflow.
  const int nwork = static_cast<int>(std::min<std::size_t>(work.size(), 0x7fffffff));
  if (M3MSET(z, nx, ny, xmin, xmax, ymin, ymax, nwork)) {
    // Recomputed on every call: the set-up may have changed the axes.
    M3VIEW();
    BGNTRN();
    MODTRN(0);
    // The matrix is composed inside the bracket, after M3VIEW has computed it from the axis limits
    // M3MSET stored.
    COMP(surState().transform.plot);
    M3PLOT(z, nx, work, true);
    ENDTRN();
  }
  // This also runs after a refusal, pairing with SURENT on both paths.
  GRAEXT();
}

void VRGRIPSUR(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date) {
  VrsWrite(VRSREC{"GRIPSUR", "GRIP surface library", "1.3-02", " ", " ", " 8-NOV-2010"}, name, description,
           version, compilerTag, remark, date);
}

}  // namespace kestra
