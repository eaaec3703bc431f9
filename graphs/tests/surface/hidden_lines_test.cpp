// Hidden-line drawing of the surface library: a peak in front of a ridge,
// whose visibility make_surface_references.py works out by casting sight
// lines over the bilinear surface in Python, drawn by PLOMA3 and M3LIN and
// checked point by point (the visibility codes) and as drawn lines (hidden
// points not drawn, visible ones drawn); the side modes; missing values;
// the work map; and the matrices PLOMA3 refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "graphics/geometry/matrix4.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphs/frame/graph_state.hpp"
#include "graphs/surface/hidden_lines.hpp"
#include "graphs/surface/surface_plot.hpp"
#include "graphs/surface/surface_view.hpp"
#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphtest {
namespace {

#include "graphs/tests/surface/data/surface_visibility_references.inc"

struct SamplePoint {
  float x, y, z;
};
struct VisibilityView {
  float a1, a2, f;
  const char* codes;
};

const float kPeakZ[] = {SURFACE_Z_VALUES};
const SamplePoint kSamples[] = {SURFACE_POINTS};
const VisibilityView kViews[] = {
    {SURFACE_VISIBILITY_PARALLEL}, {SURFACE_VISIBILITY_PERSPECTIVE}, {SURFACE_VISIBILITY_BELOW}};
const std::array<float, 6> kStraightLines[] = {SURFACE_LINES};
constexpr int kPeakN = 25;
constexpr std::size_t kSampleCount = sizeof(kSamples) / sizeof(kSamples[0]);

// A line drawn, in window coordinates with their depth.
struct Segment3 {
  std::array<float, 3> a, b;
};

// A driver that keeps the three coordinates of every point item.
struct DepthRecorder {
  std::vector<Segment3> segments;
  std::array<float, 3> position{0, 0, 0};

  static DepthRecorder& instance() {
    static DepthRecorder recorder;
    return recorder;
  }
  static void drive(int operation) {
    // The device's answers to the control requests are the graph tests'.
    if (operation != GRIP_OUTPUT) {
      GraphRecorder::drive(operation);
      return;
    }
    GRIPSTATE& s = gripState();
    const std::int32_t word = s.item.word(1);
    if ((word & 15) != GRIP_ITEM_POINT) return;
    const int cls = (word >> 4) & 15;
    const std::array<float, 3> p{std::bit_cast<float>(s.item.word(2)), std::bit_cast<float>(s.item.word(3)),
                                 std::bit_cast<float>(s.item.word(4))};
    DepthRecorder& self = instance();
    if (cls == 3) self.segments.push_back({self.position, p});
    if (cls == 1 || cls == 3) self.position = p;
  }
};

class HiddenLinesTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    gripSetDriver(gripDeviceNumber(kScreenCode), &DepthRecorder::drive);
    DepthRecorder::instance() = DepthRecorder{};
  }

  // The segments drawn so far in model coordinates, through the inverse of
  // the 3-D plot transformation; the record is emptied.
  std::vector<Segment3> drawnInModel() {
    GripMatrix inverse = surState().transform.plot;
    int status = 0;
    INVMAT(inverse, status);
    EXPECT_EQ(status, 0);
    auto back = [&](const std::array<float, 3>& w) {
      std::array<float, 4> p{w[0], w[1], w[2], 1.0F};
      VECMAT(p, inverse, p);
      return std::array<float, 3>{p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    };
    std::vector<Segment3> out;
    for (const Segment3& s : DepthRecorder::instance().segments) out.push_back({back(s.a), back(s.b)});
    DepthRecorder::instance().segments.clear();
    return out;
  }

  // The peak and ridge drawn from a view of the reference table.
  void drawPeak(const VisibilityView& v) {
    NITDEV(kScreenCode);
    BGNPIC(1);
    VUAND(v.a1, v.a2, v.f);
    work.assign(static_cast<std::size_t>(surfaceWorkLength(kPeakN, kPeakN)), 0);
    PLOMA3(kPeakZ, kPeakN, kPeakN, -1.0F, 1.0F, -1.0F, 1.0F, work);
  }

  std::vector<std::int32_t> work;
};

