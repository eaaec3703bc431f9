// Picture begin and end: what the device receives, the picture state and
// the errors of the picture boundary.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/core/pictures.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

namespace kestra::griptest {
namespace {

using GripPictures = GripTest;

std::vector<std::int32_t> realWords(std::vector<float> values) {
  std::vector<std::int32_t> words;
  for (float v : values) words.push_back(std::bit_cast<std::int32_t>(v));
  return words;
}

TEST_F(GripPictures, ScreenWithoutRetainingReceivesFrameAndBrackets) {
  NITDEV(kScreenCode);
  state().viewport.dimension = 2;
  state().viewport.width = {0.5F, 0.25F, 1.0F};
  state().viewport.centre = {0.25F, 0.75F, 0.5F};
  state().window.dimension = 2;
  state().window.width = {10, 20, 1};
  state().window.centre = {5, -10, 0.5F};
  driver().calls.clear();
  BGNPIC(7);
  ENDPIC();
  const auto& calls = driver().calls;
  ASSERT_EQ(calls.size(), 6U);
  std::vector<std::int32_t> viewport = {4 + 9 * 16 + 6 * 256};
  for (std::int32_t w : realWords({0.5F, 0.25F, 0.25F, 0.75F, 1.0F, 0.5F})) viewport.push_back(w);
  EXPECT_EQ(calls[0].item, viewport);
  std::vector<std::int32_t> window = {4 + 11 * 16 + 6 * 256};
  for (std::int32_t w : realWords({10, 5, 20, -10, 1, 0.5F})) window.push_back(w);
  EXPECT_EQ(calls[1].item, window);
  EXPECT_EQ(calls[2].controlWord, 6 * 256 + 66);
  EXPECT_EQ(std::vector<std::int32_t>(calls[2].data.begin(), calls[2].data.begin() + 6),
            std::vector<std::int32_t>(6, 0));
  EXPECT_EQ(calls[3].item, std::vector<std::int32_t>{7 * 16 + 10});
  EXPECT_EQ(calls[4].item, std::vector<std::int32_t>{10});
  EXPECT_EQ(calls[5].controlWord, 6 * 256 + 66);
  EXPECT_TRUE(outputLines().empty());
}

TEST_F(GripPictures, NoViewportOrWindowBlocksBeforeTheyAreSet) {
  NITDEV(kScreenCode);
  driver().calls.clear();
  BGNPIC(1);
  ASSERT_EQ(driver().calls.size(), 2U);
  EXPECT_EQ(driver().calls[0].code(), GRIP_CTL_PICTURE_FRAME);
}

TEST_F(GripPictures, PictureBeginResetsPictureState) {
  NITDEV(kScreenCode);
  BGNPIC(1);
  state().colour.currentIndex = 5;
  state().line.currentPosition = {1, 2, 3};
  state().line.changed = 0;
  state().text.fontChanged = 0;
  ENDPIC();
  state().transform.current[12] = 2;
  state().transform.current[13] = 3;
  state().transform.current[14] = 4;
  BGNPIC(2);
  EXPECT_EQ(state().colour.currentIndex, 1);
  EXPECT_EQ(state().line.currentPosition, (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(state().line.lastTransformed, (std::array<float, 4>{2, 3, 4, 1}));
  EXPECT_EQ(state().line.changed, 1);
  EXPECT_EQ(state().text.fontChanged, 1);
  EXPECT_EQ(state().picture.lineWidthWord, 10);
  EXPECT_EQ(state().picture.noPictureReported, 0);
}

TEST_F(GripPictures, PenValueSentToDevicesWithoutColourTable) {
  driver().capabilities = 0;
  NITDEV(kScreenCode);
  state().devices.slot(1).penTable[1] = 60;
  driver().calls.clear();
  BGNPIC(1);
  ASSERT_EQ(driver().calls.size(), 3U);
  EXPECT_EQ(driver().calls[2].item, std::vector<std::int32_t>{60 * 256 + 3 * 16 + 8});
  ENDPIC();
  state().devices.slot(1).penTable[1] = 0;
  driver().calls.clear();
  BGNPIC(1);
  EXPECT_EQ(driver().calls.size(), 2U);
}

TEST_F(GripPictures, SegmentClassTwoAsksForStatusWhenRetaining) {
  driver().segmentClass = 2;
  NITDEV(kScreenCode);
  state().segments.retain = 1;
  driver().calls.clear();
  driver().openStatus = 12;
  BGNPIC(9);
  ASSERT_GE(driver().calls.size(), 3U);
  EXPECT_EQ(driver().calls[0].data[3], 2);
  EXPECT_EQ(driver().calls[2].code(), GRIP_CTL_STATUS);
  const auto lines = outputLines();
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[0], " **GRIP ERROR             1");
  EXPECT_EQ(lines[5], " * VALUE                  9");
}

TEST_F(GripPictures, BeginWhilePictureOpenEndsTheOldOneWithError7) {
  NITDEV(kScreenCode);
  BGNPIC(3);
  driver().calls.clear();
  BGNPIC(4);
  EXPECT_EQ(state().picture.pictureNumber, 4);
  const auto lines = outputLines();
  ASSERT_EQ(lines.size(), 7U);
  EXPECT_EQ(lines[0], " **GRIP ERROR             7");
  EXPECT_EQ(lines[3], " * ROUTINE NO.           60");
  EXPECT_EQ(lines[5], " * VALUE                  3");
  // Update, end of the old picture (item, frame), frame and begin of the new.
  ASSERT_EQ(driver().calls.size(), 5U);
  EXPECT_EQ(driver().calls[1].item, std::vector<std::int32_t>{10});
  EXPECT_EQ(driver().calls[4].item, std::vector<std::int32_t>{4 * 16 + 10});
}

TEST_F(GripPictures, SecondEndReportsError8Once) {
  NITDEV(kScreenCode);
  BGNPIC(3);
  ENDPIC();
  driver().calls.clear();
  ENDPIC();
  ENDPIC();
  EXPECT_TRUE(driver().calls.empty());
  EXPECT_EQ(outputLines().size(), 7U);
}

TEST_F(GripPictures, PictureNumberOutsideItsRangeIsFatal) {
  NITDEV(kScreenCode);
  for (int picture : {0, 268435456}) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          BGNPIC(picture);
        },
        ::testing::ExitedWithCode(1), "GRIP ERROR +11\n(.|\n)*VALUE +" + std::to_string(picture) + "\n");
  }
}

TEST_F(GripPictures, RecordingDeviceWithoutSegmentStoreIsFatalError5) {
  for (int segmentClass : {1, 3}) {
    driver().segmentClass = segmentClass;
    EXPECT_EXIT(
        {
          reportsToStandardError();
          NITDEV(kScreenCode);
          gripState().segments.retain = 1;
          BGNPIC(6);
        },
        ::testing::ExitedWithCode(1), "GRIP ERROR +5\n \\* SEVERITY +3\n(.|\n)*VALUE +6\n");
  }
}

TEST_F(GripPictures, NoPictureNoDeviceRefusesBegin) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        BGNPIC(1);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +4\n(.|\n)*ROUTINE NO. +60\n");
}

}  // namespace
}  // namespace kestra::griptest
