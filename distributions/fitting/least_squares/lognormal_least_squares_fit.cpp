// Least-squares fit on cumulative probabilities of the Lognormal distribution (Sigma-Mu-Low,
// Mean-StD-Low, Mean-CoV-Low), with the calling convention of the type-1 fits.
#include "distributions/fitting/least_squares/lognormal_least_squares_fit.hpp"

#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/fitting/least_squares/lower_bound_least_squares.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/polynomial_roots.hpp"

namespace kestra {
namespace {

// Weighted means and centred sums of u(i) = ln(x(i) - Low) and v(i).
struct LogSums {
  double sw = 0.0, u = 0.0, v = 0.0, uu = 0.0, uv = 0.0;
};

LogSums logSums(std::span<const double> X, std::span<const double> V, std::span<const double> W,
                std::size_t n, double low) {
  LogSums s;
  for (std::size_t i = 0; i < n; ++i) {
    s.sw += W[i];
    s.u += W[i] * std::log(X[i] - low);
    s.v += W[i] * V[i];
  }
  s.u /= s.sw;
  s.v /= s.sw;
  for (std::size_t i = 0; i < n; ++i) {
    const double du = std::log(X[i] - low) - s.u;
    s.uu += W[i] * du * du;
    s.uv += W[i] * du * (V[i] - s.v);
  }
  return s;
}

}  // namespace

void LGNF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const std::size_t n = points(NDAT);
  if (!finitePoints(X, V, W, n, ISTAT)) return;
  const bool sigmaMu = INSEQ == DISSEQ.SigmaMuLow, meanStd = INSEQ == DISSEQ.MeanStDLow,
             meanCov = INSEQ == DISSEQ.MeanCoVLow;
  if (!sigmaMu && !meanStd && !meanCov)
    return refuseFit("Cannot fit the Lognormal distribution:", "unknown input sequence", ISTAT);
  const bool fit1 = listed(NFIT, LISTA, 1), fit2 = listed(NFIT, LISTA, 2);
  const double low = PAR[2], given1 = PAR[0], given2 = PAR[1];
  if (sigmaMu && !fit1 && !(given1 > 0.0))
    return refuseNonPositive("Cannot fit since parameter Sigma=", given1, ISTAT);
  if (meanStd && !fit2 && !(given2 > 0.0)) {
    MSGPUT("Cannot fit sinc parameter Stand-Dev=");
    MSGADDDBL(1, given2, "Pretty", 0);
    MSGADDTXT(1, "<=0");
    MSGUSE(kFitMessageSeverity);
    ISTAT = 1;
    return;
  }
  if (!givenMomentsAndBoundAccepted("Cannot fit the Lognormal distribution:", meanStd, meanCov, fit1, fit2, X,
                                    PAR, "since parameter Mean=0", ISTAT))
    return;
  const auto squares = [&](double sigma, double mu) {
    if (!(sigma > 0.0) || !std::isfinite(mu)) return kUndefinedLikelihood;
    return weightedSquares(X, V, W, n,
                           [&](double x, double& v, int& st) { LGNZTV(sigma, mu, low, x, v, st); });
  };
  const LogSums s = logSums(X, V, W, n, low);
  double sigma = sigmaMu && !fit1 ? given1 : 0.0, mu = sigmaMu && !fit2 ? given2 : 0.0;
  if (sigmaMu || (fit1 && fit2)) {
    // The regression of v on u = ln(x - Low), v = (u - Mu)/Sigma, over the
    // parameters it frees.
    if (fit1 && fit2) {
      sigma = s.uu / s.uv;
      mu = s.u - sigma * s.v;
    } else if (fit1) {
      // Through the given Mu: 1/Sigma = sum w (u - Mu) v / sum w (u - Mu)^2.
      const double d = s.u - mu;
      sigma = (s.uu + s.sw * d * d) / (s.uv + s.sw * d * s.v);
    } else {
      mu = s.u - sigma * s.v;
    }
  } else if (!fit1) {
    // A given mean: Mu = ln(Mean - Low) - Sigma^2/2, and v = t/Sigma + Sigma/2
    // with t = ln((x - Low)/(Mean - Low)); the sum is least at a positive
    // real root of s^4 - 2 Sv/Sw s^3 + 4 Stv/Sw s - 4 Stt/Sw.
    if (!(given1 > low)) {
      return refuseFit("Your fixed parameters are too far away",
                       "from the correct values to produce a meaningful fit", ISTAT);
    }
    const double m = std::log(given1 - low);
    double sv = 0.0, stt = 0.0, stv = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = std::log(X[i] - low) - m;
      sv += W[i] * V[i];
      stt += W[i] * t * t;
      stv += W[i] * t * V[i];
    }
    std::array<std::complex<double>, 4> z{};
    NPROOT4(-2.0 * sv / s.sw, 0.0, 4.0 * stv / s.sw, -4.0 * stt / s.sw, z[0], z[1], z[2], z[3]);
    double best = kUndefinedLikelihood;
    for (const auto& r : z) {
      // Of several positive real roots, the one with the smallest sum.
      if (!(r.real() > 0.0) || std::fabs(r.imag()) > 1e-12 * std::fabs(r.real())) continue;
      const double f = squares(r.real(), m - 0.5 * r.real() * r.real());
      if (f < best) {
        best = f;
        sigma = r.real();
      }
    }
    mu = m - 0.5 * sigma * sigma;
  } else if (meanCov && low == 0.0) {
    // A given coefficient of variation without a bound fixes Sigma alone.
    sigma = std::sqrt(std::log1p(given2 * given2));
    mu = s.u - sigma * s.v;
  } else {
    // The mean fitted at a given Stand-Dev (a search on Mu, Sigma following)
    // or at a given Coef-of-Var (a search on Sigma, Mu following, for each
    // sign of the mean that the bound allows).
    std::vector<double> pr(n);
    for (std::size_t i = 0; i < n; ++i) pr[i] = std::exp(DISVLP(V[i]));
    const double mu0 = std::log(dataFractile(X, pr, 0.5) - low);
    const double sigma0 = 0.5 * (std::log(dataFractile(X, pr, std::exp(DISVLP(1.0))) - low) -
                                 std::log(dataFractile(X, pr, std::exp(DISVLP(-1.0))) - low));
    if (meanStd) {
      const auto sigmaOf = [&](double m) {
        const double e = 2.0 * given2 * std::exp(-m);
        return std::sqrt(std::log((1.0 + std::sqrt(1.0 + e * e)) / 2.0));
      };
      LineSearch ls;
      ls.mode = 1;
      ls.tol = 1e-8;
      ls.start = std::isfinite(mu0) ? mu0 : std::log(X[0] - low);
      ls.step = std::isfinite(sigma0) && sigma0 > 0.0 ? sigma0 : 1.0;
      FitMinState record{};
      double f = 0.0;
      if (searchLine(
              ls, record, [&](double m) { return squares(sigmaOf(m), m); }, mu, f))
        sigma = sigmaOf(mu);
    } else {
      const double c = given2, s0 = std::sqrt(std::log1p(c * c));
      const auto muOf = [&](double sg, int sign) {
        const double r = std::sqrt(std::expm1(sg * sg));
        return std::log(sign * low * c / (r - sign * c)) - 0.5 * sg * sg;
      };
      double best = kUndefinedLikelihood;
      for (const int sign : {1, -1}) {
        if (sign < 0 && !(low < 0.0)) continue;
        LineSearch ls;
        ls.mode = 1;
        ls.tol = 1e-8;
        ls.lowOn = true;
        if (sign > 0 && low > 0.0) {
          // A positive mean above a positive bound: Sigma above s0.
          ls.low = s0;
          ls.start = std::isfinite(sigma0) && sigma0 > s0 ? sigma0 : s0 + 1.0;
        } else if (sign > 0) {
          // A positive mean above a negative bound: Sigma below s0.
          ls.upp = s0;
          ls.uppOn = true;
          ls.start = s0 / 2.0;
        } else {
          ls.start = std::isfinite(sigma0) && sigma0 > 0.0 ? sigma0 : s0 / 2.0;
        }
        FitMinState record{};
        double sg = 0.0, f = 0.0;
        if (searchLine(
                ls, record, [&](double t) { return squares(t, muOf(t, sign)); }, sg, f) &&
            f < best) {
          best = f;
          sigma = sg;
          mu = muOf(sg, sign);
        }
      }
    }
  }
  if (!(squares(sigma, mu) < kUndefinedLikelihood)) {
    if (NFIT < 2) {
      return refuseFit("Your fixed parameters are too far away",
                       "from the correct values to produce a meaningful fit", ISTAT);
    }
    return refuseFit("The Lognormal distribution does not provide", "a useful fit for this dataset", ISTAT);
  }
  const double centre = std::exp(mu + 0.5 * sigma * sigma);
  const double mean = centre + low, sd = centre * std::sqrt(std::expm1(sigma * sigma));
  if (meanCov && fit2 && (fit1 ? mean : given1) == 0.0)
    return refuseFit("Cannot fit parameter Coef-of-Var", "since estimated Mean=0", ISTAT);
  if (!std::isfinite(mean) || !std::isfinite(sd)) {
    return refuseFit("The Lognormal distribution does not provide", "a useful fit for this dataset", ISTAT);
  }
  if (fit1) PAR[0] = sigmaMu ? sigma : mean;
  if (fit2) PAR[1] = sigmaMu ? mu : (meanStd ? sd : sd / std::fabs(PAR[0]));
}

void LGNFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  boundedLawLeastSquares(INSEQ, NFIT, LISTA, X, V, W, NDAT, PAR, ISTAT, LGNF1A, INSEQ != DISSEQ.SigmaMuLow,
                         LGNPAR, LGNZTV);
}

}  // namespace kestra
