// Grids on the four side walls of the 3-D box of the surface library, at the
// tick positions of the three axes and their subdivisions, with the parts
// that the surface hides left out (M3GRID), and the choice of the walls that
// face away from the viewer (M3WALS).
//
// Walls: 1 x = lower (of axis 1), 2 x = upper, 3 y = lower (of axis 2),
// 4 y = upper. A back wall is one whose inside the viewer sees.
#pragma once

#include <cstdint>
#include <span>

namespace kestra {

// Routine 713. Draws grid lines on the enabled walls:
// - MODE 0..127 (argument 1): bits 0..3 enable walls 1..4 (none set: all
//   four); MODE & 96 = 32 only the back walls, 64 only the front walls.
// - XDIV, YDIV, ZDIV -100..100 (arguments 2..4), per axis: 0 no lines, n > 0
//   n lines per tick step equally spaced, n < 0 |n| lines per step at
//   logarithmic positions (-9: at 1, 2, ..., 9 of a decade). Lines of the x
//   axis stand on walls 3 and 4, of the y axis on walls 1 and 2, lines of the
//   z axis run across all four.
// - SIDE 0..2 (argument 5): the side mode of the hidden-line drawing for the
//   call (0 both sides of the surface, 1 above it, 2 below it).
// - WALLS 0..2 (argument 6): how the back walls hide the surface's edge: 0
//   not at all, 2 in both walk directions, 1 in the direction across which
//   an enabled front wall stands.
// - Z, NX, WORK: the matrix, its first dimension and the work map of the
//   PLOMA3 call that drew the surface.
// The side mode and the hidden-line flag are as before afterwards, the wall
// flags cleared. Computes the view first when it is not valid. Arguments out
// of range are CHKIAR's error 11, severity 3 (fatal).
void M3GRID(int MODE, int XDIV, int YDIV, int ZDIV, int SIDE, int WALLS, std::span<const float> Z, int NX,
            std::span<const std::int32_t> WORK);

// OUT(k) := 1 when wall k is a back wall, 0 when it is a front wall, for the
// box from XLO to XHI and YLO to YHI and the current eye; all 0 when DECIDE
// (a logical, low bit tested) is false.
void M3WALS(float XLO, float XHI, float YLO, float YHI, int DECIDE, std::span<int, 4> OUT);

}  // namespace kestra
