// Closed-form polynomial roots of the numerical library (see the header). The
// order of the operations matters where a multiple root depends on exact
// cancellation (a discriminant of exactly zero), so the formulas are written as
// they are evaluated.
#include "numerics/polynomial_roots.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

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

// Every root the closed forms give is polished by Newton's method on the
// polynomial itself, whose residual is evaluated in extended precision: the
// formulas' cancellations (a small root beside large ones, a resolvent root
// that carries only part of its digits) leave roots that are not roots of
// any nearby polynomial, and the polished ones are. Where polishing cannot
// repair the formulas (it converges on a real line to a complex root, or a
// start lies nearer another root), the polynomial is deflated by each good
// root in turn and the quotient's roots are polished instead. Of the sets so
// found the one is kept whose worst root has the smallest backward error
//   |p(z)| / (|z|^n + |c1| |z|^(n-1) + ... + |cn|)
// and which, as a whole, is the polynomial (no root found twice, another
// missed); see setScore.

using Wide = long double;
using WideComplex = std::complex<long double>;

// Coefficients after the leading 1, highest power first.
using Coefficients = std::span<const Complex>;

struct PolynomialResidual {
  WideComplex value;
  WideComplex slope;
  Wide size;  // the sum of |coefficient| |z|^k, the scale of the value's rounding
};

PolynomialResidual residualAt(Coefficients c, WideComplex z) {
  PolynomialResidual r{WideComplex(1.0L), WideComplex(0.0L), 1.0L};
  const Wide az = std::abs(z);
  for (const Complex& k : c) {
    const WideComplex wk(k.real(), k.imag());
    r.slope = r.slope * z + r.value;
    r.value = r.value * z + wk;
    r.size = r.size * az + std::abs(wk);
  }
  return r;
}

double backwardError(Coefficients c, Complex z) {
  if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return std::numeric_limits<double>::infinity();
  const PolynomialResidual r = residualAt(c, WideComplex(z.real(), z.imag()));
  const Wide v = std::abs(r.value);
  if (v == 0.0L) return 0.0;
  return r.size > 0.0L ? static_cast<double>(v / r.size) : std::numeric_limits<double>::infinity();
}

// Newton's method from z, with the step halved until the residual falls.
// An iteration that wanders farther than reach from z (towards another
// root) is abandoned and z kept.
Complex polishRoot(Coefficients c, Complex z, double reach) {
  if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return z;
  const WideComplex start(z.real(), z.imag());
  WideComplex x = start;
  PolynomialResidual r = residualAt(c, x);
  for (int iteration = 0; iteration < 64; ++iteration) {
    const Wide size = std::abs(r.value);
    if (size == 0.0L || r.slope == WideComplex(0.0L) || !std::isfinite(size)) break;
    WideComplex step = r.value / r.slope;
    bool better = false;
    WideComplex next;
    PolynomialResidual rn;
    for (int halving = 0; halving < 8 && !better; ++halving) {
      next = x - step;
      rn = residualAt(c, next);
      better = std::abs(rn.value) < size;
      step *= 0.5L;
    }
    if (!better) break;
    const Wide moved = std::abs(next - x);
    x = next;
    r = rn;
    if (std::abs(x - start) > reach) return z;
    // A step below a quarter of the double's spacing no longer changes it.
    if (moved <= 0.25L * std::numeric_limits<double>::epsilon() * std::abs(x)) break;
  }
  return Complex(static_cast<double>(x.real()), static_cast<double>(x.imag()));
}

// Polishes each root, each within half its distance to the nearest other
// (distinct) start, and answers the worst backward error of the set.
// Conjugate starts stay conjugate: the arithmetic is symmetric.
double polishRoots(Coefficients c, std::span<Complex> roots) {
  std::array<Complex, 4> start{};
  std::copy(roots.begin(), roots.end(), start.begin());
  double worst = 0.0;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    double reach = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < roots.size(); ++j) {
      if (start[j] != start[i]) reach = std::min(reach, 0.5 * std::abs(start[j] - start[i]));
    }
    roots[i] = polishRoot(c, start[i], reach);
    worst = std::max(worst, backwardError(c, roots[i]));
  }
  return worst;
}

