// Least-squares fits on cumulative probabilities of the Gamma (K-Lambda-Low, Mean-StD-Low,
// Mean-CoV-Low) and Chi-square (DoF-Low, Mean-Low) distributions, with the calling convention of
// the type-1 fits.
#include "distributions/fitting/least_squares/gamma_chi_square_least_squares_fits.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "distributions/computation_parameters.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/least_squares/lower_bound_least_squares.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {
namespace {

// The degrees of freedom at the lower bound PAR(2): searched when position 1
// is listed (from 1, above 0), else the given ones (DoF-Low) or those of the
// given mean (Mean-Low).
void CHIF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const std::size_t n = points(NDAT);
  const bool meanLow = INSEQ == DISSEQ.MeanLow;
  const double low = PAR[1];
  if (!listed(NFIT, LISTA, 1)) return;
  // A value on the bound is refused too: its probability would be zero, which has no finite normal
  // deviate.
  if (!(X[0] > low)) return refuseBoundAtLowest(low, X[0], ISTAT);
  const LineSearch s = positiveSearch(1e-8, 1.0);
  FitMinState record{};
  double nu = 0.0, f = 0.0;
  const auto squares = [&](double t) {
    if (!(t > 0.0)) return kUndefinedLikelihood;
    return weightedSquares(X, V, W, n, [&](double x, double& v, int& st) { CHIZTV(t, low, x, v, st); });
  };
  if (!searchLine(s, record, squares, nu, f)) {
    return refuseFit("The Chi-square distribution does not provide", "a useful fit for this dataset", ISTAT);
  }
  // The mean lies Nu above the bound, so Nu = 4 at bound 1.5 is stored as mean 5.5.
  PAR[0] = meanLow ? nu + low : nu;
}

}  // namespace

// Reduces the fit at the bound PAR[2] to one unknown, the shape k: rateAt derives the rate that
// belongs to k, squares scores the pair, and a line search picks k unless it is given or fixed by
// the coefficient of variation. The result is converted to the caller's input sequence at the end,
// so a refusal leaves PAR unchanged.
void GAMF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const std::size_t n = points(NDAT);
  if (!finitePoints(X, V, W, n, ISTAT)) return;
  const bool kLambda = INSEQ == DISSEQ.KLambdaLow, meanStd = INSEQ == DISSEQ.MeanStDLow,
             meanCov = INSEQ == DISSEQ.MeanCoVLow;
  if (!kLambda && !meanStd && !meanCov)
    return refuseFit("Cannot fit the Gamma distribution:", "unknown input sequence", ISTAT);
  const bool fit1 = listed(NFIT, LISTA, 1), fit2 = listed(NFIT, LISTA, 2);
  const double low = PAR[2], given1 = PAR[0], given2 = PAR[1];
  if (kLambda && !fit1 && !(given1 > 0.0))
    return refuseNonPositive("Cannot fit since parameter K=", given1, ISTAT);
  if (kLambda && !fit2 && !(given2 > 0.0))
    return refuseNonPositive("Cannot fit since parameter Lambda=", given2, ISTAT);
  if (!givenMomentsAndBoundAccepted("Cannot fit the Gamma distribution:", meanStd, meanCov, fit1, fit2, X,
                                    PAR, "since parameter Mean=0", ISTAT))
    return;
  // A given coefficient of variation with a fitted mean ties the rate to the
  // shape: c |Low + K/Lambda| = sqrt(K)/Lambda, one root for each sign of the
  // mean (SIGN). At Low = 0 it fixes the shape alone, and the rate is free.
  const bool covTie = meanCov && fit1 && !fit2;
  const double c = given2;
  const auto rateAt = [&](double k, int sign, double& lambda) {
    // Here nothing ties the rate to the shape. X - low is proportional to the quantile of a
    // unit-rate Gamma of shape k, so regression gives the scale and the rate is its inverse.
    if ((kLambda && fit2) || (fit1 && fit2) || (covTie && low == 0.0)) {
      double scale = 0.0;
      if (!scaleByRegression(
              X, V, W, n, low, [&](double v, double& u, int& st) { GAMVTZ(k, 1.0, 0.0, v, u, st); }, scale))
        return false;
      lambda = 1.0 / scale;
    } else if (kLambda) {
      lambda = given2;
    } else if (!fit1) {
      lambda = k / (given1 - low);  // a given mean
    } else if (meanStd) {
      // The standard deviation is sqrt(K)/Lambda, so shape 4 with a given deviation of 2 needs
      // rate 1.
      lambda = std::sqrt(k) / given2;
    } else {
      // The tie solved for Lambda. With c = 0.5, low = 2, k = 1 and sign = 1 the rate is 0.5,
      // giving mean 2 + 1/0.5 = 4 and deviation 2, whose ratio is c again.
      lambda = sign * std::sqrt(k) * (1.0 - sign * c * std::sqrt(k)) / (c * low);
    }
    // A shape that leads to a zero, negative or non-finite rate is rejected here, and squares then
    // scores it as undefined. This also covers a given mean at or below the bound.
    return std::isfinite(lambda) && lambda > 0.0;
  };
  const auto squares = [&](double k, int sign) {
    double lambda = 0.0;
    if (!(k > 0.0) || !rateAt(k, sign, lambda)) return kUndefinedLikelihood;
    return weightedSquares(X, V, W, n,
                           [&](double x, double& v, int& st) { GAMZTV(k, lambda, low, x, v, st); });
  };
  // A given K skips the search below and is only checked and scored. Otherwise k stays 0 until a
  // search succeeds, and squares scores 0 as undefined, so a failed search ends in the refusal
  // further down.
  double k = kLambda && !fit1 ? given1 : 0.0;
  int sign = 1;
  if (covTie && low == 0.0) {
    // At bound 0 the coefficient of variation is 1/sqrt(K), so c = 0.5 fixes K at 4 and no search
    // is needed.
    k = 1.0 / (c * c);
  } else if (!(kLambda && !fit1)) {
    const double kc = 1.0 / (c * c);
    double fbest = kUndefinedLikelihood;
    for (const int sg : {1, -1}) {
      // The mean lies above the bound, so it can be negative only when the bound is. The second
      // pass is therefore run only for a tied coefficient of variation with a negative bound.
      if (sg < 0 && !(covTie && low < 0.0)) continue;
      LineSearch s = positiveSearch(1e-6, 1.0);
      if (covTie && sg > 0) {
        // A positive mean keeps the shape below 1/c^2 above a positive bound,
        // above it below a negative one.
        if (low > 0.0) {
          // For sign = 1 the rate has the sign of (1 - c sqrt(k))/low, so k = 1/c^2 is where it
          // changes sign. With c = 0.5 the search runs below 4 from 2 for a positive bound, and
          // above 4 from 8 for a negative one.
          s.upp = kc;
          s.uppOn = true;
          s.start = kc / 2.0;
        } else {
          s.low = kc;
          s.start = 2.0 * kc;
        }
      }
      FitMinState record{};
      double t = 0.0, f = 0.0;
      // The smaller sum of squares decides the sign of the mean. The strict comparison keeps the
      // positive mean on a tie.
      if (searchLine(
              s, record, [&](double kk) { return squares(kk, sg); }, t, f) &&
          f < fbest) {
        fbest = f;
        k = t;
        sign = sg;
      }
    }
  }
  double lambda = 0.0;
  // Scores the final pair once more, which also tests a shape that came from no search, and has
  // rateAt fill in the rate for the conversion below.
  if (!(squares(k, sign) < kUndefinedLikelihood) || !rateAt(k, sign, lambda)) {
    if (NFIT < 2) {
      return refuseFit("Your fixed parameters are too far away",
                       "from the correct values to produce a meaningful fit", ISTAT);
    }
    return refuseFit("The Gamma distribution does not provide", "a useful fit for this dataset", ISTAT);
  }
  const double mean = k / lambda + low, sd = std::sqrt(k) / lambda;
  // The coefficient divides by the mean, fitted or given, so a zero mean must be refused before
  // PAR is touched.
  if (meanCov && fit2 && (fit1 ? mean : given1) == 0.0)
    return refuseFit("Cannot fit parameter Coef-of-Var", "since estimated Mean=0", ISTAT);
  if (fit1) PAR[0] = kLambda ? k : mean;
  // PAR[0] must already hold the fitted mean, since the coefficient of variation divides by it. K
  // = 4, Lambda = 0.5 and bound 2 give mean 10, deviation 4 and coefficient 0.4. The absolute
  // value keeps the coefficient positive for a negative mean.
  if (fit2) PAR[1] = kLambda ? lambda : (meanStd ? sd : sd / std::fabs(PAR[0]));
}

