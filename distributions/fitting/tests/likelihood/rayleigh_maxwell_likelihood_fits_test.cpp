// Rayleigh and Maxwell maximum-likelihood fits: Theta at a given bound in
// closed form, Theta and the bound together against SciPy's densities
// maximised (tools/gen_rayleigh_maxwell_ml_references.py), a given mean
// keeping the bound below it, refusals with a message.
#include "distributions/fitting/likelihood/rayleigh_maxwell_likelihood_fits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

// The two fits share one signature, so each test runs the same counted data through both by way of
// ScaleFit. par holds Theta or the mean first and the lower bound second, and the list names the
// one-based positions to fit. Expected values are either computed here from weighted sums or
// stored constants.
const std::vector<double> kScaleX{1.3, 1.7, 2.0, 2.4, 2.5, 3.1, 3.6, 4.4, 5.2};
const std::vector<double> kScaleW{1, 2, 3, 2, 1, 2, 1, 1, 1};

using ScaleFit = void (*)(int, int, std::span<const int>, std::span<const double>, std::span<const double>,
                          int, std::span<double>, int&);

class ScaleLikelihoodTest : public testing_support::RegistryTest {};

TEST_F(ScaleLikelihoodTest, ThetaAtAGivenBoundInClosedForm) {
  // s0 is the total weight and s2 the weighted sum of squares above the bound. The 0.5 here has to
  // match the bound passed in par below.
  double s0 = 0.0, s2 = 0.0;
  for (size_t i = 0; i < kScaleX.size(); ++i) {
    s0 += kScaleW[i];
    s2 += kScaleW[i] * (kScaleX[i] - 0.5) * (kScaleX[i] - 0.5);
  }
  struct Case {
    ScaleFit fit;
    // meanFactor is the distance from the bound to the mean in units of Theta.
    double theta, meanFactor;
  };
  // Setting the derivative of the likelihood to zero gives Theta^2 = s2 / (2 s0) for Rayleigh and
  // 2 s2 / (3 s0) for Maxwell. With s2 / s0 = 6 these are sqrt(3) and 2.
  for (const Case& c : {Case{RAYFT2, std::sqrt(s2 / (2.0 * s0)), std::sqrt(M_PI / 2.0)},
                        Case{MAXFT2, std::sqrt(2.0 * s2 / (3.0 * s0)), 2.0 / std::sqrt(M_PI)}}) {
    std::vector<double> par{1.0, 0.5};
    // Neither 0 nor 1, so a call that leaves the status unset is noticed.
    int status = -9;
    c.fit(DISSEQ.ThetaLow, 1, std::vector<int>{1}, kScaleX, kScaleW, 9, par, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(par[0], c.theta, 1e-14);
    par = {1.0, 0.5};
    c.fit(DISSEQ.MeanLow, 1, std::vector<int>{1}, kScaleX, kScaleW, 9, par, status);
    ASSERT_EQ(status, 0);
    // The same law seen through its mean: the first entry is now the bound plus the factor times
    // Theta.
    EXPECT_NEAR(par[0], 0.5 + c.meanFactor * c.theta, 1e-14);
  }
}

TEST_F(ScaleLikelihoodTest, ThetaAndBoundAgainstScipy) {
  struct Case {
    ScaleFit fit;
    double theta, low;
  };
  // Both bounds lie below the smallest observation, 1.3, and not on it: these densities vanish at
  // the bound, so an observation there would have likelihood zero.
  for (const Case& c : {Case{RAYFT2, 1.455248331420498, 0.9109829213870636},
                        Case{MAXFT2, 2.031376012084517, 0.42345030502974873}}) {
    std::vector<double> par{1.0, 0.0};
    int status = -9;
    c.fit(DISSEQ.ThetaLow, 2, std::vector<int>{1, 2}, kScaleX, kScaleW, 9, par, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(par[0], c.theta, 1e-5);
    EXPECT_NEAR(par[1], c.low, 1e-5);
  }
}

TEST_F(ScaleLikelihoodTest, AGivenMeanKeepsTheBoundBelowIt) {
  for (const ScaleFit fit : {RAYFT2, MAXFT2}) {
    // The given mean of 1.0 is below the smallest observation, 1.3, so the mean and not the data
    // limits the bound. A bound at or above it would make Theta zero or negative.
    std::vector<double> par{1.0, 0.0};
    int status = -9;
    fit(DISSEQ.MeanLow, 1, std::vector<int>{2}, kScaleX, kScaleW, 9, par, status);
    ASSERT_EQ(status, 0);
    EXPECT_LT(par[1], 1.0);
    EXPECT_EQ(par[0], 1.0);
  }
}

TEST_F(ScaleLikelihoodTest, BadRequestsAreRefused) {
  const double nan = std::nan("");
  struct Case {
    int seq;
    std::vector<int> list;
    std::vector<double> x, w, par;
  };
  // Each case spoils one thing and keeps the rest usable, so a refusal points to that one
  // condition.
  const std::vector<Case> cases = {
      {DISSEQ.ThetaLow, {1}, {1.0, 2.0}, {1.0, 1.0}, {1.0, 1.0}},     // bound at x(1)
      {DISSEQ.ThetaLow, {2}, {1.0, 2.0}, {1.0, 1.0}, {0.0, 0.0}},     // theta 0
      {DISSEQ.ThetaLow, {1, 2}, {1.0}, {1.0}, {1.0, 0.0}},            // one observation
      {DISSEQ.ThetaLow, {1, 2}, {1.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}},  // no spread
      {DISSEQ.MeanLow, {1, 2}, {1.0, nan}, {1.0, 1.0}, {1.0, 0.0}},   // not a number
      {DISSEQ.MeanLow, {1, 2}, {1.0, 2.0}, {1.0, -1.0}, {1.0, 0.0}},  // negative weight
  };
  for (const ScaleFit fit : {RAYFT2, MAXFT2}) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const Case& c = cases[i];
      std::vector<double> par = c.par;
      testing_support::issued().clear();
      int status = -9;
      fit(c.seq, static_cast<int>(c.list.size()), c.list, c.x, c.w, static_cast<int>(c.x.size()), par,
          status);
      EXPECT_EQ(status, 1) << i;
      // Some message is required, but its wording is left open.
      EXPECT_FALSE(testing_support::allLines().empty()) << i;
      // The NaN case has it in x and not in par; a NaN in par would make this comparison fail even
      // if nothing had changed.
      EXPECT_EQ(par, c.par) << i;
    }
  }
}

}  // namespace
}  // namespace kestra
