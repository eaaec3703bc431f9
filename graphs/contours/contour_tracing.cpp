// Contour tracing on a regular grid: the crossings of a level cell by cell,
// kept in the caller's work array and joined into lines.
#include "graphs/contours/contour_tracing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kestra {

namespace {

// Sign of a missing grid point: never the opposite of +1 or -1.
constexpr int kCtrMissing = 10;

// Cell edges, counted as the corners they start from: corner 1 = (i, j),
// 2 = (i + 1, j), 3 = (i + 1, j + 1), 4 = (i, j + 1); edge k joins corner k
// and corner k + 1 (1 bottom, 2 right, 3 top, 4 left).
constexpr std::array<int, 5> kCtrCornerDi{0, 0, 1, 1, 0};
constexpr std::array<int, 5> kCtrCornerDj{0, 0, 0, 1, 1};

int ctrNext(int edge) { return edge % 4 + 1; }
int ctrPrevious(int edge) { return (edge + 2) % 4 + 1; }
int ctrOpposite(int edge) { return (edge + 1) % 4 + 1; }

// One level's walk over the matrix. Positions are 1-based as in the matrix
// description; the work array's words are indexed from 0.
class CtrTracer {
 public:
  CtrTracer(const ContourField& field, const ContourWorkLayout& layout, std::span<float> work, float level,
            double tolerance, const ContourLineSink& sink)
      : f_(field),
        layout_(layout),
        work_(work),
        level_(level),
        tolerance_(tolerance),
        sink_(sink),
        xs_(work.subspan(static_cast<std::size_t>(layout.xStart),
                         static_cast<std::size_t>(layout.pointRoom))),
        ys_(work.subspan(static_cast<std::size_t>(layout.xStart + layout.pointRoom),
                         static_cast<std::size_t>(layout.pointRoom))) {}

  void clearMap() { std::fill(work_.begin(), work_.begin() + layout_.mapWords, 0.0F); }

