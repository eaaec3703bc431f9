// Tests of the memory blocks relative to a base array: positions, the
// lining up of 8-byte blocks, the block table and out-of-memory answers.
#include "base/memory_blocks.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "testsupport/fresh_program.hpp"

namespace kestra {
namespace {

std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// A base of 8-byte reals as callers declare it, and a base that lies 4 bytes
// off every 8-byte boundary, so that no block of the C heap (16-byte aligned)
// lines up with it and every 8-byte block must be over-allocated.
double gRealBase[1];
alignas(16) unsigned char gOddBuffer[16];
const void* oddBase() { return gOddBuffer + 4; }

// A heap inside a fixed arena that hands out the addresses a test plans, so
// that positions are known in advance; an empty plan means "out of memory".
alignas(64) unsigned char gArena[1 << 14];
std::deque<std::size_t> gPlan;        // arena offsets of the next blocks
std::vector<std::size_t> gReleased;   // arena offsets given back
std::vector<std::size_t> gRequested;  // byte counts asked for

void* arenaAllocate(std::size_t bytes) {
  gRequested.push_back(bytes);
  if (gPlan.empty()) return nullptr;
  const std::size_t at = gPlan.front();
  gPlan.pop_front();
  return gArena + at;
}
void* arenaResize(void* block, std::size_t bytes) {
  void* fresh = arenaAllocate(bytes);
  if (fresh != nullptr) std::memmove(fresh, block, std::min<std::size_t>(bytes, 64));
  return fresh;
}
void arenaRelease(void* block) {
  gReleased.push_back(static_cast<std::size_t>(static_cast<unsigned char*>(block) - gArena));
}

constexpr MemHeap kArenaHeap{arenaAllocate, arenaResize, arenaRelease};

class ArenaHeap : public ::testing::Test {
 protected:
  void SetUp() override {
    gPlan.clear();
    gReleased.clear();
    gRequested.clear();
    MemSetHeap(&kArenaHeap);
  }
  void TearDown() override { MemSetHeap(nullptr); }
};

// The table as the program starts: checked in a freshly started copy of the
// test program, so that no earlier test has grown it.
void blockTableGrowsByHundred() {
  ASSERT_EQ(MemBlkTable().capacity, 0);
  std::vector<std::ptrdiff_t> positions(100);
  for (auto& p : positions) {
    MEMALD8(1, oddBase(), p);
    ASSERT_NE(p, 0);
  }
  EXPECT_EQ(MemBlkTable().capacity, 100);
  EXPECT_EQ(MemBlkTable().used, 100);

  // Full up to the capacity: a freed slot is reused, the table does not grow.
  MEMFRD8(oddBase(), positions[10]);
  EXPECT_EQ(MemBlkTable().occupied, 99);
  MEMALD8(1, oddBase(), positions[10]);
  EXPECT_EQ(MemBlkTable().capacity, 100);
  EXPECT_EQ(MemBlkTable().used, 100);
  EXPECT_EQ(MemBlkTable().occupied, 100);

  // No free slot: the table grows to 200.
  std::ptrdiff_t extra = 0;
  MEMALD8(1, oddBase(), extra);
  EXPECT_EQ(MemBlkTable().capacity, 200);
  EXPECT_EQ(MemBlkTable().used, 101);

  // Slots above the high-water mark are taken before freed ones.
  MEMFRD8(oddBase(), positions[20]);
  std::ptrdiff_t another = 0;
  MEMALD8(1, oddBase(), another);
  EXPECT_EQ(MemBlkTable().used, 102);
  EXPECT_EQ(MemBlkTable().occupied, 101);

  for (auto& p : positions) MEMFRD8(oddBase(), p);
  MEMFRD8(oddBase(), extra);
  MEMFRD8(oddBase(), another);
  EXPECT_EQ(MemBlkTable().occupied, 0);
  EXPECT_EQ(MemBlkTable().capacity, 200);
}

TEST(BlockTableDeathTest, GrowsByHundredAndReusesFreedSlotsOnlyWhenFull) {
  testsupport::expectInFreshProgram(blockTableGrowsByHundred);
}

TEST(MemoryBlocks, EightByteBlockOfTheHeapLinesUpWithARealBase) {
  for (int n : {1, 7, 1000}) {
    const int before = MemBlkTable().occupied;
    std::ptrdiff_t position = 0;
    MEMALD8(n, gRealBase, position);
    ASSERT_NE(position, 0) << n;
    EXPECT_EQ(MemBlkTable().occupied, before) << "a lined-up block is not recorded";
    double* words = MemWordsD8(gRealBase, position);
    EXPECT_EQ(addr(words), addr(gRealBase) + static_cast<std::uintptr_t>(8 * position));
    // Word i of the block is element position + i of the base array.
    for (int i = 1; i <= n; ++i) words[i - 1] = i * 0.5;
    for (int i = 1; i <= n; ++i) ASSERT_EQ(words[i - 1], i * 0.5);
    // Not recorded, so the free gives back base + 8 * position itself (the
    // sanitizer build checks that it is exactly the heap block).
    EXPECT_EQ(MEMBLKFND(gRealBase, position, false), addr(words));
    MEMFRD8(gRealBase, position);
    EXPECT_EQ(position, 0);
  }
}

TEST(MemoryBlocks, EightByteBlockThatDoesNotLineUpIsMovedUpAndRecorded) {
  for (int n : {1, 3, 500}) {
    const int before = MemBlkTable().occupied;
    std::ptrdiff_t position = 0;
    MEMALD8(n, oddBase(), position);
    ASSERT_NE(position, 0) << n;
    EXPECT_EQ(MemBlkTable().occupied, before + 1);
    const std::uintptr_t linedUp = addr(MemWordsD8(oddBase(), position));
    EXPECT_EQ(MEMSAMEAL(linedUp, addr(oddBase())), 1);
    const std::uintptr_t real = MEMBLKFND(oddBase(), position, false);
    EXPECT_GE(linedUp, real);
    EXPECT_LT(linedUp - real, 8u);
    // The words lie 4 bytes off the double alignment (as the base does), so
    // they are touched as bytes; the sanitizer checks all of them are inside
    // the block.
    std::memset(reinterpret_cast<void*>(linedUp), 0x5A, 8 * static_cast<std::size_t>(n));
    MEMFRD8(oddBase(), position);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(MemBlkTable().occupied, before);
  }
}

TEST(MemoryBlocks, SameAlignmentIsAWholeNumberOfEightByteWords) {
  struct Case {
    std::uintptr_t a, b;
    int same;
  };
  const Case cases[] = {{1000, 1000, 1}, {1000, 1008, 1}, {1008, 1000, 1}, {1000, 1004, 0},
                        {1004, 1000, 0}, {1000, 1001, 0}, {16, 8000, 1},   {3, 11, 1}};
  for (const Case& c : cases) EXPECT_EQ(MEMSAMEAL(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(MemoryBlocks, FourByteBlocksHavePositionsInFourByteWords) {
  int intBase[1] = {0};
  std::ptrdiff_t position = 0;
  MEMALW4(25, intBase, position);
  ASSERT_NE(position, 0);
  int* words = MemWordsW4(intBase, position);
  EXPECT_EQ(addr(words), addr(intBase) + static_cast<std::uintptr_t>(4 * position));
  for (int i = 0; i < 25; ++i) words[i] = i + 1;
  for (int i = 0; i < 25; ++i) ASSERT_EQ(words[i], i + 1);
  MEMFRW4(intBase, position);
  EXPECT_EQ(position, 0);
}

TEST(MemoryBlocks, ResizeKeepsContentsAndFreesAtZero) {
  int intBase[1] = {0};
  std::ptrdiff_t position = 0;
  int status = -1;
  MEMREW4(10, intBase, position, status);  // position 0: allocates
  ASSERT_EQ(status, 0);
  ASSERT_NE(position, 0);
  for (int i = 0; i < 10; ++i) MemWordsW4(intBase, position)[i] = 100 + i;

  MEMREW4(5000, intBase, position, status);
  ASSERT_EQ(status, 0);
  int* grown = MemWordsW4(intBase, position);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(grown[i], 100 + i);
  grown[4999] = 7;  // the whole new size is usable

  MEMREW4(4, intBase, position, status);
  ASSERT_EQ(status, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(MemWordsW4(intBase, position)[i], 100 + i);

  MEMREW4(0, intBase, position, status);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(status, 0);
  MEMREW4(-3, intBase, position, status);  // nothing to free
  EXPECT_EQ(position, 0);
  EXPECT_EQ(status, 0);
}

TEST(MemoryBlocks, PositionZeroFreesNothing) {
  const MemBlkTableInfo before = MemBlkTable();
  std::ptrdiff_t position = 0;
  MEMFRD8(gRealBase, position);
  EXPECT_EQ(position, 0);
  MEMFRW4(gRealBase, position);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(MemBlkTable().occupied, before.occupied);
  EXPECT_EQ(MemBlkTable().used, before.used);
}

TEST(MemoryBlocks, StrayPositionsNeverReachTheHeap) {
  // Positions never handed out (and one already freed): the frees only clear
  // the position, the resize refuses; a wrong free would fail the sanitizer.
  std::ptrdiff_t stray = 12345;
  MEMFRD8(gRealBase, stray);
  EXPECT_EQ(stray, 0);
  stray = -77;
  MEMFRW4(gRealBase, stray);
  EXPECT_EQ(stray, 0);

  int intBase[1] = {0};
  std::ptrdiff_t position = 0;
  MEMALW4(3, intBase, position);
  std::ptrdiff_t copy = position;
  MEMFRW4(intBase, position);
  MEMFRW4(intBase, copy);  // double free
  EXPECT_EQ(copy, 0);

  stray = 999;
  int status = 0;
  MEMREW4(10, intBase, stray, status);
  EXPECT_EQ(status, 9999);
  EXPECT_EQ(stray, 999);
}

TEST_F(ArenaHeap, BlockBelowTheBaseGetsANegativePosition) {
  // Base at arena + 4096; the first block at arena + 100 does not line up
  // (distance -3996 is not a multiple of 8), the second at arena + 300 does
  // not either (-3796), so the position is -3796 / 8 rounded up = -474 and
  // the lined-up start base - 3792 = arena + 304 lies 4 bytes into the block.
  const void* base = gArena + 4096;
  gPlan = {100, 300};
  std::ptrdiff_t position = 0;
  MEMALD8(5, base, position);
  EXPECT_EQ(position, -474);
  EXPECT_EQ(gRequested, (std::vector<std::size_t>{40, 48}));
  EXPECT_EQ(gReleased, (std::vector<std::size_t>{100}));
  EXPECT_EQ(addr(MemWordsD8(base, position)), addr(gArena + 304));
  // Word 5, the last, ends at arena + 344, inside the 48 bytes from 300.
  EXPECT_EQ(MEMBLKFND(base, position, false), addr(gArena + 300));

  MEMFRD8(base, position);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(gReleased, (std::vector<std::size_t>{100, 300}));
}

TEST_F(ArenaHeap, BlockAboveTheBaseRoundsUpToo) {
  // Base at arena + 64; the first block (arena + 1001) does not line up; the
  // second at arena + 145 lies 81 bytes above the base: position 11, lined-up
  // start arena + 152, 7 bytes into the block.
  const void* base = gArena + 64;
  gPlan = {1001, 145};
  std::ptrdiff_t position = 0;
  MEMALD8(2, base, position);
  EXPECT_EQ(position, 11);
  EXPECT_EQ(addr(MemWordsD8(base, position)), addr(gArena + 152));
  MEMFRD8(base, position);
  EXPECT_EQ(gReleased, (std::vector<std::size_t>{1001, 145}));
}

TEST_F(ArenaHeap, SecondBlockThatHappensToLineUpIsNotRecorded) {
  const void* base = gArena + 512;
  gPlan = {36, 40};  // 36 - 512 = -476 (no), 40 - 512 = -472 = -59 words
  const int before = MemBlkTable().occupied;
  std::ptrdiff_t position = 0;
  MEMALD8(1, base, position);
  EXPECT_EQ(position, -59);
  EXPECT_EQ(MemBlkTable().occupied, before);
  MEMFRD8(base, position);
  EXPECT_EQ(gReleased, (std::vector<std::size_t>{36, 40}));
}

TEST_F(ArenaHeap, OutOfMemoryGivesPositionZero) {
  const void* base = gArena + 512;
  std::ptrdiff_t position = 77;
  gPlan = {};
  MEMALD8(4, base, position);
  EXPECT_EQ(position, 0);

  gPlan = {36};  // the first try does not line up, the second finds no memory
  position = 77;
  MEMALD8(4, base, position);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(gReleased, (std::vector<std::size_t>{36}));

  gPlan = {};
  position = 77;
  MEMALW4(4, base, position);
  EXPECT_EQ(position, 0);
}

TEST_F(ArenaHeap, FailedResizeKeepsTheOldBlock) {
  const void* base = gArena;
  gPlan = {256};
  std::ptrdiff_t position = 0;
  int status = -1;
  MEMREW4(8, base, position, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(position, 64);
  MemWordsW4(base, position)[0] = 42;

  gPlan = {};
  MEMREW4(16, base, position, status);
  EXPECT_EQ(status, 9999);
  EXPECT_EQ(position, 64);
  EXPECT_EQ(MemWordsW4(base, position)[0], 42);

  gPlan = {1024};
  MEMREW4(16, base, position, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(position, 256);
  EXPECT_EQ(MemWordsW4(base, position)[0], 42);

  gPlan = {};
  status = -1;
  std::ptrdiff_t none = 0;
  MEMREW4(3, base, none, status);  // allocation from position 0 fails
  EXPECT_EQ(status, 9999);
  EXPECT_EQ(none, 0);

  MEMFRW4(base, position);
  EXPECT_EQ(gReleased, (std::vector<std::size_t>{1024}));
}

}  // namespace
}  // namespace kestra
