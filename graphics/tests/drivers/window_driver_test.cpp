// The screen and printer drivers against a recording window layer and
// printer back end: how the package's items become polylines, polygons,
// markers and texts in pixels (the transformation's closed form, the
// collection of 200 points, the rules that end a polyline), the answers of
// the window requests, and the printer's pages.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/drivers/window_interpreter.hpp"
#include "graphics/drivers/window_layer.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

namespace kestra {
namespace {

struct Drawn {
  std::string what;  // "line", "polygon", "text", "clear", "create", "pixels", "page"
  std::vector<int> x, y;
  int colour = 0;
  int extra = 0;
  std::string text;
};

struct Recording {
  std::vector<Drawn> drawn;
  int windowWidth = 401, windowHeight = 301;  // client 401 x 301: largest 400, 300
  std::vector<int> lines() const {
    std::vector<int> counts;
    for (const Drawn& d : drawn)
      if (d.what == "line") counts.push_back(static_cast<int>(d.x.size()));
    return counts;
  }
};

Recording& rec() {
  static Recording r;
  return r;
}

GripWindowLayer recordingWindows() {
  GripWindowLayer l;
  l.init = [](int, int) {};
  l.open = [](int, int) { return std::array<int, 5>{1024, 768, 320, 255, 235}; };
  l.create = [](int w, int mode, int, const std::array<int, 11>&, std::string_view title) {
    rec().drawn.push_back({"create", {w}, {mode}, 0, 0, std::string(title)});
  };
  l.select = [](int) {};
  l.operate = [](int, int, int) {};
  l.extent = [](bool, int, bool) {
    return std::array<int, 2>{rec().windowWidth - 1, rec().windowHeight - 1};
  };
  l.clear = [](int w) { rec().drawn.push_back({"clear", {w}, {}, 0, 0, {}}); };
  l.forceColour = [](int, int) {};
  l.polyline = [](std::span<const int> x, std::span<const int> y, const GripPen& pen) {
    rec().drawn.push_back({"line", {x.begin(), x.end()}, {y.begin(), y.end()}, pen.colour, pen.width, {}});
  };
  l.polygon = [](std::span<const int> x, std::span<const int> y, int colour, int outline) {
    rec().drawn.push_back({"polygon", {x.begin(), x.end()}, {y.begin(), y.end()}, colour, outline, {}});
  };
  l.pixelRow = [](int x, int y, std::span<const int> v) {
    rec().drawn.push_back({"pixels", {x}, {y}, static_cast<int>(v.size()), 0, {}});
  };
  l.setColours = [](int, std::span<const int>) {};
  l.text = [](std::string_view text, const GripTextRecord& r, int angle, bool draw) {
    if (draw) rec().drawn.push_back({"text", {r.x}, {r.y}, r.colour, angle, std::string(text)});
    return 10 * static_cast<int>(text.size());
  };
  l.defaultFont = [] {};
  l.freeFont = [] {};
  return l;
}

GripPrinterLayer recordingPrinter() {
  GripPrinterLayer l;
  l.reset = [] {};
  l.open = [](int, int, int& status) {
    status = 0;
    return std::array<int, 5>{1201, 1701, 208, 255, 255};
  };
  l.font = [] {};
  l.close = [] {};
  l.newPage = [] { rec().drawn.push_back({"page", {}, {}, 0, 0, {}}); };
  l.polyline = [](std::span<const int> x, std::span<const int> y, const GripPen& pen) {
    rec().drawn.push_back({"line", {x.begin(), x.end()}, {y.begin(), y.end()}, pen.colour, pen.width, {}});
  };
  l.polygon = [](std::span<const int> x, std::span<const int> y, int colour, int style) {
    rec().drawn.push_back({"polygon", {x.begin(), x.end()}, {y.begin(), y.end()}, colour, style, {}});
  };
  l.pixelRow = [](int, int, std::span<const int>) {};
  l.colours = [](int, std::span<const int>) {};
  l.text = [](std::string_view text, const GripTextRecord&, int, bool) {
    return std::array<int, 2>{10 * static_cast<int>(text.size()), 12};
  };
  return l;
}

class WindowDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rec() = Recording{};
    gripSetWindowLayer(recordingWindows());
    gripSetPrinterLayer(recordingPrinter());
    gripState().options = GripDeviceOptions{};
  }
  void TearDown() override {
    gripSetWindowLayer({});
    gripSetPrinterLayer({});
  }

