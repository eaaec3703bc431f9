// PLOCON as a program calls it: the matrix drawn over the page area of axes
// 1 and 2 through the graphics package onto a recording device, its lines on
// the level sets of the function sampled, the labels in gaps of the lines,
// and the arguments it refuses with a warning and an empty drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "graphics/text/text_output.hpp"
#include "graphs/contours/contours.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/frame/surface_entry.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphtest {
namespace {

constexpr float kPlcLow = 0.15F;
constexpr float kPlcHigh = 0.85F;

// x^2 + y^2 on [-1, 1] x [-1, 1], sampled on an n x n grid.
std::vector<float> plcParaboloid(int n) {
  std::vector<float> z(static_cast<std::size_t>(n * n));
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const float x = -1.0F + 2.0F * static_cast<float>(i) / static_cast<float>(n - 1);
      const float y = -1.0F + 2.0F * static_cast<float>(j) / static_cast<float>(n - 1);
      z[static_cast<std::size_t>(i + j * n)] = x * x + y * y;
    }
  }
  return z;
}

// Page to data coordinates of the default page with the data on [-1, 1].
double plcData(float page) { return -1.0 + 2.0 * (page - kPlcLow) / (kPlcHigh - kPlcLow); }

// The drawn lines joined into chains: a segment that does not start where the
// one before ended starts a new chain.
std::vector<std::vector<DrawnLine>> plcChains(const std::vector<DrawnLine>& lines) {
  std::vector<std::vector<DrawnLine>> chains;
  for (const DrawnLine& l : lines) {
    if (chains.empty() || chains.back().back().x1 != l.x0 || chains.back().back().y1 != l.y0)
      chains.emplace_back();
    chains.back().push_back(l);
  }
  return chains;
}

class PlotContoursTest : public GraphTest {
 protected:
  // Sets the surface library up, so that its contour settings can be
  // changed before the call.
  SurfaceContourSettings& settings() {
    SURENT(0);
    GRAEXT();
    return surState().contours;
  }

  std::string reports() {
    std::string all;
    for (const std::string& line : outputLines()) all += line + "\n";
    return all;
  }

  std::vector<float> work = std::vector<float>(20000, 0.0F);
};

// Without labels: every segment drawn lies on the level set x^2 + y^2 = c of
// one of the levels (to the grid's interpolation error), the rings are
// closed chains, the levels are those of the series, and the call leaves the
// routine stack empty.
TEST_F(PlotContoursTest, LinesLieOnTheLevelSets) {
  openPicture();
  settings().labelFormat = 0;
  const int n = 41;
  const std::vector<float> z = plcParaboloid(n);
  PLOCON(z, n, n, 0.1F, 0.9F, 0.2F, 1, work, static_cast<int>(work.size()));
  EXPECT_TRUE(outputLines().empty());
  EXPECT_EQ(graph().frame.depth, 0);
  const std::vector<float> levels{0.1F, 0.3F, 0.5F, 0.7F, 0.9F};
  const auto chains = plcChains(recorder().lines);
  ASSERT_EQ(chains.size(), levels.size());
  const double h = 2.0 / (n - 1);
  for (std::size_t k = 0; k < chains.size(); ++k) {
    const auto& chain = chains[k];
    EXPECT_EQ(chain.front().x0, chain.back().x1);
    EXPECT_EQ(chain.front().y0, chain.back().y1);
    for (const DrawnLine& l : chain) {
      EXPECT_EQ(l.lineType, 1);
      for (double t : {0.0, 0.5, 1.0}) {
        const double x = plcData(static_cast<float>(l.x0 + t * (l.x1 - l.x0)));
        const double y = plcData(static_cast<float>(l.y0 + t * (l.y1 - l.y0)));
        // The crossings on the cell edges err by at most h^2 / 4 (linear
        // interpolation of x^2 along an edge), a chord of at most a cell's
        // diagonal cuts inside the ring by at most h^2 / 2.
        EXPECT_NEAR(x * x + y * y, levels[k], 0.75 * h * h + 1e-4);
      }
    }
  }
}

