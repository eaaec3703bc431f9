// The Normal least-squares fit on cumulative probabilities in both of its
// input sequences and each choice of fitted parameters, against NumPy and
// SciPy least squares; exact lines, the sign branch of a given coefficient of
// variation, and the refusals, which leave the parameters as they were.
#include "distributions/fitting/least_squares/normal_least_squares_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "distributions/fitting/tests/likelihood_test_support.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {
namespace {

#include "distributions/fitting/tests/data/setup_references.inc"

// The tests turn probabilities into standard normal fractiles here where needed, then fit the line
// x = Mean + SD v through lineFit, which completes the parameter list and calls NORFT1. Reference
// data, an exact line, a symmetric tie and refusals follow one another. DISLPV is given the
// logarithm of the probability, not the probability itself.
std::vector<double> fractilesOf(const std::vector<double>& p) {
  std::vector<double> v;
  for (const double q : p) v.push_back(DISLPV(std::log(q)));
  return v;
}

// A one-entry list is completed with the other parameter, {1} to {1, 2} and {2} to {2, 1}, so that
// the given one is named too. The number fitted must be taken before the resize, after which the
// size is 2 in either case. The list must not be empty, since its front is read.
int lineFit(int seq, std::vector<int> list, const std::vector<double>& x, const std::vector<double>& v,
            const std::vector<double>& w, std::vector<double>& par) {
  int status = -99;
  const int nfit = list.size() == 2 ? 2 : 1;
  list.resize(2, list.front() == 1 ? 2 : 1);
  NORFT1(seq, nfit, list, x, v, w, static_cast<int>(x.size()), par, status);
  return status;
}

class NormalLeastSquaresFitTest : public testing_support::RegistryTest {};

TEST_F(NormalLeastSquaresFitTest, AgreesWithLeastSquaresReferences) {
  for (const NormalLsReference& ref : kNormalLsReferences) {
    const std::vector<double> v = fractilesOf(ref.p);
    // Absolute tolerances on the data's scale (the 1e8 set keeps its digits);
    // the iterated references agree to about 1e-12 of it.
    const double scale = std::abs(ref.mean) + ref.sd;
    // Relative to the size of the values, not to their spread: for values near 1e8 rounding alone
    // moves the mean by about 1e-8. The standard deviation is held to its own size instead.
    const double tol = 1e-12 * scale;
    std::vector<double> par{0.0, 0.0};
    ASSERT_EQ(lineFit(DISSEQ.MeanStD, {1, 2}, ref.x, v, ref.w, par), 0);
    EXPECT_NEAR(par[0], ref.mean, tol);
    EXPECT_NEAR(par[1], ref.sd, 1e-9 * ref.sd);
    // The second entry is now an input: the slope is held at givenSd and the mean alone is fitted.
    par = {0.0, ref.givenSd};
    ASSERT_EQ(lineFit(DISSEQ.MeanStD, {1}, ref.x, v, ref.w, par), 0);
    EXPECT_NEAR(par[0], ref.meanForSd, 1e-10 * scale);
    par = {ref.givenMean, 1.0};
    ASSERT_EQ(lineFit(DISSEQ.MeanStD, {2}, ref.x, v, ref.w, par), 0);
    EXPECT_NEAR(par[1], ref.sdForMean, 1e-9 * ref.sd);

    par = {0.0, 0.0};
    // The same line in the other parameters, so the expected values are the earlier ones with SD
    // divided by the absolute mean.
    ASSERT_EQ(lineFit(DISSEQ.MeanCoV, {1, 2}, ref.x, v, ref.w, par), 0);
    EXPECT_NEAR(par[0], ref.mean, tol);
    EXPECT_NEAR(par[1], ref.sd / std::abs(ref.mean), 1e-9 * ref.sd / std::abs(ref.mean));
    // The given mean is the joint optimum, and at a joint minimum the best second parameter for
    // that mean is the jointly fitted one; no separate reference is needed.
    par = {ref.mean, 1.0};
    ASSERT_EQ(lineFit(DISSEQ.MeanCoV, {2}, ref.x, v, ref.w, par), 0);
    EXPECT_NEAR(par[1], ref.sd / std::abs(ref.mean), 1e-9 * ref.sd / std::abs(ref.mean));
    // Here the mean sets both the intercept and the slope, through SD = CoV |Mean|, so the result
    // differs from the free fit.
    par = {0.0, ref.givenCov};
    ASSERT_EQ(lineFit(DISSEQ.MeanCoV, {1}, ref.x, v, ref.w, par), 0);
    EXPECT_NEAR(par[0], ref.meanForCov, 1e-10 * scale);
  }
}

TEST_F(NormalLeastSquaresFitTest, PointsOnALineGiveItsInterceptAndSlope) {
  const std::vector<double> v{-1.5, -0.5, 0.25, 1.0, 2.0};
  std::vector<double> x;
  // The five values, 6.25 to 8, are exact in binary, so the small tolerances below leave room for
  // the fit's own rounding alone.
  for (const double t : v) x.push_back(7.0 + 0.5 * t);
  const std::vector<double> w(5, 0.2);
  std::vector<double> par{0.0, 0.0};
  ASSERT_EQ(lineFit(DISSEQ.MeanStD, {1, 2}, x, v, w, par), 0);
  EXPECT_NEAR(par[0], 7.0, 1e-14);
  EXPECT_NEAR(par[1], 0.5, 1e-14);
}

TEST_F(NormalLeastSquaresFitTest, AGivenCoefficientOfVariationPrefersThePositiveBranchOnATie) {
  // Values and fractiles symmetric about 0: both branches fit equally well.
  const std::vector<double> x{-2.0, -1.0, 1.0, 2.0}, v{-1.0, -0.3, 0.3, 1.0}, w(4, 0.25);
  // With sums of w x and w v both zero and weights adding to one, the two branches give Mean = +/-
  // c sxv / (1 + c^2 svv) with equal squares. Here sxv = 1.15 and svv = 0.545, so the means are
  // about 0.506 and -0.506.
  const double c = 0.5;
  double sxv = 0.0, svv = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    sxv += w[i] * x[i] * v[i];
    svv += w[i] * v[i] * v[i];
  }
  std::vector<double> par{0.0, c};
  ASSERT_EQ(lineFit(DISSEQ.MeanCoV, {1}, x, v, w, par), 0);
  EXPECT_NEAR(par[0], c * sxv / (1.0 + c * c * svv), 1e-15);
  EXPECT_GT(par[0], 0.0);
}

