// Inverse Gaussian least-squares fit: points exactly on a known law (SciPy's
// invgauss.ppf at the probabilities of least_squares_test_support.hpp) give
// it back in every input sequence and choice of fitted parameters, with and
// without a fitted lower bound and for both signs of the mean at a given
// coefficient of variation; refusals with their texts.
#include "distributions/fitting/least_squares/inverse_gaussian_least_squares_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distributions/fitting/tests/least_squares_test_support.hpp"

namespace kestra {
namespace {

using fittest::ExactCase;

// Two table-driven tests share one set of standard fractiles and one routine, IGAFT1. The first
// moves the fractiles by a known lower bound, writes the same law in three input sequences and
// hands every row to fittest::expectLawBack. The second hands calls with one bad input each to
// fittest::expectRefused. Sequence numbers are read from DISSEQ inside the test bodies, because
// the registry assigns them at start-up.
class InverseGaussianLeastSquaresTest : public testing_support::RegistryTest {};

// invgauss.ppf(p, Ksi/Lambda, scale=Lambda) for Ksi 2, Lambda 3, Low 0.
const std::vector<double> kInvGauss{0.4853662158543627, 0.7180029684000662, 1.0266971096801276,
                                    1.512250663605367,  2.253125822882857,  3.3219344810638116,
                                    5.177395529298311};

// The lower bound is a pure shift: adding it to the fractiles for Low 0 leaves Ksi, Lambda and the
// standard deviation alone and moves the mean by the same amount. With -6 the points run from
// about -5.51 to -0.82, so the whole set is negative.
std::vector<double> shiftedBy(double low) {
  std::vector<double> x = kInvGauss;
  for (double& v : x) v += low;
  return x;
}

TEST_F(InverseGaussianLeastSquaresTest, ExactFractilesGiveBackTheirLaw) {
  constexpr double ksi = 2.0, lambda = 3.0, low = 1.0;
  // The variance is Ksi^3/Lambda = 8/3, so sd is about 1.633 for either shift. The mean is 3 for
  // Low 1 and -4 for Low -6, which gives coefficients of variation of about 0.544 and 0.408; the
  // latter divides by the absolute mean to stay positive.
  const double sd = ksi * std::sqrt(ksi / lambda), mean = low + ksi, meanN = -6.0 + ksi;
  const std::vector<double> x = shiftedBy(low), xn = shiftedBy(-6.0);
  const std::vector<double> kl{ksi, lambda, low}, ms{mean, sd, low}, mc{mean, sd / mean, low};
  // The row keeps a pointer to its points, so x and xn must outlive the table.
  struct Row {
    ExactCase c;
    const std::vector<double>* x;
  };
  // List entries count parameters from one, so {3} fits the lower bound. Tolerances follow the
  // search: about 1e-6 for one parameter, wider for nested searches, widest when Low is fitted
  // with both others.
  const std::vector<Row> rows = {
      {{"ksi, lambda", DISSEQ.KsiLambLow, {1, 2}, kl, {1.0, 1.0, 0.0}, 1e-4}, &x},
      {{"ksi", DISSEQ.KsiLambLow, {1}, kl, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"lambda", DISSEQ.KsiLambLow, {2}, kl, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"ksi, lambda, low", DISSEQ.KsiLambLow, {1, 2, 3}, kl, {1.0, 1.0, 0.0}, 5e-3}, &x},
      {{"low", DISSEQ.KsiLambLow, {3}, kl, {1.0, 1.0, 0.0}, 1e-5}, &x},
      {{"mean, sd", DISSEQ.MeanStDLow, {1, 2}, ms, {1.0, 1.0, 0.0}, 1e-4}, &x},
      {{"mean at a sd", DISSEQ.MeanStDLow, {1}, ms, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"sd at a mean", DISSEQ.MeanStDLow, {2}, ms, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean, cov", DISSEQ.MeanCoVLow, {1, 2}, mc, {1.0, 1.0, 0.0}, 1e-4}, &x},
      {{"cov at a mean", DISSEQ.MeanCoVLow, {2}, mc, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean at a cov", DISSEQ.MeanCoVLow, {1}, mc, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"negative mean at a cov",
        DISSEQ.MeanCoVLow,
        {1},
        {meanN, sd / std::fabs(meanN), -6.0},
        {1.0, 1.0, 0.0},
        1e-6},
       &xn},
      {{"low at a mean", DISSEQ.MeanStDLow, {3}, ms, {1.0, 1.0, 0.0}, 1e-4}, &x},
  };
  for (const Row& r : rows) fittest::expectLawBack(IGAFT1, r.c, *r.x);
}

TEST_F(InverseGaussianLeastSquaresTest, BadDataAndGivenValuesAreRefused) {
  const double nan = std::nan("");
  const std::vector<double> x{1.0, 2.0}, v{-1.0, 1.0};
  // The bad value sits in a parameter that is not fitted: list {2} leaves Ksi = -1 as given. A
  // zero mean comes with Low -1, so it lies above the bound and the undefined coefficient of
  // variation is the sole fault. Low 1 equals the smallest value, which shows that the bound must
  // be strictly below the data.
  const std::vector<fittest::BadCall> bad = {
      {IGAFT1, DISSEQ.KsiLambLow, {2}, x, v, {-1.0, 1.0, 0.0}, "Cannot fit since parameter K="},
      {IGAFT1, DISSEQ.KsiLambLow, {1}, x, v, {1.0, 0.0, 0.0}, "Cannot fit since parameter Lambda="},
      {IGAFT1, DISSEQ.MeanStDLow, {1}, x, v, {1.0, -1.0, 0.0}, "Cannot fit since parameter Stand-Dev="},
      {IGAFT1, DISSEQ.MeanCoVLow, {1}, x, v, {1.0, 0.0, 0.0}, "Cannot fit since parameter Coef-of-Var="},
      {IGAFT1, DISSEQ.MeanCoVLow, {2}, x, v, {0.0, 1.0, -1.0}, "since parameter M=0"},
      {IGAFT1, DISSEQ.KsiLambLow, {1, 2}, x, v, {1.0, 1.0, 1.0}, "Cannot fit since a fractile:"},
      {IGAFT1, DISSEQ.KsiLambLow, {1, 2, 3}, {1.0, nan}, v, {1.0, 1.0, 0.0}, "not all finite"},
      {IGAFT1, DISSEQ.KsiLambLow, {1, 2, 3}, {1.0}, {0.0}, {1.0, 1.0, 0.0}, "lower bound"},
      {IGAFT1, DISSEQ.KsiLambLow, {1, 2}, {}, {}, {1.0, 1.0, 0.0}, "no points"},
  };
  for (std::size_t i = 0; i < bad.size(); ++i) fittest::expectRefused(bad[i], i);
}

}  // namespace
}  // namespace kestra
