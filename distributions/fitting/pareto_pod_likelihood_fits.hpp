// Maximum-likelihood fits of the three-parameter POD distribution
// (Med-Beta-Low) and generalised Pareto distribution (Sig-KsiP-Low, KsiP
// above 0) to weighted observations: up to three nested searches of the
// fits' one-dimensional minimiser, the lower bound outermost, the first
// parameter in the middle, the second innermost; a given parameter keeps its
// value.
//   INSEQ   in   the input sequence (not examined)
//   NFIT, LISTA  in   LISTA(1..NFIT): the fitted positions (1, 2, 3) in any
//                order; the others hold given values in PAR
//   X, W, NDAT   in   the observations in increasing order (ties allowed) and
//                their positive weights or counts
//   PAR     in/out   PAR(1..3): given values; the fitted ones written on
//                success
//   ISTAT   out  0 fitted; 1 refused after a message of severity 1 (a given
//                parameter out of its range, a given lower bound not below
//                the lowest observation, data that are not finite, a median
//                or lower bound to fit from fewer than two distinct values,
//                a likelihood without a maximum); PAR then unchanged.
#pragma once

#include <span>

namespace kestra {

void PODFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);
void PARFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);

}  // namespace kestra
