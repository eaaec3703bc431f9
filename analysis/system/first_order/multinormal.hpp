// Multinormal probabilities of intersections of linearised events: with Y a
// standard normal vector whose correlations are the scalar products of the
// events' unit normals and c the events' values (minus their reliability
// indices), P(Y_1 <= c_1, ..., Y_N <= c_N), or, when the first M events are
// equalities {Y_i = c_i}, the joint density of those at their values times
// the conditional probability of the others. Everything travels as natural
// logarithms.
//
// Matrices are column-major with the stated leading dimension; 0-based spans,
// counts and statuses as the callers of the system routines use them.
#pragma once

#include <span>

namespace kestra {

// ln of the mixed probability of N events, the first M equalities; the
// inequalities left after the equalities are removed are integrated
// (multinormalIntegral, multinormal_integration.hpp), or conditioned
// successively (YNORH2) when the option MULPRB is 1 (the multinormal method
// "Crude" of the FORM-SORM settings). R (N by N,
// leading dimension N, the upper triangle read) and c are overwritten. INFO 0
// (also after a non-fatal status of YNORH2 below 1111, reported by two debug
// lines); 1 the intersection is empty (lnP the log of the smallest-value
// limit); 11 interruption; 1111 no work space for the working copies; 6401 no
// work space for the equalities' determinant; 6441 YNORH2 failed (lnP holds
// what it returned).
void YNORE(int n, int m, std::span<double> r, std::span<double> c, double& lnp, int& info);

// YNORE of N inequalities (R and C overwritten alike), GRADIENT (N) :=
// d lnP / d c_i and, unless empty, CORRELATIONS (N by N) := d ln P / d
// rho_ij from the same integration where it carries them
// (multinormalIntegralWithGradient); true then. False with both unset
// otherwise (the successive conditioning, few or nearly certain events, a
// failure), LNP and INFO being YNORE's.
bool YNOREG(int n, std::span<double> r, std::span<double> c, double& lnp, std::span<double> gradient,
            std::span<double> correlations, int& info);

// The input of YNORE for cut set K with N linearised components: c_i = minus
// the reliability index of linearisation entry i, R(i, j) the scalar product
// of the unit normals of entries i and j (unit diagonal, leading dimension N).
// Stops at once, the outputs incomplete, when an accessor reports an error.
void YDFMUL(int k, int n, std::span<double> r, std::span<double> c);

// Reduces the problem of NN events (MM equalities first, leading dimension N,
// correlations in the strict lower triangle): equalities with positive
// values reversed, repeated equalities and inequalities implied by an
// equality dropped; NN = 0 when the intersection is empty. With NN > 1 the
// upper triangle is made symmetric. FLAGS holds at least NN integers.
void YCHECO(int& nn, int n, int& mm, std::span<double> r, std::span<double> c, std::span<int> flags);

// The covariance form (leading dimension LD) of events 2 .. NN conditioned on
// Y_1 = c_1: values CVD, conditional covariances COVD.
void YMODIE(int nn, int n, std::span<const double> r, std::span<const double> c, int ld,
            std::span<double> covd, std::span<double> cvd);

// Standardises a covariance form in place (leading dimension N): the diagonal
// becomes the standard deviations, the strict lower triangle correlations and
// c standardised values; an event of no spread becomes certain (c >= 0) or
// impossible. STATUS 0, or 9000 + i for a negative variance i.
void YCOVNR(int n, std::span<double> a, std::span<double> c, int& status);

// R (leading dimension N) := the leading K by K block of A (leading dimension K).
void YCPMAT(int k, int n, std::span<const double> a, std::span<double> r);

// Reverses every equality with a positive value (value and its correlations).
void YEQSGN(int n, int mm, std::span<double> r, std::span<double> c);

// Copies the strict lower triangle of the NN by NN block onto the upper one.
void YSYMLT(int nn, int n, std::span<double> r);

// ln P(Y_1 <= c_1, ..., Y_n <= c_n) by successive conditioning: in each pass
// the event of the smallest value contributes ln PHI(c_1), and the other
// events conditioned on it are linearised at their design point into the next
// problem. R (n by n, leading dimension n, lower triangle) is a covariance or
// correlation form. STATUS 0; 50 success with a warning of a pass; 11
// interruption; 1111 no work space; 4000 no events; 4100 + k the input could
// not be standardised; 4300 + k a later problem could not; 4700 a pass could
// not be linearised. The option words and analysis options the run changes
// are put back on every exit.
void YNORH2(int n, std::span<const double> r, std::span<const double> c, double& lnp, int& status);

// Reduces and orders the current problem of YNORH2 in place (leading
// dimension WIDTH): certain events and repetitions dropped, an impossible
// intersection left as one event at minus the square root of the
// largest-value limit; the smallest value first, the next smallest second.
void YRDORD(int& count, int width, std::span<double> r, std::span<double> c, std::span<int> flags);

// Unit vectors of the N events from the correlations in the strict lower
// triangle (leading dimension WIDTH), column k of the upper triangle holding
// the vector of event k in coordinates 1 .. k; LVEC(k) the last non-zero
// coordinate of vector k, NDIM that of the last. STATUS 0, or 9500 when the
// correlations are not positive semidefinite (the vectors are clamped).
void YUTRAN(int n, int width, std::span<double> r, std::span<int> lvec, int& ndim, int& status);

// The next problem of YNORH2 from the linearisation YEQUCU left in the system
// linearisation area: of the M components, the N' linearised ones, first
// those of code 1 and then those of codes above 1, each in component order;
// c = minus their reliability indices, R (leading dimension N') the scalar
// products of their unit normals (N coordinates), unit diagonal. STATUS 0, or
// 1 when the list cannot be taken.
void YCOVAE(int n, int m, int nprime, std::span<double> c, std::span<double> r, int& status);

// The next problem of YNORH2 under linearisation method word 0, from the
// M conditioned events (table rows 2 .. M + 1) linearised each by itself in
// N coordinates (YLCMPS): c = minus their reliability indices, R (leading
// dimension M) the scalar products of their unit normals, unit diagonal.
// The component linearisation table of an enclosing run is put back
// afterwards. STATUS as YLCMPS gives it (11 interruption, positive failure).
void YCOVLC(int m, int n, std::span<double> c, std::span<double> r, int& status);

// The linearisation of one pass of YNORH2: the M conditioned events NUMBERS
// (all of type code 1 in KINDS) in N coordinates, read through the current
// linearisation table (Ylintab(), linearisation_table.hpp) by the component
// evaluators, are linearised together and the next problem written over R
// (leading dimension NNEXT, unit diagonal) and C (minus the reliability
// indices); LNCORR the log correction of the linearisation. STATUS as the
// system linearisation gives it (11 interruption, positive failure, negative
// a warning). By default the system linearisation: YEQUCU over the
// conditioned events, then YCOVAE.
using ConditionedPass = void (*)(int m, int n, std::span<const int> numbers, std::span<const int> kinds,
                                 std::span<double> r, std::span<double> c, int& nnext, double& lncorr,
                                 int& status);
struct MultinormalRoutes {
  ConditionedPass pass = nullptr;
};
MultinormalRoutes& multinormalRoutes();

}  // namespace kestra
