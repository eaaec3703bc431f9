// Least-squares fit of the Normal distribution to values with cumulative probabilities.
#include "distributions/fitting/least_squares/normal_least_squares_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fitting/fit_messages.hpp"

namespace kestra {
namespace {

// Weighted sums about the weighted means of x and v.
struct CentredSums {
  double S = 0.0, xbar = 0.0, vbar = 0.0, cxx = 0.0, cvv = 0.0, cxv = 0.0;
};

CentredSums centredSums(std::span<const double> X, std::span<const double> V, std::span<const double> W,
                        std::size_t n) {
  CentredSums c;
  for (std::size_t i = 0; i < n; ++i) {
    c.S += W[i];
    c.xbar += W[i] * X[i];
    c.vbar += W[i] * V[i];
  }
  if (!(c.S > 0.0)) return c;
  c.xbar /= c.S;
  c.vbar /= c.S;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = X[i] - c.xbar, dv = V[i] - c.vbar;
    c.cxx += W[i] * dx * dx;
    c.cvv += W[i] * dv * dv;
    c.cxv += W[i] * dx * dv;
  }
  return c;
}

bool finiteValues(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

void NORFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const bool stdSeq = INSEQ == DISSEQ.MeanStD;
  if (!stdSeq && INSEQ != DISSEQ.MeanCoV) return;
  const bool both = NFIT >= 2;
  const int fitted = both ? 0 : LISTA[0];
  if (fitted == 2 && !(PAR[1] > 0.0)) {
    MSGPUT("Cannot fit since");
    MSGADDTXT(1, stdSeq ? "standard deviation:" : "coefficient of variation:");
    MSGADDDBL(1, PAR[1], "Pretty", 8);
    MSGADDTXT(1, "is not positive");
    MSGUSE(kFitMessageSeverity);
    ISTAT = 1;
    return;
  }
  const auto n = static_cast<std::size_t>(std::max(NDAT, 0));
  const CentredSums c = centredSums(X, V, W, n);
  const auto noLine = [&] {
    refuseFit("Cannot fit the Normal distribution:", "the data determine no straight line in the fractiles",
              ISTAT);
  };
  if (!(c.S > 0.0)) return noLine();
  // The line of x on v: slope cxv/cvv through the weighted means.
  const auto intercept = [&](double& mean, double& slope) {
    if (!(c.cvv > 0.0)) return false;
    slope = c.cxv / c.cvv;
    mean = c.xbar - c.vbar * slope;
    return finiteValues(mean, slope);
  };
  // sum w v (x - mean) / sum w v^2: the slope through the origin of x - mean
  // on v; with mean the intercept above it equals the slope of the line.
  const auto slopeAbout = [&](double mean, double& slope) {
    double num = 0.0, den = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      num += W[i] * V[i] * (X[i] - mean);
      den += W[i] * V[i] * V[i];
    }
    if (!(den > 0.0)) return false;
    slope = num / den;
    return std::isfinite(slope);
  };
  if (stdSeq) {
    if (both) {
      double mean = 0.0, sigma = 0.0;
      if (!intercept(mean, sigma)) return noLine();
      PAR[0] = mean;
      PAR[1] = sigma;
    } else if (fitted == 1) {
      PAR[0] = c.xbar - c.vbar * PAR[1];
    } else {
      // The regression of v on x - Mean through the origin.
      double num = 0.0, den = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        const double d = X[i] - PAR[0];
        num += W[i] * d * d;
        den += W[i] * d * V[i];
      }
      const double sigma = num / den;
      if (!(den != 0.0) || !std::isfinite(sigma)) return noLine();
      PAR[1] = sigma;
    }
    return;
  }
  if (both || fitted == 2) {
    double mean = PAR[0], slope = 0.0;
    if (both && !intercept(mean, slope)) return noLine();
    if (mean == 0.0) {
      return refuseFit("Cannot return Coef-of-Var since",
                       both ? "Mean is estimated as zero" : "the given Mean is zero", ISTAT);
    }
    if (!slopeAbout(mean, slope)) return noLine();
    PAR[0] = mean;
    PAR[1] = slope / std::abs(mean);
    return;
  }
  // Only the Mean with the coefficient of variation c given: x = Mean (1 + c v)
  // for a positive Mean and Mean (1 - c v) for a negative one; the candidate
  // whose fractiles fit better wins, the positive one on a tie.
  const double cv = PAR[1];
  const auto candidate = [&](double sign, double& mean, double& q) {
    double num = 0.0, den = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double f = 1.0 + sign * cv * V[i];
      num += W[i] * X[i] * f;
      den += W[i] * f * f;
    }
    mean = num / den;
    const double sigma = cv * std::abs(mean);
    if (!(den > 0.0) || !(sigma > 0.0) || !std::isfinite(mean)) return false;
    q = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double r = V[i] - (X[i] - mean) / sigma;
      q += W[i] * r * r;
    }
    return std::isfinite(q);
  };
  double meanPlus = 0.0, qPlus = 0.0, meanMinus = 0.0, qMinus = 0.0;
  const bool plus = candidate(1.0, meanPlus, qPlus);
  const bool minus = candidate(-1.0, meanMinus, qMinus);
  if (!plus && !minus) return noLine();
  // Sums of mirrored data differ in their last digits: a tie is a tie
  // within rounding.
  const bool minusBetter = qMinus < qPlus - 1e-12 * qPlus;
  PAR[0] = plus && (!minus || !minusBetter) ? meanPlus : meanMinus;
}

}  // namespace kestra
