// The search along one direction of a directional simulation: the crossings
// of the limit state on the ray {r·d, r >= 0} of the standard normal space and
// the probability content of the part of the ray that lies beyond the limit
// state seen from the origin. The radius of a standard normal vector of NV
// coordinates has the chi distribution with NV degrees of freedom, so crossings
// at r1 < r2 < r3 ... give Q(r1²) - Q(r2²) + Q(r3²) - ..., Q the chi-square
// tail. The crossings are found outwards by steps (DSSTPM 1, Risky and
// Fast: one step to the search radius; 2 and 3, Medium Safe and Safe and
// Slow: steps of DSSTEP along the whole ray), a sign change or a
// parabola through three points that reaches the far side (two crossings
// inside one step), each refined by Brent's method. Both crossings of such a
// pair are refined, so that the terms keep their alternating signs. A step
// whose change departs from the trend (a jump of an indicator or a branch
// of the model) is halved towards the jump until a point on the far side
// shows a stretch of it hidden inside the step, or the interval is 1/64 of
// a step.
//
// The search reads and updates the active directional words of the pointer
// block (ANPTRB: BMAX the search radius, PMAX the largest term met so far, F0
// the scaled value at the origin) and the options DSSTPM, DSSTEP and DSEXCL.
#pragma once

#include <functional>
#include <span>

namespace kestra {

// The limit state along a ray, as DSRAYF gives it: the scaled value at X·DIRECTION
// (NV coordinates), the single event nearest its limit there (ACTIVE), the
// scaled value of the condition of a conditioned event (CONDITION) and the
// evaluation's status (0, 1 failed, 2 work space, 11 interrupted).
using DirectionalRayFunction = std::function<double(double x, int nv, std::span<double> direction,
                                                    int& active, double& condition, int& status)>;

// The sensitivities of one crossing (the search's hook to DSSNPT): DIRECTION,
// the crossing's distance R, the active single event, the value there, the
// sign S of its term; STATUS 0 or the failure that ends the search.
using DirectionalCrossingHook =
    std::function<void(std::span<double> direction, double r, int active, double value, int s, int& status)>;

// The scaled limit-state value at X·DIRECTION: F0 of the pointer block for X
// exactly 0 (no evaluation), otherwise DSGVAL at the point, the direction
// being multiplied by X in place and divided by X again (its last bits may
// change). STATUS as DSGVAL.
double DSRAYF(double x, int nv, std::span<double> direction, int& active, double& condition, int& status);

// The status of DSNXSL when the ray holds no further crossing.
inline constexpr int DSNXSL_NO_CROSSING = -1;

// The next crossing of FUNCTION beyond X2 along DIRECTION, stepping by H up to
// the search radius RADIUS. XACC (in and out) is the accuracy of the
// crossing, raised to 2.220446049250313e-16 when smaller. On success (STATUS
// 0) X1, F1 hold the crossing and its value and X2, F2 the point the search
// goes on from: the last point of the stepping, or for a pair of crossings
// inside one step the parabola's vertex or the point past a jump between
// them, so that the next call finds the second crossing of the pair. STATUS DSNXSL_NO_CROSSING when no
// crossing lies between X2 and RADIUS; any other status is the function's
// (1 a failed evaluation, 2 work space, 11 interrupted), so that a failed
// evaluation is never taken for the end of the ray. ACTIVE is the active
// single event of the last evaluation. Debug lines from level 3.
void DSNXSL(int nv, std::span<double> direction, const DirectionalRayFunction& function, double h,
            double radius, double& xacc, double& x1, double& f1, double& x2, double& f2, int& active,
            int& status, int debug);

// Brent's method (zeroin) on the bracket (A, B), where FA and FB have opposite
// signs: ROOT and FROOT the crossing and the function value there, found to
// the tolerance 2·eps·|b| + XACC/2 (eps the unit roundoff) or where the
// function is exactly 0. No iteration limit: the bracket halves at least
// every few steps. A failed evaluation ends it at once with the function's
// STATUS and the last accepted point. Debug lines from level 6.
void DSROOT(double a, double fa, double b, double fb, const DirectionalRayFunction& function, double xacc,
            double& root, double& froot, int nv, std::span<double> direction, int debug, int& active,
            int& status);

// Adds S·Q(R²) to P (Q the chi-square tail with NV degrees of freedom). When
// that tail is larger than PMAX, PMAX becomes it and BMAX the radius at which
// the tail is DSEXCL times it; when either fractile cannot be formed the
// search words are left as they were.
void DSCHIC(int nv, double r, double dsexcl, int s, double& p);

// The probability content of the ray along DIRECTION (NV) beyond the limit
// state, adding the sensitivities of every crossing to SENS (NPAR sums) and,
// with IMPORTANCE, to MEANS (NV mean-derivative sums) through DSSNPT. STATUS
// 0 success (also without any crossing); 1 a failed evaluation; 2 work
// space; 11 interrupted. With a status above 0 the value is not to be used.
double DSOBSV(int nv, int npar, std::span<double> direction, std::span<double> sens, bool importance,
              std::span<double> means, int& status);

// DSOBSV along FUNCTION with CROSSING called at every crossing: the search
// itself, which DSOBSV runs on the model's limit state.
double directionalObservation(int nv, std::span<double> direction, const DirectionalRayFunction& function,
                              const DirectionalCrossingHook& crossing, int& status);

}  // namespace kestra
