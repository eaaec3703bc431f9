// The value <-> standard normal transformations of the distribution library
// (see the header).

#include "distributions/value_transformations.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "base/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/distribution_registry.hpp"
#include "distributions/inverse_distribution.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/spline_distribution.hpp"
#include "distributions/standard_normal.hpp"
#include "numerics/gamma_functions.hpp"
#include "numerics/incomplete_beta.hpp"
#include "numerics/error_functions.hpp"
#include "numerics/root_finding.hpp"
#include "numerics/status_functions.hpp"

namespace kestra {

namespace {

const DisConstants& K() { return DISCONST; }
constexpr double kLn2 = 0.6931471805599453;

// PHI(-|v|), the smaller tail at v, with the status of the standard normal routine.
double smallerTail(double v, int& status) {
  double d = 0.0, q = 0.0;
  DISSND(2, -std::fabs(v), d, q, status);
  return q;
}

// The messages of the Z-to-V routines whose probability cannot be represented.
void tooCloseMessage(std::string_view head, double z, bool orOne) {
  MSGPUT(head);
  MSGADDTXT(1, "distribution fractile");
  MSGADDDBL(1, z, "Pretty", 4);
  if (orOne) {
    MSGADDTXT(1, "yields a probability too close to 0.0 or");
    MSGADDTXT(1, "1.0 so that the corresponding standard");
  } else {
    MSGADDTXT(1, "yields a probability too close to 0.0");
    MSGADDTXT(1, "so that the corresponding standard");
  }
  MSGADDTXT(1, "normal fractile cannot be calculated.");
  MSGUSE(2);
}

void probabilityMessage(std::string_view head, double z, bool one) {
  MSGPUT(head);
  MSGADDTXT(1, "distribution fractile");
  MSGADDDBL(1, z, "Pretty", 4);
  MSGADDTXT(1, one ? "yields probability 1." : "yields probability 0.");
  MSGADDTXT(1, "Can therefore not calculate corresponding");
  MSGADDTXT(1, "standard normal fractile.");
  MSGUSE(2);
}

// ln(e^b - 1) for b > 0 without overflow.
double logExpm1(double b) {
  return b > 1.0 ? b + DLNREL(-std::exp(-b)) : std::log(b) + std::log(SVEXPM1X(b));
}

// The 1Param lines of a report: one per parameter of the computation sequence.
void parameterLines(int compSeq, std::span<const double> cpar) {
  std::array<int, MDISPM> params{};
  int count = 0, st = 0;
  DISPM(compSeq, count, params, st);
  for (int i = 0; i < count && i < static_cast<int>(cpar.size()); ++i) {
    DISMSG("1Param", params[static_cast<std::size_t>(i)], 0, cpar[static_cast<std::size_t>(i)]);
  }
}

double at(std::span<const double> p, std::size_t i) { return i < p.size() ? p[i] : 0.0; }

}  // namespace

// ---------------------------------------------------------------------------
// Helpers shared by several distributions

double DISLML(double x) {
  if (x == 0.0) {
    return -0.36651292058166435;
  }
  const double ax = std::fabs(x);
  if (ax < 5.0) {
    double d = 0.0, q = 0.0;
    int st = 0;
    DISSND(3, ax, d, q, st);
    const double c = x <= 0.0 ? -std::log(q) : -DLNREL(-q);
    return std::log(c);
  }
  if (x <= -5.0) {
    const double b = ax;
    const double ratio = normalMillsRatio(b);
    return 2.0 * std::log(b) - kLn2 + DLNREL(2.0 * (0.9189385332046728 - std::log(ratio)) / (b * b));
  }
  // ln Q is taken as ln(1 - PHI(X)) itself, so that it stays finite where Q underflows.
  const double lnQ = DISVLP(-x);
  const double q = std::exp(lnQ);
  double w = 0.0, qk = q;
  for (int k = 2; k < 10000; ++k) {
    const double next = w + qk / k;
    if (next == w) {
      break;
    }
    w = next;
    qk *= q;
  }
  return lnQ + DLNREL(w);
}

void HERCUB(double a3, double a2, double a1, double a0, double& x, int& ierr) {
  ierr = 0;
  const double a = a2 / a3, b = a1 / a3, c = a0 / a3;
  const double Q = b / 3.0 - a * a / 9.0;
  const double R = (a * b - 3.0 * c) / 6.0 - a * a * a / 27.0;
  const double D = Q * Q * Q + R * R;
  if (D < 0.0 || (D == 0.0 && 4.0 * a * a - 12.0 * b > 1e-10)) {
    ierr = 1;
    return;
  }
  const double s = std::sqrt(D);
  x = std::cbrt(R + s) + std::cbrt(R - s) - a / 3.0;
}

void CHIZTV(double dof, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(dof > 0.0 && low < z)) {
    ierr = 1;
    return;
  }
  double lp = 0.0;
  CHILPR(1, dof, low, z, lp, ierr);
  if (ierr > 0) {
    return;
  }
  // In the upper tail the complement keeps the precision that ln F loses.
  if (lp > -kLn2) {
    double lq = 0.0;
    int e2 = 0;
    CHILPR(2, dof, low, z, lq, e2);
    if (e2 == 0 && lq > -K().DISBIG) {
      v = -DISLPV(lq);
      return;
    }
  }
  v = DISLPV(lp);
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
  const double first = x;
  if (x > 2.2 * dof + 6.0) {
    x = -2.0 * (DISVLP(-v) - (a - 1.0) * std::log(x / 2.0) + DLNGAM(a));
  }
  if (first < -1.24 * DISVLP(v)) {
    x = std::exp(((a - 1.0) * kLn2 + DISVLP(v) + std::log(dof) + DLNGAM(a)) / a);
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

void IGAINV(double ksi, double lambda, double low, double p, double tol, double& z, int& ierr) {
  ierr = 0;
  if (!(ksi > 0.0 && lambda > 0.0) || p >= 1.0) {
    ierr = 1;
    return;
  }
  if (p == 0.0) {
    z = low;
    return;
  }
  if (p < 0.0) {
    z = low;
    ierr = 1;
    return;
  }
  auto F = [&](double xx, double& f) {
    double d = 0.0;
    int e = 0;
    IGADDI(2, ksi, lambda, low, xx, d, f, e);
    return e;
  };
  const double sl = std::sqrt(lambda);
  double xs[2], fs[2], ws[2];
  const double us[2] = {DISLPV(std::log(p / 2.0)), DISLPV(std::log(p))};
  for (int i = 0; i < 2; ++i) {
    const double u = us[i];
    const double s = (u * ksi + std::sqrt(u * u * ksi * ksi + 4.0 * lambda * ksi)) / (2.0 * sl);
    xs[i] = s * s + low;
    if (F(xs[i], fs[i]) != 0) {
      ierr = 2;
      return;
    }
    if (fs[i] == p) {
      z = xs[i];
      return;
    }
    ws[i] = std::fabs(std::log(std::sqrt(std::fabs(p - fs[i]))));
  }
  double x;
  if (lambda / ksi < 1.0) {
    const double l1 = std::log(std::sqrt(fs[0])), l2 = std::log(std::sqrt(fs[1]));
    x = xs[1] - (l2 - std::log(std::sqrt(p))) * (xs[1] - xs[0]) / (l2 - l1);
  } else {
    x = (ws[0] * xs[0] + ws[1] * xs[1]) / (ws[0] + ws[1]);
  }
  double f = 0.0;
  if (F(x, f) != 0) {
    ierr = 2;
    return;
  }
  if (std::fabs(1.0 - f / p) <= 1e-14) {
    z = x;
    return;
  }
  double lo = std::min(xs[0], xs[1]), hi = std::max(xs[0], xs[1]);
  for (int step = 1; step <= 500; ++step) {
    if (f <= 0.0 || f >= 1.0) {
      if (f <= 0.0) {
        lo = x = 0.5 * (lo + hi);
      } else {
        hi = x = 0.5 * (lo + hi);
      }
      if (F(x, f) != 0) {
        ierr = 2;
        return;
      }
      continue;
    }
    double dens = 0.0, unused = 0.0;
    int e = 0;
    IGADDI(1, ksi, lambda, low, x, dens, unused, e);
    if (e != 0 || dens <= 0.0) {
      ierr = 2;
      return;
    }
    const double t = f * (std::log(p) - std::log(f)) / dens;
    double xNew = x + t;
    if (!(xNew > lo && xNew < hi)) {
      xNew = 0.5 * (lo + hi);
    }
    if (F(xNew, f) != 0) {
      ierr = 2;
      return;
    }
    if (f > p) {
      hi = xNew;
    } else if (f < p) {
      lo = xNew;
    }
    x = xNew;
    if (std::fabs(t / xNew) < tol) {
      z = xNew;
      return;
    }
  }
  ierr = 2;
}

// ---------------------------------------------------------------------------
// V to Z

void BETVTZ(double r, double t, double low, double upp, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(r > 0.0 && t - r > 0.0 && low < upp)) {
    ierr = 1;
    return;
  }
  int st = 0;
  const double q = smallerTail(v, st);
  if (st != 0 || q <= 0.0) {
    ierr = 2;
    return;
  }
  double w = 0.0;
  int e = 0;
  if (v > 0.0) {
    BETPTZ(t - r, t, 0.0, 1.0, q, 1e-10, w, e);
    z = upp - (upp - low) * w;
  } else {
    BETPTZ(r, t, 0.0, 1.0, q, 1e-10, w, e);
    z = low + (upp - low) * w;
  }
  if (e != 0) {
    ierr = 2;
    return;
  }
  if (z == low || z == upp) {
    ierr = -1;
  }
}

void BINVTZ(int n, double p, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(n >= 1 && p > 0.0 && p < 1.0)) {
    ierr = 1;
    return;
  }
  binomialFractileLog(n, p, DISVLP(v), DISVLP(-v), z, ierr);
  if (ierr > 0) {
    ierr = 2;
  }
}

