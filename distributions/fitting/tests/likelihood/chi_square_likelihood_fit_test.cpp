// Maximum-likelihood fit of the Chi-square distribution: against SciPy
// (data/chi_square_ml_references.inc, written by
// tools/gen_chi_square_ml_references.py from the seeded samples of
// sample_generator.hpp): the negative log-likelihood at the fit no higher
// than at SciPy's, with both parameters and with the lower bound given; the
// fits with a parameter given against brentq and minimize_scalar on the same
// likelihood; counts against repeated values; the refusals.
#include "distributions/fitting/likelihood/chi_square_likelihood_fit.hpp"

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

#include "distributions/fitting/tests/data/chi_square_ml_references.inc"

// Runs CHIFT2 on a sample and returns its status. The list names the positions to fit, counted
// from 1; par carries the given values in and the result out. The status starts at -99, so a call
// that never sets it fails every check for 0 or 1.
int chiFit(int seq, std::vector<int> list, const fittest::Sample& s, std::vector<double>& par) {
  int status = -99;
  CHIFT2(seq, static_cast<int>(list.size()), list, s.x, s.w, static_cast<int>(s.x.size()), par, status);
  return status;
}

// Weighted negative log-likelihood, written out from the density so that a fit is judged by a
// formula of the test's own. With nu = 2, low = 0 and one value 2 of weight 1, the logarithm drops
// out and f = 1 + ln 2 = 1.693. Each value must lie above low: otherwise the logarithm is infinite
// or not a number, and a comparison with NaN fails the test.
double chiSquareNll(const fittest::Sample& s, double nu, double low) {
  double f = 0.0;
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    const double d = s.x[i] - low;
    f -= s.w[i] *
         ((nu / 2.0 - 1.0) * std::log(d) - d / 2.0 - nu / 2.0 * std::numbers::ln2 - std::lgamma(nu / 2.0));
  }
  return f;
}

// The sample is drawn again from its seed and size, so the stored references hold only while the
// generator gives the same values for the same seed. A change there calls for new references.
fittest::Sample chiSquareSampleOf(const ChiSquareMlReference& r) {
  return fittest::drawSample(fittest::SampleLaw::ChiSquare, r.seed, r.n, kChiSquareLaw[0], kChiSquareLaw[1],
                             0.0);
}

class ChiSquareLikelihoodFitTest : public testing_support::RegistryTest {};

TEST_F(ChiSquareLikelihoodFitTest, BothParametersAgreeWithSciPy) {
  for (const ChiSquareMlReference& r : kChiSquareMlReferences) {
    const fittest::Sample s = chiSquareSampleOf(r);
    std::vector<double> par{0.0, 0.0};
    ASSERT_EQ(chiFit(DISSEQ.DoFLow, {1, 2}, s, par), 0) << r.n;
    // One-sided on purpose: a fit that finds a lower minimum than the reference passes. The
    // absolute value keeps the margin positive when the negative log-likelihood itself is below
    // zero.
    EXPECT_LE(chiSquareNll(s, par[0], par[1]), r.nll + 1e-9 * std::abs(r.nll)) << r.n;
    // Looser than the check on the likelihood, because near a minimum the objective changes only
    // with the square of the parameter error: a small gap in the objective allows a much larger
    // one in the degrees of freedom.
    EXPECT_NEAR(par[0], r.nu, 1e-3 * r.nu) << r.n;
    std::vector<double> mean{0.0, 0.0};
    ASSERT_EQ(chiFit(DISSEQ.MeanLow, {1, 2}, s, mean), 0) << r.n;
    // The mean of the shifted law is the degrees of freedom plus the lower bound, so 5 degrees
    // above a bound of 2 mean 7. Both input sequences describe one law and must end at the same
    // optimum.
    EXPECT_NEAR(mean[0], par[0] + par[1], 1e-6 * mean[0]) << r.n;
  }
}

TEST_F(ChiSquareLikelihoodFitTest, OneParameterGivenAgreesWithSciPy) {
  for (const ChiSquareMlReference& r : kChiSquareMlReferences) {
    const fittest::Sample s = chiSquareSampleOf(r);
    std::vector<double> par{0.0, 0.0};
    ASSERT_EQ(chiFit(DISSEQ.DoFLow, {1}, s, par), 0);
    EXPECT_LE(chiSquareNll(s, par[0], 0.0), r.nll0 + 1e-9 * std::abs(r.nll0)) << r.n;
    EXPECT_NEAR(par[0], r.nu0, 1e-12 * r.nu0);
    // SciPy's own search stops some five digits in.
    EXPECT_NEAR(par[0], r.scipyNu0, 1e-4 * r.nu0);
    // Exact equality, since a given parameter must come back untouched and not recomputed.
    EXPECT_EQ(par[1], 0.0);
    // A bound other than zero, so that a fit which forgets to add it to the mean is caught: the
    // mean must exceed the degrees of freedom fitted at the same bound by exactly that 0.5.
    par = {0.0, 0.5};
    ASSERT_EQ(chiFit(DISSEQ.MeanLow, {1}, s, par), 0);
    std::vector<double> dof{0.0, 0.5};
    ASSERT_EQ(chiFit(DISSEQ.DoFLow, {1}, s, dof), 0);
    EXPECT_NEAR(par[0], dof[0] + 0.5, 1e-12 * par[0]);
    // Now the roles are swapped: position 1 is given and the lower bound is fitted. Its tolerance
    // is absolute, as a relative one would shrink to nothing for a bound near zero.
    par = {r.givenNu, 0.0};
    ASSERT_EQ(chiFit(DISSEQ.DoFLow, {2}, s, par), 0);
    EXPECT_NEAR(par[1], r.lowForNu, 1e-5);
    EXPECT_EQ(par[0], r.givenNu);
    par = {r.givenMean, 0.0};
    ASSERT_EQ(chiFit(DISSEQ.MeanLow, {2}, s, par), 0);
    EXPECT_NEAR(par[1], r.lowForMean, 1e-5);
    EXPECT_EQ(par[0], r.givenMean);
  }
}

