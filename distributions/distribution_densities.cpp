// Densities and distribution functions of the distribution library (see the header).

#include "distributions/distribution_densities.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>

#include "base/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_entry.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/distribution_registry.hpp"
#include "distributions/distribution_table.hpp"
#include "distributions/inverse_distribution.hpp"
#include "distributions/kind_support.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/spline_distribution.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/student_t_limits.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/gamma_functions.hpp"
#include "numerics/incomplete_beta.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/incomplete_gamma.hpp"
#include "numerics/error_functions.hpp"

namespace kestra {

using namespace kinds;

namespace kinds {

// Outputs of a discrete distribution from the logarithms of its tails and of
// the probability at k; the density is nonzero only on whole numbers.
void discreteOutputs(int opt, bool onInteger, double lnF, double lnG, double lnPk, double& dens, double& prob,
                     int& ierr) {
  if (wantsDensity(opt)) {
    if (!onInteger) {
      dens = 0.0;
      if (opt == 6) {
        ierr = 2;
        return;
      }
    } else if (!densityFromLog(opt, lnPk, dens, ierr)) {
      return;
    }
  }
  if (opt == 7) {
    prob = lnF;
  } else if (opt == 8) {
    prob = lnG;
  } else if (wantsF(opt)) {
    prob = std::exp(lnF);
  } else if (wantsQ(opt)) {
    prob = std::exp(lnG);
  }
}

// ln n! - ln(sqrt(2 pi n) (n/e)^n), the error of Stirling's formula, for n > 0.
double stirlingError(double n) {
  if (n >= 1e15) {
    // The series' first term is exact to rounding here (D9LGMC stops for
    // the largest n).
    return 1.0 / (12.0 * n);
  }
  if (n >= 10.0) {
    return D9LGMC(n);
  }
  return std::lgamma(n + 1.0) - (n + 0.5) * std::log(n) + n - kLnSqrt2Pi;
}

// x ln(x/m) + m - x, without cancellation when x is close to m.
double devianceTerm(double x, double m) {
  if (std::fabs(x - m) < 0.1 * (x + m)) {
    double v = (x - m) / (x + m);
    double s = (x - m) * v;
    double ej = 2.0 * x * v;
    const double v2 = v * v;
    for (int j = 1; j < 1000; ++j) {
      ej *= v2;
      const double s1 = s + ej / (2 * j + 1);
      if (s1 == s) {
        return s1;
      }
      s = s1;
    }
    return s;
  }
  return x * std::log(x / m) + m - x;
}

}  // namespace kinds

namespace {

// ln P(X = k) of the binomial, by the saddle-point form (no underflow).
double binomialLogTerm(int n, double p, double k) {
  const double q = 1.0 - p;
  if (k == 0.0) {
    return n * std::log1p(-p);
  }
  if (k == n) {
    return n * std::log(p);
  }
  const double nn = n;
  const double lc = stirlingError(nn) - stirlingError(k) - stirlingError(nn - k) - devianceTerm(k, nn * p) -
                    devianceTerm(nn - k, nn * q);
  return lc - 0.5 * (std::log(2.0 * math::kPi * k) + std::log1p(-k / nn));
}

// ln P(X = k) of the Poisson distribution.
double poissonLogTerm(double mean, double k) {
  if (k == 0.0) {
    return -mean;
  }
  return -stirlingError(k) - devianceTerm(k, mean) - 0.5 * std::log(2.0 * math::kPi * k);
}

}  // namespace

void binomialLogTails(int n, double p, double k, double& lnF, double& lnG, double& lnPk) {
  const double q = 1.0 - p;
  const double inf = std::numeric_limits<double>::infinity();
  if (k < 0.0) {
    lnF = -inf;
    lnG = 0.0;
    lnPk = -inf;
    return;
  }
  if (k >= n) {
    lnF = 0.0;
    lnG = -inf;
    lnPk = binomialLogTerm(n, p, n);
    return;
  }
  lnPk = binomialLogTerm(n, p, k);
  if (k < n * p) {
    // Lower tail from k down: P(j-1)/P(j) = j q/((n - j + 1) p) < 1 below the mean.
    const double s = relativeTailSum([&](double j) { return j * q / ((n - j + 1.0) * p); }, k, 1.0, -1.0);
    lnF = lnPk + std::log(s);
    lnG = logOneMinusExp(lnF);
  } else {
    // Upper tail from k + 1 up: P(j+1)/P(j) = (n - j) p/((j + 1) q) < 1 above the mean.
    const double start = k + 1.0;
    const double s =
        relativeTailSum([&](double j) { return (n - j) * p / ((j + 1.0) * q); }, start, n - 1.0, 1.0);
    lnG = binomialLogTerm(n, p, start) + std::log(s);
    lnF = logOneMinusExp(lnG);
  }
}

void poissonLogTails(double mean, double k, double& lnF, double& lnG, double& lnPk) {
  const double inf = std::numeric_limits<double>::infinity();
  if (k < 0.0) {
    lnF = -inf;
    lnG = 0.0;
    lnPk = -inf;
    return;
  }
  lnPk = poissonLogTerm(mean, k);
  if (k < mean) {
    const double s = relativeTailSum([&](double j) { return j / mean; }, k, 1.0, -1.0);
    lnF = lnPk + std::log(s);
    lnG = logOneMinusExp(lnF);
  } else {
    const double start = k + 1.0;
    const double s = relativeTailSum([&](double j) { return mean / (j + 1.0); }, start,
                                     std::numeric_limits<double>::max(), 1.0);
    lnG = poissonLogTerm(mean, start) + std::log(s);
    lnF = logOneMinusExp(lnG);
  }
}

namespace {

// ln Gamma of the last two arguments asked for, per thread: a simulation asks
// for the tails of one shape many times over.
struct LnGammaMemo {
  double x[2] = {-1.0, -1.0};
  double value[2] = {};
  int next = 0;
};

thread_local LnGammaMemo g_lnGamma;

double lnGamma(double x) {
  LnGammaMemo& m = g_lnGamma;
  if (m.x[0] == x) return m.value[0];
  if (m.x[1] == x) return m.value[1];
  const double v = std::lgamma(x);
  m.x[m.next] = x;
  m.value[m.next] = v;
  m.next ^= 1;
  return v;
}

// ln of the tail of the chi-square distribution that its series or fraction
// gives directly at b = (x - shift)/2 > 0: the lower (lower true) or the upper.
void chiLogTail(double dof, double b, double& e, bool& lower) {
  const double a = dof / 2.0;
  const double t = K().DISEPS / 2.0;
  // The continued fractions need of the order of sqrt(a) terms where b is
  // near a (the middle of a large shape); beyond a shape of 1e10 the
  // Wilson-Hilferty normal form is exact to well below the precision that
  // the doubles a and b carry there.
  // (Below a shape of 100 the bound is never reached; its square root is not
  // formed there, where it would hold up the divisions of the series.)
  const int terms = a < 100.0 ? 600 : static_cast<int>(std::fmin(300.0 + 30.0 * std::sqrt(a), 4e6));
  if (a > 1e10) {
    const double h = 2.0 / (9.0 * dof);
    const double w = (std::cbrt(b / a) - (1.0 - h)) / std::sqrt(h);
    e = DISVLP(w);
    lower = true;
    if (w > 0.0) {
      e = DISVLP(-w);
      lower = false;
    }
  } else if (b <= 1.0) {
    // The alternating series keeps s - 1 of the order of a, so that the upper
    // tail near 1 - (its terms) stays exact for small shapes. The factor -b/i
    // is formed apart from the running product g: no division on the path
    // from one term to the next.
    double s = 1.0, g = a;
    for (int i = 1; i <= 200; ++i) {
      g *= -b / i;
      const double term = g / (i + a);
      s += term;
      if (t * std::fabs(s) > std::fabs(term)) {
        break;
      }
    }
    e = a * std::log(b) + std::log(s) - lnGamma(a + 1.0);
    lower = true;
  } else if (a > b) {
    // The power series sum_n b^n/((a + 1)...(a + n)) of positive terms: each
    // factor b/(a + n) is formed apart from the running product, so no
    // division lies on the path from one term to the next.
    double term = 1.0, s = 1.0;
    for (int i = 1; i <= terms; ++i) {
      term *= b / (a + i);
      s += term;
      if (term <= t * s) {
        break;
      }
    }
    e = a * std::log(b) - b - lnGamma(a + 1.0) + std::log(s);
    lower = true;
  } else {
    // Legendre's fraction h = 1/(d1 + n1/(d2 + n2/(d3 + ...))), d_k = b + 2k - 1 - a,
    // n_k = -k (k - a), in its form with unit denominators, h = K/d1 with
    // K = 1/(1 + e1/(1 + e2/(1 + ...))), e_k = n_k/(d_k d_(k+1)), by the forward
    // recurrence of the convergents A/B of 1/K: one fma on the path from one
    // term to the next (a simulation spends most of a Z-to-V call here; each
    // e_k is formed apart from it). Tested for convergence, and rescaled
    // before the convergents can overflow or underflow, every fourth term.
    const double d1 = b + 1.0 - a;
    double aPrev = 1.0, bPrev = 0.0;  // convergent -1
    double aCur = 1.0, bCur = 1.0;    // convergent 0: h = 1/d1
    double dk = d1;
    for (int k = 1; k <= terms; ++k) {
      const double dNext = b + 2.0 * k + 1.0 - a;
      const double ek = -k * (k - a) / (dk * dNext);
      dk = dNext;
      const double aNew = aCur + ek * aPrev;
      const double bNew = bCur + ek * bPrev;
      aPrev = aCur;
      bPrev = bCur;
      aCur = aNew;
      bCur = bNew;
      if ((k & 3) == 0) {
        // |h_k - h_(k-1)| <= t |h_k| with h_k = B_k/(d1 A_k), without dividing.
        if (std::fabs(bCur * aPrev - bPrev * aCur) <= t * std::fabs(bCur * aPrev)) {
          break;
        }
        const double scale = std::fabs(aCur) + std::fabs(bCur);
        if (scale > 1e100 || scale < 1e-100) {
          const double f = 1.0 / scale;
          aPrev *= f;
          bPrev *= f;
          aCur *= f;
          bCur *= f;
        }
      }
    }
    e = a * std::log(b) - b + std::log(bCur / (d1 * aCur)) - lnGamma(a);
    lower = false;
  }
}

// The other tail from the one computed; a tail that rounds to certainty
// leaves nothing for the other one to represent.
double otherChiTail(double e) {
  const double pe = std::exp(e);
  return pe >= 1.0 ? -K().DISBIG : std::log1p(-pe);
}

}  // namespace

void CHILPR(int sel, double dof, double shift, double x, double& result, int& ierr) {
  double lnF = 0.0, lnQ = 0.0;
  chiLogTails(dof, shift, x, lnF, lnQ, ierr);
  if (ierr != 0) {
    if (sel == 1) {
      result = lnF;
    } else if (sel == 2) {
      result = lnQ;
    }
    return;
  }
  result = sel == 1 ? lnF : lnQ;
}

void chiLogOneTail(double dof, double shift, double x, double& lnTail, bool& lower, int& ierr) {
  ierr = 0;
  lower = true;
  const double b = (x - shift) / 2.0;
  if (!(b > 0.0)) {
    ierr = 1;
    lnTail = -K().DISBIG;
    return;
  }
  chiLogTail(dof, b, lnTail, lower);
}

void chiLogTails(double dof, double shift, double x, double& lnF, double& lnQ, int& ierr) {
  double e = 0.0;
  bool lower = true;
  chiLogOneTail(dof, shift, x, e, lower, ierr);
  if (ierr != 0) {
    lnF = -K().DISBIG;
    lnQ = 0.0;
    return;
  }
  lnF = lower ? e : otherChiTail(e);
  lnQ = lower ? otherChiTail(e) : e;
}

void BINDDI(int opt, int n, double p, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(n > 0 && p > 0.0 && p < 1.0)) {
    ierr = 1;
    return;
  }
  if (x < 0.0 || x > n) {
    outside(opt, x > n, dens, prob, ierr);
    return;
  }
  const double k = std::floor(x + 1e-6);
  double lnF, lnG, lnPk;
  binomialLogTails(n, p, k, lnF, lnG, lnPk);
  discreteOutputs(opt, std::fabs(x - k) < 1e-5, lnF, lnG, lnPk, dens, prob, ierr);
}

