// Maximum-likelihood fit of the Gamma distribution: against SciPy
// (data/gamma_ml_references.inc, written by tools/gen_gamma_ml_references.py
// from the seeded samples of sample_generator.hpp): the negative
// log-likelihood at the fit no higher than at SciPy's, with three parameters
// and with the lower bound given; the fits with parameters given against
// the closed form and minimize_scalar on the same likelihood; counts against
// repeated values; the refusals.
#include "distributions/fitting/likelihood/gamma_likelihood_fit.hpp"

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

#include "distributions/fitting/tests/data/gamma_ml_references.inc"

// Besides the direct calls, this function is handed to the shared checks for repeated values,
// refusals and extreme data, so its signature must stay as those helpers expect.
int gamFit(int seq, std::vector<int> list, const fittest::Sample& s, std::vector<double>& par) {
  int status = -99;
  GAMFT2(seq, static_cast<int>(list.size()), list, s.x, s.w, static_cast<int>(s.x.size()), par, status);
  return status;
}

// Here lambda is a rate, not a scale: it multiplies the distance from the bound. With k = 1,
// lambda = 0.5, low = 0 and one value 2 of weight 1, the terms are ln 0.5 - 1, so f = 1.693. Each
// value must lie above low, or the logarithm has no finite value.
double gammaNll(const fittest::Sample& s, double k, double lambda, double low) {
  double f = 0.0;
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    const double d = s.x[i] - low;
    f -= s.w[i] * (k * std::log(lambda) + (k - 1.0) * std::log(d) - lambda * d - std::lgamma(k));
  }
  return f;
}

fittest::Sample gammaSampleOf(const GammaMlReference& r) {
  return fittest::drawSample(fittest::SampleLaw::Gamma, r.seed, r.n, kGammaLaw[0], kGammaLaw[1],
                             kGammaLaw[2]);
}

class GammaLikelihoodFitTest : public testing_support::RegistryTest {};

TEST_F(GammaLikelihoodFitTest, ThreeParametersAgreeWithSciPy) {
  for (const GammaMlReference& r : kGammaMlReferences) {
    const fittest::Sample s = gammaSampleOf(r);
    std::vector<double> par{0.0, 0.0, 0.0};
    ASSERT_EQ(gamFit(DISSEQ.KLambdaLow, {1, 2, 3}, s, par), 0) << r.n;
    EXPECT_LE(gammaNll(s, par[0], par[1], par[2]), r.nll + 1e-9 * std::abs(r.nll)) << r.n;
    EXPECT_NEAR(par[0], r.k, 1e-3 * r.k) << r.n;
    // The coefficient of variation starts at 0.5 and not at 0, although it is fitted: the refusal
    // cases below show that a zero there is turned down even when positions 1 and 2 are both in
    // the list.
    std::vector<double> moments{0.0, 0.5, 0.0};
    ASSERT_EQ(gamFit(DISSEQ.MeanCoVLow, {1, 2, 3}, s, moments), 0) << r.n;
    // Ties the two sequences together: the mean is the bound plus k over lambda, so k = 4, lambda
    // = 2 and bound 1 give 3.
    EXPECT_NEAR(moments[0], par[2] + par[0] / par[1], 1e-6 * moments[0]) << r.n;
  }
}

