// Linearisation of one cut set by the design points of its components, into
// the system linearisation area (cut_set_linearisation_run.hpp).
//
// YSMLIN, a small intersection (the origin of U space lies outside the
// failure domain of some component): the joint design point of all
// components, further points for the components not active there, and the
// second-order correction of the joint point; it returns the cut set's
// equivalent reliability index and log correction.
// YLRGIN, a large intersection: each component's own design point, removal
// of the components whose point lies outside another's linearised domain,
// and further joint points for the removed ones.
//
// Status codes: 0 success, 1 a failed evaluation or search, 2 exhausted work
// space, 3 a failed second-order approximation, 11 interrupted.
#pragma once

#include <span>

namespace kestra {

void YSMLIN(int m, int nv, std::span<const int> events, std::span<const int> types, std::span<const double> scales,
            double& correction, double& beta, int& status);
void YLRGIN(int m, int nv, std::span<const int> events, std::span<const int> types, std::span<const double> scales,
            int& status);
// The number of the linearisation point being searched (pointer-block word).
void STLNPT(int n);
// INDEX(1 .. N) := 1 .. N sorted by increasing VALUES (adjacent exchanges
// until a pass exchanges nothing; equal values keep their order).
void YSRTIX(std::span<const double> values, int n, std::span<int> index);

}  // namespace kestra
