// The picture library: pictures recorded into the library file, read back
// after closing and opening it again, the file's pages read independently,
// deletion and reuse of pages, the page cache, and the library's errors.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/picture_library.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/core/segment_entries.hpp"
#include "graphics/core/segment_replay.hpp"
#include "graphics/core/segment_store.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

namespace kestra::griptest {
namespace {

constexpr int kUnit = 41;

class GripPictureLibrary : public GripTest {
 protected:
  void SetUp() override {
    GripTest::SetUp();
    segReplayReset();
    libReset();
  }
  void TearDown() override {
    libReset();
    segReleaseAll();
    GripTest::TearDown();
  }

  void openRecordOnly() {
    driver().segmentClass = 4;
    NITDEV(kScreenCode);
    RETAIN(1);
  }

  void drawing(int picture, int points) {
    BGNPIC(picture);
    PRMWRD(GRIP_ITEM_SETTING, 1, 2);
    for (int i = 0; i < points; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(points);
      PRMDAT(GRIP_ITEM_POINT, i == 0 ? 1 : 3, std::span<const float>(std::array<float, 3>{t, 1.0F - t, 0}));
    }
    ENDPIC();
  }

  // The file's words, record by record (independent of the library code).
  std::vector<std::array<std::int32_t, 256>> fileRecords() {
    std::ifstream in(library, std::ios::binary);
    std::vector<std::array<std::int32_t, 256>> records;
    std::array<std::int32_t, 256> r{};
    while (in.read(reinterpret_cast<char*>(r.data()), sizeof r)) records.push_back(r);
    return records;
  }

