// Maximum-likelihood fit of the three-parameter inverse Gaussian distribution (Inv-Gauss) to
// weighted observations.
#include "distributions/fitting/likelihood/inverse_gaussian_likelihood_fit.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <memory>

#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/fit_minimiser.hpp"
#include "distributions/fitting/likelihood/likelihood_search.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "numerics/polynomial_roots.hpp"

namespace kestra {
namespace {

// As the Gamma fit's: the likelihood at its maximum to a few units of
// rounding, the outer search stopping above the inner one's noise.
constexpr double kIgaKsiTolerance = 1e-14;
constexpr double kIgaLowTolerance = 1e-12;
constexpr double kIgaEdge = 1e-8;

constexpr FitRefusalNames kIgaNames{"Cannot fit the Inverse Gaussian distribution:",
                                    "Cannot fit the lower bound of the Inverse Gaussian distribution:"};

enum class IgaSeq { KsiLambda, MeanStd, MeanCov };
// Where Ksi comes from at a lower bound: the weighted mean above it, given,
// the given mean less the bound, the cubic of the likelihood under a given
// standard deviation, or a search under a given coefficient of variation.
enum class KsiRule { SampleMean, Given, FromMean, Cubic, Search };
// Where Lambda comes from: its likelihood equation, given, or the given
// standard deviation or coefficient of variation at Ksi.
enum class LambdaRule { Equation, Given, FromStd, FromCov };

struct IgaSums {
  double s1 = 0.0, si = 0.0, sl = 0.0;  // sum w t, sum w / t, sum w ln t; t = x - low
};

struct InverseGaussianFit {
  std::span<const double> x, w;
  std::size_t n = 0;
  double s0 = 0.0;
  KsiRule ksiRule = KsiRule::SampleMean;
  LambdaRule lambdaRule = LambdaRule::Equation;
  bool twoSigns = false;
  double first = 0.0, second = 0.0;  // PAR(1), PAR(2) as given
  int signCase = 1;
  std::unique_ptr<FitMinState> ksiSearch = std::make_unique<FitMinState>();
  std::unique_ptr<FitMinState> lowSearch = std::make_unique<FitMinState>();

  // False where an observation is not above low.
  bool sums(double low, IgaSums& s) const {
    s = IgaSums{};
    for (std::size_t i = 0; i < n; ++i) {
      const double t = x[i] - low;
      if (!(t > 0.0)) return false;
      s.s1 += w[i] * t;
      s.si += w[i] / t;
      s.sl += w[i] * std::log(t);
    }
    return std::isfinite(s.s1) && std::isfinite(s.si) && std::isfinite(s.sl);
  }

  // sum w (t - ksi)^2 / (t ksi^2): the form SI - 2 S0/ksi + S1/ksi^2 takes
  // without its cancellation, which would leave nothing of a small spread.
  double spread(double low, double ksi) const {
    double s = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = x[i] - low;
      const double d = (t - ksi) / ksi;
      s += w[i] * d * d / t;
    }
    return s;
  }

  double lambdaAt(double low, double ksi) const {
    switch (lambdaRule) {
      case LambdaRule::Equation:
        return s0 / spread(low, ksi);
      case LambdaRule::Given:
        return second;
      case LambdaRule::FromStd:
        return ksi * ksi * ksi / (second * second);
      case LambdaRule::FromCov: {
        const double sd = second * (low + ksi);
        return ksi * ksi * ksi / (sd * sd);
      }
    }
    return 0.0;
  }

  // The negative log-likelihood without its constant (S0/2) ln 2 pi.
  double value(double low, double ksi, double lambda, const IgaSums& s) const {
    if (!(ksi > 0.0) || !std::isfinite(ksi) || !(lambda > 0.0) || !std::isfinite(lambda)) return INFINITY;
    return -0.5 * s0 * std::log(lambda) + 1.5 * s.sl + 0.5 * lambda * spread(low, ksi);
  }

