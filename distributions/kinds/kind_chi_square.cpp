// The chi-square distribution (degrees of freedom, Low), and the logarithms of
// its tails, on which the gamma family's routines are built. Its routines:
// parameter conversion, value transformations, density and distribution
// function, moments, fractile derivatives and direct inverse, where it has
// them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void CHIPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr) {
  if (!accept(inseq, {DISSEQ.MeanLow, DISSEQ.DoFLow}, par, 2, ierr)) return;
  const double dof = inseq == DISSEQ.MeanLow ? par[0] - par[1] : par[0];
  if (!(dof > 0.0)) return reject(ierr);
  store(cpar, {dof, par[1]}, ncpar, ierr);
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void CHIZTV(double dof, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(dof > 0.0 && low < z)) {
    ierr = 1;
    return;
  }
  chiStandardNormal(dof, low, z, v, ierr);
}

void CHIVTZ(double dof, double low, double v, double& z, int& ierr) {
  z = 0.0;
  ierr = 0;
  if (!(dof > 0.0)) {
    ierr = 1;
    return;
  }
  const double a = dof / 2.0;
  const double h = 2.0 / (9.0 * dof);
  const double br = 1.0 - h + v * std::sqrt(h);
  double x = dof * br * br * br;
  if (a > 1e10) {
    // The form CHILPR uses for such shapes, inverted.
    z = 2.0 * largeShapeFractile(a, v) + low;
    return;
  }
  const double first = x;
  if (x > 2.2 * dof + 6.0) {
    x = -2.0 * (DISVLP(-v) - (a - 1.0) * std::log(x / 2.0) + std::lgamma(a));
  }
  if (first < -1.24 * DISVLP(v)) {
    x = std::exp(((a - 1.0) * kLn2 + DISVLP(v) + std::log(dof) + std::lgamma(a)) / a);
  }
  if (x == 0.0) {
    x = 1e-6;
  }
  if (!(x > 0.0) || !std::isfinite(x)) {
    x = std::fmax(dof, 1e-6);
  }
  int sel = v > 0.0 ? 2 : 1;
  double target = v > 0.0 ? DISVLP(-v) : DISVLP(v);
  auto tail = [&](double xx, double& c) {
    int e = 0;
    CHILPR(sel, dof, 0.0, xx, c, e);
    return e;
  };
  double c0 = 0.0;
  tail(x, c0);
  if (c0 == 0.0) {
    sel = 3 - sel;
    target = sel == 2 ? DISVLP(-v) : DISVLP(v);
    tail(x, c0);
  }
  double r0 = target - c0;
  if (r0 == 0.0) {
    z = x + low;
    return;
  }
  // Halley steps in u = ln x on c(u) = ln of the tail: with g = x f(x)/T
  // (f the density, T the tail), c' = +-g and c'' = +-g (a - x/2 -+ g),
  // one tail evaluation per step. The error falls with its cube, so from a
  // start within 1e-3 a step below 1e-6/(1 + sqrt a) leaves rounding only
  // and ends the iteration; anything unusual falls back to the bracketed
  // secant below.
  {
    const double lnNorm = a * kLn2 + std::lgamma(a);
    // The cubic term's factor grows with the shape's square root.
    const double stopStep = 1e-6 / (1.0 + std::sqrt(a));
    double xh = x, ch = c0;
    for (int step = 0; step < 30; ++step) {
      const double r = target - ch;
      const double lg = a * std::log(xh) - xh / 2.0 - lnNorm - ch;
      if (!(lg < 700.0)) break;
      const double g = std::exp(lg);
      const double d1 = sel == 1 ? g : -g;
      const double d2 = sel == 1 ? g * (a - xh / 2.0 - g) : -g * (a - xh / 2.0 + g);
      if (!(std::fabs(d1) > 0.0)) break;
      const double newton = r / d1;
      const double du = std::clamp(newton / (1.0 + 0.5 * newton * d2 / d1), -1.0, 1.0);
      if (!std::isfinite(du)) break;
      const double xn = xh * std::exp(du);
      if (std::fabs(du) <= stopStep) {
        z = xn + low;
        return;
      }
      double cn = 0.0;
      if (tail(xn, cn) != 0 || !std::isfinite(cn)) break;
      xh = xn;
      ch = cn;
    }
  }
  // Bracket points: the latest point with a negative and with a positive residual.
  bool haveNeg = false, havePos = false;
  double xNeg = 0.0, rNeg = 0.0, xPos = 0.0, rPos = 0.0;
  auto keep = [&](double xx, double rr) {
    if (rr < 0.0 && (!haveNeg || std::fabs(rr) < std::fabs(rNeg))) {
      haveNeg = true;
      xNeg = xx;
      rNeg = rr;
    } else if (rr > 0.0 && (!havePos || std::fabs(rr) < std::fabs(rPos))) {
      havePos = true;
      xPos = xx;
      rPos = rr;
    }
  };
  keep(x, r0);
  double x0 = x;
  double x1 = (sel == 1) == (r0 < 0.0) ? 0.99 * x0 : 1.01 * x0;
  double c1 = 0.0;
  tail(x1, c1);
  double r1 = target - c1;
  if (r1 == 0.0) {
    z = x1 + low;
    return;
  }
  keep(x1, r1);
  double xPrev = x0, cPrev = c0, xCur = x1, cCur = c1;
  double g = 0.0;
  for (int step = 1; step <= 200; ++step) {
    if (std::fabs(1.0 - xPrev / xCur) <= 1e-12) {
      z = xPrev + low;
      return;
    }
    g = -(1.0 - xPrev / xCur) * (1.0 - target / cCur) / (1.0 - cPrev / cCur);
    double xNew = xCur * (1.0 + g);
    // The root lies below the negative-residual point and above the positive
    // one for the lower tail (the reverse for the upper tail).
    auto inside = [&](double xx) {
      if (!(xx > 0.0) || !std::isfinite(xx)) return false;
      // A point on a bracket point itself is acceptable: near the root the
      // secant step can be smaller than the distance to it.
      if (sel == 1) {
        return (!haveNeg || xx <= xNeg) && (!havePos || xx >= xPos);
      }
      return (!haveNeg || xx >= xNeg) && (!havePos || xx <= xPos);
    };
    if (!inside(xNew)) {
      if (haveNeg && havePos) {
        xNew = 0.5 * (xNeg + xPos);
      } else if (haveNeg) {
        xNew = sel == 1 ? 0.5 * xNeg : 2.0 * xNeg;
      } else {
        xNew = sel == 1 ? 2.0 * xPos : 0.5 * xPos;
      }
      // The convergence test judges the step actually taken.
      g = xNew / xCur - 1.0;
    }
    double cNew = 0.0;
    if (tail(xNew, cNew) != 0) {
      z = std::fmax(xNew, 10.0 * K().DISTINY) + low;
      return;
    }
    const double rNew = target - cNew;
    if (std::fabs(rNew) < 1e-8 && std::fabs(g) < 1e-12) {
      z = xNew + low;
      return;
    }
    keep(xNew, rNew);
    xPrev = xCur;
    cPrev = cCur;
    xCur = xNew;
    cCur = cNew;
  }
  if (g < 1e-5) {
    z = xCur + low;
    return;
  }
  z = low;
  ierr = -1;
}

