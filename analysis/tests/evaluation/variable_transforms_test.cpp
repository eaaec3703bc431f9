// Tests of the steps between V and Z of the random variables on a model set up end to end: a
// correlation group against the Nataf closed form, joint variables, and the refresh of input values.
#include "analysis/evaluation/variable_transforms.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/run/initialisation.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "distributions/distribution_attributes.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace vztest {

#include "analysis/tests/data/nataf_points.inc"

constexpr double kTol = 1e-9;

// A model set up end to end: X1 normal (1, 0.5), X2 lognormal (10, 2), X3
// lognormal (5, 1.5) correlated by values (0.3, 0.2, 0.5), F = X1 + X2 + X3,
// the event F < 0; Y normal whose mean is the constant C.
class VariableTransformsTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    const int x1 = makeDistribution("X1", "Normal", "Mean-StD", {1.0, 0.5});
    const int x2 = makeDistribution("X2", "Lognormal", "Mean-StD-Low", {10.0, 2.0, 0.0});
    const int x3 = makeDistribution("X3", "Lognormal", "Mean-StD-Low", {5.0, 1.5, 0.0});
    correlate(x1, x2, 0.3);
    correlate(x1, x3, 0.2);
    correlate(x2, x3, 0.5);
    modeltest::makeConstant("C", 2.0);
    makeDistribution("Y", "Normal", "Mean-StD", {0.0, 1.0}, {"C"});
    makeFunctionVariable("F", "Fsum3", {"X1", "X2", "X3"});
    makeFunctionVariable("G", "Fsum", {"F", "Y"});
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", "E", "single", "G", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
    ASSERT_EQ(ierr, 0);
    const int e = PDFIRE("EVENT", "E", ierr);
    DACHIC("CAL MET PROB", 1);
    int status = -1;
    DRINIT("PROB", e, 1, status);
    ASSERT_EQ(status, 0) << flatMessages();
    joint_ = 0;
    for (int n = 1; n <= Anptrb().NVAR; ++n)
      if (GTVREF(n) == kJointDistribution) joint_ = n;
    ASSERT_GT(joint_, 0);
    int last = 0, size = 0;
    GTVMRG(joint_, first_, last, size);
    ASSERT_EQ(size, 3);
    // The coordinates in model order, so that the reference's order holds.
    for (int k = 0; k < 3; ++k) ASSERT_EQ(modelchecks::variableName(first_ + k), "X" + std::to_string(k + 1));
  }

  static std::vector<double> lower() {
    const int p = GTVCPP(joint_);
    return std::vector<double>(RWS(p, 9).begin(), RWS(p, 9).end());
  }

  static int joint_;
  static int first_;
};
int VariableTransformsTest::joint_ = 0;
int VariableTransformsTest::first_ = 0;

TEST_F(VariableTransformsTest, VariableTransformsSetUpGroupMatchesTheNatafClosedForm) {
  // After a recomputation from the same coefficients: R0 and L as the closed
  // forms give them, L⁻¹·L the identity.
  int status = -1;
  NTFCOR(joint_, status);
  ASSERT_EQ(status, 0);
  const int p = GTVCPP(joint_);
  for (int k = 0; k < 9; ++k) {
    EXPECT_NEAR(RW(p + 18 + k), kNatafR0[k], 1e-6) << k;
    EXPECT_NEAR(RW(p + k), kNatafL[k], 1e-6) << k;
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= i; ++j) {
      double s = 0.0;
      for (int k = j; k <= i; ++k) s += RW(p + 9 + (k - 1) * 3 + i - 1) * RW(p + (j - 1) * 3 + k - 1);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
    }
}

