// The single event's limit state in the search space: the point carried to Z,
// the value with its threshold and orientation, finite-difference gradients
// by the gradient option, the value along a line, and an interrupt passed on
// as such. The model is R - S of two normals (global_event_model.hpp), whose
// limit state and gradient are known in closed form.
#include "analysis/form/search/limit_state_constraints.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/form/search/search_space_points.hpp"
#include "analysis/form/tests/global_event_model.hpp"
#include "work_areas/interrupt_poll.hpp"

namespace kestra {
namespace {
namespace lscheck {

class LimitStateConstraintsTest : public globalmodel::GlobalEventModelTest {
 protected:
  void SetUp() override {
    globalmodel::GlobalEventModelTest::SetUp();
    buildRS();
  }
  void TearDown() override {
    setInterruptPoll({});
    globalmodel::GlobalEventModelTest::TearDown();
  }
  // The limit state in closed form.
  static double exact(double r, double s, double t = 0.0) { return 100.0 + 20.0 * r - 30.0 * s - t; }
  // An interrupt requested once the search V vector's coordinate K exceeds LIMIT.
  static void interruptBeyond(int k, double limit) {
    setInterruptPoll([k, limit] { return RW(Gbcomn().workVector + k) > limit; });
  }
};

TEST_F(LimitStateConstraintsTest, LimitStateConstraintsPointToZAndValue) {
  const std::vector<double> u = point(1.0, -0.5);
  int status = -1;
  const std::vector<int> seq = globalSequence();
  GBUTOZ(nu(), u, static_cast<int>(seq.size()), seq, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_DOUBLE_EQ(globalZ("R"), 220.0);
  EXPECT_DOUBLE_EQ(globalZ("S"), 85.0);
  EXPECT_DOUBLE_EQ(globalZ("G"), 135.0);
  EXPECT_EQ(RW(Gbcomn().workVector + rIndex()), 1.0);
  double g = 0.0;
  GBCNVL(g);
  EXPECT_DOUBLE_EQ(g, 135.0);
  // Threshold and relation code 3: g = -(Z - t).
  setThreshold(35.0);
  GBCNVL(g);
  EXPECT_DOUBLE_EQ(g, 100.0);
  IW(Anptrb().PGLOBE + 3) = 3;
  GBCNVL(g);
  EXPECT_DOUBLE_EQ(g, -100.0);
  EXPECT_EQ(GBSIGN(), -1.0);
  EXPECT_EQ(GBTHRS(), 35.0);
}

TEST_F(LimitStateConstraintsTest, LimitStateConstraintsGradientOptionOfEachKind) {
  struct Case {
    int kind;
    const char* option;
    int value;
    int expected;
  };
  for (const Case& c : {Case{1, "GBGRAD", 2, 2}, Case{1, "GBGRAD", 1, 1}, Case{4, "GDGRAD", 3, 3},
                        Case{2, "SYGRAD", 2, 2}, Case{3, "GBGRAD", 2, 0}}) {
    STIOPT(c.option, c.value);
    EXPECT_EQ(GTGRADOP(c.kind), c.expected) << c.option;
  }
  // Without a global-event context the system kind reads the plain option.
  STIOPT("IGRAD", 7);
  Anptrb().NCTXGB = 0;
  EXPECT_EQ(GTGRADOP(2), 7);
}

TEST_F(LimitStateConstraintsTest, LimitStateConstraintsDifferencesByOption) {
  const std::vector<double> u = point(0.3, 0.2);
  const double h = GTCXIN(1, "UINC1");
  ASSERT_GT(h, 0.0);
  for (int option : {0, 2, 3}) {
    STIOPT("GBGRAD", option);
    std::vector<double> grad(u.size(), -1.0);
    double g = 0.0;
    int status = -1;
    GBOPSL(true, true, nu(), u, g, grad, status);
    ASSERT_EQ(status, 0) << option;
    EXPECT_NEAR(g, exact(0.3, 0.2), 1e-12);
    EXPECT_NEAR(grad[static_cast<std::size_t>(rIndex())], 20.0, 1e-6 * 20.0 / h) << option;
    EXPECT_NEAR(grad[static_cast<std::size_t>(sIndex())], -30.0, 1e-6 * 30.0 / h) << option;
    // The context's V values hold the last point evaluated: u itself.
    EXPECT_NEAR(RW(GTCXVO(1, 0) + 1 + rIndex()), 0.3, 1e-15);
  }
  // Forward differences of a gradient-only request take g(u) from the caller.
  STIOPT("GBGRAD", 2);
  std::vector<double> grad(u.size(), 0.0);
  double g = exact(0.3, 0.2) + 5.0;
  int status = -1;
  GBOPSL(false, true, nu(), u, g, grad, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(g, exact(0.3, 0.2) + 5.0);
  EXPECT_NEAR(grad[static_cast<std::size_t>(rIndex())], (exact(0.3 + h, 0.2) - g) / h, 1e-6);
}

TEST_F(LimitStateConstraintsTest, LimitStateConstraintsInterruptEndsTheDifferencesAndIsPassedOn) {
  STIOPT("GBGRAD", 3);
  const double h = GTCXIN(1, "UINC1");
  // The interrupt comes at the first evaluation beyond 0.5 in S, that is at
  // S's coordinate: the coordinates before it are done, the rest keep the
  // caller's values.
  const std::vector<double> u = point(0.0, 0.5 - h / 2);
  interruptBeyond(sIndex(), 0.5);
  std::vector<double> grad(u.size(), -7.0);
  double g = 0.0;
  int status = -1;
  GBOPSL(true, true, nu(), u, g, grad, status);
  EXPECT_EQ(status, 11);
  EXPECT_NEAR(grad[static_cast<std::size_t>(rIndex())], 20.0, 1e-3);
  EXPECT_EQ(grad[static_cast<std::size_t>(sIndex())], -7.0);
  // Every way to the limit state ends as interrupted.
  const std::vector<double> far = point(0.0, 1.0);
  status = -1;
  const std::vector<int> seq = globalSequence();
  GBUTOZ(nu(), far, static_cast<int>(seq.size()), seq, status);
  EXPECT_EQ(status, 11);
  for (int option : {1, 2}) {
    STIOPT("GBGRAD", option);
    status = -1;
    GBOPSL(true, false, nu(), far, g, grad, status);
    EXPECT_EQ(status, 11) << option;
  }
  const std::vector<double> d = point(0.0, 1.0);
  GBCONF(nu(), point(0.0, 0.0), d, 2.0, g, status);
  EXPECT_EQ(status, 11);
}

TEST_F(LimitStateConstraintsTest, LimitStateConstraintsValueAlongALine) {
  const std::vector<double> x = point(0.0, 0.0);
  const std::vector<double> d = point(1.0, 1.0);
  // The context's V values are not touched.
  const double before = RW(GTCXVO(1, 0) + 1 + rIndex());
  setThreshold(5.0);
  double g = 0.0;
  int status = -1;
  GBCONF(nu(), x, d, 0.5, g, status);
  ASSERT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(g, exact(0.5, 0.5, 5.0));
  EXPECT_EQ(RW(GTCXVO(1, 0) + 1 + rIndex()), before);
}

// A limit state that cannot be evaluated where S = 100: a failed evaluation
// is status 1, also inside the differences.
class LimitStateConstraintsFailureTest : public globalmodel::GlobalEventModelTest {
 protected:
  void SetUp() override {
    globalmodel::GlobalEventModelTest::SetUp();
    buildRS("a/(b-100)");
  }
};

TEST_F(LimitStateConstraintsFailureTest, LimitStateConstraintsFailedEvaluationIsStatusOne) {
  for (int option : {2, 3}) {
    STIOPT("GBGRAD", option);
    std::vector<double> grad(static_cast<std::size_t>(nu()), 0.0);
    double g = 0.0;
    int status = -1;
    GBOPSL(true, false, nu(), point(0.0, 0.0), g, grad, status);
    EXPECT_EQ(status, 1) << option;
    status = -1;
    GBOPSL(true, true, nu(), point(0.0, 0.5), g, grad, status);
    EXPECT_EQ(status, 0) << option;
    EXPECT_NEAR(g, 200.0 / 15.0, 1e-12);
  }
}

}  // namespace lscheck
}  // namespace
}  // namespace kestra
