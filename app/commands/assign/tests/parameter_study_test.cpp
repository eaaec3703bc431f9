// The parameter-study dialogs on a model the test builds: the study keys and
// value arrays read back from the settings store, the application flag the
// callback asks for, and the confirmation messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/assign/tests/study_fixture.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/assignments/sensitivity_assignments.hpp"

namespace kestra {
namespace {

using studytest::StudyTest;

// Drives the study callbacks the way a user would: a test fills dialog items, calls the callback
// with an action code, then compares status, messages and stored arrays. The three helpers turn
// store output and message text into plain vectors, so that one EXPECT_EQ covers both count and
// content. The tests lean on XSCBUF to empty the dialog items and the issued messages between
// cases.
class ParameterStudyTest : public StudyTest {
 protected:
  // The variable n goes in as the capacity, 1000, and is then used as the number of values read. A
  // study longer than 1000 values would not fit this buffer.
  static std::vector<double> values(std::string_view key) {
    std::vector<double> v(1000);
    int n = 1000;
    int s = 0;
    DAGEDA(key, 1, n, v, s);
    // A negative status yields an empty vector, so a missing array and a stored array of length
    // zero look the same to the tests.
    v.resize(s < 0 ? 0u : static_cast<std::size_t>(n));
    return v;
  }
  static std::vector<std::string> flagRequests(std::string_view key) {
    // The routine fills fixed-width text, so five slots of 80 blanks are supplied. Trailing blanks
    // are stripped below, since "ParStu" would otherwise not equal its padded form.
    std::vector<std::string> t(5, std::string(80, ' '));
    int n = 0;
    int s = 0;
    XSGTVC(key, t, n, s);
    t.resize(s == 0 ? static_cast<std::size_t>(n) : 0u);
    for (std::string& x : t)
      while (!x.empty() && x.back() == ' ') x.pop_back();
    return t;
  }
  // The numbers of the confirmation messages, counted per message.
  std::vector<int> valuesPerMessage() const {
    // Works on the text alone: words after the introductory phrase are counted as values. "...
    // using the values 1.0 2.0 3.0" leaves " 1.0 2.0 3.0" and gives 3. Messages with a nonzero
    // code are skipped, so notes and errors do not add entries.
    std::vector<int> out;
    for (const studytest::Issued& m : issued()) {
      if (m.code != 0) continue;
      std::string rest = m.text;
      const std::size_t at = rest.find("using the values");
      // The phrase is 16 characters long, so the erase ends just behind it. A continuation message
      // lacks the phrase and is counted whole.
      if (at != std::string::npos) rest.erase(0, at + 16);
      int n = 0;
      std::size_t p = 0;
      // When the last word reaches the end of the text, p becomes npos. The next search from there
      // also returns npos, which ends the loop.
      while ((p = rest.find_first_not_of(' ', p)) != std::string::npos) {
        const std::size_t end = rest.find(' ', p);
        ++n;
        p = end;
      }
      out.push_back(n);
    }
    return out;
  }
};

TEST_F(ParameterStudyTest, AcceptStoresReplacesAndClearsTheStudy) {
  modeltest::makeNormal("X", 10.0, 2.0);
  // With this option at 0 the callback adds a note about inactive studies, and the check below for
  // exactly one message would fail.
  DACHIC("CAL PAR STUD", 1);
  struct Step {
    const char* what;
    std::vector<double> typed;  // empty: no values
    const char* message;
    const char* flagKey;  // the request list that names "ParStu"
    int count;
    const char* varPar;
    const char* varName;
    const char* parName;
    int parNum;
  };
  // The order matters: the second step must shorten the three stored values to two, and the third
  // needs a stored study to clear.
  const Step steps[] = {
      {"three values",
       {1, 2, 3},
       "Defined parameter study for the Mean of X using the values 1.0 2.0 3.0",
       "SetAppFlag",
       3,
       "X-Mean",
       "X",
       "Mean",
       1},
      {"two values replace three",
       {4.5, 5.5},
       "Defined parameter study for the Mean of X using the values 4.5 5.5",
       "SetAppFlag",
       2,
       "X-Mean",
       "X",
       "Mean",
       1},
      {"no values clear it",
       {},
       "No parameter study is defined for the Mean of X",
       "ClrAppFlag",
       0,
       "",
       "",
       "",
       0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    XSCBUF();
    putText("Name", "X-Mean");
    // For the clearing step the item is left unset after XSCBUF, which is how the dialog looks
    // when no values were typed.
    if (!s.typed.empty()) putDoubles("Value", s.typed);
    EXPECT_EQ(call(CBASPS, "Ass+PSt+Acc"), 0) << said();
    ASSERT_EQ(issued().size(), 1u) << said();
    EXPECT_EQ(issued()[0].text, s.message);
    EXPECT_EQ(issued()[0].code, 0);
    // One entry is expected in every step, so requests from an earlier step must not pile up in
    // the list.
    EXPECT_EQ(flagRequests(s.flagKey), std::vector<std::string>{"ParStu"});
    EXPECT_EQ(values("PARAMETER STUDY"), s.typed);
    EXPECT_EQ(modeltest::getInt("PST NUM VAL"), s.count);
    EXPECT_EQ(modeltest::getText("PST VAR-PAR"), s.varPar);
    EXPECT_EQ(modeltest::getText("PST VAR NAME"), s.varName);
    EXPECT_EQ(modeltest::getText("PST PAR NAME"), s.parName);
    EXPECT_EQ(modeltest::getInt("PST PAR NUM"), s.parNum);
    // The type stays 1 even after the study is cleared, while the count, names and parameter
    // number go back to empty or 0.
    EXPECT_EQ(modeltest::getInt("PST TYP ACT"), 1);
  }
}

TEST_F(ParameterStudyTest, ConfirmationComesInMessagesOf101Values) {
  modeltest::makeNormal("X", 10.0, 2.0);
  DACHIC("CAL PAR STUD", 1);
  struct Case {
    int n;
    std::vector<int> perMessage;
  };
  // The cases sit around the limit of 101 values: 250 splits into 101 + 101 + 48, 102 spills a
  // single value into a second message, and exactly 101 must not produce an empty follow-up.
  for (const Case& c : {Case{250, {101, 101, 48}}, Case{101, {101}}, Case{102, {101, 1}}, Case{1, {1}}}) {
    SCOPED_TRACE(c.n);
    XSCBUF();
    std::vector<double> v;
    for (int k = 1; k <= c.n; ++k) v.push_back(k);
    putText("Name", "X-Stand-Dev");
    putDoubles("Value", v);
    EXPECT_EQ(call(CBASPS, "Ass+PSt+Acc"), 0);
    EXPECT_EQ(valuesPerMessage(), c.perMessage) << said();
    EXPECT_EQ(values("PARAMETER STUDY"), v);
  }
}

TEST_F(ParameterStudyTest, RefusalsAndTheNoteWhenStudiesAreOff) {
  modeltest::makeNormal("X", 10.0, 2.0);
  DACHIC("CAL PAR STUD", 0);
  putText("Name", "X-Mean");
  putDoubles("Value", {7.0});
  EXPECT_EQ(call(CBASPS, "Ass+PSt+Acc"), 0);
  EXPECT_TRUE(saidAt(0,
                     "Please note that the parameter study will not be performed unless you activate the "
                     "parameter study analysis option using the command: DEFINE ANALYSIS-OPTION "
                     "PARAMETER-STUDY ON"))
      << said();
  // The study is stored although studies are switched off, so this snapshot holds 7.0. The
  // refusals below must leave it as it is.
  const std::vector<double> before = values("PARAMETER STUDY");
  struct Case {
    const char* name;
    int code;
    const char* message;
  };
  // Two different refusals: a word that can be read neither as a parameter nor as a number, and a
  // number that reads well but names no variable.
  for (const Case& c : {Case{"Bogus", 101, "Bogus is not a fixed or numerical value"},
                        Case{"3.5", 1, "Variable: does not exist Cannot assign parameter study"}}) {
    SCOPED_TRACE(c.name);
    XSCBUF();
    putText("Name", c.name);
    putDoubles("Value", {1.0, 2.0});
    EXPECT_EQ(call(CBASPS, "Ass+PSt+Acc"), 1);
    EXPECT_TRUE(saidAt(c.code, c.message)) << said();
    EXPECT_EQ(values("PARAMETER STUDY"), before);
    EXPECT_EQ(modeltest::getText("PST VAR-PAR"), "X-Mean");
  }
  // Nothing chosen: refused without a message.
  XSCBUF();
  EXPECT_EQ(call(CBASPS, "Ass+PSt+Acc"), 1);
  EXPECT_TRUE(issued().empty()) << said();
  // An unknown part in the middle is refused even though the code begins and ends like the accept
  // action.
  EXPECT_EQ(call(CBASPS, "Ass+PSt+Xyz+Acc"), 1);
  EXPECT_TRUE(saidAt(2, "Callback to S/R CBASPS is illegal. Action code: Ass+PSt+Xyz+Acc")) << said();
}

TEST_F(ParameterStudyTest, DialogOffersTheStoredValuesOnlyForTheStoredName) {
  modeltest::makeNormal("X", 10.0, 2.0);
  putText("Name", "X-Mean");
  putDoubles("Value", {1.0, 2.0, 3.0});
  ASSERT_EQ(call(CBASPS, "Ass+PSt+Acc"), 0);
  XSCBUF();
  // The items are empty after XSCBUF, so the name and values found here can only come from the
  // settings store.
  EXPECT_EQ(call(CBASPS, "Ass+PSt+Upd"), 0);
  EXPECT_EQ(textOf("Name"), "X-Mean");
  EXPECT_EQ(getDoubles("Value"), (std::vector<double>{1.0, 2.0, 3.0}));
  // Another name empties the matrix; the stored name keeps it.
  putText("Name", "X-Stand-Dev");
  EXPECT_EQ(call(CBASPS, "Ass+PSt+Nam+Upd"), 0);
  EXPECT_TRUE(undefinedItem("Value"));
  putDoubles("Value", {1.0, 2.0, 3.0});
  putText("Name", "X-Mean");
  EXPECT_EQ(call(CBASPS, "Ass+PSt+Nam+Upd"), 0);
  EXPECT_EQ(getDoubles("Value"), (std::vector<double>{1.0, 2.0, 3.0}));
  // With no study the matrix opens empty.
  XSCBUF();
  putText("Name", "X-Mean");
  // Accepting a name without values removes the study stored above, so the update that follows has
  // nothing to offer.
  ASSERT_EQ(call(CBASPS, "Ass+PSt+Acc"), 0);
  EXPECT_EQ(call(CBASPS, "Ass+PSt+Upd"), 0);
  EXPECT_TRUE(undefinedItem("Value"));
}

TEST_F(ParameterStudyTest, TwoParameterStudyStoresBothAndSurvivesAFailedFirst) {
  modeltest::makeNormal("R", 5.0, 1.0);
  modeltest::makeNormal("S", 2.0, 1.0);
  DACHIC("CAL PAR STUD", 1);
  putText("Name1", "R-Mean");
  putDoubles("Value1", {4.0, 5.0, 6.0});
  putText("Name2", "S-Mean");
  putDoubles("Value2", {1.0, 2.0});
  EXPECT_EQ(call(CBASP2, "Ass+PS2+Acc"), 0) << said();
  EXPECT_EQ(values("PARAMETER STUDY"), (std::vector<double>{4.0, 5.0, 6.0}));
  EXPECT_EQ(values("PARAMETR2 STUDY"), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(modeltest::getText("PS2 VAR NAME"), "S");
  EXPECT_EQ(modeltest::getText("PS2 VAR-PAR"), "S-Mean");
  EXPECT_EQ(modeltest::getInt("PS2 NUM VAL"), 2);
  // The two-parameter dialog records 2 here, where the single-parameter dialog records 1.
  EXPECT_EQ(modeltest::getInt("PST TYP ACT"), 2);
  EXPECT_TRUE(saidAt(0, "Defined parameter study for the Mean of R using the values 4.0 5.0 6.0")) << said();
  EXPECT_TRUE(saidAt(0, "Defined parameter study for the Mean of S using the values 1.0 2.0")) << said();
  XSCBUF();
  EXPECT_EQ(call(CBASP2, "Ass+PS2+Upd"), 0);
  EXPECT_EQ(textOf("Name2"), "S-Mean");
  EXPECT_EQ(getDoubles("Value1"), (std::vector<double>{4.0, 5.0, 6.0}));
  EXPECT_EQ(getDoubles("Value2"), (std::vector<double>{1.0, 2.0}));
  // A name chosen in either list: only the list whose name changed empties.
  for (const char* action : {"Ass+PS2+Nm2+Upd", "Ass+PS2+Nam+Upd"}) {
    SCOPED_TRACE(action);
    putDoubles("Value1", {4.0, 5.0, 6.0});
    putDoubles("Value2", {1.0, 2.0});
    putText("Name2", "R-Stand-Dev");
    EXPECT_EQ(call(CBASP2, action), 0);
    EXPECT_TRUE(undefinedItem("Value2"));
    EXPECT_EQ(getDoubles("Value1"), (std::vector<double>{4.0, 5.0, 6.0}));
    // Puts the stored name back so that the second action starts from the same state as the first.
    putText("Name2", "S-Mean");
  }
  // The first name chosen before the second: nothing to compare there yet.
  XSCBUF();
  putText("Name1", "R-Mean");
  EXPECT_EQ(call(CBASP2, "Ass+PS2+Nam+Upd"), 0);

  // A first parameter that names no variable fails to store; the second is
  // stored all the same.
  XSCBUF();
  putText("Name1", "7");
  putDoubles("Value1", {1.0});
  putText("Name2", "S-Stand-Dev");
  putDoubles("Value2", {0.5, 1.5});
  // The status is 0 despite the failed first parameter, so the message checked next is the sign
  // that something was not stored.
  EXPECT_EQ(call(CBASP2, "Ass+PS2+Acc"), 0) << said();
  EXPECT_TRUE(saidAt(1, "Cannot assign parameter study")) << said();
  EXPECT_EQ(values("PARAMETR2 STUDY"), (std::vector<double>{0.5, 1.5}));
  // The standard deviation is parameter 2 of the normal variable; the mean was stored as 1 in the
  // first test.
  EXPECT_EQ(modeltest::getInt("PS2 PAR NUM"), 2);
  // The failed first parameter neither overwrites nor clears the study stored for R earlier in
  // this test.
  EXPECT_EQ(values("PARAMETER STUDY"), (std::vector<double>{4.0, 5.0, 6.0}));
}

}  // namespace
}  // namespace kestra
