// Weights of linearised constraints against finite differences of the
// measure they differentiate, ln of the mixed multinormal probability,
// computed here independently: the normal density by an explicit inverse,
// the conditional problem by its Schur complement and the bivariate normal
// distribution by Plackett's integral PHI2(a, b; rho) = PHI(a) PHI(b) +
// int_0^rho phi2(a, b; r) dr, so that d PHI2/d rho = phi2 (Plackett's
// identity) is checked too.
#include "analysis/system/sensitivity/constraint_weights.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "work_areas/numeric_limits.hpp"
#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/system/tests/bivariate_normal_reference.hpp"
#include "analysis/system/tests/conditioned_pass_stand_in.hpp"
#include "work_areas/work_areas.hpp"

namespace {
namespace weightstest {

using Vec = std::vector<double>;

// Each test starts from a fresh SetUp, which swaps the conditioned pass in the shared multinormal
// routes. The swap is undone after every test so that it can't leak into others in the same
// program.
class ConstraintWeightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kestra::MCHINI();
    kestra::STWKCP();
    kestra::WkResetUse();
    // The inequality stage linearises its conditioned events through the
    // system; a stand-in with exact marginals serves here.
    saved_ = kestra::multinormalRoutes();
    kestra::multinormalRoutes().pass = mvnstandin::componentPass;
    mvnstandin::exactMarginals() = true;
  }
  // GoogleTest also runs this after a fatal assertion in the test body, so the routes are restored
  // on failure too.
  void TearDown() override { kestra::multinormalRoutes() = saved_; }

 private:
  kestra::MultinormalRoutes saved_;
};

// Constraint counts and offsets are int here while vectors index by size_t; k must not be
// negative, since the cast would turn it into a huge index.
std::size_t at(int k) { return static_cast<std::size_t>(k); }

using bvnref::Phi;
using bvnref::phi;
using bvnref::Phi2;

// Inverse and determinant of a small symmetric matrix by Gauss-Jordan.
void invert(int n, const Vec& a, Vec& inv, double& det) {
  // The elimination works on a copy, stored by columns: entry (i, k) is at k * n + i. There are no
  // row exchanges, so every pivot must be nonzero, which a positive definite matrix guarantees.
  Vec m = a;
  inv.assign(at(n * n), 0.0);
  for (int i = 0; i < n; ++i) inv[at(i * n + i)] = 1.0;
  det = 1.0;
  for (int k = 0; k < n; ++k) {
    const double pivot = m[at(k * n + k)];
    // Without row exchanges the determinant is the plain product of the pivots. For [[1, 0.3],
    // [0.3, 1]] they are 1 and 1 - 0.3 * 0.3 = 0.91, so det = 0.91.
    det *= pivot;
    for (int j = 0; j < n; ++j) {
      m[at(j * n + k)] /= pivot;
      inv[at(j * n + k)] /= pivot;
    }
    for (int i = 0; i < n; ++i) {
      if (i == k) continue;
      // The factor has to be read before the inner loop, because that loop sets this very entry to
      // zero when j reaches k.
      const double factor = m[at(k * n + i)];
      for (int j = 0; j < n; ++j) {
        m[at(j * n + i)] -= factor * m[at(j * n + k)];
        inv[at(j * n + i)] -= factor * inv[at(j * n + k)];
      }
    }
  }
}

// The conditional problem of the inequalities given the equalities.
struct Conditional {
  Vec s;   // conditional covariance (f by f)
  Vec xt;  // standardised conditional limits
  Vec rt;  // conditional correlations
  // Log density of the equalities at their limits; it stays 0 in effect when there are none.
  double lnDensity = 0.0;
};

