// Where a display's picture lies: the view-extent tracker, the widening of a
// window to a viewport's aspect, the window access, the view from an eye
// point and the character size. Expected values are closed forms worked out
// beside each case.
#include "plots/views/views.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "graphics/geometry/transformations.hpp"
#include "plots/displays/displays.hpp"
#include "plots/displays/drawings.hpp"
#include "plots/tests/plots_screen_fixture.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

using plotstest::PlotsTest;
using Box = std::array<float, 6>;

void expectBox(const Box& actual, const Box& expected, const std::string& what) {
  for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(actual[k], expected[k], 1e-5F) << what << " [" << k << "]";
}

class PictorViewTest : public PlotsTest {
 protected:
  void SetUp() override {
    PlotsTest::SetUp();
    ASSERT_EQ(init(), 0);
  }
  // Records the points (x, y, z triples).
  void add(std::initializer_list<std::array<float, 3>> points) {
    for (const auto& point : points) {
      std::array<float, 1> x{point[0]};
      std::array<float, 1> y{point[1]};
      std::array<float, 1> z{point[2]};
      int one = 1;
      DWWCTR("ADD", one, x, y, z);
    }
  }
  std::array<float, 3> centre() {
    std::array<float, 1> x{};
    std::array<float, 1> y{};
    std::array<float, 1> z{};
    int n = 0;
    DWWCTR("CENTER", n, x, y, z);
    EXPECT_EQ(n, 1);
    return {x[0], y[0], z[0]};
  }
  Box frame() {
    std::array<float, 2> x{};
    std::array<float, 2> y{};
    std::array<float, 2> z{};
    int n = 0;
    DWWCTR("FRAME   ", n, x, y, z);
    EXPECT_EQ(n, 2);
    return {x[0], x[1], y[0], y[1], z[0], z[1]};
  }
  void reset(const Box& window) {
    pictor().geometry.CURWIN = window;
    int none = 0;
    DWWCTR("RESET", none, {}, {}, {});
  }
};