double distanceToSegment(const SamplePoint& p, const Segment3& s) {
  std::array<double, 3> d{};
  std::array<double, 3> w{};
  const std::array<double, 3> q{p.x, p.y, p.z};
  double dd = 0;
  double wd = 0;
  for (int k = 0; k < 3; ++k) {
    d[k] = static_cast<double>(s.b[k]) - s.a[k];
    w[k] = q[k] - s.a[k];
    dd += d[k] * d[k];
    wd += w[k] * d[k];
  }
  const double t = dd > 0 ? std::clamp(wd / dd, 0.0, 1.0) : 0.0;
  double r = 0;
  for (int k = 0; k < 3; ++k) r += (w[k] - t * d[k]) * (w[k] - t * d[k]);
  return std::sqrt(r);
}

bool covered(const SamplePoint& p, const std::vector<Segment3>& drawn) {
  return std::any_of(drawn.begin(), drawn.end(),
                     [&](const Segment3& s) { return distanceToSegment(p, s) < 2e-3; });
}

TEST_F(HiddenLinesTest, VisibilityCodesAgreeWithRayCasting) {
  for (const VisibilityView& v : kViews) {
    GRIPRST();
    drawPeak(v);
    // The reference's box: z from the nice limits 0 and 1 of the values.
    EXPECT_EQ(graph().axes.lower[2], 0.0F);
    EXPECT_FLOAT_EQ(graph().axes.upper[2], 1.0F);
    int decided = 0;
    int hidden = 0;
    for (std::size_t k = 0; k < kSampleCount; ++k) {
      const char expected = v.codes[k];
      if (expected == 'u') continue;
      ++decided;
      if (expected == '0') ++hidden;
      int code = -1;
      M3VISI(kPeakZ, kPeakN, kSamples[k].x, kSamples[k].y, kSamples[k].z, code);
      EXPECT_EQ(code, expected - '0') << "view " << v.a1 << " " << v.a2 << " " << v.f << " point "
                                      << kSamples[k].x << " " << kSamples[k].y << " " << kSamples[k].z;
    }
    // Enough of either kind that the comparison means something.
    EXPECT_GT(hidden, 500);
    EXPECT_GT(decided - hidden, 3000);
  }
}

TEST_F(HiddenLinesTest, HiddenPartsOfTheSurfaceLinesAreNotDrawn) {
  for (const VisibilityView& v : kViews) {
    GRIPRST();
    drawPeak(v);
    const std::vector<Segment3> drawn = drawnInModel();
    int missing = 0;
    int extra = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(SURFACE_GRID_POINTS); ++k) {
      const char expected = v.codes[k];
      if (expected == 'u') continue;
      const bool isDrawn = covered(kSamples[k], drawn);
      if (expected == '0' && isDrawn) ++extra;
      // A point seen from underneath through the open edge of the grid
      // lies on a step whose end on the edge has code 1 (its sight line
      // leaves the grid at once): the step is drawn by its end codes.
      const SamplePoint& p = kSamples[k];
      const float step = 2.0F / static_cast<float>(kPeakN - 1);
      const bool edgeStep = std::fabs(p.x) > 1.0F - step || std::fabs(p.y) > 1.0F - step;
      if (expected != '0' && !isDrawn && !(expected == '2' && edgeStep)) ++missing;
    }
    EXPECT_EQ(extra, 0) << "hidden points drawn, view " << v.a1 << " " << v.a2 << " " << v.f;
    EXPECT_EQ(missing, 0) << "visible points left out, view " << v.a1 << " " << v.a2 << " " << v.f;
  }
}

