// Maximum-likelihood fits of the Normal and the Onesi-Normal distributions to
// weighted observations, in closed form from weighted sums. X holds the NDAT
// observations in increasing order, W their positive weights or counts; with
// NFIT = 1, LISTA(1) is the 1-based position of the one fitted parameter and
// PAR holds the other. ISTAT 0 fitted, 1 refused after a message of severity
// 1 (no weight, no spread, a coefficient of variation of a zero mean, all
// weight on the lowest observation).
#pragma once

#include <span>

namespace kestra {

void NORFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);
void ONSFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);

}  // namespace kestra
