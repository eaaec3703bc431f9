// Maximum-likelihood fit of the three-parameter Weibull distribution to weighted observations, on
// the profile likelihood.
#include "distributions/fitting/likelihood/weibull_likelihood_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <vector>
#include <string_view>

#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/fit_minimiser.hpp"
#include "distributions/fitting/likelihood/likelihood_search.hpp"
#include "distributions/fitting/weighted_squares.hpp"
#include "numerics/special_functions/gamma_functions.hpp"
#include "numerics/root_finding.hpp"

namespace kestra {
namespace {

// The minimiser ends when the values at the ends of its bracket agree to its
// tolerance relative to the objective; the parameters are then off by about
// the square root of it. These keep the likelihood at its maximum to a few
// units of rounding. The outer search over the lower bound sees the inner
// search's rounding as noise and stops above it.
constexpr double kWblShapeTolerance = 1e-14;
constexpr double kWblLowTolerance = 1e-12;
// The shape of a coefficient of variation: the bracket from 1 by doubling or
// halving, and the root to rounding.
constexpr int kWblBracketSteps = 200;
constexpr double kWblRootTolerance = 1e-15;
// A lower bound this close to the lowest observation (relative to the range)
// is the edge where the likelihood grows without bound, not a maximum.
constexpr double kWblEdge = 1e-8;
constexpr double kWblLargestGammaArgument = 1e300;

constexpr FitRefusalNames kWblNames{"Cannot fit the Weibull distribution:",
                                    "Cannot fit the lower bound of the Weibull distribution:"};

enum class WblSeq { DeltaBeta, AlphaBeta, MeanStd, MeanCov };

struct WeibullFit {
  std::span<const double> x, w;
  std::size_t n = 0;
  double s0 = 0.0;
  WblSeq seq = WblSeq::DeltaBeta;
  bool fit1 = false, fit2 = false;
  bool closedScale = false, freeShape = false, twoSigns = false;
  double first = 0.0, second = 0.0;  // PAR(1), PAR(2) as given
  double betaMin = 0.0;
  int signCase = 1;
  std::unique_ptr<FitMinState> shapeSearch = std::make_unique<FitMinState>();
  std::unique_ptr<FitMinState> lowSearch = std::make_unique<FitMinState>();

  // ln Gamma(1 + 1/beta) and ln Gamma(1 + 2/beta); infinite for a shape so
  // small that the arguments leave the range of the logarithm of the gamma
  // function.
  static void lnGammas(double beta, double& lg1, double& lg2) {
    if (!(2.0 / beta < kWblLargestGammaArgument)) {
      lg1 = lg2 = INFINITY;
      return;
    }
    lg1 = DLNGAM(1.0 + 1.0 / beta);
    lg2 = DLNGAM(1.0 + 2.0 / beta);
  }

  // Sum w ln(x - eps) and ln sum w (x - eps)^beta, the latter scaled by the
  // largest term so that no power overflows; false where an observation is
  // not above eps.
  bool sums(double beta, double eps, double& sl, double& lnSb) {
    if (!logsAt(eps)) return false;
    const double lmax = logs[n - 1];
    const double s = laneSum(n, [&](std::size_t i) { return w[i] * std::exp(beta * (logs[i] - lmax)); });
    sl = sumLogs;
    lnSb = beta * lmax + std::log(s);
    return std::isfinite(sl) && std::isfinite(lnSb);
  }

  // ln(x - eps) of every observation and their weighted sum, kept for the
  // last eps: the shape search runs at one lower bound at a time, so each of
  // its trials needs one exponential per observation and no logarithm.
  std::vector<double> logs;
  double logsEps = 0.0, sumLogs = 0.0;
  bool logsValid = false;

  bool logsAt(double eps) {
    if (logsValid && eps == logsEps) return true;
    logs.resize(n);
    logsValid = false;
    double l = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double d = x[i] - eps;
      if (!(d > 0.0)) return false;
      logs[i] = std::log(d);
      l += w[i] * logs[i];
    }
    logsEps = eps;
    sumLogs = l;
    logsValid = true;
    return true;
  }

  // The shape of the Weibull with lower bound 0 whose coefficient of
  // variation is V: the root of ln(1 + V^2) - ln G2 + 2 ln G1, which rises
  // with the shape. False when no representable shape has it.
  bool shapeForCov(double V, double& beta) const {
    if (!(V > 0.0) || !std::isfinite(V)) return false;
    const double r = std::log1p(V * V);
    const auto g = [&](double b) {
      double lg1 = 0.0, lg2 = 0.0;
      lnGammas(b, lg1, lg2);
      return r - lg2 + 2.0 * lg1;
    };
    double b = 1.0, lo = 0.0, flo = 0.0, hi = 0.0, fhi = 0.0;
    bool haveLo = false, haveHi = false;
    for (int k = 0; k < kWblBracketSteps && !(haveLo && haveHi); ++k) {
      if (!(b >= betaMin) || !std::isfinite(b)) return false;
      const double gb = g(b);
      if (gb > 0.0) {
        hi = b;
        fhi = gb;
        haveHi = true;
        b /= 2.0;
      } else {
        lo = b;
        flo = gb;
        haveLo = true;
        b *= 2.0;
      }
    }
    if (!(haveLo && haveHi)) return false;
    std::array<double, kBrentZeroStateSize> state{};
    int status = 0;
    double t = lo, ft = 0.0, root = lo;
    for (int k = 0; k < kWblBracketSteps; ++k) {
      root = brentZeroStep(lo, flo, hi, fhi, t, ft, kWblRootTolerance, state, status);
      if (status != 1) break;
      ft = g(t);
    }
    beta = root;
    return status == 0 && root > 0.0;
  }

