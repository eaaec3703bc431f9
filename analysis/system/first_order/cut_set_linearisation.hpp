// The linearisation of one cut set of the system context into the system
// linearisation area (system_linearisation_area.hpp): the large/small
// classification of the intersection (YLSISC) and the linearisation by the
// matching method (YEQUCU, YEQUG1; intersection_linearisation.hpp), and the
// components linearised one by one into the component table for calculation
// method 12 (YLCMPS).
//
// Status codes: 0 success, 1 a failed evaluation or allocation, 2 exhausted
// work space or a failed transformation, 11 interrupted (passed straight up).
#pragma once

#include <span>

namespace kestra {

void YEQUCU(int m, int nv, std::span<const int> events, std::span<const int> types, int& kact, int& kea,
            double& beta, double& correction, int& large, int& status);
void YEQUG1(int m, int nv, std::span<const int> events, std::span<const int> types, int& large, double& beta,
            double& correction, int& status);
void YLSISC(int nv, int m, std::span<const int> events, std::span<const int> types, int& large,
            std::span<double> scales, int& status);
void YLCMPS(int kall, int nv, int& status);

}  // namespace kestra
