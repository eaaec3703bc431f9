// The per-variable steps with which the calculation-sequence walkers evaluate
// a point, and the print of a failing point.
//
// What these do now:
// - GTVIN1, VAREFU and VZVAON: complete (analysis/variable_transforms.cpp,
//   with the other members of their families); FUVAEV complete
//   (analysis/function_variables.cpp).
// - TMZDOT, TYGDOT, TMGZDT: not yet available; each reports
//   that with a message naming the variable and fails with status 1, so a
//   point that needs them is not evaluated.
// - PTVPRT: prints the failing position's variable ("Variable causing
//   error:") and nothing for a whole point.
// The evaluation steps replace them without a change to their callers.
#pragma once

#include <span>

namespace kestra {

// Z (one double) := the first input value of variable N.
void GTVIN1(int n, double& z);
// Input values of variable N that refer to other variables := their current
// values in Z (the context's Z vector, indexed by Z index), then the
// parameters of a distribution or joint variable recomputed. STATUS 0, 1.
void VAREFU(int n, std::span<const double> z, int& status);
// Coordinates of random variable N between V and Z by MODE and FLAGS
// (1 Z from V, 2 V from the given Z). STATUS 0, 1 failure, 2 work space.
void VZVAON(int mode, std::span<const int> flags, int n, std::span<double> v, std::span<double> z,
            int& status);
// Function variable N for the listed coordinates into Z from Z index ZPOS
// (coordinate c at ZPOS + c - 1). STATUS 0, 1 failure, 2 work space.
void FUVAEV(int n, int zpos, std::span<const int> coordinates, std::span<double> z, int& status);
// Time-derivative variables of a continuous process.
void TMZDOT(int n, std::span<double> v, std::span<double> z, int& status);
void TYGDOT(int n, std::span<double> v, std::span<double> z, int& status);
void TMGZDT(int n, std::span<double> z, int& status);
// The evaluated point of the sequence; POSITION the failing position (0 for
// the whole point).
void PTVPRT(std::span<const double> v, std::span<const double> z, int position,
            std::span<const int> sequence);

}  // namespace kestra