  void (*driver_)(int) = &DRVWIN;

  void control(int code) {
    gripState().control.controlWord = code;
    driver_(GRIP_CONTROL);
  }
  void open() {
    GripControlArea& c = gripState().control;
    c.clear(1, GRIP_CONTROL_DATA);
    c.datum(3) = 2;
    control(GRIP_CTL_OPEN_PARAMETERS);
    rec().drawn.clear();
  }
  void item(int type, int cls, int value, const std::vector<int>& data = {}) {
    GripItemArea& it = gripState().item;
    it.word(1) = gripItemWord(type, cls, value);
    for (std::size_t i = 0; i < data.size(); ++i) it.word(static_cast<int>(i) + 2) = data[i];
    it.length = static_cast<int>(data.size()) + 1;
    driver_(GRIP_OUTPUT);
  }
  void point(int cls, float x, float y) {
    item(GRIP_ITEM_POINT, cls, 0, {std::bit_cast<int>(x), std::bit_cast<int>(y)});
  }
  void picture(int k) {
    GripItemArea& it = gripState().item;
    it.word(1) = gripNumberWord(GRIP_ITEM_PICTURE_BRACKET, k);
    it.length = 1;
    driver_(GRIP_OUTPUT);
  }
  int status() {
    control(GRIP_CTL_STATUS);
    return gripState().control.datum(1);
  }
};

TEST_F(WindowDriverTest, TheUnitSquareMapsOntoTheSmallerSideOfTheWindow) {
  open();
  picture(1);
  // u = min(400, 300) = 300: X = x * 300 + 0.5, truncated.
  point(0, 0.0F, 0.0F);
  point(3, 1.0F, 0.5F);
  picture(0);
  ASSERT_EQ(rec().lines(), std::vector<int>{2});
  EXPECT_EQ(rec().drawn.back().x, (std::vector<int>{0, 300}));
  EXPECT_EQ(rec().drawn.back().y, (std::vector<int>{0, 150}));
}

TEST_F(WindowDriverTest, LongLinesArriveInPiecesOfTwoHundredPointsThatJoin) {
  open();
  picture(1);
  point(0, 0.0F, 0.0F);
  for (int i = 1; i <= 450; ++i) point(3, static_cast<float>(i) / 1000.0F, 0.25F);
  picture(0);
  // 451 points: 200, then 200 and 53 each starting at the last point before
  // (450 draws after the move give 1 + 450 points in all).
  const std::vector<int> counts = rec().lines();
  ASSERT_EQ(counts.size(), 3U);
  EXPECT_EQ(counts[0], 200);
  EXPECT_EQ(counts[1], 200);
  EXPECT_EQ(counts[2], 53);
  const Drawn& first = rec().drawn[0];
  const Drawn& second = rec().drawn[1];
  EXPECT_EQ(second.x.front(), first.x.back());
}

TEST_F(WindowDriverTest, AColourChangeEndsThePolylineAndTheNextStartsAtTheLastPoint) {
  open();
  picture(1);
  point(0, 0.0F, 0.0F);
  point(3, 0.5F, 0.0F);
  item(GRIP_ITEM_COLOUR, 0, 1, {3});
  point(3, 0.5F, 0.5F);
  picture(0);
  ASSERT_EQ(rec().lines().size(), 2U);
  EXPECT_EQ(rec().drawn[0].colour, 1);
  EXPECT_EQ(rec().drawn[1].colour, 3);
  EXPECT_EQ(rec().drawn[1].x.front(), rec().drawn[0].x.back());
  EXPECT_EQ(rec().drawn[1].y.front(), rec().drawn[0].y.back());
}

TEST_F(WindowDriverTest, MarkerNineIsAnAsteriskOfFourStrokes) {
  open();
  picture(1);
  point(0, 0.5F, 0.5F);
  item(GRIP_ITEM_SETTING, 0, 9);
  EXPECT_EQ(rec().lines(), (std::vector<int>{2, 2, 2, 2}));
}

TEST_F(WindowDriverTest, NationalVariantTwoReplacesSquareBrackets) {
  EXPECT_EQ(GripPixelInterpreter::nationalText("[a]", 2), std::string("\xC6"
                                                                      "a\xC5"));
  EXPECT_EQ(GripPixelInterpreter::nationalText("[a]", 0), "[a]");
}

