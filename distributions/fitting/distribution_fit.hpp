// Fitting of a distribution's parameters to data, for the variables defined
// by fitting. Fitting types: 1 weighted least squares between the standard
// normal values of given cumulative probabilities and those of the model at
// the given values; 2 maximum likelihood on observations with weights or
// counts; 3 moments from the seven sample statistics that follow the data
// (as many of mean, standard deviation, skewness and kurtosis as parameters
// are fitted, at most four).
//
// Every one-dimensional distribution of the library is fitted in every input
// sequence of fixed length it accepts: the fitted parameters are found by a
// derivative-free minimisation of the type's objective (a parameter set the
// library refuses counts as a very bad fit), each mapped onto an unbounded
// variable so that it stays inside its own domain and the given bounds. The
// Normal in "Mean-StD" has closed forms. Parameters without a start value
// start from what they mean (mean, standard deviation, bounds below and above
// the data ...) or from the best of a few trial values.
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
// ISTAT 0 success; -1 request refused by the validation, or an input
// sequence the distribution does not accept (message, severity 5); 1 the fit
// failed (message, severity 2): a fixed parameter outside its theoretical
// bounds, a distribution without a fixed set of scalar
// parameters, fewer points with a probability strictly between 0 and 1 than
// fitted parameters, every observation equal, more than four moments, the
// minimisation did not converge or found no parameter set the library
// accepts, moments that the distribution cannot reach, a Normal closed form
// outside the given bounds.
void DISFTD(int IDIST, int INSEQ, int IFTYPE, std::span<const double> X, std::span<const double> PW,
            std::span<const double> W, int N, std::span<const int> LISTA, int NFIT,
            std::span<const int> IFLAG, int NPAR, std::span<double> A, std::span<const double> ALOW,
            std::span<const double> AUPP, int& ISTAT);

}  // namespace kestra
