// The contour tracing on plain grids: the lines of analytic fields against
// matplotlib's contour lines (make_contour_references.py), on the level sets
// of the functions themselves, and the rules of the walk (nudged grid values,
// saddle cells, rings, lines joined from both directions, missing values,
// lines longer than the point arrays).
#include "graphs/contours/contour_tracing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kestra {
namespace {

struct CtrRefField {
  const char* name;
  int nx;
  int ny;
  float x0;
  float y0;
  float dx;
  float dy;
  const float* z;
  std::vector<float> levels;
};

struct CtrRefLine {
  int field;
  float level;
  int closed;
  int first;
  int count;
};

#include "graphs/tests/contours/data/contour_references.inc"

struct CtrTestLine {
  std::vector<double> x;
  std::vector<double> y;
  ContourRun kind = ContourRun::Open;
};

// The lines of one level as the drawing gets them (more than 2 points).
struct CtrTestRun {
  std::vector<CtrTestLine> lines;
  int overflows = 0;
};

double ctrTestTolerance(const ContourBlocks& b) { return 0.0002 * 1.1 * (b.zmax - b.zmin); }

CtrTestRun ctrTestTrace(const ContourField& field, float level, int nwork = 200000, bool keepShort = false) {
  const ContourWorkLayout layout = contourWorkLayout(field.nx, field.ny, nwork);
  std::vector<float> work(static_cast<std::size_t>(nwork), -7.0F);
  const ContourBlocks blocks = contourBlocks(field, layout);
  CtrTestRun run;
  run.overflows = contourTraceLevel(field, blocks, layout, work, level, ctrTestTolerance(blocks),
                                    [&](std::span<float> x, std::span<float> y, int n, ContourRun kind) {
                                      if (n <= 2 && !keepShort) return;
                                      CtrTestLine line;
                                      line.x.assign(x.begin(), x.begin() + n);
                                      line.y.assign(y.begin(), y.begin() + n);
                                      line.kind = kind;
                                      run.lines.push_back(std::move(line));
                                    });
  return run;
}

double ctrSegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double vx = bx - ax;
  const double vy = by - ay;
  const double len2 = vx * vx + vy * vy;
  double t = len2 > 0.0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

double ctrPolylineDistance(double px, double py, const std::vector<double>& x, const std::vector<double>& y) {
  double best = std::numeric_limits<double>::infinity();
  if (x.size() == 1) return std::hypot(px - x[0], py - y[0]);
  for (std::size_t k = 0; k + 1 < x.size(); ++k) {
    best = std::min(best, ctrSegmentDistance(px, py, x[k], y[k], x[k + 1], y[k + 1]));
  }
  return best;
}

double ctrAnalytic(const std::string& name, double x, double y) {
  if (name == "paraboloid" || name == "holed") return x * x + y * y;
  if (name == "saddle") return x * x - y * y;
  if (name == "hyperbolic") return x * y;
  if (name == "binormal") {
    const double rho = 0.5;
    const double q = (x * x - 2.0 * rho * x * y + y * y) / (1.0 - rho * rho);
    return std::exp(-0.5 * q) / (2.0 * M_PI * std::sqrt(1.0 - rho * rho));
  }
  return 3.0 - x - y * y / 4.0;  // limitstate
}

ContourField ctrRefField(const CtrRefField& r) {
  ContourField f;
  f.z = std::span<const float>(r.z, static_cast<std::size_t>(r.nx * r.ny));
  f.nx = r.nx;
  f.ny = r.ny;
  f.x0 = r.x0;
  f.y0 = r.y0;
  f.dx = r.dx;
  f.dy = r.dy;
  return f;
}

// The largest error of the grid's linear interpolation of the function: at
// the middles of the cells' edges and diagonals.
double ctrGridInterpolationError(const CtrRefField& r) {
  double e = 0.0;
  const std::string name = r.name;
  for (int j = 0; j + 1 < r.ny; ++j) {
    for (int i = 0; i + 1 < r.nx; ++i) {
      const double x = r.x0 + i * static_cast<double>(r.dx);
      const double y = r.y0 + j * static_cast<double>(r.dy);
      const double f00 = ctrAnalytic(name, x, y);
      const double f10 = ctrAnalytic(name, x + r.dx, y);
      const double f01 = ctrAnalytic(name, x, y + r.dy);
      const double f11 = ctrAnalytic(name, x + r.dx, y + r.dy);
      e = std::max(e, std::abs(ctrAnalytic(name, x + 0.5 * r.dx, y) - 0.5 * (f00 + f10)));
      e = std::max(e, std::abs(ctrAnalytic(name, x, y + 0.5 * r.dy) - 0.5 * (f00 + f01)));
      e = std::max(e, std::abs(ctrAnalytic(name, x + 0.5 * r.dx, y + 0.5 * r.dy) - 0.5 * (f00 + f11)));
      e = std::max(e, std::abs(ctrAnalytic(name, x + 0.5 * r.dx, y + 0.5 * r.dy) - 0.5 * (f10 + f01)));
    }
  }
  return e;
}

class ContourReferenceTest : public ::testing::TestWithParam<int> {};

// Every level of the field: as many lines (rings and open lines) as
// matplotlib draws, each point of ours on one of its lines and each of its
// points on one of ours, and the function within the grid's interpolation
// error of the level all along every segment drawn. Both interpolate the
// crossings of the cell edges linearly; ours differ only where a grid value
// lies within the tolerance of the level and is moved off it (a few
// hundredths of the grid spacing at most here), where matplotlib's line
// passes through the grid point itself.
TEST_P(ContourReferenceTest, MatchesMatplotlibAndTheLevelSet) {
  const CtrRefField& r = kCtrRefFields[GetParam()];
  const ContourField field = ctrRefField(r);
  const double h = std::min(r.dx, r.dy);
  const double interpolation = ctrGridInterpolationError(r);
  double worstDistance = 0.0;
  double worstLevel = 0.0;
  int ours = 0;
  int theirs = 0;
  for (float level : r.levels) {
    SCOPED_TRACE(std::string(r.name) + " level " + std::to_string(level));
    std::vector<CtrTestLine> ref;
    int refClosed = 0;
    for (const CtrRefLine& l : kCtrRefLines) {
      if (&kCtrRefFields[l.field] != &r || l.level != level) continue;
      // A line through a single cell has 2 points and is not drawn.
      if (l.count <= 2) continue;
      CtrTestLine line;
      for (int k = 0; k < l.count; ++k) {
        line.x.push_back(kCtrRefPoints[l.first + k][0]);
        line.y.push_back(kCtrRefPoints[l.first + k][1]);
      }
      line.kind = l.closed != 0 ? ContourRun::Closed : ContourRun::Open;
      refClosed += l.closed;
      ref.push_back(std::move(line));
    }
    const CtrTestRun run = ctrTestTrace(field, level);
    EXPECT_EQ(run.overflows, 0);
    ASSERT_EQ(run.lines.size(), ref.size());
    const auto closed = std::count_if(run.lines.begin(), run.lines.end(),
                                      [](const CtrTestLine& l) { return l.kind == ContourRun::Closed; });
    EXPECT_EQ(closed, refClosed);
    ours += static_cast<int>(run.lines.size());
    theirs += static_cast<int>(ref.size());
    for (const CtrTestLine& line : run.lines) {
      if (line.kind == ContourRun::Closed) {
        EXPECT_EQ(line.x.front(), line.x.back());
        EXPECT_EQ(line.y.front(), line.y.back());
      }
      for (std::size_t k = 0; k < line.x.size(); ++k) {
        // The points, and the middles of the segments (which show how a
        // saddle cell's crossings are joined).
        for (double t : {0.0, 0.5}) {
          if (t > 0.0 && k + 1 == line.x.size()) continue;
          const double px = t > 0.0 ? 0.5 * (line.x[k] + line.x[k + 1]) : line.x[k];
          const double py = t > 0.0 ? 0.5 * (line.y[k] + line.y[k + 1]) : line.y[k];
          double d = std::numeric_limits<double>::infinity();
          for (const CtrTestLine& m : ref) d = std::min(d, ctrPolylineDistance(px, py, m.x, m.y));
          worstDistance = std::max(worstDistance, d);
          EXPECT_LT(d, 0.05 * h) << "point " << k + t << " (" << px << ", " << py << ")";
        }
        if (k + 1 == line.x.size()) continue;
        for (int s = 0; s <= 4; ++s) {
          const double t = s / 4.0;
          const double x = line.x[k] + t * (line.x[k + 1] - line.x[k]);
          const double y = line.y[k] + t * (line.y[k + 1] - line.y[k]);
          worstLevel = std::max(worstLevel, std::abs(ctrAnalytic(r.name, x, y) - level));
        }
      }
    }
    for (const CtrTestLine& m : ref) {
      for (std::size_t k = 0; k < m.x.size(); ++k) {
        double d = std::numeric_limits<double>::infinity();
        for (const CtrTestLine& line : run.lines)
          d = std::min(d, ctrPolylineDistance(m.x[k], m.y[k], line.x, line.y));
        worstDistance = std::max(worstDistance, d);
        EXPECT_LT(d, 0.05 * h);
      }
    }
  }
  EXPECT_LE(worstLevel, 2.0 * interpolation);
  RecordProperty("lines", ours);
  RecordProperty("matplotlib_lines", theirs);
  RecordProperty("max_distance_in_grid_spacings", std::to_string(worstDistance / h));
  RecordProperty("max_f_minus_level", std::to_string(worstLevel));
  RecordProperty("grid_interpolation_error", std::to_string(interpolation));
  std::printf(
      "%-10s lines %3d (matplotlib %3d)  max |f - level| %.3g (grid interpolation error %.3g)  "
      "max distance %.3g grid spacings\n",
      r.name, ours, theirs, worstLevel, interpolation, worstDistance / h);
}

INSTANTIATE_TEST_SUITE_P(Fields, ContourReferenceTest,
                         ::testing::Range(0, static_cast<int>(std::size(kCtrRefFields))),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(kCtrRefFields[info.param].name);
                         });

