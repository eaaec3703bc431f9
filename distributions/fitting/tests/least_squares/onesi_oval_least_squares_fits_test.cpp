// Onesi-Normal and Oval least-squares fits: points exactly on a known law
// (SciPy's halfnorm.ppf and semicircular.ppf at the probabilities of
// least_squares_test_support.hpp) give it back for every choice of fitted
// parameters, with and without a fitted lower bound; refusals with their texts.
#include "distributions/fitting/least_squares/onesi_oval_least_squares_fits.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distributions/fitting/tests/least_squares_test_support.hpp"

namespace kestra {
namespace {

using fittest::ExactCase;

class OnesiOvalLeastSquaresTest : public testing_support::RegistryTest {};

// halfnorm.ppf(p, loc=1, scale=2): Sigma 2, Low 1, Mean = Low + Sigma sqrt(2/pi).
const std::vector<double> kHalfNormal{1.1254135558864278, 1.3782368525455848, 1.7706409328151356,
                                      2.348979500392163,  3.0728667789875797, 3.8790629418769127,
                                      4.919927969080108};
// semicircular.ppf(p, loc=3, scale=2): Mean 3, Scale 2.
const std::vector<double> kOval{1.3892327269597604, 1.8297251542384094, 2.3606169804189916, 3.0,
                                3.639383019581008,  4.170274845761591,  4.610767273040239};

TEST_F(OnesiOvalLeastSquaresTest, ExactFractilesGiveBackTheirLaw) {
  const double mean = 1.0 + 2.0 * std::sqrt(2.0 / 3.141592653589793);
  const std::vector<ExactCase> onesi = {
      {"sigma", DISSEQ.SigmaLow, {1}, {2.0, 1.0}, {1.0, 0.0}, 1e-9},
      {"sigma, low", DISSEQ.SigmaLow, {1, 2}, {2.0, 1.0}, {1.0, 0.0}, 1e-4},
      {"low at a sigma", DISSEQ.SigmaLow, {2}, {2.0, 1.0}, {1.0, 0.0}, 1e-5},
      {"mean", DISSEQ.MeanLow, {1}, {mean, 1.0}, {1.0, 0.0}, 1e-9},
      {"mean, low", DISSEQ.MeanLow, {1, 2}, {mean, 1.0}, {1.0, 0.0}, 1e-4},
      {"low at a mean", DISSEQ.MeanLow, {2}, {mean, 1.0}, {1.0, 0.0}, 1e-5},
  };
  for (const ExactCase& c : onesi) fittest::expectLawBack(ONSFT1, c, kHalfNormal);
  const std::vector<ExactCase> oval = {
      {"mean, scale", DISSEQ.MeanScale, {1, 2}, {3.0, 2.0}, {0.0, 1.0}, 1e-4},
      {"mean", DISSEQ.MeanScale, {1}, {3.0, 2.0}, {0.0, 1.0}, 1e-4},
      {"scale", DISSEQ.MeanScale, {2}, {3.0, 2.0}, {0.0, 1.0}, 1e-4},
  };
  for (const ExactCase& c : oval) fittest::expectLawBack(OVAFT1, c, kOval);
}

TEST_F(OnesiOvalLeastSquaresTest, TheOvalsSupportCoversEveryValue) {
  // Points that are not on an oval: the fitted support still holds them all.
  const std::vector<double> x{0.0, 0.2, 0.5, 1.0, 1.1, 1.9, 4.0};
  std::vector<double> par{0.0, 1.0};
  int status = -9;
  OVAFT1(DISSEQ.MeanScale, 2, std::vector<int>{1, 2}, x, fittest::kLsV, fittest::equalWeights(x.size()),
         static_cast<int>(x.size()), par, status);
  ASSERT_EQ(status, 0);
  EXPECT_LT(par[0] - par[1], x.front());
  EXPECT_GT(par[0] + par[1], x.back());
}

TEST_F(OnesiOvalLeastSquaresTest, BadDataAndGivenValuesAreRefused) {
  const double nan = std::nan("");
  const std::vector<double> x{1.0, 2.0}, v{-1.0, 1.0};
  const std::vector<fittest::BadCall> bad = {
      {ONSFT1, DISSEQ.SigmaLow, {2}, x, v, {-1.0, 0.0}, "Cannot fit since parameter Sigma="},
      {ONSFT1,
       DISSEQ.SigmaLow,
       {1},
       x,
       v,
       {1.0, 1.0},
       "Cannot fit since a fractile: 1.0 is less than lower bound: 1.0"},
      {ONSFT1, DISSEQ.MeanLow, {1, 2}, {1.0, nan}, v, {1.0, 0.0}, "not all finite"},
      {ONSFT1, DISSEQ.MeanLow, {1, 2}, {1.0}, {0.0}, {1.0, 0.0}, ""},
      {OVAFT1, DISSEQ.MeanScale, {1}, x, v, {0.0, 0.5}, "Cannot fit since parameter Scale="},
      {OVAFT1, DISSEQ.MeanScale, {1, 2}, {1.0}, {0.0}, {0.0, 1.0}, "two different values"},
      {OVAFT1, DISSEQ.MeanScale, {1, 2}, x, {nan, 1.0}, {0.0, 1.0}, "not all finite"},
      {OVAFT1, DISSEQ.MeanScale, {1, 2}, {}, {}, {0.0, 1.0}, "no points"},
  };
  for (std::size_t i = 0; i < bad.size(); ++i) fittest::expectRefused(bad[i], i);
}

}  // namespace
}  // namespace kestra
