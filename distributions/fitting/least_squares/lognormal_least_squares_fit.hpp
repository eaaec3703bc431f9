// Least-squares fit on cumulative probabilities of the Lognormal distribution
// (Sigma-Mu-Low, Mean-StD-Low, Mean-CoV-Low), with the calling convention of
// the type-1 fits: Sigma and Mu by the regression of the standard normal
// values on ln(x - Low) where both are free, a quartic in Sigma for a given
// mean, a search where a given moment ties them; the lower bound by the
// shared search.
#pragma once

#include <span>

namespace kestra {

void LGNFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
// The inner fit of positions 1 and 2 at the lower bound PAR(3).
void LGNF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);

}  // namespace kestra
