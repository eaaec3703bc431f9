// Gumbel least-squares fit: points exactly on a known law give it back in
// every sequence and choice of fitted parameters (both signs of the mean for
// a given coefficient of variation), both parameters of scattered points as
// NumPy's weighted polyfit of the reduced variates on the values
// (tools/gen_gumbel_ls_references.py), refusals with their texts.
#include "distributions/fitting/least_squares/gumbel_least_squares_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

const std::vector<double> kGumP{0.05, 0.2, 0.4, 0.6, 0.8, 0.95};
// These are the standard normal quantiles of kGumP, entry by entry: 0.05 gives -1.6449. The
// points, variates and weights are matched by position, so the two tables must keep the same order
// and length.
const std::vector<double> kGumV{-1.6448536269514729, -0.8416212335729142, -0.2533471031357997,
                                0.2533471031357997,  0.8416212335729143,  1.6448536269514722};
constexpr double kEuler = 0.5772156649015329;
// The standard deviation of a Gumbel law is this factor, about 1.2825, divided by alpha; its mean
// is b + kEuler / alpha.
const double kPiRoot6 = 3.141592653589793 / std::sqrt(6.0);

class GumbelLeastSquaresTest : public testing_support::RegistryTest {};

// Inverts F(x) = exp(-exp(-alpha (x - b))) at each probability. For alpha 0.8, b 3 and p 0.05, -ln
// p is 2.9957 and its logarithm 1.0972, so x = 3 - 1.0972 / 0.8 = 1.6285. A positive alpha makes
// the points rise with p.
std::vector<double> gumbelPoints(double alpha, double b) {
  std::vector<double> x;
  for (const double p : kGumP) x.push_back(b - std::log(-std::log(p)) / alpha);
  return x;
}

TEST_F(GumbelLeastSquaresTest, ExactPointsGiveBackTheirLaw) {
  const std::vector<double> w(kGumP.size(), 1.0 / 6.0);
  struct Case {
    int seq;
    std::vector<int> list;
    double alpha, b;
    std::vector<double> start;
  };
  // For alpha 0.8 and b 3 this gives a mean of 3.7215 and a standard deviation of 1.6032.
  const auto moments = [](double a, double b) { return std::vector<double>{b + kEuler / a, kPiRoot6 / a}; };
  // The magnitude of the mean keeps the coefficient positive: b = -9 gives a mean of -8.2785 and a
  // coefficient of 0.1937.
  const auto cov = [&](double a, double b) {
    const auto m = moments(a, b);
    return std::vector<double>{m[0], m[1] / std::fabs(m[0])};
  };
  // Each fitted parameter starts away from its true value, so returning the input unchanged would
  // fail. In the row with b = -9 the mean starts at +1, so its sign has to come from the points.
  const std::vector<Case> cases = {
      {DISSEQ.AlphaB, {1, 2}, 0.8, 3.0, {1.0, 0.0}},  {DISSEQ.AlphaB, {1}, 0.8, 3.0, {1.0, 3.0}},
      {DISSEQ.AlphaB, {2}, 0.8, 3.0, {0.8, 0.0}},     {DISSEQ.MeanStD, {1, 2}, 0.8, 3.0, {1.0, 1.0}},
      {DISSEQ.MeanStD, {1}, 0.8, 3.0, {1.0, 0.0}},    {DISSEQ.MeanStD, {2}, 0.8, 3.0, {0.0, 1.0}},
      {DISSEQ.MeanCoV, {1, 2}, 0.8, 3.0, {1.0, 1.0}}, {DISSEQ.MeanCoV, {1}, 0.8, 3.0, {1.0, 0.0}},
      {DISSEQ.MeanCoV, {1}, 0.8, -9.0, {1.0, 0.0}},   {DISSEQ.MeanCoV, {2}, 0.8, 3.0, {0.0, 1.0}},
  };
  for (const Case& c : cases) {
    const std::vector<double> x = gumbelPoints(c.alpha, c.b);
    std::vector<double> truth{c.alpha, c.b};
    if (c.seq == DISSEQ.MeanStD) truth = moments(c.alpha, c.b);
    if (c.seq == DISSEQ.MeanCoV) truth = cov(c.alpha, c.b);
    // The list counts parameters from 1, so 2 - list[0] is the zero-based index of the parameter
    // not fitted: fitting 1 gives index 1, fitting 2 gives index 0.
    std::vector<double> par = c.start;
    // The given parameter takes its true value.
    if (c.list.size() == 1)
      par[static_cast<size_t>(2 - c.list[0])] = truth[static_cast<size_t>(2 - c.list[0])];
    int status = -9;
    GUMFT1(c.seq, static_cast<int>(c.list.size()), c.list, x, kGumV, w, 6, par, status);
    ASSERT_EQ(status, 0) << c.seq << " " << c.list[0];
    // The tolerance is absolute up to magnitude 1 and relative above it, so a mean of -8.28 is
    // allowed 8.28e-12.
    EXPECT_NEAR(par[0], truth[0], 1e-12 * std::max(1.0, std::fabs(truth[0]))) << c.seq << " " << c.list[0];
    EXPECT_NEAR(par[1], truth[1], 1e-12 * std::max(1.0, std::fabs(truth[1]))) << c.seq << " " << c.list[0];
  }
}

