// The visibility walk and the work map of the hidden-line drawing.
#include "graphs/surface/hidden_lines.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/geometry/lines.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"
#include "graphs/frame/surface_entry.hpp"

namespace kestra {

namespace {

constexpr float kHiddenEps = 1.0e-6F;

// Integer part toward zero of a grid position. Sight lines nearly parallel
// to the grid give positions far outside any matrix: they are held to a
// range where the index arithmetic cannot overflow (NaN counts as far below).
int hiddenTrunc(float v) {
  if (!(v > -1.0e7F)) return -10000000;
  if (v > 1.0e7F) return 10000000;
  return static_cast<int>(v);
}

// The heights of the sight line met so far against the surface: once it
// has passed both above and below, the point is hidden.
struct HiddenSight {
  bool above = false;
  bool below = false;
  // True when the point is hidden.
  bool test(float h, float surface, float tol) {
    if (!above && h > surface + tol) {
      if (below) return true;
      above = true;
      return false;
    }
    if (below) return false;
    if (h < surface - tol) {
      if (above) return true;
      below = true;
    }
    return false;
  }
};

// One walk across the grid lines of one direction. "Lines" are the grid
// lines crossed (x = const for the walk along x), "rows" run along them.
struct HiddenWalk {
  float p, q;             // the point along and across the lines
  float dAlong, dAcross;  // sight direction along and across
  float lineMin, lineMax, lineStep;
  float rowMin, rowMax, rowStep;
  int line1, line2, row1, row2;
  bool wall;
  bool swapped;  // lines are columns of the matrix (walk along y)
};

float hiddenValue(std::span<const float> z, int nx, const HiddenWalk& w, int line, int row) {
  const int i = w.swapped ? row : line;
  const int j = w.swapped ? line : row;
  return z[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx)];
}

enum class HiddenWalkResult { Hidden, OwnLineMet, Done };

HiddenWalkResult hiddenWalk(const SurfaceGrid& g, std::span<const float> z, int nx, const HiddenWalk& w,
                            float pz, float dz, bool ownLineAllowed, HiddenSight& sight) {
  const float U = g.undefinedValue;
  const float K = dz / w.dAlong;
  const float S = w.dAcross / w.dAlong;
  const float zb = dz > 0.0F ? g.zUpper : g.zLower;
  // Where the sight line leaves the grid across the lines.
  float exit1 = 0.0F;
  float exit2 = 0.0F;
  if (std::fabs(w.dAcross) < kHiddenEps) {
    exit1 = exit2 = w.dAlong <= 0.0F ? w.lineMin : w.lineMax;
  } else {
    exit1 = w.p + (w.rowMin - w.q) * w.dAlong / w.dAcross;
    exit2 = w.p + (w.rowMax - w.q) * w.dAlong / w.dAcross;
  }
  const float step = w.lineStep;
  auto lineAt = [&](int c) { return w.lineMin + static_cast<float>(c - w.line1) * step; };
  int first = 0;
  int last = 0;
  if (w.dAlong >= 0.0F) {
    if (w.p > w.lineMax + 0.01F * step) return HiddenWalkResult::Done;
    int c = w.line1 + hiddenTrunc((w.p - w.lineMin) / step + 0.99F);
    c = std::max(std::min(c, w.line2), w.line1);
    if (lineAt(c) < w.p) c += 1;
    const float far = std::max(exit1, exit2);
    int a = w.line2;
    if (!(w.lineMax <= far)) a = std::min(w.line2, w.line1 + hiddenTrunc((far - w.lineMin) / step + 0.01F));
    // Beyond that line the sight line has left the z range.
    if (g.tolerance < std::fabs(K * step)) a = std::min(a, c + hiddenTrunc((zb - pz) / (K * step)) + 1);
    first = c;
    last = a;
  } else {
    if (w.p < w.lineMin - 0.01F * step) return HiddenWalkResult::Done;
    int a = w.line1 + hiddenTrunc((w.p - w.lineMin) / step + 0.01F);
    a = std::max(std::min(a, w.line2), w.line1);
    if (lineAt(a) > w.p) a -= 1;
    const float near = std::min(exit1, exit2);
    int c = w.line1;
    if (!(w.lineMin >= near)) c = std::max(w.line1, w.line1 + hiddenTrunc((near - w.lineMin) / step + 0.99F));
    if (g.tolerance < std::fabs(K * step)) c = std::max(c, a - hiddenTrunc((pz - zb) / (K * step)) - 1);
    first = c;
    last = a;
  }
  first = std::max(first, w.line1);
  last = std::min(last, w.line2);

  bool ownMet = false;
  for (int c = first; c <= last; ++c) {
    const float xc = lineAt(c);
    const float t = xc - w.p;
    const float across = w.q + S * t;
    const float h = pz + K * t;
    const float r = (across - w.rowMin) / w.rowStep + static_cast<float>(w.row1);
    int ir = w.dAcross >= 0.0F ? hiddenTrunc(r + 0.01F) : hiddenTrunc(r - 0.01F);
    float f = r - static_cast<float>(ir);
    if (ir < w.row1) {
      if (ir == w.row1 - 1 && f > 0.99F) {
        ir = w.row1;
        f = 0.0F;
      } else {
        continue;
      }
    } else if (ir >= w.row2) {
      if (!(std::fabs(r - static_cast<float>(w.row2)) <= 0.01F)) continue;
      ir = w.row2 - 1;
      f = 1.0F;
    }
    const float g0 = hiddenValue(z, nx, w, c, ir);
    const float g1 = hiddenValue(z, nx, w, c, ir + 1);
    const bool missing = surfaceUndefined(g0, U) || surfaceUndefined(g1, U);
    if (std::fabs(t) >= 0.01F * step) {
      if (missing) {
        if (sight.test(h, g.lowerLimit, g.tolerance)) return HiddenWalkResult::Hidden;
        continue;
      }
      if (sight.test(h, g0 + (g1 - g0) * f, g.tolerance)) return HiddenWalkResult::Hidden;
      if (c == w.line1 || c == w.line2) {
        if (w.wall && sight.test(h, g.zLower, g.tolerance)) return HiddenWalkResult::Hidden;
      } else if (surfaceUndefined(hiddenValue(z, nx, w, c - 1, ir), U) ||
                 surfaceUndefined(hiddenValue(z, nx, w, c - 1, ir + 1), U) ||
                 surfaceUndefined(hiddenValue(z, nx, w, c + 1, ir), U) ||
                 surfaceUndefined(hiddenValue(z, nx, w, c + 1, ir + 1), U)) {
        // Beside a missing block the surface drops to the lower drawing
        // limit: its vertical face hides what lies behind it.
        if (sight.test(h, g.lowerLimit, g.tolerance)) return HiddenWalkResult::Hidden;
      }
      continue;
    }
    // The point's own line.
    if (!ownLineAllowed) continue;
    ownMet = true;
    const int toward = w.dAlong >= 0.0F ? c + 1 : c - 1;
    bool drop = missing;
    if (!drop && toward >= w.line1 && toward <= w.line2) {
      drop = surfaceUndefined(hiddenValue(z, nx, w, toward, ir), U) ||
             surfaceUndefined(hiddenValue(z, nx, w, toward, ir + 1), U);
    }
    const float surface = drop ? g.lowerLimit : g0 + (g1 - g0) * f;
    if (sight.test(h, surface, g.tolerance)) return HiddenWalkResult::Hidden;
  }
  return ownMet ? HiddenWalkResult::OwnLineMet : HiddenWalkResult::Done;
}

}  // namespace

