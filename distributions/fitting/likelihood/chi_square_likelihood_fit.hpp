// Maximum-likelihood fit of the Chi-square distribution with a lower bound
// to weighted observations: for a given or trial lower bound the degrees of
// freedom solve their likelihood equation psi(nu/2) = mean of
// ln((x - Low)/2), or follow from the given parameters; a fitted lower bound
// is searched by the fits' one-dimensional minimiser on the profile
// likelihood. Input sequences DoF-Low and Mean-Low.
//   INSEQ   in   the input sequence
//   NFIT, LISTA  in   LISTA(1..NFIT): the fitted positions (1, 2) in
//                increasing order; the other holds its given value in PAR
//   X, W, NDAT   in   the observations in increasing order (ties allowed) and
//                their positive weights or counts
//   PAR     in/out   PAR(1..2): given values; the fitted ones written on
//                success
//   ISTAT   out  0 fitted; 1 refused after a message of severity 1 (a given
//                lower bound not below the lowest observation, given degrees
//                of freedom not above 0, data that are not finite, a lower
//                bound to fit from fewer than two distinct values, a
//                likelihood without a maximum); PAR then unchanged.
#pragma once

#include <span>

namespace kestra {

void CHIFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);

}  // namespace kestra
