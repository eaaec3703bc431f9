// The calculator's built-in constants, functions and procedure, the special
// functions they use and the random generator. The calculator keeps its own
// approximations (Abramowitz and Stegun's polynomials), apart from the
// numerical library's, so that a calculator text gives the same numbers in
// every version of the program.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "ui/calculator/calculator_internal.hpp"
#include "ui/calculator/calculator_machine.hpp"

namespace kestra {

namespace {

struct CalcBuiltinState {
  bool installed = false;
  // Density cut-off sqrt(2 ln(0.1 h)), h the error value (infinite here, so
  // the cut-off never applies), and sqrt(2 pi).
  double xmax = std::sqrt(2.0 * std::log(0.1 * HUGE_VAL));
  double sqrt2pi = std::sqrt(4.0 * std::asin(1.0));
  // The random generator's three words.
  std::uint32_t a = 0, b = 0, c = 0;
};

CalcBuiltinState& calcBuiltins() {
  static CalcBuiltinState state;
  return state;
}

// The count check of most built-ins: error 1000 unless there are n
// arguments.
bool calcCountIs(std::span<const double> arguments, std::size_t n, int& error) {
  error = arguments.size() == n ? 0 : CALC_ILLEGAL_ARGUMENT_COUNT;
  return error == 0;
}

double calcFailed(int& error, int code) {
  error = code;
  return CalcErrorValue();
}

// The standard normal density with the cut-off.
double calcStdNormDens(double x) {
  const CalcBuiltinState& s = calcBuiltins();
  if (std::fabs(x) > s.xmax) return 0.0;
  return std::exp(-x * x / 2.0) / s.sqrt2pi;
}

// Continued fraction b0 + a1/(b1 + a2/(b2 + ...)) by the modified Lentz
// method: no partial denominator can be exactly zero, which the plain
// three-term recurrence meets for ingamma(a, a - 1).
template <typename Terms>
double calcContinuedFraction(double b0, Terms terms, double tolerance, int maxTerms) {
  const double h = CalcErrorValue();
  constexpr double kTiny = 1e-300;
  if (b0 == h) return h;
  double f = b0 == 0.0 ? kTiny : b0;
  double c = f;
  double d = 0.0;
  for (int i = 1; i <= maxTerms; ++i) {
    double ai = 0.0, bi = 0.0;
    terms(i, ai, bi);
    if (ai == h || bi == h || !std::isfinite(ai) || !std::isfinite(bi)) return h;
    d = bi + ai * d;
    if (d == 0.0) d = kTiny;
    c = bi + ai / c;
    if (c == 0.0) c = kTiny;
    d = 1.0 / d;
    const double previous = f;
    f *= c * d;
    if (!std::isfinite(f)) return h;
    const double change = f == 0.0 ? std::fabs(f - previous) : std::fabs((f - previous) / f);
    if (change <= tolerance) return f;
  }
  return h;
}

// ---- The built-in routines -------------------------------------------------

double calcAbs(std::span<const double> x, int& e) {
  return calcCountIs(x, 1, e) ? std::fabs(x[0]) : CalcErrorValue();
}

double calcAcos(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 1, e)) return CalcErrorValue();
  if (x[0] < -1.0 || x[0] > 1.0) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  return std::acos(x[0]);
}

double calcAsin(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 1, e)) return CalcErrorValue();
  if (x[0] < -1.0 || x[0] > 1.0) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  return std::asin(x[0]);
}

double calcAtan(std::span<const double> x, int& e) {
  return calcCountIs(x, 1, e) ? std::atan(x[0]) : CalcErrorValue();
}
double calcCos(std::span<const double> x, int& e) {
  return calcCountIs(x, 1, e) ? std::cos(x[0]) : CalcErrorValue();
}
double calcExp(std::span<const double> x, int& e) {
  return calcCountIs(x, 1, e) ? std::exp(x[0]) : CalcErrorValue();
}

double calcFrac(std::span<const double> x, int& e) {
  return calcCountIs(x, 1, e) ? x[0] - std::floor(x[0]) : CalcErrorValue();
}

double calcGammaBuiltin(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 1, e)) return CalcErrorValue();
  if (x[0] < 0.0) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  const double r = CalcGamma(x[0]);
  if (r == CalcErrorValue()) return calcFailed(e, CALC_CANNOT_CALCULATE);
  return r;
}

double calcInGammaBuiltin(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 2, e)) return CalcErrorValue();
  // A negative x has no real value in general (x to the power a): refused
  // like a negative a.
  if (x[0] < 0.0 || x[1] < 0.0) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  const double r = CalcInGamma(x[0], x[1]);
  if (r == CalcErrorValue()) return calcFailed(e, CALC_CANNOT_CALCULATE);
  return r;
}

