// The Math sublibrary: values, first and second derivatives of 31 elementary
// functions, and the texts that name them.
//
// Derivatives use the value (and for second derivatives the first
// derivative) that the caller passes back from its earlier "FUNCVAL" and
// "DFUNC" calls at the same point, as the query contract allows.
#include "functions/sublibraries/math_library.hpp"

#include <array>
#include <cmath>
#include <string>

#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "numerics/machine_constants.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {
namespace {

// Evaluates elementary functions and their derivatives and reports their names, arguments and
// failures. MATHLB reads the query code and function number, takes texts and the highest
// derivative order from kMathTable, and passes numerical work to mathValue, mathFirst or
// mathSecond. Those return false where no result exists, and MATHLB then turns the refusal into a
// message that shows the argument values, with flag 0 set. The function number indexes the table
// and also selects the switch cases, so the table and the MathFn enumeration must stay in the same
// order.
struct MathFunction {
  const char* name;
  const char* desc;
  const char* arg1;
  const char* desc1;
  const char* arg2;
  const char* desc2;
  // The answer to FUNCTYPE; empty for the functions that have derivatives in this table.
  const char* type;
  // The highest order of derivative offered: the answer to FUNCGRAD, and the limit checked before
  // DFUNC (at least 1) and D2FUNC (at least 2).
  int level;
};

// Serves both as the name and as the description of an argument that has no name of its own.
constexpr const char* kAnyArg = "Argument";
constexpr const char* kPositive = "Argument (must be positive)";
constexpr const char* kUnit = "Argument (must be in the interval [-1,1])";
constexpr const char* kOpenUnit = "Argument (must be in the interval ]-1,1[)";

// Function numbers from 1; entry 0 of the table is function 1.
constexpr std::array<MathFunction, kMathFunctionCount> kMathTable{{
    {"Log", "Natural logarithm", kAnyArg, kPositive, "", "", "", 2},
    {"Log10", "Logarithm with base 10", kAnyArg, kPositive, "", "", "", 2},
    {"Exp", "Exponential function", kAnyArg, kAnyArg, "", "", "", 2},
    {"Sqrt", "Square root", kAnyArg, "Argument (must be nonnegative)", "", "", "", 2},
    {"Square", "Square of a value", kAnyArg, kAnyArg, "", "", "", 2},
    {"Power", "Power function: X1**X2", "Value", "Value to be exponentiated", "Exponent",
     "Exponent in power function", "", 2},
    {"Abs", "Absolute value", kAnyArg, kAnyArg, "", "", "CONT", 0},
    {"Fraction", "Fraction part of a number", kAnyArg, kAnyArg, "", "", "NON-CONT", 0},
    {"Integer", "Strip away decimal part of a number", kAnyArg, kAnyArg, "", "", "NON-CONT", 0},
    {"Round", "Nearest integer to a number (0.5 -> 1, -0.5 -> -1)", kAnyArg, kAnyArg, "", "", "NON-CONT", 0},
    {"Sign", "The sign of a number, or 0 if it is = 0", kAnyArg, kAnyArg, "", "", "NON-CONT", 0},
    {"Sin-Radians", "Sinus of an argument in radians", "Radians", "The argument to sin in radians", "", "",
     "", 2},
    {"Sin-Degrees", "Sinus of an argument in degrees (0-360)", "Degrees",
     "The argument to sin in degrees (0-360)", "", "", "", 2},
    {"Cos-Radians", "Cosinus of an argument in radians", "Radians", "The argument to cos in radians", "", "",
     "", 2},
    {"Cos-Degrees", "Cosinus of an argument in degrees (0-360)", "Degrees",
     "The argument to cos in degrees (0-360)", "", "", "", 2},
    {"Tan-Radians", "Tangens of an argument in radians", "Radians", "The argument to tan in radians", "", "",
     "", 2},
    {"Tan-Degrees", "Tangens of an argument in degrees (0-360)", "Degrees",
     "The argument to tan in degrees (0-360)", "", "", "", 2},
    {"ArcSin-Rad", "ArcSinus, returning a value in [-pi/2,pi/2]", kAnyArg, kUnit, "", "", "", 2},
    {"ArcSin-Deg", "ArcSinus, returning a value in [-90,90]", kAnyArg, kUnit, "", "", "", 2},
    {"ArcCos-Rad", "ArcCosinus, returning a value in [0,pi]", kAnyArg, kUnit, "", "", "", 2},
    {"ArcCos-Deg", "ArcCosinus, returning a value in [0,180]", kAnyArg, kUnit, "", "", "", 2},
    {"ArcTan-Rad", "ArcTangens, returning a value in ]-pi/2,pi/2[", kAnyArg, kOpenUnit, "", "", "", 2},
    {"ArcTan-Deg", "ArcTangens, returning a value in ]-90,90[", kAnyArg, kOpenUnit, "", "", "", 2},
    {"Sinh", "Hyperbolic sinus: (exp(x)-exp(-x))/2", kAnyArg, kAnyArg, "", "", "", 2},
    {"Cosh", "Hyperbolic cosinus: (exp(x)+exp(-x))/2", kAnyArg, kAnyArg, "", "", "", 2},
    {"Tanh", "Hyperbolic tangens", kAnyArg, kAnyArg, "", "", "", 2},
    {"Indicator-LT", "Indicator:  = 1 if X1 < X2,  = 0 otherwise", "Left-Side", "Left hand side",
     "Right-Side", "Right hand side", "INDICATOR", 0},
    {"Indicator-GT", "Indicator:  = 1 if X1 > X2,  = 0 otherwise", "Left-Side", "Left hand side",
     "Right-Side", "Right hand side", "INDICATOR", 0},
    {"Indicator-EQ", "Indicator:  = 1 if X1 = X2,  = 0 otherwise", "Left-Side", "Left hand side",
     "Right-Side", "Right hand side", "INDICATOR", 0},
    {"Indicator-LE", "Indicator:  = 1 if X1 <= X2,  = 0 otherwise", "Left-Side", "Left hand side",
     "Right-Side", "Right hand side", "INDICATOR", 0},
    {"Indicator-GE", "Indicator:  = 1 if X1 >= X2,  = 0 otherwise", "Left-Side", "Left hand side",
     "Right-Side", "Right hand side", "INDICATOR", 0},
}};

// The enumerators must follow the rows of kMathTable, with row f - 1 belonging to value f: SIN_D
// is 13 and reads row 12, "Sin-Degrees". The indicators must stay last, because nargOf treats
// values from IND_LT upward as having two arguments.
enum MathFn {
  LOG = 1,
  LOG10,
  EXP,
  SQRT,
  SQUARE,
  POWER,
  ABS,
  FRACTION,
  INTEGER,
  ROUND,
  SIGN,
  SIN_R,
  SIN_D,
  COS_R,
  COS_D,
  TAN_R,
  TAN_D,
  ASIN_R,
  ASIN_D,
  ACOS_R,
  ACOS_D,
  ATAN_R,
  ATAN_D,
  SINH,
  COSH,
  TANH,
  IND_LT,
  IND_GT,
  IND_EQ,
  IND_LE,
  IND_GE
};

// Radians per degree. It scales the argument of the degree versions of sin, cos and tan, and by
// the chain rule each derivative gains one more factor of it.
constexpr double c = math::kPi / 180.0;
constexpr double c2 = c * c;
// Degrees per radian, which scales the result, not the argument, of the inverse functions in
// degrees.
constexpr double C = 180.0 / math::kPi;
constexpr double C2 = C * C;

// Exponents above T overflow: ln(0.001 * largest double).
double mathOverflowLimit() {
  // Computed once and kept. The factor 0.001 leaves a margin below the largest double; for IEEE
  // doubles the limit is about 702.9, while exp itself overflows near 709.8.
  static const double t = std::log(0.001 * SVMACHD(2));
  return t;
}

// Power and the five indicators take two arguments, the others one.
int nargOf(int f) { return (f == POWER || f >= IND_LT) ? 2 : 1; }

// A whole exponent: y minus its nearest integer (halves away from zero) is 0.
bool isWhole(double y) { return std::isfinite(y) && y - std::round(y) == 0.0; }

// The argument values after a message: one blank, then 15 characters with 7
// significant digits, fixed point where G editing chooses it, else a mantissa
// with one digit before the point.
std::string withValues(std::string text, const FUNCQUERY& q, int f) {
  // Limited by the arguments present, so a short list is not read past its end.
  const int n = std::min<int>(nargOf(f), static_cast<int>(q.args.size()));
  for (int i = 0; i < n; ++i) {
    const double x = q.args[static_cast<std::size_t>(i)];
    std::string field = fortranG(x, 15, 7);
    // A value that G editing puts in exponent form, or one that is not finite, is edited again
    // with fortranE to get the mantissa form.
    if (field.find('E') != std::string::npos || !std::isfinite(x)) field = fortranE(x, 15, 6, 0, 1);
    text += " " + field;
  }
  return text;
}

// Both the text and flag 0 report the failure; the text is still given when the caller supplied no
// flags.
void fail(FUNCANSWER& a, const std::string& text) {
  putAnswerText(a.text, text);
  if (!a.flags.empty()) a.flags[0] = 1;
}

// F counts from 1 and must be in range, since the table is indexed without a check. A K other than
// 2 gives the first name.
const char* argName(int f, int k) { return k == 2 ? kMathTable[f - 1].arg2 : kMathTable[f - 1].arg1; }

// Value of function f; false when the argument is outside the domain
// (overflow set when the value overflows).
bool mathValue(int f, double x, double y, double& v, bool& overflow) {
  const double T = mathOverflowLimit();
  overflow = false;
  switch (f) {
    case LOG:
      // Written as a negated comparison so that NaN is refused as well: comparisons with NaN are
      // false, and x <= 0 would let it through.
      if (!(x > 0)) return false;
      v = std::log(x);
      return true;
    case LOG10:
      if (!(x > 0)) return false;
      v = std::log10(x);
      return true;
    case EXP:
      // Tested before the call, so the caller gets an overflow message instead of an infinity.
      // Large negative x needs no test, because exp then goes to 0.
      if (x > T) {
        overflow = true;
        return false;
      }
      v = std::exp(x);
      return true;
    case SQRT:
      if (!(x >= 0)) return false;
      v = std::sqrt(x);
      return true;
    case SQUARE:
      v = x * x;
      return true;
    case POWER: {
      // Zero is handled apart because its logarithm below would be infinite: 0**0 gives 1, 0**2
      // gives 0, and 0**-1 is refused.
      if (x == 0) {
        if (y < 0 || std::isnan(y)) return false;
        v = y == 0 ? 1.0 : 0.0;
        return true;
      }
      // A negative base has a real power only for a whole exponent.
      if (x < 0 && !isWhole(y)) return false;
      // The logarithm of the result's size, so overflow is seen without computing the power:
      // 10**400 gives about 921, above the limit.
      const double e = y * std::log(std::fabs(x));
      if (e > T) {
        overflow = true;
        return false;
      }
      v = std::pow(std::fabs(x), y);
      // The power was taken of the absolute value, so an odd exponent must restore the sign:
      // (-2)**3 gives 8 and then -8, while (-2)**2 stays 4. The absolute value of y makes the test
      // work for negative odd exponents too.
      if (x < 0 && std::fmod(std::fabs(y), 2.0) == 1.0) v = -v;
      return true;
    }
    case ABS:
      v = std::fabs(x);
      return true;
    // Integer and fraction work on doubles: no 32-bit overflow, and values
    // beyond the integer range keep their double value.
    case FRACTION:
      // Truncation goes toward zero, so the fraction keeps the sign of x: -2.7 gives -0.7 here and
      // -2 from INTEGER.
      v = x - std::trunc(x);
      return true;
    case INTEGER:
      v = std::trunc(x);
      return true;
    case ROUND:
      // std::round sends halves away from zero, as the table's description promises, whatever the
      // current rounding mode.
      v = std::round(x);
      return true;
    case SIGN:
      v = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
      return true;
    case SIN_R:
      v = std::sin(x);
      return true;
    case SIN_D:
      v = std::sin(c * x);
      return true;
    case COS_R:
      v = std::cos(x);
      return true;
    case COS_D:
      v = std::cos(c * x);
      return true;
    case TAN_R:
      v = std::tan(x);
      return true;
    case TAN_D:
      v = std::tan(c * x);
      return true;
    case ASIN_R:
      // The end points -1 and 1 are accepted for the value, though mathFirst refuses them; the
      // negated form also refuses NaN.
      if (!(x >= -1 && x <= 1)) return false;
      v = std::asin(x);
      return true;
    case ASIN_D:
      if (!(x >= -1 && x <= 1)) return false;
      v = C * std::asin(x);
      return true;
    case ACOS_R:
      if (!(x >= -1 && x <= 1)) return false;
      v = std::acos(x);
      return true;
    case ACOS_D:
      if (!(x >= -1 && x <= 1)) return false;
      v = C * std::acos(x);
      return true;
    case ATAN_R:
      v = std::atan(x);
      return true;
    case ATAN_D:
      v = C * std::atan(x);
      return true;
    case SINH:
      // Tested on both sides, unlike exp, because sinh grows without bound in either direction.
      if (std::fabs(x) > T) {
        overflow = true;
        return false;
      }
      v = std::sinh(x);
      return true;
    case COSH:
      if (std::fabs(x) > T) {
        overflow = true;
        return false;
      }
      v = std::cosh(x);
      return true;
    case TANH:
      if (std::fabs(x) > T) {
        overflow = true;
        return false;
      }
      v = std::tanh(x);
      return true;
    case IND_LT:
      v = x < y ? 1.0 : 0.0;
      return true;
    case IND_GT:
      v = x > y ? 1.0 : 0.0;
      return true;
    // An exact comparison without tolerance: values that differ in the last bit give 0.
    case IND_EQ:
      v = x == y ? 1.0 : 0.0;
      return true;
    case IND_LE:
      v = x <= y ? 1.0 : 0.0;
      return true;
    case IND_GE:
      v = x >= y ? 1.0 : 0.0;
      return true;
    default:
      return false;
  }
}

// First derivative of f by argument k at (x, y) with the value v.
bool mathFirst(int f, int k, double x, double y, double v, double& g) {
  const double T = mathOverflowLimit();
  // The open interval: the slopes of arcsin and arccos are infinite at -1 and 1.
  const bool unit = x > -1 && x < 1;
  switch (f) {
    case LOG:
      if (!(x > 0)) return false;
      g = 1 / x;
      return true;
    case LOG10:
      if (!(x > 0)) return false;
      // The derivative of log10(x) is log10(e) / x.
      g = math::kLog10E / x;
      return true;
    case EXP:
      // The exponential is its own derivative, so the result is right only if v is the value at
      // this same x.
      g = v;
      return true;
    case SQRT:
      // Zero is refused here although the square root itself exists there, because the slope is
      // infinite.
      if (!(x > 0)) return false;
      g = 0.5 / std::sqrt(x);
      return true;
    case SQUARE:
      g = 2 * x;
      return true;
    case POWER:
      if (k == 2) {
        // The derivative by the exponent contains ln(x), so a negative base with a whole exponent
        // has a derivative by the base but none by the exponent.
        if (!(x > 0)) return false;
        g = std::log(x) * v;
        return true;
      }
      if (x == 0) {
        // d/dx x^y at 0: 1 for y = 1, 0 for y > 1, unbounded for y < 1.
        if (y == 1) {
          g = 1;
          return true;
        }
        if (y > 1) {
          g = 0;
          return true;
        }
        return false;
      }
      if (x < 0 && !isWhole(y)) return false;
      // Reuses the value in place of a second call to pow: x = 2, y = 3, v = 8 gives 3 * 8 / 2 =
      // 12, which is 3 * 2**2. The division is why x = 0 is dealt with before.
      g = y * v / x;
      return true;
    case SIN_R:
      g = std::cos(x);
      return true;
    case SIN_D:
      // The chain rule gives the factor c, since the derivative is taken per degree.
      g = c * std::cos(c * x);
      return true;
    case COS_R:
      g = -std::sin(x);
      return true;
    case COS_D:
      g = -c * std::sin(c * x);
      return true;
    case TAN_R: {
      const double co = std::cos(x);
      // Guards the division below against a cosine of exactly 0.
      if (co == 0) return false;
      g = 1 / (co * co);
      return true;
    }
    case TAN_D: {
      const double co = std::cos(c * x);
      if (co == 0) return false;
      g = c / (co * co);
      return true;
    }
    case ASIN_R:
      if (!unit) return false;
      g = 1 / std::sqrt(1 - x * x);
      return true;
    case ASIN_D:
      if (!unit) return false;
      g = C / std::sqrt(1 - x * x);
      return true;
    case ACOS_R:
      if (!unit) return false;
      g = -1 / std::sqrt(1 - x * x);
      return true;
    case ACOS_D:
      if (!unit) return false;
      g = -C / std::sqrt(1 - x * x);
      return true;
    case ATAN_R:
      g = 1 / (1 + x * x);
      return true;
    case ATAN_D:
      g = C / (1 + x * x);
      return true;
    case SINH:
      // The same limit as in mathValue, so the slope is refused at the points where the value was.
      if (std::fabs(x) > T) return false;
      g = std::cosh(x);
      return true;
    case COSH:
      if (std::fabs(x) > T) return false;
      g = std::sinh(x);
      return true;
    case TANH: {
      if (std::fabs(x) > T) return false;
      const double ch = std::cosh(x);
      g = 1 / (ch * ch);
      return true;
    }
    // Functions of level 0 have no case here; MATHLB refuses them before calling.
    default:
      return false;
  }
}

// Second derivative of f by arguments j and k at (x, y) with the value v and
// the first derivative g (of a one-argument function).
bool mathSecond(int f, int j, int k, double x, double y, double v, double g, double& h) {
  const double T = mathOverflowLimit();
  const bool unit = x > -1 && x < 1;
  switch (f) {
    case LOG:
      if (!(x > 0)) return false;
      h = -1 / (x * x);
      return true;
    case LOG10:
      if (!(x > 0)) return false;
      h = -math::kLog10E / (x * x);
      return true;
    case EXP:
      h = v;
      return true;
    case SQRT:
      if (!(x > 0)) return false;
      h = -0.25 / (x * std::sqrt(x));
      return true;
    case SQUARE:
      h = 2;
      return true;
    case POWER:
      // x^y: y(y-1)x^(y-2) by x twice, x^(y-1)(1 + y ln x) across, (ln x)^2 x^y by y twice.
      if (j == 1 && k == 1) {
        // The general formula divides by x * x, so x = 0 takes its limits separately: 2 for the
        // square, and 0 for y = 1 and for y above 2.
        if (x == 0) {
          if (y == 2) {
            h = 2;
            return true;
          }
          if (y == 1 || y > 2) {
            h = 0;
            return true;
          }
          return false;
        }
        if (x < 0 && !isWhole(y)) return false;
        // With x = 2, y = 3 and v = 8 this gives 3 * 2 * 8 / 4 = 12, which is 6x.
        h = y * (y - 1) * v / (x * x);
        return true;
      }
      // The remaining derivatives contain ln(x), so from here on a positive base is needed.
      if (!(x > 0)) return false;
      if (j == 2 && k == 2) {
        h = std::log(x) * std::log(x) * v;
        return true;
      }
      // The mixed derivative, reached when one index is 1 and the other 2.
      h = v / x * (1 + y * std::log(x));
      return true;
    case SIN_R:
      h = -std::sin(x);
      return true;
    case SIN_D:
      h = -c2 * std::sin(c * x);
      return true;
    case COS_R:
      h = -std::cos(x);
      return true;
    case COS_D:
      h = -c2 * std::cos(c * x);
      return true;
    case TAN_R:
      // With g = 1 / cos(x)**2 this equals 2 sin(x) / cos(x)**3, the derivative of g. It relies on
      // g being the slope at the same x.
      h = g * g * std::sin(2 * x);
      return true;
    case TAN_D:
      h = g * g * std::sin(2 * c * x);
      return true;
    case ASIN_R:
    case ACOS_R:
      if (!unit) return false;
      // One formula serves both functions because the cube keeps the sign of g. For arcsin at x =
      // 0.6, g is 1.25 and h is 0.6 * 1.953125 = 1.171875.
      h = x * g * g * g;
      return true;
    case ASIN_D:
    case ACOS_D:
      if (!unit) return false;
      // In degrees g carries a factor C, so its cube carries three of them; dividing by C2 leaves
      // the single factor the result needs.
      h = x * g * g * g / C2;
      return true;
    case ATAN_R:
      h = -2 * x * g * g;
      return true;
    case ATAN_D:
      // The square of g carries C twice, and one of them is divided out.
      h = -2 * x * g * g / C;
      return true;
    case SINH:
    case COSH:
      // Both functions are their own second derivative, so the value passed in is the result.
      h = v;
      return true;
    case TANH:
      if (std::fabs(x) > T) return false;
      h = -2 * std::tanh(x) * g;
      return true;
    default:
      return false;
  }
}

}  // namespace