void BURVTZ(double m, double c, double k, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(low < m && c > 0.0 && k > 0.0)) {
    ierr = 1;
    return;
  }
  const double b = -DISVLP(-v) / k;
  if (!(b > 0.0)) {
    z = low;
    ierr = -1;
    return;
  }
  const double e = logExpm1(b) / c;
  if (!(e >= K().DISLNTINY && e <= K().DISLNBIG)) {
    ierr = 2;
    return;
  }
  z = low + (m - low) * std::exp(e);
  if (z == low) {
    ierr = -1;
  }
}

void EXPVTZ(double rate, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(rate > 0.0)) {
    ierr = 1;
    return;
  }
  z = low - DISVLP(-v) / rate;
  if (z == low) {
    ierr = -1;
  }
}

void GAMVTZ(double k, double lambda, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(k > 0.0 && lambda > 0.0)) {
    ierr = 1;
    return;
  }
  double x = 0.0;
  CHIVTZ(2.0 * k, 0.0, v, x, ierr);
  if (ierr <= 0) {
    z = x / (2.0 * lambda) + low;
  }
}

void GGAVTZ(double alpha, double b, double c, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0 && b != 0.0 && c > 0.0)) {
    ierr = 1;
    return;
  }
  double x = 0.0;
  CHIVTZ(2.0 * alpha, 0.0, b > 0.0 ? v : -v, x, ierr);
  if (ierr <= 0) {
    z = c * std::pow(x / 2.0, 1.0 / b) + low;
  }
}

void GUMVTZ(double alpha, double b, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0)) {
    ierr = 1;
    return;
  }
  z = b - DISLML(v) / alpha;
}

void HERVTZ(double mean, double sd, double skew, double kurt, int kind, double v, double& z,
            int& ierr) {
  ierr = 0;
  if (!(sd > 0.0 && kurt > 0.0)) {
    ierr = 1;
    return;
  }
  if (std::fabs(kurt - 3.0) < 1e-6) {
    z = mean + sd * v;
    return;
  }
  if (kurt >= 3.0) {
    const double h4 = (std::sqrt(1.0 + 1.5 * (kurt - 3.0)) - 1.0) / 18.0;
    const double h3 = skew / (6.0 + 36.0 * h4);
    const double kappa = 1.0 / std::sqrt(1.0 + 2.0 * h3 * h3 + 6.0 * h4 * h4);
    z = mean + sd * kappa * (v + h3 * (v * v - 1.0) + h4 * (v * v * v - 3.0 * v));
    return;
  }
  double h3 = skew / 6.0, h4 = (kurt - 3.0) / 24.0, kappa = 1.0;
  if (kind == 2) {
    h4 = h4 - 27.0 * h4 * h4;
    h3 = h3 / std::fabs(1.0 + 24.0 * h4);
    kappa = 1.0 / std::sqrt(1.0 + 42.0 * h4 * h4 + 10.0 * h3 * h3);
  }
  double x = 0.0;
  HERCUB(h4, h3, -(1.0 + 3.0 * h4), v - h3, x, ierr);
  if (ierr != 0) {
    ierr = 1;
    return;
  }
  z = kind == 1 ? mean + sd * kappa * x : mean + sd * kappa * (x - 6.0 * h3 * h4);
}

