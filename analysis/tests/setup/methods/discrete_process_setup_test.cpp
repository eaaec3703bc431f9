// The discrete-process set-up on fixture models built through the model
// store: resampling switches and recursion rules read from the model, the
// tables worked out by hand, and the consistency messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/methods/discrete_process_setup.hpp"
#include "analysis/run/initialisation.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/tests/hand_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/value_records.hpp"

namespace kestra {
namespace {

class DiscreteProcessSetupTest : public setuptest::SetupTest {
 protected:
  // The analysed variable G = Fsum(F, H) with F = Fsum3(X1, X2, X3) over a
  // correlated group of three and H = Fsum(Y, Z); W stands apart. Constant
  // start 0, duration 10, step 0.1.
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    // No parameter is studied for sensitivity.
    DACHIC("CAL PAR SENS", 1);
    for (const char* name : {"X1", "X2", "X3", "Y", "Z", "W"})
      makeDistribution(name, "Normal", "Mean-StD", {0.0, 1.0});
    correlate(rec("X1"), rec("X2"), 0.3);
    correlate(rec("X2"), rec("X3"), 0.2);
    correlate(rec("X1"), rec("X3"), 0.1);
    makeFunctionVariable("F", "Fsum3", {"X1", "X2", "X3"});
    makeFunctionVariable("H", "Fsum", {"Y", "Z"});
    g_ = makeFunctionVariable("G", "Fsum", {"F", "H"});
    std::vector<int> time(5, -1);
    const std::vector<std::pair<int, double>> slots = {{3, 0.0}, {4, 10.0}, {5, 0.1}};
    for (const auto& [slot, number] : slots) {
      int v = -1;
      PDCRVL(g_, "VARIABLE.VAL", -1, 0, number, v);
      ASSERT_GT(v, 0);
      time[static_cast<std::size_t>(slot - 1)] = v;
    }
    int st = 0;
    DAPUIA("GLOBAL TIME", time, 1, st);
    ASSERT_EQ(st, 0);
  }

  static void resample(std::string_view name, bool on) {
    ModelField f{"VARIABLE.PRC"};
    pdPutInt(f, rec(name), on ? 1 : 0);
  }
  // A step update of NAME (coordinate, -1 for the whole variable) from FROM.
  static void rule(std::string_view name, int coordinate, std::string_view from, int fromCoordinate) {
    ModelField table{"STEPUPD"};
    ModelField sup{"STEPUPD.SUP"};
    int a = -1;
    int ierr = 0;
    DSRECN(table.tab(), a, ierr);
    ASSERT_EQ(ierr, 0);
    pdPutInts(sup, a, std::vector<int>{rec(name), coordinate, rec(from), fromCoordinate});
  }
  // The initialisation of a discrete-process run of G; the messages are
  // those of the run.
  int initialise() {
    clearMessages();
    int status = -1;
    DRINIT("DPDIST", g_, 0, status);
    return status;
  }
  static int var(std::string_view name) { return FNVREC(2, 0, rec(name)); }
  // The joint variable of the group of three.
  static int joint() {
    int first = 0, last = 0, count = 0;
    GTCXVR(2, 0, first, last, count);
    for (int v = first; v <= last; ++v)
      if (GTVTYP(v) == VARKIND::DISTRIBUTION && GTVREF(v) == kJointDistribution) return v;
    return 0;
  }
  static std::vector<int> resampling() { return handmodel::ints(GTDPIF("PRSAMU"), GTCXNV(2, 0)); }
  static std::vector<int> triple(int v, int k) {
    return handmodel::ints(GTDPIF("PRECUR") + 3 * (GTVZIX(v, k) - 1), 3);
  }

