// Maximum-likelihood fit of the Lognormal distribution: against SciPy
// (data/lognormal_ml_references.inc, written by tools/gen_lognormal_ml_references.py
// from the seeded samples of sample_generator.hpp): the negative
// log-likelihood at the fit no higher than at SciPy's, with three parameters
// and with the lower bound given; the fits with parameters given against
// the closed forms and minimize_scalar on the same likelihood; counts against
// repeated values; the refusals.
#include "distributions/fitting/likelihood/lognormal_likelihood_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "distributions/fitting/tests/likelihood_test_support.hpp"
#include "distributions/fitting/tests/sample_generator.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

#include "distributions/fitting/tests/data/lognormal_ml_references.inc"

// Samples are redrawn from a stored seed and size, fitted through lgnFit and measured with
// lognormalNll, which is independent of the fitting code. The parameters travel in par, in the
// order of the chosen sequence; those not named in the list are inputs, the lower bound among
// them. lgnFit and lognormalNll are also passed to the shared helpers for counts, refusals and
// extreme data, so their signatures have to stay in the form those helpers call.
int lgnFit(int seq, std::vector<int> list, const fittest::Sample& s, std::vector<double>& par) {
  // A value that is neither 0 nor 1, so a call that never sets the status fails the success checks
  // and the refusal checks alike.
  int status = -99;
  LGNFT2(seq, static_cast<int>(list.size()), list, s.x, s.w, static_cast<int>(s.x.size()), par, status);
  return status;
}

// Needs sigma > 0 and every observation above low; at or below it the logarithm is not finite.
double lognormalNll(const fittest::Sample& s, double sigma, double mu, double low) {
  const double c = 0.5 * std::log(2.0 * std::numbers::pi);
  double f = 0.0;
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    const double l = std::log(s.x[i] - low);
    // The lone l comes from the 1/(x - low) factor of the density. It changes with the bound, so
    // without it fits with different bounds could not be compared. For x - low = 1, sigma = 1 and
    // mu = 0 the term is c, about 0.919.
    f += s.w[i] * (c + std::log(sigma) + l + 0.5 * ((l - mu) / sigma) * ((l - mu) / sigma));
  }
  return f;
}

// The seed, the size and the law's three constants together determine the data, so they must stay
// in step with the stored results.
fittest::Sample lognormalSampleOf(const LognormalMlReference& r) {
  return fittest::drawSample(fittest::SampleLaw::Lognormal, r.seed, r.n, kLognormalLaw[0], kLognormalLaw[1],
                             kLognormalLaw[2]);
}

class LognormalLikelihoodFitTest : public testing_support::RegistryTest {};

TEST_F(LognormalLikelihoodFitTest, ThreeParametersAgreeWithSciPy) {
  for (const LognormalMlReference& r : kLognormalMlReferences) {
    const fittest::Sample s = lognormalSampleOf(r);
    std::vector<double> par{0.0, 0.0, 0.0};
    ASSERT_EQ(lgnFit(DISSEQ.SigmaMuLow, {1, 2, 3}, s, par), 0) << r.n;
    // The likelihood decides the three-parameter fit. Only sigma is also compared with SciPy, and
    // loosely; mu and the bound are not.
    EXPECT_LE(lognormalNll(s, par[0], par[1], par[2]), r.nll + 1e-9 * std::abs(r.nll)) << r.n;
    EXPECT_NEAR(par[0], r.sigma, 1e-3 * r.sigma) << r.n;
    std::vector<double> moments{0.0, 0.0, 0.0};
    ASSERT_EQ(lgnFit(DISSEQ.MeanStDLow, {1, 2, 3}, s, moments), 0) << r.n;
    // The mean is low + exp(mu + sigma^2 / 2): sigma = 1, mu = 0 and low = 0 give 1.6487.
    // Comparing with the first fit shows that both sequences reach the same law.
    EXPECT_NEAR(moments[0], par[2] + std::exp(par[1] + par[0] * par[0] / 2.0), 1e-6 * moments[0]) << r.n;
  }
}