  // Of the positive real roots of the cubic, the one of the highest
  // likelihood: the cubic is the likelihood's derivative, so with three
  // roots the middle one is a minimum of the likelihood and the smallest
  // need not be its maximum.
  double cubicKsi(double low, const IgaSums& s) const {
    std::complex<double> z1, z2, z3;
    NPROOT3(-4.0 * s0 / (3.0 * s.si), s.s1 / (3.0 * s.si), -second * second * s0 / s.si, z1, z2, z3);
    double best = 0.0, fbest = INFINITY;
    const std::array<std::complex<double>, 3> roots{z1, z2, z3};
    for (std::size_t r = 0; r < roots.size(); ++r) {
      // z1 is real by construction; the others when their imaginary part is 0.
      if (r > 0 && roots[r].imag() != 0.0) continue;
      const double k = roots[r].real();
      const double f = value(low, k, lambdaAt(low, k), s);
      if (f < fbest) {
        best = k;
        fbest = f;
      }
    }
    return best;
  }

  double searchedKsi(double low, const IgaSums& s) {
    LineSearch ls;
    ls.tol = kIgaKsiTolerance;
    ls.lowOn = true;
    if (signCase == 1) {
      // The mean low + ksi stays positive.
      if (low < 0.0) {
        ls.low = -low;
        ls.start = -low >= 1.0 ? 2.1 * -low : 1.0;
      }
    } else {
      // The mean stays negative.
      ls.upp = -low;
      ls.uppOn = true;
      ls.start = -low <= 1.0 ? -low / 2.1 : 1.0;
    }
    const auto objective = [&](double k) { return value(low, k, lambdaAt(low, k), s); };
    double k = 0.0, f = 0.0;
    return searchLine(ls, *ksiSearch, objective, k, f) ? k : 0.0;
  }

  double ksiAt(double low, const IgaSums& s) {
    switch (ksiRule) {
      case KsiRule::SampleMean:
        return s.s1 / s0;
      case KsiRule::Given:
        return first;
      case KsiRule::FromMean:
        return first - low;
      case KsiRule::Cubic:
        return cubicKsi(low, s);
      case KsiRule::Search:
        return searchedKsi(low, s);
    }
    return 0.0;
  }

  double profile(double low, double& ksi, double& lambda) {
    IgaSums s;
    if (!sums(low, s)) return INFINITY;
    const auto one = [&](double& k, double& l) {
      k = ksiAt(low, s);
      l = lambdaAt(low, k);
      return value(low, k, l, s);
    };
    return betterOfTwoSigns(twoSigns, low, signCase, one, ksi, lambda);
  }
};

}  // namespace

void IGAFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  IgaSeq seq = IgaSeq::KsiLambda;
  if (INSEQ == DISSEQ.KsiLambLow) {
    seq = IgaSeq::KsiLambda;
  } else if (INSEQ == DISSEQ.MeanStDLow) {
    seq = IgaSeq::MeanStd;
  } else if (INSEQ == DISSEQ.MeanCoVLow) {
    seq = IgaSeq::MeanCov;
  } else {
    return refuseFit(kIgaNames.whole, "not in this input sequence", ISTAT);
  }
  InverseGaussianFit fit;
  fit.n = static_cast<std::size_t>(std::max(NDAT, 0));
  fit.x = X;
  fit.w = W;
  if (!observationsAccepted(kIgaNames, X, W, fit.n, ISTAT)) return;
  const FreedParameters freed = freedParameters(NFIT, LISTA);
  const bool fit1 = freed.fit1, fit2 = freed.fit2;
  fit.first = PAR[0];
  fit.second = PAR[1];
  if (seq == IgaSeq::KsiLambda) {
    if (!fit1 && !(PAR[0] > 0.0)) return refuseNonPositive("Cannot fit since parameter Ksi=", PAR[0], ISTAT);
    if (!fit2 && !(PAR[1] > 0.0))
      return refuseNonPositive("Cannot fit since parameter Lambda=", PAR[1], ISTAT);
    fit.ksiRule = fit1 ? KsiRule::SampleMean : KsiRule::Given;
    fit.lambdaRule = fit2 ? LambdaRule::Equation : LambdaRule::Given;
  } else {
    if (seq == IgaSeq::MeanStd && !fit2 && !(PAR[1] > 0.0))
      return refuseNonPositive("Cannot fit since parameter Stand-Dev=", PAR[1], ISTAT);
    if (seq == IgaSeq::MeanCov && !fit2 && !(PAR[1] > 0.0))
      return refuseNonPositive("Cannot fit since parameter Coef-of-Var=", PAR[1], ISTAT);
    if (seq == IgaSeq::MeanCov && !fit1 && PAR[0] == 0.0)
      return refuseFit("Cannot fit parameter Coef-of-Var", "since parameter M=0", ISTAT);
    const LambdaRule given = seq == IgaSeq::MeanStd ? LambdaRule::FromStd : LambdaRule::FromCov;
    if (fit1 && fit2) {
      fit.ksiRule = KsiRule::SampleMean;
      fit.lambdaRule = LambdaRule::Equation;
    } else if (fit2) {
      fit.ksiRule = KsiRule::FromMean;
      fit.lambdaRule = LambdaRule::Equation;
    } else if (fit1) {
      fit.ksiRule = seq == IgaSeq::MeanStd ? KsiRule::Cubic : KsiRule::Search;
      fit.lambdaRule = given;
    } else {
      // Only the bound fitted: Ksi is the given mean less the trial bound.
      fit.ksiRule = KsiRule::FromMean;
      fit.lambdaRule = given;
    }
    fit.twoSigns = seq == IgaSeq::MeanCov && fit1 && !fit2;
  }
  if (!boundAndDataAccepted(kIgaNames, freed.fitLow, X, fit.n, PAR, ISTAT)) return;
  if (fit.ksiRule == KsiRule::SampleMean && fit.lambdaRule == LambdaRule::Equation &&
      !(X[fit.n - 1] > X[0])) {
    // Lambda grows without end on equal values.
    return refuseFit(
        "Cannot fit the shape of the Inverse Gaussian distribution:", "all observations are equal", ISTAT);
  }
  for (std::size_t i = 0; i < fit.n; ++i) fit.s0 += W[i];

  double low = PAR[2], ksi = 0.0, lambda = 0.0;
  LineSearch s;
  if (freed.fitLow) lowerBoundSearch(X, fit.n, kIgaLowTolerance, s);
  const auto profile = [&](double t, double& a, double& b) { return fit.profile(t, a, b); };
  if (!maximiseProfile(kIgaNames, freed.fitLow, s, *fit.lowSearch, X, fit.n, kIgaEdge, profile, low, ksi,
                       lambda, ISTAT))
    return;
  const bool kSeq = seq == IgaSeq::KsiLambda;
  std::array<double, 3> out{PAR[0], PAR[1], PAR[2]};
  for (std::size_t j = 0; j < freed.nfit; ++j) {
    const int position = LISTA[j];
    if (position == 1) {
      out[0] = kSeq ? ksi : low + ksi;
    } else if (position == 2) {
      const double sd = ksi * std::sqrt(ksi / lambda);
      if (kSeq) {
        out[1] = lambda;
      } else if (seq == IgaSeq::MeanStd) {
        out[1] = sd;
      } else {
        if (out[0] == 0.0)
          return refuseFit("Cannot return Coef-of-Var since", "Mean is estimated as zero", ISTAT);
        out[1] = sd / std::abs(out[0]);
      }
    } else if (position == 3) {
      out[2] = low;
    }
  }
  if (!std::isfinite(out[0]) || !std::isfinite(out[1]) || !std::isfinite(out[2]) ||
      (kSeq && !(out[0] > 0.0)) || !(out[1] > 0.0)) {
    return refuseFit(kIgaNames.whole, "the fitted parameters are beyond the range of numbers", ISTAT);
  }
  std::copy(out.begin(), out.end(), PAR.begin());
}

}  // namespace kestra
