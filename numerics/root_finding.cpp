// Brent's zero finder.
#include "numerics/root_finding.hpp"

#include <array>
#include <cmath>

#include "numerics/machine_constants.hpp"

namespace kestra {

namespace {
namespace brentzero {

// Positions in the record (0-based here; the record's own numbering is one
// higher).
enum ZeroWord { rA, rB, rC, rD, rE, rEps, rFa, rFb, rFc, rTol1, rXm, rP, rQ, rR, rS };

// The unit roundoff D1(4) sets the relative part of the tolerance.
constexpr int kUnitRoundoff = 4;

// The current tolerance around the best point b.
double zeroTolerance(double tol, double eps, double b) { return 0.5 * tol + 2.0 * eps * std::fabs(b); }

// |t| with the sign of y, y = 0 counting as positive.
double brentSign(double t, double y) { return y >= 0.0 ? std::fabs(t) : -std::fabs(t); }

}  // namespace brentzero
}  // namespace

double brentZeroStep(double a, double fa, double b, double fb, double& x, double fx, double tol,
                     std::span<double, kBrentZeroStateSize> state, int& status) {
  using namespace brentzero;
  double* s = state.data();
  bool newBracket = false;
  if (status != 1) {
    s[rEps] = SVMACHD(kUnitRoundoff);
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

  // b is always the best point so far.
  if (std::fabs(s[rFc]) < std::fabs(s[rFb])) {
    s[rA] = s[rB];
    s[rB] = s[rC];
    s[rC] = s[rA];
    s[rFa] = s[rFb];
    s[rFb] = s[rFc];
    s[rFc] = s[rFa];
  }
  s[rTol1] = zeroTolerance(tol, s[rEps], s[rB]);
  s[rXm] = 0.5 * (s[rC] - s[rB]);
  if (std::fabs(s[rXm]) <= s[rTol1] || s[rFb] == 0.0) {
    status = 0;
    return s[rB];
  }
  bool bisect = true;
  if (std::fabs(s[rE]) >= s[rTol1] && std::fabs(s[rFa]) > std::fabs(s[rFb])) {
    s[rS] = s[rFb] / s[rFa];
    if (s[rA] == s[rC]) {
      // Secant step.
      s[rP] = 2.0 * s[rXm] * s[rS];
      s[rQ] = 1.0 - s[rS];
    } else {
      // Inverse quadratic interpolation.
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
    // Accept the interpolation only when it stays well inside the bracket and
    // shrinks faster than the step before last; otherwise bisect.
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
  s[rB] = std::fabs(s[rD]) > s[rTol1] ? s[rB] + s[rD] : s[rB] + brentSign(s[rTol1], s[rXm]);
  x = s[rB];
  status = 1;
  return 0.0;
}

double SVROOTBR(double AX, double BX, const std::function<double(double)>& F, double TOL) {
  const double fa = F(AX);
  const double fb = F(BX);
  std::array<double, kBrentZeroStateSize> state{};
  int status = 0;
  double x = 0.0;
  double root = brentZeroStep(AX, fa, BX, fb, x, 0.0, TOL, state, status);
  while (status == 1) root = brentZeroStep(AX, fa, BX, fb, x, F(x), TOL, state, status);
  return root;
}

}  // namespace kestra
