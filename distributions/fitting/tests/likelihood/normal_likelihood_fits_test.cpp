// Maximum-likelihood fits of the Normal and the Onesi-Normal: against SciPy
// (data/normal_ml_references.inc, written by tools/gen_normal_ml_references.py)
// on data of 10 and 100 counted observations, on a seeded sample of 10 000
// (sample_generator.hpp) and on data near 1e8 with a spread of 1; counts
// equal repetition; the refusals of data that cannot be fitted.
#include "distributions/fitting/likelihood/normal_likelihood_fits.hpp"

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

#include "distributions/fitting/tests/data/normal_ml_references.inc"

// One table of references serves both laws: normalReferences joins the written data sets with the
// drawn samples, and mlFit picks the fit by Law. For each set the main test fits both parameters,
// then holds one at a reference value and fits the other. par is reused between these calls, so it
// is reset wherever an entry serves as input. The other tests compare counted with expanded data
// and check that refusals give the exact message and leave par alone.
enum class Law { Normal, Onesi };

int mlFit(Law law, int seq, std::vector<int> list, const std::vector<double>& x, const std::vector<double>& w,
          std::vector<double>& par) {
  // Both fits must keep the same signature, or the conditional expression has no common type.
  return fittest::twoParameterFit(law == Law::Normal ? NORFT2 : ONSFT2, seq, std::move(list), x, w, par);
}

// The written data sets and the drawn samples, alike.
std::vector<NormalMlReference> normalReferences() {
  std::vector<NormalMlReference> all(std::begin(kNormalMlReferences), std::end(kNormalMlReferences));
  for (const NormalSampleReference& s : kNormalSampleReferences) {
    fittest::Sample d =
        fittest::drawSample(fittest::SampleLaw::Normal, s.seed, s.n, kNormalLaw[0], kNormalLaw[1], 0.0);
    // The fields are filled by position, so this order must follow the declaration of
    // NormalMlReference. The sample's vectors are moved out, and d is not used afterwards.
    all.push_back({std::move(d.x), std::move(d.w), s.mean, s.sd, s.givenMean, s.sdForGivenMean, s.givenCov,
                   s.meanForGivenCov, s.sigma, s.low});
  }
  return all;
}

class NormalLikelihoodFitsTest : public testing_support::RegistryTest {};

TEST_F(NormalLikelihoodFitsTest, FitsAgreeWithSciPy) {
  for (const NormalMlReference& r : normalReferences()) {
    const double sd = r.sd;
    std::vector<double> par{0.0, 0.0};
    ASSERT_EQ(mlFit(Law::Normal, DISSEQ.MeanStD, {1, 2}, r.x, r.w, par), 0);
    // The first term covers data far from zero, the second a mean near zero. For a mean of 1e8 and
    // a deviation of 1 the tolerance is about 1e-4.
    EXPECT_NEAR(par[0], r.mean, 1e-12 * std::abs(r.mean) + 1e-13 * sd);
    EXPECT_NEAR(par[1], r.sd, 1e-9 * sd);
    par = {r.givenMean, 0.0};
    ASSERT_EQ(mlFit(Law::Normal, DISSEQ.MeanStD, {2}, r.x, r.w, par), 0);
    EXPECT_EQ(par[0], r.givenMean);
    // About a given mean m the best deviation is sqrt(sd^2 + (mean - m)^2): a deviation of 3 with
    // m off by 4 gives 5.
    EXPECT_NEAR(par[1], r.sdForGivenMean, 1e-7 * sd);
    par = {0.0, 0.0};
    ASSERT_EQ(mlFit(Law::Normal, DISSEQ.MeanCoV, {1, 2}, r.x, r.w, par), 0);
    // The coefficient is taken over the absolute mean, so it stays positive for data with a
    // negative mean.
    EXPECT_NEAR(par[1], r.sd / std::abs(r.mean), 1e-9 * sd / std::abs(r.mean));
    // With the coefficient given the deviation is tied to the mean, so the fitted mean is in
    // general not the average of the data.
    par = {0.0, r.givenCov};
    ASSERT_EQ(mlFit(Law::Normal, DISSEQ.MeanCoV, {1}, r.x, r.w, par), 0);
    EXPECT_NEAR(par[0], r.meanForGivenCov, 1e-6 * sd);
    EXPECT_EQ(par[1], r.givenCov);
    par = {0.0, 0.0};
    ASSERT_EQ(mlFit(Law::Onesi, DISSEQ.SigmaLow, {1, 2}, r.x, r.w, par), 0);
    EXPECT_NEAR(par[0], r.sigma, 1e-9 * r.sigma);
    // The second term is needed for data near 1e8 with a spread of 1: there 1e-9 * sigma is
    // smaller than the gap between neighbouring doubles, about 1.5e-8, while 1e-15 * 1e8 allows
    // 1e-7.
    EXPECT_NEAR(par[1], r.low, 1e-9 * r.sigma + 1e-15 * std::abs(r.low));
    // Mean-Low holds the same law by its mean; given either parameter, the
    // other comes back.
    ASSERT_EQ(mlFit(Law::Onesi, DISSEQ.MeanLow, {1, 2}, r.x, r.w, par), 0);
    // The mean lies sigma * sqrt(2 / pi) above the bound: sigma = 1 and low = 0 give 0.798.
    const double mean = r.low + r.sigma * std::sqrt(2.0 / std::numbers::pi);
    EXPECT_NEAR(par[0], mean, 1e-9 * r.sigma + 1e-15 * std::abs(mean));
    // The mean computed from the reference law goes in as the given value, so the fit has to lead
    // back to the bound of that same law.
    par = {mean, 0.0};
    ASSERT_EQ(mlFit(Law::Onesi, DISSEQ.MeanLow, {2}, r.x, r.w, par), 0);
    EXPECT_NEAR(par[1], r.low, 1e-8 * r.sigma + 1e-15 * std::abs(r.low));
    par = {r.sigma, 0.0};
    ASSERT_EQ(mlFit(Law::Onesi, DISSEQ.SigmaLow, {2}, r.x, r.w, par), 0);
    EXPECT_NEAR(par[1], r.low, 1e-9 * r.sigma + 1e-15 * std::abs(r.low));
  }
}

