// Mixed second derivatives of a context's Z point with respect to two
// parameters, walked forward along a calculation sequence: SYZPA2 carries the
// first derivatives by each parameter and the mixed second derivative through
// the variables of the sequence by the chain rule, SYZPO2 gives one
// variable's block of second derivatives by two lists of its input values by
// kind, and DISZP2 the block of a distribution variable by central
// differences of the distribution library's first derivatives. They serve the
// derivatives of time-derivative variables (the system context).
//
// A parameter is a pair (variable r, input value s): the value of the
// coordinate that input value s of r refers to, or input value s of r itself.
//
// Layouts (1-based, coordinates fastest): a first-derivative block G(c, i) at
// c + n·(i - 1); a second-derivative block H(c, i, j) at c + n·((i - 1) + m1·(j
// - 1)), by K1(i) and K2(j).
//
// Status: 0 success; 1 a derivative failed (a kind the routine does not
// handle is reported with the walkback and also gives 1, its block zero); 2
// work space exhausted. Work space is given back on every exit.
#pragma once

#include <span>

namespace kestra {

// D (the first Z.size() elements) := d2 Z / dP1 dP2 for P1 = (R, S) and P2 =
// (R2, S2), walked along SEQ. Each variable of SEQ carries its first
// derivatives by P1 and P2 (from the inputs that are the parameter itself or
// that refer to a coordinate with a first derivative other than 0, NaN
// counting as other than 0) and gains, into D, the first derivatives by its
// inputs times D at the referenced coordinates plus the second derivatives by
// its inputs times the first derivatives at the two inputs' coordinates. MODE
// > 0: the first-derivative blocks are read from and stored in the derivative
// store (linearisation point MODE of the current cut set).
void SYZPA2(int mode, std::span<const int> seq, int r, int s, int r2, int s2, std::span<const double> v,
            std::span<const double> z, std::span<double> d, int& status);

// H (n x K1.size() x K2.size()) := the second derivatives of variable VAR's N
// coordinates by K1(i) and K2(j); G1 (n x K1.size()) and G2 (n x K2.size())
// the first derivatives by the same input values. Constant and time: zero.
// Distribution: DISZP2. Function: D2FPFU per pair (context 2, VZVAON,
// FNARIN). Generated distribution: the fatal-error message (severity -1),
// status 1. Any other kind: "SYZPO2 called with illegal variable type:",
// walkback, zero block, status 1.
void SYZPO2(int var, int n, std::span<const int> k1, std::span<const double> g1, std::span<const int> k2,
            std::span<const double> g2, std::span<const double> v, std::span<const double> z,
            std::span<double> h, int& status);

// H (n x K1.size() x K2.size()) of a distribution (DIST, dimension N, input
// sequence INSEQ, INPUTS, computation parameters CPAR, attributes IATT, RATT)
// at the variable's V and Z: for each K2(j) the central difference, with step
// 1e-6 in that input value, of the first derivatives by K1 at fixed V (the
// value recomputed at each moved set of parameters). INPUTS and CPAR are put
// back as they were. WORK1 (N) and WORK2 (N + max(N, parameters)) scratch.
void DISZP2(int dist, int n, int inseq, std::span<double> inputs, std::span<double> cpar, std::span<int> iatt,
            std::span<double> ratt, std::span<const double> v, std::span<const double> z,
            std::span<const int> k1, std::span<const int> k2, std::span<double> h, int& status,
            std::span<double> work1, std::span<double> work2);

}  // namespace kestra