void IGAVTZ(double ksi, double lambda, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(ksi > 0.0 && lambda > 0.0)) {
    ierr = 1;
    return;
  }
  double d = 0.0, p = 0.0;
  int st = 0;
  DISSND(2, v, d, p, st);
  if (st != 0 && p != 0.0 && p != 1.0) {
    ierr = 2;
    return;
  }
  if (p == 0.0) {
    z = low;
    ierr = -1;
    return;
  }
  if (p == 1.0) {
    ierr = 2;
    return;
  }
  int e = 0;
  IGAINV(ksi, lambda, low, p, 1e-10, z, e);
  if (e != 0) {
    ierr = 2;
    return;
  }
  if (z == low) {
    ierr = -1;
  }
}

void LGNVTZ(double sigma, double mu, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0)) {
    ierr = 1;
    return;
  }
  z = std::exp(sigma * v + mu) + low;
  if (z == low) {
    ierr = -1;
  }
}

void LHIVTZ(double ncycles, double delta, double v, double& z, int& ierr) {
  ierr = 0;
  const double n = ncycles;
  if (!(n > 0.0 && delta > 0.0)) {
    ierr = 1;
    return;
  }
  double d;
  if (v <= 0.0) {
    // Lower half: with g = ln(1 + P (e^N - 1)), ln f = ln(1 - g/N) without
    // the cancellation of ln(c/(-N)) near f = 1.
    const double a = DISVLP(v) + logExpm1(n);
    const double g = a > 30.0 ? a + std::log1p(std::exp(-a)) : std::log1p(std::exp(a));
    d = DLNREL(-g / n);
  } else {
    double sign = 0.0;
    const double c = DISLSE(DISVLP(v), DISVLP(-v) - n, 1.0, 1.0, sign);
    d = std::log(c / (-n));
  }
  if (!(-d > 0.0)) {
    z = 0.0;
    ierr = -1;
    return;
  }
  z = delta * std::sqrt(-d);
  if (z == 0.0) {
    ierr = -1;
  }
}

void MAXVTZ(double theta, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0)) {
    ierr = 1;
    return;
  }
  double x = 0.0;
  CHIVTZ(3.0, 0.0, v, x, ierr);
  if (ierr <= 0) {
    z = theta * std::sqrt(x / 2.0) + low;
  }
}

void MNOVTZ(int n, std::span<const double> factor, std::span<const double> means,
            std::span<const double> v, std::span<double> z, int& ierr) {
  ierr = 0;
  // Column i of the packed factor starts at i(i-1)/2 (counted from 0 here).
  for (int i = 1; i <= n; ++i) {
    const std::size_t col = static_cast<std::size_t>(i) * (i - 1) / 2;
    double s = means[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j <= i; ++j) {
      s += factor[col + static_cast<std::size_t>(j - 1)] * v[static_cast<std::size_t>(j - 1)];
    }
    z[static_cast<std::size_t>(i - 1)] = s;
  }
}

void NORVTZ(double mean, double sd, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(sd > 0.0)) {
    ierr = 1;
    return;
  }
  z = mean + sd * v;
}

void ONSVTZ(double sigma, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0)) {
    ierr = 1;
    return;
  }
  if (v < -1.0) {
    // Lower tail: solve erf(y/(sigma sqrt 2)) = PHI(v) by Newton's method on
    // its logarithm from the linear start, keeping the relative precision of y.
    const double lnP = DISVLP(v);
    double y = std::exp(lnP) * K().DISSQPIH;
    for (int i = 0; i < 8 && y > 0.0; ++i) {
      const double e = SVERFD(y / K().DISSQ2);
      const double step = (std::log(e) - lnP) * e / (2.0 * std::exp(K().DISLNRSQ2PI - 0.5 * y * y));
      y -= step;
      if (std::fabs(step) <= 1e-15 * y) break;
    }
    z = low + sigma * y;
    if (z <= low) {
      z = low;
      ierr = -1;
    }
    return;
  }
  const double u = DISLPV(DISVLP(-v) - kLn2);
  z = low - sigma * u;
  if (z <= low) {
    z = low;
    ierr = -1;
  }
}

void OVAVTZ(double mean, double scale, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(scale > 0.0)) {
    ierr = 1;
    return;
  }
  int st = 0;
  const double q = smallerTail(v, st);
  double c;
  if (q == 0.0) {
    c = v < 0.0 ? -1.0 : 1.0;
  } else {
    int e = 0;
    OVAPTZ(0.0, 1.0, q, 1e-10, c, e);
    if (e != 0) {
      ierr = e;
      return;
    }
    if (v > 0.0) {
      c = -c;
    }
  }
  if (c == -1.0 || c == 1.0) {
    ierr = -1;
  }
  z = mean + scale * c;
}

void PARVTZ(double sigma, double ksip, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && ksip != 0.0)) {
    ierr = 1;
    return;
  }
  const double x = -ksip * DISVLP(-v);
  if (x > K().DISLNBIG) {
    ierr = 2;
    return;
  }
  // exp(x) - 1 as x (e^x - 1)/x keeps the lower tail's precision.
  z = low + (sigma / ksip) * x * SVEXPM1X(x);
  if (z < low) {
    ierr = -1;
  }
}

void PODVTZ(double median, double beta, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(low < median && beta > 0.0)) {
    ierr = 1;
    return;
  }
  const double c = (DISVLP(v) - DISVLP(-v)) / beta;
  if (!(c >= K().DISLNTINY && c <= K().DISLNBIG)) {
    ierr = 2;
    return;
  }
  z = low + (median - low) * std::exp(c);
}

void POIVTZ(double mean, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(mean > 0.0)) {
    ierr = 1;
    return;
  }
  poissonFractileLog(mean, DISVLP(v), DISVLP(-v), z, ierr);
  if (ierr > 0) {
    ierr = 2;
  }
}

