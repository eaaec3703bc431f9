// The matrix of ones of the combined time derivative (TMSETONE), which the
// system linearisation's parameter derivatives use. The design-point search's
// own derivatives that the engine calls (joint variables, time-derivative
// variables) are entries of the method-driver table (method_drivers.hpp).
#pragma once

#include <span>

namespace kestra {

// The first N x M elements of MATRIX := 1.0 (bounded by its size).
void TMSETONE(int n, int m, std::span<double> matrix);

}  // namespace kestra
