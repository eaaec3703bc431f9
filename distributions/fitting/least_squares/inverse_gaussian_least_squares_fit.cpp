// Least-squares fit on cumulative probabilities of the Inverse Gaussian distribution (Ksi-Lamb-Low,
// Mean-StD-Low, Mean-CoV-Low), with the calling convention of the type-1 fits.
#include "distributions/fitting/least_squares/inverse_gaussian_least_squares_fit.hpp"

#include <cmath>
#include <cstddef>

#include "distributions/computation_parameters.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/least_squares/lower_bound_least_squares.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {
// Fits Ksi and Lambda at a fixed lower bound by minimising the weighted squares between the data's
// normal values and the model's. IGAF1A searches Ksi and, at each trial, takes Lambda from a
// nested search, the given value or the given moment. IGAFT1 puts the shared search over the bound
// around it. Repeated calls rely on IGAF1A writing only listed positions of PAR, so given values
// survive between trials. X[0] must be the lowest value.
void IGAF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const std::size_t n = points(NDAT);
  // Must precede the checks below, which read X[0] and so need a point.
  if (!finitePoints(X, V, W, n, ISTAT)) return;
  const bool ksiLamb = INSEQ == DISSEQ.KsiLambLow, meanStd = INSEQ == DISSEQ.MeanStDLow,
             meanCov = INSEQ == DISSEQ.MeanCoVLow;
  if (!ksiLamb && !meanStd && !meanCov)
    return refuseFit("Cannot fit the Inverse Gaussian distribution:", "unknown input sequence", ISTAT);
  const bool fit1 = listed(NFIT, LISTA, 1), fit2 = listed(NFIT, LISTA, 2);
  const double low = PAR[2], given1 = PAR[0], given2 = PAR[1];
  if (ksiLamb && !fit1 && !(given1 > 0.0))
    return refuseNonPositive("Cannot fit since parameter K=", given1, ISTAT);
  if (ksiLamb && !fit2 && !(given2 > 0.0))
    return refuseNonPositive("Cannot fit since parameter Lambda=", given2, ISTAT);
  // All three entries of PAR must be finite, even those about to be fitted.
  if (!givenMomentsAndBoundAccepted("Cannot fit the Inverse Gaussian distribution:", meanStd, meanCov, fit1,
                                    fit2, X, PAR, "since parameter M=0", ISTAT))
    return;
  const auto squares = [&](double ksi, double lambda) {
    // Lambda becomes infinite where a Coef-of-Var is tied to a zero mean; such a trial counts as
    // undefined.
    if (!(ksi > 0.0) || !(lambda > 0.0) || !std::isfinite(lambda)) return kUndefinedLikelihood;
    return weightedSquares(X, V, W, n,
                           [&](double x, double& v, int& st) { IGAZTV(ksi, lambda, low, x, v, st); });
  };
  // Lambda at a Ksi: searched when position 2 is free; else given, or tied
  // to Ksi by the given Stand-Dev or Coef-of-Var of a fitted mean.
  const auto lambdaAt = [&](double ksi, double& lambda) {
    if (fit2) {
      LineSearch s = positiveSearch(1e-8, 1.0);
      FitMinState record{};
      double f = 0.0;
      return searchLine(
                 s, record, [&](double t) { return squares(ksi, t); }, lambda, f)
                 ? f
                 : kUndefinedLikelihood;
    }
    if (ksiLamb) {
      lambda = given2;
    } else if (meanStd) {
      // Solves Stand-Dev = Ksi sqrt(Ksi/Lambda): Ksi = 3 and Stand-Dev = 2 give 27/4 = 6.75.
      lambda = ksi * ksi * ksi / (given2 * given2);
    } else {
      // The same relation with Stand-Dev = Coef-of-Var |Low + Ksi|: Low = 2, Ksi = 3 and 0.5 give
      // Lambda = 4.32.
      const double r = ksi / std::fabs(low + ksi) * std::sqrt(ksi) / given2;
      lambda = r * r;
    }
    return squares(ksi, lambda);
  };
  double ksi = fit1 ? 0.0 : (ksiLamb ? given1 : given1 - low), lambda = 0.0;
  if (fit1) {
    // Below a negative bound a given coefficient of variation holds for a
    // positive mean (Ksi above -Low) and for a negative one (Ksi below it):
    // each side searched, the negative mean taken on a tie.
    const bool twoSides = meanCov && !fit2 && low < 0.0;
    const double d = -low;
    double fbest = kUndefinedLikelihood;
    for (int side = 1; side <= (twoSides ? 2 : 1); ++side) {
      LineSearch s = positiveSearch(fit2 ? 1e-4 : 1e-6, 1.0);
      // Each start must lie inside its side: Low = -4 gives 8.4 above and 1 below, Low = -0.5
      // gives 1 and 0.238.
      if (twoSides && side == 1) {
        s.low = d;
        if (d >= 1.0) s.start = 2.1 * d;
      } else if (twoSides) {
        s.upp = d;
        s.uppOn = true;
        if (d <= 1.0) s.start = d / 2.1;
      }
      FitMinState record{};
      double t = 0.0, f = 0.0, lam = 0.0;
      if (searchLine(
              s, record, [&](double k) { return lambdaAt(k, lam); }, t, f) &&
          (f < fbest || (side == 2 && f == fbest))) {
        fbest = f;
        ksi = t;
      }
    }
  }
  // Lambda is computed again because the search's last trial need not be its best. If no side gave
  // a fit, Ksi is still 0 and is refused here.
  if (!(lambdaAt(ksi, lambda) < kUndefinedLikelihood)) {
    if (NFIT < 2) {
      return refuseFit("Your fixed parameters are too far away",
                       "from the correct values to produce a meaningful fit", ISTAT);
    }
    return refuseFit("The Inverse Gaussian distribution does not provide", "a useful fit for this dataset",
                     ISTAT);
  }
  const double mean = low + ksi, sd = ksi * std::sqrt(ksi / lambda);
  if (meanCov && fit2 && (fit1 ? mean : given1) == 0.0)
    return refuseFit("Cannot return Coef-of-Var since", "Mean is estimated as zero", ISTAT);
  if (fit1) PAR[0] = ksiLamb ? ksi : mean;
  // PAR[0] must be set first: Coef-of-Var divides by the mean, fitted or given.
  if (fit2) PAR[1] = ksiLamb ? lambda : (meanStd ? sd : sd / std::fabs(PAR[0]));
}

void IGAFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  // In the mean sequences a given mean caps the bound, since Ksi = Mean - Low must stay positive.
  boundedLawLeastSquares(INSEQ, NFIT, LISTA, X, V, W, NDAT, PAR, ISTAT, IGAF1A, INSEQ != DISSEQ.KsiLambLow,
                         IGAPAR, IGAZTV);
}

}  // namespace kestra
