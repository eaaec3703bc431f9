// Integration functions kept in a fresh model database: their stored map of
// bounds and integrand arguments, the refusals, reading back, a change, and
// their values and gradients after the model is closed and reopened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/integration_records.hpp"
#include "functions/model_records.hpp"
#include "functions/tests/model_functions_support.hpp"

namespace kestra {
namespace {

// Each test starts with the formula Sq in the model and builds on one valid definition, area(),
// which it stores as it is or alters in a field or two. Definitions are written through PDCRINTF
// or PDCHINTF and checked in their stored arrays, by reading them back and by evaluation. Sq must
// exist first, since a definition with an unknown integrand is refused.
class IntegrationRecordsTest : public functionstest::ModelFunctionsTest {
 protected:
  void SetUp() override {
    functionstest::ModelFunctionsTest::SetUp();
    // The integrand u**2 + c.
    ASSERT_EQ(createFormula("Sq", {"u", "c"}, "u**2 + c"), 0);
  }
  // Area(T, c) = integral over [0, T] of Sq(INTEGRATOR, c).
  static INTFDEF area() {
    INTFDEF d;
    d.name = "Area";
    d.desc = "Area under Sq";
    d.argNames = {"T", "c"};
    d.argDescs = {"Upper end", "Shift"};
    d.integrand = "Sq";
    // The texts match the integrand's arguments by position: u takes the integration variable and
    // c takes Area's own c. Names are matched without regard to case, which is why "t" below finds
    // the argument T.
    d.argTexts = {"Integrator", "c"};
    d.lower = "0";
    d.upper = "t";
    d.tolerance = 1e-10;
    return d;
  }
  int create(const INTFDEF& d) {
    int status = 99;
    PDCRINTF(d, status);
    return status;
  }
};

TEST_F(IntegrationRecordsTest, IntegrationRecordsSurviveReopenAndEvaluate) {
  ASSERT_EQ(create(area()), 0) << messages();
  const int fun = fnFindFunction("AREA");
  const int rec = fnGetInt("FUNCTION.INT", fun);
  EXPECT_EQ(fnGetInt("FUNCTION.SUBLIB", fun), SUBL_INTEGRAL);
  // The function number is the record number, so an evaluator given this pair can go straight to
  // the record.
  EXPECT_EQ(fnGetInt("FUNCTION.FUNCNO", fun), rec);
  // The first two entries are the bounds and the last two the integrand's arguments. A positive
  // entry is the number of an argument of Area, -1 is the integration variable, and 0 for a bound
  // means a constant kept in DBL. Here the lower bound is constant, the upper is argument 1 (T), u
  // is the integrator and c is argument 2.
  EXPECT_EQ(fnGetInts("INTFUNC.INT", rec), (std::vector<int>{0, 1, 0, -1, 2}));
  EXPECT_EQ(fnGetDbls("INTFUNC.DBL", rec), (std::vector<double>{0, 0, 1e-10, 0, 0}));
  // A formula calling the integration function: 3 * T**3 / 3.
  ASSERT_EQ(createFormula("Cube", {"T"}, "3*Area(T, 0)", {"Area", "Sq"}), 0);
  int status = 1;
  closeModel();
  reopenModel();
  // For T = 2 and c = 1 the integral of u**2 + 1 is 8/3 + 2.
  EXPECT_NEAR(evaluate("Area", {2, 1}), 8.0 / 3 + 2, 1e-9);
  EXPECT_NEAR(evaluate("Cube", {1.5}), 3.375, 1e-9);
  // Gradient: by T the integrand at T (Leibniz), by c a forward difference.
  const int argnos[2] = {1, 2};
  const double steps[2] = {1e-6, 1e-6};
  double grad[2] = {0, 0};
  double value = 0;
  // The function number is read again because the model has been reopened. At T = 2 and c = 1 the
  // integrand is 4 + 1 = 5, and the derivative by c is the interval length 2, which the difference
  // step only approximates.
  INTFGRAD(SUBL_INTEGRAL, fnGetInt("FUNCTION.FUNCNO", fnFindFunction("Area")), std::vector<double>{2, 1},
           argnos, steps, value, grad, status);
  ASSERT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(grad[0], 5.0);
  EXPECT_NEAR(grad[1], 2.0, 1e-5);
}

// Each case spoils one field of the valid definition, so the message can come only from that
// field. A bad definition gives -1, but an integrand of the wrong dimension gives 1.
TEST_F(IntegrationRecordsTest, IntegrationRecordsRefuseBadDefinitions) {
  modeltest::makeFunction("Vector", 2, 1);
  struct Case {
    const char* what;
    INTFDEF def;
    int status;
    const char* message;
  };
  std::vector<Case> cases;
  auto with = [](auto change) {
    INTFDEF d = area();
    change(d);
    return d;
  };
  cases.push_back(
      {"taken name", with([](INTFDEF& d) { d.name = "sq"; }), -1, "A function with name sq already exists."});
  cases.push_back({"no integrand", with([](INTFDEF& d) { d.integrand = "Nope"; }), -1,
                   "The function Nope does not exist."});
  cases.push_back({"vector integrand", with([](INTFDEF& d) { d.integrand = "Vector"; }), 1,
                   "The integrand must be a one-dimensional"});
  // The integration variable may stand among the integrand's arguments but not in a bound.
  cases.push_back(
      {"integrator bound", with([](INTFDEF& d) { d.lower = "integrator"; }), -1, "Wrong lower bound."});
  cases.push_back(
      {"blank bound", with([](INTFDEF& d) { d.upper = "  "; }), -1, "Upper bound is not defined"});
  cases.push_back({"unknown argument", with([](INTFDEF& d) { d.argTexts[1] = "zeta"; }), -1,
                   "Wrong integrand function argument."});
  cases.push_back({"blank argument", with([](INTFDEF& d) { d.argTexts[1] = ""; }), -1,
                   "Undefined argument in function Sq"});
  cases.push_back({"zero tolerance", with([](INTFDEF& d) { d.tolerance = 0; }), -1, "Illegal tolerance"});
  for (const Case& c : cases) {
    clearMessages();
    EXPECT_EQ(create(c.def), c.status) << c.what;
    EXPECT_NE(messages().find(c.message), std::string::npos) << c.what << "\n" << messages();
    if (c.def.name == "Area") {
      // This also protects the later cases: had one of them stored Area, the next would be refused
      // for a taken name.
      EXPECT_EQ(fnFindFunction("Area"), -1) << c.what;  // nothing written
    }
  }
  int status = 0;
  // Area was never stored, so a change has nothing to work on and must not create it.
  PDCHINTF(area(), status);
  EXPECT_EQ(status, -1);
  EXPECT_NE(messages().find("A function with name Area does not exist on the database."), std::string::npos);
}

TEST_F(IntegrationRecordsTest, IntegrationRecordsReadBackAndChange) {
  ASSERT_EQ(create(area()), 0);
  INTFDEF back;
  int status = 99;
  PDGEINTF("BASIC", "area", back, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(back.desc, "Area under Sq");
  // The BASIC mode leaves the argument lists empty; they are filled by the ARG+INT call below.
  EXPECT_TRUE(back.argNames.empty());
  PDGEINTF("ARG+INT", "Area", back, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(back.argNames.size(), 2U);
  EXPECT_EQ(back.argDescs[1].substr(0, 6), "Shift ");
  EXPECT_EQ(back.integrand, "Sq");
  // The text comes back in the user's lower case, padded with blanks to 25 characters.
  EXPECT_EQ(back.upper, "t" + std::string(24, ' '));  // as the user gave it
  ASSERT_EQ(back.argTexts.size(), 2U);
  EXPECT_EQ(back.argTexts[0].substr(0, 11), "Integrator ");
  EXPECT_EQ(back.method, "Romberg");
  EXPECT_EQ(back.tolerance, 1e-10);
  PDGEINTF("BASIC", "Nope", back, status);
  EXPECT_EQ(status, -1);
  EXPECT_NE(messages().find("Integration function with name Nope does not exist."), std::string::npos);

  // Fixed upper bound 3 by Simpson: 9 + 3c.
  INTFDEF d = area();
  d.upper = "3";
  d.method = "Simpson";
  d.desc = "Changed";
  PDCHINTF(d, status);
  ASSERT_EQ(status, 0) << messages();
  closeModel();
  reopenModel();
  // With c = 2 the value is 9 + 3*2 = 15. T = 100 no longer matters, since the upper bound is now
  // a constant.
  EXPECT_NEAR(evaluate("Area", {100, 2}), 15.0, 1e-9);
  INTEGRALDATA data;
  ASSERT_TRUE(PDGEINTDAT(fnGetInt("FUNCTION.INT", fnFindFunction("Area")), data));
  EXPECT_EQ(data.method, 2);
  // Argument number 0 says that the bound is the constant in data.upper, not an argument of Area.
  EXPECT_EQ(data.upperArg, 0);
  EXPECT_EQ(data.upper, 3.0);
  // The sublibrary is that of the integrand Sq, which is a formula, not that of Area itself.
  EXPECT_EQ(data.sublib, SUBL_FORMULA);
}

}  // namespace
}  // namespace kestra