TEST_F(LognormalLikelihoodFitTest, TwoParametersAndGivenParametersAgreeWithSciPy) {
  for (const LognormalMlReference& r : kLognormalMlReferences) {
    const fittest::Sample s = lognormalSampleOf(r);
    // The third entry is the given lower bound 0 for the fits that follow, until the bound itself
    // is fitted.
    std::vector<double> par{0.0, 0.0, 0.0};
    // With the lower bound given both parameters are in closed form, as SciPy's are.
    ASSERT_EQ(lgnFit(DISSEQ.SigmaMuLow, {1, 2}, s, par), 0);
    EXPECT_LE(lognormalNll(s, par[0], par[1], 0.0), r.nll0 + 1e-12 * std::abs(r.nll0)) << r.n;
    EXPECT_NEAR(par[0], r.sigma0, 1e-12 * r.sigma0);
    EXPECT_NEAR(par[1], r.mu0, 1e-12 * std::abs(r.mu0));
    // At a fixed bound the best mu is the weighted mean of the logarithms, whatever sigma is
    // given, hence the tight tolerance.
    par = {r.givenSigma, 0.0, 0.0};
    ASSERT_EQ(lgnFit(DISSEQ.SigmaMuLow, {2}, s, par), 0);
    EXPECT_NEAR(par[1], r.muForSigma, 1e-12 * std::abs(r.muForSigma));
    EXPECT_EQ(par[0], r.givenSigma);
    // A given mean ties the other two together: mu = ln(mean - low) - sigma^2 / 2, so fitting the
    // deviation moves both.
    par = {r.givenMean, 0.0, 0.0};
    ASSERT_EQ(lgnFit(DISSEQ.MeanStDLow, {2}, s, par), 0);
    EXPECT_NEAR(par[1], r.sdForMean, 1e-6 * r.sdForMean);
    par = {0.0, r.givenSd, 0.0};
    ASSERT_EQ(lgnFit(DISSEQ.MeanStDLow, {1}, s, par), 0);
    EXPECT_NEAR(par[0], r.meanForSd, 1e-6 * r.meanForSd);
    // Only the bound is free here. It has to stay below the smallest observation and below the
    // given mean.
    par = {r.givenMeanForLow, r.givenSdForLow, 0.0};
    ASSERT_EQ(lgnFit(DISSEQ.MeanStDLow, {3}, s, par), 0);
    // Measured against the deviation, since a bound may lie near zero, where a tolerance relative
    // to itself would be too narrow.
    EXPECT_NEAR(par[2], r.lowForMeanSd, 1e-5 * r.givenSdForLow);
    EXPECT_EQ(par[0], r.givenMeanForLow);
    // The coefficient of variation given below a negative lower bound: either
    // sign of the mean is tried.
    par = {1.0, r.givenCov, r.givenLow};
    ASSERT_EQ(lgnFit(DISSEQ.MeanCoVLow, {1}, s, par), 0);
    EXPECT_NEAR(par[0], r.meanForCov, 1e-6 * std::abs(r.meanForCov));
  }
}

TEST_F(LognormalLikelihoodFitTest, CountsFitAsRepeatedValues) {
  for (const LognormalMlReference& r : kLognormalMlReferences) {
    if (r.n > 100) continue;
    // A fatal assertion inside the helper only returns from the helper; this wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(fittest::expectCountsAsRepeatedValues(lgnFit, DISSEQ.SigmaMuLow,
                                                                  lognormalSampleOf(r), lognormalNll, 0));
  }
}

TEST_F(LognormalLikelihoodFitTest, DataThatCannotBeFittedAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<fittest::RefusalCase> cases = {
      {DISSEQ.SigmaMuLow,
       {2},
       {1.0, 2.0},
       {1, 1},
       {-1.0, 0.0, 0.0},
       "Cannot fit since parameter Sigma= -1.0 <= 0"},
      {DISSEQ.MeanStDLow,
       {1},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit since parameter Stand-Dev= 0.0 <= 0"},
      {DISSEQ.MeanCoVLow,
       {3},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.5, 0.0},
       "Cannot fit parameter Coef-of-Var since parameter M=0"},
  };
  // Refusals that the Weibull test also draws on, built here for this sequence and appended to the
  // cases of this law.
  const std::vector<fittest::RefusalCase> shared =
      fittest::boundAndDataRefusals(DISSEQ.SigmaMuLow, "Lognormal", "Sigma");
  cases.insert(cases.end(), shared.begin(), shared.end());
  cases.push_back({DISSEQ.SigmaMuLow,
                   {1, 2},
                   {1.0, inf},
                   {1, 1},
                   {0.0, 0.0, 0.0},
                   "Cannot fit the Lognormal distribution: the observations are not all finite numbers"});
  fittest::expectRefusals(lgnFit, cases);
}

// Far from zero the differences x - low lose digits: doubles near 1e8 are about 1.5e-8 apart.
// Either outcome is accepted.
TEST_F(LognormalLikelihoodFitTest, DataFarFromZeroWithLittleSpreadEndWithFiniteParametersOrARefusal) {
  fittest::expectFiniteOrRefused(lgnFit, DISSEQ.SigmaMuLow, {0});
}

}  // namespace
}  // namespace kestra
