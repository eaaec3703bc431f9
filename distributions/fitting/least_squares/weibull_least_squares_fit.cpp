#include "distributions/fitting/least_squares/weibull_least_squares_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/least_squares/lower_bound_least_squares.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {
namespace {

constexpr double kLargestShape = 10000.0;
constexpr double kLogHalf = -0.6931471805599453;

// Gamma(1 + 1/Beta) and Gamma(1 + 2/Beta): the mean and second moment of the
// unit Weibull variable (Delta 1, Low 0).
struct UnitMoments {
  double g1 = 0.0, g2 = 0.0;
  double spread() const { return std::sqrt(std::max(g2 - g1 * g1, 0.0)); }
};

UnitMoments unitMoments(double beta) {
  return {std::exp(DLNGAM(1.0 + 1.0 / beta)), std::exp(DLNGAM(1.0 + 2.0 / beta))};
}

// The start of the shape search: the shapes that carry the data's median to
// its fractiles at Phi(+1) and Phi(-1), averaged.
double startShape(std::span<const double> X, std::span<const double> V, std::size_t n, double low) {
  std::vector<double> pr(n);
  for (std::size_t i = 0; i < n; ++i) pr[i] = std::exp(DISVLP(V[i]));
  const double median = dataFractile(X, pr, 0.5);
  double sum = 0.0;
  for (const double q : {std::exp(DISVLP(1.0)), std::exp(DISVLP(-1.0))}) {
    sum += std::log(std::log1p(-q) / kLogHalf) / std::log((dataFractile(X, pr, q) - low) / (median - low));
  }
  return sum / 2.0;
}

// The shape at which the Weibull variable with lower bound 0 has the
// coefficient of variation C: the root of ln(1 + c^2) = ln G2 - 2 ln G1,
// whose right side falls as the shape grows; bisected in the logarithm of
// the shape between its limits.
double shapeOfVariation(double c, double smallest) {
  const double target = std::log1p(c * c);
  const auto g = [&](double beta) {
    return target - DLNGAM(1.0 + 2.0 / beta) + 2.0 * DLNGAM(1.0 + 1.0 / beta);
  };
  double lo = std::log(smallest), hi = std::log(kLargestShape);
  if (g(std::exp(lo)) >= 0.0) return std::exp(lo);
  if (g(std::exp(hi)) <= 0.0) return std::exp(hi);
  for (int k = 0; k < 200 && hi - lo > 1e-15 * std::max(1.0, std::fabs(hi)); ++k) {
    const double mid = 0.5 * (lo + hi);
    (g(std::exp(mid)) < 0.0 ? lo : hi) = mid;
  }
  return std::exp(0.5 * (lo + hi));
}

}  // namespace

