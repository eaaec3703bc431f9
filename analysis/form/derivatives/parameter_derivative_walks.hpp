// Derivatives of a context's Z point with respect to one input value of one
// variable (a distribution parameter as the model states it, an argument of a
// function variable, the value of a constant), with the V point held fixed:
// the chain walk over the variable's dependants for the single-event context
// (GBDZPA) and inside a generated distribution (GDDZPA), the derivative of one
// variable's coordinates by its own input values by kind (GBDZPO, GDDZPO),
// the finite-difference increments of the generated-distribution context
// (GDPINC) and the sensitivities of a generated distribution to the model's
// parameters (GDSPAR).
//
// Vectors: V and Z are a context's whole V and Z vectors (by V and Z index,
// GTVVIX/GTVZIX); a derivative vector DZ has the layout of Z. A block of one
// variable holds N x NP doubles, coordinate fastest: element (c, k) (1-based)
// at c + N·(k - 1), column k the derivative by input value QLIST(k).
//
// The single-event walk reads and fills the engine's derivative store
// (analysis/derivatives/parameter_derivatives.hpp: state 1, cut set 0); the
// generated-distribution walk neither reads nor fills it.
//
// Status: 0 success; 1 a derivative failed (the block is neither stored nor
// used; a variable of a kind the routine does not handle is reported with the
// walkback and also gives 1, its block zero); 2 work space exhausted. Work
// space taken is given back on every exit.
#pragma once

#include <span>

#include "analysis/derivatives/finite_difference_increments.hpp"

namespace kestra {

// DZ (at least Z's size; the first Z.size() elements written) := dZ/dP of
// every Z coordinate of the single-event context with respect to input value
// Q of variable LIST(1). LIST is LIST(1)'s dependants list (the variable
// first, then its dependants in calculation order). A coordinate receives a
// derivative only through a reference to a coordinate that received one and
// whose derivative is not 0 (NaN counts as not 0); every other DZ element is 0.
void GBDZPA(std::span<const int> list, int q, std::span<const double> v, std::span<const double> z,
            std::span<double> dz, int& status);
// The same inside generated distribution N (context 4): only references to
// variables of level N + 3 carry a derivative; the store is not used.
void GDDZPA(int n, std::span<const int> list, int q, std::span<const double> v, std::span<const double> z,
            std::span<double> dz, int& status);

// BLOCK (at least NC x QLIST.size()) := dZ/dP of the coordinates of variable
// VAR by its input values QLIST, in the single-event context. NC: in, the
// variable's dimension; distribution variables write it from the descriptor.
// By kind: constant 1.0 (first element); Auxil-FVarTm 1.0 everywhere;
// distribution and Auxil-UVarTm through the distribution library (a joint
// variable through NTFZVP, another distribution number <= 0 gives zeros);
// generated distribution through GDVALZ; function through DZDPFU (context 1,
// GBVZVA, FNARIN, VAREFU); probability and system reliability index through
// FSSYPR; first-passage reliability index through CRPROB. Any other kind: the
// message "GBDZPO called with illegal variable type:" with the kind, the
// walkback report, a zero block and status 1.
void GBDZPO(int var, std::span<const int> qlist, int& nc, std::span<const double> v,
            std::span<const double> z, std::span<double> block, int& status);
// The same in the generated-distribution context: constant and Auxil-FVarGD
// 1.0; distribution (kind 2) through the library, a joint variable through
// GNFZVP; function through DZDPFU (context 4, GVZVAO, GDPINC, VAREFU on the
// generated distribution's Z point). Any other kind: "GDDZPO called with
// illegal variable type:", zero block, status 1.
void GDDZPO(int var, std::span<const int> qlist, int& nc, std::span<const double> v,
            std::span<const double> z, std::span<double> block, int& status);

// The increment routine of the generated-distribution context (the type of
// FNARIN): INCR(i) := the finite-difference increment of input value LREQ(i)
// of function variable VAR. A value without reference, or one that refers to
// a constant or function: GTPINC. One that refers to a one-dimensional
// distribution variable W: Z_W(v + h) - Z_W, h the option UINC1 of W's
// context (min(level, 4)), v W's V there; when that is exactly 0, Z(s + h) -
// Z(s) with s the sign of v (+1 at 0). A multi-dimensional distribution:
// GTPINC of W. A generated distribution: 0.001. Any other kind: INCR(i) left
// as it is. CONTEXT, Z, X and V are not read (the values come from the
// context vectors). STATUS 0; 1 a failed transformation (the remaining
// increments not set); 2 work space exhausted.
void GDPINC(int context, VzRoutine vz, int var, std::span<const int> lreq, std::span<const double> z,
            std::span<const double> x, std::span<const double> v, std::span<double> incr, int& status);

// RESULT(i) (PLIST.size() values) := the sum over the (variable, input value)
// pairs that parameter entry PLIST(i) of generated distribution N's parameter
// table stands for (the pointer block's PARASS) of dZ(last Z coordinate)/dP /
// DIVISOR (0 for an entry without pairs or outside the table). V and
// Z are the generated distribution's vectors. Debug lines at level 5 of the
// generated-distribution context. STATUS of the first failing walk (RESULT
// then complete only up to that parameter), or 2.
void GDSPAR(int n, std::span<const int> plist, std::span<const double> v, std::span<const double> z,
            double divisor, std::span<double> result, int& status);

}  // namespace kestra
