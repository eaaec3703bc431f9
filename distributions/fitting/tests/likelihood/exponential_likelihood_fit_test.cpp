// Maximum-likelihood fit of the Exponential distribution with a lower bound:
// against SciPy (data/exponential_ml_references.inc, written by
// tools/gen_exponential_ml_references.py) on data of 10 and 100 counted
// observations and a seeded sample of 10 000 (sample_generator.hpp), with
// both parameters and each one fitted in both input sequences; counts equal
// repetition; the refusals.
#include "distributions/fitting/likelihood/exponential_likelihood_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "distributions/fitting/tests/likelihood_test_support.hpp"
#include "distributions/fitting/tests/sample_generator.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

#include "distributions/fitting/tests/data/exponential_ml_references.inc"

// Takes values and weights as separate vectors, unlike a fit on a drawn sample, because the
// reference records store them that way. As par is both input and output, a test that reuses it
// must set the given positions again before the call.
int expFit(int seq, const std::vector<int>& list, const std::vector<double>& x, const std::vector<double>& w,
           std::vector<double>& par) {
  return fittest::twoParameterFit(EXPFT2, seq, list, x, w, par);
}

// The written data sets and the drawn samples, alike.
std::vector<ExponentialMlReference> references() {
  std::vector<ExponentialMlReference> all(std::begin(kExponentialMlReferences),
                                          std::end(kExponentialMlReferences));
  for (const ExponentialSampleReference& s : kExponentialSampleReferences) {
    // A Weibull law with shape 1 is the exponential law, which is why the Weibull generator can
    // supply these samples.
    fittest::Sample d = fittest::drawSample(fittest::SampleLaw::Weibull, s.seed, s.n, kExponentialLaw[0],
                                            kExponentialLaw[1], kExponentialLaw[2]);
    // The fields are filled by position, and the numbers after the two vectors are plain values,
    // so swapping two of them would compile and only show as failing comparisons. The vectors are
    // moved out, so d must not be read afterwards.
    all.push_back({std::move(d.x), std::move(d.w), s.rate, s.low, s.givenLow, s.rateForLow, s.givenRate,
                   s.lowForRate, s.givenMean, s.lowForMean});
  }
  return all;
}

class ExponentialLikelihoodFitTest : public testing_support::RegistryTest {};

TEST_F(ExponentialLikelihoodFitTest, FitsAgreeWithSciPy) {
  for (const ExponentialMlReference& r : references()) {
    // One over the rate is the mean distance above the lower bound. It serves as the yardstick for
    // errors in the bound and the mean, since a tolerance relative to the bound itself would
    // vanish for a bound at zero.
    const double scale = 1.0 / r.rate;
    std::vector<double> par{0.0, 0.0};
    ASSERT_EQ(expFit(DISSEQ.RateLow, {1, 2}, r.x, r.w, par), 0);
    EXPECT_NEAR(par[0], r.rate, 1e-12 * r.rate);
    EXPECT_NEAR(par[1], r.low, 1e-12 * scale);
    ASSERT_EQ(expFit(DISSEQ.MeanLow, {1, 2}, r.x, r.w, par), 0);
    // The mean is the bound plus one over the rate: rate 0.5 and bound 1 give 3.
    EXPECT_NEAR(par[0], r.low + scale, 1e-12 * scale);
    EXPECT_NEAR(par[1], r.low, 1e-12 * scale);
    par = {0.0, r.givenLow};
    ASSERT_EQ(expFit(DISSEQ.RateLow, {1}, r.x, r.w, par), 0);
    EXPECT_NEAR(par[0], r.rateForLow, 1e-12 * r.rateForLow);
    EXPECT_EQ(par[1], r.givenLow);
    // From here a parameter of the law is given and the bound is fitted, first at a given rate,
    // then at a given mean. The given value goes into position 1, and position 2 starts at 0.
    par = {r.givenRate, 0.0};
    ASSERT_EQ(expFit(DISSEQ.RateLow, {2}, r.x, r.w, par), 0);
    EXPECT_NEAR(par[1], r.lowForRate, 1e-12 * scale);
    par = {r.givenMean, 0.0};
    ASSERT_EQ(expFit(DISSEQ.MeanLow, {2}, r.x, r.w, par), 0);
    EXPECT_NEAR(par[1], r.lowForMean, 1e-11 * scale);
    EXPECT_EQ(par[0], r.givenMean);
  }
}