// A small field made from a function of the grid position.
struct CtrTestGrid {
  std::vector<float> z;
  ContourField field;
};

template <typename F>
CtrTestGrid ctrGrid(int nx, int ny, float x0, float y0, float dx, float dy, F f) {
  CtrTestGrid g;
  g.z.resize(static_cast<std::size_t>(nx * ny));
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) g.z[static_cast<std::size_t>(i + j * nx)] = f(x0 + i * dx, y0 + j * dy);
  }
  g.field.nx = nx;
  g.field.ny = ny;
  g.field.x0 = x0;
  g.field.y0 = y0;
  g.field.dx = dx;
  g.field.dy = dy;
  g.field.z = g.z;
  return g;
}

// NaN and infinite values are missing points like the undefined value: the
// holed paraboloid draws the same lines whichever marks its hole.
TEST(ContourTracing, NanAndInfinityAreMissingValues) {
  const CtrRefField& r = kCtrRefFields[4];
  ASSERT_STREQ(r.name, "holed");
  std::vector<float> z(r.z, r.z + r.nx * r.ny);
  const std::vector<float> marks{std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), 2.0e30F};
  for (float level : r.levels) {
    const CtrTestRun expected = ctrTestTrace(ctrRefField(r), level);
    for (float mark : marks) {
      std::vector<float> changed = z;
      for (float& v : changed) {
        if (v > 0.9e30F) v = mark;
      }
      ContourField field = ctrRefField(r);
      field.z = changed;
      const CtrTestRun run = ctrTestTrace(field, level);
      ASSERT_EQ(run.lines.size(), expected.lines.size()) << "mark " << mark << " level " << level;
      for (std::size_t k = 0; k < run.lines.size(); ++k) {
        EXPECT_EQ(run.lines[k].x, expected.lines[k].x);
        EXPECT_EQ(run.lines[k].y, expected.lines[k].y);
      }
    }
  }
}