void RAYVTZ(double theta, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0)) {
    ierr = 1;
    return;
  }
  z = low + std::exp((kLn2 + 2.0 * std::log(theta) + DISLML(-v)) / 2.0);
  if (z == low) {
    ierr = -1;
  }
}

void STUVTZ(double dof, double mean, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(dof > 0.0)) {
    ierr = 1;
    return;
  }
  int st = 0;
  const double q = smallerTail(v, st);
  if (st != 0) {
    ierr = st;
    return;
  }
  if (q <= 0.0 || q >= 1.0) {
    ierr = 1;
    return;
  }
  if (2.0 * q == 1.0) {
    z = mean;
    return;
  }
  double t;
  int e = 0;
  if (2.0 * q < 0.5) {
    double w = 0.0;
    BETPTZ(dof / 2.0, dof / 2.0 + 0.5, 0.0, 1.0, 2.0 * q, 1e-10, w, e);
    t = std::sqrt(dof / w - dof);
  } else {
    // Near the median 1 - w is what matters: take it from the mirrored Beta,
    // I_(1-w)(1/2, dof/2) = 1 - 2q = erf(|v|/sqrt 2), without cancellation.
    double u = 0.0;
    BETPTZ(0.5, dof / 2.0 + 0.5, 0.0, 1.0, SVERFD(std::fabs(v) / K().DISSQ2), 1e-10, u, e);
    t = std::sqrt(dof * u / (1.0 - u));
  }
  if (e != 0) {
    ierr = e;
    return;
  }
  z = v < 0.0 ? mean - t : mean + t;
}

void TRIVTZ(double low, double mode, double upp, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(low < upp && low <= mode && mode <= upp)) {
    ierr = 1;
    return;
  }
  int st = 0;
  const double q = smallerTail(v, st);
  const double range = upp - low;
  // A root term below 20 eps vanishes when the bound it is added to is not 0.
  auto term = [&](double s, double bound) { return (s < 20.0 * K().DISEPS && bound != 0.0) ? 0.0 : s; };
  if (v > 0.0) {
    if (q >= (upp - mode) / range) {
      z = low + term(std::sqrt((1.0 - q) * (mode - low) * range), low);
    } else {
      z = upp - term(std::sqrt(q * (upp - mode) * range), upp);
    }
  } else {
    if (q <= (mode - low) / range) {
      z = low + term(std::sqrt(q * (mode - low) * range), low);
    } else {
      z = upp - term(std::sqrt((1.0 - q) * (upp - mode) * range), upp);
    }
  }
  if (z == low || z == upp) {
    ierr = -1;
  }
}

void TNOVTZ(double mu, double sigma, double low, double upp, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && low < upp)) {
    ierr = 1;
    return;
  }
  double d0 = 0.0, A = 0.0, B = 0.0;
  int st = 0;
  DISSND(2, (low - mu) / sigma, d0, A, st);
  DISSND(2, (upp - mu) / sigma, d0, B, st);
  const double q = smallerTail(v, st);
  if (B - A == 0.0) {
    ierr = 1;
    return;
  }
  if (q == 0.0) {
    z = v < 0.0 ? low : upp;
  } else {
    const double d = v <= 0.0 ? A + (B - A) * q : B - (B - A) * q;
    if (d == 0.0) {
      z = low;
    } else if (d == 1.0) {
      z = upp;
    } else {
      double u = 0.0;
      DISPTV(d, u, ierr);
      if (ierr != 0) {
        return;
      }
      z = mu + sigma * u;
    }
  }
  if (z == low || z == upp) {
    ierr = -1;
  }
}

void UNIVTZ(double low, double upp, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(low < upp)) {
    ierr = 1;
    return;
  }
  const double b = DISVLP(-std::fabs(v));
  if (b <= -K().DISLNBIG) {
    z = v > 0.0 ? upp : low;
    return;
  }
  const double f = std::exp(b);
  z = v <= 0.0 ? low + f * (upp - low) : upp - f * (upp - low);
}

void WBLVTZ(double delta, double beta, double low, double v, double& z, int& ierr) {
  ierr = 0;
  if (!(delta > 0.0 && beta > 0.0)) {
    ierr = 1;
    return;
  }
  z = low + std::exp((DISLML(-v) - std::log(delta)) / beta);
  if (z == low) {
    ierr = -1;
  }
}

// ---------------------------------------------------------------------------
// Z to V

void BETZTV(double r, double t, double low, double upp, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(r > 0.0 && t - r > 0.0 && low < upp && low <= z && z <= upp)) {
    ierr = 1;
    return;
  }
  const double l = SVIBETAQ((z - low) / (upp - low), r, t - r);
  if (l != 0.0 && l != 1.0) {
    if (l > -kLn2) {
      // Upper half: the complement keeps the precision of the upper tail.
      const double lc = SVIBETAQ((upp - z) / (upp - low), t - r, r);
      if (lc != 0.0 && lc != 1.0) {
        v = -DISLPV(lc);
        return;
      }
    }
    v = DISLPV(l);
    return;
  }
  probabilityMessage("Error from BETZTV: Beta", z, l == 0.0);
  ierr = 2;
}

void BINZTV(int n, double p, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(n >= 1 && p > 0.0 && p < 1.0 && z >= 0.0 && z <= n)) {
    ierr = 1;
    return;
  }
  double lnF, lnG, lnPk;
  binomialLogTails(n, p, std::floor(z + 1e-6), lnF, lnG, lnPk);
  const double l = z <= n / 2.0 ? lnF : lnG;
  if (!std::isfinite(l) || l >= 0.0) {
    ierr = 2;
    return;
  }
  v = z <= n / 2.0 ? DISLPV(lnF) : -DISLPV(lnG);
}

void BURZTV(double m, double c, double k, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(low < z && low < m && c > 0.0 && k > 0.0)) {
    ierr = 1;
    return;
  }
  const double d = std::pow((z - low) / (m - low), c);
  v = -DISLPV(-k * DLNREL(d));
}

