// Maximum-likelihood fit of the three-parameter Lognormal distribution to weighted observations, on
// the profile likelihood.
#include "distributions/fitting/likelihood/lognormal_likelihood_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string_view>

#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/fit_minimiser.hpp"
#include "distributions/fitting/weighted_squares.hpp"
#include "distributions/fitting/likelihood/likelihood_search.hpp"

namespace kestra {
namespace {

// As the Weibull fit's: the likelihood at its maximum to a few units of
// rounding, the outer search stopping above the inner one's noise.
constexpr double kLgnSigmaTolerance = 1e-14;
constexpr double kLgnLowTolerance = 1e-12;
constexpr double kLgnEdge = 1e-8;

constexpr FitRefusalNames kLgnNames{"Cannot fit the Lognormal distribution:",
                                    "Cannot fit the lower bound of the Lognormal distribution:"};

enum class LgnSeq { SigmaMu, MeanStd, MeanCov };

// The sums of ln(x - eps) at one lower bound: S0, their weighted mean m, the
// weighted squares about it Q (centred, never negative), and their sum SL.
struct LgnSums {
  double m = 0.0, q = 0.0, sl = 0.0;
};

struct LognormalFit {
  std::span<const double> x, w;
  std::size_t n = 0;
  double s0 = 0.0;
  LgnSeq seq = LgnSeq::SigmaMu;
  bool fit1 = false, fit2 = false;
  bool closedForm = false, freeSigma = false, twoSigns = false;
  double first = 0.0, second = 0.0;  // PAR(1), PAR(2) as given
  int signCase = 1;
  std::unique_ptr<FitMinState> sigmaSearch = std::make_unique<FitMinState>();
  std::unique_ptr<FitMinState> lowSearch = std::make_unique<FitMinState>();

  // The sums of ln(x - eps), each logarithm taken once; false where an
  // observation is not above eps.
  bool sums(double eps, LgnSums& s) const {
    const auto logarithm = [eps](double value) {
      const double d = value - eps;
      return d > 0.0 ? std::log(d) : NAN;
    };
    double weight = 0.0;
    if (!weightedSquares(x, w, n, logarithm, weight, s.sl, s.q)) return false;
    s.m = s.sl / s0;
    return std::isfinite(s.sl) && std::isfinite(s.q);
  }

  // The negative log-likelihood without its constant, at Sigma, Mu and the
  // sums of a lower bound: sum w (l - mu)^2 = Q + S0 (m - mu)^2.
  double value(double sigma, double mu, const LgnSums& s) const {
    if (!(sigma > 0.0) || !std::isfinite(sigma) || !std::isfinite(mu)) return INFINITY;
    const double dm = s.m - mu;
    return s0 * std::log(sigma) + s.sl + (s.q + s0 * dm * dm) / (2.0 * sigma * sigma);
  }

  // Sigma of the coefficient of variation V of the Lognormal with lower
  // bound 0.
  static double sigmaForCov(double V) { return std::sqrt(std::log1p(V * V)); }

  // Mu at a trial Sigma when Mu follows from the given parameters; NaN
  // where they leave none.
  double muFor(double sigma, double eps) const {
    const double s2 = sigma * sigma;
    if (seq == LgnSeq::SigmaMu) return second;
    if (fit1 && !fit2 && seq == LgnSeq::MeanStd)
      return std::log(second) - s2 / 2.0 - 0.5 * std::log(std::expm1(s2));
    if (fit1 && !fit2) {
      const double V = second, c = std::sqrt(std::expm1(s2));
      const double a = signCase == 1 ? eps * V / (c - V) : -eps * V / (c + V);
      return a > 0.0 ? std::log(a) - s2 / 2.0 : NAN;
    }
    const double span = first - eps;
    return span > 0.0 ? std::log(span) - s2 / 2.0 : NAN;
  }

  double profileOne(double eps, const LgnSums& s, double& sigma, double& mu) {
    if (closedForm) {
      mu = s.m;
      sigma = freeSigma ? std::sqrt(s.q / s0) : first;
      return value(sigma, mu, s);
    }
    if (!freeSigma) {
      if (seq == LgnSeq::SigmaMu) {
        sigma = first;
        mu = second;
        return value(sigma, mu, s);
      }
      const double span = first - eps;
      if (!(span > 0.0)) return INFINITY;
      sigma = sigmaForCov(seq == LgnSeq::MeanStd ? second / span : std::abs(first) * second / span);
      mu = std::log(span) - sigma * sigma / 2.0;
      return value(sigma, mu, s);
    }
    if (seq == LgnSeq::SigmaMu) {
      // Mu given: the likelihood equation of Sigma has its root in closed form.
      mu = second;
      sigma = std::sqrt((s.q + s0 * (s.m - mu) * (s.m - mu)) / s0);
      return value(sigma, mu, s);
    }
    if (twoSigns && eps == 0.0) {
      sigma = sigmaForCov(second);
      mu = s.m;
      return value(sigma, mu, s);
    }
    LineSearch ls;
    ls.tol = kLgnSigmaTolerance;
    ls.lowOn = true;
    if (twoSigns && signCase == 1) {
      // Mu of case 1 exists only on one side of the Sigma of V.
      const double sV = sigmaForCov(second);
      if (eps < 0.0) {
        ls.upp = sV;
        ls.uppOn = true;
        if (sV < 1.0) ls.start = sV / 2.1;
      } else {
        ls.low = sV;
        if (sV > 1.0) ls.start = 2.1 * sV;
      }
    }
    const auto objective = [&](double t) { return value(t, muFor(t, eps), s); };
    double sg = 0.0, f = 0.0;
    if (!searchLine(ls, *sigmaSearch, objective, sg, f)) return INFINITY;
    sigma = sg;
    mu = muFor(sg, eps);
    return value(sigma, mu, s);
  }