bool surfaceUndefined(float value, float undefinedValue) {
  return !std::isfinite(value) || value >= undefinedValue;
}

int surfaceVisibility(const SurfaceGrid& g, std::span<const float> z, int nx, float px, float py, float pz) {
  const float ew = g.eye[0];
  const float Dx = g.eye[1] - ew * px;
  const float Dy = g.eye[2] - ew * py;
  const float Dz = g.eye[3] - ew * pz;
  HiddenSight sight;
  bool ownMet = false;
  if (std::fabs(Dx) >= kHiddenEps) {
    const HiddenWalk w{px,     py,   Dx,         Dy,        g.xmin,        g.xmax,       g.dx,    g.ymin,
                       g.ymax, g.dy, g.firstRow, g.lastRow, g.firstColumn, g.lastColumn, g.wallX, false};
    const HiddenWalkResult r = hiddenWalk(g, z, nx, w, pz, Dz, true, sight);
    if (r == HiddenWalkResult::Hidden) return kSurfaceHidden;
    ownMet = r == HiddenWalkResult::OwnLineMet;
  }
  if (std::fabs(Dy) >= kHiddenEps) {
    const HiddenWalk w{py,         px,        Dy,      Dx,   g.ymin,        g.ymax,
                       g.dy,       g.xmin,    g.xmax,  g.dx, g.firstColumn, g.lastColumn,
                       g.firstRow, g.lastRow, g.wallY, true};
    const HiddenWalkResult r = hiddenWalk(g, z, nx, w, pz, Dz, !ownMet, sight);
    if (r == HiddenWalkResult::Hidden) return kSurfaceHidden;
    ownMet = ownMet || r == HiddenWalkResult::OwnLineMet;
  }
  if (!ownMet && px >= g.xmin && px <= g.xmax && py >= g.ymin && py <= g.ymax) {
    // The cell under the point, its surface height bilinear.
    int ci = g.firstRow;
    if (px > g.xmin) ci = g.firstRow + hiddenTrunc((px - g.xmin) / g.dx);
    int cj = g.firstColumn;
    if (py > g.ymin) cj = g.firstColumn + hiddenTrunc((py - g.ymin) / g.dy);
    ci = std::min(ci, g.lastRow - 1);
    cj = std::min(cj, g.lastColumn - 1);
    auto at = [&](int i, int j) {
      return z[static_cast<std::size_t>(i - 1) +
               static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx)];
    };
    const float z00 = at(ci, cj);
    const float z10 = at(ci + 1, cj);
    const float z01 = at(ci, cj + 1);
    const float z11 = at(ci + 1, cj + 1);
    float surface = g.lowerLimit;
    if (!surfaceUndefined(z00, g.undefinedValue) && !surfaceUndefined(z10, g.undefinedValue) &&
        !surfaceUndefined(z01, g.undefinedValue) && !surfaceUndefined(z11, g.undefinedValue)) {
      const float u = (px - (g.xmin + static_cast<float>(ci - g.firstRow) * g.dx)) / g.dx;
      const float v = (py - (g.ymin + static_cast<float>(cj - g.firstColumn) * g.dy)) / g.dy;
      surface = (1.0F - u) * (1.0F - v) * z00 + u * (1.0F - v) * z10 + (1.0F - u) * v * z01 + u * v * z11;
    }
    const float tol = g.tolerance;
    if (!sight.above && pz > surface + tol) return sight.below ? kSurfaceHidden : kSurfaceAbove;
    if (sight.below) return kSurfaceBelow;
    if (pz >= surface - tol) return kSurfaceAbove;
    return sight.above ? kSurfaceHidden : kSurfaceBelow;
  }
  return sight.below ? kSurfaceBelow : kSurfaceAbove;
}

