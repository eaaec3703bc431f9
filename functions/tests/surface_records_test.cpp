// Response-surface functions kept in a fresh model database: the reading of
// argument lines, the refusals, reading back, a change, and the surface of a
// quadratic evaluated after the model is closed and reopened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/formulas/formula_records.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/response_surface.hpp"
#include "functions/formulas/surface_fitting.hpp"
#include "functions/formulas/surface_records.hpp"
#include "functions/tests/model_functions_support.hpp"

namespace kestra {
namespace {

// The quadratic the surfaces approximate (c held by its line).
double quad(double a, double b, double c) {
  // c enters only as an added constant, so a surface that holds it at 4 is still an exact
  // quadratic in a and b.
  return 1 + 2 * a - 3 * b + 0.5 * a * a + a * b - 0.25 * b * b + c;
}

class SurfaceRecordsTest : public functionstest::ModelFunctionsTest {
 protected:
  void SetUp() override {
    functionstest::ModelFunctionsTest::SetUp();
    ASSERT_EQ(createFormula("Quad", {"a", "b", "c"}, "1 + 2*a - 3*b + 0.5*a**2 + a*b - 0.25*b**2 + c"), 0);
  }
  // Line i belongs to argument i of Quad, not to argument i of the surface; args gives the names
  // that the lines may refer to.
  static RSUFDEF surface(std::vector<std::string> lines, std::vector<std::string> args = {"x", "y"}) {
    RSUFDEF d;
    d.name = "Surf";
    d.desc = "Surface of Quad";
    d.argNames = std::move(args);
    d.argDescs = {"first"};
    d.approximated = "Quad";
    d.lines = std::move(lines);
    return d;
  }
  int create(const RSUFDEF& d) {
    int status = 99;
    PDCRRSUF(d, status);
    return status;
  }
  double value(std::string_view name, const std::vector<double>& x) {
    const int fun = fnFindFunction(name);
    const int coord[1] = {1};
    double out[1] = {0};
    int flag[1] = {1};
    FUNEVAL(fnGetInt("FUNCTION.SUBLIB", fun), fnGetInt("FUNCTION.FUNCNO", fun), coord, x, "INITIAL", out,
            flag);
    EXPECT_EQ(flag[0], 0) << messages();
    return out[0];
  }
};

TEST_F(SurfaceRecordsTest, SurfaceRecordsReproduceAQuadraticAfterReopen) {
  // The lines put a and b at 1.5 and -2 as surface arguments x and y and hold c at 4. Argument
  // names and the method letter match without regard to case, and the blanks after commas are
  // optional.
  ASSERT_EQ(create(surface({"1.5, x, Q, 0.1", "-2,Y,q,0.2", "4"})), 0) << messages();
  const int fun = fnFindFunction("surf");
  const int rec = fnGetInt("FUNCTION.RSU", fun);
  EXPECT_EQ(fnGetInt("FUNCTION.SUBLIB", fun), SUBL_RESPONSE);
  EXPECT_EQ(fnGetInt("FUNCTION.FUNCNO", fun), rec);
  // AFNARG counts the arguments of Quad, one more than the surface has.
  EXPECT_EQ(fnGetInt("RSUFUNC.AFNARG", rec), 3);
  EXPECT_EQ(fnGetDbls("RSUFUNC.DBL", rec).size(), 6U);  // constant, 2 linear, 2 square, 1 cross
  // A formula calling the surface.
  ASSERT_EQ(createFormula("Twice", {"p", "q"}, "2*Surf(p, q)", {"Surf", "Quad"}), 0);
  closeModel();
  reopenModel();
  // At (1.5, -2) the value is 7.125 + 4 = 11.125. The other two points lie away from the fit
  // point, so errors in the linear and quadratic coefficients show there.
  for (const auto& [x, y] : std::vector<std::pair<double, double>>{{1.5, -2}, {0.3, 0.7}, {-4, 5}}) {
    EXPECT_NEAR(value("Surf", {x, y}), quad(x, y, 4), 1e-9) << x << " " << y;
    EXPECT_NEAR(evaluate("Twice", {x, y}), 2 * quad(x, y, 4), 1e-9);
  }
}

TEST_F(SurfaceRecordsTest, SurfaceRecordsReadArgumentLines) {
  const int fun = fnFindFunction("Quad");
  SURFACEFIT fit;
  int status = 99;
  // Numbers followed by a comma and blanks are one-field lines; abbreviated names.
  RSFLINES(fun, {"x", "yy"}, {"1.5, x, l2, 0.01", "2,   ", "3,Y,D,0.5"}, fit, status);
  ASSERT_EQ(status, 0) << messages();
  // The second line holds b at 2, so the surface arguments map to arguments 1 and 3 of Quad. point
  // and steps keep a place for each argument of Quad, with step 0 for the held one. Y is found as
  // an abbreviation of yy.
  EXPECT_EQ(fit.argMap, (std::vector<int>{1, 3}));
  EXPECT_EQ(fit.methods, (std::vector<int>{2, 3}));
  EXPECT_EQ(fit.point, (std::vector<double>{1.5, 2, 3}));
  EXPECT_EQ(fit.steps, (std::vector<double>{0.01, 0, 0.5}));
  // A named group: group 1 stays, empty; X and Y are group 2.
  RSFLINES(fun, {"X", "Y"}, {"2,X,QA,0.1", "3,Y,QA,0.2", "0"}, fit, status);
  ASSERT_EQ(status, 0) << messages();
  // The code of a quadratic group is 3 plus its number: group 2 gives 5, where a plain Q, group 1,
  // gives 4.
  EXPECT_EQ(fit.methods, (std::vector<int>{5, 5}));
  ASSERT_EQ(fit.groups.size(), 2U);
  EXPECT_TRUE(fit.groups[0].empty());
  EXPECT_EQ(fit.groups[1], (std::vector<int>{1, 2}));

  struct Case {
    std::vector<std::string> lines;
    const char* message;
  };
  // The third case puts the comma in place 25, the last one of a line, so nothing can follow it.
  // In the last two cases x is used twice, and y is not used.
  const std::vector<Case> cases = {
      {{",1", "0", "0"}, "Blank value"},
      {{"1,,x", "0", "0"}, "Blank value"},
      {{"1" + std::string(23, ' ') + ",", "0", "0"}, "Separator ends value text"},
      {{"1,x,L", "0", "0"}, "Wrong number of values"},
      {{"one", "0", "0"}, "is not a legal numeric value."},
      {{"1,zz,L,0.1", "0", "0"}, "Argument name not recognized."},
      {{"1,x,L3,0.1", "0", "0"}, "L must be followed by one of Space, Comma, 1 and 2"},
      {{"1,x,LL2,0.1", "0", "0"}, "Allowed: L, L1 and L2, D, Q, QName"},
      {{"1,x,DD,0.1", "0", "0"}, "Allowed: L, L1 and L2, D, Q, QName"},
      {{"1,x,Z,0.1", "0", "0"}, "Incrementation method must be one of L, D and Q."},
      {{"1,x,L,h", "0", "0"}, "Increment is not a numerical value"},
      {{"1,x,L,0.1", "1,x,L,0.1", "0"}, "An argument must be used exactly once"},
      {{"1,x,L,0.1", "0", "0"}, "All arguments must be used"},
  };
  for (const Case& c : cases) {
    // Some cases expect the same text, so messages kept from the case before could satisfy the
    // check.
    clearMessages();
    RSFLINES(fun, {"x", "y"}, c.lines, fit, status);
    EXPECT_EQ(status, 1) << c.lines[0];
    EXPECT_NE(messages().find(c.message), std::string::npos) << c.lines[0] << "\n" << messages();
  }
}

TEST_F(SurfaceRecordsTest, SurfaceRecordsRefuseAndChange) {
  modeltest::makeFunction("Vector", 2, 1);
  EXPECT_EQ(create(surface({"0", "0", "0"}, {})), 0);  // no arguments: the constant alone
  EXPECT_EQ(fnGetInts("RSUFUNC.INT", fnGetInt("FUNCTION.RSU", fnFindFunction("Surf"))),
            (std::vector<int>{0, 0, 1}));
  EXPECT_NEAR(value("Surf", {}), quad(0, 0, 0), 1e-12);
  clearMessages();
  EXPECT_EQ(create(surface({"0", "0", "0"}, {})), -1);
  EXPECT_NE(messages().find("A function with name Surf already exists."), std::string::npos);
  RSUFDEF d = surface({"0"});
  d.name = "Other";
  d.approximated = "Vector";
  // Status 1 stands for a fault in the definition, such as a wrong dimension or an unused
  // argument, and -1 for a name that is taken or not found.
  EXPECT_EQ(create(d), 1);
  EXPECT_NE(messages().find("Vector has dimension: 2 : The approximated function must be"), std::string::npos)
      << messages();
  d.approximated = "Nope";
  EXPECT_EQ(create(d), -1);
  // Neither refusal leaves a function record behind.
  EXPECT_EQ(fnFindFunction("Other"), -1);

  // The change refits from new lines.
  int status = 99;
  PDCHRSUF(surface({"1, x, D, 0.1", "2", "3"}, {"x"}), status);
  ASSERT_EQ(status, 0) << messages();
  closeModel();
  reopenModel();
  // quad(-1, 2, 3) = 1 - 2 - 6 + 0.5 - 2 - 1 + 3 = -6.5. Surf was a constant without arguments
  // before, so the change has replaced its arguments as well as its terms.
  EXPECT_NEAR(value("Surf", {-1}), quad(-1, 2, 3), 1e-9);
  RSUFDEF back;
  // The first argument chooses the part that is read, so the names, lines and terms checked below
  // need calls of their own.
  PDGERSUF("BASIC", "Surf", back, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(back.desc, "Surface of Quad");
  EXPECT_EQ(back.approximated, "Quad");
  ASSERT_EQ(back.argNames.size(), 1U);
  PDGERSUF("ARGUMENTS", "Surf", back, status);
  EXPECT_EQ(back.argNames[0], "x" + std::string(11, ' '));
  PDGERSUF("APPROXIMATED", "Surf", back, status);
  ASSERT_EQ(back.lines.size(), 3U);
  // Lines come back filled with blanks to 25 characters, as argument names do to 12.
  EXPECT_EQ(back.lines[0], "1, x, D, 0.1" + std::string(13, ' '));
  PDGERSUF("SURFACE", "Surf", back, status);
  // The triples are the constant, x and x squared. The held b and c have no terms, as their values
  // went into the coefficients.
  EXPECT_EQ(back.terms, (std::vector<int>{0, 0, 1, 1, 0, 2, 1, 1, 3}));
  PDGERSUF("BASIC", "Nope", back, status);
  EXPECT_EQ(status, -1);
  PDCHRSUF(surface({"0"}, {"x"}), status);
  EXPECT_EQ(status, 1);  // x not used
}

}  // namespace
}  // namespace kestra