// Levels outside the values, a flat matrix, missing values everywhere and a
// matrix of NaN draw nothing and say nothing; the routine stack is empty
// after each call.
TEST_F(PlotContoursTest, NothingToDraw) {
  openPicture();
  const int n = 6;
  const std::vector<float> z = plcParaboloid(n);
  struct Case {
    const char* what;
    std::vector<float> z;
    float first, last, step;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases{
      {"levels above the values", z, 3.0F, 5.0F, 1.0F},
      {"levels below the values", z, -5.0F, -1.0F, 1.0F},
      {"flat matrix", std::vector<float>(n * n, 0.5F), 0.0F, 1.0F, 0.25F},
      {"undefined values", std::vector<float>(n * n, 1.0e30F), 0.0F, 1.0F, 0.25F},
      {"NaN values", std::vector<float>(n * n, nan), 0.0F, 1.0F, 0.25F},
      {"infinite values", std::vector<float>(n * n, std::numeric_limits<float>::infinity()), 0.0F, 1.0F,
       0.25F},
      {"NaN levels", z, nan, nan, nan},
  };
  for (const Case& c : cases) {
    recorder().clear();
    PLOCON(c.z, n, n, c.first, c.last, c.step, 1, work, static_cast<int>(work.size()));
    EXPECT_TRUE(recorder().lines.empty()) << c.what;
    EXPECT_TRUE(recorder().texts.empty()) << c.what;
    EXPECT_EQ(graph().frame.depth, 0) << c.what;
  }
  EXPECT_TRUE(outputLines().empty());
}

// The arguments refused with a warning: the routine and argument named, the
// Part's value, nothing drawn, and the program goes on.
TEST_F(PlotContoursTest, RefusedArgumentsAreWarnings) {
  openPicture();
  const std::vector<float> z = plcParaboloid(10);
  struct Case {
    const char* what;
    int nx, ny;
    float first, last, step;
    int nwork;
    std::size_t workSize;
    std::size_t zSize;
    int error, argument, value;
  };
  const std::vector<Case> cases{
      {"one column", 1, 10, 0.1F, 0.9F, 0.2F, 1000, 1000, 100, 73, 2, 1},
      {"one row", 10, 1, 0.1F, 0.9F, 0.2F, 1000, 1000, 100, 73, 3, 1},
      {"last below first", 10, 10, 0.9F, 0.1F, 0.2F, 1000, 1000, 100, 15, 6, 1000},
      {"1000 steps", 10, 10, 0.0F, 1000.0F, 1.0F, 1000, 1000, 100, 15, 6, 1000},
      {"zero step", 10, 10, 0.0F, 1.0F, 0.0F, 1000, 1000, 100, 15, 6, 1000},
      {"work too small", 10, 10, 0.1F, 0.9F, 0.2F, 54, 1000, 100, 71, 9, 54},
      {"work shorter than said", 10, 10, 0.1F, 0.9F, 0.2F, 1000, 500, 100, 71, 9, 500},
      {"matrix shorter than said", 10, 10, 0.1F, 0.9F, 0.2F, 1000, 1000, 99, 71, 1, 99},
  };
  for (const Case& c : cases) {
    recorder().clear();
    const std::size_t before = reports().size();
    std::vector<float> w(c.workSize, 0.0F);
    PLOCON(std::span<const float>(z).first(c.zSize), c.nx, c.ny, c.first, c.last, c.step, 1, w, c.nwork);
    EXPECT_TRUE(recorder().lines.empty()) << c.what;
    const std::string report = reports().substr(before);
    EXPECT_TRUE(
        std::regex_search(report, std::regex(errorBlockPattern(c.error, 2, 740, c.argument, c.value))))
        << c.what << "\n"
        << report;
    EXPECT_EQ(graph().frame.depth, 0) << c.what;
  }
}

// A dimension beyond 1000 is the package's range check, which ends the run.
TEST_F(PlotContoursTest, DimensionBeyond1000EndsTheRun) {
  openPicture();
  const std::vector<float> z(2002, 0.0F);
  EXPECT_EXIT(
      {
        reportsToStandardError();
        PLOCON(z, 1001, 2, 0.0F, 1.0F, 0.5F, 1, work, static_cast<int>(work.size()));
      },
      ::testing::ExitedWithCode(1), errorBlockPattern(11, 3, 740, 2, 1001));
}

// A line longer than the point arrays hold: one warning 71 with the room of
// the arrays, and the ring drawn whole in pieces.
TEST_F(PlotContoursTest, LongLineIsDrawnInPieces) {
  openPicture();
  settings().labelFormat = 0;
  const int n = 41;
  const std::vector<float> z = plcParaboloid(n);
  const ContourWorkLayout layout = contourWorkLayout(n, n, 0);
  const int nwork = layout.xStart + 3 * 10;
  PLOCON(z, n, n, 0.5F, 0.5F, 1.0F, 1, work, nwork);
  EXPECT_TRUE(std::regex_search(reports(), std::regex(errorBlockPattern(71, 2, 740, 9, 10)))) << reports();
  // The ring is drawn around: its segments join into one closed chain.
  const auto chains = plcChains(recorder().lines);
  ASSERT_EQ(chains.size(), 1U);
  EXPECT_EQ(chains[0].front().x0, chains[0].back().x1);
  EXPECT_EQ(chains[0].front().y0, chains[0].back().y1);
  for (const DrawnLine& l : chains[0]) {
    const double x = plcData(l.x1);
    const double y = plcData(l.y1);
    EXPECT_NEAR(x * x + y * y, 0.5, 0.01);
  }
}

// The labels: hardware texts so that they are recorded as texts. Every ring
// long enough gets a label in a gap of its line: the text stands on the
// ring, and no segment of the line comes near the label's middle.
TEST_F(PlotContoursTest, LabelsStandInGapsOfTheLines) {
  openPicture();
  SOFCHA(0);
  CSIZES(0.012F, 0.015F);
  const int n = 41;
  const std::vector<float> z = plcParaboloid(n);
  PLOCON(z, n, n, 0.1F, 0.9F, 0.2F, 1, work, static_cast<int>(work.size()));
  EXPECT_TRUE(outputLines().empty()) << reports();
  const std::vector<float> levels{0.1F, 0.3F, 0.5F, 0.7F, 0.9F};
  ASSERT_EQ(recorder().texts.size(), levels.size());
  // Each level's own format: one decimal for these.
  std::vector<std::string> texts;
  for (const DrawnText& t : recorder().texts) texts.push_back(t.text);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"0.1", "0.3", "0.5", "0.7", "0.9"}));
  // Each ring drawn as one chain broken by its label's gap: two chains that
  // meet at the first point, or one when the label starts there.
  const auto chains = plcChains(recorder().lines);
  EXPECT_GE(chains.size(), levels.size());
  EXPECT_LE(chains.size(), 2 * levels.size());
  for (const DrawnText& t : recorder().texts) {
    // The text starts half its width before the label's middle, on the ring:
    // its start lies within a label's width of the ring of its level.
    const double r = std::hypot(plcData(t.x), plcData(t.y));
    bool onRing = false;
    for (float c : levels) onRing = onRing || std::abs(r - std::sqrt(c)) < 0.15;
    EXPECT_TRUE(onRing) << t.text << " at r = " << r;
  }
}

