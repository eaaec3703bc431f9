#include "analysis/system/second_order/limit_state_curvatures.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

#include "analysis/debug/debug_output.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "work_areas/numeric_limits.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/derivatives/orthonormal_basis.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/messages/abort.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {
namespace curvature {

constexpr int kCurvatureNoSpace = 1111;
constexpr int kInterrupted = 11;

// The routine the differences evaluate the components with (installed by the
// system's set-up).
ComponentValue g_curvatureComponentValue;

ComponentValue& componentValue() { return g_curvatureComponentValue; }

void errorLine(const char* routine, int ier) {
  std::string line = std::string("     ERROR IN *") + routine + "*: IER=" + fortranI(ier, 4);
  DBGLIN(line);
}

// The second differences and then the forward gradient, from the raw values:
// GRAD holds G_i = g(x + h e_i), HES(j, i) (j < i) the mixed value, HES(i, i)
// the backward value.
void differences(int n, double f0, double h, bool mixed, std::span<double> grad, std::span<double> hes) {
  const double h2 = h * h;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      const double v = mixed ? YSFDIV(f0 - grad[static_cast<std::size_t>(i)] + hes[colMajor(n, j, i)] -
                                          grad[static_cast<std::size_t>(j)],
                                      h2)
                             : 0.0;
      hes[colMajor(n, j, i)] = v;
      hes[colMajor(n, i, j)] = v;
    }
    hes[colMajor(n, i, i)] =
        YSFDIV(hes[colMajor(n, i, i)] - 2.0 * f0 + grad[static_cast<std::size_t>(i)], h2);
  }
  for (int i = 0; i < n; ++i)
    grad[static_cast<std::size_t>(i)] = YSFDIV(grad[static_cast<std::size_t>(i)] - f0, h);
}

void debugResult(const char* title, int n, double fv, std::span<const double> grad,
                 std::span<const double> hes) {
  std::string line = std::string("     OUTPUT FROM *") + title + "*: FV=" + fortranE(fv, 12, 4);
  DBGLIN(line);
  DBGVEC(1, "     VECTOR  GRAD:", n, grad, 1, 79);
  MATPRT(1, "     MATRIX  HES:", n, n, n, hes, 79);
}

}  // namespace curvature
}  // namespace

void setComponentValue(ComponentValue routine) { curvature::componentValue() = std::move(routine); }

double YSFDIV(double a, double b) {
  if (a == 0.0) return 0.0;
  const double large = Mchcon()[MCHCON::LARGE];
  const double sa = a < 0.0 ? -1.0 : 1.0;
  if (b == 0.0) return sa * large;
  if (std::log(std::fabs(a)) < std::log(std::fabs(b)) - 1.0 + Mchcon()[MCHCON::LN_LARGE]) return a / b;
  return sa * (b < 0.0 ? -1.0 : 1.0) * large;
}

void YGRERO(int icut, std::span<const double> u0, int nu, std::span<const double> v, int nk,
            std::span<const double> t, double& fv, int& ist) {
  ScopedRealMark mark("YGRERO END");
  int p = 0;
  if (!RVEC(nu, p, "YGRERO")) {
    ist = 2;
    return;
  }
  const std::span<double> point = RWS(p, nu);
  for (int i = 0; i < nu; ++i) {
    double x = u0[static_cast<std::size_t>(i)];
    for (int k = 0; k < nk; ++k) x += v[static_cast<std::size_t>(k)] * t[colMajor(nu, i, k)];
    point[static_cast<std::size_t>(i)] = x;
  }
  ist = 2;
  if (curvature::componentValue()) curvature::componentValue()(icut, nu, point, fv, ist);
  if (ist != 0 && ist != 1 && ist != 2 && ist != curvature::kInterrupted) ist = 2;
}