int surfaceWorkLength(int nx, int ny) {
  return static_cast<int>((static_cast<std::int64_t>(nx) * static_cast<std::int64_t>(ny) + 15) / 16);
}

namespace {

// Bit position of grid point (i, j), or -1 when it is outside the grid or
// the map.
std::int64_t hiddenBitPosition(const SurfaceGrid& g, std::size_t words, int i, int j) {
  if (i < g.firstRow || i > g.lastRow || j < g.firstColumn || j > g.lastColumn) return -1;
  const std::int64_t position =
      2 * (static_cast<std::int64_t>(i - g.firstRow) + static_cast<std::int64_t>(j - g.firstColumn) * g.rows);
  if (position / 32 >= static_cast<std::int64_t>(words)) return -1;
  return position;
}

}  // namespace

int surfaceMapCode(const SurfaceGrid& grid, std::span<const std::int32_t> work, int i, int j) {
  const std::int64_t position = hiddenBitPosition(grid, work.size(), i, j);
  if (position < 0) return 0;
  const auto word = static_cast<std::uint32_t>(work[static_cast<std::size_t>(position / 32)]);
  return static_cast<int>((word >> (position % 32)) & 3U);
}

void surfaceMapStore(const SurfaceGrid& grid, std::span<std::int32_t> work, int i, int j, int code) {
  const std::int64_t position = hiddenBitPosition(grid, work.size(), i, j);
  if (position < 0) return;
  auto& slot = work[static_cast<std::size_t>(position / 32)];
  const int offset = static_cast<int>(position % 32);
  std::uint32_t word = static_cast<std::uint32_t>(slot) & ~(3U << offset);
  word |= (static_cast<std::uint32_t>(code) & 3U) << offset;
  slot = static_cast<std::int32_t>(word);
}

int M3GBIT(std::span<const std::int32_t> work, int i, int j) {
  return surfaceMapCode(surfaceGridFromState(), work, i, j);
}

