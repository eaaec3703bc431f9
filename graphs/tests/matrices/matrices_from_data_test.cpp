// IRRMAT against SciPy's RegularGridInterpolator, PTSMAT against inverse-
// distance weighting written out from its definition (both tables by
// make_matrix_references.py beside this file), the worked cases of both, and
// bad input: one point, one line of points, a grid without extent, NaN and
// infinite values, arrays shorter than their counts.
#include "graphs/matrices/matrices_from_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "graphs/tests/graph_test_fixture.hpp"

namespace kestra::graphs_matrices_test {
namespace {

constexpr float kU = 1.0e30F;

struct IrrCase {
  int nx, ny;
  std::vector<float> x, y, z;
  int mx, my;
  float xlo, xhi, ylo, yhi;
  std::vector<double> expected;
};

const IrrCase kIrrCases[] = {
#include "graphs/tests/matrices/data/irrmat_references.inc"
};

struct PtsCase {
  int n;
  std::vector<float> x, y, z;
  int mx, my;
  float xlo, xhi, ylo, yhi;
  std::vector<double> expected;
};

const PtsCase kPtsCases[] = {
#include "graphs/tests/matrices/data/ptsmat_references.inc"
};

class MatricesTest : public graphtest::GraphTest {
 protected:
  std::vector<float> irrmat(const std::vector<float>& x, const std::vector<float>& y,
                            const std::vector<float>& z, int mx, int my, float xlo, float xhi, float ylo,
                            float yhi) {
    std::vector<float> out(static_cast<std::size_t>(mx * my), -7.0F);
    std::vector<int> work(static_cast<std::size_t>(mx + my), -7);
    IRRMAT(x, static_cast<int>(x.size()), y, static_cast<int>(y.size()), z, out, mx, my, work, xlo, xhi, ylo,
           yhi);
    return out;
  }

  std::vector<float> ptsmat(const std::vector<float>& x, const std::vector<float>& y,
                            const std::vector<float>& z, int mx, int my, float xlo, float xhi, float ylo,
                            float yhi) {
    std::vector<float> out(static_cast<std::size_t>(mx * my), -7.0F);
    std::vector<float> work(static_cast<std::size_t>(mx * my), -7.0F);
    PTSMAT(x, y, z, static_cast<int>(x.size()), out, mx, my, work, xlo, xhi, ylo, yhi);
    return out;
  }