// How far the polynomial with the roots z lies from the given one: the
// largest difference of a coefficient, each relative to the sum of the
// magnitudes of the products of roots that form it. A set in which Newton's
// method has found one root twice and missed another has roots of small
// backward error each but is far from the polynomial as a whole.
double setMismatch(Coefficients c, std::span<const Complex> z) {
  std::array<WideComplex, 5> e{};
  std::array<Wide, 5> scale{};
  e[0] = 1.0L;
  scale[0] = 1.0L;
  for (std::size_t k = 0; k < z.size(); ++k) {
    const WideComplex zk(z[k].real(), z[k].imag());
    for (std::size_t i = k + 1; i >= 1; --i) {
      e[i] -= zk * e[i - 1];
      scale[i] += std::abs(zk) * scale[i - 1];
    }
  }
  Wide worst = 0.0L;
  for (std::size_t i = 1; i <= c.size(); ++i) {
    const Wide difference = std::abs(e[i] - WideComplex(c[i - 1].real(), c[i - 1].imag()));
    if (difference == 0.0L) continue;
    worst = std::max(worst, scale[i] > 0.0L ? difference / scale[i] : std::numeric_limits<Wide>::infinity());
  }
  return static_cast<double>(worst);
}

// A set is judged by its worst root's backward error and, far more
// leniently (the coefficients of a cluster of roots are formed with
// cancellation), by its mismatch as a whole.
double setScore(Coefficients c, std::span<const Complex> z, double worstBackwardError) {
  return std::max(worstBackwardError, setMismatch(c, z) / 1024.0);
}

// A set whose score is within this needs no other.
constexpr double kGoodBackwardError = 2.0 * std::numeric_limits<double>::epsilon();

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
  // Principal square root from the radicand's modulus: the larger of its two
  // parts from μ ± re (no cancellation there), the smaller as im over twice
  // the larger, since μ - re or μ + re would cancel. Its imaginary part takes
  // the sign of the radicand's (positive on the real axis).
  const double mu = std::hypot(re, im);
  double wr = 0.0;
  double wi = 0.0;
  if (re >= 0.0) {
    wr = std::sqrt((mu + re) / 2.0);
    wi = wr > 0.0 ? std::fabs(im) / (2.0 * wr) : 0.0;
  } else {
    wi = std::sqrt((mu - re) / 2.0);
    wr = wi > 0.0 ? std::fabs(im) / (2.0 * wi) : 0.0;
  }
  if (im < 0.0) wi = -wi;
  const Complex h(-pr / 2.0, -pi / 2.0);
  const Complex w(wr, wi);
  // The root of larger modulus adds h and ±w without cancellation; the other
  // is q over it (the product of the roots), where h ∓ w would cancel.
  const Complex plus = h + w;
  const Complex minus = h - w;
  const bool plusIsLarger = std::abs(plus) >= std::abs(minus);
  const Complex big = plusIsLarger ? plus : minus;
  const Complex small = big != Complex(0.0, 0.0) ? q / big : Complex(0.0, 0.0);
  z1 = plusIsLarger ? big : small;
  z2 = plusIsLarger ? small : big;
  const Complex coefficients[2] = {p, q};
  Complex roots[2] = {z1, z2};
  polishRoots(coefficients, roots);
  z1 = roots[0];
  z2 = roots[1];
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
    y1r = 3.0 * q / p;   // simple root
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

// A set of roots of a real polynomial, in the order the routine returns
// them, and the worst backward error among them.
struct RootSet {
  std::array<Complex, 4> z{};
  double worst = std::numeric_limits<double>::infinity();  // its score (setScore)
  bool fromFormulas = false;                               // in the formulas' order; else to be arranged
};

// Real roots largest first; of a conjugate pair the root with the positive
// imaginary part first, its conjugate next.
struct RootsBySort {
  std::array<double, 4> real{};
  int realCount = 0;
  std::array<Complex, 2> upper{};
  int pairCount = 0;
};

