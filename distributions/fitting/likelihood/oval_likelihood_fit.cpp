// Maximum-likelihood fit of the Oval distribution (Mean-Scale) to observations with weights or
// counts.
#include "distributions/fitting/likelihood/oval_likelihood_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/likelihood/likelihood_search.hpp"

namespace kestra {

// Rewrites mean and scale as the two ends a and b of the support, mu = (a + b)/2 and s = (b -
// a)/2, so that holding every observation becomes a simple bound on each end. One outer search
// runs over a; the upper end comes from an inner search when both parameters are free, otherwise
// from the given parameter. PAR is written only after success, so a refusal leaves it as it was.
void OVAFT2(int /*INSEQ*/, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const auto n = static_cast<std::size_t>(std::max(NDAT, 0));
  const FitRefusalNames names{"Cannot fit the Oval distribution:", ""};
  if (!observationsAccepted(names, X, W, n, ISTAT)) return;
  const bool both = NFIT >= 2;
  const bool fitMean = both || LISTA[0] == 1;
  const double x1 = X[0], xn = X[n - 1], range = xn - x1;
  // Also stops a single observation. With equal values the likelihood grows without bound as the
  // scale shrinks, and the scan for k below would run to n and read past the data.
  if (!(range > 0.0)) return refuseFit(names.whole, "the observations have no spread", ISTAT);
  if (!both && fitMean && !(PAR[1] > range / 2.0)) {
    MSGPUT("Cannot fit since parameter Scale=");
    MSGADDDBL(1, PAR[1], "Pretty", 0);
    MSGADDTXT(1, "<= (X(NDATA)-X(1))/2 0");
    MSGADDDBL(1, range / 2.0, "Pretty", 0);
    MSGUSE(kFitMessageSeverity);
    ISTAT = 1;
    return;
  }
  double s0 = 0.0;
  for (std::size_t i = 0; i < n; ++i) s0 += W[i];
  // sum w (ln s - ln(1 - z^2)/2): the logarithm of the scale taken once,
  // ln(1 - z^2) by the library's log1p (a Chebyshev series costs several
  // times as much, at a million observations a trial).
  const auto nll = [&](double mu, double s) {
    if (!(s > 0.0)) return kUndefinedLikelihood;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double z = (X[i] - mu) / s;
      // An observation on or outside an end of the support has no density, so the trial is
      // rejected before log1p reaches -1.
      if (!(std::fabs(z) < 1.0)) return kUndefinedLikelihood;
      sum += W[i] * std::log1p(-z * z);
    }
    return s0 * std::log(s) - 0.5 * sum;
  };
  // The first steps from the next distinct values at either end.
  std::size_t k = 1;
  while (k < n && !(X[k] > x1)) ++k;
  std::size_t j = n - 1;
  while (j > 0 && !(X[j - 1] < xn)) --j;
  // For X = 1, 1, 3, 7 the steps are 2 and 4; ties at an end would otherwise give a step of 0.
  const double stepLow = X[k] - x1, stepUpp = xn - X[j - 1];
  LineSearch outer;
  outer.mode = 3;
  outer.start = 0.0;
  outer.step = stepLow;
  outer.lowOn = outer.uppOn = true;
  double mu = PAR[0], s = PAR[1];
  const auto upperEnd = [&](double a, double& b) {
    LineSearch inner;
    inner.mode = 2;
    // Tighter than the outer 1e-6, since the outer search sees the error of this one as noise in
    // its objective.
    inner.tol = 1e-8;
    inner.start = 0.0;
    inner.step = stepUpp;
    inner.low = xn;
    inner.lowOn = true;
    FitMinState record{};
    double f = 0.0;
    if (!searchLine(
            inner, record, [&](double t) { return nll((a + t) / 2.0, (t - a) / 2.0); }, b, f)) {
      return kUndefinedLikelihood;
    }
    return f;
  };
  std::function<double(double)> objective;
  if (both) {
    outer.tol = 1e-6;
    outer.upp = x1;
    outer.low = x1 - 2.0 * range;
    objective = [&](double a) {
      double b = 0.0;
      return upperEnd(a, b);
    };
  } else if (fitMean) {
    outer.tol = 1e-4;
    outer.upp = x1;
    // The support a to a + 2s must reach past xn; the scale check above keeps this below x1. With
    // X from 0 to 4 and s = 3, a lies between -2 and 0.
    outer.low = xn - 2.0 * s;
    objective = [&](double a) { return nll(a + s, s); };
  } else {
    outer.tol = 1e-4;
    // The support is symmetric about the given mean, so its upper end 2 mu - a must also pass xn.
    // With X from 0 to 10 and mu = 3, a stays below -4.
    outer.upp = std::min(x1, 2.0 * mu - xn);
    outer.low = outer.upp - 2.0 * range;
    objective = [&](double a) { return nll(mu, mu - a); };
  }
  FitMinState record{};
  double a = 0.0, f = 0.0;
  if (!searchLine(outer, record, objective, a, f)) {
    return refuseFit(names.whole, "no support holds every observation with a likelihood", ISTAT);
  }
  if (both) {
    double b = 0.0;
    // The outer search returns only a, its trials having dropped their b, so the upper end is
    // found once more.
    if (!(upperEnd(a, b) < kUndefinedLikelihood)) {
      return refuseFit(names.whole, "no support holds every observation with a likelihood", ISTAT);
    }
    mu = (a + b) / 2.0;
    s = (b - a) / 2.0;
  } else if (fitMean) {
    mu = a + s;
  } else {
    s = mu - a;
  }
  if (fitMean) PAR[0] = mu;
  if (both || !fitMean) PAR[1] = s;
}

}  // namespace kestra
