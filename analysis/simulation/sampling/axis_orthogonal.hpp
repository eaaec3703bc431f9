// Axis-orthogonal simulation: the probability of one cut set as a sampled
// correction of its first-order result. The axis points from the origin into
// the failure domain along the mean of the normals linearised at the cut
// set's first design point; points are sampled in the hyperplane orthogonal
// to it, and along each sample's line parallel to the axis the probability
// content of the failure intervals (line_intervals.hpp) is compared with
// that of the linearised interval.
//
// Matrices are column-major: the basis B is N x NW (column 1 the axis), the
// normals N x E (column i the unit normal of linearisation entry i), their
// basis coordinates L = B^T normals NW x E, the Gram factor E x E.
#pragma once

#include <span>
#include <vector>

namespace kestra {

// The run of cut set K: TOTAL simulations in all, DONE of them stored (their
// values the first DONE of SIMS, which holds at least TOTAL values); on return
// DONE is the number made in all, P the probability and S its standard
// deviation, and the result "AXO SIM" stored. A continued run replays the
// random numbers of the stored simulations, so that it equals one long run
// with the same seeds. STATUS 0; 1 an accessor error or options out of range
// (search method AOSMTD outside 1 to 4, density AOSDNS outside 1 and 2); 2 work
// space, a failed first-order probability, a Gram matrix that is not positive
// definite, a failed line search or a failed store; 11 interruption (returned
// at once, without messages). Failures other than 11 issue "Axis orthogonal
// simulation aborted." (severity 2).
void AOSGO(int k, int total, int& done, double& p, double& s, std::span<double> sims, int& status);

// The search along the line of one sample from the input of its dealt
// point (PointKind::kAxisLine of analysis/evaluation/point_blocks.hpp): on
// return COUNT failure intervals, their ends the first 2 COUNT values of
// INTERVALS, and STATUS as YINSML gives it (1 for an input that is not one).
void searchDealtLine(std::span<const double> in, int& count, std::vector<double>& intervals, int& status);

// The axis of cut set K in N coordinates: minus the sum of the unit normals
// of its first GTKACT(K) linearisation entries, normalised. False (A zeroed)
// when the sum vanishes or the tables cannot be read.
bool AOAXIS(int k, int n, std::span<double> a);

// FLAGS[j - 1] = 1 for every coordinate j (1 .. N) of a distribution variable
// (kind 2) of VARIABLES, 0 for the others; every coordinate when VARIABLES is
// empty. Returns the number flagged.
int AOVFLG(std::span<const int> variables, int n, std::span<int> flags);

// An orthonormal basis B (N x NW) whose first column is the unit axis A: then
// the E vectors V (N x E) one by one, the one most opposed to the axis first,
// each made orthogonal to the columns before it; then the flagged coordinate
// vectors farthest from the span so far, orthogonalised. STATUS 0.
void YORTH2(int n, int nw, int e, std::span<const double> v, std::span<const double> a,
            std::span<const int> flags, std::span<double> b, int& status);

// L = B^T NORMALS (NW x E), zeroed first.
void AOBCRD(int e, int n, int nw, std::span<const double> b, std::span<const double> normals,
            std::span<double> l);

// The Gram matrix of the E normals (each of LENGTH values, stored LENGTH
// apart) and its lower Cholesky factor in C (E x E, C = L L^T, upper triangle
// cleared). STATUS 0, or 1 when it is not positive definite.
void AOCHLF(int e, int length, std::span<const double> normals, std::span<double> c, int& status);

// One sample of the normal density shifted to the design point: basis
// coordinates Y (NW) with y_1 = c_1 and y_k = c_k + z_k, the point X = B Y
// (N), and LNW the log ratio of the standard to the shifted density. Uniforms
// from the analysis seeds; a uniform of exactly 0 is drawn again. STATUS 0.
void AOSMPT(int nw, std::span<const double> b, int n, std::span<const double> c, std::span<double> x,
            std::span<double> y, double& lnw, int& status);

// One sample inside the linearised cut set: E entries with reliability
// indices BETAS and Gram factor CHOL (E x E, lower), the basis B (N x NW),
// the entries' normals in basis coordinates negated, F = -B^T normals (NW x
// E), and the design point's coordinates C (NW). The constraint values are
// drawn one after the other, each normal beyond its hyperplane given those
// before, from the same uniforms as the standard normal coordinates Y (NW);
// the point of the normals' span with those values gives Y's coordinates 2
// to E (y_1 = c_1), and X = B Y (N). LNW the log of the product of the
// conditional probabilities PHI(x_i) of the draws: the sample's density
// relative to the normal density inside the linearised set is P1 / e^LNW.
// STATUS 0.
void AOHPSP(int e, int nw, std::span<const double> betas, std::span<const double> chol, int n,
            std::span<const double> b, std::span<const double> f, std::span<const double> c,
            std::span<double> y, std::span<double> x, double& lnw, int& status);

// The search range of the line of the sample Y as one interval in the line
// parameter, both end flags -1: the axis coordinate runs from -h to h, where
// PHI(-h) = AOFACT P1 (density 1, LNP1 = ln P1) or AOFACT PHI(-S) (density 2,
// S the axis coordinate where the line enters the linearised set); h = 0 for
// another density. COUNT = 1; CAPACITY must be at least 1.
void AORNGE(int density, double lnp1, std::span<const double> y, double s, int& count, int capacity,
            std::span<double> intervals, std::span<int> flags);

// The value of the line of the sample Y from the probability contents (along
// the axis) of its COUNT failure intervals and of its linearised interval
// [LO, HI] (HASLINEAR: the line meets the linearised set). Density 1: ZERO
// true when the two are equal or neither exists, else LND and SIGN the log
// and sign of their difference (failure minus linearised). Density 2: RATIO
// failure over linearised (1 when neither exists, 0 without failure).
void AOLPRB(int density, std::span<const double> y, bool hasLinear, double lo, double hi, int count,
            std::span<const double> intervals, bool& zero, double& lnd, double& sign, double& ratio);

}  // namespace kestra
