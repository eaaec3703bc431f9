// Maximum-likelihood fit of the Student-t distribution (DoF-Mean) to
// observations with weights or counts: the degrees of freedom by a search on
// [0, 1000], the mean as the root of its likelihood equation at each.
#pragma once

#include <span>

namespace kestra {

void STUFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);

}  // namespace kestra
