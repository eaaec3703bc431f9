// The quadratic response surface of a design-point search (RSMSURF) and its
// least-squares fit.
//
// A surface in N search coordinates has NT = (N+1)(N+2)/2 terms in a fixed
// order: term 1 the constant; terms 2 .. N+1 the linear terms x_1 .. x_N; then
// the products x_i·x_j for i = 1 .. N and, within each i, j = i .. N:
// (1,1), (1,2), .., (1,N), (2,2), .., (N,N). The surface is
// f(x) = sum of c_t·m_t(x) over the terms, in the absolute search coordinates
// (not relative to a centre), and in the limit state's own scale: the
// callbacks evaluate it as it stands; the response-surface search fixes the
// scale and sign words of its kind itself.
//
// Each term has a flag: 0 fitted; 1 dropped by the last fit because the
// experiments do not determine it (coefficient 0); 2 excluded by the choice of
// terms or the screening of variables, never fitted (coefficient 0). Flag 1 does
// not carry over: a dropped term takes part in the next fit again.
#pragma once

#include <span>

namespace kestra {

// The published surface of one kind of search: the work-area positions of its
// NT coefficients (real area) and NT flags (integer area), 0 while no surface
// is published. The single-event search allocates NT of each; the
// system-component search K·NT, of which the first NT hold the surface. The
// search writes the words before each optimiser run and leaves them unchanged
// while it runs.
struct RSMSURF {
  int coefficients = 0;
  int flags = 0;
};
// KIND 1: the single event's surface; 2: the system component's. Any other
// kind is a programming error (fatal system-error report).
RSMSURF& Rsmsurf(int kind);

// Term count of a full quadratic in N coordinates: (N+1)(N+2)/2.
inline constexpr int rsmTermCount(int n) { return (n + 1) * (n + 2) / 2; }

}  // namespace kestra
