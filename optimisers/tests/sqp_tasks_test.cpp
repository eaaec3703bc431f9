// Tests of the printing optimiser's helpers: SQPPEN's merit tasks against
// differences and against SQPMERIT, its flags and penalty rules; SQPUPD
// against the dense product L·D·L' + zz' - ww'; SQPLSS's step rules; SQPQLD's
// work check, multiplier scatter and failure status.
#include "optimisers/sqp_tasks.hpp"

#include "optimisers/ql_solve.hpp"
#include "optimisers/sqp_merit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace kestra {
namespace {

using Vec = std::vector<double>;
constexpr double kEps = QL_VSMALL_PRINTING;

// Two variables, three constraints (one equality), data linear in x so that
// DG is constant: g = A x + c.
struct PenCase {
  int n = 2, m = 3, me = 1, mmax = 4;
  Vec a = {1.0, -1.0, 0.5, 0.0, 2.0, 1.0, -1.0, 0.0};  // mmax by n
  Vec c = {0.5, 0.2, -0.3};
  Vec xl = {-1.0, -1.0}, xu = {1.0, 2.0};
  double f(const Vec& x) const { return x[0] * x[0] + 3 * x[1] + x[0] * x[1]; }
  Vec df(const Vec& x) const { return {2 * x[0] + x[1], 3 + x[0]}; }
  Vec g(const Vec& x) const {
    Vec r(3);
    for (int j = 0; j < 3; ++j)
      r[static_cast<std::size_t>(j)] = c[static_cast<std::size_t>(j)] +
                                       a[static_cast<std::size_t>(j)] * x[0] +
                                       a[static_cast<std::size_t>(4 + j)] * x[1];
    return r;
  }
  double run(int task, const Vec& x, const Vec& u, Vec& r, Vec& dphi, const Vec& v = {}) const {
    double phi = 0.0;
    dphi.assign(static_cast<std::size_t>(m + 3 * n), 0.0);
    auto active = std::make_unique<bool[]>(static_cast<std::size_t>(m));
    auto t = std::make_unique<bool[]>(static_cast<std::size_t>(m));
    Vec vv = v.empty() ? u : v;
    Vec w = {0.0, 0.0, 1e9, 1.0};
    SQPPEN(task, m, me, mmax, n, 1e-8, r, f(x), df(x), g(x), a, u, vv, x, xl, xu, phi, dphi,
           std::span<bool>(active.get(), 3), w, std::span<bool>(t.get(), 3), kEps);
    return phi;
  }
};

TEST(OptimisersSqpTasks, AugmentedLagrangianValueAndGradientAgree) {
  PenCase pc;
  std::mt19937 gen(3);
  std::uniform_real_distribution<double> ux(-0.9, 0.9), uu(0.0, 1.0), ur(0.5, 3.0);
  for (int trial = 0; trial < 100; ++trial) {
    Vec x = {ux(gen), ux(gen)};
    Vec u(7), r(7);
    for (double& v : u) v = uu(gen);
    for (double& v : r) v = ur(gen);
    Vec dphi;
    double phi = pc.run(3, x, u, r, dphi);
    pc.run(4, x, u, r, dphi);
    // Same value as SQPMERIT (the two merit functions are one function).
    double pm = 0.0;
    Vec dm(static_cast<std::size_t>(pc.m + 3 * pc.n));
    Vec dgm = {pc.a[0], pc.a[1], pc.a[2], pc.a[4], pc.a[5], pc.a[6]};  // leading dimension m
    SQPMERIT(3, pc.n, x, pc.xl, pc.xu, pc.me, pc.m, pc.f(x), pc.df(x), pc.g(x), dgm,
             Vec(u.begin(), u.begin() + 3), Vec(u.begin() + 3, u.begin() + 5), Vec(u.begin() + 5, u.end()),
             Vec(r.begin(), r.begin() + 3), Vec(r.begin() + 3, r.begin() + 5), Vec(r.begin() + 5, r.end()),
             pm, dm);
    EXPECT_NEAR(phi, pm, 1e-12);
    for (std::size_t k = 0; k < dm.size(); ++k) EXPECT_NEAR(dphi[k], dm[k], 1e-12) << k;
    // Central differences in x.
    for (int i = 0; i < 2; ++i) {
      Vec xp = x, xm = x, d;
      xp[static_cast<std::size_t>(i)] += 1e-6;
      xm[static_cast<std::size_t>(i)] -= 1e-6;
      Vec rr = r;
      double fd = (pc.run(3, xp, u, rr, d) - pc.run(3, xm, u, rr, d)) / 2e-6;
      EXPECT_NEAR(dphi[static_cast<std::size_t>(i)], fd, 1e-6);
    }
  }
}

TEST(OptimisersSqpTasks, L1ValueAndGradient) {
  PenCase pc;
  Vec x = {0.3, -0.1};  // g = (0.6, -0.2, -0.05): away from the kinks of |g|
  Vec u(7, 0.0), r = {2.0, 3.0, 4.0, 1.0, 1.0, 1.0, 1.0};
  Vec dphi;
  Vec g = pc.g(x);
  double phi = pc.run(7, x, u, r, dphi);
  double expect = pc.f(x);
  for (int j = 0; j < 3; ++j)
    if (j < pc.me || g[static_cast<std::size_t>(j)] <= 0.0)
      expect += r[static_cast<std::size_t>(j)] * std::fabs(g[static_cast<std::size_t>(j)]);
  EXPECT_DOUBLE_EQ(phi, expect);
  pc.run(8, x, u, r, dphi);
  for (int i = 0; i < 2; ++i) {
    Vec xp = x, xm = x, d;
    xp[static_cast<std::size_t>(i)] += 1e-7;
    xm[static_cast<std::size_t>(i)] -= 1e-7;
    double fd = (pc.run(7, xp, u, r, d) - pc.run(7, xm, u, r, d)) / 2e-7;
    EXPECT_NEAR(dphi[static_cast<std::size_t>(i)], fd, 1e-6);
  }
  for (std::size_t k = 2; k < dphi.size(); ++k) EXPECT_EQ(dphi[k], 0.0);
}

TEST(OptimisersSqpTasks, FlagsAndPenalties) {
  PenCase pc;
  auto active = std::make_unique<bool[]>(3);
  auto t = std::make_unique<bool[]>(3);
  Vec x = {0.0, 0.0};  // g = (0.5, 0.2, -0.3)
  Vec u = {0.0, 0.0, 0.0, 0, 0, 0, 0};
  Vec r(7, 0.01);
  double phi = 0.0;
  Vec dphi(9);
  auto pen = [&](int task, const Vec& w, const Vec& v) {
    SQPPEN(task, 3, 1, 4, 2, 1e-8, r, pc.f(x), pc.df(x), pc.g(x), pc.a, u, v, x, pc.xl, pc.xu, phi, dphi,
           std::span<bool>(active.get(), 3), w, std::span<bool>(t.get(), 3), kEps);
  };
  for (int j = 0; j < 3; ++j) active[static_cast<std::size_t>(j)] = false;
  pen(1, Vec(4), u);  // inequality 2 (g = 0.2 > ACC, u = 0) inactive, 3 active, 1 untouched
  EXPECT_FALSE(active[0]);
  EXPECT_FALSE(active[1]);
  EXPECT_TRUE(active[2]);
  pen(99, Vec(4), u);  // any other task acts as task 1
  EXPECT_FALSE(active[0]);
  pen(5, Vec(4), u);
  EXPECT_TRUE(active[0] && active[1] && active[2]);
  // Task 2 with d'Bd <= EPS² takes the factor W(3).
  Vec v = {0.0, 2.0, 0.0, 0, 0, 0, 0};
  pen(2, {0.0, 0.0, 1e9, 1.0}, v);
  EXPECT_EQ(r[1], 1e9);          // min(1e9, 1e9·4)
  EXPECT_DOUBLE_EQ(r[0], 0.01);  // max(0, min(0.01, 0.1))
  // With d'Bd > EPS²: c = 2M/(d'Bd + 1 - δ) = 6/(1 + 1 - 0.5) = 4.
  r.assign(7, 0.01);
  pen(2, {1.0, 0.5, 1e9, 3.0}, v);
  EXPECT_DOUBLE_EQ(r[1], 16.0);
  EXPECT_DOUBLE_EQ(r[2], std::min(0.01, std::sqrt(0.01) * 3.0));
  // Task 6: r = max(|v|, (r + |v|)/2).
  r.assign(7, 1.0);
  pen(6, Vec(4), {0.0, -4.0, 0.5, 0, 0, 0, 0});
  EXPECT_EQ(r[0], 0.5);
  EXPECT_EQ(r[1], 4.0);
  EXPECT_EQ(r[2], 0.75);
}

// Dense L·diag(D)·L' of the strict lower triangle of C and D.
Vec dense(int n, const Vec& c, const Vec& d) {
  Vec b(static_cast<std::size_t>(n * n), 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int k = 0; k < n; ++k) {
        double lik = i == k ? 1.0 : (i > k ? c[static_cast<std::size_t>(k * n + i)] : 0.0);
        double ljk = j == k ? 1.0 : (j > k ? c[static_cast<std::size_t>(k * n + j)] : 0.0);
        s += lik * d[static_cast<std::size_t>(k)] * ljk;
      }
      b[static_cast<std::size_t>(j * n + i)] = s;
    }
  return b;
}