TEST_F(GammaLikelihoodFitTest, TwoParametersAndGivenParametersAgreeWithSciPy) {
  for (const GammaMlReference& r : kGammaMlReferences) {
    const fittest::Sample s = gammaSampleOf(r);
    std::vector<double> par{0.0, 0.0, 0.0};
    ASSERT_EQ(gamFit(DISSEQ.KLambdaLow, {1, 2}, s, par), 0);
    EXPECT_LE(gammaNll(s, par[0], par[1], 0.0), r.nll0 + 1e-9 * std::abs(r.nll0)) << r.n;
    // SciPy's own search stops some five digits in.
    EXPECT_NEAR(par[0], r.k0, 1e-4 * r.k0);
    EXPECT_NEAR(par[1], r.lambda0, 1e-4 * r.lambda0);
    // With k given and the bound at 0, the best lambda is k divided by the weighted mean of the
    // data: k = 2 and a mean of 4 give 0.5. This closed form is why the tolerance can be as tight
    // as 1e-12.
    par = {r.givenK, 0.0, 0.0};
    ASSERT_EQ(gamFit(DISSEQ.KLambdaLow, {2}, s, par), 0);
    EXPECT_NEAR(par[1], r.lambdaForK, 1e-12 * r.lambdaForK);
    // With lambda given, the best k solves an equation in the digamma function that has no closed
    // form, so the result comes from an iteration and gets a wider tolerance.
    par = {0.0, r.givenLambda, 0.0};
    ASSERT_EQ(gamFit(DISSEQ.KLambdaLow, {1}, s, par), 0);
    EXPECT_NEAR(par[0], r.kForLambda, 1e-6 * r.kForLambda);
    par = {r.givenMean, 0.0, 0.0};
    ASSERT_EQ(gamFit(DISSEQ.MeanStDLow, {2}, s, par), 0);
    EXPECT_NEAR(par[1], r.sdForMean, 1e-6 * r.sdForMean);
    // Both moments are given and only the bound moves. It changes the shape as well, since k =
    // ((mean - low) / sd)^2: mean 5, sd 2 and bound 1 give k = 4. The error is measured against
    // the given standard deviation, because the bound may be near zero.
    par = {r.givenMeanForLow, r.givenSdForLow, 0.0};
    ASSERT_EQ(gamFit(DISSEQ.MeanStDLow, {3}, s, par), 0);
    EXPECT_NEAR(par[2], r.lowForMeanSd, 1e-5 * r.givenSdForLow);
    EXPECT_EQ(par[0], r.givenMeanForLow);
    // The coefficient of variation given: at the lower bound 0, K = 1/V^2
    // and the mean is the data's; below a negative bound either sign of the
    // mean is tried.
    par = {1.0, r.givenCov, 0.0};
    ASSERT_EQ(gamFit(DISSEQ.MeanCoVLow, {1}, s, par), 0);
    // The weighted mean is summed here from the sample itself, so this check does not depend on a
    // stored reference.
    double sw = 0.0, swx = 0.0;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      sw += s.w[i];
      swx += s.w[i] * s.x[i];
    }
    EXPECT_NEAR(par[0], swx / sw, 1e-12 * par[0]);
    // Away from a zero bound, k = ((mean - low) / (V |mean|))^2 varies with the mean, so the
    // data's mean is no longer the answer and a reference value is needed.
    par = {1.0, r.givenCov, r.givenLow};
    ASSERT_EQ(gamFit(DISSEQ.MeanCoVLow, {1}, s, par), 0);
    // The absolute value matters because the fitted mean can be negative, which would make the
    // tolerance negative too.
    EXPECT_NEAR(par[0], r.meanForCov, 1e-6 * std::abs(r.meanForCov));
  }
}

TEST_F(GammaLikelihoodFitTest, CountsFitAsRepeatedValues) {
  for (const GammaMlReference& r : kGammaMlReferences) {
    if (r.n > 100) continue;
    // A fatal failure inside a helper only returns from that helper. The wrapper passes it on and
    // ends this test, so the loop does not run on to the next sample.
    ASSERT_NO_FATAL_FAILURE(
        fittest::expectCountsAsRepeatedValues(gamFit, DISSEQ.KLambdaLow, gammaSampleOf(r), gammaNll, 0));
  }
}

TEST_F(GammaLikelihoodFitTest, DataThatCannotBeFittedAreRefused) {
  const double inf = std::numeric_limits<double>::infinity();
  // Not const, because shared rows are appended below. In the fourth row a mean of 0 with a
  // coefficient of variation of 0.5 implies a standard deviation of 0.5 * 0 = 0, which leaves no
  // law whose bound could be fitted.
  std::vector<fittest::RefusalCase> cases = {
      {DISSEQ.KLambdaLow,
       {2},
       {1.0, 2.0},
       {1, 1},
       {-1.0, 0.0, 0.0},
       "Cannot fit since parameter K= -1.0 <= 0"},
      {DISSEQ.KLambdaLow,
       {1},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit since parameter Lambda= 0.0 <= 0"},
      {DISSEQ.MeanCoVLow,
       {1, 2},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.0, 0.0},
       "Cannot fit since parameter Stand_Dev implied by fixed values= 0.0 <= 0"},
      {DISSEQ.MeanCoVLow,
       {3},
       {1.0, 2.0},
       {1, 1},
       {0.0, 0.5, 0.0},
       "Cannot fit parameter Coef-of-Var since parameter M=0"},
  };
  // Rows on the bound and the data come from the shared helper, which is given the names to use
  // for this distribution.
  const std::vector<fittest::RefusalCase> shared =
      fittest::boundAndDataRefusals(DISSEQ.KLambdaLow, "Gamma", "shape");
  cases.insert(cases.end(), shared.begin(), shared.end());
  // Minus infinity gets a row of its own: it is also below the bound 0, yet the message must be
  // the one about values that are not finite, so that check has to come before the one on the
  // bound.
  cases.push_back({DISSEQ.KLambdaLow,
                   {1, 2},
                   {-inf, 1.0},
                   {1, 1},
                   {0.0, 0.0, 0.0},
                   "Cannot fit the Gamma distribution: the observations are not all finite numbers"});
  fittest::expectRefusals(gamFit, cases);
}

TEST_F(GammaLikelihoodFitTest, DataFarFromZeroWithLittleSpreadEndWithFiniteParametersOrARefusal) {
  fittest::expectFiniteOrRefused(gamFit, DISSEQ.KLambdaLow, {0, 1});
}

}  // namespace
}  // namespace kestra
