// Maximum-likelihood fit of the four-parameter generalised gamma distribution (Gen-Gamma, input
// sequence Al-B-C-Low) to weighted observations; any subset of Alpha, B, C and the lower bound
// fitted.
#include "distributions/fitting/likelihood/gen_gamma_likelihood_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>

#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/fit_minimiser.hpp"
#include "distributions/fitting/likelihood/likelihood_search.hpp"
#include "numerics/special_functions/digamma.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {
namespace {

// As the Gamma fit's: the likelihood at its maximum to a few units of
// rounding, the outer search stopping above the inner one's noise.
constexpr double kGgaShapeTolerance = 1e-14;
constexpr double kGgaLowTolerance = 1e-11;
constexpr double kGgaEdge = 1e-8;
// The bracket of Alpha from 1 by doubling or halving covers the range of
// numbers within this many steps; a sign that has not changed by then never
// will (equal observations under a fitted scale), and the trial fails.
constexpr int kGgaBracketSteps = 2100;
// The root to rounding, so that the searches around it see a smooth
// likelihood.
constexpr double kGgaRootTolerance = 0.0;
// Where psi(a) - ln a is formed from its asymptotic series: the difference
// of the two would lose the digits of its small value.
constexpr double kGgaSeriesFrom = 20.0;
// Outside these the logarithm of the gamma function is out of its range.
constexpr double kGgaLargestShape = 1e300;
constexpr double kGgaSmallestShape = 1e-300;

constexpr FitRefusalNames kGgaNames{"Cannot fit the Gen-Gamma distribution:",
                                    "Cannot fit the lower bound of the Gen-Gamma distribution:"};

// psi(a) - ln a, which rises from -infinity towards 0.
double digammaLessLog(double a) {
  if (a < kGgaSeriesFrom) return DPSI(a) - std::log(a);
  const double r = 1.0 / (a * a);
  return -0.5 / a - r * (1.0 / 12.0 - r * (1.0 / 120.0 - r * (1.0 / 252.0 - r / 240.0)));
}

// Sums at a trial lower bound and B: S0, the mean of ln t and
// K = ln(mean of t^B) - B mean(ln t) >= 0, formed without the cancellation
// of the two, which would leave nothing of a small spread.
struct GgaSums {
  double meanLog = 0.0, k = 0.0;
};

struct GenGammaFit {
  std::span<const double> x, w;
  std::size_t n = 0;
  double s0 = 0.0;
  std::array<bool, 4> fitted{};
  std::array<double, 4> given{};
  std::unique_ptr<FitMinState> bSearch = std::make_unique<FitMinState>();
  std::unique_ptr<FitMinState> lowSearch = std::make_unique<FitMinState>();

  bool sums(double low, double b, GgaSums& s) const {
    double sl = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = x[i] - low;
      if (!(t > 0.0)) return false;
      sl += w[i] * std::log(t);
    }
    s.meanLog = sl / s0;
    double e = 0.0;
    for (std::size_t i = 0; i < n; ++i) e += w[i] * std::expm1(b * (std::log(x[i] - low) - s.meanLog));
    s.k = std::log1p(e / s0);
    return std::isfinite(s.meanLog) && std::isfinite(s.k);
  }

  // ln C from its likelihood equation at Alpha: C^B = mean of t^B / Alpha.
  static double logScale(double alpha, double b, const GgaSums& s) {
    return s.meanLog + (s.k - std::log(alpha)) / b;
  }

  // The likelihood equation of Alpha; with C fitted C follows Alpha.
  double shapeEquation(double alpha, double b, const GgaSums& s) const {
    // Below it psi's 1/alpha overflows; no fit lies there.
    if (alpha < kGgaSmallestShape) return -INFINITY;
    if (fitted[2]) return digammaLessLog(alpha) + s.k;
    return DPSI(alpha) - b * (s.meanLog - std::log(given[2]));
  }

  // The root of the equation, which rises with Alpha; false when none is
  // found.
  bool shapeRoot(double b, const GgaSums& s, double& alpha) const {
    return rootOfRising([&](double a) { return shapeEquation(a, b, s); }, 1.0, kGgaBracketSteps,
                        kGgaRootTolerance, alpha);
  }

  // The negative log-likelihood at Alpha, B, ln C and the lower bound.
  double value(double alpha, double b, double logC, double low, const GgaSums& s) const {
    if (!(alpha >= kGgaSmallestShape) || !(alpha < kGgaLargestShape) || b == 0.0 || !std::isfinite(b) ||
        !std::isfinite(logC))
      return INFINITY;
    double powers = 0.0;
    for (std::size_t i = 0; i < n; ++i) powers += w[i] * std::exp(b * (std::log(x[i] - low) - logC));
    const double f = s0 * (DLNGAM(alpha) - std::log(std::abs(b))) + alpha * b * s0 * (logC - s.meanLog) +
                     s0 * s.meanLog + powers;
    return std::isfinite(f) ? f : INFINITY;
  }

