// The run's function tables and the evaluation of function variables from
// them: models set up end to end through the model store, evaluated at chosen
// points against closed forms with the model store's lookups removed.
#include "analysis/setup/variables/function_tables.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/evaluation/event_values.hpp"
#include "analysis/run/initialisation.hpp"
#include "work_areas/pointer_block.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "functions/function_option_reader.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_information.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/integration_records.hpp"
#include "functions/formulas/response_surface.hpp"
#include "functions/formulas/surface_records.hpp"
#include "testsupport/functions/formula_support.hpp"
#include "model/events.hpp"
#include "functions/function_options.hpp"
#include "model_store/record_lookup.hpp"

namespace {
bool g_fntabCounting = false;
long g_fntabAllocations = 0;
}  // namespace

// The functions below replace the program's unaligned allocation functions
// as one family (plain, array, nothrow), so memory from one always goes back
// to another of them; GCC cannot see that across inlined standard containers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
void* fntabAllocate(std::size_t n) noexcept {
  if (g_fntabCounting) ++g_fntabAllocations;
  return std::malloc(n == 0 ? 1 : n);
}
void* fntabAllocateOrThrow(std::size_t n) {
  if (void* p = fntabAllocate(n)) return p;
  throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t n) { return fntabAllocateOrThrow(n); }
