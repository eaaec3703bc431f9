// Hyperspherical coordinates of the target-sphere search: round trips, the
// angle gradient against central differences, the BFGS update, the Cholesky
// direction solve and the step cut back at the bounds.
#include "analysis/form/search/hyperspherical.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {
namespace hsph {

using Vec = std::vector<double>;

struct Polar {
  Vec a, s, c;
  explicit Polar(int n)
      : a(static_cast<std::size_t>(n)), s(static_cast<std::size_t>(n)), c(static_cast<std::size_t>(n)) {}
};

Vec toCartesian(int n, Vec a) {
  Vec x(static_cast<std::size_t>(n)), s(static_cast<std::size_t>(n)), c(static_cast<std::size_t>(n));
  kestra::GDSPCV("STX", n, x, a, s, c);
  return x;
}

// The coordinates written out from their definition, as the reference.
Vec definition(int n, const Vec& a) {
  Vec x(static_cast<std::size_t>(n));
  const double r = a[0];
  auto th = [&](int j) { return a[static_cast<std::size_t>(j)]; };
  if (n == 1) return {r};
  x[static_cast<std::size_t>(n - 1)] = r * std::sin(th(1));
  for (int j = 2; j <= n - 1; ++j) {
    double p = r;
    for (int l = 1; l < j; ++l) p *= std::cos(th(l));
    x[static_cast<std::size_t>(n - j)] = p * std::sin(th(j));
  }
  double p = r;
  for (int l = 1; l <= n - 1; ++l) p *= std::cos(th(l));
  x[0] = p;
  return x;
}

}  // namespace hsph
}  // namespace

TEST(GdHyperspherical, StxFollowsTheDefinitionAndXtsGivesItBack) {
  std::mt19937 gen(17);
  std::uniform_real_distribution<double> inner(-1.5, 1.5);
  std::uniform_real_distribution<double> last(0.0, 6.28);
  for (int n = 1; n <= 6; ++n) {
    for (int trial = 0; trial < 20; ++trial) {
      hsph::Vec a(static_cast<std::size_t>(n));
      a[0] = 0.5 + trial * 0.3;
      for (int j = 1; j < n; ++j) a[static_cast<std::size_t>(j)] = j < n - 1 ? inner(gen) : last(gen);
      hsph::Vec x = hsph::toCartesian(n, a);
      const hsph::Vec ref = hsph::definition(n, a);
      for (int i = 0; i < n; ++i)
        EXPECT_NEAR(x[static_cast<std::size_t>(i)], ref[static_cast<std::size_t>(i)], 1e-13);
      hsph::Polar p(n);
      kestra::GDSPCV("XTS", n, x, p.a, p.s, p.c);
      for (int j = 0; j < n; ++j)
        EXPECT_NEAR(p.a[static_cast<std::size_t>(j)], a[static_cast<std::size_t>(j)], 1e-10)
            << n;  // asin loses digits near +-pi/2
    }
  }
}

TEST(GdHyperspherical, TwoDimensionsGiveThePolarAngle) {
  const struct {
    double x1, x2, theta;
  } cases[] = {{1, 0, 0.0},         {0, 1, M_PI / 2},     {-1, 0, M_PI},
               {0, -1, 1.5 * M_PI}, {1, -1, 1.75 * M_PI}, {-1, -1, 1.25 * M_PI}};
  for (const auto& k : cases) {
    hsph::Vec x{k.x1, k.x2};
    hsph::Polar p(2);
    kestra::GDSPCV("XTS", 2, x, p.a, p.s, p.c);
    EXPECT_NEAR(p.a[0], std::hypot(k.x1, k.x2), 1e-15);
    EXPECT_NEAR(p.a[1], k.theta, 1e-14);
  }
}

