// Formula functions kept in a fresh model database: created, read back,
// changed, refused, and evaluated after the model is closed and reopened
// through the lookups the program installs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/formulas/formula_evaluation.hpp"
#include "model_store/list_markers.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"
#include "functions/tests/model_functions_support.hpp"

namespace kestra {
namespace {

// Takes formula functions through their life in a model database: SYMFCOMPILE turns the text into
// code, PDCRSYMF stores the definition or PDCHSYMF replaces it, and PDGESYMF reads it back one
// part at a time. The helper definition compiles and fills a SYMFDEF, create stores it, and isym
// looks at the stored integers directly. Tests that evaluate close and reopen the model first, so
// that the value comes from the stored record. A formula that calls another is created after it,
// with the other's name in funs.
class FormulaRecordsTest : public functionstest::ModelFunctionsTest {
 protected:
  // Compiles TEXT over ARGS (calling FUNS of the model) and creates NAME.
  int create(const std::string& name, const std::vector<std::string>& args, const std::string& text,
             const std::vector<std::string>& funs = {}) {
    SYMFDEF d = definition(name, args, text, funs);
    // No test expects 99, so a PDCRSYMF that left the status untouched would show up as a wrong
    // result.
    int status = 99;
    PDCRSYMF(d, status);
    return status;
  }
  SYMFDEF definition(const std::string& name, const std::vector<std::string>& args, const std::string& text,
                     const std::vector<std::string>& funs = {}) {
    SYMFDEF d;
    d.name = name;
    d.desc = "Formula " + name;
    d.argNames = args;
    for (const std::string& a : args) d.argDescs.push_back("Argument " + a);
    d.lines = {text};
    d.linlen = 60;
    int error = 0;
    // The code comes from the whole text, while lines and linlen are filled separately, so a test
    // can split the lines differently afterwards without compiling again.
    SYMFCOMPILE(text, args, funs, d.code, error);
    EXPECT_EQ(error, 0) << messages();
    return d;
  }
  std::vector<int> isym(const std::string& name) {
    return fnGetInts("SYMFUNC.ISYM", fnGetInt("FUNCTION.SYM", fnFindFunction(name)));
  }
};

TEST_F(FormulaRecordsTest, FormulaRecordsSurviveReopenAndEvaluate) {
  ASSERT_EQ(create("Fxy", {"x", "y"}, "x*y+2"), 0);
  ASSERT_EQ(create("Gsq", {"a"}, "Fxy(a, 3)**2 - 0.5", {"Fxy"}), 0);
  closeModel();
  reopenModel();
  // 3*4+2 = 14. The names asked for here differ in case from the created ones, so the lookup has
  // to ignore case.
  EXPECT_DOUBLE_EQ(evaluate("FXY", {3, 4}), 14.0);
  EXPECT_DOUBLE_EQ(evaluate("gsq", {2}), 63.5);  // (2*3+2)^2 - 0.5
  const int fun = fnFindFunction("Fxy");
  EXPECT_EQ(fnGetInt("FUNCTION.DIM", fun), 1);
  EXPECT_EQ(fnGetInt("FUNCTION.NARG", fun), 2);
  EXPECT_EQ(fnGetInt("FUNCTION.FOP", fun), -1);
  // The function number, the SYM link and the REC word of the SYMFUNC record must all agree,
  // because each can be used to reach the same formula.
  EXPECT_EQ(fnGetInt("FUNCTION.FUNCNO", fun), fnGetInt("FUNCTION.SYM", fun));
  EXPECT_EQ(fnGetInt("SYMFUNC.REC", fnGetInt("FUNCTION.SYM", fun)), fnGetInt("FUNCTION.SYM", fun));
  EXPECT_EQ(pdListMarker("Fun1d"), 0);
}

TEST_F(FormulaRecordsTest, FormulaRecordsReadBackByPart) {
  ASSERT_EQ(create("Fxy", {"x", "yVal"}, "x*yVal+2"), 0);
  SYMFDEF d;
  int status = 99;
  PDGESYMF("BASIC", "fxy", d, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(d.desc, "Formula Fxy");
  // BASIC brings the description and the counts but no argument names; those arrive only with the
  // ARGUMENT part, read into the same d below.
  EXPECT_TRUE(d.argNames.empty());
  EXPECT_EQ(d.code.narg, 2);
  EXPECT_EQ(d.linlen, 60);
  PDGESYMF("ARGUMENT", "Fxy", d, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(d.argNames.size(), 2U);
  EXPECT_EQ(d.argNames[1], "yVal        ");  // as typed, not normalised
  EXPECT_EQ(d.argDescs[0].substr(0, 11), "Argument x ");
  PDGESYMF("FORMULA", "Fxy", d, status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(d.lines.size(), 1U);
  // The formula has 8 characters and the stored line length is 60, so the line comes back with 52
  // trailing blanks.
  EXPECT_EQ(d.lines[0], std::string("x*yVal+2") + std::string(52, ' '));
  PDGESYMF("BASIC", "Nothing", d, status);
  EXPECT_EQ(status, -1);
  EXPECT_NE(messages().find("Symbolic function with name Nothing does not exist."), std::string::npos)
      << messages();
}

TEST_F(FormulaRecordsTest, FormulaRecordsRefuseTakenAndUnknownNames) {
  modeltest::makeFunction("Sinus", 1, 1);  // a library function
  EXPECT_EQ(create("SINUS", {"x"}, "x+1"), -1);
  EXPECT_NE(messages().find("A function with name SINUS already exists."), std::string::npos) << messages();
  ASSERT_EQ(create("Fx", {"x"}, "x+1"), 0);
  EXPECT_EQ(create("fx", {"x"}, "x+2"), -1);
  int status = 99;
  PDCHSYMF(definition("Sinus", {"x"}, "x"), status);  // not a formula function
  EXPECT_EQ(status, -1);
  PDCHSYMF(definition("Other", {"x"}, "x"), status);
  EXPECT_EQ(status, -1);
  EXPECT_NE(messages().find("Symbolic function with name Other does not exist."), std::string::npos);
}

TEST_F(FormulaRecordsTest, FormulaRecordsChangeWithoutNumbersLeavesOldValuesUnread) {
  ASSERT_EQ(create("Fxy", {"x", "y"}, "x*y+2.5"), 0);
  const int sym = fnGetInt("FUNCTION.SYM", fnFindFunction("Fxy"));
  EXPECT_EQ(fnGetDbls("SYMFUNC.DSYM", sym), std::vector<double>{2.5});
  int status = 99;
  SYMFDEF d = definition("Fxy", {"p", "q", "r"}, "p-q*r");
  d.desc = "Changed";
  PDCHSYMF(d, status);
  ASSERT_EQ(status, 0);
  const std::vector<int> h = isym("Fxy");
  ASSERT_GE(h.size(), 19U);
  EXPECT_EQ(h[16], 0);  // no doubles
  EXPECT_EQ(h[17], 0);  // no option integers
  EXPECT_EQ(h[18], 0);
  // The new formula has no numbers, so the count h[16] drops to 0 while the stored 2.5 stays.
  // Readers must go by the count and not by the length of the list.
  EXPECT_EQ(fnGetDbls("SYMFUNC.DSYM", sym), std::vector<double>{2.5});  // left, unread
  closeModel();
  reopenModel();
  EXPECT_DOUBLE_EQ(evaluate("Fxy", {10, 2, 3}), 4.0);
  EXPECT_EQ(fnGetInt("FUNCTION.NARG", fnFindFunction("Fxy")), 3);
  SYMFDEF back;
  PDGESYMF("BASIC", "Fxy", back, status);
  EXPECT_EQ(back.desc, "Changed");
  EXPECT_EQ(back.name, "Fxy");
}

TEST_F(FormulaRecordsTest, FormulaRecordsLongFormulaAcrossTextElements) {
  // A formula longer than one stored text element, on three lines.
  std::string text;
  double expected = 0;
  for (int k = 1; k <= 40; ++k) {
    text += (k == 1 ? "" : "+") + std::to_string(k) + "*x";
    expected += k * 1.5;
  }
  // The 40 terms make 190 characters: 3 for the first, 4 for each of the next 8 and 5 for each of
  // the last 31. Cut at 80 and 160, they give lines of 80, 80 and 30.
  SYMFDEF d = definition("Long", {"x"}, text);
  ASSERT_GT(text.size(), 160U);
  d.linlen = 80;
  d.lines = {text.substr(0, 80), text.substr(80, 80), text.substr(160)};
  int status = 99;
  PDCRSYMF(d, status);
  ASSERT_EQ(status, 0);
  closeModel();
  reopenModel();
  EXPECT_DOUBLE_EQ(evaluate("Long", {1.5}), expected);
  SYMFDEF back;
  PDGESYMF("FORMULA", "Long", back, status);
  ASSERT_EQ(back.lines.size(), 3U);
  EXPECT_EQ(back.lines[1], text.substr(80, 80));
}

}  // namespace
}  // namespace kestra
