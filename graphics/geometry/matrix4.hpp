// The 4x4 homogeneous matrices of the graphics package: the helpers that the
// transformation, line, text and polygon code share, and the builders of the
// matrices that the combining entries (XLAT3, ROTAD, SCAL, AXON, PERS) put
// together with the current transformation.
//
// A matrix is 16 single-precision reals stored column by column: element
// (i, j), 1-based, is word (i-1) + 4(j-1). Points are column vectors
// (x, y, z, w) and a matrix M maps p to M p, so a translation sits in words
// 12..14 (column 4). The graph library hands matrices in and out through
// SAVTRN/TRAN/COMP in exactly this layout.
#pragma once

#include <span>

#include "graphics/core/grip_state.hpp"

namespace kestra {

// Word of element (row, column), both 1-based as the layout above counts them.
constexpr int gripMatrixWord(int row, int column) { return (row - 1) + 4 * (column - 1); }

// M := identity.
void IDNMAT(std::span<float, 16> M);
// Copies the source words into the target, as many as both hold.
void MATCPY(std::span<const float> source, std::span<float> target);
// C := A B. C may be A or B: the product is formed aside first.
void MATMUL(std::span<const float, 16> A, std::span<const float, 16> B, std::span<float, 16> C);
// r := M v for a homogeneous 4-vector v. r may be v.
void VECMAT(std::span<const float, 4> v, std::span<const float, 16> M, std::span<float, 4> r);
// Inverts M in place by column and row scaling and Gauss-Jordan elimination
// with full pivoting, all in single precision. STATUS 0, or -1 when a pivot
// is not larger than 1e-6 after the scaling (M is then left part-way).
void INVMAT(std::span<float, 16> M, int& STATUS);

// The pivot magnitude at or below which INVMAT calls a matrix singular.
inline constexpr float kGripSingularPivot = 1.0e-6F;

// The matrices T of the combining entries, each built from the identity.
void gripTranslationMatrix(float dx, float dy, float dz, std::span<float, 16> T);
// Rotation by ANGLE degrees about AXIS 1 (x), 2 (y) or 3 (z), counter-clockwise
// seen from the positive axis.
void gripRotationMatrix(float angle, int axis, std::span<float, 16> T);
// AXIS 0 scales x, y and z by s, AXIS 1..3 only that axis.
void gripScalingMatrix(float s, int axis, std::span<float, 16> T);
// View along (ex, ey, ez): KIND 0 axonometric (parallel), 1 perspective from
// the eye point (ex, ey, ez) towards the origin. Answers false, leaving T
// alone, when the eye vector is not longer than TOLERANCE.
bool gripViewMatrix(int kind, float ex, float ey, float ez, float tolerance, std::span<float, 16> T);

}  // namespace kestra
