// Decoding of the stroke fonts. Both kinds of font share subroutines between
// glyphs (an accented letter calls its base letter), so the decoders keep a
// small return stack; its depth and every table position are bounded.
#include "graphics/text/stroke_fonts.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics/text/stroke_font_tables.hpp"

namespace kestra {
namespace {

namespace sf = strokefont;

constexpr int kFont0First = 32;
constexpr int kFont0Last = 223;
constexpr float kWidthRatio = 0.7f;
constexpr float kHeightRatio = 0.5f;
constexpr float kGlyphGrid = 21.0f;  // cap height and unit advance on the 64 grid
// The x offset is added and the y offset subtracted, so grid point (10, 11) is the character
// origin.
constexpr int kGridXOffset = -10;
constexpr int kGridYOffset = 11;
constexpr int kGlyphReturnDepth = 4;   // the data nest 2 (fonts 1..7) or 3 (font 0) deep
constexpr int kGlyphStepLimit = 4096;  // guards against a loop in damaged data

// Holds a reference, so the frame must outlive the turn. Slant shears x by y first, and the
// rotation then works on the sheared x; swapping the two would slant along the wrong axis.
struct GlyphTurn {
  const GlyphFrame& f;
  void apply(float x, float y, float& xo, float& yo) const {
    x += f.slant * y;
    xo = f.cosA * x - f.sinA * y;
    yo = f.sinA * x + f.cosA * y;
  }
};

// 1-based table entry, 0 when outside.
int fontTableAt(std::span<const std::int16_t> table, int entry) {
  if (entry < 1 || entry > static_cast<int>(table.size())) return 0;
  return table[static_cast<std::size_t>(entry - 1)];
}

// Codes outside the font become glyph 1, the glyph of code 32. The upper codes close up so that
// the last one meets the glyph count: 255 - 63 = 192, and in font 6 241 - 79 = 162.
int glyphNumber(int font, const sf::FontEntry& fe, int code) {
  if (code < 32 || code > fe.highestCode) return 1;
  if (font == 6) return code < 176 ? code - 31 : code - 79;
  return code < 128 ? code - 31 : code - 63;
}

// Replaces a variant position -j by the variant table's entry.
int resolveVariant(std::span<const std::int16_t> variants, const sf::FontEntry& fe, int variant, int value) {
  // The value is -j, so subtracting it adds j: group 1, variant 2, value -3 gives entry 132 + 24 +
  // 3 = 159. Variants count from 0 to 10 here, but from 1 to 11 in FNTIDX.
  if (value >= 0) return value;
  if (variant < 0 || variant > 10) variant = 2;
  return fontTableAt(variants, 132 * fe.group + 12 * variant - value);
}

// Maps a nibble to -5..10: 11 becomes -1 and 15 becomes -5.
int font0Value(int nibble) { return nibble > 10 ? 10 - nibble : nibble; }

}  // namespace

// Looks up start and width, then runs the stroke words as a small program with calls and returns.
// The advance is set before the kind test, so measuring works with empty spans.
void glyphOf(const GlyphFrame& frame, int code, int kind, std::span<float> xs, std::span<float> ys,
             std::span<int> pens, int& n, float& advance) {
  n = 0;
  advance = 0.0f;
  const int font = std::clamp(frame.font, 1, 7);
  const sf::FontEntry fe = sf::fontEntry(font);
  // For font 2 and code 65 this is 193 + 34 - 1 = 226.
  const int entry = fe.glyphBase + glyphNumber(font, fe, code) - 1;
  const int start =
      resolveVariant(sf::variantStart(), fe, frame.variant, fontTableAt(sf::glyphStart(), entry));
  const int width =
      resolveVariant(sf::variantWidth(), fe, frame.variant, fontTableAt(sf::glyphWidth(), entry));
  advance = frame.w * static_cast<float>(width) / kGlyphGrid;
  if (kind != 0) return;

  const std::size_t room = std::min({xs.size(), ys.size(), pens.size()});
  // The width ratio cancels but for rounding, leaving w / 21 as in the advance; vertically 21 grid
  // units make half of h.
  const float sx = frame.w * kWidthRatio / kGlyphGrid / kWidthRatio;
  const float sy = frame.h * kHeightRatio / kGlyphGrid;
  const GlyphTurn turn{frame};
  const auto words = sf::strokeWords();
  std::array<int, kGlyphReturnDepth> stack{};
  int depth = 0;
  int pos = fe.strokeBase + start;
  for (int steps = 0; steps < kGlyphStepLimit; ++steps) {
    if (pos < 0 || pos >= static_cast<int>(words.size())) return;
    const int word = words[static_cast<std::size_t>(pos)];
    // The top digit selects the action: 1 calls the offset in the low 12 bits, 2 draws, 3 moves,
    // and other values return. In a point, bits 6-11 are x and bits 0-5 are y: 8843 is 2 * 4096 +
    // 10 * 64 + 11, a draw to the origin.
    const int t = word / 4096;
    if (t == 1) {
      if (depth == kGlyphReturnDepth) return;
      stack[static_cast<std::size_t>(depth++)] = pos + 1;
      pos = fe.strokeBase + word % 4096;
      continue;
    }
    if (t != 2 && t != 3) {
      // A return with an empty stack is the normal end of the glyph.
      if (depth == 0) return;
      pos = stack[static_cast<std::size_t>(--depth)];
      continue;
    }
    if (static_cast<std::size_t>(n) == room) return;
    const float x = static_cast<float>(((word >> 6) & 63) + kGridXOffset) * sx;
    const float y = static_cast<float>((word & 63) - kGridYOffset) * sy;
    const auto i = static_cast<std::size_t>(n++);
    turn.apply(x, y, xs[i], ys[i]);
    pens[i] = t == 2 ? 1 : 0;
    ++pos;
  }
}

float segmentWidth(const GlyphFrame& frame, std::span<const int> codes) {
  if (frame.font <= 0 || frame.font > 7) return static_cast<float>(codes.size()) * frame.w;
  float width = 0.0f;
  for (const int code : codes) {
    int n = 0;
    float advance = 0.0f;
    glyphOf(frame, code, 1, {}, {}, {}, n, advance);
    width += advance;
  }
  return width;
}

// glyphOf gives points relative to the character origin, so px and py turn them into steps. The
// closing pen-up step makes each character's steps add up to its advance.
void strokeSegment(const GlyphFrame& frame, std::span<const int> codes, const PenStep& step) {
  std::array<float, kGlyphPointCapacity> xs{};
  std::array<float, kGlyphPointCapacity> ys{};
  std::array<int, kGlyphPointCapacity> pens{};
  for (const int code : codes) {
    int n = 0;
    float advance = 0.0f;
    glyphOf(frame, code, 0, xs, ys, pens, n, advance);
    float px = 0.0f;
    float py = 0.0f;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      step(xs[i] - px, ys[i] - py, pens[i]);
      px = xs[i];
      py = ys[i];
    }
    step(frame.cosA * advance - px, frame.sinA * advance - py, 0);
  }
}

