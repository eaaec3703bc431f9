// Hyperspherical coordinates of the target-sphere search, the gradient with respect to the angles,
// the BFGS update of the angle Hessian, the Cholesky solve of the search direction and the step cut
// back at the bounds.
#include "analysis/form/search/hyperspherical.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/form/search/search_arithmetic.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

namespace {

// x := the point of the coordinates a (radius a(1), angles a(2..n)).
void hsToCartesian(int n, std::span<double> x, std::span<const double> a, std::span<double> s,
                   std::span<double> c) {
  double h = a[0];
  // Angle j (1-based) at a(j+1), its sine and cosine at s(j), c(j); the
  // coordinate it sets is x(n+1-j).
  for (int j = 1; j <= n - 1; ++j) {
    s[formIx(j - 1)] = std::sin(a[formIx(j)]);
    c[formIx(j - 1)] = std::cos(a[formIx(j)]);
    x[formIx(n - j)] = h * s[formIx(j - 1)];
    h *= c[formIx(j - 1)];
  }
  x[0] = h;
}

void hsFromCartesian(int n, std::span<const double> x, std::span<double> a, std::span<double> s,
                     std::span<double> c) {
  std::fill_n(a.begin(), n, 0.0);
  const double r = SVNORM2D(n, x, 1);
  a[0] = r;
  if (n == 1 || r == 0.0) return;
  // rho is the radius left for x(1) .. x(n-j) after the first j angles. At a
  // pole it reaches 0: the remaining angles are then undetermined and are 0,
  // and a sine pushed beyond 1 by rounding is clamped, so that no angle is NaN.
  double rho = r;
  for (int j = 1; j <= n - 1; ++j) {
    double sj = 0.0;
    double cj = 1.0;
    double theta = 0.0;
    if (rho > 0.0) {
      if (j < n - 1) {
        sj = std::clamp(x[formIx(n - j)] / rho, -1.0, 1.0);
        cj = std::sqrt(1.0 - sj * sj);
        theta = std::asin(sj);
      } else {
        sj = std::clamp(x[1] / rho, -1.0, 1.0);
        cj = std::clamp(x[0] / rho, -1.0, 1.0);
        const double alpha = std::asin(sj);
        if (cj < 0.0) {
          theta = math::kPi - alpha;
        } else if (sj < 0.0) {
          theta = alpha + 2.0 * math::kPi;
        } else {
          theta = alpha;
        }
      }
    }
    s[formIx(j - 1)] = sj;
    c[formIx(j - 1)] = cj;
    a[formIx(j)] = theta;
    rho *= cj;
  }
}

bool hsInCell(int n, std::span<const double> x, std::span<const double> lower,
              std::span<const double> upper) {
  for (int i = 0; i < n; ++i) {
    if (x[formIx(i)] < lower[formIx(i)] || x[formIx(i)] > upper[formIx(i)]) return false;
  }
  return true;
}

}  // namespace

void GDSPCV(std::string_view mode, int n, std::span<double> x, std::span<double> a, std::span<double> s,
            std::span<double> c) {
  if (mode == "XTS") {
    hsFromCartesian(n, x, a, s, c);
  } else if (mode == "STX") {
    hsToCartesian(n, x, a, s, c);
  }
}