// The first e constraints are the equalities and the remaining f = n - e the inequalities, so
// index e + p addresses inequality p. r is n by n, stored by columns, and x holds the limits, that
// is the negative betas.
Conditional conditional(int n, int e, const Vec& r, const Vec& x) {
  const int f = n - e;
  Conditional out;
  Vec ree(at(e * e));
  for (int j = 0; j < e; ++j)
    for (int i = 0; i < e; ++i) ree[at(j * e + i)] = r[at(j * n + i)];
  // With e = 0 the inverse stays empty and det stays 1. The loops over equalities then do nothing,
  // and the conditional problem is the original one.
  Vec inv;
  double det = 1.0;
  if (e > 0) invert(e, ree, inv, det);
  double quad = 0.0;
  for (int i = 0; i < e; ++i)
    for (int j = 0; j < e; ++j) quad += x[at(i)] * inv[at(j * e + i)] * x[at(j)];
  // For one equality at x = -2.2 this is -0.5 * 4.84 - 0.9189 = -3.3389.
  out.lnDensity = -0.5 * quad - 0.5 * std::log(det) - 0.5 * e * std::log(2.0 * std::numbers::pi);
  out.s.assign(at(f * f), 0.0);
  out.xt.assign(at(f), 0.0);
  out.rt.assign(at(f * f), 0.0);
  // Mean of each inequality's variable once the equalities sit exactly on their limits. With rho =
  // 0.45 and the equality at -2.0 it is -0.9.
  Vec mean(at(f), 0.0);
  for (int p = 0; p < f; ++p) {
    for (int a = 0; a < e; ++a)
      for (int b = 0; b < e; ++b) mean[at(p)] += r[at(a * n + e + p)] * inv[at(b * e + a)] * x[at(b)];
    for (int q = 0; q < f; ++q) {
      // Starts from the inequalities' own correlation and takes away what the equalities explain.
      // For one of each with rho = 0.45 the variance left is 1 - 0.2025 = 0.7975.
      double v = r[at((e + q) * n + e + p)];
      for (int a = 0; a < e; ++a)
        for (int b = 0; b < e; ++b) v -= r[at(a * n + e + p)] * inv[at(b * e + a)] * r[at((e + q) * n + b)];
      out.s[at(q * f + p)] = v;
    }
  }
  // This can only follow the loop above, which fills the diagonal of s. Continuing that example
  // with x = -1.0, the limit becomes (-1.0 + 0.9) / sqrt(0.7975) = -0.112.
  for (int p = 0; p < f; ++p) out.xt[at(p)] = (x[at(e + p)] - mean[at(p)]) / std::sqrt(out.s[at(p * f + p)]);
  for (int p = 0; p < f; ++p)
    for (int q = 0; q < f; ++q)
      out.rt[at(q * f + p)] = out.s[at(q * f + p)] / std::sqrt(out.s[at(p * f + p)] * out.s[at(q * f + q)]);
  return out;
}

// ln of the mixed probability (f <= 2).
double measure(int n, int e, const Vec& r, const Vec& x) {
  const Conditional c = conditional(n, e, r, x);
  const int f = n - e;
  double lnp = c.lnDensity;
  if (f == 1) lnp += std::log(Phi(c.xt[0]));
  // Entry 2 of the 2 by 2 matrix is row 0 of column 1, the one free correlation.
  if (f == 2) lnp += std::log(Phi2(c.xt[0], c.xt[1], c.rt[2]));
  return lnp;
}

// Central differences of the measure over beta_i = -x_i and rho_ij.
void differences(int n, int e, const Vec& r, const Vec& x, Vec& w, Vec& wpair) {
  // The truncation error falls with h squared, about 1e-10 here, which leaves room under the
  // tightest tolerance of 1e-8.
  const double h = 1e-5;
  w.assign(at(n), 0.0);
  wpair.assign(at(n * n), 0.0);
  for (int i = 0; i < n; ++i) {
    Vec up = x, down = x;
    // The weights are derivatives over beta = -x, so raising beta means lowering x.
    up[at(i)] -= h;
    down[at(i)] += h;
    w[at(i)] = (measure(n, e, r, up) - measure(n, e, r, down)) / (2.0 * h);
    for (int j = 0; j < i; ++j) {
      Vec rup = r, rdown = r;
      // Both mirrored entries move together, because rho_ij is one parameter and the conditional
      // problem reads both triangles.
      rup[at(j * n + i)] += h;
      rup[at(i * n + j)] += h;
      rdown[at(j * n + i)] -= h;
      rdown[at(i * n + j)] -= h;
      const double v = (measure(n, e, rup, x) - measure(n, e, rdown, x)) / (2.0 * h);
      wpair[at(j * n + i)] = v;
      wpair[at(i * n + j)] = v;
    }
  }
}

// One problem for the comparison: n constraints of which the first e are equalities, their
// correlations r by columns and their limits x. The name only labels failures.
struct Case {
  const char* name;
  int n;
  int e;
  Vec r;
  Vec x;
  double tolerance;  // relative to the largest weight
};

