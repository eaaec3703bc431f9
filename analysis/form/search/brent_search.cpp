// One-dimensional searches by Brent's methods, driven by reverse communication.
#include "analysis/form/search/brent_search.hpp"

#include <cmath>

#include "analysis/form/search/search_arithmetic.hpp"
#include "numerics/machine_constants.hpp"

namespace kestra {

namespace {
namespace brentsearch {

// Positions in the minimiser's record (0-based here; the record's own
// numbering is one higher).
enum MinWord { mA, mB, mC, mD, mE, mEps, mXm, mP, mQ, mR, mTol2, mTol1, mU, mV, mW, mFu, mFv, mFw, mFx, mX };

}  // namespace brentsearch
}  // namespace

// Runs by reverse communication: the caller enters with a status other than 1 or 2, evaluates its
// function at x, and calls again with that value in fx, leaving state and status untouched, until
// status is 0. The minimiser is then the return value; x still holds the last trial point, which
// need not be the best one.
double RCBRMIN(double a, double b, double& x, double fx, double tol,
               std::span<double, RCBRMIN_STATE_SIZE> state, int& status) {
  using namespace brentsearch;
  double* s = state.data();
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
  // The first value belongs to the starting point, so best, second best and previous second best
  // all coincide there.
  if (status == 1) {
    s[mFx] = fx;
    s[mFv] = fx;
    s[mFw] = fx;
  } else {
    s[mFu] = fx;
    const double u = s[mU];
    const double fu = s[mFu];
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
      // The equality tests let a worse point in while the remembered points still coincide, since
      // a parabola needs three distinct ones.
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
  // Equivalent to the farther bracket end lying within mTol2 of xb: for the bracket 2 to 3 and xb
  // = 2.4, 0.1 + 0.5 = 0.6 is the distance to 3.
  if (std::fabs(xb - s[mXm]) <= s[mTol2] - 0.5 * (s[mB] - s[mA])) {
    status = 0;
    return xb;
  }
  bool golden = true;
  // mE starts at zero, so the first step is a golden section.
  if (std::fabs(s[mE]) > s[mTol1]) {
    s[mR] = (xb - s[mW]) * (s[mFx] - s[mFv]);
    s[mQ] = (xb - s[mV]) * (s[mFx] - s[mFw]);
    s[mP] = (xb - s[mV]) * s[mQ] - (xb - s[mW]) * s[mR];
    s[mQ] = 2.0 * (s[mQ] - s[mR]);
    if (s[mQ] > 0.0) s[mP] = -s[mP];
    s[mQ] = std::fabs(s[mQ]);
    s[mR] = s[mE];
    s[mE] = s[mD];
    // The parabola's step must be under half the step before last and land inside the bracket; the
    // strict comparison also rejects mQ = 0 before the division.
    if (std::fabs(s[mP]) < std::fabs(0.5 * s[mQ] * s[mR]) && s[mP] > s[mQ] * (s[mA] - xb) &&
        s[mP] < s[mQ] * (s[mB] - xb)) {
      s[mD] = s[mP] / s[mQ];
      const double u = xb + s[mD];
      if (u - s[mA] < s[mTol2] || s[mB] - u < s[mTol2]) s[mD] = formSign(s[mTol1], s[mXm] - xb);
      golden = false;
    }
  }
  if (golden) {
    // Steps into the longer part of the bracket.
    s[mE] = xb >= s[mXm] ? s[mA] - xb : s[mB] - xb;
    s[mD] = kGoldenFraction * s[mE];
  }
  // Moves at least mTol1 from xb, as closer values would differ by little more than rounding.
  s[mU] = std::fabs(s[mD]) >= s[mTol1] ? xb + s[mD] : xb + formSign(s[mTol1], s[mD]);
  x = s[mU];
  status = 2;
  return 0.0;
}

double RCBRROOT(double a, double fa, double b, double fb, double& x, double fx, double tol,
                std::span<double, RCBRROOT_STATE_SIZE> state, int& status) {
  return brentZeroStep(a, fa, b, fb, x, fx, tol, state, status);
}

}  // namespace kestra