TEST_F(PictorViewTest, TrackerCentresOnWhatIsVisibleAndFramesAllThatWasDrawn) {
  const Box window{0, 4, 0, 2, 0, 1};
  reset(window);
  // Nothing visible yet: the centre of the window.
  EXPECT_EQ(centre(), (std::array<float, 3>{2, 1, 0.5F}));
  expectBox(frame(), window, "no points");
  // (10, 10) lies outside the window: the visible box is (1..3, 1..1.5).
  add({{1, 1, 0.5F}, {3, 1.5F, 0.5F}});
  expectBox(frame(), window, "two points");
  add({{10, 10, 0.5F}});
  EXPECT_EQ(centre(), (std::array<float, 3>{2, 1.25F, 0.5F}));

  // Three equal points: a total box of no size frames the window.
  reset(window);
  add({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  expectBox(frame(), window, "equal points");

  // Points spanning (0..3, 0..4, 0..0): diagonal 5, a cube of side 5 about
  // (1.5, 2, 0); nothing is selected, so the viewport is square and the cube
  // stays as it is.
  reset(window);
  add({{0, 0, 0}, {3, 0, 0}, {0, 4, 0}});
  expectBox(frame(), {-1, 4, -0.5F, 4.5F, -2.5F, 2.5F}, "cube");

  // The selected display's viewport twice as wide as high: the cube is
  // widened in x to side 10, and the depth to 1 / 0.1 = 10, the
  // scale of y being 0.5 / 5.
  int status = 0;
  DWNDIS("GRAPH", "WIDE", status);
  DWSDIS("GRAPH", "WIDE", status);
  pictor().display(2, 1).DISVPR = {0, 1, 0, 0.5F};
  reset(window);
  add({{0, 0, 0}, {3, 0, 0}, {0, 4, 0}});
  expectBox(frame(), {-3.5F, 6.5F, -0.5F, 4.5F, -5, 5}, "widened cube");
}

TEST_F(PictorViewTest, WindowIsWidenedToTheViewportsAspect) {
  const struct {
    std::array<float, 4> viewport;
    Box window;
    Box widened;
  } cases[] = {
      // Too wide: y and z grow by (1 / 0.5 - 1) / 2 on each side.
      {{0, 1, 0, 1}, {0, 2, 0, 1, 0, 1}, {0, 2, -0.5F, 1.5F, -0.5F, 1.5F}},
      // Too high: x and z grow likewise.
      {{0, 1, 0, 1}, {0, 1, 0, 2, 0, 1}, {-0.5F, 1.5F, 0, 2, -0.5F, 1.5F}},
      // Aspects within 0.001: nothing changes.
      {{0, 1, 0, 1.0005F}, {0, 1, 0, 1, 0, 1}, {0, 1, 0, 1, 0, 1}},
      // The depth follows the scale 1: a deep window gets depth 1.
      {{0, 2, 0, 1}, {0, 1, 0, 1, 0, 3}, {-0.5F, 1.5F, 0, 1, 1, 2}},
  };
  for (const auto& c : cases) {
    Box w = c.window;
    DWWSWI(c.viewport, w);
    expectBox(w, c.widened, "window " + std::to_string(c.window[1]) + "x" + std::to_string(c.window[3]));
  }
}

using PictorViewDeathTest = PictorViewTest;

TEST_F(PictorViewDeathTest, MisuseOfTrackerOrWideningStopsTheProgram) {
  testsupport::messageLinesToStandardError();
  Box flat{0, 1, 0, 1, 0.5F, 0.5F};
  const std::array<float, 4> square{0, 1, 0, 1};
  EXPECT_EXIT(DWWSWI(square, flat), testing::ExitedWithCode(1),
              "DWWSWI called with illegal window or viewport(.|\n)* Zlo +0.5");
  std::array<float, 1> x{};
  int n = 1;
  EXPECT_EXIT(DWWCTR("MIDDLE", n, x, x, x), testing::ExitedWithCode(1),
              "DWWCTR called with illegal OPTION: MIDDLE");
  pictorReset();
  EXPECT_EXIT(DWWCTR("ADD", n, x, x, x), testing::ExitedWithCode(1),
              "DWWCTR must be called with the SET or RESET(.|\n)*before ADD\\.");
  EXPECT_EXIT(DWWCTR("CENTER", n, x, x, x), testing::ExitedWithCode(1), "before CENTER\\.");
}

TEST_F(PictorViewTest, WindowAccessKeepsPairsInOrderAndRefusesChangesWhileDrawn) {
  int status = 0;
  DWNDIS("GRAPH", "G", status);
  Box w{};
  clearLines();
  DWWIND("GETframe", w);
  EXPECT_TRUE(said("No display is currently selected")) << messages();
  EXPECT_TRUE(said("The window of a display cannot be changed while it is being drawn."));

  DWSDIS("GRAPH", "G", status);
  Box put{1, 0, 3, 2, 5, 4};
  DWWIND("PUTframe", put);
  DWWIND("getf", w);
  EXPECT_EQ(w, (Box{0, 1, 2, 3, 4, 5}));
  Box temp{2, 1, 2, 1, 2, 1};
  DWWIND("puttemp", temp);
  DWWIND("GETtemp", w);
  EXPECT_EQ(w, (Box{1, 2, 1, 2, 1, 2}));
  DWWIND("GETframe", w);
  EXPECT_EQ(w, (Box{0, 1, 2, 3, 4, 5}));

  clearLines();
  Box other{7, 8, 7, 8, 7, 8};
  DWWIND("PUT", other);
  EXPECT_TRUE(said("Programming error detected in DWWIND. Action code unknown : PUT")) << messages();

  pictor().words.DRWTYP = 1;
  clearLines();
  DWWIND("putframe", other);
  EXPECT_TRUE(said("The window of a display cannot be changed while it is being drawn.")) << messages();
  DWWIND("GETframe", w);
  EXPECT_EQ(w, (Box{0, 1, 2, 3, 4, 5}));
}

// Where the user point P lands in window coordinates.
std::array<float, 3> onScreen(const std::array<float, 3>& p) {
  std::array<float, 3> w{};
  USRWIN(p[0], p[1], p[2], w[0], w[1], w[2]);
  return w;
}

TEST_F(PictorViewTest, EyePointLooksAtTheCentreWithTheZAxisUp) {
  int status = 0;
  DWNDIS("3D", "V", status);
  DWSDIS("3D", "V", status);
  ASSERT_EQ(status, 0);
  pictor().display(1, 3).DISCEN = {0.25F, -0.5F, 0.1F};
  const std::array<float, 3> c = pictor().display(1, 3).DISCEN;
  const std::array<std::array<float, 3>, 5> eyes{
      {{0, 0, 1}, {1, 0, 0}, {0.6F, -1.0F, 0.5F}, {0, -1, 0}, {-1, -1, 2}}};
  for (const auto& e : eyes) {
    const std::string what =
        "eye " + std::to_string(e[0]) + " " + std::to_string(e[1]) + " " + std::to_string(e[2]);
    DWSPOS(2, e);
    // The centre stays where it was on the screen.
    const std::array<float, 3> cw = onScreen(c);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(cw[k], c[k], 1e-5F) << what;
    // The eye lies straight in front of the centre, towards the viewer.
    const std::array<float, 3> ew = onScreen({c[0] + e[0], c[1] + e[1], c[2] + e[2]});
    const float length = std::hypot(e[0], e[1], e[2]);
    EXPECT_NEAR(ew[0] - cw[0], 0, 1e-5F) << what;
    EXPECT_NEAR(ew[1] - cw[1], 0, 1e-5F) << what;
    EXPECT_NEAR(ew[2] - cw[2], length, 1e-5F) << what;
    // Seen from the side, the z axis points up the screen.
    if (e[0] != 0 || e[1] != 0) {
      const std::array<float, 3> up = onScreen({c[0], c[1], c[2] + 1});
      EXPECT_NEAR(up[0] - cw[0], 0, 1e-5F) << what;
      EXPECT_GT(up[1] - cw[1], 0) << what;
    }
  }
  clearLines();
  DWSPOS(3, eyes[0]);
  EXPECT_TRUE(said("Error detected in DWSPOS. Unrecognized position option :   3")) << messages();
}

TEST_F(PictorViewTest, A2DDisplayTakesItsEyePointOnlyWhenFirstSelected) {
  int status = 0;
  DWNDIS("2D", "P", status);
  DWNDIS("GRAPH", "G", status);
  DWSDIS("2D", "P", status);
  EXPECT_FALSE(pictor().display(1, 2).NEWVIW);
  // The default eye (0.6, -1, 0.5) lies in front of the centre.
  const std::array<float, 3> front = onScreen({0.6F, -1.0F, 0.5F});
  EXPECT_NEAR(front[0], 0, 1e-5F);
  EXPECT_NEAR(front[1], 0, 1e-5F);
  const std::array<float, 3> turned{30, 0, 0};
  DWSPOS(1, turned);
  GripMatrix left{};
  SAVTRN(left);
  DWSDIS("GRAPH", "G", status);
  DWSDIS("2D", "P", status);
  GripMatrix again{};
  SAVTRN(again);
  EXPECT_EQ(again, left);
}

class PictorCharacterSizeTest : public plotstest::PlotsScreenFixture {
 protected:
  // Begins drawing the reserved display, whose window and viewport are the
  // whole screen (0..1 both ways).
  void drawReserved() {
    pictor().label.LABFMT.clear();
    int status = -9;
    DWBDRW(status);
    ASSERT_EQ(status, 0) << messages();
    DWBDIS("GRAPH", "PICTOR RESERVED", status);
    ASSERT_EQ(status, 0) << messages();
  }
};

TEST_F(PictorCharacterSizeTest, AbsoluteSizeFollowsTheViewportOrTheFontSize) {
  const struct {
    int mode;
    float millimetres;
    float fontFactor;
    float factor;
    float width;
    float height;
  } cases[] = {
      // 80 widths and 40 heights fill the viewport at font factor 1.25.
      {2, 2.0F, 1.25F, 1.0F, 1.0F / 80, 1.0F / 40},
      {2, 2.0F, 1.0F, 3.0F, 3 * 0.8F / 80, 3 * 0.8F / 40},
      // 2 mm on a screen of 0.2 m per unit: 0.01 wide, twice as high.
      {1, 2.0F, 1.0F, 1.0F, 0.01F, 0.02F},
  };
  for (const auto& c : cases) {
    pictor().drawing.FNTMOD = c.mode;
    pictor().drawing.FNTMM = c.millimetres;
    pictor().drawing.FNTFAC = c.fontFactor;
    drawReserved();
    DWSCHS("A", c.factor);
    EXPECT_NEAR(pictor().geometry.CHWID, c.width, 1e-6F) << c.mode << " " << c.factor;
    EXPECT_NEAR(pictor().geometry.CHHGT, c.height, 1e-6F);
    EXPECT_EQ(pictor().display(1, 1).DISCHS, c.factor);
    int status = 0;
    DWEDIS(status);
    DWEDRW(status);
    ASSERT_EQ(status, 0);
  }
}

TEST_F(PictorCharacterSizeTest, RelativeSizeScalesTheCurrentOneAndABadOptionChangesNothing) {
  drawReserved();
  const float width = pictor().geometry.CHWID;
  const float height = pictor().geometry.CHHGT;
  DWSCHS("relative", 2);
  EXPECT_EQ(pictor().geometry.CHWID, 2 * width);
  EXPECT_EQ(pictor().geometry.CHHGT, 2 * height);
  clearLines();
  DWSCHS("X", 2);
  EXPECT_TRUE(said("DWSCHS called with illegal OPTION: X and factor: 2")) << messages();
  EXPECT_EQ(pictor().geometry.CHWID, 2 * width);
  int status = 0;
  DWEDIS(status);
  clearLines();
  DWSCHS("RELATIVE", 2);
  EXPECT_TRUE(said("A display is not being drawn")) << messages();
  EXPECT_EQ(pictor().geometry.CHWID, 2 * width);
}

}  // namespace
}  // namespace kestra
