// The current transformation of the graphics package: the entries that set,
// combine, save and restore it, and the conversions between user and window
// coordinates. User coordinates become window coordinates by the current
// 4x4 matrix (column vectors, stored column by column) and division by w.
//
// All entries work in any package state. Matrices handed in and out are 16
// reals column by column, element (i, j) at word (i-1) + 4(j-1).
#pragma once

#include <span>

namespace kestra {

// Routine 26: current transformation := identity; points are then no longer
// multiplied at all.
void IDEN();
// Routine 24: current transformation := M, whatever the mode; later points
// are multiplied even when M is the identity.
void TRAN(std::span<const float, 16> M);
// Routine 25: combines M with the current transformation. Mode 0 (the
// default) makes M act on user coordinates before the existing
// transformation (current := current M), mode 1 after it (current := M
// current). The first combination after IDEN takes M alone.
void COMP(std::span<const float, 16> M);
// Routine 28: combines a translation.
void XLAT3(float dx, float dy, float dz);
// Routine 33: combines a rotation by ANGLE degrees about AXIS 1..3
// (argument 2; another axis is error 11, severity 3).
void ROTAD(float angle, int axis);
// Routine 30: combines a scaling; AXIS 0 scales x, y and z, 1..3 that axis
// (argument 2).
void SCAL(float s, int axis);
// Routine 38: combines a parallel view along (ex, ey, ez).
void AXON(float ex, float ey, float ez);
// Routine 37: combines a perspective view from the eye point (ex, ey, ez)
// towards the origin. An eye vector not longer than the window tolerance is
// error 11, severity 3, for both views.
void PERS(float ex, float ey, float ez);
// Routine 23: modification mode 0 or 1 (argument 1).
void MODTRN(int mode);
// Routine 34: copies the current transformation into M.
void SAVTRN(std::span<float, 16> M);
// Routine 35: pushes the current transformation, its non-identity flag and
// the mode, at most 10 levels (error 16, severity 2, value 10 beyond).
void BGNTRN();
// Routine 36: pops them again (error 16, severity 2, value 0 when none).
void ENDTRN();

// Routine 250: user to window coordinates.
void USRWIN(float xu, float yu, float zu, float& xw, float& yw, float& zw);
// Routine 249: window to user coordinates. FLAG 1 inverts the current
// transformation into the inverse cache first (a singular one is error 50,
// severity 3); FLAG 0 uses the cache as it stands, so that many points cost
// one inversion. Before any FLAG 1 the cache is the identity.
void WINUSR(int flag, float xw, float yw, float zw, float& xu, float& yu, float& zu);

// Combines the work matrix of the transformation group with the current
// transformation by the mode rule of COMP.
void gripCombineWorkMatrix();

}  // namespace kestra
