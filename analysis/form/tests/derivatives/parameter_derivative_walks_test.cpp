// Tests of the walks of dZ/dP along a context's dependants: closed forms of normal and lognormal
// variables, the chain rule against central differences, generated contexts and refused kinds.
#include "analysis/form/derivatives/parameter_derivative_walks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "analysis/form/derivatives/correlation_derivative.hpp"
#include "analysis/form/derivatives/generated_transforms.hpp"
#include "analysis/form/tests/derivatives/derivative_walks_model.hpp"
#include "analysis/form/tests/generated_model_support.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {
namespace {
namespace pdwtest {

constexpr double kExact = 1e-9;
constexpr double kDifference = 1e-6;

class ParameterWalksTest : public derivwalks::DerivativeWalksModel {
 protected:
  std::vector<double> walk(const std::string& name, int q, int& status, int gd = 0) {
    std::vector<double> dz(contextZ().size(), -7.0);
    if (gd == 0) {
      GBDZPA(dependants(name), q, contextV(), contextZ(), dz, status);
    } else {
      GDDZPA(gd, dependants(name), q, contextV(), contextZ(), dz, status);
    }
    return dz;
  }
  std::vector<double> block(const std::string& name, const std::vector<int>& list, int& status,
                            bool single = true) {
    int nc = GTVDIM(var(name));
    std::vector<double> out(static_cast<std::size_t>(nc) * list.size(), -7.0);
    if (single) {
      GBDZPO(var(name), list, nc, contextV(), contextZ(), out, status);
    } else {
      GDDZPO(var(name), list, nc, contextV(), contextZ(), out, status);
    }
    return out;
  }
};

TEST_F(ParameterWalksTest, ParameterWalksNormalClosedForms) {
  // Z = mu + sigma V: dZ/dmu = 1, dZ/dsigma = V.
  int status = -1;
  const std::vector<double> dx = block("X", {1, 2}, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(dx[0], 1.0, kExact);
  EXPECT_NEAR(dx[1], 0.7, kExact);
  const std::vector<double> gx = block("X", {2, 1}, status, false);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(gx[0], 0.7, kExact);
  EXPECT_NEAR(gx[1], 1.0, kExact);
}

TEST_F(ParameterWalksTest, ParameterWalksLognormalAgainstCentralDifferencesOfItsClosedForm) {
  int status = -1;
  const std::vector<double> dl = block("L", {1, 2}, status);
  ASSERT_EQ(status, 0);
  const double h = 1e-5;
  EXPECT_NEAR(dl[0],
              (derivwalks::lognormalAt(10 + h, 2, -0.4) - derivwalks::lognormalAt(10 - h, 2, -0.4)) / (2 * h),
              kDifference);
  EXPECT_NEAR(dl[1],
              (derivwalks::lognormalAt(10, 2 + h, -0.4) - derivwalks::lognormalAt(10, 2 - h, -0.4)) / (2 * h),
              kDifference);
}

TEST_F(ParameterWalksTest, ParameterWalksChainRuleAlongTheDependants) {
  struct Case {
    const char* name;
    const char* variable;
    int input;
    double x, y, w, f;
  };
  // Y = 2X, W = X + 0.3 V_W, F = Y + L + W + M.
  const Case cases[] = {
      {"mean of X", "X", 1, 1.0, 2.0, 1.0, 3.0},
      {"standard deviation of X", "X", 2, 0.7, 1.4, 0.7, 2.1},
      {"standard deviation of W", "W", 2, 0.0, 0.0, 0.2, 0.2},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::vector<double> dz = walk(c.variable, c.input, status);
    ASSERT_EQ(status, 0) << c.name << flatMessages();
    EXPECT_NEAR(at(dz, "X"), c.x, kDifference) << c.name;
    EXPECT_NEAR(at(dz, "Y"), c.y, kDifference) << c.name;
    EXPECT_NEAR(at(dz, "W"), c.w, kDifference) << c.name;
    EXPECT_NEAR(at(dz, "F"), c.f, kDifference) << c.name;
    EXPECT_EQ(at(dz, "L"), 0.0) << c.name;
    EXPECT_EQ(at(dz, "M"), 0.0) << c.name;
  }
}

TEST_F(ParameterWalksTest, ParameterWalksAgainstCentralDifferencesOfThePoint) {
  const double h = 1e-4;
  for (const auto& [name, q] :
       std::vector<std::pair<std::string, int>>{{"X", 1}, {"X", 2}, {"L", 1}, {"L", 2}, {"M", 2}, {"W", 2}}) {
    int status = -1;
    const std::vector<double> dz = walk(name, q, status);
    ASSERT_EQ(status, 0);
    const double central = (zWith(name, q, h) - zWith(name, q, -h)) / (2 * h);
    EXPECT_NEAR(at(dz, "F"), central, 1e-5) << name << " " << q;
  }
}

TEST_F(ParameterWalksTest, ParameterWalksZeroDerivativeStopsTheChain) {
  // At V_X = 0 the derivative of X by its standard deviation is exactly 0:
  // nothing reaches Y, W or F, and nothing is flagged.
  vOf("X") = 0.0;
  ASSERT_EQ(evaluate(), 0);
  int status = -1;
  const std::vector<double> dz = walk("X", 2, status);
  ASSERT_EQ(status, 0);
  for (const char* name : {"X", "Y", "W", "F", "L"}) EXPECT_EQ(at(dz, name), 0.0) << name;
}

TEST_F(ParameterWalksTest, ParameterWalksGeneratedWalkTreatsOtherLevelsAsConstant) {
  // Inside generated distribution 1 only references to its own level carry
  // a derivative: the main analysis's dependants of X receive nothing.
  int status = -1;
  const std::vector<double> dz = walk("X", 1, status, 1);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(at(dz, "X"), 1.0, kExact);
  for (const char* name : {"Y", "W", "F"}) EXPECT_EQ(at(dz, name), 0.0) << name;
}

TEST_F(ParameterWalksTest, ParameterWalksConstantAndTimeAuxiliaryBlocks) {
  const int x = var("X");
  int status = -1;
  VDW(x, VARDSC::KIND) = VARKIND::CONSTANT;
  std::vector<double> b = block("X", {1}, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(b[0], 1.0);
  VDW(x, VARDSC::KIND) = VARKIND::WEN_CHEN;
  b = block("X", {1, 2}, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(b, (std::vector<double>{1.0, 1.0}));
  VDW(x, VARDSC::KIND) = VARKIND::GD_PROBABILITY;
  b = block("X", {1}, status, false);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(b[0], 1.0);
  VDW(x, VARDSC::KIND) = VARKIND::DISTRIBUTION;
}

TEST_F(ParameterWalksTest, ParameterWalksIllegalKindFailsWithAZeroBlock) {
  const int y = var("Y");
  struct Case {
    int kind;
    bool single;
    const char* message;
  };
  const Case cases[] = {{VARKIND::TIME, true, "GBDZPO called with illegal variable type: 6"},
                        {VARKIND::GENERATED, false, "GDDZPO called with illegal variable type: 3"},
                        {VARKIND::WEN_CHEN, false, "GDDZPO called with illegal variable type: 13"},
                        {VARKIND::GD_PROBABILITY, true, "GBDZPO called with illegal variable type: 17"}};
  for (const Case& c : cases) {
    VDW(y, VARDSC::KIND) = c.kind;
    int status = -1;
    const std::vector<double> b = block("Y", {1}, status, c.single);
    EXPECT_EQ(status, 1) << c.message;
    EXPECT_EQ(b[0], 0.0) << c.message;
    EXPECT_NE(flatMessages().find(c.message), std::string::npos) << flatMessages();
  }
  // The walk ends at the failing dependant and reports it.
  VDW(y, VARDSC::KIND) = VARKIND::TIME;
  int status = -1;
  walk("X", 1, status);
  EXPECT_EQ(status, 1);
  VDW(y, VARDSC::KIND) = VARKIND::FUNCTION;
}

TEST_F(ParameterWalksTest, ParameterWalksNoWorkSpaceLeftBehind) {
  int im = 0, rm = 0;
  GTFRIV(im);
  GTFRRV(rm);
  int status = -1;
  walk("X", 2, status);
  ASSERT_EQ(status, 0);
  int im2 = 0, rm2 = 0;
  EXPECT_EQ(GTFRIV(im2), im);
  EXPECT_EQ(GTFRRV(rm2), rm);
}

TEST_F(ParameterWalksTest, ParameterWalksCorrelationDerivativeOfTwoLognormals) {
  // For lognormals the value correlation is r(rho) = (exp(rho z1 z2) - 1) /
  // sqrt((exp(z1^2) - 1)(exp(z2^2) - 1)), so dr/drho = z1 z2 exp(rho z1 z2) /
  // sqrt(...).
  VariableDistribution a = variableDistribution(var("L"));
  VariableDistribution b = variableDistribution(var("M"));
  const double z1 = std::sqrt(std::log1p(0.04));
  const double z2 = std::sqrt(std::log1p(0.01));
  const double root = std::sqrt(std::expm1(z1 * z1) * std::expm1(z2 * z2));
  for (double rho : {0.0, 0.5, -0.7, 0.95}) {
    const double exact = z1 * z2 * std::exp(rho * z1 * z2) / root;
    double result = 0.0;
    int status = -1;
    CORDRV("DRZDRV", a.dist, a.cpar, a.iatr, a.ratr, b.dist, b.cpar, b.iatr, b.ratr, rho, result, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(result, exact, 1e-10) << rho;
    CORDRV("DRVDRZ", a.dist, a.cpar, a.iatr, a.ratr, b.dist, b.cpar, b.iatr, b.ratr, rho, result, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(result, 1.0 / exact, 1e-9) << rho;
  }
  // Two normals: the correlation is the same in both spaces.
  VariableDistribution x = variableDistribution(var("X"));
  double result = -1.0;
  int status = -1;
  CORDRV("DRVDRZ", x.dist, x.cpar, x.iatr, x.ratr, x.dist, x.cpar, x.iatr, x.ratr, 0.3, result, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(result, 1.0, 1e-12);
  result = -1.0;
  CORDRV("OTHER", x.dist, x.cpar, x.iatr, x.ratr, x.dist, x.cpar, x.iatr, x.ratr, 0.3, result, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result, -1.0);
}

}  // namespace pdwtest
}  // namespace
}  // namespace kestra

namespace kestra {
namespace {
namespace pdwgdtest {

using gdmodel::kX1;
using gdmodel::kX2;

constexpr double kGdV1 = 0.7, kGdV2 = -1.3;

// The product P = X1 X2 inside generated distribution 1, at V of X1 0.7 and
// of X2 -1.3.
class GeneratedParameterWalksTest : public gdmodel::GeneratedModelTest {
 protected:
  void SetUp() override {
    gdmodel::GeneratedModelTest::SetUp();
    buildProduct();
    gdVOf("X1") = kGdV1;
    gdVOf("X2") = kGdV2;
    const std::vector<int> seq = gdSequence();
    const int flags[1] = {1};
    int status = -1;
    GVAVZS(1, 1, static_cast<int>(seq.size()), seq, flags, gdV(), gdZ(), status);
    ASSERT_EQ(status, 0) << flatMessages();
  }
  static std::vector<int> gdDependants(const std::string& name) {
    const int n = gdVariable(name);
    const std::span<int> list = IWS(GTVSCP(n), GTVNSC(n) + 1);
    return {list.begin(), list.end()};
  }
  // dZ/dP of the lognormal X at its V by its mean (Q 1) or standard deviation
  // (Q 2), by central differences of its closed form.
  static double lognormalSlope(gdmodel::LognormalTerm t, double v, int q) {
    const double h = 1e-6, m = t.mean, s = t.mean * t.cov;
    return q == 1 ? (derivwalks::lognormalAt(m + h, s, v) - derivwalks::lognormalAt(m - h, s, v)) / (2 * h)
                  : (derivwalks::lognormalAt(m, s + h, v) - derivwalks::lognormalAt(m, s - h, v)) / (2 * h);
  }
};

TEST_F(GeneratedParameterWalksTest, GeneratedParameterWalksThroughTheProduct) {
  // dP/dp = X2 dX1/dp for the parameters of X1, and the other way round.
  for (int q : {1, 2}) {
    std::vector<double> dz(gdZ().size(), -7.0);
    int status = -1;
    GDDZPA(1, gdDependants("X1"), q, gdV(), gdZ(), dz, status);
    ASSERT_EQ(status, 0) << flatMessages();
    const double expected = gdZOf("X2") * lognormalSlope(kX1, kGdV1, q);
    EXPECT_NEAR(dz[static_cast<std::size_t>(GTVZIX(gdVariable("P"), 1) - 1)], expected,
                1e-6 * std::abs(expected))
        << q;
  }
}

TEST_F(GeneratedParameterWalksTest, GeneratedParameterWalksIncrementThroughTheReferencedVariable) {
  // P's first argument refers to X1: the change of X1's value when its V
  // moves by the context's UINC1.
  STDOPT("GDUIC1", 0.05);
  const int p = gdVariable("P");
  const int lreq[1] = {1};
  double incr[1] = {-7.0};
  int status = -1;
  GDPINC(4, &GVZVAO, p, lreq, gdZ(), {}, gdV(), incr, status);
  ASSERT_EQ(status, 0);
  const double expected =
      std::exp(kX1.mu() + (kGdV1 + 0.05) * kX1.sigma()) - std::exp(kX1.mu() + kGdV1 * kX1.sigma());
  EXPECT_NEAR(incr[0], expected, 1e-12 * std::abs(gdZOf("X1")));
}

TEST_F(GeneratedParameterWalksTest, GeneratedParameterWalksSensitivitiesOfTheModelParameters) {
  // Each parameter entry of the generated distribution stands for (variable,
  // input value) pairs; its sensitivity is the sum over them of the
  // derivative of the last Z coordinate (the auxiliary that takes P's value)
  // divided by 2.
  const int entries = GTPGRN(4, 1);
  ASSERT_GT(entries, 0);
  // The last Z coordinate is the distribution's auxiliary variable, which
  // takes P's value: its derivative by P is 1.
  std::vector<int> plist;
  for (int i = 1; i <= entries; ++i) plist.push_back(i);
  std::vector<double> result(plist.size(), -7.0);
  int status = -1;
  GDSPAR(1, plist, gdV(), gdZ(), 2.0, result, status);
  ASSERT_EQ(status, 0) << flatMessages();
  int checked = 0;
  const int occurrences = IW(Anptrb().PARASS + 3 + 1 - 1);
  for (int i = 1; i <= entries; ++i) {
    const int uses = IW(occurrences + i - 1);
    double expected = 0.0;
    bool known = IW(uses) > 0;
    for (int k = 0; k < IW(uses); ++k) {
      const int n = IW(uses + 1 + 2 * k), q = IW(uses + 2 + 2 * k);
      if (n == gdVariable("X1") && q <= 2) {
        expected += gdZOf("X2") * lognormalSlope(kX1, kGdV1, q) / 2.0;
      } else if (n == gdVariable("X2") && q <= 2) {
        expected += gdZOf("X1") * lognormalSlope(kX2, kGdV2, q) / 2.0;
      } else {
        known = false;
      }
    }
    if (!known) continue;
    EXPECT_NEAR(result[static_cast<std::size_t>(i - 1)], expected, 1e-6 * std::abs(expected)) << i;
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

}  // namespace pdwgdtest
}  // namespace
}  // namespace kestra
