// Maximum-likelihood fit of the Exponential distribution with a lower bound,
// in closed form: the rate from its likelihood equation, the lower bound
// placed so that the distribution function at the lowest observation equals
// that observation's share of the weights. X holds the NDAT observations in
// increasing order, W their positive weights or counts; LISTA(1..NFIT) the
// fitted positions (1 Rate or Mean, 2 Lower-Bound). ISTAT 0 fitted, 1 refused
// after a message of severity 1, PAR then unchanged.
#pragma once

#include <span>

namespace kestra {

void EXPFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);

}  // namespace kestra
