// The dialog "Correlation" and its record routine PIASCO on a model of
// normal variables X1, X2, X3 and a constant C.
#include <algorithm>
#include <cstdio>

#include "app/commands/assign/tests/assign_fixture.hpp"
#include "database/records/record_access.hpp"
#include "model/assignments/assignments.hpp"
#include "model/deletion.hpp"
#include "model/variables/correlations.hpp"

namespace kestra::assigntest {
namespace {

// Checks the accept, update and illegal actions of the callback CBASCO against the correlations
// found in the model afterwards. The fixture builds a small model, and its helpers empty, fill and
// print the correlation table, so that a test can compare the whole table as one string. Starting
// correlations are written straight through PIASCO, while the tested change goes through dialog
// items and the callback. Items and messages live in a shared buffer, which is emptied between the
// preparation of a case and its action.
class CorrelationTest : public AssignTest {
 protected:
  // The base SetUp creates the new model, so it must run before the variables are made.
  void SetUp() override {
    AssignTest::SetUp();
    for (const char* n : {"X1", "X2", "X3"}) modeltest::makeNormal(n, 0.0, 1.0);
    // C serves two purposes: as a valid reference for a correlation value, and as a variable that
    // cannot itself be correlated.
    modeltest::makeConstant("C", 0.25);
  }
  // Every correlation as "A-B TYPE value" (value the input number, or the
  // referenced name), sorted.
  static std::string correlations() {
    std::vector<std::string> out;
    int a = -1;
    // The walk starts from -1 and DSADAD hands back -1 after the last record, so an empty table
    // gives an empty string.
    for (DSADAD(g_correl.tab(), JALLNX, a); a != -1; DSADAD(g_correl.tab(), JALLNX, a)) {
      const CorrelationFields f = pdCorrelation("INPUT", a);
      // A referenced variable takes precedence over the numbers: a reference to C prints as "C",
      // not as 0.25.
      std::string value = f.valvar != -1 ? pdRecordName(f.valvar) : "";
      if (f.valvar == -1) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", f.type == "BASIC" ? f.basic : f.normal);
        value = buf;
      }
      out.push_back(pdRecordName(f.rv1) + "-" + pdRecordName(f.rv2) + " " + f.type + " " + value);
    }
    // Sorting makes the expected strings independent of the order in which the records are stored.
    std::sort(out.begin(), out.end());
    std::string joined;
    for (const std::string& s : out) joined += (joined.empty() ? "" : "; ") + s;
    return joined;
  }
  // Collects the record numbers first and deletes afterwards, so that the walk never has to
  // continue from a deleted record.
  static void removeAll() {
    std::vector<int> all;
    int a = -1;
    for (DSADAD(g_correl.tab(), JALLNX, a); a != -1; DSADAD(g_correl.tab(), JALLNX, a)) all.push_back(a);
    for (int c : all) PDDERE(g_correl.tab(), c);
  }
  // The assertion ends only this helper, not the calling test, which runs on with the failure
  // recorded.
  static void correlate(const std::vector<std::string>& names, std::string_view kind, double value) {
    int st = 0;
    PIASCO(names, kind, true, " ", -1, value, st);
    ASSERT_EQ(st, 0);
  }
};

struct Case {
  const char* what;
  std::vector<std::string> before;  // X1..X3 correlated first with 0.2 basic
  std::vector<std::string> names;
  const char* type;
  const char* how;  // "Numerical" or "Variable"
  double value;
  const char* reference;
  // Status 1 does not mean that nothing changed: the row with the constant C expects 1 and still
  // finds X1-X2 created.
  int status;
  // Rows expect 1 for a refused value, reference or matrix and for an empty selection, but 0 where
  // a variable is rejected or the type is unknown.
  int tries;
  const char* message;  // a text the shown words must contain ("" none)
  const char* after;    // the correlations afterwards
};

TEST_F(CorrelationTest, AcceptTable) {
  // The state that cases starting with all three pairs must still show after a refusal.
  const char* kThree = "X1-X2 BASIC 0.2; X1-X3 BASIC 0.2; X2-X3 BASIC 0.2";
  const std::vector<Case> cases = {
      {"three pairs created",
       {},
       {"X1", "X2", "X3"},
       "Basic",
       "Numerical",
       0.5,
       "",
       0,
       0,
       "Created basic correlation between X1 and X2 with value 0.5 Created basic correlation between X1 and "
       "X3 "
       "with value 0.5 Created basic correlation between X2 and X3 with value 0.5",
       "X1-X2 BASIC 0.5; X1-X3 BASIC 0.5; X2-X3 BASIC 0.5"},
      {"three pairs changed to normalized",
       {"X1", "X2", "X3"},
       {"X1", "X2", "X3"},
       "Normalized",
       "Numerical",
       0.3,
       "",
       0,
       0,
       "Changed correlation between X2 and X3 to normalized correlation value 0.3",
       "X1-X2 NORMALIZED 0.3; X1-X3 NORMALIZED 0.3; X2-X3 NORMALIZED 0.3"},
      {"abbreviated type",
       {},
       {"X1", "X2"},
       "norm",
       "Numerical",
       -0.4,
       "",
       0,
       0,
       "Created normalized correlation between X1 and X2 with value -0.4",
       "X1-X2 NORMALIZED -0.4"},
      {"one variable removes all",
       {"X1", "X2", "X3"},
       {"X1"},
       "None",
       "",
       0.0,
       "",
       0,
       0,
       "Removed correlation between X1 and X2 Removed correlation between X1 and X3",
       "X2-X3 BASIC 0.2"},
      {"one variable cannot be correlated",
       {},
       {"X1"},
       "Basic",
       "Numerical",
       0.5,
       "",
       1,
       0,
       "* Cannot correlate only one variable.",
       ""},
      {"a pair not correlated, removed", {}, {"X1", "X2"}, "None", "", 0.0, "", 0, 0, "", ""},
      {"a name given twice",
       {},
       {"X1", "X1", "X2"},
       "Basic",
       "Numerical",
       0.1,
       "",
       0,
       0,
       "Created basic correlation between X1 and X2 with value 0.1",
       "X1-X2 BASIC 0.1"},
      {"a constant rejected, the rest treated",
       {},
       {"X1", "C", "X2"},
       "Basic",
       "Numerical",
       0.5,
       "",
       1,
       0,
       "* C is not a 1-dim distribution. C has not been assigned the correlation: 0.5",
       "X1-X2 BASIC 0.5"},
      {"a missing name rejected",
       {},
       {"X1", "NOSUCH"},
       "Basic",
       "Numerical",
       0.5,
       "",
       1,
       0,
       "* NOSUCH does not exist. NOSUCH has not been assigned the correlation: 0.5 * Cannot correlate only "
       "one "
       "variable.",
       ""},
      {"a reference",
       {},
       {"X1", "X2"},
       "Basic",
       "Variable",
       0.0,
       "C",
       0,
       0,
       "Created basic correlation between X1 and X2 with value C",
       "X1-X2 BASIC C"},
      {"a reference that names nothing",
       {},
       {"X1", "X2"},
       "Basic",
       "Variable",
       0.0,
       "NOSUCH",
       1,
       1,
       "** NOSUCH is not a valid correlation value",
       ""},
      {"a value above 1 refused",
       {"X1", "X2", "X3"},
       {"X1", "X2"},
       "Basic",
       "Numerical",
       1.5,
       "",
       1,
       1,
       "** The correlation value 1.5 is not between -1 and 1. No correlation has been changed.",
       kThree},
      {"a value of -1 refused",
       {},
       {"X1", "X2"},
       "Normalized",
       "Numerical",
       -1.0,
       "",
       1,
       1,
       "is not between -1 and 1.",
       ""},
      // With X1-X2 and X1-X3 at 0.2, X2-X3 at -0.99 leaves the matrix with a
      // negative eigenvalue: det = 1 + 2(0.2)(0.2)(-0.99) - 0.2^2 - 0.2^2 - 0.99^2 = -0.1393.
      {"a matrix not positive definite refused",
       {"X1", "X2", "X3"},
       {"X2", "X3"},
       "Basic",
       "Numerical",
       -0.99,
       "",
       1,
       1,
       "** The correlation matrix would not be positive definite. No correlation has been changed.",
       kThree},
      // Three new pairs of -0.6: the matrix's smallest eigenvalue is 1 - 2(0.6) < 0.
      {"created pairs removed again",
       {},
       {"X1", "X2", "X3"},
       "Normalized",
       "Numerical",
       -0.6,
       "",
       1,
       1,
       "would not be positive definite",
       ""},
      {"nothing chosen", {}, {}, "Basic", "Numerical", 0.5, "", 1, 1, "** No variables are selected", ""},
      {"a type no alternative names", {}, {"X1", "X2"}, "Linear", "Numerical", 0.5, "", 1, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one model, so each starts from an empty table and then builds its own state.
    // The buffer is emptied after that, or messages of the preparation would count as the
    // action's.
    removeAll();
    ASSERT_EQ(correlations(), "");
    if (!c.before.empty()) correlate(c.before, "BASIC", 0.2);
    fresh();
    // With no names the item is left unset rather than set to an empty list; this is the "nothing
    // chosen" case.
    if (!c.names.empty()) putNames("Name", c.names);
    putText("Type", c.type);
    // Only the exact text "Basic" selects the basic items. The other types, "norm", "None" and
    // "Linear" among them, fill the normalized ones.
    const bool basic = std::string_view(c.type) == "Basic";
    putText(basic ? "TypeB" : "TypeN", c.how);
    // A row whose how is empty, as for "None", puts neither a number nor a reference.
    if (std::string_view(c.how) == "Numerical") putDouble(basic ? "BasVal" : "NorVal", c.value);
    if (std::string_view(c.how) == "Variable") putText(basic ? "VarB" : "VarN", c.reference);
    EXPECT_EQ(call(CBASCO, "Ass+Cor+Acc"), c.status) << messages();
    EXPECT_EQ(newTry(), c.tries);
    if (*c.message != '\0') {
      EXPECT_TRUE(shown(c.message)) << words();
    } else {
      // An empty message is a demand of its own: the action must show no words at all.
      EXPECT_EQ(words(), "");
    }
    EXPECT_EQ(correlations(), c.after);
  }
}

TEST_F(CorrelationTest, RemovesMoreThanTwentyCorrelationsOfOneVariable) {
  std::vector<std::string> names = {"X1"};
  for (int k = 0; k < 24; ++k) {
    names.push_back("Y" + std::to_string(k));
    modeltest::makeNormal(names.back(), 0.0, 1.0);
    // Each Y is tied to X1 alone, and the small value keeps the matrix positive definite: with 24
    // partners the smallest eigenvalue is 1 - 0.01 * sqrt(24), about 0.95.
    correlate({"X1", names.back()}, "BASIC", 0.01);
  }
  fresh();
  // X1 is the only name given, so its partners have to be found from the stored correlations.
  putNames("Name", {"X1"});
  putText("Type", "None");
  EXPECT_EQ(call(CBASCO, "Ass+Cor+Acc"), 0);
  EXPECT_EQ(count(g_correl), 0);
  int removed = 0;
  // Each matching line adds 1, so the total shows that every one of the 24 removals was reported
  // separately.
  for (const std::string& line : lines())
    removed += line.find("Removed correlation between X1 and Y") != std::string::npos;
  EXPECT_EQ(removed, 24);
}

TEST_F(CorrelationTest, UpdateAndIllegalActions) {
  putNames("Name", {"X1"});
  EXPECT_EQ(call(CBASCO, "Ass+Cor+Upd"), 0);
  // The update is expected to clear the choice of variables put above.
  EXPECT_EQ(getText("Name"), "<undefined>");
  // A longer action text that ends in "Upd" is served as an update too.
  EXPECT_EQ(call(CBASCO, "Ass+Cor+Update+Upd"), 0);
  fresh();
  EXPECT_EQ(call(CBASCO, "Ass+Cor+Bad"), 1);
  EXPECT_EQ(words(), "***** Callback to S/R CBASCO is illegal. Action code: Ass+Cor+Bad");
}

}  // namespace
}  // namespace kestra::assigntest

