// The target-sphere search of a generated distribution.
#include "analysis/form/search/target_sphere.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/form/search/hyperspherical.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/messages/messages.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {

// A failed evaluation: work space and interrupts pass as they are, anything
// else fails the search.
int tsFailure(int st) { return st == RUN_NO_SPACE || st == RUN_INTERRUPTED ? st : 1; }

// The first piece opens the message through MSGPUT and the later ones are appended with MSGADDTXT,
// so the order of PIECES is the order of the text; MSGUSE ends the sequence.
void tsMessage(std::initializer_list<std::string_view> pieces) {
  bool first = true;
  for (std::string_view piece : pieces) {
    if (first) {
      MSGPUT(piece);
    } else {
      MSGADDTXT(1, piece);
    }
    first = false;
  }
  MSGUSE(1);
}

// A coordinate that lies on a bound counts as outside. The negated test also turns a NaN
// coordinate into "outside", which a plain comparison with the bounds would let through.
bool tsStrictlyInside(int nv, std::span<const double> p, std::span<const double> lower,
                      std::span<const double> upper) {
  for (int i = 0; i < nv; ++i) {
    if (!(p[formIx(i)] > lower[formIx(i)] && p[formIx(i)] < upper[formIx(i)])) return false;
  }
  return true;
}

// A point of the cell with norm R, near P (on the sphere of radius R, some
// coordinate on or beyond its bound); the cell meets the sphere. Offending
// coordinates are fixed at their bounds one round after another and the free
// ones rescaled to keep the radius; when the free ones cannot carry it, the
// point of the cell nearest to the origin is moved coordinate by coordinate
// towards the far bounds until the radius is reached.
void tsIntoCell(int nv, double r, std::span<double> p, std::span<const double> lower,
                std::span<const double> upper, std::span<int> fixed) {
  std::fill_n(fixed.begin(), nv, 0);
  // A round that moves something fixes at least one more coordinate, so NV rounds are enough to
  // fix them all.
  for (int round = 0; round < nv; ++round) {
    bool moved = false;
    for (int i = 0; i < nv; ++i) {
      const double lo = lower[formIx(i)];
      const double up = upper[formIx(i)];
      if (fixed[formIx(i)] == 0 && (p[formIx(i)] < lo || p[formIx(i)] > up)) {
        p[formIx(i)] = std::clamp(p[formIx(i)], lo, up);
        fixed[formIx(i)] = 1;
        moved = true;
      }
    }
    double fixedSquares = 0.0;
    double freeSquares = 0.0;
    for (int i = 0; i < nv; ++i) {
      const double q = p[formIx(i)] * p[formIx(i)];
      (fixed[formIx(i)] != 0 ? fixedSquares : freeSquares) += q;
    }
    // The free coordinates must supply what the fixed ones leave of r^2. With r = 5, p = (4, 3)
    // and an upper bound of 2 on the first, 4 is fixed, 21 is left, and the factor sqrt(21/9)
    // moves the second to about 4.58.
    const double left = r * r - fixedSquares;
    if (left < 0.0 || freeSquares <= 0.0) break;
    const double factor = std::sqrt(left / freeSquares);
    for (int i = 0; i < nv; ++i)
      if (fixed[formIx(i)] == 0) p[formIx(i)] *= factor;
    // Rescaling can push a free coordinate over its bound, so the point is accepted in a round
    // that fixed nothing new; otherwise the next round catches the offender.
    if (!moved) {
      bool inside = true;
      for (int i = 0; i < nv; ++i)
        inside = inside && p[formIx(i)] >= lower[formIx(i)] && p[formIx(i)] <= upper[formIx(i)];
      if (inside) return;
    }
  }
  // The loop may end on a rescale it has not tested, or by the break with the wrong radius, so
  // both the bounds and the norm are checked again before the fallback discards the point.
  bool inside = true;
  double squares = 0.0;
  for (int i = 0; i < nv; ++i) {
    inside = inside && p[formIx(i)] >= lower[formIx(i)] && p[formIx(i)] <= upper[formIx(i)];
    squares += p[formIx(i)] * p[formIx(i)];
  }
  if (inside && std::abs(squares - r * r) <= 1e-12 * r * r) return;
  squares = 0.0;
  for (int i = 0; i < nv; ++i) {
    p[formIx(i)] = std::clamp(0.0, lower[formIx(i)], upper[formIx(i)]);
    squares += p[formIx(i)] * p[formIx(i)];
  }
  // Fallback from the cell's nearest point to the origin. For r = 5 and the cell [1,3] x [0,6] it
  // starts at (1, 0), moves the first coordinate to 3 (squares 9), then needs sqrt(25 - 9) = 4
  // from the second and ends at (3, 4).
  for (int i = 0; i < nv && squares < r * r; ++i) {
    const double lo = lower[formIx(i)];
    const double up = upper[formIx(i)];
    const double far = std::abs(lo) > std::abs(up) ? lo : up;
    const double others = squares - p[formIx(i)] * p[formIx(i)];
    if (others + far * far >= r * r) {
      // The magnitude lies between the coordinate's present one and |far|, and the sign is that of
      // the far bound, so the result stays in the cell. The max guards the root against a slightly
      // negative difference from rounding.
      p[formIx(i)] = std::copysign(std::sqrt(std::max(0.0, r * r - others)), far);
      return;
    }
    p[formIx(i)] = far;
    squares = others + far * far;
  }
}

}  // namespace