void M3PBIT(std::span<std::int32_t> work, int i, int j, int code) {
  surfaceMapStore(surfaceGridFromState(), work, i, j, code);
}

bool surfaceGridUsable(const SurfaceGrid& g, std::span<const float> z, int nx) {
  if (g.firstRow < 1 || g.lastRow <= g.firstRow || g.lastRow > nx) return false;
  if (g.firstColumn < 1 || g.lastColumn <= g.firstColumn) return false;
  if (static_cast<std::int64_t>(z.size()) < static_cast<std::int64_t>(nx) * g.lastColumn) return false;
  return g.dx > 0.0F && g.dy > 0.0F && std::isfinite(g.dx) && std::isfinite(g.dy);
}

SurfaceGrid surfaceGridFromState() {
  const SURSTATE& s = surState();
  const SurfaceMatrix& m = s.matrix;
  SurfaceGrid g;
  g.xmin = m.xMinimum;
  g.ymin = m.yMinimum;
  g.xmax = m.xMaximum;
  g.ymax = m.yMaximum;
  g.dx = m.dx;
  g.dy = m.dy;
  g.firstRow = m.firstRow;
  g.lastRow = m.lastRow;
  g.firstColumn = m.firstColumn;
  g.lastColumn = m.lastColumn;
  g.rows = m.rows;
  g.tolerance = m.tolerance;
  g.zLower = m.zRange[0];
  g.zUpper = m.zRange[1];
  g.lowerLimit = m.lowerLimit;
  g.undefinedValue = graphState().undefinedValue;
  g.eye = s.transform.eye;
  g.wallX = s.lineState.wall[0];
  g.wallY = s.lineState.wall[1];
  return g;
}

namespace {

// What M3HSEG draws for a step from code p to code c (rows p * 3 + c) by
// side mode 0, 1, 2: 0 nothing, 3 the whole step, 1 or 2 the part of that
// code, -1 the part of code 1 and then of code 2, -2 the reverse.
constexpr std::array<std::array<int, 3>, 9> kHiddenActions{{
    {0, 0, 0},   // 0 -> 0
    {1, 1, 0},   // 0 -> 1
    {2, 0, 2},   // 0 -> 2
    {1, 1, 0},   // 1 -> 0
    {3, 3, 0},   // 1 -> 1
    {-1, 1, 2},  // 1 -> 2
    {2, 0, 2},   // 2 -> 0
    {-2, 1, 2},  // 2 -> 1
    {3, 0, 3},   // 2 -> 2
}};

// The code of a point: everything is visible from above where no usable
// matrix is set up.
int hiddenCode(const SurfaceGrid& g, bool usable, std::span<const float> z, int nx, float x, float y,
               float zp) {
  return usable ? surfaceVisibility(g, z, nx, x, y, zp) : kSurfaceAbove;
}

float hiddenMatrixValue(std::span<const float> z, int nx, int i, int j) {
  return z[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx)];
}

}  // namespace

void M3VISI(std::span<const float> z, int nx, float x, float y, float zp, int& code) {
  const SurfaceGrid g = surfaceGridFromState();
  code = hiddenCode(g, surfaceGridUsable(g, z, nx), z, nx, x, y, zp);
}