double calcInt(std::span<const double> x, int& e) {
  return calcCountIs(x, 1, e) ? std::trunc(x[0]) : CalcErrorValue();
}

double calcIrnd(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 1, e)) return CalcErrorValue();
  // Whole numbers as doubles: an argument beyond the integer range does not
  // overflow a conversion.
  const double m = std::trunc(x[0]);
  if (!(m >= 1.0)) return -1.0;
  return std::floor(TsCalcUniform() * m) + 1.0;
}

double calcLog(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 1, e)) return CalcErrorValue();
  if (x[0] <= 0.0) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  return std::log(x[0]);
}

double calcLog10(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 1, e)) return CalcErrorValue();
  if (x[0] <= 0.0) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  return std::log10(x[0]);
}

double calcMax(std::span<const double> x, int& e) {
  e = 0;
  if (x.empty()) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_COUNT);
  double r = x[0];
  for (double v : x)
    if (v > r) r = v;
  return r;
}

double calcMin(std::span<const double> x, int& e) {
  e = 0;
  if (x.empty()) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_COUNT);
  double r = x[0];
  for (double v : x)
    if (v < r) r = v;
  return r;
}

double calcMod(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 2, e)) return CalcErrorValue();
  if (x[1] == 0.0) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  return x[0] - std::trunc(x[0] / x[1]) * x[1];
}

double calcNormalDens(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 3, e)) return CalcErrorValue();
  if (!(x[2] > 0.0)) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  return calcStdNormDens((x[0] - x[1]) / x[2]) / x[2];
}

double calcNormalDist(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 3, e)) return CalcErrorValue();
  if (!(x[2] > 0.0)) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  return CalcStdNormDist((x[0] - x[1]) / x[2]);
}

double calcNormalInv(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 3, e)) return CalcErrorValue();
  if (!(x[2] > 0.0) || !(x[0] > 0.0 && x[0] < 1.0)) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  return x[1] + x[2] * CalcStdNormInv(x[0]);
}

double calcRand(std::span<const double> x, int& e) {
  return calcCountIs(x, 0, e) ? TsCalcUniform() : CalcErrorValue();
}
double calcSin(std::span<const double> x, int& e) {
  return calcCountIs(x, 1, e) ? std::sin(x[0]) : CalcErrorValue();
}

double calcStdNormDensBuiltin(std::span<const double> x, int& e) {
  return calcCountIs(x, 1, e) ? calcStdNormDens(x[0]) : CalcErrorValue();
}

double calcStdNormDistBuiltin(std::span<const double> x, int& e) {
  return calcCountIs(x, 1, e) ? CalcStdNormDist(x[0]) : CalcErrorValue();
}

double calcStdNormInvBuiltin(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 1, e)) return CalcErrorValue();
  if (!(x[0] > 0.0 && x[0] < 1.0)) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  return CalcStdNormInv(x[0]);
}

double calcSqrt(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 1, e)) return CalcErrorValue();
  if (x[0] < 0.0) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  return std::sqrt(x[0]);
}

double calcTan(std::span<const double> x, int& e) {
  return calcCountIs(x, 1, e) ? std::tan(x[0]) : CalcErrorValue();
}

double calcSetSeed(std::span<const double> x, int& e) {
  if (!calcCountIs(x, 1, e)) return CalcErrorValue();
  const double seed = std::trunc(x[0]);
  // A seed must be an integer; beyond the integer range the conversion would
  // be undefined, so such a seed is refused.
  if (!(seed >= -2147483648.0 && seed <= 2147483647.0)) return calcFailed(e, CALC_ILLEGAL_ARGUMENT_VALUE);
  TsCalcSeed(static_cast<unsigned int>(static_cast<int>(seed)));
  return 0.0;
}

struct CalcBuiltinRow {
  const char* name;
  const char* description;
  CalcBuiltin routine;
};

