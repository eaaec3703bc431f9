// The blocks of a sampling method: their bounds as the sizes double up to the
// largest, and a run that stops inside a block leaving the generator where
// drawing sample by sample, one normal deviate at a time, leaves it.
#include "analysis/evaluation/sample_blocks.hpp"

#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

#include "work_areas/random_numbers.hpp"

namespace kestra {
namespace {

TEST(SampleBlocksTest, SampleBlocksGrowUpToTheLargestAndEndAtTheRun) {
  SampleBlocks blocks(16, 64);
  std::vector<std::pair<int, int>> seen;
  for (int i = 6; i <= 200; ++i)
    if (blocks.reach(i, 200)) seen.emplace_back(blocks.first(), blocks.last());
  const std::vector<std::pair<int, int>> expected = {{6, 21}, {22, 53}, {54, 117}, {118, 181}, {182, 200}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(blocks.offset(190), 8U);
  blocks.endAt(185);
  EXPECT_TRUE(blocks.reach(186, 200));
  EXPECT_EQ(blocks.first(), 186);
  EXPECT_EQ(blocks.last(), 200);
}

// Samples of three deviates drawn a block at a time, the first block of seven
// (so that a Box-Muller pair spans two samples and two blocks); the run stops
// after sample STOP of TOTAL.
TEST(SampleBlocksTest, SampleBlocksRewindToTheLastSampleTaken) {
  constexpr int kWidth = 3;
  struct Case {
    int stop;
    int total;
  };
  for (const Case c :
       {Case{1, 100}, Case{6, 100}, Case{7, 100}, Case{8, 100}, Case{30, 100}, Case{100, 100}}) {
    SCOPED_TRACE(c.stop);
    RndReset();
    Rndsed() = {12345, 678, 91011};
    SampleBlocks blocks(7, 28);
    std::vector<double> drawn(28 * kWidth);
    RNDSED& s = Rndsed();
    for (int i = 1; i <= c.stop; ++i) {
      if (blocks.reach(i, c.total)) {
        const auto count = static_cast<std::size_t>(blocks.last() - blocks.first() + 1);
        RNDNORS(std::span<double>(drawn).first(count * kWidth), s.IRND1, s.IRND2, s.IRND3);
      }
    }
    blocks.rewind(c.stop, [&](int count) {
      RNDNORS(std::span<double>(drawn).first(static_cast<std::size_t>(count) * kWidth), s.IRND1, s.IRND2,
              s.IRND3);
    });
    const RNDSED after = Rndsed();
    const double next = RNDNOR(s.IRND1, s.IRND2, s.IRND3);

    RndReset();
    Rndsed() = {12345, 678, 91011};
    RNDSED& r = Rndsed();
    for (int k = 0; k < c.stop * kWidth; ++k) RNDNOR(r.IRND1, r.IRND2, r.IRND3);
    EXPECT_EQ(after.IRND1, r.IRND1);
    EXPECT_EQ(after.IRND2, r.IRND2);
    EXPECT_EQ(after.IRND3, r.IRND3);
    EXPECT_EQ(next, RNDNOR(r.IRND1, r.IRND2, r.IRND3));
  }
}

}  // namespace
}  // namespace kestra
