// Pie charts drawn onto the recording device: the state PIEDEF leaves, the
// options of PIESET, segments and labels where the options put them, and
// the counts, segment numbers and values refused with errors 11 and 66.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "graphics/core/inquiries.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/charts/hatching.hpp"
#include "graphs/charts/pies.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/tests/charts/chart_test_support.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphtest {
namespace {

using PiesTest = GraphTest;

constexpr float kPi = std::numbers::pi_v<float>;

// Distance of a point from the pie's centre and its angle (0..2 pi).
float fromCentre(float x, float y) { return std::hypot(x - 0.5F, y - 0.5F); }
float angleAt(float x, float y) {
  const float a = std::atan2(y - 0.5F, x - 0.5F);
  return a < 0 ? a + 2 * kPi : a;
}

TEST_F(PiesTest, ValuesGiveAnglesAndPercentages) {
  const std::array<float, 3> values{1, -1, 2};
  PIEDEF(values, 3);
  const GraphPieState& pie = graph().pie;
  EXPECT_EQ(pie.segmentCount, 3);
  EXPECT_FLOAT_EQ(pie.angles[1], kPi / 2);
  EXPECT_FLOAT_EQ(pie.angles[2], -kPi);
  EXPECT_EQ(pie.angles[3], 2 * kPi);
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
      EXPECT_GE(angleAt(x, y), kPi / 2 - 1e-4F);
      EXPECT_LE(angleAt(x, y), kPi + 1e-4F);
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
  EXPECT_NEAR(xmax - 0.5F, 0.35F * std::sin(kPi / 4), 1e-5F);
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
  EXPECT_GT(hatch, 50);
  EXPECT_GT(besideBox, 2);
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
