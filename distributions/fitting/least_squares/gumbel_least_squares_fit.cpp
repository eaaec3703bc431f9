// Least-squares fit of the Gumbel distribution on cumulative probabilities (Alpha-B, Mean-StD,
// Mean-CoV), in closed form.
#include "distributions/fitting/least_squares/gumbel_least_squares_fit.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {
namespace {

using std::size_t;

// Fits the straight line u = alpha (x - b) by weighted least squares, u being the reduced variate
// of a point's normal value V. GUMFT1 refuses an unusable given parameter, turns V into u while
// gathering weighted sums, and solves alpha and b in closed form for the given mix of free and
// fixed parameters. The listed positions of PAR are written only after alpha and b pass one common
// check.
void refuseGumbelValue(std::string_view first, double value, int& ISTAT) {
  MSGPUT(first);
  MSGADDDBL(1, value, "Pretty", 0);
  MSGADDTXT(1, "<= 0");
  MSGUSE(kFitMessageSeverity);
  ISTAT = 1;
}

void refuseGumbelLines(std::string_view a, std::string_view b, std::string_view c, int& ISTAT) {
  MSGPUT(a);
  MSGADDTXT(1, b);
  if (!c.empty()) MSGADDTXT(1, c);
  MSGUSE(kFitMessageSeverity);
  ISTAT = 1;
}

}  // namespace

void GUMFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT) {
  ISTAT = 0;
  const double gamma = DISCONST.DISEULER;
  const double piOverRoot6 = 3.141592653589793 / std::sqrt(6.0);
  const int m = std::clamp(NFIT, 1, 2);
  const int first = LISTA[0];
  const bool alphaB = INSEQ == DISSEQ.AlphaB, meanStD = INSEQ == DISSEQ.MeanStD,
             meanCoV = INSEQ == DISSEQ.MeanCoV;
  // With one position fitted the other is given and checked here; the negated comparison refuses
  // NaN too.
  if (alphaB && m == 1 && first == 2 && !(PAR[0] > 0.0)) {
    return refuseGumbelValue("Cannot fit since parameter Alpha=", PAR[0], ISTAT);
  }
  if (meanStD && m == 1 && first == 1 && !(PAR[1] > 0.0)) {
    return refuseGumbelValue("Cannot fit since parameter Stand-Dev=", PAR[1], ISTAT);
  }
  // Coef-of-Var divides by |Mean|, so zero is refused while a negative mean is accepted.
  if (meanCoV && m == 1 && first == 2 && PAR[0] == 0.0) {
    return refuseFit("Cannot fit since parameter Mean=0", "", ISTAT);
  }
  if (meanCoV && m == 1 && first == 1 && !(PAR[1] > 0.0)) {
    return refuseGumbelValue("Cannot fit since parameter Coef-of-Var=", PAR[1], ISTAT);
  }
  const auto n = static_cast<size_t>(std::max(NDAT, 0));
  std::vector<double> u(n, 0.0);
  double sw = 0.0, sx = 0.0, su = 0.0;
  for (size_t i = 0; i < n; ++i) {
    int st = 0;
    GUMVTZ(1.0, 0.0, V[i], u[i], st);
    // A point without a reduced variate would leave a worse fit scored on
    // fewer points.
    if (st != 0 || !std::isfinite(u[i]) || !std::isfinite(X[i]) || !std::isfinite(W[i])) {
      return refuseFit("Cannot fit the Gumbel distribution:", "a point has no reduced variate", ISTAT);
    }
    sw += W[i];
    sx += W[i] * X[i];
    su += W[i] * u[i];
  }
  if (!(sw > 0.0)) return refuseFit("Cannot fit the Gumbel distribution:", "there are no points", ISTAT);
  const double xbar = sx / sw, ubar = su / sw;
  // Sums of products about a point c: sum w(x - c)^2 and sum w(x - c)(u - d).
  const auto sxx = [&](double c) {
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) s += W[i] * (X[i] - c) * (X[i] - c);
    return s;
  };
  const auto sxu = [&](double c, double d) {
    double s = 0.0;
    for (size_t i = 0; i < n; ++i) s += W[i] * (X[i] - c) * (u[i] - d);
    return s;
  };
  double alpha = 0.0, b = 0.0;
  if (m == 2) {
    alpha = sxu(xbar, ubar) / sxx(xbar);
    b = xbar - ubar / alpha;
  } else if (alphaB && first == 1) {
    // The line must pass through (b, 0), so the sums are taken about that point, not the means.
    b = PAR[1];
    alpha = sxu(b, 0.0) / sxx(b);
  } else if (alphaB) {
    alpha = PAR[0];
    // At a fixed slope the best line passes through the weighted means: xbar = 10, ubar = 0.5 and
    // alpha = 0.25 give b = 8.
    b = xbar - ubar / alpha;
  } else if (meanStD && first == 1) {
    alpha = piOverRoot6 / PAR[1];
    b = xbar - ubar / alpha;
  } else if (first == 2) {
    // Mean = b + gamma/alpha puts the line through (Mean, gamma), leaving only its slope to fit.
    const double mean = PAR[0];
    alpha = sxu(mean, gamma) / sxx(mean);
    b = mean - gamma / alpha;
  } else {
    // A given coefficient of variation: one candidate per sign of the mean.
    const double c = piOverRoot6 / PAR[1];
    const double sxx0 = sxx(0.0), sxu0 = sxu(0.0, 0.0);
    // Coef-of-Var fixes alpha |Mean| = c, so k = alpha b is c - gamma for a positive mean and -(c
    // + gamma) for a negative one. With k known, u + k = a x is a regression through the origin. A
    // Coef-of-Var of 0.5 gives c = 2.565.
    const auto candidate = [&](double k, double& a, double& bb, double& s) {
      a = (sxu0 + k * sx) / sxx0;
      if (!(a > 0.0)) return false;
      bb = k / a;
      s = 0.0;
      for (size_t i = 0; i < n; ++i) s += W[i] * (u[i] - a * (X[i] - bb)) * (u[i] - a * (X[i] - bb));
      return true;
    };
    double a1 = 0.0, b1 = 0.0, s1 = 0.0, a2 = 0.0, b2 = 0.0, s2 = 0.0;
    const bool ok1 = candidate(c - gamma, a1, b1, s1);
    const bool ok2 = candidate(-(c + gamma), a2, b2, s2);
    if (ok2 && (!ok1 || s2 < s1)) {
      alpha = a2;
      b = b2;
    } else {
      // With neither candidate usable this repeats the first one's slope, which is not positive,
      // so the check below refuses the fit.
      alpha = ok1 ? a1 : (sxu0 + (c - gamma) * sx) / sxx0;
      b = ok1 ? b1 : 0.0;
    }
  }
  // PAR is still untouched here, and the negated test also catches NaN.
  if (!(alpha > 0.0) || !std::isfinite(alpha) || !std::isfinite(b)) {
    if (m == 1) {
      return refuseGumbelLines("Your fixed parameter is too far away", "from the correct value to produce a",
                               "meaningful fit", ISTAT);
    }
    return refuseGumbelLines("The Gumbel distribution does not provide", "a useful fit for this dataset", "",
                             ISTAT);
  }
  const bool fit1 = m == 2 || first == 1, fit2 = m == 2 || first == 2;
  if (alphaB) {
    if (fit1) PAR[0] = alpha;
    if (fit2) PAR[1] = b;
  } else if (meanStD) {
    if (fit1) PAR[0] = b + gamma / alpha;
    if (fit2) PAR[1] = piOverRoot6 / alpha;
  } else {
    const double mean = b + gamma / alpha;
    if (fit1) PAR[0] = mean;
    if (fit2) {
      if (mean == 0.0)
        return refuseGumbelLines("Cannot fit parameter Coef-of-Var", "since estimeted mean=0", "", ISTAT);
      PAR[1] = piOverRoot6 / alpha / std::fabs(mean);
    }
  }
}

}  // namespace kestra
