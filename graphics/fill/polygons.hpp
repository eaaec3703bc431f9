// Polygons: the entries POLY and POLY3 and the polygon code behind them.
// A polygon is either a device polygon (a boundary between a polygon-begin
// and a polygon-end item, filled by the device with an interior code) or a
// software fill: its boundary is collected and hatched with lines or filled
// with a repeated cell pattern by the package, unless the device says (in
// the capability bits of its description) that it hatches or pattern-fills
// polygons itself, in which case it receives the style's definition once
// and then the boundary.
//
// Capability bits read here: 2, 4, 8 any pattern support at all (none: a
// pattern request becomes interior code 2); 4 the device fills pattern
// spans; 8 the device fills polygons with patterns; 16 the device hatches
// polygons; 32 pattern filling is preferred to hatching; and the slot's
// pattern and hatch counts (the highest index of each the device knows).
#pragma once

#include <array>
#include <span>

#include "graphics/core/grip_state.hpp"
#include "graphics/fill/polygon_clip.hpp"

namespace kestra {

// Routine 134, picture open: the closed polygon of the N (3..10000,
// argument 3) points X, Y in the plane z of the current position; ITYPE
// (1..127, argument 4): 1 and 2 interior codes for the device, 3 and above a
// fill index (hatch style or pattern). The current position ends at the
// first vertex.
void POLY(std::span<const float> X, std::span<const float> Y, int N, int ITYPE);

// Routine 132, picture open: the same in three dimensions (N argument 4,
// ITYPE argument 5).
void POLY3(std::span<const float> X, std::span<const float> Y, std::span<const float> Z, int N, int ITYPE);

// The polygon code of both entries after their entry check: range checks
// (N and ITYPE with the argument numbers of ROUTINE), device or software
// fill, the boundary closed, transformed and (with clipping on) clipped.
// Z empty: the plane z of the current position.
void POLCOM(int routine, std::span<const float> X, std::span<const float> Y, std::span<const float> Z, int N,
            int ITYPE);

// The polygon clipper on the package's window: DEVICE, each clipped point
// goes to the device as a move or draw item; else it is collected for the
// software fill. Answers false when a point could not be collected (10000
// points held).
bool CLPPOL(const GripPoint4& point, ClipMark mark, bool device);

// Sends the definition of hatch style (KIND 1) or pattern (KIND 2) INDEX
// (3..10) to the current device and marks it defined on the slot.
void FILDEF(int kind, int index);

// The software fills of the N collected points (user coordinates).
void HATCH(int n);
void PATFIL(int n);

// The scan-line filler: KIND 1 hatch lines of the fill index, KIND 0 pattern
// rows (points in device pixels, whole-number y). Too many crossings on one
// line (error 53) and an odd number of crossings (error 54) are fatal.
void SCNFIL(int kind, std::span<const float> X, std::span<const float> Y, std::span<const float> Z, int N);

// The matrix from window coordinates to device pixels, from the pixel size
// the device answers in its device data.
void PIXMAT(std::array<float, 16>& M);

// One pattern span: the cell values of the pixels from X1 to X2 on row T
// sent in runs of at most 117 cells.
void PATSPN(float X1, float X2, float T);

}  // namespace kestra
