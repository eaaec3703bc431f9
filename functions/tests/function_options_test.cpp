// Option records of library functions, function variables and integration
// functions in a fresh model database, and a formula that calls a plug-in
// function with the options kept there, evaluated after a reopen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/records/dynamic_arrays.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/integration_records.hpp"
#include "functions/formulas/response_surface.hpp"
#include "functions/formulas/surface_records.hpp"
#include "functions/model_records.hpp"
#include "testsupport/functions/formula_support.hpp"
#include "functions/tests/model_functions_support.hpp"

namespace kestra {
namespace {

// Each test starts with OptFun in the model and no option record on it. Records are made either
// directly through create or by defining an integration function or response surface over OptFun,
// then checked by reading the FUNCOPT fields or by evaluating. The owner holds its record number
// in a FOP field, where -1 means that it has none.
class FunctionOptionRecordsTest : public functionstest::ModelFunctionsTest {
 protected:
  void SetUp() override {
    functionstest::ModelFunctionsTest::SetUp();
    FUNLIBBIND(&formulatest::fakeEvaldl);
    // The option store is shared by the tests, so it is emptied here to keep one test's values out
    // of the next.
    formulatest::optStore() = {};
    // The plug-in function with four options (menu, real, integer, text).
    optFun_ = modeltest::makeFunction("OptFun", 1, 1, {}, 6, 1);
  }
  int create(std::string_view mode, std::string_view name1, std::string_view name2, int owner, int n) {
    // The start value 99 is none of the expected codes, so a call that left status unset could not
    // pass for success.
    int status = 99;
    PDCRFUOPT(mode, name1, name2, owner, n, status);
    return status;
  }
  static int newVariable() {
    int v = -1;
    int ierr = 0;
    DSDYINIT(modeltest::fnTable("VARIABLE"), v, ierr);
    EXPECT_EQ(ierr, 0);
    // A variable must start without a record, or the first create for it would be refused as a
    // duplicate.
    fnPutInt("VARIABLE.FOP", v, -1);
    return v;
  }
  int optFun_ = -1;
};

// The value arrays run parallel to OPTTYP: option k has its value at index k of the array for its
// type, and the other numeric arrays hold 0 there. The real option at index 1 is thus 1.5 in
// OPTDBL and 0 in OPTINT.
TEST_F(FunctionOptionRecordsTest, OptionRecordsTakeLibraryDefaults) {
  ASSERT_EQ(create("FUNCTION", "", "OptFun", optFun_, 4), 0) << messages();
  const int fop = fnGetInt("FUNCTION.FOP", optFun_);
  ASSERT_TRUE(fnIsRecordOf("FUNCOPT", fop));
  EXPECT_EQ(fnGetInt("FUNCOPT.TYPE", fop), 1);
  EXPECT_EQ(fnGetInt("FUNCOPT.PARENT", fop), optFun_);
  // Negative codes mark the plain types, here -2 real, -3 integer and -1 text, while the positive
  // 2 is a menu with two items.
  EXPECT_EQ(fnGetInts("FUNCOPT.OPTTYP", fop), (std::vector<int>{2, -2, -3, -1}));  // a menu keeps its count
  EXPECT_EQ(fnGetInts("FUNCOPT.OPTINT", fop), (std::vector<int>{2, 0, 7, 0}));     // chosen item, integer
  EXPECT_EQ(fnGetDbls("FUNCOPT.OPTDBL", fop), (std::vector<double>{0, 1.5, 0, 0}));
  EXPECT_EQ(fnGetTexts("FUNCOPT.OPTTXT", fop, 80)[3].substr(0, 4), "lbl ");
}

// Valid counts run from 1 to 100. The refusals come first because they need OptFun without a
// record, and the successful create then sets up the duplicate check.
TEST_F(FunctionOptionRecordsTest, OptionRecordsRefuseCountsAndSecondRecords) {
  struct Case {
    int n;
    int status;
  };
  for (const Case c : {Case{0, -3}, Case{101, -3}, Case{-5, -3}}) {
    clearMessages();
    EXPECT_EQ(create("FUNCTION", "", "OptFun", optFun_, c.n), c.status) << c.n;
    EXPECT_NE(messages().find("Number of options for function OptFun is " + std::to_string(c.n) + " ."),
              std::string::npos)
        << messages();
    // A refused count must leave the owner without a record, or the next case would be refused as
    // a duplicate instead of for its count.
    EXPECT_EQ(fnGetInt("FUNCTION.FOP", optFun_), -1);
  }
  ASSERT_EQ(create("FUNCTION", "", "OptFun", optFun_, 100), 0);
  // The arrays are as long as the count passed in, even though OptFun itself has just four
  // options.
  EXPECT_EQ(fnGetInts("FUNCOPT.OPTTYP", fnGetInt("FUNCTION.FOP", optFun_)).size(), 100U);
  clearMessages();
  EXPECT_EQ(create("FUNCTION", "", "OptFun", optFun_, 4), -1);
  EXPECT_NE(messages().find("A function option record for OptFun already exists."), std::string::npos)
      << messages();
  // OptFun already has a record here, yet the status is -4 and not -1, so an unknown mode is
  // reported ahead of a duplicate.
  EXPECT_EQ(create("NOTAMODE", "", "OptFun", optFun_, 4), -4);
}

// When the function named by the second name has a record of its own, the new owner gets a
// separate record filled from it. All three value arrays are compared, because each option was
// given a value in every one of them.
TEST_F(FunctionOptionRecordsTest, OptionRecordsCopyCurrentValuesInBlocks) {
  // Twelve options whose current values (10 + k, 0.5 k, "OPTk") are not defaults.
  const int twelve = modeltest::makeFunction("Twelve", 1, 1, std::vector<int>(12, -3));
  const int source = fnGetInt("FUNCTION.FOP", twelve);
  const int v = newVariable();
  ASSERT_EQ(create("VARIABLE", "V", "Twelve", v, 12), 0);
  const int copy = fnGetInt("VARIABLE.FOP", v);
  ASSERT_TRUE(fnIsRecordOf("FUNCOPT", copy));
  EXPECT_NE(copy, source);
  EXPECT_EQ(fnGetInt("FUNCOPT.TYPE", copy), 2);
  EXPECT_EQ(fnGetInts("FUNCOPT.OPTINT", copy), fnGetInts("FUNCOPT.OPTINT", source));
  EXPECT_EQ(fnGetDbls("FUNCOPT.OPTDBL", copy), fnGetDbls("FUNCOPT.OPTDBL", source));
  EXPECT_EQ(fnGetTexts("FUNCOPT.OPTTXT", copy, 80), fnGetTexts("FUNCOPT.OPTTXT", source, 80));
  // The duplicate check looks at the owner, so the message names the variable V and not the
  // function Twelve.
  EXPECT_EQ(create("VARIABLE", "V", "Twelve", v, 12), -1);
  EXPECT_NE(messages().find("A function option record for V already exists."), std::string::npos);
}

// In this mode the first name and the owner number belong to the integration function, and the
// second name is its integrand. The new record hangs on FUNCTION.FOP of the integration function,
// with type 3 to tell it from a function's own record (1) or a variable's (2).
TEST_F(FunctionOptionRecordsTest, OptionRecordsOfIntegrationFunctions) {
  // An integrand with a record is copied; one without gets its defaults.
  const int withRecord = modeltest::makeFunction("Kept", 1, 1, {-2, -3}, 6, 1);
  const int a = modeltest::makeFunction("IntA", 1, 1, {}, SUBL_INTEGRAL, 1);
  const int b = modeltest::makeFunction("IntB", 1, 1, {}, SUBL_INTEGRAL, 2);
  ASSERT_EQ(create("INTFUNC", "IntA", "Kept", a, 2), 0);
  ASSERT_EQ(create("INTFUNC", "IntB", "OptFun", b, 4), 0);
  const int fa = fnGetInt("FUNCTION.FOP", a);
  EXPECT_EQ(fnGetInt("FUNCOPT.TYPE", fa), 3);
  EXPECT_EQ(fnGetInts("FUNCOPT.OPTINT", fa),
            fnGetInts("FUNCOPT.OPTINT", fnGetInt("FUNCTION.FOP", withRecord)));
  // OptFun has no record in this test, so these are the same library defaults that a direct create
  // gives.
  EXPECT_EQ(fnGetInts("FUNCOPT.OPTINT", fnGetInt("FUNCTION.FOP", b)), (std::vector<int>{2, 0, 7, 0}));
}

TEST_F(FunctionOptionRecordsTest, OptionRecordsOfAChangedIntegrationFunctionStay) {
  // The integrand has options: the first definition makes the record, a
  // change keeps it (with the user's values) and is written whole.
  INTFDEF d;
  d.name = "IntOpt";
  d.argNames = {"T"};
  d.integrand = "OptFun";
  // OptFun's single argument is the integration variable, so IntOpt(T) integrates OptFun from 0 to
  // T.
  d.argTexts = {"INTEGRATOR"};
  d.lower = "0";
  d.upper = "T";
  int status = 99;
  PDCRINTF(d, status);
  ASSERT_EQ(status, 0) << messages();
  const int fun = fnFindFunction("IntOpt");
  const int fop = fnGetInt("FUNCTION.FOP", fun);
  ASSERT_TRUE(fnIsRecordOf("FUNCOPT", fop));
  EXPECT_EQ(fnGetInt("FUNCOPT.TYPE", fop), 3);
  d.upper = "2";
  PDCHINTF(d, status);
  EXPECT_EQ(status, 0) << messages();
  // The same record number shows that the change reused the record instead of making a second one.
  EXPECT_EQ(fnGetInt("FUNCTION.FOP", fun), fop);
  // Index 1 of DBL is the constant upper bound, which now replaces the argument T.
  EXPECT_EQ(fnGetDbls("INTFUNC.DBL", fnGetInt("FUNCTION.INT", fun))[1], 2.0);
}

// Count=1 overrides the stored count 7 for its own call only. At x = 2 the first call gives 6 + 7
// + 3000 = 3013 and the second 6 + 1 + 3000 = 3007, so the sum is 6020.
TEST_F(FunctionOptionRecordsTest, OptionRecordsReachAFormulaAfterReopen) {
  ASSERT_EQ(create("FUNCTION", "", "OptFun", optFun_, 4), 0);
  ASSERT_EQ(createFormula("UsesOpt", {"x"}, "OptFun(x) + OptFun(Count=1, x)", {"OptFun"}), 0);
  closeModel();
  reopenModel();
  // Square mode, scale 1.5, label of 3 characters: 1.5*4 + count + 3000.
  EXPECT_DOUBLE_EQ(evaluate("UsesOpt", {2.0}), (6.0 + 7 + 3000) + (6.0 + 1 + 3000));
}

TEST_F(FunctionOptionRecordsTest, OptionRecordsGoWithTheFitOfAResponseSurface) {
  ASSERT_EQ(create("FUNCTION", "", "OptFun", optFun_, 4), 0);
  // Fitted under the function's own options: Square, scale 1.5, count 7,
  // label "lbl"; the quadratic 1.5 x**2 + 3007 is reproduced.
  RSUFDEF d;
  d.name = "SurfOpt";
  d.desc = "Surface of OptFun";
  d.argNames = {"x"};
  d.argDescs = {"the argument"};
  d.approximated = "OptFun";
  d.lines = {"1, x, D, 0.5"};
  int status = 99;
  PDCRRSUF(d, status);
  ASSERT_EQ(status, 0) << messages();
  // The surface is looked up by name on each call, so the lambda also serves after the change. The
  // flag starts at 1 and has to be cleared by the evaluation to count as a success.
  const auto value = [](double x) {
    const int fun = fnFindFunction("SurfOpt");
    const int coord[1] = {1};
    const double args[1] = {x};
    double out[1] = {0};
    int flag[1] = {1};
    FUNEVAL(fnGetInt("FUNCTION.SUBLIB", fun), fnGetInt("FUNCTION.FUNCNO", fun), coord, args, "INITIAL", out,
            flag);
    EXPECT_EQ(flag[0], 0);
    return out[0];
  };
  // At x = 3 this is 13.5 + 3007 = 3020.5, compared with a tolerance because the coefficients come
  // from a fit.
  EXPECT_NEAR(value(3.0), 1.5 * 9 + 3007, 1e-9);
  // A change refits under the values kept with the surface.
  const int rec = fnGetInt("FUNCTION.RSU", fnFindFunction("SurfOpt"));
  const int fop = fnGetInt("RSUFUNC.FOP", rec);
  ASSERT_TRUE(fnIsRecordOf("FUNCOPT", fop));
  // The whole array is replaced, so the zeros of the other options are given again and only the
  // scale at index 1 moves from 1.5 to 2.0.
  fnReplaceDbls("FUNCOPT.OPTDBL", fop, {0, 2.0, 0, 0});
  PDCHRSUF(d, status);
  ASSERT_EQ(status, 0) << messages();
  // The expected value is 18 + 3007 = 3025; a refit with the old scale would still give 3020.5.
  EXPECT_NEAR(value(3.0), 2.0 * 9 + 3007, 1e-9);
  // Without a reader of option values the creation fails.
  setFunctionOptionReader({});
  d.name = "SurfNone";
  PDCRRSUF(d, status);
  EXPECT_EQ(status, 1);
  // The failed creation must not leave a function of that name behind. This case stands last
  // because the creation above needs the reader.
  EXPECT_EQ(fnFindFunction("SurfNone"), -1);
}

}  // namespace
}  // namespace kestra
