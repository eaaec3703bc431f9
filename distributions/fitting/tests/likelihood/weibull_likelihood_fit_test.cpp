// Maximum-likelihood fit of the Weibull distribution: against SciPy
// (data/weibull_ml_references.inc, written by tools/gen_weibull_ml_references.py
// from the seeded samples of sample_generator.hpp): the negative
// log-likelihood at the fit no higher than at SciPy's, with three parameters
// and with the lower bound given; the fits with parameters given against
// minimize_scalar on the same likelihood; counts against repeated values;
// the refusals.
#include "distributions/fitting/likelihood/weibull_likelihood_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "distributions/fitting/tests/likelihood_test_support.hpp"
#include "distributions/fitting/tests/sample_generator.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

#include "distributions/fitting/tests/data/weibull_ml_references.inc"

int wblFit(int seq, std::vector<int> list, const fittest::Sample& s, std::vector<double>& par) {
  int status = -99;
  WBLFT2(seq, static_cast<int>(list.size()), list, s.x, s.w, static_cast<int>(s.x.size()), par, status);
  return status;
}

double weibullNll(const fittest::Sample& s, double alpha, double beta, double low) {
  double f = 0.0;
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    const double z = (s.x[i] - low) / alpha;
    f -= s.w[i] * (std::log(beta / alpha) + (beta - 1.0) * std::log(z) - std::pow(z, beta));
  }
  return f;
}

fittest::Sample sampleOf(const WeibullMlReference& r) {
  return fittest::drawSample(fittest::SampleLaw::Weibull, r.seed, r.n, kWeibullLaw[0], kWeibullLaw[1],
                             kWeibullLaw[2]);
}

class WeibullLikelihoodFitTest : public testing_support::RegistryTest {};

TEST_F(WeibullLikelihoodFitTest, ThreeParametersAgreeWithSciPy) {
  for (const WeibullMlReference& r : kWeibullMlReferences) {
    const fittest::Sample s = sampleOf(r);
    std::vector<double> par{0.0, 0.0, 0.0};
    ASSERT_EQ(wblFit(DISSEQ.AlpBetaLow, {1, 2, 3}, s, par), 0) << r.n;
    EXPECT_LE(weibullNll(s, par[0], par[1], par[2]), r.nll + 1e-9 * std::abs(r.nll)) << r.n;
    EXPECT_NEAR(par[1], r.beta, 1e-3 * r.beta) << r.n;
    // The moment sequences hold the same law.
    std::vector<double> moments{0.0, 0.0, 0.0};
    ASSERT_EQ(wblFit(DISSEQ.MeanStDLow, {1, 2, 3}, s, moments), 0) << r.n;
    EXPECT_NEAR(moments[0], par[2] + par[0] * std::tgamma(1.0 + 1.0 / par[1]), 1e-4 * r.alpha) << r.n;
  }
}

TEST_F(WeibullLikelihoodFitTest, TwoParametersAndGivenParametersAgreeWithSciPy) {
  for (const WeibullMlReference& r : kWeibullMlReferences) {
    const fittest::Sample s = sampleOf(r);
    std::vector<double> par{0.0, 0.0, 0.0};
    ASSERT_EQ(wblFit(DISSEQ.AlpBetaLow, {1, 2}, s, par), 0);
    EXPECT_LE(weibullNll(s, par[0], par[1], 0.0), r.nll0 + 1e-9 * std::abs(r.nll0)) << r.n;
    // SciPy's own search stops some five digits in.
    EXPECT_NEAR(par[0], r.alpha0, 1e-4 * r.alpha0);
    EXPECT_NEAR(par[1], r.beta0, 1e-4 * r.beta0);
    EXPECT_EQ(par[2], 0.0);
    // Delta in closed form at a given Beta.
    par = {0.0, r.beta0, 0.0};
    ASSERT_EQ(wblFit(DISSEQ.DeltBetLow, {1}, s, par), 0);
    EXPECT_NEAR(par[0], r.deltaForBeta, 1e-12 * r.deltaForBeta);
    par = {r.givenAlpha, 0.0, 0.0};
    ASSERT_EQ(wblFit(DISSEQ.AlpBetaLow, {2}, s, par), 0);
    EXPECT_NEAR(par[1], r.betaForAlpha, 1e-6 * r.betaForAlpha);
    par = {r.givenMean, 0.0, 0.0};
    ASSERT_EQ(wblFit(DISSEQ.MeanStDLow, {2}, s, par), 0);
    EXPECT_NEAR(par[1], r.sdForMean, 1e-6 * r.sdForMean);
    EXPECT_EQ(par[0], r.givenMean);
    par = {r.givenDelta, r.beta, 0.0};
    ASSERT_EQ(wblFit(DISSEQ.DeltBetLow, {3}, s, par), 0);
    EXPECT_NEAR(par[2], r.lowForDelta, 1e-5 * r.alpha);
    // The coefficient of variation given: at the lower bound 0 the shape is
    // its own; below a negative one either sign of the mean is tried.
    par = {1.0, r.givenCov, 0.0};
    ASSERT_EQ(wblFit(DISSEQ.MeanCoVLow, {1}, s, par), 0);
    EXPECT_NEAR(par[0], r.meanForCovAtZero, 1e-9 * r.meanForCovAtZero);
    par = {1.0, r.givenCov, r.givenLow};
    ASSERT_EQ(wblFit(DISSEQ.MeanCoVLow, {1}, s, par), 0);
    EXPECT_NEAR(par[0], r.meanForCov, 1e-6 * std::abs(r.meanForCov));
  }
}

TEST_F(WeibullLikelihoodFitTest, CountsFitAsRepeatedValues) {
  for (const WeibullMlReference& r : kWeibullMlReferences) {
    if (r.n > 100) continue;
    ASSERT_NO_FATAL_FAILURE(
        fittest::expectCountsAsRepeatedValues(wblFit, DISSEQ.AlpBetaLow, sampleOf(r), weibullNll, 1));
  }
}

TEST_F(WeibullLikelihoodFitTest, DataThatCannotBeFittedAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<fittest::RefusalCase> cases = {
      {DISSEQ.AlpBetaLow,
       {2},
       {1.0, 2.0},
       {1, 1},
       {-1.0, 0.0, 0.0},
       "Cannot fit since parameter Alpha= -1.0 <= 0"},
      {DISSEQ.DeltBetLow,
       {1},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit since parameter Beta= 0.0 <= 0"},
      {DISSEQ.MeanCoVLow,
       {3},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.5, 0.0},
       "Cannot fit parameter Coef-of-Var since Mean=0"},
  };
  const std::vector<fittest::RefusalCase> shared =
      fittest::boundAndDataRefusals(DISSEQ.AlpBetaLow, "Weibull", "shape");
  cases.insert(cases.end(), shared.begin(), shared.end());
  cases.push_back({DISSEQ.AlpBetaLow,
                   {1, 2},
                   {1.0, inf},
                   {1, 1},
                   {0.0, 0.0, 0.0},
                   "Cannot fit the Weibull distribution: the observations are not all finite numbers"});
  fittest::expectRefusals(wblFit, cases);
}

TEST_F(WeibullLikelihoodFitTest, DataFarFromZeroWithLittleSpreadEndWithFiniteParametersOrARefusal) {
  fittest::expectFiniteOrRefused(wblFit, DISSEQ.AlpBetaLow, {0, 1});
}

}  // namespace
}  // namespace kestra
