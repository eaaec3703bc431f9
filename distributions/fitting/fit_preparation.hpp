// The preparation of a fit: the data put into the fitting state (type 1: the
// values whose cumulative probability lies strictly between 0 and 1, with the
// standard normal fractiles of the probabilities and the weights normalised
// to sum 1; types 2 and 3: every value with its weight as given), the
// parameters with the theoretical bounds of the fitted ones and a check of
// the fixed ones, the start values and limits of the input-sequence set-up,
// and the constraints of the input sequence that involve a fitted parameter
// (equalities first).
#pragma once

#include <span>

#include "distributions/fitting/fitting_state.hpp"

namespace kestra {

// A strict theoretical bound moved inward by this much serves as a closed one.
inline constexpr double kStrictBoundShift = 1.0099999904632567e-12;
// Stands for a missing bound.
inline constexpr double kNoFitBound = 1e20;

// The arguments of DISFTD in its order with PWC the entry's copy of PW, for a
// request FITINI accepted. ISTAT 0 prepared; 1 not, after a message of
// severity 2 here or of the routine that failed. Blocks taken stay in STATE.
void FITPRE(FITCOM& state, int IFTYPE, int IDIST, int INSEQ, std::span<const double> X,
            std::span<const double> PWC, std::span<const double> W, int N, std::span<const int> LISTA,
            int NFIT, std::span<const int> IFLAG, int NPAR, std::span<const double> A,
            std::span<const double> ALOW, std::span<const double> AUPP, int& ISTAT);

}  // namespace kestra
