// Maximum-likelihood fits of the Rayleigh and Maxwell distributions with a
// lower bound (Theta-Low, Mean-Low) to observations with weights or counts:
// Theta in closed form at a given bound, the bound by a search on the
// profile likelihood.
#pragma once

#include <span>

namespace kestra {

void RAYFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);
void MAXFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);

}  // namespace kestra
