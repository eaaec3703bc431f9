// Maximum-likelihood fit of the Inverse Gaussian distribution: Ksi and
// Lambda at a given bound in closed form (mean, and 1/Lambda the mean of
// 1/x - 1/mean); the other cases against SciPy's invgauss maximised
// (tools/gen_inverse_gaussian_ml_references.py); the fitted mean keeping a
// given standard deviation; equal values and bad requests refused with a
// message.
#include "distributions/fitting/inverse_gaussian_likelihood_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "distributions/fitting/tests/likelihood_test_support.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

const std::vector<double> kIgaX{0.62, 0.81, 0.95, 1.1, 1.3, 1.55, 1.9, 2.4, 3.3};
const std::vector<double> kIgaW{1, 2, 3, 2, 2, 1, 1, 1, 1};

// From gen_inverse_gaussian_ml_references.py.
constexpr double kKsi0 = 1.36, kLambda0 = 6.382105235711445;
constexpr double kKsi3 = 0.9144301608914005, kLambda3 = 1.4418093205051938, kLow3 = 0.4455698354494374;
constexpr double kMeanForSd = 1.2683170086750097, kMeanForCov = 1.3690931202767507;
constexpr double kLowForMeanSd = 0.4022829956132952, kNegativeMeanForCov = -2.367601400059169;

int igaFit(int seq, std::vector<int> list, std::vector<double>& par, const std::vector<double>& x = kIgaX,
           const std::vector<double>& w = kIgaW) {
  int status = -99;
  const int nfit = static_cast<int>(list.size());
  for (int k = 1; k <= 3; ++k) {
    if (std::find(list.begin(), list.end(), k) == list.end()) list.push_back(k);
  }
  IGAFT2(seq, nfit, list, x, w, static_cast<int>(x.size()), par, status);
  return status;
}

class InverseGaussianLikelihoodFitTest : public testing_support::RegistryTest {};

TEST_F(InverseGaussianLikelihoodFitTest, KsiAndLambdaAtAGivenBoundInClosedForm) {
  double s0 = 0.0, s1 = 0.0;
  for (std::size_t i = 0; i < kIgaX.size(); ++i) {
    s0 += kIgaW[i];
    s1 += kIgaW[i] * kIgaX[i];
  }
  const double mean = s1 / s0;
  double inv = 0.0;
  for (std::size_t i = 0; i < kIgaX.size(); ++i) inv += kIgaW[i] * (1.0 / kIgaX[i] - 1.0 / mean);
  const double lambda = s0 / inv;
  EXPECT_NEAR(mean, kKsi0, 1e-12);
  EXPECT_NEAR(lambda, kLambda0, 1e-9 * kLambda0);

  std::vector<double> par{0.0, 0.0, 0.0};
  ASSERT_EQ(igaFit(DISSEQ.KsiLambLow, {1, 2}, par), 0);
  EXPECT_NEAR(par[0], mean, 1e-13);
  EXPECT_NEAR(par[1], lambda, 1e-12 * lambda);
  // The mean sequences return the same law.
  par = {0.0, 0.0, 0.0};
  ASSERT_EQ(igaFit(DISSEQ.MeanStDLow, {1, 2}, par), 0);
  EXPECT_NEAR(par[0], mean, 1e-13);
  EXPECT_NEAR(par[1], mean * std::sqrt(mean / lambda), 1e-12);
  par = {0.0, 0.0, 0.0};
  ASSERT_EQ(igaFit(DISSEQ.MeanCoVLow, {1, 2}, par), 0);
  EXPECT_NEAR(par[1], std::sqrt(mean / lambda), 1e-12);
  // One of the two given: Ksi is the mean whatever Lambda; Lambda at a given
  // Ksi from sum w (x - Ksi)^2 / (x Ksi^2).
  par = {0.0, 3.0, 0.0};
  ASSERT_EQ(igaFit(DISSEQ.KsiLambLow, {1}, par), 0);
  EXPECT_NEAR(par[0], mean, 1e-13);
  EXPECT_EQ(par[1], 3.0);
  par = {1.5, 0.0, 0.0};
  ASSERT_EQ(igaFit(DISSEQ.KsiLambLow, {2}, par), 0);
  double q = 0.0;
  for (std::size_t i = 0; i < kIgaX.size(); ++i)
    q += kIgaW[i] * std::pow(kIgaX[i] - 1.5, 2) / (kIgaX[i] * 2.25);
  EXPECT_NEAR(par[1], s0 / q, 1e-12 * s0 / q);
}