// For derivative codes part of the answer is also input: DFUNC reads a.values[0], and D2FUNC reads
// a.d1[0] as well. A caller must therefore ask FUNCVAL, DFUNC and D2FUNC in that order at one
// point and keep the answer between the calls.
void MATHLB(const FUNCQUERY& q, FUNCANSWER& a) {
  const std::string_view code = trimBlanks(q.code);
  // Handled before the function number is checked, since these questions concern the sublibrary as
  // a whole.
  if (code.substr(0, 4) == "SUBL") {
    if (code == "SUBLNAME") putAnswerText(a.text, "Math");
    if (code == "SUBLDESC") putAnswerText(a.text, "Miscellaneous mathematical functions");
    if (code == "SUBLNFUNC") a.ians = kMathFunctionCount;
    return;
  }
  const int f = q.funcno;
  if (f < 1 || f > kMathFunctionCount) {
    illegalFunctionNumber("MATHLB", f, a);
    return;
  }
  const MathFunction& m = kMathTable[static_cast<std::size_t>(f - 1)];
  const int narg = nargOf(f);
  // Without a list this is 0, which the range check for argument texts turns away.
  const int k1 = q.list1.empty() ? 0 : q.list1[0];
  if (code == "FUNCNAME") {
    putAnswerText(a.text, m.name);
  } else if (code == "FUNCDESC") {
    putAnswerText(a.text, m.desc);
  } else if (code == "FUNCTYPE") {
    putAnswerText(a.text, m.type);
  } else if (code == "FUNCGRAD") {
    a.ians = m.level;
  } else if (code == "FUNCNCOORD") {
    a.ians = 1;
  } else if (code == "FUNCNARG") {
    a.ians = narg;
  } else if (code == "ARGNAME" || code == "ARGDESC") {
    if (k1 < 1 || k1 > narg) return;  // callers ask 1 to FUNCNARG only
    if (code == "ARGNAME") putAnswerText(a.text, argName(f, k1));
    if (code == "ARGDESC") putAnswerText(a.text, k1 == 2 ? m.desc2 : m.desc1);
  } else if (code == "FUNCVAL" || code == "DFUNC" || code == "D2FUNC") {
    // Without a flag a failed evaluation could not be signalled, so nothing is computed.
    if (a.flags.empty()) return;
    a.flags[0] = 0;
    // The value slot must exist for derivatives too, because they read the earlier value from it.
    if (static_cast<int>(q.args.size()) < narg || a.values.empty()) {
      fail(a, std::string("Too few arguments for ") + m.name);
      return;
    }
    const double x = q.args[0];
    const double y = narg == 2 ? q.args[1] : 0.0;
    // The stride between derivatives in the output; at least 1, so that an empty coordinate list
    // does not put them all in slot 0.
    const std::size_t nc = std::max<std::size_t>(q.coords.size(), 1);
    if (code == "FUNCVAL") {
      bool overflow = false;
      double v = 0;
      // The overflow mark separates the two failures: Exp at 1000 reports an overflow, Log at -1
      // an illegal argument.
      if (mathValue(f, x, y, v, overflow)) {
        a.values[0] = v;
      } else if (overflow) {
        fail(a, withValues(std::string("Overflow caused by ") + m.name + " at", q, f));
      } else {
        fail(a, withValues(std::string("Illegal argument of ") + m.name + ":", q, f));
      }
      return;
    }
    if (code == "DFUNC") {
      if (m.level < 1) {
        fail(a, std::string("PROGRAMMING ERROR: No first order derivative of ") + m.name + " is implemented");
        return;
      }
      for (std::size_t j = 0; j < q.list1.size(); ++j) {
        const int k = q.list1[j];
        // An unknown argument number is passed over and its slot stays as it was; the other slots
        // do not shift, because they follow the position j in the list.
        if (narg == 2 && k != 1 && k != 2) continue;
        double g = 0;
        if (!mathFirst(f, narg == 2 ? k : 1, x, y, a.values[0], g)) {
          fail(a, withValues(
                      std::string("Cannot find d") + m.name + "/d" + argName(f, narg == 2 ? k : 1) + " at", q,
                      f));
          return;
        }
        // With a stride of 1 and list1 holding 2 and 1, Power puts the derivative by the exponent
        // in slot 0 and by the base in slot 1. A one-argument function uses slot 0 whatever the
        // list holds.
        const std::size_t at = narg == 2 ? nc * j : 0;
        // A result that has no room in the caller's array is dropped without a message.
        if (at < a.d1.size()) a.d1[at] = g;
      }
      return;
    }
    // D2FUNC
    if (m.level < 2) {
      fail(a, std::string("PROGRAMMING ERROR: No second order derivative of ") + m.name + " is implemented");
      return;
    }
    const std::size_t n2 = q.list2.size();
    for (std::size_t k = 0; k < q.list3.size(); ++k) {
      for (std::size_t j = 0; j < n2; ++j) {
        const int aj = q.list2[j];
        const int ak = q.list3[k];
        if (narg == 2 && (aj < 1 || aj > 2 || ak < 1 || ak > 2)) continue;
        // Used by the one-argument functions; the formulas for Power do not need it.
        const double g = a.d1.empty() ? 0.0 : a.d1[0];
        double h = 0;
        // The mixed derivative is the same in either order, so the indices are sorted and the pair
        // 2, 1 is passed as 1, 2.
        if (!mathSecond(f, narg == 2 ? std::min(aj, ak) : 1, narg == 2 ? std::max(aj, ak) : 1, x, y,
                        a.values[0], g, h)) {
          const std::string an = argName(f, narg == 2 ? aj : 1);
          fail(a,
               withValues(std::string("Cannot find d2(") + m.name + ")/(d" + an + "d" + an + ") at", q, f));
          return;
        }
        // The list2 position runs fastest: with a stride of 1 and two entries in list2, j = 1 and
        // k = 1 go to slot 1 + 2 * 1 = 3.
        const std::size_t at = narg == 2 ? nc * (j + n2 * k) : 0;
        if (at < a.d2.size()) a.d2[at] = h;
      }
    }
  }
}

}  // namespace kestra