// Finds a first point on the sphere of radius R for the descent of h = sigma f. It clips START to
// the bounds, checks that cell and sphere meet, evaluates the gradient there, projects onto the
// sphere on the falling side and finally shifts the point into the cell if needed. P is meaningful
// only with status 0.
void GDSPST(int n, double r, double sigma, int nv, std::span<const double> start,
            std::span<const double> lower, std::span<const double> upper, std::span<double> p, int& status,
            const GdEvaluation& evaluate) {
  (void)n;
  status = 0;
  ScopedAreaMarks marks("GDSPST END");
  int pw = 0;
  int pg = 0;
  int pfixed = 0;
  if (!RVEC(nv, pw, "GDSPST 1") || !RVEC(nv, pg, "GDSPST 2") || !IVEC(nv, pfixed, "GDSPST 3")) {
    status = 2;
    return;
  }
  std::span<double> w = RWS(pw, nv);
  std::span<double> g = RWS(pg, nv);
  double dmin = 0.0;
  double dmax = 0.0;
  bool adjusted = false;
  for (int i = 0; i < nv; ++i) {
    const double lo = lower[formIx(i)];
    const double up = upper[formIx(i)];
    // A bound of 0 counts as positive.
    const bool sameSide = (lo >= 0.0) == (up >= 0.0);
    // The squared distances of the cell's nearest and farthest points from the origin build up per
    // coordinate. Bounds [1,2] and [-1,3] give dmin = 1 + 0 and dmax = 4 + 9, so radii from 1 to
    // about 3.6 reach the cell.
    const double m = sameSide ? std::min(std::abs(lo), std::abs(up)) : 0.0;
    const double mx = std::max(std::abs(lo), std::abs(up));
    dmin += m * m;
    dmax += mx * mx;
    double wi = start[formIx(i)];
    if (lo >= wi) {
      wi = lo;
    } else if (wi >= up) {
      wi = up;
    }
    if (wi != start[formIx(i)]) adjusted = true;
    w[formIx(i)] = wi;
  }
  auto finish = [&](int st) { status = st; };
  if (r * r > dmax) {
    tsMessage({"Generated distribution: Bounds define a cell", "which is completely contained in target",
               "sphere. Solution is not possible.", "Aborts calculation."});
    return finish(1);
  }
  if (dmin > r * r) {
    tsMessage({"Generated distribution: Bounds define a cell", "which does not intersect target",
               "sphere. Solution is not possible.", "Aborts calculation."});
    return finish(1);
  }
  double f = 0.0;
  int st = 0;
  evaluate(true, true, w, f, g, st);
  if (st > 0) return finish(tsFailure(st));
  // From here on g is the gradient of h, so that falling h is the goal for either sign of the
  // target.
  for (double& gi : g) gi *= sigma;
  const double gnorm = SVNORM2D(nv, g, 1);
  // Without a gradient neither projection below has a direction to follow, and the second would
  // divide by zero.
  if (gnorm == 0.0) {
    MSGPUT("Generated distibution: Zero gradient for");
    MSGADDTXT(1, "distribution function at");
    if (adjusted) MSGADDTXT(1, "adjusted");
    MSGADDTXT(1, "starting point.");
    MSGADDTXT(1, "Aborts calculation.");
    MSGUSE(1);
    return finish(1);
  }
  const double wnorm = SVNORM2D(nv, w, 1);
  if (wnorm != 0.0) {
    // The point of the sphere along w on the side where h falls.
    const double gw = SVDOTD(nv, g, 1, w, 1);
    // A positive g.w means h grows along w, so the opposite point is taken: w = (0, 4), r = 2 and
    // g.w > 0 give c = -0.5 and p = (0, -2). When g.w is 0 the side of w itself is kept.
    const double c = gw == 0.0 ? r / wnorm : -std::copysign(1.0, gw) * r / wnorm;
    for (int i = 0; i < nv; ++i) p[formIx(i)] = c * w[formIx(i)];
  } else {
    // A start at the origin has no direction of its own, so the point lies along steepest descent.
    for (int i = 0; i < nv; ++i) p[formIx(i)] = -r * g[formIx(i)] / gnorm;
  }
  // In one dimension the sphere is just the two points -r and +r, so there is no way to slide into
  // the cell. A point exactly on a bound is accepted here.
  if (nv == 1) {
    if (p[0] < lower[0] || p[0] > upper[0]) {
      tsMessage({"Generated distribution: Inversion point on", "target sphere is outside bounds.",
                 "Aborts calculation."});
      return finish(1);
    }
  } else if (!tsStrictlyInside(nv, p, lower, upper)) {
    tsIntoCell(nv, r, p, lower, upper, IWS(pfixed, nv));
  }
  finish(0);
}

