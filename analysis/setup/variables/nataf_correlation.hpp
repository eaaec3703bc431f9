// The normal-space correlation of a correlation group: the correlation matrix
// R0 of the members' standard normal images, its lower Cholesky factor L
// (R0 = L·Lᵀ) and L⁻¹, stored as the group's computation parameters so that
// every transformation of a sample or a design-point iterate reads L and L⁻¹
// without factoring again.
#pragma once

#include <span>

namespace kestra {

// NTFNCO: the group's members are the N consecutive variables FIRST ..
// FIRST + N - 1. RHO holds the N(N-1)/2 coefficients in the pair order (1,2),
// (1,3), ..., (1,N), (2,3), ..., (N-1,N); REFS two words per coefficient (a
// first word of 1 or more: the coefficient is the value of another variable,
// not yet known); FLAGS one word per coefficient (1: a correlation of the
// physical values, converted to the normal images; anything else: already a
// normal-space correlation). C receives 3N² doubles: L, L⁻¹ and R0, each N by
// N column by column; the strict upper triangles of L and L⁻¹ are not written.
// With a referring coefficient L and L⁻¹ are zeroed and the status is 0.
// STATUS 0; 1 not positive definite (message naming the members), a zero
// pivot of the inverse, or a failed conversion; 2 work space exhausted.
void NTFNCO(int first, int n, std::span<const double> rho, std::span<const int> refs,
            std::span<const int> flags, std::span<double> c, int& status);

}  // namespace kestra