TEST(OptimisersSqpTasks, FactorUpdateMatchesTheDenseRankTwoCorrection) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int trial = 0; trial < 50; ++trial) {
    int n = 1 + trial % 5;
    Vec c(static_cast<std::size_t>(n * n), 0.0), d(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      d[static_cast<std::size_t>(i)] = 1.0 + std::fabs(u(gen));
      for (int j = 0; j < i; ++j) c[static_cast<std::size_t>(j * n + i)] = 0.5 * u(gen);
    }
    Vec b = dense(n, c, d);
    // A BFGS pair: w = Bs/sqrt(s'Bs), z = y/sqrt(s'y) with s'y > 0.
    Vec s(static_cast<std::size_t>(n)), y(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      s[static_cast<std::size_t>(i)] = u(gen);
      y[static_cast<std::size_t>(i)] = s[static_cast<std::size_t>(i)] * (1.5 + u(gen)) + 0.1 * u(gen);
    }
    Vec bs(static_cast<std::size_t>(n), 0.0);
    double sbs = 0.0, sy = 0.0;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j)
        bs[static_cast<std::size_t>(i)] +=
            b[static_cast<std::size_t>(j * n + i)] * s[static_cast<std::size_t>(j)];
      sbs += s[static_cast<std::size_t>(i)] * bs[static_cast<std::size_t>(i)];
      sy += s[static_cast<std::size_t>(i)] * y[static_cast<std::size_t>(i)];
    }
    if (sy <= 0.0) continue;
    Vec z(static_cast<std::size_t>(n)), w(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      z[static_cast<std::size_t>(i)] = y[static_cast<std::size_t>(i)] / std::sqrt(sy);
      w[static_cast<std::size_t>(i)] = bs[static_cast<std::size_t>(i)] / std::sqrt(sbs);
    }
    Vec expect = b;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        expect[static_cast<std::size_t>(j * n + i)] +=
            z[static_cast<std::size_t>(i)] * z[static_cast<std::size_t>(j)] -
            w[static_cast<std::size_t>(i)] * w[static_cast<std::size_t>(j)];
    SQPUPD(n, n, c, d, z, w, kEps);
    Vec got = dense(n, c, d);
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expect[k], 1e-10) << "trial " << trial;
    for (double v : d) EXPECT_GT(v, 0.0);
  }
}

