// The sample moments of a distribution simulation against SciPy's unbiased
// estimators, their derivatives against central differences of the moments
// of moved samples, the re-expression of the sums under a shift and scale,
// and the strata and variance inflation factor of a Latin hypercube.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/storage/result_identification.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/simulation/sampling/distribution_moments.hpp"
#include "analysis/simulation/sampling/distribution_simulation.hpp"
#include "analysis/simulation/tests/sampling/distribution_moments_fixture.hpp"
#include "analysis/simulation/tests/simulation_model_support.hpp"

namespace kestra {
namespace {
namespace distmoments {

using distmomentsfixture::kMomentCases;
using distmomentsfixture::MomentCase;

std::vector<double> valuesOf(const MomentCase& c) { return std::vector<double>(c.values, c.values + c.n); }

// A fixed direction in which every value moves.
double moveOf(int i, double x) { return std::sin(1.0 + i) + 0.3 * x * x / (1.0 + std::abs(x)); }

std::array<double, 4> momentsOf(const std::vector<double>& x) {
  std::array<double, 4> m{};
  int status = 0;
  MCDSMO("MSWP", static_cast<int>(x.size()), 1, x, 1, m[0], m[1], m[2], m[3], status);
  EXPECT_EQ(status, 0);
  return m;
}

double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

TEST(DistributionMomentsEstimators, DistributionMomentsAgreeWithScipy) {
  for (const MomentCase& c : kMomentCases) {
    SCOPED_TRACE(c.name);
    // The values as row 2 of a store of three rows.
    std::vector<double> store(static_cast<std::size_t>(3 * c.n), -7.0);
    for (int k = 0; k < c.n; ++k) store[static_cast<std::size_t>(3 * k + 1)] = c.values[k];
    const double tol = std::string(c.name) == "shifted" ? 1e-6 : 1e-12;
    double m = 0.0, s = 0.0, g = 0.0, k = 0.0;
    int status = -1;
    MCDSMO("MSWP", c.n, 3, store, 2, m, s, g, k, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(m, c.mean, 1e-13 * std::abs(c.mean));
    EXPECT_NEAR(s, c.sd, tol * c.sd);
    EXPECT_NEAR(g, c.skew, tol * (1.0 + std::abs(c.skew)));
    EXPECT_NEAR(k, c.kurt, tol * c.kurt);
    double e = 0.0;
    MCDSMO("MSWE", c.n, 3, store, 2, m, s, g, e, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(e, c.excess, tol * (1.0 + std::abs(c.excess)));
  }
}

TEST(DistributionMomentsEstimators, DistributionMomentsTooFewValuesAndUnknownLetters) {
  // Each count forms the moments it supports and names the first it cannot.
  const std::vector<double> x = {1.0, 2.0, 4.0};
  struct Case {
    const char* letters;
    int n;
    int status;
    bool sd, skew;
  };
  const Case cases[] = {{"MSWP", 3, 4, true, true},   {"MSWP", 2, 3, true, false},
                        {"MSWP", 1, 2, false, false}, {"MSWP", 0, 1, false, false},
                        {"MS", 2, 0, true, false},    {"XYZ", 3, 5, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.letters) + " " + std::to_string(c.n));
    double m = UNDEFI, s = UNDEFI, g = UNDEFI, k = UNDEFI;
    int status = -1;
    MCDSMO(c.letters, c.n, 1, x, 1, m, s, g, k, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(k, UNDEFI);
    EXPECT_EQ(s != UNDEFI, c.sd);
    EXPECT_EQ(g != UNDEFI, c.skew);
  }
}

TEST(DistributionMomentsEstimators, DistributionMomentsDerivativesAgainstDifferencesOfMovedSamples) {
  // Every value x_i moves by t dx_i: the derivatives of the four estimators
  // at t = 0 from the sums against central differences in t; also in units
  // shifted and scaled (the sums then of y = (x - a) / b and dy = dx / b).
  for (const MomentCase& c : kMomentCases) {
    if (std::string(c.name) == "shifted") continue;
    SCOPED_TRACE(c.name);
    const std::vector<double> x = valuesOf(c);
    for (const double b : {1.0, 2.5}) {
      const double a = b == 1.0 ? 0.0 : 1.7;
      std::vector<double> y(x.size());
      double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
      for (std::size_t i = 0; i < x.size(); ++i) {
        y[i] = (x[i] - a) / b;
        const double dy = moveOf(static_cast<int>(i), x[i]) / b;
        s0 += dy;
        s1 += y[i] * dy;
        s2 += y[i] * y[i] * dy;
        s3 += y[i] * y[i] * y[i] * dy;
      }
      const std::array<double, 4> my = momentsOf(y);
      std::array<double, 4> d{};
      MCDMOM(c.n, 1, b, my[0], my[1], my[2], my[3], std::span(&s0, 1), std::span(&s1, 1), std::span(&s2, 1),
             std::span(&s3, 1), std::span(&d[0], 1), std::span(&d[1], 1), std::span(&d[2], 1),
             std::span(&d[3], 1));
      const double h = 1e-5;
      std::vector<double> up(x), down(x);
      for (std::size_t i = 0; i < x.size(); ++i) {
        up[i] += h * moveOf(static_cast<int>(i), x[i]);
        down[i] -= h * moveOf(static_cast<int>(i), x[i]);
      }
      const std::array<double, 4> mu = momentsOf(up);
      const std::array<double, 4> md = momentsOf(down);
      for (std::size_t k = 0; k < 4; ++k) {
        const double fd = (mu[k] - md[k]) / (2.0 * h);
        EXPECT_NEAR(d[k], fd, 1e-6 * (1.0 + std::abs(fd))) << "moment " << k << " scale " << b;
      }
    }
  }
}

TEST(DistributionMomentsEstimators, DistributionMomentsDerivativesOfTooFewValuesAreUndefined) {
  // Three values: no kurtosis derivative; one value: only the mean's.
  const double s[4] = {0.5, 0.25, 0.125, 0.0625};
  std::array<double, 4> d{};
  MCDMOM(3, 1, 2.0, 0.1, 1.0, 0.3, 0.0, std::span(&s[0], 1), std::span(&s[1], 1), std::span(&s[2], 1),
         std::span(&s[3], 1), std::span(&d[0], 1), std::span(&d[1], 1), std::span(&d[2], 1),
         std::span(&d[3], 1));
  EXPECT_DOUBLE_EQ(d[0], 0.5 / 3.0 * 2.0);
  EXPECT_NE(d[2], UNDEFI);
  EXPECT_EQ(d[3], UNDEFI);
  MCDMOM(1, 1, 2.0, 0.1, 1.0, 0.3, 0.0, std::span(&s[0], 1), std::span(&s[1], 1), std::span(&s[2], 1),
         std::span(&s[3], 1), std::span(&d[0], 1), std::span(&d[1], 1), std::span(&d[2], 1),
         std::span(&d[3], 1));
  EXPECT_DOUBLE_EQ(d[0], 1.0);
  EXPECT_EQ(d[1], UNDEFI);
}

TEST(DistributionMomentsShiftScale, DistributionMomentsShiftAndScaleRewriteValuesAndSums) {
  // Twelve values of two quantities, sums for two parameters in the raw
  // units: after the shift and scale are fixed, the stored values and the
  // sums equal those formed afresh in the new units.
  constexpr int n = 12;
  constexpr int nq = 2;
  constexpr int npar = 2;
  std::vector<double> store(n * nq);
  std::vector<double> dx(n * nq * npar);
  for (int c = 0; c < n; ++c)
    for (int q = 0; q < nq; ++q) {
      store[static_cast<std::size_t>(c * nq + q)] = 100.0 * q + std::cos(0.7 * c + q) * (1.0 + q);
      for (int r = 0; r < npar; ++r)
        dx[static_cast<std::size_t>((c * nq + q) * npar + r)] = std::sin(0.3 * c + r + q);
    }
  const std::vector<double> raw = store;
  std::array<std::vector<double>, 4> sums;
  for (auto& s : sums) s.assign(npar * nq, 0.0);
  const auto addSums = [&](const std::vector<double>& y, const std::vector<double>& scale,
                           std::array<std::vector<double>, 4>& out) {
    for (auto& s : out) std::fill(s.begin(), s.end(), 0.0);
    for (int c = 0; c < n; ++c)
      for (int q = 0; q < nq; ++q)
        for (int r = 0; r < npar; ++r) {
          const double v = y[static_cast<std::size_t>(c * nq + q)];
          const double d =
              dx[static_cast<std::size_t>((c * nq + q) * npar + r)] / scale[static_cast<std::size_t>(q)];
          const std::size_t k = static_cast<std::size_t>(q * npar + r);
          out[0][k] += d;
          out[1][k] += v * d;
          out[2][k] += v * v * d;
          out[3][k] += v * v * v * d;
        }
  };
  addSums(raw, {1.0, 1.0}, sums);
  std::vector<double> shift = {0.0, 0.0};
  std::vector<double> scale = {1.0, 1.0};
  MCDSHS(0, n, nq, store, npar, sums[0], sums[1], sums[2], sums[3], shift, scale);
  for (int q = 0; q < nq; ++q) {
    // The mean, and the scale with its sum of squares started at 1.
    double sum = 0.0, squares = 1.0;
    for (int c = 0; c < n; ++c) {
      const double v = raw[static_cast<std::size_t>(c * nq + q)];
      sum += v;
      squares += v * v;
    }
    const double mean = sum / n;
    EXPECT_NEAR(shift[static_cast<std::size_t>(q)], mean, 1e-12 * (1.0 + std::abs(mean)));
    EXPECT_NEAR(scale[static_cast<std::size_t>(q)], std::sqrt((squares - n * mean * mean) / (n - 1)), 1e-9);
  }
  std::vector<double> y(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) y[i] = (raw[i] - shift[i % nq]) / scale[i % nq];
  for (std::size_t i = 0; i < raw.size(); ++i) EXPECT_NEAR(store[i], y[i], 1e-12);
  std::array<std::vector<double>, 4> fresh;
  for (auto& s : fresh) s.assign(npar * nq, 0.0);
  addSums(y, scale, fresh);
  for (std::size_t m = 0; m < 4; ++m)
    for (std::size_t k = 0; k < fresh[m].size(); ++k)
      EXPECT_NEAR(sums[m][k], fresh[m][k], 1e-9 * (1.0 + std::abs(fresh[m][k]))) << m << " " << k;
}

TEST(DistributionMomentsShiftScale, DistributionMomentsEqualValuesKeepTheirUnits) {
  // Ten equal values of the first quantity, and a second quantity with only
  // one defined value: both keep shift 0 and scale 1.
  std::vector<double> store;
  for (int c = 0; c < 10; ++c) {
    store.push_back(4.5);
    store.push_back(c == 3 ? 2.0 : UNDEFI);
  }
  const std::vector<double> before = store;
  std::vector<double> shift = {0.0, 0.0}, scale = {1.0, 1.0};
  std::vector<double> s(2, 0.0);
  MCDSHS(0, 10, 2, store, 1, s, s, s, s, shift, scale);
  EXPECT_EQ(shift, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(scale, (std::vector<double>{1.0, 1.0}));
  EXPECT_EQ(store, before);
}

TEST(DistributionMomentsHypercube, DistributionMomentsOneValuePerStratumInEveryColumn) {
  // Columns of 1, 2, 7 and 64 values: the probabilities of the values fall
  // once into each of the n equal strata, in a permuted order.
  RNDSED seeds{12345, 67890, 13579};
  for (const int n : {1, 2, 7, 64}) {
    SCOPED_TRACE(n);
    constexpr int nv = 3;
    std::vector<double> cube(static_cast<std::size_t>(n * nv));
    int code = 0;
    double vif = -5.0;
    LHSAMP(n, nv, cube, seeds.IRND1, seeds.IRND2, seeds.IRND3, code, vif);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(vif, -5.0);
    for (int j = 0; j < nv; ++j) {
      std::vector<int> hits(static_cast<std::size_t>(n), 0);
      for (int p = 0; p < n; ++p) {
        const double prob = normalCdf(cube[static_cast<std::size_t>(j * n + p)]);
        ++hits[static_cast<std::size_t>(std::min(static_cast<int>(prob * n), n - 1))];
      }
      EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), n) << "column " << j;
    }
  }
}

// The variance inflation factor needs the work area.
class DistributionMomentsVifTest : public simtest::SimulationModelTest {};

TEST_F(DistributionMomentsVifTest, DistributionMomentsVarianceInflationFactor) {
  // Two coordinates with population correlation r have VIF 1 / (1 - r^2);
  // two equal coordinates give no factorisation and 1000000.
  const std::vector<double> x = {1.0, 2.0, 3.0, 4.0, 5.0};
  const std::vector<double> y = {2.0, 1.0, 4.0, 3.0, 5.0};
  std::vector<double> cube(x);
  cube.insert(cube.end(), y.begin(), y.end());
  double r = 0.0;
  {
    double mx = 3.0, my = 3.0, sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (std::size_t i = 0; i < 5; ++i) {
      sxy += (x[i] - mx) * (y[i] - my);
      sxx += (x[i] - mx) * (x[i] - mx);
      syy += (y[i] - my) * (y[i] - my);
    }
    r = sxy / std::sqrt(sxx * syy);
  }
  std::vector<double> means(2), matrix(4);
  double vif = 0.0;
  int info = -1;
  LHSVIF(5, 2, cube, means, matrix, vif, info);
  EXPECT_EQ(info, 0);
  EXPECT_NEAR(vif, 1.0 / (1.0 - r * r), 1e-12);
  // Exact in binary: mean 0, deviation 1, correlation exactly 1.
  const std::vector<double> same = {-1.0, 1.0, -1.0, 1.0, -1.0, 1.0, -1.0, 1.0};
  LHSVIF(4, 2, same, means, matrix, vif, info);
  EXPECT_GT(info, 0);
  EXPECT_EQ(vif, 1000000.0);
  // Through LHSAMP: a check of n <= NV points cannot be made (code 1, VIF
  // untouched); with more points it is made.
  RNDSED seeds{1, 2, 3};
  std::vector<double> cube3(9);
  int code = 1;
  vif = -1.0;
  LHSAMP(3, 3, cube3, seeds.IRND1, seeds.IRND2, seeds.IRND3, code, vif);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(vif, -1.0);
  std::vector<double> cube40(120);
  code = 1;
  LHSAMP(40, 3, cube40, seeds.IRND1, seeds.IRND2, seeds.IRND3, code, vif);
  EXPECT_EQ(code, 0);
  EXPECT_GE(vif, 1.0);
  EXPECT_LT(vif, 2.0);
}

}  // namespace distmoments
}  // namespace
}  // namespace kestra