// A line type of 0 or below draws no lines, only the labels.
TEST_F(PlotContoursTest, LineTypeZeroDrawsOnlyTheLabels) {
  openPicture();
  SOFCHA(0);
  const int n = 41;
  const std::vector<float> z = plcParaboloid(n);
  for (int lineType : {0, -3}) {
    recorder().clear();
    PLOCON(z, n, n, 0.1F, 0.9F, 0.2F, lineType, work, static_cast<int>(work.size()));
    EXPECT_TRUE(recorder().lines.empty()) << lineType;
    EXPECT_EQ(recorder().texts.size(), 5U) << lineType;
  }
  EXPECT_TRUE(outputLines().empty());
}

// A framed label: its box is a closed rectangle around the text, as wide as
// the text plus two horizontal margins of half a character width, as high as
// a character plus two vertical margins of a quarter character width,
// centred on the line.
TEST_F(PlotContoursTest, FramedLabelBox) {
  openPicture();
  SOFCHA(0);
  const float cw = 0.012F;
  const float ch = 0.015F;
  CSIZES(cw, ch);
  settings().labelFrameColour = -1;
  const int n = 41;
  const std::vector<float> z = plcParaboloid(n);
  PLOCON(z, n, n, 0.5F, 0.5F, 1.0F, 1, work, static_cast<int>(work.size()));
  ASSERT_EQ(recorder().texts.size(), 1U);
  float extent = 0;
  int lines = 0;
  DATCXC("0.5", extent, lines);
  // The frame: four segments, each as long as a side of the box.
  std::vector<DrawnLine> frame;
  for (const auto& chain : plcChains(recorder().lines)) {
    if (chain.size() == 4 && chain.front().x0 == chain.back().x1 && chain.front().y0 == chain.back().y1) {
      frame = chain;
    }
  }
  ASSERT_EQ(frame.size(), 4U);
  auto side = [&](int k) {
    const DrawnLine& l = frame[static_cast<std::size_t>(k)];
    return std::hypot(l.x1 - l.x0, l.y1 - l.y0);
  };
  EXPECT_NEAR(side(0), extent + cw, 1e-5);
  EXPECT_NEAR(side(2), extent + cw, 1e-5);
  EXPECT_NEAR(side(1), ch + 0.5F * cw, 1e-5);
  EXPECT_NEAR(side(3), ch + 0.5F * cw, 1e-5);
  // Its middle lies on the ring (a chord of it, within the sagitta).
  float mx = 0;
  float my = 0;
  for (const DrawnLine& l : frame) {
    mx += 0.25F * l.x0;
    my += 0.25F * l.y0;
  }
  EXPECT_NEAR(std::hypot(plcData(mx), plcData(my)), std::sqrt(0.5), 0.01);
}

