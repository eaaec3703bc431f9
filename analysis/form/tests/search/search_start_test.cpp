// Start points of the single-event search and the saved start points of a
// system analysis: the origin without starting values, the saved set of a
// cut set without points, and an accessor error that ends the copy as a
// failure instead of saving pointers that were never written.
#include <gtest/gtest.h>

#include <vector>

#include "work_areas/error_tracer.hpp"
#include "analysis/form/search/search_start.hpp"
#include "analysis/form/tests/global_event_model.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {
namespace {
namespace starttest {

class SearchStartTest : public globalmodel::GlobalEventModelTest {
 protected:
  void SetUp() override {
    globalmodel::GlobalEventModelTest::SetUp();
    buildRS();
  }
};

TEST_F(SearchStartTest, SearchStartWithoutStartingValuesIsTheOriginWithTheMedians) {
  std::vector<double> start(static_cast<std::size_t>(nu()), 9.0);
  int status = -1;
  GBSTPT(nu(), start, status);
  EXPECT_EQ(status, 0) << flatMessages();
  for (double x : start) EXPECT_EQ(x, 0.0);
  EXPECT_DOUBLE_EQ(globalZ("R"), 200.0);
  EXPECT_DOUBLE_EQ(globalZ("S"), 100.0);
  EXPECT_DOUBLE_EQ(globalZ("G"), 100.0);
}

TEST_F(SearchStartTest, SearchStartSavedSetOfACutSetWithoutPointsTakesNoRealSpace) {
  ERRINI();
  int imark = 0;
  int rmark = 0;
  GTFRIV(imark);
  GTFRRV(rmark);
  const CUTTAB& cut = Anptrb().CUT;
  int iwfree = 0, rwfree = 0, tab1 = 0, tab2 = 0, tab3 = 0, pointers = 0, status = -1;
  STPRUL(cut.MALL, cut.IDMKMD, imark, rmark, iwfree, rwfree, tab1, tab2, tab3, pointers, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(rwfree, rmark);
  EXPECT_EQ(iwfree, imark + 2 * cut.IDMKMD + 2 * cut.MALL);
  EXPECT_EQ(tab1, imark);
  EXPECT_EQ(IW(tab1), IW(cut.PKMD));
  EXPECT_EQ(IW(pointers), 0);
  int mark = 0;
  EXPECT_EQ(GTFRIV(mark), iwfree);
}

TEST_F(SearchStartTest, SearchStartAnAccessorErrorFailsTheSaveAndGivesTheAreasBack) {
  ERRINI();
  ERRSET();
  int imark = 0;
  int rmark = 0;
  GTFRIV(imark);
  GTFRRV(rmark);
  const CUTTAB& cut = Anptrb().CUT;
  int iwfree = 0, rwfree = 0, tab1 = -1, tab2 = -1, tab3 = -1, pointers = -1, status = -1;
  STPRUL(cut.MALL, cut.IDMKMD, imark, rmark, iwfree, rwfree, tab1, tab2, tab3, pointers, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(pointers, 0);
  EXPECT_EQ(iwfree, imark);
  EXPECT_EQ(rwfree, rmark);
  int mark = 0;
  EXPECT_EQ(GTFRIV(mark), imark);
  EXPECT_EQ(GTFRRV(mark), rmark);
  ERRINI();
}

TEST_F(SearchStartTest, SearchStartMovingADerivativeSlotOntoItselfKeepsIt) {
  // Whatever the store holds for the system context stays as it is.
  const std::span<const double> before = RWS(1, 50);
  const std::vector<double> kept(before.begin(), before.end());
  DPSTINI("SYSMOV", 1, 1, 1);
  DPSTINI("NOSUCH", 1, 1, 2);
  EXPECT_EQ(std::vector<double>(before.begin(), before.end()), kept);
}

}  // namespace starttest
}  // namespace
}  // namespace kestra