void YHERO1(int icut, std::span<const double> u, int nu, int nk, std::span<const double> t, double& fv,
            std::span<double> grad, std::span<double> hes, int& ier) {
  ier = 0;
  const int level = GTCXDB(2);
  if (level >= 5) {
    std::string line = "     INPUT IN *YHERO1*: JGR=" + fortranI(icut, 4) + " NU=" + fortranI(nu, 4) +
                       " NK=" + fortranI(nk, 4);
    DBGLIN(line);
    DBGVEC(1, "     VECTOR  U:", nu, u, 1, 79);
    if (level >= 6) MATPRT(1, "     MATRIX  T:", nu, nu, nk, t, 79);
  }
  ScopedRealMark mark("YHERO1 END");
  int p = 0;
  if (!RVEC(std::max(nk, 1), p, "YHERO1")) {
    // Without its point the routine computes nothing: a failure, never a
    // silent success with unset results.
    ier = kSystemNoSpace;
    return;
  }
  const std::span<double> v = RWS(p, std::max(nk, 1));
  for (double& x : v) x = 0.0;
  for (int i = 0; i < nk; ++i) grad[static_cast<std::size_t>(i)] = 0.0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(nk) * static_cast<std::size_t>(nk); ++i) hes[i] = 0.0;
  const double h = GTCXIN(2, "UINC2 ");
  int ist = 0;
  auto value = [&](double& out) {
    YGRERO(icut, u, nu, v, nk, t, out, ist);
    return ist == 0;
  };
  double f0 = 0.0;
  bool ok = value(f0);
  if (ok) fv = f0;
  if (!ok) {
    if (ist != RUN_INTERRUPTED) fv = f0;
    ier = ist == RUN_INTERRUPTED ? ist : 9103;
  }
  for (int i = 0; i < nk && ier == 0; ++i) {
    v[static_cast<std::size_t>(i)] = h;
    if (!value(grad[static_cast<std::size_t>(i)])) ier = ist == RUN_INTERRUPTED ? ist : 9104;
    v[static_cast<std::size_t>(i)] = 0.0;
  }
  for (int i = 0; i < nk && ier == 0; ++i) {
    for (int j = 0; j < i && ier == 0; ++j) {
      v[static_cast<std::size_t>(i)] = h;
      v[static_cast<std::size_t>(j)] = h;
      if (!value(hes[colMajor(nk, j, i)])) ier = ist == RUN_INTERRUPTED ? ist : 9105;
      v[static_cast<std::size_t>(j)] = 0.0;
      v[static_cast<std::size_t>(i)] = 0.0;
    }
    if (ier != 0) break;
    v[static_cast<std::size_t>(i)] = -h;
    if (!value(hes[colMajor(nk, i, i)])) ier = ist == RUN_INTERRUPTED ? ist : 9105;
    v[static_cast<std::size_t>(i)] = 0.0;
  }
  if (ier == 0) {
    curvature::differences(nk, f0, h, true, grad, hes);
    if (level >= 5) curvature::debugResult("YHERO1", nk, fv, grad, hes);
  } else if (ier != RUN_INTERRUPTED) {
    curvature::errorLine("YHERO1", ier);
  }
}

void YHERNR(int icut, std::span<const double> u, int nu, int nk, std::span<const double> t, double& fv,
            std::span<double> grad, std::span<double> hes, int& ier) {
  ier = 0;
  if (Yoptns().componentSource != 0) {
    YHERO1(icut, u, nu, nk, t, fv, grad, hes, ier);
    return;
  }
  MSGPUT("Programming error: YHERNR SHOULD NOT BE CALLED");
  MSGUSE(102);
  UTABORT(1);
}

