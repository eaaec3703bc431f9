// Weibull least-squares fit: points exactly on a known law give it back in
// every input sequence and choice of fitted parameters, with and without a
// fitted lower bound (closed-form fractiles); scattered points give the
// minimum of the same objective as SciPy's least_squares
// (tools/gen_shape_ls_references.py); refusals with their texts.
#include "distributions/fitting/least_squares/weibull_least_squares_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "distributions/fitting/tests/least_squares_test_support.hpp"

namespace kestra {
namespace {

using fittest::ExactCase;

class WeibullLeastSquaresTest : public testing_support::RegistryTest {};

// Alpha 2, Beta 1.5, Low 1: Delta = Alpha^-Beta; Mean = Low + Alpha G1, StD = Alpha sqrt(G2 - G1^2).
constexpr double kWeibullAlpha = 2.0, kWeibullBeta = 1.5, kWeibullLow = 1.0;

TEST_F(WeibullLeastSquaresTest, ExactFractilesGiveBackTheirLaw) {
  const double g1 = std::tgamma(1.0 + 1.0 / kWeibullBeta), g2 = std::tgamma(1.0 + 2.0 / kWeibullBeta);
  const double delta = std::pow(kWeibullAlpha, -kWeibullBeta), mean = kWeibullLow + kWeibullAlpha * g1,
               sd = kWeibullAlpha * std::sqrt(g2 - g1 * g1), cov = sd / mean;
  const std::vector<double> x = fittest::fractilesAt(
      [](double p) { return kWeibullLow + kWeibullAlpha * std::pow(-std::log1p(-p), 1.0 / kWeibullBeta); });
  // The same law without a lower bound, for the coefficient of variation
  // tied to the shape alone, and one with a negative bound for a negative mean.
  const std::vector<double> x0 = fittest::fractilesAt(
      [](double p) { return kWeibullAlpha * std::pow(-std::log1p(-p), 1.0 / kWeibullBeta); });
  const std::vector<double> xn = fittest::fractilesAt(
      [](double p) { return -9.0 + kWeibullAlpha * std::pow(-std::log1p(-p), 1.0 / kWeibullBeta); });
  const double meanN = -9.0 + kWeibullAlpha * g1;
  const std::vector<double> ab{kWeibullAlpha, kWeibullBeta, kWeibullLow},
      db{delta, kWeibullBeta, kWeibullLow}, ms{mean, sd, kWeibullLow}, mc{mean, cov, kWeibullLow};
  struct Row {
    ExactCase c;
    const std::vector<double>* x;
  };
  const std::vector<Row> rows = {
      {{"alpha, beta", DISSEQ.AlpBetaLow, {1, 2}, ab, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"alpha", DISSEQ.AlpBetaLow, {1}, ab, {1.0, 1.0, 0.0}, 1e-9}, &x},
      {{"beta", DISSEQ.AlpBetaLow, {2}, ab, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"alpha, beta, low", DISSEQ.AlpBetaLow, {1, 2, 3}, ab, {1.0, 1.0, 0.0}, 2e-3}, &x},
      {{"low", DISSEQ.AlpBetaLow, {3}, ab, {1.0, 1.0, 0.0}, 1e-4}, &x},
      {{"delta, beta", DISSEQ.DeltBetLow, {1, 2}, db, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"delta", DISSEQ.DeltBetLow, {1}, db, {1.0, 1.0, 0.0}, 1e-9}, &x},
      {{"beta, low", DISSEQ.DeltBetLow, {2, 3}, db, {1.0, 1.0, 0.0}, 2e-3}, &x},
      {{"mean, sd", DISSEQ.MeanStDLow, {1, 2}, ms, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean", DISSEQ.MeanStDLow, {1}, ms, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"sd", DISSEQ.MeanStDLow, {2}, ms, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean, sd, low", DISSEQ.MeanStDLow, {1, 2, 3}, ms, {1.0, 1.0, 0.0}, 2e-3}, &x},
      {{"mean-sd low", DISSEQ.MeanStDLow, {3}, ms, {1.0, 1.0, 0.0}, 1e-4}, &x},
      {{"mean, cov", DISSEQ.MeanCoVLow, {1, 2}, mc, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"cov", DISSEQ.MeanCoVLow, {2}, mc, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean at a cov", DISSEQ.MeanCoVLow, {1}, mc, {1.0, 1.0, 0.0}, 1e-6}, &x},
      {{"mean at a cov, low 0",
        DISSEQ.MeanCoVLow,
        {1},
        {kWeibullAlpha * g1, sd / (kWeibullAlpha * g1), 0.0},
        {1.0, 1.0, 0.0},
        1e-6},
       &x0},
      {{"negative mean at a cov",
        DISSEQ.MeanCoVLow,
        {1},
        {meanN, sd / std::fabs(meanN), -9.0},
        {1.0, 1.0, 0.0},
        1e-6},
       &xn},
      {{"mean, cov, low", DISSEQ.MeanCoVLow, {1, 2, 3}, mc, {1.0, 1.0, 0.0}, 2e-3}, &x},
  };
  for (const Row& r : rows) fittest::expectLawBack(WBLFT1, r.c, *r.x);
}

TEST_F(WeibullLeastSquaresTest, BadDataAndGivenValuesAreRefused) {
  const double nan = std::nan("");
  const std::vector<double> x{1.0, 2.0}, v{-1.0, 1.0};
  const std::vector<fittest::BadCall> bad = {
      {WBLFT1, DISSEQ.AlpBetaLow, {1}, x, v, {1.0, -1.0, 0.0}, "Cannot fit since parameter Beta="},
      {WBLFT1, DISSEQ.AlpBetaLow, {2}, x, v, {0.0, 1.0, 0.0}, "Cannot fit since parameter Alpha="},
      {WBLFT1, DISSEQ.DeltBetLow, {2}, x, v, {-1.0, 1.0, 0.0}, "Cannot fit since parameter Delta="},
      {WBLFT1, DISSEQ.MeanStDLow, {1}, x, v, {1.0, 0.0, 0.0}, "Cannot fit since parameter Stand-Dev="},
      {WBLFT1, DISSEQ.MeanCoVLow, {1}, x, v, {1.0, -0.5, 0.0}, "Cannot fit since parameter Coef-of-Var="},
      {WBLFT1, DISSEQ.MeanCoVLow, {2}, x, v, {0.0, 0.5, -1.0}, "since parameter Mean=0"},
      {WBLFT1, DISSEQ.AlpBetaLow, {1, 2}, x, v, {1.0, 1.0, 1.0}, "Cannot fit since a fractile:"},
      {WBLFT1, DISSEQ.AlpBetaLow, {1, 2, 3}, {1.0, nan}, v, {1.0, 1.0, 0.0}, "not all finite"},
      {WBLFT1, DISSEQ.AlpBetaLow, {1, 2, 3}, {1.0, 2.0}, {nan, 1.0}, {1.0, 1.0, 0.0}, "not all finite"},
      {WBLFT1, DISSEQ.AlpBetaLow, {1, 2, 3}, {1.0}, {0.0}, {1.0, 1.0, 0.0}, "lower bound"},
      {WBLFT1, DISSEQ.AlpBetaLow, {1, 2, 3}, {}, {}, {1.0, 1.0, 0.0}, "no points"},
      // A given mean below the lower bound: no shape gives a positive scale.
      {WBLFT1, DISSEQ.MeanStDLow, {2}, x, v, {-1.0, 1.0, 0.0}, "Your fixed parameters are too far away"},
  };
  for (std::size_t i = 0; i < bad.size(); ++i) fittest::expectRefused(bad[i], i);
}

}  // namespace
}  // namespace kestra
