// The crack-growth functions of the "Examples" sublibrary: fatigue growth of a
// centred crack in a panel by the Paris law, stress ranges Weibull
// distributed. "Cent-Crk-Wbl" integrates the crack function itself (Romberg),
// "Cent-Ck2-Wbl" takes the integral as an argument, "CrFu-Crk-Wbl" is the
// crack function with its derivatives.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "numerics/special_functions/status_functions.hpp"
#include "plugin/function_tables.hpp"

namespace evaldl {
namespace {

constexpr std::array<ArgumentText, 12> kCrackArgs{{
    {"Init-crack", "Initial crack size"},
    {"Final-crack", "Final crack size"},
    {"Initial-time", "Initial time"},
    {"Final-time", "Final time"},
    {"V0", "V0: Number of cycles per time unit"},
    {"LnC", "LnC: material parameter"},
    {"m", "m: material parameter"},
    {"LnA", "LnA: Weibull stress parameter"},
    {"1overB", "1/B: Weibull stress parameter"},
    {"Width", "Width of panel"},
    {"Y1", "Y1: First geometry function parameter"},
    {"Y2", "Y2: Second geometry function parameter"},
}};
constexpr std::array<ArgumentText, 8> kGivenArgs{{
    {"Initial-time", "Initial time"},
    {"Final-time", "Final time"},
    {"V0", "V0: Number of cycles per time unit"},
    {"LnC", "LnC: material parameter"},
    {"m", "m: material parameter"},
    {"LnA", "LnA: Weibull stress parameter"},
    {"1overB", "1/B: Weibull stress parameter"},
    {"Integral", "Integral"},
}};
constexpr std::array<ArgumentText, 5> kFunctionArgs{{
    {"Crack-Length", "Crack length"},
    {"m", "m: material parameter"},
    {"Width", "Width of panel"},
    {"Y1", "Y1: First geometry function parameter"},
    {"Y2", "Y2: Second geometry function parameter"},
}};

const FunctionTable kCrack{"Cent-Crk-Wbl", "Centered Crack, Weibull Stress", 1, 1, kCrackArgs, {}, 12, 40};
const FunctionTable kGiven{"Cent-Ck2-Wbl", "Centered Crack, Weibull Stress", 1, 1, kGivenArgs, {}, 12, 40};
const FunctionTable kFunction{
    "CrFu-Crk-Wbl", "Crack function. Centered Crack, Weibull Stress", 1, 1, kFunctionArgs, {}, 12, 40};

// The last evaluation of "Cent-Crk-Wbl": its arguments and damage term.
struct CrackCache {
  std::array<double, 12> args{};
  double damage = 0;
};
CrackCache g_crackCache;

// The damage term D = K·(t1 - t0)·V0 with K = e^LnC·(e^LnA)^m·Gamma(1 + m·B1)
// over its seven parameters (t0, t1, V0, LnC, m, LnA, B1), with psi(1 + m·B1)
// for the derivatives.
struct Damage {
  std::array<double, 7> p{};
  double k = 0;  // D per unit of (t1 - t0)·V0
  double d = 0;
  double psi = 0;

  // False when Gamma or psi has no value at 1 + m·B1.
  bool compute(const double* params, bool withPsi) {
    std::copy(params, params + 7, p.begin());
    const double m = p[4];
    const double b1 = p[6];
    int status = 0;
    const double g = kestra::SVGAMMST(1 + m * b1, status);
    if (status != 0 && status != 4) return false;
    k = std::exp(p[3]) * std::pow(std::exp(p[5]), m) * g;
    d = k * (p[1] - p[0]) * p[2];
    if (withPsi) {
      psi = kestra::SVPSIST(1 + m * b1, status);
      if (status != 0) return false;
    }
    return true;
  }

