// The special functions take their values from the numerical library's
// status-returning routines and report its statuses as texts; the value a
// routine returns is written also when it fails.
#include "functions/sublibraries/special_library.hpp"

#include <array>
#include <cmath>
#include <string>

#include "base/text/blank_text.hpp"
#include "functions/sublibraries/sublibrary_answers.hpp"
#include "numerics/math_constants.hpp"
#include "numerics/special_functions/status_functions.hpp"

namespace kestra {
namespace {

// The values are the function numbers of a query, counted from 1, and function f is row f - 1 of
// kSpecialTable, so both lists must keep the same order.
enum SpecialFn { ERRC = 1, ERF, GAMMA, LNGAMMA };

struct SpecialFunction {
  const char* name;
  const char* desc;
  const char* argDesc;
  // Highest derivative order that SPECLB can compute, given as the answer to FUNCGRAD: 2 for the
  // error functions, 1 for the gamma functions.
  int level;
};

constexpr std::array<SpecialFunction, kSpecialFunctionCount> kSpecialTable{{
    {"ErrCFun", "Complementary Error function", "Argument >=0", 2},
    {"ErrFun", "Error function", "Argument >=0", 2},
    {"Gamma", "Gamma function", "Argument. Must not be zero or a negative integer", 1},
    {"LnGamma", "Logarithm of |Gamma|", "Argument. Must not be zero or a negative integer", 1},
}};

// Statuses 1 and 2 of the gamma routines become texts; others pass.
void gammaStatus(int status, double x, FUNCANSWER& a) {
  if (status == 1) failAnswer(a, "Argument in Gamma is too big: " + eLayout(x));
  if (status == 2) failAnswer(a, "Argument in Gamma is illegal: " + eLayout(x));
}

void specialAnswerValue(int f, double x, FUNCANSWER& a) {
  int status = 0;
  double v = 0;
  switch (f) {
    case ERRC:
    case ERF:
      v = f == ERRC ? SVERFCST(x, status) : SVERFST(x, status);
      putElement(a.values, 0, v);
      // Only status 2 counts as a failure here; with another status the value stands and the error
      // flag stays 0.
      if (status == 2) failAnswer(a, "Cannot calculate ErrFun for Argument: " + eLayout(x));
      return;
    case GAMMA:
      v = SVGAMMST(x, status);
      break;
    // SPECLB has already limited f to 1..4, so the default can only be LNGAMMA.
    default:
      v = SVLGAMST(x, status);
      break;
  }
  putElement(a.values, 0, v);
  gammaStatus(status, x, a);
}

// The error functions need no library call: the slope of erf is 2 exp(-x*x) / sqrt(pi), and erfc =
// 1 - erf has its negative. At x = 1 these are 0.4151 and -0.4151.
void answerFirst(int f, double x, FUNCANSWER& a) {
  const double gauss = 2 * std::exp(-x * x) / math::kSqrtPi;
  int status = 0;
  switch (f) {
    case ERRC:
      putElement(a.d1, 0, -gauss);
      return;
    case ERF:
      putElement(a.d1, 0, gauss);
      return;
    case GAMMA: {
      const double g = SVGAMMST(x, status);
      // Checked before the next call, which takes the same status variable. A flag raised here
      // survives the second check, because gammaStatus never clears it.
      gammaStatus(status, x, a);
      const double psi = SVPSIST(x, status);
      gammaStatus(status, x, a);
      putElement(a.d1, 0, g * psi);
      return;
    }
    default: {
      // The slope of ln|Gamma| is psi alone; the GAMMA case multiplies it by Gamma itself.
      const double psi = SVPSIST(x, status);
      gammaStatus(status, x, a);
      putElement(a.d1, 0, psi);
      return;
    }
  }
}

}  // namespace

void SPECLB(const FUNCQUERY& q, FUNCANSWER& a) {
  // Cleared first, so that a failure further down can set it to 1.
  if (!a.flags.empty()) a.flags[0] = 0;
  const std::string_view code = trimBlanks(q.code);
  // Comes before the range check because questions about the sublibrary need no valid function
  // number.
  if (answerSublibrary(code, "SpecialFu", "Special functions", kSpecialFunctionCount, a)) return;
  const int f = q.funcno;
  if (f < 1 || f > kSpecialFunctionCount) {
    illegalFunctionNumber("SPECLB", f, a);
    return;
  }
  const SpecialFunction& s = kSpecialTable[static_cast<std::size_t>(f - 1)];
  if (code == "FUNCNAME") {
    putAnswerText(a.text, s.name);
  } else if (code == "FUNCDESC") {
    putAnswerText(a.text, s.desc);
  } else if (code == "ARGDESC") {
    putAnswerText(a.text, s.argDesc);
  } else if (code == "ARGNAME") {
    putAnswerText(a.text, "Argument");
  } else if (code == "FUNCTYPE") {
    putAnswerText(a.text, "DUMMY");
  } else if (code == "FUNCGRAD") {
    a.ians = s.level;
  } else if (code == "FUNCNCOORD" || code == "FUNCNARG") {
    a.ians = 1;
  } else if (code == "FUNCVAL" || code == "DFUNC" || code == "D2FUNC") {
    if (q.args.empty()) {
      failAnswer(a, std::string("Too few arguments for ") + s.name);
      return;
    }
    const double x = q.args[0];
    if (code == "FUNCVAL") {
      specialAnswerValue(f, x, a);
    } else if (code == "DFUNC") {
      answerFirst(f, x, a);
    } else if (f == ERRC || f == ERF) {
      // Second derivative of erfc; erf has the opposite sign. At x = 1, h is 0.8302.
      const double h = 4 * x * std::exp(-x * x) / math::kSqrtPi;
      putElement(a.d2, 0, f == ERRC ? h : -h);
    }
  }
}

}  // namespace kestra
