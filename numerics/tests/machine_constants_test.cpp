// Tests of the machine-constant tables: the odd stored values are checked against
// their exact binary forms, not against the platform's limits.
#include "numerics/machine_constants.hpp"

#include "base/messages/app_hooks.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

std::uint32_t bitsOf(float f) {
  std::uint32_t b = 0;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

TEST(MachineConstants, IntegerTableEntries) {
  const struct {
    int index;
    int value;
  } table[] = {{1, 5},          {2, 6},  {3, 7},   {4, 6},     {5, 32},   {6, 4},   {7, 2},     {8, 31},
               {9, 2147483647}, {10, 2}, {11, 24}, {12, -127}, {13, 127}, {14, 56}, {15, -127}, {16, 127}};
  for (const auto& row : table) {
    EXPECT_EQ(NPMACHI(row.index), row.value) << "index " << row.index;
  }
}

TEST(MachineConstants, SingleTableExactForms) {
  const struct {
    int index;
    float value;
  } table[] = {{1, std::ldexp(1.0F + std::ldexp(1.0F, -23), -126)},
               {2, std::ldexp(1.0F, 127)},
               {3, std::ldexp(1.0F, -24)},
               {4, std::ldexp(1.0F, -23)}};
  for (const auto& row : table) {
    EXPECT_EQ(SVMACHR(row.index), row.value) << "index " << row.index;
  }
  EXPECT_LT(SVMACHR(2), std::numeric_limits<float>::max());
  EXPECT_GT(SVMACHR(1), std::numeric_limits<float>::min());
  // log10(2): two units in the last place below the single nearest to it.
  const float nearest = static_cast<float>(std::log10(2.0));
  EXPECT_EQ(bitsOf(nearest) - bitsOf(SVMACHR(5)), 2U);
}

TEST(MachineConstants, DoubleTableExactForms) {
  const double tail = std::ldexp(1.0, -51);
  EXPECT_EQ(SVMACHD(3), std::ldexp(1.0 + tail, -53));
  EXPECT_EQ(SVMACHD(4), std::ldexp(1.0 + tail, -52));
  EXPECT_NE(SVMACHD(4), std::ldexp(1.0, -52));
  EXPECT_GT(SVMACHD(1), std::numeric_limits<double>::min());
  EXPECT_LT(SVMACHD(1), 1.0000001 * std::numeric_limits<double>::min());
  EXPECT_LT(SVMACHD(2), std::numeric_limits<double>::max());
  EXPECT_GT(SVMACHD(2), 0.9999999 * std::numeric_limits<double>::max());
  EXPECT_EQ(SVMACHD(5), 0.30102999566398120);  // correctly rounded log10(2)
  EXPECT_EQ(SVMACHD(5), std::log10(2.0));
}

TEST(MachineConstants, RealTablesOutsideRangeGiveNaN) {
  for (int i : {0, 6, -1}) {
    EXPECT_TRUE(std::isnan(SVMACHR(i))) << i;
    EXPECT_TRUE(std::isnan(SVMACHD(i))) << i;
  }
}

TEST(MachineConstantsDeathTest, IntegerIndexOutOfBoundsStopsWithCode1) {
  for (int i : {0, 17}) {
    EXPECT_EXIT(NPMACHI(i), ::testing::ExitedWithCode(1), "") << i;
  }
}

TEST(MachineConstantsDeathTest, OutOfBoundsRecordIsWrittenToUnit6) {
  // The child connects unit 6 to a file so that the record can be read back
  // after the stop has closed (and flushed) every unit.
  const testsupport::TempFolder dir("kestra-machconst");
  const std::filesystem::path logFile = dir / "unit6.txt";
  EXPECT_EXIT(
      {
        testsupport::connectUnit(6, logFile);
        NPMACHI(0);
      },
      ::testing::ExitedWithCode(1), "");
  const std::vector<std::string> lines = testsupport::readLines(logFile);
  ASSERT_EQ(lines.size(), 1U);
  EXPECT_EQ(lines[0], "1ERROR    1 IN I1MACH - I OUT OF BOUNDS");
  EXPECT_EQ(lines[0].size(), 39U);
}

TEST(MachineConstantsDeathTest, OutOfBoundsStopGoesThroughTheOrderlyShutDown) {
  // The application saves its files before the process ends.
  EXPECT_EXIT(
      {
        AppHooks hooks;
        hooks.windup = [] { std::fputs("windup ran\n", stderr); };
        setAppHooks(hooks);
        NPMACHI(17);
      },
      ::testing::ExitedWithCode(1), "windup ran");
}

}  // namespace
}  // namespace kestra