  // Starts a line on every crossed and untraced edge among the grid points
  // i0..i1, j0..j1 of one block.
  void scanBlock(int i0, int i1, int j0, int j1) {
    const int width = i1 - i0 + 1;
    auto signAt = [&](int i, int j) {
      return static_cast<int>(
          work_[static_cast<std::size_t>(layout_.mapWords + (i - i0) + (j - j0) * width)]);
    };
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) {
        work_[static_cast<std::size_t>(layout_.mapWords + (i - i0) + (j - j0) * width)] =
            static_cast<float>(sign(i, j));
      }
    }
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) {
        const int s = signAt(i, j);
        if (s == kCtrMissing) continue;
        if (i < i1 && s * signAt(i + 1, j) == -1 && !bit(i, j, 1)) trace(i, j, 1);
        if (j < j1 && s * signAt(i, j + 1) == -1 && !bit(i, j, 2)) trace(i, j, 4);
      }
    }
  }

  int overflows() const { return overflows_; }

 private:
  float raw(int i, int j) const { return f_.z[static_cast<std::size_t>((i - 1) + (j - 1) * f_.nx)]; }

  bool inside(int i, int j) const { return i >= 1 && i <= f_.nx && j >= 1 && j <= f_.ny; }

  // +1 at or above the level, -1 below, kCtrMissing for a missing value.
  int sign(int i, int j) const {
    const float v = raw(i, j);
    if (contourMissing(v, f_.undefined)) return kCtrMissing;
    return v >= level_ ? 1 : -1;
  }

  // The value moved off the level to its own side when it lies within the
  // tolerance of it.
  double nudged(int i, int j) const {
    const double v = raw(i, j);
    const double c = level_;
    if (std::abs(v - c) < tolerance_) return v >= c ? c + tolerance_ : c - tolerance_;
    return v;
  }

  // The two bits of grid point (i, j): bit value 1 its horizontal edge, 2 its
  // vertical edge. The map words are read and written as bit patterns.
  bool bit(int i, int j, int value) const {
    const long position = 2L * ((i - 1) + static_cast<long>(j - 1) * f_.nx);
    std::uint32_t word = 0;
    std::memcpy(&word, &work_[static_cast<std::size_t>(position / 32)], sizeof word);
    return ((word >> (position % 32)) & static_cast<std::uint32_t>(value)) != 0;
  }

  void setBit(int i, int j, int value) {
    const long position = 2L * ((i - 1) + static_cast<long>(j - 1) * f_.nx);
    float* cell = &work_[static_cast<std::size_t>(position / 32)];
    std::uint32_t word = 0;
    std::memcpy(&word, cell, sizeof word);
    word |= static_cast<std::uint32_t>(value) << (position % 32);
    std::memcpy(cell, &word, sizeof word);
  }

  // The grid point owning edge k of cell (i, j) and the edge's bit value.
  static void edgeOwner(int i, int j, int k, int& oi, int& oj, int& value) {
    oi = i + (k == 2 ? 1 : 0);
    oj = j + (k == 3 ? 1 : 0);
    value = (k == 1 || k == 3) ? 1 : 2;
  }

  bool edgeMarked(int i, int j, int k) const {
    int oi = 0;
    int oj = 0;
    int value = 0;
    edgeOwner(i, j, k, oi, oj, value);
    return bit(oi, oj, value);
  }

  // Adds the crossing of edge k of cell (i, j) to the line and marks the edge.
  // The edge's two grid points are defined and on opposite sides.
  void addCrossing(int i, int j, int k) {
    const int ia = i + kCtrCornerDi[static_cast<std::size_t>(k)];
    const int ja = j + kCtrCornerDj[static_cast<std::size_t>(k)];
    const int kb = ctrNext(k);
    const int ib = i + kCtrCornerDi[static_cast<std::size_t>(kb)];
    const int jb = j + kCtrCornerDj[static_cast<std::size_t>(kb)];
    const double va = nudged(ia, ja);
    const double vb = nudged(ib, jb);
    const double t = (static_cast<double>(level_) - va) / (vb - va);
    const double xa = f_.x0 + static_cast<double>(ia - 1) * f_.dx;
    const double ya = f_.y0 + static_cast<double>(ja - 1) * f_.dy;
    const double xb = f_.x0 + static_cast<double>(ib - 1) * f_.dx;
    const double yb = f_.y0 + static_cast<double>(jb - 1) * f_.dy;
    int oi = 0;
    int oj = 0;
    int value = 0;
    edgeOwner(i, j, k, oi, oj, value);
    setBit(oi, oj, value);
    addPoint(static_cast<float>(xa + t * (xb - xa)), static_cast<float>(ya + t * (yb - ya)));
  }

  // A line longer than the arrays is handed out in pieces that share their
  // end points.
  void addPoint(float x, float y) {
    if (n_ == layout_.pointRoom) {
      ++overflows_;
      flushed_ = true;
      sink_(xs_, ys_, n_, ContourRun::Piece);
      xs_[0] = xs_[static_cast<std::size_t>(n_ - 1)];
      ys_[0] = ys_[static_cast<std::size_t>(n_ - 1)];
      n_ = 1;
    }
    xs_[static_cast<std::size_t>(n_)] = x;
    ys_[static_cast<std::size_t>(n_)] = y;
    ++n_;
  }

  // The edge through which a line entering cell (i, j) through edge e leaves
  // it, or 0 where it ends: a cell outside the matrix or touching a missing
  // value counts as four missing corners.
  int exitEdge(int i, int j, int e) const {
    std::array<int, 5> s{};
    double sum = 0.0;
    for (int k = 1; k <= 4; ++k) {
      const int ci = i + kCtrCornerDi[static_cast<std::size_t>(k)];
      const int cj = j + kCtrCornerDj[static_cast<std::size_t>(k)];
      if (!inside(ci, cj) || sign(ci, cj) == kCtrMissing) return 0;
      s[static_cast<std::size_t>(k)] = sign(ci, cj);
      sum += nudged(ci, cj);
    }
    auto at = [&](int k) { return s[static_cast<std::size_t>((k - 1) % 4 + 1)]; };
    const int a = at(e);
    const int b = at(e + 1);
    const int d = at(e + 2);
    const int f = at(e + 3);
    if (f == -a) {
      if (b + d != 0) return ctrPrevious(e);
      // A saddle: the corner the line entered beside is cut off alone when it
      // lies on the other side of the level from the cell's mean.
      const bool cornerAbove = a > 0;
      const bool meanBelow = static_cast<double>(level_) >= sum / 4.0;
      return cornerAbove == meanBelow ? ctrPrevious(e) : ctrNext(e);
    }
    if (b + d == 0) return ctrNext(e);
    if (f + d == 0) return ctrOpposite(e);
    return 0;
  }

  static void neighbour(int& i, int& j, int k) {
    switch (k) {
      case 1:
        --j;
        break;
      case 2:
        ++i;
        break;
      case 3:
        ++j;
        break;
      default:
        --i;
        break;
    }
  }

  void reverse() {
    std::reverse(xs_.begin(), xs_.begin() + n_);
    std::reverse(ys_.begin(), ys_.begin() + n_);
  }

  // Traces the line that enters cell (i, j) through edge e.
  void trace(int i0, int j0, int e0) {
    n_ = 0;
    flushed_ = false;
    addCrossing(i0, j0, e0);
    const float firstX = xs_[0];
    const float firstY = ys_[0];
    int i = i0;
    int j = j0;
    int e = e0;
    bool secondPass = false;
    for (;;) {
      const int x = exitEdge(i, j, e);
      if (x == 0) {
        if (secondPass) break;
        // The first end: go back to the start and on the other way, the
        // start's crossing being the last point of the reversed line.
        secondPass = true;
        if (flushed_) {
          sink_(xs_, ys_, n_, ContourRun::Piece);
          xs_[0] = firstX;
          ys_[0] = firstY;
          n_ = 1;
        } else {
          reverse();
        }
        i = i0;
        j = j0;
        neighbour(i, j, e0);
        e = ctrOpposite(e0);
        continue;
      }
      if (edgeMarked(i, j, x)) {
        if (secondPass) break;
        addPoint(firstX, firstY);
        sink_(xs_, ys_, n_, flushed_ ? ContourRun::Piece : ContourRun::Closed);
        return;
      }
      neighbour(i, j, x);
      e = ctrOpposite(x);
      addCrossing(i, j, e);
    }
    sink_(xs_, ys_, n_, flushed_ ? ContourRun::Piece : ContourRun::Open);
  }

  const ContourField& f_;
  const ContourWorkLayout& layout_;
  std::span<float> work_;
  float level_;
  double tolerance_;
  const ContourLineSink& sink_;
  std::span<float> xs_;
  std::span<float> ys_;
  int n_ = 0;
  bool flushed_ = false;
  int overflows_ = 0;
};

}  // namespace

