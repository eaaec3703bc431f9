// The model the tests of the Z point's derivatives share: X normal (1, 0.5);
// L lognormal (10, 2); M lognormal (5, 0.5); W normal of mean X and standard
// deviation 0.3; Y = 2X; F = Y + L + W + M; the event F < 0, set up as a
// probability run and evaluated at V of X 0.7, of L -0.4, of W 0.2, of M 0.3.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"

namespace kestra::derivwalks {

// Z = exp(lambda + zeta V) of a lognormal of mean M and standard deviation S.
inline double lognormalAt(double m, double s, double v) {
  const double zeta = std::sqrt(std::log1p((s / m) * (s / m)));
  return std::exp(std::log(m) - 0.5 * zeta * zeta + zeta * v);
}

class DerivativeWalksModel : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("L", "Lognormal", "Mean-StD-Low", {10.0, 2.0, 0.0});
    makeDistribution("M", "Lognormal", "Mean-StD-Low", {5.0, 0.5, 0.0});
    makeDistribution("W", "Normal", "Mean-StD", {0.0, 0.3}, {"X", ""});
    makeFormula("Twice", {"a"}, "2*a");
    makeFormula("Sum4", {"a", "b", "c", "d"}, "a + b + c + d");
    makeFunctionVariable("Y", "Twice", {"X"});
    makeFunctionVariable("F", "Sum4", {"Y", "L", "W", "M"});
    runOn("F");
    STDOPT("UINC1", 0.1);
    STDOPT("PINCAB", 0.01);
    STDOPT("PINCRL", 0.001);
    STDOPT("PINCLM", 1.0);
    vOf("X") = 0.7;
    vOf("L") = -0.4;
    vOf("W") = 0.2;
    vOf("M") = 0.3;
    ASSERT_EQ(evaluate(), 0) << flatMessages();
  }

  // The dependants list of NAME (the variable first).
  static std::vector<int> dependants(const std::string& name) {
    const int n = var(name);
    const std::span<int> list = IWS(GTVSCP(n), GTVNSC(n) + 1);
    return {list.begin(), list.end()};
  }
  static double at(const std::vector<double>& dz, const std::string& name) {
    return dz[static_cast<std::size_t>(GTVZIX(var(name), 1) - 1)];
  }
  // Z of NAME2 with input value Q of NAME moved by H, the point evaluated
  // again from the same V.
  double zWith(const std::string& name, int q, double h, const std::string& of = "F") {
    const int n = var(name);
    const double saved = GTVINV(n, q);
    STVINV(n, q, saved + h);
    EXPECT_EQ(recomputeDistribution(n), 0);
    EXPECT_EQ(evaluate(), 0);
    const double f = zOf(of);
    STVINV(n, q, saved);
    EXPECT_EQ(recomputeDistribution(n), 0);
    EXPECT_EQ(evaluate(), 0);
    return f;
  }
  // Z of OF with the V of NAME moved by H.
  double zWithV(const std::string& name, double h, const std::string& of) {
    const double saved = vOf(name);
    vOf(name) = saved + h;
    EXPECT_EQ(evaluate(), 0);
    const double f = zOf(of);
    vOf(name) = saved;
    EXPECT_EQ(evaluate(), 0);
    return f;
  }
};

}  // namespace kestra::derivwalks