void EXPZTV(double rate, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(rate > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double a = -rate * (z - low);
  if (a == 0.0) {
    tooCloseMessage("Error from EXPZTV: The Exponential", z, false);
    ierr = 2;
    return;
  }
  v = -DISLPV(a);
}

void GAMZTV(double k, double lambda, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(k > 0.0 && lambda > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  CHIZTV(2.0 * k, 2.0 * lambda * low, 2.0 * lambda * z, v, ierr);
}

void GGAZTV(double alpha, double b, double c, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0 && b != 0.0 && c > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double e = b * (std::log(z - low) - std::log(c)) + kLn2;
  if (e > K().DISLNBIG) {
    ierr = 2;
    return;
  }
  CHIZTV(2.0 * alpha, 0.0, std::exp(e), v, ierr);
  if (b < 0.0 && ierr <= 0) {
    v = -v;
  }
}

void GUMZTV(double alpha, double b, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(alpha > 0.0)) {
    ierr = 1;
    return;
  }
  const double x = -alpha * (z - b);
  if (!(x >= K().DISLNTINY && x <= K().DISLNBIG)) {
    tooCloseMessage("Error from GUMZTV: The Gumbel", z, true);
    ierr = 2;
    return;
  }
  v = DISLPV(-std::exp(x));
}

void HERZTV(double mean, double sd, double skew, double kurt, int kind, double z, double& v,
            int& ierr) {
  ierr = 0;
  if (!(sd > 0.0 && kurt > 0.0)) {
    ierr = 1;
    return;
  }
  if (std::fabs(kurt - 3.0) < 1e-6) {
    v = (z - mean) / sd;
    return;
  }
  if (kurt >= 3.0) {
    const double h4 = (std::sqrt(1.0 + 1.5 * (kurt - 3.0)) - 1.0) / 18.0;
    const double h3 = skew / (6.0 + 36.0 * h4);
    const double kappa = 1.0 / std::sqrt(1.0 + 2.0 * h3 * h3 + 6.0 * h4 * h4);
    double x = 0.0;
    HERCUB(h4, h3, 1.0 - 3.0 * h4, -(h3 + (z - mean) / (sd * kappa)), x, ierr);
    if (ierr != 0) {
      ierr = 2;
      return;
    }
    v = x;
    return;
  }
  double h3 = skew / 6.0, h4 = (kurt - 3.0) / 24.0, kappa = 1.0;
  if (kind == 2) {
    h4 = h4 - 27.0 * h4 * h4;
    h3 = h3 / std::fabs(1.0 + 24.0 * h4);
    kappa = 1.0 / std::sqrt(1.0 + 42.0 * h4 * h4 + 10.0 * h3 * h3);
  }
  const double y = kind == 1 ? (z - mean) / sd : 6.0 * h3 * h4 + (z - mean) / (sd * kappa);
  v = y - h3 * (y * y - 1.0) - h4 * (y * y * y - 3.0 * y);
}

void IGAZTV(double ksi, double lambda, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(ksi > 0.0 && lambda > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double y = z - low;
  const double r = std::sqrt(lambda / y);
  const double a = r * (y / ksi - 1.0);
  const double b = -r * (y / ksi + 1.0);
  double sign = 0.0;
  if (a > 0.0) {
    v = -DISLPV(DISLSE(DISVLP(-a), 2.0 * lambda / ksi + DISVLP(b), 1.0, -1.0, sign));
  } else {
    v = DISLPV(DISLSE(DISVLP(a), 2.0 * lambda / ksi + DISVLP(b), 1.0, 1.0, sign));
  }
}

void LGNZTV(double sigma, double mu, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(z > low && sigma > 0.0)) {
    ierr = 1;
    return;
  }
  v = (std::log(z - low) - mu) / sigma;
}

void LHIZTV(double ncycles, double delta, double z, double& v, int& ierr) {
  ierr = 0;
  const double n = ncycles;
  if (!(delta > 0.0 && n > 0.0 && z > 0.0)) {
    ierr = 1;
    return;
  }
  const double nf = n * std::exp(-(z / delta) * (z / delta));
  // 1 - F = (1 - e^(-N f))/(1 - e^-N): in the upper half it is the small side.
  const double lnG = std::log(-std::expm1(-nf)) - std::log(-std::expm1(-n));
  if (lnG < -kLn2) {
    v = -DISLPV(lnG);
    return;
  }
  // ln(e^(-N f) - e^-N) = -N + ln(e^(N (1 - f)) - 1), with 1 - f = -expm1(-(Z/Delta)^2):
  // no cancellation for small Z.
  const double lnF = -n + logExpm1(n * -std::expm1(-(z / delta) * (z / delta))) - DLNREL(-std::exp(-n));
  if (!(lnF < 0.0)) {
    ierr = 2;
    return;
  }
  v = DISLPV(lnF);
}

void MAXZTV(double theta, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double b = (z - low) / theta;
  CHIZTV(3.0, 0.0, 2.0 * b * b, v, ierr);
}

void MNOZTV(int n, std::span<const double> factor, std::span<const double> means,
            std::span<double> z, std::span<const int> known, std::span<double> v, int& ierr) {
  ierr = 0;
  for (int i = 1; i <= n; ++i) {
    const std::size_t col = static_cast<std::size_t>(i) * (i - 1) / 2;
    const std::size_t ii = static_cast<std::size_t>(i - 1);
    double s = 0.0;
    for (int j = 1; j < i; ++j) {
      s += factor[col + static_cast<std::size_t>(j - 1)] * v[static_cast<std::size_t>(j - 1)];
    }
    if (known[ii] != 0) {
      v[ii] = (z[ii] - means[ii] - s) / factor[col + ii];
    } else {
      v[ii] = 0.0;
      z[ii] = means[ii] + s;
    }
  }
}

void NORZTV(double mean, double sd, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(sd > 0.0)) {
    v = 0.0;
    ierr = 1;
    return;
  }
  v = (z - mean) / sd;
}

void ONSZTV(double sigma, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double e = (z - low) / sigma;
  const double F = SVERFD(e / K().DISSQ2);
  if (F < 0.5) {
    // Lower half: F = erf(e/sqrt 2) keeps its relative precision.
    v = DISLPV(std::log(F));
    return;
  }
  v = -DISLPV(DISVLP(-e) + kLn2);
}

