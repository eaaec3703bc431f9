// Maximum-likelihood fit of the Gumbel distribution: against SciPy
// (data/gumbel_ml_references.inc, written by tools/gen_gumbel_ml_references.py):
// the negative log-likelihood at the fit no higher than at SciPy's, on data
// sets of 10, 100 and 10 000 observations (the last drawn by
// sample_generator.hpp), and the fits with one parameter given against
// minimize_scalar on the same likelihood; counts against repeated values; the
// refusals.
#include "distributions/fitting/likelihood/gumbel_likelihood_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "distributions/fitting/tests/likelihood_test_support.hpp"
#include "distributions/fitting/tests/sample_generator.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

#include "distributions/fitting/tests/data/gumbel_ml_references.inc"

// Each test hands gumFit a parameter sequence, the one-based positions of the parameters to fit
// and the data. par carries the given values in and the fitted ones out, and the return value is
// the status: 0 for a fit, 1 for a refusal. Fitted values are judged by gumbelNll, a likelihood
// written out here apart from the fitting code, and then by their distance from the stored
// references. The refusal test reads the message log as well, which has to be cleared before each
// call.
int gumFit(int seq, const std::vector<int>& list, const std::vector<double>& x, const std::vector<double>& w,
           std::vector<double>& par) {
  return fittest::twoParameterFit(GUMFT2, seq, list, x, w, par);
}

// Works on any record with x and w, so reference records and drawn samples share it. Alpha is an
// inverse scale and must be positive: a negative one makes the logarithm NaN, and the comparisons
// on the result then fail.
template <class Data>
double gumbelNll(const Data& r, double alpha, double b) {
  double f = 0.0;
  for (std::size_t i = 0; i < r.x.size(); ++i) {
    const double z = alpha * (r.x[i] - b);
    // Minus the log of alpha * exp(-z - exp(-z)), times the count. With alpha = 1, b = 0 and one
    // observation at 0 the term is 0 + 1 - 0 = 1.
    f += r.w[i] * (z + std::exp(-z) - std::log(alpha));
  }
  return f;
}

class GumbelLikelihoodFitTest : public testing_support::RegistryTest {};

TEST_F(GumbelLikelihoodFitTest, FitsAgreeWithSciPy) {
  constexpr double kSqrt6 = 2.449489742783178;
  for (const GumbelMlReference& r : kGumbelMlReferences) {
    // 1/Alpha is the law's unit of length. Tolerances on positions are multiples of it, so they
    // hold for data of any size and for a B near zero.
    const double scale = 1.0 / r.alpha;
    std::vector<double> par{0.0, 0.0};
    ASSERT_EQ(gumFit(DISSEQ.AlphaB, {1, 2}, r.x, r.w, par), 0);
    // One-sided on purpose: a lower value than SciPy's is a better fit and passes. The slack only
    // absorbs rounding.
    EXPECT_LE(gumbelNll(r, par[0], par[1]), r.nll + 1e-9 * std::abs(r.nll));
    // Looser than the likelihood check, because near its minimum the likelihood changes only with
    // the square of a parameter error.
    EXPECT_NEAR(par[0], r.alpha, 1e-4 * r.alpha);
    EXPECT_NEAR(par[1], r.b, 1e-4 * scale);
    // Mean-StD holds the same law.
    std::vector<double> moments{0.0, 0.0};
    ASSERT_EQ(gumFit(DISSEQ.MeanStD, {1, 2}, r.x, r.w, moments), 0);
    EXPECT_NEAR(moments[1], std::numbers::pi / (kSqrt6 * r.alpha), 1e-4 * scale);
    // The standard deviation given: Alpha follows, B is searched.
    par = {0.0, r.givenSd};
    ASSERT_EQ(gumFit(DISSEQ.MeanStD, {1}, r.x, r.w, par), 0);
    // The standard deviation is pi / (sqrt(6) * Alpha), so a given one fixes Alpha: 1.2825 gives
    // about 1.
    const double alphaSd = std::numbers::pi / (kSqrt6 * r.givenSd);
    // The mean lies Euler's constant over Alpha above B. With Alpha = 1 and B = 2 it is 2.5772.
    EXPECT_NEAR(par[0], r.bForSd + std::numbers::egamma / alphaSd, 1e-6 * scale);
    // Exact equality: a parameter left out of the list must come back untouched.
    EXPECT_EQ(par[1], r.givenSd);
    // The mean given: Alpha is searched with B following.
    par = {r.givenMean, 0.0};
    ASSERT_EQ(gumFit(DISSEQ.MeanStD, {2}, r.x, r.w, par), 0);
    EXPECT_NEAR(par[1], std::numbers::pi / (kSqrt6 * r.alphaForMean), 1e-5 * scale);
  }
}

