// Fitting of a distribution's parameters to data, for the variables defined
// by fitting: the one entry of the fitting library. Fitting types: 1 weighted
// least squares between the standard normal values of given cumulative
// probabilities and those of the model at the given values; 2 maximum
// likelihood on observations with weights or counts; 3 moments from the
// seven sample statistics that follow the data.
//
// A fit runs the validation of the request, the preparation of its own
// fitting state with the start values and limits of the fitted parameters,
// the distribution's own fitting routine for the type, the check of the
// fitted parameters against their bounds and constraints, and the copy of the
// result (fit_dispatch.hpp says which distributions have a routine of their
// own for which type; the others are refused with a message for now).
#pragma once

#include <span>

namespace kestra {

// IDIST, INSEQ registry numbers; X the N data values ascending (type 3: then
// mean, standard deviation, skewness, kurtosis, median, lowest, highest);
// PW type 1 cumulative probabilities (points with 0 or 1 are left out),
// types 2 and 3 weights or counts; W type 1 weights; LISTA a permutation of
// 1..NPAR with the NFIT fitted positions first; IFLAG per LISTA entry 1 start
// value, 2 lower bound, 4 upper bound given; A parameter values by position
// (fixed values and start values in, all values out; unchanged on failure);
// ALOW, AUPP bounds by position.
// ISTAT 0 fitted; -1 the request was refused (message of severity 5), or the
// distribution's own routine refused the data (its message); 1 the
// preparation failed, the distribution has no fit of the type in the
// library (a moment fit: without a message), the Exponential's own routine
// failed, a fitted parameter violates a bound or constraint of the
// distribution or lies outside the bounds given for it; negative the check
// of the fitted parameters met a registry error.
void DISFTD(int IDIST, int INSEQ, int IFTYPE, std::span<const double> X, std::span<const double> PW,
            std::span<const double> W, int N, std::span<const int> LISTA, int NFIT,
            std::span<const int> IFLAG, int NPAR, std::span<double> A, std::span<const double> ALOW,
            std::span<const double> AUPP, int& ISTAT);

}  // namespace kestra
