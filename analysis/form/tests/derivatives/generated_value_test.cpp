// The value of a generated distribution by the first-order method on the
// product of two lognormal variables, whose fractiles are those of a
// lognormal: z(v) = exp(mu1 + mu2 + v sqrt(s1^2 + s2^2)), dz/dv = z s. Both
// kinds of question, the median shortcut, the state kept for the later
// stages, and failures that must leave that state alone.
#include "analysis/form/derivatives/generated_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/form/install.hpp"
#include "analysis/form/tests/generated_model_support.hpp"
#include "analysis/evaluation/generated_search.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "analysis/run/method_drivers.hpp"

namespace kestra {
namespace {
namespace gvaltest {

using gdmodel::kX1;
using gdmodel::kX2;
using gdmodel::productFractile;

double spread() { return std::hypot(kX1.sigma(), kX2.sigma()); }

class GdValueTest : public gdmodel::GeneratedModelTest {
 protected:
  void SetUp() override {
    gdmodel::GeneratedModelTest::SetUp();
    installDesignPointSearch();
    buildProduct();
  }
  void TearDown() override {
    setInterruptPoll({});
    MethodDriversReset();
    gdmodel::GeneratedModelTest::TearDown();
  }
  static std::vector<double> slot(int p, int size) {
    const std::span<double> s = RWS(p, size);
    return {s.begin(), s.end()};
  }
  static int nv() { return GTCXNV(4, 1); }
};

TEST_F(GdValueTest, FractilesOfTheProductOfLognormals) {
  // The published fractiles, and the closed form to the search's accuracy.
  const struct { double v, z; } cases[] = {{-2.0, 31.310283}, {0.0, 48.785712}, {1.5, 68.037271}};
  for (const auto& c : cases) {
    double v = c.v, z = -1.0;
    int status = -1;
    GDSVZV(1, true, v, z, status);
    ASSERT_EQ(status, 0) << c.v << flatMessages();
    EXPECT_NEAR(z, c.z, 5e-7) << c.v;
    EXPECT_NEAR(z, productFractile(c.v), 1e-8 * z) << c.v;
    EXPECT_EQ(v, c.v);
    // The state: the design point on the sphere |u| = |v|, dz/dv = z s.
    const std::vector<double> x = slot(GDGTVEC1(1), nv());
    EXPECT_NEAR(std::hypot(x[0], x[1]), std::abs(c.v), 1e-9) << c.v;
    EXPECT_NEAR(GDFRVAL(1), z * spread(), 1e-6 * z) << c.v;
    const std::vector<double> g = slot(GDGTVEC4(1), nv());
    EXPECT_NEAR(std::hypot(g[0], g[1]), GDFRVAL(1), 1e-12 * z);
  }
}

TEST_F(GdValueTest, NormalScoreOfAGivenValue) {
  for (double target : {-2.0, -0.3, 1.5}) {
    double v = 99.0, z = productFractile(target);
    int status = -1;
    GDSVZV(1, false, v, z, status);
    ASSERT_EQ(status, 0) << target << flatMessages();
    EXPECT_NEAR(v, target, 1e-6) << target;
    EXPECT_EQ(z, productFractile(target));
    // The unscaled gradient's norm is dz/dv.
    EXPECT_NEAR(GDFRVAL(1), z * spread(), 1e-5 * z) << target;
  }
}

TEST_F(GdValueTest, TheMedianIsTheValueAtTheOrigin) {
  double v = 0.0, z = 0.0;
  int status = -1;
  GDSVZV(1, true, v, z, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(z, std::exp(kX1.mu() + kX2.mu()), 1e-12 * z);
  EXPECT_EQ(slot(GDGTVEC1(1), nv()), std::vector<double>(static_cast<std::size_t>(nv()), 0.0));
  EXPECT_EQ(slot(GDGTVEC2(1), nv()), std::vector<double>(static_cast<std::size_t>(nv()), 0.0));
}

TEST_F(GdValueTest, AFailedEvaluationLeavesTheStateAlone) {
  double v = 1.5, z = 0.0;
  int status = -1;
  GDSVZV(1, true, v, z, status);
  ASSERT_EQ(status, 0);
  const std::vector<double> kept = slot(GDGTVEC1(1), nv());
  const double keptDerivative = GDFRVAL(1);
  // An interrupt during the evaluation at the origin (the median) and during
  // a search: both fail, neither output nor state changes.
  setInterruptPoll([] { return true; });
  for (double given : {0.0, -2.0}) {
    double vv = given, zz = -5.0;
    GDSVZV(1, true, vv, zz, status);
    EXPECT_EQ(status, 1) << given;
    EXPECT_EQ(zz, -5.0);
    EXPECT_EQ(slot(GDGTVEC1(1), nv()), kept);
    EXPECT_EQ(GDFRVAL(1), keptDerivative);
  }
  double vv = 7.0, zz = 50.0;
  GDSVZV(1, false, vv, zz, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(vv, 7.0);
}

TEST_F(GdValueTest, TheEngineReachesTheSearchThroughItsEntries) {
  double f = 1.5, z = 0.0;
  int status = -1;
  methodDrivers().GDSVZV(1, true, true, f, z, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(z, 68.037271, 5e-7);
  std::vector<double> none;
  methodDrivers().GDSENS(1, false, 0, {}, none, status);
  EXPECT_EQ(status, 0);
}

TEST_F(GdValueTest, SensitivitiesWithNothingAskedDoNothing) {
  int status = -1;
  GDSENS(1, false, 0, {}, {}, {}, status);
  EXPECT_EQ(status, 0);
}

TEST_F(GdValueTest, DirectionOfTheLastDesignPoint) {
  double v = 1.5, z = 0.0;
  int status = -1;
  GDSVZV(1, true, v, z, status);
  ASSERT_EQ(status, 0);
  // f grows along (s1, s2): the direction is minus its unit vector.
  std::vector<double> direction(static_cast<std::size_t>(nv()), 0.0);
  GDSENS(1, true, 0, {}, direction, {}, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const std::vector<double> x = slot(GDGTVEC1(1), nv());
  const int i1 = GTVVIX(gdVariable("X1"), 1) - 1;
  const int i2 = GTVVIX(gdVariable("X2"), 1) - 1;
  EXPECT_NEAR(direction[static_cast<std::size_t>(i1)], -kX1.sigma() / spread(), 1e-6);
  EXPECT_NEAR(direction[static_cast<std::size_t>(i2)], -kX2.sigma() / spread(), 1e-6);
  // The design point lies along the same line at radius 1.5.
  EXPECT_NEAR(x[static_cast<std::size_t>(i1)], 1.5 * kX1.sigma() / spread(), 1e-6);
}

// A function without a gradient: no search can start.
class GdFlatValueTest : public gdmodel::GeneratedModelTest {
 protected:
  void SetUp() override {
    gdmodel::GeneratedModelTest::SetUp();
    installDesignPointSearch();
    makeLognormal("X1", kX1);
    makeFormula("Flat", {"a"}, "0*a+7");
    makeFunctionVariable("P", "Flat", {"X1"});
    int ierr = 0;
    PICRGV("G", "generated", "P", ierr);
    ASSERT_EQ(ierr, 0) << flatMessages();
    runOn("G");
  }
  void TearDown() override {
    MethodDriversReset();
    gdmodel::GeneratedModelTest::TearDown();
  }
};

TEST_F(GdFlatValueTest, ZeroGradientAtTheStartFailsBeforeAnySearch) {
  for (bool givenScore : {true, false}) {
    clearMessages();
    double v = 1.0, z = 7.5;
    int status = -1;
    GDSVZV(1, givenScore, v, z, status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(flatMessages().find("Zero gradient for generated distribution at starting point"),
              std::string::npos)
        << flatMessages();
    EXPECT_EQ(v, 1.0);
    EXPECT_EQ(z, 7.5);
  }
  // The median needs no search: the value at the origin.
  double v = 0.0, z = 0.0;
  int status = -1;
  GDSVZV(1, true, v, z, status);
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(z, 7.0);
}

}  // namespace gvaltest
}  // namespace
}  // namespace kestra
