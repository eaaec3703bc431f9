// Derivatives of the records of a discrete-process time series with respect
// to the sensitivity parameters, carried along the steps by the chain rule
// through the calculation sequences instead of by drawing the series again.
//
// A derivative record of parameter i holds NZTORR doubles: the derivatives of
// the analysed variable's NDIM coordinates, then, at PZTORR(r) + c - 1 for
// each variable r with a recursion rule and each coordinate c, the derivative
// of the value that coordinate takes at the next step. The records of the
// parameters lie one after the other (parameter i at (i-1) NZTORR).
//
// Of a parameter's (variable, input value) pairs the first is differentiated:
// the finite differences of a discrete-process run move all pairs together to
// the first pair's value, so the derivative along the first pair is the one
// both describe whenever the pairs are tied to one value.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// DZ := the total derivative, through the parameter references of SEQUENCE
// (its first variable the seed), of every variable of the sequence. MODE
// "PAR": seeded with the derivative of the first variable's values with
// respect to its input value INDEX; any other mode ("TIM", "COO"): 1 at
// coordinate INDEX of the first variable. V and Z are the context's vectors;
// DZ holds NZ values. STATUS 0, or 2 when the work space is exhausted.
void DPDZPA(std::string_view mode, std::span<const int> sequence, int index, int nv,
            std::span<const double> v, int nz, std::span<const double> z, std::span<double> dz, int& status);

// One derivative record (NZTORR doubles) from a derivative vector DZ (NZ).
void DPZREC(int nz, std::span<const double> dz, int nztorr, std::span<double> record);

// The derivative work of one point of a series, selected by MODE: "STA"
// (start-time derivatives into TIMEDERIVS), "TRC0" and "STP0" (after the
// first computation), "TRC" and "STP" (at every step). RECORDS: NSNS x
// NZTORR doubles, in and out; TIMEDERIVS: NSNS doubles, in and out. PARAMS:
// the entry numbers of the sensitivity parameters. STATUS 0, 2 exhausted work
// space, or the status of DPDZPA.
void DPTSNS(std::string_view mode, int nsns, std::span<const int> params, int nv, std::span<const double> v,
            int nz, std::span<const double> z, int nztorr, std::span<double> records,
            std::span<double> timeDerivs, int& status);

}  // namespace kestra