  int g_ = 0;
};

// The model store's answers: the switch, and rules under the whole
// variable's coordinate -1 for a one-dimensional variable.
TEST_F(DiscreteProcessSetupTest, DiscreteProcessReadsSwitchesAndRules) {
  resample("Y", true);
  rule("Y", -1, "Z", -1);
  int from = -5, coordinate = -5, flag = -5, status = -5;
  GTDPRU("RESAMP", rec("Y"), 0, from, coordinate, flag, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(flag, 1);
  GTDPRU("RESAMP", rec("Z"), 0, from, coordinate, flag, status);
  EXPECT_EQ(flag, 0);
  GTDPRU("RECRUL", rec("Y"), 1, from, coordinate, flag, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(from, rec("Z"));
  EXPECT_EQ(coordinate, 1);
  GTDPRU("RECRUL", rec("Z"), 1, from, coordinate, flag, status);
  EXPECT_EQ(flag, 0);
  GTDPRU("RECRUL", 999999, 1, from, coordinate, flag, status);
  EXPECT_EQ(status, 1);
}

// Every coordinate of the group switched on: three entries at the joint
// variable's V indices, NRSAMU 3; Y's rule from Z is stored with Z's
// coordinate and Z index, Y is the one recursive variable, its state starts
// after G's one coordinate.
TEST_F(DiscreteProcessSetupTest, DiscreteProcessTablesByHand) {
  for (const char* name : {"X1", "X2", "X3"}) resample(name, true);
  rule("Y", -1, "Z", -1);
  ASSERT_EQ(initialise(), 0) << flatMessages();
  const int j = joint();
  ASSERT_GT(j, 0);
  ASSERT_EQ(GTVDIM(j), 3);
  EXPECT_EQ(GTDPIF("NRSAMU"), 3);
  std::vector<int> expected(static_cast<std::size_t>(GTCXNV(2, 0)), 0);
  for (int k = 1; k <= 3; ++k) expected[static_cast<std::size_t>(GTVVIX(j, k) - 1)] = 1;
  EXPECT_EQ(resampling(), expected);
  const int y = var("Y");
  const int z = var("Z");
  EXPECT_EQ(triple(y, 1), (std::vector<int>{z, 1, GTVZIX(z, 1)}));
  EXPECT_EQ(triple(z, 1), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(GTDPIF("NRRUTO"), 1);
  EXPECT_EQ(IW(GTDPIF("PRRUTO")), y);
  EXPECT_EQ(IW(GTDPIF("PZTORR") + y - 1), 2);
  EXPECT_EQ(IW(GTDPIF("PZTORR") + z - 1), 0);
  EXPECT_EQ(GTDPIF("NZTORR"), 2);
}

// A rule from a variable outside the system context counts as no rule; a
// variable met in both anchors' lists is counted once.
TEST_F(DiscreteProcessSetupTest, DiscreteProcessForeignRuleAndSharedVariable) {
  rule("Y", -1, "W", -1);
  resample("Z", true);
  ASSERT_EQ(initialise(), 0) << flatMessages();
  EXPECT_EQ(GTDPIF("NRRUTO"), 0);
  EXPECT_EQ(triple(var("Y"), 1), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(GTDPIF("NZTORR"), 1);
  EXPECT_EQ(GTDPIF("NRSAMU"), 1);
  // The step variable's list made that of the analysed variable: Z once.
  STPROC("STP", GTKNDN("VA"));
  int status = -1;
  DRRSMP(status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(GTDPIF("NRSAMU"), 1);
}

// A rule on a resampled variable is refused by name.
TEST_F(DiscreteProcessSetupTest, DiscreteProcessRuleOnResampledVariable) {
  resample("Y", true);
  rule("Y", -1, "Z", -1);
  EXPECT_EQ(initialise(), 1);
  EXPECT_NE(flatMessages().find("Recursion rule on resampling variable Y is not permitted."),
            std::string::npos)
      << flatMessages();
}

// One coordinate of three resampled: the check names the two that are not.
TEST_F(DiscreteProcessSetupTest, DiscreteProcessPartlyResampledGroup) {
  resample("X2", true);
  EXPECT_EQ(initialise(), 1);
  EXPECT_EQ(GTDPIF("NRSAMU"), 1);
  EXPECT_EQ(flatMessages(),
            "Discrete Processes: Error in resampling definition. All mutually correlated variables must be "
            "resampled if anyone is. The variables in question are: X1 X3")
      << flatMessages();
}

// Rules on every coordinate of the group make the group one recursive
// variable of dimension 3, behind Y: the state vector holds G's coordinate,
// then Y's (position 2), then the group's (3 to 5). A rule from a coordinate
// of the group names the group and that coordinate.
TEST_F(DiscreteProcessSetupTest, DiscreteProcessRecursiveGroup) {
  for (const char* name : {"X1", "X2", "X3"}) rule(name, -1, "Z", -1);
  rule("Y", -1, "X2", -1);
  ASSERT_EQ(initialise(), 0) << flatMessages();
  const int j = joint();
  const int y = var("Y");
  const int z = var("Z");
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(triple(j, k), (std::vector<int>{z, 1, GTVZIX(z, 1)})) << k;
  EXPECT_EQ(triple(y, 1), (std::vector<int>{j, 2, GTVZIX(j, 2)}));
  ASSERT_EQ(GTDPIF("NRRUTO"), 2);
  EXPECT_EQ(handmodel::ints(GTDPIF("PRRUTO"), 2), (std::vector<int>{y, j}));
  EXPECT_EQ(IW(GTDPIF("PZTORR") + y - 1), 2);
  EXPECT_EQ(IW(GTDPIF("PZTORR") + j - 1), 3);
  EXPECT_EQ(GTDPIF("NZTORR"), 5);
}

// Rules on some coordinates of the group only are refused.
TEST_F(DiscreteProcessSetupTest, DiscreteProcessRulesOnPartOfGroup) {
  rule("X1", -1, "Z", -1);
  EXPECT_EQ(initialise(), 1);
  const std::string text = flatMessages();
  EXPECT_NE(text.find("Recursive updating must be applied to each or no coordinate of variable"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(". Updating of a subset of coordinates is not permitted."), std::string::npos) << text;
}

// A group with rules on every coordinate and one coordinate resampled (not
// the first, so the recursion set-up lets it pass): the check reports both
// the partial resampling and the mix, with the names of the coordinates.
TEST_F(DiscreteProcessSetupTest, DiscreteProcessResampledAndRecursiveGroup) {
  for (const char* name : {"X1", "X2", "X3"}) rule(name, -1, "Z", -1);
  resample("X3", true);
  EXPECT_EQ(initialise(), 1);
  EXPECT_EQ(
      flatMessages(),
      "Discrete Processes: Error in resampling definition. All mutually correlated variables must be "
      "resampled if anyone is. The variables in question are: X1 X2 "
      "Discrete Processes: Error in recursion rule. Mutually correlated variables must all be resampled or "
      "all have recursion rules assigned to them. The variables in question are: X1 X2 X3");
}

// A group of twelve coordinates laid out by hand with only its first
// resampled: the eleven other names, five to a line, come out as two
// messages, the heading counting as three lines of the first.
TEST_F(DiscreteProcessSetupTest, DiscreteProcessLongNameListsMakeSeveralMessages) {
  constexpr int kSize = 12;
  handmodel::startRun("DPDIST", kSize + 1);
  for (int k = 1; k <= kSize; ++k) {
    const int m = handmodel::addVariable(1000 + k, VARKIND::DISTRIBUTION, VARLEVEL::MAIN);
    handmodel::setName(m, "C" + std::to_string(k));
    VDW(m, VARDSC::VIX) = k;
    VDW(m, VARDSC::ZIX) = k;
  }
  const int j = handmodel::addVariable(-10001, VARKIND::DISTRIBUTION, VARLEVEL::MAIN, kSize);
  VDW(j, VARDSC::REF) = kJointDistribution;
  VDW(j, VARDSC::VIX) = 1;
  VDW(j, VARDSC::ZIX) = 1;
  int group = 0;
  ASSERT_TRUE(IVEC(3, group, "TEST 1"));
  IW(group) = kSize;
  IW(group + 1) = 1;
  IW(group + 2) = kSize;
  VDW(j, VARDSC::PGROUP) = group;
  handmodel::finishContexts(0);
  ANPTRB& pb = Anptrb();
  IW(pb.POVARD + 2) = j;  // the system context holds the group variable only
  IW(pb.POVARD + 3) = 1;
  for (int* table : {&pb.PVSPAC, &pb.PZSPAC}) {
    ASSERT_TRUE(IVEC(8, *table, "TEST 2"));
    std::ranges::fill(IWS(*table, 8), 0);
    IW(*table + 2) = kSize;
    IW(*table + 3) = 1;
  }
  int resampled = 0;
  ASSERT_TRUE(IVEC(kSize, resampled, "TEST 3"));
  std::ranges::fill(IWS(resampled, kSize), 0);
  IW(resampled) = 1;
  STDPIF("PRSAMU", resampled);
  STDPIF("PRECUR", 0);
  capture_->clear();
  int status = -1;
  DRDPCK(status);
  EXPECT_EQ(status, 1);
  std::vector<std::vector<std::string>> messages(1);
  for (const testsupport::MessageCall& call : capture_->calls()) {
    if (call.code != -1) {
      messages.emplace_back();
      continue;
    }
    const std::size_t b = call.text.find_first_not_of(" *");
    messages.back().push_back(handmodel::flatText(b == std::string::npos ? "" : call.text.substr(b)));
  }
  messages.pop_back();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], (std::vector<std::string>{"Discrete Processes: Error in resampling definition.",
                                                   "All mutually correlated variables must be resampled if "
                                                   "anyone is.",
                                                   "The variables in question are:", "C2 C3 C4 C5 C6",
                                                   "C7 C8 C9 C10 C11"}));
  EXPECT_EQ(messages[1], (std::vector<std::string>{"C12"}));
}

}  // namespace
}  // namespace kestra
