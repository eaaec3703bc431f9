// The inquiries: device data through the driver, the attribute answers and
// their start values, and the count checks.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "graphics/core/inquiries.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

namespace kestra::griptest {
namespace {

using GripInquiries = GripTest;

TEST_F(GripInquiries, DeviceDataWithNoAnswersStillAsksTheDriver) {
  NITDEV(kScreenCode);
  driver().calls.clear();
  DATDEV({}, 0, {}, 0);
  ASSERT_EQ(driver().calls.size(), 1U);
  EXPECT_EQ(driver().calls[0].controlWord, 4 * 256 + 65);
  EXPECT_EQ(std::vector<std::int32_t>(driver().calls[0].data.begin(), driver().calls[0].data.begin() + 4),
            (std::vector<std::int32_t>{0, 1, 0, 81}));
}

TEST_F(GripInquiries, UnansweredValuesKeepTheirPrefillAndRealSevenFollowsFive) {
  // The pseudo device answers integers 8 and 16 and six reals.
  NITDEV(0);
  std::vector<int> integers(20, -9);
  std::vector<float> reals(8, -9.0F);
  DATDEV(integers, 16, reals, 8);
  std::vector<int> expected(16, 0);
  expected[7] = 1;
  expected[15] = 5;
  EXPECT_EQ(std::vector<int>(integers.begin(), integers.begin() + 16), expected);
  EXPECT_EQ(integers[16], -9);
  const std::vector<float> expectedReals = {1.0F, 1.0F, 10000.0F, 1.0F, 1.0E-5F, 1.0F, 1.0E-5F, 1.0F};
  EXPECT_EQ(reals, expectedReals);
}

TEST_F(GripInquiries, DeviceDataCountsAreChecked) {
  NITDEV(kScreenCode);
  std::vector<int> integers(100);
  std::vector<float> reals(100);
  EXPECT_EXIT(
      {
        reportsToStandardError();
        DATDEV(integers, 81, reals, 0);
      },
      ::testing::ExitedWithCode(1), "ARGUMENT NO. +2\n \\* VALUE +81\n");
  EXPECT_EXIT(
      {
        reportsToStandardError();
        DATDEV(integers, 0, reals, 41);
      },
      ::testing::ExitedWithCode(1), "ARGUMENT NO. +4\n \\* VALUE +41\n");
  // No more than the caller's array holds.
  EXPECT_EXIT(
      {
        reportsToStandardError();
        DATDEV(std::span<int>(integers).first(3), 4, reals, 0);
      },
      ::testing::ExitedWithCode(1), "ARGUMENT NO. +2\n \\* VALUE +4\n");
}

TEST_F(GripInquiries, DeviceDataNeedsADevice) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        DATDEV({}, 0, {}, 0);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +4\n(.|\n)*ROUTINE NO. +300\n");
}

TEST_F(GripInquiries, TextAttributesAtStart) {
  std::array<int, 6> integers{-1, -1, -1, -1, -1, -1};
  std::array<float, 12> reals{};
  reals.fill(-1.0F);
  DATCHR(std::span<int>(integers), 2, reals, 0);
  EXPECT_EQ(integers[0], 1);
  char text[4];
  std::memcpy(text, &integers[1], 4);
  EXPECT_EQ(std::string(text, 4), "*   ");
  EXPECT_EQ(integers[2], -1);
  DATCHR(integers, 6, reals, 12);
  EXPECT_EQ(integers[2], 2);
  EXPECT_EQ(integers[3], 0);
  EXPECT_EQ(integers[4], -1);
  const std::array<float, 12> expected = {0.0125F, 0.025F, 0.7F, 0.5F, 0.0F,  1.0F,
                                          0.0F,    0.0F,   0.0F, 0.0F, -1.0F, -1.0F};
  EXPECT_EQ(reals, expected);
}

TEST_F(GripInquiries, PrimitiveAttributesBeforeAndAfterFirstPicture) {
  std::array<int, 5> integers{};
  std::array<float, 2> reals{};
  DATATR(integers, 5, reals, 2);
  EXPECT_EQ(integers, (std::array<int, 5>{0, 0, 0, 1, 1}));
  EXPECT_EQ(reals, (std::array<float, 2>{0.5F, 0.0F}));
  NITDEV(kScreenCode);
  BGNPIC(1);
  DATATR(integers, 5, reals, 2);
  EXPECT_EQ(reals[1], 1.0F);
}

TEST_F(GripInquiries, PositionMarkerCircleAndWindow) {
  NITDEV(kScreenCode);
  BGNPIC(1);
  state().line.currentPosition = {1, 2, 3};
  float x = -1, y = -1, z = -1;
  DATUSR(x, y, z);
  EXPECT_EQ(x, 1.0F);
  EXPECT_EQ(z, 3.0F);
  ENDPIC();
  DATUSR(x, y, z);
  EXPECT_EQ(x, 0.0F);
  EXPECT_EQ(y, 0.0F);
  EXPECT_EQ(z, 0.0F);
  float size = -1;
  DATMAR(size);
  EXPECT_EQ(size, 0.0F);
  int a = -1, b = -1;
  DATCIR(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  std::array<float, 6> limits{};
  DATWIN(limits);
  EXPECT_EQ(limits, (std::array<float, 6>{0, 1, 0, 1, 0, 1}));
}

TEST_F(GripInquiries, AttributeCountsAreChecked) {
  std::array<int, 4> integers{};
  std::array<float, 10> reals{};
  EXPECT_EXIT(
      {
        reportsToStandardError();
        DATCHR(integers, 10001, reals, 0);
      },
      ::testing::ExitedWithCode(1), "ROUTINE NO. +313\n \\* ARGUMENT NO. +2\n \\* VALUE +10001\n");
  EXPECT_EXIT(
      {
        reportsToStandardError();
        DATATR(integers, 0, reals, -1);
      },
      ::testing::ExitedWithCode(1), "ROUTINE NO. +310\n \\* ARGUMENT NO. +4\n \\* VALUE +-1\n");
}

}  // namespace
}  // namespace kestra::griptest
