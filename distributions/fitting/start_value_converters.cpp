// Start values of a distribution's own parameters from the sample mean and standard deviation
// (CVSTAT = m, s) and the value of the Lower-Bound parameter (CVLOW; for the Triangle also the
// Upper-Bound, CVUPP), in the terms of the distribution's own input sequence.
#include "distributions/fitting/start_value_converters.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "distributions/registry/distribution_registry.hpp"
#include "distributions/registry/registry_store.hpp"
#include "numerics/root_finding.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {
namespace {

// Sets position p (1-based) to value where it is still free.
void fill(std::span<int> free, std::span<double> val, int p, double value) {
  const auto i = static_cast<std::size_t>(p - 1);
  if (i >= free.size() || free[i] != 1) return;
  val[i] = value;
  free[i] = 0;
}

bool isFree(std::span<const int> free, int p) {
  const auto i = static_cast<std::size_t>(p - 1);
  return i < free.size() && free[i] == 1;
}

// The lower bound at position pl: CVLOW where the position is free, else its
// known value. False for an unregistered sequence (nothing touched).
bool commonLow(int INSEQ, int pl, double CVLOW, std::span<int> free, std::span<double> val, double& L,
               int& ISTAT) {
  ISTAT = 0;
  if (!disreg::isSeq(INSEQ)) {
    ISTAT = 2;
    return false;
  }
  const auto i = static_cast<std::size_t>(pl - 1);
  if (i >= free.size()) return false;
  if (free[i] == 1) {
    val[i] = CVLOW;
    free[i] = 0;
  }
  L = val[i];
  return true;
}

// g(b) = (r^2 + 1) - Gamma(1 + 2/b) / Gamma(1 + 1/b)^2.
double weibullShapeGap(double b, double r) {
  const double g1 = DGAMMA(1.0 + 1.0 / b);
  return (r * r + 1.0) - DGAMMA(1.0 + 2.0 / b) / (g1 * g1);
}

// The Weibull shape for the ratio r, or NaN when none is found.
double weibullShape(double r) {
  if (!(r > 0.0) || !std::isfinite(r)) return std::nan("");
  const double bmin = 2.0 / (DISCONST.DISGAMXMAX - 1.0);
  const double g1 = weibullShapeGap(1.0, r);
  if (g1 == 0.0) return 1.0;
  const double factor = g1 < 0.0 ? 10.0 : 0.1;
  double b = 1.0, g = g1, pb = b, pg = g;
  // Shapes beyond 1e15 have a ratio below the double's resolution of
  // Gamma's; the bracket is given up there instead of growing for ever.
  constexpr int kMaxDecades = 16;
  bool last = false;
  int decades = 0;
  for (;;) {
    pb = b;
    pg = g;
    b *= factor;
    if (b < bmin) {
      b = 1.1 * bmin;
      last = true;
    }
    g = weibullShapeGap(b, r);
    if (!std::isfinite(g)) return std::nan("");
    if ((g < 0.0) != (g1 < 0.0) || g == 0.0) break;
    if (last) return 1.1 * bmin;
    if (++decades >= kMaxDecades) return std::nan("");
  }
  if (g == 0.0) return b;
  std::array<double, kBrentZeroStateSize> state{};
  int status = 0;
  double x = b, fx = 0.0;
  brentZeroStep(pb, pg, b, g, x, fx, 1e-6, state, status);
  // The zero finder halves its bracket at least every third step; the cap
  // only guards against values that are not numbers.
  for (int calls = 0; status == 1 && calls < 400; ++calls) {
    fx = weibullShapeGap(x, r);
    if (!std::isfinite(fx)) return std::nan("");
    brentZeroStep(pb, pg, b, g, x, fx, 1e-6, state, status);
  }
  // The end found by the starting call is the point last evaluated.
  return x;
}

}  // namespace

void CHICNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT) {
  double L = 0.0;
  if (!commonLow(INSEQ, 2, CVLOW, CVFREE, CVPVAL, L, ISTAT)) return;
  if (INSEQ == DISSEQ.DoFLow) fill(CVFREE, CVPVAL, 1, CVSTAT[0] - L);
}

void EXPCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT) {
  double L = 0.0;
  if (!commonLow(INSEQ, 2, CVLOW, CVFREE, CVPVAL, L, ISTAT)) return;
  if (INSEQ == DISSEQ.RateLow) fill(CVFREE, CVPVAL, 1, 1.0 / (CVSTAT[0] - L));
}

void MAXCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT) {
  double L = 0.0;
  if (!commonLow(INSEQ, 2, CVLOW, CVFREE, CVPVAL, L, ISTAT)) return;
  if (INSEQ == DISSEQ.ThetaLow) fill(CVFREE, CVPVAL, 1, (CVSTAT[0] - L) * 1.7724538509055159 * 0.5);
}

void ONSCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT) {
  double L = 0.0;
  if (!commonLow(INSEQ, 2, CVLOW, CVFREE, CVPVAL, L, ISTAT)) return;
  if (INSEQ == DISSEQ.SigmaLow) fill(CVFREE, CVPVAL, 1, (CVSTAT[0] - L) * 1.2533141373155001);
}

void RAYCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT) {
  double L = 0.0;
  if (!commonLow(INSEQ, 2, CVLOW, CVFREE, CVPVAL, L, ISTAT)) return;
  if (INSEQ == DISSEQ.ThetaLow) fill(CVFREE, CVPVAL, 1, (CVSTAT[0] - L) * 0.7978845608028654);
}

void PARCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT) {
  double L = 0.0;
  if (!commonLow(INSEQ, 3, CVLOW, CVFREE, CVPVAL, L, ISTAT)) return;
  if (INSEQ != DISSEQ.SigKsiPLow) return;
  const double ratio = (CVSTAT[0] - L) / CVSTAT[1];
  const double c = ratio * ratio;
  fill(CVFREE, CVPVAL, 1, (CVSTAT[0] - L) * (c + 1.0) * 0.5);
  if (isFree(CVFREE, 2)) {
    const double k = (1.0 - c) * 0.5;
    if (k <= 0.0 || !std::isfinite(k)) {
      ISTAT = 1;
      return;
    }
    fill(CVFREE, CVPVAL, 2, k);
  }
}

void LGNCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT) {
  (void)CVSTAT;
  double L = 0.0;
  if (!commonLow(INSEQ, 3, CVLOW, CVFREE, CVPVAL, L, ISTAT)) return;
  if (INSEQ != DISSEQ.SigmaMuLow) return;
  // Sigma and Mu keep the values they have: the Lognormal fits find both
  // from the data whatever they start from.
  for (const int p : {1, 2}) {
    if (isFree(CVFREE, p)) CVFREE[static_cast<std::size_t>(p - 1)] = 0;
  }
}

void GAMCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT) {
  double L = 0.0;
  if (!commonLow(INSEQ, 3, CVLOW, CVFREE, CVPVAL, L, ISTAT)) return;
  if (INSEQ != DISSEQ.KLambdaLow) return;
  const double m = CVSTAT[0], s = CVSTAT[1];
  fill(CVFREE, CVPVAL, 1, ((m - L) / s) * ((m - L) / s));
  fill(CVFREE, CVPVAL, 2, (m - L) / (s * s));
}

void WBLCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT) {
  double L = 0.0;
  if (!commonLow(INSEQ, 3, CVLOW, CVFREE, CVPVAL, L, ISTAT)) {
    ISTAT = 0;
    return;
  }
  const bool alpha = INSEQ == DISSEQ.AlpBetaLow;
  if (!alpha && INSEQ != DISSEQ.DeltBetLow) return;
  const double m = CVSTAT[0], s = CVSTAT[1];
  if (isFree(CVFREE, 2)) {
    const double beta = weibullShape(s / (m - L));
    if (!std::isfinite(beta)) return;
    fill(CVFREE, CVPVAL, 2, beta);
  }
  if (isFree(CVFREE, 1)) {
    const double beta = CVPVAL[1];
    const double c = (m - L) / DGAMMA(1.0 + 1.0 / beta);
    fill(CVFREE, CVPVAL, 1, alpha ? c : std::pow(c, -beta));
  }
}

void TRICNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, double CVUPP, std::span<int> CVFREE,
            std::span<double> CVPVAL, int& ISTAT) {
  double L = 0.0, U = 0.0;
  if (!commonLow(INSEQ, 1, CVLOW, CVFREE, CVPVAL, L, ISTAT)) return;
  if (!commonLow(INSEQ, 3, CVUPP, CVFREE, CVPVAL, U, ISTAT)) return;
  if (INSEQ == DISSEQ.LowMostLUp) fill(CVFREE, CVPVAL, 2, 3.0 * CVSTAT[0] - L - U);
}

void GUMCNV(int INSEQ, FitMomentPair CVSTAT, std::span<int> CVFREE, std::span<double> CVPVAL, int& ISTAT) {
  ISTAT = disreg::isSeq(INSEQ) ? 0 : 2;
  if (INSEQ != DISSEQ.AlphaB) return;
  fill(CVFREE, CVPVAL, 1, std::numbers::pi / 2.449489742783178 / CVSTAT[1]);
  fill(CVFREE, CVPVAL, 2, CVSTAT[0]);
}

void OVACNV(int INSEQ, FitMomentPair CVSTAT, std::span<int> CVFREE, std::span<double> CVPVAL, int& ISTAT) {
  ISTAT = disreg::isSeq(INSEQ) ? 0 : 2;
  if (INSEQ != DISSEQ.MeanScale) return;
  fill(CVFREE, CVPVAL, 1, CVSTAT[0]);
  fill(CVFREE, CVPVAL, 2, 2.0 * CVSTAT[1]);
}

void STUCNV(int INSEQ, FitMomentPair CVSTAT, std::span<int> CVFREE, std::span<double> CVPVAL, int& ISTAT) {
  ISTAT = disreg::isSeq(INSEQ) ? 0 : 2;
  if (INSEQ != DISSEQ.DoFMean) return;
  if (isFree(CVFREE, 1)) {
    const double s = CVSTAT[1];
    const double d = 1.0 - 1.0 / (s * s);
    if (!(d > 0.0)) {
      ISTAT = 1;
      return;
    }
    fill(CVFREE, CVPVAL, 1, 2.0 * d);
  }
  fill(CVFREE, CVPVAL, 2, CVSTAT[0]);
}

}  // namespace kestra
