// Maximum-likelihood fit of the Gumbel distribution to weighted observations:
// Alpha searched by the fits' one-dimensional minimiser, B at every trial
// Alpha from its likelihood equation (in closed form), or either one given or
// following from the given parameters of the input sequence (Alpha-B,
// Mean-StD, Mean-CoV). ISTAT 0 fitted, 1 refused
// after a message of severity 1, PAR then unchanged.
#pragma once

#include <span>

namespace kestra {

void GUMFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);

}  // namespace kestra
