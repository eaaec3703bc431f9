// The function, time and generated pages, and the event-probability page,
// through the two registered callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/variables/tests/dialog_fixture.hpp"
#include "database/common_area.hpp"
#include "functions/model_records.hpp"
#include "model/events.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/variable_change.hpp"

namespace kestra::vardlgtest {
namespace {

class FunctionPagesTest : public VariableDialogTest {
 protected:
  void SetUp() override {
    VariableDialogTest::SetUp();
    modeltest::makeNormal("X1", 10.0, 2.0);
    modeltest::makeNormal("X2", 5.0, 1.0);
    modeltest::makeFunction("LIMIT", 1, 2);
    modeltest::makeFunction("ANYARG", 1, 0);
    modeltest::makeFunction("FREEDIM", 0, 2);
  }
  // The create dialog's function page with named arguments.
  void functionPage(std::string_view name, std::string_view function, const std::vector<std::string>& args) {
    head(name, "Function");
    put("Func", function);
    ASSERT_EQ(create("Cre+Var+Fun+Nam+Upd"), 0) << messages();
    putTexts(validation("ArgVal") == -1 ? "ArgVal" : "ArgVec", args);
  }
  // The names each VALUE of the variable refers to (blank for a number).
  static std::vector<std::string> references(std::string_view name) {
    std::vector<std::string> out;
    for (int v : pdGetIntArray(g_varVal, pdFindVariable(name))) {
      int record = -1, coord = 0;
      double dbl = 0.0;
      PDRDVL(v, record, coord, dbl);
      out.push_back(record == -1 ? std::to_string(dbl) : pdRecordName(record));
    }
    return out;
  }
  // The change dialog on the variable, its values to be accepted.
  void changeDialog(std::string_view name) {
    XSCBUF();
    put("Name", name);
    put("FDist", "Normal");
    ASSERT_EQ(change("Cha+Var+Upd"), 0) << messages();
  }
};

TEST_F(FunctionPagesTest, ArgumentItemsFollowTheFunction) {
  head("Y", "Function");
  put("Func", "LIMIT");
  ASSERT_EQ(create("Cre+Var+Fun+Nam+Upd"), 0);
  EXPECT_EQ(validation("ArgVal"), -1);
  EXPECT_EQ(validation("ArgVec"), 0);
  EXPECT_EQ(validation("Dim"), 0);
  put("Func", "ANYARG");
  ASSERT_EQ(create("Cre+Var+Fun+Nam+Upd"), 0);
  EXPECT_EQ(validation("ArgVal"), 0);
  EXPECT_EQ(validation("ArgVec"), -1);
  // Its named list, which the dialog fills as it opens, is empty without a
  // failure: the free list takes the values.
  ASSERT_EQ(create("Cre+Var+Fun+Arg+Fil"), 0) << messages();
  EXPECT_TRUE(fills.empty());
  EXPECT_TRUE(texts("ArgVal").empty());
  put("Func", "FREEDIM");
  ASSERT_EQ(create("Cre+Var+Fun+Nam+Upd"), 0);
  EXPECT_EQ(validation("Dim"), -1);
  put("Func", "NOSUCH");
  EXPECT_EQ(create("Cre+Var+Fun+Nam+Upd"), 1);
  ASSERT_EQ(create("Cre+Var+Fun+Arg+Fil"), 0);
  EXPECT_EQ(fills, (std::vector<std::string>{"FUNCTION-ARG|NOSUCH|ArgVal"}));
}

// Every opening of the dialog updates the page for the function its list box
// keeps. What the update finds follows a write of that function's record and
// another model database opened, and every update reads the function's record
// as often.
TEST_F(FunctionPagesTest, OpeningFollowsTheFunctionKept) {
  struct Case {
    const char* step;
    int argVal;  // validation of the named list: -1 the function names its arguments
    int dim;     // validation of "Dim": -1 the dimension is free
  };
  const auto opening = [&](const Case& c) {
    const int functions = modeltest::fnTable("FUNCTION");
    const int before = RCA(functions, kNAREC);
    ASSERT_EQ(create("Cre+Var+Fun+Upd"), 0) << c.step << messages();
    EXPECT_EQ(RCA(functions, kNAREC) - before, 5) << c.step;
    EXPECT_EQ(validation("ArgVal"), c.argVal) << c.step;
    EXPECT_EQ(validation("ArgVec"), c.argVal == -1 ? 0 : -1) << c.step;
    EXPECT_EQ(validation("Dim"), c.dim) << c.step;
  };
  // The other database, made first: its FUNCTION table is not written after
  // the writes of this one below.
  closeModel();
  newModel("other.mod");
  modeltest::makeFunction("LIMIT", 1, 2);
  closeModel();
  ASSERT_EQ(openModel(), 0) << messages();
  head("Y", "Function");
  put("Func", "LIMIT");
  opening({"first", -1, 0});
  opening({"again", -1, 0});
  const int limit = fnFindFunction("LIMIT");
  fnPutInt("FUNCTION.NARG", limit, 0);
  fnPutInt("FUNCTION.DIM", limit, 0);
  opening({"written", 0, -1});
  closeModel();
  ASSERT_EQ(openModel("other.mod"), 0) << messages();
  opening({"other database", -1, 0});
  // A function this database lacks: the opening takes none.
  put("Func", "ANYARG");
  EXPECT_EQ(create("Cre+Var+Fun+Upd"), 0) << messages();
  EXPECT_EQ(validation("ArgVal"), 0);
  EXPECT_EQ(validation("Dim"), 0);
}

// The function the page's updates find is kept from one update to the next:
// a write of a function's record or another model reads it again, and a kept
// answer counts the record reads it stands for.
TEST_F(FunctionPagesTest, KeptFunctionFollowsItsRecords) {
  closeModel();
  newModel("other.mod");
  modeltest::makeFunction("OPTF", 1, 0);
  closeModel();
  ASSERT_EQ(openModel(), 0) << messages();
  const int f = modeltest::makeFunction("OPTF", 1, 2, {-3});
  const auto update = [this](std::vector<int>& counted) {
    const auto reads = [] {
      std::vector<int> n;
      for (int t = 1; t <= DCT(kMXTAB); ++t) n.push_back(RCA(t, kNAREC));
      return n;
    };
    head("Y", "Function");
    put("Func", "OPTF");
    const std::vector<int> before = reads();
    EXPECT_EQ(create("Cre+Var+Fun+Nam+Upd"), 0) << messages();
    counted = reads();
    for (std::size_t t = 0; t < counted.size(); ++t) counted[t] -= before[t];
    return validation("ArgVal");
  };
  ASSERT_GE(dsCheckLevel(), 4);
  std::vector<int> read, kept;
  EXPECT_EQ(update(read), -1);
  EXPECT_EQ(update(kept), -1);
  EXPECT_EQ(kept, read);
  fnPutInt("FUNCTION.NARG", f, 0);
  EXPECT_EQ(update(read), 0);
  fnPutInt("FUNCTION.NARG", f, 2);
  EXPECT_EQ(update(read), -1);
  closeModel();
  ASSERT_EQ(openModel("other.mod"), 0) << messages();
  EXPECT_EQ(update(read), 0);
}

TEST_F(FunctionPagesTest, FunctionVariableIsCreatedShownAndChanged) {
  functionPage("Y", "LIMIT", {"X1", "x2"});
  clearMessages();
  ASSERT_EQ(create("Cre+Var+Fun+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Created variable Y as LIMIT( X1, x2 )");
  EXPECT_EQ(references("Y"), (std::vector<std::string>{"X1", "X2"}));

  changeDialog("Y");
  EXPECT_EQ(text("Type"), "Function");
  EXPECT_EQ(text("Func"), "LIMIT");
  EXPECT_EQ(texts("ArgVal"), (std::vector<std::string>{"X1", "X2"}));
  // Another function in the list empties the values.
  put("Func", "ANYARG");
  ASSERT_EQ(change("Cha+Var+Fun+Nam+Upd"), 0);
  EXPECT_TRUE(undefined("ArgVec"));

  put("Func", "LIMIT");
  ASSERT_EQ(change("Cha+Var+Fun+Nam+Upd"), 0);
  putTexts("ArgVal", {"2.5", "X1"});
  clearMessages();
  ASSERT_EQ(change("Cha+Var+Fun+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Changed variable Y to LIMIT( 2.5, X1 )");
  EXPECT_EQ(references("Y"), (std::vector<std::string>{std::to_string(2.5), "X1"}));
}

TEST_F(FunctionPagesTest, FreeDimensionMustBeGiven) {
  functionPage("Z", "FREEDIM", {"X1", "X2"});
  const std::string before = model();
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Fun+Acc"), 1);
  EXPECT_EQ(words(), "** Please specify a dimension for the FREEDIM function.");
  EXPECT_EQ(model(), before);
  putInt("Dim", 3);
  ASSERT_EQ(create("Cre+Var+Fun+Acc"), 0) << messages();
  EXPECT_EQ(PDGEDM(pdFindVariable("Z")), 3);
}

TEST_F(FunctionPagesTest, BadArgumentsAreAllNamedAndNothingIsCreated) {
  functionPage("Y", "LIMIT", {"X3", "1.5", "Q-2"});
  const std::string before = model();
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Fun+Acc"), 1);
  const std::vector<std::string> shown = lines();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("** X3 is not a valid argument value"), std::string::npos) << shown[0];
  EXPECT_EQ(shown[1].find('*'), std::string::npos) << shown[1];
  EXPECT_NE(shown[1].find("Q-2 is not a valid argument value"), std::string::npos) << shown[1];
  EXPECT_EQ(model(), before);
  // A function that does not exist.
  head("Y", "Function");
  put("Func", "NOSUCH");
  putTexts("ArgVec", {"1"});
  clearMessages();
  EXPECT_EQ(create("Cre+Var+Fun+Acc"), 1);
  EXPECT_EQ(model(), before);
}

// A change that would make a function variable depend on itself, directly
// or through another one, is refused and the model stays as it was.
TEST_F(FunctionPagesTest, CycleBetweenFunctionVariablesIsRefused) {
  functionPage("Y1", "LIMIT", {"X1", "X2"});
  ASSERT_EQ(create("Cre+Var+Fun+Acc"), 0);
  functionPage("Y2", "LIMIT", {"Y1", "X2"});
  ASSERT_EQ(create("Cre+Var+Fun+Acc"), 0);
  functionPage("Y3", "LIMIT", {"Y2", "1"});
  ASSERT_EQ(create("Cre+Var+Fun+Acc"), 0);
  const std::string before = model();
  for (const std::string via : {"Y3", "Y1"}) {
    changeDialog("Y1");
    putTexts("ArgVal", {"X1", via});
    clearMessages();
    EXPECT_EQ(change("Cha+Var+Fun+Acc"), 1) << via;
    EXPECT_EQ(words(), "** Cannot change Y1: its value would depend on itself through " + via + ".");
    EXPECT_EQ(newTry(), 1);
    EXPECT_EQ(model(), before);
  }
  // A distribution whose parameter leads back through the function variables.
  modeltest::makeNormal("D", 0.0, 1.0);
  changeDialog("Y1");
  putTexts("ArgVal", {"D", "X2"});
  ASSERT_EQ(change("Cha+Var+Fun+Acc"), 0) << messages();
  changeDialog("D");
  putTexts("ParVal", {"Y3", "1"});
  const std::string withD = model();
  EXPECT_EQ(change("Cha+Var+Dis+Acc"), 1);
  EXPECT_EQ(model(), withD);
  // Without the loop the same change is taken.
  putTexts("ParVal", {"X1", "1"});
  EXPECT_EQ(change("Cha+Var+Dis+Acc"), 0) << messages();
}

TEST_F(FunctionPagesTest, TimeAndGeneratedVariables) {
  head("T", "Time");
  clearMessages();
  ASSERT_EQ(create("Cre+Var+Tim+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Created variable T as Time.");
  EXPECT_EQ(pdTrimmed(pdGetText(g_varType, pdFindVariable("T"), 12)), "TIME");
  changeDialog("T");
  put("Descr", "The time");
  put("Type", "Time");
  clearMessages();
  ASSERT_EQ(change("Cha+Var+Gtm+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Changed variable T to Time.");

  head("G", "Generated");
  put("GVar", "X1");
  clearMessages();
  ASSERT_EQ(create("Cre+Var+Gds+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Created variable G as distribution of variable X1.");
  changeDialog("G");
  EXPECT_EQ(validation("GdsVar"), -1);
  EXPECT_EQ(text("GVar"), "X1");
  put("GVar", "X2");
  put("Type", "Generated");
  clearMessages();
  ASSERT_EQ(change("Cha+Var+Gds+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Changed variable G to variable X2");
  std::string ref(12, ' ');
  int ierr = 0;
  PIGEGV("G", ref, ierr);
  EXPECT_EQ(pdTrimmed(ref), "X2");
  // From a variable that does not exist: refused, nothing made.
  head("G2", "Generated");
  put("GVar", "NOSUCH");
  const std::string before = model();
  EXPECT_EQ(create("Cre+Var+Gds+Acc"), 1);
  EXPECT_EQ(model(), before);
}

TEST_F(FunctionPagesTest, ProbabilityVariables) {
  // Without events the option is greyed in both dialogs.
  head("PF", "Probability");
  ASSERT_EQ(create("Cre+Var+Evp+Upd"), 0);
  EXPECT_EQ(validation("EvePrb"), 1);
  changeDialog("X1");
  EXPECT_EQ(validation("EvePrb"), 1);

  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "E1", " ", "X1", -1, 0.0, "<", " ", -1, 3.5, none, ierr);
  ASSERT_EQ(ierr, 0);
  head("PF", "Probability");
  ASSERT_EQ(create("Cre+Var+Evp+Upd"), 0);
  EXPECT_EQ(validation("EvePrb"), -1);
  put("PFunc", "Log Probability");
  put("PEve", "E1");
  clearMessages();
  ASSERT_EQ(create("Cre+Var+Evp+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Created variable PF as log probability of event E1.");
  EXPECT_EQ(pdTrimmed(pdGetText(g_varRef, pdFindVariable("PF"), 12)), "LOGPRB");
  ASSERT_EQ(create("Cre+Var+Evp+PEv+Fil"), 0);
  EXPECT_EQ(fills, (std::vector<std::string>{"EVENT-NOCOEQ| |PEve"}));

  changeDialog("PF");
  EXPECT_EQ(text("Type"), "Probability");
  EXPECT_EQ(text("PFunc"), "Log Probability");
  EXPECT_EQ(text("PEvent"), "E1");
  changeDialog("X1");
  EXPECT_EQ(text("PFunc"), "Reliability Index");
  EXPECT_TRUE(undefined("PEvent"));

  changeDialog("PF");
  put("PFunc", "Reliability Index");
  clearMessages();
  ASSERT_EQ(change("Cha+Var+Evp+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Changed variable PF to Reliability Index of event E1.");
  // An event that does not exist.
  head("PG", "Probability");
  put("PFunc", "Probability");
  put("PEve", "E9");
  const std::string before = model();
  EXPECT_EQ(create("Cre+Var+Evp+Acc"), 1);
  EXPECT_EQ(model(), before);
}

}  // namespace
}  // namespace kestra::vardlgtest
