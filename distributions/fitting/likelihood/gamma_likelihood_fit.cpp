// Maximum-likelihood fit of the three-parameter Gamma distribution to weighted observations, on the
// profile likelihood.
#include "distributions/fitting/likelihood/gamma_likelihood_fit.hpp"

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
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {
namespace {

// As the Weibull fit's: the likelihood at its maximum to a few units of
// rounding, the outer search stopping above the inner one's noise.
constexpr double kGamShapeTolerance = 1e-14;
constexpr double kGamLowTolerance = 1e-12;
// Outside these the gamma function or its logarithm is out of its range.
constexpr double kGamLargestShape = 1e300;
constexpr double kGamSmallestShape = 1e-300;
constexpr double kGamEdge = 1e-8;

constexpr FitRefusalNames kGamNames{"Cannot fit the Gamma distribution:",
                                    "Cannot fit the lower bound of the Gamma distribution:"};

enum class GamSeq { KLambda, MeanStd, MeanCov };

struct GammaFit {
  std::span<const double> x, w;
  std::size_t n = 0;
  double s0 = 0.0;
  GamSeq seq = GamSeq::KLambda;
  bool fit1 = false, fit2 = false;
  bool searchK = false, rateFromEquation = false, twoSigns = false;
  double first = 0.0, second = 0.0;  // PAR(1), PAR(2) as given
  int signCase = 1;
  std::unique_ptr<FitMinState> shapeSearch = std::make_unique<FitMinState>();
  std::unique_ptr<FitMinState> lowSearch = std::make_unique<FitMinState>();

  // S0 = sum w, S1 = sum w (x - low) and SL = sum w ln(x - low) (S0 kept);
  // false where an observation is not above low.
  bool sums(double low, double& s1, double& sl) { return shiftedLogSums(x, w, n, low, s0, s1, sl); }

  // The negative log-likelihood at K, Lambda and the sums of a lower bound.
  double value(double k, double lambda, double s1, double sl) const {
    if (!(k >= kGamSmallestShape) || !(k < kGamLargestShape) || !(lambda > 0.0) || !std::isfinite(lambda))
      return INFINITY;
    return s0 * (DLNGAM(k) - k * std::log(lambda)) + lambda * s1 - (k - 1.0) * sl;
  }

  // Lambda at the trial K and lower bound; 0 where the given parameters
  // leave no positive rate.
  double rate(double k, double low, double s1) const {
    if (rateFromEquation || (twoSigns && low == 0.0)) return k * s0 / s1;
    if (seq == GamSeq::KLambda) return second;
    if (fit1 && !fit2 && seq == GamSeq::MeanStd) return std::sqrt(k) / second;
    if (fit1 && !fit2) {
      const double V = second;
      const double r =
          signCase == 1 ? (std::sqrt(k) - k * V) / (V * low) : (std::sqrt(k) + k * V) / (V * -low);
      return r > 0.0 ? r : 0.0;
    }
    const double span = first - low;
    return span > 0.0 ? k / span : 0.0;
  }

  // K and Lambda when K is not searched: given, or those of the given mean
  // and spread at this lower bound.
  bool fixedShape(double low, double s1, double& k, double& lambda) const {
    if (seq == GamSeq::KLambda) {
      k = first;
      lambda = rate(k, low, s1);
      return true;
    }
    const double span = first - low;
    const double sd = seq == GamSeq::MeanStd ? second : second * first;
    if (!(span > 0.0) || !(sd > 0.0)) return false;
    k = (span / sd) * (span / sd);
    lambda = span / (sd * sd);
    return true;
  }

  double profileOne(double low, double s1, double sl, double& k, double& lambda) {
    if (!searchK) {
      if (!fixedShape(low, s1, k, lambda)) return INFINITY;
      return value(k, lambda, s1, sl);
    }
    if (twoSigns && low == 0.0) {
      k = 1.0 / (second * second);
      lambda = k * s0 / s1;
      return value(k, lambda, s1, sl);
    }
    LineSearch s;
    s.tol = kGamShapeTolerance;
    s.lowOn = true;
    if (twoSigns && signCase == 1) {
      // The rate of case 1 is positive only on one side of K = 1/V^2.
      const double c = 1.0 / (second * second);
      if (low < 0.0) {
        s.low = c;
        if (c >= 1.0) s.start = 2.1 * c;
      } else {
        s.upp = c;
        s.uppOn = true;
        if (c <= 1.0) s.start = c / 2.1;
      }
    }
    const auto objective = [&](double t) { return value(t, rate(t, low, s1), s1, sl); };
    double kk = 0.0, f = 0.0;
    if (!searchLine(s, *shapeSearch, objective, kk, f)) return INFINITY;
    k = kk;
    lambda = rate(kk, low, s1);
    return value(k, lambda, s1, sl);
  }

  double profile(double low, double& k, double& lambda) {
    double s1 = 0.0, sl = 0.0;
    if (!sums(low, s1, sl)) return INFINITY;
    const auto one = [&](double& a, double& b) { return profileOne(low, s1, sl, a, b); };
    return betterOfTwoSigns(twoSigns, low, signCase, one, k, lambda);
  }
};

}  // namespace

void GAMFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  GammaFit fit;
  if (INSEQ == DISSEQ.KLambdaLow) {
    fit.seq = GamSeq::KLambda;
  } else if (INSEQ == DISSEQ.MeanStDLow) {
    fit.seq = GamSeq::MeanStd;
  } else if (INSEQ == DISSEQ.MeanCoVLow) {
    fit.seq = GamSeq::MeanCov;
  } else {
    return refuseFit(kGamNames.whole, "not in this input sequence", ISTAT);
  }
  fit.n = static_cast<std::size_t>(std::max(NDAT, 0));
  fit.x = X;
  fit.w = W;
  if (!observationsAccepted(kGamNames, X, W, fit.n, ISTAT)) return;
  const FreedParameters freed = freedParameters(NFIT, LISTA);
  const std::size_t nfit = freed.nfit;
  const bool fitLow = freed.fitLow;
  fit.fit1 = freed.fit1;
  fit.fit2 = freed.fit2;
  const bool kSeq = fit.seq == GamSeq::KLambda;
  fit.searchK = kSeq ? fit.fit1 : (fit.fit1 || fit.fit2);
  fit.rateFromEquation = kSeq ? fit.fit2 : (fit.fit1 && fit.fit2);
  fit.twoSigns = fit.seq == GamSeq::MeanCov && fit.fit1 && !fit.fit2;
  fit.first = PAR[0];
  fit.second = PAR[1];
  const double x1 = X[0];
  if (kSeq && !fit.fit1 && !(PAR[0] > 0.0))
    return refuseNonPositive("Cannot fit since parameter K=", PAR[0], ISTAT);
  if (kSeq && !fit.fit2 && !(PAR[1] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Lambda=", PAR[1], ISTAT);
  if (fit.seq == GamSeq::MeanStd && !fit.fit2 && !(PAR[1] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Stand-Dev=", PAR[1], ISTAT);
  if (fit.seq == GamSeq::MeanCov && !fit.fit2 && !(PAR[1] > 0.0))
    return refuseNonPositive("Cannot fit since parameter Coef-of-Var=", PAR[1], ISTAT);
  if (fit.seq == GamSeq::MeanCov && !(PAR[1] > 0.0)) {
    MSGPUT("Cannot fit since parameter Stand_Dev");
    MSGADDTXT(1, "implied by fixed values=");
    MSGADDDBL(1, PAR[1], "Pretty", 0);
    MSGADDTXT(1, "<= 0");
    MSGUSE(kFitMessageSeverity);
    ISTAT = 1;
    return;
  }
  if (fit.seq == GamSeq::MeanCov && !fit.fit1 && PAR[0] == 0.0)
    return refuseFit("Cannot fit parameter Coef-of-Var", "since parameter M=0", ISTAT);
  if (!boundAndDataAccepted(kGamNames, fitLow, X, fit.n, PAR, ISTAT)) return;
  if (fit.searchK && !(X[fit.n - 1] > x1)) {
    // The likelihood of equal values rises without end as K grows.
    return refuseFit("Cannot fit the shape of the Gamma distribution:", "all observations are equal", ISTAT);
  }

  double low = PAR[2], k = 0.0, lambda = 0.0;
  LineSearch s;
  if (fitLow) lowerBoundSearch(X, fit.n, kGamLowTolerance, s);
  const auto profile = [&](double t, double& a, double& b) { return fit.profile(t, a, b); };
  if (!maximiseProfile(kGamNames, fitLow, s, *fit.lowSearch, X, fit.n, kGamEdge, profile, low, k, lambda,
                       ISTAT))
    return;
  std::array<double, 3> out{PAR[0], PAR[1], PAR[2]};
  for (std::size_t j = 0; j < nfit; ++j) {
    const int position = LISTA[j];
    if (position == 1) {
      out[0] = kSeq ? k : low + k / lambda;
    } else if (position == 2) {
      if (kSeq) {
        out[1] = lambda;
      } else if (fit.seq == GamSeq::MeanStd) {
        out[1] = std::sqrt(k) / lambda;
      } else {
        if (out[0] == 0.0)
          return refuseFit("Cannot return Coef-of-Var since", "Mean is estimated as zero", ISTAT);
        out[1] = std::sqrt(k) / lambda / std::abs(out[0]);
      }
    } else if (position == 3) {
      out[2] = low;
    }
  }
  if (!std::isfinite(out[0]) || !std::isfinite(out[1]) || !std::isfinite(out[2]) ||
      (kSeq && !(out[0] > 0.0)) || !(out[1] > 0.0)) {
    return refuseFit(kGamNames.whole, "the fitted parameters are beyond the range of numbers", ISTAT);
  }
  std::copy(out.begin(), out.end(), PAR.begin());
}

}  // namespace kestra
