// Tests of the quasi-Newton matrix kept as its updates: its products against
// the dense matrix built from the same updates, and the printing SQP
// optimiser run with it on design-point problems of known solution.
#include "optimisers/sqp_limited_memory.hpp"
#include "optimisers/sqp_printing.hpp"

#include "optimisers/tests/sqp_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace kestra {
namespace {

using namespace optimiser_tests;

std::size_t ix(int k) { return static_cast<std::size_t>(k); }

// Dense BFGS from the identity with pairs (s, y), y's'y > 0: the textbook
// update B + yy'/s'y - Bss'B/s'Bs, and the store fed what the optimiser
// feeds it.
TEST(SqpLimitedMemory, ProductsEqualTheDenseMatrixOfTheSameUpdates) {
  const int n = 7;
  for (int capacity : {10, 3}) {
    SCOPED_TRACE(capacity);
    std::vector<double> store(ix(static_cast<int>(sqpLimitedLength(n, capacity))));
    LimitedBfgs bfgs(store, n);
    bfgs.reset(capacity);
    std::vector<double> b(ix(n * n), 0.0);
    for (int i = 0; i < n; ++i) b[ix(i * n + i)] = 1.0;
    std::mt19937 rng(7);
    std::normal_distribution<double> normal;
    for (int k = 0; k < 5; ++k) {
      std::vector<double> s(ix(n)), y(ix(n)), bs(ix(n), 0.0);
      for (int i = 0; i < n; ++i) s[ix(i)] = normal(rng);
      // y = A s with A positive definite keeps s'y > 0.
      for (int i = 0; i < n; ++i) y[ix(i)] = (1.0 + 0.3 * i) * s[ix(i)] + 0.1 * s[ix((i + 1) % n)];
      if (k == capacity) {
        // The store restarts from the identity with this update alone.
        std::fill(b.begin(), b.end(), 0.0);
        for (int i = 0; i < n; ++i) b[ix(i * n + i)] = 1.0;
      }
      double sy = 0.0, sbs = 0.0;
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) bs[ix(i)] += b[ix(i * n + j)] * s[ix(j)];
        sy += s[ix(i)] * y[ix(i)];
      }
      for (int i = 0; i < n; ++i) sbs += s[ix(i)] * bs[ix(i)];
      std::vector<double> w(ix(n)), z(ix(n));
      for (int i = 0; i < n; ++i) {
        w[ix(i)] = y[ix(i)] / std::sqrt(sy);
        z[ix(i)] = bs[ix(i)] / std::sqrt(sbs);
      }
      bfgs.add(s, w, z, std::sqrt(sy));
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          b[ix(i * n + j)] += y[ix(i)] * y[ix(j)] / sy - bs[ix(i)] * bs[ix(j)] / sbs;
    }
    std::vector<double> x(ix(n)), bx(ix(n)), hx(ix(n)), back(ix(n));
    for (int i = 0; i < n; ++i) x[ix(i)] = std::sin(1.0 + i);
    bfgs.timesB(x, bx);
    for (int i = 0; i < n; ++i) {
      double e = 0.0;
      for (int j = 0; j < n; ++j) e += b[ix(i * n + j)] * x[ix(j)];
      EXPECT_NEAR(bx[ix(i)], e, 1e-12 * (1.0 + std::fabs(e)));
    }
    // The inverse: the dense matrix times B⁻¹x gives x back.
    bfgs.timesInverse(x, hx);
    for (int i = 0; i < n; ++i) {
      double e = 0.0;
      for (int j = 0; j < n; ++j) e += b[ix(i * n + j)] * hx[ix(j)];
      EXPECT_NEAR(e, x[ix(i)], 1e-12);
    }
  }
}

