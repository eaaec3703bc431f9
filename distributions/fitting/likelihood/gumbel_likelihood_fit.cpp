// Maximum-likelihood fit of the Gumbel distribution to weighted observations.
#include "distributions/fitting/likelihood/gumbel_likelihood_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>

#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/fit_minimiser.hpp"

namespace kestra {
namespace {

constexpr double kSqrt6 = 2.449489742783178;
// The minimiser ends a refinement when the ends of its bracket differ in
// value by the tolerance relative to the objective, which leaves a parameter
// off by about the square root of it: tolerances of 1e-5 or 1e-8 give
// estimates off in the third or fourth digit. This one keeps the likelihood
// at its minimum to rounding.
constexpr double kAlphaTolerance = 1e-13;

// How B follows from Alpha when it is not searched.
enum class BRule { Given, Searched, FromMean, CovPositive, CovNegative };

struct GumbelFit {
  std::span<const double> x, w;
  std::size_t n = 0;
  BRule rule = BRule::Searched;
  double givenB = 0.0, mean = 0.0, cov = 0.0;
  // The lowest observation, the sum of the weights and sum w (x - lowest).
  double lowest = 0.0, weight = 0.0, aboveLowest = 0.0;
  std::unique_ptr<FitMinState> alphaSearch = std::make_unique<FitMinState>();
  // Whether Alpha came from Newton's steps on its likelihood equation.
  mutable bool solvedByNewton = false;

  double objective(double alpha, double b) const {
    double f = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double z = alpha * (x[i] - b);
      f += w[i] * (z + std::exp(-z) - std::log(alpha));
    }
    return f;
  }

  // B for the given Alpha, with the objective there; false when the search
  // met a value it cannot compare.
  bool bFor(double alpha, double& b, double& f) const {
    const double k = std::numbers::pi / (kSqrt6 * cov);
    switch (rule) {
      case BRule::Given:
        b = givenB;
        break;
      case BRule::FromMean:
        b = mean - std::numbers::egamma / alpha;
        break;
      case BRule::CovPositive:
        b = (k - std::numbers::egamma) / alpha;
        break;
      case BRule::CovNegative:
        b = -(k + std::numbers::egamma) / alpha;
        break;
      case BRule::Searched: {
        // F is strictly convex in B, with its minimum where
        // sum w exp(-alpha (x - B)) = sum w: in closed form, the sum taken
        // from the lowest value so that no term overflows. This is the point
        // a search over B would close in on, without a search's cost of a
        // pass over the data per trial at every trial Alpha.
        // There the exponential terms of F sum to sum w, which leaves
        // F = alpha sum w (x - B) + sum w (1 - ln alpha) with no second pass.
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) sum += w[i] * std::exp(-alpha * (x[i] - lowest));
        b = lowest - std::log(sum / weight) / alpha;
        f = alpha * (aboveLowest + weight * (lowest - b)) + weight * (1.0 - std::log(alpha));
        return std::isfinite(f);
      }
    }
    f = objective(alpha, b);
    return std::isfinite(f);
  }