  // At a trial B and lower bound: Alpha and C by their equations where
  // fitted, and the likelihood.
  double evaluate(double b, double low, double& alpha, double& logC) const {
    GgaSums s;
    if (!(b != 0.0) || !sums(low, b, s)) return INFINITY;
    alpha = given[0];
    logC = std::log(given[2]);
    if (fitted[0]) {
      if (!shapeRoot(b, s, alpha)) return INFINITY;
      if (fitted[2]) logC = logScale(alpha, b, s);
    } else if (fitted[2]) {
      logC = logScale(alpha, b, s);
    }
    return value(alpha, b, logC, low, s);
  }

  // The profile over B at a trial lower bound.
  double profile(double low, double& b, double& alpha, double& logC) {
    if (!fitted[1]) {
      b = given[1];
      return evaluate(b, low, alpha, logC);
    }
    LineSearch s;
    s.tol = kGgaShapeTolerance;
    s.step = 1.0;
    s.lowOn = true;
    double ta = 0.0, tc = 0.0, f = 0.0;
    if (!searchLine(
            s, *bSearch, [&](double t) { return evaluate(t, low, ta, tc); }, b, f))
      return INFINITY;
    return evaluate(b, low, alpha, logC);
  }
};

}  // namespace

void GGAFT2(int /*INSEQ*/, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  GenGammaFit fit;
  fit.n = static_cast<std::size_t>(std::max(NDAT, 0));
  fit.x = X;
  fit.w = W;
  if (!observationsAccepted(kGgaNames, X, W, fit.n, ISTAT)) return;
  const auto nfit = static_cast<std::size_t>(std::clamp(NFIT, 1, 4));
  for (std::size_t k = 0; k < nfit; ++k) {
    if (LISTA[k] >= 1 && LISTA[k] <= 4) fit.fitted[static_cast<std::size_t>(LISTA[k] - 1)] = true;
  }
  for (std::size_t k = 0; k < 4; ++k) fit.given[k] = PAR[k];
  const bool fitLow = fit.fitted[3];
  const double x1 = X[0], xn = X[fit.n - 1];
  if (!fit.fitted[0] && !(PAR[0] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Alpha=", PAR[0], ISTAT);
  if (!fit.fitted[1] && PAR[1] == 0.0) return refuseFit("Cannot fit since parameter B = 0", "", ISTAT);
  if (!fit.fitted[2] && !(PAR[2] > 0.0))
    return refuseNonPositive("Cannot fit since parameter C =", PAR[2], ISTAT);
  if (!fitLow && !(PAR[3] < x1)) {
    refuseGivenBound(x1, PAR[3], ISTAT);
    return;
  }
  for (std::size_t k = 0; k < 4; ++k) {
    if (!fit.fitted[k] && !std::isfinite(PAR[k]))
      return refuseFit(kGgaNames.whole, "a given parameter is not a finite number", ISTAT);
  }
  if (fitLow && !(fit.n >= 2 && xn > x1))
    return refuseFit(kGgaNames.lowerBound, "it needs at least two different observations", ISTAT);
  if (fit.fitted[0] && fit.fitted[2] && !(xn > x1)) {
    // Alpha grows without end on equal values under a fitted scale.
    return refuseFit("Cannot fit the shape of the Gen-Gamma distribution:", "all observations are equal",
                     ISTAT);
  }
  for (std::size_t i = 0; i < fit.n; ++i) fit.s0 += W[i];

  double low = PAR[3], b = 0.0, alpha = 0.0, logC = 0.0;
  LineSearch s;
  if (fitLow) lowerBoundSearch(X, fit.n, kGgaLowTolerance, s);
  // The lower-bound search sees the profile over B; B's own search sees
  // Alpha and C at their equations.
  double pb = 0.0, pc = 0.0;
  const auto profile = [&](double t, double& pa, double& pl) {
    const double f = fit.profile(t, pb, pa, pc);
    pl = pc;
    return f;
  };
  if (!maximiseProfile(kGgaNames, fitLow, s, *fit.lowSearch, X, fit.n, kGgaEdge, profile, low, alpha, logC,
                       ISTAT))
    return;
  b = pb;
  const std::array<double, 4> out{fit.fitted[0] ? alpha : PAR[0], fit.fitted[1] ? b : PAR[1],
                                  fit.fitted[2] ? std::exp(logC) : PAR[2], fitLow ? low : PAR[3]};
  for (const double v : out) {
    if (!std::isfinite(v)) {
      return refuseFit(kGgaNames.whole, "the fitted parameters are beyond the range of numbers", ISTAT);
    }
  }
  if (!(out[0] > 0.0) || out[1] == 0.0 || !(out[2] > 0.0))
    return refuseFit(kGgaNames.whole, "the fitted parameters are beyond the range of numbers", ISTAT);
  std::copy(out.begin(), out.end(), PAR.begin());
}

}  // namespace kestra
