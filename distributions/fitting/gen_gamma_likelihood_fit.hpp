// Maximum-likelihood fit of the four-parameter generalised gamma
// distribution (Gen-Gamma, input sequence Al-B-C-Low) to weighted
// observations; any subset of Alpha, B, C and the lower bound fitted. At a
// trial B and lower bound the scale C follows from its likelihood equation
// and Alpha from the digamma equation (a bracketed root); B is searched by
// the fits' one-dimensional minimiser above 0, and a fitted lower bound by a
// second search around the first.
//   INSEQ   in   the input sequence (not examined)
//   NFIT, LISTA  in   LISTA(1..NFIT): the fitted positions (1 to 4) in any
//                order; the others hold given values in PAR
//   X, W, NDAT   in   the observations in increasing order (ties allowed) and
//                their positive weights or counts
//   PAR     in/out   PAR(1..4): given values (a given B may be negative); the
//                fitted ones written on success
//   ISTAT   out  0 fitted; 1 refused after a message of severity 1 (a given
//                parameter out of its range, a given lower bound not below
//                the lowest observation, data that are not finite, a lower
//                bound to fit from fewer than two distinct values, a shape
//                from equal values, a likelihood without a maximum); PAR then
//                unchanged.
#pragma once

#include <span>

namespace kestra {

void GGAFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);

}  // namespace kestra
