// First-order change of the design point of one linearisation point of a cut set when a
// perturbation (a parameter increment or a shift of one standard normal coordinate) changes the
// limit-state functions.
#include "analysis/system/sensitivity/design_point_sensitivity.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/debug/debug_output.hpp"
#include "work_areas/work_areas.hpp"
#include "base/text/fortran_format.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"

namespace kestra {

namespace {}  // namespace

// Differentiates the optimality conditions of a design point and solves them for the changes of
// the point, multipliers, unit normals and indices. XFSDUA drives this: it takes matrix and
// right-hand side from the real work area, XFSDUL fills them and solves through YLUSOL, and XFSDA
// turns the resulting du into the change of each normal, from which dbeta follows. Points must be
// handled in the order in which constraints become active, because a flag-2 constraint is read
// through the dbeta and dalpha already stored for it. XFGNDP stands outside this chain and needs a
// finished du.
void YLUSOL(std::span<double> a, int lda, int n, std::span<double> b, std::span<int> ipvt,
            std::span<double> work, int& status) {
  double rcond = 0.0;
  SVLUCO(a, lda, n, ipvt, rcond, work);
  // Fortran's test for a negligible condition estimate: it vanishes when added
  // to 1.
  const volatile double sum = 1.0 + rcond;
  // On this exit b is still the right-hand side, but a already holds factors, so the matrix must
  // be rebuilt before another attempt.
  if (sum == 1.0) {
    status = 1;
    return;
  }
  SVLUSL(a, lda, n, ipvt, b, 0);
  status = 0;
}

void XFSDA(int nu, std::span<const double> grad, double gnorm, std::span<const double> hessian,
           std::span<const double> dgrad, std::span<const double> du, std::span<double> dalpha) {
  const bool debug = systemDebugLevel() >= 6;
  if (debug) {
    debugLine("INPUT TO XFSDA:");
    DBGVEC(1, "  DGDU:", nu, grad, 1, 79);
    if (!hessian.empty()) XFSPSM(1, "  D2GDU:", nu, hessian, 79);
    DBGVEC(1, "  D2GDPU:", nu, dgrad, 1, 79);
    debugLine("  DGNORM:" + fortranG(gnorm, 10, 3, 0, 1));
    DBGVEC(1, " DU:", nu, du, 1, 79);
  }
  // d = (H·du + dG)/|grad g|; its component along grad g changes only the
  // length of the gradient, not its direction. No Hessian: first order.
  double along = 0.0;
  // Example: grad = (3, 4), gnorm = 5, dgrad = (5, 0) and no Hessian give d = (1, 0) and along =
  // 3/25 = 0.12, so dalpha = (0.64, -0.48), which is orthogonal to grad. gnorm must be the nonzero
  // length of grad, or the projection does not cancel.
  for (int k = 0; k < nu; ++k) {
    double total = dgrad[pos(k)];
    if (!hessian.empty()) {
      for (int l = 0; l < nu; ++l) total += hessian[pos(l * nu + k)] * du[pos(l)];
    }
    dalpha[pos(k)] = total / gnorm;
    along += dalpha[pos(k)] * grad[pos(k)];
  }
  along /= gnorm * gnorm;
  for (int k = 0; k < nu; ++k) dalpha[pos(k)] -= along * grad[pos(k)];
  if (debug) {
    debugLine("     OUTPUT FROM *XFSDA*");
    DBGVEC(1, "     INCREMENT IN NORMAL VECTOR:", nu, dalpha, 1, 79);
  }
}

void XFSDUL(int kcut, int kact, int m, std::span<const int> flags, std::span<const int> linindex, int nu,
            std::span<const double> dgdu, std::span<const double> d2gu, std::span<const double> dg,
            std::span<const double> dgrad, std::span<const double> alpha, std::span<const double> lambda,
            std::span<const double> upoint, std::span<double> du, std::span<const double> dbeta,
            std::span<const double> dalpha, std::span<double> dlambda, int v, std::span<double> matrix,
            std::span<double> rhs, int& status) {
  static_cast<void>(kact);
  // The unknowns are du (nu values) followed by dlambda (m values). Rows 0 .. m-1 state that each
  // active constraint stays satisfied, rows m .. v-1 that the point stays stationary. Both arrays
  // must start at zero because only some elements are assigned and the lambda terms accumulate.
  std::fill_n(matrix.begin(), pos(v) * pos(v), 0.0);
  std::fill_n(rhs.begin(), pos(v), 0.0);
  // Element (row, col), both from 0.
  auto a = [&](int row, int col) -> double& { return matrix[pos(col * v + row)]; };
  // The identity is the derivative of the term u in the stationarity condition; the Hessian terms
  // are added onto it below.
  for (int k = 0; k < nu; ++k) a(m + k, k) = 1.0;
  int r = 0;
  // r counts active components, so row r and column nu + r belong to the same constraint. m has to
  // equal the number of flags 1 and 2: with fewer active components a zero row remains and the
  // matrix is singular.
  for (int c = 0; c < kcut && r < m; ++c) {
    const int flag = flags[pos(c)];
    if (flag != 1 && flag != 2) continue;
    const int i = linindex[pos(c)] - 1;
    const std::size_t vi = pos(i * nu);
    const double lam = lambda[pos(i)];
    if (flag == 1) {
      // The row says grad g · du = -dg. Example with nu = m = 1, gradient 2, dg 1, dgrad 0 and no
      // Hessian: the rows are (2, 0) and (1, 2) with right-hand side (-1, 0), so du = -0.5 and
      // dlambda = 0.25.
      for (int k = 0; k < nu; ++k) a(r, k) = dgdu[vi + pos(k)];
      rhs[pos(r)] = -dg[pos(i)];
      const std::size_t hi = pos(i) * pos(nu) * pos(nu);
      for (int k = 0; k < nu; ++k) {
        if (!d2gu.empty()) {
          for (int l = 0; l < nu; ++l) a(m + k, l) += lam * d2gu[hi + pos(l * nu + k)];
        }
        a(m + k, nu + r) = dgdu[vi + pos(k)];
        rhs[pos(m + k)] -= lam * dgrad[vi + pos(k)];
      }
    } else {
      // A constraint from an earlier point is held as the plane alpha · u + beta = 0. Its
      // differential gives alpha · du = -(dbeta + dalpha · u), so no Hessian enters and lambda
      // here multiplies the unit normal, not the gradient.
      double shift = 0.0;
      for (int k = 0; k < nu; ++k) {
        a(r, k) = alpha[vi + pos(k)];
        shift += dalpha[vi + pos(k)] * upoint[pos(k)];
      }
      rhs[pos(r)] = -(dbeta[pos(i)] + shift);
      for (int k = 0; k < nu; ++k) {
        a(m + k, nu + r) = alpha[vi + pos(k)];
        rhs[pos(m + k)] -= lam * dalpha[vi + pos(k)];
      }
    }
    ++r;
  }
  ScopedAreaMarks marks("XFSDUL END");
  int pp = 0;
  int pw = 0;
  if (!IVEC(v, pp, "XFSDUL 1") || !RVEC(v, pw, "XFSDUL 2")) {
    status = 2;
  } else {
    YLUSOL(matrix, v, v, rhs, IWS(pp, v), RWS(pw, v), status);
  }
  if (status == 0) {
    // All flag-1 constraints are linearised at this same point, so each receives the same du.
    // Slots of flag-2 constraints keep the du of their own point.
    for (int c = 0; c < kcut; ++c) {
      if (flags[pos(c)] != 1) continue;
      const int i = linindex[pos(c)] - 1;
      std::copy_n(rhs.begin(), pos(nu), du.begin() + static_cast<std::ptrdiff_t>(i * nu));
    }
    std::copy_n(rhs.begin() + nu, pos(m), dlambda.begin());
  }
  if (systemDebugLevel() >= 4) {
    debugLine("     OUTPUT FROM *XFSDUL*   INFO =" + fortranI(status, 2));
    if (status == 0) {
      DBGVEC(1, "INCREMENT IN U MULTIPLIERS:", nu, rhs, 1, 79);
      DBGVEC(1, "INCREMENT IN LAGRANGE MULTIPLIERS:", m, rhs.subspan(pos(nu)), 1, 79);
    }
  }
}

void XFSDUA(int kcut, int kact, int m, std::span<const int> flags, std::span<const int> linindex, int nu,
            std::span<const double> dgdu, std::span<const double> d2gu, std::span<const double> dg,
            std::span<const double> dgrad, std::span<const double> dgnm, std::span<const double> alpha,
            std::span<const double> lambda, std::span<const double> upoint, std::span<double> du,
            std::span<double> dbeta, std::span<double> dalpha, std::span<double> dlambda, int& status) {
  status = 0;
  const bool debug = systemDebugLevel() >= 4;
  if (debug) debugLine("START OF *XFSDUA*");
  const int v = m + nu;
  ScopedRealMark rmark("XFSDUA END");
  int pa = 0;
  int pb = 0;
  if (!RVEC(v * v, pa, "XFSDUA 1") || !RVEC(v, pb, "XFSDUA 2")) {
    status = 2;
  } else {
    XFSDUL(kcut, kact, m, flags, linindex, nu, dgdu, d2gu, dg, dgrad, alpha, lambda, upoint, du, dbeta,
           dalpha, dlambda, v, RWS(pa, v * v), RWS(pb, v), status);
  }
  if (status == 0) {
    // The order matters: XFSDUL has filled du, XFSDA needs it for dalpha, and dbeta needs both.
    // Flag-2 constraints are skipped so that their stored changes survive.
    for (int c = 0; c < kcut; ++c) {
      if (flags[pos(c)] != 1) continue;
      const int i = linindex[pos(c)] - 1;
      const std::size_t vi = pos(i * nu);
      const std::size_t n = pos(nu);
      const std::span<const double> hessian = d2gu.empty() ? d2gu : d2gu.subspan(pos(i) * n * n, n * n);
      XFSDA(nu, dgdu.subspan(vi, n), dgnm[pos(i)], hessian, dgrad.subspan(vi, n), du.subspan(vi, n),
            dalpha.subspan(vi, n));
      // From beta = -alpha · u follows dbeta = -(alpha · du + dalpha · u), the same relation that
      // XFSDUL uses for a flag-2 row.
      double change = 0.0;
      for (std::size_t k = 0; k < n; ++k) change += alpha[vi + k] * du[vi + k] + dalpha[vi + k] * upoint[k];
      dbeta[pos(i)] = -change;
    }
  }
  if (debug) debugLine(" EXITING *XFSDUA* WITH INFO" + fortranI(status, 3));
}

void XFGNDP(int kact, int neq, int nu, std::span<const double> dgdu, std::span<const double> d2gu,
            std::span<const double> dgrad, std::span<const double> dgnm, std::span<const double> du,
            std::span<double> dn, int& status) {
  static_cast<void>(kact);
  status = 0;
  const int level = systemDebugLevel();
  if (level > 3) debugLine("START OF *XFGNDP*");
  // The change of a length is grad · (dG + H·du) / |grad|; with grad = (3, 4), dgrad = (5, 0) and
  // no Hessian it is 15/5 = 3. The same first nu values of du serve every i, so the equality
  // constraints must share one design point.
  for (int i = 0; i < neq; ++i) {
    const std::size_t vi = pos(i * nu);
    const std::size_t hi = pos(i) * pos(nu) * pos(nu);
    double change = 0.0;
    for (int k = 0; k < nu; ++k) {
      double total = dgrad[vi + pos(k)];
      if (!d2gu.empty()) {
        for (int l = 0; l < nu; ++l) total += d2gu[hi + pos(l * nu + k)] * du[pos(l)];
      }
      change += dgdu[vi + pos(k)] * total;
    }
    dn[pos(i)] = change / dgnm[pos(i)];
  }
  if (level >= 4) debugLine(" EXITING *XFGNDP* WITH INFO" + fortranI(status, 3));
}

void XFSPSM(int format, std::string_view title, int n, std::span<const double> a, int width) {
  const int field = format == 2 ? 23 : format == 3 ? 9 : 11;
  // Six characters go to the row label. Width 79 leaves 73, which holds 6 columns in format 1, 3
  // in format 2 and 8 in format 3; a narrower width still gets one column, so the block loop
  // advances.
  const int perBlock = std::max(1, (width - 6) / field);
  debugLine(" ");
  debugLine(std::string(title));
  for (int first = 0; first < n; first += perBlock) {
    const int last = std::min(n, first + perBlock);
    std::string head = "      ";
    for (int j = first; j < last; ++j) head += fortranI(j + 1, field);
    debugLine(head);
    // Row i of the lower triangle holds columns 1 .. i.
    for (int i = first; i < n; ++i) {
      std::string line = fortranI(i + 1, 5) + " ";
      for (int j = first; j < std::min(last, i + 1); ++j) {
        const double x = a[pos(j * n + i)];
        if (format == 2) {
          line += " " + fortranG(x, 22, 15, 0, 1);
        } else if (format == 3) {
          line += " " + fortranF(x, 8, 4);
        } else {
          line += " " + fortranG(x, 10, 3, 0, 1);
        }
      }
      debugLine(line);
    }
    debugLine(" ");
  }
}

}  // namespace kestra
