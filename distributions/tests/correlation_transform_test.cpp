// Tests of the correlation transformation: the computed Gauss–Hermite rule
// against the published 20-point table, closed-form Nataf pairs (normal with
// normal, lognormal, uniform; lognormal with lognormal), and the Nataf
// relation by double integration (correlation_fixture.py).
#include "distributions/correlation_transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "distributions/distribution_attributes.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

struct Variable {
  int dist = 0;
  std::vector<double> cpar;
  std::vector<int> iatr = std::vector<int>(DIS_ATR_LENGTH, 0);
  std::vector<double> ratr = std::vector<double>(DIS_ATR_LENGTH, 0.0);
  Variable(int d, std::vector<double> p) : dist(d), cpar(std::move(p)) {
    int n = DIS_ATR_LENGTH;
    double r = 0.0;
    DISATR("INIT", "", n, r, iatr, ratr);
  }
};

class CorrelationTest : public testing_support::RegistryTest {
 protected:
  static Variable normal(double mean, double sd) { return Variable(DISDST.Normal, {mean, sd}); }
  static Variable lognormal(double sigma, double mu) { return Variable(DISDST.Lognormal, {sigma, mu, 0.0}); }
  static Variable uniform(double lo, double hi) { return Variable(DISDST.Uniform, {lo, hi}); }
  static Variable exponential(double rate) { return Variable(DISDST.Exponential, {rate, 0.0}); }

  static int convert(std::string_view option, Variable& a, Variable& b, double& basic, double& normalized) {
    int ierr = -7;
    DISCOR(option, a.dist, a.cpar, a.iatr, a.ratr, b.dist, b.cpar, b.iatr, b.ratr, basic, normalized, ierr);
    return ierr;
  }
};

TEST_F(CorrelationTest, RuleMatchesPublishedTable) {
  // The 20-point Gauss–Hermite nodes for exp(-x²), times sqrt 2, and the
  // outermost and innermost weights, as tabulated to 14 digits.
  const double nodes[] = {7.6190485416797, 6.5105901570136, 5.5787388058932, 4.734581334046,
                          3.9439673506573, 3.1890148165534, 2.4586636111724, 1.7452473208141,
                          1.0429453488028, 0.34696415708135};
  const auto v = hermiteNodes();
  const auto w = hermiteWeights();
  ASSERT_EQ(v.size(), 20u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_NEAR(v[i], nodes[i], 1e-13 * nodes[i]) << i;
    EXPECT_NEAR(v[19 - i], -nodes[i], 1e-13 * nodes[i]) << i;
    EXPECT_NEAR(w[i], w[19 - i], 1e-14 * w[i]) << i;
  }
  EXPECT_NEAR(w[0], 3.1528387293822e-13, 1e-25);
  EXPECT_NEAR(w[9], 0.65371126667028, 1e-13);
  double sum = 0.0, m2 = 0.0, m38 = 0.0;
  for (int i = 0; i < 20; ++i) {
    sum += w[i];
    m2 += w[i] * v[i] * v[i];
    m38 += w[i] * std::pow(v[i], 38);
  }
  const double s2pi = std::sqrt(2.0 * std::numbers::pi);
  EXPECT_NEAR(sum, s2pi, 1e-14);
  EXPECT_NEAR(m2, s2pi, 1e-14);
  // Exact up to degree 39: E[V^38] = 37!!.
  double dfact = 1.0;
  for (int k = 37; k > 1; k -= 2) dfact *= k;
  EXPECT_NEAR(m38 / s2pi / dfact, 1.0, 1e-12);
}

TEST_F(CorrelationTest, HermiteExpansion) {
  // Normal(3, 2): a_1 = 2, the rest vanish. Lognormal exp(mu + s V):
  // a_k = s^k exp(mu + s²/2), which the rule integrates nearly exactly.
  Variable n = normal(3.0, 2.0);
  std::vector<double> coef(25, -1.0);
  int nterm = 25, ierr = -1;
  DISHEX(n.dist, n.cpar, n.iatr, n.ratr, nterm, coef, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nterm, 20);
  EXPECT_NEAR(coef[0], 2.0, 1e-14);
  // The high terms sum products of size up to 7.6^19 times tiny weights:
  // they vanish to rounding only.
  for (int k = 1; k < 20; ++k) EXPECT_NEAR(coef[k], 0.0, k < 9 ? 1e-11 : 1e-6) << k;
  EXPECT_EQ(coef[19], 0.0);
  EXPECT_EQ(coef[20], -1.0);

  Variable l = lognormal(0.3, 0.5);
  nterm = 10;
  DISHEX(l.dist, l.cpar, l.iatr, l.ratr, nterm, coef, ierr);
  EXPECT_EQ(ierr, 0);
  const double e = std::exp(0.5 + 0.045);
  for (int k = 1; k <= 9; ++k) EXPECT_NEAR(coef[k - 1], std::pow(0.3, k) * e, 1e-13) << k;
  EXPECT_EQ(coef[9], 0.0);
}