// A level equal to a grid value: the value counts as slightly above it, so
// the ring around the peak passes near the grid point, never through it.
TEST(ContourTracing, LevelEqualToAGridValueMissesThePoint) {
  CtrTestGrid g = ctrGrid(3, 3, 0.0F, 0.0F, 1.0F, 1.0F,
                          [](float x, float y) { return (x == 1 && y == 1) ? 1.0F : 0.0F; });
  const CtrTestRun run = ctrTestTrace(g.field, 1.0F);
  ASSERT_EQ(run.lines.size(), 1U);
  const CtrTestLine& ring = run.lines[0];
  EXPECT_EQ(ring.kind, ContourRun::Closed);
  ASSERT_EQ(ring.x.size(), 5U);
  const double tl = 0.0002 * 1.1;
  for (std::size_t k = 0; k < ring.x.size(); ++k) {
    const double d = std::hypot(ring.x[k] - 1.0, ring.y[k] - 1.0);
    EXPECT_GT(d, 0.0);
    // The crossing at 1 / (1 + tl) of the way from the outer point.
    EXPECT_NEAR(d, 1.0 - 1.0 / (1.0 + tl), 1e-6);
  }
}

// A saddle cell (diagonal corners on the same side) joins its crossings by
// the mean of its corners: above the level, the corners below are cut off one
// by one; below it, the corners above.
TEST(ContourTracing, SaddleCellFollowsTheMean) {
  // Corners (0,0) = 1, (1,0) = 0, (1,1) = 1, (0,1) = 0: mean 0.5.
  CtrTestGrid g =
      ctrGrid(2, 2, 0.0F, 0.0F, 1.0F, 1.0F, [](float x, float y) { return x == y ? 1.0F : 0.0F; });
  struct Case {
    float level;
    // Each line cuts off one corner: the crossings lie beside it.
    std::vector<std::pair<double, double>> corners;
  };
  const std::vector<Case> cases{{0.4F, {{1.0, 0.0}, {0.0, 1.0}}}, {0.6F, {{0.0, 0.0}, {1.0, 1.0}}}};
  for (const Case& c : cases) {
    const CtrTestRun run = ctrTestTrace(g.field, c.level, 1000, true);
    ASSERT_EQ(run.lines.size(), 2U) << c.level;
    for (const CtrTestLine& line : run.lines) {
      ASSERT_EQ(line.x.size(), 2U);
      // Both crossings of a line are next to one and the same corner.
      bool found = false;
      for (const auto& [cx, cy] : c.corners) {
        const bool near0 = std::hypot(line.x[0] - cx, line.y[0] - cy) < 0.45;
        const bool near1 = std::hypot(line.x[1] - cx, line.y[1] - cy) < 0.45;
        found = found || (near0 && near1);
      }
      EXPECT_TRUE(found) << c.level << ": (" << line.x[0] << ", " << line.y[0] << ") - (" << line.x[1] << ", "
                         << line.y[1] << ")";
    }
  }
}