  std::string library = (folder / "pictures.lib").string();
};

TEST_F(GripPictureLibrary, BucketOfAPicture) {
  EXPECT_EQ(libBucket(37, 1), 2);
  EXPECT_EQ(libBucket(37, 0), 1);
  EXPECT_EQ(libBucket(15, 1), 0);
  EXPECT_EQ(libBucket(256 + 16 * 15, 1), 15);
}

TEST_F(GripPictureLibrary, PictureStreamMatchesTheMemoryRecord) {
  openRecordOnly();
  segBufferCreate(20000, 0, 0);
  drawing(37, 300);
  int block = state().segments.bufferChain;
  const int q = SEGFND(1, 37, block, 0);
  ASSERT_NE(q, 0);
  std::vector<int> memory;
  for (int i = q + 2; i < q + segWord(block, q); ++i) memory.push_back(segWord(block, i));

  ASSERT_EQ(libOpen(kUnit, library, 0, 1), 0);
  drawing(37, 300);
  std::vector<int> want{kScreenCode};
  want.insert(want.end(), memory.begin(), memory.end());
  EXPECT_EQ(libPicture(kUnit, 37), want);
  EXPECT_LE(libCachedPages().size(), 5U);

  ASSERT_EQ(LIBCLS(kUnit), 0);
  const auto records = fileRecords();
  ASSERT_GE(records.size(), 3U);
  const auto& header = records[0];
  EXPECT_EQ(header[0], 33);
  EXPECT_EQ(header[1], kUnit);
  EXPECT_EQ(header[9], 0);               // page writes, cleared at close
  EXPECT_EQ(header[12], 1);              // pictures
  EXPECT_EQ(header[13], 1);              // hash mode
  const int directory = header[16 + 2];  // bucket of 37
  ASSERT_GT(directory, 0);
  const auto& dir = records[static_cast<std::size_t>(directory)];
  EXPECT_EQ(dir[1], 37);
  const int first = dir[2];
  // Follow the picture's pages in the file.
  std::vector<int> stream;
  int total = records[static_cast<std::size_t>(first)][3];
  int sequence = 1;
  int previous = -1;
  for (int page = first; page > 0; ++sequence) {
    const auto& p = records[static_cast<std::size_t>(page)];
    EXPECT_EQ(p[1], previous);
    EXPECT_EQ(p[2], sequence);
    for (int i = 4; i < 256 && static_cast<int>(stream.size()) < total; ++i)
      stream.push_back(p[static_cast<std::size_t>(i)]);
    previous = page;
    page = p[0];
  }
  EXPECT_EQ(stream, want);

  ASSERT_EQ(libOpen(kUnit, library, 0, 1), 0);
  EXPECT_EQ(libPicture(kUnit, 37), want);
}

TEST_F(GripPictureLibrary, DeletedPicturesPagesAreReused) {
  openRecordOnly();
  ASSERT_EQ(libOpen(kUnit, library, 0, 0), 0);
  drawing(1, 400);
  drawing(2, 50);
  int number = 1;
  LIBOPS(3, number);
  EXPECT_TRUE(libPicture(kUnit, 1).empty());
  ASSERT_EQ(LIBCLS(kUnit), 0);
  const std::size_t pages = fileRecords().size();
  EXPECT_GT(fileRecords()[0][14], 0);  // free-page list
  ASSERT_EQ(libOpen(kUnit, library, 0, 0), 0);
  drawing(3, 400);
  ASSERT_EQ(LIBCLS(kUnit), 0);
  EXPECT_EQ(fileRecords().size(), pages);
  EXPECT_EQ(fileRecords()[0][12], 2);
}

TEST_F(GripPictureLibrary, CacheKeepsTheFiveLatestPages) {
  openRecordOnly();
  ASSERT_EQ(libOpen(kUnit, library, 0, 1), 0);
  drawing(5, 1500);  // many data pages
  const auto cached = libCachedPages();
  ASSERT_EQ(cached.size(), 5U);
  // The picture's newest page is the most recently used.
  ASSERT_EQ(LIBCLS(kUnit), 0);
  const auto records = fileRecords();
  int last = records[0][16 + libBucket(5, 1)];
  last = records[static_cast<std::size_t>(last)][2];
  while (records[static_cast<std::size_t>(last)][0] > 0) last = records[static_cast<std::size_t>(last)][0];
  EXPECT_EQ(cached.back(), std::make_pair(kUnit, last));
}

TEST_F(GripPictureLibrary, RepeatedPictureIsReplacedAndUnknownReported) {
  openRecordOnly();
  ASSERT_EQ(libOpen(kUnit, library, 0, 1), 0);
  drawing(8, 10);
  BGNPIC(8);
  EXPECT_EQ(state().errorBlock[GRIP_ERR_NUMBER], 10);
  ENDPIC();
  EXPECT_EQ(libPicture(kUnit, 8).size(), 1U + 4U);
  int number = 9;
  LIBOPS(3, number);
  EXPECT_EQ(state().errorBlock[GRIP_ERR_NUMBER], 9);
  EXPECT_EQ(state().errorBlock[GRIP_ERR_VALUE], 9);
  int none = 0;
  LIBOPS(6, none);
  const auto lines = outputLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find(" Z1EDO: Illegal code"), std::string::npos);
}

using GripPictureLibraryDeath = GripPictureLibrary;

TEST_F(GripPictureLibraryDeath, FullLibraryCannotTakeAPicture) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        openRecordOnly();
        libOpen(kUnit, library, 2, 1);
        drawing(1, 10);
        drawing(2, 10);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +37\n \\* SEVERITY +3\n");
}

TEST_F(GripPictureLibraryDeath, FailedPageWriteEndsTheRun) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        openRecordOnly();
        libOpen(kUnit, library, 0, 1);
        BGNPIC(1);
        // The file goes away under the library: the pages cannot be written.
        platform::unitClose(kUnit);
        for (int i = 0; i < 2000; ++i) {
          PRMDAT(GRIP_ITEM_POINT, 3, std::span<const float>(std::array<float, 3>{0.5F, 0.5F, 0}));
        }
        ENDPIC();
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +38\n \\* SEVERITY +4\n");
}

TEST_F(GripPictureLibrary, FailedTransfersAreAnswered) {
  std::array<int, 256> words{};
  EXPECT_EQ(LIBRIO(77, 0, 1, words, 256), 10);
  EXPECT_EQ(LIBRIO(77, 16, 1, words, 256), 10);
  EXPECT_EQ(LIBRIO(77, 0, 1, words, 0), 0);
  EXPECT_EQ(LIBCLS(77), -1);
  openRecordOnly();
  ASSERT_EQ(libOpen(kUnit, library, 0, 1), 0);
  drawing(1, 10);
  platform::unitClose(kUnit);
  EXPECT_LT(LIBCLS(kUnit), 0);
}

}  // namespace
}  // namespace kestra::griptest