TEST_F(HiddenLinesTest, LinesOverTheSurfaceAreCutWhereTheyPassBehindIt) {
  for (const VisibilityView& v : kViews) {
    GRIPRST();
    drawPeak(v);
    DepthRecorder::instance().segments.clear();
    BGNTRN();
    M3TRN();
    for (const std::array<float, 6>& line : kStraightLines) {
      M3LIN(line[0], line[1], line[2], 0, kPeakZ, kPeakN, work);
      M3LIN(line[3], line[4], line[5], 1, kPeakZ, kPeakN, work);
    }
    ENDTRN();
    EXPECT_EQ(graph().frame.depth, 0);
    const std::vector<Segment3> drawn = drawnInModel();
    int hidden = 0;
    int visible = 0;
    for (std::size_t k = SURFACE_GRID_POINTS; k < kSampleCount; ++k) {
      const char expected = v.codes[k];
      if (expected == 'u') continue;
      const bool isDrawn = covered(kSamples[k], drawn);
      if (expected == '0') {
        ++hidden;
        EXPECT_FALSE(isDrawn) << kSamples[k].x << " " << kSamples[k].y << " " << kSamples[k].z;
      } else {
        ++visible;
        EXPECT_TRUE(isDrawn) << kSamples[k].x << " " << kSamples[k].y << " " << kSamples[k].z;
      }
    }
    EXPECT_GT(hidden, 50);
    EXPECT_GT(visible, 200);
  }
}

TEST_F(HiddenLinesTest, SideModesOfAPlaneSeenFromBelowAndAbove) {
  // A tilted plane, 5 x 5: seen from below every inner point has code 2.
  std::array<float, 25> z{};
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 5; ++i) z[static_cast<std::size_t>(i + 5 * j)] = 0.25F * static_cast<float>(i + j);
  }
  struct Case {
    float elevation;
    int sideMode;
    double length;
  };
  // The two edges of the grid toward the eye (y = 0 and x = 4) have code 1
  // from either side: their sight lines leave the grid at once.
  const double full = 40.0 * std::sqrt(1.0625);
  const double edges = 8.0 * std::sqrt(1.0625);
  const Case cases[] = {{-30, 0, full}, {-30, 1, edges}, {-30, 2, full - edges}, {-30, -1, full},
                        {30, 0, full},  {30, 1, full},   {30, 2, 0.0},           {30, -1, full}};
  for (const Case& c : cases) {
    GRIPRST();
    NITDEV(kScreenCode);
    BGNPIC(1);
    VUAND(30.0F, c.elevation, 0.0F);
    surState().lines.sideMode = c.sideMode;
    std::array<std::int32_t, 2> map{};
    PLOMA3(z, 5, 5, 0.0F, 4.0F, 0.0F, 4.0F, map);
    EXPECT_EQ(surState().lines.hiddenLines, c.sideMode != -1);
    const std::vector<Segment3> drawn = drawnInModel();
    double length = 0;
    for (const Segment3& s : drawn) {
      length += std::hypot(s.b[0] - s.a[0], s.b[1] - s.a[1], s.b[2] - s.a[2]);
    }
    // Grid steps of length sqrt(1 + 0.25^2), less a thousandth of a step
    // where the code changes (the bisection's last interval).
    EXPECT_NEAR(length, c.length, 0.05) << c.elevation << " side mode " << c.sideMode;
  }
}

