// The standard normal distribution carried as natural logarithms, for probabilities far below the
// range of the doubles (beta = 40 gives about 1e-350) and for probabilities so close to 1 that only
// their complement matters.
#include "analysis/evaluation/normal_log_probability.hpp"

#include <algorithm>
#include <cmath>

#include "work_areas/numeric_limits.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {

namespace {

// The five coefficients of Abramowitz and Stegun 26.2.17 and its p.
constexpr double kAsP = 0.2316419;
constexpr double kAsB[5] = {0.31938153, -0.356563782, 1.781477937, -1.821255978, 1.330274429};
// ln 0.5 as the fold of YLNPIN compares it.
constexpr double kLnHalf = -0.6931471805599;

double nlLimit(MCHCON::Index k) { return Mchcon()[k]; }

}  // namespace

double YLNPHI(double x, int selector) {
  const double sqrtLarge = nlLimit(MCHCON::SQRT_LARGE);
  if (std::fabs(x) > sqrtLarge) return x < 0.0 ? -0.5 * nlLimit(MCHCON::LARGE) : 0.0;
  if (selector < 2) return YLNPHA(x);
  // The accurate function of the distribution library: erfc in the body, the
  // Mills ratio's continued fraction in the far lower tail.
  return DISVLP(x);
}

double YPHIAC(double x) {
  if (x <= -nlLimit(MCHCON::NORMAL_CUTOFF)) return 0.0;
  if (std::fabs(x) < nlLimit(MCHCON::EPS)) return 0.5;
  if (x > 7.5) return 1.0;
  double density = 0.0;
  double probability = 0.0;
  int status = 0;
  DISSND(DISSND_DISTRIBUTION, x, density, probability, status);
  return probability;
}

double YLNPHA(double x) {
  const double t = 1.0 / (1.0 + kAsP * std::fabs(x));
  const double s = t * (kAsB[0] + t * (kAsB[1] + t * (kAsB[2] + t * (kAsB[3] + t * kAsB[4]))));
  const double l = std::log(s) + nlLimit(MCHCON::LN_NORMAL_DENSITY) - 0.5 * x * x;
  if (x <= 0.0) return l;
  return l < nlLimit(MCHCON::LN_SMALL) ? 0.0 : YLN1MX(std::exp(l));
}

double YLNDPA(double x) {
  const double a = std::fabs(x);
  const double t = 1.0 / (1.0 + kAsP * a);
  // d/da of phi(a) sum b_k t^k, with dt/da = -p t^2, is -phi(a) times this sum.
  double sum = 0.0;
  double tk = 1.0;
  for (int k = 1; k <= 5; ++k) {
    tk *= t;
    sum += kAsB[k - 1] * tk * (a + k * kAsP * t);
  }
  return std::log(sum) + nlLimit(MCHCON::LN_NORMAL_DENSITY) - 0.5 * a * a;
}

double YLNQPD(double x, int selector) {
  if (selector == 1) return YLNDPA(x);
  return nlLimit(MCHCON::LN_NORMAL_DENSITY) - 0.5 * x * x;
}

double YLNPIS(double l) {
  const double s = std::sqrt(-2.0 * l);
  return (2.515517 + 0.802853 * s + 0.010328 * s * s) /
             (1.0 + 1.432788 * s + 0.189269 * s * s + 0.001308 * s * s * s) -
         s;
}

double YLNPIN(double a, int selector) {
  const double large = nlLimit(MCHCON::LARGE);
  const double small = nlLimit(MCHCON::SMALL);
  if (a < -0.5 * large) return -nlLimit(MCHCON::SQRT_LARGE);
  // A probability of 1 is treated as just below 1.
  if (a >= -2.0 * small) a = -small;
  double l = a;
  const bool folded = a > kLnHalf;
  if (folded) {
    int flag = 0;
    double w = YEXPCM(a, flag);
    if (flag == 0) w = 1.0 - w;
    l = std::log(w);
  }
  double x = YLNPIS(l);
  // Newton steps on sqrt(-ln PHI), nearly linear in x in the lower tail, with
  // a backward-difference slope.
  const double target = std::sqrt(-l);
  const double scale = std::max(1.0, std::fabs(x));
  const double h = nlLimit(MCHCON::EPS_1_3) * scale;
  for (int step = 1; step <= 4; ++step) {
    const double g1 = std::sqrt(-YLNPHI(x, selector));
    const double g2 = std::sqrt(-YLNPHI(x - h, selector));
    const double d = (g1 - g2) / h;
    if (d == 0.0) break;
    const double next = x + (target - g1) / d;
    if (std::fabs(next - x) / scale <= nlLimit(MCHCON::EPS_0_8)) break;
    x = next;
  }
  return folded ? -x : x;
}

double YEXPCM(double a, int& flag) {
  if (std::fabs(a) > 0.4) {
    flag = 0;
    return YEXPSF(a);
  }
  flag = 1;
  if (a == 0.0) return 0.0;
  const double floor = nlLimit(MCHCON::SMALL) / std::fabs(a);
  double term = 1.0;
  double sum = 0.0;
  for (int k = 1; k <= 20; ++k) {
    if (std::fabs(term) < floor) term = 0.0;
    term *= a / k;
    const double next = sum + term;
    if (next == sum) break;
    sum = next;
  }
  return -sum;
}

double YEXPSF(double a) {
  if (a < nlLimit(MCHCON::LN_SMALL)) return 0.0;
  return std::exp(std::min(a, nlLimit(MCHCON::LN_LARGE)));
}

double YLN1MX(double x) {
  if (std::fabs(x) >= 0.1) return std::log(1.0 - x);
  if (x == 0.0) return 0.0;
  const double floor = nlLimit(MCHCON::SMALL) / std::fabs(x);
  double power = 1.0;
  double sum = 0.0;
  for (int k = 1; k <= 100; ++k) {
    if (std::fabs(power) < floor) power = 0.0;
    power *= x;
    const double next = sum + power / k;
    if (next == sum) break;
    sum = next;
  }
  return -sum;
}

double YLNSUM(double a, double b, double sa, double sb, double& sign) {
  const double large = nlLimit(MCHCON::LARGE);
  if (a == b && sa != sb) {
    sign = 1.0;
    return -large;
  }
  const double m = b > a ? b : a;
  sign = b > a ? sb : sa;
  const double d = m - (b > a ? a : b);
  const double r = sa * sb;
  if (d >= nlLimit(MCHCON::LN_LARGE)) return m;
  int flag = 0;
  const double w = YEXPCM(-d, flag);
  if (flag == 0) return m + YLN1MX(-r * w);
  if (r == 1.0) return m + std::log(2.0 - w);
  return w > 0.0 ? m + std::log(w) : -large;
}

}  // namespace kestra
