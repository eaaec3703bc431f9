// Least-squares fit on cumulative probabilities of the Inverse Gaussian
// distribution (Ksi-Lamb-Low, Mean-StD-Low, Mean-CoV-Low), with the calling
// convention of the type-1 fits: Ksi and Lambda by searches, nested when both
// are free, the lower bound by the shared search.
#pragma once

#include <span>

namespace kestra {

void IGAFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
// The inner fit of positions 1 and 2 at the lower bound PAR(3).
void IGAF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);

}  // namespace kestra