// The U-shaped line y = x^2 - 0.7 is first met at its bottom, in the middle:
// it is traced to one border, then from its start to the other, and comes out
// as one open line running from one side to the other.
TEST(ContourTracing, OpenLineFromTheMiddleIsJoined) {
  CtrTestGrid g = ctrGrid(21, 21, -1.0F, -1.0F, 0.1F, 0.1F, [](float x, float y) { return y - x * x; });
  const CtrTestRun run = ctrTestTrace(g.field, -0.7F);
  ASSERT_EQ(run.lines.size(), 1U);
  const CtrTestLine& line = run.lines[0];
  EXPECT_EQ(line.kind, ContourRun::Open);
  EXPECT_NEAR(std::abs(line.x.front()), 1.0, 1e-6);
  EXPECT_NEAR(std::abs(line.x.back()), 1.0, 1e-6);
  EXPECT_LT(line.x.front() * line.x.back(), 0.0);
  const double direction = line.x.back() > line.x.front() ? 1.0 : -1.0;
  for (std::size_t k = 0; k + 1 < line.x.size(); ++k) {
    EXPECT_GT(direction * (line.x[k + 1] - line.x[k]), -1e-7) << k;
    EXPECT_LT(std::hypot(line.x[k + 1] - line.x[k], line.y[k + 1] - line.y[k]), 0.1 * std::sqrt(2.0) + 1e-6);
  }
}

