// Stroke fonts: the glyph decoding of both kinds of font, the national
// variant positions, the cell every glyph stays in, and string advances
// against the Hershey source files (stroke_fonts_oracle.py).
#include "graphics/text/stroke_fonts.hpp"
#include "graphics/text/stroke_font_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace kestra {
namespace {

struct WidthCase {
  int font;
  const char* text;
  int units;
};
#include "graphics/tests/text/stroke_fonts_cases.inc"

struct Point {
  float x;
  float y;
  int pen;
};

std::vector<Point> decode(const GlyphFrame& f, int code, float* advance = nullptr) {
  std::array<float, kGlyphPointCapacity> xs{};
  std::array<float, kGlyphPointCapacity> ys{};
  std::array<int, kGlyphPointCapacity> pens{};
  int n = -1;
  float a = -1.0f;
  glyphOf(f, code, 0, xs, ys, pens, n, a);
  if (advance != nullptr) *advance = a;
  std::vector<Point> out;
  for (int i = 0; i < n; ++i) out.push_back({xs[i], ys[i], pens[i]});
  return out;
}

// Absolute points of a font-0 glyph, from its relative steps.
std::vector<Point> decode0(const GlyphFrame& f, int code) {
  std::vector<Point> out;
  float x = 0.0f;
  float y = 0.0f;
  float xl = 0.0f;
  float yl = 0.0f;
  font0Glyph(
      f, code,
      [&](float dx, float dy, int pen) {
        x += dx;
        y += dy;
        out.push_back({x, y, pen});
      },
      xl, yl);
  EXPECT_NEAR(xl, x, 1e-6f);
  EXPECT_NEAR(yl, y, 1e-6f);
  return out;
}

// One grid unit per window unit: w = 21 and h = 42 make X = x - 10, Y = y.
GlyphFrame gridFrame(int font) {
  GlyphFrame f;
  f.w = 21.0f;
  f.h = 42.0f;
  f.font = font;
  return f;
}

TEST(StrokeFonts, Font1CapitalAIsTheDrawnExample) {
  float advance = 0.0f;
  const auto p = decode(gridFrame(1), 'A', &advance);
  const std::vector<std::array<int, 3>> expected = {{1, 0, 0}, {9, 21, 1}, {17, 0, 1}, {4, 7, 0}, {14, 7, 1}};
  ASSERT_EQ(p.size(), expected.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_FLOAT_EQ(p[i].x, static_cast<float>(expected[i][0])) << i;
    EXPECT_FLOAT_EQ(p[i].y, static_cast<float>(expected[i][1])) << i;
    EXPECT_EQ(p[i].pen, expected[i][2]) << i;
  }
  EXPECT_FLOAT_EQ(advance, 18.0f);  // width 18 advances 18 w / 21
  GlyphFrame f;
  f.font = 1;
  int n = 0;
  glyphOf(f, 'A', 1, {}, {}, {}, n, advance);
  EXPECT_EQ(n, 0);
  EXPECT_FLOAT_EQ(advance, 18.0f * 0.0125f / 21.0f);
}

TEST(StrokeFonts, VariantPositionsLookUpTheVariantTable) {
  // Code 35 is variant position 1: its entries are -1, and the glyph is that
  // of group 1, variant 2, position 1 (entry 132 + 24 + 1).
  const auto fe = strokefont::fontEntry(1);
  EXPECT_EQ(strokefont::glyphStart()[static_cast<std::size_t>(fe.glyphBase + 35 - 31 - 2)], -1);
  EXPECT_EQ(strokefont::glyphWidth()[static_cast<std::size_t>(fe.glyphBase + 35 - 31 - 2)], -1);
  const int start = strokefont::variantStart()[132 + 24 + 1 - 1];
  const int word = strokefont::strokeWords()[static_cast<std::size_t>(fe.strokeBase + start)];
  const auto p = decode(gridFrame(1), 35);
  ASSERT_FALSE(p.empty());
  EXPECT_FLOAT_EQ(p[0].x, static_cast<float>(((word >> 6) & 63) - 10));
  EXPECT_FLOAT_EQ(p[0].y, static_cast<float>((word & 63) - 11));
  EXPECT_EQ(p.size(), 8u);  // the hash sign: four strokes
  // Font 0 likewise through its variant table; a variant outside 1..11 is 2.
  EXPECT_EQ(strokefont::font0Index()[35 - 32], -1);
  EXPECT_EQ(FNTIDX(35, 2), strokefont::font0Variants()[12 + 0]);
  EXPECT_EQ(FNTIDX(35, 0), FNTIDX(35, 2));
  EXPECT_EQ(FNTIDX(35, 12), FNTIDX(35, 2));
}

TEST(StrokeFonts, CodesOutsideTheFontAreBlanksOfGlyphOneWidth) {
  float blank = 0.0f;
  EXPECT_TRUE(decode(gridFrame(5), ' ', &blank).empty());
  for (const int code : {128, 200, 255, 10, 0}) {
    float advance = -1.0f;
    EXPECT_TRUE(decode(gridFrame(5), code, &advance).empty()) << code;
    EXPECT_FLOAT_EQ(advance, blank) << code;
  }
}

TEST(StrokeFonts, SlantAndAngleTurnThePoints) {
  const auto plain = decode(gridFrame(1), 'A');
  GlyphFrame turned = gridFrame(1);
  turned.sinA = 1.0f;
  turned.cosA = 0.0f;  // 90 degrees: the base line points up
  const auto up = decode(turned, 'A');
  GlyphFrame slanted = gridFrame(1);
  slanted.slant = 0.25f;
  const auto leaning = decode(slanted, 'A');
  ASSERT_EQ(up.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_FLOAT_EQ(up[i].x, -plain[i].y);
    EXPECT_FLOAT_EQ(up[i].y, plain[i].x);
    EXPECT_FLOAT_EQ(leaning[i].x, plain[i].x + 0.25f * plain[i].y);
    EXPECT_FLOAT_EQ(leaning[i].y, plain[i].y);
  }
}

TEST(StrokeFonts, Font0CapitalAReachesItsCellCorner) {
  GlyphFrame f;  // w 0.0125, h 0.025
  const auto p = decode0(f, 'A');
  ASSERT_FALSE(p.empty());
  float xmax = 0.0f;
  float ymax = 0.0f;
  for (const auto& q : p) {
    xmax = std::max(xmax, q.x);
    ymax = std::max(ymax, q.y);
  }
  EXPECT_FLOAT_EQ(xmax, 4 * 0.175f * 0.0125f);
  EXPECT_FLOAT_EQ(ymax, 6 * 0.025f / 12);
  // Drawn from the origin up the left leg to the apex (2, 6), then down.
  EXPECT_EQ(p[0].pen, 1);
  EXPECT_FLOAT_EQ(p[0].x, 2 * 0.175f * 0.0125f);
  EXPECT_FLOAT_EQ(p[0].y, 6 * 0.025f / 12);
  EXPECT_FLOAT_EQ(p[1].x, 4 * 0.175f * 0.0125f);
  EXPECT_FLOAT_EQ(p[1].y, 0.0f);
}

TEST(StrokeFonts, Font0BytesArePackedTwoToAWord) {
  const auto words = strokefont::font0Words();
  EXPECT_EQ(FNTBYT(0), static_cast<int>(words[0] >> 8));
  EXPECT_EQ(FNTBYT(1), static_cast<int>(words[0] & 255u));
  EXPECT_EQ(FNTBYT(5), static_cast<int>(words[2] & 255u));
  EXPECT_EQ(FNTBYT(-1), 0);
  EXPECT_EQ(FNTBYT(strokefont::font0ByteCount()), 0);
  // Codes below 32 are blanks; 128..159 share the entries of 96..127.
  EXPECT_EQ(FNTIDX(7, 2), FNTIDX(32, 2));
  EXPECT_EQ(FNTIDX(130, 2), FNTIDX(98, 2));
}

TEST(StrokeFonts, AccentedLettersCallTheirBaseLetter) {
  // A-diaeresis (196) draws A, then the two dots above it; likewise in font 0.
  for (const int font : {0, 1, 2, 3, 4}) {
    const GlyphFrame f = gridFrame(font);
    const auto base = font == 0 ? decode0(f, 'A') : decode(f, 'A');
    const auto accented = font == 0 ? decode0(f, 196) : decode(f, 196);
    ASSERT_GT(accented.size(), base.size()) << font;
    for (std::size_t i = 0; i < base.size(); ++i) {
      EXPECT_FLOAT_EQ(accented[i].x, base[i].x) << font;
      EXPECT_FLOAT_EQ(accented[i].y, base[i].y) << font;
    }
    float top = 0.0f;
    for (const auto& q : base) top = std::max(top, q.y);
    for (std::size_t i = base.size(); i < accented.size(); ++i) EXPECT_GT(accented[i].y, top) << font;
  }
}

// Every glyph of every font stays in its cell: horizontally within its
// advance (upright fonts) or a little beyond it (italic and script tails),
// vertically from 0.3 h below the base line to 0.7 h above it; and no glyph
// has more points than its kind of font allows (20 in font 0, 68 in the
// others).
TEST(StrokeFonts, EveryGlyphDrawsInsideItsCell) {
  for (int font = 0; font <= 7; ++font) {
    GlyphFrame f;
    f.font = font;
    const bool upright = font == 1 || font == 2 || font == 3 || font == 6;
    const float overhang = upright ? 0.0f : 0.4f * f.w;
    for (int code = 32; code <= 255; ++code) {
      float advance = f.w;
      const auto p = font == 0 ? decode0(f, code) : decode(f, code, &advance);
      EXPECT_LE(p.size(), font == 0 ? 20u : 68u) << font << " " << code;
      for (const auto& q : p) {
        EXPECT_GE(q.x, -overhang - 0.18f * f.w * (font == 0)) << font << " " << code;
        EXPECT_LE(q.x, advance + overhang + 1e-6f) << font << " " << code;
        EXPECT_GE(q.y, -0.3f * f.h) << font << " " << code;
        EXPECT_LE(q.y, 0.7f * f.h) << font << " " << code;
      }
    }
  }
}

TEST(StrokeFonts, StringAdvancesAgreeWithTheHersheyWidths) {
  for (const auto& c : kWidthCases) {
    GlyphFrame f;
    f.font = c.font;
    std::vector<int> codes;
    for (const char* s = c.text; *s != '\0'; ++s) codes.push_back(static_cast<unsigned char>(*s));
    EXPECT_NEAR(segmentWidth(f, codes), static_cast<float>(c.units) * f.w / 21.0f, 1e-6f)
        << c.font << " " << c.text;
    // Drawn as strokes, the pen ends where the advance says.
    float x = 0.0f;
    float y = 0.0f;
    strokeSegment(f, codes, [&](float dx, float dy, int) {
      x += dx;
      y += dy;
    });
    EXPECT_NEAR(x, segmentWidth(f, codes), 1e-5f);
    EXPECT_NEAR(y, 0.0f, 1e-6f);
  }
  GlyphFrame f0;
  const std::vector<int> codes = {'A', 'B', 'C'};
  EXPECT_FLOAT_EQ(segmentWidth(f0, codes), 3 * f0.w);
}

}  // namespace
}  // namespace kestra
