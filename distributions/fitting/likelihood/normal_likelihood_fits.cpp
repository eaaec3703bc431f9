// Maximum-likelihood fits of the Normal and the Onesi-Normal distributions to weighted
// observations, in closed form from weighted sums.
#include "distributions/fitting/likelihood/normal_likelihood_fits.hpp"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/weighted_squares.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {
namespace {

double weightSum(std::span<const double> X, std::span<const double> W, std::size_t n, double& S1) {
  double S0 = 0.0;
  shiftedSums(X, W, n, 0.0, S0, S1);
  return S0;
}

// The weighted mean square about c, summed about c itself rather than
// expanded into S2 - 2 c S1 + c^2 S0: the expanded form loses every digit for
// data such as 1e8 +- 1 and can round below 0 for equal data.
double meanSquareAbout(double c, std::span<const double> X, std::span<const double> W, std::size_t n,
                       double S0) {
  return std::max(squaresAbout(c, X, W, n) / S0, 0.0);
}

}  // namespace

void NORFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const auto n = static_cast<std::size_t>(std::max(NDAT, 0));
  double S1 = 0.0;
  const double S0 = weightSum(X, W, n, S1);
  if (!(S0 > 0.0))
    return refuseFit("Cannot fit the Normal distribution:", "the observations have no weight", ISTAT);
  const double m = S1 / S0;
  const bool both = NFIT >= 2;
  const int fitted = both ? 0 : LISTA[0];
  const bool covSeq = INSEQ == DISSEQ.MeanCoV;
  if (INSEQ != DISSEQ.MeanStD && !covSeq) return;
  // A fitted spread of 0 is no distribution.
  const auto spread = [&](double centre, double& value) {
    value = std::sqrt(meanSquareAbout(centre, X, W, n, S0));
    if (value > 0.0) return true;
    refuseFit("All observations are equal:", "the standard deviation cannot be fitted", ISTAT);
    return false;
  };
  if (!covSeq) {
    double s = 0.0;
    if (both) {
      if (!spread(m, s)) return;
      PAR[0] = m;
      PAR[1] = s;
    } else if (fitted == 1) {
      PAR[0] = m;
    } else {
      if (!spread(PAR[0], s)) return;
      PAR[1] = s;
    }
    return;
  }
  if (both || fitted == 2) {
    const double mu = both ? m : PAR[0];
    if (mu == 0.0) {
      return refuseFit("Cannot return Coef-of-Var since",
                       both ? "Mean is estimated as zero" : "the given Mean is zero", ISTAT);
    }
    double s = 0.0;
    if (!spread(mu, s)) return;
    if (both) PAR[0] = m;
    PAR[1] = s / std::abs(mu);
    return;
  }
  // Only the mean, with the coefficient of variation V given: the two roots
  // of S0 V^2 h^2 + S1 h - S2 = 0, the one of lower negative log-likelihood.
  const double V = PAR[1];
  double S2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) S2 += W[i] * X[i] * X[i];
  if (!(V > 0.0) || !(S2 > 0.0)) {
    return refuseFit("Cannot fit the Mean of the Normal distribution", "for this Coef-of-Var and data",
                     ISTAT);
  }
  const double r = std::sqrt(S1 * S1 + 4.0 * S0 * S2 * V * V);
  // Each root formed without cancellation: h1 h2 = -S2/(S0 V^2).
  const double big = S1 >= 0.0 ? -(r + S1) / (2.0 * S0 * V * V) : (r - S1) / (2.0 * S0 * V * V);
  const double other = -S2 / (S0 * V * V) / big;
  const double h1 = S1 >= 0.0 ? other : big;
  const double h2 = S1 >= 0.0 ? big : other;
  const auto G = [&](double h) {
    const double sh = std::abs(h) * V;
    return 0.5 * (S0 * (std::log(sh) + (h / sh) * (h / sh)) + S2 / (sh * sh)) - S1 * h / (sh * sh);
  };
  PAR[0] = G(h2) < G(h1) ? h2 : h1;
}

void ONSFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT) {
  ISTAT = 0;
  const auto n = static_cast<std::size_t>(std::max(NDAT, 0));
  double S1 = 0.0;
  const double S0 = weightSum(X, W, n, S1);
  if (!(S0 > 0.0) || n == 0) {
    return refuseFit("Cannot fit the Onesi-Normal distribution:", "the observations have no weight", ISTAT);
  }
  const bool meanSeq = INSEQ == DISSEQ.MeanLow;
  if (!meanSeq && INSEQ != DISSEQ.SigmaLow) return;
  const double sqrtHalfPi = std::sqrt(std::numbers::pi / 2.0);
  const bool both = NFIT >= 2;
  const int fitted = both ? 0 : LISTA[0];
  if (fitted == 1) {
    const double eps = PAR[1];
    const double sigma = std::sqrt(meanSquareAbout(eps, X, W, n, S0));
    if (!(sigma > 0.0)) {
      return refuseFit("All observations lie on the lower bound:", "Sigma cannot be fitted", ISTAT);
    }
    PAR[0] = meanSeq ? eps + sigma / sqrtHalfPi : sigma;
    return;
  }
  // The fractile of the lowest observation, its own weight share being the
  // probability below it: infinite when it holds all the weight.
  const double t = W[0] < S0 ? DISLPV(std::log((1.0 + W[0] / S0) / 2.0)) : 0.0;
  if (!(W[0] < S0) || !std::isfinite(t)) {
    return refuseFit("All weight lies on the lowest observation:", "the lower bound cannot be fitted", ISTAT);
  }
  const double x1 = X[0];
  if (both) {
    double D1 = 0.0;
    for (std::size_t i = 0; i < n; ++i) D1 += W[i] * (X[i] - x1);
    const double D2 = meanSquareAbout(x1, X, W, n, S0);
    const double a = t * D1 / S0;
    const double sigma = (a + std::sqrt(a * a + 4.0 * D2)) / 2.0;
    if (!(sigma > 0.0)) {
      return refuseFit("All observations are equal:", "Sigma cannot be fitted", ISTAT);
    }
    const double eps = x1 - t * sigma;
    PAR[0] = meanSeq ? eps + sigma / sqrtHalfPi : sigma;
    PAR[1] = eps;
    return;
  }
  if (meanSeq) {
    const double denominator = 1.0 - t * sqrtHalfPi;
    if (denominator == 0.0) {
      return refuseFit(
          "The lower bound cannot be fitted:", "the lowest observation lies at the mean's fractile", ISTAT);
    }
    PAR[1] = (x1 - PAR[0] * t * sqrtHalfPi) / denominator;
  } else {
    PAR[1] = x1 - t * PAR[0];
  }
}

}  // namespace kestra
