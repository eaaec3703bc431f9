// Fitting of a distribution's parameters to data, for the variables defined
// by fitting. Fitting types: 1 weighted least squares between the standard
// normal values of given cumulative probabilities and those of the model;
// 2 maximum likelihood on observations with weights or counts; 3 moments
// from the seven sample statistics that follow the data.
//
// Fits are available for the Normal distribution in its "Mean-StD" input
// sequence (closed forms, either parameter fixed or both fitted); any other
// distribution or sequence is refused with a message and status 1.
#pragma once

#include <span>

namespace kestra {

// IDIST, INSEQ registry numbers; X the N data values ascending (type 3: then
// mean, standard deviation, skewness, kurtosis, median, lowest, highest);
// PW type 1 cumulative probabilities, types 2 and 3 weights or counts; W
// type 1 weights; LISTA a permutation of 1..NPAR with the NFIT fitted
// positions first; IFLAG per LISTA entry 1 start value, 2 lower bound, 4
// upper bound given; A parameter values by position (fixed values in,
// all values out; unchanged on failure); ALOW, AUPP bounds by position.
// ISTAT 0 success; -1 request refused by the validation (message, severity
// 5); 1 the fit failed (message, severity 2).
void DISFTD(int IDIST, int INSEQ, int IFTYPE, std::span<const double> X, std::span<const double> PW,
            std::span<const double> W, int N, std::span<const int> LISTA, int NFIT, std::span<const int> IFLAG,
            int NPAR, std::span<double> A, std::span<const double> ALOW, std::span<const double> AUPP,
            int& ISTAT);

}  // namespace kestra
