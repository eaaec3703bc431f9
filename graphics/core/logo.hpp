// The program's logo, drawn by the graphics extension: a plain geometric
// mark (a rounded frame, a panel, a disc over three rising bars on a base
// line) in two colours of its own, kept as path data in a design box 376
// units wide and 588 high with its lower-left corner at (8, 12).
#pragma once

#include <string_view>
#include <vector>

namespace kestra {

// One filled polygon of the logo after flattening: its colour slot (0, 1, 2
// for the caller's colour indexes a, b, c) and its points in window units.
struct LogoPolygon {
  int colourSlot = 0;
  std::vector<float> xs;
  std::vector<float> ys;
};

inline constexpr int kLogoPointRoom = 1000;  // points of one polygon

// The logo's polygons scaled into the box, straight segments shorter than
// tolerance (design units, in both directions) dropped, Bezier segments
// flattened into ten chords each.
std::vector<LogoPolygon> logoPolygons(float xlo, float xhi, float ylo, float yhi, float tolerance);

// Defines colour index a as the logo's blue and b as its green.
void QVXCOL(int a, int b);

// The box the logo takes: its width ("W") or height ("H") is size, the other
// follows from the design box; (x, y) is the corner "UL", "UR", "LL", "LR" or
// the centre "C". Other options are a system error (fatal).
void QVXSIZ(std::string_view corner, float x, float y, std::string_view wh, float size, float& xlo,
            float& xhi, float& ylo, float& yhi);

// Draws the logo into the box with the colour indexes a, b and c, each
// polygon a picture of its own (the caller's picture is ended before).
void QVXLOG(float xlo, float xhi, float ylo, float yhi, int a, int b, int c);

}  // namespace kestra