TEST(GdHyperspherical, OriginOneDimensionAndUnknownMode) {
  hsph::Vec x{0, 0, 0};
  hsph::Polar p(3);
  p.s = {7, 7, 7};
  kestra::GDSPCV("XTS", 3, x, p.a, p.s, p.c);
  EXPECT_EQ(p.a, (hsph::Vec{0, 0, 0}));
  EXPECT_EQ(p.s[0], 7.0);  // not written
  hsph::Vec a{0, 0.3, 2.0};
  EXPECT_EQ(hsph::toCartesian(3, a), (hsph::Vec{0, 0, 0}));
  hsph::Vec one{-2.5};
  hsph::Polar q(1);
  kestra::GDSPCV("XTS", 1, one, q.a, q.s, q.c);
  EXPECT_EQ(q.a[0], 2.5);
  EXPECT_EQ(hsph::toCartesian(1, {3.0}), (hsph::Vec{3.0}));
  hsph::Vec y{1, 2, 3};
  hsph::Polar u(3);
  u.a = {9, 9, 9};
  kestra::GDSPCV("XYZ", 3, y, u.a, u.s, u.c);
  EXPECT_EQ(y, (hsph::Vec{1, 2, 3}));
  EXPECT_EQ(u.a, (hsph::Vec{9, 9, 9}));
}

// A point on the last axis of four or more dimensions leaves no radius for the
// later angles; they must come out 0, not NaN, and the point must come back.
TEST(GdHyperspherical, PolesGiveFiniteAnglesAndComeBack) {
  for (int n = 3; n <= 6; ++n) {
    for (double sign : {1.0, -1.0}) {
      for (int axis = 1; axis < n; ++axis) {
        hsph::Vec x(static_cast<std::size_t>(n), 0.0);
        x[static_cast<std::size_t>(axis)] = 2.0 * sign;
        hsph::Polar p(n);
        kestra::GDSPCV("XTS", n, x, p.a, p.s, p.c);
        for (double v : p.a) EXPECT_TRUE(std::isfinite(v)) << n << " " << axis;
        const hsph::Vec back = hsph::toCartesian(n, p.a);
        for (int i = 0; i < n; ++i)
          EXPECT_NEAR(back[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i)], 1e-14);
      }
    }
  }
  // Rounding that pushes a sine just beyond 1.
  hsph::Vec x{1e-300, 0.0, 0.0, 1.0 + 1e-16};
  hsph::Polar p(4);
  kestra::GDSPCV("XTS", 4, x, p.a, p.s, p.c);
  for (double v : p.a) EXPECT_TRUE(std::isfinite(v));
}

