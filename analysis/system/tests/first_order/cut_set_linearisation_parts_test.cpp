// The parts of the cut-set linearisation that work without a model: the
// layout of a cut set's blocks, the negligibility test and the index sort.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/numeric_limits.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/system/first_order/cut_set_linearisation_run.hpp"
#include "analysis/system/first_order/cut_set_store.hpp"
#include "analysis/system/first_order/intersection_linearisation.hpp"

namespace kestra {
namespace {
namespace linparts {

TEST(CutSetStoreLayout, BlocksFollowEachOtherInTheStoredOrder) {
  // B = 2 components, nv = 3, nz = 4, from position 10.
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large);
    const CUTLINLAYOUT l = cutLinLayout(10, 2, 3, 4, large);
    const auto w = [&](int n) { return l.word[static_cast<std::size_t>(n - 1)]; };
    EXPECT_EQ(w(1), 10);
    EXPECT_EQ(w(2), 12);
    EXPECT_EQ(w(3), 14);
    EXPECT_EQ(w(4), 16);
    EXPECT_EQ(w(5), 18);
    EXPECT_EQ(w(15), 20);
    EXPECT_EQ(w(6), 22);
    EXPECT_EQ(w(7), 28);
    EXPECT_EQ(w(13), 34);
    EXPECT_EQ(w(14), 40);
    EXPECT_EQ(w(8), 48);
    // One curvature row for a small intersection, one per component for a large.
    const int start9 = large ? 54 : 51;
    EXPECT_EQ(w(9), start9);
    EXPECT_EQ(w(10), start9 + 4);
    EXPECT_EQ(w(11), start9 + 5);
    EXPECT_EQ(w(12), start9 + 6);
    EXPECT_EQ(l.next, start9 + 4 + 3);
  }
}

TEST(CutSetStoreLayout, ACutSetFitsTheRoomTheSetUpTakesForIt) {
  // The set-up takes m (4 nv + nz + 6) + m^2 + 3 reals per cut set of m members.
  for (int m = 1; m <= 5; ++m)
    for (int b = 0; b <= m; ++b)
      for (const bool large : {false, true}) {
        const int nv = 3, nz = 7;
        const CUTLINLAYOUT l = cutLinLayout(1, b, nv, nz, large);
        EXPECT_LE(l.next - 1, m * (4 * nv + nz + 6) + m * m + 3) << m << " " << b;
      }
}

TEST(CutSetStoreKeys, UnknownKeysAndAStoreNeverSetUp) {
  AnptrbReset();
  int length = 7;
  EXPECT_EQ(FSKEYGT("XXXX", 1, length), -1);
  EXPECT_EQ(length, 0);
  length = 7;
  EXPECT_EQ(CRKEYGT("GVAL", 1, length), -1);  // an item of the other set
  EXPECT_EQ(length, 0);
  // Without a store every flag reads 0 and nothing is stored.
  EXPECT_EQ(FSKEYGT("STAC", 0, length), 0);
  EXPECT_EQ(FSKEYGT("STRD", 1, length), 0);
  const double values[2] = {1.0, 2.0};
  FSKEYST("GVAL", 1, values, 2);
  EXPECT_EQ(FSKEYGT("GVAL", 1, length), 0);
  EXPECT_EQ(length, 0);
  FSKEYST("STAC", 0, {}, 1);
  EXPECT_EQ(FSKEYGT("STAC", 0, length), 1);
  AnptrbReset();
}

// A component store laid out as an older result keeps it (room for second
// derivatives in every cut set) or as the set-up now lays it out (none for a
// cut set of one inequality): the room of an item is read from where the next
// values begin, so that either layout takes what fits and refuses the rest.
TEST(CutSetStoreKeys, RoomOfAnItemEndsWhereTheNextValuesBegin) {
  for (const int hessians : {4, 0}) {
    SCOPED_TRACE(hessians);
    AnptrbReset();
    WkResetUse();
    ANPTRB& pb = Anptrb();
    pb.CUT.MALL = 2;
    // Two cut sets of one member, NV 2, NZ 1: GVAL 1, GUIC 2, DGDU 2, D2GU,
    // DGNM 1, LAGR 1, MSCF 1, ZPNT 1 per cut set.
    const std::vector<int> room = {1, 2, 2, hessians, 1, 1, 1, 1};
    int total = 0;
    for (int r : room) total += 2 * r;
    int pint = 0, preal = 0;
    ASSERT_TRUE(IVEC(34, pint, "TEST LINSTORE 1"));
    ASSERT_TRUE(RVEC(total, preal, "TEST LINSTORE 2"));
    LINSTORE& set = pb.LINCMP;
    int at = preal;
    for (std::size_t i = 0; i < room.size(); ++i) {
      const int pairs = pint + 4 * static_cast<int>(i);
      set.ITEM[i] = pairs;
      for (int k = 0; k < 2; ++k) {
        IW(pairs + 2 * k) = at;
        IW(pairs + 2 * k + 1) = 0;
        at += room[i];
      }
    }
    set.ITEM[8] = pint + 32;
    IW(pint + 32) = IW(pint + 33) = 0;
    set.STAC = 1;
    set.LIBLK = 34;
    set.PIBLK = pint;
    set.LRBLK = total;
    set.PRBLK = preal;
    for (double& v : RWS(preal, total)) v = 0.0;
    const std::vector<double> values = {1.0, 2.0, 3.0, 4.0, 5.0};
    const std::vector<double> norm = {9.0};
    FSKEYST("DGNM", 1, norm, 1);
    int length = -1;
    FSKEYST("D2GU", 2, values, 4);
    FSKEYGT("D2GU", 2, length);
    EXPECT_EQ(length, hessians);
    FSKEYST("D2GU", 1, values, 5);
    FSKEYGT("D2GU", 1, length);
    EXPECT_EQ(length, 0);
    // The last item of the last cut set reaches to the end of the block.
    FSKEYST("ZPNT", 2, values, 2);
    const int last = FSKEYGT("ZPNT", 2, length);
    EXPECT_EQ(length, 0);
    FSKEYST("ZPNT", 2, values, 1);
    FSKEYGT("ZPNT", 2, length);
    EXPECT_EQ(length, 1);
    EXPECT_EQ(last, preal + total - 1);
    EXPECT_EQ(RW(FSKEYGT("DGNM", 1, length)), 9.0);
  }
  AnptrbReset();
  WkResetUse();
}

TEST(IntersectionLinearisationSort, IndexSortIsStableAndIncreasing) {
  const std::vector<double> values = {3.0, -1.0, 3.0, 0.5, -1.0};
  std::vector<int> index(values.size());
  YSRTIX(values, 5, index);
  EXPECT_EQ(index, (std::vector<int>{2, 5, 4, 1, 3}));
  // Decreasing reliability indices by sorting their negatives.
  const std::vector<double> negated = {-2.0, -3.0, -2.0};
  std::vector<int> order(3);
  YSRTIX(negated, 3, order);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
}

class CutSetLinearisationNegligibility : public ::testing::Test {
 protected:
  void SetUp() override { MCHINI(); }
  void TearDown() override {
    STDOPT("BOUREL", 0.0);
    STDOPT("BOUABS", 0.0);
  }
};

TEST_F(CutSetLinearisationNegligibility, BoundsOfZeroDropNothing) {
  STDOPT("BOUREL", 0.0);
  STDOPT("BOUABS", 0.0);
  double maximum = 0.0, sum = 0.0;
  bool first = true, started = false, negligible = true;
  for (double lp : {-1.0, -700.0, -2.0}) {
    FSCTNG(lp, maximum, first, started, false, sum, negligible);
    EXPECT_FALSE(negligible) << lp;
  }
  EXPECT_TRUE(started);
  EXPECT_DOUBLE_EQ(maximum, -1.0);
}

TEST_F(CutSetLinearisationNegligibility, RelativeAndAbsoluteBounds) {
  STDOPT("BOUREL", 1e-3);
  STDOPT("BOUABS", 1e-8);
  struct Case {
    double lp;
    bool negligible;
    double maximum;
  };
  // The first value only starts the maximum; later ones below log(r) + max
  // are dropped; a value below log(a) is dropped by the absolute bound.
  const Case cases[] = {
      {std::log(1e-9), true, std::log(1e-9)}, {std::log(1e-2), false, std::log(1e-2)},
      {std::log(2e-6), true, std::log(1e-2)}, {std::log(2e-5), false, std::log(1e-2)},
      {std::log(0.5), false, std::log(0.5)},  {std::log(4e-4), true, std::log(0.5)},
  };
  double maximum = 0.0, sum = 0.0;
  bool first = true, started = false, negligible = false;
  for (const Case& c : cases) {
    FSCTNG(c.lp, maximum, first, started, false, sum, negligible);
    EXPECT_EQ(negligible, c.negligible) << c.lp;
    EXPECT_NEAR(maximum, c.maximum, 1e-12) << c.lp;
  }
  // The accumulated sum of the negligible ones when asked for.
  double logsum = 0.0;
  first = true;
  started = true;
  maximum = 0.0;
  FSCTNG(std::log(1e-5), maximum, first, started, true, logsum, negligible);
  FSCTNG(std::log(3e-5), maximum, first, started, true, logsum, negligible);
  EXPECT_NEAR(std::exp(logsum), 4e-5, 1e-15);
}

}  // namespace linparts
}  // namespace
}  // namespace kestra
