// The surface of a two-parameter study: the 40 x 40 bilinear resampling
// against SciPy's linear grid interpolation (study_surface_reference.py
// beside this file), and a missing combination left out, not drawn as 0.
#include "app/displays/studies/study_surface.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kestra {
namespace {

// a = (1, 2, 3.5), b = (10, 20, 25), R(a, b) = a^2 + 0.1 a b - 0.01 b^2.
const std::vector<double> kStudyA = {1.0, 2.0, 3.5};
const std::vector<double> kStudyB = {10.0, 20.0, 25.0};

std::vector<double> studyResults() {
  std::vector<double> r;
  for (double b : kStudyB)
    for (double a : kStudyA) r.push_back(a * a + 0.1 * a * b - 0.01 * b * b);
  return r;
}

TEST(StudySurfaceTest, GridMatchesScipyLinearInterpolation) {
  const std::vector<int> all(9, 1);
  const StudySurface s = resampleStudy(kStudyA, kStudyB, studyResults(), all);
  ASSERT_EQ(s.z.size(), 1600U);
  struct Case {
    int row, column;
    double x, y, z;
  };
  // From study_surface_reference.py: row i is y_i, column j is x_j.
  const Case cases[] = {
      {0, 0, 1.0, 10.0, 1.0},
      {0, 39, 3.5, 10.0, 14.75},
      {39, 0, 1.0, 25.0, -2.75},
      {39, 39, 3.5, 25.0, 14.75},
      {7, 13, 1.8333333333333335, 12.692307692307693, 4.01923076923077},
      {20, 5, 1.3205128205128205, 17.692307692307693, 0.9901380670611437},
      {31, 27, 2.730769230769231, 21.923076923076923, 9.140532544378699},
      {16, 39, 3.5, 16.153846153846153, 15.057692307692307},
  };
  for (const Case& c : cases) {
    const auto k = static_cast<std::size_t>(c.row * 40 + c.column);
    EXPECT_FLOAT_EQ(s.x[k], static_cast<float>(c.x)) << c.row << "," << c.column;
    EXPECT_FLOAT_EQ(s.y[k], static_cast<float>(c.y)) << c.row << "," << c.column;
    EXPECT_NEAR(s.z[k], c.z, 1e-5 * (1 + std::fabs(c.z))) << c.row << "," << c.column;
  }
}

TEST(StudySurfaceTest, MissingCombinationLeavesAGapNotAZero) {
  std::vector<int> present(9, 1);
  present[1] = 0;  // (a, b) = (2, 10)
  std::vector<double> r = studyResults();
  r[1] = 0.0;
  const StudySurface s = resampleStudy(kStudyA, kStudyB, r, present);
  // From study_surface_reference.py: the points that weigh (2, 10) are
  // those with 1 < x < 3.5 and y < 20.
  ASSERT_EQ(s.z.size(), 612U);
  const std::vector<int> all(9, 1);
  const StudySurface whole = resampleStudy(kStudyA, kStudyB, studyResults(), all);
  std::size_t k = 0;
  for (std::size_t w = 0; w < whole.z.size(); ++w) {
    if (whole.x[w] > 1.0F && whole.x[w] < 3.5F && whole.y[w] < 20.0F) continue;
    ASSERT_LT(k, s.z.size());
    EXPECT_EQ(s.x[k], whole.x[w]);
    EXPECT_EQ(s.y[k], whole.y[w]);
    EXPECT_EQ(s.z[k], whole.z[w]) << "a kept point took the missing result";
    ++k;
  }
  EXPECT_EQ(k, s.z.size());
}

TEST(StudySurfaceTest, FewerThanTwoValuesOfAParameterGiveNoSurface) {
  const std::vector<double> one = {5.0};
  const std::vector<double> r = {1.0, 2.0, 3.0};
  const std::vector<int> all(3, 1);
  EXPECT_TRUE(resampleStudy(one, kStudyA, r, all).z.empty());
  EXPECT_TRUE(resampleStudy(kStudyA, one, r, all).z.empty());
}

}  // namespace
}  // namespace kestra