TEST_F(ChiSquareLikelihoodFitTest, CountsFitAsRepeatedValues) {
  for (const ChiSquareMlReference& r : kChiSquareMlReferences) {
    if (r.n > 100) continue;
    const fittest::Sample s = chiSquareSampleOf(r);
    fittest::Sample repeated;
    for (std::size_t i = 0; i < s.x.size(); ++i) {
      // The cast drops any fraction, so the two samples are equivalent only for whole-number
      // weights. A value 3 of weight 2 becomes two entries 3 of weight 1.
      for (int k = 0; k < static_cast<int>(s.w[i]); ++k) {
        repeated.x.push_back(s.x[i]);
        repeated.w.push_back(1.0);
      }
    }
    for (const std::vector<int>& list : {std::vector<int>{1}, std::vector<int>{1, 2}}) {
      std::vector<double> counted{0.0, 0.0}, flat{0.0, 0.0};
      ASSERT_EQ(chiFit(DISSEQ.DoFLow, list, s, counted), 0);
      ASSERT_EQ(chiFit(DISSEQ.DoFLow, list, repeated, flat), 0);
      // Both fits are measured on the counted sample, so a difference can come only from the
      // parameters and not from summing the terms in another order.
      const double fc = chiSquareNll(s, counted[0], counted[1]);
      EXPECT_NEAR(chiSquareNll(s, flat[0], flat[1]), fc, 1e-9 * std::abs(fc));
      EXPECT_NEAR(flat[0], counted[0], 1e-4 * counted[0]);
    }
  }
}

TEST_F(ChiSquareLikelihoodFitTest, DataThatCannotBeFittedAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    int seq;
    std::vector<int> list;
    std::vector<double> x, w, par;
    const char* text;
  };
  // The first row sets the bound equal to the smallest observation: equality is refused too,
  // because the logarithm of x - low needs a positive distance. The fourth row has three
  // observations and a total weight of 4 but a single distinct value, which shows that different
  // values count here, not the number of entries.
  const Case cases[] = {
      {DISSEQ.DoFLow, {1}, {1.0, 2.0}, {1, 1}, {0.0, 1.0}, "Cannot fit since lower bound= 1.0 >= X(1) = 1.0"},
      {DISSEQ.DoFLow, {2}, {1.0, 2.0}, {1, 1}, {-2.0, 0.0}, "Cannot fit since Deg-of-Freed= -2.0 <= 0"},
      {DISSEQ.DoFLow,
       {1, 2},
       {4.0},
       {1},
       {0.0, 0.0},
       "Cannot fit the lower bound of the Chi-square distribution: it needs at least two different "
       "observations"},
      {DISSEQ.MeanLow,
       {1, 2},
       {4.0, 4.0, 4.0},
       {1, 2, 1},
       {0.0, 0.0},
       "Cannot fit the lower bound of the Chi-square distribution: it needs at least two different "
       "observations"},
      {DISSEQ.DoFLow,
       {1},
       {-1.0, 2.0},
       {1, 1},
       {0.0, 0.0},
       "Cannot fit since lower bound= 0.0 >= X(1) = -1.0"},
      {DISSEQ.DoFLow,
       {1, 2},
       {1.0, nan},
       {1, 1},
       {0.0, 0.0},
       "Cannot fit the Chi-square distribution: the observations are not all finite numbers"},
      {DISSEQ.DoFLow,
       {1},
       {1.0, inf},
       {1, 1},
       {0.0, 0.0},
       "Cannot fit the Chi-square distribution: the observations are not all finite numbers"},
  };
  for (const auto& c : cases) {
    fittest::Sample s{c.x, c.w};
    std::vector<double> par = c.par;
    // Messages pile up across calls; without clearing them the text compared below would still
    // hold that of the row before.
    testing_support::issued().clear();
    EXPECT_EQ(chiFit(c.seq, c.list, s, par), 1) << c.text;
    EXPECT_EQ(fittest::issuedText(), c.text);
    // A refusal must leave the parameters exactly as they were passed. The comparison works
    // because no row puts a NaN into par, which would not equal itself.
    EXPECT_EQ(par, c.par) << c.text;
  }
}

TEST_F(ChiSquareLikelihoodFitTest, EqualAndFarFromZeroDataEndWithFiniteParametersOrARefusal) {
  // Values around 1e8 that differ by at most 2: their squares, near 1e16, exceed 2^53, so a spread
  // computed from a difference of squares would lose its digits.
  const fittest::Sample tight{{1e8 - 1.0, 1e8 - 0.5, 1e8, 1e8 + 0.25, 1e8 + 1.0}, {1, 2, 1, 3, 1}};
  const fittest::Sample equal{{3.0, 3.0, 3.0}, {1, 2, 1}};
  for (const fittest::Sample* s : {&tight, &equal}) {
    for (const std::vector<int>& list : {std::vector<int>{1}, std::vector<int>{1, 2}}) {
      std::vector<double> par{0.0, 0.0};
      const int status = chiFit(DISSEQ.DoFLow, list, *s, par);
      // Either outcome is accepted, but the status must be one of the two; the parameters are
      // examined only after a fit that reports success.
      ASSERT_TRUE(status == 0 || status == 1);
      if (status == 0) {
        EXPECT_TRUE(std::isfinite(par[0]) && std::isfinite(par[1]));
        EXPECT_GT(par[0], 0.0);
      }
    }
  }
}

}  // namespace
}  // namespace kestra