void WBLF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const std::size_t n = points(NDAT);
  if (!finitePoints(X, V, W, n, ISTAT)) return;
  const bool alpha = INSEQ == DISSEQ.AlpBetaLow, delta = INSEQ == DISSEQ.DeltBetLow;
  const bool meanStd = INSEQ == DISSEQ.MeanStDLow, meanCov = INSEQ == DISSEQ.MeanCoVLow;
  if (!alpha && !delta && !meanStd && !meanCov)
    return refuseFit("Cannot fit the Weibull distribution:", "unknown input sequence", ISTAT);
  const bool fit1 = listed(NFIT, LISTA, 1), fit2 = listed(NFIT, LISTA, 2);
  const bool shapeSequence = alpha || delta;
  const double low = PAR[2];
  if (shapeSequence && !fit2 && !(PAR[1] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Beta=", PAR[1], ISTAT);
  if (alpha && !fit1 && !(PAR[0] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Alpha=", PAR[0], ISTAT);
  if (delta && !fit1 && !(PAR[0] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Delta=", PAR[0], ISTAT);
  if (!givenMomentsAndBoundAccepted("Cannot fit the Weibull distribution:", meanStd, meanCov, fit1, fit2, X,
                                    PAR, "since parameter Mean=0", ISTAT))
    return;

  const double smallest = 2.0 / (DISCONST.DISGAMXMAX - 1.0);
  const double given1 = PAR[0], given2 = PAR[1];
  // A given coefficient of variation with a fitted mean ties the scale to the
  // shape: c |Low b + G1| = sqrt(G2 - G1^2), one root for each sign of the
  // mean (SIGN). At Low = 0 it fixes the shape alone, and the scale is free.
  const bool covTie = meanCov && fit1 && !fit2;
  // The inverse scale b = Delta^(1/Beta) at a shape; false where it is not
  // a positive number.
  const auto scaleAt = [&](double beta, int sign, double& b) {
    const bool regression = (shapeSequence && fit1) || (fit1 && fit2) || (covTie && low == 0.0);
    if (regression) {
      double scale = 0.0;
      if (!scaleByRegression(
              X, V, W, n, low, [&](double v, double& u, int& st) { WBLVTZ(1.0, beta, 0.0, v, u, st); },
              scale))
        return false;
      b = 1.0 / scale;
      return std::isfinite(b) && b > 0.0;
    }
    const UnitMoments g = unitMoments(beta);
    if (alpha)
      b = 1.0 / given1;
    else if (delta)
      b = std::pow(given1, 1.0 / beta);
    else if (!fit1)
      b = g.g1 / (given1 - low);  // a given mean
    else if (meanStd)
      b = g.spread() / given2;
    else
      b = (sign * g.spread() / given2 - g.g1) / low;
    return std::isfinite(b) && b > 0.0;
  };
  const auto squares = [&](double beta, int sign) {
    double b = 0.0;
    if (!(beta > 0.0) || !scaleAt(beta, sign, b)) return kUndefinedLikelihood;
    const double d = std::pow(b, beta);
    return weightedSquares(X, V, W, n, [&](double x, double& v, int& st) { WBLZTV(d, beta, low, x, v, st); });
  };

  double beta = shapeSequence && !fit2 ? given2 : 0.0;
  int sign = 1;
  if (covTie && low == 0.0) {
    beta = shapeOfVariation(given2, smallest);
  } else if (!(shapeSequence && !fit2)) {
    LineSearch s;
    s.mode = 1;
    s.tol = 1e-6;
    const double b0 = startShape(X, V, n, low);
    s.start = std::isfinite(b0) ? std::clamp(b0, 2.0 * smallest, kLargestShape / 2.0) : 2.0 * smallest;
    s.low = smallest;
    s.upp = kLargestShape;
    s.lowOn = s.uppOn = true;
    // With a tied scale, the sign of the mean that gives the smaller sum
    // (the positive one on a tie); a sign whose scale is never positive
    // leaves every trial undefined.
    double fbest = kUndefinedLikelihood;
    for (const int sg : covTie ? std::vector<int>{1, -1} : std::vector<int>{1}) {
      FitMinState record{};
      double b = 0.0, f = 0.0;
      if (searchLine(
              s, record, [&](double t) { return squares(t, sg); }, b, f) &&
          f < fbest) {
        fbest = f;
        beta = b;
        sign = sg;
      }
    }
  }
  double b = 0.0;
  if (!(squares(beta, sign) < kUndefinedLikelihood) || !scaleAt(beta, sign, b)) {
    if (NFIT < 2) {
      MSGPUT("Your fixed parameters are too far away");
      MSGADDTXT(1, "from the correct values to produce a");
      MSGADDTXT(1, "meaningful fit");
      MSGUSE(kFitMessageSeverity);
      ISTAT = 1;
      return;
    }
    return refuseFit("The Weibull distribution does not provide", "a useful fit for this dataset", ISTAT);
  }
  const UnitMoments g = unitMoments(beta);
  const double mean = g.g1 / b + low, sd = g.spread() / b;
  if (meanCov && fit2 && fit1 && mean == 0.0)
    return refuseFit("Cannot fit parameter Coef-of-Var", "since estimated Mean=0", ISTAT);
  if (fit1) PAR[0] = alpha ? 1.0 / b : (delta ? std::pow(b, beta) : mean);
  if (fit2) PAR[1] = shapeSequence ? beta : (meanStd ? sd : sd / std::fabs(PAR[0]));
}

void WBLFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  boundedLawLeastSquares(INSEQ, NFIT, LISTA, X, V, W, NDAT, PAR, ISTAT, WBLF1A,
                         INSEQ == DISSEQ.MeanStDLow || INSEQ == DISSEQ.MeanCoVLow, WBLPAR, WBLZTV);
}

}  // namespace kestra
