// The dialog "Starting Point" (CBASSP with its sides CBASVS and CBASES) and
// the starting points it stores, read back as the analysis reads them.
#include <algorithm>
#include <cstdio>

#include "app/commands/assign/tests/assign_fixture.hpp"
#include "model/events.hpp"
#include "model/variables/starting_points.hpp"

namespace kestra::assigntest {
namespace {

// Every test starts with X of three coordinates and G of two arguments, but without an event. The
// two readers turn a stored point into a short text, so a table row can state a whole point: flags
// 1, 0, 1 with values 1.5, 0, 2 read "1:1.5 0 1:2", where 0 marks a coordinate left at Default.
class StartingPointTest : public AssignTest {
 protected:
  void SetUp() override {
    AssignTest::SetUp();
    // X is a three-dimensional function variable of A; G = Sum(A, Y).
    modeltest::makeFunction("Triple", 3, 1);
    // Sum gives one value from two arguments, so an event on G has two starting point coordinates,
    // A and then Y.
    modeltest::makeFunction("Sum", 1, 2);
    modeltest::makeNormal("A", 0.0, 1.0);
    modeltest::makeNormal("Y", 0.0, 1.0);
    int ierr = 0;
    PICRFV("X", "three", "Triple", 3, std::vector<std::string>{"A"}, std::vector<int>{-1},
           std::vector<double>{0.0}, ierr);
    ASSERT_EQ(ierr, 0);
    PICRFV("G", "sum", "Sum", 1, std::vector<std::string>{"A", "Y"}, std::vector<int>{-1, -1},
           std::vector<double>{0.0, 0.0}, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // Made only by the tests that need it, because the dialog opens differently while the model has
  // no event. E is the limit state G < 0.
  void makeEvent() {
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", "E", "limit state", "G", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // The variable's starting point as the analysis reads it: "flag:value"
  // per coordinate, "none" without one.
  static std::string variablePoint(std::string_view name) {
    bool found = false;
    int dim = 0;
    // The buffers hold ten coordinates, enough for X. The -7 makes a flag that PIGEVS did not
    // write visible in the text.
    std::vector<int> flags(10, -7);
    std::vector<double> values(10, -7.0);
    int st = 0;
    PIGEVS(recordOf("VARIABLE", name), found, dim, flags, values, st);
    if (!found) return "none";
    std::string out;
    for (int i = 0; i < dim; ++i) {
      out += (i ? " " : "") + std::to_string(flags[static_cast<std::size_t>(i)]);
      if (flags[static_cast<std::size_t>(i)] == 1) {
        char buf[32];
        // %g drops trailing zeros, so a stored 2.0 reads "2" here although the dialog shows it as
        // "2.0".
        std::snprintf(buf, sizeof buf, ":%g", values[static_cast<std::size_t>(i)]);
        out += buf;
      }
    }
    return out;
  }
  static std::string eventPoint() {
    int nvar = 0;
    int ncoord = 0;
    std::vector<int> vars(10);
    std::vector<int> dims(10);
    std::vector<int> flags(10, -7);
    std::vector<double> values(10, -7.0);
    int st = 0;
    // The coordinates of the event's variables come in one row, in the order of the variables: 0.5
    // for A and Default for Y read "1:0.5 0".
    PIGESP("E", nvar, vars, dims, ncoord, flags, values, st);
    std::string out;
    for (int i = 0; i < ncoord; ++i) {
      out += (i ? " " : "") + std::to_string(flags[static_cast<std::size_t>(i)]);
      if (flags[static_cast<std::size_t>(i)] == 1) {
        char buf[32];
        std::snprintf(buf, sizeof buf, ":%g", values[static_cast<std::size_t>(i)]);
        out += buf;
      }
    }
    return out;
  }
};

struct AcceptCase {
  const char* what;
  std::vector<std::string> texts;
  int status;
  // Compared with newTry() and kept apart from the status: too few texts end with status 1 but 0
  // here, while an unreadable text gives 1 for both.
  int tries;
  const char* message;
  const char* point;  // X's point afterwards
};

TEST_F(StartingPointTest, VariableAcceptTable) {
  // The refused rows all expect "1:7 0 0", the point stored before the call: one bad text must
  // leave the whole point alone, even when the texts before it were valid numbers.
  const std::vector<AcceptCase> cases = {
      {"numbers and an abbreviated Default",
       {"1.5", "def", "2"},
       0,
       0,
       "Assigned FORM/SORM starting point to variable X",
       "1:1.5 0 1:2"},
      {"Default in any case, blanks around",
       {" DEFAULT", "-3e-1 ", "d"},
       0,
       0,
       "Assigned FORM/SORM starting point to variable X",
       "0 1:-0.3 0"},
      {"a text neither number nor Default",
       {"1", "abc", "2"},
       1,
       1,
       "Cannot understand specification: abc of starting point coordinate for X. Starting point has not been "
       "changed.",
       "1:7 0 0"},
      {"a blank text", {"1", " ", "2"}, 1, 1, "Cannot understand specification:", "1:7 0 0"},
      {"fewer texts than coordinates",
       {"1", "2"},
       1,
       0,
       "The number of coordinates in the starting point has been changed. The specified starting point is "
       "not "
       "valid.",
       "1:7 0 0"},
      {"no texts", {}, 1, 1, "No start points are selected", "1:7 0 0"},
  };
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the stored point 7, Default, Default.
    int st = 0;
    // Stored through the record routine and not the dialog, so a refused accept can be told from
    // one that stored part of its texts.
    PIASVS("X", std::vector<int>{1, 0, 0}, std::vector<double>{7.0, 0.0, 0.0}, st);
    ASSERT_EQ(st, 0);
    fresh();
    putText("EvVar", "Variable");
    putText("Variab", "X");
    // Without texts the item is left undefined, which gives its own message and not the one about
    // a changed number of coordinates.
    if (!c.texts.empty()) putNames("VPoint", c.texts);
    EXPECT_EQ(call(CBASSP, "Ass+StP+Acc"), c.status);
    EXPECT_EQ(newTry(), c.tries);
    EXPECT_TRUE(shown(c.message)) << words();
    EXPECT_EQ(variablePoint("X"), c.point);
  }
}

TEST_F(StartingPointTest, OpeningWithoutEvents) {
  putText("Variab", "X");
  EXPECT_EQ(call(CBASSP, "Ass+StP+Upd"), 0) << messages();
  EXPECT_EQ(getText("EvVar"), "Variable");
  EXPECT_EQ(validation("EvBut"), 1);
  // X has no stored point yet, and the dialog still shows one Default for each of its three
  // coordinates.
  EXPECT_EQ(getNames("VPoint"), (std::vector<std::string>{"Default", "Default", "Default"}));
  // An Event action does nothing while there is no event.
  fresh();
  EXPECT_EQ(call(CBASSP, "Ass+StP+Eve+Upd"), 0);
  EXPECT_EQ(getText("Point"), "<1>");
}

TEST_F(StartingPointTest, OpeningWithAnEventFillsBothSides) {
  makeEvent();
  int st = 0;
  // A mixed point shows that numbers and Default keep their places when the dialog opens.
  PIASVS("X", std::vector<int>{1, 0, 1}, std::vector<double>{1.5, 0.0, 2.0}, st);
  putText("EvVar", "Event");
  putText("Variab", "X");
  putText("Event", "E");
  EXPECT_EQ(call(CBASSP, "Ass+StP+Upd"), 0) << messages();
  EXPECT_EQ(getText("EvVar"), "Event");
  EXPECT_EQ(validation("EvBut"), -1);
  EXPECT_EQ(getNames("VPoint"), (std::vector<std::string>{"1.5", "Default", "2.0"}));
  // The event has no point of its own, so its side shows Default for A and Y, whatever is stored
  // for X.
  EXPECT_EQ(getNames("Point"), (std::vector<std::string>{"Default", "Default"}));
  // The Fil actions replace the coordinate texts with their labels: variable names on the event
  // side, the name with a running number for a variable of several coordinates.
  EXPECT_EQ(call(CBASSP, "Ass+StP+Eve+StP+Fil"), 0);
  EXPECT_EQ(getNames("Point"), (std::vector<std::string>{"A", "Y"}));
  EXPECT_EQ(call(CBASSP, "Ass+StP+Var+StP+Fil"), 0);
  EXPECT_EQ(getNames("VPoint"), (std::vector<std::string>{"X-1", "X-2", "X-3"}));
  // A one-dimensional variable's only label is its name.
  putText("Variab", "A");
  EXPECT_EQ(call(CBASSP, "Ass+StP+Var+StP+Fil"), 0);
  EXPECT_EQ(getNames("VPoint"), (std::vector<std::string>{"A"}));
}

TEST_F(StartingPointTest, EventAccept) {
  makeEvent();
  putText("EvVar", "Event");
  putText("Event", "E");
  putNames("Point", {"0.5", "Default"});
  EXPECT_EQ(call(CBASSP, "Ass+StP+Acc"), 0) << messages();
  EXPECT_EQ(words(), "Assigned FORM/SORM starting point to the event E");
  EXPECT_EQ(eventPoint(), "1:0.5 0");
  fresh();
  putText("EvVar", "Event");
  putText("Event", "E");
  // The second text belongs to Y, the event's second variable, so the message has to name Y and
  // not the event.
  putNames("Point", {"0.5", "x"});
  EXPECT_EQ(call(CBASSP, "Ass+StP+Acc"), 1);
  EXPECT_TRUE(shown("Cannot understand specification: x of starting point coordinate for Y.")) << words();
}

TEST_F(StartingPointTest, ActionTexts) {
  struct Row {
    const char* action;
    int status;
    const char* message;
  };
  // A text shorter than 11 characters names no side (its 9th to 11th
  // characters are not read).
  const std::vector<Row> rows = {
      {"Ass+StP", 1, "***** CBASSP: Unknown text: Ass+StP"},
      {"Ass+StP+Va", 1, "***** CBASSP: Unknown text: Ass+StP+Va"},
      {"Ass+StP+Var+Bad", 1, "***** Callback to S/R CBASVS is illegal. Action code: Ass+StP+Var+Bad"},
      {"", 1, "***** CBASSP: Unknown text:"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.action);
    fresh();
    EXPECT_EQ(call(CBASSP, r.action), r.status);
    EXPECT_EQ(words(), r.message);
  }
}

TEST_F(StartingPointTest, MoreCoordinatesThanTheFirstRoom) {
  // A variable of one coordinate more than the dialog's first room is shown
  // whole and stored whole.
  constexpr int kWide = kStartPointRoom + 1;
  modeltest::makeFunction("Wide", kWide, 1);
  int ierr = 0;
  PICRFV("W", "wide", "Wide", kWide, std::vector<std::string>{"A"}, std::vector<int>{-1},
         std::vector<double>{0.0}, ierr);
  ASSERT_EQ(ierr, 0);
  putText("Variab", "W");
  EXPECT_EQ(call(CBASSP, "Ass+StP+Var+Upd"), 0) << messages();
  int n = 0;
  int longest = 0;
  int st = 0;
  // Only the number of texts is asked for; a list cut at the first room would give
  // kStartPointRoom, one less than kWide.
  XSGNVL("VPoint", n, longest, st);
  EXPECT_EQ(n, kWide);
  fresh();
  putText("EvVar", "Variable");
  putText("Variab", "W");
  std::vector<std::string> typed(kWide, "Default");
  // The only number stands in the last coordinate, the one beyond the first room, so a point
  // stored short would lose it.
  typed.back() = "2.5";
  putNames("VPoint", typed);
  EXPECT_EQ(call(CBASSP, "Ass+StP+Acc"), 0) << words();
  bool found = false;
  int dim = 0;
  // Read with buffers of kWide, since those of variablePoint hold only ten coordinates.
  std::vector<int> flags(kWide, -7);
  std::vector<double> values(kWide, -7.0);
  PIGEVS(recordOf("VARIABLE", "W"), found, dim, flags, values, st);
  EXPECT_TRUE(found);
  EXPECT_EQ(dim, kWide);
  EXPECT_EQ(flags.back(), 1);
  EXPECT_EQ(values.back(), 2.5);
  // Exactly one coordinate is specified, so the 2.5 has not spread to those typed as Default.
  EXPECT_EQ(std::count(flags.begin(), flags.end(), 1), 1);
}

}  // namespace
}  // namespace kestra::assigntest
