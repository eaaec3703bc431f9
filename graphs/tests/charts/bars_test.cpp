// Bar charts drawn onto the recording device: outlines where the scales put
// the bars, undefined and not-finite values left out, hatching inside the
// bars at the angle asked, filled bars without outlines for code 1, legend
// boxes, and the counts, axes and codes refused with error 11.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "graphics/core/inquiries.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/text/text_output.hpp"
#include "graphs/axes/axes.hpp"
#include "graphs/charts/bars.hpp"
#include "graphs/charts/hatching.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/tests/charts/chart_test_support.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphtest {
namespace {

using charttest::drewBox;
using charttest::drewLine;
using charttest::linesWithin;
using BarsTest = GraphTest;

// The bar tables below mix NaN and the infinities with ordinary numbers. NaN compares false with
// everything, itself included, so tests for it go through std::isfinite or look at what was drawn.
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// x 0..10 and y 0..100 on the default page: x page = 0.15 + 0.07 x, y page
// = 0.15 + 0.007 y.
void barAxes() {
  // px and py rest on these two ranges: 0.7 of the page over 10 units gives 0.07, over 100 units
  // 0.007. Changing a range here means changing its factor there, or every expected box moves.
  DEFAX(0, 10, 1, 1);
  DEFAX(0, 100, 10, 2);
}
float px(float x) { return 0.15F + 0.07F * x; }
float py(float y) { return 0.15F + 0.007F * y; }

TEST_F(BarsTest, EmptyBarsStandWhereTheScalesPutThem) {
  openPicture();
  barAxes();
  const std::array<float, 3> positions{2, 5, 8};
  const std::array<float, 3> starts{0, 10, 20};
  const std::array<float, 3> ends{30, 50, 90};
  PLOBAR(positions, starts, ends, 3, 1.0F, 1);
  // Three bars of four sides each. drewBox alone would still pass if extra lines were drawn, so
  // the count rules those out.
  ASSERT_EQ(recorder().lines.size(), 12u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The width is centred on the position: the bar at 2 with width 1 runs from 1.5 to 2.5, on the
    // page from 0.255 to 0.325.
    EXPECT_TRUE(drewBox(recorder().lines, px(positions[i] - 0.5F), py(starts[i]), px(positions[i] + 0.5F),
                        py(ends[i])))
        << i;
  }
  for (const DrawnLine& l : recorder().lines) EXPECT_EQ(l.lineType, 1);
  // The tables are mapped back to their own axes.
  EXPECT_EQ(graph().tables.axis, (std::array<int, 3>{1, 2, 3}));
}

TEST_F(BarsTest, HorizontalBarsStandOnTheYAxis) {
  openPicture();
  barAxes();
  const std::array<float, 2> positions{20, 70};
  const std::array<float, 2> starts{1, 0};
  const std::array<float, 2> ends{4, 9};
  // With axis 2 the positions and the width are in y units while starts and ends are in x units:
  // position 20 and width 10 give y 15..25, and the bar runs from x 1 to 4.
  PLOBAR(positions, starts, ends, 2, 10.0F, 2);
  ASSERT_EQ(recorder().lines.size(), 8u);
  EXPECT_TRUE(drewBox(recorder().lines, px(1), py(15), px(4), py(25)));
  EXPECT_TRUE(drewBox(recorder().lines, px(0), py(65), px(9), py(75)));
}

TEST_F(BarsTest, UndefinedAndNotFiniteValuesLeaveTheirBarOut) {
  openPicture();
  barAxes();
  const float u = UNDEF();
  // Each bar after the first has exactly one bad entry: an undefined start, a NaN end, an infinite
  // end, an infinite start and a NaN position, in that order.
  const std::array<float, 6> positions{1, 2, 3, 4, 5, kNan};
  const std::array<float, 6> starts{0, u, 0, 0, -kInf, 0};
  const std::array<float, 6> ends{40, 40, kNan, kInf, 40, 40};
  HACBAR(positions, starts, ends, 6, 0.5F, 30.0F, 1);
  // Only the first bar is drawn: its outline and its hatching.
  EXPECT_TRUE(drewBox(recorder().lines, px(0.75F), py(0), px(1.25F), py(40)));
  // The bar at 2 would begin at x 1.75, so anything drawn for a later bar breaks the upper limit
  // of 1.25. The finite check is needed as well, because std::min and std::max can pass over a NaN
  // in their second argument.
  for (const DrawnLine& l : recorder().lines) {
    EXPECT_TRUE(std::isfinite(l.x0) && std::isfinite(l.y0) && std::isfinite(l.x1) && std::isfinite(l.y1));
    EXPECT_GE(std::min(l.x0, l.x1), px(0.75F) - 1e-5F);
    EXPECT_LE(std::max(l.x0, l.x1), px(1.25F) + 1e-5F);
  }
}

TEST_F(BarsTest, HatchLinesRunAtTheAngleInsideTheBar) {
  openPicture();
  barAxes();
  // Axis 1: x 3..7 and y 10..80; axis 2: x 1..9 and y 30..70.
  const std::array<float, 2> positions{5, 50};
  // Entry 0 of the three tables belongs to the axis 1 bar, entry 1 to the axis 2 bar; the loop
  // passes just one of them.
  const std::array<float, 2> starts{10, 1};
  const std::array<float, 2> ends{80, 9};
  struct Case {
    int axis;
    float degrees;
    double expected;  // direction of the hatch lines, degrees modulo 180
  };
  // The angle is taken relative to the bar's axis, so for axis 2 the page direction is 90 degrees
  // more: 45 becomes 135 and 0 becomes 90.
  for (const Case& c : {Case{1, 45, 45}, Case{2, 45, 135}, Case{1, 0, 0}, Case{2, 0, 90}}) {
    recorder().clear();
    const std::size_t b = c.axis == 1 ? 0 : 1;
    HACBAR(std::span(positions).subspan(b, 1), std::span(starts).subspan(b, 1), std::span(ends).subspan(b, 1),
           1, c.axis == 1 ? 4.0F : 40.0F, c.degrees, c.axis);
    // The bar's box: lines along one of its sides are its outline.
    const float lo = c.axis == 1 ? px(3) : px(1);
    const float hi = c.axis == 1 ? px(7) : px(9);
    const float bottom = c.axis == 1 ? py(10) : py(30);
    const float top = c.axis == 1 ? py(80) : py(70);
    // Both ends must lie on the same side. Hatch lines also end on the sides, so testing one end
    // would throw them out with the outline.
    const auto onSide = [&](float a, float b, float side) {
      return std::abs(a - side) < 1e-6F && std::abs(b - side) < 1e-6F;
    };
    int hatch = 0;
    for (const DrawnLine& l : recorder().lines) {
      if (onSide(l.x0, l.x1, lo) || onSide(l.x0, l.x1, hi) || onSide(l.y0, l.y1, bottom) ||
          onSide(l.y0, l.y1, top)) {
        continue;
      }
      const double dx = l.x1 - l.x0;
      const double dy = l.y1 - l.y0;
      // A stroke this short has no dependable direction.
      if (std::hypot(dx, dy) < 1e-4) continue;
      // Folds both drawing directions onto one angle: a 45 degree line drawn backwards gives -135,
      // then 225, then 45.
      double angle = std::fmod(std::atan2(dy, dx) * 180 / std::numbers::pi + 360.0, 180.0);
      // A level line tilted by rounding can come out as 179.9999, which is the same direction as
      // 0.
      if (std::abs(angle - 180) < 1e-3) angle = 0;
      ++hatch;
      EXPECT_NEAR(angle, c.expected, 0.05) << c.axis << " " << c.degrees;
    }
    // Without this the angle checks would pass on a bar that got no hatching at all.
    EXPECT_GT(hatch, 20) << c.axis << " " << c.degrees;
  }
}

TEST_F(BarsTest, BarsFilledWithCodeOneHaveNoOutline) {
  openPicture();
  barAxes();
  const std::array<float, 2> positions{3, 7};
  const std::array<float, 2> starts{0, 0};
  const std::array<float, 2> ends{50, 60};
  // The device receives each polygon's boundary either way; code 2 adds
  // the four sides of each outline.
  FILBAR(positions, starts, ends, 2, 1.0F, 1, 1);
  const std::size_t filledOnly = recorder().lines.size();
  recorder().clear();
  FILBAR(positions, starts, ends, 2, 1.0F, 2, 1);
  // Two bars with four sides each add 8 lines to what the filling alone sends.
  EXPECT_EQ(recorder().lines.size(), filledOnly + 8);
  EXPECT_TRUE(drewBox(recorder().lines, px(2.5F), py(0), px(3.5F), py(50)));
  EXPECT_TRUE(drewBox(recorder().lines, px(6.5F), py(0), px(7.5F), py(60)));
}

TEST_F(BarsTest, HatchPatternClampsItsWidths) {
  // Widths are held to 0..1, so 1.5 becomes 1 and -3 becomes 0, while the line counts are stored
  // as given.
  HACREP(3, 1.5F, 0, 0.5F);
  EXPECT_EQ(graph().hatch.mainLines, 3);
  EXPECT_EQ(graph().hatch.mainWidth, 1.0F);
  EXPECT_EQ(graph().hatch.crossWidth, 0.0F);
  HACREP(1, 0.5F, 2, -3.0F);
  EXPECT_EQ(graph().hatch.mainWidth, 0.0F);
  EXPECT_EQ(graph().hatch.crossLines, 2);
  EXPECT_EQ(graph().hatch.crossWidth, 0.0F);
  HACREP(2, kNan, 3, 0.25F);
  EXPECT_EQ(graph().hatch.mainWidth, 0.0F);
  EXPECT_EQ(graph().hatch.crossWidth, 0.25F);
}

TEST_F(BarsTest, LegendBoxOfSizeZeroIsTwoCharacterWidthsWide) {
  openPicture();
  SOFCHA(0);
  std::array<int, 4> ints{};
  std::array<float, 10> reals{};
  DATCHR(ints, 0, reals, 10);
  const float w = reals[GRAPH_TEXT_WIDTH];
  const float h = reals[GRAPH_TEXT_HEIGHT];
  // BARLEG places its box from the current point, so this must come before it.
  LINE(0.2F, 0.5F, 0);
  recorder().clear();
  BARLEG(0.0F, -1.0F, "Bars");
  // The box starts s / 2 right of the current point, is s wide and s / 2 high, and the text begins
  // at 2 s.
  const float s = 2 * w;
  EXPECT_TRUE(drewBox(recorder().lines, 0.2F + s / 2, 0.5F, 0.2F + 1.5F * s, 0.5F + w));
  ASSERT_EQ(recorder().texts.size(), 1u);
  EXPECT_EQ(recorder().texts[0].text, "Bars");
  EXPECT_NEAR(recorder().texts[0].x, 0.2F + 2 * s, 1e-6F);
  float x = 0, y = 0, z = 0;
  // The current point ends at the same x, 1.5 character heights lower, so a following legend would
  // go beneath this one.
  DATUSR(x, y, z);
  EXPECT_NEAR(x, 0.2F, 1e-6F);
  EXPECT_NEAR(y, 0.5F - 1.5F * h, 1e-6F);
  // A hatched legend box gets its lines inside the box.
  recorder().clear();
  LINE(0.2F, 0.5F, 0);
  BARLEG(0.1F, 45.0F, "Hatched");
  // Size 0.1 puts the box at 0.25..0.35 by 0.5..0.55. linesWithin is strict, so the limits are
  // widened to count lines ending on the sides; the outline's own four sides count too, and the
  // bound lies above four.
  EXPECT_GT(linesWithin(recorder().lines, 0.25F - 1e-5F, 0.5F - 1e-5F, 0.35F + 1e-5F, 0.55F + 1e-5F), 5);
}

TEST_F(BarsTest, CountsAxesAndCodesOutOfRangeAreRefused) {
  openPicture();
  barAxes();
  // Long enough for a count of 101, so that refusal comes from the limit on the count and not from
  // a short table.
  const std::array<float, 101> table{};
  struct Case {
    // The argument is the 1-based place of the refused argument in the call, and the value is what
    // was passed there.
    int routine, argument, value;
    void (*call)(std::span<const float>);
  };
  const Case cases[] = {
      {627, 4, 101, [](std::span<const float> t) { HACBAR(t, t, t, 101, 1.0F, 0.0F, 1); }},
      {627, 4, 0, [](std::span<const float> t) { HACBAR(t, t, t, 0, 1.0F, 0.0F, 1); }},
      {627, 7, 3, [](std::span<const float> t) { HACBAR(t, t, t, 1, 1.0F, 0.0F, 3); }},
      {626, 4, 101, [](std::span<const float> t) { PLOBAR(t, t, t, 101, 1.0F, 1); }},
      {626, 6, 0, [](std::span<const float> t) { PLOBAR(t, t, t, 1, 1.0F, 0); }},
      {682, 6, 0, [](std::span<const float> t) { FILBAR(t, t, t, 1, 1.0F, 0, 1); }},
      {682, 6, 8192, [](std::span<const float> t) { FILBAR(t, t, t, 1, 1.0F, 8192, 1); }},
      {682, 7, -1, [](std::span<const float> t) { FILBAR(t, t, t, 1, 1.0F, 2, -1); }},
      // A count beyond a table is refused rather than read past its end.
      {627, 4, 3, [](std::span<const float> t) { HACBAR(t.first(2), t, t, 3, 1.0F, 0.0F, 1); }},
      {626, 4, 5, [](std::span<const float> t) { PLOBAR(t, t, t.first(4), 5, 1.0F, 1); }},
      {682, 4, 2, [](std::span<const float> t) { FILBAR(t, t.first(1), t, 2, 1.0F, 2, 1); }},
      {635, 2, 0, [](std::span<const float>) { FILLEG(0.1F, 0, "x"); }},
      {689, 1, 10, [](std::span<const float>) { HACREP(10, 0, 0, 0); }},
      {689, 3, -1, [](std::span<const float>) { HACREP(1, 0, -1, 0); }},
  };
  for (const Case& c : cases) {
    // A refusal ends the process with code 1, so each call runs in a child process. Reports are
    // sent to standard error inside it because that is the stream the pattern is matched against.
    EXPECT_EXIT(
        {
          reportsToStandardError();
          c.call(table);
        },
        ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, c.routine, c.argument, c.value))
        << c.routine << " " << c.argument;
  }
}

}  // namespace
}  // namespace kestra::graphtest
