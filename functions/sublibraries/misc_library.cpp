// The general functions of the Misc sublibrary: values, exact first and
// second derivatives, names and the texts of their failures. The option and
// vector functions live in misc_option_functions.cpp.
#include "functions/sublibraries/misc_library.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "base/text/blank_text.hpp"
#include "functions/sublibraries/sublibrary_answers.hpp"
#include "numerics/machine_constants.hpp"

namespace kestra {
namespace {

// The numbers index kMiscTable and drive the dispatch in MISCLB, so they must stay in step with
// both. SEQUENCE is set to 17 by hand to leave 13 to 16 for the polynomials of fixed degree.
enum MiscFn {
  DIFFERENCE = 1,
  SUM,
  PRODUCT,
  MAXIMUM,
  MINIMUM,
  LINEAR_COMB,
  LOG_DIFF,
  POWER_DIFF,
  DIVISION,
  SIGN_POW_DIFF,
  IDENTITY,
  POLYNOM_N,
  SEQUENCE = 17,
  SIGN_LOG_DIFF = 18,
  LINEAR_SURFACE = 19,
  QUADRATIC_SURFACE = 20,
  VECTOR = 21
};

struct MiscFunction {
  const char* name;
  const char* desc;
  // For the numeric codes this is a minimum: general refuses fewer arguments but accepts more.
  int narg;  // 0: any number
  // Highest order of derivative on offer: at 0 a DFUNC query, and below 2 a D2FUNC query, returns
  // with the answer untouched and no failure.
  int level;
};

// The general functions by number; entries 13 to 16 (Polynom-m), 17 and 19
// to 21 are answered elsewhere.
constexpr std::array<MiscFunction, 19> kMiscTable{{
    {"", "", 0, 0},
    {"Difference", "Difference X1 - X2", 2, 2},
    {"Sum", "Sum of any number of variables", 0, 2},
    {"Product", "Product of any number of variables", 0, 2},
    {"Maximum", "Maximum of any number of variables", 0, 0},
    {"Minimum", "Minimum of any number of variables", 0, 0},
    {"Linear-Comb", "Linear combination: x1*x2 + x3*x4 + ...", 0, 2},
    {"Log-Diff", "Difference: Log(X1) - Log(X2)", 2, 2},
    {"Power-Diff", "Difference: X1**X3 - X2**X3", 3, 1},
    {"Division", "Division X1 / X2", 2, 2},
    {"SignPowDiff", "Sign(X1)*(Abs(X1)**X3) - Sign(X2)*(Abs(X2)**X3)", 3, 1},
    {"Identity", "Identity: f(x) = x", 1, 2},
    {"Polynom-N", "Polynomium(N,X,X0,C0,...): Sum of Ci*((X-X0)**i)", 0, 2},
    {"", "", 0, 0},
    {"", "", 0, 0},
    {"", "", 0, 0},
    {"", "", 0, 0},
    {"", "", 0, 0},
    {"SignLogDiff", "l(a)-l(b): l(x)=-1-log(x),x,1+log(x);<=-1,,>=1", 2, 2},
}};

// Exponents above T overflow: ln(0.001 * largest double).
double miscOverflowLimit() {
  // Computed once, on the first call. The factor 0.001 lowers the limit by about 6.9, so the
  // difference of two powers that both pass the test is still finite.
  static const double t = std::log(0.001 * SVMACHD(2));
  return t;
}

// Pads on the left with blanks; a number wider than the width is kept whole, so the text after it
// moves right instead of digits being lost.
std::string rightAligned(int n, std::size_t width) {
  std::string s = std::to_string(n);
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Arguments are counted from 1 here, as in the function descriptions. Nothing checks k, so callers
// must compare it with the argument count first; k = 0 would wrap to a huge index.
double x(const FUNCQUERY& q, int k) { return q.args[static_cast<std::size_t>(k - 1)]; }

// ---- names -----------------------------------------------------------------

void miscAnswerArgument(int f, int k, bool name, FUNCANSWER& a) {
  std::string t;
  const std::string ks = std::to_string(k);
  switch (f) {
    case DIFFERENCE:
    case LOG_DIFF:
    case SIGN_LOG_DIFF:
    case POWER_DIFF:
    case SIGN_POW_DIFF: {
      // These two take logarithms of the arguments themselves, so their values and derivatives
      // fail unless both are above zero; the sign functions accept any sign.
      const bool positive = f == LOG_DIFF || f == POWER_DIFF;
      if (k == 1) {
        t = name ? "Additive-Arg" : (positive ? "Additive argument. Must be positive" : "Additive argument");
      } else if (k == 2) {
        t = name ? "Subtract-Arg"
                 : (positive ? "Subtractive argument. Must be positive" : "Subtractive argument");
      } else if (k == 3 && (f == POWER_DIFF || f == SIGN_POW_DIFF)) {
        t = name ? "Power" : "Power on both additive and subtractive argument";
      } else {
        // An argument number the function does not have leaves the answer text as it was.
        return;
      }
      break;
    }
    case DIVISION:
      if (k == 1) {
        t = name ? "Numerator" : "Numerator in division";
      } else if (k == 2) {
        t = name ? "Denominator" : "Denominator in division";
      } else {
        return;
      }
      break;
    case SUM:
      t = name ? "Arg-" + ks : "Argument " + ks + " in sum function";
      break;
    case PRODUCT:
    case MAXIMUM:
    case MINIMUM: {
      // "Argument" in columns 1-8, the number in 10-14, the phrase from 16.
      const char* phrase = f == PRODUCT   ? "in product function"
                           : f == MAXIMUM ? "in maximum function"
                                          : "in minimum function";
      t = name ? "Arg-" + ks : "Argument " + rightAligned(k, 5) + " " + phrase;
      break;
    }
    case LINEAR_COMB: {
      // Arguments pair up two by two: k = 5 gives (5 + 1) / 2 = 3 and is odd, hence "Arg-3-a"; k =
      // 6 also gives 3 and becomes "Arg-3-b".
      const int product = (k + 1) / 2;
      const bool odd = k % 2 != 0;
      t = name ? "Arg-" + std::to_string(product) + (odd ? "-a" : "-b")
               : std::string("Part ") + (odd ? "1" : "2") + " of product number " + rightAligned(product, 4) +
                     " in linear combination";
      break;
    }
    case IDENTITY:
      t = "Argument";
      break;
    default:
      return;
  }
  putAnswerText(a.text, t);
}

// ---- polynomials -----------------------------------------------------------

// Degree word D: -1 for Polynom-N (degree in argument 1), else the degree.
void polynomial(int D, const FUNCQUERY& q, FUNCANSWER& a) {
  const std::string_view code = trimBlanks(q.code);
  // This shift lets both forms share one code path. Polynom-N has the degree, X, X0 and then C0 at
  // argument 4; Polynom-2 has X, X0 and C0 to C2 at arguments 3 to 5.
  const int off = D < 0 ? 1 : 0;  // arguments before X
  const int k1 = q.list1.empty() ? 0 : q.list1[0];
  if (code == "FUNCNAME") {
    putAnswerText(a.text, D < 0 ? std::string(kMiscTable[POLYNOM_N].name) : "Polynom-" + std::to_string(D));
  } else if (code == "FUNCDESC") {
    putAnswerText(a.text, D < 0 ? std::string(kMiscTable[POLYNOM_N].desc)
                                : "Polynomium of degree " + std::to_string(D));
  } else if (code == "FUNCTYPE") {
    putAnswerText(a.text, "DUMMY");
  } else if (code == "FUNCGRAD") {
    a.ians = 2;
  } else if (code == "FUNCNCOORD") {
    a.ians = 1;
  } else if (code == "FUNCNARG") {
    a.ians = D < 0 ? 0 : D + 3;
  } else if (code == "ARGNAME" || code == "ARGDESC") {
    const bool name = code == "ARGNAME";
    // The upper bound applies to a fixed degree only. For Polynom-N the degree is not read here,
    // so coefficient names continue for any k1.
    if (k1 < 1 || (D > 0 && k1 > D + 3)) return;
    std::string t;
    if (D < 0 && k1 == 1) {
      t = name ? "Degree" : "Degree of polynomium (must be whole number > 0)";
    } else if (k1 == off + 1) {
      t = name ? "Argument" : "Argument X";
    } else if (k1 == off + 2) {
      t = name ? "Shift" : "Shift value X0";
    } else {
      const int i = k1 - off - 3;
      t = name     ? "Coef-" + std::to_string(i)
          : i == 0 ? "Constant coefficient"
          : i == 1 ? "Coefficient on (X-X0)"
                   : "Coefficient on (X-X0)**" + std::to_string(i);
    }
    putAnswerText(a.text, t);
  } else if (code == "FUNCVAL" || code == "DFUNC" || code == "D2FUNC") {
    const int narg = static_cast<int>(q.args.size());
    // Must come before the degree is read from argument 1 below.
    if (D < 0 && narg < 1) {
      failAnswer(a, "Number of arguments: 0 should be: 5 with polynomium degree: 1");
      return;
    }
    // The degree is rounded, so 2.6 counts as 3, and clamped before the cast because converting a
    // double outside the range of int is undefined. The bound 1e9 also leaves room for n + 4. A
    // NaN becomes 1e9 through fmin and is then stopped by the argument count test.
    const int n = D < 0 ? static_cast<int>(std::fmax(std::fmin(std::round(x(q, 1)), 1e9), -1e9)) : D;
    if (n < 1) {
      failAnswer(a, "Degree: " + std::to_string(n) + " in polynomium function must be positive");
      return;
    }
    // Polynom-N needs exactly n + 4 arguments; Polynom-m at least the m + 3 it reads.
    if ((D < 0 && narg != n + 4) || (D > 0 && narg < n + 3)) {
      failAnswer(a, "Number of arguments: " + std::to_string(narg) + " should be: " +
                        std::to_string(n + off + 3) + " with polynomium degree: " + std::to_string(n));
      return;
    }
    const int ix = off + 1;
    const int ix0 = off + 2;
    // C(0) is the constant term. The count test above guarantees that C(0) to C(n) exist.
    auto C = [&](int i) { return x(q, off + 3 + i); };
    const double d = x(q, ix) - x(q, ix0);
    if (code == "FUNCVAL") {
      // The power of d is carried along as a running product. With d = 3 and coefficients 1, 2, 4
      // the sum goes 1, 1 + 2*3 = 7, 7 + 4*9 = 43.
      double v = 0;
      double p = 1;
      for (int i = 0; i <= n; ++i) {
        v += C(i) * p;
        p *= d;
      }
      putElement(a.values, 0, v);
      return;
    }
    // The first and second derivatives by X of the polynomial in d.
    double dx = 0;
    double dxx = 0;
    for (int i = 1; i <= n; ++i) dx += i * C(i) * std::pow(d, i - 1);
    for (int i = 2; i <= n; ++i) dxx += i * (i - 1) * C(i) * std::pow(d, i - 2);
    // Maps an argument number to its coefficient index, or to -1 when the argument is no
    // coefficient of this polynomial.
    auto coefOf = [&](int k) { return k >= off + 3 && k <= off + 3 + n ? k - off - 3 : -1; };
    if (code == "DFUNC") {
      for (std::size_t j = 0; j < q.list1.size(); ++j) {
        const int k = q.list1[j];
        double g;
        if (D < 0 && k == 1) {
          // The degree is treated as a constant, so its derivative is zero.
          g = 0;
        } else if (k == ix) {
          g = dx;
        } else if (k == ix0) {
          // X0 enters only through d = X - X0, so the chain rule just flips the sign.
          g = -dx;
        } else if (coefOf(k) >= 0) {
          g = std::pow(d, coefOf(k));
        } else {
          // An argument the polynomial does not read leaves its element untouched; the other
          // elements keep their places because j is the position in the list, not the argument
          // number.
          continue;
        }
        putElement(a.d1, j, g);
      }
      return;
    }
    const std::size_t n2 = q.list2.size();
    for (std::size_t kk = 0; kk < q.list3.size(); ++kk) {
      for (std::size_t j = 0; j < n2; ++j) {
        const int p = q.list2[j];
        const int r = q.list3[kk];
        // Pairs outside the argument list are skipped and their elements stay as they were.
        if (p < 1 || p > narg || r < 1 || r > narg) continue;
        // Zero remains the answer for two coefficients, as the polynomial is linear in them, and
        // for pairs with the degree.
        double h = 0;
        if ((p == ix && r == ix) || (p == ix0 && r == ix0)) {
          h = dxx;
        } else if ((p == ix && r == ix0) || (p == ix0 && r == ix)) {
          h = -dxx;
        } else if (p == ix || r == ix || p == ix0 || r == ix0) {
          const int other = (p == ix || p == ix0) ? r : p;
          const double sign = (p == ix0 || r == ix0) ? -1.0 : 1.0;
          // The mixed derivative of Ci*d**i by Ci and X is i*d**(i-1): 6 for i = 2 and d = 3, or
          // -6 with X0 in place of X. C0 gives 0 and the degree argument -1, so both keep h at
          // zero.
          const int i = coefOf(other);
          if (i >= 1) h = sign * i * std::pow(d, i - 1);
        }
        // The list2 index runs fastest: with three entries in list2, j = 2 and kk = 1 land in
        // element 5.
        putElement(a.d2, j + n2 * kk, h);
      }
    }
  }
}

// ---- values and derivatives of the general functions -----------------------

struct Failure {
  // Set by the helpers below and read by general, which stops its loops at the first failure and
  // reports the text once at the end.
  bool failed = false;
  std::string text;
};

// A power |base|^p formed as exp(p ln|base|) after testing the exponent
// against T; a failure gives the overflow text of FUNCTION for argument K.
bool checkedPower(double base, double p, int k, const FUNCQUERY& q, const char* function, double& out,
                  Failure& fail) {
  // The absolute value lets SignPowDiff pass negative bases and put the sign back itself. A zero
  // base would give an infinite logarithm, so callers must sort it out first.
  const double e = p * std::log(std::fabs(base));
  if (e > miscOverflowLimit()) {
    fail.failed = true;
    // The text shows the power argument X3 itself, even when a first derivative was testing p - 1.
    fail.text = std::string(k == 1 ? "Addit. arg: " : "Subtr. arg: ") + eLayout(x(q, k)) + " in " + function +
                " causes overflow. " + " Power: " + fortranF(x(q, 3), 6, 1);
    out = 0;
    return false;
  }
  // A strongly negative exponent simply underflows towards zero and is no failure.
  out = std::exp(e);
  return true;
}

bool logDiffArgument(const FUNCQUERY& q, int k, Failure& fail) {
  // Written as a test for success so that a NaN is refused along with zero and negative values.
  if (x(q, k) > 0) return true;
  fail.failed = true;
  fail.text = std::string(k == 1 ? "Additive" : "Subtractive") +
              " argument in Log-Diff is not positive: " + eLayout(x(q, k));
  return false;
}

// Tests both arguments, also when only the derivative by one of them is wanted, and reports the
// additive one first.
bool powerDiffArguments(const FUNCQUERY& q, Failure& fail) {
  for (int k = 1; k <= 2; ++k) {
    if (!(x(q, k) > 0)) {
      fail.failed = true;
      fail.text = std::string(k == 1 ? "Additive" : "Subtractive") +
                  " argument in Power-Diff is not positive: " + eLayout(x(q, k));
      return false;
    }
  }
  return true;
}

double signOf(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

double slog(double v) { return v < -1 ? -1 - std::log(-v) : (v > 1 ? 1 + std::log(v) : v); }
double slog1(double v) { return v < -1 ? -1 / v : (v > 1 ? 1 / v : 1.0); }
// The second derivative jumps at -1 and 1: it is 0 at 1 itself but close to -1 just above it. For
// v = 2 it is -0.25, for v = -2 it is 0.25.
double slog2(double v) { return v < -1 ? 1 / (v * v) : (v > 1 ? -1 / (v * v) : 0.0); }

double miscValue(int f, const FUNCQUERY& q, Failure& fail) {
  const int narg = static_cast<int>(q.args.size());
  switch (f) {
    case DIFFERENCE:
      return x(q, 1) - x(q, 2);
    case SUM: {
      double s = 0;
      for (double v : q.args) s += v;
      return s;
    }
    case PRODUCT: {
      // With no arguments the product is 1, while the sum above is 0.
      double p = 1;
      for (double v : q.args) p *= v;
      return p;
    }
    case MAXIMUM:
    case MINIMUM: {
      // These functions accept an empty argument list, so this keeps x(q, 1) from reading past its
      // end.
      if (narg == 0) return 0;
      double m = x(q, 1);
      for (int i = 2; i <= narg; ++i)
        if (f == MAXIMUM ? x(q, i) > m : x(q, i) < m) m = x(q, i);
      return m;
    }
    case LINEAR_COMB: {
      double s = 0;
      for (int i = 1; 2 * i <= narg; ++i) s += x(q, 2 * i - 1) * x(q, 2 * i);
      // An unpaired last argument is added as it stands: 2, 3, 4 gives 2*3 + 4 = 10.
      if (narg % 2 != 0) s += x(q, narg);
      return s;
    }
    case LOG_DIFF:
      if (!logDiffArgument(q, 1, fail) || !logDiffArgument(q, 2, fail)) return 0;
      return std::log(x(q, 1)) - std::log(x(q, 2));
    case POWER_DIFF: {
      if (!powerDiffArguments(q, fail)) return 0;
      double p1, p2;
      if (!checkedPower(x(q, 1), x(q, 3), 1, q, "Power-Diff", p1, fail)) return 0;
      if (!checkedPower(x(q, 2), x(q, 3), 2, q, "Power-Diff", p2, fail)) return 0;
      return p1 - p2;
    }
    case DIVISION:
      if (x(q, 2) == 0) {
        fail = {true, "Denomination in Division is zero"};
        return 0;
      }
      return x(q, 1) / x(q, 2);
    case SIGN_POW_DIFF: {
      double t[2] = {0, 0};
      for (int k = 1; k <= 2; ++k) {
        // Leaves this term at zero and keeps checkedPower away from the logarithm of zero. With
        // arguments -2 and 3 and power 2 the terms are -4 and 9, and the result is -13.
        if (x(q, k) == 0) continue;
        double p;
        if (!checkedPower(x(q, k), x(q, 3), k, q, "SignPowDiff", p, fail)) return 0;
        t[k - 1] = signOf(x(q, k)) * p;
      }
      return t[0] - t[1];
    }
    case IDENTITY:
      return x(q, 1);
    case SIGN_LOG_DIFF:
      return slog(x(q, 1)) - slog(x(q, 2));
    default:
      return 0;
  }
}

// First derivative by argument K; false leaves the element untouched.
bool miscFirst(int f, int k, const FUNCQUERY& q, Failure& fail, double& g) {
  const int narg = static_cast<int>(q.args.size());
  // Unlike the other functions, SignPowDiff writes a zero for an argument number it does not have,
  // so this must precede the range test below.
  if (f == SIGN_POW_DIFF && (k < 1 || k > 3)) {
    g = 0;
    return true;
  }
  if (k < 1 || k > narg) return false;
  switch (f) {
    case DIFFERENCE:
      g = k == 1 ? 1.0 : -1.0;
      return true;
    case SUM:
      g = 1;
      return true;
    case PRODUCT:
      // Multiplies the other factors instead of dividing the full product by argument k, so a zero
      // there does no harm: for 2, 0, 5 the derivative by the second is 10.
      g = 1;
      for (int j = 1; j <= narg; ++j)
        if (j != k) g *= x(q, j);
      return true;
    case LINEAR_COMB:
      // The unpaired last argument has no partner; taking it first keeps x(q, k + 1) from reading
      // past the end.
      if (narg % 2 != 0 && k == narg) {
        g = 1;
      } else {
        g = k % 2 != 0 ? x(q, k + 1) : x(q, k - 1);
      }
      return true;
    case LOG_DIFF:
      // Only the argument of this derivative is tested, as the other does not enter the result.
      if (!logDiffArgument(q, k, fail)) return false;
      g = k == 1 ? 1 / x(q, 1) : -1 / x(q, 2);
      return true;
    case POWER_DIFF: {
      if (!powerDiffArguments(q, fail)) return false;
      const double p = x(q, 3);
      if (k == 3) {
        double p1, p2;
        if (!checkedPower(x(q, 1), p, 1, q, "Power-Diff", p1, fail)) return false;
        if (!checkedPower(x(q, 2), p, 2, q, "Power-Diff", p2, fail)) return false;
        // The derivative of v**p by p is ln(v)*v**p, taken for both terms.
        g = std::log(x(q, 1)) * p1 - std::log(x(q, 2)) * p2;
        return true;
      }
      double pk;
      if (!checkedPower(x(q, k), p - 1, k, q, "Power-Diff", pk, fail)) return false;
      g = (k == 1 ? p : -p) * pk;
      return true;
    }
    case DIVISION:
      if (x(q, 2) == 0) {
        fail = {true, "Denomination in Division is zero"};
        return false;
      }
      g = k == 1 ? 1 / x(q, 2) : -x(q, 1) / (x(q, 2) * x(q, 2));
      return true;
    case SIGN_POW_DIFF: {
      const double p = x(q, 3);
      if (k == 3) {
        g = 0;
        for (int i = 1; i <= 2; ++i) {
          const double v = x(q, i);
          if (v == 0) continue;
          double pw;
          if (!checkedPower(v, p, i, q, "SignPowDiff", pw, fail)) {
            // An overflow drops what has been summed and returns true with the failure set, so
            // general writes the zero and still reports the failure.
            g = 0;
            return true;
          }
          g += (i == 1 ? 1.0 : -1.0) * signOf(v) * std::log(std::fabs(v)) * pw;
        }
        return true;
      }
      if (k > 2) {
        g = 0;
        return true;
      }
      const double v = x(q, k);
      const double s = k == 1 ? 1.0 : -1.0;
      if (v == 0) {
        // d/dv sign(v)|v|^p at 0: 1 for p = 1, 0 for p > 1, unbounded below.
        if (p == 1) {
          g = s;
          return true;
        }
        if (p > 1) {
          g = 0;
          return true;
        }
        fail = {true, std::string(k == 1 ? "Addit. arg: " : "Subtr. arg: ") + eLayout(v) +
                          " in SignPowDiff has no derivative. " + " Power: " + fortranF(p, 6, 1)};
        // Returning false keeps the element untouched, in contrast to the overflow cases, which
        // write a zero.
        return false;
      }
      double pw;
      if (!checkedPower(v, p - 1, k, q, "SignPowDiff", pw, fail)) {
        g = 0;
        return true;
      }
      // The sign of v cancels: sign(v)*|v|**p has the slope p*|v|**(p-1) on both sides of zero.
      // For v = -3, p = 2 and k = 1 this is 6.
      g = s * p * pw;
      return true;
    }
    case IDENTITY:
      g = 1;
      return true;
    case SIGN_LOG_DIFF:
      if (k > 2) return false;
      g = k == 1 ? slog1(x(q, 1)) : -slog1(x(q, 2));
      return true;
    default:
      return false;
  }
}

// Second derivative by arguments J and K; false leaves the element untouched.
bool miscSecond(int f, int j, int k, const FUNCQUERY& q, Failure& fail, double& h) {
  const int narg = static_cast<int>(q.args.size());
  if (j < 1 || j > narg || k < 1 || k > narg) return false;
  // Preset so that the branches with a vanishing second derivative can return at once.
  h = 0;
  switch (f) {
    case DIFFERENCE:
    case SUM:
    case IDENTITY:
      return true;
    case PRODUCT:
      // The product is linear in each single argument. For two different ones the remaining
      // factors are multiplied: 2, 3, 4 by the first and third gives 3.
      if (j == k) return true;
      h = 1;
      for (int i = 1; i <= narg; ++i)
        if (i != j && i != k) h *= x(q, i);
      return true;
    case LINEAR_COMB: {
      const int lo = std::min(j, k);
      const int hi = std::max(j, k);
      // Only the two partners of one product interact: arguments 1 and 2 give 1, while 2 and 3 are
      // neighbours from different products and give 0.
      if (lo % 2 != 0 && hi == lo + 1) h = 1;
      return true;
    }
    case LOG_DIFF:
      if (j != k) return true;
      if (!logDiffArgument(q, j, fail)) return false;
      h = j == 1 ? -1 / (x(q, 1) * x(q, 1)) : 1 / (x(q, 2) * x(q, 2));
      return true;
    case DIVISION: {
      const double d = x(q, 2);
      if (d == 0) {
        fail = {true, "Denomination in Division is zero"};
        return false;
      }
      if (j == 1 && k == 1)
        h = 0;
      else if (j == 2 && k == 2)
        h = 2 * x(q, 1) / (d * d * d);
      else
        h = -1 / (d * d);
      return true;
    }
    case SIGN_LOG_DIFF:
      // Each argument has its own term, so mixed derivatives vanish.
      if (j != k) return true;
      h = j == 1 ? slog2(x(q, 1)) : -slog2(x(q, 2));
      return true;
    default:
      return false;
  }
}

void general(int f, const FUNCQUERY& q, FUNCANSWER& a) {
  const std::string_view code = trimBlanks(q.code);
  const MiscFunction& m = kMiscTable[static_cast<std::size_t>(f)];
  const int k1 = q.list1.empty() ? 0 : q.list1[0];
  if (code == "FUNCNAME") {
    putAnswerText(a.text, m.name);
  } else if (code == "FUNCDESC") {
    putAnswerText(a.text, m.desc);
  } else if (code == "FUNCTYPE") {
    putAnswerText(a.text, f == MAXIMUM || f == MINIMUM ? "CONT" : "DUMMY");
  } else if (code == "FUNCGRAD") {
    a.ians = m.level;
  } else if (code == "FUNCNCOORD") {
    a.ians = 1;
  } else if (code == "FUNCNARG") {
    a.ians = m.narg;
  } else if (code == "ARGNAME" || code == "ARGDESC") {
    if (k1 >= 1) miscAnswerArgument(f, k1, code == "ARGNAME", a);
  } else if (code == "FUNCVAL" || code == "DFUNC" || code == "D2FUNC") {
    // The readers below use x(q, k) up to m.narg without further tests, so this check has to come
    // first.
    if (static_cast<int>(q.args.size()) < m.narg) {
      failAnswer(a, std::string("Too few arguments for ") + m.name);
      return;
    }
    Failure fail;
    if (code == "FUNCVAL") {
      const double v = miscValue(f, q, fail);
      // On failure only SignPowDiff still writes its value, which is then 0; the others leave the
      // element untouched.
      if (!fail.failed || f == SIGN_POW_DIFF) putElement(a.values, 0, v);
    } else if (code == "DFUNC") {
      if (m.level < 1) return;
      // Stops at the first failure; elements written before it stay in the answer.
      for (std::size_t j = 0; j < q.list1.size() && !fail.failed; ++j) {
        double g = 0;
        const bool ok = miscFirst(f, q.list1[j], q, fail, g);
        const std::size_t at = f == IDENTITY ? 0 : j;
        if (ok) putElement(a.d1, at, g);  // an overflow of SignPowDiff writes 0
        if (f == IDENTITY) break;
      }
    } else {
      if (m.level < 2) return;
      const std::size_t n2 = q.list2.size();
      if (f == IDENTITY) {
        // Identity answers with a single zero, without looking at the argument lists.
        putElement(a.d2, 0, 0.0);
        return;
      }
      for (std::size_t kk = 0; kk < q.list3.size() && !fail.failed; ++kk) {
        for (std::size_t j = 0; j < n2 && !fail.failed; ++j) {
          double h = 0;
          if (miscSecond(f, q.list2[j], q.list3[kk], q, fail, h)) putElement(a.d2, j + n2 * kk, h);
        }
      }
    }
    if (fail.failed) failAnswer(a, fail.text);
  }
}

}  // namespace

// Entry point of the sublibrary: it settles questions about the sublibrary itself, checks the
// function number and hands the query to the code for that function.
void MISCLB(const FUNCQUERY& q, FUNCANSWER& a) {
  // Cleared before anything is answered, so that a value left from an earlier query does not
  // survive; the flag list may be empty.
  if (!a.flags.empty()) a.flags[0] = 0;
  const std::string_view code = trimBlanks(q.code);
  // Comes before the number check, so a question about the sublibrary needs no valid function
  // number.
  if (answerSublibrary(code, "Misc", "Miscellaneous general functions", kMiscFunctionCount, a)) return;
  const int f = q.funcno;
  if (f < 1 || f > kMiscFunctionCount) {
    illegalFunctionNumber("MISCLB", f, a);
    return;
  }
  if (f == POLYNOM_N) {
    polynomial(-1, q, a);
  } else if (f > POLYNOM_N && f < SEQUENCE) {
    // The function number carries the degree: 13 becomes 1 and 16 becomes 4.
    polynomial(f - POLYNOM_N, q, a);
  } else if (f == SEQUENCE) {
    miscSequence(q, a);
  } else if (f == LINEAR_SURFACE) {
    miscLinearSurface(q, a);
  } else if (f == QUADRATIC_SURFACE) {
    miscQuadraticSurface(q, a);
  } else if (f == VECTOR) {
    miscVector(q, a);
  } else {
    // This path indexes kMiscTable, whose last entry is 18, so any higher number needs a branch of
    // its own above.
    general(f, q, a);
  }
}

}  // namespace kestra
