// The 3-D view of the surface library: the view set by angles or by default,
// the axis scales, and the 3-D plot transformation that maps model points
// (x, y, z with z up) into the page box of the graph library.
//
// Matrices are the package's GripMatrix (column vectors, stored column by
// column); the package's modification mode 0 is used throughout, so each
// transformation composed later acts on a point before the earlier ones.
#pragma once

#include <array>

#include "graphics/core/grip_state.hpp"

namespace kestra {

// What the 3-D plot transformation is computed from: the view of the
// surface state and the three axis definitions and page intervals of the
// graph library.
struct SurfaceViewInput {
  int mode = 0;                          // 0 none set, 2 default, 3 perspective, 4 parallel
  std::array<float, 3> vector{0, 0, 0};  // model axes for mode 2, package axes for 3 and 4
  std::array<float, 3> scale{1, 1, 1};
  std::array<bool, 3> scaleGiven{false, false, false};
  std::array<float, 3> axisLower{0, 0, 0};
  std::array<float, 3> axisUpper{1, 1, 1};
  std::array<float, 3> pageLower{0.15F, 0.15F, 0.15F};
  std::array<float, 3> pageUpper{0.85F, 0.85F, 0.85F};
};

struct SurfaceViewOutput {
  int mode = 0;  // mode 0 becomes 2 with the vector (1, -1, 1)
  std::array<float, 3> vector{0, 0, 0};
  std::array<float, 3> scale{1, 1, 1};  // 1 for every axis without a given scale
  bool parallel = false;
  GripMatrix view{};  // V: scaled, turned into package axes, centred, projected
  GripMatrix plot{};  // V fitted into the page box
  float fitScale = 0;
  std::array<float, 4> eye{0, 0, 0, 0};  // w, x, y, z, each divided by 1 + w
  bool singular = false;                 // V has no inverse: the eye is left at 0
};

// The computation of M3VIEW on explicit data, through the package's
// transformation entries; the caller's transformation and mode are kept.
SurfaceViewOutput surfaceViewCompute(const SurfaceViewInput& in);

// Routine 723: the view from the azimuth a1 (from -y toward +x) and the
// elevation a2 above the x-y plane, in radians; f is the reciprocal of the
// eye's distance from the box centre: f > 0 a perspective, f = 0 a parallel
// projection; f < 0 is warned of (error 11, severity 2) and taken as a
// perspective from 1000 units.
void VUANG(float a1, float a2, float f);
// Routine 724: VUANG with the angles in degrees; f < 0 is warned of and
// taken as 0, a parallel projection.
void VUAND(float a1, float a2, float f);
// Routine 725: the scale s of model axis k (1..3, argument 2).
void VUSCA(float s, int k);
// The 3-D plot transformation and the eye vector of the current view, axis
// scales and axis definitions, into the surface state (view valid).
void M3VIEW();
// Routine 706: composes the 3-D plot transformation into the package's
// current transformation by the caller's modification mode, computing it
// first when the view is not valid.
void M3TRN();
// The second entry of M3TRN; its argument is not read.
void M3TRN2(int any);

}  // namespace kestra
