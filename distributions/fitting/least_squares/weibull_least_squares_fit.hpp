// Least-squares fit on cumulative probabilities of the Weibull distribution
// (Alp-Beta-Low, Delt-Bet-Low, Mean-StD-Low, Mean-CoV-Low), with the calling
// convention of the type-1 fits: at a given shape the scale follows in
// closed form, the shape by a search, the lower bound by the shared search.
#pragma once

#include <span>

namespace kestra {

void WBLFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
// The inner fit of positions 1 and 2 at the lower bound PAR(3).
void WBLF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);

}  // namespace kestra