bool contourMissing(float value, float undefined) {
  return !std::isfinite(value) || value > 0.9F * undefined;
}

ContourWorkLayout contourWorkLayout(int nx, int ny, int nwork) {
  ContourWorkLayout layout;
  layout.mapWords = (nx * ny + 15) / 16;
  layout.blockRows = std::max(5, nx / 8 + 1);
  layout.blockColumns = std::max(5, ny / 8 + 1);
  // One more word is counted as used than the sign table takes; the three
  // arrays start after the table itself, so that they end inside the array.
  layout.signWords = (layout.blockRows + 1) * (layout.blockColumns + 1);
  const int used = layout.mapWords + layout.signWords + 1;
  layout.pointRoom = (nwork - used + 1) / 3;
  layout.xStart = layout.mapWords + layout.signWords;
  return layout;
}

ContourBlocks contourBlocks(const ContourField& field, const ContourWorkLayout& layout) {
  ContourBlocks b;
  b.blockRows = layout.blockRows;
  b.blockColumns = layout.blockColumns;
  b.countX = std::max(0, (field.nx - 1 + b.blockRows - 1) / b.blockRows);
  b.countY = std::max(0, (field.ny - 1 + b.blockColumns - 1) / b.blockColumns);
  for (int by = 0; by < b.countY; ++by) {
    for (int bx = 0; bx < b.countX; ++bx) {
      const int i0 = 1 + bx * b.blockRows;
      const int j0 = 1 + by * b.blockColumns;
      const int i1 = std::min(field.nx, i0 + b.blockRows);
      const int j1 = std::min(field.ny, j0 + b.blockColumns);
      const std::size_t k = static_cast<std::size_t>(bx + 8 * by);
      for (int j = j0; j <= j1; ++j) {
        for (int i = i0; i <= i1; ++i) {
          const float v = field.z[static_cast<std::size_t>((i - 1) + (j - 1) * field.nx)];
          if (contourMissing(v, field.undefined)) continue;
          if (!b.defined[k]) {
            b.minimum[k] = v;
            b.maximum[k] = v;
            b.defined[k] = true;
          } else {
            b.minimum[k] = std::min(b.minimum[k], v);
            b.maximum[k] = std::max(b.maximum[k], v);
          }
        }
      }
      if (!b.defined[k]) continue;
      if (!b.hasValues) {
        b.zmin = b.minimum[k];
        b.zmax = b.maximum[k];
        b.hasValues = true;
      } else {
        b.zmin = std::min(b.zmin, b.minimum[k]);
        b.zmax = std::max(b.zmax, b.maximum[k]);
      }
    }
  }
  return b;
}

std::vector<float> contourLevels(float first, float last, float step, float zmin, float zmax) {
  std::vector<float> levels;
  const float top = last + 0.001F * step;
  float c = first;
  for (int count = 0; count < 1000 && c <= top && c <= zmax; ++count) {
    if (c >= zmin) levels.push_back(c);
    c += step;
  }
  return levels;
}

int contourTraceLevel(const ContourField& field, const ContourBlocks& blocks, const ContourWorkLayout& layout,
                      std::span<float> work, float level, double tolerance, const ContourLineSink& sink) {
  // Nothing is traced where the arrays could not hold a line's first points.
  const auto needed =
      static_cast<std::size_t>(layout.xStart) + 3 * static_cast<std::size_t>(std::max(layout.pointRoom, 0));
  if (layout.pointRoom < 4 || work.size() < needed || field.nx < 2 || field.ny < 2 ||
      field.z.size() < static_cast<std::size_t>(field.nx) * static_cast<std::size_t>(field.ny)) {
    return 0;
  }
  CtrTracer tracer(field, layout, work, level, tolerance, sink);
  tracer.clearMap();
  for (int by = 0; by < blocks.countY; ++by) {
    for (int bx = 0; bx < blocks.countX; ++bx) {
      const std::size_t k = static_cast<std::size_t>(bx + 8 * by);
      if (!blocks.defined[k] || level < blocks.minimum[k] || level > blocks.maximum[k]) continue;
      const int i0 = 1 + bx * blocks.blockRows;
      const int j0 = 1 + by * blocks.blockColumns;
      tracer.scanBlock(i0, std::min(field.nx, i0 + blocks.blockRows), j0,
                       std::min(field.ny, j0 + blocks.blockColumns));
    }
  }
  return tracer.overflows();
}

}  // namespace kestra