void M3HSEG(std::span<const float> z, int nx, std::span<const std::int32_t> work, float x, float y, float zp,
            int i, int j, int pen) {
  SURSTATE& s = surState();
  if (!s.lines.hiddenLines) {
    LINE3(x, y, zp, pen);
    return;
  }
  const SurfaceGrid g = surfaceGridFromState();
  const bool usable = surfaceGridUsable(g, z, nx);
  int c = -1;
  if (i != 0 && usable && i >= g.firstRow && i <= g.lastRow && j >= g.firstColumn && j <= g.lastColumn) {
    // The map holds the code of the drawn height: the lower drawing limit
    // where the value is missing.
    const int stored = surfaceMapCode(g, work, i, j);
    float v = hiddenMatrixValue(z, nx, i, j);
    if (surfaceUndefined(v, g.undefinedValue)) v = g.lowerLimit;
    const bool differs = std::fabs(zp - v) >= 1.0e-5F * std::fabs(v);
    const bool misfit = (zp < v && stored != kSurfaceBelow) || (zp > v && stored != kSurfaceAbove);
    if (!(differs && misfit)) c = stored;
  }
  if (c < 0) c = hiddenCode(g, usable, z, nx, x, y, zp);

  const std::array<float, 3> p0 = s.lineState.previous;
  if (pen == 0) {
    if (c != kSurfaceHidden) LINE3(x, y, zp, 0);
  } else {
    const int side = std::clamp(s.lines.sideMode, 0, 2);
    const int previous = std::clamp(s.lineState.previousCode, 0, 2);
    const int action =
        kHiddenActions[static_cast<std::size_t>(previous * 3 + c)][static_cast<std::size_t>(side)];
    // The end of the part of code e: 10 bisections of the step, each
    // keeping the half across which membership in code e changes.
    auto part = [&](int e) {
      float a = 0.0F;
      float b = 1.0F;
      const bool startIn = previous == e;
      for (int k = 0; k < 10; ++k) {
        const float m = (a + b) / 2.0F;
        const int cm = hiddenCode(g, usable, z, nx, p0[0] + m * (x - p0[0]), p0[1] + m * (y - p0[1]),
                                  p0[2] + m * (zp - p0[2]));
        if ((cm == e) == startIn) {
          a = m;
        } else {
          b = m;
        }
      }
      const float t = startIn ? a : b;
      const float bx = p0[0] + t * (x - p0[0]);
      const float by = p0[1] + t * (y - p0[1]);
      const float bz = p0[2] + t * (zp - p0[2]);
      if (c == e) {
        LINE3(bx, by, bz, 0);
        LINE3(x, y, zp, pen);
      } else {
        LINE3(bx, by, bz, pen);
      }
    };
    if (action == 3) {
      LINE3(x, y, zp, pen);
    } else if (action == 1 || action == 2) {
      part(action);
    } else if (action < 0) {
      part(-action);
      part(3 + action);
    }
  }
  s.lineState.previous = {x, y, zp};
  s.lineState.previousCode = c;
}

namespace {

// The surface lines of one direction: ALONG_X draws the lines of constant y
// (one per column j, stepping over the rows i), else those of constant x.
void hiddenSurfaceLines(std::span<const float> z, int nx, std::span<const std::int32_t> work, bool alongX) {
  const SURSTATE& s = surState();
  const SurfaceMatrix& m = s.matrix;
  const SurfaceGrid g = surfaceGridFromState();
  if (!surfaceGridUsable(g, z, nx)) return;
  const std::array<int, 3> loop = alongX ? m.columnLoop : m.rowLoop;
  const int first = alongX ? m.firstRow : m.firstColumn;
  const int last = alongX ? m.lastRow : m.lastColumn;
  if (loop[1] == 0 || first == last) return;
  const int pen = s.lines.pen;
  const float low = m.lowerLimit;
  const float U = g.undefinedValue;
  bool forward = true;
  for (int line = loop[0]; loop[1] > 0 ? line <= loop[2] : line >= loop[2]; line += loop[1]) {
    // Grid indices and model point of position w along the line.
    auto indices = [&](int w) { return alongX ? std::array<int, 2>{w, line} : std::array<int, 2>{line, w}; };
    auto value = [&](int w) {
      const std::array<int, 2> ij = indices(w);
      return hiddenMatrixValue(z, nx, ij[0], ij[1]);
    };
    auto step = [&](int w, float height, int drawPen) {
      const std::array<int, 2> ij = indices(w);
      const float x = m.xMinimum + static_cast<float>(ij[0] - m.firstRow) * m.dx;
      const float y = m.yMinimum + static_cast<float>(ij[1] - m.firstColumn) * m.dy;
      M3HSEG(z, nx, work, x, y, height, ij[0], ij[1], drawPen);
    };
    const int direction = forward ? 1 : -1;
    int w = forward ? first : last;
    const int end = forward ? last : first;
    float G = value(w);
    step(w, surfaceUndefined(G, U) ? low : G, 0);
    while (w != end) {
      const int next = w + direction;
      const float H = value(next);
      const bool gDefined = !surfaceUndefined(G, U);
      const bool hDefined = !surfaceUndefined(H, U);
      if (gDefined && !hDefined) {
        step(w, low, pen);
        step(next, low, pen);
      } else if (!gDefined && hDefined) {
        step(next, low, pen);
        step(next, H, pen);
      } else if (!gDefined) {
        step(next, low, pen);
      } else {
        step(next, H, pen);
      }
      w = next;
      G = H;
    }
    forward = !forward;
  }
}

}  // namespace

void M3XLIN(std::span<const float> z, int nx, std::span<const std::int32_t> work) {
  hiddenSurfaceLines(z, nx, work, true);
}

