// The time-assignment dialogs (CBASTM) and PIASTM, read back through PIGETM
// as the analysis set-up reads them.
#include "analysis/setup/methods/time_assignments.hpp"
#include "app/commands/assign/tests/assign_fixture.hpp"
#include "model/assignments/assignments.hpp"

namespace kestra::assigntest {
namespace {

// Checks the time-assignment callback by putting a dialog's items in the buffer, calling CBASTM
// with an action text, and comparing the status, the message and the assignment PIGETM then
// reports. Characters 9 to 11 of the action text begin the items' keys, so the tests cut them out
// to build those keys. The accept table runs on one model, so a row sees what earlier rows stored.
// The update test stores its assignments directly with PIASTM and reads the filled items back. All
// tests but the last, which wants no variables, start with X, A and T in the model.
class TimeAssignmentTest : public AssignTest {
 protected:
  void SetUp() override {
    AssignTest::SetUp();
    modeltest::makeFunction("Triple", 3, 1);
    modeltest::makeNormal("A", 5.0, 1.0);
    int ierr = 0;
    // X takes Triple as its function and A as its argument, so both are made first. X is there so
    // that the rows can refer to one of its coordinates as "X-2".
    PICRFV("X", "three", "Triple", 3, std::vector<std::string>{"A"}, std::vector<int>{-1},
           std::vector<double>{0.0}, ierr);
    ASSERT_EQ(ierr, 0);
    makeTime("T");
  }
  // The assignment in force: "none", the number, or the reference's text.
  static std::string assignment(std::string_view process, bool global, std::string_view quantity,
                                std::string_view name) {
    bool assigned = false;
    bool numerical = false;
    std::string text(25, ' ');
    int referenced = -1;
    int coord = -1;
    double value = 0.0;
    int st = 0;
    PIGETM(process, global, quantity, name, 0, assigned, numerical, text, referenced, coord, value, st);
    // A failed read gives its status in angle brackets, so a row can expect it: "<1>" for A, which
    // is not a time variable. A number comes with six decimals, so 2.5 reads "2.500000".
    if (st != 0) return "<" + std::to_string(st) + ">";
    if (!assigned) return "none";
    if (numerical) return std::to_string(value);
    return std::string(trimmed(text));
  }
};

TEST_F(TimeAssignmentTest, AcceptTable) {
  struct Row {
    const char* what;
    const char* action;
    const char* timeVariable;  // "" for the global dialogs
    const char* how;
    double number;
    const char* reference;
    int status;
    const char* message;
    const char* process;
    bool global;
    const char* quantity;
    const char* after;
  };
  // The order of the rows matters. The second reads T before it has a starting time of its own and
  // gets the global 10, the third gives T 2.5, and the fourth finds the global 10 unchanged. The
  // "C" duration is set, removed, and removed again to get the other message.
  const std::vector<Row> rows = {
      {"global number", "Def+CPr+CSS+Acc", "", "Numerical", 10.0, "", 0,
       "Assigned 10.0 as global starting time.", "C", true, "S", "10.000000"},
      {"the variable shows the global one", "", "T", "", 0.0, "", 0, "", "C", false, "S", "10.000000"},
      {"own number", "Ass+CPr+CNS+Acc", "T", "Numerical", 2.5, "", 0,
       "Assigned 2.5 as starting time for variable T.", "C", false, "S", "2.500000"},
      {"global unchanged by it", "", "", "", 0.0, "", 0, "", "C", true, "S", "10.000000"},
      {"a coordinate", "Ass+CPr+CND+Acc", "T", "Variable", 0.0, "X-2", 0,
       "Assigned variable-coordinate X-2 as duration for variable T.", "C", false, "D", "X-2"},
      {"a variable", "Ass+DPr+DND+Acc", "T", "Variable", 0.0, "A", 0,
       "Assigned variable A as duration for variable T.", "D", false, "D", "A"},
      {"removed", "Ass+CPr+CND+Acc", "T", "None", 0.0, "", 0, "Deleted duration for variable T.", "C", false,
       "D", "none"},
      {"nothing to remove", "Ass+CPr+CND+Acc", "T", "None", 0.0, "", 0,
       "No assignment of duration for variable T.", "C", false, "D", "none"},
      {"global time step", "Def+DPr+DST+Acc", "", "Numerical", 0.5, "", 0,
       "Assigned 0.5 as global time step.", "D", true, "T", "0.500000"},
      {"global removed", "Def+DPr+DST+Acc", "", "None", 0.0, "", 0, "Deleted time step.", "D", true, "T",
       "none"},
      {"a reference to nothing", "Ass+DPr+DNS+Acc", "T", "Variable", 0.0, "NOSUCH", 1, "", "D", false, "S",
       "none"},
      {"no such time variable", "Ass+DPr+DNS+Acc", "NOSUCH", "Numerical", 1.0, "", 1,
       "** Variable NOSUCH does not exist.", "D", true, "S", "none"},
      // A's VAL slots hold its mean and standard deviation.
      {"not a time variable", "Ass+CPr+CNS+Acc", "A", "None", 0.0, "", 1,
       "** Variable A is not a time variable.", "C", false, "S", "<1>"},
  };
  // Taken before the first row, so the closing count measures only what the rows leave behind.
  const int values = count(g_value);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    // A row without an action calls nothing and only reads the assignment.
    if (*r.action != '\0') {
      // From "Def+CPr+CSS+Acc" the first eight characters are skipped and "CSS" is left, which
      // gives the keys CSSVal, CSSNum and CSSVar.
      const std::string code = std::string(r.action).substr(8, 3);
      if (*r.timeVariable != '\0') putText(code + "TVa", r.timeVariable);
      putText(code + "Val", r.how);
      putDouble(code + "Num", r.number);
      putText(code + "Var", *r.reference ? r.reference : " ");
      EXPECT_EQ(call(CBASTM, r.action), r.status);
      EXPECT_EQ(words(), r.message);
    }
    EXPECT_EQ(assignment(r.process, r.global, r.quantity, r.timeVariable), r.after);
  }
  // Three assignments remain (global starting time, T's starting time and
  // discrete duration); A's parameters are untouched.
  EXPECT_EQ(count(g_value) - values, 3);
  EXPECT_EQ(pdGetIntArray(g_varVal, recordOf("VARIABLE", "A")).size(), 2U);
}

TEST_F(TimeAssignmentTest, Update) {
  int st = 0;
  // T gets no "C" starting time of its own, so the first row expects its dialog to show this
  // global 10.
  PIASTM("C", true, "S", " ", true, true, " ", 10.0, st);
  PIASTM("D", false, "D", "T", true, false, "X-2", 0.0, st);
  struct Row {
    const char* action;
    const char* timeVariable;
    const char* val;
    const char* num;
    const char* var;
    int varValid;
  };
  const std::vector<Row> rows = {
      {"Ass+CPr+CNS+Upd", "T", "Numerical", "10", "<undefined>", -1},
      {"Ass+DPr+DND+Upd", "T", "Variable", "<undefined>", "X-2", -1},
      {"Ass+DPr+DNT+Upd", "T", "None", "<undefined>", "<undefined>", -1},
      {"Ass+DPr+DNT+Upd", "", "None", "<undefined>", "<undefined>", 0},
      {"Def+CPr+CSS+Reset+Upd", "", "Numerical", "10", "<undefined>", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.action);
    fresh();
    const std::string code = std::string(r.action).substr(8, 3);
    if (*r.timeVariable != '\0') putText(code + "TVa", r.timeVariable);
    EXPECT_EQ(call(CBASTM, r.action), 0) << messages();
    EXPECT_EQ(getText(code + "Val"), r.val);
    const std::string num =
        XSINQR("UND", code + "Num") != 0 ? "<undefined>" : std::to_string(getDouble(code + "Num"));
    // Only as many characters as the table gives are compared, so "10.000000" meets "10".
    EXPECT_EQ(num.substr(0, std::string(r.num).size()), r.num);
    EXPECT_EQ(getText(code + "Var"), r.var);
    // A 0 in the table leaves validity unchecked: without a time variable the callback returns
    // before it sets any.
    if (r.varValid != 0) {
      EXPECT_EQ(validation(code + "Var"), r.varValid);
    }
  }
}

// Seven, ten and zero characters all fall short of the eleven needed, "Ass+CPr+CN" by just one.
// The last text is long enough but ends in neither an update nor an accept.
TEST_F(TimeAssignmentTest, ActionTexts) {
  // Characters 9 to 11 are read only from a text that has them.
  for (const char* action : {"Ass+CPr", "Ass+CPr+CN", ""}) {
    fresh();
    EXPECT_EQ(call(CBASTM, action), 1);
    std::string expected = std::string("***** Callback to S/R CBASTM is illegal. Action code: ") + action;
    while (expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(words(), expected);
  }
  fresh();
  EXPECT_EQ(call(CBASTM, "Ass+CPr+CNS+Bad"), 1);
  EXPECT_EQ(words(), "***** Callback to S/R CBASTM is illegal. Action code: Ass+CPr+CNS+Bad");
}

// Uses the plain AssignTest, whose set-up does not make X, A and T; with no variable in the model
// the callback passes 1 for the item instead of -1.
TEST_F(AssignTest, TimeUpdateWithoutVariablesMarksTheVariableItemNotValid) {
  EXPECT_EQ(call(CBASTM, "Def+CPr+CSD+Upd"), 0);
  EXPECT_EQ(getText("CSDVal"), "None");
  EXPECT_EQ(validation("CSDVar"), 1);
}

}  // namespace
}  // namespace kestra::assigntest
