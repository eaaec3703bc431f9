// The integer tables of the cut sets' linearisations (CUTLIN), which the
// system run's set-up (SYSINI) has taken for the system linearisation to fill.
//
// What this does now: YLCTLI takes and zeroes the tables for the active cut
// sets and sets the pointer words CTLN of the pointer block; the system
// linearisation that fills them, and the real blocks the entries point at,
// come with the system and second-order reliability routines.
#pragma once

namespace kestra {

// Takes, in this order, and zeroes: the linearisation codes and the
// linearisation indices of the members (IDMKMD integers each, indexed like
// PKMD), the entry table (15 integers per cut set), the seven per-cut-set
// lists of MALL integers (type, equality count, count of code 1, linearised
// count, number of points, retained flag, point-table pointer), then for each
// cut set k a point table of d(k) x d(k) integers (d(k) = GTKCUT(k)), whose
// pointer goes into the point-table list. STATUS 0, or 2 when the integer
// area is exhausted: everything taken is given back ("YLCTLI END") and the
// words are left 0.
void YLCTLI(int& status);

}  // namespace kestra
