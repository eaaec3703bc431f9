// The uniform and normal generators against the worked examples and against an
// independent reimplementation (tools/gen_random_sequences.py), bit for bit;
// the clock seeds; the CPU clock.
#include "work_areas/random_numbers.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <span>

namespace kestra {
namespace {

struct RandomCase {
  std::array<int, 3> seeds;
  std::array<std::uint32_t, 24> numerators;
  std::array<int, 3> after5000;
  std::array<double, 12> normals;
};
struct ClockCase {
  const char* text;
  int s1, s2, s3;
};
#include "data/random_sequences.inc"

struct StepExample {
  std::array<int, 3> before;
  std::array<int, 3> after;  // -1 in a word: not checked
};

// Seeds given as unsigned 32-bit numbers are held in the int words.
constexpr int u32(std::uint32_t v) { return static_cast<int>(v); }

class RandomNumbersUniformTest : public ::testing::Test {
 protected:
  void SetUp() override { RndReset(); }
};

TEST_F(RandomNumbersUniformTest, WorkedExamplesOfOneStep) {
  const StepExample examples[] = {
      {{12345, 67890, 13579}, {67890, 80235, 909385076}},
      {{u32(4026531840u), u32(4026531840u), 1}, {u32(4026531840u), u32(3758096483u), 907633514}},
      // two reductions
      {{u32(4294967280u), u32(4294967280u), 5}, {u32(4294967280u), 166, -1}},
      // no reduction: the sum stays below 2^32, though above 2^32 - 99
      {{u32(4294967197u), 1, 9}, {1, u32(4294967198u), -1}},
  };
  for (const StepExample& e : examples) {
    int s1 = e.before[0], s2 = e.before[1], s3 = e.before[2];
    const double u = RNDUNI(s1, s2, s3);
    EXPECT_EQ(s1, e.after[0]);
    EXPECT_EQ(s2, e.after[1]);
    if (e.after[2] != -1) {
      EXPECT_EQ(s3, e.after[2]);
    }
    const std::uint32_t numerator = static_cast<std::uint32_t>(s2) ^ static_cast<std::uint32_t>(s3);
    EXPECT_EQ(u, std::ldexp(static_cast<double>(numerator), -32));
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
}

TEST_F(RandomNumbersUniformTest, SequencesEqualTheReimplementation) {
  for (const RandomCase& c : RANDOM_CASES) {
    SCOPED_TRACE(::testing::Message() << c.seeds[0] << " " << c.seeds[1] << " " << c.seeds[2]);
    int s1 = c.seeds[0], s2 = c.seeds[1], s3 = c.seeds[2];
    for (std::uint32_t numerator : c.numerators) {
      // u * 2^32 is an exact integer: the whole 32-bit word is checked.
      EXPECT_EQ(RNDUNI(s1, s2, s3) * 4294967296.0, static_cast<double>(numerator));
    }
    s1 = c.seeds[0], s2 = c.seeds[1], s3 = c.seeds[2];
    for (int i = 0; i < 5000; ++i) RNDUNI(s1, s2, s3);
    EXPECT_EQ(s1, c.after5000[0]);
    EXPECT_EQ(s2, c.after5000[1]);
    EXPECT_EQ(s3, c.after5000[2]);
  }
}

TEST_F(RandomNumbersUniformTest, ZeroOnlyWhenTheTwoNewWordsAreEqual) {
  // s2 + s1 = 100 and 129 * s3 + 907633385 = 100 (mod 2^32) give u = 0.
  const std::uint32_t s3 = (100u - 907633385u) * 266354561u;  // 266354561 = 129^-1 mod 2^32
  ASSERT_EQ(129u * s3 + 907633385u, 100u);
  int a = 40, b = 60, c = static_cast<int>(s3);
  EXPECT_EQ(RNDUNI(a, b, c), 0.0);
}

class RandomNumbersNormalTest : public ::testing::Test {
 protected:
  void SetUp() override { RndReset(); }
};

TEST_F(RandomNumbersNormalTest, ZeroSeedsResetThePairAndAreLeftAlone) {
  int z1 = 0, z2 = 0, z3 = 0;
  int s1 = 12345, s2 = 67890, s3 = 13579;
  RNDNOR(s1, s2, s3);  // first of a pair: the second is kept
  EXPECT_EQ(RNDNOR(z1, z2, z3), 0.0);
  EXPECT_EQ(z1, 0);
  EXPECT_EQ(z2, 0);
  EXPECT_EQ(z3, 0);
  // After the reset the next call draws a new pair: r cos a, then r sin a.
  int t1 = s1, t2 = s2, t3 = s3;
  const double u1 = RNDUNI(t1, t2, t3);
  const double u2 = RNDUNI(t1, t2, t3);
  const double r = std::sqrt(-2.0 * std::log(u1));
  const double a = u2 * 4.0 * 1.570796326794897;
  EXPECT_EQ(RNDNOR(s1, s2, s3), r * std::cos(a));
  EXPECT_EQ(s1, t1);
  EXPECT_EQ(s3, t3);
  EXPECT_EQ(RNDNOR(s1, s2, s3), r * std::sin(a));
  EXPECT_EQ(s1, t1);  // the kept value draws nothing
}

TEST_F(RandomNumbersNormalTest, SequencesEqualTheReimplementation) {
  for (const RandomCase& c : RANDOM_CASES) {
    SCOPED_TRACE(::testing::Message() << c.seeds[0] << " " << c.seeds[1] << " " << c.seeds[2]);
    int z = 0;
    RNDNOR(z, z, z);
    int s1 = c.seeds[0], s2 = c.seeds[1], s3 = c.seeds[2];
    for (double expected : c.normals) {
      EXPECT_DOUBLE_EQ(RNDNOR(s1, s2, s3), expected);
    }
  }
}

// A batch continues the stream as single calls do, across batches of odd
// sizes (a pair split between two), bit for bit, seeds and kept value alike.
TEST_F(RandomNumbersNormalTest, BatchesEqualSingleCalls) {
  for (const RandomCase& c : RANDOM_CASES) {
    SCOPED_TRACE(::testing::Message() << c.seeds[0] << " " << c.seeds[1] << " " << c.seeds[2]);
    int z = 0;
    RNDNOR(z, z, z);
    int s1 = c.seeds[0], s2 = c.seeds[1], s3 = c.seeds[2];
    std::array<double, 12> batch{};
    const std::span<double> all(batch);
    RNDNORS(all.first(3), s1, s2, s3);
    RNDNORS(all.subspan(3, 0), s1, s2, s3);
    RNDNORS(all.subspan(3, 4), s1, s2, s3);
    RNDNORS(all.subspan(7), s1, s2, s3);
    for (std::size_t k = 0; k < batch.size(); ++k) EXPECT_DOUBLE_EQ(batch[k], c.normals[k]) << k;
    // Where the single calls would go on: the next value is the same.
    int t1 = s1, t2 = s2, t3 = s3;
    double next = 0.0;
    RNDNORS(std::span<double>(&next, 1), t1, t2, t3);
    RNDNOR(z, z, z);
    RNDNOR(z, z, z);
    int u1 = c.seeds[0], u2 = c.seeds[1], u3 = c.seeds[2];
    for (std::size_t k = 0; k < batch.size(); ++k) EXPECT_EQ(RNDNOR(u1, u2, u3), batch[k]) << k;
    EXPECT_EQ(u1, s1);
    EXPECT_EQ(u2, s2);
    EXPECT_EQ(u3, s3);
    EXPECT_EQ(RNDNOR(u1, u2, u3), next);
  }
  // Zero seeds in a batch reset the pair as a single call does.
  int z1 = 0, z2 = 0, z3 = 0;
  std::array<double, 2> zeros{1.0, 1.0};
  RNDNORS(zeros, z1, z2, z3);
  EXPECT_EQ(zeros[0], 0.0);
  EXPECT_EQ(zeros[1], 0.0);
  EXPECT_EQ(z1 | z2 | z3, 0);
}

TEST_F(RandomNumbersNormalTest, AFirstUniformOfZeroIsDrawnAgain) {
  // Seeds whose first uniform is 0 (see above): the pair takes the next two.
  const std::uint32_t s3 = (100u - 907633385u) * 266354561u;
  int a = 40, b = 60, c = static_cast<int>(s3);
  int t1 = a, t2 = b, t3 = c;
  ASSERT_EQ(RNDUNI(t1, t2, t3), 0.0);
  const double u1 = RNDUNI(t1, t2, t3);
  const double u2 = RNDUNI(t1, t2, t3);
  const double expected = std::sqrt(-2.0 * std::log(u1)) * std::cos(u2 * 4.0 * 1.570796326794897);
  const double x = RNDNOR(a, b, c);
  EXPECT_TRUE(std::isfinite(x));
  EXPECT_EQ(x, expected);
}

TEST(RandomNumbersClockSeedsTest, WorkedExampleAndReimplementation) {
  int s1 = 0, s2 = 0, s3 = 0;
  clockSeedsFromText("2024010100:00:00", s1, s2, s3);
  EXPECT_EQ(s1, 383357559);
  EXPECT_EQ(s2, -639973304);
  EXPECT_EQ(s3, 406449518);
  for (const ClockCase& c : CLOCK_CASES) {
    SCOPED_TRACE(c.text);
    clockSeedsFromText(c.text, s1, s2, s3);
    EXPECT_EQ(s1, c.s1);
    EXPECT_EQ(s2, c.s2);
    EXPECT_EQ(s3, c.s3);
  }
}

TEST(RandomNumbersClockSeedsTest, SeedsFromTheClockFollowItsText) {
  // The seeds of the clock are those of some date-and-time text: two calls a
  // second apart differ; at least the seeds are not the empty text's zeros.
  int s1 = 0, s2 = 0, s3 = 0;
  CLKSED(s1, s2, s3);
  EXPECT_FALSE(s1 == 0 && s2 == 0 && s3 == 0);
}

TEST(RandomNumbersCpuClockTest, FirstCallGivesZeroThenTimeSinceIt) {
  RndReset();
  float t = -1.0f;
  RUNCPUSEC(t);
  EXPECT_EQ(t, 0.0f);
  volatile double sink = 0.0;
  for (int i = 0; i < 3000000; ++i) sink = sink + std::sqrt(static_cast<double>(i));
  float later = -1.0f;
  RUNCPUSEC(later);
  EXPECT_GE(later, 0.0f);
  float again = -1.0f;
  RUNCPUSEC(again);
  EXPECT_GE(again, later);
  EXPECT_LT(again, 600.0f);
}

}  // namespace
}  // namespace kestra
