// The result of a directional simulation and its small statistics: the
// derivatives of the reliability index and of log10 P with their standard
// deviations against the delta method worked out by central differences
// (Boost's normal quantile as the reference), the derivative of a ratio of
// two probabilities, running means, variances and covariances against
// two-pass sums, and the stored result table in its edge cases.
#include "analysis/simulation/directional/directional_result.hpp"

#include <gtest/gtest.h>

#include <array>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/storage/result_identification.hpp"
#include "analysis/simulation/directional/directional_simulation.hpp"
#include "testsupport/analysis/result_tables_support.hpp"

namespace kestra {
namespace {
namespace dsresulttest {

using Vec = std::vector<double>;

double quantile(double p) { return boost::math::quantile(boost::math::normal(), p); }
double density(double x) { return boost::math::pdf(boost::math::normal(), x); }

// sqrt(J M J) for the gradient of F at X by central differences and the
// covariance matrix M (row by row).
template <std::size_t N>
double deltaSd(const std::function<double(const std::array<double, N>&)>& f, const std::array<double, N>& x,
               const std::array<std::array<double, N>, N>& m) {
  std::array<double, N> j{};
  for (std::size_t i = 0; i < N; ++i) {
    const double h = 1e-6 * std::max(std::fabs(x[i]), 1e-3);
    std::array<double, N> up = x;
    std::array<double, N> down = x;
    up[i] += h;
    down[i] -= h;
    j[i] = (f(up) - f(down)) / (2.0 * h);
  }
  double v = 0.0;
  for (std::size_t a = 0; a < N; ++a)
    for (std::size_t b = 0; b < N; ++b) v += j[a] * m[a][b] * j[b];
  return std::sqrt(std::max(v, 0.0));
}

struct Case {
  double p, sp, s, sigma, c;
};
// Covariances within the bounds of their deviations, of both signs.
constexpr std::array<Case, 5> kCases = {{
    {1.35e-3, 2e-5, -4.4e-3, 3e-4, 2e-9},
    {1.35e-3, 2e-5, -4.4e-3, 3e-4, -4e-9},
    {0.5, 0.01, 0.3, 0.02, 1e-4},
    {0.2, 0.004, 0.1, 0.01, -2e-5},
    {0.97, 0.002, -0.05, 0.003, 1e-6},
}};

TEST(DirectionalResultTest, DirectionalResultIndexDerivativeByTheDeltaMethod) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.p);
    const double beta = -quantile(k.p);
    double deriv = 0.0;
    double sd = 0.0;
    DSBSEN(density(beta), k.p, k.sp, k.s, k.sigma, k.c, deriv, sd);
    EXPECT_NEAR(deriv, -k.s / density(beta), 1e-12 * std::fabs(deriv));
    // beta'(P, S) = -S / phi(PHI^-1(P)).
    const std::function<double(const std::array<double, 2>&)> f = [](const std::array<double, 2>& x) {
      return -x[1] / density(quantile(x[0]));
    };
    const double reference = deltaSd<2>(f, {k.p, k.s}, {{{k.sp * k.sp, k.c}, {k.c, k.sigma * k.sigma}}});
    EXPECT_NEAR(sd, reference, 1e-6 * reference);
  }
  // At P = 0.5 the index is 0 and its density 0.39894228.
  double deriv = 0.0;
  double sd = 0.0;
  DSBSEN(0.3989422804014327, 0.5, 0.0, 0.2, 0.0, 0.0, deriv, sd);
  EXPECT_NEAR(deriv, -0.2 / 0.39894228, 1e-8);
  EXPECT_EQ(sd, 0.0);
}

TEST(DirectionalResultTest, DirectionalResultLog10DerivativeByTheDeltaMethod) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.p);
    double deriv = 0.0;
    double sd = 0.0;
    DSLSEN(k.p, k.sp, k.s, k.sigma, k.c, deriv, sd);
    EXPECT_NEAR(deriv, k.s / (k.p * std::log(10.0)), 1e-12 * std::fabs(deriv));
    const std::function<double(const std::array<double, 2>&)> f = [](const std::array<double, 2>& x) {
      return x[1] / (x[0] * std::log(10.0));
    };
    const double reference = deltaSd<2>(f, {k.p, k.s}, {{{k.sp * k.sp, k.c}, {k.c, k.sigma * k.sigma}}});
    EXPECT_NEAR(sd, reference, 1e-6 * reference);
  }
  // The derivative is that of log10 P: P(t) = PHI(t - 3), dP/dt = phi(t - 3).
  const double t = 0.7;
  auto logP = [](double x) { return std::log10(boost::math::cdf(boost::math::normal(), x - 3.0)); };
  double deriv = 0.0;
  double sd = 0.0;
  DSLSEN(boost::math::cdf(boost::math::normal(), t - 3.0), 0.0, density(t - 3.0), 0.0, 0.0, deriv, sd);
  EXPECT_NEAR(deriv, (logP(t + 1e-5) - logP(t - 1e-5)) / 2e-5, 1e-8);
}

