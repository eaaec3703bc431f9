// The second-order correction while the multinormal stage runs on its linearisation table
// (Ylintab()).
#include "analysis/system/first_order/linearisation_correction.hpp"

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/debug/debug_output.hpp"
#include "analysis/form/results/system_component.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/linearisation_table.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "analysis/derivatives/orthonormal_basis.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "analysis/system/second_order/second_order_approximation.hpp"
#include "work_areas/work_areas.hpp"
#include "base/text/fortran_format.hpp"

namespace kestra {

namespace {}  // namespace

// YLINVAL runs first, and the words of Ylintab() are read after it. The limit state bends only
// along the first coordinate: d2 is a1 times y'', with y'' = y' (y y' - u1), which holds when y'
// is proportional to phi(u1) / phi(y).
void YLIND2(int k, int nu, double& value, std::span<const double> u, double& d2) {
  int status = 0;
  YLINVAL(k, nu, value, u, status);
  const YLINTABWORDS& t = Ylintab();
  // K counts from 1, so with a width of 5 component 3 has its first coefficient at offset 10.
  const double a1 = RW(t.coefficients + t.width * (k - 1));
  const double y = t.shifted;
  const double slope = t.chain;
  d2 = a1 * slope * (y * slope - u[0]);
}

// The second-derivative matrix has the single entry d2 at (1, 1). Projected on the NK columns of T
// it becomes d2 v v', v being the first row of T, which has one eigenvalue d2 |v|^2 and otherwise
// zeros. No eigenvalue solver is needed.
void YLINCV(int k, std::span<const double> u, int nu, std::span<const double> t, int nk,
            std::span<double> e) {
  if (nk <= 0) {
    if (!e.empty()) e[0] = 0.0;
    return;
  }
  double value = 0.0, d2 = 0.0;
  YLIND2(k, nu, value, u, d2);
  double s = 0.0;
  // T is stored by columns of NU values, so steps of NU walk along its first row. With NU = 3, v =
  // (0.6, 0) and d2 = 0.5, e[0] becomes 0.18.
  for (int j = 0; j < nk; ++j) s += t[lengthOf(nu * j)] * t[lengthOf(nu * j)];
  e[0] = d2 * s;
  for (int j = 1; j < nk; ++j) e[lengthOf(j)] = 0.0;
}

// Correction of a joint point with K active components: their curvatures, weighted by the
// multipliers from YGAKOF, are merged into one eigenvalue for YPARQU. A failure returns a 703x
// status and a zero correction.
void YAPPD2(int k, std::span<const int> icutac, std::span<const double> u, int nu, double beta,
            std::span<const double> grad, double& alogcf, std::span<double> eigvec, int& status) {
  const int level = Yoptns().debugLevel;
  alogcf = 0.0;
  const auto fail = [&](int s) {
    status = s;
    alogcf = 0.0;
    debugLine("     ERROR IN *YAPPD2*: IER=" + fortranI(status, 4));
  };
  if (Yoptns().componentSource != 0) return fail(7030);
  if (beta < 0.0) return fail(7031);
  if (k < 1) return fail(7032);
  // NU equal to K passes here and ends below with a zero correction, as no tangent direction is
  // left.
  if (nu < k) return fail(7033);
  status = 0;
  if (level >= 5) {
    debugLine("     INPUT IN *YAPPD2*: K=" + fortranI(k, 3) + " NU=" + fortranI(nu, 3) +
              " BETA=" + fortranF(beta, 8, 3));
    std::string line = "     COMPONENTS:";
    for (int i = 0; i < k; ++i) line += fortranI(icutac[lengthOf(i)], 5);
    debugLine(line);
    DBGVEC(1, "U:", nu, u, 1, 79);
    MATPRT(1, "GRAD:", nu, nu, k, grad, 79);
  }
  ScopedRealMark mark("YAPPD2 END");
  int pc = 0, pl = 0;
  if (!RVEC(nu * nu, pc, "YAPPD2  1") || !RVEC(k, pl, "YAPPD2  2")) {
    status = kSystemNoSpace;
    return;
  }
  const int nk = nu - k;
  if (nk < 1) {
    debugLine("     INFORMATIVE MESSAGE FROM *YAPPD2*:");
    debugLine("     K=" + fortranI(k, 3) + " = NU=" + fortranI(nu, 3) + " ,THEREFORE ALOGCF=0.0 !");
    return;
  }
  if (Yoptns().sormVariant == 0) return;
  const std::span<double> c = RWS(pc, nu * nu);
  int ier = 0;
  YORTHN(nu, grad, k, c, ier);
  if (ier >= kSystemNoSpace) return fail(7034);
  const std::span<double> lambda = RWS(pl, k);
  // The multipliers need the basis that YORTHN has just put into C.
  secondOrderRoutes().YGAKOF(k, 0, nu, grad, c, u, lambda, ier);
  if (ier >= kSystemNoSpace) return fail(7035);
  // The tangent directions are the columns of C after the first K.
  const std::span<const double> t = RWS(pc + nu * k, nu * nk);
  double s = 0.0;
  // Each component's projected matrix is a multiple of the same v v', so adding the weighted
  // eigenvalues gives the exact eigenvalue of the sum. EIGVEC is scratch space for YLINCV here.
  for (int i = 0; i < k; ++i) {
    YLINCV(icutac[lengthOf(i)], u, nu, t, nk, eigvec);
    s += lambda[lengthOf(i)] * eigvec[0];
  }
  // For example, s = -0.6 and beta = 3 give 0.2.
  if (beta != 0.0) eigvec[0] = -s / beta;
  for (int j = 1; j < nk; ++j) eigvec[lengthOf(j)] = 0.0;
  double scratch = 0.0;
  secondOrderRoutes().YPARQU(1, beta, c, eigvec, scratch, alogcf, 1, ier);
  if (ier >= kSystemNoSpace) return fail(7037);
  if (level >= 5) {
    debugLine("     OUTPUT FROM *YAPPD2*: EIGVEC(1)=" + fortranF(eigvec[0], 8, 3));
    debugLine("     (ALL OTHER EIGENVALUES ARE 0) AND ALOGCF=" + fortranE(alogcf, 12, 4));
  }
}

// The same correction for a single limit state, scaled by its gradient length instead of
// multipliers. With one coordinate or no second-order variant, EIGVEC stays as the caller passed
// it.
void YAPPC2(int icut, std::span<const double> u, int nu, double beta, std::span<const double> grad,
            double& alogcf, std::span<double> eigvec, int& status) {
  status = 0;
  if (Yoptns().componentSource != 0) {
    status = 7020;
    return;
  }
  double lnpf = YLNPHI(-beta, Yoptns().normalLogSelector);
  alogcf = 0.0;
  if (nu <= 1 || Yoptns().sormVariant == 0) return;
  ScopedRealMark mark("YAPPC2 END");
  int pc = 0;
  if (!RVEC(nu * nu, pc, "YAPPC2  1")) {
    status = kSystemNoSpace;
    return;
  }
  const std::span<double> c = RWS(pc, nu * nu);
  int ier = 0;
  YORTHN(nu, grad, 1, c, ier);
  if (ier >= kSystemNoSpace) {
    status = 7021;
    return;
  }
  // Column 1 of C is skipped, leaving the NU - 1 tangent columns.
  YLINCV(icut, u, nu, RWS(pc + nu, nu * (nu - 1)), nu - 1, eigvec);
  std::vector<double> g(grad.begin(), grad.begin() + nu);
  // Dividing by the gradient's length turns the second derivative into a curvature, which does not
  // depend on the scale of the function: 0.18 with length 2 gives 0.09.
  eigvec[0] /= YVNORM(nu, g, 1);
  double cf = 0.0;
  secondOrderRoutes().YPARQU(1, beta, c, eigvec, lnpf, cf, 1, status);
  // ALOGCF keeps its 0 unless YPARQU succeeds.
  if (status == 0) alogcf = cf;
  if (Yoptns().debugLevel >= 5)
    debugLine(" OUTPUT FROM *YAPPC2*: FOR LIMIT-STATE NO." + fortranI(icut, 4) +
              " BETA=" + fortranF(beta, 8, 3) + " THERE IS EIGVEC(1)=" + fortranF(eigvec[0], 8, 3) +
              " AND ALOGCF=" + fortranE(alogcf, 12, 4));
}

}  // namespace kestra