void expectWeights(const Case& c) {
  // The pair weights start at 7 so that the zero diagonal expected below must have been written by
  // the call.
  Vec w(at(c.n)), wpair(at(c.n * c.n), 7.0);
  int status = -1;
  kestra::DNMDXR(3, c.r, c.x, c.n, c.e, w, wpair, status);
  // A fatal assertion returns from this helper only, so the caller's loop still goes on to the
  // next case.
  ASSERT_EQ(status, 0) << c.name;
  Vec fw, fwpair;
  differences(c.n, c.e, c.r, c.x, fw, fwpair);
  // One scale, the largest reference weight of either order, serves every comparison; a weight
  // near zero would make a relative check of its own meaningless.
  double scale = 0.0;
  for (double v : fw) scale = std::max(scale, std::abs(v));
  for (double v : fwpair) scale = std::max(scale, std::abs(v));
  for (int i = 0; i < c.n; ++i) {
    EXPECT_NEAR(w[at(i)], fw[at(i)], c.tolerance * scale) << c.name << " w" << i + 1;
    EXPECT_EQ(wpair[at(i * c.n + i)], 0.0) << c.name;
    for (int j = 0; j < i; ++j) {
      EXPECT_NEAR(wpair[at(j * c.n + i)], fwpair[at(j * c.n + i)], c.tolerance * scale)
          << c.name << " W" << i + 1 << j + 1;
      EXPECT_EQ(wpair[at(j * c.n + i)], wpair[at(i * c.n + j)]) << c.name;
    }
  }
}

}  // namespace weightstest

using ConstraintWeights = weightstest::ConstraintWeightsTest;

TEST_F(ConstraintWeights, EqualitiesOnlyDifferentiateTheLogDensity) {
  // Exact routes: only the factorisation stands between R and the weights.
  const weightstest::Case cases[] = {
      {"one", 1, 1, {1.0}, {-2.2}, 1e-8},
      {"two", 2, 2, {1.0, 0.35, 0.35, 1.0}, {-1.5, -2.5}, 1e-8},
      {"three", 3, 3, {1.0, 0.4, -0.2, 0.4, 1.0, 0.3, -0.2, 0.3, 1.0}, {-2.0, -1.2, 0.7}, 1e-8},
  };
  for (const auto& c : cases) weightstest::expectWeights(c);
}

// The log density holds -x'R^-1 x / 2, and differentiating over beta = -x gives R^-1 x, here 2/3
// and -10/3.
TEST_F(ConstraintWeights, EqualitiesOnlyFirstOrderWeightsAreTheInverseTimesTheLimits) {
  const weightstest::Vec r = {1.0, 0.5, 0.5, 1.0};
  const weightstest::Vec x = {-1.0, -3.0};
  weightstest::Vec w(2), wpair(4, 5.0);
  int status = -1;
  kestra::DNMDXR(1, r, x, 2, 2, w, wpair, status);
  ASSERT_EQ(status, 0);
  // R^-1 = [[4/3, -2/3], [-2/3, 4/3]].
  EXPECT_NEAR(w[0], (-4.0 + 6.0) / 3.0, 1e-14);
  EXPECT_NEAR(w[1], (2.0 - 12.0) / 3.0, 1e-14);
  EXPECT_EQ(wpair[1], 5.0) << "first order only leaves W alone";
}

TEST_F(ConstraintWeights, MixedCaseChainRuleThroughTheConditionalProblem) {
  // e = 1, f = 1: every second-order weight comes through dS and dxt;
  // e = 1, f = 2 and e = 2, f = 1 reach all three pair kinds of dS.
  const weightstest::Case cases[] = {
      {"e1f1", 2, 1, {1.0, 0.45, 0.45, 1.0}, {-2.0, -1.0}, 2e-3},
      {"e1f1 negative", 2, 1, {1.0, -0.6, -0.6, 1.0}, {-1.4, -0.8}, 2e-3},
      {"e2f1", 3, 2, {1.0, 0.3, 0.2, 0.3, 1.0, -0.4, 0.2, -0.4, 1.0}, {-1.8, -1.1, -0.9}, 2e-3},
      {"e1f2", 3, 1, {1.0, 0.3, 0.5, 0.3, 1.0, 0.25, 0.5, 0.25, 1.0}, {-1.6, -1.2, -0.7}, 1e-2},
  };
  for (const auto& c : cases) weightstest::expectWeights(c);
}

