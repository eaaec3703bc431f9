// Least-squares fit of the Gumbel distribution on cumulative probabilities
// (Alpha-B, Mean-StD, Mean-CoV), in closed form: the reduced variates of the
// points' standard normal values regressed on the values, no iteration.
#pragma once

#include <span>

namespace kestra {

void GUMFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);

}  // namespace kestra
