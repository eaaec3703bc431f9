// Least-squares fits on cumulative probabilities of the Onesi-Normal
// (Mean-Low, Sigma-Low) and Oval (Mean-Scale) distributions, with the
// calling convention of the type-1 fits: the one-sided normal's scale by
// regression of the half-normal fractiles with its lower bound searched; the
// Oval's ends of the support searched, the lower outside the upper.
#pragma once

#include <span>

namespace kestra {

void ONSFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
void OVAFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);

}  // namespace kestra
