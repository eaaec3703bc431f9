// The 4x4 matrix helpers: inverses against NumPy, the singular threshold,
// products, and the view matrices against a camera basis built by NumPy.
#include "graphics/geometry/matrix4.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kestra::geometry_matrix4_test {
namespace {

struct InverseReference {
  std::array<float, 16> matrix;
  std::array<double, 16> inverse;
  double condition;
};

const InverseReference kInverseReferences[] = {
#include "graphics/tests/geometry/data/inverse_references.inc"
};

struct ViewReference {
  int kind;
  float ex, ey, ez;
  std::array<double, 16> matrix;
};

const ViewReference kViewReferences[] = {
#include "graphics/tests/geometry/data/view_references.inc"
};

TEST(GripMatrixTest, InverseMatchesNumpyToSinglePrecision) {
  for (const InverseReference& ref : kInverseReferences) {
    GripMatrix m = ref.matrix;
    int status = 7;
    INVMAT(m, status);
    ASSERT_EQ(status, 0);
    double largest = 0.0;
    for (double x : ref.inverse) largest = std::max(largest, std::fabs(x));
    // Single precision loses about the condition number times its epsilon
    // against the largest element, and a little more for the row and column
    // scaling.
    const double tolerance = 8.0 * 1.2e-7 * ref.condition * largest;
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(m[k], ref.inverse[k], tolerance) << "word " << k;
  }
}

TEST(GripMatrixTest, InverseOfColumnByColumnTranslationIsTheNegatedColumn) {
  GripMatrix t{};
  gripTranslationMatrix(2.0F, -3.0F, 0.5F, t);
  int status = 7;
  INVMAT(t, status);
  ASSERT_EQ(status, 0);
  EXPECT_FLOAT_EQ(t[12], -2.0F);
  EXPECT_FLOAT_EQ(t[13], 3.0F);
  EXPECT_FLOAT_EQ(t[14], -0.5F);
  EXPECT_FLOAT_EQ(t[15], 1.0F);
}

// Rows 3 and 4 of the identity replaced by (0 0 1 1) and (0 0 1 1+delta):
// after the scaling the last pivot is delta/(1+delta), so the threshold 1e-6
// lies between delta 5e-7 and 4e-6. The inverse is known in closed form:
// the lower right block is [[1+delta, -1], [-1, 1]] / delta.
GripMatrix nearlySingular(float delta) {
  GripMatrix m{};
  IDNMAT(m);
  m[gripMatrixWord(3, 4)] = 1.0F;
  m[gripMatrixWord(4, 3)] = 1.0F;
  m[gripMatrixWord(4, 4)] = 1.0F + delta;
  return m;
}

TEST(GripMatrixTest, SingularThresholdSitsAtPivotOneMillionth) {
  struct Case {
    float delta;
    int status;
  };
  for (const Case c : {Case{5.0e-7F, -1}, Case{0.0F, -1}, Case{4.0e-6F, 0}, Case{1.0e-3F, 0}}) {
    GripMatrix m = nearlySingular(c.delta);
    int status = 7;
    INVMAT(m, status);
    EXPECT_EQ(status, c.status) << "delta " << c.delta;
  }
  GripMatrix m = nearlySingular(1.0e-3F);
  int status = 7;
  INVMAT(m, status);
  const double delta = static_cast<double>(1.0F + 1.0e-3F) - 1.0;
  EXPECT_NEAR(m[gripMatrixWord(3, 3)], (1.0 + delta) / delta, 0.5);
  EXPECT_NEAR(m[gripMatrixWord(3, 4)], -1.0 / delta, 0.5);
  EXPECT_NEAR(m[gripMatrixWord(4, 3)], -1.0 / delta, 0.5);
  EXPECT_NEAR(m[gripMatrixWord(4, 4)], 1.0 / delta, 0.5);
}

TEST(GripMatrixTest, ScalingFirstMakesTinyButRegularMatricesInvertible) {
  // A diagonal of 1e-9 is regular; the column scaling brings it to 1 before
  // the threshold is applied.
  GripMatrix m{};
  gripScalingMatrix(1.0e-9F, 0, m);
  int status = 7;
  INVMAT(m, status);
  ASSERT_EQ(status, 0);
  EXPECT_FLOAT_EQ(m[0], 1.0e9F);
  EXPECT_FLOAT_EQ(m[15], 1.0F);
  gripScalingMatrix(0.0F, 2, m);
  INVMAT(m, status);
  EXPECT_EQ(status, -1);
}

TEST(GripMatrixTest, ProductAndVectorFollowColumnVectors) {
  GripMatrix translate{};
  GripMatrix rotate{};
  gripTranslationMatrix(1.0F, 0.0F, 0.0F, translate);
  gripRotationMatrix(90.0F, 3, rotate);
  GripMatrix product{};
  MATMUL(translate, rotate, product);  // rotate first, then translate
  std::array<float, 4> p{1.0F, 0.0F, 0.0F, 1.0F};
  VECMAT(p, product, p);
  EXPECT_NEAR(p[0], 1.0F, 1e-6F);
  EXPECT_NEAR(p[1], 1.0F, 1e-6F);
  EXPECT_NEAR(p[2], 0.0F, 1e-6F);
  EXPECT_FLOAT_EQ(p[3], 1.0F);
  MATMUL(rotate, translate, rotate);  // in place: translate first
  p = {1.0F, 0.0F, 0.0F, 1.0F};
  VECMAT(p, rotate, p);
  EXPECT_NEAR(p[0], 0.0F, 1e-6F);
  EXPECT_NEAR(p[1], 2.0F, 1e-6F);
}

TEST(GripMatrixTest, RotationsTurnCounterClockwiseSeenFromThePositiveAxis) {
  struct Case {
    int axis;
    std::array<float, 3> from, to;
  };
  const Case cases[] = {{1, {0, 1, 0}, {0, 0, 1}}, {2, {0, 0, 1}, {1, 0, 0}}, {3, {1, 0, 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    GripMatrix r{};
    gripRotationMatrix(90.0F, c.axis, r);
    std::array<float, 4> p{c.from[0], c.from[1], c.from[2], 1.0F};
    VECMAT(p, r, p);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], c.to[k], 1e-6F) << "axis " << c.axis;
  }
}

TEST(GripMatrixTest, ScalingTouchesTheNamedAxisOrAllThree) {
  GripMatrix s{};
  gripScalingMatrix(2.0F, 0, s);
  EXPECT_EQ(s[0], 2.0F);
  EXPECT_EQ(s[5], 2.0F);
  EXPECT_EQ(s[10], 2.0F);
  EXPECT_EQ(s[15], 1.0F);
  gripScalingMatrix(3.0F, 2, s);
  EXPECT_EQ(s[0], 1.0F);
  EXPECT_EQ(s[5], 3.0F);
  EXPECT_EQ(s[10], 1.0F);
}

TEST(GripMatrixTest, ViewMatricesMatchTheCameraBasis) {
  for (const ViewReference& ref : kViewReferences) {
    GripMatrix t{};
    ASSERT_TRUE(gripViewMatrix(ref.kind, ref.ex, ref.ey, ref.ez, 1.0e-6F, t));
    for (int k = 0; k < 16; ++k) {
      EXPECT_NEAR(t[k], ref.matrix[k], 2e-6)
          << "kind " << ref.kind << " eye " << ref.ex << " " << ref.ey << " " << ref.ez << " word " << k;
    }
  }
}

TEST(GripMatrixTest, PerspectiveFromUnitZEye) {
  // The eye at (0, 0, 1): (0, 0, 0.5) gets w 0.5, (1, 0, 0.5) lands at x 2.
  GripMatrix t{};
  ASSERT_TRUE(gripViewMatrix(1, 0.0F, 0.0F, 1.0F, 1.0e-6F, t));
  std::array<float, 4> p{0.0F, 0.0F, 0.5F, 1.0F};
  VECMAT(p, t, p);
  EXPECT_FLOAT_EQ(p[3], 0.5F);
  p = {1.0F, 0.0F, 0.5F, 1.0F};
  VECMAT(p, t, p);
  EXPECT_FLOAT_EQ(p[0] / p[3], 2.0F);
}

TEST(GripMatrixTest, ViewRefusesAnEyeNotLongerThanTheTolerance) {
  GripMatrix t{};
  IDNMAT(t);
  t[3] = 42.0F;
  EXPECT_FALSE(gripViewMatrix(0, 1.0e-7F, 0.0F, 0.0F, 1.0e-6F, t));
  EXPECT_FALSE(gripViewMatrix(1, 0.0F, 0.0F, 0.0F, 0.0F, t));
  EXPECT_EQ(t[3], 42.0F);
}

}  // namespace
}  // namespace kestra::geometry_matrix4_test
