// The value transformations inside the design-point search of a generated
// distribution (context 4, sub-index n): the calculation sequence from the
// context's V point to its Z point (and, for start points, partly back), one
// distribution variable between V and Z, and the multi-dimensional variables
// whose coordinates are separate model records (distribution -1000001).
//
// The single-event and system contexts use the engine's sequence walk; the
// generated distribution's search has this walk of its own, because it runs
// nested inside an evaluation of the engine's walk.
//
// Vectors: V and Z are the whole context's V and Z values (V index k at
// element k - 1, Z index k at element k - 1). Status 0 success, 1 failure,
// 2 work space exhausted, 11 interrupted by the user.
#pragma once

#include <span>

namespace kestra {

// Evaluates the sequence SEQ (its first NSEQ entries) of generated
// distribution N. MODE: odd evaluates every variable of the sequence, even
// only those that depend on SEQ(1) (SEQ(1) itself included). Distribution
// variables by the range of MODE: below 10 from V to Z with the single flag
// FLAGS(1); 10 to 19 from V to Z with FLAGS(i) at sequence position i; 20 to
// 29 by the flags of the variable's Z coordinates (FLAGS has one per Z index:
// one-dimensional variables with flag 1 go from V to Z, the others from Z to V
// with their flags); 30 and above are not transformed. Constants, function
// variables and auxiliary variables are evaluated into Z; other kinds are left
// as they are. A failed variable ends the walk with status 1 (2 for exhausted
// work space) and prints the point up to it as a message. An interrupt
// request gives 11 at once; the variables after it keep their values. A
// failed refresh of a variable's parameters fails the variable.
void GVAVZS(int n, int mode, int nseq, std::span<const int> seq, std::span<const int> flags,
            std::span<double> v, std::span<double> z, int& status);

// Distribution variable VAR between its d V coordinates VN and Z coordinates
// ZN (both of d elements). From V to Z when FLAG(1) is 1 and (d is 1 or DIR
// is 1); otherwise from Z to V, with every direction flag 2 for DIR 1 and the
// d flags FLAG for DIR 2. Negative statuses of the distribution library count
// as success; variables of any other negative distribution number (a
// generated distribution used as a distribution) are left as they are.
void GVZVAO(int dir, std::span<const int> flag, int var, std::span<double> vn, std::span<double> zn,
            int& status);

// Z of an auxiliary variable of a generated distribution: its first input
// value.
void GVAUXZ(int var, double& z);

// Separate-record variable VAR of dimension D from its V coordinates VN to
// its Z coordinates ZN: y = L VN with the lower factor L of its computation
// parameters, then each coordinate record from y_c.
void GNFVTZ(int var, int d, std::span<const double> vn, std::span<double> zn, int& status);

// Coordinate record REC (a variable holding one coordinate of a separate-record
// variable) between V and Z, with the selection of GVZVAO. A negative status of
// the distribution library fails when the option "CALMTD" is 1 or 2.
void GDVZNF(int dir, std::span<const int> flag, int rec, std::span<double> vn, std::span<double> zn,
            int& status);

}  // namespace kestra
