// Gamma and Chi-square least-squares fits: points exactly on a known law
// (SciPy's gamma.ppf and chi2.ppf at the probabilities of
// least_squares_test_support.hpp) give it back in every input sequence and
// choice of fitted parameters, with and without a fitted lower bound and for
// both signs of the mean at a given coefficient of variation; refusals with
// their texts.
#include "distributions/fitting/least_squares/gamma_chi_square_least_squares_fits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distributions/fitting/tests/least_squares_test_support.hpp"

namespace kestra {
namespace {

using fittest::ExactCase;

// The tests on this fixture call the fits directly: GAMFT1 takes three parameters with the bound
// as number 3, and CHIFT1 takes two with the bound as number 2.
class GammaChiSquareLeastSquaresTest : public testing_support::RegistryTest {};

// gamma.ppf(p, 2.5, scale=1/1.5): K 2.5, Lambda 1.5, Low 0.
const std::vector<double> kGamma{0.3818254086872564, 0.6646054488176828, 0.9999693775866355,
                                 1.4504867303651754, 2.0214766613849666, 2.705066471017643,
                                 3.6901658978387837};
// chi2.ppf(p, 3, loc=1): Nu 3, Low 1.
const std::vector<double> kChi{1.3518463177492714, 1.7977714442447221, 2.4236522430352796, 3.3659738843753377,
                               4.664870783170316,  6.317047837317095,  8.814727903251178};

// Adding a constant to each fractile moves the lower bound by that constant and leaves K and
// Lambda alone, so one table serves several bounds. With low 1.0 the first value 0.3818 becomes
// 1.3818.
std::vector<double> shifted(double low) {
  std::vector<double> x = kGamma;
  for (double& v : x) v += low;
  return x;
}

TEST_F(GammaChiSquareLeastSquaresTest, ExactFractilesGiveBackTheirLaw) {
  constexpr double k = 2.5, lambda = 1.5, low = 1.0;
  // These are the moments of the shifted law: sd = sqrt(2.5) / 1.5 = 1.0541, mean = 1 + 1.6667 =
  // 2.6667, and meanN = -6 + 1.6667 = -4.3333. The bound moves the mean but not the standard
  // deviation.
  const double sd = std::sqrt(k) / lambda, mean = low + k / lambda, meanN = -6.0 + k / lambda;
  const std::vector<double> x = shifted(low), x0 = shifted(0.0), xn = shifted(-6.0);
  // The same law is written once per input sequence, with the bound last. The coefficient of
  // variation divides by the mean including the bound: 1.0541 / 2.6667 = 0.3953.
  const std::vector<double> kl{k, lambda, low}, ms{mean, sd, low}, mc{mean, sd / mean, low};
  // Each row points to its points rather than holding them, so x, x0 and xn must be declared
  // before the rows and outlive them.
  struct Row {
    ExactCase c;
    const std::vector<double>* x;
  };
  // Tolerances follow the difficulty of the case. Fitting the bound together with other parameters
  // gets 2e-3. The 1e-9 rows have a fixed shape, so that only the scale is free: at low 0 a
  // coefficient of variation of 0.6325 means K = 1 / 0.6325^2 = 2.5 whatever the mean. With a
  // nonzero bound K changes with the mean. The negative-mean row divides by the magnitude: 1.0541
  // / 4.3333 = 0.2433.
  const std::vector<Row> rows = {
      {{"k, lambda", DISSEQ.KLambdaLow, {1, 2}, kl, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"k", DISSEQ.KLambdaLow, {1}, kl, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"lambda", DISSEQ.KLambdaLow, {2}, kl, {1.0, 1.0, 0.0}, 1e-9}, &x},
      {{"k, lambda, low", DISSEQ.KLambdaLow, {1, 2, 3}, kl, {1.0, 1.0, 0.0}, 2e-3}, &x},
      {{"low", DISSEQ.KLambdaLow, {3}, kl, {1.0, 1.0, 0.0}, 1e-5}, &x},
      {{"mean, sd", DISSEQ.MeanStDLow, {1, 2}, ms, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean at a sd", DISSEQ.MeanStDLow, {1}, ms, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"sd at a mean", DISSEQ.MeanStDLow, {2}, ms, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean, sd, low", DISSEQ.MeanStDLow, {1, 2, 3}, ms, {1.0, 1.0, 0.0}, 2e-3}, &x},
      {{"mean, cov", DISSEQ.MeanCoVLow, {1, 2}, mc, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"cov at a mean", DISSEQ.MeanCoVLow, {2}, mc, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean at a cov", DISSEQ.MeanCoVLow, {1}, mc, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean at a cov, low 0",
        DISSEQ.MeanCoVLow,
        {1},
        {k / lambda, sd / (k / lambda), 0.0},
        {1.0, 1.0, 0.0},
        1e-9},
       &x0},
      {{"negative mean at a cov",
        DISSEQ.MeanCoVLow,
        {1},
        {meanN, sd / std::fabs(meanN), -6.0},
        {1.0, 1.0, 0.0},
        1e-6},
       &xn},
      {{"low at a mean", DISSEQ.MeanCoVLow, {3}, mc, {1.0, 1.0, 0.0}, 1e-4}, &x},
  };
  for (const Row& r : rows) fittest::expectLawBack(GAMFT1, r.c, *r.x);
  // The mean is Nu + Low = 3 + 1 = 4, so kChi serves both sequences. The row listing the bound
  // first must give the same law as {1, 2}, since the order of the list carries no meaning.
  const std::vector<ExactCase> chi = {
      {"nu", DISSEQ.DoFLow, {1}, {3.0, 1.0}, {1.0, 0.0}, 1e-6},
      {"nu, low", DISSEQ.DoFLow, {1, 2}, {3.0, 1.0}, {1.0, 0.0}, 2e-3},
      {"low at a nu", DISSEQ.DoFLow, {2}, {3.0, 1.0}, {1.0, 0.0}, 1e-5},
      {"mean", DISSEQ.MeanLow, {1}, {4.0, 1.0}, {1.0, 0.0}, 1e-6},
      {"mean, low", DISSEQ.MeanLow, {1, 2}, {4.0, 1.0}, {1.0, 0.0}, 2e-3},
      {"low listed first", DISSEQ.MeanLow, {2, 1}, {4.0, 1.0}, {1.0, 0.0}, 2e-3},
      {"low at a mean", DISSEQ.MeanLow, {2}, {4.0, 1.0}, {1.0, 0.0}, 1e-5},
  };
  for (const ExactCase& c : chi) fittest::expectLawBack(CHIFT1, c, kChi);
}

TEST_F(GammaChiSquareLeastSquaresTest, AGivenMeanCapsTheLowerBound) {
  // The lowest value lies above the given mean: the bound stays below the
  // mean, so the degrees of freedom stay positive.
  std::vector<double> par{1.2, 0.0};
  int status = -9;
  // The smallest value is 1.3518, so the data alone would admit a bound of 1.3, but Nu = mean -
  // Low would then be 1.2 - 1.3 = -0.1.
  CHIFT1(DISSEQ.MeanLow, 1, std::vector<int>{2}, kChi, fittest::kLsV, fittest::equalWeights(kChi.size()),
         static_cast<int>(kChi.size()), par, status);
  ASSERT_EQ(status, 0);
  EXPECT_LT(par[1], 1.2);
  // The given mean must come back exactly, hence equality rather than a tolerance.
  EXPECT_EQ(par[0], 1.2);
}

TEST_F(GammaChiSquareLeastSquaresTest, BadDataAndGivenValuesAreRefused) {
  const double nan = std::nan("");
  const std::vector<double> x{1.0, 2.0}, v{-1.0, 1.0};
  // Several rows sit on an edge. A bound of 1.0 equals the smallest value, so a point on the bound
  // is refused as well as one below it. A zero mean above a bound of -1 is a possible mean, yet
  // leaves the coefficient of variation undefined. A given mean of -1 under a bound of 0 would
  // need a negative K / Lambda. NaN is tried both among the values and among the variates, and a
  // single point cannot settle a bound.
  const std::vector<fittest::BadCall> bad = {
      {GAMFT1, DISSEQ.KLambdaLow, {2}, x, v, {-1.0, 1.0, 0.0}, "Cannot fit since parameter K="},
      {GAMFT1, DISSEQ.KLambdaLow, {1}, x, v, {1.0, 0.0, 0.0}, "Cannot fit since parameter Lambda="},
      {GAMFT1, DISSEQ.MeanStDLow, {1}, x, v, {1.0, -1.0, 0.0}, "Cannot fit since parameter Stand-Dev="},
      {GAMFT1, DISSEQ.MeanCoVLow, {1}, x, v, {1.0, 0.0, 0.0}, "Cannot fit since parameter Coef-of-Var="},
      {GAMFT1, DISSEQ.MeanCoVLow, {2}, x, v, {0.0, 1.0, -1.0}, "since parameter Mean=0"},
      {GAMFT1, DISSEQ.KLambdaLow, {1, 2}, x, v, {1.0, 1.0, 1.0}, "Cannot fit since a fractile:"},
      {GAMFT1, DISSEQ.MeanStDLow, {2}, x, v, {-1.0, 1.0, 0.0}, "too far away"},
      {GAMFT1, DISSEQ.KLambdaLow, {1, 2, 3}, {1.0, nan}, v, {1.0, 1.0, 0.0}, "not all finite"},
      {GAMFT1, DISSEQ.KLambdaLow, {1, 2, 3}, {1.0}, {0.0}, {1.0, 1.0, 0.0}, "lower bound"},
      {CHIFT1, DISSEQ.DoFLow, {2}, x, v, {-1.0, 0.0}, "Cannot fit since Nu="},
      {CHIFT1, DISSEQ.DoFLow, {1}, x, v, {1.0, 1.0}, "Cannot fit since lower bound="},
      {CHIFT1, DISSEQ.MeanLow, {1, 2}, x, {nan, 1.0}, {1.0, 0.0}, "not all finite"},
      {CHIFT1, DISSEQ.MeanLow, {1, 2}, {1.0}, {0.0}, {1.0, 0.0}, "lower bound"},
      {CHIFT1, DISSEQ.MeanLow, {1, 2}, {}, {}, {1.0, 0.0}, "no points"},
  };
  for (std::size_t i = 0; i < bad.size(); ++i) fittest::expectRefused(bad[i], i);
}

}  // namespace
}  // namespace kestra
