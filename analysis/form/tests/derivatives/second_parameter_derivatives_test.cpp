// Tests of the mixed second derivatives of a context's point by two parameters: a chain in closed
// form, unrelated parameters, a distribution block by central differences, refused kinds.
#include "analysis/form/derivatives/second_parameter_derivatives.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"

namespace kestra {
namespace {
namespace spdtest {

// Builds a small chain of random and formula variables at a fixed V and checks second derivatives
// of its Z values by pairs of input values. The fixture sets V and evaluates the model first,
// because the calls under test take that V and Z as their starting point. SYZPA2 is checked over
// the whole variable sequence, where derivatives pass from A and B through C and D to G. SYZPO2 is
// checked on single variables. Output arrays start at -7, so an entry that was never written
// cannot pass for a computed zero.
constexpr double kVa = 0.3, kVb = -0.6, kVl = 0.8;

// A normal (1, 0.5), B normal (2, 0.4), C = A B, D = C^2, L lognormal (10,
// 2); the event D + L < 0, at V of A 0.3, of B -0.6, of L 0.8.
class SecondParameterTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    makeDistribution("A", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("B", "Normal", "Mean-StD", {2.0, 0.4});
    makeDistribution("L", "Lognormal", "Mean-StD-Low", {10.0, 2.0, 0.0});
    makeFormula("Prod", {"a", "b"}, "a*b");
    makeFormula("Sq", {"c"}, "c*c");
    makeFormula("Plus", {"d", "l"}, "d + l");
    makeFunctionVariable("C", "Prod", {"A", "B"});
    makeFunctionVariable("D", "Sq", {"C"});
    makeFunctionVariable("G", "Plus", {"D", "L"});
    runOn("G");
    STDOPT("UINC1", 1e-4);
    STDOPT("PINCAB", 1e-5);
    STDOPT("PINCRL", 1e-5);
    STDOPT("PINCLM", 1.0);
    // V has to be in place before evaluate(), since the closed forms below hold only for a Z
    // computed from these three values.
    vOf("A") = kVa;
    vOf("B") = kVb;
    vOf("L") = kVl;
    ASSERT_EQ(evaluate(), 0) << flatMessages();
  }
  std::vector<double> mixed(int mode, const std::string& r, int s, const std::string& r2, int s2,
                            int& status) {
    std::vector<double> d(contextZ().size(), -7.0);
    SYZPA2(mode, sequence_, var(r), s, var(r2), s2, contextV(), contextZ(), d, status);
    return d;
  }
  // GTVZIX counts from 1, hence the -1 for the vector.
  static double at(const std::vector<double>& d, const std::string& name) {
    return d[static_cast<std::size_t>(GTVZIX(var(name), 1) - 1)];
  }
  // Z of a normal is mean + deviation * V: A = 1 + 0.5 * 0.3 = 1.15 and B = 2 - 0.4 * 0.6 = 1.76.
  const double za_ = 1.0 + 0.5 * kVa, zb_ = 2.0 + 0.4 * kVb;
};

TEST_F(SecondParameterTest, SecondParameterMixedDerivativesAlongAChainInClosedForm) {
  // C = A B, D = (A B)^2 with A = mu_A + 0.5 v_A and B = 2 + sigma_B v_B.
  struct Case {
    const char* name;
    const char* r2;
    int s2;
    double c, d;
  };
  // From dD/dmu_A = 2 A B^2, a further derivative by sigma_B gives 4 A B v_B = 4 * 1.15 * 1.76 *
  // -0.6 = -4.8576. By the value of B itself it gives 4 A B = 8.096, which is reached as input 2
  // of C.
  const Case cases[] = {
      {"mean of A and standard deviation of B", "B", 2, kVb, 4 * za_ * zb_ * kVb},
      {"mean of A and the value of B through C's input", "C", 2, 1.0, 4 * za_ * zb_},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::vector<double> d = mixed(0, "A", 1, c.r2, c.s2, status);
    ASSERT_EQ(status, 0) << c.name << flatMessages();
    EXPECT_NEAR(at(d, "C"), c.c, 1e-4) << c.name;
    EXPECT_NEAR(at(d, "D"), c.d, 1e-4 * std::abs(c.d)) << c.name;
    // G adds L to D with factor 1, and L depends on neither parameter, so G has D's mixed
    // derivative.
    EXPECT_NEAR(at(d, "G"), c.d, 1e-4 * std::abs(c.d)) << c.name;
    // A is linear in its own mean and does not contain the second parameter, so its entry is
    // exactly zero.
    EXPECT_EQ(at(d, "A"), 0.0) << c.name;
    EXPECT_EQ(at(d, "L"), 0.0) << c.name;
  }
}

TEST_F(SecondParameterTest, SecondParameterUnrelatedParametersGiveZero) {
  int status = -1;
  const std::vector<double> d = mixed(0, "A", 1, "L", 1, status);
  ASSERT_EQ(status, 0);
  // G depends on both means but only as a sum, so even its mixed derivative vanishes. The
  // comparison is exact and covers each entry.
  for (double x : d) EXPECT_EQ(x, 0.0);
}

TEST_F(SecondParameterTest, SecondParameterDistributionBlockByCentralDifferences) {
  // The lognormal's d2Z/dmu dsigma and d2Z/dsigma^2 at its V, against central
  // differences of its closed form; the normal's are 0.
  auto ln = [](double m, double s) {
    // For mean 10 and deviation 2, zeta^2 = ln 1.04 = 0.0392, so zeta = 0.198 and Z at V = 0.8 is
    // about 11.49.
    const double zeta = std::sqrt(std::log1p((s / m) * (s / m)));
    return std::exp(std::log(m) - 0.5 * zeta * zeta + zeta * kVl);
  };
  // The differences divide by h^2, so a much smaller step would let rounding swamp them; at 1e-3
  // both error sources stay far below the 1e-4 tolerance.
  const double h = 1e-3;
  const double dms =
      (ln(10 + h, 2 + h) - ln(10 + h, 2 - h) - ln(10 - h, 2 + h) + ln(10 - h, 2 - h)) / (4 * h * h);
  const double dss = (ln(10, 2 + h) - 2 * ln(10, 2) + ln(10, 2 - h)) / (h * h);
  const int k1[2] = {1, 2};
  const int k2[1] = {2};
  const std::vector<double> g(2, 0.0);
  std::vector<double> hl(2, -7.0);
  int status = -1;
  SYZPO2(var("L"), 1, k1, g, k2, std::vector<double>(1, 0.0), contextV(), contextZ(), hl, status);
  ASSERT_EQ(status, 0) << flatMessages();
  // Entries follow k1 with k2 fixed at the deviation: first mean with deviation, then deviation
  // twice.
  EXPECT_NEAR(hl[0], dms, 1e-4);
  EXPECT_NEAR(hl[1], dss, 1e-4);
  std::vector<double> hn(2, -7.0);
  SYZPO2(var("A"), 1, k1, g, k2, std::vector<double>(1, 0.0), contextV(), contextZ(), hn, status);
  ASSERT_EQ(status, 0);
  // A normal's Z is linear in mean and deviation together, so both second derivatives vanish.
  EXPECT_NEAR(hn[0], 0.0, 1e-6);
  EXPECT_NEAR(hn[1], 0.0, 1e-6);
  // The distribution's parameters are as they were.
  const VariableDistribution dd = variableDistribution(var("L"));
  // Exact equality: a parameter shifted during the calculation must come back to the same value,
  // not merely close to it.
  EXPECT_EQ(dd.inputs[0], 10.0);
  EXPECT_EQ(dd.inputs[1], 2.0);
}

TEST_F(SecondParameterTest, SecondParameterIllegalAndGeneratedKindsFail) {
  const int c = var("C");
  const int k[1] = {1};
  const std::vector<double> g(1, 1.0);
  struct Case {
    int kind;
    const char* message;
  };
  const Case cases[] = {{VARKIND::ZDOT, "SYZPO2 called with illegal variable type: 9"},
                        {VARKIND::GENERATED, "Fatal error: Partial second derivatives are"}};
  for (const Case& cs : cases) {
    // Overwriting the kind of C in the work area reaches each refusal without building a model of
    // that kind.
    VDW(c, VARDSC::KIND) = cs.kind;
    std::vector<double> h(1, -7.0);
    int status = -1;
    SYZPO2(c, 1, k, g, k, g, contextV(), contextZ(), h, status);
    EXPECT_EQ(status, 1) << cs.message;
    // A refused call still clears its output, so the -7 must be gone.
    EXPECT_EQ(h[0], 0.0) << cs.message;
    EXPECT_NE(flatMessages().find(cs.message), std::string::npos) << flatMessages();
  }
  // The loop left C as GENERATED. C lies on the way from A and B to G, so the walk over the
  // sequence must meet it and pass its status on.
  VDW(c, VARDSC::KIND) = VARKIND::ZDOT;
  int status = -1;
  mixed(0, "A", 1, "B", 2, status);
  EXPECT_EQ(status, 1) << "the walk ends at the failing variable";
  VDW(c, VARDSC::KIND) = VARKIND::FUNCTION;
}

TEST_F(SecondParameterTest, SecondParameterNoWorkSpaceLeftBehind) {
  int im = 0, rm = 0;
  GTFRIV(im);
  GTFRRV(rm);
  int status = -1;
  mixed(0, "A", 1, "B", 2, status);
  ASSERT_EQ(status, 0);
  int im2 = 0, rm2 = 0;
  // The figures before the call are taken from the arguments and those after it from the return
  // values; a difference would mean the call kept integer or real work space.
  EXPECT_EQ(GTFRIV(im2), im);
  EXPECT_EQ(GTFRRV(rm2), rm);
}

}  // namespace spdtest
}  // namespace
}  // namespace kestra