// ---- Density and distribution function --------------------------------------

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

// a ln b - b - ln Gamma(a + 1), the logarithm of the factor b^a e^-b / a! that
// both tails carry. For large shapes a ln b, b and ln Gamma(a + 1) are each of
// the order of a while their sum near the middle is of the order of ln a, so
// the plain sum would lose the digits of a: from a shape of 10 on it is
// formed as -(a ln(a/b) + b - a) - ln sqrt(2 pi a) - (Stirling's error at a),
// whose parts keep their relative precision.
double chiLogFactor(double a, double b, double lnB) {
  if (a < 10.0) return a * lnB - b - lnGamma(a + 1.0);
  return -devianceTerm(a, b) - 0.5 * std::log(2.0 * math::kPi * a) - stirlingError(a);
}

// ln of the tail of the chi-square distribution that its series or fraction
// gives directly at b = (x - shift)/2 > 0: the lower (lower true) or the upper.
void chiLogTail(double dof, double b, double& e, bool& lower) {
  const double a = dof / 2.0;
  const double t = K().DISEPS / 2.0;
  // The continued fractions need of the order of sqrt(a) terms where b is
  // near a (the middle of a large shape); beyond a shape of 1e10 Temme's
  // uniform expansion is exact to rounding.
  // (Below a shape of 100 the bound is never reached; its square root is not
  // formed there, where it would hold up the divisions of the series.)
  const int terms = a < 100.0 ? 600 : static_cast<int>(std::fmin(300.0 + 30.0 * std::sqrt(a), 4e6));
  if (a > 1e10 || (a >= 1e6 && std::fabs(b - a) <= 0.09 * a)) {
    // Temme's expansion: from a shape of 1e6 on, near the middle (|eta| < 0.1)
    // exact to rounding, where the sums of rounded terms would not be.
    const double w = largeShapeNormal(a, b);
    e = DISVLP(w);
    lower = true;
    if (w > 0.0) {
      e = DISVLP(-w);
      lower = false;
    }
  } else if (b <= 1.0 && a < 1.0) {
    // The alternating series keeps s - 1 of the order of a, so that the upper
    // tail near 1 - (its terms) stays exact for small shapes (from a shape of 1
    // on, F <= 1 - 1/e here, and the power series below serves). The factor -b/i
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
  } else if (a > b || (a >= 1.0 && b < a + 1.0)) {
    // ln b and the factor are taken before the sum, on which they do not
    // wait, so that they run side by side.
    const double lnB = std::log(b);
    const double lnNorm = chiLogFactor(a, b, lnB);
    // The power series sum_n b^n/((a + 1)...(a + n)) of positive terms (up
    // to b = a + 1 from a shape of 1 on, where it needs fewer terms than the
    // fraction and the upper tail 1 - F stays above a tenth of F), two
    // terms a step: the running product advances by the pair's factor
    // b^2/((a + i)(a + i + 1)), which is formed apart from it with one
    // division, so one multiplication and one addition lie on the path from
    // one pair to the next (a simulation spends much of a Z-to-V call here).
    double term = 1.0, s = 1.0;
    for (int i = 1; i <= terms; i += 2) {
      const double lo = a + i, hi = lo + 1.0;
      const double r = b / (lo * hi);
      const double first = term * (r * hi);
      term *= r * b;
      s += first + term;
      if (term <= t * s) {
        break;
      }
    }
    e = lnNorm + std::log(s);
    lower = true;
  } else {
    // Legendre's fraction h = 1/(d1 + n1/(d2 + n2/(d3 + ...))), d_k = b + 2k - 1 - a,
    // n_k = -k (k - a), in its form with unit denominators, h = K/d1 with
    // K = 1/(1 + e1/(1 + e2/(1 + ...))), e_k = n_k/(d_k d_(k+1)), by the forward
    // recurrence of the convergents A/B of 1/K, two terms a step: from
    // A_(k-2), A_(k-1) both A_k = A_(k-1) + e_k A_(k-2) and
    // A_(k+1) = (1 + e_(k+1)) A_(k-1) + e_k A_(k-2) are one multiply-add deep,
    // so one multiply-add lies on the path from one pair to the next (a
    // simulation spends most of a Z-to-V call here; the e_k are formed apart
    // from it). Tested for convergence, and rescaled before the convergents
    // can overflow or underflow, every fourth term.
    const double lnNorm = chiLogFactor(a, b, std::log(b));
    const double d1 = b + 1.0 - a;
    double aPrev = 1.0, bPrev = 0.0;  // convergent -1
    double aCur = 1.0, bCur = 1.0;    // convergent 0: h = 1/d1
    double dk = d1;
    // The pair's e_k and e_(k+1) share one division by d_k d_(k+1) d_(k+2).
    // Beyond b = 1e100 (the shape is at most 1e10 here) every e_k is below
    // 1e-180, so h = 1/d1 as it stands, and that product could overflow.
    // The d_k advance by 2 from d1 (exact: they are held to within rounding
    // of b + 2k - 1 - a either way) and k by 2, so a pair costs no conversion
    // and no sum of b, k and a.
    const int last = b < 1e100 ? terms : 0;
    double kd = 1.0;
    for (int k = 1; k <= last; k += 2, kd += 2.0) {
      const double dMid = dk + 2.0;
      const double dNext = dk + 4.0;
      const double r = 1.0 / (dk * dMid * dNext);
      const double ek = kd * (a - kd) * dNext * r;
      const double eNext = (kd + 1.0) * (a - kd - 1.0) * dk * r;
      dk = dNext;
      const double aMid = aCur + ek * aPrev;
      const double bMid = bCur + ek * bPrev;
      const double aNew = (1.0 + eNext) * aCur + ek * aPrev;
      const double bNew = (1.0 + eNext) * bCur + ek * bPrev;
      aPrev = aMid;
      bPrev = bMid;
      aCur = aNew;
      bCur = bNew;
      if (((k + 1) & 3) == 0) {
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
    // ln Gamma(a) = ln Gamma(a + 1) - ln a.
    e = lnNorm + std::log(a * bCur / (d1 * aCur));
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

namespace kinds {

namespace {

// g(eta) = ln((lambda - 1)/eta)/eta of Temme's expansion, lambda - 1 = mu;
// near eta = 0 (where the logarithm of a ratio near 1 would lose digits) its
// series, whose next term is below 1e-12 there.
double temmeShift(double eta, double mu) {
  if (std::fabs(eta) < 1e-3) return 1.0 / 3.0 - eta / 36.0 - eta * eta / 1620.0;
  return std::log(mu / eta) / eta;
}

// The correction V - w = e0(eta)/sqrt(a) + e1(eta)/a^(3/2) of Temme's
// expansion, e0 = g above; e1 = (e0' - e0^2/2 + 1/12)/eta (from the next
// order of the density match, Gamma*(a) = 1 + 1/(12 a) + ...) by its Taylor
// series for |eta| < 0.1 (tests/kinds/temme_coefficients.py; the next term is
// below 3e-10 there, 1e-19 in V from a shape of 1e6 on). Beyond, e1/a^(3/2)
// is below 1e-17 for the shapes above 1e10 that reach it.
double temmeCorrection(double eta, double mu, double a) {
  const double ra = std::sqrt(a);
  double c = temmeShift(eta, mu) / ra;
  if (std::fabs(eta) < 0.1) {
    const double e1 =
        0.008024691358024692 +
        eta * (0.0030606995884773125 + eta * (-0.0014795218498921763 +
                                              eta * (0.00026538038634339354 + eta * 2.0542110267986986e-05)));
    c += e1 / (a * ra);
  }
  return c;
}

}  // namespace

// With lambda = x/a and eta = sign(lambda - 1) sqrt(2 (lambda - 1 - ln lambda)),
// the gamma density in eta is sqrt(a/2 pi) e^(-a eta^2/2) (eta/(lambda - 1))/
// Gamma*(a), Gamma*(a) = 1 + O(1/a); matching it with the normal density of
// sqrt(a) (eta + e(eta)/a) gives e = ln((lambda - 1)/eta)/eta + O(1/a), so
// V = w + g(eta)/sqrt(a) with w = sqrt(a) eta = sign(x - a) sqrt(2 (a ln(a/x)
// + x - a)), exact to O(a^-3/2); with the next term (temmeCorrection) to
// O(a^-5/2), below rounding from a shape of 1e6 on.
double largeShapeNormal(double a, double x) {
  const double w = std::copysign(std::sqrt(2.0 * devianceTerm(a, x)), x - a);
  return w + temmeCorrection(w / std::sqrt(a), (x - a) / a, a);
}

double largeShapeFractile(double a, double v) {
  const double ra = std::sqrt(a);
  // w from V = w + g(w/sqrt a)/sqrt a: g changes by 1/36 of the change of its
  // argument, so each pass gains five digits.
  double w = v, mu = 0.0;
  for (int pass = 0; pass < 3; ++pass) {
    const double eta = w / ra;
    // lambda - 1 from eta: the series inverse of eta^2/2 = mu - ln(1 + mu)
    // near 0 (error below 1e-19 relative there), Newton's steps beyond.
    mu = eta * (1.0 + eta * (1.0 / 3.0 + eta * (1.0 / 36.0 + eta * (-1.0 / 270.0 + eta / 4320.0))));
    if (std::fabs(eta) >= 1e-3) {
      mu = std::fmax(mu, -0.5);
      for (int step = 0; step < 60; ++step) {
        const double f = mu - std::log1p(mu) - eta * eta / 2.0;
        const double next = std::fmax(mu - f * (1.0 + mu) / mu, (mu - 1.0) / 2.0);
        if (!(std::fabs(next - mu) > 1e-16 * std::fabs(mu))) break;
        mu = next;
      }
    }
    w = v - temmeCorrection(eta, mu, a);
  }
  return a + a * mu;
}

void chiStandardNormal(double dof, double shift, double x, double& v, int& ierr) {
  // DISLPV takes the tail it is given on either side of one half (beyond
  // it from the exact complement -expm1), so the tail computed directly
  // serves as it is: forming the other one would cost an exp and a log1p.
  double e = 0.0;
  bool lower = true;
  chiLogOneTail(dof, shift, x, e, lower, ierr);
  if (ierr > 0) {
    return;
  }
  if (lower) {
    v = DISLPV(e);
  } else if (e > -K().DISBIG) {
    v = -DISLPV(e);
  } else {
    // An upper tail beyond the doubles' logarithms: F rounds to 1.
    v = DISLPV(std::log1p(-std::exp(e)));
  }
}

}  // namespace kinds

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

void CHIDDI(int opt, double dof, double low, double x, double& dens, double& prob, int& ierr) {
  GAMDDI(opt, dof / 2.0, 0.5, low, x, dens, prob, ierr);
}

// ---- Moments ----------------------------------------------------------------

void CHIMOM(std::string_view name, double dof, double low, double& value, int& ierr) {
  ierr = 0;
  if (!(dof > 0.0)) {
    ierr = 1;
    return;
  }
  switch (which(name)) {
    case Moment::Mean:
      value = dof + low;
      break;
    case Moment::Stdv:
      value = std::sqrt(2.0 * dof);
      break;
    case Moment::Skew:
      value = 2.0 * std::sqrt(2.0 / dof);
      break;
    case Moment::Kurt:
      value = 3.0 + 12.0 / dof;
      break;
    default:
      ierr = 3;
  }
}

// ---- Fractile derivatives ---------------------------------------------------

double CHILPD(double nu, double shift, double x, int& ierr) {
  double up = 0.0, down = 0.0;
  CHILPR(1, nu * (1.0 + kStep), shift, x, up, ierr);
  if (ierr != 0) return 0.0;
  CHILPR(1, nu * (1.0 - kStep), shift, x, down, ierr);
  if (ierr != 0) return 0.0;
  return (up - down) / (2.0 * kStep * nu);
}

void CHIZVP(int inseq, std::span<const double> par, std::span<const double> cpar, double v, double z,
            int iopt, double& dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr) {
  ierr = 0;
  const double k = at(cpar, 0), low = at(cpar, 1);
  if (!(low < z && k > 0.0)) {
    ierr = 1;
    return;
  }
  if (wantsDzdv(iopt)) {
    const double e = (z - low) / 2.0;
    dzdv = 2.0 *
           std::exp(K().DISLNRSQ2PI - 0.5 * v * v + std::lgamma(k / 2.0) + e - (k / 2.0 - 1.0) * std::log(e));
  }
  if (ipar.empty()) return;
  if (inseq != DISSEQ.MeanLow && inseq != DISSEQ.DoFLow) {
    ierr = -1;
    return;
  }
  if (inseq == DISSEQ.MeanLow && !(at(par, 0) > at(par, 1))) {
    ierr = 1;
    return;
  }
  const double D = ggaAlphaDerivative(k / 2.0, 1.0, 2.0, low, v, z, ierr);
  if (ierr != 0) return;
  const std::array<double, 2> g = {D / 2.0, inseq == DISSEQ.MeanLow ? 1.0 - D / 2.0 : 1.0};
  pick(g, ipar, dzdp, ierr);
}

}  // namespace kestra