void OVAZTV(double mean, double scale, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(scale > 0.0)) {
    ierr = 1;
    return;
  }
  const double x = (z - mean) / scale;
  if (std::fabs(x) >= 1.0) {
    MSGPUT("Error from OVAZTV: Oval");
    MSGADDTXT(1, "distribution fractile is");
    MSGADDDBL(1, z, "Pretty", 4);
    MSGADDTXT(1, "which yields (X-Mean)/Scale)=");
    MSGADDDBL(1, x, "Pretty", 4);
    MSGADDTXT(0, ". This value is restricted to the open");
    MSGADDTXT(1, "interval (-1,1).");
    MSGUSE(2);
    ierr = 2;
    return;
  }
  // By the symmetry of the oval, the upper half is taken from its smaller tail.
  const double xs = -std::fabs(x);
  const double F = (K().DISPI / 2.0 + xs * std::sqrt(1.0 - xs * xs) + std::asin(xs)) / K().DISPI;
  if (F <= 0.0 || F >= 1.0) {
    MSGPUT("Error from OVAZTV: Oval");
    MSGADDTXT(1, "distribution fractile");
    MSGADDDBL(1, z, "Pretty", 4);
    MSGADDTXT(1, F <= 0.0 ? (x < 0.0 ? "yields a probability 0." : "yields a probability 1.")
                          : "yields a probability 1.");
    MSGADDTXT(1, "Can therefore not calculate corresponding");
    MSGADDTXT(1, "standard normal fractile.");
    MSGUSE(2);
    ierr = 2;
    return;
  }
  const double u = DISLPV(std::log(F));
  v = x > 0.0 ? -u : u;
}

void PARZTV(double sigma, double ksip, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && ksip != 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double arg = ksip * (z - low) / sigma;
  if (!(arg > -1.0)) {
    ierr = 1;
    return;
  }
  const double f = -DLNREL(arg) / ksip;
  if (f == 0.0) {
    tooCloseMessage("Error from PARZTV: The Pareto", z, false);
    ierr = 2;
    return;
  }
  v = -DISLPV(f);
}

void PODZTV(double median, double beta, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(z > low && low < median && beta > 0.0)) {
    ierr = 1;
    return;
  }
  const double d = std::pow((z - low) / (median - low), beta);
  v = -DISLPV(-DLNREL(d));
}

void POIZTV(double mean, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(mean > 0.0 && z >= 0.0)) {
    ierr = 1;
    return;
  }
  if (mean > POISSON_MEAN_LIMIT) {
    ierr = 2;
    return;
  }
  double lnF, lnG, lnPk;
  poissonLogTails(mean, std::floor(z + 1e-6), lnF, lnG, lnPk);
  if (!std::isfinite(lnF)) {
    ierr = 2;
    return;
  }
  // The upper tail from its own logarithm, so that large Z keep their precision.
  if (lnG < -kLn2 && std::isfinite(lnG)) {
    v = -DISLPV(lnG);
    return;
  }
  if (!(lnF < 0.0)) {
    ierr = 2;
    return;
  }
  v = DISLPV(lnF);
}

void RAYZTV(double theta, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(theta > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double b = -((z - low) / theta) * ((z - low) / theta) / 2.0;
  if (b == 0.0) {
    tooCloseMessage("Error from RAYZTV: The Rayleigh", z, false);
    ierr = 2;
    return;
  }
  v = -DISLPV(b);
}

void STUZTV(double dof, double mean, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(dof > 0.0)) {
    ierr = 1;
    return;
  }
  const double t = z - mean;
  const double b = t * t / dof;
  if (b == 0.0) {
    v = 0.0;
    return;
  }
  const double d = DBETAI(b / (1.0 + b), 0.5, dof / 2.0);
  if (d == 0.0) {
    v = 0.0;
    return;
  }
  if (d < 0.5) {
    // Near the median: F = (1 + s)/2 with s = +-d, no cancellation there.
    const double s = z > mean ? d : -d;
    v = DISLPV(DLNREL(s) - kLn2);
    return;
  }
  // In the tails 1 - d = I_x(dof/2, 1/2), x = 1/(1 + b), is the small side,
  // taken in logarithms so that it stays representable far beyond where
  // 1 - d rounds to 0.
  const double lnTail = SVIBETAQ(1.0 / (1.0 + b), dof / 2.0, 0.5);
  if (lnTail == 1.0 || lnTail == 0.0) {
    ierr = 2;
    return;
  }
  const double u = DISLPV(lnTail - kLn2);
  v = z > mean ? -u : u;
}

void TRIZTV(double low, double mode, double upp, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(low < upp && low <= mode && mode <= upp && low < z && z < upp)) {
    ierr = 1;
    return;
  }
  if (z <= mode) {
    v = DISLPV(2.0 * std::log(z - low) - std::log(mode - low) - std::log(upp - low));
  } else {
    v = -DISLPV(2.0 * std::log(upp - z) - std::log(upp - mode) - std::log(upp - low));
  }
}

void TNOZTV(double mu, double sigma, double low, double upp, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(sigma > 0.0 && low < upp && low < z && z < upp)) {
    ierr = 1;
    return;
  }
  const double la = DISVLP((low - mu) / sigma);
  const double lb = DISVLP((upp - mu) / sigma);
  const double lz = DISVLP((z - mu) / sigma);
  double sign = 0.0;
  const double D = DISLSE(lb, la, 1.0, -1.0, sign);
  const double g = DISLSE(lz, la, 1.0, -1.0, sign) - D;
  if (g < 0.0) {
    // In the upper half the complement is the small side.
    if (g > -kLn2) {
      const double hc = DISLSE(lb, lz, 1.0, -1.0, sign) - D;
      if (hc < 0.0) {
        v = -DISLPV(hc);
        return;
      }
    }
    v = DISLPV(g);
    return;
  }
  const double h = DISLSE(lb, lz, 1.0, -1.0, sign) - D;
  if (h < 0.0) {
    v = -DISLPV(h);
    return;
  }
  ierr = 2;
}

void UNIZTV(double low, double upp, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(low < upp && low < z && z < upp)) {
    ierr = 1;
    return;
  }
  const double c = (z - low) / (upp - low);
  if (c == 0.0) {
    tooCloseMessage("Error from UNIZTV: The Uniform", z, true);
    ierr = 2;
    return;
  }
  if (c > 0.5) {
    v = -DISLPV(std::log((upp - z) / (upp - low)));
    return;
  }
  v = DISLPV(std::log(c));
}

