// Maximum-likelihood fits of the Rayleigh and Maxwell distributions with a lower bound (Theta-Low,
// Mean-Low) to observations with weights or counts.
#include "distributions/fitting/likelihood/rayleigh_maxwell_likelihood_fits.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/likelihood/likelihood_search.hpp"
#include "distributions/registry/distribution_registry.hpp"

namespace kestra {
namespace {

using std::size_t;

// The twins differ in their formulas only: density ∝ t^tPower/θ^thetaPower
// exp(-half·(t/θ)²), and Mean = Low + meanFactor·θ.
struct ScaleLaw {
  const char* name;
  double thetaPower, tPower, half, meanFactor;
};

// Reduces the fit to at most one search, over the lower bound: each trial bound gets its theta
// from thetaAt, and nll values the pair. With the bound given, theta follows directly from
// closedTheta. The work is done in theta even when the first parameter is a mean, which is
// converted only on output; PAR stays unchanged on refusal.
void scaleLikelihoodFit(const ScaleLaw& law, int INSEQ, int NFIT, std::span<const int> LISTA,
                        std::span<const double> X, std::span<const double> W, int NDAT, std::span<double> PAR,
                        int& ISTAT) {
  ISTAT = 0;
  const auto n = static_cast<size_t>(std::max(NDAT, 0));
  const FitRefusalNames names{law.name, "Cannot fit the lower bound:"};
  if (!observationsAccepted(names, X, W, n, ISTAT)) return;
  const bool meanLow = INSEQ == DISSEQ.MeanLow;
  const bool fitFirst = NFIT >= 2 || LISTA[0] == 1;
  const bool fitLow = NFIT >= 2 || LISTA[0] == 2;
  double s0 = 0.0;
  for (size_t i = 0; i < n; ++i) s0 += W[i];
  // Setting the derivative of the negative log-likelihood in theta to zero gives theta^2 = 2 half
  // S / (thetaPower s0), S being the weighted sum of squares about low. Rayleigh with X = 3, 4,
  // unit weights and low 0: S = 25, theta = sqrt(25/4) = 2.5.
  const auto closedTheta = [&](double low) {
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) s += W[i] * (X[i] - low) * (X[i] - low);
    return std::sqrt(2.0 * law.half * s / (law.thetaPower * s0));
  };
  const auto nll = [&](double theta, double low) {
    // X is in increasing order, so testing the lowest observation keeps every logarithm of t
    // defined.
    if (!(theta > 0.0) || !(X[0] > low)) return kUndefinedLikelihood;
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) {
      const double t = X[i] - low;
      s += W[i] * (law.thetaPower * std::log(theta) - law.tPower * std::log(t) +
                   law.half * (t / theta) * (t / theta));
    }
    return s;
  };
  double theta = 0.0, low = PAR[1];
  if (!fitLow) {
    if (!(low < X[0])) {
      MSGPUT("Cannot fit since lower bound=");
      MSGADDDBL(1, low, "Pretty", 0);
      MSGADDTXT(1, ">= X(1) =");
      MSGADDDBL(1, X[0], "Pretty", 0);
      MSGUSE(kFitMessageSeverity);
      ISTAT = 1;
      return;
    }
    theta = closedTheta(low);
  } else {
    // Only a given theta needs to be positive; a given mean may be negative, as it only has to lie
    // above the bound.
    if (!fitFirst && !meanLow && !(PAR[0] > 0.0))
      return refuseNonPositive("Cannot fit since theta=", PAR[0], ISTAT);
    LineSearch s;
    if (!lowerBoundSearch(X, n, 1e-6, s))
      return refuseFit(names.lowerBound, "the data have no spread", ISTAT);
    if (!fitFirst && meanLow && PAR[0] < s.upp) {
      // The bound stays below a given mean; the search keeps its width.
      s.low -= s.upp - PAR[0];
      // Must come after the shift of s.low, which uses the old upper limit. Limits -10 and 10 with
      // a mean of 7 become -13 and 7.
      s.upp = PAR[0];
    }
    // Theta that belongs to a trial bound: the best one if it is free, the one that reproduces the
    // given mean, or the given theta itself.
    const auto thetaAt = [&](double e) {
      if (fitFirst) return closedTheta(e);
      return meanLow ? (PAR[0] - e) / law.meanFactor : PAR[0];
    };
    FitMinState record{};
    double f = 0.0;
    if (!searchLine(
            s, record, [&](double e) { return nll(thetaAt(e), e); }, low, f)) {
      return refuseFit(names.lowerBound, "no trial bound gives every observation a density", ISTAT);
    }
    // The search returns only the bound, so its theta is worked out again.
    theta = thetaAt(low);
  }
  if (!(theta > 0.0) || !std::isfinite(theta))
    return refuseFit(law.name, "no positive scale fits the data", ISTAT);
  // Uses the final bound, fitted or given: Rayleigh with low 1 and theta 2 gives a mean of about
  // 3.507.
  if (fitFirst) PAR[0] = meanLow ? low + law.meanFactor * theta : theta;
  if (fitLow) PAR[1] = low;
}

}  // namespace

void RAYFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  // Density t/theta^2 exp(-t^2/(2 theta^2)).
  static constexpr ScaleLaw kRayleigh{"Cannot fit the Rayleigh distribution:", 2.0, 1.0, 0.5,
                                      1.2533141373155001};  // sqrt(pi/2)
  scaleLikelihoodFit(kRayleigh, INSEQ, NFIT, LISTA, X, W, NDAT, PAR, ISTAT);
}

void MAXFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  // Density proportional to t^2/theta^3 exp(-(t/theta)^2), without the 1/2 in the exponent, so
  // theta is sqrt(2) times the scale of the common form with that 1/2.
  static constexpr ScaleLaw kMaxwell{"Cannot fit the Maxwell distribution:", 3.0, 2.0, 1.0,
                                     1.1283791670955126};  // 2/sqrt(pi)
  scaleLikelihoodFit(kMaxwell, INSEQ, NFIT, LISTA, X, W, NDAT, PAR, ISTAT);
}

}  // namespace kestra