// With e = 0 there is no density term, and the reference is ln PHI or ln PHI2 of the limits as
// given.
TEST_F(ConstraintWeights, InequalitiesOnlyDifferentiateTheLogIntersectionProbability) {
  const weightstest::Case cases[] = {
      {"one", 1, 0, {1.0}, {-2.5}, 1e-3},
      {"two", 2, 0, {1.0, 0.5, 0.5, 1.0}, {-1.5, -2.0}, 1e-2},
      {"two negative", 2, 0, {1.0, -0.3, -0.3, 1.0}, {-0.5, -1.0}, 1e-2},
  };
  for (const auto& c : cases) weightstest::expectWeights(c);
}

TEST_F(ConstraintWeights, IndependentInequalitiesGiveTheMillsRatios) {
  // ln P = ln PHI(-beta_1) + ln PHI(-beta_2): w_i = -phi(beta_i)/PHI(-beta_i),
  // and W_12 = phi(beta_1) phi(beta_2)/P by Plackett's identity.
  const weightstest::Vec r = {1.0, 0.0, 0.0, 1.0};
  const weightstest::Vec x = {-1.0, -2.0};
  weightstest::Vec w(2), wpair(4);
  int status = -1;
  kestra::DNMDXR(3, r, x, 2, 0, w, wpair, status);
  ASSERT_EQ(status, 0);
  using weightstest::Phi;
  using weightstest::phi;
  // Ratios make the checks relative. The expected values are about -1.525 and -2.373, and at rho =
  // 0 the pair weight equals their product, about 3.62.
  EXPECT_NEAR(w[0] / (-phi(1.0) / Phi(-1.0)), 1.0, 1e-4);
  EXPECT_NEAR(w[1] / (-phi(2.0) / Phi(-2.0)), 1.0, 1e-4);
  EXPECT_NEAR(wpair[1] / (phi(1.0) * phi(2.0) / (Phi(-1.0) * Phi(-2.0))), 1.0, 1e-3);
}

TEST_F(ConstraintWeights, ConditionalDerivativesAgainstTheSchurComplement) {
  // R of four constraints, e = 2, f = 2; every pair L > N: dS, dxt and dRt
  // against central differences of the conditional problem.
  const int n = 4;
  const int e = 2;
  const int f = 2;
  const weightstest::Vec r = {1.0, 0.3, 0.2, -0.1, 0.3,  1.0,  0.4,  0.25,
                              0.2, 0.4, 1.0, 0.35, -0.1, 0.25, 0.35, 1.0};
  const weightstest::Vec x = {-1.3, -0.6, -2.1, -1.7};
  weightstest::Vec xe(2), ree(4), xt(2), rt(4), ref(4), s(4), sd(2), c(4), reeinv(4);
  double det[2] = {0.0, 0.0};
  int status = -1;
  kestra::NRMMTR(n, r, x, e, xe, ree, xt, rt, ref, s, sd, det, c, reeinv, status);
  ASSERT_EQ(status, 0);
  const weightstest::Conditional base = weightstest::conditional(n, e, r, x);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(s[weightstest::at(k)], base.s[weightstest::at(k)], 1e-14);
    EXPECT_NEAR(rt[weightstest::at(k)], base.rt[weightstest::at(k)], 1e-14);
  }
  EXPECT_NEAR(xt[0], base.xt[0], 1e-14);
  EXPECT_NEAR(xt[1], base.xt[1], 1e-14);
  // The determinant comes as a mantissa and a power of ten; the equalities' block gives 1 - 0.3 *
  // 0.3 = 0.91.
  EXPECT_NEAR(det[0] * std::pow(10.0, det[1]), 1.0 - 0.09, 1e-14);
  const double h = 1e-6;
  // l and m count from 1. The six pairs cover two equalities (2, 1), two inequalities (4, 3) and
  // the four mixed ones.
  for (int l = 2; l <= n; ++l) {
    for (int m = 1; m < l; ++m) {
      weightstest::Vec ds(4), dxt(2), drt(4);
      // The order matters: dS from this call is an input to both the dxt and the dRt call.
      kestra::DC22DR(ref, reeinv, c, e, f, l, m, ds, status);
      ASSERT_EQ(status, 0);
      kestra::DX2DRH(reeinv, ref, xe, xt, ds, sd, e, f, l, m, dxt, status);
      ASSERT_EQ(status, 0);
      kestra::DR22DR(s, sd, ds, f, drt);
      weightstest::Vec up = r, down = r;
      // Turns the pair counted from 1 into offsets by columns: l = 3, m = 1 gives 2 and 8, both
      // holding 0.2.
      const auto lm = weightstest::at((m - 1) * n + l - 1);
      const auto ml = weightstest::at((l - 1) * n + m - 1);
      up[lm] += h;
      up[ml] += h;
      down[lm] -= h;
      down[ml] -= h;
      const auto cu = weightstest::conditional(n, e, up, x);
      const auto cd = weightstest::conditional(n, e, down, x);
      for (int k = 0; k < 4; ++k) {
        const auto kk = weightstest::at(k);
        EXPECT_NEAR(ds[kk], (cu.s[kk] - cd.s[kk]) / (2 * h), 1e-8) << l << m << " dS" << k;
        EXPECT_NEAR(drt[kk], (cu.rt[kk] - cd.rt[kk]) / (2 * h), 1e-8) << l << m << " dRt" << k;
      }
      for (int k = 0; k < 2; ++k) {
        const auto kk = weightstest::at(k);
        EXPECT_NEAR(dxt[kk], (cu.xt[kk] - cd.xt[kk]) / (2 * h), 1e-8) << l << m << " dxt" << k;
      }
    }
  }
}

