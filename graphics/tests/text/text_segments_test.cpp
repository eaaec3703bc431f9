// Texts read into segments (escape commands, case modes, shifts, the
// segment room of 80) and measured (widest line, line count) against the
// closed forms: n characters of font 0 measure n w - 0.3 w.
#include "graphics/text/text_segments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestra {
namespace {

struct Read {
  std::string codes;
  int state;
};

std::vector<Read> readAll(std::string_view text, bool font6 = false) {
  TextReader reader(text, '*');
  std::vector<Read> out;
  for (int guard = 0; guard < 20; ++guard) {
    const int state = reader.next(font6);
    std::string codes;
    for (const int c : reader.codes()) codes.push_back(static_cast<char>(c));
    out.push_back({codes, state});
    if (state == kTextEnd || state == kTextFailed) break;
  }
  return out;
}

TEST(TextSegments, EscapeCommands) {
  struct Case {
    std::string text;
    std::vector<Read> expected;
  };
  const std::vector<Case> cases = {
      {"A*NB", {{"A", kTextNewLine}, {"B", kTextEnd}}},
      {"A**B", {{"A*B", kTextEnd}}},
      {"AB*.CD", {{"AB", kTextEnd}}},
      {"*LHELLO*U WORLD", {{"hello WORLD", kTextEnd}}},
      {"*L[\\]^", {{"{|}^", kTextEnd}}},
      {"AB*CX", {{"AB", kTextCarriageReturn}, {"X", kTextEnd}}},
      {"*PA", {{"A", kTextEnd}}},
      {"A*XB", {{"A", kTextFailed}}},
      {std::string("A\0\0B\0\0\0C", 8), {{"A  B  ", kTextFailed}}},
      {"a\tb", {{"a b", kTextEnd}}},
      {"", {{"", kTextEnd}}},
  };
  for (const auto& c : cases) {
    const auto got = readAll(c.text);
    ASSERT_EQ(got.size(), c.expected.size()) << c.text;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].codes, c.expected[i].codes) << c.text;
      EXPECT_EQ(got[i].state, c.expected[i].state) << c.text;
    }
  }
}

TEST(TextSegments, ShiftAddsOneHundredTwentyEightOnce) {
  TextReader reader("*S!!*S\x05*S0", '*');
  EXPECT_EQ(reader.next(false), kTextEnd);
  const std::vector<int> expected = {161, '!', ' ', 176};
  EXPECT_EQ(std::vector<int>(reader.codes().begin(), reader.codes().end()), expected);
  // With software font 6 the blanks are 176..223, and 128..159 are kept.
  TextReader font6("*S\x05*S0", '*');
  EXPECT_EQ(font6.next(true), kTextEnd);
  const std::vector<int> expected6 = {133, ' '};
  EXPECT_EQ(std::vector<int>(font6.codes().begin(), font6.codes().end()), expected6);
}

TEST(TextSegments, LongTextsComeInSegmentsOfEighty) {
  const std::string text(100, 'x');
  const auto got = readAll(text);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].codes.size(), 80u);
  EXPECT_EQ(got[0].state, kTextSegmentFull);
  EXPECT_EQ(got[1].codes.size(), 20u);
  EXPECT_EQ(got[1].state, kTextEnd);
}

TEST(TextSegments, MeasuresTheWidestLineAndCountsLines) {
  const GlyphFrame f;  // font 0, w 0.0125
  struct Case {
    std::string text;
    float width;
    int lines;
  };
  const std::vector<Case> cases = {
      {"AB", 2 * 0.0125f - 0.3f * 0.0125f, 1},
      {"A*NABCD*NAB", 4 * 0.0125f - 0.3f * 0.0125f, 3},
      {"ABC*CA", 3 * 0.0125f - 0.3f * 0.0125f, 1},
      {std::string(100, 'x'), 100 * 0.0125f - 0.3f * 0.0125f, 1},
      {"AB*.*N*N", 2 * 0.0125f - 0.3f * 0.0125f, 1},
  };
  for (const auto& c : cases) {
    const auto e = measureText(f, false, c.text, '*', nullptr, {});
    EXPECT_NEAR(e.width, c.width, 1e-6f) << c.text;
    EXPECT_EQ(e.lines, c.lines) << c.text;
    EXPECT_FALSE(e.failed);
  }
  EXPECT_TRUE(measureText(f, false, "A*Z", '*', nullptr, {}).failed);
}

TEST(TextSegments, SoftwareFontsMeasureTheirAdvancesWithoutGap) {
  GlyphFrame f;
  f.font = 1;
  const std::vector<int> codes = {'W', 'i', 'd', 'e'};
  const auto e = measureText(f, true, "Wide*Ni", '*', nullptr, {});
  EXPECT_NEAR(e.width, segmentWidth(f, codes), 1e-6f);
  EXPECT_EQ(e.lines, 2);
  // A device that measures: its widths as they come, no gap taken off.
  const SegmentMeasure device = [](std::span<const int> c) { return 0.5f * static_cast<float>(c.size()); };
  EXPECT_FLOAT_EQ(measureText(f, false, "ABC", '*', &device, {}).width, 1.5f);
}

TEST(TextSegments, LineWidthsAreKeptForTwelveLinesAtMost) {
  const GlyphFrame f;
  std::string text;
  for (int i = 1; i <= 15; ++i) text += std::string(static_cast<std::size_t>(i), 'x') + (i < 15 ? "*N" : "");
  std::vector<float> widths(20, -1.0f);
  const auto e = measureText(f, false, text, '*', nullptr, widths);
  EXPECT_EQ(e.lines, 15);
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(widths[i], (static_cast<float>(i) + 1 - 0.3f) * f.w, 1e-6f);
  for (int i = 12; i < 20; ++i) EXPECT_EQ(widths[i], -1.0f);
}

}  // namespace
}  // namespace kestra