void GAMDDI(int opt, double k, double lambda, double low, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(k > 0.0 && lambda > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    if (opt == 7) prob = -std::numeric_limits<double>::infinity();
    if (opt == 8) prob = 0.0;
    return;
  }
  const double y = x - low;
  if (wantsDensity(opt)) {
    const double L = std::log(lambda) - lambda * y + (k - 1.0) * std::log(lambda * y) - std::lgamma(k);
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  if (wantsF(opt) || wantsQ(opt)) {
    double r = 0.0;
    CHILPR(wantsF(opt) ? 1 : 2, 2.0 * k, 0.0, 2.0 * lambda * y, r, ierr);
    prob = (opt == 7 || opt == 8) ? r : std::exp(r);
  }
}

void CHIDDI(int opt, double dof, double low, double x, double& dens, double& prob, int& ierr) {
  GAMDDI(opt, dof / 2.0, 0.5, low, x, dens, prob, ierr);
}

void GGADDI(int opt, double alpha, double b, double c, double low, double x, double& dens, double& prob,
            int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0 && b != 0.0 && c > 0.0)) {
    ierr = 1;
    return;
  }
  if (x <= low) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double z = (x - low) / c;
  const double zb = std::pow(z, b);
  if (wantsDensity(opt)) {
    const double L = std::log(std::fabs(b) / c) + (alpha * b - 1.0) * std::log(z) - zb - std::lgamma(alpha);
    if (!densityFromLog(opt, L, dens, ierr)) {
      return;
    }
  }
  if (wantsF(opt) || wantsQ(opt)) {
    int sel;
    if (wantsF(opt)) {
      sel = b > 0.0 ? 1 : 2;
    } else {
      sel = b > 0.0 ? 2 : 1;
    }
    double r = 0.0;
    CHILPR(sel, 2.0 * alpha, 0.0, 2.0 * zb, r, ierr);
    prob = std::exp(r);
  }
}

