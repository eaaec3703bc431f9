// The dialogs "Extreme Value", "Optimisation Bounds", "Measured Value" and
// "Conditioning" with their record routines, each read back through the
// query that the analysis and the reports use.
#include <cstdio>

#include "analysis/setup/methods/search_intervals.hpp"
#include "app/commands/assign/assign_studies.hpp"
#include "app/commands/assign/tests/assign_fixture.hpp"
#include "database/records/record_access.hpp"
#include "model/assignments/assignments.hpp"
#include "model/events.hpp"
#include "model/settings_queries.hpp"
#include "app/object_reports/event_report.hpp"

namespace kestra::assigntest {
namespace {

// Gives the record dialogs a small model: two normal variables, A and B, and X, a function
// variable with three coordinates. The static helpers read an assignment back through its query
// and fold status and result into one string or vector, so a table row can state the expected
// outcome as a literal. A failed query appears as its status in angle brackets.
class RecordDialogsTest : public AssignTest {
 protected:
  void SetUp() override {
    AssignTest::SetUp();
    modeltest::makeFunction("Triple", 3, 1);
    modeltest::makeNormal("A", 0.0, 1.0);
    modeltest::makeNormal("B", 0.0, 1.0);
    int ierr = 0;
    // X gets dimension 3 from the function Triple with A as its argument. The measured-value tests
    // need it for coordinates such as X-2 and for the refusal of coordinate 4.
    PICRFV("X", "three", "Triple", 3, std::vector<std::string>{"A"}, std::vector<int>{-1},
           std::vector<double>{0.0}, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // The sign carries the kind: 50 is a maximum of 50 occurrences, -10 a minimum of 10, and 0 means
  // that no extreme type is assigned.
  static std::string extreme(std::string_view name) {
    int n = 0;
    int st = 0;
    PIGEEV(name, n, st);
    return st == 0 ? std::to_string(n) : "<" + std::to_string(st) + ">";
  }
  // "space lower upper" as PIGEOB gives them ("-" for a bound switched off).
  static std::string bounds(std::string_view name) {
    int space = 0;
    bool lowerOn = false;
    bool upperOn = false;
    double lower = 0.0;
    double upper = 0.0;
    int st = 0;
    PIGEOB(0, name, space, lowerOn, lower, upperOn, upper, st);
    if (st != 0) return "<" + std::to_string(st) + ">";
    char buf[80];
    // The strings made by std::to_string live until the end of this call, so their c_str()
    // pointers are valid while snprintf copies them. Six decimals are printed, hence "-1.000000"
    // in the expected rows.
    std::snprintf(buf, sizeof buf, "%d %s %s", space, lowerOn ? std::to_string(lower).c_str() : "-",
                  upperOn ? std::to_string(upper).c_str() : "-");
    return buf;
  }
  // Goes past the query to the record itself: the variable's SIN field gives the SEARVAR record,
  // whose DBL array holds four numbers. They run lower model space, lower u-space, upper model
  // space, upper u-space, so the variable must already have such a record.
  static std::vector<double> storedBounds(std::string_view name) {
    ModelField sin{"VARIABLE.SIN"};
    ModelField dbl{"SEARVAR.DBL"};
    const int s = pdGetInt(sin, recordOf("VARIABLE", name));
    std::vector<double> v(4, 0.0);
    int nd = 4;
    DSXDA1(JGET, dbl.tab(), s, dbl.fld(), v, nd);
    return v;
  }
};

TEST_F(RecordDialogsTest, ExtremeValueTable) {
  struct Row {
    const char* what;
    int before;
    const char* choice;
    int n;
    int status;
    const char* message;
    const char* after;
  };
  // Each row sets its own earlier assignment, so the rows do not depend on their order. A maximum
  // of 1 must be stored as 1 and not be taken for none, and removing a missing assignment succeeds
  // with the same message as a real removal.
  const std::vector<Row> rows = {
      {"maximum", 0, "Max of n", 50, 0, "Assigned extreme type: Max of 50 independent occurrences to A.",
       "50"},
      {"minimum", 0, "Min of n", 10, 0, "Assigned extreme type: Min of 10 independent occurrences to A.",
       "-10"},
      {"maximum of one", -10, "Max of n", 1, 0,
       "Assigned extreme type: Max of 1 independent occurrences to A.", "1"},
      {"none removes", 7, "None", 0, 0, "Deleted extreme type assignment for A.", "0"},
      {"none without one", 0, "None", 0, 0, "Deleted extreme type assignment for A.", "0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    int st = 0;
    PIASEV("A", r.before, st);
    // Drops what the direct assignment above may have reported, so that words() holds only the
    // callback's output.
    fresh();
    putText("VarName", "A");
    putText("MaxMin", r.choice);
    // Both number items get the same n, so the sign of the stored value has to come from the
    // choice in MaxMin.
    putInt("MaxVal", r.n);
    putInt("MinVal", r.n);
    EXPECT_EQ(call(CBASEX, "Ass+Exv+Acc"), r.status);
    EXPECT_EQ(words(), r.message);
    EXPECT_EQ(extreme("A"), r.after);
  }
}

TEST_F(RecordDialogsTest, ExtremeValueUpdate) {
  struct Row {
    int stored;
    const char* choice;
    const char* maxVal;
    const char* minVal;
  };
  // A stored -10 must be shown as 10 under MinVal. The item that does not belong to the choice has
  // to stay undefined, not show 0.
  const std::vector<Row> rows = {{-10, "Min of n", "<undefined>", "10"},
                                 {50, "Max of n", "50", "<undefined>"},
                                 {0, "None", "<undefined>", "<undefined>"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    int st = 0;
    PIASEV("A", r.stored, st);
    fresh();
    putText("VarName", "A");
    EXPECT_EQ(call(CBASEX, "Ass+Exv+Upd"), 0);
    EXPECT_EQ(getText("MaxMin"), r.choice);
    // The item is asked first whether it is undefined, and is read as an integer only when it
    // holds a value.
    EXPECT_EQ(XSINQR("UND", "MaxVal") != 0 ? "<undefined>" : std::to_string(getInt("MaxVal")), r.maxVal);
    EXPECT_EQ(XSINQR("UND", "MinVal") != 0 ? "<undefined>" : std::to_string(getInt("MinVal")), r.minVal);
  }
  // A name typed in line mode that names no variable.
  // The query reports at severity 2, the store at the message module's
  // default.
  const std::vector<std::pair<const char*, const char*>> refusals = {
      {"Ass+Exv+Upd", "** Variable NOSUCH does not exist"},
      {"Ass+Exv+Acc", "Variable NOSUCH does not exist"}};
  for (const auto& [action, message] : refusals) {
    fresh();
    putText("VarName", "NOSUCH");
    putText("MaxMin", "None");
    EXPECT_EQ(call(CBASEX, action), 1);
    EXPECT_EQ(words(), message);
  }
}

TEST_F(RecordDialogsTest, OptimisationBoundsTable) {
  struct Row {
    const char* what;
    const char* space;
    const char* lowOn;
    double lower;
    const char* uppOn;
    double upper;
    int status;
    const char* message;
    const char* after;
  };
  // The rows build on one another. The reversed pair 4.0 and 1.0 is refused and must leave the
  // u-space bounds of the row before, including the space number 2. Switching both bounds off
  // keeps the space at 2 as well.
  const std::vector<Row> rows = {
      {"model space", "Model Space", "On", -1.0, "On", 2.5, 0,
       "Assigned optimisation bounds to A: Lower: -1.0. Upper: 2.5.", "1 -1.000000 2.500000"},
      {"u-space over model space", "U-Space", "On", -3.0, "Off", 9.0, 0,
       "Assigned u-space optimisation bounds to A: Lower: -3.0. Upper: None.", "2 -3.000000 -"},
      {"bounds reversed refused", "Model Space", "On", 4.0, "On", 1.0, 1,
       "** The lower bound 4.0 lies above the upper bound 1.0. The optimisation bounds have not been "
       "changed.",
       "2 -3.000000 -"},
      {"both off", "U-Space", "Off", 0.0, "Off", 0.0, 0, "No optimisation bounds assigned to variable A.",
       "2 - -"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    putText("VarName", "A");
    putText("Type", r.space);
    putText("LowOn", r.lowOn);
    putDouble("Lower", r.lower);
    putText("UppOn", r.uppOn);
    // The u-space row passes 9.0 with the upper bound off. The number must not reach the message
    // or the record.
    putDouble("Upper", r.upper);
    EXPECT_EQ(call(CBASOB, "Ass+SIn+Acc"), r.status);
    EXPECT_EQ(words(), r.message);
    EXPECT_EQ(bounds("A"), r.after);
  }
  // Both spaces' bounds stay in the record; switched off, a bound keeps its
  // value.
  EXPECT_EQ(storedBounds("A"), (std::vector<double>{-1.0, -3.0, 2.5, 0.0}));
}

TEST_F(RecordDialogsTest, OptimisationBoundsUpdate) {
  putText("VarName", "B");
  // B has no bounds yet, so the dialog must fall back to model space with both bounds off and no
  // number shown.
  EXPECT_EQ(call(CBASOB, "Ass+SIn+Nam+Upd"), 0);
  EXPECT_EQ(getText("Type"), "Model Space");
  EXPECT_EQ(getText("LowOn"), "Off");
  EXPECT_EQ(getText("Lower"), "<undefined>");
  EXPECT_EQ(getText("UppOn"), "Off");
  // The variables are still A, B and X: showing the dialog must not add a record.
  EXPECT_EQ(count(g_variable), 3);
  int st = 0;
  // Space 2 is u-space. VarName still holds B from above, so the next update shows this
  // assignment.
  PIASOB("B", 2, false, 0.0, true, 1.5, st);
  EXPECT_EQ(call(CBASOB, "Ass+SIn+Upd"), 0);
  EXPECT_EQ(getText("Type"), "U-Space");
  EXPECT_EQ(getText("LowOn"), "Off");
  EXPECT_EQ(getText("UppOn"), "On");
  EXPECT_EQ(getDouble("Upper"), 1.5);
  fresh();
  putText("VarName", "NOSUCH");
  // The other items are filled with valid choices, which leaves the unknown name as the reason for
  // the refusal.
  putText("Type", "Model Space");
  putText("LowOn", "Off");
  putText("UppOn", "Off");
  EXPECT_EQ(call(CBASOB, "Ass+SIn+Acc"), 1);
  EXPECT_EQ(words(), "** There is no variable named NOSUCH Cannot assign this search interval to: NOSUCH");
}

// Adds events to the variables of the base fixture: two single events, E on A and F on B, and the
// union U of both. The union exists to be refused, since a measurement variable belongs to a
// single event.
class MeasuredValueTest : public RecordDialogsTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first because the events refer to A and B. The union in turn
    // needs E and F to exist.
    RecordDialogsTest::SetUp();
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", "E", "limit state", "A", -1, 0.0, "<", " ", -1, 1.0, none, ierr);
    ASSERT_EQ(ierr, 0);
    PDCREV("SINGLE", "F", "limit state", "B", -1, 0.0, "<", " ", -1, 1.0, none, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<std::string> subs = {"E", "F"};
    PDCREV("UNION", "U", "either", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // The name comes back in a 12-character blank-padded field and is trimmed. Coordinate -1 stands
  // for the whole variable, as in "B -1", and a query that finds no assignment gives "<2>".
  static std::string measured(std::string_view event) {
    std::string name(12, ' ');
    int coord = 0;
    int st = 0;
    PIGEMV(event, name, coord, st);
    return st == 0 ? std::string(trimmed(name)) + " " + std::to_string(coord)
                   : "<" + std::to_string(st) + ">";
  }
};

TEST_F(MeasuredValueTest, AcceptTable) {
  struct Row {
    const char* what;
    const char* choice;
    const char* variable;
    int status;
    const char* message;
    const char* after;
    int values;  // VALUE records added since the start
  };
  // The rows run in sequence on event E. Replacing X-2 by B must reuse the VALUE record, so the
  // count stays at 1, and a name that cannot be read leaves B in place. Removal brings the count
  // back to 0.
  const std::vector<Row> rows = {
      {"none without one", "None", "", 0, "Event E now has no measurement variable assignment", "<2>", 0},
      {"a coordinate", "Select", "X-2", 0, "Assigned coordinate 2 of X as measurement variable for event E",
       "X 2", 1},
      {"a whole variable rewrites the record", "Select", "B", 0,
       "Assigned B as measurement variable for event E", "B -1", 1},
      {"a name that is nothing", "Select", "NOSUCH", 1, "** Cannot interpret measurement variable: NOSUCH",
       "B -1", 1},
      {"none removes it", "None", "", 0, "Event E now has no measurement variable assignment", "<2>", 0},
  };
  // Counted after the set-up, so VALUE records that the events themselves may own do not enter the
  // comparison.
  const int start = count(g_value);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    putText("EveName", "E");
    putText("MsvSel", r.choice);
    putText("Mesvar", *r.variable ? r.variable : " ");
    EXPECT_EQ(call(CBASMV, "Ass+Msv+Acc"), r.status);
    EXPECT_EQ(words(), r.message);
    EXPECT_EQ(measured("E"), r.after);
    EXPECT_EQ(count(g_value) - start, r.values);
  }
}

TEST_F(MeasuredValueTest, UpdateAndRefusals) {
  putText("EveName", "E");
  EXPECT_EQ(call(CBASMV, "Ass+Msv+Eve+Upd"), 0);
  EXPECT_EQ(getText("MsvSel"), "None");
  int st = 0;
  PIASMV("ASSIGN", "E", "X", 3, st);
  EXPECT_EQ(call(CBASMV, "Ass+Msv+Upd"), 0);
  EXPECT_EQ(getText("MsvSel"), "Select");
  EXPECT_EQ(getText("Mesvar"), "X-3");
  // Coordinate 4 of a three-dimensional variable.
  fresh();
  // The refused coordinate must leave the earlier one standing, which the read-back "X 3"
  // confirms.
  PIASMV("ASSIGN", "E", "X", 4, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(words(), "Variable X is not of dimension 4");
  EXPECT_EQ(measured("E"), "X 3");
  // A union event named in line mode.
  fresh();
  putText("EveName", "U");
  EXPECT_EQ(call(CBASMV, "Ass+Msv+Upd"), 1);
  EXPECT_EQ(words(), "** U is not a single event");
  fresh();
  putText("EveName", "U");
  putText("MsvSel", "None");
  EXPECT_EQ(call(CBASMV, "Ass+Msv+Acc"), 1);
  EXPECT_EQ(words(), "U is not a single event");
  fresh();
  EXPECT_EQ(call(CBASMV, "Ass+Msv+Bad"), 1);
  EXPECT_EQ(words(), "***** Callback to S/R CBASMV is illegal. Action code: Ass+Msv+Bad");
}

TEST_F(RecordDialogsTest, ConditioningTable) {
  int ierr = 0;
  PICRGV("G", "generated", "A", ierr);
  ASSERT_EQ(ierr, 0);
  // C is made only for the row with three names; A and B come from the fixture.
  modeltest::makeNormal("C", 0.0, 1.0);
  struct Row {
    const char* what;
    std::vector<std::string> names;
    const char* message;
    std::vector<std::string> after;
  };
  // The rows follow one another on G. After three names, the single A checks that the shorter list
  // replaces the longer one entirely instead of overwriting just its first entry.
  const std::vector<Row> rows = {
      {"a repeat stored once", {"A", "B", "A"}, "2 conditioning variables assigned to G: A, B.", {"A", "B"}},
      {"three", {"A", "B", "C"}, "3 conditioning variables assigned to G: A, B, C.", {"A", "B", "C"}},
      {"the old tail goes", {"A"}, "1 conditioning variable assigned to G: A.", {"A"}},
      {"a missing name ignored",
       {"NOSUCH", "B"},
       "** Variable NOSUCH does not exist. Assignment ignored. 1 conditioning variable assigned to G: B.",
       {"B"}},
      {"nothing selected", {}, "** No variables are selected No conditioning variables assigned to G:.", {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    fresh();
    putText("Name", "G");
    if (!r.names.empty()) putNames("Cond", r.names);
    // The status is 0 for each row, even when a name is ignored or nothing is selected, so the
    // message and the list carry the outcome.
    EXPECT_EQ(call(CBASCN, "Ass+Con+Acc"), 0);
    EXPECT_EQ(words(), r.message);
    // Clearing the dialog before the update makes sure that the names shown come from the record
    // and not from what was typed.
    fresh();
    putText("Name", "G");
    EXPECT_EQ(call(CBASCN, "Ass+Con+Upd"), 0);
    // An empty list leaves the item undefined, so it is checked as text instead of being read as
    // names.
    if (r.after.empty())
      EXPECT_EQ(getText("Cond"), "<undefined>");
    else
      EXPECT_EQ(getNames("Cond"), r.after);
  }
  // A distribution variable cannot be conditioned.
  fresh();
  putText("Name", "A");
  // Showing the dialog for A reports the problem but returns 0; accepting the same variable
  // further down returns 1.
  EXPECT_EQ(call(CBASCN, "Ass+Con+Upd"), 0);
  EXPECT_EQ(words(), "** A cannot be assigned conditioning variable");
  EXPECT_EQ(getText("Cond"), "<undefined>");
  fresh();
  putText("Name", "A");
  putNames("Cond", {"B"});
  EXPECT_EQ(call(CBASCN, "Ass+Con+Acc"), 1);
  EXPECT_EQ(words(), "** A cannot be assigned conditioning variables");
}

// The dialog opening in line mode updates before the user has named the
// object: nothing to show, and the dialog goes on.
TEST_F(RecordDialogsTest, OpeningUpdateBeforeAnObjectIsChosen) {
  // Each callback is paired with its own update action and called directly. The status must be 0
  // and no word may be issued, since a nonzero status or a message would disturb a command line
  // that names the object next.
  const std::vector<std::pair<void (*)(std::string_view, int&), const char*>> dialogs = {
      {CBASEX, "Ass+Exv+Upd"},     {CBASOB, "Ass+SIn+Upd"},     {CBASMV, "Ass+Msv+Upd"},
      {CBASCN, "Ass+Con+Upd"},     {CBASSI, "Ass+Sim+Den+Upd"}, {CBASSL, "Ass+SLI+Upd"},
      {CBASTD, "Ass+CPr+Tmd+Upd"}, {CBASRR, "Ass+DPr+RRu+Upd"}};
  for (const auto& [callback, action] : dialogs) {
    SCOPED_TRACE(action);
    fresh();
    EXPECT_EQ(call(callback, action), 0);
    EXPECT_EQ(words(), "");
  }
}

}  // namespace
}  // namespace kestra::assigntest
