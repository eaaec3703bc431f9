// Derivatives of a variable's value Z(V; p) with respect to the standard
// normal variable V and to chosen input parameters: analytic formulas per
// distribution where its fractile has a closed form, central differences
// through the value transformation and the parameter conversion otherwise,
// with the EXTREME attribute applied by the chain rule.
//
// Status: 0 success; 1 parameters or value outside the domain, or a failed
// evaluation; 2 an exponent outside the representable range; 3 illegal
// distribution number. The per-distribution routines also return -1: no
// formula for this input sequence, use differences.
#pragma once

#include <span>

#include "distributions/distribution_table.hpp"

namespace kestra {

// Option bit: DZDV is computed when the lowest bit of iopt is set; parameter
// derivatives when ipar is not empty (NDP = ipar.size()).
// par: the input values of sequence inseq; cpar: the computation values of the
// same distribution; v, z: the standard normal value(s) and the value(s) there
// (ndim each). dzdv: ndim x ndim column by column; dzdp: ndim x NDP column by
// column; ipar: 1-based positions within the input sequence. vw receives the
// standard normal value(s) of the underlying distribution (V' under EXTREME).
// The variable's attribute arrays are only read: the differences work on
// copies of them, so its cached bound probabilities and moments stay valid.
void DISZVP(int idis, int ndim, int inseq, std::span<const double> par, std::span<const double> cpar,
            std::span<int> iatr, std::span<double> ratr, std::span<const double> v, std::span<const double> z,
            int iopt, std::span<double> dzdv, std::span<const int> ipar, std::span<double> dzdp, int& ierr,
            std::span<double> vw);

// d ln P/d nu of the chi-square distribution function by a relative central difference.
double CHILPD(double nu, double shift, double x, int& ierr);

// Per-distribution routines (one-dimensional), of the form
// FractileDerivativeRoutine (distribution_table.hpp).
FractileDerivativeRoutine BETZVP, BURZVP, CHIZVP, EXPZVP, GAMZVP, GGAZVP, GUMZVP, LGNZVP, LHIZVP, MAXZVP,
    NORZVP, ONSZVP, OVAZVP, PARZVP, PODZVP, RAYZVP, STUZVP, TRIZVP, TNOZVP, UNIZVP, WBLZVP;

}  // namespace kestra
