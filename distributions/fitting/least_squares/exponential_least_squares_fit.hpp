// Least-squares fit of the Exponential distribution on cumulative
// probabilities (Rate-Low, Mean-Low): the rate in closed form by regression
// of ln(1 - P) on the values, the lower bound by the shared search.
#pragma once

#include <span>

namespace kestra {

void EXPFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
// The closed form at the lower bound PAR(2) (both parameters for the list
// (2, 1)).
void EXPF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);

}  // namespace kestra