  // Everything the package has reported, one line after the other.
  std::string reports() {
    std::string all;
    for (const std::string& line : outputLines()) all += line + "\n";
    return all;
  }
  bool reported(int error, int severity, int routine, int argument, int value) {
    return std::regex_search(
        reports(), std::regex(graphtest::errorBlockPattern(error, severity, routine, argument, value)));
  }
};

// Relative agreement in single precision, measured against the largest
// magnitude of the case so that values near zero are not over-demanded.
void expectClose(const std::vector<float>& got, const std::vector<double>& want, double tolerance) {
  ASSERT_EQ(got.size(), want.size());
  double scale = 1.0;
  for (double w : want) {
    if (w < 1.0e29) scale = std::max(scale, std::fabs(w));
  }
  for (std::size_t at = 0; at < want.size(); ++at) {
    if (want[at] >= 1.0e29) {
      EXPECT_EQ(got[at], kU) << "at " << at;
    } else {
      EXPECT_NEAR(got[at], want[at], tolerance * scale) << "at " << at;
    }
  }
}

TEST_F(MatricesTest, IrrmatMatchesScipyRegularGridInterpolator) {
  for (const IrrCase& c : kIrrCases) {
    SCOPED_TRACE(testing::Message() << c.nx << "x" << c.ny << " onto " << c.mx << "x" << c.my);
    ASSERT_EQ(c.z.size(), static_cast<std::size_t>(c.nx * c.ny));
    expectClose(irrmat(c.x, c.y, c.z, c.mx, c.my, c.xlo, c.xhi, c.ylo, c.yhi), c.expected, 2.0e-6);
  }
}

TEST_F(MatricesTest, IrrmatOnTheInputGridReproducesTheValues) {
  const std::vector<float> x = {0.0F, 0.5F, 1.0F, 1.5F};
  const std::vector<float> y = {-2.0F, 0.0F, 2.0F};
  std::vector<float> z(12);
  for (std::size_t at = 0; at < z.size(); ++at) z[at] = std::sin(static_cast<float>(at)) * 3.0F;
  EXPECT_EQ(irrmat(x, y, z, 4, 3, 0.0F, 1.5F, -2.0F, 2.0F), z);
}

TEST_F(MatricesTest, IrrmatWorkHoldsTheIntervalOfEachColumnAndRow) {
  // Output columns at 0, 1, 2, 3, 4 over inputs at 0, 1.5, 2, 4: a position on
  // an input position takes the interval to its right; the first and last
  // columns take the first and last intervals.
  const std::vector<float> x = {0.0F, 1.5F, 2.0F, 4.0F};
  const std::vector<float> y = {0.0F, 1.0F};
  const std::vector<float> z(8, 1.0F);
  std::vector<float> out(10);
  std::vector<int> work(7, -7);
  IRRMAT(x, 4, y, 2, z, out, 5, 2, work, 0.0F, 4.0F, 0.0F, 1.0F);
  EXPECT_EQ(work, (std::vector<int>{1, 1, 3, 3, 3, 1, 1}));
}

TEST_F(MatricesTest, IrrmatInterpolatesUndefinedValuesLikeOthersButNeverNaN) {
  const std::vector<float> x = {0.0F, 1.0F};
  const std::vector<float> y = {0.0F, 1.0F};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Column (0, 0) undefined, (1, 0) NaN, (0, 1) minus infinity: all three
  // are the undefined value; (1, 1) is 4.
  const std::vector<float> out = irrmat(x, y, {kU, nan, -inf, 4.0F}, 3, 3, 0.0F, 1.0F, 0.0F, 1.0F);
  EXPECT_EQ(out[0], kU);
  EXPECT_EQ(out[2], kU);
  EXPECT_EQ(out[6], kU);
  EXPECT_EQ(out[8], 4.0F);
  EXPECT_FLOAT_EQ(out[4], 0.75F * kU + 1.0F);
  for (float v : out) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(MatricesTest, IrrmatOfOneLineOrOnePointIsConstantAcrossIt) {
  // One input column: constant along x, linear along y; one input row:
  // linear along x only; one point: constant. Nothing past the inputs read.
  const std::vector<float> column = irrmat({2.0F}, {0.0F, 1.0F}, {1.0F, 3.0F}, 3, 3, 0.0F, 4.0F, 0.0F, 1.0F);
  EXPECT_EQ(column, (std::vector<float>{1, 1, 1, 2, 2, 2, 3, 3, 3}));
  const std::vector<float> row = irrmat({0.0F, 2.0F}, {5.0F}, {0.0F, 4.0F}, 3, 2, 0.0F, 2.0F, -1.0F, 1.0F);
  EXPECT_EQ(row, (std::vector<float>{0, 2, 4, 0, 2, 4}));
  const std::vector<float> point = irrmat({1.0F}, {1.0F}, {6.5F}, 2, 2, 0.0F, 2.0F, 0.0F, 2.0F);
  EXPECT_EQ(point, (std::vector<float>(4, 6.5F)));
  EXPECT_EQ(reports(), "");
}

TEST_F(MatricesTest, IrrmatWithRepeatedPositionsOrOneOutputLineDividesByNothing) {
  // Two equal x positions: the value at the first of them; one output column
  // stands at xlo.
  const std::vector<float> same =
      irrmat({1.0F, 1.0F}, {0.0F, 1.0F}, {2.0F, 8.0F, 4.0F, 9.0F}, 2, 2, 0.0F, 2.0F, 0.0F, 1.0F);
  EXPECT_EQ(same, (std::vector<float>{2, 2, 4, 4}));
  const std::vector<float> one =
      irrmat({0.0F, 2.0F}, {0.0F, 1.0F}, {0.0F, 2.0F, 10.0F, 12.0F}, 1, 2, 1.0F, 1.0F, 0.0F, 1.0F);
  EXPECT_EQ(one, (std::vector<float>{1, 11}));
}

TEST_F(MatricesTest, PtsmatMatchesInverseDistanceWeighting) {
  for (const PtsCase& c : kPtsCases) {
    SCOPED_TRACE(testing::Message() << c.n << " points onto " << c.mx << "x" << c.my);
    expectClose(ptsmat(c.x, c.y, c.z, c.mx, c.my, c.xlo, c.xhi, c.ylo, c.yhi), c.expected, 2.0e-5);
  }
}

TEST_F(MatricesTest, PtsmatWorkedCases) {
  // Grid 0..4 in both directions, spacing 1.
  // A point on a grid point gives it almost exactly the point's z.
  std::vector<float> out = ptsmat({1.0F, 2.6F}, {2.0F, 2.3F}, {10.0F, -40.0F}, 5, 5, 0.0F, 4.0F, 0.0F, 4.0F);
  EXPECT_NEAR(out[1 + 2 * 5], 10.0F, 1.0e-4F);
  // A point at or above the undefined value is ignored: alone, it leaves the
  // whole grid undefined.
  out = ptsmat({1.5F}, {1.5F}, {kU}, 5, 5, 0.0F, 4.0F, 0.0F, 4.0F);
  EXPECT_EQ(out, std::vector<float>(25, kU));
  // The window of a point at (0.5, 0.5) holds columns and rows 1..3; the
  // grid points beyond stay undefined.
  out = ptsmat({0.5F}, {0.5F}, {3.0F}, 5, 5, 0.0F, 4.0F, 0.0F, 4.0F);
  for (int j = 0; j < 5; ++j) {
    for (int i = 0; i < 5; ++i) {
      const float v = out[static_cast<std::size_t>(i + 5 * j)];
      if (i < 3 && j < 3) {
        EXPECT_FLOAT_EQ(v, 3.0F);
      } else {
        EXPECT_EQ(v, kU);
      }
    }
  }
  // Left of xlo by half a spacing the window still reaches columns 1..3; by
  // three and a half spacings it reaches nothing.
  out = ptsmat({-0.5F, -3.5F}, {2.0F, 2.0F}, {1.0F, 9.0F}, 5, 5, 0.0F, 4.0F, 0.0F, 4.0F);
  for (int i = 0; i < 5; ++i) {
    const float v = out[static_cast<std::size_t>(i + 5 * 2)];
    if (i < 3) {
      EXPECT_FLOAT_EQ(v, 1.0F);
    } else {
      EXPECT_EQ(v, kU);
    }
  }
}

TEST_F(MatricesTest, PtsmatOfOnePointOrOneLineWithoutExtent) {
  // Every point on one line x = 3, the grid of no extent along x: the grid
  // weighs along y alone and every column is alike; no division by zero.
  const std::vector<float> line =
      ptsmat({3.0F, 3.0F}, {0.0F, 2.0F}, {1.0F, 5.0F}, 3, 3, 3.0F, 3.0F, 0.0F, 2.0F);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(line[static_cast<std::size_t>(i)], 1.0F, 1.0e-4F);
    EXPECT_FLOAT_EQ(line[static_cast<std::size_t>(i + 3)], 3.0F);  // halfway: equal weights
    EXPECT_NEAR(line[static_cast<std::size_t>(i + 6)], 5.0F, 1.0e-4F);
  }
  // One point, a grid of one point: the point's z.
  EXPECT_EQ(ptsmat({2.0F}, {7.0F}, {4.25F}, 1, 1, 2.0F, 2.0F, 7.0F, 7.0F), std::vector<float>{4.25F});
  // One point on a grid without extent in either direction but several
  // lines: every grid point takes it.
  EXPECT_EQ(ptsmat({2.0F}, {7.0F}, {-1.5F}, 2, 3, 2.0F, 2.0F, 7.0F, 7.0F), std::vector<float>(6, -1.5F));
  EXPECT_EQ(reports(), "");
}

TEST_F(MatricesTest, PtsmatSkipsNaNAndInfiniteData) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<float> out =
      ptsmat({1.0F, nan, 1.0F, inf, 1.0F, 2.0F}, {1.0F, 1.0F, nan, 1.0F, 1.0F, 1.0F},
             {2.0F, 50.0F, 50.0F, 50.0F, -inf, nan}, 3, 3, 0.0F, 2.0F, 0.0F, 2.0F);
  for (float v : out) EXPECT_TRUE(v == kU || std::fabs(v - 2.0F) < 1.0e-5F) << v;
  EXPECT_NEAR(out[4], 2.0F, 1.0e-5F);
  // A point far beyond the grid (its window index beyond any integer)
  // reaches nothing.
  EXPECT_EQ(ptsmat({1.0e30F}, {1.0F}, {1.0F}, 3, 3, 0.0F, 2.0F, 0.0F, 2.0F), std::vector<float>(9, kU));
}

TEST_F(MatricesTest, ArraysShorterThanTheirCountsAreRefusedWithAWarning) {
  struct Case {
    int nx, xroom, mx, outroom, workroom, argument, value;
  };
  // nx beyond X, nx 0, OUT short of mx x my, WORK short of mx + my.
  for (const Case& c : {Case{3, 2, 2, 4, 4, 1, 3}, Case{0, 2, 2, 4, 4, 2, 0}, Case{2, 2, 3, 5, 5, 6, 6},
                        Case{2, 2, 2, 4, 3, 9, 4}}) {
    GRIPRST();
    const std::vector<float> x(static_cast<std::size_t>(c.xroom), 0.5F);
    const std::vector<float> y = {0.0F, 1.0F};
    const std::vector<float> z(6, 1.0F);
    std::vector<float> out(static_cast<std::size_t>(c.outroom), -7.0F);
    std::vector<int> work(static_cast<std::size_t>(c.workroom), -7);
    IRRMAT(x, c.nx, y, 2, z, out, c.mx, 2, work, 0.0F, 1.0F, 0.0F, 1.0F);
    EXPECT_TRUE(reported(11, 2, 731, c.argument, c.value)) << reports();
    EXPECT_EQ(out, std::vector<float>(static_cast<std::size_t>(c.outroom), -7.0F));
  }
  GRIPRST();
  std::vector<float> out(4, -7.0F);
  std::vector<float> work(3, -7.0F);
  PTSMAT(std::vector<float>{0.0F}, std::vector<float>{0.0F}, std::vector<float>{0.0F}, 1, out, 2, 2, work,
         0.0F, 1.0F, 0.0F, 1.0F);
  EXPECT_TRUE(reported(11, 2, 730, 8, 4)) << reports();
  EXPECT_EQ(out, std::vector<float>(4, -7.0F));
}

}  // namespace
}  // namespace kestra::graphs_matrices_test
