// Tests of the Z values along a calculation sequence: the odd and even modes and an interrupt
// before the first variable.
#include "analysis/evaluation/sequence_values.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/evaluation/spaces.hpp"
#include "analysis/tests/synthetic_model.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/setup/working_model_build.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

// v1 constant 1.5; v2 a function variable of v1 that names no function; v3 constant 3.0; v4 a constant taking
// v1's value. Levels: v1, v3 on 1; v2, v4 on 2: the sequence is 1, 3, 2, 4
// and the Z indices follow it.
class SequenceValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
    STANKW("DETERM");
    synthetic::build({{.kind = 1, .values = {1.5}},
                      {.kind = 4, .refs = {{1, 1}}},
                      {.kind = 1, .values = {3.0}},
                      {.kind = 1, .refs = {{1, 1}}}},
                     {{0, 0}, {1, 4}});
    int status = 0;
    for (auto step : {DRCRVC, DRVASQ, DRPRED, DRPOSD, DRZSPA}) {
      step(status);
      ASSERT_EQ(status, 0);
    }
    z_.assign(4, -1.0);
  }
  void TearDown() override { setInterruptPoll({}); }

  int run(int mode, const std::vector<int>& sequence) {
    int status = -1;
    static const int kFlag[1] = {1};
    VAVZSQ(mode, sequence, kFlag, {}, z_, status);
    return status;
  }

  std::vector<double> z_;
};

TEST_F(SequenceValuesTest, SequenceValuesOddModeEvaluatesEveryVariableUntilOneFails) {
  testsupport::MessageCapture capture;
  // The function variable names no function (sublibrary 0) and fails: the
  // point stops there and the constant after it keeps its value.
  EXPECT_EQ(run(1, {1, 3, 2, 4}), 1);
  EXPECT_EQ(z_, (std::vector<double>{1.5, 3.0, -1.0, -1.0}));
  EXPECT_NE(capture.text().find("Variable causing error:"), std::string::npos);
  // Without it, every constant is computed after what it depends on.
  z_.assign(4, -1.0);
  EXPECT_EQ(run(-1, {1, 3, 4}), 0);
  EXPECT_EQ(z_, (std::vector<double>{1.5, 3.0, -1.0, 1.5}));
}

TEST_F(SequenceValuesTest, SequenceValuesEvenModeFollowsTheFirstVariablesDependants) {
  // v1's dependants are v2 and v4; v3 is skipped.
  RW(GTVPUP(1)) = 2.5;
  EXPECT_EQ(run(2, {1, 3, 4}), 0);
  EXPECT_EQ(z_, (std::vector<double>{2.5, -1.0, -1.0, 2.5}));
  // A first variable without dependants is evaluated alone.
  z_.assign(4, -1.0);
  EXPECT_EQ(run(2, {3, 1, 4}), 0);
  EXPECT_EQ(z_, (std::vector<double>{-1.0, 3.0, -1.0, -1.0}));
}

TEST_F(SequenceValuesTest, SequenceValuesAnInterruptBeforeTheFirstVariableWritesNothing) {
  setInterruptPoll([] { return true; });
  EXPECT_EQ(run(1, {1, 3, 4}), 11);
  EXPECT_EQ(z_, (std::vector<double>(4, -1.0)));
  int mark = 0;
  const int before = GTFRIV(mark);
  setInterruptPoll({});
  EXPECT_EQ(run(1, {1, 3, 4}), 0);
  EXPECT_EQ(GTFRIV(mark), before);
}

}  // namespace
}  // namespace kestra
