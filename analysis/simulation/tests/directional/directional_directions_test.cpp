// The directions of one simulation of a directional simulation, with a
// stand-in for the search that records every direction: how many directions
// each scheme forms and of what combinations of an orthonormal basis, the
// weights of the averages, the random numbers each scheme draws, and a scheme
// that forms no direction refused without drawing.
#include "analysis/simulation/directional/directional_directions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/random_numbers.hpp"

namespace kestra {
namespace {
namespace dsdirtest {

using Directions = std::vector<std::vector<double>>;

// Sets the generator to fixed seeds and a fresh normal pair.
void seedGenerator() {
  int z = 0;
  int z2 = 0;
  int z3 = 0;
  RNDNOR(z, z2, z3);
  Rndsed() = RNDSED{12345, 678, 91011};
}

// The seeds after N deviates from the fixed start.
RNDSED seedsAfter(int n) {
  seedGenerator();
  RNDSED s = Rndsed();
  for (int i = 0; i < n; ++i) RNDNOR(s.IRND1, s.IRND2, s.IRND3);
  return s;
}

struct SetRun {
  Directions directions;
  double pI = 0.0;
  double pC = 0.0;
  std::vector<double> sensI, meansI, sensC, meansC;
  std::vector<double> basis;
  int status = -1;
};

// One simulation of SCHEME with N coordinates; every direction adds 1 to the
// probability sums, 2 to each sensitivity sum and its first coordinate to
// each mean-derivative sum.
SetRun simulate(int scheme, int n, bool conditioned = true) {
  SetRun r;
  const int npar = 2;
  r.sensI.assign(npar, 9.0);
  r.sensC.assign(npar, 9.0);
  r.meansI.assign(static_cast<std::size_t>(n), 9.0);
  r.meansC.assign(static_cast<std::size_t>(n), 9.0);
  r.basis.assign(static_cast<std::size_t>(n * n), 0.0);
  std::vector<double> direction(static_cast<std::size_t>(n), 0.0);
  const DirectionContribution record = [&r](int nv, int np, bool, std::span<double> d, double& pI,
                                            std::span<double> sI, std::span<double> mI, double& pC,
                                            std::span<double> sC, std::span<double> mC, int& status) {
    r.directions.emplace_back(d.begin(), d.begin() + nv);
    pI += 1.0;
    pC += 1.0;
    for (int j = 0; j < np; ++j)
      sI[static_cast<std::size_t>(j)] += 2.0, sC[static_cast<std::size_t>(j)] += 2.0;
    for (int j = 0; j < nv; ++j)
      mI[static_cast<std::size_t>(j)] += d[0], mC[static_cast<std::size_t>(j)] += d[0];
    status = 0;
  };
  seedGenerator();
  directionalSimulationSet(scheme, n, npar, true, conditioned, direction, r.basis, r.pI, r.sensI, r.meansI,
                           r.pC, r.sensC, r.meansC, record, r.status);
  return r;
}

double dot(const std::vector<double>& a, std::span<const double> b) {
  double s = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

TEST(DirectionalDirectionsTest, DirectionalDirectionsCountsWeightsAndDeviatesOfEachScheme) {
  const struct {
    int scheme, n;
    std::size_t directions;
    int deviates;
  } cases[] = {
      {0, 1, 2, 1},  {0, 5, 2, 5},   {1, 1, 2, 1},   {1, 3, 6, 9},
      {1, 4, 8, 16}, {2, 2, 4, 4},   {2, 3, 12, 9},  {2, 4, 24, 16},
      {3, 3, 8, 9},  {3, 4, 32, 16}, {3, 5, 80, 25}, {7, 3, 2, 3},  // any other scheme is scheme 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scheme " << c.scheme << " n " << c.n);
    const SetRun r = simulate(c.scheme, c.n);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.directions.size(), c.directions);
    EXPECT_EQ(directionalSetSize(c.scheme, c.n), static_cast<long long>(c.directions));
    // Averages: every direction added 1 (and 2 to the sensitivity sums).
    EXPECT_DOUBLE_EQ(r.pI, 1.0);
    EXPECT_DOUBLE_EQ(r.pC, 1.0);
    for (double s : r.sensI) EXPECT_DOUBLE_EQ(s, 2.0);
    for (double s : r.sensC) EXPECT_DOUBLE_EQ(s, 2.0);
    // Each direction is followed by its opposite, so the first coordinates cancel.
    for (double m : r.meansI) EXPECT_NEAR(m, 0.0, 1e-15);
    for (std::size_t i = 0; i + 1 < r.directions.size(); i += 2)
      for (std::size_t k = 0; k < r.directions[i].size(); ++k)
        EXPECT_EQ(r.directions[i + 1][k], -r.directions[i][k]);
    // The generator has advanced by exactly the deviates of the scheme.
    const RNDSED after = Rndsed();
    const RNDSED expected = seedsAfter(c.deviates);
    EXPECT_EQ(after.IRND1, expected.IRND1);
    EXPECT_EQ(after.IRND2, expected.IRND2);
    EXPECT_EQ(after.IRND3, expected.IRND3);
  }
}

TEST(DirectionalDirectionsTest, DirectionalDirectionsAreCombinationsOfAnOrthonormalBasis) {
  const int n = 4;
  for (const int scheme : {1, 2, 3}) {
    SCOPED_TRACE(scheme);
    const SetRun r = simulate(scheme, n);
    ASSERT_EQ(r.status, 0);
    const std::span<const double> b(r.basis);
    auto column = [&](int i) {
      return b.subspan(static_cast<std::size_t>(n * i), static_cast<std::size_t>(n));
    };
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        std::vector<double> ci(column(i).begin(), column(i).end());
        EXPECT_NEAR(dot(ci, column(j)), i == j ? 1.0 : 0.0, 1e-14);
      }
    // Coordinates of each direction in the basis: +-f on 1, 2 or 3 vectors.
    const double f = scheme == 1 ? 1.0 : scheme == 2 ? 0.7071067814 : 0.577350269;
    std::vector<std::vector<int>> seen;
    for (const auto& d : r.directions) {
      std::vector<int> signs;
      int nonzero = 0;
      for (int i = 0; i < n; ++i) {
        const double c = dot(d, column(i));
        if (std::fabs(c) < 1e-12) {
          signs.push_back(0);
        } else {
          EXPECT_NEAR(std::fabs(c), f, 1e-14);
          signs.push_back(c > 0 ? 1 : -1);
          ++nonzero;
        }
      }
      EXPECT_EQ(nonzero, scheme);
      seen.push_back(signs);
    }
    // All distinct: every combination once.
    for (std::size_t a = 0; a < seen.size(); ++a)
      for (std::size_t c = a + 1; c < seen.size(); ++c) EXPECT_NE(seen[a], seen[c]);
  }
}

TEST(DirectionalDirectionsTest, DirectionalDirectionsSchemeFormingNoDirectionIsRefusedWithoutDrawing) {
  for (const auto& [scheme, n] : {std::pair{2, 1}, std::pair{3, 1}, std::pair{3, 2}}) {
    SCOPED_TRACE(testing::Message() << "scheme " << scheme << " n " << n);
    EXPECT_EQ(directionalSetSize(scheme, n), 0);
    const SetRun r = simulate(scheme, n);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.directions.empty());
    const RNDSED s = Rndsed();
    EXPECT_EQ(s.IRND1, 12345);
    EXPECT_EQ(s.IRND2, 678);
    EXPECT_EQ(s.IRND3, 91011);
  }
}

TEST(DirectionalDirectionsTest, DirectionalDirectionsUnconditionedLeavesTheConditionsSums) {
  const SetRun r = simulate(1, 3, false);
  ASSERT_EQ(r.status, 0);
  // The condition's sums are neither cleared nor averaged.
  for (double s : r.sensC) EXPECT_DOUBLE_EQ(s, 9.0 + 6 * 2.0);
  EXPECT_DOUBLE_EQ(r.pI, 1.0);
}

TEST(DirectionalDirectionsTest, DirectionalDirectionsRandomUnitDirection) {
  seedGenerator();
  std::vector<double> v(7, 0.0);
  RNDSED& s = Rndsed();
  DSRDIR(7, v, s.IRND1, s.IRND2, s.IRND3);
  double norm = 0.0;
  for (double x : v) norm += x * x;
  EXPECT_NEAR(norm, 1.0, 1e-15);
  // The same deviates, normalised.
  seedGenerator();
  std::vector<double> z(7, 0.0);
  for (double& x : z) x = RNDNOR(s.IRND1, s.IRND2, s.IRND3);
  double zn = 0.0;
  for (double x : z) zn += x * x;
  for (std::size_t i = 0; i < z.size(); ++i) EXPECT_NEAR(v[i], z[i] / std::sqrt(zn), 1e-15);
}

TEST(DirectionalDirectionsTest, DirectionalDirectionsFailureEndsTheSimulation) {
  int calls = 0;
  std::vector<double> direction(3, 0.0);
  std::vector<double> basis(9, 0.0);
  std::vector<double> sums(3, 0.0);
  double pI = 0.0;
  double pC = 0.0;
  int status = -1;
  seedGenerator();
  directionalSimulationSet(
      1, 3, 0, false, false, direction, basis, pI, sums, sums, pC, sums, sums,
      [&calls](int, int, bool, std::span<double>, double&, std::span<double>, std::span<double>, double&,
               std::span<double>, std::span<double>, int& st) { st = ++calls == 3 ? 11 : 0; },
      status);
  EXPECT_EQ(status, 11);
  EXPECT_EQ(calls, 3);
}

}  // namespace dsdirtest
}  // namespace
}  // namespace kestra