TEST_F(GumbelLikelihoodFitTest, ALargeSampleAgreesWithSciPy) {
  for (const GumbelSampleReference& r : kGumbelSampleReferences) {
    // The stored results belong to the data this seed and size produce, so a change in the
    // generator's output makes the references void.
    const fittest::Sample s =
        fittest::drawSample(fittest::SampleLaw::Gumbel, r.seed, r.n, kGumbelLaw[0], kGumbelLaw[1], 0.0);
    std::vector<double> par{0.0, 0.0};
    ASSERT_EQ(gumFit(DISSEQ.AlphaB, {1, 2}, s.x, s.w, par), 0);
    EXPECT_LE(gumbelNll(s, par[0], par[1]), r.nll + 1e-9 * std::abs(r.nll));
    EXPECT_NEAR(par[0], r.alpha, 1e-5 * r.alpha);
    EXPECT_NEAR(par[1], r.b, 1e-5 / r.alpha);
  }
}

TEST_F(GumbelLikelihoodFitTest, CountsFitAsRepeatedValues) {
  for (const GumbelMlReference& r : kGumbelMlReferences) {
    fittest::Sample counted{r.x, r.w};
    const fittest::Sample repeated = fittest::repeatedValues(counted);
    // Both parameters, and B with Alpha given.
    for (const std::vector<int>& list : {std::vector<int>{1, 2}, std::vector<int>{2}}) {
      // Alpha is an input only for the list {2}; with {1, 2} the fit overwrites it.
      std::vector<double> a{r.alpha, 0.0}, b{r.alpha, 0.0};
      ASSERT_EQ(gumFit(DISSEQ.AlphaB, list, counted.x, counted.w, a), 0);
      ASSERT_EQ(gumFit(DISSEQ.AlphaB, list, repeated.x, repeated.w, b), 0);
      const double f = gumbelNll(counted, a[0], a[1]);
      // Both parameter sets are measured on the counted data, so the difference shows the
      // parameters alone and not another order of summation.
      EXPECT_NEAR(gumbelNll(counted, b[0], b[1]), f, 1e-12 * std::abs(f));
      EXPECT_NEAR(b[0], a[0], 1e-6 * a[0]);
      EXPECT_NEAR(b[1], a[1], 1e-6 / a[0]);
    }
  }
}

TEST_F(GumbelLikelihoodFitTest, DataThatCannotBeFittedAreRefused) {
  struct Case {
    int seq;
    std::vector<int> list;
    std::vector<double> x, w, par;
    const char* text;
  };
  const Case cases[] = {
      {DISSEQ.AlphaB, {2}, {1.0, 2.0}, {1, 1}, {-1.0, 0.0}, "Cannot fit since parameter Alpha= -1.0 <= 0"},
      {DISSEQ.MeanStD, {1}, {1.0, 2.0}, {1, 1}, {0.0, 0.0}, "Cannot fit since parameter Stand-Dev= 0.0 <= 0"},
      {DISSEQ.MeanCoV,
       {1},
       {1.0, 2.0},
       {1, 1},
       {0.0, -2.0},
       "Cannot fit since parameter Coef-of-Var= -2.0 <= 0"},
      {DISSEQ.AlphaB,
       {1, 2},
       {4.0, 4.0},
       {1, 3},
       {0.0, 0.0},
       "Cannot fit the Gumbel distribution: all observations are equal"},
      {DISSEQ.AlphaB,
       {1, 2},
       {4.0},
       {1},
       {0.0, 0.0},
       "Cannot fit the Gumbel distribution: all observations are equal"},
  };
  for (const auto& c : cases) {
    std::vector<double> par = c.par;
    // Messages of the case before would otherwise be part of the text compared below.
    testing_support::issued().clear();
    EXPECT_EQ(gumFit(c.seq, c.list, c.x, c.w, par), 1) << c.text;
    EXPECT_EQ(fittest::issuedText(), c.text);
    // A refusal must leave the caller's parameters as they were.
    EXPECT_EQ(par, c.par) << c.text;
  }
}

}  // namespace
}  // namespace kestra
