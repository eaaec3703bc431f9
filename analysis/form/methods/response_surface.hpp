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

// The 0-based variables of the monomial of term T (1-based, 1 .. NT) of a
// surface in N coordinates: I and J are -1 where the monomial has fewer
// factors (the constant has none, a linear term only I).
void rsmTermVariables(int n, int t, int& i, int& j);

// Fits surface C by least squares to chosen experiments.
//   STRATEGY  in  2: the experiments of the groups whose centre lies within
//                 RADIUS of CENTRE (an earlier group also only when its own
//                 increment is at most RADIUS; the last group is the current
//                 one and always qualifies), leaving out those whose EXCLUSION
//                 flag is 1; any other value: every candidate.
//   N, NCAND  in  coordinates; candidate experiments (columns of POINTS, N
//                 doubles each, values in VALUES); with strategy 2 the
//                 candidates are all experiments from number 1.
//   NGROUPS, GROUPCENTRES, GROUPINCREMENTS  in  the group records (the
//                 1-based experiment number of each group's centre, its
//                 increment); read with strategy 2 only.
//   COEFFICIENTS, FLAGS  in/out  surface C (NT each): every term whose flag is
//                 not 2 gets the fitted coefficient and flag 0, or coefficient
//                 0 and flag 1 when the experiments do not determine it; terms
//                 of flag 2 keep theirs, and their part of the surface is taken
//                 off the values before the fit.
//   STATUS    out 0; 2 when the heap cannot give the fit's arrays (surface C
//                 unchanged).
void RSMFIT(int strategy, double radius, int n, int ncand, std::span<const double> centre,
            std::span<const double> points, std::span<const double> values, int ngroups,
            std::span<const int> groupCentres, std::span<const double> groupIncrements,
            std::span<const int> exclusion, std::span<double> coefficients, std::span<int> flags,
            int& status);

// Cholesky factorisation A = R'R of the F by F normal matrix A (column-major,
// replaced by R in its upper triangle), dropping every term whose pivot is at
// most sqrt(A(1,1))/100000 (the tolerance fixed before the factorisation):
// its DROPPED flag becomes 1 and its row and column of A become 0. STATUS 0.
void RSMCHF(std::span<double> a, int f, std::span<int> dropped, int& status);

// Solves R'R x = B with the factor of RSMCHF over the kept terms (B replaced
// by x); entries of dropped terms are not touched. STATUS 0.
void RSMCHS(std::span<const double> r, int f, std::span<const int> dropped, std::span<double> b, int& status);

}  // namespace kestra
