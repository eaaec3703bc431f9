// Least-squares fits on cumulative probabilities of the Rayleigh and Maxwell (Mean-Low, Theta-Low),
// POD-Distrib (Med-Beta-Low) and Gen-Pareto (Sig-KsiP-Low) distributions, with the calling
// convention of the type-1 fits.
#include "distributions/fitting/least_squares/pareto_pod_rayleigh_least_squares_fits.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/least_squares/lower_bound_least_squares.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {
namespace {

using std::size_t;

// Pi, from which the mean factors of the Rayleigh and Maxwell fits below are formed.
constexpr double kHalfTurn = 3.141592653589793;

}  // namespace

void RAYFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  // The factor sqrt(pi/2), about 1.2533, is the mean of a Rayleigh variable with theta 1 and bound
  // 0, so theta 2 above bound 1 has mean 3.5066. The first lambda turns a normal fractile into
  // that unit variable, the second takes a value back to its fractile.
  scaleAndLowerBound(
      INSEQ, NFIT, LISTA, X, V, W, NDAT, PAR, ISTAT, std::sqrt(kHalfTurn / 2.0),
      "Cannot fit since theta=", refuseBoundAtLowest,
      [](double v, double& u, int& st) { RAYVTZ(1.0, 0.0, v, u, st); },
      [](double t, double low, double x, double& v, int& st) { RAYZTV(t, low, x, v, st); });
}

void MAXFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  // The factor 2/sqrt(pi), about 1.1284, is the Maxwell mean at theta 1 when the density falls as
  // exp(-(x/theta)^2). It must keep to the same meaning of theta as MAXVTZ and MAXZTV.
  scaleAndLowerBound(
      INSEQ, NFIT, LISTA, X, V, W, NDAT, PAR, ISTAT, 2.0 / std::sqrt(kHalfTurn),
      "Cannot fit since theta=", refuseBoundAtLowest,
      [](double v, double& u, int& st) { MAXVTZ(1.0, 0.0, v, u, st); },
      [](double t, double low, double x, double& v, int& st) { MAXZTV(t, low, x, v, st); });
}

// Fits Median and Beta with the bound held at PAR[2]. The median is worked out anew for each trial
// beta, which leaves a search in one variable. PAR is written only after the last refusal, so a
// failed fit leaves it unchanged.
void PODF1A(int /*INSEQ*/, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const size_t n = points(NDAT);
  const bool fitMedian = listed(NFIT, LISTA, 1);
  const bool fitBeta = listed(NFIT, LISTA, 2);
  const double low = PAR[2];
  // A bound equal to X[0] passes this test, unlike the one in PARF1A.
  if (NFIT == 1 && fitMedian && low > X[0])
    return refuseFractile(X[0], "is less than lower bound:", low, ISTAT);
  double median = PAR[0];
  const auto medianAt = [&](double beta, double& med) {
    if (!fitMedian) {
      med = PAR[0];
      return true;
    }
    double d = 0.0;
    // Fractiles at median 1 and bound 0 make the regression yield the distance d from bound to
    // median: low 2 and d 3 give median 5.
    if (!scaleByRegression(
            X, V, W, n, low, [&](double v, double& u, int& st) { PODVTZ(1.0, beta, 0.0, v, u, st); }, d)) {
      return false;
    }
    med = low + d;
    return true;
  };
  const auto objective = [&](double beta) {
    double med = 0.0;
    // Beta is tested first so that PODVTZ gets no shape that is zero, negative or NaN. A failed
    // trial returns the undefined value instead of ending the fit.
    if (!(beta > 0.0) || !medianAt(beta, med)) return kUndefinedLikelihood;
    return weightedSquares(X, V, W, n,
                           [&](double x, double& v, int& st) { PODZTV(med, beta, low, x, v, st); });
  };
  double beta = PAR[1];
  if (fitBeta) {
    LineSearch s;
    s.mode = 1;
    s.tol = 1e-6;
    s.start = 1.0;
    s.low = 0.0;
    s.lowOn = true;
    FitMinState record{};
    double f = 0.0;
    if (!searchLine(s, record, objective, beta, f)) {
      return refuseFit("Cannot fit the POD-Distrib distribution:", "no shape gives every point a model value",
                       ISTAT);
    }
  }
  // The search returns only beta, so the median that belongs to it is computed here. With beta
  // given, this is the sole regression.
  if (!medianAt(beta, median)) {
    return refuseFit("Cannot fit the POD-Distrib distribution:", "no positive scale fits the points", ISTAT);
  }
  if (fitMedian) PAR[0] = median;
  if (fitBeta) PAR[1] = beta;
}

void PODFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  if (!finitePoints(X, V, W, points(NDAT), ISTAT)) return;
  // PODF1A is handed over as the inner fit at a given bound; the lambda reads P in its order of
  // Median, Beta, bound.
  lowerBoundLeastSquares(
      INSEQ, NFIT, LISTA, X, V, W, NDAT, PAR, ISTAT, PODF1A, 1e-4, 1e-6, 3, X[0],
      [](std::span<const double> P, double x, double& v, int& st) { PODZTV(P[0], P[1], P[2], x, v, st); });
}

// Fits Sigma and KsiP with the bound held at PAR[2], by nested searches: each trial of KsiP runs a
// whole search for Sigma.
void PARF1A(int /*INSEQ*/, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const size_t n = points(NDAT);
  const bool fitSigma = listed(NFIT, LISTA, 1);
  const bool fitKsi = listed(NFIT, LISTA, 2);
  const double low = PAR[2];
  // The negated comparisons also refuse a NaN parameter.
  if (!fitKsi && !(PAR[1] > 0.0)) return refuseFit("Cannot fit since parameter Ksi <= 0", "", ISTAT);
  if (!fitSigma && !(PAR[0] > 0.0)) return refuseFit("Cannot fit since parameter Sigma <= 0", "", ISTAT);
  if (!(low < X[0])) return refuseFractile(X[0], "is less or equal lower bound:", low, ISTAT);
  const auto squares = [&](double sigma, double ksi) {
    if (!(sigma > 0.0) || !(ksi > 0.0)) return kUndefinedLikelihood;
    return weightedSquares(X, V, W, n,
                           [&](double x, double& v, int& st) { PARZTV(sigma, ksi, low, x, v, st); });
  };
  // Sigma at a given KsiP, and the objective there.
  const auto sigmaAt = [&](double ksi, double& sigma) {
    // With Sigma given there is no inner search, and the objective is simply evaluated at that
    // value.
    if (!fitSigma) {
      sigma = PAR[0];
      return squares(sigma, ksi);
    }
    LineSearch s;
    s.mode = 1;
    s.tol = 1e-8;
    s.start = 1.0;
    s.low = 0.0;
    s.lowOn = true;
    FitMinState record{};
    double f = 0.0;
    if (!searchLine(
            s, record, [&](double sg) { return squares(sg, ksi); }, sigma, f))
      return kUndefinedLikelihood;
    return f;
  };
  double ksi = PAR[1], sigma = PAR[0];
  if (fitKsi) {
    LineSearch s;
    s.mode = 1;
    // When nested, the outer tolerance is looser than the inner 1e-8, so that errors left in Sigma
    // disturb the comparison of KsiP trials less. Without an inner search it can be 1e-8 too.
    s.tol = fitSigma ? 1e-6 : 1e-8;
    s.start = 0.25;
    s.low = 0.0;
    s.lowOn = true;
    FitMinState record{};
    double f = 0.0, sg = 0.0;
    // sg only receives the Sigma of the current trial, which need not be the best one.
    if (!searchLine(
            s, record, [&](double k) { return sigmaAt(k, sg); }, ksi, f)) {
      return refuseFit(
          "Cannot fit the Gen-Pareto distribution:", "no parameters give every point a model value", ISTAT);
    }
  }
  // Finds Sigma again at the final KsiP, and also rejects a given pair that leaves a point without
  // a model value.
  if (!(sigmaAt(ksi, sigma) < kUndefinedLikelihood)) {
    return refuseFit(
        "Cannot fit the Gen-Pareto distribution:", "no parameters give every point a model value", ISTAT);
  }
  // Both can be written without a test: a parameter that is not fitted still holds its given
  // value.
  PAR[0] = sigma;
  PAR[1] = ksi;
}

void PARFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  // The points are checked before X[0] is read as an argument below.
  if (!finitePoints(X, V, W, points(NDAT), ISTAT)) return;
  lowerBoundLeastSquares(
      INSEQ, NFIT, LISTA, X, V, W, NDAT, PAR, ISTAT, PARF1A, 1e-4, 1e-4, 3, X[0],
      [](std::span<const double> P, double x, double& v, int& st) { PARZTV(P[0], P[1], P[2], x, v, st); });
}

}  // namespace kestra
