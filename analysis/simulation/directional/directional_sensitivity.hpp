// Sensitivities of a directional simulation, formed at every crossing of the
// limit state that the search along a direction finds. A crossing at
// distance r with sign s adds s·Q(r²) to the probability of the direction
// (Q the chi-square tail with NV degrees of freedom); a change dG of the
// active single event's function moves the crossing by dr = -dG·r/(u*·∇G),
// so the derivative of the term is F·dG with
//   F = 2·r²·f(r²)·s/(u*·∇G),
// f the chi-square density. ∇G comes from forward differences in U, dG/dθ
// of every sensitivity parameter θ from forward differences through the
// model's input values (DCOADP, DZDPAR), and with importance factors the
// derivatives with respect to the means of the standard normal coordinates
// are F·∂G/∂u_i (with means m the limit state in the drawn coordinates is
// G(u + m)).
//
// Every routine evaluates in the system context (2) and puts its Z values
// and the model's input values and distribution parameters back before it
// returns normally.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The sensitivities of one crossing of the search along DIRECTION (NV unit
// vector): R the crossing's distance, ACTIVE the single event nearest its
// limit there, VALUE the function value there (debug print only), S the
// sign (+1 or -1) of the crossing's term. Adds to SENS (NPAR sensitivity
// sums) and, with IMPORTANT, to MEANS (NV mean-derivative sums). Nothing
// happens without IMPORTANT and with NPAR < 1, or when R is 0. DIRECTION is
// scaled by R for the evaluation and back by 1/R (its last bits may change).
// STATUS as DSSENS.
void DSSNPT(int nv, std::span<double> direction, double r, int active, double value, int s, int npar,
            std::span<double> sens, bool important, std::span<double> means, int& status);

// The same at the crossing point USTAR (NV) itself. USTAR is raised and put
// back coordinate by coordinate. A tangential crossing (u*·∇G = 0) or a
// chi-square density that cannot be formed adds nothing. STATUS 0 success or
// no contribution; 1 a failed evaluation; 2 work space exhausted; 11
// interrupted by the user (returned at once, the work areas not released).
void DSSENS(bool important, int active, int nv, std::span<double> ustar, int npar, double r, double value,
            int s, std::span<double> sens, std::span<double> means, int& status);

// DGDP (NPAR) := the derivatives of single event ACTIVE's function at USTAR
// (NV, the V vector of the system context; it is used as given and left as
// it was) with respect to every sensitivity parameter, by forward
// differences of its compared Z value, Z (NZ) being the context's Z values
// at USTAR. Every input value marked for sensitivity of a variable the
// event's variable depends on (itself included) is raised in turn; the
// derivatives of input values that stand for the same parameter add up.
// STATUS 0; 1 a failed increment or evaluation; 2 work space; 11
// interrupted (at once, the work areas not released).
void DCOADP(int active, int npar, int nv, std::span<const double> ustar, int nz, std::span<const double> z,
            std::span<double> dgdp, int& status);

// Raises input value Q of VARIABLE by DELTA, recomputes its distribution
// parameters and the Z values of the variables of LIST (in calculation
// order) from the V point U into ZRESULT (NZ, first set to ZBASE), and puts
// the variable's input values, parameters and attributes back. MODE 2:
// ZRESULT := (ZRESULT - ZBASE)/DELTA; another mode leaves the raised
// values. STATUS 0; 1 a failed recomputation or evaluation; 2 work space;
// 11 interrupted (at once). After a failure the variable is put back too.
void DZDPAR(int mode, int variable, int q, double delta, std::span<const int> list, std::span<double> u,
            std::span<const double> zbase, std::span<double> zresult, int& status);

// OPERATION "KEEP": saves, in blocks of the real work area from AREA (out)
// on, the input values and computation parameters of the multi-dimensional
// VARIABLE whose coordinates are separate model records, then of each of
// its coordinate variables that has input values; SIZE (out) is the size of
// the first block. "REST": copies the same values back from AREA. Any other
// operation does nothing. STATUS 0, or 2 when a block cannot be taken (the
// real area released to its mark at entry). The blocks stay taken until the
// caller releases the area.
void NTFSCP(std::string_view operation, int variable, int& area, int& size, int& status);

}  // namespace kestra
