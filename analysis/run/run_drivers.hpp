// Method allocation and run drivers: per pass of a run, the result arrays of
// the method (DRALLO), the value of a parameter-study point in the working
// model (DRCHPS), and the run driver of the analysis, which chooses the method
// driver by the method number (option CALMTD):
//
//   analysis                    1     2     3    4          5          6   7    8
//   probability, first passage  FORM  SORM  DS   FORM + AO  FORM + DP  MC  -    -
//   crossing rate               FORM  SORM  -    -          -          -   -    -
//   distribution                -     -     -    -          -          MC  LHS  MV-FORM
//
// Arrays are real-work-area positions, 1 where no array is allocated.
#pragma once

#include <span>

#include "analysis/run/analysis_types.hpp"

namespace kestra {

// The eight result-array pointers of a pass by method and analysis type.
// STATUS 0, or 2 when the real area is exhausted (everything taken given
// back, pointers 1).
void DRALLO(std::span<int, 8> pointers, int& status);
// Stores value X of a study parameter (VARIABLE, PARAMETER) everywhere the
// working model holds it. STATUS 0, 1 a failed recomputation, 2 work space.
void DRCHPS(int variable, int parameter, double x, int& status);

void DRPROB(bool continuing, double& p, double& beta, int& nsens, std::span<const int, 8> arrays,
            bool& importance, int& status);
void DRCRRT(double& p, double& beta, int& nsens, std::span<const int, 8> arrays, bool& importance,
            int& status);
void DRDIST(bool continuing, std::span<double, 4> dstwds, int& nsens, std::span<const int, 8> arrays,
            int& status);
void DRDPDI(bool continuing, int dimension, int ntime, std::span<const int, 8> arrays, int& nsens,
            int& status);
void DRDETM(int& status);

}  // namespace kestra
