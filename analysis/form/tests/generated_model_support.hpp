// A generated distribution set up end to end through the model store for the
// tests of its design-point search: G generated from the formula
// P = X1 * X2 of two lognormal variables (means 10 and 5, coefficients of
// variation 0.2 and 0.1), optionally correlated, and the single event G < 1.
// The product of lognormals is lognormal, so every value of the search has a
// closed form: ln P is normal with mean mu1 + mu2 and variance s1^2 + s2^2.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "analysis/evaluation/context_evaluation.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"

namespace kestra::gdmodel {

struct LognormalTerm {
  double mean, cov;
  double mu() const { return std::log(mean) - 0.5 * std::log1p(cov * cov); }
  double sigma() const { return std::sqrt(std::log1p(cov * cov)); }
};
inline constexpr LognormalTerm kX1{10.0, 0.2};
inline constexpr LognormalTerm kX2{5.0, 0.1};

// The fractile of the product at normal score V.
inline double productFractile(double v) {
  return std::exp(kX1.mu() + kX2.mu() + v * std::hypot(kX1.sigma(), kX2.sigma()));
}

class GeneratedModelTest : public derivtest::DerivativeModelTest {
 protected:
  // RHO: the correlation of X1 and X2 (0: none).
  void buildProduct(double rho = 0.0) {
    makeLognormal("X1", kX1);
    makeLognormal("X2", kX2);
    if (rho != 0.0) correlate(rec("X1"), rec("X2"), rho);
    makeFormula("Prod", {"a", "b"}, "a*b");
    makeFunctionVariable("P", "Prod", {"X1", "X2"});
    int ierr = 0;
    PICRGV("G", "generated", "P", ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    runOn("G");
    ASSERT_EQ(GTNGDS(), 1);
  }

  static void makeLognormal(const std::string& name, LognormalTerm t) {
    makeDistribution(name, "Lognormal", "Mean-StD-Low", {t.mean, t.mean * t.cov, 0.0});
  }

  // Context 4 of generated distribution 1.
  static std::span<double> gdV() { return RWS(GTCXVO(4, 1) + 1, GTCXNV(4, 1)); }
  static std::span<double> gdZ() { return RWS(GTCXZO(4, 1), GTCXNZ(4, 1)); }
  static std::vector<int> gdSequence() {
    const std::span<int> s = IWS(GTCXSQ(4, 1), GTCXNR(4, 1));
    return {s.begin(), s.end()};
  }
  // The descriptor of the model variable NAME inside generated distribution 1.
  static int gdVariable(const std::string& name) {
    int first = 0, last = 0, count = 0;
    GTCXVR(4, 1, first, last, count);
    const int r = rec(name);
    for (int n = first; n <= last; ++n)
      if (GTVREC(n) == r) return n;
    return 0;
  }
  static double& gdZOf(const std::string& name, int c = 1) {
    return gdZ()[static_cast<std::size_t>(GTVZIX(gdVariable(name), c) - 1)];
  }
  static double& gdVOf(const std::string& name, int c = 1) {
    return gdV()[static_cast<std::size_t>(GTVVIX(gdVariable(name), c) - 1)];
  }
};

}  // namespace kestra::gdmodel