// A flat field has no lines and no range; a field of missing values has no
// values at all.
TEST(ContourTracing, FlatAndEmptyFields) {
  CtrTestGrid flat = ctrGrid(5, 4, 0.0F, 0.0F, 1.0F, 1.0F, [](float, float) { return 2.5F; });
  const ContourBlocks b = contourBlocks(flat.field, contourWorkLayout(5, 4, 1000));
  EXPECT_TRUE(b.hasValues);
  EXPECT_EQ(b.zmin, b.zmax);
  EXPECT_TRUE(ctrTestTrace(flat.field, 2.5F, 1000, true).lines.empty());
  CtrTestGrid empty = ctrGrid(5, 4, 0.0F, 0.0F, 1.0F, 1.0F, [](float, float) { return 1.0e30F; });
  EXPECT_FALSE(contourBlocks(empty.field, contourWorkLayout(5, 4, 1000)).hasValues);
  EXPECT_TRUE(ctrTestTrace(empty.field, 0.0F, 1000, true).lines.empty());
}

// A line longer than the point arrays comes out in pieces that share their
// end points and together make the whole line; nothing is written outside
// the work array.
TEST(ContourTracing, LongLinesComeOutInPieces) {
  struct Case {
    const char* what;
    CtrTestGrid grid;
    float level;
  };
  std::vector<Case> cases;
  cases.push_back(
      {"ring", ctrGrid(41, 41, -1.0F, -1.0F, 0.05F, 0.05F, [](float x, float y) { return x * x + y * y; }),
       0.5F});
  cases.push_back({"open line",
                   ctrGrid(21, 21, -1.0F, -1.0F, 0.1F, 0.1F, [](float x, float y) { return y - x * x; }),
                   -0.7F});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CtrTestRun whole = ctrTestTrace(c.grid.field, c.level);
    ASSERT_EQ(whole.lines.size(), 1U);
    const ContourWorkLayout big = contourWorkLayout(c.grid.field.nx, c.grid.field.ny, 100000);
    const int nwork = big.xStart + 3 * 6;
    const ContourWorkLayout layout = contourWorkLayout(c.grid.field.nx, c.grid.field.ny, nwork);
    ASSERT_EQ(layout.pointRoom, 6);
    std::vector<float> work(static_cast<std::size_t>(nwork) + 8, -7.0F);
    const ContourBlocks blocks = contourBlocks(c.grid.field, layout);
    std::vector<CtrTestLine> pieces;
    const int overflows = contourTraceLevel(
        c.grid.field, blocks, layout, std::span<float>(work).first(nwork), c.level, ctrTestTolerance(blocks),
        [&](std::span<float> x, std::span<float> y, int n, ContourRun kind) {
          EXPECT_EQ(kind, ContourRun::Piece);
          EXPECT_LE(n, 6);
          CtrTestLine p;
          p.x.assign(x.begin(), x.begin() + n);
          p.y.assign(y.begin(), y.begin() + n);
          pieces.push_back(std::move(p));
        });
    EXPECT_GT(overflows, 0);
    for (std::size_t k = static_cast<std::size_t>(nwork); k < work.size(); ++k) EXPECT_EQ(work[k], -7.0F);
    const CtrTestLine& line = whole.lines[0];
    std::size_t inPieces = 0;
    for (const CtrTestLine& p : pieces) {
      inPieces += p.x.size();
      for (std::size_t k = 0; k < p.x.size(); ++k) {
        bool found = false;
        for (std::size_t m = 0; m < line.x.size(); ++m)
          found = found || (p.x[k] == line.x[m] && p.y[k] == line.y[m]);
        EXPECT_TRUE(found);
      }
    }
    for (std::size_t m = 0; m < line.x.size(); ++m) {
      bool found = false;
      for (const CtrTestLine& p : pieces) {
        for (std::size_t k = 0; k < p.x.size(); ++k)
          found = found || (p.x[k] == line.x[m] && p.y[k] == line.y[m]);
      }
      EXPECT_TRUE(found) << m;
    }
    // Every piece after the first repeats one point of the one before.
    EXPECT_LE(inPieces, line.x.size() + pieces.size());
  }
}

