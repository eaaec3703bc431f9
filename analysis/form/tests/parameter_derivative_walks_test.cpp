/*
 * Checks the derivatives of Z values by the parameters of a variable, at two levels. GBDZPO and
 * GDDZPO give the block of one variable's own derivatives; GBDZPA and GDDZPA carry such a
 * derivative along the list of dependants into a vector as long as Z. The fixture wraps both
 * pairs, and the expected numbers come from closed forms, from the chain rule worked by hand or
 * from central differences. Tests that change a V value or a variable's kind do so in the shared
 * model, so they evaluate again or put the kind back. CORDRV's correlation derivatives are checked
 * at the end.
 */
#include "analysis/form/parameter_derivative_walks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_options.hpp"
#include "analysis/distribution_parameters.hpp"
#include "analysis/parameter_derivatives.hpp"
#include "analysis/form/tests/derivative_walks_model.hpp"
#include "analysis/variable_descriptor.hpp"
#include "analysis/work_areas.hpp"
#include "analysis/working_model.hpp"

namespace kestra {
namespace {
namespace pdwtest {

constexpr double kExact = 1e-9;
// Wider than kExact, since a central difference carries a truncation error of order h squared and
// rounding divided by h.
constexpr double kDifference = 1e-6;

class ParameterWalksTest : public derivwalks::DerivativeWalksModel {
 protected:
  // Derivative of every Z coordinate by parameter q of the named variable. With gd 0 the walk is
  // GBDZPA's; any other gd goes to GDDZPA as the generated distribution whose level is walked.
  std::vector<double> walk(const std::string& name, int q, int& status, int gd = 0) {
    // No test expects -7, so an entry that was never written stands out, and an expected 0 proves
    // that the walk wrote it.
    std::vector<double> dz(contextZ().size(), -7.0);
    if (gd == 0) {
      GBDZPA(dependants(name), q, contextV(), contextZ(), dz, status);
    } else {
      GDDZPA(gd, dependants(name), q, contextV(), contextZ(), dz, status);
    }
    return dz;
  }
  // The variable's own derivatives, nc values for each parameter in the list, with no dependants
  // involved. The flag single selects GBDZPO; otherwise GDDZPO is asked.
  std::vector<double> block(const std::string& name, const std::vector<int>& list, int& status, bool single = true) {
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
  // The list is reversed here: results follow the order of the list, not the parameter numbers, so
  // V = 0.7 comes first and 1 second.
  const std::vector<double> gx = block("X", {2, 1}, status, false);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(gx[0], 0.7, kExact);
  EXPECT_NEAR(gx[1], 1.0, kExact);
}

TEST_F(ParameterWalksTest, ParameterWalksLognormalAgainstCentralDifferencesOfItsClosedForm) {
  int status = -1;
  const std::vector<double> dl = block("L", {1, 2}, status);
  ASSERT_EQ(status, 0);
  // The truncation error is of order 1e-10 at this step, far below kDifference.
  const double h = 1e-5;
  EXPECT_NEAR(dl[0], (derivwalks::lognormalAt(10 + h, 2, -0.4) - derivwalks::lognormalAt(10 - h, 2, -0.4)) / (2 * h),
              kDifference);
  EXPECT_NEAR(dl[1], (derivwalks::lognormalAt(10, 2 + h, -0.4) - derivwalks::lognormalAt(10, 2 - h, -0.4)) / (2 * h),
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
    // The standard deviation of X gives dX = V_X = 0.7, hence dY = 1.4 and dW = 0.7, and F sums
    // them to 2.1. That of W starts at W with V_W = 0.2 and reaches only F.
    const std::vector<double> dz = walk(c.variable, c.input, status);
    ASSERT_EQ(status, 0) << c.name << flatMessages();
    EXPECT_NEAR(at(dz, "X"), c.x, kDifference) << c.name;
    EXPECT_NEAR(at(dz, "Y"), c.y, kDifference) << c.name;
    EXPECT_NEAR(at(dz, "W"), c.w, kDifference) << c.name;
    EXPECT_NEAR(at(dz, "F"), c.f, kDifference) << c.name;
    // L and M do not depend on X or W, so their entries must be exactly 0, not merely small.
    EXPECT_EQ(at(dz, "L"), 0.0) << c.name;
    EXPECT_EQ(at(dz, "M"), 0.0) << c.name;
  }
}

TEST_F(ParameterWalksTest, ParameterWalksAgainstCentralDifferencesOfThePoint) {
  const double h = 1e-4;
  for (const auto& [name, q] : std::vector<std::pair<std::string, int>>{{"X", 1}, {"X", 2}, {"L", 1}, {"L", 2},
                                                                          {"M", 2}, {"W", 2}}) {
    int status = -1;
    const std::vector<double> dz = walk(name, q, status);
    ASSERT_EQ(status, 0);
    // F is evaluated with the parameter moved by h to either side, which checks the whole chain
    // without using any derivative routine.
    const double central = (zWith(name, q, h) - zWith(name, q, -h)) / (2 * h);
    EXPECT_NEAR(at(dz, "F"), central, 1e-5) << name << " " << q;
  }
}

TEST_F(ParameterWalksTest, ParameterWalksZeroDerivativeStopsTheChain) {
  // At V_X = 0 the derivative of X by its standard deviation is exactly 0:
  // nothing reaches Y, W or F, and nothing is flagged.
  vOf("X") = 0.0;
  // The walk is handed both V and Z, so Z must be brought into line with the changed V first.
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
  // The list still holds the dependants of X, so the zeros below come from the level rule and not
  // from a shorter list.
  const std::vector<double> dz = walk("X", 1, status, 1);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(at(dz, "X"), 1.0, kExact);
  for (const char* name : {"Y", "W", "F"}) EXPECT_EQ(at(dz, name), 0.0) << name;
}

TEST_F(ParameterWalksTest, ParameterWalksConstantAndTimeAuxiliaryBlocks) {
  const int x = var("X");
  int status = -1;
  // Only the kind word is overwritten; X keeps the rest of its descriptor. The last line of the
  // test restores the kind.
  VDW(x, VARDSC::KIND) = VARKIND::CONSTANT;
  std::vector<double> b = block("X", {1}, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(b[0], 1.0);
  VDW(x, VARDSC::KIND) = VARKIND::WEN_CHEN;
  b = block("X", {1, 2}, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(b, (std::vector<double>{1.0, 1.0}));
  // The two routines accept different auxiliary kinds: this one goes through GDDZPO and WEN_CHEN
  // through GBDZPO. The next test shows each being refused by the other routine.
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
  // The number ending each message is the value of the kind word, and the routine's name tells
  // which of the two refused it.
  const Case cases[] = {{VARKIND::TIME, true, "GBDZPO called with illegal variable type: 6"},
                        {VARKIND::GENERATED, false, "GDDZPO called with illegal variable type: 3"},
                        {VARKIND::WEN_CHEN, false, "GDDZPO called with illegal variable type: 13"},
                        {VARKIND::GD_PROBABILITY, true, "GBDZPO called with illegal variable type: 17"}};
  for (const Case& c : cases) {
    VDW(y, VARDSC::KIND) = c.kind;
    int status = -1;
    const std::vector<double> b = block("Y", {1}, status, c.single);
    EXPECT_EQ(status, 1) << c.message;
    // A refused block is cleared: 0 here means that the -7 fill was overwritten although the call
    // failed.
    EXPECT_EQ(b[0], 0.0) << c.message;
    EXPECT_NE(flatMessages().find(c.message), std::string::npos) << flatMessages();
  }
  // The walk ends at the failing dependant and reports it.
  VDW(y, VARDSC::KIND) = VARKIND::TIME;
  int status = -1;
  // Y depends on X, so the walk starts well at X and meets the illegal kind one step later.
  walk("X", 1, status);
  EXPECT_EQ(status, 1);
  VDW(y, VARDSC::KIND) = VARKIND::FUNCTION;
}

TEST_F(ParameterWalksTest, ParameterWalksNoWorkSpaceLeftBehind) {
  int im = 0, rm = 0;
  // The mark comes back through the argument; the checks below compare it with the function's
  // return value after the walk, so integer or real space still held would show as a difference.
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
  // For a lognormal the variance of the logarithm is ln(1 + cov^2); L with 10 and 2 has cov 0.2,
  // hence 0.04. The root below is then sqrt(0.04 * 0.01) = 0.02, and at rho = 0 the exact slope is
  // about 0.98775.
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
    // The opposite word asks for the derivative of the inverse relation at the same rho, which is
    // the reciprocal.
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
  // Reset so that the last check can tell an untouched result from the 1 just computed: an unknown
  // word returns status 0 and writes nothing.
  result = -1.0;
  CORDRV("OTHER", x.dist, x.cpar, x.iatr, x.ratr, x.dist, x.cpar, x.iatr, x.ratr, 0.3, result, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result, -1.0);
}

}  // namespace pdwtest
}  // namespace
}  // namespace kestra
