// Least-squares fits on cumulative probabilities of the Gamma (K-Lambda-Low,
// Mean-StD-Low, Mean-CoV-Low) and Chi-square (DoF-Low, Mean-Low)
// distributions, with the calling convention of the type-1 fits: the shape
// (or the degrees of freedom) by a search, the Gamma's rate at each shape in
// closed form, the lower bound by the shared search.
#pragma once

#include <span>

namespace kestra {

void GAMFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
// The inner fit of positions 1 and 2 at the lower bound PAR(3).
void GAMF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
void CHIFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);

}  // namespace kestra