namespace kestra::assigntest {
namespace {

// G is rejected for the basic type, which leaves X1 alone and so brings the second message about a
// single variable. The same pair is then accepted as normalized, which shows that the type was the
// obstacle and not G itself.
TEST_F(CorrelationTest, GeneratedVariablesTakeOnlyNormalizedCorrelations) {
  int ierr = 0;
  PICRGV("G", "generated", "X2", ierr);
  ASSERT_EQ(ierr, 0);
  putNames("Name", {"X1", "G"});
  putText("Type", "Basic");
  putText("TypeB", "Numerical");
  putDouble("BasVal", 0.5);
  EXPECT_EQ(call(CBASCO, "Ass+Cor+Acc"), 1);
  EXPECT_EQ(words(),
            "* G: Correlation type BASIC is not permitted with generated distributions. G has not been "
            "assigned the "
            "correlation: 0.5 * Cannot correlate only one variable.");
  EXPECT_EQ(correlations(), "");
  fresh();
  putNames("Name", {"X1", "G"});
  putText("Type", "Normalized");
  putText("TypeN", "Numerical");
  putDouble("NorVal", 0.5);
  EXPECT_EQ(call(CBASCO, "Ass+Cor+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Created normalized correlation between X1 and G with value 0.5");
  EXPECT_EQ(correlations(), "X1-G NORMALIZED 0.5");
}

}  // namespace
}  // namespace kestra::assigntest