TEST_F(ConstraintWeights, UnitNormalsGiveTheCorrelationsAndTheMethodTheOrders) {
  // alpha_1 = (1, 0, 0), alpha_2 = (0.6, 0.8, 0): rho = 0.6; two equalities.
  const weightstest::Vec alpha = {1.0, 0.0, 0.0, 0.6, 0.8, 0.0};
  const weightstest::Vec beta = {1.2, 2.0};
  weightstest::Vec w(2), wpair(4, 9.0), dw(2), dwpair(4);
  int status = -1;
  kestra::XFSWGH(1, 2, 2, 3, beta, alpha, w, wpair, status);
  ASSERT_EQ(status, 0);
  // The reference takes limits, so the betas change sign, and it gets directly the rho that the
  // other route forms from the normals.
  kestra::DNMDXR(3, weightstest::Vec{1.0, 0.6, 0.6, 1.0}, weightstest::Vec{-1.2, -2.0}, 2, 2, dw, dwpair,
                 status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(w[0], dw[0], 1e-14);
  EXPECT_NEAR(w[1], dw[1], 1e-14);
  EXPECT_NEAR(wpair[1], dwpair[1], 1e-14);
  // The first call overwrote the pair weights, so they are marked again to show that the next call
  // leaves them alone.
  std::fill(wpair.begin(), wpair.end(), 9.0);
  kestra::XFSWGH(2, 2, 2, 3, beta, alpha, w, wpair, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(w[0], dw[0], 1e-14);
  EXPECT_EQ(wpair[1], 9.0) << "method 2 works to first order";
}

TEST_F(ConstraintWeights, RepeatedEqualitiesFailTheFactorisation) {
  // With rho = 1 the second pivot is 1 - 1 * 1 = 0, so the equalities' matrix is singular.
  const weightstest::Vec r = {1.0, 1.0, 1.0, 1.0};
  const weightstest::Vec x = {-1.0, -1.0};
  weightstest::Vec w(2), wpair(4);
  int status = -1;
  kestra::DNMDXR(3, r, x, 2, 2, w, wpair, status);
  EXPECT_EQ(status, 1);
  // The repeated pair is again the two equalities, now beside an inequality correlated 0.2 with
  // both, so the mixed case must report the failure too.
  const weightstest::Vec r3 = {1.0, 1.0, 0.2, 1.0, 1.0, 0.2, 0.2, 0.2, 1.0};
  const weightstest::Vec x3 = {-1.0, -1.0, -0.5};
  weightstest::Vec w3(3), wpair3(9);
  kestra::DNMDXR(3, r3, x3, 3, 2, w3, wpair3, status);
  EXPECT_EQ(status, 1);
}

}  // namespace