// With the label boxes made blanking areas, each label's box is stored as an
// area of its four corners around the label's text.
TEST_F(PlotContoursTest, LabelBoxesBecomeBlankingAreas) {
  openPicture();
  SOFCHA(0);
  settings().blankLabelBoxes = true;
  const int n = 41;
  const std::vector<float> z = plcParaboloid(n);
  PLOCON(z, n, n, 0.1F, 0.9F, 0.2F, 1, work, static_cast<int>(work.size()));
  const GraphBlanking& b = graph().blanking;
  ASSERT_EQ(b.areaCount, static_cast<int>(recorder().texts.size()));
  ASSERT_EQ(b.areaCount, 5);
  for (int k = 0; k < b.areaCount; ++k) {
    EXPECT_EQ(b.count[static_cast<std::size_t>(k)], 4);
    // The box's middle lies on a ring.
    const int first = b.first[static_cast<std::size_t>(k)] + 1;  // after the bounding box
    float mx = 0;
    float my = 0;
    for (int p = 0; p < 4; ++p) {
      mx += 0.25F * b.x[static_cast<std::size_t>(first + p)];
      my += 0.25F * b.y[static_cast<std::size_t>(first + p)];
    }
    const double r = std::hypot(plcData(mx), plcData(my));
    bool onRing = false;
    for (float c : {0.1F, 0.3F, 0.5F, 0.7F, 0.9F}) onRing = onRing || std::abs(r - std::sqrt(c)) < 0.02;
    EXPECT_TRUE(onRing) << r;
  }
}

// The label place: the chord of one label width must run at least 0.95 of
// the line between its ends, so a label is not put across a sharp corner.
TEST(ContourLabelPlaceTest, ChordRuleAvoidsCorners) {
  // A right angle at (1, 0): (0, 0) -> (1, 0) -> (1, 1), with a label of
  // width 0.5.
  const std::vector<float> x{0.0F, 0.25F, 0.5F, 0.75F, 1.0F, 1.0F, 1.0F, 1.0F, 1.0F};
  const std::vector<float> y{0.0F, 0.0F, 0.0F, 0.0F, 0.0F, 0.25F, 0.5F, 0.75F, 1.0F};
  std::vector<float> length(x.size());
  for (std::size_t k = 1; k < x.size(); ++k) length[k] = length[k - 1] + 0.25F;
  auto always = [](const ContourLabelPlace&) { return true; };
  const int n = static_cast<int>(x.size());
  // From the start: the label fits on the first leg.
  ContourLabelPlace p = contourLabelPlace(x, y, length, n, 0, 0.0F, 0.5F, always);
  EXPECT_EQ(p.from, 0);
  EXPECT_FLOAT_EQ(p.endX, 0.5F);
  EXPECT_FLOAT_EQ(p.endY, 0.0F);
  // From 0.6 on, every chord of 0.5 would cut the corner until the second leg.
  p = contourLabelPlace(x, y, length, n, 0, 0.6F, 0.5F, always);
  EXPECT_EQ(p.from, 4);
  EXPECT_FLOAT_EQ(p.endX, 1.0F);
  EXPECT_FLOAT_EQ(p.endY, 0.5F);
  // The end is found by stepping its segment in fifths: a label of 0.3 from
  // the start ends at 0.3 (0.25 + 0.05, the first fifth past the width).
  p = contourLabelPlace(x, y, length, n, 0, 0.0F, 0.3F, always);
  EXPECT_EQ(p.segment, 1);
  EXPECT_FLOAT_EQ(p.endX, 0.3F);
  // No room left on the line, or the place refused everywhere.
  EXPECT_EQ(contourLabelPlace(x, y, length, n, 0, 1.8F, 0.5F, always).from, -1);
  EXPECT_EQ(
      contourLabelPlace(x, y, length, n, 0, 0.0F, 0.5F, [](const ContourLabelPlace&) { return false; }).from,
      -1);
}

}  // namespace
}  // namespace kestra::graphtest
