// Least-squares fit on cumulative probabilities of the Weibull distribution (Alp-Beta-Low,
// Delt-Bet-Low, Mean-StD-Low, Mean-CoV-Low), with the calling convention of the type-1 fits.
#include "distributions/fitting/least_squares/weibull_least_squares_fit.hpp"

#include <algorithm>
#include <array>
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

// The standard normal value of x under the Weibull law of scale ALPHA,
// shape BETA and bound LOW, by the upper tail: false where it has none.
bool weibullValue(double alpha, double beta, double low, double x, double& v) {
  const double t = std::pow((x - low) / alpha, beta);
  if (!(x > low && t > 0.0 && std::isfinite(t))) return false;
  v = -DISLPV(-t);
  return std::isfinite(v);
}

// The last steps of a fit with scale and shape free (and the bound, where
// FITLOW): Levenberg-Marquardt on S over ln Alpha, ln Beta and Low from the
// fit found, taken only where S falls. The scale of the inner fit comes from
// a regression of x on the unit law's fractiles, not from S itself, and the
// bound's search stops at a tolerance; these steps close the gap to the
// minimum of S.
void polishWeibull(std::span<const double> X, std::span<const double> V, std::span<const double> W,
                   std::size_t n, bool fitLow, double& alpha, double& beta, double& low) {
  const std::size_t m = fitLow ? 3 : 2;
  std::array<double, 3> q{std::log(alpha), std::log(beta), low};
  std::vector<double> r(n), r1(n);
  std::vector<std::array<double, 3>> J(n);
  const auto residuals = [&](const std::array<double, 3>& p, std::vector<double>& out) -> double {
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      double v = 0.0;
      if (!weibullValue(std::exp(p[0]), std::exp(p[1]), p[2], X[i], v)) return INFINITY;
      out[i] = std::sqrt(W[i]) * (V[i] - v);
      s += out[i] * out[i];
    }
    return s;
  };
  double s = residuals(q, r);
  if (!std::isfinite(s)) return;
  double lambda = 1e-3;
  for (int iter = 0; iter < 100 && lambda < 1e12; ++iter) {
    for (std::size_t k = 0; k < m; ++k) {
      std::array<double, 3> p = q;
      const double h = 1e-7 * std::max(1.0, std::fabs(q[k]));
      p[k] += k == 2 ? -h : h;  // the bound steps away from the data
      if (!std::isfinite(residuals(p, r1))) return;
      for (std::size_t i = 0; i < n; ++i) J[i][k] = (r1[i] - r[i]) / (p[k] - q[k]);
    }
    std::array<std::array<double, 4>, 3> a{};
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t k = 0; k < m; ++k) a[j][k] += J[i][j] * J[i][k];
        a[j][3] -= J[i][j] * r[i];
      }
    }
    bool improved = false;
    while (!improved && lambda < 1e12) {
      std::array<std::array<double, 4>, 3> b = a;
      for (std::size_t j = 0; j < m; ++j) b[j][j] += lambda * std::max(a[j][j], 1e-300);
      // Gaussian elimination of the damped normal equations.
      bool solved = true;
      for (std::size_t j = 0; j < m && solved; ++j) {
        if (!(std::fabs(b[j][j]) > 0.0)) solved = false;
        for (std::size_t i = j + 1; i < m && solved; ++i) {
          const double f = b[i][j] / b[j][j];
          for (std::size_t k = j; k < 4; ++k) b[i][k] -= f * b[j][k];
        }
      }
      std::array<double, 3> d{};
      for (std::size_t j = m; j-- > 0 && solved;) {
        double t = b[j][3];
        for (std::size_t k = j + 1; k < m; ++k) t -= b[j][k] * d[k];
        d[j] = t / b[j][j];
      }
      std::array<double, 3> p = q;
      for (std::size_t j = 0; j < m; ++j) p[j] += d[j];
      const double s1 = solved && p[2] < X[0] ? residuals(p, r1) : INFINITY;
      if (s1 < s) {
        const bool small = s - s1 <= 1e-15 * s;
        q = p;
        s = s1;
        r.swap(r1);
        lambda = std::max(lambda / 10.0, 1e-12);
        improved = true;
        if (small) lambda = 1e12;  // converged
      } else {
        lambda *= 10.0;
      }
    }
  }
  alpha = std::exp(q[0]);
  beta = std::exp(q[1]);
  low = q[2];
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
    // t = Delta (x - Low)^Beta formed as (b (x - Low))^Beta: Delta = b^Beta
    // itself under- or overflows with a bound far below the data, where the
    // shape grows with the distance.
    return weightedSquares(X, V, W, n, [&](double x, double& v, int& st) {
      const double t = std::pow(b * (x - low), beta);
      st = x > low && t > 0.0 && std::isfinite(t) ? 0 : 1;
      if (st == 0) v = -DISLPV(-t);
    });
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
  const bool alpha = INSEQ == DISSEQ.AlpBetaLow, delta = INSEQ == DISSEQ.DeltBetLow;
  const bool meanStd = INSEQ == DISSEQ.MeanStDLow;
  // Scale and shape both free: the whole minimum of S, the bound with them
  // where it is fitted.
  if (ISTAT != 0 || !listed(NFIT, LISTA, 1) || !listed(NFIT, LISTA, 2)) return;
  if (!alpha && !delta && !meanStd && INSEQ != DISSEQ.MeanCoVLow) return;
  double a = 0.0, b = 0.0, low = PAR[2];
  if (alpha || delta) {
    b = PAR[1];
    a = alpha ? PAR[0] : std::pow(PAR[0], -1.0 / b);
  } else {
    const double mean = PAR[0], sd = meanStd ? PAR[1] : PAR[1] * std::fabs(PAR[0]);
    b = shapeOfVariation(sd / (mean - low), 2.0 / (DISCONST.DISGAMXMAX - 1.0));
    a = (mean - low) / unitMoments(b).g1;
  }
  if (!(a > 0.0) || !(b > 0.0) || !std::isfinite(a) || !std::isfinite(b)) return;
  polishWeibull(X, V, W, points(NDAT), listed(NFIT, LISTA, 3), a, b, low);
  const UnitMoments g = unitMoments(b);
  const double mean = low + a * g.g1, sd = a * g.spread();
  std::array<double, 3> out{alpha ? a : (delta ? std::pow(a, -b) : mean),
                            alpha || delta ? b : (meanStd ? sd : sd / std::fabs(mean)), low};
  if (std::all_of(out.begin(), out.end(), [](double v) { return std::isfinite(v); }) && out[1] > 0.0)
    std::copy(out.begin(), out.end(), PAR.begin());
}

}  // namespace kestra
