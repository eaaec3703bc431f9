// Software characters: decoding the built-in stroke fonts into pen strokes,
// scaled to the character size, slanted and turned to the text direction.
// Font 0 is byte-coded on a coarse grid and spaced at w per character; fonts
// 1..7 are stroke words on a 64 x 64 grid with per-glyph advances.
#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace kestra {

// The text attributes the glyph routines read.
struct GlyphFrame {
  float w = 0.0125f;  // character width (window units)
  float h = 0.025f;   // character height
  float slant = 0.0f;
  float sinA = 0.0f;  // sine and cosine of the text angle
  float cosA = 1.0f;
  int font = 0;     // software font 0..7
  int variant = 2;  // national variant
};

// Room for one glyph's points (the built-in glyphs have at most 68).
inline constexpr int kGlyphPointCapacity = 104;

// One relative pen step: pen 1 draws, 0 moves.
using PenStep = std::function<void(float dx, float dy, int pen)>;

// Kind 1: only the advance of the code's glyph in fonts 1..7; kind 0: also
// its points, scaled, slanted and turned, with pens 0 (up) / 1 (down). At most
// the spans' room of points is delivered.
void glyphOf(const GlyphFrame& frame, int code, int kind, std::span<float> xs, std::span<float> ys,
             std::span<int> pens, int& n, float& advance);

// The width of a segment: the sum of the glyph advances for fonts 1..7, the
// count times w for font 0.
float segmentWidth(const GlyphFrame& frame, std::span<const int> codes);

// Draws a segment in fonts 1..7 as relative pen steps from the first
// character origin; the pen ends at the origin after the last character.
void strokeSegment(const GlyphFrame& frame, std::span<const int> codes, const PenStep& step);

// Draws one font-0 glyph as relative steps from the character origin and
// gives the offset of its last point.
void font0Glyph(const GlyphFrame& frame, int code, const PenStep& step, float& xLast, float& yLast);

// Font 0: the byte position where a code's glyph starts (national variant
// outside 1..11 counts as 2), and stroke byte k (0 outside the data).
int FNTIDX(int code, int variant);
int FNTBYT(int k);

}  // namespace kestra
