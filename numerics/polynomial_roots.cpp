// Closed-form polynomial roots of the numerical library (see the header). The
// order of the operations matters where a multiple root depends on exact
// cancellation (a discriminant of exactly zero), so the formulas are written as
// they are evaluated.
#include "numerics/polynomial_roots.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numerics/math_constants.hpp"

namespace kestra {

namespace {

using Complex = std::complex<double>;

constexpr double kTwoOver27 = 0.07407407407407407;
constexpr double kHalfRootThree = math::kSqrt3 / 2.0;
constexpr double kRootThree = math::kSqrt3;

// Cube root carrying the sign of its argument (+ for zero).
double signedCubeRoot(double x) {
  const double r = std::cbrt(std::fabs(x));
  return x >= 0.0 ? r : -r;
}

// x^3 + a x^2 + b x + c = (x - r)(x^2 + p x + q) for a root r (not 0): q from
// the constant term, p from whichever of the x^2 and x coefficients gives it
// with the smaller rounding error (a + r cancels when r is near -a).
void deflateCubic(double a, double b, double c, double r, double& p, double& q) {
  q = -c / r;
  const double fromSquare = a + r;
  const double fromLinear = (q - b) / r;
  const double errSquare = std::max(std::fabs(a), std::fabs(r));
  const double errLinear = std::max(std::fabs(q), std::fabs(b)) / std::fabs(r);
  p = errSquare <= errLinear ? fromSquare : fromLinear;
}

}  // namespace

void NPROOT2(double p, double q, Complex& z1, Complex& z2) {
  const double h = p / 2.0;
  // h^2 - q, and its square root, without overflow for huge h.
  double delta = 0.0;
  double rho = 0.0;
  if (std::fabs(h) > 1.0e150) {
    delta = 1.0 - (q / h) / h;
    rho = std::fabs(h) * std::sqrt(std::fabs(delta));
  } else {
    delta = h * h - q;
    rho = std::sqrt(std::fabs(delta));
  }
  if (delta >= 0.0) {
    // The root of larger magnitude, -(h + sign(h) rho), adds numbers of one
    // sign; the other is q over it, where rho - |h| would cancel.
    const double big = h >= 0.0 ? -(h + rho) : rho - h;
    const double small = big != 0.0 ? q / big : 0.0;
    z1 = Complex(std::max(big, small), 0.0);
    z2 = Complex(std::min(big, small), 0.0);
  } else {
    z1 = Complex(-h, rho);
    z2 = Complex(-h, -rho);
  }
}

void NPROOT2C(Complex p, Complex q, Complex& z1, Complex& z2) {
  const double pr = p.real();
  const double pi = p.imag();
  // Radicand p²/4 - q.
  const double re = (pr * pr - pi * pi) / 4.0 - q.real();
  const double im = (2.0 * pr * pi) / 4.0 - q.imag();
  // Principal square root, both parts from the radicand's modulus (a part
  // that is small against the modulus keeps only the digits that survive
  // μ ± re); its imaginary part takes the sign of the radicand's.
  const double mu = std::sqrt(re * re + im * im);
  const double wr = std::sqrt(std::max(mu + re, 0.0) / 2.0);
  double wi = std::sqrt(std::max(mu - re, 0.0) / 2.0);
  if (im < 0.0) {
    wi = -wi;
  }
  const double hr = -pr / 2.0;
  const double hi = -pi / 2.0;
  z1 = Complex(hr + wr, hi + wi);
  z2 = Complex(hr - wr, hi - wi);
}

namespace {

// The cubic's roots by the closed forms alone; the quartic's resolvent takes
// these, whose exact cancellations its case analysis relies on.
void cubicByFormulas(double a, double b, double c, double& delta, Complex& z1, Complex& z2, Complex& z3) {
  const double s = std::max({std::fabs(a), std::sqrt(std::fabs(b)), std::cbrt(std::fabs(c))});
  delta = 0.0;
  if (s == 0.0) {
    z1 = z2 = z3 = Complex(0.0, 0.0);
    return;
  }
  // Scaled to coefficients of order one, then depressed by x/s = y - a/3.
  const double as = a / s;
  const double bs = b / (s * s);
  const double cs = c / (s * s * s);
  const double p = bs - as * as / 3.0;
  const double q = kTwoOver27 * (as * as * as) - bs * as / 3.0 + cs;
  delta = (q / 2.0) * (q / 2.0) + (p / 3.0) * (p / 3.0) * (p / 3.0);
  double y1r = 0.0;
  double y2r = 0.0;
  double y2i = 0.0;
  double y3r = 0.0;
  double y3i = 0.0;
  if (delta > 0.0) {
    // One real root (Cardano); u >= v, so y2 has the non-negative imaginary part.
    const double sigma = std::sqrt(delta);
    const double u = signedCubeRoot(-q / 2.0 + sigma);
    const double v = signedCubeRoot(-q / 2.0 - sigma);
    y1r = u + v;
    y2r = -(u + v) / 2.0;
    y2i = kHalfRootThree * (u - v);
    y3r = y2r;
    y3i = -y2i;
  } else if (delta < 0.0) {
    // Three real roots (trigonometric form), y1 the largest.
    const double m = std::sqrt(std::fabs(p) / 3.0);
    double tau = -q / (2.0 * m * std::fabs(p) / 3.0);
    tau = std::clamp(tau, -1.0, 1.0);
    const double gamma = std::cos(std::acos(tau) / 3.0);
    const double omega = kRootThree * std::sqrt(1.0 - gamma * gamma);
    y1r = 2.0 * m * gamma;
    y2r = -(gamma + omega) * m;
    y3r = (omega - gamma) * m;
  } else if (delta == 0.0 && p != 0.0) {
    y1r = 3.0 * q / p;  // simple root
    y2r = -1.5 * q / p;  // double root
    y3r = y2r;
  } else if (delta == 0.0) {
    // Triple root: y1 = y2 = y3 = 0.
  } else {
    // A NaN discriminant: no formula applies.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    y1r = y2r = y3r = nan;
  }
  const double shift = as / 3.0;
  z1 = Complex((y1r - shift) * s, 0.0);
  z2 = Complex((y2r - shift) * s, y2i * s);
  z3 = Complex((y3r - shift) * s, y3i * s);
}

}  // namespace

void NPROOT3(double a, double b, double c, Complex& z1, Complex& z2, Complex& z3) {
  double delta = 0.0;
  cubicByFormulas(a, b, c, delta, z1, z2, z3);
  // The formulas give the root of largest magnitude to full relative
  // accuracy, but a root much smaller than the others loses its digits to
  // the cancellations in y - a/3 and in the trigonometric or Cardano form.
  // The smaller roots are therefore taken from the quadratic left when the
  // largest root is divided out, solved without cancellation.
  if (!std::isfinite(delta)) return;
  // The real root to divide out: the largest in magnitude.
  double big = z1.real();
  if (delta < 0.0) {
    for (const Complex& z : {z2, z3}) {
      if (std::fabs(z.real()) > std::fabs(big)) big = z.real();
    }
  } else if (std::fabs(big) < std::abs(z2)) {
    // The real root is the small one: the product of the three roots is -c.
    const double norm2 = std::norm(z2);
    if (norm2 != 0.0 && std::isfinite(norm2)) z1 = Complex(-c / norm2, 0.0);
    return;
  }
  if (big == 0.0) return;
  double p2 = 0.0;
  double q2 = 0.0;
  deflateCubic(a, b, c, big, p2, q2);
  Complex w1;
  Complex w2;
  NPROOT2(p2, q2, w1, w2);
  if (w1.imag() != 0.0) {
    // A complex pair. Where the formulas found three real roots, the pair is
    // a double root split by rounding: theirs stand.
    if (delta < 0.0) return;
    z1 = Complex(big, 0.0);
    z2 = w1.imag() > 0.0 ? w1 : w2;
    z3 = std::conj(z2);
    return;
  }
  double v[3] = {big, w1.real(), w2.real()};
  std::sort(v, v + 3);
  if (delta > 0.0) {
    // Where the formulas saw a pair, the discriminant's sign was rounding:
    // three real roots, the largest first, then the smallest and the middle.
    z1 = Complex(v[2], 0.0);
    z2 = Complex(v[0], 0.0);
    z3 = Complex(v[1], 0.0);
    return;
  }
  // Each root replaces the formulas' root of the same rank, so the order
  // stays theirs (with a double root, the simple one first).
  Complex* slots[3] = {&z1, &z2, &z3};
  std::sort(slots, slots + 3, [](const Complex* l, const Complex* r) { return l->real() < r->real(); });
  for (int i = 0; i < 3; ++i) *slots[i] = Complex(v[i], 0.0);
}

void NPROOT4(double a, double b, double c, double d, Complex& z1, Complex& z2, Complex& z3,
             Complex& z4) {
  const double s = std::max({std::fabs(a), std::sqrt(std::fabs(b)), std::cbrt(std::fabs(c)),
                             std::pow(std::fabs(d), 0.25)});
  if (s == 0.0) {
    z1 = z2 = z3 = z4 = Complex(0.0, 0.0);
    return;
  }
  const double s2 = s * s;
  const double as = a / s;
  const double bs = b / s2;
  const double cs = c / (s2 * s);
  const double ds = d / (s2 * s2);
  // Depressed quartic t⁴ + p·t² + q·t + r with x/s = t - a/4.
  const double a2 = as * as;
  const double p = bs - 0.375 * a2;
  const double q = (0.125 * a2 - 0.5 * bs) * as + cs;
  const double r = (0.0625 * as * bs - 0.25 * cs) * as - 0.01171875 * (a2 * a2) + ds;

  // The resolvent's real root (the largest of three real ones).
  Complex w1;
  Complex w2;
  Complex w3;
  double resolventDelta = 0.0;
  cubicByFormulas(-p / 2.0, -r, (p * r - (q / 2.0) * (q / 2.0)) / 2.0, resolventDelta, w1, w2, w3);
  const double y = w1.real();

  // q² = 4·e·f in exact arithmetic; a sign conflict left by rounding goes to
  // the smaller of the two, which is set to zero.
  double e = 2.0 * y - p;
  double f = y * y - r;
  if ((e < 0.0 && f > 0.0) || (e > 0.0 && f < 0.0)) {
    if (std::fabs(e) >= std::fabs(f)) {
      f = 0.0;
    } else {
      e = 0.0;
    }
  }

  Complex t1;
  Complex t2;
  Complex t3;
  Complex t4;
  if (e > 0.0 && f > 0.0) {
    const double ee = std::sqrt(e);
    const double ff = q > 0.0 ? -std::sqrt(f) : std::sqrt(f);
    NPROOT2(ee, y + ff, t1, t2);
    NPROOT2(-ee, y - ff, t3, t4);
  } else if (e < 0.0 && f < 0.0) {
    const double hh = std::sqrt(-e);
    const double gg = q < 0.0 ? -std::sqrt(-f) : std::sqrt(-f);
    NPROOT2C(Complex(0.0, hh), Complex(y, gg), t1, t2);
    NPROOT2C(Complex(0.0, -hh), Complex(y, -gg), t3, t4);
  } else if (e == 0.0 && f >= 0.0) {
    const double ff = std::sqrt(f);
    NPROOT2(0.0, y + ff, t1, t2);
    NPROOT2(0.0, y - ff, t3, t4);
  } else if (e == 0.0 && f < 0.0) {
    const double gg = std::sqrt(-f);
    NPROOT2C(Complex(0.0, 0.0), Complex(y, gg), t1, t2);
    NPROOT2C(Complex(0.0, 0.0), Complex(y, -gg), t3, t4);
  } else if (f == 0.0 && e > 0.0) {
    const double ee = std::sqrt(e);
    NPROOT2(ee, y, t1, t2);
    NPROOT2(-ee, y, t3, t4);
  } else if (f == 0.0 && e < 0.0) {
    const double hh = std::sqrt(-e);
    NPROOT2C(Complex(0.0, hh), Complex(y, 0.0), t1, t2);
    NPROOT2C(Complex(0.0, -hh), Complex(y, 0.0), t3, t4);
  } else {
    // Only a NaN in e or f gets here.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    t1 = t2 = t3 = t4 = Complex(nan, nan);
  }
  const double shift = as / 4.0;
  auto back = [&](const Complex& t) { return Complex((t.real() - shift) * s, t.imag() * s); };
  z1 = back(t1);
  z2 = back(t2);
  z3 = back(t3);
  z4 = back(t4);
}

}  // namespace kestra
