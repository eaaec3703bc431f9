// The logarithms of both tails of the regularised incomplete beta function,
// ln I_x(a, b) and ln(1 - I_x(a, b)), for the arguments where the tail sums of
// DBETAI cannot serve: a tail far below the double range, a small tail that
// would be left over from 1 - (a sum near 1), or parameters so large that the
// sums would need millions of terms.
//
// The methods are those of Didonato and Morris (ACM TOMS 708): a power series
// for small x or a small second parameter, a continued fraction away from the
// peak of the density, the asymptotic expansion in erfc for both parameters
// large near the peak, and the expansion in the incomplete gamma ratio for one
// large and one small parameter. Each is carried out in logarithms, so that a
// tail of e^-100000 is as accurate as one of 0.3; the complementary tail is
// then ln(1 - e^t), exact where the computed tail is the smaller one.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "numerics/math_constants.hpp"
#include "numerics/special_functions/digamma.hpp"
#include "numerics/special_functions/gamma_functions.hpp"
#include "numerics/special_functions/incomplete_beta.hpp"
#include "numerics/special_functions/special_function_core.hpp"

namespace kestra::detail {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
using math::kEuler;
using math::kLn2;
using math::kLnSqrt2Pi;
using math::kSqrtPi;

// The tolerance of the series and expansions.
constexpr double kEps = 1.0e-15;

// The longest continued fraction logBetaLowerByFraction takes (it needs of
// the order of sqrt(max(a, b)) steps below the mean).
constexpr int kFractionSteps = 64;

// ln(1 - e^t) for t <= 0, accurate at both ends.
double logOneMinusExp(double t) {
  if (t == 0.0) return -kInf;
  return t > -kLn2 ? std::log(-std::expm1(t)) : std::log1p(-std::exp(t));
}

// ln(e^u + e^v).
double logAddExp(double u, double v) {
  if (u == -kInf) return v;
  if (v == -kInf) return u;
  const double m = std::max(u, v);
  return m + std::log1p(std::exp(std::min(u, v) - m));
}

// 1/Gamma(1 + a) - 1 for -0.5 <= a <= 1.5, without cancellation near a = 0
// and a = 1.
double gam1(double a) {
  if (std::fabs(a) < 0.1) return a * reciprocalGammaSlope(a);
  if (std::fabs(a - 1.0) < 0.1) {
    // 1/Gamma(2 + t) = 1/((1 + t) Gamma(1 + t))
    const double t = a - 1.0;
    return (t * reciprocalGammaSlope(t) - t) / a;
  }
  return 1.0 / DGAMMA(1.0 + a) - 1.0;
}

// x - ln(1 + x), without cancellation for small |x|: with w = x/(2 + x),
// ln(1 + x) = 2 atanh(w) and x - 2w = x w.
double rlog1(double x) {
  if (x < -0.5 || x > 0.5) return x - std::log1p(x);
  const double w = x / (2.0 + x);
  const double w2 = w * w;
  double term = w * w2;
  double s = 0.0;
  for (int k = 3; k < 80; k += 2) {
    const double add = term / k;
    s += add;
    if (std::fabs(add) <= 1e-17 * std::fabs(s)) break;
    term *= w2;
  }
  return x * w - 2.0 * s;
}

// The Stirling correction ln Gamma(x) - ((x - 0.5) ln x - x + ln sqrt(2 pi)),
// x >= 10, at any size.
double stirlingDelta(double x) { return special_detail::stirlingCorrectionAnySize(x); }

// del(a) + del(b) - del(a + b) for a, b >= 10.
double bcorr(double a, double b) { return stirlingDelta(a) + stirlingDelta(b) - stirlingDelta(a + b); }

// ln Gamma(b + a) - ln Gamma(b) for b >= 10 and a > 0, from Stirling's formula
// so that the large logarithms cancel analytically.
double logGammaRatio(double a, double b) {
  return a * std::log(b) + (b + a - 0.5) * std::log1p(a / b) - a + stirlingDelta(b + a) - stirlingDelta(b);
}

// exp(z^2) erfc(z) for z >= 0: directly for small z, by Laplace's continued
// fraction beyond.
double erfcx(double z) {
  if (z < 2.0) return std::exp(z * z) * std::erfc(z);
  double k = z;
  for (int n = 80; n >= 1; --n) k = z + 0.5 * n / k;
  return 1.0 / (kSqrtPi * k);
}

// lambda = a y - b x = a - (a + b) x, the distance of x below the peak of the
// density times a + b. Each product is carried with its rounding error: near
// the peak the two nearly cancel, and lambda^2/(a + b) enters an exponent.
double peakDistance(double a, double b, double x, double y) {
  const double p1 = a * y;
  const double e1 = std::fma(a, y, -p1);
  const double p2 = b * x;
  const double e2 = std::fma(b, x, -p2);
  return (p1 - p2) + (e1 - e2);
}

// ln(x^a y^b / B(a, b)), y = 1 - x.
double logBrcomp(double a, double b, double x, double y) {
  if (x == 0.0 || y == 0.0) return -kInf;
  const double a0 = std::min(a, b);
  if (a0 < 10.0) {
    double lnx = 0.0;
    double lny = 0.0;
    if (x <= 0.375) {
      lnx = std::log(x);
      lny = std::log1p(-x);
    } else if (y > 0.375) {
      lnx = std::log(x);
      lny = std::log(y);
    } else {
      lnx = std::log1p(-y);
      lny = std::log(y);
    }
    const double z = a * lnx + b * lny;
    if (a0 >= 1.0) return z - logBeta(a, b);
    const double b0 = std::max(a, b);
    if (b0 >= 10.0) return z + std::log(a0) - DLNGAM(1.0 + a0) + logGammaRatio(a0, b0);
    // 1/B(a, b) = a0 Gamma(a + b)/(Gamma(1 + a0) Gamma(b0)), all arguments below 20
    return z + std::log(a0) + logGammaQuotient(a0, b0);
  }
  // Both large: x^a y^b/B(a, b) about the peak x0 = a/(a + b), with
  // lambda = a - (a + b) x formed from whichever of x and y keeps its digits.
  double x0 = 0.0;
  double y0 = 0.0;
  const double lambda = peakDistance(a, b, x, y);
  if (a <= b) {
    const double h = a / b;
    x0 = h / (1.0 + h);
    y0 = 1.0 / (1.0 + h);
  } else {
    const double h = b / a;
    x0 = 1.0 / (1.0 + h);
    y0 = h / (1.0 + h);
  }
  double e = -lambda / a;
  const double u = std::fabs(e) > 0.6 ? e - std::log(x / x0) : rlog1(e);
  e = lambda / b;
  const double v = std::fabs(e) > 0.6 ? e - std::log(y / y0) : rlog1(e);
  return -kLnSqrt2Pi + 0.5 * std::log(b * x0) - (a * u + b * v) - bcorr(a, b);
}

// ln I_x(a, b) for b < min(eps, eps a) and x <= 0.5.
double logFpser(double a, double b, double x) {
  double ans = a * std::log(x) + std::log(b) - std::log(a);  // 1/B(a, b) ~ b here
  const double tol = kEps / a;
  double an = a + 1.0;
  double t = x;
  double s = t / an;
  double c = 0.0;
  do {
    an += 1.0;
    t *= x;
    c = t / an;
    s += c;
  } while (std::fabs(c) > tol);
  return ans + std::log1p(a * s);
}

// I_(1-x)(b, a) for a <= min(eps, eps b), b x <= 1 and x <= 0.5 (a tiny).
double apser(double a, double b, double x) {
  const double bx = b * x;
  double t = x - bx;
  const double c = b * kEps <= 0.02 ? std::log(x) + DPSI(b) + kEuler + t : std::log(bx) + kEuler + t;
  const double tol = 5.0 * kEps * std::fabs(c);
  double j = 1.0;
  double s = 0.0;
  double aj = 0.0;
  do {
    j += 1.0;
    t *= x - bx / j;
    aj = t / j;
    s += aj;
  } while (std::fabs(aj) > tol);
  return -a * (c + s);
}

// ln I_x(a, b) by its power series, for b <= 1 or b x <= 0.7. ok turns false
// when the series does not settle.
double logBpser(double a, double b, double x, bool& ok) {
  if (x == 0.0) return -kInf;
  double ans = 0.0;
  const double a0 = std::min(a, b);
  if (a0 >= 1.0) {
    ans = a * std::log(x) - logBeta(a, b) - std::log(a);
  } else {
    // x^a/(a B(a, b)) = (a0/a) x^a Gamma(a0 + b0)/(Gamma(1 + a0) Gamma(b0))
    const double b0 = std::max(a, b);
    double ratio = 0.0;
    if (b0 >= 10.0) {
      ratio = logGammaRatio(a0, b0) - DLNGAM(1.0 + a0);
    } else {
      ratio = logGammaQuotient(a0, b0);
    }
    ans = a * std::log(x) + std::log(a0 / a) + ratio;
  }
  double sum = 0.0;
  double n = 0.0;
  double c = 1.0;
  double w = 0.0;
  const double tol = kEps / a;
  do {
    n += 1.0;
    c *= (0.5 - b / n + 0.5) * x;
    w = c / (a + n);
    sum += w;
  } while (n < 1.0e5 && std::fabs(w) > tol);
  if (std::fabs(w) > tol) ok = false;
  if (a * sum > -1.0) return ans + std::log1p(a * sum);
  ok = false;
  return -kInf;
}

// ln(I_x(a, b) - I_x(a + n, b)), n a positive integer.
double logBup(double a, double b, double x, double y, int n) {
  const double apb = a + b;
  const double ap1 = a + 1.0;
  const double first = logBrcomp(a, b, x, y) - std::log(a);
  if (n == 1 || first == -kInf) return first;
  const int nm1 = n - 1;
  double w = 1.0;
  double d = 1.0;
  double scale = 0.0;  // ln of the factor taken out of w and d
  // k: the index of the largest term; the terms grow up to it.
  int k = 0;
  if (b > 1.0) {
    if (y > 1.0e-4) {
      const double r = (b - 1.0) * x / y - a;
      if (r >= 1.0) k = r < nm1 ? static_cast<int>(r) : nm1;
    } else {
      k = nm1;
    }
  }
  for (int i = 1; i <= nm1; ++i) {
    const double l = i - 1;
    const double f = (apb + l) / (ap1 + l) * x;
    // The factor may be huge itself (b x near the double range): the sum is
    // taken out before the next term could overflow, not after.
    if (w > 1.0e250 || (f > 1.0 && w > 1.0e250 / f)) {
      scale += std::log(w);
      d /= w;
      w = 1.0;
    }
    d *= f;
    w += d;
    if (i > k && d <= kEps * w) break;
  }
  return first + std::log(w) + scale;
}

// ln I_x(a, b) by the continued fraction, a, b > 1, lambda = (a + b) y - b.
double logBfrac(double a, double b, double x, double y, double lambda, double eps, bool& ok) {
  const double brc = logBrcomp(a, b, x, y);
  if (brc == -kInf) return -kInf;
  const double c = lambda + 1.0;
  const double c0 = b / a;
  const double c1 = 1.0 / a + 1.0;
  const double yp1 = y + 1.0;
  double n = 0.0;
  double p = 1.0;
  double s = a + 1.0;
  // The convergents start normalised (b_1 = 1), so that a huge lambda cannot
  // overflow the first step.
  double r = c1 / c;
  double an = 0.0;
  double bn = c1 / c;
  double anp1 = r;
  double bnp1 = 1.0;
  for (int it = 0; it < 100000; ++it) {
    n += 1.0;
    double t = n / a;
    const double w = n * (b - n) * x;
    double e = a / s;
    const double alpha = p * (p + c0) * e * e * (w * x);
    e = (t + 1.0) / (c1 + t + t);
    const double beta = n + w / s + e * (c + n * yp1);
    p = t + 1.0;
    s += 2.0;
    t = alpha * an + beta * anp1;
    an = anp1;
    anp1 = t;
    t = alpha * bn + beta * bnp1;
    bn = bnp1;
    bnp1 = t;
    const double r0 = r;
    r = anp1 / bnp1;
    if (std::fabs(r - r0) <= eps * r) return brc + std::log(r);
    an /= bnp1;
    bn /= bnp1;
    anp1 = r;
    bnp1 = 1.0;
  }
  ok = false;
  return brc + std::log(r);
}

// ln I_x(a, b) by the asymptotic expansion for a, b >= 100 near the peak,
// lambda = (a + b) y - b >= 0.
double logBasym(double a, double b, double lambda, double eps) {
  constexpr int kNum = 20;
  constexpr double e0 = math::kTwoOverSqrtPi;
  constexpr double e1 = 0.35355339059327376220;  // 2^(-3/2)
  std::array<double, kNum + 1> a0{};
  std::array<double, kNum + 1> b0{};
  std::array<double, kNum + 1> c{};
  std::array<double, kNum + 1> d{};

  const double f = a * rlog1(-lambda / a) + b * rlog1(lambda / b);
  const double t = -f;
  const double z0 = std::sqrt(f);
  const double z = 0.5 * (z0 / e1);
  const double z2 = f + f;
  double h = 0.0;
  double r0 = 0.0;
  double r1 = 0.0;
  double w0 = 0.0;
  if (a < b) {
    h = a / b;
    r0 = 1.0 / (1.0 + h);
    r1 = (b - a) / b;
    w0 = 1.0 / std::sqrt(a * (1.0 + h));
  } else {
    h = b / a;
    r0 = 1.0 / (1.0 + h);
    r1 = (b - a) / a;
    w0 = 1.0 / std::sqrt(b * (1.0 + h));
  }
  a0[0] = r1 * (2.0 / 3.0);
  c[0] = -0.5 * a0[0];
  d[0] = -c[0];
  double j0 = (0.5 / e0) * erfcx(z0);
  double j1 = e1;
  double sum = j0 + d[0] * w0 * j1;

  double s = 1.0;
  const double h2 = h * h;
  double hn = 1.0;
  double w = w0;
  double znm1 = z;
  double zn = z2;
  for (int n = 2; n <= kNum; n += 2) {
    hn *= h2;
    a0[n - 1] = 2.0 * r0 * (h * hn + 1.0) / (n + 2.0);
    const int np1 = n + 1;
    s += hn;
    a0[np1 - 1] = 2.0 * r1 * s / (n + 3.0);
    for (int i = n; i <= np1; ++i) {
      const double r = -0.5 * (i + 1.0);
      b0[0] = r * a0[0];
      for (int m = 2; m <= i; ++m) {
        double bsum = 0.0;
        for (int j = 1; j <= m - 1; ++j) bsum += (j * r - (m - j)) * a0[j - 1] * b0[m - j - 1];
        b0[m - 1] = r * a0[m - 1] + bsum / m;
      }
      c[i - 1] = b0[i - 1] / (i + 1.0);
      double dsum = 0.0;
      for (int j = 1; j <= i - 1; ++j) dsum += d[i - j - 1] * c[j - 1];
      d[i - 1] = -(dsum + c[i - 1]);
    }
    j0 = e1 * znm1 + (n - 1.0) * j0;
    j1 = e1 * zn + n * j1;
    znm1 *= z2;
    zn *= z2;
    w *= w0;
    const double t0 = d[n - 1] * w * j0;
    w *= w0;
    const double t1 = d[np1 - 1] * w * j1;
    sum += t0 + t1;
    if (std::fabs(t0) + std::fabs(t1) <= eps * sum) break;
  }
  return std::log(e0) + t - bcorr(a, b) + std::log(sum);
}

// Q(a, x)/r with r = e^-x x^a/Gamma(a) = exp(logR), for a <= 1.
double gratR(double a, double x, double logR) {
  if (a * x == 0.0) return x <= a ? std::exp(-logR) : 0.0;
  if (a == 0.5) {
    const double sx = std::sqrt(x);
    if (x < 0.25) return std::erfc(sx) * std::exp(-logR);
    return erfcx(sx) / sx * kSqrtPi;
  }
  if (x < 1.1) {
    // Taylor series for P(a, x)/x^a
    double an = 3.0;
    double c = x;
    double sum = x / (a + 3.0);
    const double tol = 0.1 * kEps / (a + 1.0);
    double t = 0.0;
    do {
      an += 1.0;
      c *= -(x / an);
      t = c / (a + an);
      sum += t;
    } while (std::fabs(t) > tol);
    const double j = a * x * ((sum / 6.0 - 0.5 / (a + 2.0)) * x + 1.0 / (a + 1.0));
    const double z = a * std::log(x);
    const double h = gam1(a);
    const double g = h + 1.0;
    if ((x >= 0.25 && a < x / 2.59) || z > -0.13394) {
      const double l = std::expm1(z);
      const double q = ((l + 1.0) * j - l) * g - h;
      return q <= 0.0 ? 0.0 : q * std::exp(-logR);
    }
    const double p = std::exp(z) * g * (1.0 - j);
    return (1.0 - p) * std::exp(-logR);
  }
  if (x > 1.0e4) {
    // Asymptotic series Q/r = (1/x) sum_k (a - 1)(a - 2)...(a - k)/x^k, whose
    // terms fall by at least k/x: a few terms, and no convergent to overflow.
    double term = 1.0 / x;
    double sum = term;
    for (int k = 1; k < 40; ++k) {
      term *= (a - k) / x;
      sum += term;
      if (std::fabs(term) <= kEps * 0.01 * std::fabs(sum)) break;
    }
    return sum;
  }
  // Continued fraction, its convergents rescaled to stay in range.
  double a2nm1 = 1.0;
  double a2n = 1.0;
  double b2nm1 = x;
  double b2n = x + (1.0 - a);
  double c = 1.0;
  double am0 = 0.0;
  double an0 = 0.0;
  do {
    a2nm1 = x * a2n + c * a2nm1;
    b2nm1 = x * b2n + c * b2nm1;
    am0 = a2nm1 / b2nm1;
    c += 1.0;
    const double ca = c - a;
    a2n = a2nm1 + ca * a2n;
    b2n = b2nm1 + ca * b2n;
    an0 = a2n / b2n;
    if (std::fabs(b2n) > 1.0e200) {
      a2nm1 *= 1.0e-200;
      b2nm1 *= 1.0e-200;
      a2n *= 1.0e-200;
      b2n *= 1.0e-200;
    }
  } while (std::fabs(an0 - am0) >= kEps * an0 && c < 1.0e5);
  return an0;
}

// ln(e^logW + I_x(a, b)) by the expansion in the incomplete gamma ratio, for
// a >= 15 and b <= 1. ok turns false where the expansion cannot be formed.
double logBgrat(double a, double b, double x, double y, double logW, bool& ok) {
  const double bm1 = b - 1.0;
  const double nu = a + 0.5 * bm1;
  const double lnx = y > 0.375 ? std::log(x) : std::log1p(-y);
  const double z = -nu * lnx;
  if (b * z == 0.0) {
    ok = false;
    return logW;
  }
  // r = e^-z z^b/Gamma(b); u takes out the factor Gamma(a + b)/(Gamma(a) nu^b)
  const double logR = std::log(b) - DLNGAM(1.0 + b) + b * std::log(z) + nu * lnx;
  const double logU = logR + logGammaRatio(b, a) - b * std::log(nu);
  const double l = logW == -kInf ? 0.0 : std::exp(logW - logU);
  const double qr = gratR(b, z, logR);
  const double v = 0.25 / (nu * nu);
  const double t2 = 0.25 * lnx * lnx;
  double j = qr;
  double sum = j;
  double t = 1.0;
  double cn = 1.0;
  double n2 = 0.0;
  std::array<double, 30> c{};
  std::array<double, 30> d{};
  for (int n = 1; n <= 30; ++n) {
    const double bp2n = b + n2;
    j = (bp2n * (bp2n + 1.0) * j + (z + bp2n + 1.0) * t) * v;
    n2 += 2.0;
    t *= t2;
    cn /= n2 * (n2 + 1.0);
    c[n - 1] = cn;
    double s = 0.0;
    if (n > 1) {
      double coef = b - n;
      for (int i = 1; i <= n - 1; ++i) {
        s += coef * c[i - 1] * d[n - 1 - i];
        coef += b;
      }
    }
    d[n - 1] = bm1 * cn + s / n;
    const double dj = d[n - 1] * j;
    sum += dj;
    if (sum <= 0.0) {
      ok = false;
      return logW;
    }
    if (std::fabs(dj) <= 15.0 * kEps * (sum + l)) break;
  }
  return logAddExp(logW, logU + std::log(sum));
}

}  // namespace

