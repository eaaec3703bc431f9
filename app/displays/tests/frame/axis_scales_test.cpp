// The factors graphs draw their axes at: a power of ten only beyond what the
// drawing library's axes hold, the factor named in the title, and values
// beyond single precision handed over as the library's missing-data marker.
#include "app/displays/frame/axis_scales.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace kestra::displays {
namespace {

TEST(AxisScales, PowerOfTenOnlyBeyondTheLibrarysAxes) {
  struct Case {
    double magnitude;
    double scale;
    const char* title;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Case& c : {Case{1.0, 1.0, ""}, Case{9.9e19, 1.0, ""}, Case{1.1e-20, 1.0, ""}, Case{0.0, 1.0, ""},
                        Case{inf, 1.0, ""}, Case{1e20, 1e-20, "h (x 1E+20)"},
                        Case{6e60, 1e-60, "h (x 1E+60)"}, Case{1.7e308, 1e-308, "h (x 1E+308)"},
                        Case{1e-20, 1e20, "h (x 1E-20)"}, Case{3e-45, 1e45, "h (x 1E-45)"},
                        Case{2e-310, 1e308, "h (x 1E-308)"}, Case{4.9e-324, 1e308, "h (x 1E-308)"}}) {
    // A subnormal's factor would overflow: the largest a double holds.
    const double scale = drawingScale(c.magnitude);
    EXPECT_DOUBLE_EQ(scale, c.scale) << c.magnitude;
    if (*c.title != '\0') {
      EXPECT_EQ(scaledTitle("h   ", scale), c.title);
    }
  }
  EXPECT_EQ(scaledTitle("   ", 1e-30), "(x 1E+30)");
}

TEST(AxisScales, LargestFiniteMagnitude) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(largestMagnitude(std::vector<double>{-3e300, 2e300, nan, inf}), 3e300);
  EXPECT_EQ(largestMagnitude(std::vector<double>{1e-300}, -2e-300), 2e-300);
  EXPECT_EQ(largestMagnitude(std::vector<double>{}), 0.0);
}

TEST(AxisScales, ValuesBeyondSinglePrecisionAreTheMissingMarker) {
  EXPECT_EQ(drawingValue(2.5), 2.5F);
  EXPECT_EQ(drawingValue(-9.9e29), -9.9e29F);
  EXPECT_EQ(drawingValue(1e30), kMissingData);
  EXPECT_EQ(drawingValue(-1e300), -kMissingData);
  EXPECT_EQ(drawingValue(std::numeric_limits<double>::quiet_NaN()), kMissingData);
}

}  // namespace
}  // namespace kestra::displays