void* operator new[](std::size_t n) { return fntabAllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return fntabAllocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return fntabAllocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace kestra {
namespace fntabtest {

constexpr double kNoValue = -99.0;

class FunctionTablesTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    installModelFunctionLookups();
    installFunctionOptionReader();
    FUNLIBBIND(&formulatest::fakeEvaldl);
    formulatest::optStore() = {};
    makeDistribution("A", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("B", "Normal", "Mean-StD", {2.0, 0.5});
  }
  void TearDown() override {
    FUNLIBBIND(nullptr);
    setFormulaCatalogue({});
    setFormulaStore({});
    setSurfaceStore(nullptr);
    setFunctionOptionReader({});
    setFunctionRunTables({});
    FNTABON() = 0;
    funOptBuf().count = 0;
    setuptest::SetupTest::TearDown();
  }

  // Formula function NAME over ARGS; its status.
  int formula(std::string_view name, const std::vector<std::string>& args, std::string_view text,
              const std::vector<std::string>& funs = {}) {
    SYMFDEF d;
    d.name = name;
    d.desc = "Formula " + d.name;
    d.argNames = args;
    for (const std::string& a : args) d.argDescs.push_back("Argument " + a);
    d.lines = {std::string(text)};
    d.linlen = 60;
    int error = 1;
    SYMFCOMPILE(text, args, funs, d.code, error);
    EXPECT_EQ(error, 0) << flatMessages();
    int status = 99;
    PDCRSYMF(d, status);
    EXPECT_EQ(status, 0) << flatMessages();
    return status;
  }
  // Integration function NAME(a, b) of INTEGRAND over [a, b] by METHOD.
  void integral(std::string_view name, std::string_view integrand, std::string_view method,
                std::string_view lower = "a", std::string_view upper = "b") {
    INTFDEF d;
    d.name = name;
    d.desc = "Integral of " + std::string(integrand);
    d.argNames = {"a", "b"};
    d.argDescs = {"Lower end", "Upper end"};
    d.integrand = integrand;
    d.argTexts = {"Integrator"};
    d.method = method;
    d.lower = lower;
    d.upper = upper;
    d.tolerance = 1e-8;
    int status = 99;
    PDCRINTF(d, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }
  // Sets up a run over one event per function variable of NAMES, joined in a
  // union. STATUS of the set-up.
  int setUpRun(const std::vector<std::string>& names) {
    std::vector<std::string> none;
    std::vector<std::string> events;
    int ierr = 0;
    for (const std::string& v : names) {
      events.push_back("E" + v);
      PDCREV("SINGLE", events.back(), "single", v, -1, 0.0, "<", " ", -1, 1.0, none, ierr);
      EXPECT_EQ(ierr, 0) << flatMessages();
    }
    if (events.size() == 1) events.push_back("EA");
    PDCREV("SINGLE", "EA", "single", "A", -1, 0.0, "<", " ", -1, 1.0, none, ierr);
    PDCREV("UNION", "U", "compound", " ", -1, 0.0, " ", " ", -1, 0.0, events, ierr);
    EXPECT_EQ(ierr, 0) << flatMessages();
    const int u = PDFIRE("EVENT", "U", ierr);
    DACHIC("CAL MET PROB", 1);
    int status = -1;
    DRINIT("PROB", u, 2, status);
    return status;
  }
  // Value of function variable NAME with its arguments set to ARGS, from the
  // run's tables; kNoValue when the evaluation writes none.
  static double valueOf(std::string_view name, const std::vector<double>& args, int& status) {
    const int n = number(rec(name));
    EXPECT_GT(n, 0) << name;
    EXPECT_EQ(GTVNIN(n), static_cast<int>(args.size())) << name;
    std::ranges::copy(args, RWS(GTVPUP(n), static_cast<int>(args.size())).begin());
    std::array<double, 1> z = {kNoValue};
    const int coord[1] = {1};
    FUVAEV(n, 1, coord, z, status);
    return z[0];
  }
  static double valueOf(std::string_view name, const std::vector<double>& args) {
    int status = 1;
    const double v = valueOf(name, args, status);
    EXPECT_EQ(status, 0) << name;
    return v;
  }
  static int funcno(std::string_view name) { return fnGetInt("FUNCTION.FUNCNO", fnFindFunction(name)); }
  static std::string text(std::string_view code, int sublib, std::string_view name, int r = 0, int s = 0) {
    std::string t(80, ' ');
    int status = 1;
    PIGECH(code, sublib, funcno(name), r, s, t, status);
    EXPECT_EQ(status, 0) << code;
    return std::string(t.substr(0, t.find_last_not_of(' ') + 1));
  }
  // Removes the model store's lookups, so that an evaluation that reads the
  // model fails.
  static void forgetTheModel() {
    setFormulaStore({});
    setSurfaceStore(nullptr);
  }
};

TEST_F(FunctionTablesTest, FunctionTablesFormulasKeepEveryPowerRuleAndRefuseDivisionByZero) {
  formula("Pw", {"x", "y"}, "x**y");
  formula("Dv", {"x", "y"}, "x/y");
  makeFunctionVariable("VPw", "Pw", {"A", "B"});
  makeFunctionVariable("VDv", "Dv", {"A", "B"});
  ASSERT_EQ(setUpRun({"VPw", "VDv"}), 0) << flatMessages();
  forgetTheModel();
  struct Case {
    const char* var;
    double x;
    double y;
    double value;         // kNoValue: refused
    const char* message;  // of a refusal
  };
  const Case cases[] = {
      {"VPw", 2.0, 0.5, std::sqrt(2.0), ""},
      {"VPw", -2.0, 3.0, -8.0, ""},
      {"VPw", -2.0, 2.0, 4.0, ""},
      {"VPw", 0.0, 0.0, 1.0, ""},
      {"VPw", 0.0, 2.5, 0.0, ""},
      {"VPw", -8.0, 1.0 / 3.0, kNoValue,
       "Exponentiation of negative number by a non-integer number was attempted."},
      {"VPw", -2.0, 0.0, kNoValue, "Exponentiation of negative number by zero was attempted."},
      {"VPw", 0.0, -1.0, kNoValue, "Exponentiation of zero by negative number was attempted"},
      {"VDv", 6.0, 4.0, 1.5, ""},
      {"VDv", 1.0, 0.0, kNoValue, "Error from symbolic calculator: Division by zero attempted"},
      {"VDv", 0.0, 0.0, kNoValue, "Error from symbolic calculator: Division by zero attempted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.var) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
    clearMessages();
    int status = -1;
    const double v = valueOf(c.var, {c.x, c.y}, status);
    if (c.value == kNoValue) {
      EXPECT_EQ(status, 1);
      EXPECT_EQ(v, kNoValue);
      EXPECT_NE(flatMessages().find(c.message), std::string::npos) << flatMessages();
    } else {
      EXPECT_EQ(status, 0) << flatMessages();
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
}

TEST_F(FunctionTablesTest, FunctionTablesIntegralsMeetTheirClosedForms) {
  formula("Sq", {"t"}, "t**2");
  formula("Q4", {"t"}, "t**4");
  formula("Cst", {"t"}, "3 + 0*t");
  formula("Zr", {"t"}, "0*t");
  integral("IRom", "Sq", "Romberg");
  integral("ITrap", "Sq", "Trapezoidal");
  integral("ISimp", "Q4", "Simpson");
  integral("ICst", "Cst", "Trapezoidal");
  integral("IZero", "Zr", "Romberg");
  integral("IUp", "Sq", "Romberg", "b", "2");
  const std::vector<std::string> vars = {"VRom", "VTrap", "VSimp", "VCst", "VZero", "VUp"};
  const std::vector<std::string> funs = {"IRom", "ITrap", "ISimp", "ICst", "IZero", "IUp"};
  for (std::size_t k = 0; k < vars.size(); ++k) makeFunctionVariable(vars[k], funs[k], {"A", "B"});
  ASSERT_EQ(setUpRun(vars), 0) << flatMessages();
  forgetTheModel();
  auto cube = [](double a, double b) { return (b * b * b - a * a * a) / 3; };
  struct Case {
    const char* var;
    double a;
    double b;
    double exact;
    double tolerance;  // relative
  };
  const Case cases[] = {
      {"VRom", 0.0, 1.0, 1.0 / 3.0, 1e-8},
      {"VRom", 1.0, 3.0, cube(1, 3), 1e-8},
      {"VRom", 2.0, -1.0, cube(2, -1), 1e-8},
      {"VTrap", 0.0, 1.0, 1.0 / 3.0, 1e-7},
      {"VTrap", -1.0, 2.0, cube(-1, 2), 1e-7},
      {"VSimp", 0.0, 2.0, 32.0 / 5.0, 1e-7},
      {"VSimp", -1.0, 1.0, 2.0 / 5.0, 1e-7},
      {"VCst", 1.0, 4.0, 9.0, 1e-15},
      // A zero integral is a result, not a failure.
      {"VZero", 0.0, 1.0, 0.0, 0.0},
      // The lower limit from argument 2 (b), the upper the constant 2.
      {"VUp", 7.0, 0.5, cube(0.5, 2.0), 1e-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.var) + " " + std::to_string(c.a) + " " + std::to_string(c.b));
    const double v = valueOf(c.var, {c.a, c.b});
    EXPECT_NEAR(v, c.exact, c.tolerance * std::max(std::fabs(c.exact), 1e-300)) << flatMessages();
  }
  // Limits held by the caller: both limits of IRom come from its arguments,
  // which the override replaces at the first level.
  const double args[2] = {7.0, 0.5};
  double value = 0;
  int status = 1;
  FSYMEV(SUBL_INTEGRAL, funcno("IRom"), args, true, 0.0, 1.0, value, status);
  EXPECT_EQ(status, 0);
  EXPECT_NEAR(value, 1.0 / 3.0, 1e-9);
  FSYMEV(SUBL_INTEGRAL, funcno("IUp"), args, true, 1.0, 5.0, value, status);
  EXPECT_NEAR(value, cube(1.0, 2.0), 1e-8);  // the upper limit is the constant 2
}

TEST_F(FunctionTablesTest, FunctionTablesNestedFormulasIntegralsSurfacesAndLibraryCalls) {
  formula("F1", {"x"}, "x**2");
  formula("F2", {"x"}, "F1(x)*2", {"F1"});
  formula("F3", {"x"}, "F2(x) + 1", {"F2"});
  integral("IF2", "F2", "Romberg");
  formula("Top", {"a", "b"}, "3*IF2(a, b) + F3(a)", {"IF2", "F3"});
  formula("Quad", {"u", "v"}, "u**2 + v");
  {
    RSUFDEF s;
    s.name = "Surf";
    s.desc = "Surface of Quad";
    s.argNames = {"x"};
    s.argDescs = {"Only argument"};
    s.approximated = "Quad";
    s.lines = {"1, x, D, 0.1", "2"};
    int status = 99;
    PDCRRSUF(s, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }
  formula("OnSurf", {"x", "y"}, "Surf(x) * y", {"Surf"});
  const int optFun = modeltest::makeFunction("OptFun", 1, 1, {}, 6, 1);
  {
    int status = 99;
    PDCRFUOPT("FUNCTION", "", "OptFun", optFun, 4, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }
  formula("UsesOpt", {"x"}, "OptFun(x) + OptFun(Count=1, x)", {"OptFun"});
  makeFunctionVariable("VTop", "Top", {"A", "B"});
  makeFunctionVariable("VF3", "F3", {"A"});
  makeFunctionVariable("VSurf", "Surf", {"A"});
  makeFunctionVariable("VOnSurf", "OnSurf", {"A", "B"});
  makeFunctionVariable("VOpt", "UsesOpt", {"A"});
  makeFunctionVariable("VOpt2", "UsesOpt", {"B"});
  ASSERT_EQ(setUpRun({"VTop", "VF3", "VSurf", "VOnSurf", "VOpt", "VOpt2"}), 0) << flatMessages();
  // Every function once, each in its kind's table.
  const FNTABS& t = Fntabs();
  EXPECT_EQ(t.NSF, 6);  // Top, F3, OnSurf, UsesOpt, F2, F1 (Quad is only approximated)
  EXPECT_EQ(t.NIF, 1);
  EXPECT_EQ(t.NRF, 1);
  EXPECT_TRUE(t.LSF && t.LIF && t.LRF);
  EXPECT_EQ(FNTABON(), 1);
  forgetTheModel();
  // Top(a, b) = 3 * 2(b^3 - a^3)/3 + 2a^2 + 1.
  EXPECT_NEAR(valueOf("VTop", {2.0, 3.0}), 2 * (27.0 - 8.0) + 9.0, 1e-7);
  EXPECT_DOUBLE_EQ(valueOf("VF3", {1.5}), 5.5);
  // The surface reproduces the quadratic x^2 + 2 it approximates at x0 = 1.
  EXPECT_NEAR(valueOf("VSurf", {3.0}), 11.0, 1e-9);
  EXPECT_NEAR(valueOf("VOnSurf", {-2.0, 0.5}), 3.0, 1e-9);
  // The plug-in with the options the formula gives each call: Square, 1.5,
  // count 7 (then 1), label "lbl".
  EXPECT_DOUBLE_EQ(valueOf("VOpt", {2.0}), (6.0 + 7 + 3000) + (6.0 + 1 + 3000));
  EXPECT_DOUBLE_EQ(valueOf("VOpt2", {1.0}), (1.5 + 7 + 3000) + (1.5 + 1 + 3000));
  // The surface's information from its block.
  EXPECT_EQ(text("FUNCNAME", SUBL_RESPONSE, "Surf"), "Surf");
  EXPECT_EQ(text("ARGDESC", SUBL_RESPONSE, "Surf", 1, 1), "Only");
  int ians = 0;
  int status = 1;
  PIFLIB("FUNCNARG", SUBL_RESPONSE, funcno("Surf"), ians, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ians, 1);
}

TEST_F(FunctionTablesTest, FunctionTablesKeepAFailedLibraryCallToTheEnd) {
  modeltest::makeFunction("Sqrt", 1, 1, {}, SUBL_MATH, 4);
  formula("Roots", {"x", "y"}, "Sqrt(x) + Sqrt(y)", {"Sqrt"});
  makeFunctionVariable("VR", "Roots", {"A", "B"});
  ASSERT_EQ(setUpRun({"VR"}), 0) << flatMessages();
  forgetTheModel();
  EXPECT_DOUBLE_EQ(valueOf("VR", {4.0, 9.0}), 5.0);
  // The first call fails, the second succeeds: the evaluation still fails,
  // its value written; the variable keeps its value.
  const double args[2] = {-1.0, 9.0};
  double value = kNoValue;
  int status = 0;
  FSYMEV(SUBL_FORMULA, funcno("Roots"), args, false, 0, 0, value, status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(value, kNoValue);
  status = 0;
  EXPECT_EQ(valueOf("VR", {-1.0, 9.0}, status), kNoValue);
  EXPECT_EQ(status, 1);
}

TEST_F(FunctionTablesTest, FunctionTablesAnswerTheInformationQueriesOfTheRun) {
  formula("Sq", {"t"}, "t**2");
  integral("IRom", "Sq", "Romberg");
  formula("Pw", {"x", "y"}, "x**y");
  formula("Twelve12char", {"x"}, "x");
  makeFunctionVariable("V1", "Pw", {"A", "B"});
  makeFunctionVariable("V2", "Pw", {"B", "A"});
  makeFunctionVariable("V3", "IRom", {"A", "B"});
  makeFunctionVariable("V4", "Twelve12char", {"A"});
  ASSERT_EQ(setUpRun({"V1", "V2", "V3", "V4"}), 0) << flatMessages();
  const FNTABS& t = Fntabs();
  // Two variables of one formula give one entry.
  EXPECT_EQ(t.NSF, 3);
  EXPECT_EQ(t.NIF, 1);
  EXPECT_EQ(t.NRF, 0);
  EXPECT_EQ(t.PRF, 0);
  ASSERT_EQ(FNTABON(), 1);
  // Texts in the character area, each up to its first blank.
  const int b = IW(t.PSF + 1);
  const int tb = IW(b + 11);
  EXPECT_EQ(IW(tb), 5 + 4 * 2);
  EXPECT_EQ(std::string(CWS(IW(tb + 1), IW(tb + 2)).data(), 2), "Pw");
  EXPECT_EQ(IW(tb + 4), 7);  // "Formula"
  // The queries answer from the tables: change the model's texts.
  fnPutText("SYMFUNC.NAME", funcno("Pw"), "Changed", 12);
  EXPECT_EQ(text("FUNCNAME", SUBL_FORMULA, "Pw"), "Pw");
  EXPECT_EQ(text("FUNCDESC", SUBL_FORMULA, "Pw"), "Formula");
  EXPECT_EQ(text("ARGNAME", SUBL_FORMULA, "Pw", 2, 2), "y");
  EXPECT_EQ(text("ARGDESC", SUBL_FORMULA, "Pw", 2, 1), "Argument");
  EXPECT_EQ(text("FUNCNAME", SUBL_INTEGRAL, "IRom"), "IRom");
  EXPECT_EQ(text("ARGNAME", SUBL_INTEGRAL, "IRom", 2, 2), "b");
  // The smoothness that the variable set-up asks of every function: blank, as
  // outside a run, and no message.
  clearMessages();
  EXPECT_EQ(text("FUNCTYPE", SUBL_FORMULA, "Pw"), "");
  EXPECT_EQ(text("FUNCTYPE", SUBL_INTEGRAL, "IRom"), "");
  EXPECT_EQ(flatMessages(), "");
  int ians = 0;
  int status = 1;
  PIFLIB("FUNCNARG", SUBL_INTEGRAL, funcno("IRom"), ians, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ians, 2);
  PIFLIB("SUBLNFUNC", SUBL_FORMULA, 0, ians, status);
  EXPECT_EQ(ians, 3);
  // A name of twelve characters is kept whole; a formula of one argument is
  // a copy of it.
  EXPECT_EQ(text("FUNCNAME", SUBL_FORMULA, "Twelve12char"), "Twelve12char");
  forgetTheModel();
  EXPECT_DOUBLE_EQ(valueOf("V4", {-3.25}), -3.25);
}

TEST_F(FunctionTablesTest, FunctionTablesEndWithTheModelTheyWereMadeFor) {
  formula("Pw", {"x", "y"}, "x**y");
  makeFunctionVariable("V1", "Pw", {"A", "B"});
  ASSERT_EQ(setUpRun({"V1"}), 0) << flatMessages();
  ASSERT_EQ(FNTABON(), 1);
  // A run that ends without the dispatcher, then another model: its own
  // functions are asked for in its database, not in the old tables.
  closeModel();
  newModel("other.mod");
  formula("Three", {"a", "b", "c"}, "a + b + c");
  clearMessages();
  int ians = 0;
  int status = 1;
  PIFLIB("FUNCNARG", SUBL_FORMULA, funcno("Three"), ians, status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(ians, 3);
  EXPECT_EQ(text("FUNCNAME", SUBL_FORMULA, "Three"), "Three");
}

TEST_F(FunctionTablesTest, FunctionTablesOfAModelWithoutUserFunctionsStayEmpty) {
  makeFunctionVariable("L", "Fsum", {"A", "B"});
  ASSERT_EQ(setUpRun({"L"}), 0) << flatMessages();
  const FNTABS& t = Fntabs();
  EXPECT_EQ(t.NSF + t.NIF + t.NRF, 0);
  EXPECT_EQ(t.PSF + t.PIF + t.PRF, 0);
  EXPECT_FALSE(t.LSF || t.LIF || t.LRF);
  EXPECT_EQ(FNTABON(), 0);
}

TEST_F(FunctionTablesTest, FunctionTablesRefuseSelfReferenceAndDeepNesting) {
  // Q calls P, then P is changed to call Q.
  formula("P", {"x"}, "x*2");
  formula("Q", {"x"}, "P(x) + 1", {"P"});
  {
    SYMFDEF d;
    d.name = "P";
    d.desc = "Formula P";
    d.argNames = {"x"};
    d.argDescs = {"Argument x"};
    d.lines = {"Q(x) * 2"};
    d.linlen = 60;
    int error = 1;
    SYMFCOMPILE(d.lines[0], d.argNames, std::vector<std::string>{"Q"}, d.code, error);
    ASSERT_EQ(error, 0);
    int status = 1;
    PDCHSYMF(d, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }
  makeFunctionVariable("VQ", "Q", {"A"});
  clearMessages();
  EXPECT_NE(setUpRun({"VQ"}), 0);
  EXPECT_NE(flatMessages().find("calls itself, directly or through other functions."), std::string::npos)
      << flatMessages();
}

TEST_F(FunctionTablesTest, FunctionTablesRefuseNestingBeyondTwentyLevels) {
  // D1(x) = x + 1, Dk(x) = D(k-1)(x) + 1: 21 levels.
  formula("D1", {"x"}, "x + 1");
  for (int k = 2; k <= 21; ++k) {
    const std::string inner = "D" + std::to_string(k - 1);
    formula("D" + std::to_string(k), {"x"}, inner + "(x) + 1", {inner});
  }
  makeFunctionVariable("V20", "D20", {"A"});
  makeFunctionVariable("V21", "D21", {"A"});
  ASSERT_EQ(setUpRun({"V20", "V21"}), 0) << flatMessages();
  forgetTheModel();
  EXPECT_DOUBLE_EQ(valueOf("V20", {0.5}), 20.5);
  clearMessages();
  int status = 0;
  EXPECT_EQ(valueOf("V21", {0.5}, status), kNoValue);
  EXPECT_EQ(status, 1);
  EXPECT_NE(flatMessages().find("nested deeper than 20 levels"), std::string::npos) << flatMessages();
}

TEST_F(FunctionTablesTest, FunctionTablesEvaluationAllocatesNothing) {
  formula("Sq", {"t"}, "t**2");
  formula("G", {"x", "y"}, "x**3 + y**3 - 18 + Sq(x)/(1 + y**2)", {"Sq"});
  integral("IRom", "Sq", "Romberg");
  formula("Quad", {"u", "v"}, "u**2 + v");
  RSUFDEF s;
  s.name = "Surf";
  s.argNames = {"x"};
  s.argDescs = {"x"};
  s.approximated = "Quad";
  s.lines = {"1, x, D, 0.1", "2"};
  int status = 99;
  PDCRRSUF(s, status);
  ASSERT_EQ(status, 0) << flatMessages();
  makeFunctionVariable("VG", "G", {"A", "B"});
  makeFunctionVariable("VI", "IRom", {"A", "B"});
  makeFunctionVariable("VS", "Surf", {"A"});
  ASSERT_EQ(setUpRun({"VG", "VI", "VS"}), 0) << flatMessages();
  forgetTheModel();
  const int coord[1] = {1};
  std::array<double, 1> z = {0.0};
  const int g = number(rec("VG"));
  const int i = number(rec("VI"));
  const int sv = number(rec("VS"));
  auto round = [&](double x) {
    RW(GTVPUP(g)) = x;
    RW(GTVPUP(i) + 1) = x;
    RW(GTVPUP(sv)) = x;
    int st = 0;
    double sum = 0;
    for (const int n : {g, i, sv}) {
      FUVAEV(n, 1, coord, z, st);
      EXPECT_EQ(st, 0);
      sum += z[0];
    }
    return sum;
  };
  round(1.0);
  g_fntabAllocations = 0;
  g_fntabCounting = true;
  double sum = 0;
  for (int k = 0; k < 200; ++k) sum += round(1.0 + 1e-3 * k);
  g_fntabCounting = false;
  EXPECT_EQ(g_fntabAllocations, 0);
  EXPECT_TRUE(std::isfinite(sum));
}

// A whole point of a run (V to Z through a correlated lognormal pair, the
// function variable, the events) takes nothing from the heap either.
TEST_F(FunctionTablesTest, FunctionTablesWholePointAllocatesNothing) {
  makeDistribution("L1", "Lognormal", "Mean-StD-Low", {10.0, 2.0, 0.0});
  makeDistribution("L2", "Lognormal", "Mean-StD-Low", {5.0, 1.5, 0.0});
  correlate(rec("L1"), rec("L2"), 0.5);
  formula("G3", {"x", "y", "z"}, "x + y*z/(1 + z**2)");
  makeFunctionVariable("VG", "G3", {"A", "L1", "L2"});
  ASSERT_EQ(setUpRun({"VG"}), 0) << flatMessages();
  forgetTheModel();
  const int n = GTCXNR(2, 0);
  ASSERT_GT(n, 0);
  const std::span<int> sq = IWS(GTCXSQ(2, 0), n);
  const std::vector<int> sequence(sq.begin(), sq.end());
  std::vector<double> v(static_cast<std::size_t>(Anptrb().NV), 0.0);
  auto point = [&](double u) {
    std::ranges::fill(v, u);
    int nearest = 0, st = 0;
    double g1 = 0, g2 = 0, g3 = 0;
    SYFCTU(1, Anptrb().NV, v, sequence, nearest, g1, g2, g3, st);
    EXPECT_EQ(st, 0);
    return g1;
  };
  point(0.1);
  g_fntabAllocations = 0;
  g_fntabCounting = true;
  double sum = 0;
  for (int k = 0; k < 200; ++k) sum += point(-1.0 + 0.01 * k);
  g_fntabCounting = false;
  EXPECT_EQ(g_fntabAllocations, 0);
  EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace fntabtest
}  // namespace kestra
