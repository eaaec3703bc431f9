// Tests of the building of the working model: levels, sequences, predecessors and dependants worked
// by hand, references across contexts, cycles and the function option entries.
#include "analysis/setup/working_model_build.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "work_areas/pointer_block.hpp"
#include "analysis/tests/synthetic_model.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

using synthetic::list;
using synthetic::Variable;

class WorkingModelBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
  }

  // Levels, sequences, predecessors and dependants, each step succeeding.
  static void buildAll() {
    int status = -1;
    DRCRVC(status);
    ASSERT_EQ(status, 0);
    DRVASQ(status);
    ASSERT_EQ(status, 0);
    DRPRED(status);
    ASSERT_EQ(status, 0);
    DRPOSD(status);
    ASSERT_EQ(status, 0);
  }
};

// v1 constant; v2 a distribution on v1; v3 a function of v2 and v1; v4 a
// constant; v5 a function of v3 and v4, all in the system context.
std::vector<Variable> chainModel() {
  return {
      {.kind = 1, .values = {2.0}},          {.kind = 2, .refs = {{1, 1}, {0, 0}}, .values = {0.0, 1.0}},
      {.kind = 4, .refs = {{2, 1}, {1, 1}}}, {.kind = 1, .values = {4.0}},
      {.kind = 4, .refs = {{3, 1}, {4, 1}}},
  };
}

TEST_F(WorkingModelBuildTest, LevelsSequencesPredecessorsAndDependantsWorkedByHand) {
  synthetic::build(chainModel(), {{0, 0}, {1, 5}});
  buildAll();
  const ANPTRB& pb = Anptrb();
  struct Row {
    int level;
    std::vector<int> predecessors;  // the variable itself last
    std::vector<int> dependants;    // the variable itself first
  };
  const Row expected[] = {
      {1, {1}, {1, 2, 3, 5}}, {2, {1, 2}, {2, 3, 5}},    {3, {1, 2, 3}, {3, 5}},
      {1, {4}, {4, 5}},       {4, {1, 4, 2, 3, 5}, {5}},
  };
  for (int v = 1; v <= 5; ++v) {
    SCOPED_TRACE(v);
    const Row& r = expected[v - 1];
    EXPECT_EQ(VDW(v, VARDSC::RANK), r.level);
    EXPECT_EQ(VDW(v, VARDSC::NPRED), static_cast<int>(r.predecessors.size()) - 1);
    EXPECT_EQ(list(VDW(v, VARDSC::PPRED), VDW(v, VARDSC::NPRED) + 1), r.predecessors);
    EXPECT_EQ(VDW(v, VARDSC::NDEP), static_cast<int>(r.dependants.size()) - 1);
    EXPECT_EQ(list(VDW(v, VARDSC::PDEP), VDW(v, VARDSC::NDEP) + 1), r.dependants);
  }
  // Levels of contexts 1, 2, 3; sequences by level, within a level by number.
  EXPECT_EQ(list(pb.PMAXLE, 3), (std::vector<int>{0, 4, 0}));
  EXPECT_EQ(IW(pb.PCSEQU), 0);
  EXPECT_EQ(IW(pb.PCSEQU + 2), 0);
  EXPECT_EQ(list(IW(pb.PCSEQU + 1), 5), (std::vector<int>{1, 4, 2, 3, 5}));
  EXPECT_EQ(pb.NVASQT, 5);
  EXPECT_EQ(pb.PVASQT, IW(pb.PCSEQU + 1));
}

TEST_F(WorkingModelBuildTest, ScratchMarksAreGivenBackAndOnlyTheListsStay) {
  synthetic::build(chainModel(), {{0, 0}, {1, 5}});
  int status = 0;
  DRCRVC(status);
  DRVASQ(status);
  int before = 0;
  GTFRIV(before);
  DRPRED(status);
  DRPOSD(status);
  int after = 0;
  GTFRIV(after);
  // Predecessor lists 1+2+3+1+5 words, dependant lists 4+3+2+2+1.
  EXPECT_EQ(after - before, 12 + 12);
}