TEST_F(WindowDriverTest, ATextWithoutJustificationContinuesWhereTheLastEnded) {
  open();
  picture(1);
  item(GRIP_ITEM_ATTRIBUTES, 7, 2, {std::bit_cast<int>(1.0F), std::bit_cast<int>(1.0F)});
  point(0, 0.1F, 0.1F);
  point(5, 0.2F, 0.1F);  // base vector along x
  point(9, 0.1F, 0.2F);  // up vector along y
  item(GRIP_ITEM_TEXT, 1, 2, {('A' << 8) | 'B'});
  point(5, 0.3F, 0.1F);
  point(9, 0.2F, 0.2F);
  item(GRIP_ITEM_TEXT, 1, 1, {'C' << 8});
  std::vector<Drawn> texts;
  for (const Drawn& d : rec().drawn)
    if (d.what == "text") texts.push_back(d);
  ASSERT_EQ(texts.size(), 2U);
  EXPECT_EQ(texts[0].text, "AB");
  EXPECT_EQ(texts[1].x.front(), texts[0].x.front() + 20);  // the recording layer's width of "AB"
}

TEST_F(WindowDriverTest, WindowRequestsAreAnsweredAtTheNextStatusRequest) {
  open();
  item(GRIP_ITEM_WINDOW, 3, 31);
  EXPECT_EQ(status(), 1051);
  EXPECT_EQ(status(), 0);
  item(GRIP_ITEM_WINDOW, 3, 5);
  EXPECT_EQ(status(), 1001);
  item(GRIP_ITEM_WINDOW, 3, 1);
  EXPECT_EQ(status(), 0);
}

TEST_F(WindowDriverTest, ClearingTwiceWithoutDrawingClearsOnce) {
  open();
  picture(1);
  item(GRIP_ITEM_SETTING, 4, 0);
  item(GRIP_ITEM_SETTING, 4, 0);
  int clears = 0;
  for (const Drawn& d : rec().drawn) clears += d.what == "clear" ? 1 : 0;
  EXPECT_EQ(clears, 1);
}

TEST_F(WindowDriverTest, PolygonsFillAndOutlineOrStayOutlines) {
  open();
  picture(1);
  item(GRIP_ITEM_SETTING, 11, 1);
  point(0, 0.0F, 0.0F);
  point(3, 0.5F, 0.0F);
  point(3, 0.5F, 0.5F);
  item(GRIP_ITEM_SETTING, 11, 0);
  ASSERT_FALSE(rec().drawn.empty());
  EXPECT_EQ(rec().drawn.back().what, "polygon");
  EXPECT_EQ(rec().drawn.back().x.size(), 3U);
  EXPECT_EQ(rec().drawn.back().extra, 1);
  rec().drawn.clear();
  // Fill type 3 in colour mode 0: the outline only.
  item(GRIP_ITEM_SETTING, 11, 3);
  point(0, 0.0F, 0.0F);
  point(3, 0.5F, 0.0F);
  point(3, 0.5F, 0.5F);
  picture(0);
  EXPECT_EQ(rec().lines(), std::vector<int>{3});
}

TEST_F(WindowDriverTest, APolygonOfMoreThanTwoHundredPointsKeepsItsLastPoint) {
  open();
  picture(1);
  item(GRIP_ITEM_SETTING, 11, 1);
  point(0, 0.0F, 0.0F);
  for (int i = 1; i <= 250; ++i) point(3, static_cast<float>(i) / 1000.0F, 0.0F);
  item(GRIP_ITEM_SETTING, 11, 0);
  const Drawn& polygon = rec().drawn.back();
  ASSERT_EQ(polygon.x.size(), 200U);
  EXPECT_EQ(polygon.x[198], static_cast<int>(0.198F * 300.0F + 0.5F));
  EXPECT_EQ(polygon.x[199], static_cast<int>(0.25F * 300.0F + 0.5F));
}

TEST_F(WindowDriverTest, LineWidthItemsFollowTheirSteps) {
  open();
  picture(1);
  // (140 - 115.25) / 25.5 truncates to 0, plus 1: width 1, drawn thinnest (0).
  item(GRIP_ITEM_SETTING, 2, 140);
  point(0, 0.0F, 0.0F);
  point(3, 0.5F, 0.0F);
  item(GRIP_ITEM_SETTING, 2, 200);  // 3.3 -> 4
  point(3, 0.5F, 0.5F);
  picture(0);
  ASSERT_EQ(rec().lines().size(), 2U);
  EXPECT_EQ(rec().drawn[0].extra, 0);
  EXPECT_EQ(rec().drawn[1].extra, 4);
}

