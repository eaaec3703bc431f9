// The table of the built-in distributions: every registered one-dimensional
// distribution has exactly one row, found by its number, with the routines
// that every operation needs; and the operations answer from those rows.

#include "distributions/distribution_table.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "distributions/distribution_densities.hpp"
#include "distributions/value_transformations.hpp"
#include "testsupport/distributions/registry_test_support.hpp"

namespace kestra {
namespace {

using testing_support::Attributes;

class DistributionTableTest : public testing_support::RegistryTest {};

TEST_F(DistributionTableTest, EveryOneDimensionalDistributionHasOneRow) {
  std::set<const DistributionRow*> seen;
  int registered = 0;
  for (int idist = DIS_FIRST_DIST; idist <= DIS_LAST_DIST; ++idist) {
    int count = 0, st = 0;
    std::array<int, MDISIQ> seqs{};
    DISIQ(idist, count, seqs, st);
    if (st != 0) {
      EXPECT_EQ(distributionRow(idist), nullptr) << idist;
      continue;
    }
    ++registered;
    const DistributionRow* row = distributionRow(idist);
    if (idist == DISDST.MultiNormal) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr) << idist;
    EXPECT_EQ(DISDST.*row->number, idist);
    EXPECT_TRUE(seen.insert(row).second) << idist;
    EXPECT_NE(row->toZ, nullptr) << idist;
    EXPECT_NE(row->toV, nullptr) << idist;
    EXPECT_NE(row->density, nullptr) << idist;
  }
  EXPECT_EQ(registered, 28);
  EXPECT_EQ(seen.size(), distributionRows().size());
  EXPECT_EQ(distributionRow(0), nullptr);
  EXPECT_EQ(distributionRow(DIS_LAST_DIST + 1), nullptr);
  EXPECT_EQ(distributionRow(-DISDST.Normal), nullptr);
}

// The operations reach the row: the normal's routines answer through DISVTZ,
// DISZTV and DISDDI exactly as the row's own routines do (V = 1.5 for
// mean 3, standard deviation 2: Z = 6).
TEST_F(DistributionTableTest, OperationsAnswerFromTheRow) {
  const DistributionRow* row = distributionRow(DISDST.Normal);
  ASSERT_NE(row, nullptr);
  const std::vector<double> cpar = {3.0, 2.0};
  Attributes a;
  double z = 0.0, zRow = 0.0, v = 0.0, vRow = 0.0;
  int e = -9, eRow = -9;
  DISVTZ(DISDST.Normal, cpar, a.i, a.r, 1.5, z, e);
  row->toZ(cpar, 1.5, zRow, eRow);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(eRow, 0);
  EXPECT_EQ(z, 6.0);
  EXPECT_EQ(zRow, 6.0);
  DISZTV(DISDST.Normal, cpar, a.i, a.r, 6.0, v, e);
  row->toV(cpar, 6.0, vRow, eRow);
  EXPECT_EQ(v, 1.5);
  EXPECT_EQ(vRow, 1.5);
  double dens = 0.0, prob = 0.0, densRow = 0.0, probRow = 0.0;
  const double x = 6.0;
  DISDDI(DISDST.Normal, 4, cpar, a.i, a.r, std::span<const double>(&x, 1), dens, prob, e);
  row->density(4, cpar, x, densRow, probRow, eRow);
  EXPECT_EQ(dens, densRow);
  EXPECT_EQ(prob, probRow);
}

// A registry built afresh is read afresh: after a reset and a new DISINI the
// rows are found by the numbers of the new registry.
// A density is given down to the smallest normal double, below the
// library's safe tiny number: the Gumbel of example 06 (Alpha 0.7292,
// B 9.743) far below and far above its mode. The references are
// alpha exp(-u - e^-u), u = alpha (x - B), by mpmath at 30 digits; the
// density's logarithm carries the rounding of u (about 700 units), so the
// relative tolerance is 1e-12. Past e^-708.4 the density is refused.
TEST_F(DistributionTableTest, DensitiesReachTheSmallestNormalDouble) {
  const std::vector<double> cpar = {0.7292, 9.743};
  Attributes a;
  const struct {
    double x;
    double density;
  } cases[] = {
      {0.7952, 3.9328121980398327e-294}, {934.0, 1.4526952310567472e-293}, {980.0, 3.9314055411033707e-308}};
  for (const auto& c : cases) {
    double dens = 0.0, prob = 0.0;
    int e = -9;
    DISDDI(DISDST.Gumbel, 4, cpar, a.i, a.r, std::span<const double>(&c.x, 1), dens, prob, e);
    EXPECT_EQ(e, 0) << c.x;
    EXPECT_NEAR(dens / c.density, 1.0, 1e-12) << c.x;
  }
  double dens = 1.0, prob = 0.0;
  int e = 0;
  const double beyond = 982.0;
  DISDDI(DISDST.Gumbel, -4, cpar, a.i, a.r, std::span<const double>(&beyond, 1), dens, prob, e);
  EXPECT_EQ(e, 2);
  EXPECT_EQ(dens, 0.0);
}

TEST_F(DistributionTableTest, RowsFollowARebuiltRegistry) {
  const DistributionRow* before = distributionRow(DISDST.Weibull);
  ASSERT_NE(before, nullptr);
  DisRegistryReset();
  EXPECT_EQ(distributionRow(DISDST.Weibull), nullptr);
  int status = -1;
  DISINI(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(distributionRow(DISDST.Weibull), before);
}

}  // namespace
}  // namespace kestra