// Minimises h = sigma f on the sphere through P by a quasi-Newton iteration in the m = nv - 1
// angles, which keeps the radius without a constraint. Each pass takes the gradient at the current
// point, tests convergence, updates the matrix b, solves for an angle step and accepts or shortens
// it. It needs nv >= 2 and a nonzero P. X, H and G are written on convergence alone.
void GDTRIT(int n, double eps, int itmax, double sigma, int nv, std::span<const double> p,
            std::span<const double> lower, std::span<const double> upper, std::span<double> x, double& h,
            std::span<double> g, int& status, const GdEvaluation& evaluate) {
  (void)n;
  const int m = nv - 1;
  ScopedRealMark marks("GDTRGT END");
  auto vec = [&](int size, const char* label, std::span<double>& out) {
    int q = 0;
    if (!RVEC(size, q, label)) return false;
    out = RWS(q, size);
    return true;
  };
  // Element 0 of the angle vectors holds the radius and the angles follow from element 1, whereas
  // b, d and the angle gradients hold just the m angle entries.
  std::span<double> xprev, xcur, xstep, aprev, acur, astep, dwork, cprev, ccur, cstep, sprev, scur, sstep, b,
      d, f, gprev, gcur, gtprev, gtcur;
  // f serves twice: as the m x m copy handed to the solver and as three vectors at offsets 0, nv
  // and 2 nv for the update. Hence at least 3 nv elements, which matters for nv = 2.
  const bool allocated =
      vec(nv, "GDTRGT 2", xprev) && vec(nv, "GDTRGT 3", xcur) && vec(nv, "GDTRGT 4", xstep) &&
      vec(nv, "GDTRGT 5", aprev) && vec(nv, "GDTRGT 6", acur) && vec(nv, "GDTRGT 7", astep) &&
      vec(nv, "GDTRGT 8", dwork) && vec(nv, "GDTRGT 9", cprev) && vec(nv, "GDTRGT 10", ccur) &&
      vec(nv, "GDTRGT 11", cstep) && vec(nv, "GDTRGT 12", sprev) && vec(nv, "GDTRGT 13", scur) &&
      vec(nv, "GDTRGT 14", sstep) && vec(nv * nv, "GDTRGT 15", b) && vec(nv, "GDTRGT 16", d) &&
      vec(std::max(nv, 3) * nv, "GDTRGT 17", f) && vec(nv, "GDTRGT 18", gprev) &&
      vec(nv, "GDTRGT 19", gcur) && vec(nv, "GDTRGT 20", gtprev) && vec(nv, "GDTRGT 21", gtcur);
  auto finish = [&](int st) { status = st; };
  if (!allocated) return finish(2);
  auto identity = [&] {
    std::fill_n(b.begin(), m * m, 0.0);
    for (int i = 0; i < m; ++i) b[formIx(i * m + i)] = 1.0;
  };
  identity();
  std::copy_n(p.begin(), nv, xcur.begin());
  GDSPCV("XTS", nv, xcur, acur, scur, ccur);
  // s, c of angles that "XTS" leaves unwritten (the origin) are never read:
  // the radius is |p| > 0.
  const double halfPi = 2.0 * std::atan(1.0);
  double hcur = 0.0;
  double hprev = 0.0;
  for (int k = 1;; ++k) {
    if (k > itmax) return finish(1);
    double fv = 0.0;
    int st = 0;
    // The value is requested in the first pass only; later passes already have hcur from the
    // accepted step and ask for the gradient alone.
    evaluate(k == 1, true, xcur, fv, gcur, st);
    // A point whose gradient cannot be evaluated gives no direction.
    if (st > 0) return finish(tsFailure(st));
    if (k == 1) hcur = sigma * fv;
    for (int i = 0; i < nv; ++i) gcur[formIx(i)] *= sigma;
    GDSPGR(gcur, nv, xcur, acur, gtcur, ccur, scur);
    const double xn = SVNORM2D(nv, xcur, 1);
    const double gn = SVNORM2D(nv, gcur, 1);
    if (gn == 0.0) return finish(1);
    // At the minimum sought the gradient points straight against x, so the cosine between them is
    // -1. For x = (0, 2) and g = (0, -3) the test gives 1 - 6/6 = 0.
    if (std::abs(1.0 + SVDOTD(nv, xcur, 1, gcur, 1) / (xn * gn)) <= eps) {
      std::copy_n(xcur.begin(), nv, x.begin());
      std::copy_n(gcur.begin(), nv, g.begin());
      h = hcur;
      return finish(0);
    }
    // The update compares the current point with the previous one, so it must run before the
    // copies below overwrite the previous values. If it reports failure, b restarts as the
    // identity.
    if (k >= 2) {
      std::span<double> ws = f.subspan(0, formIx(m));
      std::span<double> wy = f.subspan(formIx(nv), formIx(m));
      std::span<double> wq = f.subspan(formIx(2 * nv), formIx(m));
      if (!GDBFGS(b, m, m, acur.subspan(1), aprev.subspan(1), gtcur, gtprev, ws, wy, wq)) identity();
    }
    std::copy_n(xcur.begin(), nv, xprev.begin());
    std::copy_n(acur.begin(), nv, aprev.begin());
    std::copy_n(scur.begin(), m, sprev.begin());
    std::copy_n(ccur.begin(), m, cprev.begin());
    std::copy_n(gcur.begin(), nv, gprev.begin());
    std::copy_n(gtcur.begin(), m, gtprev.begin());
    hprev = hcur;
    bool retry = false;
    for (;;) {
      // The solver works on a copy, so b survives for the next update.
      std::copy_n(b.begin(), m * m, f.begin());
      for (int j = 0; j < m; ++j) d[formIx(j)] = -gtprev[formIx(j)];
      int chol = 0;
      GDCHSV(f, m, m, d.subspan(0, formIx(m)), chol);
      if (chol != 0) {
        // An approximation that is not positive definite gives no descent
        // direction: start again from steepest descent.
        identity();
        for (int j = 0; j < m; ++j) d[formIx(j)] = -gtprev[formIx(j)];
      }
      acur[0] = aprev[0];
      bool wide = false;
      for (int j = 0; j < m; ++j) {
        acur[formIx(j + 1)] = aprev[formIx(j + 1)] + d[formIx(j)];
        wide = wide || std::abs(d[formIx(j)]) > halfPi;
      }
      // A step with an angle change above 90 degrees is replaced once by the steepest-descent
      // step. The retry flag stops a second restart, so a step that is still wide goes on.
      if (wide && !retry) {
        retry = true;
        identity();
        continue;
      }
      break;
    }
    GDSPCV("STX", nv, xstep, acur, sstep, cstep);
    // The angles, sines and cosines must match xcur when the next pass converts the gradient, so
    // they are delivered together with the point.
    GDBSTP(nv, aprev, xstep, acur, sstep, cstep, lower, upper, xcur, acur, scur, ccur, dwork);
    double fnew = 0.0;
    int sv = 0;
    evaluate(true, false, xcur, fnew, gcur, sv);
    if (sv == RUN_NO_SPACE || sv == RUN_INTERRUPTED) return finish(sv);
    // A failed evaluation is a rejected step, never a descent.
    if (sv == 0 && sigma * fnew < hprev) {
      hcur = sigma * fnew;
      continue;
    }
    bool accepted = false;
    // Backtracking from the previous angles: an angle step of 0.5 becomes 0.05, then 0.005, for at
    // most 20 cuts. Unlike the full step, an equal value is accepted here.
    for (int t = 1; t <= 20 && !accepted; ++t) {
      for (int j = 0; j < m; ++j) d[formIx(j)] *= 0.1;
      acur[0] = aprev[0];
      for (int j = 0; j < m; ++j) acur[formIx(j + 1)] = aprev[formIx(j + 1)] + d[formIx(j)];
      GDSPCV("STX", nv, xcur, acur, scur, ccur);
      sv = 0;
      evaluate(true, false, xcur, fnew, gcur, sv);
      if (sv == RUN_NO_SPACE || sv == RUN_INTERRUPTED) return finish(sv);
      if (sv == 0 && sigma * fnew <= hprev) {
        hcur = sigma * fnew;
        accepted = true;
      }
    }
    if (!accepted) return finish(1);
  }
}