TEST_F(ExponentialLikelihoodFitTest, CountsEqualRepetitionAndABoundOnTheLowestValueIsAccepted) {
  const ExponentialMlReference& r = kExponentialMlReferences[0];
  std::vector<double> x, ones;
  for (std::size_t i = 0; i < r.x.size(); ++i) {
    // Unrolls the counts: a value of weight 3 becomes three entries of weight 1. Weights must be
    // whole numbers, because the cast cuts off fractions.
    for (int k = 0; k < static_cast<int>(r.w[i]); ++k) {
      x.push_back(r.x[i]);
      ones.push_back(1.0);
    }
  }
  // The given bound lies on the first value, the lowest one. The exponential density is finite at
  // its bound, so a distance of zero is allowed here and adds nothing to the sum of distances.
  std::vector<double> counted{0.0, r.x[0]}, repeated{0.0, r.x[0]};
  ASSERT_EQ(expFit(DISSEQ.RateLow, {1}, r.x, r.w, counted), 0);
  ASSERT_EQ(expFit(DISSEQ.RateLow, {1}, x, ones, repeated), 0);
  EXPECT_NEAR(counted[0], repeated[0], 1e-13 * repeated[0]);
  // Maximum likelihood puts a free bound on the lowest observation, so giving that very bound must
  // lead to the rate of the two-parameter reference.
  EXPECT_NEAR(counted[0], r.rate, 1e-12 * r.rate);
}

TEST_F(ExponentialLikelihoodFitTest, DataThatCannotBeFittedAreRefused) {
  struct Case {
    int seq;
    std::vector<int> list;
    std::vector<double> x, w, par;
    const char* text;
  };
  // In the second row the given mean 4.0 equals the largest of 1, 2 and 4 and is still refused, so
  // the upper limit does not count as inside. In the last row each distance from the bound 3.0 is
  // zero, and a rate of one over the mean distance does not exist; a bound on the lowest value is
  // accepted only when some other value lies above it.
  const Case cases[] = {
      {DISSEQ.RateLow,
       {1},
       {1.0, 2.0},
       {1, 1},
       {0.0, 1.5},
       "Cannot fit since a fractile: 1.0 is less than lower bound: 1.5"},
      {DISSEQ.MeanLow,
       {2},
       {1.0, 2.0, 4.0},
       {1, 1, 1},
       {4.0, 0.0},
       "Cannot fit since mean value: 4.0 is outside data set limits: [1.0,4.0]"},
      {DISSEQ.RateLow, {2}, {1.0, 2.0}, {1, 1}, {0.0, 0.0}, "Cannot fit since rate: 0.0 is not positive"},
      // One observation, or all weight on the lowest value: no lower bound.
      {DISSEQ.RateLow,
       {1, 2},
       {3.0},
       {2},
       {0.0, 0.0},
       "Cannot fit the lower bound of the Exponential distribution: all observations are equal"},
      {DISSEQ.MeanLow,
       {1, 2},
       {3.0, 3.0},
       {1, 1},
       {0.0, 0.0},
       "Cannot fit the lower bound of the Exponential distribution: all observations are equal"},
      {DISSEQ.RateLow,
       {1},
       {3.0, 3.0},
       {1, 1},
       {0.0, 3.0},
       "Cannot fit the Exponential distribution: all observations lie on the lower bound"},
  };
  for (const auto& c : cases) {
    std::vector<double> par = c.par;
    // Cleared for each row, as the whole text is compared and not just a part of it.
    testing_support::issued().clear();
    EXPECT_EQ(expFit(c.seq, c.list, c.x, c.w, par), 1) << c.text;
    EXPECT_EQ(fittest::issuedText(), c.text);
    EXPECT_EQ(par, c.par) << c.text;
  }
}

}  // namespace
}  // namespace kestra