// The design point of the constraint c - exp(σ'x) = 0 with |σ| = 1 and
// ln c = 3: the nearest point of the plane σ'x = 3 is 3σ, β = 3 (closed
// form), reached through the curvature of the exponential.
NlpProblem exponentialDesignPoint(int n) {
  NlpProblem p;
  p.name = "exponential";
  p.n = n;
  p.m = 1;
  p.me = 1;
  Vec sigma(ix(n));
  double norm = 0.0;
  for (int i = 0; i < n; ++i) {
    sigma[ix(i)] = 0.5 + 0.1 * (i % 7);
    norm += sigma[ix(i)] * sigma[ix(i)];
  }
  for (double& e : sigma) e /= std::sqrt(norm);
  p.x0.assign(ix(n), 0.01 / std::sqrt(static_cast<double>(n)));
  p.xl.assign(ix(n), -kFree);
  p.xu.assign(ix(n), kFree);
  p.f = [](const Vec& x) {
    double s = 0.0;
    for (double e : x) s += e * e;
    return 0.5 * s;
  };
  p.df = [](const Vec& x, Vec& d) { d = x; };
  auto dot = [sigma](const Vec& x) {
    double s = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) s += sigma[i] * x[i];
    return s;
  };
  p.g = [dot](const Vec& x, Vec& g) { g = {std::exp(3.0) - std::exp(dot(x))}; };
  p.dg = [dot, sigma](const Vec& x, std::vector<Vec>& d) {
    const double e = std::exp(dot(x));
    d.assign(1, Vec(sigma.size()));
    for (std::size_t i = 0; i < sigma.size(); ++i) d[0][i] = -e * sigma[i];
  };
  p.fstar = 4.5;
  p.xstar.resize(ix(n));
  for (int i = 0; i < n; ++i) p.xstar[ix(i)] = 3.0 * sigma[ix(i)];
  return p;
}

SqpSetup limitedSetup(const NlpProblem& p, int capacity) {
  SqpSetup s = sqpSetup(p);
  s.c.assign(ix(static_cast<int>(sqpLimitedLength(p.n, capacity))), 0.0);
  s.wa.assign(ix(sqpWaLength(p.m, p.n, s.mmax)), 0.0);
  for (int j = 0; j <= s.mmax; ++j) s.wa[ix(j)] = 1.0;
  return s;
}

TEST(SqpLimitedMemory, DesignPointOfManyVariablesToItsClosedForm) {
  for (int n : {40, 3000}) {
    SCOPED_TRACE(n);
    const NlpProblem p = exponentialDesignPoint(n);
    SqpSetup s = limitedSetup(p, SQP_LIMITED_UPDATES);
    SqpInstance inst = sqpSingleEventInstance(problemCallback(p), [](std::string_view) {});
    inst.limitedUpdates = SQP_LIMITED_UPDATES;
    double f = 0.0;
    ASSERT_EQ(runSqp(inst, s, f, 1e-10, 10, 100, 0, false), 0);
    double beta = 0.0, err = 0.0;
    for (int i = 0; i < n; ++i) {
      beta += s.x[ix(i)] * s.x[ix(i)];
      err = std::max(err, std::fabs(s.x[ix(i)] - p.xstar[ix(i)]));
    }
    EXPECT_NEAR(std::sqrt(beta), 3.0, 1e-7);
    EXPECT_LT(err, 1e-7);
    // x = u·∇g at the optimum: 3σ = -u·e³σ.
    EXPECT_NEAR(s.u[0], -3.0 * std::exp(-3.0), 1e-7);
  }
}

// Where the dense optimiser also runs, the two take the same path: the same
// counts of values, gradients and subproblems, and the same point.
TEST(SqpLimitedMemory, SamePathAsTheDenseMatrix) {
  const NlpProblem p = exponentialDesignPoint(40);
  SqpSetup dense = sqpSetup(p);
  SqpSetup limited = limitedSetup(p, SQP_LIMITED_UPDATES);
  SqpInstance inst = sqpSingleEventInstance(problemCallback(p), [](std::string_view) {});
  double f = 0.0;
  ASSERT_EQ(runSqp(inst, dense, f, 1e-10, 10, 100, 0, false), 0);
  inst.limitedUpdates = SQP_LIMITED_UPDATES;
  ASSERT_EQ(runSqp(inst, limited, f, 1e-10, 10, 100, 0, false), 0);
  EXPECT_EQ(dense.kwa[0], limited.kwa[0]);
  EXPECT_EQ(dense.kwa[1], limited.kwa[1]);
  EXPECT_EQ(dense.kwa[3], limited.kwa[3]);
  for (int i = 0; i < p.n; ++i) EXPECT_NEAR(dense.x[ix(i)], limited.x[ix(i)], 1e-10);
}

TEST(SqpLimitedMemory, AShortStoreIsRefused) {
  const NlpProblem p = exponentialDesignPoint(10);
  SqpSetup s = limitedSetup(p, 4);
  SqpInstance inst = sqpSingleEventInstance(problemCallback(p), [](std::string_view) {});
  inst.limitedUpdates = 5;
  double f = 0.0;
  EXPECT_EQ(runSqp(inst, s, f, 1e-10, 10, 100, 0, false), 6);
}
}  // namespace
}  // namespace kestra
