// The per-variable steps with which the calculation-sequence walkers
// (analysis/evaluation/sequence_values.hpp, analysis/evaluation/context_evaluation.hpp) evaluate a
// point: GTVIN1, VAREFU and VZVAON with the other members of their families
// in analysis/evaluation/variable_transforms.cpp, FUVAEV in
// analysis/setup/variables/function_variables.cpp. The time-derivative steps are in
// analysis/evaluation/time_derivative_values.hpp.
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

}  // namespace kestra