TEST_F(HiddenLinesTest, MissingValuesDropToTheLowerDrawingLimit) {
  // A plane rising along x with a hole of missing values (undefined, NaN,
  // infinite) at rows 5..6 and columns 5..6.
  constexpr int n = 9;
  std::array<float, n * n> z{};
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) z[static_cast<std::size_t>(i + n * j)] = 1.0F + 0.1F * static_cast<float>(i);
  }
  z[4 + n * 4] = 1.0e30F;
  z[5 + n * 4] = std::numeric_limits<float>::quiet_NaN();
  z[4 + n * 5] = std::numeric_limits<float>::infinity();
  z[5 + n * 5] = -std::numeric_limits<float>::infinity();
  NITDEV(kScreenCode);
  BGNPIC(1);
  std::vector<std::int32_t> map(static_cast<std::size_t>(surfaceWorkLength(n, n)));
  PLOMA3(z, n, n, 0.0F, 8.0F, 0.0F, 8.0F, map);
  // The z range from the defined values only: 1.0 .. 1.8 in steps of 0.2.
  EXPECT_FLOAT_EQ(graph().axes.lower[2], 1.0F);
  EXPECT_FLOAT_EQ(graph().axes.upper[2], 1.8F);
  EXPECT_FLOAT_EQ(surState().matrix.lowerLimit, 1.0F);
  const std::vector<Segment3> drawn = drawnInModel();
  ASSERT_FALSE(drawn.empty());
  bool drop = false;
  bool floor = false;
  for (const Segment3& s : drawn) {
    for (const std::array<float, 3>& p : {s.a, s.b}) {
      EXPECT_TRUE(std::isfinite(p[2]));
      EXPECT_GE(p[2], 1.0F - 1e-3F);
      EXPECT_LE(p[2], 1.8F + 1e-3F);
    }
    const bool vertical = std::fabs(s.b[0] - s.a[0]) < 1e-3F && std::fabs(s.b[1] - s.a[1]) < 1e-3F;
    // The edge of the hole at x = 3 (values 1.3) drops to 1.0.
    if (vertical && std::fabs(s.a[0] - 3.0F) < 1e-3F && std::fabs(s.b[2] - s.a[2]) > 0.1F) drop = true;
    // Across the hole the line runs at the lower drawing limit.
    const float xm = (s.a[0] + s.b[0]) / 2;
    const float ym = (s.a[1] + s.b[1]) / 2;
    if (xm > 3.5F && xm < 5.5F && ym > 3.5F && ym < 5.5F && std::fabs(s.a[2] - 1.0F) < 1e-3F &&
        std::fabs(s.b[2] - 1.0F) < 1e-3F) {
      floor = true;
    }
  }
  EXPECT_TRUE(drop);
  EXPECT_TRUE(floor);
}

TEST_F(HiddenLinesTest, FloorBehindARidgeReappearsWithinAThousandthOfAStep) {
  // A flat floor over [0, 10]^2 with a ridge of height 2 along y = 5 (one
  // grid step wide on either side), seen from -y at an elevation of 30
  // degrees, parallel: the back slope and the floor up to y = 6 + ... are
  // hidden while the sight line at the crest (y = 5) is below 2, that is
  // up to y = 5 + 2 / tan 30 = 8.4641; beyond it the floor is seen again.
  constexpr int n = 11;
  std::array<float, n * n> z{};
  for (int i = 0; i < n; ++i) z[static_cast<std::size_t>(i + n * 5)] = 2.0F;
  NITDEV(kScreenCode);
  BGNPIC(1);
  VUAND(0.0F, 30.0F, 0.0F);
  std::vector<std::int32_t> map(static_cast<std::size_t>(surfaceWorkLength(n, n)));
  PLOMA3(z, n, n, 0.0F, 10.0F, 0.0F, 10.0F, map);
  const double reappear = 5.0 + 2.0 / std::tan(30.0 * 3.14159265358979 / 180.0);
  const std::vector<Segment3> drawn = drawnInModel();
  for (const float x : {0.0F, 3.0F, 10.0F}) {
    // The drawn parts of the line of constant x, as y intervals.
    double crestEnd = -1;
    double floorStart = 99;
    for (const Segment3& s : drawn) {
      if (std::fabs(s.a[0] - x) > 1e-3F || std::fabs(s.b[0] - x) > 1e-3F) continue;
      const double y0 = std::min(s.a[1], s.b[1]);
      const double y1 = std::max(s.a[1], s.b[1]);
      if (y1 <= 5.0 + 1e-3) crestEnd = std::max(crestEnd, y1);
      if (y1 > 5.0 + 1e-3) floorStart = std::min(floorStart, y0);
    }
    EXPECT_NEAR(crestEnd, 5.0, 1e-3) << x;
    // A grid step is 1: 2^-10 of it, plus the visibility tolerance.
    EXPECT_NEAR(floorStart, reappear, 1.5e-3) << x;
  }
}