// The level series: each level the one before plus the step in single
// precision, up to the last level (with a thousandth of a step to spare) and
// the largest value, those below the smallest value left out, at most 1000.
TEST(ContourTracing, LevelSeries) {
  struct Case {
    float first, last, step, zmin, zmax;
    std::vector<float> expected;
  };
  std::vector<float> tenths;
  float c = 0.0F;
  for (int k = 0; k <= 10; ++k, c += 0.1F) tenths.push_back(c);
  const std::vector<Case> cases{
      {0.0F, 1.0F, 0.25F, -1.0F, 2.0F, {0.0F, 0.25F, 0.5F, 0.75F, 1.0F}},
      // Ten steps of 0.1 overshoot 1 by a little in single precision.
      {0.0F, 1.0F, 0.1F, -1.0F, 2.0F, tenths},
      {0.0F, 1.0F, 0.25F, 0.3F, 0.8F, {0.5F, 0.75F}},
      {5.0F, 9.0F, 1.0F, 0.0F, 4.0F, {}},
      {std::numeric_limits<float>::quiet_NaN(), 1.0F, 0.1F, 0.0F, 1.0F, {}},
  };
  for (const Case& k : cases) EXPECT_EQ(contourLevels(k.first, k.last, k.step, k.zmin, k.zmax), k.expected);
  // A step of zero repeats the first level, at most 1000 times.
  EXPECT_EQ(contourLevels(1.0F, 1.0F, 0.0F, 0.0F, 2.0F).size(), 1000U);
  EXPECT_EQ(contourLevels(0.0F, 5000.0F, 1.0F, 0.0F, 1.0e6F).size(), 1000U);
}

// The division of the work array: the edge map, the signs of one block, and
// three arrays that always end inside the array; at most 8 x 8 blocks.
TEST(ContourTracing, WorkLayoutAndBlocks) {
  const ContourWorkLayout a = contourWorkLayout(10, 20, 400);
  EXPECT_EQ(a.mapWords, (10 * 20 + 15) / 16);
  EXPECT_EQ(a.blockRows, 5);
  EXPECT_EQ(a.blockColumns, 5);
  EXPECT_EQ(a.signWords, 36);
  EXPECT_EQ(a.pointRoom, (400 - (a.mapWords + 36 + 1) + 1) / 3);
  const ContourWorkLayout b = contourWorkLayout(1000, 40, 100);
  EXPECT_EQ(b.blockRows, 126);
  EXPECT_EQ(b.blockColumns, 6);
  for (int nwork = 0; nwork < 200; ++nwork) {
    const ContourWorkLayout l = contourWorkLayout(7, 9, nwork);
    if (l.pointRoom >= 4) {
      EXPECT_LE(l.xStart + 3 * l.pointRoom, nwork) << nwork;
    }
  }
  for (int n = 2; n <= 1000; n += 7) {
    std::vector<float> z(static_cast<std::size_t>(n) * 2, 1.0F);
    ContourField f;
    f.z = z;
    f.nx = n;
    f.ny = 2;
    const ContourBlocks blocks = contourBlocks(f, contourWorkLayout(n, 2, 100));
    EXPECT_LE(blocks.countX, 8) << n;
    EXPECT_GE(blocks.countX * blocks.blockRows, n - 1) << n;
  }
}

}  // namespace
}  // namespace kestra
