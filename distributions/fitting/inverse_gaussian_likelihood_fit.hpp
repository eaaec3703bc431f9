// Maximum-likelihood fit of the three-parameter inverse Gaussian
// distribution (Inv-Gauss) to weighted observations. At a given lower bound
// Ksi and Lambda follow from their likelihood equations in closed form, from
// a cubic when the mean is fitted under a given standard deviation, or from a
// search over Ksi when the mean is fitted under a given coefficient of
// variation (both signs of the mean tried); a fitted lower bound is searched
// on the profile likelihood. Input sequences Ksi-Lamb-Low, Mean-StD-Low and
// Mean-CoV-Low; any subset of their parameters fitted.
//   INSEQ   in   the input sequence
//   NFIT, LISTA  in   LISTA(1..NFIT): the fitted positions (1, 2, 3) in
//                increasing order; the others hold given values in PAR
//   X, W, NDAT   in   the observations in increasing order (ties allowed) and
//                their positive weights or counts
//   PAR     in/out   PAR(1..3): given values; the fitted ones written on
//                success
//   ISTAT   out  0 fitted; 1 refused after a message of severity 1 (a given
//                parameter out of its range, a given lower bound not below
//                the lowest observation, data that are not finite, a lower
//                bound to fit from fewer than two distinct values, a shape
//                from equal values, a likelihood without a maximum, a
//                coefficient of variation of a zero mean); PAR then unchanged.
#pragma once

#include <span>

namespace kestra {

void IGAFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);

}  // namespace kestra
