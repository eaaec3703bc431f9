// Lognormal least-squares fit: points exactly on a known law (closed-form
// fractiles at SciPy's norm.ppf values) give it back in every input sequence
// and choice of fitted parameters, with and without a fitted lower bound and
// for both signs of the mean at a given coefficient of variation; Sigma and
// Mu of scattered points as NumPy's weighted polyfit of v on ln(x - Low)
// (tools/gen_lognormal_ls_references.py); refusals with their texts.
#include "distributions/fitting/least_squares/lognormal_least_squares_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distributions/fitting/tests/least_squares_test_support.hpp"

namespace kestra {
namespace {

using fittest::ExactCase;

// Points are generated from one law and fitted back through LGNFT1 in its three input sequences,
// then scattered points check the regression itself, and a last table checks refusals. The
// constants below feed both the generated points and the expected parameters, so a change to them
// carries through the first test; the regression test has its own data and fixed results.
class LognormalLeastSquaresTest : public testing_support::RegistryTest {};

constexpr double kSigma = 0.4, kMu = 1.0, kLow = 2.0;

// ln(x - Low) = Mu + Sigma v holds for each point, so v against ln(x - Low) is an exact straight
// line once Low is right. A fractile of 0 with Low 2 gives 2 + e, about 4.718.
std::vector<double> lognormalPoints(double low) {
  std::vector<double> x;
  for (const double v : fittest::kLsV) x.push_back(low + std::exp(kMu + kSigma * v));
  return x;
}

TEST_F(LognormalLeastSquaresTest, ExactFractilesGiveBackTheirLaw) {
  // The mean measured from Low, exp(1.08) or about 2.945; Low must be added to get the Mean
  // parameter. The standard deviation is about 1.227 whatever Low is, and expm1 keeps the digits
  // that exp(Sigma^2) - 1 would lose for a small Sigma.
  const double centre = std::exp(kMu + kSigma * kSigma / 2.0),
               sd = centre * std::sqrt(std::expm1(kSigma * kSigma));
  // One law in three forms. Mean is about 4.945 and the coefficient of variation about 0.248,
  // because it divides by the full mean, Low included, and not by the mean above Low.
  const std::vector<double> sm{kSigma, kMu, kLow}, ms{kLow + centre, sd, kLow},
      mc{kLow + centre, sd / (kLow + centre), kLow};
  const std::vector<double> x = lognormalPoints(kLow), x0 = lognormalPoints(0.0), xn = lognormalPoints(-6.0);
  const double meanN = -6.0 + centre;
  struct Row {
    ExactCase c;
    const std::vector<double>* x;
  };
  // Tolerances near rounding mark cases with a closed-form answer. A given coefficient of
  // variation shows the difference: with Low 0 it fixes Sigma by itself, as Sigma^2 = ln(1 +
  // CoV^2), and the row asks for 1e-12; with another Low, Sigma changes with the trial mean and
  // the row asks for 1e-6. Fitting Low along with both others is the loosest.
  const std::vector<Row> rows = {
      {{"sigma, mu", DISSEQ.SigmaMuLow, {1, 2}, sm, {1.0, 0.0, 0.0}, 1e-12}, &x},
      {{"sigma", DISSEQ.SigmaMuLow, {1}, sm, {1.0, 0.0, 0.0}, 1e-12}, &x},
      {{"mu", DISSEQ.SigmaMuLow, {2}, sm, {1.0, 0.0, 0.0}, 1e-12}, &x},
      {{"sigma, mu, low", DISSEQ.SigmaMuLow, {1, 2, 3}, sm, {1.0, 0.0, 0.0}, 2e-3}, &x},
      {{"low", DISSEQ.SigmaMuLow, {3}, sm, {1.0, 0.0, 0.0}, 1e-5}, &x},
      {{"mean, sd", DISSEQ.MeanStDLow, {1, 2}, ms, {1.0, 1.0, 0.0}, 1e-12}, &x},
      {{"sd at a mean", DISSEQ.MeanStDLow, {2}, ms, {1.0, 1.0, 0.0}, 1e-9}, &x},
      {{"mean at a sd", DISSEQ.MeanStDLow, {1}, ms, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean, sd, low", DISSEQ.MeanStDLow, {1, 2, 3}, ms, {1.0, 1.0, 0.0}, 2e-3}, &x},
      {{"low at a mean", DISSEQ.MeanStDLow, {3}, ms, {1.0, 1.0, 0.0}, 1e-4}, &x},
      {{"mean, cov", DISSEQ.MeanCoVLow, {1, 2}, mc, {1.0, 1.0, 0.0}, 1e-12}, &x},
      {{"cov at a mean", DISSEQ.MeanCoVLow, {2}, mc, {1.0, 1.0, 0.0}, 1e-9}, &x},
      {{"mean at a cov", DISSEQ.MeanCoVLow, {1}, mc, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean at a cov, low 0", DISSEQ.MeanCoVLow, {1}, {centre, sd / centre, 0.0}, {1.0, 1.0, 0.0}, 1e-12},
       &x0},
      {{"negative mean at a cov",
        DISSEQ.MeanCoVLow,
        {1},
        {meanN, sd / std::fabs(meanN), -6.0},
        {1.0, 1.0, 0.0},
        1e-6},
       &xn},
      {{"mean, cov, low", DISSEQ.MeanCoVLow, {1, 2, 3}, mc, {1.0, 1.0, 0.0}, 2e-3}, &x},
  };
  for (const Row& r : rows) fittest::expectLawBack(LGNFT1, r.c, *r.x);
}

TEST_F(LognormalLeastSquaresTest, SigmaAndMuAsNumpysWeightedPolyfit) {
  // The weights add up to one, and they are unequal so that a fit ignoring them would miss the
  // references.
  const std::vector<double> x{1.1, 2.3, 2.9, 3.8, 4.6, 6.4},
      w{1.0 / 9, 2.0 / 9, 1.0 / 9, 1.0 / 9, 3.0 / 9, 1.0 / 9};
  const std::vector<double> v{-1.6448536269514729, -0.8416212335729142, -0.2533471031357997,
                              0.2533471031357997,  0.8416212335729143,  1.6448536269514722};
  std::vector<double> par{1.0, 0.0, 0.5};
  int status = -9;
  // With v = a + b ln(x - Low), Sigma is 1/b and Mu is -a/b; here b is about 1.482 and a about
  // -1.346. Regressing ln(x - Low) on v instead would give another Sigma, as these points do not
  // lie on a line. Two parameters are fitted, so the third list entry names the given Low.
  LGNFT1(DISSEQ.SigmaMuLow, 2, std::vector<int>{1, 2, 3}, x, v, w, 6, par, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(par[0], 0.6746535044565025, 1e-13);
  EXPECT_NEAR(par[1], 0.9082499410280079, 1e-13);
  // A given parameter must come back bit for bit, hence no tolerance.
  EXPECT_EQ(par[2], 0.5);
}

TEST_F(LognormalLeastSquaresTest, BadDataAndGivenValuesAreRefused) {
  const double nan = std::nan("");
  const std::vector<double> x{1.0, 2.0}, v{-1.0, 1.0};
  // Low 1 equals the smallest value and would need ln(0). A mean of -1 with Low 0 lies below the
  // support, so no Sigma can produce it. The zero mean is paired with Low -1 to keep it above the
  // bound, leaving the coefficient of variation as the reason. One point cannot settle a fitted
  // lower bound.
  const std::vector<fittest::BadCall> bad = {
      {LGNFT1, DISSEQ.SigmaMuLow, {2}, x, v, {-1.0, 0.0, 0.0}, "Cannot fit since parameter Sigma="},
      {LGNFT1, DISSEQ.MeanStDLow, {1}, x, v, {1.0, 0.0, 0.0}, "Cannot fit sinc parameter Stand-Dev="},
      {LGNFT1, DISSEQ.MeanCoVLow, {1}, x, v, {1.0, -1.0, 0.0}, "Cannot fit since parameter Coef-of-Var="},
      {LGNFT1, DISSEQ.MeanCoVLow, {2}, x, v, {0.0, 1.0, -1.0}, "since parameter Mean=0"},
      {LGNFT1, DISSEQ.SigmaMuLow, {1, 2}, x, v, {1.0, 0.0, 1.0}, "Cannot fit since a fractile:"},
      {LGNFT1, DISSEQ.MeanStDLow, {2}, x, v, {-1.0, 1.0, 0.0}, "too far away"},
      {LGNFT1, DISSEQ.SigmaMuLow, {1, 2, 3}, {1.0, nan}, v, {1.0, 0.0, 0.0}, "not all finite"},
      {LGNFT1, DISSEQ.SigmaMuLow, {1, 2, 3}, {1.0}, {0.0}, {1.0, 0.0, 0.0}, "lower bound"},
      {LGNFT1, DISSEQ.SigmaMuLow, {1, 2}, {}, {}, {1.0, 0.0, 0.0}, "no points"},
  };
  for (std::size_t i = 0; i < bad.size(); ++i) fittest::expectRefused(bad[i], i);
}

}  // namespace
}  // namespace kestra