TEST(DirectionalResultTest, DirectionalResultRatioDerivative) {
  // R' = (PC SI - PI SC)/PC², its deviation over (PI, PC, SI, SC) with the
  // three covariances the run does not know at full correlation, signed to add.
  const struct {
    double pI, spI, sI, ssI, cI, pC, spC, sC, ssC, cC, cIC;
  } cases[] = {
      {0.01, 1e-3, 0.02, 2e-3, 1e-7, 0.2, 0.01, -0.1, 0.005, 2e-6, 5e-6},
      {0.05, 2e-3, -0.03, 1e-3, -1e-7, 0.1, 0.003, 0.04, 0.002, -1e-6, 3e-6},
      {0.3, 0.02, 0.1, 0.01, 5e-5, 0.3, 0.02, 0.1, 0.01, 5e-5, 4e-4},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.pI);
    double deriv = 0.0;
    double sd = 0.0;
    double cov = 0.0;
    int status = -1;
    DSCDSN(k.pI, k.spI, k.sI, k.ssI, k.cI, k.pC, k.spC, k.sC, k.ssC, k.cC, k.cIC, deriv, sd, cov, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(deriv, (k.pC * k.sI - k.pI * k.sC) / (k.pC * k.pC), 1e-14);
    const std::function<double(const std::array<double, 4>&)> rp = [](const std::array<double, 4>& x) {
      return (x[1] * x[2] - x[0] * x[3]) / (x[1] * x[1]);
    };
    // The gradient's signs decide the signs of the bounded entries.
    const double j1 = -k.sC / (k.pC * k.pC);
    const double j2 = 2.0 * k.pI * k.sC / (k.pC * k.pC * k.pC) - k.sI / (k.pC * k.pC);
    const double j3 = 1.0 / k.pC;
    const double j4 = -k.pI / (k.pC * k.pC);
    auto bound = [](double ja, double jb, double v) { return ja * jb > 0.0 ? v : -v; };
    const double m12 = k.cIC;
    const double m13 = k.cI;
    const double m24 = k.cC;
    const double m23 = bound(j2, j3, k.spC * k.ssI);
    const double m14 = bound(j1, j4, k.spI * k.ssC);
    const double m34 = bound(j3, j4, k.ssI * k.ssC);
    const std::array<std::array<double, 4>, 4> m = {{{k.spI * k.spI, m12, m13, m14},
                                                     {m12, k.spC * k.spC, m23, m24},
                                                     {m13, m23, k.ssI * k.ssI, m34},
                                                     {m14, m24, m34, k.ssC * k.ssC}}};
    const double reference = deltaSd<4>(rp, {k.pI, k.pC, k.sI, k.sC}, m);
    EXPECT_NEAR(sd, reference, 1e-6 * reference);
    // cov(R, R') = K M J with K the gradient of R = PI/PC.
    const std::array<double, 4> kk = {1.0 / k.pC, -k.pI / (k.pC * k.pC), 0.0, 0.0};
    const std::array<double, 4> jj = {j1, j2, j3, j4};
    double c = 0.0;
    for (std::size_t a = 0; a < 4; ++a)
      for (std::size_t b = 0; b < 4; ++b) c += kk[a] * m[a][b] * jj[b];
    EXPECT_NEAR(cov, c, 1e-12 * std::fabs(c) + 1e-300);
  }
  // Outside 0 < PC <= 1 and 0 <= PI <= PC there is no ratio.
  for (const auto& [pI, pC] :
       {std::pair{0.1, 0.0}, std::pair{0.1, 1.5}, std::pair{0.3, 0.2}, std::pair{-0.1, 0.2}}) {
    double deriv = 0.0;
    double sd = 0.0;
    double cov = 0.0;
    int status = -1;
    DSCDSN(pI, 0.0, 1.0, 0.0, 0.0, pC, 0.0, 1.0, 0.0, 0.0, 0.0, deriv, sd, cov, status);
    EXPECT_EQ(status, 1) << pI << " " << pC;
  }
}