TEST(OptimisersSqpTasks, LineSearchSteps) {
  double alpha = 0.0, slope = -2.0, w1 = 0.0, w2 = 0.0;
  int count = 0, iflise = 0;
  // First call: evaluate at ALPHA0 = 1.
  SQPLSS(alpha, 1.0, 5.0, slope, 1e-4, 0.1, count, 10, iflise, w1, w2);
  EXPECT_EQ(iflise, -1);
  EXPECT_EQ(alpha, 1.0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(w1, 5.0);
  // φ(1) = 5.5 is rejected; q = ½·(-2)/(-2 - 0.5) = 0.4.
  SQPLSS(alpha, 1.0, 5.5, slope, 1e-4, 0.1, count, 10, iflise, w1, w2);
  EXPECT_EQ(iflise, -1);
  EXPECT_DOUBLE_EQ(alpha, 0.4);
  EXPECT_DOUBLE_EQ(slope, -0.8);
  EXPECT_EQ(count, 2);
  // φ(0.4) = 4.0 is accepted.
  SQPLSS(alpha, 1.0, 4.0, slope, 1e-4, 0.1, count, 10, iflise, w1, w2);
  EXPECT_EQ(iflise, 0);
  EXPECT_EQ(count, 2);
  // MAXCNT 1 fails at the second call even with an acceptable point.
  alpha = 0.0;
  slope = -2.0;
  iflise = 0;
  SQPLSS(alpha, 1.0, 5.0, slope, 1e-4, 0.1, count, 1, iflise, w1, w2);
  SQPLSS(alpha, 1.0, 0.0, slope, 1e-4, 0.1, count, 1, iflise, w1, w2);
  EXPECT_EQ(iflise, 1);
  // The reduction is at least BETA.
  alpha = 0.0;
  slope = -1.0;
  iflise = 0;
  SQPLSS(alpha, 1.0, 0.0, slope, 1e-4, 0.1, count, 10, iflise, w1, w2);
  SQPLSS(alpha, 1.0, 1000.0, slope, 1e-4, 0.1, count, 10, iflise, w1, w2);
  EXPECT_DOUBLE_EQ(alpha, 0.1);
}

TEST(OptimisersSqpTasks, SubproblemDriverWorkCheckAndStatuses) {
  // min d1² /2 + d2²/2 - d1 - d2 s.t. d1 + d2 >= 3 (M = 1, MMAX = 2, N = 2, NMAX = 3)
  const int m = 1, me = 0, mmax = 2, n = 2, nmax = 3;
  Vec c = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Vec grad = {-1.0, -1.0, 0.0};
  Vec dg = {1.0, 0.0, 1.0, 0.0, 0.0, 0.0};
  Vec g = {-3.0, 0.0};
  Vec dl = {-10.0, -10.0, 0.0}, du = {10.0, 10.0, 1.0};
  Vec d(3, 0.0), v(7, -1.0);
  std::vector<int> iw(20, 0);
  int need = (3 * nmax * nmax) / 2 + 10 * nmax + m;
  int status = -1;
  Vec w(static_cast<std::size_t>(need + mmax + 1), 0.0);
  Vec shortW(static_cast<std::size_t>(need + mmax), 0.0);
  iw[0] = 1;
  SQPQLD(m, me, mmax, n, nmax, m + 2 * n, c, grad, dg, g, dl, du, d, v, status, shortW, iw, kEps);
  EXPECT_EQ(status, 5);
  iw[0] = 1;
  SQPQLD(m, me, mmax, n, nmax, m + 2 * n, c, grad, dg, g, dl, du, d, v, status, w, iw, kEps);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(d[0], 1.5, 1e-14);
  EXPECT_NEAR(d[1], 1.5, 1e-14);
  EXPECT_NEAR(v[0], 0.5, 1e-14);  // multiplier of the constraint
  for (int k = 1; k < 5; ++k) EXPECT_EQ(v[static_cast<std::size_t>(k)], 0.0);
  EXPECT_EQ(v[5], -1.0);  // beyond MNN: untouched
  // An inconsistent pair: d1 + d2 >= 3 and -d1 - d2 >= 0: status 10 + K, V unchanged.
  Vec dg2 = {1.0, -1.0, 1.0, -1.0, 0.0, 0.0};
  Vec g2 = {-3.0, 0.0};
  Vec before = v;
  iw[0] = 1;
  w.push_back(0.0);  // one more constraint needs one more word
  SQPQLD(2, 0, 2, n, nmax, 2 + 2 * n, c, grad, dg2, g2, dl, du, d, v, status, w, iw, kEps);
  EXPECT_GE(status, 11);
  EXPECT_LE(status, 12);
  EXPECT_EQ(v, before);
}

}  // namespace
}  // namespace kestra