TEST(GdHyperspherical, AngleGradientMatchesCentralDifferences) {
  // f(x) = sum w_i x_i + x_1 x_n^2, through the coordinates.
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> u(-1.2, 1.2);
  for (int n = 2; n <= 6; ++n) {
    hsph::Vec w(static_cast<std::size_t>(n));
    for (double& v : w) v = u(gen);
    auto f = [&](const hsph::Vec& x) {
      double s = x[0] * x[static_cast<std::size_t>(n - 1)] * x[static_cast<std::size_t>(n - 1)];
      for (int i = 0; i < n; ++i) s += w[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
      return s;
    };
    for (int trial = 0; trial < 5; ++trial) {
      hsph::Vec a(static_cast<std::size_t>(n));
      a[0] = 1.7;
      for (int j = 1; j < n; ++j) a[static_cast<std::size_t>(j)] = u(gen);
      // One case with a cosine of exactly 0 is covered below.
      const hsph::Vec x = hsph::toCartesian(n, a);
      hsph::Vec g(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) g[static_cast<std::size_t>(i)] = w[static_cast<std::size_t>(i)];
      g[0] += x[static_cast<std::size_t>(n - 1)] * x[static_cast<std::size_t>(n - 1)];
      g[static_cast<std::size_t>(n - 1)] += 2.0 * x[0] * x[static_cast<std::size_t>(n - 1)];
      hsph::Vec gt(static_cast<std::size_t>(n)), c(static_cast<std::size_t>(n)),
          s(static_cast<std::size_t>(n));
      kestra::GDSPGR(g, n, x, a, gt, c, s);
      for (int j = 1; j < n; ++j) {
        const double h = 1e-6;
        hsph::Vec ap = a, am = a;
        ap[static_cast<std::size_t>(j)] += h;
        am[static_cast<std::size_t>(j)] -= h;
        const double fd = (f(hsph::toCartesian(n, ap)) - f(hsph::toCartesian(n, am))) / (2 * h);
        EXPECT_NEAR(gt[static_cast<std::size_t>(j - 1)], fd, 1e-7) << n << " " << j;
      }
    }
  }
}

TEST(GdHyperspherical, AngleGradientAtAZeroCosine) {
  // theta_1 = pi/2 puts the point on the last axis; the gradient by theta_1 of
  // f = x_1 is then -r c2 .. = -r (product form), not 0/0.
  const int n = 3;
  hsph::Vec a{2.0, M_PI / 2, 0.4};
  const hsph::Vec x = hsph::toCartesian(n, a);
  hsph::Vec g{1.0, 0.0, 0.0};
  hsph::Vec gt(2), c(2), s(2);
  kestra::GDSPGR(g, n, x, a, gt, c, s);
  EXPECT_NEAR(gt[0], -2.0 * std::cos(0.4), 1e-12);
  EXPECT_NEAR(gt[1], 0.0, 1e-12);
}

TEST(GdHyperspherical, BfgsUpdateAndZeroStep) {
  // One update of I satisfies the secant condition B s = y and stays symmetric.
  hsph::Vec b{1, 0, 0, 1};
  hsph::Vec tn{0.3, -0.2}, to{0.1, 0.1}, gn{1.0, 0.5}, go{0.2, 0.9};
  hsph::Vec ws(2), wy(2), wq(2);
  ASSERT_TRUE(kestra::GDBFGS(b, 2, 2, tn, to, gn, go, ws, wy, wq));
  const double s0 = 0.2, s1 = -0.3, y0 = 0.8, y1 = -0.4;
  EXPECT_NEAR(b[0] * s0 + b[2] * s1, y0, 1e-14);
  EXPECT_NEAR(b[1] * s0 + b[3] * s1, y1, 1e-14);
  EXPECT_EQ(b[1], b[2]);
  hsph::Vec keep = b;
  EXPECT_FALSE(kestra::GDBFGS(b, 2, 2, to, to, gn, go, ws, wy, wq));
  EXPECT_EQ(b, keep);
}

TEST(GdHyperspherical, CholeskyDirectionAndIndefiniteMatrix) {
  // [[4, 2], [2, 3]] d = (2, 1): d = (0.5, 0).
  hsph::Vec f{4, 2, 2, 3};
  hsph::Vec d{2, 1};
  int status = -1;
  kestra::GDCHSV(f, 2, 2, d, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(d[0], 0.5, 1e-15);
  EXPECT_NEAR(d[1], 0.0, 1e-15);
  hsph::Vec bad{1, 2, 2, 1};
  hsph::Vec e{1, 1};
  kestra::GDCHSV(bad, 2, 2, e, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(e, (hsph::Vec{1, 1}));
}

TEST(GdHyperspherical, BoundedStepKeepsOrCutsTheAngleStep) {
  const int n = 2;
  hsph::Vec aold{1.0, 0.0};
  hsph::Vec anew{1.0, M_PI / 2};
  hsph::Vec xnew = hsph::toCartesian(n, anew);
  hsph::Vec snew{1.0}, cnew{0.0};
  hsph::Vec x(2), a(2), s(1), c(1), d(2);
  // A new point exactly on the bound keeps the whole step.
  hsph::Vec lo{-2, -2}, up{2, xnew[1]};
  kestra::GDBSTP(n, aold, xnew, anew, snew, cnew, lo, up, x, a, s, c, d);
  EXPECT_EQ(a, anew);
  // x2 <= sin(0.6): the largest fraction k/16 of pi/2 with sin(t pi/2) <= 0.6.
  hsph::Vec up2{2, 0.6};
  kestra::GDBSTP(n, aold, xnew, anew, snew, cnew, lo, up2, x, a, s, c, d);
  const double t = a[1] / (M_PI / 2);
  EXPECT_NEAR(t * 16, std::round(t * 16), 1e-12);
  EXPECT_LE(std::sin(a[1]), 0.6);
  EXPECT_GT(std::sin(a[1] + M_PI / 32), 0.6);
  EXPECT_NEAR(x[1], std::sin(a[1]), 1e-15);
  // A cell that even the old point leaves gives the old point back.
  hsph::Vec up3{0.5, 0.5};
  kestra::GDBSTP(n, aold, xnew, anew, snew, cnew, lo, up3, x, a, s, c, d);
  EXPECT_EQ(a, aold);
}
