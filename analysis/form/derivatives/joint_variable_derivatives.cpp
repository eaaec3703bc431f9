// Derivatives of a joint variable.
#include "analysis/form/derivatives/joint_variable_derivatives.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/form/derivatives/derivative_support.hpp"
#include "analysis/form/derivatives/correlation_derivative.hpp"
#include "analysis/evaluation/generated_values.hpp"
#include "analysis/setup/working_model.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/run/dispatcher.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"

namespace kestra {

namespace {
namespace jointderiv {

// Rows and columns count from 1 and columns are contiguous: with d = 3, row 2 of column 3 is
// element 1 + 6 = 7. The same formula addresses DP, where the column is the position in the
// parameter list.
std::size_t ix(int row, int col, int d) { return static_cast<std::size_t>(row - 1 + d * (col - 1)); }

// OUT (D x D) := the lower triangle of IN with zeros above it.
void lowerTriangle(std::span<const double> in, int d, std::span<double> out) {
  for (int c = 1; c <= d; ++c)
    for (int r = 1; r <= d; ++r) out[ix(r, c, d)] = r >= c ? in[ix(r, c, d)] : 0.0;
}

// The inputs of coordinate record REC (empty span when it has none).
std::span<const double> recordInputs(int rec) {
  const int nin = GTVNIN(rec);
  return nin > 0 ? std::span<const double>(RWS(GTVPUP(rec), nin)) : std::span<const double>{};
}

// dZ_c/dy_c of coordinate record REC at (Y, ZC): a generated distribution's
// (THROUGH_GENERATED) through GDVALZ, else the library's. Status.
int coordinateSlope(bool throughGenerated, int rec, double y, double zc, double& g,
                    const std::string& prefix) {
  const int dist = GTVREF(rec);
  if (dist <= 0 && throughGenerated) {
    // GDVALZ gets copies of y and z, so changes it makes to them do not reach the caller. SPARE
    // only gives the parameter output, not asked for here, one element to refer to.
    double vv = y, zz = zc, spare = 0.0;
    int st = 0;
    GDVALZ(-dist, false, false, true, false, recordInputs(rec), 0, {}, vv, zz, g,
           std::span<double>(&spare, 1), st);
    return derivativeStatus(st);
  }
  const double yv[1] = {y};
  const double zv[1] = {zc};
  double jac[1] = {0.0};
  const int st = distributionDerivatives(rec, true, {}, yv, zv, jac, {}, prefix + " 3", prefix + " 4");
  g = jac[0];
  return st;
}

// dZ_c/dP of coordinate record REC by its own parameters LIST into OUT.
int coordinateParameters(bool throughGenerated, int rec, std::span<const int> list, double y, double zc,
                         std::span<double> out, const std::string& prefix) {
  const int dist = GTVREF(rec);
  if (dist <= 0 && throughGenerated) {
    double vv = y, zz = zc, dzdv = 0.0;
    int st = 0;
    GDVALZ(-dist, false, false, false, true, recordInputs(rec), static_cast<int>(list.size()), list, vv, zz,
           dzdv, out, st);
    return derivativeStatus(st);
  }
  const double yv[1] = {y};
  const double zv[1] = {zc};
  return distributionDerivatives(rec, false, list, yv, zv, {}, out, prefix + " 9", prefix + " 10");
}

// The variable is y = L v followed by one transformation z_c of each y_c with slope g_c. Hence
// dZ_c/dv_j = g_c L(c, j); a correlation parameter changes L and gives g_c (dL v)_c; a
// distribution parameter acts on its own coordinate only. CPAR holds L, its inverse and the
// normal-space correlation matrix one after the other, d x d each.
void joint(bool single, int n, int d, bool wantV, std::span<const int> plist, std::span<const double> cpar,
           std::span<const double> v, std::span<const double> z, std::span<double> jac, std::span<double> dp,
           int& status) {
  status = 0;
  const std::string prefix = single ? "NTFZVP" : "GNFZVP";
  const std::string end = prefix + " END";
  ScopedAreaMarks marks(end);
  auto finish = [&](int st) { status = st; };
  const std::size_t dd = static_cast<std::size_t>(std::max(d, 0));
  const std::size_t np = plist.size();
  if (d < 1 || v.size() < dd || z.size() < dd || cpar.size() < 3 * dd * dd) return finish(1);
  if ((wantV && jac.size() < dd * dd) || dp.size() < dd * np) return finish(1);
  // A distribution parameter fills just one row of its column below; the zeros set here are the
  // derivatives of the other coordinates.
  std::fill_n(dp.begin(), dd * np, 0.0);
  const std::span<const double> l = cpar.first(dd * dd);
  const std::span<const double> linv = cpar.subspan(dd * dd, dd * dd);
  const std::span<const double> r0 = cpar.subspan(2 * dd * dd, dd * dd);
  int pls = 0, py = 0, pg = 0;
  if (!RVEC(d * d, pls, prefix + " 1") || !RVEC(d, py, prefix + " 2") || !RVEC(d, pg, prefix + " 2"))
    return finish(2);
  std::span<double> ls = RWS(pls, d * d);
  std::span<double> y = RWS(py, d);
  std::span<double> g = RWS(pg, d);
  // The strict upper triangles of L and L^-1 in the computation parameters
  // are not kept: the copies here are the triangular matrices themselves.
  lowerTriangle(l, d, ls);
  for (int i = 1; i <= d; ++i) {
    double s = 0.0;
    for (int j = 1; j <= i; ++j) s += l[ix(i, j, d)] * v[static_cast<std::size_t>(j - 1)];
    y[static_cast<std::size_t>(i - 1)] = s;
  }
  // Parameter numbers 1 to ne are the correlations, one per pair of coordinates, and larger ones
  // are distribution parameters. For d = 3, ne is 3 and number 4 is the first distribution
  // parameter.
  const int ne = d * (d - 1) / 2;
  const bool correlation = std::ranges::any_of(plist, [&](int p) { return p >= 1 && p <= ne; });
  // The slopes serve only the Jacobian and the correlation columns, so a list of distribution
  // parameters alone skips these evaluations.
  if (wantV || correlation) {
    for (int c = 1; c <= d; ++c) {
      const std::size_t k = static_cast<std::size_t>(c - 1);
      const int st = coordinateSlope(single, GTVLNK(n, c), y[k], z[k], g[k], prefix);
      if (st != 0) return finish(st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED);
      // Row c of the copy of L is multiplied by g_c, which makes LS the Jacobian. LS is no longer
      // L after this loop, and the correlation part therefore takes a new copy.
      for (int j = 1; j <= c; ++j) ls[ix(c, j, d)] *= g[k];
    }
    if (wantV) std::copy(ls.begin(), ls.end(), jac.begin());
  }
  if (np == 0) return finish(0);
  if (correlation) {
    int pa = 0, pw = 0, pinv = 0;
    if (!RVEC(d * d, pa, prefix + " 6") || !RVEC(d * d, pw, prefix + " 7") ||
        !RVEC(d * d, pinv, prefix + " 7"))
      return finish(2);
    std::span<double> a = RWS(pa, d * d);
    std::span<double> w = RWS(pw, d * d);
    std::span<double> li = RWS(pinv, d * d);
    // One clean copy of the inverse serves every correlation parameter: NTFDLR is called with
    // INVERT false and then only reads it.
    lowerTriangle(linv, d, li);
    int plc = 0;
    if (!RVEC(d * d, plc, prefix + " 7")) return finish(2);
    std::span<double> lc = RWS(plc, d * d);
    lowerTriangle(l, d, lc);
    for (std::size_t k = 0; k < np; ++k) {
      if (plist[k] < 1 || plist[k] > ne) continue;
      int i = 0, j = 0, flag = 0, st = 0;
      NTFCPR(n, plist[k], i, j, flag);
      NTFDLR(d, lc, i, j, false, li, a, st, w);
      if (st != 0) return finish(1);
      // At fixed v, dy = dL v and dZ_c = g_c dy_c.
      for (int c = 1; c <= d; ++c) {
        double s = 0.0;
        for (int m = 1; m <= c; ++m) s += a[ix(c, m, d)] * v[static_cast<std::size_t>(m - 1)];
        dp[ix(c, static_cast<int>(k) + 1, d)] = g[static_cast<std::size_t>(c - 1)] * s;
      }
      // The column so far is the derivative by the normal-space correlation. With flag 1 the
      // parameter is a different coefficient, and the chain rule adds the factor from NTFDRR. As i
      // > j, the entry (j, i) is read from the upper triangle of the matrix.
      if (flag == 1) {
        double f = 0.0;
        NTFDRR(n, i, j, r0[ix(j, i, d)], f, st);
        if (st != 0) return finish(st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED);
        for (int c = 1; c <= d; ++c) dp[ix(c, static_cast<int>(k) + 1, d)] *= f;
      }
    }
  }
  // Distribution parameters in runs of consecutive entries of one coordinate.
  int plistRun = 0;
  // One run can at most take up the whole list, so np entries are enough for each.
  if (!IVEC(static_cast<int>(np), plistRun, prefix + " 8")) return finish(2);
  std::span<int> run = IWS(plistRun, static_cast<int>(np));
  const std::string outLabel = prefix + " 11";
  std::size_t k = 0;
  while (k < np) {
    if (plist[k] <= ne) {
      ++k;
      continue;
    }
    int rec = 0, coord = 0, par = 0;
    ZDTPAR(n, plist[k], rec, coord, par);
    std::size_t len = 0;
    const std::size_t start = k;
    // The first pass matches the record just looked up, so k moves on and the outer loop ends. A
    // correlation entry or another record closes the run: with ne = 1 and list 2, 3, 1, 5, where 2
    // and 3 share a record, the runs are {2, 3} and {5}.
    while (k < np && plist[k] > ne) {
      int r2 = 0, c2 = 0, p2 = 0;
      ZDTPAR(n, plist[k], r2, c2, p2);
      if (r2 != rec) break;
      run[len++] = p2;
      ++k;
    }
    if (rec < 1 || coord < 1 || coord > d) return finish(1);
    // The run's derivatives go back before the next run.
    ScopedRealMark outMark(outLabel);
    int pout = 0;
    if (!RVEC(static_cast<int>(len), pout, prefix + " 9")) return finish(2);
    std::span<double> out = RWS(pout, static_cast<int>(len));
    const std::size_t c = static_cast<std::size_t>(coord - 1);
    const int st = coordinateParameters(single, rec, run.first(len), y[c], z[c], out, prefix);
    if (st != 0) return finish(st == RUN_NO_SPACE ? RUN_NO_SPACE : RUN_FAILED);
    // START + e is the entry's place in the caller's list, so the results land in the right
    // columns even when correlation entries stand between the runs.
    for (std::size_t e = 0; e < len; ++e) dp[ix(coord, static_cast<int>(start + e) + 1, d)] = out[e];
  }
  finish(0);
}

}  // namespace jointderiv
}  // namespace

// Coordinate records without a positive distribution number are differentiated through GDVALZ
// here; GNFZVP sends all its records to the library derivatives.
void NTFZVP(int n, int d, bool wantV, std::span<const int> plist, std::span<const double> cpar,
            std::span<const double> v, std::span<const double> z, std::span<double> jac, std::span<double> dp,
            int& status) {
  jointderiv::joint(true, n, d, wantV, plist, cpar, v, z, jac, dp, status);
}

void GNFZVP(int n, int d, bool wantV, std::span<const int> plist, std::span<const double> cpar,
            std::span<const double> v, std::span<const double> z, std::span<double> jac, std::span<double> dp,
            int& status) {
  jointderiv::joint(false, n, d, wantV, plist, cpar, v, z, jac, dp, status);
}

// Numbers run down the columns of the strict lower triangle. For d = 4, numbers 1 to 3 are (2,1),
// (3,1), (4,1), then 4 and 5 are (3,2), (4,2), and 6 is (4,3). Number 5 exceeds the 3 entries of
// column 1, leaves a rest of 2, and gives j = 2, i = 4. A number outside the range returns zeros.
void NTFCPR(int n, int p, int& i, int& j, int& flag) {
  i = 0;
  j = 0;
  flag = 0;
  const int d = GTVDIM(n);
  if (p < 1 || p > d * (d - 1) / 2) return;
  int rest = p;
  for (int col = 1; col < d; ++col) {
    if (rest <= d - col) {
      j = col;
      i = col + rest;
      break;
    }
    rest -= d - col;
  }
  double coefficient = 0.0;
  int kind = 0;
  NTFCEN(n, i, j, coefficient, kind);
  flag = kind == 1 ? 1 : 0;
}

// Differentiating R = L L^T gives dL = L W, where W is the lower triangle of L^-1 dR L^-T with its
// diagonal halved. DR has a one at (i, j) and at (j, i), so only columns i and j of L^-1 enter.
void NTFDLR(int d, std::span<const double> l, int i, int j, bool invert, std::span<double> linv,
            std::span<double> a, int& status, std::span<double> w) {
  status = 0;
  const std::size_t dd = static_cast<std::size_t>(d) * static_cast<std::size_t>(d);
  // With INVERT false LINV must already hold the inverse of L. A failed inversion returns before A
  // is written.
  if (invert) {
    std::copy_n(l.begin(), dd, linv.begin());
    std::array<double, 2> det{};
    SVTRIDETI(linv, d, d, det, 10, status);
    if (status > 0) return;
  }
  std::fill_n(w.begin(), dd, 0.0);
  using jointderiv::ix;
  // Only the lower triangles of L and L^-1 are read: their strict upper
  // triangles need not hold zeros.
  auto inv = [&](int r, int c) { return r >= c ? linv[ix(r, c, d)] : 0.0; };
  for (int c = 1; c <= d; ++c) {
    const double ac = inv(c, i);
    const double bc = inv(c, j);
    for (int r = 1; r < c; ++r) w[ix(c, r, d)] = ac * inv(r, j) + bc * inv(r, i);
    // The full diagonal entry would be 2 ac bc; half of it is stored. For d = 2 and correlation
    // 0.6, L has the second row (0.6, 0.8), W(2,1) = 1.25 and W(2,2) = -0.9375.
    w[ix(c, c, d)] = ac * bc;
  }
  for (int c = 1; c <= d; ++c) {
    for (int r = 1; r <= d; ++r) {
      double sum = 0.0;
      // Both factors are lower triangular, so k runs from c to r, and for r < c the empty sum puts
      // a zero in A. In the example of correlation 0.6, A(2,1) = 0.8 x 1.25 = 1 and A(2,2) = 0.8 x
      // (-0.9375) = -0.75, the derivative of sqrt(1 - r^2).
      for (int k = c; k <= r; ++k) sum += l[ix(r, k, d)] * w[ix(k, c, d)];
      a[ix(r, c, d)] = sum;
    }
  }
}

void NTFDRR(int n, int i, int j, double r0, double& f, int& status) {
  status = 0;
  // The factor depends on the distributions of both coordinates, which are taken from the linked
  // records and not from the joint variable itself.
  const VariableDistribution a = variableDistribution(GTVLNK(n, i));
  const VariableDistribution b = variableDistribution(GTVLNK(n, j));
  int st = 0;
  CORDRV("DRVDRZ", a.dist, a.cpar, a.iatr, a.ratr, b.dist, b.cpar, b.iatr, b.ratr, r0, f, st);
  status = derivativeStatus(st);
}

}  // namespace kestra
