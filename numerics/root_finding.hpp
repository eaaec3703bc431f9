// A zero of a function of one variable in a bracketing interval, by Brent's
// method (bisection, secant and inverse quadratic interpolation). One routine
// does the work, by reverse communication: it never calls the function; each
// call hands the caller the next point to evaluate or reports the end, and the
// caller keeps the whole state in a record of its own. SVROOTBR drives it with
// a function; the search layer's RCBRROOT hands it on to its own callers.
#pragma once

#include <functional>
#include <span>

namespace kestra {

// Words of the zero finder's record: (a, b, c, d, e, eps, fa, fb, fc, tol1,
// xm, p, q, r, s), counted from 1 in the record's own numbering.
inline constexpr int kBrentZeroStateSize = 15;

// One step of the zero finder.
//   a, fa, b, fb  in  the ends and the values there; read by the starting call
//                only. The signs are not checked: bracketing is the caller's duty.
//   x       out  the point at which the caller evaluates f next; not written by
//                a call that ends the search.
//   fx      in   f at the point handed out by the previous call.
//   tol     in   absolute tolerance; the search ends when the bracket around
//                the best point b is within tol1 = tol/2 + 2·eps·|b| of it
//                (eps the library's unit roundoff D1(4)), or f(b) = 0.
//   state   in/out  the record, untouched by the caller between calls.
//   status  in/out  in: 1 continues, any other value starts; out: 1 asks for
//                f(x), 0 the root has been found (possibly by the starting call).
// Result: the root estimate b on the call that returns status 0 (which need not
// be the point evaluated last); 0.0 otherwise.
double brentZeroStep(double a, double fa, double b, double fb, double& x, double fx, double tol,
                     std::span<double, kBrentZeroStateSize> state, int& status);

// The abscissa of a zero of F between AX and BX to within 4 D1(4)|x| + TOL.
// The caller brackets the zero (F(AX) and F(BX) of opposite signs, or one of
// them 0); nothing checks it, and there is no iteration limit. F is evaluated
// at AX first, then at BX.
double SVROOTBR(double AX, double BX, const std::function<double(double)>& F, double TOL);

}  // namespace kestra