TEST_F(NormalLikelihoodFitsTest, CountsEqualRepetition) {
  const NormalMlReference& r = kNormalMlReferences[0];
  std::vector<double> x, ones;
  for (std::size_t i = 0; i < r.x.size(); ++i) {
    // The cast drops any fraction, so the weights of this set have to be whole numbers. A weight
    // of 2 yields two copies, a weight of 0 none.
    for (int k = 0; k < static_cast<int>(r.w[i]); ++k) {
      x.push_back(r.x[i]);
      ones.push_back(1.0);
    }
  }
  // The second parameter is a deviation in one sequence and a ratio in the other, so its tolerance
  // below is relative.
  for (const int seq : {DISSEQ.MeanStD, DISSEQ.MeanCoV}) {
    std::vector<double> counted{0.0, 0.0}, repeated{0.0, 0.0};
    ASSERT_EQ(mlFit(Law::Normal, seq, {1, 2}, r.x, r.w, counted), 0);
    ASSERT_EQ(mlFit(Law::Normal, seq, {1, 2}, x, ones, repeated), 0);
    EXPECT_NEAR(counted[0], repeated[0], 1e-13 * std::abs(repeated[0]));
    EXPECT_NEAR(counted[1], repeated[1], 1e-12 * std::abs(repeated[1]));
  }
}

TEST_F(NormalLikelihoodFitsTest, DataThatCannotBeFittedAreRefused) {
  struct Case {
    Law law;
    int seq;
    std::vector<int> list;
    std::vector<double> x, w, par;
    const char* text;
  };
  // Equal values are tried with unequal counts, at 1e8 and as a single observation, where a
  // rounded variance could differ from zero. The values -1 and 1 average to exactly 0, so the
  // coefficient would divide by zero, whether that mean is fitted or given.
  const Case cases[] = {
      {Law::Normal,
       DISSEQ.MeanStD,
       {1, 2},
       {5.0, 5.0, 5.0},
       {1, 2, 1},
       {0, 0},
       "All observations are equal: the standard deviation cannot be fitted"},
      {Law::Normal,
       DISSEQ.MeanStD,
       {1, 2},
       {1e8, 1e8},
       {1, 1},
       {0, 0},
       "All observations are equal: the standard deviation cannot be fitted"},
      {Law::Normal,
       DISSEQ.MeanStD,
       {1, 2},
       {7.0},
       {1},
       {0, 0},
       "All observations are equal: the standard deviation cannot be fitted"},
      {Law::Normal,
       DISSEQ.MeanCoV,
       {1, 2},
       {-1.0, 1.0},
       {1, 1},
       {0, 0},
       "Cannot return Coef-of-Var since Mean is estimated as zero"},
      {Law::Normal,
       DISSEQ.MeanCoV,
       {2},
       {-1.0, 1.0},
       {1, 1},
       {0, 0},
       "Cannot return Coef-of-Var since the given Mean is zero"},
      {Law::Onesi,
       DISSEQ.SigmaLow,
       {1, 2},
       {7.0},
       {2},
       {0, 0},
       "All weight lies on the lowest observation: the lower bound cannot be fitted"},
      {Law::Onesi,
       DISSEQ.SigmaLow,
       {1},
       {3.0, 3.0},
       {1, 1},
       {0, 3.0},
       "All observations lie on the lower bound: Sigma cannot be fitted"},
  };
  for (const auto& c : cases) {
    std::vector<double> par = c.par;
    // The log gathers messages across calls, and the comparison below is with the whole text.
    testing_support::issued().clear();
    EXPECT_EQ(mlFit(c.law, c.seq, c.list, c.x, c.w, par), 1) << c.text;
    EXPECT_EQ(fittest::issuedText(), c.text);
    // The case's own par is the untouched copy; the call worked on the local one.
    EXPECT_EQ(par, c.par) << c.text;
  }
}

}  // namespace
}  // namespace kestra
