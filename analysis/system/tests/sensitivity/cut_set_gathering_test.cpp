// Gathering of a cut set's linearisation data per linearisation point, on
// tables laid out by hand: the linearisation points, the design point of the
// first newly flagged member, flags rewritten to first (1) and repeated (2)
// activity, the active counts.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/derivatives/cut_set_linearisation.hpp"
#include "work_areas/error_tracer.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/system/sensitivity/cut_set_sensitivity.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"

namespace kestra {
namespace {
namespace gathertest {

constexpr int kNv = 2;

int ints(const std::vector<int>& values) {
  int p = 0;
  EXPECT_TRUE(IVEC(static_cast<int>(values.size()), p, "TEST G1"));
  for (std::size_t i = 0; i < values.size(); ++i) IW(p + static_cast<int>(i)) = values[i];
  return p;
}

// One cut set of members {4, 7, 9}: member 7 (an equality) has
// linearisation index 1, member 4 index 2; three linearisation points. The
// U point of index a is (10a + 1, 10a + 2).
class CutSetGatheringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 3, mstaru = 3;
    ALERTS(0, nstars, mstaru);
    ERRINI();
    WkResetUse();
    AnptrbReset();
    ANPTRB& pb = Anptrb();
    pb.NCTXSY = 1;
    pb.PVSPAC = ints({0, 0, kNv, 1, 0, 0});
    pb.PZSPAC = ints({0, 0, 1, 1, 0, 0});
    CUTTAB& cut = pb.CUT;
    cut.MALL = 1;
    cut.IDMKMD = 3;
    cut.PKMDST = ints({1});
    cut.PLENSB = ints({3});
    cut.PKMD = ints({4, 7, 9});
    cut.PKMDT = ints({1, 2, 1});
    cut.PFVASQ = ints({11, 12, 13});
    cut.PSVASQ = ints({1});
    cut.PLVASQ = ints({3});
    int status = -1;
    YLCTLI(status);
    ASSERT_EQ(status, 0);
    const CTLNWD& w = pb.CTLN;
    IW(w.PLNIDX) = 2;
    IW(w.PLNIDX + 1) = 1;
    IW(w.PCTNEQ) = 1;
    IW(w.PCTKAC) = 2;
    IW(w.PCTKEA) = 2;
    IW(w.PCTNLP) = 3;
    IW(w.PCTRET) = 1;
    int pu = 0;
    ASSERT_TRUE(RVEC(2 * kNv, pu, "TEST G2"));
    for (int a = 1; a <= 2; ++a)
      for (int s = 1; s <= kNv; ++s) RW(pu + kNv * (a - 1) + s - 1) = 10.0 * a + s;
    IW(w.PCTLIN + 6) = pu;  // word 7: the U points
    const int table = IW(w.PCTPTB);
    const std::vector<int> flags = {1, 0, 1, 1, 1, 0, 0, 0, 1};
    for (std::size_t i = 0; i < flags.size(); ++i) IW(table + static_cast<int>(i)) = flags[i];
  }
};

TEST_F(CutSetGatheringTest, CutSetGatheringFlagsCountsAndPoints) {
  std::vector<int> active(3, -1), flags(9, -1), columns(3, -1);
  std::vector<double> design(2 * 3, 0.0), lin(2 * 2, 0.0);
  int status = -1;
  XFSINI(1, 3, 2, kNv, 3, active, flags, design, lin, status, columns);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(lin, (std::vector<double>{11.0, 12.0, 21.0, 22.0}));
  // Member 3 is active at points 1 and 3: flag 1 at the first, 2 at the
  // third; member 1 repeats at point 2, where member 2 is new.
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 2, 1, 0, 0, 0, 2}));
  EXPECT_EQ(active, (std::vector<int>{2, 2, 1}));
  // Point 1 takes member 1's point (index 2), point 2 member 2's (index 1);
  // point 3 has no newly flagged member and keeps its column.
  EXPECT_EQ(design, (std::vector<double>{21.0, 22.0, 11.0, 12.0, 0.0, 0.0}));
  EXPECT_EQ(columns, (std::vector<int>{1, 2, 3}));
}

}  // namespace gathertest
}  // namespace
}  // namespace kestra
