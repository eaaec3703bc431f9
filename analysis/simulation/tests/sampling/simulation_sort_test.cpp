// The Shell sort of simulated values against the standard library's sort,
// ascending and descending, over counts around the gap boundaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "analysis/simulation/sampling/simulation_sort.hpp"

namespace kestra {
namespace {
namespace simsort {

// Checks an in-place sort whose first argument picks the direction, 1 for ascending and -1 for
// descending, by exact equality of whole vectors. Seeded random samples are sorted both by it and
// by std::sort; hand-built inputs cover ordered, reversed, constant, empty and partly sorted
// vectors. The seed follows from the count, so a failing sample comes back on the next run.
// Samples with ties scale each deviate by 3 and round it to a whole number, which makes repeats
// common in the longer ones.
std::vector<double> sample(std::size_t n, unsigned seed, bool withTies) {
  std::mt19937 engine(seed);
  std::normal_distribution<double> normal;
  std::vector<double> v(n);
  for (double& x : v) x = withTies ? std::round(3.0 * normal(engine)) : normal(engine);
  return v;
}

TEST(SimulationSort, MatchesStandardSortBothWaysAroundGapBoundaries) {
  const std::vector<std::size_t> counts = {2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 100, 1000, 4097};
  for (std::size_t n : counts) {
    for (bool ties : {false, true}) {
      const std::vector<double> original = sample(n, static_cast<unsigned>(n) + (ties ? 7u : 0u), ties);
      std::vector<double> up = original;
      SIMSRT(1, up);
      std::vector<double> expectUp = original;
      std::sort(expectUp.begin(), expectUp.end());
      // Rounding can give both -0.0 and 0.0 in a sample with ties; they compare equal, so their
      // order among themselves cannot fail this check.
      EXPECT_EQ(up, expectUp) << "ascending, count " << n << (ties ? " with ties" : "");

      std::vector<double> down = original;
      SIMSRT(-1, down);
      std::vector<double> expectDown = original;
      std::sort(expectDown.begin(), expectDown.end(), std::greater<double>());
      EXPECT_EQ(down, expectDown) << "descending, count " << n << (ties ? " with ties" : "");
    }
  }
}

TEST(SimulationSort, OrderedReversedAndConstantInputs) {
  const std::size_t n = 257;
  std::vector<double> ascending(n), descending(n), constant(n, 2.5);
  // The values run from -100 to 156 without repeats, so the mirrored vector is the one correct
  // descending order.
  for (std::size_t i = 0; i < n; ++i) ascending[i] = static_cast<double>(i) - 100.0;
  for (std::size_t i = 0; i < n; ++i) descending[i] = ascending[n - 1 - i];
  std::vector<double> a = descending;
  SIMSRT(1, a);
  EXPECT_EQ(a, ascending);
  std::vector<double> d = ascending;
  SIMSRT(-1, d);
  EXPECT_EQ(d, descending);
  std::vector<double> c = constant;
  SIMSRT(1, c);
  EXPECT_EQ(c, constant);
  std::vector<double> same = ascending;
  SIMSRT(1, same);
  EXPECT_EQ(same, ascending);
}

TEST(SimulationSort, EmptySingleAndPartialCountsLeaveTheRestAlone) {
  std::vector<double> none;
  SIMSRT(1, none);
  EXPECT_TRUE(none.empty());

  std::vector<double> one = {4.0};
  SIMSRT(-1, one);
  EXPECT_EQ(one, std::vector<double>{4.0});

  // Only the first count values are sorted: the caller's room beyond them is untouched.
  std::vector<double> room = {3.0, -1.0, 2.0, 9.0, -9.0};
  // The span covers 3, -1 and 2. The -9 after it is the smallest value, so a sort running past the
  // count would move it forward and show.
  SIMSRT(1, std::span<double>(room).subspan(0, 3));
  EXPECT_EQ(room, (std::vector<double>{-1.0, 2.0, 3.0, 9.0, -9.0}));
}

}  // namespace simsort
}  // namespace
}  // namespace kestra
