// One fitting request from start to end: the validation, the copy of the
// probabilities or weights, the preparation of the fitting state with the
// start values and limits of the fitted parameters, the fit of the fitting
// type, and the copy of the result. The fit of the type is handed in, so that
// the request's road can be run with any fit; the state and every block it
// holds belong to this one call and are given back on every exit.
#pragma once

#include <functional>
#include <span>

#include "distributions/fitting/fitting_state.hpp"

namespace kestra {

// The fit of the fitting type on a prepared state: writes the fitted values
// into FCPARM; statistics holds the seven sample statistics (mean, standard
// deviation, skewness, kurtosis, median, lowest, highest) for type 3 and is
// empty otherwise. ISTAT 0 fitted, non-zero failed.
using FitOfType = std::function<void(FITCOM& state, std::span<const double> statistics, int& ISTAT)>;

// Copies FCPARM(1..FCNPAR) into A.
void FITOUT(const FITCOM& state, std::span<double> A);

// The arguments of DISFTD (distribution_fit.hpp) after the fit of the type.
// ISTAT 0 fitted, A holding all NPAR values; -1 the request was refused
// (message of severity 5); 1 no memory for the copy or the preparation
// failed (message of severity 2); otherwise the fit's own status. A is left
// as it came in on every failure.
void fitRequest(const FitOfType& fitOfType, int IDIST, int INSEQ, int IFTYPE, std::span<const double> X,
                std::span<const double> PW, std::span<const double> W, int N, std::span<const int> LISTA,
                int NFIT, std::span<const int> IFLAG, int NPAR, std::span<double> A,
                std::span<const double> ALOW, std::span<const double> AUPP, int& ISTAT);

}  // namespace kestra