TEST_F(NormalLeastSquaresFitTest, RefusalsLeaveTheParameters) {
  struct Case {
    int seq;
    std::vector<int> list;
    std::vector<double> x, v, par;
    const char* said;
  };
  // In the last case the line is perfect, Mean 0 and SD 1, yet it has no coefficient of variation:
  // the refusal comes from the result and not from the input.
  const Case cases[] = {
      {DISSEQ.MeanStD, {2}, {1.0, 2.0}, {-1.0, 1.0}, {1.5, 0.0}, "Cannot fit since standard deviation: 0"},
      {DISSEQ.MeanCoV,
       {2},
       {1.0, 2.0},
       {-1.0, 1.0},
       {1.5, -1.0},
       "Cannot fit since coefficient of variation: -1"},
      // One point, or all fractiles equal: no line.
      {DISSEQ.MeanStD, {1, 2}, {1.0}, {0.3}, {4.0, 5.0}, "the data determine no straight line"},
      {DISSEQ.MeanCoV, {1, 2}, {1.0, 2.0}, {0.3, 0.3}, {4.0, 5.0}, "the data determine no straight line"},
      // Values all at the given Mean.
      {DISSEQ.MeanStD, {2}, {3.0, 3.0}, {-1.0, 1.0}, {3.0, 1.0}, "the data determine no straight line"},
      {DISSEQ.MeanCoV, {1, 2}, {-1.0, 1.0}, {-1.0, 1.0}, {4.0, 5.0}, "Mean is estimated as zero"},
  };
  for (const Case& c : cases) {
    // Text from the case before could otherwise satisfy the search below.
    testing_support::issued().clear();
    std::vector<double> par = c.par;
    const std::vector<double> w(c.x.size(), 1.0 / static_cast<double>(c.x.size()));
    EXPECT_EQ(lineFit(c.seq, c.list, c.x, c.v, w, par), 1) << c.said;
    // Exact comparison: a refused fit may not write even a partial result.
    EXPECT_EQ(par, c.par);
    std::string said = fittest::issuedText();
    // Runs of spaces shrink to one, so the expected texts do not depend on how numbers are padded:
    // "deviation:   0" is compared as "deviation: 0". std::unique only moves the kept characters
    // forward; the erase cuts off the rest.
    said.erase(std::unique(said.begin(), said.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
               said.end());
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace kestra