// The built-in functions in table order (the help listing shows them so).
const CalcBuiltinRow kCalcFunctions[] = {
    {"abs", "abs(x) : absolute value of x", calcAbs},
    {"acos", "acos(x) : arccosinus function for x in [-1,1], returning radians", calcAcos},
    {"asin", "asin(x) : arcsinus function for x in [-1,1], returning radians", calcAsin},
    {"atan", "atan(x) : arctangens function, returning radians", calcAtan},
    {"cos", "cos(x) : cosinus function at x radians", calcCos},
    {"exp", "exp(x) : exponential function (or use e^x)", calcExp},
    {"frac", "frac(x) : decimal fraction", calcFrac},
    {"gamma", "gamma(x) : Gamma function", calcGammaBuiltin},
    {"ingamma", "ingamma(a,x) : Complem. incomplete gamma fct.. gamma(a) = ingamma(a,0)", calcInGammaBuiltin},
    {"int", "int(x) : integer part", calcInt},
    {"irnd", "irnd(x) : random integer from 1 to (integer) x", calcIrnd},
    {"log", "log(x) : natural logarithm", calcLog},
    {"log10", "log10(x) : logarithm with base 10", calcLog10},
    {"max", "max(x1,x2,...) : the maximum of one or more values", calcMax},
    {"min", "min(x1,x2,...) : the minimum of one or more values", calcMin},
    {"mod", "mod(x1,x2) : x1 modulus x2 = x1 - int(x1/x2) * x2", calcMod},
    {"normaldens", "normaldens(x,mean,stdv) : Density function for Normal distribution", calcNormalDens},
    {"normaldist", "normaldist(x,mean,stdv) : Distribution function for Normal distribution", calcNormalDist},
    {"normalinv", "normalinv(prob,mean,stdv) : Fractile in normal distribution", calcNormalInv},
    {"rand", "rand() : random number between 0 and 1", calcRand},
    {"sin", "sin(x) : sinus function at x radians", calcSin},
    {"stdnormdens", "stdnormdens(x) : Standard normal density function", calcStdNormDensBuiltin},
    {"stdnormdist", "stdnormdist(x) : Standard normal distribution function", calcStdNormDistBuiltin},
    {"stdnorminv", "stdnorminv(prob) : Fractile in standard normal distribution", calcStdNormInvBuiltin},
    {"sqrt", "sqrt(x) : square root", calcSqrt},
    {"tan", "tan(x) : tangens function at x radians", calcTan},
};

}  // namespace

double CalcErrorValue() { return HUGE_VAL; }

double CalcGamma(double x) {
  const double h = CalcErrorValue();
  if (std::isnan(x) || x < 0.0) return h;
  // Brought into [1, 2] by the recurrences, iterated (a recursion would
  // descend once per unit of x); the product overflows for x above about
  // 171.6, and the loop stops there.
  double factor = 1.0;
  double divisor = 1.0;
  if (x < 1.0) {
    divisor = x;
    x += 1.0;
  }
  while (x > 2.0) {
    x -= 1.0;
    factor *= x;
    if (!std::isfinite(factor)) return h;
  }
  const double b = x - 1.0;
  const double p =
      1.0 +
      b * (-0.577191652 +
           b * (0.988205891 +
                b * (-0.897056937 +
                     b * (0.918206857 +
                          b * (-0.756704078 + b * (0.482199394 + b * (-0.193527818 + b * 0.035868343)))))));
  const double r = factor * p / divisor;
  return std::isfinite(r) ? r : h;
}

double CalcInGamma(double a, double x) {
  const double h = CalcErrorValue();
  if (std::fabs(x) < 1e-100) return CalcGamma(a);
  const double ex = std::exp(-x);
  const double xa = std::pow(x, a);
  if (ex == h || xa == h || !std::isfinite(ex) || !std::isfinite(xa)) return h;
  if (a > 0.0 && x < a + 1.0) {
    // Here the continued fraction's successive values can agree to the
    // tolerance long before they approach the function (ingamma(10, 0.1)
    // would come out negative): gamma(a) less the lower function's series
    // x^a e^-x sum x^n / (a (a+1) ... (a+n)), whose terms fall off at once.
    const double g = CalcGamma(a);
    if (g == h) return h;
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n <= 1000 && std::fabs(term) > 1e-17 * std::fabs(sum); ++n) {
      term *= x / (a + n);
      sum += term;
    }
    const double r = g - ex * xa * sum;
    return std::isfinite(r) ? r : h;
  }
  // 1/(x + (1 - a)/(1 + 1/(x + (2 - a)/(1 + 2/(x + ...))))): odd terms
  // a_i = (i - 1)/2 (a_1 = 1) over b_i = x, even terms a_i = i/2 - a over 1.
  const double fraction = calcContinuedFraction(
      0.0,
      [a, x](int i, double& ai, double& bi) {
        if (i % 2 == 1) {
          ai = i == 1 ? 1.0 : (i - 1) / 2.0;
          bi = x;
        } else {
          ai = i / 2.0 - a;
          bi = 1.0;
        }
      },
      1e-8, 100);
  if (fraction == h) return h;
  const double r = ex * xa * fraction;
  return std::isfinite(r) ? r : h;
}