TEST_F(HiddenLinesTest, GridPointsTakeTheirCodeFromTheWorkMap) {
  drawPeak(kViews[0]);
  // Grid point (13, 3): x = 0, y = -5/6, on the floor in front, visible
  // from above.
  const float x = 0.0F;
  const float y = -1.0F + 2.0F * 2.0F / 24.0F;
  const float zv = kPeakZ[12 + kPeakN * 2];
  int code = -1;
  M3VISI(kPeakZ, kPeakN, x, y, zv, code);
  ASSERT_EQ(code, kSurfaceAbove);
  EXPECT_EQ(M3GBIT(work, 13, 3), kSurfaceAbove);
  BGNTRN();
  M3TRN();
  // A map that says otherwise is believed at the matrix's own height; off
  // the grid point, or on the wrong side of the value for the code stored,
  // the code is worked out.
  M3PBIT(work, 13, 3, kSurfaceHidden);
  M3HSEG(kPeakZ, kPeakN, work, x, y, zv, 13, 3, 0);
  EXPECT_EQ(surState().lineState.previousCode, kSurfaceHidden);
  M3HSEG(kPeakZ, kPeakN, work, x, y, zv, 0, 0, 0);
  EXPECT_EQ(surState().lineState.previousCode, kSurfaceAbove);
  M3HSEG(kPeakZ, kPeakN, work, x, y, zv + 0.1F, 13, 3, 0);
  EXPECT_EQ(surState().lineState.previousCode, kSurfaceAbove);
  // Below the value a stored 2 fits and is believed; the walk would say
  // hidden there (the sight line comes out of the floor further on).
  M3VISI(kPeakZ, kPeakN, x, y, zv - 0.1F, code);
  EXPECT_EQ(code, kSurfaceHidden);
  M3PBIT(work, 13, 3, kSurfaceBelow);
  M3HSEG(kPeakZ, kPeakN, work, x, y, zv - 0.1F, 13, 3, 0);
  EXPECT_EQ(surState().lineState.previousCode, kSurfaceBelow);
  ENDTRN();
}

TEST_F(HiddenLinesTest, VersionRecord) {
  // The caller's fields, by their declared widths.
  std::string name(7, ' ');
  std::string description(40, ' ');
  std::string version(6, ' ');
  std::string compiler(4, ' ');
  std::string remark(4, ' ');
  std::string date(11, ' ');
  VRGRIPSUR(name, description, version, compiler, remark, date);
  EXPECT_EQ(name, "GRIPSUR");
  EXPECT_EQ(version, "1.3-02");
  EXPECT_EQ(date, " 8-NOV-2010");
  EXPECT_NE(description, std::string(40, ' '));
  EXPECT_EQ(compiler, std::string(4, ' '));
}

TEST_F(HiddenLinesTest, WallFlagsCloseTheBoxBelowTheSurface) {
  // A level surface at 0.5 over [0, 1]^2 in a box from z 0 to 1, the eye far
  // along +x and a little up. A point on the wall x = 0 below the surface
  // looks out under it: seen from underneath through the open side x = 1,
  // hidden when that side is a wall from the box floor up.
  SurfaceGrid grid;
  grid.xmin = 0;
  grid.xmax = 1;
  grid.ymin = 0;
  grid.ymax = 1;
  grid.dx = 0.25F;
  grid.dy = 0.25F;
  grid.lastRow = 5;
  grid.lastColumn = 5;
  grid.rows = 5;
  grid.eye = {0.0F, 1.0F, 0.0F, 0.2F};
  const std::vector<float> z(25, 0.5F);
  for (const bool wall : {false, true}) {
    grid.wallX = wall;
    EXPECT_EQ(surfaceVisibility(grid, z, 5, 0.0F, 0.5F, 0.25F), wall ? kSurfaceHidden : kSurfaceBelow);
    // Above the surface the walls change nothing.
    EXPECT_EQ(surfaceVisibility(grid, z, 5, 0.0F, 0.5F, 0.75F), kSurfaceAbove);
  }
  // The wall across y does not close the side x = 1.
  grid.wallX = false;
  grid.wallY = true;
  EXPECT_EQ(surfaceVisibility(grid, z, 5, 0.0F, 0.5F, 0.25F), kSurfaceBelow);
}

