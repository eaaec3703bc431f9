// Least-squares fit of the Student-t distribution to values with cumulative
// probabilities: the value is its location plus the standard Student-t
// fractile of its probability, so for given degrees of freedom the location
// is the weighted mean of the values less those fractiles, and the degrees
// of freedom are searched by the fits' one-dimensional minimiser on
// [0, 1000] from 1. Input sequence DoF-Mean (another leaves PAR as it is);
// X, V, W the NDAT values, standard normal fractiles of their probabilities
// and normalised weights; LISTA(1..NFIT) the fitted positions.
// ISTAT 0 fitted; 1 refused after a message of severity 1 (degrees of
// freedom at which some point has no Student-t value, a search that did not
// end), PAR then unchanged.
#pragma once

#include <span>

namespace kestra {

void STUFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);

}  // namespace kestra