RootsBySort sortRoots(std::span<const Complex> roots) {
  RootsBySort s;
  for (const Complex& z : roots) {
    if (z.imag() == 0.0) {
      s.real[static_cast<std::size_t>(s.realCount++)] = z.real();
    } else if (z.imag() > 0.0 && s.pairCount < 2) {
      s.upper[static_cast<std::size_t>(s.pairCount++)] = z;
    }
  }
  std::sort(s.real.begin(), s.real.begin() + s.realCount, std::greater<>());
  return s;
}

void solveQuotient(std::span<const double> b, std::span<Complex> roots);

// Candidate sets from the real polynomial x^n + c1 x^(n-1) + ... + cn
// deflated by the root r (by x - r when r is real, by the real quadratic
// factor of r and its conjugate otherwise): the quotient's coefficients are
// taken from the top down to a split and from the bottom up below it (from
// the top alone they lose their digits unless r is the largest root, from
// the bottom alone unless it is the smallest), every split is tried, the
// quotient's roots are polished on the polynomial itself and the best set is
// kept in best (whose roots are in no particular order).
void deflateAndSolve(std::span<const double> c, Complex r, RootSet& best) {
  const int n = static_cast<int>(c.size());
  const bool linear = r.imag() == 0.0;
  const int m = linear ? n - 1 : n - 2;  // degree of the quotient
  const double lp = linear ? -r.real() : -2.0 * r.real();
  const double lq = linear ? 0.0 : std::norm(r);
  std::array<Complex, 4> coefficients{};
  for (int i = 0; i < n; ++i) coefficients[static_cast<std::size_t>(i)] = c[static_cast<std::size_t>(i)];
  const double lowest = linear ? lp : lq;  // the divisor of the upward recursion
  for (int split = m; split >= 0; --split) {
    if (split < m && lowest == 0.0) break;
    // b[0] = 1, b[1..m] the quotient's coefficients; c[i-1] is c_i.
    std::array<double, 6> b{};
    b[0] = 1.0;
    auto bAt = [&](int i) { return i < 0 || i > m ? 0.0 : b[static_cast<std::size_t>(i)]; };
    auto cAt = [&](int i) { return c[static_cast<std::size_t>(i - 1)]; };
    for (int i = 1; i <= split; ++i)
      b[static_cast<std::size_t>(i)] = cAt(i) - lp * bAt(i - 1) - lq * bAt(i - 2);
    for (int i = m; i > split; --i) {
      // c_j = b_j + lp b_(j-1) + lq b_(j-2) solved for its lowest term, j = i + 1 (linear) or i + 2.
      const int j = linear ? i + 1 : i + 2;
      b[static_cast<std::size_t>(i)] =
          linear ? (cAt(j) - bAt(j)) / lp : (cAt(j) - bAt(j) - lp * bAt(j - 1)) / lq;
    }
    RootSet set;
    std::size_t k = 0;
    set.z[k++] = r;
    if (!linear) set.z[k++] = std::conj(r);
    solveQuotient(std::span<const double>(b).subspan(1, static_cast<std::size_t>(m)),
                  std::span<Complex>(set.z).subspan(k, static_cast<std::size_t>(m)));
    const auto cs = std::span<const Complex>(coefficients).first(static_cast<std::size_t>(n));
    const auto zs = std::span<Complex>(set.z).first(static_cast<std::size_t>(n));
    set.worst = setScore(cs, zs, polishRoots(cs, zs));
    if (set.worst < best.worst) best = set;
  }
}

// The formulas' roots polished; where some root stays poor, the best set of
// the deflations by each of them.
RootSet polishedOrDeflated(std::span<const double> c, std::span<const Complex> formulas) {
  const std::size_t n = c.size();
  RootSet best;
  best.fromFormulas = true;
  std::copy(formulas.begin(), formulas.end(), best.z.begin());
  std::array<Complex, 4> coefficients{};
  for (std::size_t i = 0; i < n; ++i) coefficients[i] = c[i];
  const auto cs = std::span<const Complex>(coefficients).first(n);
  const auto zs = std::span<Complex>(best.z).first(n);
  best.worst = setScore(cs, zs, polishRoots(cs, zs));
  if (best.worst <= kGoodBackwardError) return best;
  for (const Complex& z : formulas) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return best;  // NaN coefficients
  }
  const RootSet polished = best;
  RootSet deflated;
  for (std::size_t i = 0; i < n; ++i) {
    const Complex r = polished.z[i];
    if (r.imag() < 0.0) continue;
    deflateAndSolve(c, r, deflated);
  }
  return deflated.worst < best.worst ? deflated : best;
}

}  // namespace