TEST_F(WorkingModelBuildTest, AReferenceIntoAnotherContextIsNoDependency) {
  // Context 1 holds v1 (the outer loop); v2 of the system refers to it and to
  // v3 of its own context.
  synthetic::build({{.kind = 2, .level = 1, .values = {0.0, 1.0}},
                    {.kind = 4, .refs = {{1, 1}, {3, 1}}},
                    {.kind = 1, .values = {1.0}}},
                   {{1, 1}, {2, 2}});
  buildAll();
  EXPECT_EQ(VDW(1, VARDSC::RANK), 1);
  EXPECT_EQ(VDW(3, VARDSC::RANK), 1);
  EXPECT_EQ(VDW(2, VARDSC::RANK), 2);
  EXPECT_EQ(list(VDW(2, VARDSC::PPRED), VDW(2, VARDSC::NPRED) + 1), (std::vector<int>{3, 2}));
  EXPECT_EQ(VDW(1, VARDSC::NDEP), 0);
  EXPECT_EQ(list(Anptrb().PMAXLE, 3), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(list(IW(Anptrb().PCSEQU), 1), (std::vector<int>{1}));
  EXPECT_EQ(list(IW(Anptrb().PCSEQU + 1), 2), (std::vector<int>{3, 2}));
}

TEST_F(WorkingModelBuildTest, AVariableWithoutReferencesHasLevelOneAndListsHoldingItself) {
  synthetic::build({{.kind = 1, .values = {3.0}}}, {{0, 0}, {1, 1}});
  buildAll();
  EXPECT_EQ(VDW(1, VARDSC::RANK), 1);
  EXPECT_EQ(VDW(1, VARDSC::NPRED), 0);
  EXPECT_EQ(list(VDW(1, VARDSC::PPRED), 1), (std::vector<int>{1}));
  EXPECT_EQ(VDW(1, VARDSC::NDEP), 0);
  EXPECT_EQ(list(VDW(1, VARDSC::PDEP), 1), (std::vector<int>{1}));
}

TEST_F(WorkingModelBuildTest, TwoVariablesReferringToEachOtherStopTheSetUp) {
  testsupport::MessageCapture capture;
  synthetic::build(
      {{.kind = 4, .refs = {{2, 1}}}, {.kind = 4, .refs = {{1, 1}}}, {.kind = 1, .values = {1.0}}},
      {{0, 0}, {1, 3}});
  int status = 0;
  DRCRVC(status);
  EXPECT_EQ(status, 1);
  std::string joined;
  for (const std::string& line : capture.lines()) joined += line.substr(line.find_first_not_of("* ")) + " ";
  EXPECT_NE(
      joined.find("It is not possible to set up a calculation sequence for the random variables. Two or "
                  "more variables depend on each other."),
      std::string::npos)
      << joined;
}

TEST_F(WorkingModelBuildTest, ConditioningVariablesStayEmptyWithoutAConditionedEvent) {
  synthetic::build(chainModel(), {{0, 0}, {1, 5}});
  buildAll();
  int status = -1;
  DRVACO(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Anptrb().NVASQC, 0);
  EXPECT_EQ(Anptrb().PVASQC, 0);
}

TEST_F(WorkingModelBuildTest, FunctionOptionEntriesDecodeToTypeAndPosition) {
  struct Case {
    int entry;
    int type;
    int position;
  };
  const Case cases[] = {{3, 1, 0},
                        {-1 - 10 * 57, -1, 57},
                        {-2 - 10 * 4, -2, 4},
                        {-3 - 10 * 123, -3, 123},
                        {-4 - 10 * 1, -4, 1}};
  for (const Case& c : cases) {
    int type = 0;
    int position = -1;
    DecodeFunctionOption(c.entry, type, position);
    EXPECT_EQ(type, c.type) << c.entry;
    EXPECT_EQ(position, c.position) << c.entry;
  }
}

}  // namespace
}  // namespace kestra