TEST_F(WindowDriverTest, TheFirstWindowIsTitledByItsNumberWhenNoTitleIsGiven) {
  GripControlArea& c = gripState().control;
  c.clear(1, GRIP_CONTROL_DATA);
  control(GRIP_CTL_OPEN_PARAMETERS);
  ASSERT_FALSE(rec().drawn.empty());
  EXPECT_EQ(rec().drawn.front().what, "create");
  EXPECT_EQ(rec().drawn.front().text, "GRIP-F 01");
  EXPECT_EQ(c.datum(5), 417);
}

TEST_F(WindowDriverTest, ThePrinterStartsANewPageOnlyAfterOutput) {
  driver_ = &DRVPRT;
  open();
  // The page-empty flag starts false with the program: the first clear ends
  // a document.
  item(GRIP_ITEM_SETTING, 4, 0);
  rec().drawn.clear();
  item(GRIP_ITEM_SETTING, 4, 0);
  item(GRIP_ITEM_SETTING, 4, 0);
  EXPECT_TRUE(rec().drawn.empty());
  picture(1);
  point(0, 0.0F, 0.0F);
  point(3, 1.0F, 1.0F);
  picture(0);
  item(GRIP_ITEM_SETTING, 4, 0);
  ASSERT_EQ(rec().drawn.size(), 2U);
  EXPECT_EQ(rec().drawn[1].what, "page");
  // S = min(1200, 1700): the unit square's far corner at 1200.5.
  ASSERT_EQ(rec().drawn[0].what, "line");
  EXPECT_EQ(rec().drawn[0].x.back(), 1200);
}

// The device-data request: the integers and reals of each device, from
// the layers' answers (the screen: 1024 x 768 pixels of 320 mm and 255
// colours, a window of 400 x 300; the printer: a page of 1200 x 1700 dots
// of 208 mm and 255 colours).
TEST_F(WindowDriverTest, TheDeviceDataAnswerTheDevicesSizesAndColours) {
  struct Case {
    void (*driver)(int);
    int given;
    std::array<int, 27> integers;
    std::array<double, 6> reals;
  };
  const double screenUnit = 300.0;
  const std::array<Case, 2> cases{{
      {&DRVWIN,
       27,
       {0, 1, 10, 0, 1,    0, 12,           4,  1, 1, 0, 1, 33, 16, 1, 2, 0, 255, 2,
        2, 0, 0,  1, 4095, 0, kGripWindows, 235},
       {400.0 / screenUnit, 1.0, 10000.0, 320.0 * screenUnit / 1023.0 / 1000.0, 1.0 / (screenUnit + 0.1),
        0.1}},
      {&DRVPRT,
       25,
       {0, 0, 10, 0, 0, 0, 0, 4, 1, 1, 1, 0, 33, 16, 1, 3, 0, 255, 2, 2, 0, 0, 1, 4095, 1, -7, -7},
       {1.0, 1700.0 / 1200.0, 10000.0, 0.208, 1.0 / 1200.0, 0.1}},
  }};
  for (const Case& c : cases) {
    driver_ = c.driver;
    open();
    GripItemArea& it = gripState().item;
    for (int i = 1; i <= 27; ++i) it.word(i) = -7;
    GripControlArea& control = gripState().control;
    control.datum(1) = 27;
    control.datum(3) = 6;
    this->control(GRIP_CTL_DEVICE_DATA);
    for (int i = 1; i <= 27; ++i)
      EXPECT_EQ(it.word(i), c.integers[static_cast<std::size_t>(i - 1)])
          << "answer " << i << " of " << c.given;
    for (int i = 1; i <= 6; ++i)
      EXPECT_NEAR(it.real(i), c.reals[static_cast<std::size_t>(i - 1)],
                  1e-6 * c.reals[static_cast<std::size_t>(i - 1)])
          << "real " << i << " of " << c.given;
  }
}

TEST_F(WindowDriverTest, WithoutALayerTheDevicesAnswerAsDummies) {
  gripSetWindowLayer({});
  gripSetPrinterLayer({});
  GripItemArea& it = gripState().item;
  it.word(1) = 0;
  it.length = 1;
  DRVWIN(GRIP_OUTPUT);
  EXPECT_EQ(it.word(1), -1);
  it.word(1) = 0;
  DRVPRT(GRIP_OUTPUT);
  EXPECT_EQ(it.word(1), -1);
}

}  // namespace
}  // namespace kestra
