// Pie charts drawn onto the recording device: the state PIEDEF leaves, the
// options of PIESET, segments and labels where the options put them, and
// the counts, segment numbers and values refused with errors 11 and 66.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "graphics/core/inquiries.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/charts/hatching.hpp"
#include "graphs/charts/pies.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/tests/charts/chart_test_support.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphtest {
namespace {

using PiesTest = GraphTest;

constexpr float kPiesPi = std::numbers::pi_v<float>;

// Distance of a point from the pie's centre and its angle (0..2 pi).
float fromCentre(float x, float y) { return std::hypot(x - 0.5F, y - 0.5F); }
float angleAt(float x, float y) {
  const float a = std::atan2(y - 0.5F, x - 0.5F);
  return a < 0 ? a + 2 * kPiesPi : a;
}

TEST_F(PiesTest, ValuesGiveAnglesAndPercentages) {
  const std::array<float, 3> values{1, -1, 2};
  PIEDEF(values, 3);
  const GraphPieState& pie = graph().pie;
  EXPECT_EQ(pie.segmentCount, 3);
  EXPECT_FLOAT_EQ(pie.angles[1], kPiesPi / 2);
  EXPECT_FLOAT_EQ(pie.angles[2], -kPiesPi);
  EXPECT_EQ(pie.angles[3], 2 * kPiesPi);
  EXPECT_EQ(pie.percent[0], 25.0F);
  EXPECT_EQ(pie.percent[1], 25.0F);
  EXPECT_EQ(pie.percent[2], 50.0F);
  // With SUM the thirds add up to 100.
  const std::array<int, 1> on{1};
  PIESET("SUM", on, {});
  PIEDEF(std::array<float, 3>{1, 1, 1}, 3);
  EXPECT_EQ(pie.percent[0], 33.4F);
  EXPECT_EQ(pie.percent[1], 33.3F);
  EXPECT_EQ(pie.percent[2], 33.3F);
}

TEST_F(PiesTest, OptionsByKey) {
  GraphPieState& pie = graph().pie;
  PIESET("percent %% of all", std::array<int, 1>{1}, {});
  EXPECT_EQ(pie.percentText, "%% of all");
  PIESET("inside", std::array<int, 1>{2}, {});
  EXPECT_EQ(pie.inside, 2);
  PIESET("PFORM", std::array<int, 3>{1, 4, 3}, {});
  EXPECT_EQ(pie.percentFormat, (std::array<int, 3>{1, 4, 0}));
  PIESET("PFORM", std::array<int, 3>{0, 9, 3}, {});
  EXPECT_EQ(pie.percentFormat, (std::array<int, 3>{2, 3, 1}));
  PIESET("TEXTJU", std::array<int, 1>{0}, {});
  EXPECT_EQ(pie.textJustify, 2);
  PIESET("ARRLEN", std::array<int, 1>{3}, std::array<float, 2>{0.1F, 0.2F});
  EXPECT_EQ(pie.leaderMode, 2);
  EXPECT_EQ(pie.leaderLengths, (std::array<float, 2>{0.1F, 0.2F}));
  PIESET("ARRSIZ", {}, std::array<float, 1>{-1});
  EXPECT_EQ(pie.arrowSize, 0.3F);
  PIESET("PIEDI", std::array<int, 1>{2}, std::array<float, 1>{3});
  EXPECT_EQ(pie.innerDistance, 1.0F);
  EXPECT_EQ(pie.outerDistance, 3.0F);
  PIESET("EXPLODE", std::array<int, 1>{1}, std::array<float, 1>{0.02F});
  EXPECT_EQ(pie.explode, 0.02F);
  // A key with no text after it leaves the option's text alone.
  PIESET("DAT", std::array<int, 1>{1}, {});
  EXPECT_EQ(pie.dataText, " ");
  PIEDEF(std::array<float, 2>{1, 3}, 2);
  // DEF: the options back to their defaults, the values kept.
  PIESET("default", {}, {});
  EXPECT_EQ(pie.inside, 1);
  EXPECT_EQ(pie.percentText, "%");
  EXPECT_EQ(pie.explode, 0.0F);
  EXPECT_EQ(pie.segmentCount, 2);
  EXPECT_EQ(pie.percent[1], 75.0F);
  EXPECT_TRUE(outputLines().empty());
  // An unknown key: a warning, nothing changed.
  PIESET("COLOUR", std::array<int, 1>{3}, {});
  const auto lines = outputLines();
  ASSERT_GE(lines.size(), 6u);
  EXPECT_NE(lines[0].find("GRIP ERROR"), std::string::npos);
  EXPECT_NE(lines[0].find("68"), std::string::npos);
  EXPECT_NE(lines[5].find("-1"), std::string::npos);
  EXPECT_EQ(pie.inside, 1);
}

TEST_F(PiesTest, DefaultLabelReadsTextBlankPercentage) {
  openPicture();
  SOFCHA(0);
  PIEDEF(std::array<float, 3>{1, 1, 2}, 3);
  HACSEG(1, "A", -1);
  ASSERT_EQ(recorder().texts.size(), 1u);
  EXPECT_EQ(recorder().texts[0].text, "A 25.0%");
  // With the value shown and its unit after it: the text after the key's
  // first blank, without trailing blanks.
  recorder().clear();
  PIESET("DAT  kg; ", std::array<int, 1>{1}, {});
  HACSEG(3, "Steel", -1);
  ASSERT_EQ(recorder().texts.size(), 1u);
  EXPECT_EQ(recorder().texts[0].text, "Steel 2 kg;50.0%");
}

TEST_F(PiesTest, SegmentOutlineFollowsItsArc) {
  openPicture();
  PIEDEF(std::array<float, 4>{1, 1, 1, 1}, 4);
  // Without the percentage and a text there is no label.
  PIESET("PER", std::array<int, 1>{0}, {});
  HACSEG(2, "", -1);
  // The second quarter from 90 to 180 degrees: arc points at radius 0.35,
  // two radial sides through the centre, nothing else.
  ASSERT_GE(recorder().lines.size(), 10u);
  for (const DrawnLine& l : recorder().lines) {
    for (const auto& [x, y] : {std::pair{l.x0, l.y0}, std::pair{l.x1, l.y1}}) {
      const float r = fromCentre(x, y);
      if (r < 1e-5F) continue;
      EXPECT_TRUE(std::abs(r - 0.35F) < 1e-5F || (std::abs(x - 0.5F) < 1e-5F || std::abs(y - 0.5F) < 1e-5F));
      EXPECT_GE(angleAt(x, y), kPiesPi / 2 - 1e-4F);
      EXPECT_LE(angleAt(x, y), kPiesPi + 1e-4F);
    }
  }
}

TEST_F(PiesTest, CentredStartAngleAndLabelOnly) {
  openPicture();
  // ANG mode 2 at 90 degrees: the first segment is centred on the upward
  // vertical.
  PIESET("ANG", std::array<int, 1>{2}, std::array<float, 1>{90});
  PIEDEF(std::array<float, 2>{1, 3}, 2);
  HACSEG(1, "", -1);
  float xmin = 1, xmax = 0;
  for (const DrawnLine& l : recorder().lines) {
    if (fromCentre(l.x1, l.y1) > 0.3F) {
      xmin = std::min(xmin, l.x1);
      xmax = std::max(xmax, l.x1);
    }
  }
  EXPECT_NEAR(0.5F - xmin, xmax - 0.5F, 1e-5F);
  EXPECT_NEAR(xmax - 0.5F, 0.35F * std::sin(kPiesPi / 4), 1e-5F);
  // A negative segment number writes the label only: nothing on the rim.
  recorder().clear();
  SOFCHA(0);
  HACSEG(-2, "B", -1);
  EXPECT_EQ(recorder().texts.size(), 1u);
  for (const DrawnLine& l : recorder().lines) EXPECT_GT(std::abs(fromCentre(l.x1, l.y1) - 0.35F), 1e-4F);
}

TEST_F(PiesTest, NarrowSegmentLabelGoesOutsideOrNowhere) {
  openPicture();
  SOFCHA(0);
  PIEDEF(std::array<float, 2>{1, 99}, 2);
  // INS 1: outside, with an arrow from beyond the rim.
  HACSEG(-1, "Narrow", -1);
  ASSERT_EQ(recorder().texts.size(), 1u);
  EXPECT_GT(fromCentre(recorder().texts[0].x, recorder().texts[0].y), 0.35F);
  int outside = 0;
  for (const DrawnLine& l : recorder().lines) outside += fromCentre(l.x1, l.y1) > 0.351F ? 1 : 0;
  EXPECT_GT(outside, 3);
  // INS 2: no label at all.
  recorder().clear();
  PIESET("INS", std::array<int, 1>{2}, {});
  HACSEG(-1, "Narrow", -1);
  EXPECT_TRUE(recorder().texts.empty());
  EXPECT_TRUE(recorder().lines.empty());
  // The wide segment's label fits inside.
  HACSEG(-2, "Wide", -1);
  ASSERT_EQ(recorder().texts.size(), 1u);
  EXPECT_LT(fromCentre(recorder().texts[0].x, recorder().texts[0].y), 0.35F);
}

TEST_F(PiesTest, HatchingLeavesTheInsideLabelBoxEmpty) {
  openPicture();
  SOFCHA(0);
  PIEDEF(std::array<float, 2>{1, 1}, 2);
  PIESET("FRAMEB", std::array<int, 1>{0}, {});
  HACSEG(1, "Upper half", 0);
  ASSERT_EQ(recorder().texts.size(), 1u);
  const DrawnText& text = recorder().texts[0];
  EXPECT_EQ(text.text, "Upper half 50.0%");
  // The box around the text, which the package starts at its left end:
  // half a character height of margin.
  std::array<int, 4> ints{};
  std::array<float, 10> reals{};
  DATCHR(ints, 0, reals, 10);
  const float h = reals[GRAPH_TEXT_HEIGHT];
  float w = 0;
  int lines = 0;
  DATCXC(text.text, w, lines);
  const float xlo = text.x - 0.5F * h;
  const float xhi = text.x + w + 0.5F * h;
  const float ylo = text.y - 0.5F * h;
  const float yhi = text.y + reals[GRAPH_TEXT_HEIGHT_FACTOR] * h + 0.5F * h;
  int hatch = 0;
  int besideBox = 0;
  for (const DrawnLine& l : recorder().lines) {
    if (std::abs(l.y0 - l.y1) > 1e-6F || std::abs(l.x0 - l.x1) < 1e-4F) continue;
    ++hatch;
    // Level lines in the upper half, within the circle.
    EXPECT_GE(l.y0, 0.5F - 1e-5F);
    EXPECT_LE(fromCentre(l.x0, l.y0), 0.35F + 1e-4F);
    EXPECT_LE(fromCentre(l.x1, l.y1), 0.35F + 1e-4F);
    if (l.y0 > ylo + 1e-5F && l.y0 < yhi - 1e-5F) {
      ++besideBox;
      const float left = std::min(l.x0, l.x1);
      const float right = std::max(l.x0, l.x1);
      EXPECT_TRUE(right <= xlo + 1e-4F || left >= xhi - 1e-4F) << left << " " << right;
    }
  }
  // A line every 2 mm across the radius.
  float xmm = 0, ymm = 0;
  MMLENG("PAGE", xmm, ymm);
  EXPECT_GE(hatch, static_cast<int>(0.35F / (2 * xmm)));
  EXPECT_GT(besideBox, 2);
}

TEST_F(PiesTest, ArcPointsLieOnTheCircleAndKeepTheTolerance) {
  openPicture();
  std::array<float, 80> x{};
  std::array<float, 80> y{};
  int n = 0;
  ARCPTS(0.5F, 0.5F, 0.35F, 0.0F, kPiesPi / 2, 80, x, y, n);
  // Without circle settings of the package the chord tolerance is 3.0e-4
  // of the window width (1): k chords per full circle, the quarter a
  // quarter of them, and the centre last.
  const double theta = std::acos((0.35 - 3.0e-4) / 0.35);
  const int k = static_cast<int>(std::ceil(std::numbers::pi / theta));
  const int quarter = static_cast<int>(std::ceil(k / 4.0));
  ASSERT_EQ(n, quarter + 1);
  for (int i = 0; i < quarter; ++i) {
    EXPECT_NEAR(std::hypot(x[i] - 0.5F, y[i] - 0.5F), 0.35F, 1e-6F);
    EXPECT_NEAR(std::atan2(y[i] - 0.5F, x[i] - 0.5F), i * (kPiesPi / 2) / (quarter - 1), 1e-5F);
  }
  EXPECT_EQ(x[quarter], 0.5F);
  EXPECT_EQ(y[quarter], 0.5F);
  // Never more than the room.
  ARCPTS(0.5F, 0.5F, 0.35F, 0.0F, 2 * kPiesPi, 10, x, y, n);
  EXPECT_EQ(n, 10);
  ARCPTS(0.5F, 0.5F, 0.35F, 0.0F, 2 * kPiesPi, 200, std::span(x).first(12), y, n);
  EXPECT_EQ(n, 12);
}

TEST_F(PiesTest, ArrowHeadShaftAndFilling) {
  openPicture();
  std::array<int, 4> ints{};
  std::array<float, 10> reals{};
  DATCHR(ints, 0, reals, 10);
  const float head = 2 * reals[GRAPH_TEXT_HEIGHT];
  PLARRW(0.2F, 0.5F, 0.4F, 0.5F, 2.0F, 1.0F, false);
  const float base = 0.4F - head;
  EXPECT_TRUE(charttest::drewLine(recorder().lines, 0.4F, 0.5F, base, 0.5F + head / 2));
  EXPECT_TRUE(charttest::drewLine(recorder().lines, base, 0.5F + head / 2, base, 0.5F - head / 2));
  EXPECT_TRUE(charttest::drewLine(recorder().lines, base, 0.5F - head / 2, 0.4F, 0.5F));
  EXPECT_TRUE(charttest::drewLine(recorder().lines, base, 0.5F, 0.2F, 0.5F));
  EXPECT_EQ(recorder().lines.size(), 4u);
  // Filled: strokes along the arrow 0.3 mm apart across the head, each
  // from the base to the head's side.
  recorder().clear();
  PLARRW(0.2F, 0.5F, 0.4F, 0.5F, 2.0F, 1.0F, true);
  float xmm = 0, ymm = 0;
  MMLENG("PAGE", xmm, ymm);
  const float apart = 0.3F * xmm;
  int strokes = 0;
  for (const DrawnLine& l : recorder().lines) {
    if (std::abs(l.y0 - l.y1) > 1e-6F || std::abs(l.y0 - 0.5F) < 1e-7F) continue;
    ++strokes;
    const float across = std::abs(l.y0 - 0.5F);
    EXPECT_NEAR(std::min(l.x0, l.x1), base, 1e-5F);
    EXPECT_NEAR(std::max(l.x0, l.x1), base + head * (1 - across / (head / 2)), 1e-4F);
  }
  EXPECT_NEAR(strokes, static_cast<int>(head / apart), 1);
}

TEST_F(PiesTest, OutsideLabelsStayClearOfTheRim) {
  openPicture();
  SOFCHA(0);
  std::array<int, 4> ints{};
  std::array<float, 10> reals{};
  DATCHR(ints, 0, reals, 10);
  const float h = reals[GRAPH_TEXT_HEIGHT];
  const float body = reals[GRAPH_TEXT_HEIGHT_FACTOR] * h;
  const std::array<float, 12> values{9, 1, 6, 2, 8, 3, 5, 4, 7, 2, 1, 3};
  PIEDEF(values, 12);
  PIESET("INS", std::array<int, 1>{0}, {});
  for (int position = 0; position <= 2; ++position) {
    PIESET("BOXPOS", std::array<int, 1>{position}, {});
    for (int k = 1; k <= 12; ++k) {
      recorder().clear();
      HACSEG(-k, "Label", -1);
      ASSERT_EQ(recorder().texts.size(), 1u);
      const DrawnText& t = recorder().texts[0];
      float w = 0;
      int lines = 0;
      DATCXC(t.text, w, lines);
      // The box around the text (half a character height of margin) keeps
      // out of the circle of radius r + one character height.
      const float xlo = t.x - 0.5F * h, xhi = t.x + w + 0.5F * h;
      const float ylo = t.y - 0.5F * h, yhi = t.y + body + 0.5F * h;
      const float nx = std::clamp(0.5F, xlo, xhi);
      const float ny = std::clamp(0.5F, ylo, yhi);
      EXPECT_GE(std::hypot(nx - 0.5F, ny - 0.5F), 0.35F + h - 1e-4F) << position << " " << k;
    }
  }
}

TEST_F(PiesTest, TurnedLabelLiesAlongTheBisector) {
  openPicture();
  SOFCHA(0);
  std::array<int, 4> ints{};
  std::array<float, 10> reals{};
  DATCHR(ints, 0, reals, 10);
  const float half = reals[GRAPH_TEXT_HEIGHT_FACTOR] * reals[GRAPH_TEXT_HEIGHT] / 2;
  PIEDEF(std::array<float, 3>{2, 3, 3}, 3);
  PIESET("ROT", std::array<int, 1>{1}, {});
  for (int k = 1; k <= 3; ++k) {
    recorder().clear();
    HACSEG(-k, "Turned", -1);
    ASSERT_EQ(recorder().texts.size(), 1u);
    const float bisector = (std::abs(graph().pie.angles[k - 1]) + std::abs(graph().pie.angles[k])) / 2;
    const DrawnText& t = recorder().texts[0];
    // The text starts inside the circle, half a body height across the
    // bisector's line.
    const float across = -(t.x - 0.5F) * std::sin(bisector) + (t.y - 0.5F) * std::cos(bisector);
    EXPECT_NEAR(std::abs(across), half, 1e-5F) << k;
    EXPECT_LT(std::hypot(t.x - 0.5F, t.y - 0.5F), 0.35F) << k;
  }
}

TEST_F(PiesTest, ManyTinySegmentsAreAllLabelled) {
  openPicture();
  std::array<float, 30> values{};
  values.fill(0.01F);
  values[0] = 100;
  PIEDEF(values, 30);
  for (int k = 1; k <= 30; ++k) HACSEG(k, "Segment", k % 2 == 0 ? 45.0F : -1.0F);
  for (const DrawnLine& l : recorder().lines) {
    EXPECT_TRUE(std::isfinite(l.x0) && std::isfinite(l.y0) && std::isfinite(l.x1) && std::isfinite(l.y1));
  }
  EXPECT_TRUE(outputLines().empty());
}

TEST_F(PiesTest, FirstSegmentEndsOnTheStartAngleInModeThree) {
  PIESET("ANG", std::array<int, 1>{3}, std::array<float, 1>{90});
  PIEDEF(std::array<float, 2>{1, 2}, 2);
  openPicture();
  PIESET("PER", std::array<int, 1>{0}, {});
  HACSEG(1, "", -1);
  // The first third of the circle runs from -30 to 90 degrees.
  float highest = -1;
  float lowest = 2;
  for (const DrawnLine& l : recorder().lines) {
    if (std::abs(fromCentre(l.x1, l.y1) - 0.35F) > 1e-5F) continue;
    highest = std::max(highest, l.y1);
    lowest = std::min(lowest, l.y1);
  }
  EXPECT_NEAR(highest, 0.85F, 1e-5F);
  EXPECT_NEAR(lowest, 0.5F - 0.35F * 0.5F, 1e-5F);
}

TEST_F(PiesTest, FirstLabelWidthBecomesTheMinimum) {
  openPicture();
  PIEDEF(std::array<float, 2>{1, 1}, 2);
  PIESET("BOXWI", std::array<int, 1>{1}, {});
  HACSEG(-1, "A much longer label", -1);
  EXPECT_EQ(graph().pie.boxWidthMode, 2);
  float w = 0;
  int lines = 0;
  DATCXC("A much longer label 50.0%", w, lines);
  EXPECT_FLOAT_EQ(graph().pie.boxMinimumWidth, w);
}

TEST_F(PiesTest, SegmentCallsWithoutAPieWarn) {
  openPicture();
  HACSEG(1, "A", 0);
  FILSEG(1, "A", 2);
  EXPECT_TRUE(recorder().lines.empty());
  const auto lines = outputLines();
  ASSERT_GE(lines.size(), 12u);
  EXPECT_NE(lines[0].find("66"), std::string::npos);
  EXPECT_NE(lines[1].find("2"), std::string::npos);
}

TEST_F(PiesTest, CountsSegmentsAndValuesOutOfRangeAreRefused) {
  openPicture();
  struct Case {
    int error, routine, argument, value;
    void (*call)();
  };
  const Case cases[] = {
      {11, 665, 2, 31, [] { PIEDEF(std::array<float, 31>{}, 31); }},
      {11, 665, 2, 0, [] { PIEDEF(std::array<float, 1>{1}, 0); }},
      // A table shorter than the count is refused, not read beyond.
      {11, 665, 2, 3,
       [] {
         PIEDEF(std::array<float, 2>{1, 2}, 3);
       }},
      // Values adding up to nothing empty the pie.
      {11, 665, 1, 0,
       [] {
         PIEDEF(std::array<float, 3>{0, 0, 1.0e-7F}, 3);
       }},
      {11, 667, 1, 3,
       [] {
         PIEDEF(std::array<float, 2>{1, 2}, 2);
         HACSEG(3, "", 0);
       }},
      {11, 668, 1, 0,
       [] {
         PIEDEF(std::array<float, 2>{1, 2}, 2);
         FILSEG(0, "", 2);
       }},
      {11, 668, 3, 8192,
       [] {
         PIEDEF(std::array<float, 2>{1, 2}, 2);
         FILSEG(1, "", 8192);
       }},
      {11, 666, 2, 3, [] { PIESET("INS", std::array<int, 1>{3}, {}); }},
      {11, 666, 2, 5,
       [] {
         PIESET("PFORM", std::array<int, 3>{2, 6, 5}, {});
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          c.call();
        },
        ::testing::ExitedWithCode(1), errorBlockPattern(c.error, 3, c.routine, c.argument, c.value))
        << c.routine << " " << c.value;
  }
}

}  // namespace
}  // namespace kestra::graphtest
