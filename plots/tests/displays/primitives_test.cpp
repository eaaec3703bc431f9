// The drawing primitives: the outside test of a segment, lines of text, the
// logo's box and the colour a line takes from the object assigned to it.
#include "plots/displays/primitives.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graphics/core/inquiries.hpp"
#include "plots/colours/colours.hpp"
#include "plots/displays/displays.hpp"
#include "plots/displays/drawings.hpp"
#include "plots/tests/plots_screen_fixture.hpp"

namespace kestra {
namespace {

class PictorPrimitiveTest : public plotstest::PlotsScreenFixture {
 protected:
  void SetUp() override {
    PlotsScreenFixture::SetUp();
    pictor().drawing.CHRTYP = 0;
    pictor().label.LABFMT.clear();
  }
  // Opens a drawing and begins display TYPE NAME (created first).
  void drawDisplay(std::string_view type, std::string_view name) {
    int status = -9;
    DWNDIS(type, name, status);
    ASSERT_EQ(status, 0);
    DWBDRW(status);
    ASSERT_EQ(status, 0);
    DWBDIS(type, name, status);
    ASSERT_EQ(status, 0);
    recorder().clear();
  }
  void endDrawing() {
    int status = -9;
    DWEDIS(status);
    DWEDRW(status);
    EXPECT_EQ(status, 0);
  }
};

TEST_F(PictorPrimitiveTest, SegmentsWhollyBeyondOneEdgeAreOutside) {
  pictor().geometry.CURWIN = {0, 1, 0, 1, 0, 1};
  const struct {
    std::vector<float> x;
    std::vector<float> y;
    bool outside;
  } cases[] = {
      {{1.5F, 2}, {0.5F, 3}, true},       // right
      {{-1, 0.5F}, {1.2F, 1.1F}, true},   // above
      {{-1, -2}, {-1, 0.5F}, true},       // left
      {{0.5F, 0.6F}, {-3, -0.1F}, true},  // below
      {{-1, 0.5F}, {0.5F, -1}, false},    // left, then below: no one edge
      {{-1, 2}, {0.5F, 0.5F}, false},     // across the window
      {{0.5F}, {0.5F}, false},            // inside
      {{1}, {1}, false},                  // on the corner: the bounds belong to the window
      {{}, {}, true},                     // no points
  };
  for (const auto& c : cases) {
    const std::vector<float> z(c.x.size(), 0.5F);
    const int n = static_cast<int>(c.x.size());
    EXPECT_EQ(DWWOUT(0, n, c.x, c.y, z), c.outside) << (n > 0 ? c.x[0] : 0) << " " << (n > 0 ? c.y[0] : 0);
    EXPECT_EQ(DWWOUT(1, n, c.x, c.y, z), c.outside);
  }
}

TEST_F(PictorPrimitiveTest, LinesOfTextAreJoinedByNewLineEscapes) {
  drawDisplay("GRAPH", "T");
  const std::vector<std::string> lines{"FIRST   ", "", "THIRD", "NOT DRAWN"};
  const std::array<float, 3> position{0.25F, 0.5F, 0.5F};
  int status = -9;
  DWDTXL(0, position, lines, 0, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(recorder().texts.empty());
  DWDTXL(0, position, lines, 3, status);
  EXPECT_EQ(status, 0);
  // The package starts a new line at each escape: the blank second line
  // draws nothing but takes its place.
  std::string drawn;
  for (const auto& t : recorder().texts) drawn += t.text + "|";
  EXPECT_EQ(drawn, "FIRST|THIRD|");
  ASSERT_EQ(recorder().texts.size(), 2U);
  const graphtest::DrawnText first = recorder().texts[0];
  const graphtest::DrawnText third = recorder().texts[1];
  EXPECT_NEAR(first.x, 0.25F, 1e-6F);
  EXPECT_NEAR(third.x, 0.25F, 1e-6F);
  recorder().clear();
  const std::vector<std::string> two{"A", "B"};
  DWDTXL(0, position, two, 2, status);
  ASSERT_EQ(recorder().texts.size(), 2U);
  const float step = recorder().texts[0].y - recorder().texts[1].y;
  EXPECT_GT(step, 0.0F);
  EXPECT_NEAR(first.y - third.y, 2 * step, 1e-6F);
  endDrawing();
}

TEST_F(PictorPrimitiveTest, LogoBoxHangsFromItsUpperLeftCorner) {
  float x1 = 0;
  float x2 = 0;
  float y1 = 0;
  float y2 = 0;
  int status = -9;
  DWDQVX("UL", 0.1F, 0.9F, "H", 0.2F, x1, x2, y1, y2, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(said("A display is not being drawn")) << messages();
  drawDisplay("GRAPH", "L");
  DWDQVX("UL", 0.1F, 0.9F, "H", 0.2F, x1, x2, y1, y2, status);
  EXPECT_EQ(status, 0);
  // The design box is 376 wide and 588 high.
  EXPECT_NEAR(x1, 0.1F, 1e-6F);
  EXPECT_NEAR(x2, 0.1F + 0.2F * 376 / 588, 1e-6F);
  EXPECT_NEAR(y1, 0.7F, 1e-6F);
  EXPECT_NEAR(y2, 0.9F, 1e-6F);
  // The picture goes on after the logo.
  DWDLIN(0, std::array<float, 2>{0, 1}, std::array<float, 2>{0.5F, 0.5F}, std::array<float, 2>{0, 0}, 1,
         status);
  EXPECT_EQ(status, 0);
  endDrawing();
}

// The colour index in force on the device.
int colourInForce() {
  std::array<int, 5> words{};
  std::array<float, 1> none{};
  DATATR(words, 5, none, 0);
  return words[4];
}

TEST_F(PictorPrimitiveTest, ALineTakesTheColourOfTheObjectAssignedToLines) {
  drawDisplay("2D", "E");
  std::string red = "RED";
  DWOCOL("PUT", "ELEMENT-EDGE", 0, red);
  std::string green = "GREEN";
  DWOCOL("PUT", "LINE", 0, green);
  std::string number;
  const std::array<float, 2> x{0, 0.5F};
  const std::array<float, 2> y{0, 0.5F};
  const std::array<float, 2> z{0, 0};
  int status = -9;
  DWDLIN(0, x, y, z, 1, status);
  EXPECT_EQ(colourInForce(), DWWGCO(2, pictor().display(1, 2).colours.COLLIN));
  DWWCIN("LINE", "ELEMENT-EDGE");
  DWDLIN(0, x, y, z, 1, status);
  EXPECT_EQ(colourInForce(), pictor().display(1, 2).colours.COLEED);
  EXPECT_NE(pictor().display(1, 2).colours.COLEED, pictor().display(1, 2).colours.COLLIN);
  endDrawing();
}

}  // namespace
}  // namespace kestra