TEST_F(CorrelationTest, ClosedFormPairs) {
  const double sq3pi = std::sqrt(3.0 / std::numbers::pi);
  const double s1 = 0.3, s2 = 0.5;
  const auto lnln = [&](double r) {
    return (std::exp(r * s1 * s2) - 1.0) / std::sqrt((std::exp(s1 * s1) - 1.0) * (std::exp(s2 * s2) - 1.0));
  };
  const double s3 = 0.5;
  const double lnnorm = s3 / std::sqrt(std::exp(s3 * s3) - 1.0);
  for (double r : {-0.95, -0.5, 0.0, 0.2, 0.7, 0.99}) {
    struct Case {
      Variable a, b;
      double expected, tol;
    };
    std::vector<Case> cases;
    cases.push_back({normal(1.0, 2.0), normal(-4.0, 0.5), r, 1e-14});
    cases.push_back({uniform(-1.0, 3.0), normal(0.0, 1.0), r * sq3pi, 1e-9});
    cases.push_back({lognormal(s1, 0.2), lognormal(s2, -1.0), lnln(r), 1e-10});
    cases.push_back({lognormal(s3, 0.0), normal(5.0, 3.0), r * lnnorm, 1e-12});
    for (std::size_t i = 0; i < cases.size(); ++i) {
      Case& c = cases[i];
      double basic = -7.0, normalized = r;
      EXPECT_EQ(convert("VTOZ", c.a, c.b, basic, normalized), 0);
      EXPECT_NEAR(basic, c.expected, c.tol) << i << " r=" << r;
      // And back.
      double back = 5.0;
      const int st = convert("ZTOV", c.a, c.b, basic, back);
      if (std::fabs(r) < 0.99) {
        EXPECT_EQ(st, 0);
        EXPECT_NEAR(back, r, 2e-6) << i << " r=" << r;
      }
    }
  }
}

struct NatafCase {
  const char* first;
  const char* second;
  double r, exact, series;
};

const std::vector<NatafCase>& natafCases() {
  static const std::vector<NatafCase> cases = {
#include "correlation_cases.inc"
  };
  return cases;
}

TEST_F(CorrelationTest, NatafRelationByIntegration) {
  const auto make = [](std::string_view name) {
    if (name == "exponential") return exponential(1.0);
    if (name == "uniform") return uniform(0.0, 1.0);
    return lognormal(0.8, 0.0);
  };
  for (const NatafCase& c : natafCases()) {
    Variable a = make(c.first), b = make(c.second);
    double basic = 0.0, normalized = c.r;
    ASSERT_EQ(convert("VTOZ", a, b, basic, normalized), 0);
    SCOPED_TRACE(std::string(c.first) + "/" + c.second + " r=" + std::to_string(c.r));
    // The library sums nine terms with coefficients from the 20-point rule;
    // on these pairs both the rule and the truncation stay below 1e-6.
    EXPECT_NEAR(basic, c.series, 1e-6);
    EXPECT_NEAR(basic, c.exact, 1e-6);
    double back = 9.0;
    EXPECT_EQ(convert("ZTOV", a, b, basic, back), 0);
    EXPECT_NEAR(back, c.r, 1e-5);
  }
}

TEST_F(CorrelationTest, EdgeCases) {
  Variable a = exponential(1.0), b = uniform(0.0, 1.0);
  // VTOZ with |r| > 1: status 5 at once, basic unchanged.
  double basic = 0.123, normalized = 1.2;
  EXPECT_EQ(convert("VTOZ", a, b, basic, normalized), 5);
  EXPECT_EQ(basic, 0.123);
  // A basic correlation beyond reach: status 5 with the clipped value, or 2
  // without touching it; never a value outside the clip interval.
  for (double target : {0.999, -0.999, 1.5, -3.0}) {
    testing_support::issued().clear();
    basic = target;
    normalized = 0.5;
    const int st = convert("ZTOV", a, b, basic, normalized);
    EXPECT_TRUE(st == 5 || st == 2) << target << " " << st;
    if (st == 5) {
      EXPECT_LE(std::fabs(normalized), 0.9999999999) << target;
      EXPECT_GE(std::fabs(normalized), 0.9999) << target;
    } else {
      EXPECT_EQ(normalized, 0.5);
      bool said = false;
      for (const auto& l : testing_support::allLines())
        said = said || l.find("Cannot calculate normalized correlation from:") != std::string::npos;
      EXPECT_TRUE(said);
    }
  }
  // An illegal option.
  EXPECT_EQ(convert("XTOY", a, b, basic, normalized), 3);
}

}  // namespace
}  // namespace kestra
