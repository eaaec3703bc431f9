// The segment store: the block layout, the picture index against a model,
// recording through the pseudo-device, deletion, clearing, compaction, a
// record moved into a new block, and the store's errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/core/segment_entries.hpp"
#include "graphics/core/segment_replay.hpp"
#include "graphics/core/segment_store.hpp"
#include "graphics/core/word_arena.hpp"
#include "graphics/drivers/pseudo_device.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"

namespace kestra::griptest {
namespace {

class GripSegmentStore : public GripTest {
 protected:
  void SetUp() override {
    GripTest::SetUp();
    segReplayReset();
    DrvDefReset();
  }
  void TearDown() override {
    segReleaseAll();
    GripTest::TearDown();
  }
  int errorNumber() { return state().errorBlock[GRIP_ERR_NUMBER]; }
  int errorSeverity() { return state().errorBlock[GRIP_ERR_SEVERITY]; }
  int errorValue() { return state().errorBlock[GRIP_ERR_VALUE]; }

  // A picture on the pseudo-device: LINE_TYPES setting items of one word.
  void recordPicture(int picture, int items) {
    BGNPIC(picture);
    for (int i = 0; i < items; ++i) PRMWRD(GRIP_ITEM_SETTING, 1, (picture + i) % 200);
    ENDPIC();
  }
  // The words of a picture's record after its two header words.
  std::vector<int> recordData(int picture, int slot = 1) {
    int block = state().segments.bufferChain;
    const int q = SEGFND(slot, picture, block, 0);
    std::vector<int> words;
    if (q == 0) return words;
    const int length = segWord(block, q);
    for (int i = 2; i < length; ++i) words.push_back(segWord(block, q + i));
    return words;
  }
  void modelRun(int words, int further, int furtherWords);
  std::vector<int> picturesOf(int slot) {
    std::vector<int> pictures;
    int picture = 0;
    int block = state().segments.bufferChain;
    int position = 0;
    for (;;) {
      SEGNXT(slot, picture, block, position);
      if (position == 0) return pictures;
      pictures.push_back(picture);
      ++picture;
    }
  }
};

TEST_F(GripSegmentStore, FreshBlockLayout) {
  const int n = 1000;
  const int b = segBufferCreate(n, 0, 0);
  ASSERT_NE(b, 0);
  EXPECT_EQ(segWord(b, 2), 9);
  EXPECT_EQ(segWord(b, 3), n);
  EXPECT_EQ(segWord(b, 4), n - 76);
  EXPECT_EQ(segWord(b, 9), n - 76);
  EXPECT_EQ(segWord(b, n), 12345);
  EXPECT_EQ(segWord(b, n - 4), -9);               // header node at index positions -9..0
  EXPECT_EQ(segWord(b, n - 2), -63);              // allocation mark
  EXPECT_EQ(segWord(b, n - 5 - 9 + 7 - 1), -62);  // the header's root: the leaf at -62..-10
  EXPECT_EQ(TRRSV(b), 106);
  EXPECT_EQ(state().segments.storageKind, 1);
  EXPECT_EQ(state().segments.currentBlock, b);
}

TEST_F(GripSegmentStore, TwentyFifthKeySplitsTheRootLeaf) {
  const int n = 2000;
  const int b = segBufferCreate(n, 0, 0);
  for (int k = 1; k <= 25; ++k) TRINS(b, k, 100 + k, true);
  const int root = -62;
  auto node = [&](int p, int j) { return segWord(b, n - 5 + p + j - 1); };
  EXPECT_EQ(node(root, 4), 2);  // level
  EXPECT_EQ(node(root, 5), 2);  // entries
  const int left = node(root, 7);
  const int right = node(root, 9);
  EXPECT_EQ(node(left, 5), 12);
  EXPECT_EQ(node(right, 5), 13);
  EXPECT_EQ(node(root, 8), 13);  // the right leaf's first key
  EXPECT_EQ(TRRSV(b), 3 * 53);   // two levels and no free node: one node per level and a new root
}

TEST_F(GripSegmentStore, IndexFollowsAModel) {
  const int b = segBufferCreate(400000, 0, 0);
  std::mt19937 random(20261215);
  std::uniform_int_distribution<int> keys(1, 3000);
  std::uniform_int_distribution<int> action(0, 9);
  std::map<int, int> model;
  for (int step = 0; step < 20000; ++step) {
    const int key = keys(random);
    int data = 0;
    const bool present = TRDATA(b, key, data, 0);
    ASSERT_EQ(present, model.contains(key)) << "step " << step << " key " << key;
    if (present) {
      ASSERT_EQ(data, model[key]);
      if (action(random) < 6) {
        TRDEL(b);
        model.erase(key);
      }
    } else if (action(random) < 7) {
      TRINS(b, key, step + 1, false);
      model[key] = step + 1;
    }
    if (step % 2500 == 0 || step == 19999) {
      std::vector<std::pair<int, int>> walked;
      int k = 0;
      int d = 0;
      while (TRNEXT(b, k, d)) {
        walked.emplace_back(k, d);
        ++k;
      }
      const std::vector<std::pair<int, int>> want(model.begin(), model.end());
      ASSERT_EQ(walked, want) << "step " << step;
    }
  }
  // Emptied, the index is an empty leaf root again and takes no more words.
  for (const auto& [key, data] : std::map<int, int>(model)) {
    int d = 0;
    ASSERT_TRUE(TRDATA(b, key, d, 0));
    TRDEL(b);
  }
  int k = 0;
  int d = 0;
  EXPECT_FALSE(TRNEXT(b, k, d));
  EXPECT_EQ(segWord(b, 400000 - 5 - 62 + 4 - 1), 1);
}

TEST_F(GripSegmentStore, PicturesOnThePseudoDeviceFollowAModel) {
  // One large block; and small blocks, so that pictures spread over several
  // blocks and deleted records are compacted away when room is needed.
  struct Buffer {
    int words, further, furtherWords;
  };
  for (const Buffer buffer : {Buffer{60000, 0, 0}, Buffer{1200, 12, 1200}}) {
    SCOPED_TRACE(buffer.words);
    segReleaseAll();
    GRIPRST();
    modelRun(buffer.words, buffer.further, buffer.furtherWords);
  }
}

void GripSegmentStore::modelRun(int words, int further, int furtherWords) {
  NITDEV(0);
  const int first = segBufferCreate(words, further, furtherWords);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pictures(1, 400);
  std::map<int, int> model;  // picture -> item count
  int written = 0;
  for (int step = 0; step < 600; ++step) {
    const int p = pictures(random);
    if (model.contains(p) && step % 3 == 0) {
      int number = p;
      SEGOPS(3, number);
      model.erase(p);
      continue;
    }
    const int items = 1 + p % 7;
    BGNPIC(p);
    if (model.contains(p)) {
      // The picture is stored already: reported, the old one deleted.
      EXPECT_EQ(errorNumber(), 10);
      EXPECT_EQ(errorSeverity(), 2);
      EXPECT_EQ(errorValue(), p);
    }
    for (int i = 0; i < items; ++i) PRMWRD(GRIP_ITEM_SETTING, 1, (p + i) % 200);
    ENDPIC();
    written += 2 + items;
    model[p] = items;
  }
  std::vector<int> expected;
  for (const auto& [p, items] : model) expected.push_back(p);
  // The walk goes block by block, each block's pictures in increasing order.
  std::vector<int> walked = picturesOf(1);
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, expected);
  for (const auto& [p, items] : model) {
    std::vector<int> want;
    for (int i = 0; i < items; ++i) want.push_back(gripItemWord(GRIP_ITEM_SETTING, 1, (p + i) % 200));
    ASSERT_EQ(recordData(p), want) << "picture " << p;
  }
  int blocks = 0;
  int kept = 0;  // words of the records, live or deleted, that the blocks still hold
  for (int b = first; b != 0; b = segWord(b, 7)) {
    ++blocks;
    kept += segWord(b, 2) - 9;
  }
  if (further > 0) {
    // Several blocks, holding fewer words than were recorded: deleted
    // records were compacted away.
    EXPECT_GT(blocks, 1);
    EXPECT_LT(kept, written);
  }
}

// A restart forgets the store and gives its blocks back: restarting again
// and again after filling a growing buffer takes no more memory each time.
TEST_F(GripSegmentStore, RestartGivesTheStoresBlocksBack) {
  const int before = gripBlocksInUse();
  for (int round = 0; round < 20; ++round) {
    NITDEV(0);
    segBufferCreate(1200, 12, 1200);
    for (int p = 1; p <= 60; ++p) recordPicture(p, 20);
    int blocks = 0;
    for (int b = state().segments.bufferChain; b != 0; b = segWord(b, 7)) ++blocks;
    ASSERT_GT(blocks, 1) << "round " << round;
    GRIPRST();
    EXPECT_EQ(state().segments.bufferChain, 0);
    EXPECT_EQ(gripBlocksInUse(), before) << "round " << round;
  }
}

TEST_F(GripSegmentStore, CompactionKeepsEveryLiveRecord) {
  NITDEV(0);
  const int b = segBufferCreate(5000, 0, 0);
  for (int p = 1; p <= 40; ++p) recordPicture(p, 1 + p % 5);
  std::map<int, std::vector<int>> before;
  for (int p = 1; p <= 40; ++p) {
    if (p % 3 == 0) {
      int number = p;
      SEGOPS(3, number);
    } else {
      before[p] = recordData(p);
    }
  }
  const int deleted = segWord(b, 5);
  const int free = segWord(b, segWord(b, 2));
  ASSERT_GT(deleted, 0);
  BLKPAK(b);
  EXPECT_EQ(segWord(b, 5), 0);
  EXPECT_EQ(segWord(b, segWord(b, 2)), free + deleted);
  for (const auto& [p, words] : before) EXPECT_EQ(recordData(p), words) << "picture " << p;
  std::vector<int> live;
  for (const auto& [p, words] : before) live.push_back(p);
  EXPECT_EQ(picturesOf(1), live);
  // The records lie one after another from word 9 up to the free record.
  int q = 9;
  for (std::size_t i = 0; i < live.size(); ++i) q += segWord(b, q);
  EXPECT_EQ(q, segWord(b, 2));
}

TEST_F(GripSegmentStore, ClearingTheDeviceDropsItsPictures) {
  NITDEV(0);
  const int b = segBufferCreate(5000, 0, 0);
  recordPicture(3, 2);
  recordPicture(1, 4);
  ASSERT_EQ(picturesOf(1), (std::vector<int>{1, 3}));
  CLRDEV(0, 0);
  EXPECT_TRUE(picturesOf(1).empty());
  EXPECT_EQ(segWord(b, 5), (2 + 2) + (2 + 4));
  // Their room is taken again when it is needed.
  recordPicture(3, 1);
  EXPECT_EQ(picturesOf(1), std::vector<int>{3});
}

TEST_F(GripSegmentStore, RecordMovesIntoANewBlockWhenFull) {
  NITDEV(0);
  const int first = segBufferCreate(400, 2, 3000);
  recordPicture(1, 3);
  BGNPIC(2);
  for (int i = 0; i < 700; ++i) PRMWRD(GRIP_ITEM_SETTING, 1, i % 200);
  ENDPIC();
  ASSERT_NE(state().segments.currentBlock, first);
  std::vector<int> want;
  for (int i = 0; i < 700; ++i) want.push_back(gripItemWord(GRIP_ITEM_SETTING, 1, i % 200));
  EXPECT_EQ(recordData(2), want);
  EXPECT_EQ(picturesOf(1), (std::vector<int>{1, 2}));
  EXPECT_EQ(segWord(state().segments.currentBlock, 6), 1);
}

TEST_F(GripSegmentStore, UnknownPictureIsReported) {
  NITDEV(0);
  segBufferCreate(2000, 0, 0);
  recordPicture(5, 1);
  int number = 6;
  SEGOPS(3, number);
  EXPECT_EQ(errorNumber(), 9);
  EXPECT_EQ(errorSeverity(), 2);
  EXPECT_EQ(errorValue(), 6);
  EXPECT_EQ(picturesOf(1), std::vector<int>{5});
}

TEST_F(GripSegmentStore, KeysOfTheLastSlotAndLargestPicture) {
  NITDEV(0);
  const int b = segBufferCreate(2000, 0, 0);
  state().devices.slot(4) = state().devices.slot(1);
  state().devices.currentSlot = 4;
  recordPicture(GRIP_MAX_PICTURE, 1);
  int block = state().segments.bufferChain;
  const int q = SEGFND(4, GRIP_MAX_PICTURE, block, 0);
  ASSERT_NE(q, 0);
  EXPECT_EQ(segWord(b, q + 1), 2147483647);
  EXPECT_TRUE(picturesOf(1).empty());
  EXPECT_EQ(picturesOf(4), std::vector<int>{GRIP_MAX_PICTURE});
}

TEST_F(GripSegmentStore, ReleasingWithoutBuffersIsReported) {
  NITDEV(0);
  RLSBUF(0);
  EXPECT_EQ(errorNumber(), 2);
  EXPECT_EQ(errorSeverity(), 2);
  const int b = segBufferCreate(2000, 0, 0);
  RLSBUF(b + 1);
  EXPECT_EQ(errorNumber(), 2);
  recordPicture(1, 1);
  RLSBUF(b);
  EXPECT_EQ(state().segments.bufferChain, 0);
  EXPECT_EQ(state().segments.currentBlock, 0);
  EXPECT_EQ(state().segments.storageKind, 0);
}

TEST_F(GripSegmentStore, ReleasedBufferRemovesItsPicturesFromTheDevice) {
  driver().segmentClass = 1;
  NITDEV(kScreenCode);
  const int b = segBufferCreate(2000, 0, 0);
  recordPicture(4, 1);
  recordPicture(2, 1);
  driver().calls.clear();
  RLSBUF(b);
  std::vector<int> deleted;
  for (const DriverCall& c : driver().of(GRIP_OUTPUT)) {
    if (c.itemType() == GRIP_ITEM_PICTURE_DELETION) deleted.push_back(c.item[0] >> 4);
  }
  EXPECT_EQ(deleted, (std::vector<int>{4, 2}));
}

using GripSegmentStoreDeath = GripSegmentStore;

TEST_F(GripSegmentStoreDeath, FullBufferThatCannotGrow) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        NITDEV(0);
        segBufferCreate(300, 0, 0);
        for (int p = 1; p <= 100; ++p) recordPicture(p, 10);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +1\n \\* SEVERITY +3\n");
}

TEST_F(GripSegmentStoreDeath, RecordingWithoutAStore) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        NITDEV(0);
        BGNPIC(1);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +5\n \\* SEVERITY +3\n");
}

TEST_F(GripSegmentStoreDeath, RetainOutsideItsRange) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        NITDEV(0);
        RETAIN(2);
      },
      ::testing::ExitedWithCode(1), "GRIP ERROR +11\n \\* SEVERITY +3\n");
}

}  // namespace
}  // namespace kestra::griptest
