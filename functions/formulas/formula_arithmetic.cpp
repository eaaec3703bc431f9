// Formula arithmetic, the integration methods and the option hand-over of
// library calls inside compiled formulas.
#include "functions/formulas/formula_arithmetic.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "functions/formulas/function_evaluation.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"

namespace kestra {
namespace {

// Only reports: the caller still has to set its own status to 2.
void powerError(std::string_view first, std::string_view second) {
  MSGPUT("Error from formula calculator:");
  MSGADDTXT(1, first);
  MSGADDTXT(1, second);
  MSGUSE(2);
}

// Words of the integration state (0-based here, 1-based in the header).
enum IntWord { kMethod = 0, kLevel = 1, kCounter = 2, kLimit = 3 };
// kRows starts the Romberg rows: T from word 7, M from 7 + limit. At limit 12 they fill words 7 to
// 18 and 19 to 30, which is all of kIntegrationDblWords.
enum DblWord { kA = 0, kB = 1, kArithmeticTol = 2, kX = 3, kH = 4, kPrev = 5, kSum = 6, kRows = 7 };

// Only these two values are tested for; any other method runs as the trapezoidal rule.
constexpr int kRomberg = 1;
constexpr int kSimpson = 2;

// Below this magnitude an estimate gives no relative error.
constexpr double kArithmeticTiny = 1e-30;
// From this level on an integral whose estimates all lie below kArithmeticTiny is
// taken as zero; earlier levels may meet zeros of the integrand only.
constexpr int kZeroLevel = 5;

// M's place in D depends on this value, so word 4 must not change between INITIALIZE and the end
// of an integration. The clamp keeps both rows inside D.
int limitOf(std::span<const int> I) { return std::clamp(I[kLimit], 1, kIntegrationLevels); }

// Points of level k >= 1: 2^(k-1).
double pointsOf(int k) { return std::ldexp(1.0, k - 1); }

// Closes a Romberg level with its last integrand value F. For x*x on 0..1, level 1 has T = 0.5 and
// midpoint value 0.25, so T(1) becomes 0.375 and NEXT = 0.375 - 0.125/3 = 1/3. Level 2 finds T(2)
// and M(2) agreeing on 1/3 and stops.
void rombergLast(std::span<int> I, std::span<double> D, double f, double& result, int& status) {
  const int k = I[kLevel];
  const int limit = limitOf(I);
  double* T = &D[kRows];
  double* M = &D[kRows + static_cast<std::size_t>(limit)];
  double m = 2 * (f * D[kH] + D[kSum]);
  for (int j = 1; j <= k - 1; ++j) {
    const double old = M[j - 1];
    // M is extrapolated in place, so the old entry has to be saved before it is overwritten.
    M[j - 1] = m;
    m = m + (m - old) / (std::ldexp(1.0, 2 * j) - 1);
  }
  M[k - 1] = m;
  // Kept before the loop below overwrites it; NEXT extrapolates from the change in this column.
  const double t = T[k - 1];
  int best = 1;
  double bestE = 1.0;
  bool allTiny = true;
  for (int j = 1; j <= k; ++j) {
    const double old = T[j - 1];
    T[j - 1] = 0.5 * (old + M[j - 1]);
    if (std::fabs(T[j - 1]) >= kArithmeticTiny) {
      allTiny = false;
      const double e = std::fabs(old - M[j - 1]) / 2 / std::fabs(T[j - 1]);
      // On a tie the higher column wins. A column whose relative error exceeds 1 is never chosen,
      // which leaves column 1 as the fallback.
      if (e <= bestE) {
        bestE = e;
        best = j;
      }
    }
  }
  const double next = T[k - 1] + (T[k - 1] - t) / (std::ldexp(1.0, 2 * k) - 1);
  // A zero integral is a result: once enough points agree on zero it has
  // converged instead of running to the last level.
  if (allTiny && k >= kZeroLevel) bestE = 0.0;
  // The level test also protects the rows: at k == limit, T[k] would be the first entry of M.
  if (bestE > D[kArithmeticTol] && k < limit) {
    T[k] = next;
    I[kLevel] = k + 1;
    D[kSum] = 0;
    I[kCounter] = 1;
    status = 0;
    return;
  }
  // NEXT goes one extrapolation beyond column k, so it is taken only if column k itself was the
  // best.
  result = best == k ? next : T[best - 1];
  status = bestE <= D[kArithmeticTol] ? 1 : 2;
}

// Closes a Simpson or trapezoidal level. For x*x on 0..1, level 1 has previous trapezoid 0.5 and
// midpoint value 0.25: the new trapezoid is 0.375 and Simpson gives (0.5 + 2 * 0.25) / 3 = 1/3.
void trapezoidLast(std::span<int> I, std::span<double> D, double f, double& result, int& status) {
  const int k = I[kLevel];
  const double midpoint = 2 * (D[kSum] + f * D[kH]);
  double estimate = 0;
  double previous = D[kPrev];
  const double trapezoid = D[kPrev] / 2 + D[kSum] + f * D[kH];
  if (I[kMethod] == kSimpson) {
    // Simpson's rule from the trapezoid of the level before and the
    // midpoints of this one; its error is judged against the trapezoid.
    estimate = (D[kPrev] + 2 * midpoint) / 3;
    previous = trapezoid;
  } else {
    estimate = trapezoid;
  }
  // A zero estimate is tested first because it cannot be divided by; it asks for another level
  // while one is left.
  if ((estimate == 0 || std::fabs(estimate - previous) / std::fabs(estimate) > D[kArithmeticTol]) &&
      k < limitOf(I)) {
    // The trapezoid is stored for Simpson too, since the next level builds on it and not on the
    // Simpson estimate.
    D[kPrev] = trapezoid;
    D[kSum] = 0;
    I[kLevel] = k + 1;
    I[kCounter] = 1;
    status = 0;
    return;
  }
  result = estimate;
  status = 1;
}

}  // namespace

void CALSOP(int code, std::span<const double> operands, double& result, int& status) {
  status = 0;
  // The codes run downwards, so the binary operators lie between OP_POW (-117) and OP_ADD (-113).
  const bool binary = code <= OP_ADD && code >= OP_POW;
  // Too few operands also give status 1. The interpreter passes every operation through here first
  // and takes status 1 as the sign of a function call.
  if (code < OP_POW || code > OP_PLUS || operands.size() < (binary ? 2U : 1U)) {
    status = 1;
    return;
  }
  const double x = operands[0];
  const double y = binary ? operands[1] : 0.0;
  switch (code) {
    case OP_PLUS:
      result = x;
      return;
    case OP_NEG:
      result = 0 - x;
      return;
    case OP_ADD:
      result = x + y;
      return;
    case OP_SUB:
      result = x - y;
      return;
    case OP_MUL:
      result = x * y;
      return;
    case OP_DIV:
      if (y == 0) {
        MSGPUT("Error from symbolic calculator: Division");
        MSGADDTXT(1, "by zero attempted");
        MSGUSE(2);
        status = 2;
        return;
      }
      result = x / y;
      return;
    default:
      break;
  }
  // Power.
  if (x > 0 || std::isnan(x)) {
    // A NaN base must be caught here, or it would fall through to the rules for negative bases.
    result = std::pow(x, y);
    return;
  }
  // PreparedFormula::run repeats the refusals below in a test of its own, to fail without a
  // message; the two must agree.
  if (x == 0) {
    if (y == 0) {
      result = 1;
    } else if (y > 0) {
      result = 0;
    } else {
      powerError("Exponentiation of zero by", "negative number was attempted");
      status = 2;
    }
    return;
  }
  if (y == 0) {
    powerError("Exponentiation of negative number by", "zero was attempted.");
    status = 2;
    return;
  }
  // Rounded half away from zero on doubles, so no integer conversion can overflow.
  const double n = std::trunc(y >= 0 ? y + 0.5 : y - 0.5);
  if (y != n) {
    powerError("Exponentiation of negative number by", "a non-integer number was attempted.");
    status = 2;
    return;
  }
  // The power is taken of the magnitude and an odd exponent restores the sign: (-2)^3 gives 8,
  // then -8.
  result = std::pow(-x, y);
  if (std::fmod(std::fabs(n), 2.0) == 1.0) result = -result;
}

void INTGST(std::string_view operation, std::span<int> I, std::span<double> D) {
  if (trimBlanks(operation) != "INITIALIZE") {
    // These two words later hold the level and the point counter, so the size query has to come
    // before INITIALIZE.
    I[1] = kIntegrationIntWords;
    I[2] = I[0] == kRomberg ? 2 * std::clamp(I[3], 1, kIntegrationLevels) + 7 : 7;
    return;
  }
  I[kLevel] = 0;
  // At level 0 the counter tells the bounds apart: -1 is the lower, 0 the upper.
  I[kCounter] = -1;
  D[kX] = D[kA];
  // The step keeps its sign, so exchanged bounds negate the integral.
  D[kH] = D[kB] - D[kA];
  D[kPrev] = 0;
  D[kSum] = 0;
  if (I[kMethod] == kRomberg) {
    std::fill(D.begin() + kRows, D.begin() + kRows + 2 * limitOf(I), 0.0);
  }
}

// Must alternate one to one with INTGUP: a second call at the start of a level would halve the
// step again. On 0..1 the abscissas run 0, 1, 0.5, 0.25, 0.75, 0.125 and so on.
void INTGPT(std::span<int> I, std::span<double> D, std::span<const int> positions, std::span<double> args) {
  if (I[kLevel] == 0) {
    D[kX] = I[kCounter] == -1 ? D[kA] : D[kB];
  } else if (I[kCounter] == 1) {
    D[kH] = D[kH] / 2;
    D[kX] = D[kA] + D[kH];
  } else {
    // Twice the step skips the points that earlier levels have already used.
    D[kX] = D[kX] + 2 * D[kH];
  }
  for (const int p : positions) {
    if (p >= 1 && p <= static_cast<int>(args.size())) args[static_cast<std::size_t>(p - 1)] = D[kX];
  }
}

void INTGUP(std::span<int> I, std::span<double> D, double value, double& result, int& status) {
  status = 0;
  const double f = value;
  if (I[kLevel] == 0) {
    if (I[kCounter] == -1) {
      // The bounds carry half weight, which makes level 0 the one-interval trapezoid.
      D[kSum] = f * D[kH] / 2;
      D[kPrev] = 0;
      I[kCounter] = 0;
    } else {
      const double first = f * D[kH] / 2 + D[kSum];
      if (I[kMethod] == kRomberg) {
        D[kRows] = first;
      } else {
        D[kPrev] = first;
      }
      D[kSum] = 0;
      I[kLevel] = 1;
      I[kCounter] = 1;
    }
    return;
  }
  // The last value of a level is not added here but passed on as F. Level 3 has 4 points: three
  // are summed and the fourth closes the level.
  if (I[kCounter] < pointsOf(I[kLevel])) {
    D[kSum] += f * D[kH];
    ++I[kCounter];
    return;
  }
  if (I[kMethod] == kRomberg) {
    rombergLast(I, D, f, result, status);
  } else {
    trapezoidLast(I, D, f, result, status);
  }
}

// The state must have been through INITIALIZE. ARGS is overwritten at POSITIONS and keeps the last
// abscissa. With 12 levels the integrand is evaluated at most 4097 times.
void INTGNX(int sublib, int funcno, std::span<int> I, std::span<double> D, std::span<double> args,
            std::span<const int> positions, double& result, int& status) {
  const int coord[1] = {1};
  double value[1] = {0.0};
  int flag[1] = {0};
  for (;;) {
    INTGPT(I, D, positions, args);
    value[0] = 0.0;
    FUNLIBVAL(sublib, funcno, coord, args, "INITIAL", value, flag);
    int up = 0;
    INTGUP(I, D, value[0], result, up);
    if (up == 1) {
      status = 0;
      return;
    }
    if (up == 2) {
      status = 1;
      return;
    }
  }
}

// Asks the function for its number of options, then for the type of each, and fills the shared
// option buffer. The type comes from that answer, not from word 5 of the token.
void FNOPPS(int sublib, int funcno, std::span<const int> optionWords, std::string_view texts,
            std::span<const int> ints, std::span<const double> reals, int& status) {
  status = 0;
  int flag[1] = {0};
  FUNCQUERY q = oneListQuery("NOPT", sublib, funcno);
  FUNCANSWER a;
  a.text.assign(80, ' ');
  a.flags = flag;
  FUNLIBDSP(q, a);
  if (flag[0] != 0) {
    status = 1;
    return;
  }
  const int nopt = std::min(a.ians, kMaxFunctionOptions);
  if (nopt <= 0) return;
  FUNOPTBUF& buf = funOptBuf();
  buf.count = nopt;
  for (int i = 1; i <= nopt; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    int list[2] = {i, 1};
    q.code = "OPTINF";
    q.list1 = list;
    // Cleared so that an answer left unset reads as type 0, which gets no value, and not as the
    // type of the option before.
    a.ians = 0;
    FUNLIBDSP(q, a);
    if (flag[0] != 0) {
      status = 1;
      return;
    }
    const std::size_t w = 5 * k;
    // Option 2 has its place at index 8. Missing words give place 0, which leaves the zero or
    // blank defaults.
    const int place = w + 3 < optionWords.size() ? optionWords[w + 3] : 0;
    const int type = a.ians;
    buf.type[k] = type >= 1 ? 1 : type;
    buf.ival[k] = 0;
    buf.dval[k] = 0.0;
    buf.text[k].assign(80, ' ');
    const auto at = static_cast<std::size_t>(place - 1);  // places are 1-based
    if (type >= 1 || type == -3) {
      if (place >= 1 && at < ints.size()) buf.ival[k] = ints[at];
    } else if (type == -2) {
      if (place >= 1 && at < reals.size()) buf.dval[k] = reals[at];
    } else if (type == -1 || type == -4) {
      if (place >= 1 && at < texts.size()) {
        // Near the end of TEXTS fewer than 80 characters may remain; the rest of the buffer stays
        // blank.
        const std::string_view t = texts.substr(at, std::min<std::size_t>(80, texts.size() - at));
        std::copy(t.begin(), t.end(), buf.text[k].begin());
      }
    }
  }
}

}  // namespace kestra