void M3YLIN(std::span<const float> z, int nx, std::span<const std::int32_t> work) {
  hiddenSurfaceLines(z, nx, work, false);
}

void M3LIN(float x, float y, float zp, int pen, std::span<const float> z, int nx,
           std::span<const std::int32_t> work) {
  SURENT(708);
  SURSTATE& s = surState();
  const std::array<float, 3> p0 = s.lineState.previous;
  const std::array<float, 3> d{x - p0[0], y - p0[1], zp - p0[2]};
  if (!s.lines.hiddenLines) {
    LINE3(x, y, zp, pen);
  } else if (pen == 0 || pen == 2 || (std::fabs(d[0]) < kHiddenEps && std::fabs(d[1]) < kHiddenEps)) {
    M3HSEG(z, nx, work, x, y, zp, 0, 0, pen);
  } else {
    const SurfaceGrid g = surfaceGridFromState();
    const bool usable = surfaceGridUsable(g, z, nx);
    const int side = s.lines.sideMode;
    // Codes that the side mode does not draw count as hidden.
    auto classOf = [&](int code) {
      if ((side == 1 && code == kSurfaceBelow) || (side == 2 && code == kSurfaceAbove)) return kSurfaceHidden;
      return code;
    };
    auto at = [&](float t) {
      return std::array<float, 3>{p0[0] + t * d[0], p0[1] + t * d[1], p0[2] + t * d[2]};
    };
    auto classAt = [&](float t) {
      const std::array<float, 3> p = at(t);
      return classOf(hiddenCode(g, usable, z, nx, p[0], p[1], p[2]));
    };
    // The crossings with the grid lines x = const and y = const, as line
    // parameters t: the first after P0 and the spacing.
    const float inf = std::numeric_limits<float>::infinity();
    auto crossings = [&](float start, float minimum, float spacing, float delta, float& next, float& step) {
      next = inf;
      step = inf;
      if (!(std::fabs(delta) >= kHiddenEps) || !(spacing > 0.0F)) return;
      const float q = (start - minimum) / spacing;
      const float k = delta > 0.0F ? std::ceil(q) : std::floor(q);
      next = (minimum + k * spacing - start) / delta;
      // A line across more than a million grid lines is sampled more coarsely.
      step = std::max(spacing / std::fabs(delta), 1.0e-6F);
    };
    float tx = 0.0F;
    float stepX = 0.0F;
    float ty = 0.0F;
    float stepY = 0.0F;
    crossings(p0[0], g.xmin, g.dx, d[0], tx, stepX);
    crossings(p0[1], g.ymin, g.dy, d[1], ty, stepY);
    const float smallest = std::min(stepX, stepY);
    float tSample = 0.0F;
    float tDrawn = 0.0F;
    int current = classOf(s.lineState.previousCode);
    for (;;) {
      float t = std::min(tx, ty);
      const bool end = !(t < 1.0F - kHiddenEps);
      if (end) {
        t = 1.0F;
      } else {
        if (tx <= t) tx = tx + stepX > tx ? tx + stepX : inf;
        if (ty <= t) ty = ty + stepY > ty ? ty + stepY : inf;
        if (t - tSample < kHiddenEps) continue;
      }
      const int found = classAt(t);
      if (found != current) {
        // The change lies between the last sample and this one: sub-steps
        // find it within a tenth of the smaller crossing spacing.
        const int count =
            std::isfinite(smallest) ? std::min(10, hiddenTrunc(10.0F * (t - tSample) / smallest) + 1) : 10;
        float previousT = tSample;
        for (int k = 1; k <= count; ++k) {
          const float u =
              k == count ? t : tSample + static_cast<float>(k) * (t - tSample) / static_cast<float>(count);
          const int cu = k == count ? found : classAt(u);
          if (cu != current) {
            if (previousT > tDrawn) {
              const std::array<float, 3> p = at(previousT);
              M3HSEG(z, nx, work, p[0], p[1], p[2], 0, 0, pen);
            }
            const std::array<float, 3> p = k == count && end ? std::array<float, 3>{x, y, zp} : at(u);
            M3HSEG(z, nx, work, p[0], p[1], p[2], 0, 0, pen);
            tDrawn = u;
            current = cu;
          }
          previousT = u;
        }
      }
      tSample = t;
      if (end) break;
    }
    if (tDrawn < 1.0F) M3HSEG(z, nx, work, x, y, zp, 0, 0, pen);
  }
  GRAEXT();
}

}  // namespace kestra
