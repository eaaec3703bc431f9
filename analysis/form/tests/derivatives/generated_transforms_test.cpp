// The value transformations of a generated distribution's search, on the
// product of two lognormal variables set up through the model store: values
// against the lognormal closed form, the partial transformation back to V of
// start points, interrupts, failures and the even (dependants-only) walk.
#include "analysis/form/derivatives/generated_transforms.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/form/tests/generated_model_support.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "work_areas/variable_descriptor.hpp"

namespace kestra {
namespace {
namespace gvtest {

using gdmodel::kX1;
using gdmodel::kX2;

class GdTransformsTest : public gdmodel::GeneratedModelTest {
 protected:
  void SetUp() override {
    gdmodel::GeneratedModelTest::SetUp();
    buildProduct();
    sequence_ = gdSequence();
  }
  void TearDown() override {
    setInterruptPoll({});
    gdmodel::GeneratedModelTest::TearDown();
  }
  int walk(int mode, const std::vector<int>& flags) { return walk(mode, sequence_, flags); }
  int walk(int mode, const std::vector<int>& seq, const std::vector<int>& flags) {
    int status = -1;
    GVAVZS(1, mode, static_cast<int>(seq.size()), seq, flags, gdV(), gdZ(), status);
    return status;
  }
  std::vector<int> sequence_;
};

TEST_F(GdTransformsTest, FromVEveryVariableTakesItsClosedFormValue) {
  gdVOf("X1") = 0.7;
  gdVOf("X2") = -1.3;
  ASSERT_EQ(walk(1, {1}), 0);
  const double z1 = std::exp(kX1.mu() + 0.7 * kX1.sigma());
  const double z2 = std::exp(kX2.mu() - 1.3 * kX2.sigma());
  EXPECT_NEAR(gdZOf("X1"), z1, 1e-12 * z1);
  EXPECT_NEAR(gdZOf("X2"), z2, 1e-12 * z2);
  EXPECT_NEAR(gdZOf("P"), z1 * z2, 1e-12 * z1 * z2);
}

TEST_F(GdTransformsTest, PerZFlagsTakeStartValuesBackToV) {
  std::vector<int> flags(gdZ().size(), 1);
  flags[static_cast<std::size_t>(GTVZIX(gdVariable("X1"), 1) - 1)] = 2;
  gdZOf("X1") = 12.0;
  gdVOf("X2") = 0.5;
  ASSERT_EQ(walk(21, flags), 0);
  EXPECT_NEAR(gdVOf("X1"), (std::log(12.0) - kX1.mu()) / kX1.sigma(), 1e-12);
  const double z2 = std::exp(kX2.mu() + 0.5 * kX2.sigma());
  EXPECT_NEAR(gdZOf("X2"), z2, 1e-12 * z2);
  EXPECT_NEAR(gdZOf("P"), 12.0 * z2, 1e-11 * z2);
}

TEST_F(GdTransformsTest, ModeThirtyLeavesDistributionVariablesAlone) {
  gdZOf("X1") = 3.0;
  gdZOf("X2") = 4.0;
  gdVOf("X1") = 9.0;
  ASSERT_EQ(walk(31, {1}), 0);
  EXPECT_EQ(gdZOf("X1"), 3.0);
  EXPECT_EQ(gdVOf("X1"), 9.0);
  EXPECT_DOUBLE_EQ(gdZOf("P"), 12.0);
}

TEST_F(GdTransformsTest, EvenModeWalksOnlyTheFirstVariablesDependants) {
  gdZOf("X1") = 3.0;
  gdVOf("X1") = 1.0;
  gdVOf("X2") = 0.0;
  std::vector<int> seq{gdVariable("X2")};
  for (int w : sequence_)
    if (w != seq[0]) seq.push_back(w);
  ASSERT_EQ(walk(2, seq, {1}), 0);
  EXPECT_EQ(gdZOf("X1"), 3.0);  // not a dependant of X2
  EXPECT_NEAR(gdZOf("P"), 3.0 * std::exp(kX2.mu()), 1e-12);
}

TEST_F(GdTransformsTest, AFailedVariableStopsTheWalkWithItsName) {
  std::vector<int> flags(gdZ().size(), 2);
  gdZOf("X1") = -1.0;  // outside the lognormal's support
  gdZOf("P") = 77.0;
  clearLines();
  EXPECT_EQ(walk(21, flags), 1);
  EXPECT_EQ(gdZOf("P"), 77.0);
  EXPECT_NE(flatMessages().find("Variable causing error"), std::string::npos) << flatMessages();
}

TEST_F(GdTransformsTest, AnInterruptEndsTheWalkAtOnce) {
  gdZOf("P") = 77.0;
  setInterruptPoll([] { return true; });
  EXPECT_EQ(walk(1, {1}), 11);
  EXPECT_EQ(gdZOf("P"), 77.0);
}

TEST_F(GdTransformsTest, OneVariableBothWays) {
  const int x1 = gdVariable("X1");
  double v = 1.1, z = 0.0;
  int status = -1;
  static const int kV[1] = {1};
  static const int kZ[1] = {2};
  GVZVAO(1, kV, x1, std::span<double>(&v, 1), std::span<double>(&z, 1), status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(z, std::exp(kX1.mu() + 1.1 * kX1.sigma()), 1e-12 * z);
  v = 0.0;
  GVZVAO(2, kZ, x1, std::span<double>(&v, 1), std::span<double>(&z, 1), status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(v, 1.1, 1e-12);
  double aux = 0.0;
  GVAUXZ(x1, aux);
  EXPECT_EQ(aux, 10.0);  // the first input value, the mean
}

// A correlated pair inside the generated distribution is a variable whose
// coordinates are separate records. From V its coordinates are L v; back from
// the Z values the same V comes out (the triangular solve uses L itself).
class GdJointTransformsTest : public gdmodel::GeneratedModelTest {};

TEST_F(GdJointTransformsTest, CorrelatedPairRoundTrip) {
  buildProduct(0.5);
  const std::vector<int> seq = gdSequence();
  int joint = 0;
  for (int w : seq)
    if (GTVTYP(w) == VARKIND::DISTRIBUTION && GTVREF(w) == kJointDistribution) joint = w;
  ASSERT_GT(joint, 0);
  ASSERT_EQ(GTVDIM(joint), 2);
  const bool x1First = GTVREC(GTVLNK(joint, 1)) == rec("X1");
  const gdmodel::LognormalTerm first = x1First ? kX1 : kX2;
  auto v = [&](int c) -> double& { return gdV()[static_cast<std::size_t>(GTVVIX(joint, c) - 1)]; };
  auto z = [&](int c) -> double& { return gdZ()[static_cast<std::size_t>(GTVZIX(joint, c) - 1)]; };
  v(1) = 1.0;
  v(2) = 1.0;
  int status = -1;
  static const int kV[1] = {1};
  GVAVZS(1, 1, static_cast<int>(seq.size()), seq, kV, gdV(), gdZ(), status);
  ASSERT_EQ(status, 0) << flatMessages();
  // L(1,1) = 1: the first coordinate is its record's value at v1.
  EXPECT_NEAR(std::log(z(1)), first.mu() + first.sigma(), 1e-9);
  const double z2 = z(2);
  std::vector<int> flags(gdZ().size(), 2);
  v(1) = 0.0;
  v(2) = 0.0;
  GVAVZS(1, 21, static_cast<int>(seq.size()), seq, flags, gdV(), gdZ(), status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(v(1), 1.0, 1e-9);
  EXPECT_NEAR(v(2), 1.0, 1e-9);
  EXPECT_EQ(z(2), z2);
  // The second coordinate from its Z alone, the first given in V: the
  // forward substitution (v2 - L21 b1) / L22.
  static const int kMixed[2] = {1, 2};
  double vn[2] = {1.0, 0.0};
  double zn[2] = {z(1), z2};
  GVZVAO(2, kMixed, joint, vn, zn, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(vn[1], 1.0, 1e-9);
}

// A distribution whose standard deviation is another variable's value: when
// that value makes its parameters impossible, the variable fails, also in a
// walk that does not transform distribution variables, instead of going on
// with the parameters of the last point.
class GdRefreshTest : public gdmodel::GeneratedModelTest {};

TEST_F(GdRefreshTest, ParametersThatCannotBeRecomputedFailTheVariable) {
  makeLognormal("X1", kX1);
  makeDistribution("X3", "Normal", "Mean-StD", {5.0, 1.0}, {"", "X1"});
  makeFormula("Prod", {"a", "b"}, "a*b");
  makeFunctionVariable("P", "Prod", {"X1", "X3"});
  int ierr = 0;
  PICRGV("G", "generated", "P", ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  runOn("G");
  const std::vector<int> seq = gdSequence();
  static const int kV[1] = {1};
  int status = -1;
  gdZOf("X1") = 2.0;
  GVAVZS(1, 31, static_cast<int>(seq.size()), seq, kV, gdV(), gdZ(), status);
  ASSERT_EQ(status, 0) << flatMessages();
  gdZOf("X1") = -2.0;
  gdZOf("P") = 77.0;
  clearMessages();
  GVAVZS(1, 31, static_cast<int>(seq.size()), seq, kV, gdV(), gdZ(), status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(gdZOf("P"), 77.0);
  EXPECT_NE(flatMessages().find("Variable causing error"), std::string::npos) << flatMessages();
}

}  // namespace gvtest
}  // namespace
}  // namespace kestra
