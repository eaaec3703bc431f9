// Brent's zero finder.
#include "numerics/root_finding.hpp"

#include <cmath>

#include "numerics/machine_constants.hpp"

namespace kestra {

double SVROOTBR(double AX, double BX, const std::function<double(double)>& F, double TOL) {
  const double eps = SVMACHD(4);
  double a = AX;
  double b = BX;
  double fa = F(a);
  double fb = F(b);
  double c = 0.0;
  double fc = 0.0;
  double d = 0.0;
  double e = 0.0;
  bool newBracket = true;
  for (;;) {
    if (newBracket) {
      // c is the other end of the bracket around the zero.
      c = a;
      fc = fa;
      d = b - a;
      e = d;
    }
    if (std::fabs(fc) < std::fabs(fb)) {
      // b is always the best point so far.
      a = b;
      b = c;
      c = a;
      fa = fb;
      fb = fc;
      fc = fa;
    }
    const double tol1 = 2.0 * eps * std::fabs(b) + 0.5 * TOL;
    const double xm = 0.5 * (c - b);
    if (std::fabs(xm) <= tol1 || fb == 0.0) return b;

    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      double p = 0.0;
      double q = 0.0;
      const double s = fb / fa;
      if (a == c) {
        // Secant step.
        p = 2.0 * xm * s;
        q = 1.0 - s;
      } else {
        // Inverse quadratic interpolation.
        q = fa / fc;
        const double r = fb / fc;
        p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0));
        q = (q - 1.0) * (r - 1.0) * (s - 1.0);
      }
      if (p > 0.0) q = -q;
      p = std::fabs(p);
      // Accept the interpolation only when it stays well inside the bracket
      // and shrinks faster than the step before last; otherwise bisect.
      if (2.0 * p >= 3.0 * xm * q - std::fabs(tol1 * q) || p >= std::fabs(0.5 * e * q)) {
        d = xm;
        e = d;
      } else {
        e = d;
        d = p / q;
      }
    } else {
      d = xm;
      e = d;
    }

    a = b;
    fa = fb;
    if (std::fabs(d) > tol1) {
      b += d;
    } else {
      b += xm < 0.0 ? -tol1 : tol1;
    }
    fb = F(b);
    // A new bracket is needed when the zero no longer lies between b and c.
    newBracket = (fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0);
  }
}

}  // namespace kestra