double CalcStdNormDist(double x) {
  const CalcBuiltinState& s = calcBuiltins();
  if (x > s.xmax) return 1.0;
  if (x < -s.xmax) return 0.0;
  if (x == 0.0) return 0.5;
  const double t = 1.0 / (1.0 + 0.2316419 * std::fabs(x));
  const double q =
      calcStdNormDens(x) * t *
      (0.31938153 + t * (-0.356563782 + t * (1.781477937 + t * (-1.821255978 + t * 1.330274429))));
  return x < 0.0 ? q : 1.0 - q;
}

double CalcStdNormInv(double p) {
  if (p == 0.5) return 0.0;
  const double q = p < 0.5 ? p : 1.0 - p;
  const double t = std::sqrt(-2.0 * std::log(q));
  const double x = t - (2.515517 + 0.802853 * t + 0.010328 * t * t) /
                           (1.0 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
  return p < 0.5 ? -x : x;
}

double CalcPower(double x, double y, int& error) {
  error = 0;
  if (x < 0.0 && y != std::trunc(y)) return calcFailed(error, CALC_ILLEGAL_ARGUMENT_VALUE);
  if (x == 0.0 && y == 0.0) return 1.0;
  // A negative base with a whole exponent keeps the sign the exponent's
  // parity gives: (-2)**2 is 4 and (-2)**3 is -8.
  return std::pow(x, y);
}

void TsCalcSeed(unsigned int seed) {
  if (seed == 0) seed = static_cast<unsigned int>(std::time(nullptr));
  std::srand(seed);
  CalcBuiltinState& s = calcBuiltins();
  s.a = static_cast<std::uint32_t>(std::rand());
  s.b = static_cast<std::uint32_t>(std::rand());
  s.c = static_cast<std::uint32_t>(std::rand());
}

double TsCalcUniform() {
  CalcBuiltinState& s = calcBuiltins();
  s.c = static_cast<std::uint32_t>(129u * s.c + 907633385u);
  // B + A modulo 2^32 - 5 (roughly): the sum is split at 2^30 into a low part
  // and a high part in [0, 4); each wrap of the high part at 4 adds 99 below.
  constexpr std::uint64_t kM = std::uint64_t{1} << 30;
  const std::uint64_t aL = s.a % kM, bL = s.b % kM, aH = s.a / kM, bH = s.b / kM;
  std::uint64_t l = aL + bL;
  std::uint64_t hi = aH + bH;
  if (l >= kM) {
    l += bL;
    hi += bH;
  }
  if (hi >= 4) {
    hi -= 4;
    l += 99;
  }
  if (l >= kM) {
    l -= kM;
    hi += 1;
  }
  if (hi >= 4) {
    hi -= 4;
    l += 99;
  }
  const std::uint32_t newB = static_cast<std::uint32_t>((l + hi * kM) & 0xFFFFFFFFu);
  s.a = s.b;
  s.b = newB;
  return static_cast<double>(s.c ^ s.b) / 4294967296.0;
}

void TsCalcSetRandomState(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  CalcBuiltinState& s = calcBuiltins();
  s.a = a;
  s.b = b;
  s.c = c;
}

void TsCalcInit() {
  CalcBuiltinState& s = calcBuiltins();
  if (s.installed) return;
  s.installed = true;
  TsTtySymInstall("show", "show  item    gives information on that item", CALC_KEYWORD, 0.0);
  TsTtySymInstall("pi", nullptr, CALC_CONST, 3.141592653589793);
  TsTtySymInstall("e", nullptr, CALC_CONST, 2.718281828459045);
  TsTtySymInstall("deg", "Radians*deg = Degrees", CALC_CONST, 57.29577951308232);
  TsTtySymInstall("goldr", "Golden ratio", CALC_CONST, 1.618033988749895);
  for (const CalcBuiltinRow& row : kCalcFunctions)
    TsTtySymInstall(row.name, row.description, CALC_FUNC, 0.0, row.routine);
  TsTtySymInstall("setseed", "setseed(x) : set seed for random generator to x", CALC_PROC, 0.0, calcSetSeed);
  TsCalcSeed(0);
  s.xmax = std::sqrt(2.0 * std::log(0.1 * CalcErrorValue()));
  s.sqrt2pi = std::sqrt(4.0 * std::asin(1.0));
}

void TsCalcStateReset() {
  calcMachineStateReset();
  calcBuiltins() = CalcBuiltinState{};
}

}  // namespace kestra
