// The two registered callbacks: the fixed page, the head of the change
// dialog, the hand-over to the pages, and the refusals of names that do not
// exist, are protected or collide with the line mode's reserved words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/variables/page_support.hpp"
#include "app/commands/variables/tests/dialog_fixture.hpp"
#include "app/dialogs/write_protection.hpp"
#include "base/registry.hpp"
#include "database/records/records.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variable_change.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra::vardlgtest {
namespace {

class VariableDispatchTest : public VariableDialogTest {};

// The two callbacks have the calling form the start-up registers (kind 1).
TEST(VariableCallbackForm, RegisteredCallbacksAreTextRoutines) {
  EXPECT_EQ(IvkRoutine(CBCRRV).textF(), &CBCRRV);
  EXPECT_EQ(IvkRoutine(CBCHRV).textF(), &CBCHRV);
}

TEST_F(VariableDispatchTest, FixedVariableIsCreatedAndConfirmed) {
  head("C1", "Fixed");
  putDbl("Value", 2.5);
  clearMessages();
  ASSERT_EQ(create("Cre+Var+Fix+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Created variable C1 as fixed with value 2.5");
  double value = 0.0;
  int ierr = 0;
  PIGECV("C1", value, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(newTry(), 0);
}

TEST_F(VariableDispatchTest, FixedVariableWithoutValueAsksAgain) {
  head("C1", "Fixed");
  const std::string before = model();
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Fix+Acc"), 1);
  EXPECT_NE(words().find("Constant value not specified"), std::string::npos);
  EXPECT_EQ(newTry(), 1);
  EXPECT_EQ(model(), before);
  // A value of the wrong type is refused as well.
  put("Value", "two");
  EXPECT_EQ(create("Cre+Var+Fix+Acc"), 1);
  EXPECT_EQ(model(), before);
  // A name that exists already.
  modeltest::makeConstant("C2", 1.0);
  head("C2", "Fixed");
  putDbl("Value", 3.0);
  const std::string withC2 = model();
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Fix+Acc"), 1);
  EXPECT_NE(words().find("Cannot create variable C2"), std::string::npos) << words();
  EXPECT_EQ(model(), withC2);
}

TEST_F(VariableDispatchTest, ReservedWordIsCreatedWithAWarning) {
  head("LIST", "Fixed");
  putDbl("Value", 1.0);
  clearMessages();
  ASSERT_EQ(create("Cre+Var+Fix+Acc"), 0);
  const std::string w = words();
  const std::size_t created = w.find("Created variable LIST");
  const std::size_t advice = w.find("It is advisable to change it to another name.");
  ASSERT_NE(created, std::string::npos) << w;
  ASSERT_NE(advice, std::string::npos) << w;
  EXPECT_LT(created, advice);
  EXPECT_NE(pdFindVariable("LIST"), -1);
}

TEST_F(VariableDispatchTest, UnknownActionsAreProgrammingErrors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Cre+Var+Xyz+Acc", "Callback to S/R CBCRRV is illegal. Action code: Cre+Var+Xyz+Acc"},
      {"Cre+Var+Fix+Upd", "Callback to S/R CBCRRV is illegal. Action code: Cre+Var+Fix+Upd"},
      {"Cha+Var+Xyz+Pck", "Callback to S/R CBCHRV is illegal. Action code: Cha+Var+Xyz+Pck"},
      {"Cre+Var+Tim+Upd", "Callback to S/R CBCRTV is illegal. Action code: Cre+Var+Tim+Upd"},
      {"Cre+Var+Gds+Fil", "Callback to S/R CBCRGV is illegal. Action code: Cre+Var+Gds+Fil"},
      // An action with trailing blanks reaches the page and is reported without them.
      {"Cre+Var+Dis+Xyz   ", "Callback to S/R CBCRDV is illegal. Action code: Cre+Var+Dis+Xyz"},
      {"Cre+Var+Fun+Xyz ", "Callback to S/R CBCRFV is illegal. Action code: Cre+Var+Fun+Xyz"},
  };
  for (const auto& [action, message] : cases) {
    XSCBUF();
    clearMessages();
    const int status = action.compare(0, 3, "Cre") == 0 ? create(action) : change(action);
    EXPECT_EQ(status, 1) << action;
    EXPECT_EQ(words(), "***** " + message);
  }
}

TEST_F(VariableDispatchTest, TextsAreReadTrimmedAndComparedWithoutRegardToCase) {
  struct Read {
    std::string_view put;
    int width;
    std::string_view read;
    int status;
  };
  const Read reads[] = {{"  ab  ", 12, "ab", XS_OK},
                        {"a b", 12, "a b", XS_OK},
                        {"    ", 12, "", XS_OK},
                        {"abcdef", 3, "abc", XS_TEXT_CUT}};
  for (const Read& r : reads) {
    put("Name", r.put);
    std::string got = "left over";
    EXPECT_EQ(vardlg::getText("Name", r.width, got), r.status) << r.put;
    EXPECT_EQ(got, r.read) << r.put;
  }
  std::string got = "left over";
  EXPECT_NE(vardlg::getText("NoSuchKey", 12, got), XS_OK);
  EXPECT_EQ(got, "");
  struct Compare {
    std::string_view a, b;
    bool same;
  };
  const Compare compares[] = {{"CreVarDisIns", "crevardisins", true},
                              {"CreVarDisIns", "CreVarDisSpl", false},
                              {"ab", "abc", false},
                              {"", "", true},
                              {"a-1", "A-1", true},
                              {"a-1", "A_1", false}};
  for (const Compare& c : compares) EXPECT_EQ(vardlg::sameUpper(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(VariableDispatchTest, ChangeDialogShowsTheOptionOfTheStoredType) {
  modeltest::makeConstant("C", 4.0);
  modeltest::makeNormal("N", 1.0, 0.5);
  makeFunctionVariable();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C", "Fixed"}, {"N", "Distribution"}, {"F", "Function"}};
  for (const auto& [name, option] : cases) {
    XSCBUF();
    put("Name", name);
    put("FDist", "Normal");
    ASSERT_EQ(change("Cha+Var+Upd"), 0) << name << messages();
    EXPECT_EQ(text("Type"), option);
    EXPECT_EQ(text("Descr"), name == "N" ? "A normal variable" : (name == "C" ? "A constant" : ""));
  }
  // The fixed page shows the value only for a constant shown as fixed.
  XSCBUF();
  put("Name", "C");
  ASSERT_EQ(change("Cha+Var+Nam+Upd"), 0);
  double value = 0.0;
  int status = 0;
  XSGDBL("Value", value, status);
  EXPECT_EQ(value, 4.0);
  // A constant on its way to become a distribution variable: the
  // distribution page shows the distribution chosen in its list.
  put("Type", "Distribution");
  put("Dist", "Gumbel");
  ASSERT_EQ(change("Cha+Var+Dis+Nam+Upd"), 0) << messages();
  EXPECT_EQ(text("Inseq"), "Mean-StD");
  EXPECT_TRUE(undefined("ParVal"));
  CBCHCV("Cha+Var+Upd", "C", "CONSTANT", "DISTRIBUTION", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(undefined("Value"));
}

TEST_F(VariableDispatchTest, ChangeOfAMissingOrProtectedVariableIsRefused) {
  XSCBUF();
  put("Name", "GHOST");
  clearMessages();
  EXPECT_EQ(change("Cha+Var+Upd"), 1);
  EXPECT_EQ(words(), "** Cannot change GHOST. It does not exist.");
  EXPECT_EQ(newTry(), 1);

  const int c = modeltest::makeConstant("C", 4.0);
  int row = -1, ierr = 0;
  DSRECN(g_wriproRecord.tab(), row, ierr);
  ASSERT_EQ(ierr, 0);
  pdPutInt(g_wriproRecord, row, c);
  PIISWP(kWriproOn);
  XSCBUF();
  put("Name", "C");
  put("Descr", " ");
  put("Type", "Fixed");
  putDbl("Value", 9.0);
  const std::string before = model();
  clearMessages();
  EXPECT_EQ(change("Cha+Var+Fix+Acc"), 1);
  EXPECT_EQ(words(), "** Cannot change C. It is protected.");
  EXPECT_EQ(model(), before);
  PIISWP(kWriproOff);
  ASSERT_EQ(change("Cha+Var+Fix+Acc"), 0) << messages();
  double value = 0.0;
  PIGECV("C", value, ierr);
  EXPECT_EQ(value, 9.0);
  PIISWP(kWriproOn);
}

TEST_F(VariableDispatchTest, ListFillsOfTheChangeDialog) {
  XSCBUF();
  ASSERT_EQ(change("Cha+Var+Evp+Nam+Fil"), 0);
  EXPECT_EQ(fills, (std::vector<std::string>{"EVENT-NOCOEQ| |PEvent"}));
  put("Name", "F");
  put("Func", "LIMIT");
  ASSERT_EQ(change("Cha+Var+Fun+Arg+Fil"), 0);
  EXPECT_EQ(texts("ArgVal"), (std::vector<std::string>{"ARG-1", "ARG-2"}));
}

}  // namespace
}  // namespace kestra::vardlgtest