TEST_F(GumbelLeastSquaresTest, ScatteredPointsAsNumpyPolyfit) {
  const std::vector<double> x{1.1, 2.3, 2.9, 3.8, 4.6, 6.4};
  // Unlike exact points, scattered ones make the result depend on the weights, which sum to 1. The
  // fitted line passes through the weighted means, 3.6222 for x and 0.6867 for the reduced
  // variate, so b = 3.6222 - 0.6867 / 0.79695 = 2.7606.
  const std::vector<double> w{1.0 / 9.0, 2.0 / 9.0, 1.0 / 9.0, 1.0 / 9.0, 3.0 / 9.0, 1.0 / 9.0};
  std::vector<double> par{1.0, 0.0};
  int status = -9;
  GUMFT1(DISSEQ.AlphaB, 2, std::vector<int>{1, 2}, x, kGumV, w, 6, par, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(par[0], 0.7969520863372268, 1e-13);
  EXPECT_NEAR(par[1], 2.7605776323547735, 1e-13);
}

TEST_F(GumbelLeastSquaresTest, RefusalsWithTheirTexts) {
  const std::vector<double> w(6, 1.0 / 6.0);
  const std::vector<double> up = gumbelPoints(0.8, 3.0);
  // Reversed, the values fall as the probability rises, so the fitted slope, which is alpha, would
  // be negative.
  const std::vector<double> down(up.rbegin(), up.rend());
  struct Case {
    int seq;
    std::vector<int> list;
    std::vector<double> x, par;
    std::string first;
  };
  // In the last row b = 100 lies far above all points, which end near 6.71. Each x - b is then
  // below -93 while the reduced variates average about 0.61, so the best slope through b would be
  // negative.
  const std::vector<Case> cases = {
      {DISSEQ.AlphaB, {2}, up, {-1.0, 0.0}, "Cannot fit since parameter Alpha="},
      {DISSEQ.MeanStD, {1}, up, {1.0, 0.0}, "Cannot fit since parameter Stand-Dev="},
      {DISSEQ.MeanCoV, {2}, up, {0.0, 1.0}, "Cannot fit since parameter Mean=0"},
      {DISSEQ.MeanCoV, {1}, up, {1.0, -1.0}, "Cannot fit since parameter Coef-of-Var="},
      {DISSEQ.AlphaB, {1, 2}, down, {1.0, 0.0}, "The Gumbel distribution does not provide"},
      {DISSEQ.AlphaB, {1}, up, {1.0, 100.0}, "Your fixed parameter is too far away"},
  };
  for (const Case& c : cases) {
    std::vector<double> par = c.par;
    // Messages left by the previous case would otherwise stand first and be compared in place of
    // this one's.
    testing_support::issued().clear();
    int status = -9;
    GUMFT1(c.seq, static_cast<int>(c.list.size()), c.list, c.x, kGumV, w, 6, par, status);
    EXPECT_EQ(status, 1) << c.first;
    ASSERT_FALSE(testing_support::allLines().empty()) << c.first;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the line is left open.
    EXPECT_EQ(testing_support::allLines()[0].rfind(c.first, 0), 0u) << testing_support::allLines()[0];
    // A refused call must leave the caller's parameters as they were.
    EXPECT_EQ(par, c.par);
  }
}

}  // namespace
}  // namespace kestra