double reciprocalGammaSlope(double t) {
  // 1/Gamma(z) = sum_(k>=1) c_k z^k, so (1/Gamma(1 + t) - 1)/t = sum_(k>=2) c_k t^(k-2).
  static constexpr std::array<double, 18> c = {
      0.57721566490153286061,    -0.65587807152025388108,     -0.042002635034095235529,
      0.1665386113822914895,     -0.042197734555544336748,    -0.0096219715278769735621,
      0.0072189432466630995424,  -0.0011651675918590651121,   -0.00021524167411495097282,
      0.00012805028238811618615, -0.000020134854780788238656, -1.2504934821426706573e-6,
      1.1330272319816958824e-6,  -2.0563384169776071035e-7,   6.1160951044814158179e-9,
      5.0020076444692229301e-9,  -1.1812745704870201446e-9,   1.0434267116911005105e-10};
  double s = 0.0;
  for (auto it = c.rbegin(); it != c.rend(); ++it) s = s * t + *it;
  return s;
}

bool logBetaLowerByFraction(double x, double a, double b, double& lower) {
  // Wherever it settles within its steps: no shape so small that a tail near
  // 1 sits next to x = 0 or 1, and none in the thousands. (Below a shape of 1
  // the tail sums run to hundreds of terms; above, they take several
  // logarithms and exponentials more than its prefactor.)
  const double small = std::min(a, b);
  if (!(x > 0.0 && x < 1.0 && small >= 0.05 && std::max(a, b) <= 1000.0)) return false;
  // The fraction converges fast below about the mean; above, the lower tail
  // is the complement of the other one, taken only where that one is at most
  // 3/4, so that ln(1 - it) keeps its digits.
  const bool swapped = x > (a + 1.0) / (a + b + 2.0);
  const double x0 = swapped ? 0.5 - x + 0.5 : x;
  const double y0 = swapped ? x : 0.5 - x + 0.5;
  const double a0 = swapped ? b : a;
  const double b0 = swapped ? a : b;
  // The fraction for I_x0(a0, b0) = (prefactor/a0) / K, K = 1 + d1/(1 + d2/(1 + ...)),
  // by the forward recurrence of its convergents A/B: an fma per step on the
  // path from one step to the next, where Lentz's method has two divisions
  // (a simulation spends most of a Student-t or Beta Z-to-V call here). The
  // convergents are rescaled before they can overflow or underflow; the test
  // is Lentz's, |K(2m+1)/K(2m) - 1| <= 4e-16, without dividing.
  const double qab = a0 + b0;
  const double qap = a0 + 1.0;
  const double qam = a0 - 1.0;
  double aPrev = 1.0;  // convergent 0 of K
  double bPrev = 1.0;
  double aCur = 1.0 - qab * x0 / qap;  // convergent 1
  double bCur = 1.0;
  bool settled = false;
  for (int m = 1; m <= kFractionSteps; ++m) {
    const double m2 = 2.0 * m;
    const double even = m * (b0 - m) * x0 / ((qam + m2) * (a0 + m2));
    const double odd = -(a0 + m) * (qab + m) * x0 / ((a0 + m2) * (qap + m2));
    const double aEven = aCur + even * aPrev;
    const double bEven = bCur + even * bPrev;
    aCur = aEven + odd * aCur;
    bCur = bEven + odd * bCur;
    aPrev = aEven;
    bPrev = bEven;
    if (std::fabs(aCur * bPrev - aPrev * bCur) <= 4e-16 * std::fabs(aCur * bPrev)) {
      settled = true;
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
  const double h = bCur / aCur;
  if (!settled || !(h > 0.0 && h < kInf)) return false;
  const double t = logBrcomp(a0, b0, x0, y0) + std::log(h / a0);
  if (!(t <= 0.0) || (swapped && t > std::log(0.75))) return false;
  lower = swapped ? logOneMinusExp(t) : t;
  return true;
}

LogBetaTails logBetaTails(double x, double a, double b) {
  LogBetaTails r;
  const double y = 0.5 - x + 0.5;
  if (x == 0.0) {
    r.lower = -kInf;
    r.upper = 0.0;
    return r;
  }
  if (y == 0.0) {
    r.lower = 0.0;
    r.upper = -kInf;
    return r;
  }
  if (std::max(a, b) < kEps * 1.0e-3) {
    // Both parameters negligible: the mass sits at 0 and 1 in the ratio b : a.
    r.lower = std::log(b / (a + b));
    r.upper = std::log(a / (a + b));
    return r;
  }

  bool swapped = false;
  double a0 = a;
  double b0 = b;
  double x0 = x;
  double y0 = y;
  auto swap = [&] {
    swapped = true;
    a0 = b;
    b0 = a;
    x0 = y;
    y0 = x;
  };
  // w: ln I_x0(a0, b0); w1: ln(1 - I_x0(a0, b0)); the one not computed
  // follows from the other.
  double w = std::numeric_limits<double>::quiet_NaN();
  double w1 = std::numeric_limits<double>::quiet_NaN();
  bool ok = true;

  if (std::min(a, b) <= 1.0) {
    if (x > 0.5) swap();
    if (b0 < std::min(kEps, kEps * a0)) {
      w = logFpser(a0, b0, x0);
    } else if (a0 < std::min(kEps, kEps * b0) && b0 * x0 <= 1.0) {
      w1 = std::log(apser(a0, b0, x0));
    } else if (std::max(a0, b0) > 1.0) {
      if (b0 <= 1.0) {
        w = logBpser(a0, b0, x0, ok);
      } else if (x0 >= 0.29) {
        w1 = logBpser(b0, a0, y0, ok);
      } else if (x0 < 0.1 && std::pow(x0 * b0, a0) <= 0.7) {
        w = logBpser(a0, b0, x0, ok);
      } else if (b0 > 15.0) {
        w1 = logBgrat(b0, a0, y0, x0, -kInf, ok);
      } else {
        w1 = logBgrat(b0 + 20.0, a0, y0, x0, logBup(b0, a0, y0, x0, 20), ok);
      }
    } else if (a0 >= std::min(0.2, b0) || std::pow(x0, a0) <= 0.9) {
      w = logBpser(a0, b0, x0, ok);
    } else if (x0 >= 0.3) {
      w1 = logBpser(b0, a0, y0, ok);
    } else {
      w1 = logBgrat(b0 + 20.0, a0, y0, x0, logBup(b0, a0, y0, x0, 20), ok);
    }
  } else {
    // Both above 1: lambda >= 0 puts x0 below the peak, where I_x0 is the
    // smaller tail.
    double lambda = peakDistance(a, b, x, y);
    if (lambda < 0.0) {
      lambda = -lambda;
      swap();
    }
    if (b0 < 40.0) {
      if (b0 * x0 <= 0.7) {
        w = logBpser(a0, b0, x0, ok);
      } else {
        // Split b0 into its fractional part bf and n whole steps:
        // I_x0(a0, b0) = I_x0(a0, bf) + (I_y0(bf, a0) - I_y0(bf + n, a0)).
        int n = static_cast<int>(b0);
        double bf = b0 - n;
        if (bf == 0.0) {
          --n;
          bf = 1.0;
        }
        const double steps = logBup(bf, a0, y0, x0, n);
        if (x0 <= 0.7) {
          w = logAddExp(steps, logBpser(a0, bf, x0, ok));
        } else if (a0 <= 15.0) {
          const double more = logAddExp(steps, logBup(a0, bf, x0, y0, 20));
          w = logBgrat(a0 + 20.0, bf, x0, y0, more, ok);
        } else {
          w = logBgrat(a0, bf, x0, y0, steps, ok);
        }
      }
    } else if ((a0 > b0 && (b0 <= 100.0 || lambda > 0.03 * b0)) ||
               (a0 <= b0 && (a0 <= 100.0 || lambda > 0.03 * a0))) {
      w = logBfrac(a0, b0, x0, y0, lambda, 15.0 * kEps, ok);
    } else {
      w = logBasym(a0, b0, lambda, 100.0 * kEps);
    }
  }
  if (std::isnan(w)) {
    w = logOneMinusExp(w1);
  } else {
    w1 = logOneMinusExp(w);
  }
  r.lower = swapped ? w1 : w;
  r.upper = swapped ? w : w1;
  r.accurate = ok && !std::isnan(w) && !std::isnan(w1);
  return r;
}

}  // namespace kestra::detail
