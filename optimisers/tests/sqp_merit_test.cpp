// Tests of SQPMERIT: its gradient against central differences in the
// variables and all multipliers, continuity where a constraint switches
// between the quadratic and the multiplier branch, and the MODE rules.
#include "optimisers/sqp_merit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace kestra {
namespace {

using Vec = std::vector<double>;

// f = Σ x_i³/3 + x_1 x_2, g_j = a_j·x + c_j + x_j² (j < n) — smooth data for the
// merit function at a point.
struct MeritCase {
  int n = 3;
  int m = 3;
  int me = 1;
  Vec a = {1.0, -2.0, 0.5, 0.3, 1.0, -1.0, 2.0, 0.0, 1.5};  // m by n, column-major, ld m
  Vec c = {0.2, -0.1, 0.4};
  Vec xl = {-1.0, -2.0, 0.0};
  Vec xu = {1.0, 2.0, 3.0};

  double f(const Vec& x) const {
    return (x[0] * x[0] * x[0] + x[1] * x[1] * x[1] + x[2] * x[2] * x[2]) / 3 + x[0] * x[1];
  }
  Vec df(const Vec& x) const { return {x[0] * x[0] + x[1], x[1] * x[1] + x[0], x[2] * x[2]}; }
  Vec g(const Vec& x) const {
    Vec r(static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) {
      double s =
          c[static_cast<std::size_t>(j)] + x[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
      for (int i = 0; i < n; ++i)
        s += a[static_cast<std::size_t>(i * m + j)] * x[static_cast<std::size_t>(i)];
      r[static_cast<std::size_t>(j)] = s;
    }
    return r;
  }
  Vec dg(const Vec& x) const {
    Vec d = a;
    for (int j = 0; j < m; ++j) d[static_cast<std::size_t>(j * m + j)] += 2 * x[static_cast<std::size_t>(j)];
    return d;
  }
  // z = (x, u, ul, uu); r fixed.
  double phi(const Vec& z, const Vec& r) const {
    Vec x(z.begin(), z.begin() + n);
    Vec u(z.begin() + n, z.begin() + n + m);
    Vec ul(z.begin() + n + m, z.begin() + 2 * n + m);
    Vec uu(z.begin() + 2 * n + m, z.end());
    Vec rr(r.begin(), r.begin() + m), rl(r.begin() + m, r.begin() + m + n), ru(r.begin() + m + n, r.end());
    double p = 0.0;
    Vec dphi(static_cast<std::size_t>(m + 3 * n));
    SQPMERIT(1, n, x, xl, xu, me, m, f(x), df(x), g(x), dg(x), u, ul, uu, rr, rl, ru, p, dphi);
    return p;
  }
  Vec grad(const Vec& z, const Vec& r) const {
    Vec x(z.begin(), z.begin() + n);
    Vec u(z.begin() + n, z.begin() + n + m);
    Vec ul(z.begin() + n + m, z.begin() + 2 * n + m);
    Vec uu(z.begin() + 2 * n + m, z.end());
    Vec rr(r.begin(), r.begin() + m), rl(r.begin() + m, r.begin() + m + n), ru(r.begin() + m + n, r.end());
    double p = 0.0;
    Vec dphi(static_cast<std::size_t>(m + 3 * n));
    SQPMERIT(2, n, x, xl, xu, me, m, f(x), df(x), g(x), dg(x), u, ul, uu, rr, rl, ru, p, dphi);
    return dphi;
  }
};

TEST(OptimisersSqpMerit, GradientMatchesCentralDifferences) {
  MeritCase mc;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> ux(-1.5, 1.5), uu(0.0, 2.0), ur(0.5, 5.0);
  for (int trial = 0; trial < 200; ++trial) {
    Vec z(static_cast<std::size_t>(mc.m + 3 * mc.n));
    for (int i = 0; i < mc.n; ++i) z[static_cast<std::size_t>(i)] = ux(gen);
    for (std::size_t k = static_cast<std::size_t>(mc.n); k < z.size(); ++k) z[k] = uu(gen);
    Vec r(static_cast<std::size_t>(mc.m + 2 * mc.n));
    for (double& v : r) v = ur(gen);
    Vec d = mc.grad(z, r);
    for (std::size_t k = 0; k < z.size(); ++k) {
      const double h = 1e-6;
      Vec zp = z, zm = z;
      zp[k] += h;
      zm[k] -= h;
      double fd = (mc.phi(zp, r) - mc.phi(zm, r)) / (2 * h);
      EXPECT_NEAR(d[k], fd, 1e-5 * (1 + std::fabs(fd))) << "trial " << trial << " component " << k;
    }
  }
}

// The two branches meet at g = u/r with the same value and the same
// derivative in u (-u/r = -g), so the merit function is continuous there.
TEST(OptimisersSqpMerit, ContinuousWhereTheBranchesMeet) {
  const Vec x = {0.0};
  const Vec xl = {-100.0}, xu = {100.0}, df = {0.0}, dg = {1.0}, ul = {0.0}, uu = {0.0}, rl = {1.0},
            ru = {1.0};
  const double u = 1.5, r = 2.0, gs = u / r;
  auto at = [&](double g, Vec& dphi) {
    double p = 0.0;
    dphi.assign(4, 0.0);
    SQPMERIT(3, 1, x, xl, xu, 0, 1, 0.0, df, Vec{g}, dg, Vec{u}, ul, uu, Vec{r}, rl, ru, p, dphi);
    return p;
  };
  Vec dq, dm, de;
  double below = at(gs - 1e-9, dq);  // quadratic branch
  double above = at(gs + 1e-9, dm);  // multiplier branch
  double exact = at(gs, de);         // equality counts as quadratic
  EXPECT_NEAR(below, above, 1e-8);
  EXPECT_NEAR(exact, -u * u / (2 * r) + 0.0, 1e-15);  // the bounds contribute -0²/(2·1) = 0
  EXPECT_NEAR(dq[1], dm[1], 1e-8);
  EXPECT_DOUBLE_EQ(de[1], -gs);
  EXPECT_DOUBLE_EQ(dm[1], -u / r);
}

TEST(OptimisersSqpMerit, SingleTerms) {
  const Vec x = {0.0}, xl = {-100.0}, xu = {100.0}, df = {0.0}, dg = {3.0}, ul = {0.0}, uu = {0.0};
  const Vec rl = {1.0}, ru = {1.0};
  struct Case {
    const char* what;
    int me;
    double g, u, r;
    double phi, dx, du;
  };
  const Case cases[] = {
      {"inactive inequality, u = 0", 0, 2.0, 0.0, 4.0, 0.0, 0.0, 0.0},
      {"violated inequality, u = 0", 0, -2.0, 0.0, 4.0, 8.0, -24.0, 2.0},
      {"equality, any sign", 1, 2.0, 0.0, 4.0, 8.0, 24.0, -2.0},
      {"equality with a multiplier", 1, -1.0, 1.0, 2.0, 2.0, -9.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double p = 0.0;
    Vec dphi(4, 0.0);
    SQPMERIT(3, 1, x, xl, xu, c.me, 1, 0.0, df, Vec{c.g}, dg, Vec{c.u}, ul, uu, Vec{c.r}, rl, ru, p, dphi);
    EXPECT_DOUBLE_EQ(p, c.phi);
    EXPECT_DOUBLE_EQ(dphi[0], c.dx);
    EXPECT_DOUBLE_EQ(dphi[1], c.du);
  }
}

TEST(OptimisersSqpMerit, ModeRules) {
  const Vec x = {0.5}, xl = {0.0}, xu = {1.0}, df = {1.0}, ul = {0.0}, uu = {0.0}, rl = {1.0}, ru = {1.0};
  const Vec none;
  for (int mode : {1, 2, 3, 0, 4}) {
    double p = -7.0;
    Vec dphi(3, -7.0);
    SQPMERIT(mode, 1, x, xl, xu, 0, 0, 2.0, df, none, none, none, ul, uu, none, rl, ru, p, dphi);
    EXPECT_EQ(p == -7.0, mode != 1 && mode != 3) << mode;
    EXPECT_EQ(dphi[0] == -7.0, mode != 2 && mode != 3) << mode;
    if (mode == 3) {
      EXPECT_DOUBLE_EQ(p, 2.0);  // both bounds inactive with zero multipliers
      EXPECT_EQ(dphi, Vec({1.0, 0.0, 0.0}));
    }
  }
  // N = 0: only the objective and the constraint terms.
  double p = 0.0;
  Vec dphi(1, 0.0);
  SQPMERIT(3, 0, none, none, none, 0, 1, 1.0, none, Vec{-1.0}, none, Vec{0.0}, none, none, Vec{2.0}, none,
           none, p, dphi);
  EXPECT_DOUBLE_EQ(p, 2.0);
  EXPECT_DOUBLE_EQ(dphi[0], 1.0);
}

}  // namespace
}  // namespace kestra
