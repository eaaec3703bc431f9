// Pie charts of a GRAPH display: the pie curve's definition, the grid of
// cells the pies stand in (checked by where the pies end up: inside the
// area, apart, every row centred), the pie options and segments drawn, and
// the pies that cannot be drawn, on the recording screen device.
#include "plots/pies/pies.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "graphs/frame/graph_state.hpp"
#include "plots/displays/displays.hpp"
#include "plots/displays/drawings.hpp"
#include "plots/graph_data/code_tables.hpp"
#include "plots/graph_data/graph_options.hpp"
#include "plots/graph_data/graph_support.hpp"
#include "plots/graph_data/value_store.hpp"
#include "plots/state/options.hpp"
#include "plots/tests/plots_screen_fixture.hpp"

namespace kestra {
namespace {

// The pie area of the tests (window units).
constexpr float kPieLeft = 0.1F;
constexpr float kPieRight = 0.9F;
constexpr float kPieTop = 0.9F;
constexpr float kPieBottom = 0.1F;

// Where DEFPIE put one pie.
struct PiePlace {
  float x, y, r;
};

class PiesTest : public plotstest::PlotsScreenFixture {
 protected:
  void SetUp() override {
    PlotsScreenFixture::SetUp();
    int status = -9;
    DWNDIS("GRAPH", "Pies", status);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    int status = 0;
    if (pictor().words.DRWTYP > 0) DWEDIS(status);
    if (pictor().words.DRWTYP == 0) DWEDRW(status);
    PlotsScreenFixture::TearDown();
  }
  // Begins the drawing of the display; the options and curves set before
  // (on the selected display) stay.
  void begin() {
    int status = -9;
    DWBDRW(status);
    ASSERT_EQ(status, 0) << messages();
    DWBDIS("GRAPH", "Pies", status);
    ASSERT_EQ(status, 0) << messages();
    recorder().clear();
    clearLines();
  }
  void select() {
    int status = -9;
    DWSDIS("GRAPH", "Pies", status);
    ASSERT_EQ(status, 0);
  }
  PictorGraphData& pies() { return pictor().graph(2); }
  // DWDPIE; the curve number (status checked).
  int pie(std::vector<float> values, std::vector<std::string> labels = {}, std::string_view legend = "",
          int expected = 0) {
    int idv = 0;
    int idl = 0;
    int curve = 0;
    int status = -9;
    DWDPIE(values, labels, legend, idv, idl, curve, status);
    EXPECT_EQ(status, expected) << messages();
    return curve;
  }
  // DWWPIE of CURVE over the test area; its status, and where the pie went.
  int draw(int curve, PiePlace* place = nullptr) {
    int status = -9;
    DWWPIE(curve, kPieLeft, kPieRight, kPieTop, kPieBottom, status);
    const GraphPieState& state = graphState().pie;
    if (place != nullptr) *place = {state.centreX, state.centreY, state.radius};
    return status;
  }
  // The angles (degrees, 0..180) of the lines drawn, rounded to whole degrees.
  std::map<int, int> lineAngles() {
    std::map<int, int> angles;
    for (const auto& l : recorder().lines) {
      const float dx = l.x1 - l.x0;
      const float dy = l.y1 - l.y0;
      if (std::hypot(dx, dy) < 1e-4F) continue;
      double a = std::atan2(dy, dx) * 180.0 / M_PI;
      if (a < 0) a += 180.0;
      ++angles[static_cast<int>(std::lround(a)) % 180];
    }
    return angles;
  }
};

TEST_F(PiesTest, APieCurveHoldsItsValuesAndLabelsAndStandsInTheDisplayAsAPie) {
  select();
  pictor().drawing.PIEFIL = 1;
  int idv = 0;
  int idl = 0;
  int curve = 0;
  int status = -9;
  const std::vector<std::string> labels{"Alpha", "Beta", "Gamma long"};
  DWDPIE(std::vector<float>{1, 2, 3}, labels, "factors", idv, idl, curve, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(curve, 1);
  EXPECT_EQ(pictor().curves.CRVVEC[0], (std::array<int, 5>{idv, -1, -1, idl, -1}));
  EXPECT_EQ(pictor().curves.CRVLEG[0], "factors");
  EXPECT_EQ(DWWVLN(idl), 3);
  std::vector<std::string> got(3);
  int count = 3;
  DWWVGT(idl, 1, count, got, 10, status);
  EXPECT_EQ(status, 0);  // stored at the width of the longest label
  EXPECT_EQ(got[1], "Beta      ");
  EXPECT_EQ(pies().GCKIND[0], PICTOR_PIE2D);
  EXPECT_EQ(pies().GCFIL[0], PICTOR_FILL_HATCHED);

  // Without labels there is no label vector.
  DWDPIE(std::vector<float>{4}, {}, "", idv, idl, curve, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(idl, -1);
  EXPECT_EQ(pictor().curves.CRVVEC[1][3], -1);

  // No values: nothing. One label too many: reported, nothing stored.
  const int items = pictor().values.VSCNT;
  DWDPIE({}, labels, "", idv, idl, curve, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(curve, -1);
  DWDPIE(std::vector<float>{1, 2}, labels, "", idv, idl, curve, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(idv, -1);
  EXPECT_TRUE(said("DWDPIE called with illegal value of NLAB. NLAB must be = 0 or = NVAL. NVAL is 2"))
      << messages();
  EXPECT_EQ(pictor().values.VSCNT, items);
  EXPECT_EQ(pies().GNCRV, 2);
}

TEST_F(PiesTest, PiesFillTheirGridInsideTheAreaApartAndWithEveryRowCentred) {
  const float middle = (kPieLeft + kPieRight) / 2;
  for (int np = 1; np <= 16; ++np) {
    SCOPED_TRACE(np);
    select();
    int status = -9;
    DWIDIS("GRAPH", "Pies", status);
    std::vector<int> curves;
    for (int i = 0; i < np; ++i) curves.push_back(pie({1, 2}));
    begin();
    std::vector<PiePlace> places(static_cast<std::size_t>(np));
    for (int i = 0; i < np; ++i)
      ASSERT_EQ(draw(curves[static_cast<std::size_t>(i)], &places[static_cast<std::size_t>(i)]), 0);
    // Rows of pies by their centres' heights: each row's centres average to
    // the middle of the area.
    std::map<int, std::vector<float>> rows;
    for (const PiePlace& p : places) {
      EXPECT_GE(p.x - p.r, kPieLeft - 1e-5F);
      EXPECT_LE(p.x + p.r, kPieRight + 1e-5F);
      EXPECT_GE(p.y - p.r, kPieBottom - 1e-5F);
      EXPECT_LE(p.y + p.r, kPieTop + 1e-5F);
      rows[static_cast<int>(std::lround(p.y * 1000))].push_back(p.x);
    }
    for (const auto& [y, xs] : rows) {
      float sum = 0;
      for (float x : xs) sum += x;
      EXPECT_NEAR(sum / static_cast<float>(xs.size()), middle, 1e-5F) << "row at " << y;
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
      for (std::size_t j = i + 1; j < places.size(); ++j) {
        const float d = std::hypot(places[i].x - places[j].x, places[i].y - places[j].y);
        EXPECT_GT(d, places[i].r + places[j].r) << i << " " << j;
      }
    }
    // Reading order: left to right, then top to bottom.
    for (std::size_t i = 1; i < places.size(); ++i) {
      EXPECT_TRUE(places[i].y < places[i - 1].y - 1e-5F || places[i].x > places[i - 1].x) << i;
    }
    // The radius: 0.75 of half the smaller cell side for one column, 0.1 less
    // for each further column up to three.
    const std::map<int, std::array<int, 2>> grids{{1, {1, 1}},  {2, {2, 1}},  {3, {2, 2}},  {4, {2, 2}},
                                                  {5, {3, 2}},  {6, {3, 2}},  {7, {3, 3}},  {8, {3, 3}},
                                                  {9, {3, 3}},  {10, {3, 4}}, {11, {3, 4}}, {12, {3, 4}},
                                                  {13, {4, 4}}, {14, {4, 4}}, {15, {4, 4}}, {16, {4, 4}}};
    const auto [columns, rowCount] = grids.at(np);
    EXPECT_EQ(static_cast<int>(rows.size()), (np + columns - 1) / columns);
    const float side = std::min((kPieRight - kPieLeft) / static_cast<float>(columns),
                                (kPieTop - kPieBottom) / static_cast<float>(rowCount));
    const float factor = 0.75F - 0.1F * static_cast<float>(std::min(columns - 1, 3));
    EXPECT_NEAR(places[0].r, factor * side / 2, 1e-6F);
    int end = 0;
    DWEDIS(end);
    DWEDRW(end);
    DWKCUR(-1);
    DWKDAT(-1);
  }
}

TEST_F(PiesTest, OnePieFillsItsCellAndTheTenthOfTenStandsInTheMiddle) {
  select();
  std::vector<int> curves;
  for (int i = 0; i < 10; ++i) curves.push_back(pie({1}));
  begin();
  PiePlace first{};
  ASSERT_EQ(draw(curves[0], &first), 0);
  // Ten pies: 3 columns of 4 rows; the factor 0.55.
  EXPECT_NEAR(first.r, 0.55F * std::min(0.8F / 3, 0.8F / 4) / 2, 1e-6F);
  PiePlace tenth{};
  ASSERT_EQ(draw(curves[9], &tenth), 0);
  EXPECT_NEAR(tenth.x, 0.5F, 1e-6F);
  EXPECT_NEAR(tenth.y, first.y - 3 * 0.2F, 1e-5F);

  // A pie alone: radius 0.375 of the smaller side, centred horizontally.
  pies().GNCRV = 1;
  PiePlace alone{};
  ASSERT_EQ(draw(curves[0], &alone), 0);
  EXPECT_NEAR(alone.r, 0.375F * 0.8F, 1e-6F);
  EXPECT_NEAR(alone.x, 0.5F, 1e-6F);
}

}  // namespace
}  // namespace kestra