TEST_F(HiddenLinesTest, WorkMapKeepsTwoBitsPerPoint) {
  SurfaceGrid grid;
  grid.firstRow = 1;
  grid.lastRow = 7;
  grid.firstColumn = 1;
  grid.lastColumn = 5;
  grid.rows = 7;
  std::vector<std::int32_t> map(static_cast<std::size_t>(surfaceWorkLength(7, 5)), 0);
  ASSERT_EQ(map.size(), 3U);
  for (int j = 1; j <= 5; ++j) {
    for (int i = 1; i <= 7; ++i) surfaceMapStore(grid, map, i, j, (i * 3 + j) % 3);
  }
  // A second store replaces the two bits and nothing beside them.
  surfaceMapStore(grid, map, 4, 3, 2);
  surfaceMapStore(grid, map, 4, 3, 1);
  for (int j = 1; j <= 5; ++j) {
    for (int i = 1; i <= 7; ++i) {
      const int expected = i == 4 && j == 3 ? 1 : (i * 3 + j) % 3;
      EXPECT_EQ(surfaceMapCode(grid, map, i, j), expected) << i << " " << j;
    }
  }
  // Point (7, 5) is point 34 of the map: word 2, bits 4 and 5.
  EXPECT_EQ((static_cast<std::uint32_t>(map[2]) >> 4) & 3U, static_cast<std::uint32_t>((21 + 5) % 3));
  // Points outside the grid or the map are neither read nor written.
  EXPECT_EQ(surfaceMapCode(grid, map, 0, 1), 0);
  EXPECT_EQ(surfaceMapCode(grid, map, 8, 5), 0);
  grid.lastColumn = 40;
  surfaceMapStore(grid, map, 7, 40, 3);
  EXPECT_EQ(surfaceMapCode(grid, map, 7, 40), 0);
}

TEST_F(HiddenLinesTest, MatricesThatCannotBeDrawnAreRefusedWithAWarning) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    int nx, ny;
    float xmin, xmax, ymin, ymax;
    std::size_t values, words;
    int error, argument, value;
  };
  const Case cases[] = {
      {"one point", 1, 1, 0, 1, 0, 1, 1, 1, 11, 2, 1},
      {"one line along x", 5, 1, 0, 1, 0, 1, 5, 1, 11, 3, 1},
      {"one line along y", 1, 5, 0, 1, 0, 1, 5, 1, 11, 2, 1},
      {"too many rows", 1001, 2, 0, 1, 0, 1, 2002, 126, 11, 2, 1001},
      {"too many columns", 2, 1001, 0, 1, 0, 1, 2002, 126, 11, 3, 1001},
      {"x range empty", 3, 3, 2, 2, 0, 1, 9, 1, 11, 4, 0},
      {"x range reversed", 3, 3, 2, 1, 0, 1, 9, 1, 11, 4, 0},
      {"x minimum not a number", 3, 3, nan, 1, 0, 1, 9, 1, 11, 4, 0},
      {"y range reversed", 3, 3, 0, 1, 5, -5, 9, 1, 11, 6, 0},
      {"y maximum infinite", 3, 3, 0, 1, 0, inf, 9, 1, 11, 6, 0},
      {"matrix too short", 10, 10, 0, 1, 0, 1, 99, 7, 11, 1, 99},
      {"work map too short", 10, 10, 0, 1, 0, 1, 100, 6, 71, 9, 7},
  };
  for (const Case& c : cases) {
    GRIPRST();
    NITDEV(kScreenCode);
    BGNPIC(1);
    const std::vector<float> z(c.values, 0.5F);
    std::vector<std::int32_t> map(c.words, 0);
    const std::size_t before = outputLines().size();
    PLOMA3(z, c.nx, c.ny, c.xmin, c.xmax, c.ymin, c.ymax, map);
    EXPECT_TRUE(DepthRecorder::instance().segments.empty()) << c.what;
    EXPECT_EQ(graph().frame.depth, 0) << c.what;
    const std::vector<std::string> lines = outputLines();
    std::string block;
    for (std::size_t k = before; k < lines.size(); ++k) block += lines[k] + "\n";
    EXPECT_TRUE(std::regex_search(block, std::regex(errorBlockPattern(c.error, 2, 700, c.argument, c.value))))
        << c.what << "\n"
        << block;
  }
}

