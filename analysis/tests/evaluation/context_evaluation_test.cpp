// Evaluation of a context at a point and the print of a point: the system
// context of a model set up through the model store against values worked
// out by hand, its print against golden files written by hand from the
// print's layout, the walkers' steps by kind on a model laid out directly,
// the 24-line messages of a failure print and the word shift.
#include "analysis/evaluation/context_evaluation.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/run/initialisation.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/evaluation/spaces.hpp"
#include "analysis/tests/point_model.hpp"
#include "analysis/tests/synthetic_model.hpp"
#include "analysis/evaluation/time_derivative_values.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/word_shift.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/setup/working_model_build.hpp"
#include "base/messages/messages.hpp"
#include "results/results.hpp"
#include "testsupport/files.hpp"
#include "testsupport/message_capture.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace ctxevaltest {

// X1, X2 at V = (1, 0.5) with correlation 0.3 (normal, so R0 = R).
const double kX1 = 1.0 + 0.5 * 1.0;
const double kX2 = 2.0 + 0.3 * 1.0 + std::sqrt(1.0 - 0.09) * 0.5;
const double kG = kX1 + kX2 - 2.0;

std::vector<std::string> golden(const char* name) {
  return testsupport::readLines(testsupport::dataFile(name));
}

// The lines of the messages shown, each without the message margin (the
// columns before the first line's text), and the number of messages.
std::vector<std::string> shownLines(const testsupport::MessageCapture& capture, int& messages) {
  std::vector<std::string> lines;
  std::size_t margin = std::string::npos;
  messages = 0;
  for (const testsupport::MessageCall& call : capture.calls()) {
    if (call.code != -1) {
      ++messages;
      continue;
    }
    if (margin == std::string::npos) margin = call.text.find_first_not_of(' ');
    lines.push_back(call.text.size() > margin ? call.text.substr(margin) : std::string());
  }
  return lines;
}

// The results history, without trailing blanks.
std::vector<std::string> history() { return modeltest::historyLines(); }

// The model of point_model.hpp analysed for the event TW(2) < 0, so that the
// system context's sequence is C, the group of X1 and X2, G, TW.
class ContextEvaluationTest : public pointmodel::PointModelTest {
 protected:
  void SetUp() override {
    pointmodel::PointModelTest::SetUp();
    const int e = event("E", "TW", 2, "<", 0.0);
    DACHIC("CAL MET PROB", 1);
    int status = -1;
    DRINIT("PROB", e, 1, status);
    ASSERT_EQ(status, 0) << flatMessages();
    std::string none(79, ' ');
    PIHIST("CLEAR", none);
    STIOPT("STORES", 1);
    STIOPT("DBGSCR", 0);
    ASSERT_EQ(GTCXNV(2, 0), 2);
    ASSERT_EQ(GTCXNZ(2, 0), 6);
  }

  // The context's V values in the real work area at (1, 0.5).
  static std::span<double> systemV() {
    std::span<double> v = RWS(GTCXVO(2, 0) + 1, 2);
    v[0] = 1.0;
    v[1] = 0.5;
    return v;
  }
  static std::span<double> systemZ() { return RWS(GTCXZO(2, 0), GTCXNZ(2, 0)); }
};