  // Whether Alpha meets its likelihood equation with B at its optimum,
  // 1/alpha = mean of (x - lowest) less its mean under the weights
  // w exp(-alpha (x - lowest)), to a thousandth: a search that stopped
  // against the limits of the arithmetic (data over hundreds of decades)
  // ends elsewhere.
  bool alphaEquationHolds(double alpha) const {
    double s0 = 0.0, s1 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double d = x[i] - lowest, e = w[i] * std::exp(-alpha * d);
      s0 += e;
      s1 += e * d;
    }
    const double rhs = aboveLowest / weight - s1 / s0;
    return std::isfinite(rhs) && std::fabs(1.0 / alpha - rhs) <= 1e-3 / alpha;
  }

  // With B at its optimum, Alpha is the root of the likelihood equation
  // h(alpha) = 1/alpha - mean of (x - lowest) + S1/S0, where Sk = sum w
  // (x - lowest)^k exp(-alpha (x - lowest)). h falls strictly (its slope is
  // -1/alpha^2 less the variance of x under those weights), so Newton's
  // steps from the moments' estimate, kept inside the bracket of the signs
  // seen (halved where a step would leave it), close in on the one root
  // with a pass over the data each, to a step of 1e-12 of Alpha (below that
  // the steps are the rounding of the sums); the search over the profile likelihood
  // takes a pass per trial and many more trials. False when a pass meets a
  // value it cannot use or the steps do not settle.
  bool newton(double& alpha, double& b, double& f) const {
    const double mean = aboveLowest / weight;
    double ss = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double d = x[i] - lowest - mean;
      ss += w[i] * d * d;
    }
    const double sd = std::sqrt(ss / weight);
    if (!(sd > 0.0) || !std::isfinite(sd)) return false;
    double a = std::numbers::pi / (kSqrt6 * sd);
    double low = 0.0, high = INFINITY;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double s0 = 0.0, s1 = 0.0, s2 = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        const double d = x[i] - lowest, e = w[i] * std::exp(-a * d);
        s0 += e;
        s1 += e * d;
        s2 += e * d * d;
      }
      if (!(s0 > 0.0) || !std::isfinite(s2)) return false;
      const double m1 = s1 / s0;
      const double h = 1.0 / a - mean + m1;
      const double slope = -1.0 / (a * a) - std::max(s2 / s0 - m1 * m1, 0.0);
      if (h > 0.0) low = a;
      if (h < 0.0) high = a;
      double next = a - h / slope;
      if (!(next > low && next < high)) next = std::isfinite(high) ? 0.5 * (low + high) : 2.0 * a;
      if (std::fabs(next - a) <= 1e-12 * a || h == 0.0) {
        // The sums at this Alpha give B and the objective (as bFor does)
        // without another pass, and its equation holds to the step.
        alpha = a;
        b = lowest - std::log(s0 / weight) / a;
        f = a * (aboveLowest + weight * (lowest - b)) + weight * (1.0 - std::log(a));
        solvedByNewton = std::isfinite(b) && std::isfinite(f);
        return solvedByNewton;
      }
      a = next;
    }
    return false;
  }

  // Alpha by its search (B following at every trial), then B at the final
  // Alpha so that the pair returned belongs together.
  bool search(double tol, double& alpha, double& b, double& f) const {
    if (rule == BRule::Searched && newton(alpha, b, f)) return true;
    int status = 0;
    double step = 0.0, point = 0.0, value = 0.0;
    do {
      FITMIN(1, tol, 1.0, step, 0.0, 0.0, true, false, point, value, status, *alphaSearch);
      if (status >= 1) {
        double trialB = 0.0;
        if (!bFor(point, trialB, value)) value = INFINITY;
      }
    } while (status >= 1);
    if (status != 0 || !(point > 0.0)) return false;
    alpha = point;
    return bFor(alpha, b, f);
  }
};

void refuseValue(std::string_view name, double value, int& ISTAT) {
  MSGPUT(name);
  MSGADDDBL(1, value, "Pretty", 0);
  MSGADDTXT(1, "<= 0");
  MSGUSE(kFitMessageSeverity);
  ISTAT = 1;
}

}  // namespace

void GUMFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const bool alphaB = INSEQ == DISSEQ.AlphaB;
  const bool stdSeq = INSEQ == DISSEQ.MeanStD;
  const bool covSeq = INSEQ == DISSEQ.MeanCoV;
  if (!alphaB && !stdSeq && !covSeq) return;
  GumbelFit fit;
  fit.x = X;
  fit.w = W;
  fit.n = static_cast<std::size_t>(std::max(NDAT, 0));
  const double lo = fit.n > 0 ? X[0] : 0.0, hi = fit.n > 0 ? X[fit.n - 1] : 0.0;
  if (fit.n < 2 || !(hi > lo)) {
    return refuseFit("Cannot fit the Gumbel distribution:", "all observations are equal", ISTAT);
  }
  double s0 = 0.0;
  for (std::size_t i = 0; i < fit.n; ++i) s0 += W[i];
  fit.lowest = lo;
  fit.weight = s0;
  for (std::size_t i = 0; i < fit.n; ++i) fit.aboveLowest += W[i] * (X[i] - lo);
  const bool both = NFIT >= 2;
  const int fitted = both ? 0 : LISTA[0];
  bool alphaFixed = false;
  double alpha = 0.0;
  if (!both) {
    if (alphaB && fitted == 1) {
      fit.rule = BRule::Given;
      fit.givenB = PAR[1];
    } else if (alphaB) {
      if (!(PAR[0] > 0.0)) return refuseValue("Cannot fit since parameter Alpha=", PAR[0], ISTAT);
      alphaFixed = true;
      alpha = PAR[0];
    } else if (fitted == 1 && stdSeq) {
      if (!(PAR[1] > 0.0)) return refuseValue("Cannot fit since parameter Stand-Dev=", PAR[1], ISTAT);
      alphaFixed = true;
      alpha = std::numbers::pi / (kSqrt6 * PAR[1]);
    } else if (fitted == 1) {
      if (!(PAR[1] > 0.0)) return refuseValue("Cannot fit since parameter Coef-of-Var=", PAR[1], ISTAT);
      fit.rule = BRule::CovPositive;
      fit.cov = PAR[1];
    } else {
      fit.rule = BRule::FromMean;
      fit.mean = PAR[0];
    }
  }
  const double tol = kAlphaTolerance;
  double b = 0.0, f = 0.0;
  bool found = alphaFixed ? fit.bFor(alpha, b, f) : fit.search(tol, alpha, b, f);
  if (fit.rule == BRule::CovPositive) {
    // The mean may be negative with the same coefficient of variation: the
    // better of the two signs wins.
    double alpha2 = 0.0, b2 = 0.0, f2 = 0.0;
    fit.rule = BRule::CovNegative;
    const bool found2 = fit.search(tol, alpha2, b2, f2);
    if (found2 && (!found || f2 < f)) {
      alpha = alpha2;
      b = b2;
      f = f2;
      found = true;
    }
  }
  if (!found) {
    return refuseFit("Cannot fit the Gumbel distribution:", "the likelihood search found no minimum", ISTAT);
  }
  const double mean = b + std::numbers::egamma / alpha;
  const double sd = std::numbers::pi / (kSqrt6 * alpha);
  if (!std::isfinite(alpha) || !std::isfinite(b) || !std::isfinite(mean) || !std::isfinite(sd) ||
      !std::isfinite(f) ||
      (!alphaFixed && fit.rule == BRule::Searched && !fit.solvedByNewton && !fit.alphaEquationHolds(alpha))) {
    MSGPUT("Cannot fit the Gumbel distribution:");
    MSGADDTXT(1, "the likelihood search ended where its equations do not hold");
    MSGADDTXT(1, "(Alpha=");
    MSGADDDBL(0, alpha, "Pretty", 0);
    MSGADDTXT(0, ", B=");
    MSGADDDBL(0, b, "Pretty", 0);
    MSGADDTXT(0, ")");
    MSGUSE(kFitMessageSeverity);
    ISTAT = 1;
    return;
  }
  double first = PAR[0], second = PAR[1];
  if (both || fitted == 1) first = alphaB ? alpha : mean;
  if (both || fitted == 2) {
    second = alphaB ? b : sd;
    if (covSeq) {
      if (first == 0.0) return refuseFit("Cannot return CoV since", "mean is estimated as zero", ISTAT);
      second = sd / std::abs(first);
    }
  }
  PAR[0] = first;
  PAR[1] = second;
}

}  // namespace kestra
