// The four helpers of the printing SQP optimiser's main iteration:
// - SQPPEN: merit function, its gradient, activity flags and penalties, for
//   the augmented Lagrangian (tasks 1 .. 4) and the L1 exact penalty (5 .. 8);
// - SQPQLD: one quadratic-programming subproblem through QLSOLVE;
// - SQPLSS: one step of the Armijo line search with quadratic interpolation;
// - SQPUPD: the BFGS correction of the factored form L·diag(D)·L'.
//
// Vectors: multiplier-shaped ones have M + 2N entries (constraints, lower
// bounds, upper bounds); the merit gradient has N + M + 2N (x first). DG is
// column-major with leading dimension MMAX, C with NMAX. EPS is the
// optimiser's tolerance word.
#pragma once

#include <cstddef>
#include <span>

namespace kestra {

// The span index of a 0-based position held as an int (the iteration and its
// helpers count in int, as the description does).
inline std::size_t sqpIx(int i) { return static_cast<std::size_t>(i); }

// TASK 1 .. 8 (others act as 1). R penalties, U current multipliers, V
// subproblem multipliers (M+2N each); W the four inputs of task 2 (d'Bd, δ,
// the penalty limit, ITER); T the augmented Lagrangian's activity flags, M
// entries, rebuilt by tasks 3 and 4. ACTIVE(1 .. M) the active set.
void SQPPEN(int task, int m, int me, int mmax, int n, double acc, std::span<double> r, double f,
            std::span<const double> df, std::span<const double> g, std::span<const double> dg,
            std::span<const double> u, std::span<const double> v, std::span<const double> x,
            std::span<const double> xl, std::span<const double> xu, double& phi, std::span<double> dphi,
            std::span<bool> active, std::span<const double> w, std::span<bool> t, double eps);

// Solves the subproblem in N variables (the caller's N or N+1): minimise
// GRAD·d + ½ d'Cd subject to ∇g_j·d + g_j = 0 (j <= ME) or >= 0 and
// DL <= d <= DU. IW(1) = 1 tells that C holds the full matrix (otherwise its
// upper triangle holds the factor R); on return IW(1 .. NACT) hold the active
// constraint numbers. V receives MNN multipliers. STATUS: 0 solved; 5 W
// shorter than ⌊3·NMAX²/2⌋ + 10·NMAX + M + MMAX + 1; 10 + K when QLSOLVE
// finds constraint K inconsistent (V unchanged). VSMALL is the solver's
// tolerance.
void SQPQLD(int m, int me, int mmax, int n, int nmax, int mnn, std::span<double> c,
            std::span<const double> grad, std::span<const double> dg, std::span<const double> g,
            std::span<const double> dl, std::span<const double> du, std::span<double> d, std::span<double> v,
            int& status, std::span<double> w, std::span<int> iw, double vsmall);

// One line-search step. SLOPE holds ALPHA times the slope of φ at the start;
// W1 = φ(0) and W2 the last reduction factor are the caller's words. IFLISE
// -1: evaluate φ at ALPHA and call again; 0 accepted; 1 COUNT reached MAXCNT.
void SQPLSS(double& alpha, double alpha0, double phi, double& slope, double mu, double beta, int& count,
            int maxcnt, int& iflise, double& w1, double& w2);

// L·diag(D)·L' + z·z' - w·w' in place: the strictly lower triangle of C holds
// L, D its diagonal. Z and W are overwritten.
void SQPUPD(int n, int nmax, std::span<double> c, std::span<double> d, std::span<double> z,
            std::span<double> w, double eps);

}  // namespace kestra
