// Pie charts: up to 30 values as segments of a circle in page coordinates,
// each drawn hatched or filled with a label made of the caller's text, the
// value and the percentage; the label stands inside its segment when it
// fits, otherwise outside with a leader and an arrow.
#pragma once

#include <span>
#include <string_view>

#include "graphs/charts/hatching.hpp"

namespace kestra {

// Routine 660: centre and radius of the pie (page units).
void DEFPIE(float x, float y, float r);

// Routine 665: the segment values (n 1..30, argument 2): boundary angles,
// the automatic value format and the percentages. Values whose magnitudes
// add up to less than the small tolerance empty the pie (error 11,
// severity 3, value 0). A value that is not a finite number is a segment of
// size 0.
void PIEDEF(std::span<const float> values, int n);

// Routine 666: one option by key (see the key list in pies.cpp); ivals and
// rvals hold its integer and real values, a text follows the key after its
// first blank. An integer out of range is error 11 (argument 2 for the first
// one); an unknown key is warning 68 (value -1).
void PIESET(std::string_view key, std::span<const int> ivals, std::span<const float> rvals);

// Routine 667: segment k hatched at angle degrees (negative: only outlined)
// with its label; k < 0 draws only the label of segment -k. Without a pie:
// warning 66 (value 0), nothing drawn.
void HACSEG(int k, std::string_view text, float angle);

// Routine 668: segment k filled with the fill code (1..8191, argument 3).
void FILSEG(int k, std::string_view text, int fillCode);

// The options back to their defaults; the pie's values stay.
void PIEINI();

// One segment and its label: mode -1 hatched, 0 outlined only, else the
// fill code; the routine hatches or fills the sector; angle (radians) and
// spacing of hatch lines.
void PIEDRW(int k, std::string_view text, int mode, FillHatchRoutine routine, float angle, float spacing);

// The sector polygon: points on the arc from angle a1 over sweep (radians)
// around (cx, cy) with radius r, then the centre; n = their count, at most
// nmax and the room of x and y.
void ARCPTS(float cx, float cy, float r, float a1, float sweep, int nmax, std::span<float> x,
            std::span<float> y, int& n);

// Routine 694: an arrow from the tail (x1, y1) to the tip (x2, y2) with a
// head size character heights long and ratio times half its length wide,
// filled with lines 0.3 mm apart when filled.
void PLARRW(float x1, float y1, float x2, float y2, float size, float ratio, bool filled);

}  // namespace kestra
