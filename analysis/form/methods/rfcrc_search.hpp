// The RFCRC design-point method: the Hasofer-Lind-Rackwitz-Fiessler iteration
// (each step to the nearest point of the current linearisation of g), in the
// variant RF alone or CIRCLE, which replaces an RF step that does not shrink
// fast enough by a circle step: a one-dimensional minimisation of g along the
// arc of the sphere |u| = |u_k| towards the steepest descent of g, then a
// search for g = 0 along the ray through the point found (brent_search.hpp).
// The search-space bounds are handed in and not used.
//
// Options by kind: variant ("GBRFMT"/"GDRFMT": 1 RF, anything else CIRCLE),
// step-length tolerance ("GBRFEP"/"GDRFEP"), iteration limit ("GBRFMI"/
// "GDRFMI") and reduction test factor ("GBRFCT"/"GDRFCT"). The debug level of
// the kind's context 3, 4 or 6 prints the iteration lines (RFCPRT).
//
// Status: 0 converged; 1 no convergence within the iteration limit, working
// vectors that the heap cannot give, or a search that cannot go on (a zero
// limit-state gradient, an arc without a direction, an arc bracket that
// cannot grow, a limit-state value that is not a number); otherwise the
// evaluation's own status (1, 2 or 11), unchanged.
#pragma once

#include "analysis/form/search/method_print.hpp"

#include <functional>
#include <span>

namespace kestra {

// Single event: the limit state through GBOPSL. On success USTAR is the
// design point, DISTANCE = |USTAR|, VALUE and GRADIENT the limit state and its
// gradient at USTAR divided by the scale s, MULTIPLIER 0; the single event's
// search words (GBCOMN) hold s and the sign of the limit state at START, fixed
// at the first evaluation by the same rule as the optimisers' callback
// (s = max(|g|, sqrt|g|), 1 for g = 0), so the run undoes the scale and
// decides the sign as after any other method. LO and UP are not used.
void GBCRCO(int n, std::span<const double> start, std::span<const double> lo, std::span<const double> up,
            std::span<double> ustar, double& distance, double& value, std::span<double> gradient,
            double& multiplier, int& status);

// Generated distribution KGD (value z given, normal score sought): the
// constraint (h(u) - z) with h through GDOPSL and z the value in GDSRCH. When
// the GDSRCH scale is 0 it is fixed at the first evaluation as
// sqrt(|grad h|) (1 for a zero gradient); VALUE and GRADIENT are divided by
// it, as the other methods of the kind return them.
void GDCRCO(int kgd, int n, std::span<const double> start, std::span<const double> lo,
            std::span<const double> up, std::span<double> ustar, double& distance, double& value,
            std::span<double> gradient, double& multiplier, int& status);

// System component (the system search's single constraint, M = 1): the
// constraint through SYOPSL, which hands it to the optimisers in the sign of
// the intersection method (LARGIN 0: negated); the iteration runs on s·g with
// s = -1 for LARGIN 0, else 1, so that it always follows the component's own
// value, and VALUE and GRADIENT come back in SYOPSL's sign. Options "SYRF.."
// in a nested analysis (a single-event context exists), else "RFCMET",
// "RFCEPS", "RFCMIT", "RFCRTE". On success ACTFLAGS(1) = 1 and MULTIPLIERS
// 0. More than one constraint: the message "Sorry: The RFCRC method is not
// available for intersections, unions or conditional events" (severity 2)
// and STATUS 2, nothing evaluated.
void YCRCOP(int n, int m, int me, std::span<const double> start, std::span<const double> lo,
            std::span<const double> up, std::span<double> ustar, double& distance, double& value,
            std::span<double> gradient, std::span<int> actflags, std::span<double> multipliers, int& status);

// The iteration print: with MODE 1, 2, 3 or 6 one line through DBGLIN, first
// the column header when HEADER is true (which then becomes false); any other
// MODE prints nothing.
void RFCPRT(int mode, bool& header, int iter, double beta, double delu, double funv, int nfun, int ngrad,
            char stp);

// ---- The iteration shared by the kinds ----------------------------------

struct RfcrcSettings {
  int variant = 2;    // 1 RF, anything else CIRCLE
  double eps = 1e-3;  // tolerance on the step length
  int maxit = 40;     // iteration limit
  double ct = 4.0;    // reduction test factor
  int printMode = 0;  // 0 silent, else the mode of RFCPRT
};

// The counters of the last line (at convergence: the final line).
struct RfcrcCounts {
  int iter = 0;
  int nfun = 0;
  int ngrad = 0;
  char stp = ' ';
};

// Evaluates the limit state at U: always the value, the gradient when
// GRADIENT is set; STATUS 0 or the failure to hand back.
using RfcrcEvaluation = std::function<void(bool gradient, std::span<const double> u, double& g,
                                           std::span<double> grad, int& status)>;

// Runs the iteration from U0 with the evaluation EVALUATE: on STATUS 0 USTAR,
// BETA = |USTAR|, G and GRAD at USTAR; COUNTS describe the run (also after a
// failure, as far as it went). At the iteration limit (STATUS 1, COUNTS.iter
// above MAXIT) USTAR holds the point reached and nothing else is written.
// No work-area use and no messages.
void rfcrcIterate(int n, std::span<const double> u0, const RfcrcSettings& settings,
                  const RfcrcEvaluation& evaluate, std::span<double> ustar, double& beta, double& g,
                  std::span<double> grad, RfcrcCounts& counts, int& status);

}  // namespace kestra
