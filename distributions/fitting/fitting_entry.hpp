// The validation of a fitting request, the first thing a fit does: it refuses
// a request the fitting routines could not read safely (wrong type, unknown
// distribution or input sequence, too few data, a list of positions that is
// no permutation, data out of order, weights not positive, non-finite data,
// more parameters than the fitting state holds) with a message of severity 5.
#pragma once

#include <span>

namespace kestra {

// The most parameters one input sequence of a fitted variable has; the
// fitting state holds this many values and bounds.
inline constexpr int kMaxFitParameters = 6;

// Arguments as DISFTD takes them (distribution_fit.hpp). ISTAT 0 valid, 1
// refused after a message of severity 5. For type 3, X holds the seven
// sample statistics after the N values and they are checked as well.
void FITINI(int IFTYPE, int IDIST, int INSEQ, std::span<const double> X, std::span<const double> PW,
            std::span<const double> W, int N, std::span<const int> LISTA, int NFIT, int NPAR, int& ISTAT);

}  // namespace kestra