void WBLZTV(double delta, double beta, double low, double z, double& v, int& ierr) {
  ierr = 0;
  if (!(delta > 0.0 && beta > 0.0 && z > low)) {
    ierr = 1;
    return;
  }
  const double a = -delta * std::pow(z - low, beta);
  if (a == 0.0) {
    tooCloseMessage("Error from WBLZTV: The Weibull", z, false);
    ierr = 2;
    return;
  }
  v = -DISLPV(a);
}

// ---------------------------------------------------------------------------
// Dispatchers

namespace {

// The V-to-Z (toZ) or Z-to-V routine of a one-dimensional distribution,
// taking x to y; false when there is none.
bool dispatchConversion(bool toZ, int id, std::span<const double> p, double x, double& y,
                        int& ierr) {
  const DisDistributionNumbers& d = DISDST;
  // The two directions of a distribution take the same parameters.
  auto run = [&](auto vtz, auto ztv, auto... a) { (toZ ? vtz : ztv)(a..., x, y, ierr); };
  if (id == d.Beta) run(BETVTZ, BETZTV, at(p, 0), at(p, 1), at(p, 2), at(p, 3));
  else if (id == d.Binomial) run(BINVTZ, BINZTV, static_cast<int>(std::lround(at(p, 0))), at(p, 1));
  else if (id == d.Burr) run(BURVTZ, BURZTV, at(p, 0), at(p, 1), at(p, 2), at(p, 3));
  else if (id == d.ChiSquare) run(CHIVTZ, CHIZTV, at(p, 0), at(p, 1));
  else if (id == d.Exponential) run(EXPVTZ, EXPZTV, at(p, 0), at(p, 1));
  else if (id == d.Gamma) run(GAMVTZ, GAMZTV, at(p, 0), at(p, 1), at(p, 2));
  else if (id == d.GenGamma) run(GGAVTZ, GGAZTV, at(p, 0), at(p, 1), at(p, 2), at(p, 3));
  else if (id == d.Gumbel) run(GUMVTZ, GUMZTV, at(p, 0), at(p, 1));
  else if (id == d.HermitTrans || id == d.HermitSecon)
    run(HERVTZ, HERZTV, at(p, 0), at(p, 1), at(p, 2), at(p, 3), id == d.HermitTrans ? 1 : 2);
  else if (id == d.InvGauss) run(IGAVTZ, IGAZTV, at(p, 0), at(p, 1), at(p, 2));
  else if (id == d.Lognormal) run(LGNVTZ, LGNZTV, at(p, 0), at(p, 1), at(p, 2));
  else if (id == d.LongHiggins) run(LHIVTZ, LHIZTV, at(p, 0), at(p, 1));
  else if (id == d.Maxwell) run(MAXVTZ, MAXZTV, at(p, 0), at(p, 1));
  else if (id == d.Normal) run(NORVTZ, NORZTV, at(p, 0), at(p, 1));
  else if (id == d.OnesiNormal) run(ONSVTZ, ONSZTV, at(p, 0), at(p, 1));
  else if (id == d.Oval) run(OVAVTZ, OVAZTV, at(p, 0), at(p, 1));
  else if (id == d.GenPareto) run(PARVTZ, PARZTV, at(p, 0), at(p, 1), at(p, 2));
  else if (id == d.PODDistrib) run(PODVTZ, PODZTV, at(p, 0), at(p, 1), at(p, 2));
  else if (id == d.Poisson) run(POIVTZ, POIZTV, at(p, 0));
  else if (id == d.Rayleigh) run(RAYVTZ, RAYZTV, at(p, 0), at(p, 1));
  else if (id == d.Spline1Dim) run(SP1VTZ, SP1ZTV, p);
  else if (id == d.StudentT) run(STUVTZ, STUZTV, at(p, 0), at(p, 1));
  else if (id == d.Triangle) run(TRIVTZ, TRIZTV, at(p, 0), at(p, 1), at(p, 2));
  else if (id == d.TruncNormal) run(TNOVTZ, TNOZTV, at(p, 0), at(p, 1), at(p, 2), at(p, 3));
  else if (id == d.Uniform) run(UNIVTZ, UNIZTV, at(p, 0), at(p, 1));
  else if (id == d.Weibull) run(WBLVTZ, WBLZTV, at(p, 0), at(p, 1), at(p, 2));
  else return false;
  return true;
}

int extremeOf(std::span<int> iatr, std::span<double> ratr) {
  int n = 0;
  double unused = 0.0;
  DISATR("GET", "EXTREME", n, unused, iatr, ratr);
  return n;
}

}  // namespace

void DISVTZ(int idist, int n, std::span<const double> cpar, std::span<int> iatr,
            std::span<double> ratr, std::span<const double> v, std::span<double> z, int& ierr) {
  const int id = std::abs(idist);
  int compSeq = 0, st = 0;
  DISIQC(id, compSeq, st);
  if (st != 0) {
    reportIllegalNumber("IllDistNum", id, "DISVTZ");
    ierr = 3;
    return;
  }
  DISCKP(idist > 0 ? 1 : -1, 0.0, id, compSeq, cpar, ierr);
  if (ierr == 0) {
    if (id == DISDST.MultiNormal) {
      const std::size_t nf = static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2;
      if (n > 0 && cpar.size() >= nf + static_cast<std::size_t>(n)) {
        MNOVTZ(n, cpar.subspan(0, nf), cpar.subspan(nf, static_cast<std::size_t>(n)), v, z, ierr);
      } else {
        ierr = n > 0 ? 1 : 0;
      }
    } else {
      const int ext = extremeOf(iatr, ratr);
      double vv = v[0];
      if (ext >= 2) {
        vv = DISLPV(DISVLP(v[0]) / ext);
      } else if (ext <= -2) {
        vv = -DISLPV(DISVLP(-v[0]) / -ext);
      }
      if (!dispatchConversion(true, id, cpar, vv, z[0], ierr)) {
        DISGVZ(id, cpar, iatr, ratr, v[0], z[0], ierr);
        if (ierr == 3) {
          reportIllegalNumber("IllDistNum", id, "DISVTZ");
        }
      }
    }
  }
  if (ierr >= 1 && idist > 0) {
    DISMSG("CannotCalZfromV", id, 0, v.empty() ? 0.0 : v[0]);
    parameterLines(compSeq, cpar);
    MSGUSE(1);
  }
}