// Seeks the extreme of f on the sphere of radius |target|: the largest value for a positive
// target, the smallest otherwise. GDSPST supplies the first point and GDTRIT iterates from it;
// both work on h = sigma f, and the sign is undone at the end.
void GDTRGT(int n, double target, double eps, int itmax, int nv, std::span<const double> start,
            std::span<const double> lower, std::span<const double> upper, std::span<double> x, double& value,
            std::span<double> gradient, int& status, const GdEvaluation& evaluate) {
  status = 0;
  ScopedRealMark marks("GDTRGT END");
  const double sigma = target > 0.0 ? -1.0 : 1.0;
  const double r = std::abs(target);
  int pp = 0;
  if (!RVEC(nv, pp, "GDTRGT 1")) {
    status = 2;
    return;
  }
  std::span<double> p = RWS(pp, nv);
  int st = 0;
  GDSPST(n, r, sigma, nv, start, lower, upper, p, st, evaluate);
  if (st > 0) {
    status = st;
    return;
  }
  // One coordinate leaves no angle to iterate over, so the start point is the answer and needs
  // just its value and gradient.
  if (nv == 1) {
    double f = 0.0;
    double g = 0.0;
    evaluate(true, true, p, f, std::span<double>(&g, 1), st);
    if (st > 0) {
      status = tsFailure(st);
    } else {
      x[0] = p[0];
      value = f;
      gradient[0] = g;
    }
    return;
  }
  // The iteration writes X and the gradient only when it converges.
  double h = 0.0;
  GDTRIT(n, eps, itmax, sigma, nv, p, lower, upper, x, h, gradient, st, evaluate);
  if (st == 0) {
    // As sigma is +1 or -1, multiplying again restores f: for target 2 a found f = 7 was carried
    // as h = -7 and returns as 7.
    value = sigma * h;
    for (int i = 0; i < nv; ++i) gradient[formIx(i)] *= sigma;
  }
  status = st;
}

}  // namespace kestra