TEST_F(VariableTransformsTest, VariableTransformsJointVariableInEveryDirection) {
  struct Case {
    const char* name;
    int mode;
    std::vector<int> flags;
    std::vector<double> v, z;
    const double* expectV;
    const double* expectZ;
  };
  const std::vector<Case> cases = {
      {"V to Z", 1, {1}, {kNatafV[0], kNatafV[1], kNatafV[2]}, {0, 0, 0}, kNatafV, kNatafZofV},
      {"Z to V", 1, {2}, {0, 0, 0}, {kNatafZ[0], kNatafZ[1], kNatafZ[2]}, kNatafVofZ, kNatafZ},
      {"Z to V, any flag but 1",
       1,
       {333},
       {0, 0, 0},
       {kNatafZ[0], kNatafZ[1], kNatafZ[2]},
       kNatafVofZ,
       kNatafZ},
      {"per coordinate, all V",
       2,
       {1, 1, 1},
       {kNatafV[0], kNatafV[1], kNatafV[2]},
       {0, 0, 0},
       kNatafV,
       kNatafZofV},
      {"mixed 1, 2, 1", 2, {1, 2, 1}, {0.3, 0.0, 0.8}, {0.0, 8.5, 0.0}, kNatafMixedV, kNatafMixedZ},
  };
  for (const Case& c : cases) {
    std::vector<double> v = c.v, z = c.z;
    int mark = 0;
    const int before = GTFRIV(mark);
    int status = -1;
    VZVAON(c.mode, c.flags, joint_, v, z, status);
    ASSERT_EQ(status, 0) << c.name;
    EXPECT_EQ(GTFRIV(mark), before) << c.name;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(v[static_cast<std::size_t>(k)], c.expectV[k], kTol) << c.name << " V" << k + 1;
      EXPECT_NEAR(z[static_cast<std::size_t>(k)], c.expectZ[k], kTol) << c.name << " Z" << k + 1;
    }
  }
}

TEST_F(VariableTransformsTest, VariableTransformsMainWalkTransformsTheGroup) {
  std::vector<double> v(kNatafV, kNatafV + 3);
  std::vector<double> z(static_cast<std::size_t>(Anptrb().NZ), 0.0);
  const std::vector<int> sequence = {joint_};
  static const int kFlag[1] = {1};
  int status = -1;
  VAVZSQ(1, sequence, kFlag, v, z, status);
  ASSERT_EQ(status, 0);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(z[static_cast<std::size_t>(GTVZIX(joint_, 1) - 1 + k)], kNatafZofV[k], kTol);
}

