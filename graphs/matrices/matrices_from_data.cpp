// IRRMAT and PTSMAT: regular matrices from values on an irregular grid and
// from scattered points.
#include "graphs/matrices/matrices_from_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "graphics/core/grip_errors.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/graph_state.hpp"
#include "graphs/frame/surface_entry.hpp"

namespace kestra {
namespace {

constexpr int kMatRoutinePtsmat = 730;
constexpr int kMatRoutineIrrmat = 731;
// Error 11 (illegal value of argument) as a warning: the call is refused and
// the program goes on.
constexpr int kMatRefused = 112;
// The weight of a grid point that a data point lies on, within this many
// grid spacings.
constexpr float kPtsOnPointWeight = 1.0e6F;
constexpr float kPtsOnPointDistance = 0.005F;

// Reports the refusal of argument ARGUMENT with VALUE (cut to the integer
// range) and answers false, or answers true when OK.
bool matAccept(bool ok, int argument, std::int64_t value) {
  if (ok) return true;
  SETARG(argument);
  const std::int64_t shown =
      std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  ERRREP(kMatRefused, static_cast<int>(shown));
  return false;
}

// A count of at least 1 (or 0 when EMPTY_ALLOWED) under its argument number.
bool matCountOk(int count, int argument, bool emptyAllowed = false) {
  return matAccept(count >= (emptyAllowed ? 0 : 1), argument, count);
}

// An array of ROOM elements that must hold NEEDED of them.
bool matRoomOk(std::size_t room, std::int64_t needed, int argument) {
  return matAccept(static_cast<std::int64_t>(room) >= needed, argument, needed);
}

// Position I (0-based) of the M grid points from LO to HI; a grid of one
// point stands at LO.
float matGridPosition(float lo, float hi, int m, int i) {
  if (m <= 1) return lo;
  return lo + static_cast<float>(i) * (hi - lo) / static_cast<float>(m - 1);
}

// The value itself, or the undefined value U in place of NaN and infinity.
float matValue(float v, float u) { return std::isfinite(v) ? v : u; }

// Fills TABLE (M entries) with the 1-based index k of the input interval
// [P(k), P(k+1)] of each of the M output positions from LO to HI: the first
// position takes the first interval and the last the last one (so that
// positions outside are extrapolated from them); each inner position the
// first interval, searched on from the previous one, that it lies left of
// the end of (a position on an input position takes the interval to its
// right), the last interval at most. With fewer than two input positions
// there is no interval and every entry is 1.
void irrIntervals(std::span<const float> p, int n, float lo, float hi, int m, std::span<int> table) {
  if (n < 2) {
    std::fill_n(table.begin(), m, 1);
    return;
  }
  int k = 1;
  for (int i = 0; i < m; ++i) {
    if (m > 1 && i == 0) {
      table[0] = 1;
    } else if (m > 1 && i == m - 1) {
      table[static_cast<std::size_t>(i)] = n - 1;
    } else {
      const float position = matGridPosition(lo, hi, m, i);
      // P[k] is the end P(k+1) of interval k.
      while (k < n - 1 && !(position < p[static_cast<std::size_t>(k)])) ++k;
      table[static_cast<std::size_t>(i)] = k;
    }
  }
}

// (v - a) / (b - a), or 0 when the interval is empty or the quotient is not
// finite: a degenerate interval contributes its first end.
float irrFraction(float v, float a, float b) {
  const float width = b - a;
  if (width == 0.0F) return 0.0F;
  const float f = (v - a) / width;
  return std::isfinite(f) ? f : 0.0F;
}

}  // namespace

void IRRMAT(std::span<const float> X, int nx, std::span<const float> Y, int ny, std::span<const float> Z,
            std::span<float> OUT, int mx, int my, std::span<int> WORK, float xlo, float xhi, float ylo,
            float yhi) {
  SURENT(kMatRoutineIrrmat);
  const bool accepted = matCountOk(nx, 2) && matCountOk(ny, 4) && matCountOk(mx, 7) && matCountOk(my, 8) &&
                        matRoomOk(X.size(), nx, 1) && matRoomOk(Y.size(), ny, 3) &&
                        matRoomOk(Z.size(), std::int64_t{nx} * ny, 5) &&
                        matRoomOk(OUT.size(), std::int64_t{mx} * my, 6) &&
                        matRoomOk(WORK.size(), std::int64_t{mx} + my, 9);
  if (!accepted) {
    GRAEXT();
    return;
  }
  const float u = graphState().undefinedValue;
  const std::span<int> columns = WORK.subspan(0, static_cast<std::size_t>(mx));
  const std::span<int> rows = WORK.subspan(static_cast<std::size_t>(mx), static_cast<std::size_t>(my));
  irrIntervals(X, nx, xlo, xhi, mx, columns);
  irrIntervals(Y, ny, ylo, yhi, my, rows);

  const auto z = [&](int i, int j) {
    return matValue(
        Z[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(nx)], u);
  };
  for (int i = 0; i < mx; ++i) {
    // 0-based ends of the interval; one input column is its own end.
    const int k0 = columns[static_cast<std::size_t>(i)] - 1;
    const int k1 = std::min(k0 + 1, nx - 1);
    const float fx = irrFraction(matGridPosition(xlo, xhi, mx, i), X[static_cast<std::size_t>(k0)],
                                 X[static_cast<std::size_t>(k1)]);
    for (int j = 0; j < my; ++j) {
      const int l0 = rows[static_cast<std::size_t>(j)] - 1;
      const int l1 = std::min(l0 + 1, ny - 1);
      const float t = irrFraction(matGridPosition(ylo, yhi, my, j), Y[static_cast<std::size_t>(l0)],
                                  Y[static_cast<std::size_t>(l1)]);
      // Linear along y on both columns, then along x. The weighted form is
      // exact at the ends of an interval, so that a defined value beside an
      // undefined one comes through whole instead of cancelling out.
      const float a = std::lerp(z(k0, l0), z(k0, l1), t);
      const float b = std::lerp(z(k1, l0), z(k1, l1), t);
      OUT[static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * static_cast<std::size_t>(mx)] =
          matValue(std::lerp(a, b, fx), u);
    }
  }
  GRAEXT();
}

namespace {

// The window of one data point along one axis: the 1-based grid lines
// first..last, empty when first > last.
struct PtsWindow {
  int first = 1;
  int last = 0;
};

// The window along an axis of M grid lines with spacing SPACING (zero on a
// grid of one line, whose window is the whole axis): the H lines at or left
// of the point's position Q (in spacings from the first line, truncated
// toward zero) and the H lines right of it, within 1..M.
PtsWindow ptsWindow(float q, bool flat, int h, int m) {
  if (flat) return {1, m};
  if (!std::isfinite(q)) return {};
  const double c = std::trunc(static_cast<double>(q));
  const double first = std::max(1.0, c - h + 2.0);
  const double last = std::min(static_cast<double>(m), c + h + 1.0);
  if (first > last) return {};
  return {static_cast<int>(first), static_cast<int>(last)};
}

}  // namespace

void PTSMAT(std::span<const float> X, std::span<const float> Y, std::span<const float> Z, int n,
            std::span<float> OUT, int mx, int my, std::span<float> WORK, float xlo, float xhi, float ylo,
            float yhi) {
  SURENT(kMatRoutinePtsmat);
  const std::int64_t cells = std::int64_t{mx} * my;
  const bool accepted = matCountOk(n, 4, true) && matCountOk(mx, 6) && matCountOk(my, 7) &&
                        matRoomOk(X.size(), n, 1) && matRoomOk(Y.size(), n, 2) && matRoomOk(Z.size(), n, 3) &&
                        matRoomOk(OUT.size(), cells, 5) && matRoomOk(WORK.size(), cells, 8);
  if (!accepted) {
    GRAEXT();
    return;
  }
  const SurfacePointSettings& settings = surState().points;
  const float u = graphState().undefinedValue;
  const int hx = settings.halfWidthX;
  const int hy = settings.halfWidthY;
  const float p = settings.exponent;
  const auto all = static_cast<std::size_t>(cells);
  std::fill_n(OUT.begin(), all, 0.0F);
  std::fill_n(WORK.begin(), all, 0.0F);

  // A grid of one line along an axis, or of no extent, has no spacing: its
  // distances along that axis do not count and every line is in the window.
  const float dx = mx > 1 ? (xhi - xlo) / static_cast<float>(mx - 1) : 0.0F;
  const float dy = my > 1 ? (yhi - ylo) / static_cast<float>(my - 1) : 0.0F;
  const bool flatX = !(std::isfinite(dx) && dx != 0.0F);
  const bool flatY = !(std::isfinite(dy) && dy != 0.0F);

  for (int k = 0; k < n; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    const float zk = Z[kk];
    const float xk = X[kk];
    const float yk = Y[kk];
    if (!(zk < u) || !std::isfinite(zk) || !std::isfinite(xk) || !std::isfinite(yk)) continue;
    const PtsWindow columns = ptsWindow(flatX ? 0.0F : (xk - xlo) / dx, flatX, hx, mx);
    const PtsWindow rows = ptsWindow(flatY ? 0.0F : (yk - ylo) / dy, flatY, hy, my);
    for (int j = rows.first; j <= rows.last; ++j) {
      const float ey = flatY ? 0.0F : (matGridPosition(ylo, yhi, my, j - 1) - yk) / dy;
      const std::size_t row = static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(mx);
      for (int i = columns.first; i <= columns.last; ++i) {
        const float ex = flatX ? 0.0F : (matGridPosition(xlo, xhi, mx, i - 1) - xk) / dx;
        const float d = std::sqrt(ex * ex + ey * ey);
        const float w = d < kPtsOnPointDistance ? kPtsOnPointWeight : 1.0F / std::pow(d, p);
        const std::size_t at = row + static_cast<std::size_t>(i - 1);
        WORK[at] += w;
        OUT[at] += w * zk;
      }
    }
  }
  for (std::size_t at = 0; at < all; ++at) {
    OUT[at] = WORK[at] != 0.0F ? matValue(OUT[at] / WORK[at], u) : u;
  }
  GRAEXT();
}

}  // namespace kestra