  double profile(double eps, double& sigma, double& mu) {
    LgnSums s;
    if (!sums(eps, s)) return INFINITY;
    const auto one = [&](double& a, double& b) { return profileOne(eps, s, a, b); };
    return betterOfTwoSigns(twoSigns, eps, signCase, one, sigma, mu);
  }
};

}  // namespace

void LGNFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  LognormalFit fit;
  if (INSEQ == DISSEQ.SigmaMuLow) {
    fit.seq = LgnSeq::SigmaMu;
  } else if (INSEQ == DISSEQ.MeanStDLow) {
    fit.seq = LgnSeq::MeanStd;
  } else if (INSEQ == DISSEQ.MeanCoVLow) {
    fit.seq = LgnSeq::MeanCov;
  } else {
    return refuseFit(kLgnNames.whole, "not in this input sequence", ISTAT);
  }
  fit.n = static_cast<std::size_t>(std::max(NDAT, 0));
  fit.x = X;
  fit.w = W;
  if (!observationsAccepted(kLgnNames, X, W, fit.n, ISTAT)) return;
  const FreedParameters freed = freedParameters(NFIT, LISTA);
  const std::size_t nfit = freed.nfit;
  const bool fitLow = freed.fitLow;
  fit.fit1 = freed.fit1;
  fit.fit2 = freed.fit2;
  const bool sigmaSeq = fit.seq == LgnSeq::SigmaMu;
  fit.closedForm = sigmaSeq ? fit.fit2 : (fit.fit1 && fit.fit2);
  fit.freeSigma = sigmaSeq ? fit.fit1 : (fit.fit1 || fit.fit2);
  fit.twoSigns = fit.seq == LgnSeq::MeanCov && fit.fit1 && !fit.fit2;
  fit.first = PAR[0];
  fit.second = PAR[1];
  const double x1 = X[0];
  if (sigmaSeq && !fit.fit1 && !(PAR[0] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Sigma=", PAR[0], ISTAT);
  if (fit.seq == LgnSeq::MeanStd && !fit.fit2 && !(PAR[1] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Stand-Dev=", PAR[1], ISTAT);
  if (fit.seq == LgnSeq::MeanCov && !fit.fit2 && !(PAR[1] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Coef-of-Var=", PAR[1], ISTAT);
  if (fit.seq == LgnSeq::MeanCov && !fit.fit1 && PAR[0] == 0.0)
    return refuseFit("Cannot fit parameter Coef-of-Var", "since parameter M=0", ISTAT);
  if (!boundAndDataAccepted(kLgnNames, fitLow, X, fit.n, PAR, ISTAT)) return;
  if (fit.freeSigma && !(X[fit.n - 1] > x1)) {
    // Equal values have no spread for Sigma to take.
    return refuseFit("Cannot fit the Sigma of the Lognormal distribution:", "all observations are equal",
                     ISTAT);
  }
  fit.s0 = laneSum(fit.n, [&](std::size_t i) { return W[i]; });

  double eps = PAR[2], sigma = 0.0, mu = 0.0;
  LineSearch s;
  if (fitLow) lowerBoundSearch(X, fit.n, kLgnLowTolerance, s);
  const auto profile = [&](double t, double& a, double& b) { return fit.profile(t, a, b); };
  if (!maximiseProfile(kLgnNames, fitLow, s, *fit.lowSearch, X, fit.n, kLgnEdge, profile, eps, sigma, mu,
                       ISTAT))
    return;
  const double s2 = sigma * sigma;
  const double centre = std::exp(s2 / 2.0 + mu);
  std::array<double, 3> out{PAR[0], PAR[1], PAR[2]};
  for (std::size_t k = 0; k < nfit; ++k) {
    const int position = LISTA[k];
    if (position == 1) {
      out[0] = sigmaSeq ? sigma : eps + centre;
    } else if (position == 2) {
      if (sigmaSeq) {
        out[1] = mu;
      } else if (fit.seq == LgnSeq::MeanStd) {
        out[1] = centre * std::sqrt(std::expm1(s2));
      } else {
        if (out[0] == 0.0)
          return refuseFit("Cannot return Coef-of-Var since", "Mean is estimated as zero", ISTAT);
        out[1] = centre * std::sqrt(std::expm1(s2)) / std::abs(out[0]);
      }
    } else if (position == 3) {
      out[2] = eps;
    }
  }
  if (!std::isfinite(out[0]) || !std::isfinite(out[1]) || !std::isfinite(out[2]) ||
      (sigmaSeq && !(out[0] > 0.0)) || (!sigmaSeq && !(out[1] > 0.0))) {
    return refuseFit(kLgnNames.whole, "the fitted parameters are beyond the range of numbers", ISTAT);
  }
  std::copy(out.begin(), out.end(), PAR.begin());
}

}  // namespace kestra
