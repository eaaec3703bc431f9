// Maximum-likelihood fit of the Chi-square distribution with a lower bound to weighted
// observations.
#include "distributions/fitting/likelihood/chi_square_likelihood_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>

#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/fit_minimiser.hpp"
#include "distributions/fitting/likelihood/likelihood_search.hpp"
#include "numerics/special_functions/digamma.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {
namespace {

constexpr double kChiLowTolerance = 1e-12;
// The bracket of the degrees of freedom from 1 by doubling or halving, and
// the root to rounding.
constexpr int kChiBracketSteps = 200;
constexpr double kChiRootTolerance = 0.0;
// Outside these the gamma function or its logarithm is out of its range.
constexpr double kChiLargestHalfDoF = 1e300;
constexpr double kChiSmallestHalfDoF = 1e-300;
constexpr double kChiEdge = 1e-8;

enum class ChiRule { Root, FromMean, Given };

struct ChiSquareFit {
  std::span<const double> x, w;
  std::size_t n = 0;
  double s0 = 0.0;
  ChiRule rule = ChiRule::Root;
  double given = 0.0;  // the given Mean or degrees of freedom
  std::unique_ptr<FitMinState> lowSearch = std::make_unique<FitMinState>();

  // Sum w (x - low)/2 and sum w ln((x - low)/2); false where an observation
  // is not above low.
  bool sums(double low, double& half, double& logs) const {
    half = logs = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double d = (x[i] - low) / 2.0;
      if (!(d > 0.0)) return false;
      half += w[i] * d;
      logs += w[i] * std::log(d);
    }
    return std::isfinite(half) && std::isfinite(logs);
  }

  // The root of psi(nu/2) = M, which rises with nu; false when no
  // representable nu has it.
  static bool dofForMeanLog(double M, double& nu) {
    if (!std::isfinite(M)) return false;
    return rootOfRising([&](double v) { return DPSI(v / 2.0) - M; }, 1.0, kChiBracketSteps, kChiRootTolerance,
                        nu);
  }

  // The negative log-likelihood without its constant S0 ln 2 at the lower
  // bound, with nu by the rule; infinite where it is undefined.
  double profile(double low, double& nu) const {
    double half = 0.0, logs = 0.0;
    if (!sums(low, half, logs)) return INFINITY;
    if (rule == ChiRule::Root) {
      if (!dofForMeanLog(logs / s0, nu)) return INFINITY;
    } else {
      nu = rule == ChiRule::FromMean ? given - low : given;
    }
    if (!(nu / 2.0 >= kChiSmallestHalfDoF) || !(nu / 2.0 < kChiLargestHalfDoF)) return INFINITY;
    return s0 * DLNGAM(nu / 2.0) + half - (nu / 2.0 - 1.0) * logs;
  }
};

}  // namespace

void CHIFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const bool meanSeq = INSEQ == DISSEQ.MeanLow;
  if (!meanSeq && INSEQ != DISSEQ.DoFLow) {
    return refuseFit("Cannot fit the Chi-square distribution:", "not in this input sequence", ISTAT);
  }
  ChiSquareFit fit;
  fit.n = static_cast<std::size_t>(std::max(NDAT, 0));
  fit.x = X;
  fit.w = W;
  if (!finiteData(X, W, fit.n)) {
    return refuseFit("Cannot fit the Chi-square distribution:", "the observations are not all finite numbers",
                     ISTAT);
  }
  const auto nfit = static_cast<std::size_t>(std::clamp(NFIT, 1, 2));
  const bool fitLow = LISTA[nfit - 1] == 2;
  const bool onlyLow = nfit == 1 && fitLow;
  const double x1 = X[0];
  if (!fitLow && !(PAR[1] < x1)) {
    MSGPUT("Cannot fit since lower bound=");
    MSGADDDBL(1, PAR[1], "Pretty", 0);
    MSGADDTXT(1, ">= X(1) =");
    MSGADDDBL(1, x1, "Pretty", 0);
    MSGUSE(kFitMessageSeverity);
    ISTAT = 1;
    return;
  }
  if (onlyLow && !meanSeq && !(PAR[0] > 0.0)) {
    MSGPUT("Cannot fit since Deg-of-Freed=");
    MSGADDDBL(1, PAR[0], "Pretty", 0);
    MSGADDTXT(1, "<= 0");
    MSGUSE(kFitMessageSeverity);
    ISTAT = 1;
    return;
  }
  if (!std::isfinite(PAR[0]) || !std::isfinite(PAR[1])) {
    return refuseFit("Cannot fit the Chi-square distribution:", "a given parameter is not a finite number",
                     ISTAT);
  }
  if (fitLow && !(fit.n >= 2 && X[fit.n - 1] > x1)) {
    return refuseFit("Cannot fit the lower bound of the Chi-square distribution:",
                     "it needs at least two different observations", ISTAT);
  }
  for (std::size_t i = 0; i < fit.n; ++i) fit.s0 += W[i];
  if (onlyLow) {
    fit.rule = meanSeq ? ChiRule::FromMean : ChiRule::Given;
    fit.given = PAR[0];
  }

  double low = PAR[1], nu = 0.0, f = INFINITY;
  if (fitLow) {
    LineSearch s;
    lowerBoundSearch(X, fit.n, kChiLowTolerance, s);
    if (onlyLow) {
      // Below a given mean the degrees of freedom Mean - Low stay positive;
      // the search may go as far down as it needs.
      s.lowOn = false;
      s.low = 0.0;
      if (meanSeq) s.upp = std::min(PAR[0], x1);
    }
    double v = 0.0, fl = 0.0;
    const auto objective = [&](double t) { return fit.profile(t, v); };
    if (searchLine(s, *fit.lowSearch, objective, low, fl)) f = fit.profile(low, nu);
    if (std::isfinite(f) && !(x1 - low > kChiEdge * (X[fit.n - 1] - x1))) {
      return refuseFit("Cannot fit the lower bound of the Chi-square distribution:",
                       "the likelihood grows without bound as it nears the lowest observation", ISTAT);
    }
  } else {
    f = fit.profile(low, nu);
  }
  if (!std::isfinite(f)) {
    return refuseFit("Cannot fit the Chi-square distribution:",
                     "the likelihood has no maximum for these data and given parameters", ISTAT);
  }
  std::array<double, 2> out{PAR[0], PAR[1]};
  for (std::size_t k = 0; k < nfit; ++k) {
    if (LISTA[k] == 1) out[0] = meanSeq ? nu + low : nu;
    if (LISTA[k] == 2) out[1] = low;
  }
  if (!std::isfinite(out[0]) || !std::isfinite(out[1])) {
    return refuseFit("Cannot fit the Chi-square distribution:",
                     "the fitted parameters are beyond the range of numbers", ISTAT);
  }
  std::copy(out.begin(), out.end(), PAR.begin());
}

}  // namespace kestra
