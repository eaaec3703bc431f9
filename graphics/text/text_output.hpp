// Text output and the text attributes: CHARC draws a text at the current
// position, as software characters (pen strokes of the built-in fonts, the
// default) or as device strings with their position, direction and size
// (hardware characters). Texts are cut into segments of at most 80 codes; a
// justified text is moved so that the point given lies at a fraction of its
// box, and leaves the current position where it was.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "graphics/text/stroke_fonts.hpp"

namespace kestra {

// Routine 145, picture open: draws TEXT with the current attributes.
void CHARC(std::string_view TEXT);
// Routine 190, any state: character width and height (window units).
void CSIZES(float w, float h);
// Routine 195: justification, the fraction of the text width moved back
// along the base line and of the character height moved down.
void CJUST(float jh, float jv);
// Routine 196: font 0..127 (argument 1); fonts above 7 are asked of devices
// and drawn as software characters of font 0.
void CFONT(int n);
// Routine 91: the escape character, the first character of C, code 32..127
// (argument 1).
void CESCAP(std::string_view C);
// Routines 193 and 194: the text direction in radians or degrees.
void CROTA(float angle);
void CROTAD(float angle);
// Routine 90: 1 software characters, 0 hardware characters (argument 1).
void SOFCHA(int flag);
// Routine 316, any state: the widest line of TEXT and its number of lines,
// without drawing it.
void DATCXC(std::string_view TEXT, float& WIDTH, int& NLINES);

// Stroke-font entries on the package's text state: the glyph of a code
// (kind 1 only its advance), the width of the current segment, the current
// segment drawn in the software font through the line code, and one font-0
// glyph drawn from the character origin (the offset of its last point out).
void GLYPH(int code, int kind, std::span<float> xs, std::span<float> ys, std::span<int> pens, int& n,
           float& advance);
void STRWID(float& width);
void STROKE();
void FNTGLY(int code, float& xLast, float& yLast);

// The text state as the glyph routines read it.
GlyphFrame gripGlyphFrame();

// Internal routines of the text code.
// TXTOUT: the drawing of CHARC (kind 3, a character string).
void TXTOUT(std::string_view text);
// TXTBOX: segment advance B and up vector U of the current segment, the line
// offset moved back by B; the visibility of the segment's box when clipping
// is on (0 inside, 1 partly, 4 outside on one side).
int TXTBOX();
// Visibility of a box given by its corners in user coordinates.
int CHRVIS(std::span<const std::array<float, 3>> corners);
// Outcode of a corner given in user coordinates.
int CRNOUT(const std::array<float, 3>& corner);
// The string item: type + 16 class + 256 n, the codes two to a word.
void TXTSTR(int type, int cls, std::span<const int> codes);

}  // namespace kestra