TEST(DirectionalResultTest, DirectionalResultRunningStatisticsAgainstTwoPassSums) {
  const Vec x = {0.3, 1e-3, 2.5, -0.7, 0.3, 4e-6, 1.25};
  const Vec y = {1.0, 0.2, -0.4, 3.0, 0.0, 0.5, -1.5};
  double mx = 0.0;
  double my = 0.0;
  double vx = 0.0;
  double cxy = 0.0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const int n = static_cast<int>(k) + 1;
    DSUCOV(n, x[k], y[k], mx, my, cxy);  // before the means
    DSUMVA(n, x[k], mx, vx);
    double unused = 0.0;
    DSUMVA(n, y[k], my, unused);
    // Two-pass references over the first n values.
    double sx = 0.0;
    double sy = 0.0;
    for (std::size_t i = 0; i <= k; ++i) sx += x[i], sy += y[i];
    const double ax = sx / n;
    const double ay = sy / n;
    double ss = 0.0;
    double sc = 0.0;
    for (std::size_t i = 0; i <= k; ++i) ss += (x[i] - ax) * (x[i] - ax), sc += (x[i] - ax) * (y[i] - ay);
    EXPECT_NEAR(mx, ax, 1e-15);
    EXPECT_NEAR(vx, n == 1 ? 0.0 : ss / (n - 1), 1e-14);
    EXPECT_NEAR(cxy, n == 1 ? 0.0 : sc / (n - 1), 1e-14);
  }
}

class DirectionalResultStoreTest : public restabtest::ResultTablesTest {};

TEST_F(DirectionalResultStoreTest, DirectionalResultStoredItemsByProbability) {
  const Vec sims = {0.3, 0.1, 0.2, 0.4};
  const Vec s = {0.2, -0.1};
  const Vec sigma = {0.01, 0.02};
  const Vec c = {1e-4, -2e-4};
  // P = 0.5: index 0, "Sens Beta" -S/0.39894228, "Sens Lg10(P)" S/(0.5 ln 10).
  bool importance = false;
  int status = -1;
  DSEND(" ", 4, sims, 0.5, 0.05, 2, s, sigma, c, importance, 0, {}, {}, {}, status);
  ASSERT_EQ(status, 0);
  const std::string id = restabtest::partId("DIR SIM");
  EXPECT_EQ(restabtest::storedDoubles(id, "Simulations"), sims);
  EXPECT_EQ(restabtest::storedDoubles(id, "Sorted Simulations"), (Vec{0.1, 0.2, 0.3, 0.4}));
  const auto beta = restabtest::storedDoubles(id, "Sens Beta");
  ASSERT_TRUE(beta);
  EXPECT_NEAR((*beta)[0], -0.2 / 0.39894228, 1e-8);
  const auto lg = restabtest::storedDoubles(id, "Sens Lg10(P)");
  ASSERT_TRUE(lg);
  EXPECT_NEAR((*lg)[1], -0.1 / (0.5 * std::log(10.0)), 1e-14);
  const auto lgsd = restabtest::storedDoubles(id, "Stdv(Sens Lg10(P))");
  ASSERT_TRUE(lgsd);
  double d = 0.0;
  double sd = 0.0;
  DSLSEN(0.5, 0.05, s[1], sigma[1], c[1], d, sd);
  EXPECT_EQ((*lgsd)[1], sd);

  // P = 1: the logarithm's derivatives but no index, and no importance.
  importance = true;
  const Vec mu = {0.1, 0.2};
  DSEND("CONDITION", 4, sims, 1.0, 0.0, 2, s, sigma, c, importance, 2, mu, mu, mu, status);
  ASSERT_EQ(status, 0);
  EXPECT_FALSE(importance);
  const std::string cond = restabtest::partId("DIR SIM", 0, "CONDITION");
  EXPECT_TRUE(restabtest::storedDoubles(cond, "Sens Lg10(P)"));
  EXPECT_FALSE(restabtest::storedDoubles(cond, "Sens Beta"));
  EXPECT_FALSE(restabtest::storedDoubles(cond, "Importance"));

  // No simulations (the ratio of a conditioned event), P undefined: a count
  // of 0, no sorted list, no probability, no logarithm.
  importance = false;
  DSEND("INTERSECTION", 0, {}, UNDEFI, -1.0, 2, s, sigma, c, importance, 0, {}, {}, {}, status);
  ASSERT_EQ(status, 0);
  const std::string inter = restabtest::partId("DIR SIM", 0, "INTERSECTION");
  EXPECT_EQ(restabtest::storedInts(inter, "Number of Sim"), (std::vector<int>{0}));
  EXPECT_FALSE(restabtest::storedDoubles(inter, "Sorted Simulations"));
  EXPECT_FALSE(restabtest::storedDoubles(inter, "Probability"));
  EXPECT_FALSE(restabtest::storedDoubles(inter, "Sens Lg10(P)"));
  EXPECT_FALSE(restabtest::storedDoubles(inter, "Sens Beta"));
}

}  // namespace dsresulttest
}  // namespace
}  // namespace kestra
