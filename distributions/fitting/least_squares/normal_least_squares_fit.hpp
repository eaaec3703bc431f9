// Least-squares fit of the Normal distribution to values with cumulative
// probabilities: the value is a straight line in the standard normal fractile
// of its probability, x = Mean + Sigma v, so the fitted parameters follow in
// closed form from weighted sums (taken about the weighted means, so that data
// such as 1e8 +- 1 keep their digits). Input sequences Mean-StD and Mean-CoV
// (Sigma = Coef-of-Var |Mean|); X, V, W the NDAT values, fractiles and
// weights; LISTA(1..NFIT) the fitted positions. Another sequence leaves PAR
// as it is. ISTAT 0 fitted; 1 after a message of severity 1 (a start value
// of the spread that is not positive where only the spread is fitted, or data
// that determine no line), PAR then unchanged.
#pragma once

#include <span>

namespace kestra {

void NORFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);

}  // namespace kestra
