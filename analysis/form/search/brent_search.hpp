// One-dimensional searches by Brent's methods, driven by reverse
// communication: the routine never calls the function; each call hands the
// caller the next point to evaluate or reports the end. The caller keeps the
// whole state in a record of its own, so a failed or interrupted evaluation
// stays with the caller (who simply abandons the search), and any number of
// searches may be interleaved, each with its own record.
#pragma once

#include <span>

#include "numerics/root_finding.hpp"

namespace kestra {

// Words of a minimiser's record (1-based positions as the record is laid out).
inline constexpr int RCBRMIN_STATE_SIZE = 20;
// Words of a root finder's record; the first 15 words of a minimiser's record
// serve once its search has ended.
inline constexpr int RCBRROOT_STATE_SIZE = kBrentZeroStateSize;

// Local minimum of f on [A, B] by golden-section steps and successive
// parabolic interpolation (Brent's procedure without derivatives).
//   A, B    in   the interval, A below B; read by the starting call only.
//   X       out  the point at which the caller evaluates f next; not written by
//                the call that ends the search.
//   FX      in   f at the point handed out by the previous call; not read by
//                the starting call.
//   TOL     in   absolute tolerance on the position of the minimum; the
//                current tolerance is tol1 = TOL/3 + sqrt(eps)·|x|.
//   STATE   in/out  the record (a, b, c, d, e, eps, xm, p, q, r, tol2, tol1, u,
//                v, w, fu, fv, fw, fx, x), untouched by the caller between calls.
//   STATUS  in/out  in: 1 or 2 continue the search, any other value (0 by
//                convention) starts one; out: 1 or 2 ask for f(X), 0 the end.
// Result: the best point found on the call that returns STATUS 0; 0.0 on every
// other call. The last point handed out lies within 4·tol1 of it. Reports no
// errors; a continuing call with a record no starting call filled gives
// meaningless points.
double RCBRMIN(double a, double b, double& x, double fx, double tol,
               std::span<double, RCBRMIN_STATE_SIZE> state, int& status);

// Zero of f in [A, B], f(A) and f(B) of opposite signs, by bisection with
// secant and inverse quadratic interpolation steps: the numerical library's
// zero finder (brentZeroStep), whose record this is.
//   A, FA, B, FB  in  the ends and the values the caller computed there; read
//                by the starting call only. The signs are not checked:
//                bracketing is the caller's duty.
//   X       out  the point at which the caller evaluates f next; not written by
//                a call that ends the search.
//   FX      in   f at the point handed out by the previous call.
//   TOL     in   absolute tolerance; the current tolerance is
//                tol1 = TOL/2 + 2·eps·|b|.
//   STATE   in/out  the record (a, b, c, d, e, eps, fa, fb, fc, tol1, xm, p, q,
//                r, s).
//   STATUS  in/out  in: 1 continues, any other value starts; out: 1 asks for
//                f(X), 0 the root has been found (possibly by the starting call).
// Result: the root estimate b on the call that returns STATUS 0 (which need not
// be the point evaluated last); 0.0 otherwise. Reports no errors.
double RCBRROOT(double a, double fa, double b, double fb, double& x, double fx, double tol,
                std::span<double, RCBRROOT_STATE_SIZE> state, int& status);

}  // namespace kestra