void DISVTZ(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr,
            double v, double& z, int& ierr) {
  DISVTZ(idist, 1, cpar, iatr, ratr, std::span<const double>(&v, 1), std::span<double>(&z, 1), ierr);
}

void DISZTV(int idist, int n, std::span<const double> cpar, std::span<int> iatr,
            std::span<double> ratr, std::span<double> z, std::span<int> known, std::span<double> v,
            int& ierr) {
  const int id = std::abs(idist);
  int compSeq = 0, st = 0;
  DISIQC(id, compSeq, st);
  if (st != 0) {
    reportIllegalNumber("IllDistNum", id, "DISZTV");
    ierr = 3;
    return;
  }
  DISCKP(idist > 0 ? 3 : -3, z.empty() ? 0.0 : z[0], id, compSeq, cpar, ierr);
  if (ierr != 0) {
    return;
  }
  if (id == DISDST.MultiNormal) {
    const std::size_t nf = static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2;
    if (n > 0 && cpar.size() >= nf + static_cast<std::size_t>(n)) {
      MNOZTV(n, cpar.subspan(0, nf), cpar.subspan(nf, static_cast<std::size_t>(n)), z, known, v, ierr);
    } else {
      ierr = n > 0 ? 1 : 0;
    }
    return;
  }
  if (!dispatchConversion(false, id, cpar, z[0], v[0], ierr)) {
    double dens = 0.0, F = 0.0;
    DISDDI(id, 2, cpar, iatr, ratr, z.subspan(0, 1), dens, F, ierr);
    if (ierr == 3) {
      reportIllegalNumber("IllDistNum", id, "DISZTV");
    }
    if (ierr == 0 && F > 0.0 && F < 1.0) {
      v[0] = DISLPV(std::log(F));
    } else {
      if (ierr == 0) {
        ierr = 2;
      }
      if (!known.empty()) {
        known[0] = 0;
      }
    }
    return;
  }
  if (ierr <= 0) {
    const int ext = extremeOf(iatr, ratr);
    if (ext >= 2) {
      v[0] = DISLPV(ext * DISVLP(v[0]));
    } else if (ext <= -2) {
      v[0] = -DISLPV(-ext * DISVLP(-v[0]));
    }
  }
}

void DISZTV(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr,
            double z, double& v, int& ierr) {
  int known = 1;
  DISZTV(idist, 1, cpar, iatr, ratr, std::span<double>(&z, 1), std::span<int>(&known, 1),
         std::span<double>(&v, 1), ierr);
}

void DISGVZ(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr,
            double v, double& z, int& ierr) {
  ierr = 0;
  int dim = 0, st = 0;
  DISDIM(idist, dim, st);
  if (st != 0) {
    ierr = 3;
    return;
  }
  if (dim != 1) {
    DISMSG("DistNot1Dim", idist);
    MSGUSE(1);
    ierr = 4;
    return;
  }
  int compSeq = 0;
  DISIQC(idist, compSeq, st);
  std::array<int, MDISPM> params{};
  int count = 0;
  DISPM(compSeq, count, params, st);
  auto position = [&](int param) {
    for (int i = 0; i < count; ++i) {
      if (params[static_cast<std::size_t>(i)] == param) return i;
    }
    return -1;
  };
  const int iLow = position(DISPRM.LowerBound), iUpp = position(DISPRM.UpperBound);
  const int iMean = position(DISPRM.Mean), iMedian = position(DISPRM.Median);
  auto par = [&](int i) { return at(cpar, static_cast<std::size_t>(i)); };
  int dq = 0;
  const double p = smallerTail(v, dq);
  if (p == 0.0) {
    if (v > 0.0 && iUpp >= 0) {
      z = par(iUpp);
    } else if (v < 0.0 && iLow >= 0) {
      z = par(iLow);
    } else {
      ierr = 2;
      return;
    }
  } else {
    // The root function works on copies of the parameters and attributes, in
    // the tail of V, so that F(x) - PHI(V) keeps its precision there.
    std::vector<double> cp(cpar.begin(), cpar.end());
    std::vector<int> ia(iatr.begin(), iatr.begin() + std::min<std::ptrdiff_t>(40, std::ssize(iatr)));
    std::vector<double> ra(ratr.begin(), ratr.begin() + std::min<std::ptrdiff_t>(40, std::ssize(ratr)));
    const int option = v <= 0.0 ? 2 : 3;
    auto G = [&](double x) {
      double dens = 0.0, prob = 0.0;
      int e = 0;
      const double xs[1] = {x};
      DISDDI(idist, -option, cp, ia, ra, xs, dens, prob, e);
      if (e != 0) {
        prob = 0.0;
      }
      return option == 2 ? prob - p : p - prob;
    };
    double x1 = iLow >= 0 ? par(iLow) : iMean >= 0 ? par(iMean) : iMedian >= 0 ? par(iMedian) : 0.0;
    double g1 = G(x1);
    while (g1 > 0.0) {
      if (x1 == 0.0) x1 = -1.0;
      else if (x1 > 0.0) x1 = 0.0;
      else if (x1 <= -K().DISBIG) {
        ierr = 2;
        return;
      } else x1 *= 10.0;
      g1 = G(x1);
    }
    if (g1 == 0.0) {
      z = x1;
    } else {
      double x2 = iUpp >= 0 ? par(iUpp) : iMean >= 0 ? par(iMean) : iMedian >= 0 ? par(iMedian) : 0.0;
      double g2 = G(x2);
      while (g2 < 0.0) {
        if (x2 == 0.0) x2 = 1.0;
        else if (x2 < 0.0) x2 = 0.0;
        else if (x2 >= K().DISBIG) {
          ierr = 2;
          return;
        } else x2 *= 10.0;
        g2 = G(x2);
      }
      if (g2 == 0.0) {
        z = x2;
      } else {
        const double tol = (iLow >= 0 && iUpp >= 0) ? 1e-10 * (std::fabs(par(iLow)) + std::fabs(par(iUpp)))
                                                    : 1e-10 * (std::fabs(x1) + std::fabs(x2));
        z = SVROOTBR(x1, x2, G, tol);
      }
    }
  }
  if (iUpp >= 0) {
    if (z == par(iUpp)) ierr = -1;
  } else if (iLow >= 0 && z == par(iLow)) {
    ierr = -1;
  }
}

}  // namespace kestra
