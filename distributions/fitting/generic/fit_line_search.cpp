// The derivative-free minimiser of one variable on an interval, Brent's golden section with
// parabolic steps, in reverse communication.
#include "distributions/fitting/generic/fit_line_search.hpp"

#include <cmath>
#include <limits>

namespace kestra {
namespace {

// Positions in the record.
enum : int { kA, kB, kC, kD, kE, kEps, kXm, kP, kQ, kR, kTol2, kTol1, kU, kV, kW, kFu, kFv, kFw, kFx, kX };

// (3 - sqrt 5)/2, the golden-section fraction.
constexpr double kLineSearchGolden = 0.3819660112501051;

}  // namespace

// Each call takes the value FU at the U last asked for and either asks for another point (STATUS 1
// or 2, returned 0.0 meaningless) or ends with STATUS 0 and returns the minimiser. Any other
// STATUS on entry starts afresh. Between calls the record must stay untouched, and FA is compared
// anew each time.
double FITLNS(double A, double B, double FA, double FB, double& U, double FU, double TOL,
              LineSearchRecord& record, int& STATUS) {
  auto& r = record;
  if (STATUS != 1 && STATUS != 2) {
    r[kEps] = std::sqrt(std::numeric_limits<double>::epsilon());
    r[kA] = A;
    r[kB] = B;
    r[kC] = kLineSearchGolden;
    r[kW] = A;
    r[kFw] = FA;
    r[kU] = B;
    r[kFu] = FB;
    r[kX] = A + kLineSearchGolden * (B - A);
    // fv has no value yet; with v on x, a first trial worse than both x and w still fills it
    // below.
    r[kV] = r[kX];
    r[kD] = 0.0;
    r[kE] = 0.0;
    U = r[kX];
    STATUS = 1;
    return 0.0;
  }
  double &a = r[kA], &b = r[kB], &d = r[kD], &e = r[kE], &x = r[kX], &w = r[kW], &v = r[kV], &u = r[kU];
  double &fx = r[kFx], &fw = r[kFw], &fv = r[kFv], &fu = r[kFu];
  if (STATUS == 1) {
    fx = FU;
  } else {
    fu = FU;
    // The golden step that follows then heads for a: from x = 0.618 with a = 0 the next trial is
    // about 0.382.
    if (fu >= FA) {
      // No better than the left end: move there without narrowing.
      x = u;
      fx = fu;
    } else if (fu <= fx) {
      if (u >= x) {
        a = x;
      } else {
        b = x;
      }
      v = w;
      fv = fw;
      w = x;
      fw = fx;
      x = u;
      fx = fu;
    } else {
      if (u < x) {
        a = u;
      } else {
        b = u;
      }
      if (fu <= fw || w == x) {
        v = w;
        fv = fw;
        w = u;
        fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u;
        fv = fu;
      }
    }
  }
  const double c = r[kC];
  double& xm = r[kXm];
  double& tol1 = r[kTol1];
  double& tol2 = r[kTol2];
  xm = 0.5 * (a + b);
  tol1 = TOL / 3.0 + r[kEps] * std::fabs(x);
  tol2 = 2.0 * tol1;
  // Equivalent to both ends of the bracket lying within tol2 of x.
  if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
    STATUS = 0;
    return x;
  }
  bool parabolic = false;
  if (std::fabs(e) > tol1 && fx < FA) {
    double& p = r[kP];
    double& q = r[kQ];
    double& rr = r[kR];
    rr = (x - w) * (fx - fv);
    q = (x - v) * (fx - fw);
    p = (x - v) * q - (x - w) * rr;
    q = 2.0 * (q - rr);
    if (q > 0.0) p = -p;
    q = std::fabs(q);
    rr = e;
    e = d;
    // The parabola's step p / q is taken only if it is shorter than half the step before last and
    // lands strictly inside the bracket.
    if (std::fabs(p) < std::fabs(0.5 * q * rr) && p > q * (a - x) && p < q * (b - x)) {
      d = p / q;
      u = x + d;
      if (u - a < tol2 || b - u < tol2) d = xm - x < 0.0 ? -tol1 : tol1;
      parabolic = true;
    }
  }
  if (!parabolic) {
    e = (x >= xm || fx >= FA) ? a - x : b - x;
    d = c * e;
  }
  if (std::fabs(d) >= tol1) {
    u = x + d;
  } else {
    // Trials closer than tol1 to x would not differ meaningfully in value, so the step is
    // lengthened to tol1 with its sign kept.
    u = d < 0.0 ? x - tol1 : x + tol1;
  }
  U = u;
  STATUS = 2;
  return 0.0;
}

}  // namespace kestra
