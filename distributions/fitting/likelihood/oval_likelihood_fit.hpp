// Maximum-likelihood fit of the Oval distribution (Mean-Scale) to
// observations with weights or counts: searches over the ends of its
// support, the lower end outside and, with both parameters fitted, the
// upper end inside.
#pragma once

#include <span>

namespace kestra {

void OVAFT2(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> W, int NDAT, std::span<double> PAR, int& ISTAT);

}  // namespace kestra