namespace {

// The cubic's roots by the formulas, the smaller ones refined by division.
void cubicByDivision(double a, double b, double c, double& delta, Complex& z1, Complex& z2, Complex& z3) {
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

void solveQuotient(std::span<const double> b, std::span<Complex> roots) {
  if (b.size() == 1) {
    roots[0] = Complex(-b[0], 0.0);
  } else if (b.size() == 2) {
    NPROOT2(b[0], b[1], roots[0], roots[1]);
  } else {
    NPROOT3(b[0], b[1], b[2], roots[0], roots[1], roots[2]);
  }
}

}  // namespace

void NPROOT3(double a, double b, double c, Complex& z1, Complex& z2, Complex& z3) {
  double delta = 0.0;
  cubicByDivision(a, b, c, delta, z1, z2, z3);
  const double coefficients[3] = {a, b, c};
  const Complex formulas[3] = {z1, z2, z3};
  const RootSet best = polishedOrDeflated(coefficients, formulas);
  if (best.fromFormulas && ((delta == 0.0 && best.z[1] == best.z[2]) || !std::isfinite(delta))) {
    // A discriminant of exactly zero and a double root that stays one: the
    // simple root first, then the double root twice, as the formulas give
    // them.
    z1 = best.z[0];
    z2 = best.z[1];
    z3 = best.z[2];
    return;
  }
  // One real root and a pair, or three real roots: the largest, the
  // smallest, the middle one.
  const RootsBySort sorted = sortRoots(std::span<const Complex>(best.z).first(3));
  if (sorted.pairCount == 1 && sorted.realCount == 1) {
    z1 = Complex(sorted.real[0], 0.0);
    z2 = sorted.upper[0];
    z3 = std::conj(z2);
  } else if (sorted.realCount == 3) {
    z1 = Complex(sorted.real[0], 0.0);
    z2 = Complex(sorted.real[2], 0.0);
    z3 = Complex(sorted.real[1], 0.0);
  } else {
    z1 = best.z[0];
    z2 = best.z[1];
    z3 = best.z[2];
  }
}

void NPROOT4(double a, double b, double c, double d, Complex& z1, Complex& z2, Complex& z3, Complex& z4) {
  const double s = std::max(
      {std::fabs(a), std::sqrt(std::fabs(b)), std::cbrt(std::fabs(c)), std::pow(std::fabs(d), 0.25)});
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
  const double coefficients[4] = {a, b, c, d};
  const Complex formulas[4] = {back(t1), back(t2), back(t3), back(t4)};
  const RootSet best = polishedOrDeflated(coefficients, formulas);
  if (best.fromFormulas) {
    z1 = best.z[0];
    z2 = best.z[1];
    z3 = best.z[2];
    z4 = best.z[3];
    return;
  }
  // Two real quadratic factors: real roots paired largest first, a conjugate
  // pair in one factor.
  const RootsBySort sorted = sortRoots(best.z);
  std::array<Complex, 4> arranged{};
  std::size_t k = 0;
  for (int i = 0; i < sorted.realCount; ++i)
    arranged[k++] = Complex(sorted.real[static_cast<std::size_t>(i)], 0.0);
  for (int i = 0; i < sorted.pairCount; ++i) {
    arranged[k++] = sorted.upper[static_cast<std::size_t>(i)];
    arranged[k++] = std::conj(sorted.upper[static_cast<std::size_t>(i)]);
  }
  z1 = arranged[0];
  z2 = arranged[1];
  z3 = arranged[2];
  z4 = arranged[3];
}

}  // namespace kestra
