// Sublevel integration of a nested analysis (inner-loop variables and the
// functions that depend on them move to the inner level; a distribution that
// would have to be on both levels is refused) and the contexts of a
// discrete-process run.
#include "analysis/setup/methods/process_levels.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/tests/hand_model.hpp"
#include "functions/model_records.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

namespace hm = handmodel;

class ProcessLevelsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    for (const char* name : {"P", "H", "Q", "G", "W"})
      records_.push_back(modeltest::makeNormal(name, 0.0, 1.0));
    // P is marked for sublevel integration.
    fnPutInt("VARIABLE.INTLEV", rec(1), 1);
  }
  int rec(int i) const { return records_[static_cast<std::size_t>(i - 1)]; }

  // P (1, inner loop), H (2, function of P), Q (3, distribution whose mean
  // is P), all on the outer level; the compared function G (4) of H, and of
  // Q when WITHQ; W (5) on the outer level, used by nothing.
  void buildNested(bool withQ) {
    hm::startRun("PROB");
    const int kinds[] = {VARKIND::DISTRIBUTION, VARKIND::FUNCTION, VARKIND::DISTRIBUTION, VARKIND::FUNCTION,
                         VARKIND::DISTRIBUTION};
    const int levels[] = {1, 1, 1, 2, 1};
    const char* names[] = {"P", "H", "Q", "G", "W"};
    for (int i = 1; i <= 5; ++i) {
      hm::addVariable(rec(i), kinds[i - 1], levels[i - 1]);
      hm::setName(i, names[i - 1]);
    }
    hm::setInputs(2, {0.0}, {{1, 1}});
    hm::setInputs(3, {0.0, 1.0}, {{1, 1}});
    if (withQ) {
      hm::setInputs(4, {0.0, 0.0}, {{2, 1}, {3, 1}});
    } else {
      hm::setInputs(4, {0.0}, {{2, 1}});
    }
    hm::setSingleEvents({rec(4)});
    hm::finishContexts(0);
    STCXCN(ANCTX::GLOBAL, 1);
    STCXCN(ANCTX::SYSTEM, 1);
  }

  std::vector<int> levels() const {
    std::vector<int> out;
    for (int v = 1; v <= Anptrb().NVAR; ++v) out.push_back(VDW(v, VARDSC::LEVEL));
    return out;
  }

  std::vector<int> records_;
};

TEST_F(ProcessLevelsTest, InnerLoopVariableAndTheFunctionsOfItMoveInward) {
  buildNested(false);
  int status = -1;
  DRCRSL(status);
  EXPECT_EQ(status, 0) << messages();
  EXPECT_EQ(levels(), (std::vector<int>{2, 2, 1, 2, 1}));
}

TEST_F(ProcessLevelsTest, DistributionDependingOnInnerLoopVariableIsRefused) {
  buildNested(true);
  clearMessages();
  int status = -1;
  DRCRSL(status);
  EXPECT_EQ(status, 1);
  // A piece joined directly to a name may be wrapped onto the next line.
  std::string text = hm::flatText(messages());
  for (std::size_t at = text.find(" ."); at != std::string::npos; at = text.find(" .")) text.erase(at, 1);
  EXPECT_NE(
      text.find(
          "Error from DRCRSL - Sublevel integration: A parameter of variable Q depends on the value of an "
          "inner loop variable in a nested analysis. Another inner loop variable also depends on the value "
          "of "
          "Q. The variable must be defined as an inner loop variable. Hint: Use ASSIGN "
          "SUB-LEVEL-INTEGRATION for Q."),
      std::string::npos)
      << messages();
}

TEST_F(ProcessLevelsTest, NotNestedNothingHappens) {
  buildNested(true);
  STCXCN(ANCTX::GLOBAL, 0);
  int status = -1;
  DRCRSL(status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(levels(), (std::vector<int>{1, 1, 1, 2, 1}));
}

TEST_F(ProcessLevelsTest, DiscreteProcessContexts) {
  buildNested(false);
  STKNDN("DS", rec(4));
  int status = -1;
  DRDPCX(0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(GTKNDN("VA"), 4);
  EXPECT_FALSE(CXACTV(ANCTX::GLOBAL, 0));
  EXPECT_TRUE(CXACTV(ANCTX::SYSTEM, 0));
  STKNDN("DS", 99999);  // no variable of context 2 has that record
  DRDPCX(0, status);
  EXPECT_EQ(GTKNDN("VA"), 0);
}

}  // namespace
}  // namespace kestra