TEST_F(ContextEvaluationTest, ContextEvaluationSystemPointAndItsDebugPrint) {
  STIOPT("DBGPNT", -1);
  int status = -1;
  SYVZEV(0, systemV(), systemSequence(), status);
  ASSERT_EQ(status, 0) << flatMessages();
  const std::vector<double> expected = {2.0, kX1, kX2, kG, 10 * kG + 1, 10 * kG + 2};
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(systemZ()[k], expected[k], 1e-12) << k;
  EXPECT_EQ(history(), golden("point_print_whole.txt"));
  // Without the debug option nothing is printed.
  std::string none(79, ' ');
  PIHIST("CLEAR", none);
  STIOPT("DBGPNT", 0);
  SYVZEV(0, systemV(), systemSequence(), status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(history().empty());
}

TEST_F(ContextEvaluationTest, ContextEvaluationFailurePrintsThePointUpToTheFailingVariable) {
  pointmodel::twinFails() = 1;
  std::span<double> v = systemV();
  testsupport::MessageCapture capture;
  int status = -1;
  SYVZEV(0, v, systemSequence(), status);
  EXPECT_EQ(status, 1);
  // The print is the last message.
  capture.clear();
  PTVPRT(2, 0, 4, systemSequence());
  int messages = 0;
  EXPECT_EQ(shownLines(capture, messages), golden("point_print_failure.txt"));
  EXPECT_EQ(messages, 1);
  EXPECT_TRUE(history().empty());
}

TEST_F(ContextEvaluationTest, ContextEvaluationFailureAtTheFirstPositionPrintsTheFrameAndItsName) {
  testsupport::MessageCapture capture;
  PTVPRT(2, 0, 1, systemSequence());
  int messages = 0;
  EXPECT_EQ(shownLines(capture, messages),
            (std::vector<std::string>{"------------ Begin Point Value ------------", "",
                                      "Variable causing error: C", "",
                                      "------------  End Point Value  ------------"}));
  EXPECT_EQ(messages, 1);
  // The global event's context names its level.
  capture.clear();
  PTVPRT(1, 0, 1, systemSequence());
  EXPECT_EQ(
      shownLines(capture, messages),
      (std::vector<std::string>{"------------ Begin Point Value ------------", "",
                                "Variables at top level in nested analysis", "Variable causing error: C", "",
                                "------------  End Point Value  ------------"}));
}

TEST_F(ContextEvaluationTest, ContextEvaluationDeterministicWalkAtTheMeanPrintsNothing) {
  const std::vector<int> seq = systemSequence();
  std::vector<int> flags(seq.size(), 333);
  std::vector<double> v(2, 7.0);
  testsupport::MessageCapture capture;
  int status = 0;
  DTVZSQ(11, seq, flags, 0, v, systemZ(), status, 333);
  ASSERT_EQ(status, 0);
  // The group's coordinates are taken from V = 0, which for normal variables
  // is their mean.
  EXPECT_NEAR(systemZ()[1], 1.0, 1e-12);
  EXPECT_NEAR(systemZ()[2], 2.0, 1e-12);
  EXPECT_NEAR(systemZ()[3], 1.0, 1e-12);
  // A failure: status 1, and no print.
  pointmodel::twinFails() = 1;
  capture.clear();
  status = 0;
  STIOPT("DBGPNT", -1);
  DTVZSQ(11, seq, flags, 0, v, systemZ(), status, 333);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(capture.text().find("Begin Point Value"), std::string::npos);
  EXPECT_TRUE(history().empty());
}

TEST_F(ContextEvaluationTest, ContextEvaluationWalkEdgeCases) {
  std::span<double> v = systemV();
  const std::vector<int> seq = systemSequence();
  static const int kOne[1] = {1};
  int status = -1;
  // An empty sequence evaluates nothing.
  VAVZSQ(1, {}, kOne, v, systemZ(), status);
  EXPECT_EQ(status, 0);
  // An even mode whose first variable (TW) has no dependants evaluates it
  // alone: G keeps its value.
  std::ranges::fill(systemZ(), -5.0);
  const std::vector<int> twFirst = {seq[3], seq[2]};
  VAVZSQ(2, twFirst, kOne, v, systemZ(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(systemZ()[3], -5.0);
  EXPECT_EQ(systemZ()[4], 10 * -5.0 + 1);
  // An interrupt ends the walk without a print.
  setInterruptPoll([] { return true; });
  testsupport::MessageCapture capture;
  SYVZEV(0, v, seq, status);
  setInterruptPoll({});
  EXPECT_EQ(status, 11);
  EXPECT_TRUE(capture.calls().empty());
}

TEST_F(ContextEvaluationTest, ContextEvaluationVOffsetOfAContext) {
  const ANPTRB& pb = Anptrb();
  EXPECT_EQ(GTCXVO(2, 0), pb.PVVECT - 1 + IW(pb.PVSPAC + 3) - 1);
  EXPECT_EQ(GTCXVO(7, 0), pb.PVVECT - 1);
  EXPECT_EQ(GTCXVO(4, 5), pb.PVVECT - 1);
}

// Variables laid out directly: 1 constant 1.5, 2 constant 2.5, 3 kind 13 of
// 1 and 2, 4 kind 6 (time) of input value 9, 5 kind 11 of dimension 2 with
// two input values, 6 kind 11 of dimension 2 with four input values.
class ContextEvaluationKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int nstars = 0, mstaru = 0;
    ALERTS(0, nstars, mstaru);
    STANKW("DETERM");
    synthetic::build({{.kind = 1, .values = {1.5}},
                      {.kind = 1, .values = {2.5}},
                      {.kind = 13, .refs = {{1, 1}, {2, 1}}},
                      {.kind = 6, .values = {9.0}},
                      {.kind = 11, .dim = 2, .values = {3.0, 4.0}},
                      {.kind = 11, .dim = 2, .values = {1.0, 2.0, 10.0, 20.0}}},
                     {{0, 0}, {1, 6}});
    int status = 0;
    for (auto step : {DRCRVC, DRVASQ, DRPRED, DRPOSD, DRZSPA}) {
      step(status);
      ASSERT_EQ(status, 0);
    }
    z_.assign(static_cast<std::size_t>(Anptrb().NZ), -1.0);
  }
  void TearDown() override { setInterruptPoll({}); }

  double zOf(int n, int c = 1) const { return z_[static_cast<std::size_t>(GTVZIX(n, c) - 1)]; }

  std::vector<double> z_;
};

TEST_F(ContextEvaluationKindsTest, ContextEvaluationStepsByKindOfEachWalker) {
  static const int kOne[1] = {1};
  const std::vector<int> seq = {1, 2, 3, 4, 5, 6};
  int status = -1;
  GBVAVZ(1, seq, kOne, {}, z_, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(zOf(3), 4.0);   // 1.5 + 2.5
  EXPECT_EQ(zOf(4), -1.0);  // no time in the global walk
  EXPECT_EQ(zOf(5), -1.0);
  z_.assign(z_.size(), -1.0);
  std::vector<int> flags = {1};
  status = 0;
  DTVZSQ(1, seq, flags, 0, {}, z_, status, 333);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(zOf(3), -1.0);  // the sum only in the global walk
  EXPECT_EQ(zOf(4), 9.0);
  // As many input values as coordinates: taken as they are; twice as many:
  // the two halves added.
  EXPECT_EQ(zOf(5, 1), 3.0);
  EXPECT_EQ(zOf(5, 2), 4.0);
  EXPECT_EQ(zOf(6, 1), 11.0);
  EXPECT_EQ(zOf(6, 2), 22.0);
}

TEST(ContextEvaluationLinesTest, ContextEvaluationThirtyLinesAreTwoMessagesOf24And6) {
  int nstars = 0, mstaru = 0;
  ALERTS(0, nstars, mstaru);
  testsupport::MessageCapture capture;
  int counter = 0;
  for (int i = 1; i <= 30; ++i) PTVLIN(0, counter, "line " + std::to_string(i));
  EXPECT_EQ(counter, 6);
  counter = -1;
  PTVLIN(0, counter, "");
  EXPECT_EQ(counter, 0);
  std::vector<int> sizes;
  int lines = 0;
  for (const testsupport::MessageCall& call : capture.calls()) {
    if (call.code == -1) {
      ++lines;
    } else {
      sizes.push_back(lines);
      lines = 0;
    }
  }
  EXPECT_EQ(sizes, (std::vector<int>{24, 6}));
}

TEST(ContextEvaluationShiftTest, ContextEvaluationWordShift) {
  struct Case {
    int word, places, expected;
  };
  for (const Case& c : std::vector<Case>{{-1, 28, 15},
                                         {-1, 0, -1},
                                         {-1, 40, 0},
                                         {-1, 32, 0},
                                         {-1, -3, -1},
                                         {-1, 1, INT_MAX},
                                         {INT_MIN, 31, 1},
                                         {1000, 3, 125},
                                         {-8, 1, 0x7FFFFFFC}})
    EXPECT_EQ(RSHIFT(c.word, c.places), c.expected) << c.word << " >> " << c.places;
}

}  // namespace ctxevaltest
}  // namespace kestra