void POIDDI(int opt, double mean, double x, double& dens, double& prob, int& ierr) {
  ierr = 0;
  if (!(mean > 0.0)) {
    ierr = 1;
    return;
  }
  if (mean > POISSON_MEAN_LIMIT) {
    // The tail sums would need tens of millions of terms; beyond this mean the
    // distribution is not evaluated.
    ierr = 2;
    return;
  }
  if (x < 0.0) {
    outside(opt, false, dens, prob, ierr);
    return;
  }
  const double k = std::floor(x + 1e-6);
  double lnF, lnG, lnPk;
  poissonLogTails(mean, k, lnF, lnG, lnPk);
  discreteOutputs(opt, std::fabs(x - k) < 1e-5, lnF, lnG, lnPk, dens, prob, ierr);
}

void EXTDDI(int iopt, int n, double& dens, double& prob, int& ierr) {
  ierr = 0;
  const int opt = iopt == INT_MIN ? 0 : std::abs(iopt);
  const int copies = n == INT_MIN ? INT_MAX : std::abs(n);
  const bool densityAsked = opt == 1 || opt == 4 || opt == 5;
  if ((densityAsked && dens == 0.0) || prob == 0.0 || prob == 1.0) {
    return;
  }
  if ((densityAsked && dens < 0.0) || prob < 0.0 || prob > 1.0) {
    ierr = 1;
    return;
  }
  // The distribution value F: for options 3 and 5 prob holds the complement.
  const bool complement = opt == 3 || opt == 5;
  const double F = complement ? 1.0 - prob : prob;
  if (densityAsked || opt == 6) {
    const double G = n > 0 ? (complement ? std::log1p(-prob) : std::log(F))
                           : (complement ? std::log(prob) : std::log1p(-F));
    const double lnf = opt == 6 ? dens : std::log(dens);
    const double lnfn = std::log(static_cast<double>(copies)) + (copies - 1) * G + lnf;
    dens = opt == 6 ? lnfn : std::exp(lnfn);
  }
  if (opt == 2 || opt == 4) {
    if (n > 0) {
      prob = std::exp(copies * std::log(F));
    } else {
      const double w = copies * std::log1p(-F);
      prob = -w * SVEXPM1X(w);
    }
  } else if (opt == 3 || opt == 5) {
    const double Q = prob;
    if (n > 0) {
      const double w = copies * std::log1p(-Q);
      prob = -w * SVEXPM1X(w);
    } else {
      prob = std::exp(copies * std::log(Q));
    }
  }
}