// The shared driver varies the bound and uses GAMF1A for the other parameters at a given bound.
// GAMPAR and GAMZTV are passed along for the Gamma law itself.
void GAMFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  boundedLawLeastSquares(INSEQ, NFIT, LISTA, X, V, W, NDAT, PAR, ISTAT, GAMF1A, INSEQ != DISSEQ.KLambdaLow,
                         GAMPAR, GAMZTV);
}

void CHIFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  if (!finitePoints(X, V, W, points(NDAT), ISTAT)) return;
  const bool meanLow = INSEQ == DISSEQ.MeanLow;
  if (!meanLow && INSEQ != DISSEQ.DoFLow)
    return refuseFit("Cannot fit the Chi-square distribution:", "unknown input sequence", ISTAT);
  // Both entries are tested whether listed or not, so a caller must put finite numbers even in the
  // positions to be fitted.
  if (!std::isfinite(PAR[0]) || !std::isfinite(PAR[1])) {
    return refuseFit("Cannot fit the Chi-square distribution:", "a given parameter is not a finite number",
                     ISTAT);
  }
  const bool fitFirst = listed(NFIT, LISTA, 1);
  if (!fitFirst && !meanLow && !(PAR[0] > 0.0))
    return refuseNonPositive("Cannot fit since Nu=", PAR[0], ISTAT);
  // A given mean keeps the bound below it: Nu = Mean - Low > 0.
  const double cap = meanLow && !fitFirst ? std::min(PAR[0], X[0]) : X[0];
  // CHIF1A never writes PAR[1], so a fitted bound has to come from the shared search, which
  // receives this list and its size in place of LISTA and NFIT.
  const std::vector<int> list = boundLast(NFIT, LISTA, 2);
  lowerBoundLeastSquares(INSEQ, static_cast<int>(list.size()), list, X, V, W, NDAT, PAR, ISTAT, CHIF1A, 1e-4,
                         1e-6, 2, cap, [meanLow](std::span<const double> P, double x, double& v, int& st) {
                           // Each trial bound changes Nu when the mean is held: mean 6 gives Nu =
                           // 4 at bound 2 but 5 at bound 1.
                           CHIZTV(meanLow ? P[0] - P[1] : P[0], P[1], x, v, st);
                         });
}

}  // namespace kestra
