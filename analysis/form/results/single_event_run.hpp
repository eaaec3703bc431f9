// The first-order reliability run of the single event of a nested analysis
// (context 1): parameters brought up to date, the design point found, beta
// and ln Pf derived and kept in the design-point block GBDPBLK (the pointer
// block's GBSTAT, read through search_words.hpp), sensitivities and the
// derivative vector of the importance factors, the result lines and the
// "FORM/SORM GLB" record.
//
// Vectors are spans over the real work area; n is the number of V coordinates
// of context 1, nz its number of Z coordinates. Status: 0 success, 1 a failed
// evaluation or search, 2 work space exhausted, 11 interrupted by the user
// (passed on, so that the run ends as interrupted). Every routine gives back on every exit the work space it
// takes; the block stays.
#pragma once

#include <span>

namespace kestra {

// The whole run: GBPRPA, GBDESP with the nested searches told to store their
// linearisation points and do nothing else, then d(ln Pf)/dp of the NSENS
// parameters SENSLIST into DLNPFDP (NSENS > 0), d(ln Pf)/du into DLNPFDU
// (WANTIMP) and GBFSRS by the context's "GB" flags. Nothing is printed or
// stored after a failure.
void GBSGLEV(int nsens, std::span<const int> senslist, double& lnpf, std::span<double> dlnpfdp, bool wantimp,
             std::span<double> dlnpfdu, int& status);

// Computation parameters of every distribution and auxiliary variable of
// context 1 whose input values refer to no other variable.
void GBPRPA(int& status);

// Design point from the start point of GBSTPT by the chosen method, beta =
// sign * |u*| and LNPF = ln PHI(-beta); fills the block and evaluates the
// function variables once more at the design point (FUCADP).
void GBDESP(double& lnpf, int& status);

// V := U, then the block of every joint variable whose coordinates are
// separate model records replaced by its factor L times the block (lower
// triangle). Nothing beyond the copy when the model has no correlations.
void GBUTOV(int n, std::span<const double> u, std::span<double> v);

// The result lines (PRINT), the linearisation point (LINPOINT), importance
// factors (IMPORTANCE, from DLNPFDU) and sensitivities (NSENS from DLNPFDP)
// into the record (STORE). An undefined LNPF gives undefined results and no
// factors or sensitivities.
void GBFSRS(bool print, bool store, bool linpoint, bool importance, int nsens, double lnpf,
            std::span<const double> dlnpfdp, std::span<const double> dlnpfdu, int& status);

// d(ln Pf)/dp of the NSENS parameters SENSLIST at the design point.
void GBSENPF(int nsens, std::span<const int> senslist, std::span<double> dlnpfdp, int& status);

// V (N values) := d(ln Pf)/du = -phi(beta)/PHI(-beta) times the limit-state
// gradient of the block.
void GBDPFDU(int n, std::span<double> v);

}  // namespace kestra