void YHERO2(int mode, int icut, std::span<double> u, int nu, double& fv, std::span<double> grad,
            std::span<double> hes, int& ier) {
  ier = 0;
  const int level = GTCXDB(2);
  if (level >= 5) {
    std::string line = "     INPUT IN *YHERO2*: EVNTNO=" + fortranI(icut, 4) + " NU=" + fortranI(nu, 4);
    DBGLIN(line);
    DBGVEC(1, "     VECTOR  U:", nu, u, 1, 79);
  }
  const bool mixed = mode != 2;
  for (int i = 0; i < nu; ++i) grad[static_cast<std::size_t>(i)] = 0.0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(nu) * static_cast<std::size_t>(nu); ++i) hes[i] = 0.0;
  const double h = GTCXIN(2, "UINC2 ");
  const ComponentValue& g = curvature::componentValue();
  int ist = 0;
  auto value = [&](double& out) {
    ist = 2;
    if (g) g(icut, nu, u, out, ist);
    return ist == 0;
  };
  auto failure = [&](int code) { return ist == RUN_INTERRUPTED ? ist : code; };
  double f0 = 0.0;
  if (!value(f0)) ier = failure(9103);
  if (ier != RUN_INTERRUPTED) fv = f0;
  for (int i = 0; i < nu && ier == 0; ++i) {
    const double ui = u[static_cast<std::size_t>(i)];
    u[static_cast<std::size_t>(i)] = ui + h;
    if (!value(grad[static_cast<std::size_t>(i)])) ier = failure(9104);
    u[static_cast<std::size_t>(i)] = ui;
  }
  for (int i = 0; i < nu && ier == 0; ++i) {
    const double ui = u[static_cast<std::size_t>(i)];
    for (int j = 0; mixed && j < i && ier == 0; ++j) {
      const double uj = u[static_cast<std::size_t>(j)];
      u[static_cast<std::size_t>(i)] = ui + h;
      u[static_cast<std::size_t>(j)] = uj + h;
      if (!value(hes[colMajor(nu, j, i)])) ier = failure(9105);
      u[static_cast<std::size_t>(j)] = uj;
      u[static_cast<std::size_t>(i)] = ui;
    }
    if (ier != 0) break;
    u[static_cast<std::size_t>(i)] = ui - h;
    if (!value(hes[colMajor(nu, i, i)])) ier = failure(9105);
    u[static_cast<std::size_t>(i)] = ui;
  }
  if (ier == 0) {
    curvature::differences(nu, f0, h, mixed, grad, hes);
    if (level >= 5) curvature::debugResult("YHERO12", nu, fv, grad, hes);
  } else if (ier != RUN_INTERRUPTED) {
    curvature::errorLine("YHERO2", ier);
  }
}

void YGAKOF(int k, int neq, int nu, std::span<const double> amat, std::span<const double> cmat,
            std::span<const double> u0, std::span<double> rlagra, int& ier) {
  ier = 0;
  const int level = GTCXDB(2);
  if (level >= 5) {
    std::string line =
        "     INPUT IN *YGAKOF*: K=" + fortranI(k, 4) + " NEQ=" + fortranI(neq, 4) + " NU=" + fortranI(nu, 4);
    DBGLIN(line);
    DBGVEC(1, "     VECTOR  U0:", nu, u0, 1, 79);
    if (level >= 6) MATPRT(1, "     MATRIX  AMAT:", nu, nu, k, amat, 79);
  }
  if (k <= 0) return;
  ScopedRealMark mark("YGAKOF END");
  int p = 0;
  if (!RVEC(k + k * k, p, "YGAKOF")) {
    ier = kSystemNoSpace;
    return;
  }
  const std::span<double> r = RWS(p, k * k);
  const std::span<double> b = RWS(p + k * k, k);
  for (int i = 0; i < k; ++i) {
    for (int j = 0; j < k; ++j) {
      double s = 0.0;
      if (j <= i)
        for (int m = 0; m < nu; ++m) s += cmat[colMajor(nu, m, j)] * amat[colMajor(nu, m, i)];
      r[colMajor(k, j, i)] = s;
    }
    double s = 0.0;
    for (int m = 0; m < nu; ++m) s += u0[static_cast<std::size_t>(m)] * cmat[colMajor(nu, m, i)];
    b[static_cast<std::size_t>(i)] = s;
  }
  YGLOES(k, r, rlagra, b, ier);
  if (ier != 0) {
    std::string line = "     ERROR IN *YGAKOF* IN THE EQUATION-SOLVER *YGLOES*";
    DBGLIN(line);
    line = " IER=" + fortranI(ier, 4);
    DBGLIN(line);
    return;
  }
  for (int i = neq; i < k; ++i) {
    double& m = rlagra[static_cast<std::size_t>(i)];
    if (m > 0.001) {
      ier = 9300;
    } else if (m > 0.0) {
      m = 0.0;
    }
  }
  if (ier == 9300) {
    std::string line = "     ERROR IN *YGAKOF*: ONE OR MORE GAMMA-I WERE > 0.0";
    DBGLIN(line);
  }
  if (level >= 5) DBGVEC(1, "     OUTPUT FROM *YGAKOF*: VECTOR  RLAGRA(K):", k, rlagra, 1, 79);
}

}  // namespace kestra
