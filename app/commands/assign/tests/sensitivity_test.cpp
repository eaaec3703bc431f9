// The sensitivity dialogs on a model the test builds: the specified
// increment of a parameter (its PARINC record read back through PIGEPI) and
// the parameters selected for sensitivities (their VALUE.SENS flags and the
// stored selection moved together).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/commands/assign/tests/study_fixture.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model/assignments/sensitivity_assignments.hpp"

namespace kestra {
namespace {

using studytest::StudyTest;

// The helpers read the model records and the stored selection directly, not through the dialogs,
// so each test can set what a dialog answers against what it left in the database. The variable
// and parameter numbers they take are 1-based: parameter 1 of a normal variable is its mean, 2 its
// standard deviation.
class SensitivityTest : public StudyTest {
 protected:
  // The count tells a record changed in place (it stays 1) from a second one added beside it,
  // which reading the increment back would not show.
  static int increments() {
    ModelField table{"PARINC"};
    int n = 0;
    DSNREC(table.tab(), n);
    return n;
  }
  // VALUE.SENS of parameter P of variable V.
  static int flag(int v, int p) {
    // The variable's VAL array holds the record numbers of its parameters, so parameter p is found
    // at index p - 1. A variable with fewer than p parameters makes at() throw.
    const std::vector<int> values = pdGetIntArray(g_varVal, v);
    return pdGetInt(g_valSens, values.at(static_cast<std::size_t>(p - 1)));
  }
  static std::vector<std::string> stored() {
    // DAGETA takes the room for names in n and gives back the number read, so n has to be 20 on
    // entry, matching the 20 blank texts of 25 characters.
    std::vector<std::string> names(20, std::string(25, ' '));
    int n = 20;
    int s = 0;
    DAGETA("DEF AssSenVarPar", 1, n, names, 25, s);
    // A negative status counts as an empty selection; n is used only when the read worked.
    names.resize(s < 0 ? 0u : static_cast<std::size_t>(n));
    // The names come back padded to 25 characters; the blanks are cut so that they compare equal
    // to the plain names in the tables.
    for (std::string& t : names)
      while (!t.empty() && t.back() == ' ') t.pop_back();
    return names;
  }
};

TEST_F(SensitivityTest, IncrementIsSpecifiedChangedAndReturnedToTheDefault) {
  const int x = modeltest::makeNormal("X", 10.0, 2.0);
  struct Step {
    const char* what;
    const char* action;
    const char* name;
    const char* choice;  // nullptr: the item left undefined
    std::optional<double> value;
    int status;
    const char* message;  // the one message expected at code, nullptr: none
    int code;
    int records;        // PARINC records afterwards
    const char* onOff;  // PIGEPI afterwards
    double increment;
  };
  // The steps run in order on one model, so each row expects what the rows before it left. "no
  // value" still finds 0.02 from "changed in place", and after the default has taken the count to
  // 0, the increment of X-Stand-Dev makes it 1 again while X-Mean stays Off.
  const Step steps[] = {
      {"first specified", "Ass+Sen+Inc+Acc", "X-Mean", "Specified", 0.01, 0,
       "Assigned sensitivity increment 1.0E-02 to X-Mean.", 0, 1, "On", 0.01},
      {"changed in place", "Ass+Sen+Inc+Acc", "X-Mean", "Specified", 0.02, 0,
       "Assigned sensitivity increment 2.0E-02 to X-Mean.", 0, 1, "On", 0.02},
      {"no value", "Ass+Sen+Inc+Acc", "X-Mean", "Specified", std::nullopt, 1, "No increment value specified",
       101, 1, "On", 0.02},
      {"unknown name", "Ass+Sen+Inc+Acc", "Bogus-Mean", "Specified", 0.5, 1, nullptr, 0, 1, "On", 0.02},
      {"default removes it", "Ass+Sen+Inc+Acc", "X-Mean", "Default", std::nullopt, 0,
       "Using default sensitivity increment for X-Mean.", 0, 0, "Off", 0.02},
      {"default again", "Ass+Sen+Inc+Acc", "X-Mean", "Default", std::nullopt, 0,
       "Using default sensitivity increment for X-Mean.", 0, 0, "Off", 0.02},
      {"another parameter", "Ass+Sen+Inc+Acc", "X-Stand-Dev", "Specified", 1e-3, 0,
       "Assigned sensitivity increment 1.0E-03 to X-Stand-Dev.", 0, 1, "Off", 0.02},
      {"illegal action", "Ass+Sen+Inc+Xyz", "X-Mean", "Specified", 0.3, 1,
       "Callback to S/R CBASPI is illegal. Action code: Ass+Sen+Inc+Xyz", 2, 1, "Off", 0.02},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Items put by the step before must not remain: "no value" relies on PIVal being undefined
    // although the previous step had put 0.02 there.
    XSCBUF();
    putText("PIName", s.name);
    if (s.choice) putText("PIStatus", s.choice);
    if (s.value) putDouble("PIVal", *s.value);
    EXPECT_EQ(call(CBASPI, s.action), s.status);
    if (s.message) {
      EXPECT_TRUE(saidAt(s.code, s.message)) << said();
      EXPECT_EQ(issued().size(), 1u) << said();
    } else {
      // Reached by "unknown name": the accept fails with status 1 but issues no message of its
      // own.
      EXPECT_TRUE(issued().empty()) << said();
    }
    EXPECT_EQ(increments(), s.records);
    std::string onOff(3, ' ');
    // The preset 0.02 is also what the rows with "Off" expect, so an answer of Off has to end with
    // that value. The 0.01 of the first row shows that a stored increment replaces it.
    double inc = 0.02;
    int status = -7;
    PIGEPI("SENSITIVITY", "X", 1, onOff, inc, status);
    EXPECT_EQ(status, 0);
    // PIGEPI fills a text of three characters, so "On" is padded to "On " before the comparison.
    EXPECT_EQ(onOff, pdFixed(s.onOff, 3));
    EXPECT_DOUBLE_EQ(inc, s.increment);
  }
  // The record of the standard deviation is keyed (X, 2, sensitivity) and
  // is none of the differentiation increments.
  std::string onOff(3, ' ');
  double inc = 0.0;
  int status = 0;
  PIGEPI("SENSITIVITY", "X", 2, onOff, inc, status);
  EXPECT_EQ(onOff, "On ");
  EXPECT_DOUBLE_EQ(inc, 1e-3);
  PIGEPI("DIFFERENTIATION", "X", 2, onOff, inc, status);
  EXPECT_EQ(onOff, "Off");
  // An unknown variable is an error with status 1 and a message, unlike a known one without a
  // record, which answers "Off".
  PIGEPI("SENSITIVITY", "Nobody", 1, onOff, inc, status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(saidAt(1, "Variable: Nobody does not exist.")) << said();
  (void)x;
}

TEST_F(SensitivityTest, IncrementDialogShowsTheStoredChoice) {
  modeltest::makeNormal("X", 10.0, 2.0);
  struct Case {
    const char* name;  // nullptr: nothing chosen
    int status;
    const char* choice;
    std::optional<double> value;
  };
  int status = 0;
  // The increment is stored by the record routine, so this test of the opening does not depend on
  // the accept action.
  PIASPI("X", 2, "On", 0.25, status);
  ASSERT_EQ(status, 0);
  // Only X-Stand-Dev has a record. No name at all is accepted and shown as Default, while a name
  // that fits no parameter gives status 1.
  for (const Case& c : {Case{nullptr, 0, "Default", std::nullopt}, Case{"X-Mean", 0, "Default", std::nullopt},
                        Case{"X-Stand-Dev", 0, "Specified", 0.25}, Case{"Nonsense", 1, "", std::nullopt}}) {
    SCOPED_TRACE(c.name ? c.name : "(none)");
    XSCBUF();
    if (c.name) putText("PIName", c.name);
    // The -1.0 has to go in either case: it is replaced by 0.25 for the specified increment and
    // made undefined for Default.
    putDouble("PIVal", -1.0);
    EXPECT_EQ(call(CBASPI, "Ass+Sen+Inc+Upd"), c.status);
    if (c.status != 0) continue;
    EXPECT_EQ(textOf("PIStatus"), c.choice);
    if (c.value) {
      double v = 0.0;
      int s = 0;
      XSGDBL("PIVal", v, s);
      EXPECT_EQ(s, 0);
      EXPECT_DOUBLE_EQ(v, *c.value);
    } else {
      EXPECT_TRUE(undefinedItem("PIVal"));
    }
  }
}

TEST_F(SensitivityTest, SelectionMovesTheFlagsWithTheStoredList) {
  const int x = modeltest::makeNormal("X", 10.0, 2.0);
  // XY begins with the whole name X, so a match by abbreviation or prefix would show up as a wrong
  // flag or message.
  const int xy = modeltest::makeNormal("XY", 1.0, 1.0);
  const int c = modeltest::makeConstant("C", 3.0);
  struct Step {
    const char* what;
    std::vector<std::string> selected;
    std::vector<std::string> messages;  // at code 0 unless a leading "1:" (a warning)
    std::vector<std::string> stored;
    std::vector<int> flags;  // X mean, X std, XY mean, C
  };
  // Each row starts from the selection the row before stored, and only differences are reported.
  // In the last one C is newly marked and XY-Mean is dropped, but "x-mean" matches the marked
  // X-Mean whatever its case and gives no message. The two unknown names are reported, yet the
  // accept returns 0 and they stay in the stored list.
  const std::vector<Step> steps = {
      {"the mean of X",
       {"X-Mean"},
       {"Assigned sensitivity calculation to the Mean of X"},
       {"X-Mean"},
       {1, 0, 0, 0}},
      {"the same again", {"X-Mean"}, {}, {"X-Mean"}, {1, 0, 0, 0}},
      {"standard deviation for mean",
       {"X-Stand-Dev"},
       {"Assigned sensitivity calculation to the Stand-Dev of X",
        "Deassigned sensitivity calculation for the Mean of X"},
       {"X-Stand-Dev"},
       {0, 1, 0, 0}},
      {"a longer name beside",
       {"XY-Mean", "X-Stand-Dev"},
       {"Assigned sensitivity calculation to the Mean of XY"},
       {"XY-Mean", "X-Stand-Dev"},
       {0, 1, 1, 0}},
      // An exact name: "X-Mean" is no abbreviation of the stored "XY-Mean".
      {"a shorter name beside",
       {"XY-Mean", "X-Mean"},
       {"Assigned sensitivity calculation to the Mean of X",
        "Deassigned sensitivity calculation for the Stand-Dev of X"},
       {"XY-Mean", "X-Mean"},
       {1, 0, 1, 0}},
      {"a constant and a name of nothing",
       {"c", "Nothing-Here", "Nor-This", "x-mean"},
       {"Assigned sensitivity calculation to C", "1:Nothing-Here is not a fixed or numerical value",
        "Nor-This is not a fixed or numerical value",
        "Deassigned sensitivity calculation for the Mean of XY"},
       {"c", "Nothing-Here", "Nor-This", "x-mean"},
       {1, 0, 0, 1}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    XSCBUF();
    putNames("Name", s.selected);
    EXPECT_EQ(call(CBASSC, "Ass+Sen+Sva+Acc"), 0) << said();
    const std::vector<studytest::Issued> got = issued();
    // The loop below indexes the expected messages by the issued ones, so a different count has to
    // end the test here.
    ASSERT_EQ(got.size(), s.messages.size()) << said();
    for (std::size_t k = 0; k < got.size(); ++k) {
      std::string text = s.messages[k];
      int code = 0;
      // Of the two unknown names in the last step only the first is issued at code 1; the second
      // follows at code 0 and has no prefix.
      if (text.rfind("1:", 0) == 0) code = 1, text.erase(0, 2);
      EXPECT_EQ(got[k].text, text);
      EXPECT_EQ(got[k].code, code) << text;
    }
    EXPECT_EQ(stored(), s.stored);
    EXPECT_EQ((std::vector<int>{flag(x, 1), flag(x, 2), flag(xy, 1), flag(c, 1)}), s.flags);
  }
  // Opening the dialog selects exactly the stored names.
  XSCBUF();
  EXPECT_EQ(call(CBASSC, "Ass+Sen+Sva+Upd"), 0);
  std::vector<std::string> shown(10, std::string(25, ' '));
  int n = 0;
  int status = 0;
  XSGTVC("Name", shown, n, status);
  // XSGTVC gives the number of selected names in n; the unused blank texts are dropped before
  // comparing.
  shown.resize(static_cast<std::size_t>(n));
  for (std::string& t : shown)
    while (!t.empty() && t.back() == ' ') t.pop_back();
  EXPECT_EQ(shown, stored());
}

TEST_F(SensitivityTest, FailedMarkLeavesNoFlagTheListDoesNotHold) {
  const int x = modeltest::makeNormal("X", 10.0, 2.0);
  const int y = modeltest::makeNormal("Y", 1.0, 1.0);
  // X's parameter list cut to its mean: its standard deviation still has a
  // name but no parameter record any more.
  std::vector<int> values = pdGetIntArray(g_varVal, x);
  // The shortened list keeps X's mean as its only entry, so marking parameter 2 must fail.
  pdPutIntArray(g_varVal, x, std::span<const int>(values).first(1));
  // Y-Mean can be marked and stands first, X-Stand-Dev cannot. The checks below require that Y is
  // left without a flag, since the list was not stored either.
  putNames("Name", {"Y-Mean", "X-Stand-Dev"});
  EXPECT_EQ(call(CBASSC, "Ass+Sen+Sva+Acc"), 1);
  EXPECT_EQ(flag(y, 1), 0);
  EXPECT_TRUE(stored().empty());
  // Nothing selected is refused.
  XSCBUF();
  EXPECT_EQ(call(CBASSC, "Ass+Sen+Sva+Acc"), 1);
  // The record routine's own answers.
  int status = 0;
  PIASSV("Nobody", 1, true, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(saidAt(0, "Variable Nobody does not exist.") || saidAt(2, "Variable Nobody does not exist.") ||
              saidAt(1, "Variable Nobody does not exist."))
      << said();
  // Parameter 3 lies beyond the mean and standard deviation of Y. The variable exists, so the
  // answer is -2 and not the -1 of an unknown name.
  PIASSV("Y", 3, true, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(call(CBASSC, "Ass+Sen+Sva+Fil"), 1);
  EXPECT_TRUE(saidAt(2, "Callback to S/R CBASSC is illegal. Action code: Ass+Sen+Sva+Fil")) << said();
}

}  // namespace
}  // namespace kestra
