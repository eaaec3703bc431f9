// The spline fit of fractiles: knot placement, normal equations, the
// constraint rows of the standard and the unimodal fit, the top-point
// estimate, and B-spline evaluation (see spline_fit.hpp).
#include "distributions/splines/spline_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <span>
#include <vector>

#include "distributions/kinds/kind_support.hpp"
#include "distributions/splines/spline_qp.hpp"

namespace kestra {

namespace {

constexpr int kMemory = -999;
constexpr int kInvalid = -888;
// SPFIT1 gives up relaxing the shape bound once it is below this value. Starting from 1, that
// takes 20 halvings, since 2^-19 is still about 1.9e-6 and 2^-20 is about 9.5e-7.
constexpr double kLeastShape = 1e-6;

using kinds::uz;

// Rows of the derivative coefficients as linear forms in c: row i (from 0)
// of the result is the coefficient d_order(i + order) of the order-th
// derivative, each row m values. A derivative coefficient over a zero-length
// knot span is 0 (its B-spline vanishes).
std::vector<std::vector<double>> derivativeRows(const SPLOBJ& s, int order) {
  const int k = s.order, m = s.ncoef;
  const std::vector<double>& t = s.knots;
  // level 0: the coefficients themselves.
  std::vector<std::vector<double>> prev(uz(m), std::vector<double>(uz(m), 0.0));
  for (int i = 0; i < m; ++i) prev[uz(i)][uz(i)] = 1.0;
  int first = 0;  // index of prev[0]
  // Each pass differences neighbouring rows: d_level(i) = (k - level) * (d(i) - d(i-1)) /
  // (t(i+k-level) - t(i)), with d from the level before. One row is lost per level, so m - order
  // rows remain. With k = m = 4 and knots 0,0,0,0,1,1,1,1 the first row goes from (1,0,0,0) to
  // (-3,3,0,0) at level 1 and (6,-12,6,0) at level 2.
  for (int level = 1; level <= order; ++level) {
    std::vector<std::vector<double>> next;
    for (int i = first + 1; i < m; ++i) {
      std::vector<double> row(uz(m), 0.0);
      const double span = t[uz(i + k - level)] - t[uz(i)];
      if (span > 0.0) {
        const double f = (k - level) / span;
        const auto& hi = prev[uz(i - first)];
        const auto& lo = prev[uz(i - 1 - first)];
        for (int j = 0; j < m; ++j) row[uz(j)] = f * (hi[uz(j)] - lo[uz(j)]);
      }
      next.push_back(std::move(row));
    }
    prev = std::move(next);
    first = level;
  }
  return prev;
}

// Appends one constraint row.
void addRow(std::vector<double>& a, std::vector<double>& b, int m, const std::vector<double>& row,
            double rhs) {
  a.insert(a.end(), row.begin(), row.begin() + m);
  b.push_back(rhs);
}

// Inequality rows mean row * c >= rhs, so an upper bound c(j) <= u is written with v = -1 and the
// right-hand side -u.
std::vector<double> unitRow(int m, int j, double v = 1.0) {
  std::vector<double> row(uz(m), 0.0);
  row[uz(j)] = v;
  return row;
}

std::vector<double> negated(const std::vector<double>& x) {
  std::vector<double> row(x.size());
  for (std::size_t j = 0; j < x.size(); ++j) row[j] = -x[j];
  return row;
}

std::vector<double> combine(const std::vector<double>& x, double fx, const std::vector<double>& y,
                            double fy) {
  std::vector<double> row(x.size());
  for (std::size_t j = 0; j < x.size(); ++j) row[j] = fx * x[j] + fy * y[j];
  return row;
}

// Interior knots by block means: the sequence Y of every fractile repeated r
// times; knot i (1..r) is the mean of the i-th block of n elements of Y.
std::vector<double> blockMeans(std::span<const double> x, int r) {
  const long long n = static_cast<long long>(x.size());
  std::vector<double> knots;
  for (long long i = 1; i <= r; ++i) {
    double sum = 0.0;
    // Y is never built: its element q, counted from 0, is x[q / r]. Three fractiles and r = 2 give
    // Y = x0,x0,x1,x1,x2,x2, hence the knots (2*x0 + x1)/3 and (x1 + 2*x2)/3. With r = 0 there are
    // no interior knots.
    for (long long q = (i - 1) * n; q < i * n; ++q) sum += x[uz(q / r)];
    knots.push_back(sum / static_cast<double>(n));
  }
  return knots;
}

// Repeats each bound k times, so that a spline on these knots equals its first coefficient at zlow
// and its last at zupp; the constraint rows rely on this to fix the end values. The interior knots
// must already be non-decreasing. The coefficients stay empty and own stays 0 until a solve has
// succeeded.
SplineHandle knotDescriptor(int k, double zlow, double zupp, const std::vector<double>& interior) {
  auto s = std::make_unique<SPLOBJ>();
  s->order = k;
  s->ncoef = static_cast<int>(interior.size()) + k;
  s->knots.assign(uz(k), zlow);
  s->knots.insert(s->knots.end(), interior.begin(), interior.end());
  s->knots.insert(s->knots.end(), uz(k), zupp);
  s->own = 0;
  return s;
}

// One QP solve of the fit; returns the solver's INFO.
int solveFit(int m, std::vector<double>& c, const std::vector<double>& d, const std::vector<double>& a,
             const std::vector<double>& b, int mc, int meq, std::vector<double>& coef) {
  coef.assign(uz(m), 0.0);
  std::vector<int> iact(uz(m), 0);
  // 1.5*m*m + 6.5*m is m*(3m + 13)/2, a whole number for odd and even m alike, so the cast cuts
  // nothing off. For m = 5 and mc = 9 the size is 70 + 9 = 79.
  std::vector<double> work(uz(static_cast<long long>(1.5 * m * m + 6.5 * m + mc)), 0.0);
  int nact = 0, info = 0, ndiag = 0;
  double diag = 0.0;
  // The first meq of the mc rows are equalities, the rest are lower bounds. The callers take a
  // positive INFO as solved, 0 as insufficient accuracy and a negative one as no solution.
  SPQPSL(m, mc, meq, a, m, b, d, c, m, coef, nact, iact, info, diag, ndiag, work);
  return info;
}

// Steps 2a to 2e of the fit: a standard cubic fit with m coefficients.
void standardFit(std::span<const double> x, std::span<const double> p, std::span<const double> w, double zlow,
                 double zupp, double total, int m, int iend, SplineHandle& f, int& ierr) {
  try {
    // The descriptor is built locally and moved to f only after a successful solve, so every
    // earlier return leaves the caller's handle as it was.
    SplineHandle s;
    SPKNT4(x, zlow, zupp, s, m, ierr);
    if (ierr != 0) return;
    std::vector<double> c, d, a, b;
    SPLSQM(x, p, w, *s, c, d, ierr);
    if (ierr != 0) return;
    int mc = 0, meq = 0;
    SPCON1(m, total, iend, *s, a, b, mc, meq, ierr);
    if (ierr != 0) return;
    std::vector<double> coef;
    const int info = solveFit(m, c, d, a, b, mc, meq, coef);
    // A failed solve leaves a point that need not satisfy the constraints: it
    // is no distribution function.
    if (info < 0) {
      ierr = -10;
      return;
    }
    if (info == 0) {
      ierr = -11;
      return;
    }
    s->coefs = std::move(coef);
    s->own = 1;
    f = std::move(s);
  } catch (const std::bad_alloc&) {
    ierr = kMemory;
  }
}

}  // namespace

// ---- Descriptors -------------------------------------------------------------

SplineHandle SPNEW(int m, int k, std::span<const double> t, std::span<const double> c, int icopy) {
  // A null result stands for bad arguments as well as for lack of memory; a caller that must tell
  // them apart has to check the arguments itself. With icopy 0 the coefficients are neither
  // checked nor copied, and the descriptor holds knots only.
  if (m < 1 || k < 1 || t.size() < uz(static_cast<long long>(m) + k)) return nullptr;
  if (icopy != 0 && c.size() < uz(m)) return nullptr;
  try {
    auto s = std::make_unique<SPLOBJ>();
    s->order = k;
    s->ncoef = m;
    s->knots.assign(t.begin(), t.begin() + m + k);
    if (icopy != 0) s->coefs.assign(c.begin(), c.begin() + m);
    s->own = icopy != 0 ? 1 : 0;
    return s;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void SPFREE(SplineHandle& s) { s.reset(); }

// ---- Evaluation ----------------------------------------------------------------

void SPBASV(double x, int& ipos, std::span<double> vals, int k, int m, std::span<const double> t) {
  // The values are cleared before any check, so bad arguments or an x outside the support leave k
  // zeros and an unchanged ipos.
  for (int j = 0; j < k && uz(j) < vals.size(); ++j) vals[uz(j)] = 0.0;
  if (k < 1 || m < 1 || vals.size() < uz(k) || t.size() < uz(static_cast<long long>(m) + k)) return;
  // The intervals are half-open, so the upper bound belongs to none of them. There the last
  // B-spline is set to 1 directly, which makes the spline equal to its last coefficient.
  if (x == t[uz(m)]) {
    vals[uz(k - 1)] = 1.0;
    ipos = m - 1;
    return;
  }
  if (!(t[uz(k - 1)] <= x && x < t[uz(m)])) return;
  int i = ipos;
  // The hint is used only if its interval does not start beyond x; otherwise the search restarts
  // at the first interval. The walk ends because x < t(m), and it steps over repeated knots, so
  // t(i) < t(i+1) holds afterwards. That keeps the denominators below above zero.
  if (i < k - 1 || i > m - 1 || t[uz(i)] > x) i = k - 1;
  while (t[uz(i + 1)] <= x) ++i;
  // de Boor–Cox: order 1 to k, each level from the previous one.
  std::vector<double> left(uz(k), 0.0), right(uz(k), 0.0);
  vals[0] = 1.0;
  // After the last level vals[r] belongs to coefficient i - k + 1 + r, and the k values sum to 1.
  // For order 2 with x = 0.25 in an interval from 0 to 1, left is 0.25, right is 0.75 and the
  // values are 0.75 and 0.25.
  for (int j = 1; j < k; ++j) {
    left[uz(j)] = x - t[uz(i + 1 - j)];
    right[uz(j)] = t[uz(i + j)] - x;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double temp = vals[uz(r)] / (right[uz(r + 1)] + left[uz(j - r)]);
      vals[uz(r)] = saved + right[uz(r + 1)] * temp;
      saved = left[uz(j - r)] * temp;
    }
    vals[uz(j)] = saved;
  }
  ipos = i;
}

void SPBASV(double x, int& ipos, std::span<double> vals, const SPLOBJ& s) {
  SPBASV(x, ipos, vals, s.order, s.ncoef, s.knots);
}

void SPVAL(double x, int& ipos, double& val, int k, int m, std::span<const double> t,
           std::span<const double> c, int& ierr) {
  ierr = 0;
  val = 0.0;
  if (k < 1 || m < 1 || t.size() < uz(static_cast<long long>(m) + k) || c.size() < uz(m)) {
    ierr = kInvalid;
    return;
  }
  std::vector<double> vals;
  try {
    vals.assign(uz(k) + 1, 0.0);
  } catch (const std::bad_alloc&) {
    ierr = kMemory;
    return;
  }
  const int before = ipos;
  int pos = ipos;
  SPBASV(x, pos, vals, k, m, t);
  const bool inside = t[uz(k - 1)] <= x && x <= t[uz(m)];
  // Outside the support the value is 0 with status 0, on both sides. That suits the density; a
  // caller evaluating a distribution function must supply the 1 above the upper bound itself, as
  // distributionAt does.
  if (!inside) {
    ipos = before;
    return;
  }
  ipos = pos;
  double sum = 0.0;
  // Only the k coefficients whose B-splines are non-zero in interval pos contribute, the first of
  // them being pos - k + 1.
  for (int j = pos - k + 1; j <= pos; ++j) sum += c[uz(j)] * vals[uz(j - pos + k - 1)];
  val = sum;
}

void SPVAL(double x, int& ipos, double& val, const SPLOBJ& s, int& ierr) {
  SPVAL(x, ipos, val, s.order, s.ncoef, s.knots, s.coefs, ierr);
}

// ---- Knots -------------------------------------------------------------------

void SPKNT4(std::span<const double> x, double zlow, double zupp, SplineHandle& s, int m, int& ierr) {
  ierr = 0;
  try {
    s = knotDescriptor(4, zlow, zupp, blockMeans(x, m - 4));
  } catch (const std::bad_alloc&) {
    s.reset();
    ierr = kMemory;
  }
}

void SPKNT5(std::span<const double> x, double zlow, double zupp, double top, SplineHandle& s, int m,
            int& ierr) {
  ierr = 0;
  try {
    // A block mean this close to the top is moved onto it instead of leaving two almost equal
    // knots. For bounds 0 and 10 the tolerance is 0.01.
    const double delta = 0.001 * (zupp - zlow);
    const auto near = [&](const std::vector<double>& knots) {
      for (std::size_t i = 0; i < knots.size(); ++i)
        if (std::fabs(knots[i] - top) <= delta) return static_cast<long long>(i);
      return -1LL;
    };
    // The top must become a knot, because SPCONU finds it by its index. For m = 8, three block
    // means are tried first; if none is near the top, two are computed and the top is added as the
    // third. If one of those two is near, it is replaced instead, leaving two interior knots and 7
    // coefficients, one fewer than asked for. Callers must therefore read ncoef from the result.
    std::vector<double> interior = blockMeans(x, m - 5);
    long long hit = near(interior);
    if (hit < 0) {
      interior = blockMeans(x, m - 6);
      hit = near(interior);
      if (hit < 0) interior.push_back(top);
    }
    if (hit >= 0) interior[uz(hit)] = top;
    // A replaced knot may pass a neighbour within the tolerance: the knots
    // must stay non-decreasing.
    std::sort(interior.begin(), interior.end());
    s = knotDescriptor(5, zlow, zupp, interior);
  } catch (const std::bad_alloc&) {
    s.reset();
    ierr = kMemory;
  }
}

// ---- Normal equations and constraints ------------------------------------------

void SPLSQM(std::span<const double> x, std::span<const double> p, std::span<const double> w, const SPLOBJ& s,
            std::vector<double>& c, std::vector<double>& d, int& ierr) {
  ierr = 0;
  const int k = s.order, m = s.ncoef;
  try {
    c.assign(uz(static_cast<long long>(m) * m), 0.0);
    d.assign(uz(m), 0.0);
    std::vector<double> vals(uz(k), 0.0);
    int ipos = 0;
    // Sums the weighted squared residuals into the form c'Cc/2 + d'c, leaving out the common
    // factor 2 and the constant term. C has rank at most the number of fractiles, so with more
    // coefficients than that the constraints have to settle the rest.
    for (std::size_t j = 0; j < x.size(); ++j) {
      SPBASV(x[j], ipos, vals, s);
      // Needs x[j] within the bounds, which SPFIT1 checks beforehand. For a point outside them
      // SPBASV would leave ipos at its initial 0, and first would be negative.
      const int first = ipos - k + 1;
      for (int r = 0; r < k; ++r) {
        const double br = vals[uz(r)];
        // Computes the upper triangle of the k by k block and mirrors it, so C is stored in full,
        // column by column.
        for (int q = r; q < k; ++q) {
          const double add = w[j] * br * vals[uz(q)];
          c[uz(first + r) + uz(first + q) * uz(m)] += add;
          if (q != r) c[uz(first + q) + uz(first + r) * uz(m)] += add;
        }
        d[uz(first + r)] -= w[j] * p[j] * br;
      }
    }
  } catch (const std::bad_alloc&) {
    ierr = kMemory;
  }
}

void SPCON1(int m, double total, int iend, const SPLOBJ& s, std::vector<double>& a, std::vector<double>& b,
            int& mc, int& meq, int& ierr) {
  ierr = 0;
  mc = 0;
  meq = 0;
  try {
    a.clear();
    b.clear();
    const std::vector<double>& t = s.knots;
    // The smallest rise demanded between neighbouring coefficients is relative to the width of the
    // support: 1e-9 for bounds 0 and 10.
    const double eps = 1e-10 * (t[uz(m)] - t[uz(s.order - 1)]);
    const auto increment = [&](int j) {  // c(j+1) - c(j) >= eps
      std::vector<double> row(uz(m), 0.0);
      row[uz(j + 1)] = 1.0;
      row[uz(j)] = -1.0;
      addRow(a, b, m, row, eps);
    };
    // Equality rows must come first, since the solver tells them from the inequalities only by the
    // count meq. A row added among the first ones has to be matched by a change of meq.
    addRow(a, b, m, unitRow(m, 0), 0.0);
    addRow(a, b, m, unitRow(m, m - 1), total);
    if (iend == 0) {
      meq = 2;
      // Only the end values are fixed here, so the density may be positive at the bounds. For m =
      // 7 this gives two equalities and six inequalities: c(1) >= 0, four increments and c(5) <=
      // total, so mc is 8.
      addRow(a, b, m, unitRow(m, 1), 0.0);
      for (int j = 1; j <= m - 3; ++j) increment(j);
      addRow(a, b, m, unitRow(m, m - 2, -1.0), -total);
    } else if (iend == 1) {
      meq = 4;
      // The density at the lower bound is proportional to c(1) - c(0), and at the upper bound to
      // c(m-1) - c(m-2). Making each pair equal makes the density 0 at both ends.
      addRow(a, b, m, unitRow(m, 1), 0.0);
      addRow(a, b, m, unitRow(m, m - 2), total);
      for (int j = 1; j <= m - 3; ++j) increment(j);
    } else {
      meq = 4;
      // Equal density at both ends.
      const double rho = (t[uz(m + 2)] - t[uz(m - 1)]) / (t[4] - t[1]);
      std::vector<double> row(uz(m), 0.0);
      row[1] = rho;
      row[uz(m - 2)] += 1.0;
      addRow(a, b, m, row, total);
      // Equal density slope: d2(2) = d2(m-1), with c(0) = 0 and
      // c(m-1) = TOTAL moved to the right-hand side.
      const auto d2 = derivativeRows(s, 2);  // d2(i) is row i - 2
      std::vector<double> slope = combine(d2[0], 1.0, d2[uz(m - 3)], -1.0);
      const double rhs = -slope[uz(m - 1)] * total;
      slope[0] = 0.0;
      slope[uz(m - 1)] = 0.0;
      addRow(a, b, m, slope, rhs);
      addRow(a, b, m, unitRow(m, 1), 0.0);
      for (int j = 2; j <= m - 2; ++j) increment(j);
      addRow(a, b, m, unitRow(m, m - 2, -1.0), -total);
    }
    mc = static_cast<int>(b.size());
  } catch (const std::bad_alloc&) {
    ierr = kMemory;
  }
}

void SPCONU(std::vector<double>& a, std::vector<double>& b, int& mc, int& meq, const SPLOBJ& s, double top,
            double shape, int ileft, int iright, int iinfl, int& ierr) {
  ierr = 0;
  mc = 0;
  meq = 5;
  try {
    a.clear();
    b.clear();
    const int k = s.order, m = s.ncoef;
    const std::vector<double>& t = s.knots;
    a.reserve(uz(4LL * m * m));
    const double eps = 1e-10 * (t[uz(m)] - t[uz(k - 1)]);
    // Ends at the first knot not below the top. SPKNT5 has made the top a knot, so t(jtop) equals
    // it, and the index ranges of the rows below count on that.
    int jtop = k - 1;
    while (jtop < m + k - 1 && t[uz(jtop)] < top) ++jtop;
    const auto d2 = derivativeRows(s, 2);  // d2(i) is row i - 2
    const auto d3 = derivativeRows(s, 3);  // d3(i) is row i - 3
    const auto D2 = [&](int i) -> const std::vector<double>& { return d2[uz(i - 2)]; };
    const auto D3 = [&](int i) -> const std::vector<double>& { return d3[uz(i - 3)]; };

    // With c(0) = c(1) = 0 and c(m-2) = c(m-1) = 1 the density is 0 at both bounds. These four
    // rows and the slope row that follows are the five equalities counted in meq.
    addRow(a, b, m, unitRow(m, 0), 0.0);
    addRow(a, b, m, unitRow(m, 1), 0.0);
    addRow(a, b, m, unitRow(m, m - 2), 1.0);
    addRow(a, b, m, unitRow(m, m - 1), 1.0);
    // Density slope 0 at the top: the order-3 spline of the d2 coefficients
    // on the knots from t(2), evaluated at the top.
    {
      std::vector<double> vals(3, 0.0);
      int ipos = 0;
      const std::span<const double> t2(t.data() + 2, t.size() - 2);
      SPBASV(top, ipos, vals, 3, m - 2, t2);
      std::vector<double> row(uz(m), 0.0);
      for (int r = 0; r < 3; ++r) {
        const int idx = ipos - 2 + r;  // coefficient index in the t(2) spline
        if (idx < 0 || idx > m - 3) continue;
        const auto& d = D2(idx + 2);
        for (int j = 0; j < m; ++j) row[uz(j)] += vals[uz(r)] * d[uz(j)];
      }
      addRow(a, b, m, row, 0.0);
    }
    for (int j = 1; j <= m - 3; ++j) {
      std::vector<double> row(uz(m), 0.0);
      row[uz(j + 1)] = 1.0;
      row[uz(j)] = -1.0;
      addRow(a, b, m, row, eps);
    }
    // The density has to rise before the top and fall after it, so the coefficients of its slope
    // are positive up to jtop - 3 and negative from jtop - 1. D2(jtop - 2) gets no row: at the top
    // the slope is a positive mix of D2(jtop - 2) and D2(jtop - 1), and as that mix is 0 and the
    // second is negative, the first must be positive.
    for (int i = 2; i <= jtop - 3; ++i) addRow(a, b, m, D2(i), eps);
    for (int i = std::max(2, jtop - 1); i <= m - 1; ++i) addRow(a, b, m, negated(D2(i)), eps);
    // For order 5 the third derivative of F is piecewise linear, and D3(i) is its value at t(i+1).
    // D3(jtop - 1) is thus the density's curvature at the top, held at -shape or lower; a larger
    // shape forces a sharper peak.
    if (jtop - 1 >= 3 && jtop - 1 <= m - 1) addRow(a, b, m, negated(D3(jtop - 1)), shape);
    if (iinfl != 0) {
      // The density's curvature may only fall up to the top and only rise after it. It can then
      // change sign at most once on each side, which allows at most one inflection there.
      if (jtop >= 5) {
        for (int j = 3; j <= jtop - 2; ++j) addRow(a, b, m, combine(D3(j), 1.0, D3(j + 1), -1.0), 0.0);
      }
      if (jtop < m) {
        for (int i = std::max(3, jtop - 1); i <= m - 2; ++i)
          addRow(a, b, m, combine(D3(i + 1), 1.0, D3(i), -1.0), 0.0);
      }
      // D3(3) and D3(m - 1) are the curvatures at the lower and upper bound. As the curvature is
      // negative at the top, code 1 (at least shape at the bound) forces an inflection on that
      // side, and code 2 (not above 0) rules it out. Code 3 adds no row and leaves the choice to
      // the fit.
      if (ileft == 1) addRow(a, b, m, D3(3), shape);
      if (ileft == 2) addRow(a, b, m, negated(D3(3)), 0.0);
      if (iright == 1) addRow(a, b, m, D3(m - 1), shape);
      if (iright == 2) addRow(a, b, m, negated(D3(m - 1)), 0.0);
    }
    mc = static_cast<int>(b.size());
  } catch (const std::bad_alloc&) {
    ierr = kMemory;
  }
}

// ---- Top point -------------------------------------------------------------------

void SPTOPP(const SPLOBJ& s, int itop, double& top, int& ierr) {
  ierr = 0;
  try {
    const int k = s.order, m = s.ncoef;
    const std::vector<double>& t = s.knots;
    // f = F', F'' and F''' as descriptors of their own.
    const auto derivative = [](const SPLOBJ& g) {
      // Dropping the first and the last knot and lowering the order by 1 keeps the knot count at
      // ncoef + order, as the evaluation requires.
      auto h = std::make_unique<SPLOBJ>();
      h->order = g.order - 1;
      h->ncoef = g.ncoef - 1;
      h->knots.assign(g.knots.begin() + 1, g.knots.end() - 1);
      h->coefs.resize(uz(h->ncoef));
      for (int i = 1; i < g.ncoef; ++i) {
        const double span = g.knots[uz(i + g.order - 1)] - g.knots[uz(i)];
        h->coefs[uz(i - 1)] = span > 0.0 ? (g.order - 1) * (g.coefs[uz(i)] - g.coefs[uz(i - 1)]) / span : 0.0;
      }
      h->own = 1;
      return h;
    };
    const SplineHandle f = derivative(s);
    const SplineHandle f2 = derivative(*f);
    const SplineHandle f3 = derivative(*f2);
    // F'' is piecewise linear with value d2(i) = f2->coefs[i-2] at t(i+1).
    std::vector<double> cand;
    // A fall of F'' from above to below 0 is a local maximum of the density, located by linear
    // interpolation. Values 3 at knot 2 and -1 at knot 6 give 2 + 3*4/4 = 5. The reading of f2's
    // coefficients as values at knots holds only for a cubic s.
    for (int i = 2; i + 1 <= m - 1; ++i) {
      const double a = f2->coefs[uz(i - 2)], b = f2->coefs[uz(i - 1)];
      if (a > 0.0 && b < 0.0) cand.push_back(t[uz(i + 1)] + a * (t[uz(i + 2)] - t[uz(i + 1)]) / (a - b));
    }
    if (cand.empty()) {
      // No strict sign change of F'': the density's largest value at a knot
      // is its top.
      double best = -1.0;
      // The strict comparison keeps the leftmost knot when several share the largest density.
      int ipos = 0;
      for (int i = k - 1; i <= m; ++i) {
        double v = 0.0;
        int st = 0;
        SPVAL(t[uz(i)], ipos, v, *f, st);
        if (v > best) {
          best = v;
          top = t[uz(i)];
        }
      }
      return;
    }
    // Several maxima are merged into one weighted mean: equal weights for itop 1, the density
    // there for 2, the density times the size of its curvature for 3. Candidates 2 and 6 with
    // densities 0.3 and 0.1 get the weights 0.75 and 0.25 under itop 2, so the top is 3. If all
    // weights vanish, equal ones are used again.
    std::vector<double> weight(cand.size(), 1.0 / static_cast<double>(cand.size()));
    if (itop == 2 || itop == 3) {
      int ipf = 0, ip3 = 0, st = 0;
      double sum = 0.0;
      for (std::size_t j = 0; j < cand.size(); ++j) {
        double fv = 0.0, f3v = 1.0;
        SPVAL(cand[j], ipf, fv, *f, st);
        if (itop == 3) SPVAL(cand[j], ip3, f3v, *f3, st);
        weight[j] = std::fabs(fv * f3v);
        sum += weight[j];
      }
      if (sum > 0.0) {
        for (double& wv : weight) wv /= sum;
      } else {
        std::fill(weight.begin(), weight.end(), 1.0 / static_cast<double>(cand.size()));
      }
    }
    double mean = 0.0;
    for (std::size_t j = 0; j < cand.size(); ++j) mean += weight[j] * cand[j];
    top = mean;
  } catch (const std::bad_alloc&) {
    ierr = kMemory;
  }
}

// ---- The fit -------------------------------------------------------------------

void SPFIT1(std::span<const double> x, std::span<const double> p, std::span<const double> w, double zlow,
            double zupp, double total, int m, int iend, int iuni, int itop, double& top, double& shape,
            int ileft, int iright, int iinfl, double& rss, SplineHandle& f, SplineHandle& dens, int& ierr) {
  ierr = 0;
  f.reset();
  dens.reset();
  const int n = static_cast<int>(x.size());
  if (n < 1 || p.size() < x.size() || w.size() < x.size()) {
    ierr = -4;
    return;
  }
  // The comparisons here are written as negated "less than", so that a NaN is refused as well.
  // Once the fractiles are known to increase, checking the first and the last against the bounds
  // covers them all.
  for (int j = 0; j + 1 < n; ++j) {
    if (!(x[uz(j)] < x[uz(j + 1)])) {
      ierr = -6;
      return;
    }
  }
  if (!(zlow < x[0])) {
    // -70 says that both bounds are violated, and SPLERR then prints the texts of -71 and -72
    // together.
    ierr = !(x[uz(n - 1)] < zupp) ? -70 : -71;
    return;
  }
  if (!(x[uz(n - 1)] < zupp)) {
    ierr = -72;
    return;
  }
  for (int j = 0; j < n; ++j) {
    if (!(w[uz(j)] > 0.0)) {
      ierr = -8;
      return;
    }
  }

  SplineHandle spline;
  if (iuni == 0) {
    // Each equality row uses up one coefficient, and no more may stay free than there are
    // fractiles. End condition 0 has two equalities, the others four, so three fractiles allow m
    // up to 5 or 7. The unimodal fit has five, hence its limit n + 5.
    const int most = iend == 0 ? n + 2 : n + 4;
    if (m < 4 || m > most || iend < 0 || iend > 2) {
      ierr = -4;
      return;
    }
    standardFit(x, p, w, zlow, zupp, total, m, iend, spline, ierr);
    if (ierr != 0) return;
  } else {
    // The unimodal rows fix the density at 0 at both bounds, which is end condition 1; any other
    // choice would contradict them.
    if (iend != 1) {
      ierr = -13;
      return;
    }
    if (m < 6 || m > n + 5) {
      ierr = -4;
      return;
    }
    if (itop < 1 || itop > 4) {
      ierr = -1;
      return;
    }
    if (ileft < 1 || ileft > 3) {
      ierr = -2;
      return;
    }
    if (iright < 1 || iright > 3) {
      ierr = -3;
      return;
    }
    if (!(shape >= 0.0)) {
      ierr = -5;
      return;
    }
    // Works on a copy, as with shapeUsed below, so that the caller's top and shape change only
    // after a solve has succeeded.
    double topUsed = top;
    if (itop == 4) {
      if (!(zlow < top && top < zupp)) {
        ierr = -9;
        return;
      }
    } else {
      SplineHandle pre;
      // A cubic fit with one coefficient fewer serves only to estimate the top. The range check on
      // m already puts m - 1 between 5 and n + 4, so the clamps leave it unchanged.
      standardFit(x, p, w, zlow, zupp, total, std::max(4, std::min(m - 1, n + 4)), 1, pre, ierr);
      if (ierr != 0) return;
      SPTOPP(*pre, itop, topUsed, ierr);
      if (ierr != 0) return;
      if (!(zlow < topUsed && topUsed < zupp)) {
        ierr = -9;
        return;
      }
    }
    SPKNT5(x, zlow, zupp, topUsed, spline, m, ierr);
    if (ierr != 0) return;
    // SPKNT5 may return one coefficient fewer than m, so every size from here on comes from the
    // descriptor.
    const int mm = spline->ncoef;
    std::vector<double> c, d, a, b, coef;
    SPLSQM(x, p, w, *spline, c, d, ierr);
    if (ierr != 0) return;
    double shapeUsed = shape;
    int mc = 0, meq = 0;
    int info = 0;
    try {
      // The shape stands only on the right-hand side of lower bounds, so halving it can only widen
      // the set of allowed splines. The normal equations do not depend on it and are built once;
      // the constraint rows are rebuilt on each pass.
      for (;;) {
        SPCONU(a, b, mc, meq, *spline, topUsed, shapeUsed, ileft, iright, iinfl, ierr);
        if (ierr != 0) return;
        info = solveFit(mm, c, d, a, b, mc, meq, coef);
        if (info >= 1) break;
        // Tested after the solve, so a shape of 0 still gets one attempt. Insufficient accuracy
        // ends the loop without halving, and is reported as -10 instead of -11 if the shape is
        // already this small.
        if (shapeUsed < kLeastShape) {
          ierr = -10;
          return;
        }
        if (info == 0) {
          ierr = -11;
          return;
        }
        shapeUsed *= 0.5;
      }
    } catch (const std::bad_alloc&) {
      ierr = kMemory;
      return;
    }
    spline->coefs = std::move(coef);
    spline->own = 1;
    top = topUsed;
    shape = shapeUsed;
  }

  try {
    const int k = spline->order, mm = spline->ncoef;
    std::vector<double> d1(uz(mm - 1), 0.0);
    for (int i = 1; i < mm; ++i) {
      const double span = spline->knots[uz(i + k - 1)] - spline->knots[uz(i)];
      d1[uz(i - 1)] = span > 0.0 ? (k - 1) * (spline->coefs[uz(i)] - spline->coefs[uz(i - 1)]) / span : 0.0;
    }
    // The span starts at the second knot and SPNEW copies just mm + k - 2 knots, which leaves out
    // the last one too. The arguments meet its other conditions here, so a null result is taken as
    // lack of memory.
    SplineHandle density = SPNEW(mm - 1, k - 1, std::span<const double>(spline->knots).subspan(1), d1, 1);
    if (!density) {
      ierr = kMemory;
      return;
    }
    double sum = 0.0;
    int ipos = 0;
    for (int j = 0; j < n; ++j) {
      double v = 0.0;
      int st = 0;
      SPVAL(x[uz(j)], ipos, v, *spline, st);
      if (st != 0) {
        ierr = st;
        return;
      }
      sum += w[uz(j)] * (v - p[uz(j)]) * (v - p[uz(j)]);
    }
    rss = sum;
    // The handles are handed over last, and together: both were cleared on entry, so after a
    // failure neither holds a spline.
    f = std::move(spline);
    dens = std::move(density);
  } catch (const std::bad_alloc&) {
    f.reset();
    dens.reset();
    ierr = kMemory;
  }
}

}  // namespace kestra