TEST_F(InverseGaussianLikelihoodFitTest, AgreesWithSciPy) {
  std::vector<double> par{0.0, 0.0, 0.0};
  ASSERT_EQ(igaFit(DISSEQ.KsiLambLow, {1, 2, 3}, par), 0);
  EXPECT_NEAR(par[0], kKsi3, 1e-5);
  EXPECT_NEAR(par[1], kLambda3, 1e-4);
  EXPECT_NEAR(par[2], kLow3, 1e-5);
  // The mean fitted under a given standard deviation (the cubic): the
  // fitted law keeps the standard deviation.
  par = {0.0, 0.5, 0.0};
  ASSERT_EQ(igaFit(DISSEQ.MeanStDLow, {1}, par), 0);
  EXPECT_NEAR(par[0], kMeanForSd, 1e-8);
  EXPECT_EQ(par[1], 0.5);
  // The mean fitted under a given coefficient of variation and a negative
  // bound: both signs of the mean tried.
  par = {0.0, 0.4, -1.0};
  ASSERT_EQ(igaFit(DISSEQ.MeanCoVLow, {1}, par), 0);
  EXPECT_NEAR(par[0], kMeanForCov, 1e-7);
  // The same data moved below zero, bound -5: the negative mean wins, and
  // the coefficient of variation is that of its magnitude.
  std::vector<double> below = kIgaX;
  for (double& v : below) v -= 4.0;
  par = {0.0, 0.4, -5.0};
  ASSERT_EQ(igaFit(DISSEQ.MeanCoVLow, {1}, par, below), 0);
  EXPECT_NEAR(par[0], kNegativeMeanForCov, 1e-7);
  // Only the bound fitted under a given mean and standard deviation.
  par = {1.4, 0.7, 0.0};
  ASSERT_EQ(igaFit(DISSEQ.MeanStDLow, {3}, par), 0);
  EXPECT_NEAR(par[2], kLowForMeanSd, 1e-6);
  EXPECT_EQ(par[0], 1.4);
}

TEST_F(InverseGaussianLikelihoodFitTest, EqualValuesAndBadRequestsAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int seq;
    std::vector<int> list;
    std::vector<double> x, w, par;
    std::string text;
  };
  const std::vector<Case> cases = {
      {DISSEQ.KsiLambLow,
       {1, 2},
       {2.0, 2.0, 2.0},
       {1, 2, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit the shape of the Inverse Gaussian distribution: all observations are equal"},
      {DISSEQ.KsiLambLow,
       {1, 2, 3},
       {2.0, 2.0, 2.0},
       {1, 2, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit the lower bound of the Inverse Gaussian distribution: it needs at least two different "
       "observations"},
      {DISSEQ.KsiLambLow,
       {1, 2, 3},
       {2.0},
       {1},
       {0.0, 0.0, 0.0},
       "Cannot fit the lower bound of the Inverse Gaussian distribution: it needs at least two different "
       "observations"},
      {DISSEQ.KsiLambLow,
       {1, 2},
       {-1.0, 2.0},
       {1, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit since a fractile: -1.0 is less or equal lower bound: 0.0"},
      {DISSEQ.KsiLambLow,
       {1, 2},
       {1.0, nan},
       {1, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit the Inverse Gaussian distribution: the observations are not all finite numbers"},
      {DISSEQ.KsiLambLow,
       {2},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit since parameter Ksi= 0.0 <= 0"},
      {DISSEQ.KsiLambLow,
       {1},
       {1.0, 2.0},
       {1, 1},
       {1.0, -2.0, 0.0},
       "Cannot fit since parameter Lambda= -2.0 <= 0"},
      {DISSEQ.MeanStDLow,
       {1},
       {1.0, 2.0},
       {1, 1},
       {1.0, 0.0, 0.0},
       "Cannot fit since parameter Stand-Dev= 0.0 <= 0"},
      {DISSEQ.MeanCoVLow,
       {1},
       {1.0, 2.0},
       {1, 1},
       {1.0, -0.5, 0.0},
       "Cannot fit since parameter Coef-of-Var= -0.5 <= 0"},
      {DISSEQ.MeanCoVLow,
       {2},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.5, -1.0},
       "Cannot fit parameter Coef-of-Var since parameter M=0"},
      // A given mean at the bound leaves no Ksi above it.
      {DISSEQ.MeanStDLow,
       {2},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.5, 0.0},
       "Cannot fit the Inverse Gaussian distribution: the likelihood has no maximum for these data and given "
       "parameters"},
  };
  for (const Case& c : cases) {
    std::vector<double> par = c.par;
    testing_support::issued().clear();
    EXPECT_EQ(igaFit(c.seq, c.list, par, c.x, c.w), 1) << c.text;
    EXPECT_EQ(fittest::issuedText(), c.text);
    EXPECT_EQ(par, c.par) << c.text;
  }
}

}  // namespace
}  // namespace kestra
