// The attribute records of a run's distribution variables as the
// distribution library reads them at every point: a variable without
// attributes keeps a one-slot disabled record, one with an EXTREME number a
// whole record; both transform silently and to the closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/evaluation/sequence_values.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "distributions/distribution_attributes.hpp"
#include "model_store/field_handles.hpp"

namespace kestra {
namespace attrtest {

double Phi(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// X1 normal (10, 2) and X2 lognormal (10, 2, 0) without attributes, X3 the
// largest of three normal (5, 1) copies; G = X1 + X2 + X3, the event G < 0.
class VariableAttributesTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    makeDistribution("X1", "Normal", "Mean-StD", {10.0, 2.0});
    makeDistribution("X2", "Lognormal", "Mean-StD-Low", {10.0, 2.0, 0.0});
    ModelField extreme{"VARIABLE.EXT"};
    pdPutInt(extreme, makeDistribution("X3", "Normal", "Mean-StD", {5.0, 1.0}), 3);
    makeFunctionVariable("G", "Fsum3", {"X1", "X2", "X3"});
    runOn("G");
  }
  static constexpr const char* kNames[3] = {"X1", "X2", "X3"};
};

TEST_F(VariableAttributesTest, VariableAttributesRecordsAreOneSlotDisabledOrWhole) {
  for (const char* name : {"X1", "X2"}) {
    EXPECT_EQ(VDW(var(name), VARDSC::NATTR), 1) << name;
    EXPECT_EQ(IW(VDW(var(name), VARDSC::PIATTR)), 0) << name;  // the record is disabled
  }
  EXPECT_EQ(VDW(var("X3"), VARDSC::NATTR), DIS_ATR_LENGTH);
  const int p = VDW(var("X3"), VARDSC::PIATTR);
  EXPECT_EQ(IW(p + DISATR_I_ENABLED - 1), 1);
  EXPECT_EQ(IW(p + DISATR_I_EXTREME - 1), 3);
}

// Z of each variable at a few V points against the closed forms (a normal,
// the lognormal exp(lambda + zeta V), the largest of three normal copies by
// its distribution function Phi(Z - 5)^3 = Phi(V)), then V back from those Z;
// no message line on the way.
TEST_F(VariableAttributesTest, VariableAttributesTransformsOfARunIssueNoMessage) {
  const double zeta = std::sqrt(std::log(1.0 + 0.04));  // lognormal (10, 2)
  const double lambda = std::log(10.0) - zeta * zeta / 2;
  static const int kZtoV[1] = {2};
  clearLines();
  for (const double u : {-1.5, 0.3, 2.0}) {
    for (int k = 0; k < 3; ++k) vOf(kNames[k]) = u + 0.25 * k;
    ASSERT_EQ(evaluate(), 0) << u;
    EXPECT_NEAR(zOf("X1"), 10.0 + 2.0 * u, 1e-12) << u;
    EXPECT_NEAR(zOf("X2"), std::exp(lambda + zeta * (u + 0.25)), 1e-11) << u;
    EXPECT_NEAR(std::pow(Phi(zOf("X3") - 5.0), 3), Phi(u + 0.5), 1e-12) << u;

    // Back from these Z to the V they came from.
    std::fill(contextV().begin(), contextV().end(), 0.0);
    int status = -1;
    VAVZSQ(1, sequence_, kZtoV, contextV(), contextZ(), status);
    ASSERT_EQ(status, 0) << u;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(vOf(kNames[k]), u + 0.25 * k, 1e-9) << u << " " << kNames[k];
  }
  EXPECT_EQ(flatMessages(), "");
}

}  // namespace attrtest
}  // namespace kestra