  // ln Delta at the trial shape and lower bound; NaN where the given
  // parameters leave no positive scale.
  double lnDelta(double beta, double eps, double lnSb) const {
    if (closedScale || (twoSigns && eps == 0.0)) return std::log(s0) - lnSb;
    if (seq == WblSeq::DeltaBeta) return std::log(first);
    if (seq == WblSeq::AlphaBeta) return -beta * std::log(first);
    double lg1 = 0.0, lg2 = 0.0;
    lnGammas(beta, lg1, lg2);
    if (fit1 && !fit2 && seq == WblSeq::MeanStd) {
      // Stand-Dev = Delta^(-1/beta) sqrt(G2 - G1^2).
      return -beta * (std::log(second) - 0.5 * (lg2 + std::log(-std::expm1(2.0 * lg1 - lg2))));
    }
    if (fit1 && !fit2) {
      // The scale for which the mean eps + alpha G1 has the given
      // coefficient of variation, positive (case 1) or negative (case 2).
      const double c = std::sqrt(std::expm1(lg2 - 2.0 * lg1));
      const double V = second, g1 = std::exp(lg1);
      const double alpha = signCase == 1 ? eps * V / (g1 * (c - V)) : -eps * V / (g1 * (c + V));
      if (!(alpha > 0.0) || !std::isfinite(alpha)) return std::numeric_limits<double>::quiet_NaN();
      return -beta * std::log(alpha);
    }
    // The mean given: eps + Delta^(-1/beta) G1 = Mean.
    const double span = first - eps;
    if (!(span > 0.0)) return std::numeric_limits<double>::quiet_NaN();
    return -beta * (std::log(span) - lg1);
  }

  double evaluate(double beta, double eps, double& lnD) {
    if (!(beta > 0.0) || !std::isfinite(beta)) return INFINITY;
    double sl = 0.0, lnSb = 0.0;
    if (!sums(beta, eps, sl, lnSb)) return INFINITY;
    lnD = lnDelta(beta, eps, lnSb);
    if (!std::isfinite(lnD)) return INFINITY;
    return -s0 * (lnD + std::log(beta)) - (beta - 1.0) * sl + std::exp(lnD + lnSb);
  }

  // The shape when it is not searched: given, or the one whose coefficient
  // of variation the given mean and spread make at this lower bound.
  bool fixedShape(double eps, double& beta) const {
    if (seq == WblSeq::DeltaBeta || seq == WblSeq::AlphaBeta) {
      beta = second;
      return true;
    }
    const double span = first - eps;
    if (!(span > 0.0)) return false;
    const double V = seq == WblSeq::MeanStd ? second / span : std::abs(first) * second / span;
    return shapeForCov(V, beta);
  }

  double profileOne(double eps, double& beta, double& lnD) {
    if (!freeShape || (twoSigns && eps == 0.0)) {
      const bool found = freeShape ? shapeForCov(second, beta) : fixedShape(eps, beta);
      return found ? evaluate(beta, eps, lnD) : INFINITY;
    }
    LineSearch s;
    s.tol = kWblShapeTolerance;
    s.low = betaMin;
    s.lowOn = true;
    if (twoSigns && signCase == 1) {
      // The scale of case 1 is positive only on one side of the shape of V.
      double bV = 0.0;
      if (!shapeForCov(second, bV)) return INFINITY;
      if (eps < 0.0) {
        s.low = bV;
        if (bV >= 1.0) s.start = 2.1 * bV;
      } else {
        s.upp = bV;
        s.uppOn = true;
        if (bV <= 1.0) s.start = bV / 2.1;
      }
    }
    double b = 0.0, f = 0.0;
    const auto objective = [&](double t) {
      double d = 0.0;
      return evaluate(t, eps, d);
    };
    if (!searchLine(s, *shapeSearch, objective, b, f)) return INFINITY;
    beta = b;
    return evaluate(b, eps, lnD);
  }

  // The profile at a lower bound: the better of the two signs of the mean
  // where both are possible (a negative mean only below a negative bound).
  double profile(double eps, double& beta, double& lnD) {
    const auto one = [&](double& a, double& b) { return profileOne(eps, a, b); };
    return betterOfTwoSigns(twoSigns, eps, signCase, one, beta, lnD);
  }
};

}  // namespace

void WBLFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  WeibullFit fit;
  if (INSEQ == DISSEQ.DeltBetLow) {
    fit.seq = WblSeq::DeltaBeta;
  } else if (INSEQ == DISSEQ.AlpBetaLow) {
    fit.seq = WblSeq::AlphaBeta;
  } else if (INSEQ == DISSEQ.MeanStDLow) {
    fit.seq = WblSeq::MeanStd;
  } else if (INSEQ == DISSEQ.MeanCoVLow) {
    fit.seq = WblSeq::MeanCov;
  } else {
    return refuseFit(kWblNames.whole, "not in this input sequence", ISTAT);
  }
  fit.n = static_cast<std::size_t>(std::max(NDAT, 0));
  fit.x = X;
  fit.w = W;
  if (!observationsAccepted(kWblNames, X, W, fit.n, ISTAT)) return;
  const FreedParameters freed = freedParameters(NFIT, LISTA);
  const std::size_t nfit = freed.nfit;
  const bool fitLow = freed.fitLow;
  fit.fit1 = freed.fit1;
  fit.fit2 = freed.fit2;
  const bool shapeSeq = fit.seq == WblSeq::DeltaBeta || fit.seq == WblSeq::AlphaBeta;
  fit.closedScale = shapeSeq ? fit.fit1 : (fit.fit1 && fit.fit2);
  fit.freeShape = shapeSeq ? fit.fit2 : (fit.fit1 || fit.fit2);
  fit.twoSigns = fit.seq == WblSeq::MeanCov && fit.fit1 && !fit.fit2;
  fit.first = PAR[0];
  fit.second = PAR[1];
  const double x1 = X[0];
  if (!fit.fit1 && fit.seq == WblSeq::AlphaBeta && !(PAR[0] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Alpha=", PAR[0], ISTAT);
  if (!fit.fit1 && fit.seq == WblSeq::DeltaBeta && !(PAR[0] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Delta=", PAR[0], ISTAT);
  if (!fit.fit2 && shapeSeq && !(PAR[1] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Beta=", PAR[1], ISTAT);
  if (!fit.fit2 && fit.seq == WblSeq::MeanStd && !(PAR[1] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Stand-Dev=", PAR[1], ISTAT);
  if (!fit.fit2 && fit.seq == WblSeq::MeanCov && !(PAR[1] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Coef-of-Var=", PAR[1], ISTAT);
  if (!fit.fit1 && fit.seq == WblSeq::MeanCov && PAR[0] == 0.0)
    return refuseFit("Cannot fit parameter Coef-of-Var", "since Mean=0", ISTAT);
  if (!boundAndDataAccepted(kWblNames, fitLow, X, fit.n, PAR, ISTAT)) return;
  if (fit.freeShape && !(X[fit.n - 1] > x1)) {
    // The likelihood of equal values rises without end as the shape grows.
    return refuseFit("Cannot fit the shape of the Weibull distribution:", "all observations are equal",
                     ISTAT);
  }
  fit.betaMin = 2.0 / (DISCONST.DISGAMXMAX - 1.0);
  for (std::size_t i = 0; i < fit.n; ++i) fit.s0 += W[i];

  double eps = PAR[2], beta = 0.0, lnD = 0.0;
  LineSearch s;
  if (fitLow && !lowerBoundSearch(X, fit.n, kWblLowTolerance, s)) {
    return refuseFit(kWblNames.lowerBound, "it needs at least two different observations", ISTAT);
  }
  const auto profile = [&](double t, double& a, double& b) { return fit.profile(t, a, b); };
  if (!maximiseProfile(kWblNames, fitLow, s, *fit.lowSearch, X, fit.n, kWblEdge, profile, eps, beta, lnD,
                       ISTAT))
    return;
  double lg1 = 0.0, lg2 = 0.0;
  WeibullFit::lnGammas(beta, lg1, lg2);
  const double alpha = std::exp(-lnD / beta);
  const double mean = eps + alpha * std::exp(lg1);
  const double sd = alpha * std::exp(lg1) * std::sqrt(std::expm1(lg2 - 2.0 * lg1));
  std::array<double, 3> out{PAR[0], PAR[1], PAR[2]};
  for (std::size_t k = 0; k < nfit; ++k) {
    const int position = LISTA[k];
    if (position == 1) {
      out[0] = fit.seq == WblSeq::DeltaBeta ? std::exp(lnD) : (fit.seq == WblSeq::AlphaBeta ? alpha : mean);
    } else if (position == 2) {
      if (shapeSeq) {
        out[1] = beta;
      } else if (fit.seq == WblSeq::MeanStd) {
        out[1] = sd;
      } else {
        if (out[0] == 0.0)
          return refuseFit("Cannot return Coef-of-Var since", "Mean is estimated as zero", ISTAT);
        out[1] = sd / std::abs(out[0]);
      }
    } else if (position == 3) {
      out[2] = eps;
    }
  }
  const bool positive = !shapeSeq || out[0] > 0.0;
  if (!std::isfinite(out[0]) || !std::isfinite(out[1]) || !std::isfinite(out[2]) || !positive ||
      !(out[1] > 0.0)) {
    return refuseFit(kWblNames.whole, "the fitted parameters are beyond the range of numbers", ISTAT);
  }
  std::copy(out.begin(), out.end(), PAR.begin());
}

}  // namespace kestra
