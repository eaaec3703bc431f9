// Grids across the plot area at subdivisions of the current axis's tick
// intervals: linear (equal parts of each interval) and decade (log10 of 1
// to 9 within each decade), as lines, dots at the other axis's ticks or
// markers there.
#pragma once

namespace kestra {

// Routine 617: n (1..100) lines per tick interval in line type (-1..255): 1
// and 3..255 lines, 2 dots, -1 markers, 0 nothing.
void AXGRD(int n, int lineType);

// Routine 618: a decade grid, n lines per decade (9: at 1, 2, ..., 9).
void AXGGRD(int n, int lineType);

// Draws the grid of the axis (1 or 2): positions u + f page steps from one
// page step before the first tick, f = j * fraction (kind 1) or
// log10(1 + j * fraction) (kind 2), j = 0..n-1.
void GRDLIN(float fraction, int n, int axis, int lineType, int kind);

}  // namespace kestra