void GDSPGR(std::span<const double> g, int n, std::span<const double> x, std::span<const double> a,
            std::span<double> gtheta, std::span<double> c, std::span<double> s) {
  (void)x;
  for (int j = 1; j <= n - 1; ++j) {
    s[formIx(j - 1)] = std::sin(a[formIx(j)]);
    c[formIx(j - 1)] = std::cos(a[formIx(j)]);
  }
  const double r = a[0];
  // Products of the cosines without the one of angle j are formed directly
  // (no division by c_j), so that the gradient stays exact at c_j = 0.
  auto cosines = [&](int upto, int skip) {
    double p = 1.0;
    for (int l = 1; l <= upto; ++l) {
      if (l != skip) p *= c[formIx(l - 1)];
    }
    return p;
  };
  for (int j = 1; j <= n - 1; ++j) {
    // Coordinates x(n+1-i) = r c1 .. c(i-1) s(i) with i > j, and x(1), hold c_j.
    double sum = 0.0;
    for (int i = j + 1; i <= n - 1; ++i) {
      sum += g[formIx(n - i)] * r * cosines(i - 1, j) * s[formIx(i - 1)];
    }
    sum += g[0] * r * cosines(n - 1, j);
    double gj = -s[formIx(j - 1)] * sum;
    // x(n+1-j) = r c1 .. c(j-1) s(j).
    gj += g[formIx(n - j)] * r * cosines(j - 1, 0) * c[formIx(j - 1)];
    gtheta[formIx(j - 1)] = gj;
  }
}

bool GDBFGS(std::span<double> b, int ld, int m, std::span<const double> thnew, std::span<const double> thold,
            std::span<const double> gnew, std::span<const double> gold, std::span<double> ws,
            std::span<double> wy, std::span<double> wq) {
  auto at = [&](int i, int j) -> double& { return b[formIx(i + j * ld)]; };
  for (int i = 0; i < m; ++i) {
    ws[formIx(i)] = thnew[formIx(i)] - thold[formIx(i)];
    wy[formIx(i)] = gnew[formIx(i)] - gold[formIx(i)];
  }
  for (int i = 0; i < m; ++i) {
    double q = 0.0;
    for (int j = 0; j < m; ++j) q += at(i, j) * ws[formIx(j)];
    wq[formIx(i)] = q;
  }
  const double sq = SVDOTD(m, ws, 1, wq, 1);
  const double ys = SVDOTD(m, wy, 1, ws, 1);
  if (sq == 0.0 || ys == 0.0) return false;
  for (int j = 0; j < m; ++j) {
    for (int i = 0; i <= j; ++i) {
      at(i, j) += -wq[formIx(i)] * wq[formIx(j)] / sq + wy[formIx(i)] * wy[formIx(j)] / ys;
      at(j, i) = at(i, j);
    }
  }
  return true;
}

void GDCHSV(std::span<double> f, int ld, int m, std::span<double> d, int& status) {
  int info = 0;
  SVCHOLFA(f, ld, m, info);
  if (info != 0) {
    // A matrix that is not positive definite gives no descent direction.
    status = 1;
    return;
  }
  SVCHOLSL(f, ld, m, d);
  status = 0;
}

void GDBSTP(int n, std::span<const double> aold, std::span<const double> xnew, std::span<const double> anew,
            std::span<const double> snew, std::span<const double> cnew, std::span<const double> lower,
            std::span<const double> upper, std::span<double> x, std::span<double> a, std::span<double> s,
            std::span<double> c, std::span<double> d) {
  if (hsInCell(n, xnew, lower, upper)) {
    std::copy_n(xnew.begin(), n, x.begin());
    std::copy_n(anew.begin(), n, a.begin());
    std::copy_n(snew.begin(), n - 1, s.begin());
    std::copy_n(cnew.begin(), n - 1, c.begin());
    return;
  }
  d[0] = 0.0;
  for (int j = 1; j < n; ++j) d[formIx(j)] = anew[formIx(j)] - aold[formIx(j)];
  auto place = [&](double t) {
    for (int j = 0; j < n; ++j) a[formIx(j)] = aold[formIx(j)] + t * d[formIx(j)];
    hsToCartesian(n, x, a, s, c);
  };
  double tlo = 0.0;
  double thi = 1.0;
  while (thi - tlo > 0.1) {
    const double tm = (tlo + thi) * 0.5;
    place(tm);
    if (hsInCell(n, x, lower, upper)) {
      tlo = tm;
    } else {
      thi = tm;
    }
  }
  place(tlo);
}

}  // namespace kestra
