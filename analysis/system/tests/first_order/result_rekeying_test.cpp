// Re-keying of stored generated-distribution results: a "FORM/SORM GDS" part
// of the running result moved from one linearisation key to another, the
// warning when the part does not exist, the re-keying of a large
// intersection, which does nothing in a run without generated
// distributions, and a large intersection whose generated-distribution
// result follows its component to the point it became. Called from inside a dispatched run, whose running
// result the parts belong to.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/system/first_order/intersection_linearisation.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/system_run_support.hpp"
#include "model/variables/variables.hpp"
#include "base/text/blank_text.hpp"

namespace kestra {
namespace {
namespace rekeying {

using IntersectionLinearisationResultKeys = systemruntest::ProbedRunTest;

// The ID of the generated-distribution part of level LEVEL, cut set CUT and
// linearisation key KEY: the existing one, or a new one.
std::string partId(int level, int cut, int key) {
  std::string id;
  RSNEWT("FORM/SORM GDS", level, cut, key, id);
  return std::string(trimBlanks(id));
}

TEST_F(IntersectionLinearisationResultKeys, PartMovedToItsPointAndAMissingOneReported) {
  runAround([this] {
    STIOPT("STORES", 1);
    const std::string first = partId(5, 1, 1);
    const std::string second = partId(5, 1, 2);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_NE(first, second);
    clearMessages();
    EXPECT_TRUE(GDRSKY("FORM/SORM GDS", 5, 1, 2, 7));
    EXPECT_TRUE(flatMessages().empty()) << flatMessages();
    // Key 7 finds the moved part; key 2 is free again and key 1 untouched.
    EXPECT_EQ(partId(5, 1, 7), second);
    EXPECT_EQ(partId(5, 1, 1), first);
    const std::string fresh = partId(5, 1, 2);
    EXPECT_NE(fresh, second);
    EXPECT_NE(fresh, first);
    // Another level or cut set is another part: nothing to move.
    clearMessages();
    EXPECT_FALSE(GDRSKY("FORM/SORM GDS", 6, 1, 1, 3));
    EXPECT_TRUE(said("Cannot change result ID. Existing ID not found")) << flatMessages();
    // The seven lines (blanks collapsed in the flat text).
    EXPECT_TRUE(said("Existing ID not found TYPE : FORM/SORM GDS PART : CUT : 1 LIN : 1 PSTNUM: 0 LVL : 6"))
        << flatMessages();
    EXPECT_EQ(partId(5, 1, 1), first);
    // A run without generated distributions re-keys nothing.
    clearMessages();
    const int table[4] = {0, 1, 1, 0};
    const int events[2] = {1, 1};
    int status = -1;
    GDSTUP(1, 2, events, 2, table, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(flatMessages().empty()) << flatMessages();
    EXPECT_EQ(partId(5, 1, 1), first);
  });
}

// A large intersection of B: y < 3 and A: G < 60, G the generated
// distribution of X1·X2. A has the larger reliability index and becomes
// point 1, although it was searched second, under key 2: its stored
// generated-distribution result (level 1 + 2) is found under key 1 after the
// run, and no longer under key 2.
class IntersectionLinearisationLargeResultKeys : public systemruntest::SystemRunTest {
 protected:
  void afterRun() override {
    for (int key = 1; key <= 3; ++key) {
      std::string id(6, ' ');
      found_[key - 1] = PIFIRI(RUNNING_RESULT, "FORM/SORM GDS", 3, " ", 1, key, 0, id) != -1;
    }
    points_ = GTCTNL(1);
    type_ = GTCTTP(1);
  }
  bool found_[3] = {false, false, false};
  int points_ = 0;
  int type_ = -1;
};

TEST_F(IntersectionLinearisationLargeResultKeys, GeneratedResultFollowsItsComponentToItsPoint) {
  makeDistribution("X1", "Lognormal", "Mean-StD-Low", {10.0, 2.0, 0.0});
  makeDistribution("X2", "Lognormal", "Mean-StD-Low", {5.0, 0.5, 0.0});
  makeDistribution("Y", "Normal", "Mean-StD", {0.0, 1.0});
  makeFormula("Prod", {"a", "b"}, "a*b");
  makeFunctionVariable("P", "Prod", {"X1", "X2"});
  int ierr = 0;
  PICRGV("G", "generated", "P", ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  singleEvent("B", "y-3", {"y"}, {"Y"});
  singleEvent("A", "g-60", {"g"}, {"G"});
  const int i = compoundEvent("INTERSECTION", "I", {"B", "A"});
  // The system's intermediate results kept, and with them those of the
  // generated distributions during the linearisation.
  DACHIC("CAL SYSINTM RS", 2);
  ASSERT_EQ(run("I", i, 3), 0) << flatMessages();
  EXPECT_EQ(type_, 1);
  EXPECT_EQ(points_, 2);
  EXPECT_TRUE(found_[0]);
  EXPECT_FALSE(found_[1]);
  EXPECT_FALSE(found_[2]);
  EXPECT_FALSE(said("Cannot change result ID")) << flatMessages();
}

}  // namespace rekeying
}  // namespace
}  // namespace kestra