// Folds codes onto the table's 32..223: 160 becomes 128, 255 becomes 223, and 256 or more ends up
// as a blank, code 32.
int FNTIDX(int code, int variant) {
  int c = std::max(code, kFont0First);
  if (c >= 128) c -= 32;
  if (c > kFont0Last) c = kFont0First;
  const int entry = sf::font0Index()[static_cast<std::size_t>(c - kFont0First)];
  if (entry >= 0) return entry;
  if (variant < 1 || variant > sf::kFont0VariantCount) variant = 2;
  // Entry -j of variant v lies at 12 * (v - 1) + j - 1: variant 2 with j = 3 reads index 14.
  return sf::font0Variants()[static_cast<std::size_t>(sf::kNationalVariantPositions * (variant - 1) - entry -
                                                      1)];
}

int FNTBYT(int k) {
  // The 0 decodes as a return in font0Glyph, so running off the data unwinds the stack and ends
  // the glyph.
  if (k < 0 || k >= sf::font0ByteCount()) return 0;
  const std::uint32_t word = sf::font0Words()[static_cast<std::size_t>(k / 2)];
  return static_cast<int>(k % 2 == 0 ? (word >> 8) & 255u : word & 255u);
}

// Unlike strokeSegment it makes no closing move; the caller needs xLast and yLast to step on to
// the next origin.
void font0Glyph(const GlyphFrame& frame, int code, const PenStep& step, float& xLast, float& yLast) {
  xLast = 0.0f;
  yLast = 0.0f;
  const float sx = 0.25f * kWidthRatio * frame.w;
  const float sy = kHeightRatio * frame.h / 6.0f;
  const GlyphTurn turn{frame};
  std::array<int, kGlyphReturnDepth> stack{};
  int depth = 0;
  int pos = FNTIDX(code, frame.variant);
  int x = 0;
  int y = 0;
  for (int steps = 0; steps < kGlyphStepLimit; ++steps) {
    const int b = FNTBYT(pos);
    // Bits 5-7 hold the kind, bit 4 the pen and bits 0-3 a coordinate or the high part of a call
    // target.
    const int kind = b >> 5;
    const int pen = (b >> 4) & 1;
    const int v = font0Value(b & 15);
    if (kind == 0) {
      if (depth == 0) return;
      pos = stack[static_cast<std::size_t>(--depth)];
      continue;
    }
    // A call takes two bytes, hence the return to pos + 2. Bytes 131 and 16 call position 16 + 256
    // * 3 = 784.
    if (kind >= 4) {
      if (depth == kGlyphReturnDepth) return;
      stack[static_cast<std::size_t>(depth++)] = pos + 2;
      pos = FNTBYT(pos + 1) + 256 * (b & 15);
      continue;
    }
    // Kind 1 sets x alone and kind 2 y alone; the other coordinate keeps its value, even across
    // calls and returns. Kind 3 sets both and takes a second byte.
    if (kind == 1) {
      x = v;
    } else if (kind == 2) {
      y = v;
    } else {
      y = v;
      x = font0Value(FNTBYT(pos + 1) & 15);
      ++pos;
    }
    ++pos;
    float xo = 0.0f;
    float yo = 0.0f;
    turn.apply(static_cast<float>(x) * sx, static_cast<float>(y) * sy, xo, yo);
    step(xo - xLast, yo - yLast, pen);
    xLast = xo;
    yLast = yo;
  }
}

}  // namespace kestra