TEST_F(HiddenLinesTest, SmallestMatrixAndWorkMapAreAccepted) {
  NITDEV(kScreenCode);
  BGNPIC(1);
  const std::array<float, 4> z{0.0F, 1.0F, 1.0F, 2.0F};
  std::array<std::int32_t, 1> map{};
  const std::size_t before = outputLines().size();
  PLOMA3(z, 2, 2, 0.0F, 1.0F, 0.0F, 1.0F, map);
  EXPECT_EQ(outputLines().size(), before);
  // After PLOMA3 the x and y axes are the matrix limits, z has nice limits.
  EXPECT_EQ(graph().axes.lower[0], 0.0F);
  EXPECT_EQ(graph().axes.upper[0], 1.0F);
  EXPECT_EQ(graph().axes.lower[2], 0.0F);
  EXPECT_EQ(graph().axes.upper[2], 2.0F);
  EXPECT_FLOAT_EQ(graph().axes.step[0], 0.2F);
  // The four grid steps, seen from the default view above, all drawn.
  EXPECT_EQ(DepthRecorder::instance().segments.size(), 4U);
}

TEST_F(HiddenLinesTest, FlatAndUndefinedMatricesGetAWidenedZRange) {
  struct Case {
    float value;
    float lower, upper;  // at most, at least
  };
  const Case cases[] = {
      {2.0F, 2.0F, 2.002F},
      {0.0F, 0.0F, 0.001F},
      {-1.0e10F, -1.0e10F, -0.999e10F},
      {1.0e30F, 1.0e30F, 1.001e30F},
      {std::numeric_limits<float>::quiet_NaN(), 1.0e30F, 1.001e30F},
  };
  for (const Case& c : cases) {
    GRIPRST();
    NITDEV(kScreenCode);
    BGNPIC(1);
    const std::array<float, 9> z{c.value, c.value, c.value, c.value, c.value,
                                 c.value, c.value, c.value, c.value};
    std::array<std::int32_t, 1> map{};
    PLOMA3(z, 3, 3, 0.0F, 1.0F, 0.0F, 1.0F, map);
    EXPECT_LE(graph().axes.lower[2], c.lower) << c.value;
    EXPECT_GE(graph().axes.upper[2], c.upper * (c.upper > 0 ? 0.99999F : 1.0F)) << c.value;
    EXPECT_GT(graph().axes.upper[2], graph().axes.lower[2]) << c.value;
  }
}

TEST_F(HiddenLinesTest, LineEntryMovesAndDrawsVerticalSteps) {
  drawPeak(kViews[0]);
  DepthRecorder::instance().segments.clear();
  BGNTRN();
  M3TRN();
  // In front of the box, well above the floor: visible.
  M3LIN(0.5F, -0.9F, 0.2F, 0, kPeakZ, kPeakN, work);
  EXPECT_TRUE(DepthRecorder::instance().segments.empty());
  M3LIN(0.5F, -0.9F, 0.6F, 1, kPeakZ, kPeakN, work);
  ENDTRN();
  const std::vector<Segment3> drawn = drawnInModel();
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_NEAR(drawn[0].a[2], 0.2F, 1e-4F);
  EXPECT_NEAR(drawn[0].b[2], 0.6F, 1e-4F);
}

TEST_F(HiddenLinesTest, LineEntryWithoutASurfaceDrawsEverything) {
  NITDEV(kScreenCode);
  BGNPIC(1);
  M3LIN(0.1F, 0.1F, 0.1F, 0, {}, 0, {});
  M3LIN(0.7F, 0.4F, 0.2F, 1, {}, 0, {});
  const std::vector<Segment3>& drawn = DepthRecorder::instance().segments;
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_NEAR(drawn[0].a[0], 0.1F, 1e-6F);
  EXPECT_NEAR(drawn[0].b[0], 0.7F, 1e-6F);
  EXPECT_EQ(graph().frame.depth, 0);
}

}  // namespace
}  // namespace kestra::graphtest