TEST_F(VariableTransformsTest, VariableTransformsUncorrelatedGroupTakesEachCoordinateFromItsOwnV) {
  // Coefficients of the normal images 0: L is the identity.
  const int e = 3;
  const int pflags = GTVPRP(joint_) + 2 * GTVNIN(joint_) + 2 * (GTVNIN(joint_) - e);
  for (int k = 1; k <= e; ++k) {
    STVINV(joint_, k, 0.0);
    IW(pflags + k - 1) = 2;
  }
  int status = -1;
  NTFCOR(joint_, status);
  ASSERT_EQ(status, 0);
  std::vector<double> z(3, 0.0);
  NTFVTZ(joint_, 3, std::vector<double>{0.0, 0.0, 1.0}, z, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(z[0], 1.0, kTol);
  EXPECT_NEAR(z[1], 10.0 / std::sqrt(1.04), 1e-9);  // lognormal median
  EXPECT_NEAR(z[2], std::exp(std::log(5.0) - std::log(1.09) / 2 + std::sqrt(std::log(1.09))), 1e-9);
}

TEST_F(VariableTransformsTest, VariableTransformsNormalizedCoefficientAndIndefiniteMatrix) {
  const int pflags = GTVPRP(joint_) + 2 * GTVNIN(joint_) + 2 * (GTVNIN(joint_) - 3);
  // Coordinates 1 and 2 with a normalized 0.5, the others 0.
  STVINV(joint_, 1, 0.5);
  STVINV(joint_, 2, 0.0);
  STVINV(joint_, 3, 0.0);
  for (int k = 0; k < 3; ++k) IW(pflags + k) = 2;
  double rho = 0.0;
  int flag = 0;
  NTFCEN(joint_, 2, 1, rho, flag);
  EXPECT_EQ(rho, 0.5);
  EXPECT_EQ(flag, 2);
  NTFCEN(joint_, 3, 2, rho, flag);
  EXPECT_EQ(rho, 0.0);
  int status = -1;
  NTFCOR(joint_, status);
  ASSERT_EQ(status, 0);
  const int p = GTVCPP(joint_);
  const double r = std::sqrt(0.75);
  EXPECT_NEAR(RW(p + 1), 0.5, 1e-15);           // L(2,1)
  EXPECT_NEAR(RW(p + 4), r, 1e-15);             // L(2,2)
  EXPECT_NEAR(RW(p + 9 + 1), -0.5 / r, 1e-14);  // L⁻¹(2,1)
  EXPECT_NEAR(RW(p + 9 + 4), 1.0 / r, 1e-14);   // L⁻¹(2,2)
  // Pairwise -0.9: not positive definite; L stays as it was.
  for (int k = 1; k <= 3; ++k) STVINV(joint_, k, -0.9);
  const std::vector<double> before = lower();
  int mark = 0;
  const int free = GTFRRV(mark);
  NTFCOR(joint_, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(GTFRRV(mark), free);
  const std::vector<double> after = lower();
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(after[static_cast<std::size_t>(k)], before[static_cast<std::size_t>(k)]);
}

TEST_F(VariableTransformsTest, VariableTransformsVaparuOneRecomputesOnlyWhatItSelects) {
  const int x1 = first_;
  const std::vector<double> l0 = lower();
  // X1's mean in the joint variable's list (input value e + 1 = 4).
  STVINV(joint_, 4, 2.0);
  int variable = 0, coordinate = 0, parameter = 0;
  ZDTPAR(joint_, 4, variable, coordinate, parameter);
  EXPECT_EQ(variable, x1);
  EXPECT_EQ(coordinate, 1);
  EXPECT_EQ(parameter, 1);
  // A coefficient: no coordinate, only the correlation.
  STVINV(joint_, 1, 0.0);
  int status = -1;
  VAPARU(joint_, "ONE", 1, GTVNIN(joint_), RWS(GTVPUP(joint_), GTVNIN(joint_)), status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(GTVINV(x1, 1), 1.0);
  EXPECT_NEAR(RW(GTVCPP(joint_) + 1), 0.0, 1e-15);  // L(2,1) of a zero coefficient
  EXPECT_NE(lower()[1], l0[1]);
  // X1's mean: the coordinate takes it and its parameters follow.
  std::vector<double> z(1, 0.0);
  std::vector<double> v(1, 0.0);
  VAPARU(joint_, "ONE", 4, GTVNIN(joint_), RWS(GTVPUP(joint_), GTVNIN(joint_)), status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(GTVINV(x1, 1), 2.0);
  static const int kFlag[1] = {1};
  VZVANF(1, kFlag, x1, v, z, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(z[0], 2.0, 1e-12);
}

// Ruling F22: a list that sets parameters of two coordinates of one group
// recomputes both.
TEST_F(VariableTransformsTest, VariableTransformsParsetRecomputesEveryCoordinateOfAGroup) {
  const std::vector<int> pairs = {joint_, 4, joint_, 6};  // X1's mean, X2's mean
  int status = -1;
  PARSET(2, pairs, 3.0, status);
  ASSERT_EQ(status, 0);
  std::vector<double> z(1, 0.0), v(1, 0.0);
  static const int kFlag[1] = {1};
  VZVANF(1, kFlag, first_, v, z, status);
  EXPECT_NEAR(z[0], 3.0, 1e-12);
  VZVANF(1, kFlag, first_ + 1, v, z, status);
  ASSERT_EQ(status, 0);
  // Lognormal of mean 3 and sd 2 at its median.
  EXPECT_NEAR(z[0], 3.0 / std::sqrt(1.0 + 4.0 / 9.0), 1e-9);
}

TEST_F(VariableTransformsTest, VariableTransformsParstoRestoresWhatParsetChanged) {
  const int y = modelchecks::variableNamed("Y");
  const std::vector<int> pairs = {joint_, 6, y, 2};
  std::vector<double> z0(3, 0.0);
  std::vector<double> v(kNatafV, kNatafV + 3);
  int status = -1;
  VZVAON(1, std::vector<int>{1}, joint_, v, z0, status);
  const double y0 = RW(GTVCPP(y) + 1);
  int count = 0, position = 0;
  PARSTO("STORE", 2, pairs, count, position, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(count, GTVNIN(joint_) + 27 + GTVNIN(y) + GTVNCP(y));
  PARSET(2, pairs, 4.0, status);
  ASSERT_EQ(status, 0);
  std::vector<double> z(3, 0.0);
  VZVAON(1, std::vector<int>{1}, joint_, v, z, status);
  EXPECT_GT(std::abs(z[1] - z0[1]), 1.0);
  PARSTO("RESTORE", 2, pairs, count, position, status);
  ASSERT_EQ(status, 0);
  STFRRV(position, "TEST");
  VZVAON(1, std::vector<int>{1}, joint_, v, z, status);
  ASSERT_EQ(status, 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(z[static_cast<std::size_t>(k)], z0[static_cast<std::size_t>(k)]);
  EXPECT_EQ(RW(GTVCPP(y) + 1), y0);
  EXPECT_EQ(GTVINV(joint_, 6), 10.0);
}

TEST_F(VariableTransformsTest, VariableTransformsParstoThatDoesNotFitLeavesTheAreaAsItWas) {
  const WorkAreasAtInitialCapacity bounded;
  const std::vector<int> pairs = {joint_, 6};
  int mark = 0;
  const int free = GTFRRV(mark);
  int p = 0;
  const int room = WkCaps().realCapacity - free + 1;
  ASSERT_TRUE(RVEC(room - 5, p, "TEST"));
  int count = 0, position = 0, status = -1;
  PARSTO("S", 1, pairs, count, position, status);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(GTFRRV(mark), free + room - 5);
  STFRRV(free, "TEST");
}

TEST_F(VariableTransformsTest, VariableTransformsRefreshOfReferencedInputValues) {
  const int y = modelchecks::variableNamed("Y");
  const int c = modelchecks::variableNamed("C");
  std::vector<double> z(static_cast<std::size_t>(Anptrb().NZ), 0.0);
  z[static_cast<std::size_t>(GTVZIX(c, 1) - 1)] = 2.0;
  int status = -1;
  VAREFU(y, z, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(GTVINV(y, 1), 2.0);
  EXPECT_EQ(RW(GTVCPP(y)), 2.0);
  // Unchanged referenced values: the main refresh recomputes, the global one
  // does not.
  RW(GTVCPP(y)) = -7.0;
  GBREFU(y, z, status);
  EXPECT_EQ(RW(GTVCPP(y)), -7.0);
  VAREFU(y, z, status);
  EXPECT_EQ(RW(GTVCPP(y)), 2.0);
  z[static_cast<std::size_t>(GTVZIX(c, 1) - 1)] = 3.0;
  RW(GTVCPP(y)) = -7.0;
  GBREFU(y, z, status);
  EXPECT_EQ(RW(GTVCPP(y)), 3.0);
  // A variable without references is left alone.
  const int x1 = first_;
  RW(GTVCPP(x1)) = -7.0;
  VAREFU(x1, z, status);
  EXPECT_EQ(RW(GTVCPP(x1)), -7.0);
}

// Ruling F6: a failed refresh fails the point before the transformation.
TEST_F(VariableTransformsTest, VariableTransformsFailedRefreshFailsThePoint) {
  const int y = modelchecks::variableNamed("Y");
  const int c = modelchecks::variableNamed("C");
  // The constant now gives Y a standard deviation of -1.
  const int pr = GTVPRP(y);
  IW(pr + 2) = c;
  IW(pr + 3) = 1;
  std::vector<double> z(static_cast<std::size_t>(Anptrb().NZ), 0.0);
  z[static_cast<std::size_t>(GTVZIX(c, 1) - 1)] = -1.0;
  int status = -1;
  VAREFU(y, z, status);
  EXPECT_EQ(status, 1);
  // In the walk the constant takes its own value first.
  STVINV(c, 1, -1.0);
  std::vector<double> v(static_cast<std::size_t>(std::max(Anptrb().NV, 1)), 0.0);
  const std::vector<int> sequence = {c, y};
  static const int kFlag[1] = {1};
  VAVZSQ(1, sequence, kFlag, v, z, status);
  EXPECT_EQ(status, 1);
}

TEST_F(VariableTransformsTest, VariableTransformsMeanValueCodeOfTheDeterministicWalk) {
  const int x2 = first_ + 1;
  std::vector<int> flags = {333};
  std::vector<double> v(1, 9.0), z(1, 0.0);
  int status = -1;
  DTVAON(1, flags, x2, v, z, status, 333);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(z[0], 10.0, 1e-9);
  EXPECT_NEAR(v[0], kLognormalMeanV[0], 1e-9);
  // A multi-dimensional variable: V = 0, then Z from it (the median point).
  flags = {333};
  std::vector<double> v3(3, 9.0), z3(3, 0.0);
  DTVAON(1, flags, joint_, v3, z3, status, 333);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(v3, std::vector<double>(3, 0.0));
  EXPECT_NEAR(z3[0], 1.0, 1e-12);
  EXPECT_NEAR(z3[1], 10.0 / std::sqrt(1.04), 1e-9);
}

TEST_F(VariableTransformsTest, VariableTransformsOneDimensionalDirectionsAndFailures) {
  const int x2 = first_ + 1;
  std::vector<double> v(1, 0.0), z(1, 10.0 / std::sqrt(1.04));
  int status = -1;
  VZVAON(1, std::vector<int>{2}, x2, v, z, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(v[0], 0.0, 1e-12);
  // A value outside the support fails the point (library message).
  z[0] = -1.0;
  VZVAON(1, std::vector<int>{2}, x2, v, z, status);
  EXPECT_EQ(status, 1);
}

// A distribution warning (Z exactly on the lognormal's lower bound) fails the
// point in a first- or second-order analysis only, and never in the
// global-event walk.
TEST_F(VariableTransformsTest, VariableTransformsDistributionWarningByMethod) {
  const int x2 = first_ + 1;
  struct Case {
    int method;
    bool global;
    int expected;
  };
  const Case cases[] = {{1, false, 1}, {2, false, 1}, {0, false, 0},
                        {3, false, 0}, {1, true, 0},  {2, true, 0}};
  for (const Case& c : cases) {
    STIOPT("CALMTD", c.method);
    std::vector<double> v(1, -4000.0), z(1, 1.0);
    int status = -1;
    if (c.global) {
      GBVZVA(1, std::vector<int>{1}, x2, v, z, status);
    } else {
      VZVAON(1, std::vector<int>{1}, x2, v, z, status);
    }
    EXPECT_EQ(status, c.expected) << c.method << " " << c.global;
    EXPECT_EQ(z[0], 0.0);
  }
}

// The library keeps derived values (here the mean, cached by the
// deterministic walk) in the attributes: a restore brings them back in line
// with the restored parameters.
TEST_F(VariableTransformsTest, VariableTransformsRestoreLeavesNoDerivedValueOfTheChangedParameters) {
  const int x1 = first_;
  // X1 with an attribute record (as a variable with a bound has one).
  int pi = 0, pr = 0;
  ASSERT_TRUE(IVEC(DIS_ATR_LENGTH, pi, "TEST"));
  ASSERT_TRUE(RVEC(DIS_ATR_LENGTH, pr, "TEST"));
  int length = DIS_ATR_LENGTH;
  double unused = 0.0;
  DISATR("INIT", "", length, unused, IWS(pi, DIS_ATR_LENGTH), RWS(pr, DIS_ATR_LENGTH));
  VDW(x1, VARDSC::PIATTR) = pi;
  VDW(x1, VARDSC::PRATTR) = pr;
  VDW(x1, VARDSC::NATTR) = DIS_ATR_LENGTH;
  const std::vector<int> pairs = {x1, 1};
  int count = 0, position = 0, status = -1;
  PARSTO("STORE", 1, pairs, count, position, status);
  ASSERT_EQ(status, 0);
  PARSET(1, pairs, 4.0, status);
  ASSERT_EQ(status, 0);
  std::vector<int> flags = {333};
  std::vector<double> v(1, 0.0), z(1, 0.0);
  DTVAON(1, flags, x1, v, z, status, 333);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(z[0], 4.0, 1e-12);
  PARSTO("RESTORE", 1, pairs, count, position, status);
  STFRRV(position, "TEST");
  flags = {333};
  DTVAON(1, flags, x1, v, z, status, 333);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(z[0], 1.0, 1e-12);
  EXPECT_NEAR(v[0], 0.0, 1e-12);
}

}  // namespace vztest
}  // namespace kestra
