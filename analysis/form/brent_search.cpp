/*
 * Finds the minimum or the root of a function of one variable by Brent's method, without ever
 * calling the function itself. Each routine hands back a trial point in x with a nonzero status;
 * the caller evaluates there and calls again with the value in fx, until status is 0 and the
 * return value is the answer. All progress between calls lives in the caller's state record, which
 * must come back unchanged together with status. The two routines lay their records out
 * differently, so one record cannot serve both at once.
 */
#include "analysis/form/brent_search.hpp"

#include <cmath>

#include "analysis/form/search_arithmetic.hpp"
#include "numerics/machine_constants.hpp"

namespace kestra {

namespace {
namespace brentsearch {

// Positions in the minimiser's record (0-based here; the record's own
// numbering is one higher).
enum MinWord { mA, mB, mC, mD, mE, mEps, mXm, mP, mQ, mR, mTol2, mTol1, mU, mV, mW, mFu, mFv, mFw, mFx, mX };
// Positions in the root finder's record.
enum RootWord { rA, rB, rC, rD, rE, rEps, rFa, rFb, rFc, rTol1, rXm, rP, rQ, rR, rS };

}  // namespace brentsearch
}  // namespace

double RCBRMIN(double a, double b, double& x, double fx, double tol,
               std::span<double, RCBRMIN_STATE_SIZE> state, int& status) {
  using namespace brentsearch;
  double* s = state.data();
  // Any status but 1 or 2 starts afresh, so a caller must not begin with a leftover 1 or 2. fx is
  // not read on that first call.
  if (status != 1 && status != 2) {
    s[mEps] = std::sqrt(SVMACHD(4));
    s[mA] = a;
    s[mB] = b;
    s[mC] = kGoldenFraction;
    s[mX] = a + kGoldenFraction * (b - a);
    s[mV] = s[mX];
    s[mW] = s[mX];
    s[mD] = 0.0;
    s[mE] = 0.0;
    x = s[mX];
    status = 1;
    return 0.0;
  }
  if (status == 1) {
    s[mFx] = fx;
    s[mFv] = fx;
    s[mFw] = fx;
  } else {
    s[mFu] = fx;
    const double u = s[mU];
    const double fu = s[mFu];
    // x is the best point so far, w the second best and v the one before. A better u makes the old
    // x a bracket end: x = 0.4 beaten by u = 0.6 gives a = 0.4.
    if (fu <= s[mFx]) {
      if (u >= s[mX]) {
        s[mA] = s[mX];
      } else {
        s[mB] = s[mX];
      }
      s[mV] = s[mW];
      s[mFv] = s[mFw];
      s[mW] = s[mX];
      s[mFw] = s[mFx];
      s[mX] = u;
      s[mFx] = fu;
    } else {
      if (u < s[mX]) {
        s[mA] = u;
      } else {
        s[mB] = u;
      }
      if (fu <= s[mFw] || s[mW] == s[mX]) {
        s[mV] = s[mW];
        s[mFv] = s[mFw];
        s[mW] = u;
        s[mFw] = fu;
      } else if (fu <= s[mFv] || s[mV] == s[mX] || s[mV] == s[mW]) {
        s[mV] = u;
        s[mFv] = fu;
      }
    }
  }

  // Step computation.
  const double xb = s[mX];
  s[mXm] = 0.5 * (s[mA] + s[mB]);
  s[mTol1] = tol / 3.0 + s[mEps] * std::fabs(xb);
  s[mTol2] = 2.0 * s[mTol1];
  // Same as asking that the farther bracket end lie within tol2 of xb: a = 0, b = 1, xb = 0.4
  // would need tol2 >= 0.6. x still holds the last trial point here, so the minimiser is the
  // return value.
  if (std::fabs(xb - s[mXm]) <= s[mTol2] - 0.5 * (s[mB] - s[mA])) {
    status = 0;
    return xb;
  }
  bool golden = true;
  if (std::fabs(s[mE]) > s[mTol1]) {
    // Fits a parabola through x, w and v. While two of them coincide p comes out 0, the strict
    // test below fails and a golden section step is taken instead.
    s[mR] = (xb - s[mW]) * (s[mFx] - s[mFv]);
    s[mQ] = (xb - s[mV]) * (s[mFx] - s[mFw]);
    s[mP] = (xb - s[mV]) * s[mQ] - (xb - s[mW]) * s[mR];
    s[mQ] = 2.0 * (s[mQ] - s[mR]);
    if (s[mQ] > 0.0) s[mP] = -s[mP];
    s[mQ] = std::fabs(s[mQ]);
    s[mR] = s[mE];
    s[mE] = s[mD];
    // The step p/q must be shorter than half the step before last and stay inside (a, b);
    // otherwise the fit is not converging.
    if (std::fabs(s[mP]) < std::fabs(0.5 * s[mQ] * s[mR]) && s[mP] > s[mQ] * (s[mA] - xb) &&
        s[mP] < s[mQ] * (s[mB] - xb)) {
      s[mD] = s[mP] / s[mQ];
      const double u = xb + s[mD];
      if (u - s[mA] < s[mTol2] || s[mB] - u < s[mTol2]) s[mD] = formSign(s[mTol1], s[mXm] - xb);
      golden = false;
    }
  }
  if (golden) {
    // Steps into the longer part of the bracket: a = 0, b = 1, xb = 0.6 gives e = -0.6.
    s[mE] = xb >= s[mXm] ? s[mA] - xb : s[mB] - xb;
    s[mD] = kGoldenFraction * s[mE];
  }
  s[mU] = std::fabs(s[mD]) >= s[mTol1] ? xb + s[mD] : xb + formSign(s[mTol1], s[mD]);
  x = s[mU];
  status = 2;
  return 0.0;
}

double RCBRROOT(double a, double fa, double b, double fb, double& x, double fx, double tol,
                std::span<double, RCBRROOT_STATE_SIZE> state, int& status) {
  using namespace brentsearch;
  double* s = state.data();
  bool newBracket = false;
  if (status != 1) {
    s[rEps] = SVMACHD(4);
    s[rA] = a;
    s[rFa] = fa;
    s[rB] = b;
    s[rFb] = fb;
    s[rP] = 0.0;
    s[rQ] = 0.0;
    s[rR] = 0.0;
    s[rS] = 0.0;
    newBracket = true;
  } else {
    // The division by |fc| below cannot meet a zero: the last call left |fb| <= |fc| and would
    // have ended on fb = 0.
    s[rFb] = fx;
    // fb of the sign of fc: the root lies between a and b.
    newBracket = s[rFb] * (s[rFc] / std::fabs(s[rFc])) > 0.0;
  }
  if (newBracket) {
    s[rC] = s[rA];
    s[rFc] = s[rFa];
    s[rD] = s[rB] - s[rA];
    s[rE] = s[rD];
  }

  // Step computation.
  if (std::fabs(s[rFc]) < std::fabs(s[rFb])) {
    s[rA] = s[rB];
    s[rB] = s[rC];
    s[rC] = s[rA];
    s[rFa] = s[rFb];
    s[rFb] = s[rFc];
    s[rFc] = s[rFa];
  }
  s[rTol1] = 0.5 * tol + 2.0 * s[rEps] * std::fabs(s[rB]);
  s[rXm] = 0.5 * (s[rC] - s[rB]);
  if (std::fabs(s[rXm]) <= s[rTol1] || s[rFb] == 0.0) {
    status = 0;
    return s[rB];
  }
  bool bisect = true;
  if (std::fabs(s[rE]) >= s[rTol1] && std::fabs(s[rFa]) > std::fabs(s[rFb])) {
    s[rS] = s[rFb] / s[rFa];
    // With two distinct points this is a secant step, else inverse quadratic interpolation. For a
    // = c = 3, fa = 2, b = 2, fb = -1: s = -0.5, p = -0.5, q = 1.5, and after the sign change d =
    // 1/3, so the next point is 2.333.
    if (s[rA] == s[rC]) {
      s[rP] = 2.0 * s[rXm] * s[rS];
      s[rQ] = 1.0 - s[rS];
    } else {
      s[rQ] = s[rFa] / s[rFc];
      s[rR] = s[rFb] / s[rFc];
      s[rP] = s[rS] * (2.0 * s[rXm] * s[rQ] * (s[rQ] - s[rR]) - (s[rB] - s[rA]) * (s[rR] - 1.0));
      s[rQ] = (s[rQ] - 1.0) * (s[rR] - 1.0) * (s[rS] - 1.0);
    }
    if (s[rP] > 0.0) {
      s[rQ] = -s[rQ];
    } else {
      s[rP] = -s[rP];
    }
    // Accepts the step only within three quarters of the way from b to c and below half the step
    // before last; bisection takes over otherwise.
    if (2.0 * s[rP] < 3.0 * s[rXm] * s[rQ] - std::fabs(s[rTol1] * s[rQ]) &&
        s[rP] < std::fabs(0.5 * s[rE] * s[rQ])) {
      s[rE] = s[rD];
      s[rD] = s[rP] / s[rQ];
      bisect = false;
    }
  }
  if (bisect) {
    s[rD] = s[rXm];
    s[rE] = s[rD];
  }
  s[rA] = s[rB];
  s[rFa] = s[rFb];
  s[rB] = std::fabs(s[rD]) > s[rTol1] ? s[rB] + s[rD] : s[rB] + formSign(s[rTol1], s[rXm]);
  x = s[rB];
  status = 1;
  return 0.0;
}

}  // namespace kestra