  // The derivative of -D by parameter I (0-based). The time and rate
  // derivatives are formed with K, so that t1 = t0 or V0 = 0 divides nothing.
  double minusDerivative(int i) const {
    const double m = p[4];
    switch (i) {
      case 0:
        return k * p[2];
      case 1:
        return -k * p[2];
      case 2:
        return -k * (p[1] - p[0]);
      case 3:
        return -d;
      case 4:
        return -d * (p[5] + p[6] * psi);
      case 5:
        return -m * d;
      default:
        return -d * m * psi;
    }
  }
};

// Stores derivative G of list place J (one coordinate); false (flag set) when
// it is not a number.
bool storeDerivative(const Query& q, const FunctionTable& t, int j, double g) {
  q.d1[static_cast<std::size_t>(q.ncoord) * static_cast<std::size_t>(j)] = g;
  return finiteValue(q, t, 0, g);
}

// The integrand f(a) = F(a)^(-m), F(a) = exp(Y1·(a/W)^Y2)·sqrt(pi·a), and its
// derivatives by the parameters; P holds the mode, m, W, Y1, Y2 (mode 1 f,
// 2 by m, 3 by W, 4 by Y1, 5 by Y2, any other 0).
double CRKINT(double a, std::span<const double, 5> p) {
  const double mode = std::round(p[0]);  // halves away from zero
  const double m = p[1];
  const double w = p[2];
  const double y1 = p[3];
  const double y2 = p[4];
  const double r = std::pow(a / w, y2);
  const double lnF = y1 * r + 0.5 * std::log(std::numbers::pi * a);
  const double f = std::exp(-m * lnF);
  if (mode == 1) return f;
  if (mode == 2) return -lnF * f;
  if (mode == 3) return m * y1 * y2 / w * r * f;
  if (mode == 4) return -m * r * f;
  if (mode == 5) return -m * y1 * std::log(a / w) * r * f;
  return 0;
}

// df/da, which the integrand has no mode for.
double crackFunctionByLength(double a, double m, double w, double y1, double y2) {
  const double r = std::pow(a / w, y2);
  const std::array<double, 5> p{1, m, w, y1, y2};
  return -m * CRKINT(a, p) * (y1 * y2 * r + 0.5) / a;
}

// Romberg integration of g over [a, b] with extrapolated trapezoid (T) and
// midpoint (U) columns; at most 10 refinements, relative estimate 1e-5.
double rombergIntegral(const std::function<double(double)>& g, double a, double b) {
  // T(1..11): extrapolated trapezoid values, U(1..10): extrapolated midpoint
  // values; index 0 unused so that the columns keep their numbers.
  std::array<double, 12> t{};
  std::array<double, 12> u{};
  double h = b - a;
  t[1] = h / 2 * (g(a) + g(b));
  int best = 1;
  for (int k = 0; k <= 9; ++k) {
    double sum = 0;
    const long points = 1L << k;
    for (long i = 0; i < points; ++i) sum += g(a + h / 2 + static_cast<double>(i) * h);
    double v = h * sum;
    double four = 1;
    for (int j = 1; j <= k; ++j) {
      four *= 4;
      const double old = u[static_cast<std::size_t>(j)];
      u[static_cast<std::size_t>(j)] = v;
      v = v + (v - old) / (four - 1);
    }
    u[static_cast<std::size_t>(k + 1)] = v;
    const double lastBefore = t[static_cast<std::size_t>(k + 1)];
    double emin = 1;
    best = 1;
    for (int j = 1; j <= k + 1; ++j) {
      const auto sj = static_cast<std::size_t>(j);
      const double old = t[sj];
      t[sj] = (old + u[sj]) / 2;
      if (std::fabs(t[sj]) >= 1e-30) {
        const double e = std::fabs((old - u[sj]) / 2 / t[sj]);
        if (e <= emin) {  // a later column wins a tie
          emin = e;
          best = j;
        }
      }
    }
    if (best == k + 1) best = k + 2;
    const double lastAfter = t[static_cast<std::size_t>(k + 1)];
    t[static_cast<std::size_t>(k + 2)] = lastAfter + (lastAfter - lastBefore) / (four * 4 - 1);
    if (emin <= 1e-5) break;
    h /= 2;
  }
  return t[static_cast<std::size_t>(best)];
}

}  // namespace

void crackGrowth(const Query& q) {
  const FunctionTable& t = kCrack;
  if (answerFromTable(q, t)) return;
  const bool value = q.code == "FUNCVAL";
  if (!value && q.code != "DFUNC") return;
  if (!argumentsPresent(q, t)) return;
  q.flags[0] = 0;
  std::array<double, 12> x{};
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = q.args[i];
  const double m = x[6];
  const double w = x[9];
  const double y1 = x[10];
  const double y2 = x[11];
  auto integral = [&](int mode) {
    const std::array<double, 5> p{static_cast<double>(mode), m, w, y1, y2};
    return rombergIntegral([&](double a) { return CRKINT(a, p); }, x[0], x[1]);
  };
  Damage dm;
  if (!dm.compute(&x[2], !value)) return fail(q, t, 0, "Gamma or psi of 1 + m/B has no value");
  if (value || x != g_crackCache.args) {
    const double v = integral(1) - dm.d;
    if (!finiteValue(q, t, 0, v)) return;
    q.values[0] = v;
    g_crackCache.args = x;
    g_crackCache.damage = dm.d;
  }
  if (value) return;
  // The arguments are those of the cached evaluation now, so its D serves.
  dm.d = g_crackCache.damage;
  const std::array<double, 5> p1{1, m, w, y1, y2};
  for (int j = 0; j < q.n1; ++j) {
    const int a = q.list1[j];
    double g = 0;
    if (a == 1) {
      g = -CRKINT(x[0], p1);
    } else if (a == 2) {
      g = CRKINT(x[1], p1);
    } else if (a == 7) {
      g = integral(2) + dm.minusDerivative(4);
    } else if (a >= 3 && a <= 9) {
      g = dm.minusDerivative(a - 3);
    } else if (a >= 10 && a <= 12) {
      g = integral(a - 7);  // by W, Y1, Y2: modes 3 to 5
    } else {
      continue;  // no such argument: the derivative stays as passed
    }
    if (!storeDerivative(q, t, j, g)) return;
  }
}

void crackGrowthGiven(const Query& q) {
  const FunctionTable& t = kGiven;
  if (answerFromTable(q, t)) return;
  const bool value = q.code == "FUNCVAL";
  if (!value && q.code != "DFUNC") return;
  if (!argumentsPresent(q, t)) return;
  q.flags[0] = 0;
  const double* x = q.args;
  Damage dm;
  if (!dm.compute(x, !value)) return fail(q, t, 0, "Gamma or psi of 1 + m/B has no value");
  const double v = x[7] - dm.d;
  if (!finiteValue(q, t, 0, v)) return;
  // Only a derivative by the integral alone leaves the value as passed.
  bool onlyIntegral = !value;
  for (int j = 0; j < q.n1 && !value; ++j) onlyIntegral = onlyIntegral && q.list1[j] == 8;
  if (!onlyIntegral) q.values[0] = v;
  if (value) return;
  for (int j = 0; j < q.n1; ++j) {
    const int a = q.list1[j];
    if (a < 1 || a > 8) continue;
    if (!storeDerivative(q, t, j, a == 8 ? 1.0 : dm.minusDerivative(a - 1))) return;
  }
}

void crackFunction(const Query& q) {
  const FunctionTable& t = kFunction;
  if (answerFromTable(q, t)) return;
  const bool value = q.code == "FUNCVAL";
  if (!value && q.code != "DFUNC") return;
  if (!argumentsPresent(q, t)) return;
  q.flags[0] = 0;
  const double* x = q.args;
  if (value) {
    const std::array<double, 5> p{1, x[1], x[2], x[3], x[4]};
    const double v = CRKINT(x[0], p);
    if (finiteValue(q, t, 0, v)) q.values[0] = v;
    return;
  }
  for (int j = 0; j < q.n1; ++j) {
    const int a = q.list1[j];
    // By the crack length the true derivative; by the parameters the modes of
    // the integrand; any other argument number: 0.
    const std::array<double, 5> p{static_cast<double>(a), x[1], x[2], x[3], x[4]};
    const double g = a == 1 ? crackFunctionByLength(x[0], x[1], x[2], x[3], x[4]) : CRKINT(x[0], p);
    if (!storeDerivative(q, t, j, g)) return;
  }
}

}  // namespace evaldl