namespace {

// The per-distribution routine for distribution `idis` (one-dimensional),
// from its row of the table; false when no built-in routine claims the number.
bool dispatchDensity(int idis, int opt, std::span<const double> p, double x, double& dens, double& prob,
                     int& ierr) {
  const DistributionRow* row = distributionRow(idis);
  if (row == nullptr) return false;
  row->density(opt, p, x, dens, prob, ierr);
  return true;
}

constexpr const char* kFailureKeys[] = {"CannotCalDens", "CannotCalDist", "CannotCalCDist",
                                        "CannotCalDensDist", "CannotCalDensCDist"};

}  // namespace

void DISDDI(int idist, int iopt, std::span<const double> param, std::span<int> iatr, std::span<double> ratr,
            std::span<const double> x, double& dens, double& prob, int& ierr) {
  DistributionCall call;
  // The option carries the silence; the number's sign is taken as its magnitude.
  if (!openDistributionCall(iopt > 0 ? idist : -std::abs(idist == INT_MIN ? 0 : idist), "DISDDI", call)) {
    ierr = 3;
    return;
  }
  const int idis = call.id;
  const int compSeq = call.compSeq;
  int st = 0;
  const double x1 = x.empty() ? 0.0 : x[0];
  int opt = iopt == INT_MIN ? 0 : std::abs(iopt);
  checkComputationParameters(call, param, ierr);
  if (ierr == 0 && !(opt >= 1 && opt <= 8)) {
    if (iopt > 0) {
      MSGPUT("DISDDI called with illegal option: $$$$$$$$$$");
      MSGFLDINT(iopt);
      MSGUSE(5);
    }
    ierr = 1;
    return;
  }
  if (ierr == 0 && x.empty() && idis != DISDST.MultiNormal) {
    ierr = 1;
  } else if (ierr == 0) {
    for (double xi : x) {
      if (!finiteArgument(xi, false)) ierr = 1;
    }
  }
  if (ierr == 0) {
    const int extreme = extremeAttribute(iatr, ratr);
    const int n = std::abs(extreme);
    if (n > 1 && opt == 1) {
      opt = 4;
    }
    ierr = 0;
    if (idis == DISDST.MultiNormal) {
      if (iopt > 0) {
        DISMSG("DDINotImplem", idis);
      }
      ierr = 1;
    } else if (!dispatchDensity(idis, opt, param, x1, dens, prob, ierr)) {
      DISUSD(idis, opt, param, x1, dens, prob, ierr);
      if (ierr == 3) {
        reportIllegalNumber("IllDistNum", idis, "DISDDI");
      }
    } else if ((opt == 7 || opt == 8) && idis != DISDST.Gamma && idis != DISDST.ChiSquare &&
               idis != DISDST.Binomial && idis != DISDST.Poisson && ierr == 0) {
      // Logarithms of the distribution values for the remaining distributions:
      // the routine computed the value itself (options 7 and 8 ask for the same
      // sides as 4 and 5).
      if (prob > 0.0) {
        prob = std::log(prob);
      } else {
        ierr = 2;
      }
    }
    if (ierr == 0 && n >= 2) {
      if (std::abs(iopt) == 6) {
        double d2 = 0.0, f = 0.0;
        int e2 = 0;
        dispatchDensity(idis, 2, param, x1, d2, f, e2);
        prob = f;
      }
      EXTDDI(std::abs(iopt), extreme, dens, prob, ierr);
    }
    // Outputs beyond the doubles (or not numbers) are no result.
    if (ierr == 0 && ((wantsDensity(opt) && !std::isfinite(dens)) ||
                      ((wantsF(opt) || wantsQ(opt)) && !std::isfinite(prob)))) {
      ierr = 2;
    }
    if (ierr == 0) {
      return;
    }
  }
  if (iopt <= 0) {
    return;
  }
  const int a = std::abs(iopt);
  if (a >= 1 && a <= 5) {
    DISMSG(kFailureKeys[a - 1], idis, 0, x1);
  }
  std::array<int, MDISPM> params{};
  int count = 0;
  DISPM(compSeq, count, params, st);
  for (int i = 0; i < count && i < static_cast<int>(param.size()); ++i) {
    DISMSG("1Param", params[static_cast<std::size_t>(i)], 0, param[static_cast<std::size_t>(i)]);
  }
  MSGUSE(1);
  for (double xi : x) {
    DISMSG("1Param", DISPRM.Argument, 0, xi);
    MSGUSE(0);
  }
}

}  // namespace kestra
