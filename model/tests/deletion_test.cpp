// Deletion and renaming: the cascades of a variable, an event, a function and
// a result, the repair of what referred to them with the notification lines,
// the queue of variables that became undefined, and renaming with the
// settings and names that follow the new name.
#include "model/deletion.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/settings/settings_arrays.hpp"
#include "model/variables/coordinate_names.hpp"
#include "model/variables/correlations.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "model/tests/model_invariants.hpp"
#include "model_store/value_records.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

using modeltest::checkModel;
using modeltest::getInt;
using modeltest::getText;
using modeltest::joined;
using modeltest::makeFunction;
using modeltest::makeNormal;

// Each test builds a small model through the creation calls, deletes or renames one record, and
// checks what is left: the records, the message text and the notification lines. The fixture
// starts each test from a new model. After the test body it runs the model invariant check and
// requires the DELETE VARIABLES queue to be empty, so a cascade that stops halfway fails even if
// the test did not look for it. The helpers create events, look names up and read the
// notifications back.
class DeletionTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
  }
  // The checks come before the base class tears down, while the test's model is still in place. A
  // test that leaves an entry in DELETE VARIABLES fails here even when its own expectations hold.
  void TearDown() override {
    EXPECT_EQ(joined(checkModel()), "");
    EXPECT_EQ(DANVIA("DELETE VARIABLES"), 0);
    modeltest::ModelTest::TearDown();
  }
  // The result is a record number, or -1 when the name is not found. Tests rely on that -1 to show
  // that a record has gone, so the error code is dropped.
  int find(std::string_view type, std::string_view name) {
    int ierr = 0;
    return PDFIRE(type, name, ierr);
  }
  // Builds the event lhs < 1.0: the right-hand side has a blank name, so the number 1.0 counts.
  // The ASSERT ends only this helper, not the test that called it.
  void single(std::string_view name, std::string_view lhs, int coord = -1) {
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", name, "single", lhs, coord, 0.0, "<", " ", -1, 1.0, none, ierr);
    ASSERT_EQ(ierr, 0) << messages();
  }
  void compound(std::string_view type, std::string_view name, std::vector<std::string> subs) {
    int ierr = 0;
    PDCREV(type, name, "compound", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    ASSERT_EQ(ierr, 0) << messages();
  }
  // Copies the whole array out, one 79-character line per entry. With no entries the read is
  // skipped and the result is an empty vector, so callers can loop over it or take its size
  // without a check.
  std::vector<std::string> notifications() {
    const int n = DANVTA("Notification texts");
    std::vector<std::string> lines(static_cast<std::size_t>(n), std::string(79, ' '));
    int got = 0;
    int status = 0;
    if (n > 0) DAGETA("Notification texts", 1, got, lines, 79, status);
    // notified() compares the first 12 characters with a blank-padded name, so a line that came
    // back shorter has to regain its trailing blanks.
    for (std::string& l : lines) l.resize(79, ' ');
    return lines;
  }
  // The first 12 characters of a line name the record concerned, and the text may stand anywhere
  // in the line. Comparing the full padded width keeps "U" from matching a longer name that begins
  // with U.
  bool notified(std::string_view who, std::string_view text) {
    for (const std::string& l : notifications())
      if (l.substr(0, 12) == pdFixed(who, 12) && l.find(text) != std::string::npos) return true;
    return false;
  }
  // A name that does not exist reaches PDDERE as -1, which it ignores, so a misspelt name here
  // deletes nothing and raises no error.
  void deleteVariable(std::string_view name) {
    ModelField t{"VARIABLE"};
    PDDERE(t.tab(), find("VARIABLE", name));
  }
  int count(std::string_view table) { return static_cast<int>(modeltest::allRecords(table).size()); }
};

// The chain is X, then E, which has X on its left side, then P, which is the probability of E. U
// only lists E as a subevent, so it survives and is left empty.
TEST_F(DeletionTest, VariableDeletionCascadesThroughEventsAndQueue) {
  makeNormal("X", 0.0, 1.0);
  single("E", "X");
  compound("UNION", "U", {"E"});
  int ierr = 0;
  PICRPV("P", "probability of E", "E", "PROBABILITY", ierr);
  ASSERT_EQ(ierr, 0);
  // Drops what the creation calls reported, so the texts looked for below can only come from the
  // deletion.
  clearMessages();
  deleteVariable("X");
  EXPECT_EQ(find("EVENT", "E"), -1);
  EXPECT_EQ(find("VARIABLE", "P"), -1);
  EXPECT_NE(find("EVENT", "U"), -1);
  const std::string m = messages();
  EXPECT_NE(m.find("The single event: E"), std::string::npos) << m;
  EXPECT_NE(m.find("Deleted variable: P"), std::string::npos) << m;
  EXPECT_NE(m.find("because it became undefined"), std::string::npos);
  EXPECT_TRUE(notified("U", "The subevent: E has been removed from: U"));
  EXPECT_TRUE(notified("U", "WARNING: There are no subevents in the event: U"));
  ModelField sub{"EVENT.SUB"};
  EXPECT_EQ(pdCount(sub, find("EVENT", "U")), 0);
  // Nothing in the model needs a VALUE record any more: the parameters of X, the two sides of E
  // and the subevent entry of U must all have been removed with their owners.
  EXPECT_EQ(count("VALUE"), 0);
}

// Unlike an event, a variable that takes a deleted variable as a parameter is kept. Its reference
// turns into -1, it counts as undefined, and a notification line tells the user which parameter to
// fill in again.
TEST_F(DeletionTest, ParameterReferenceBecomesUndefinedWithAWarning) {
  makeNormal("A", 1.0, 1.0);
  const int y = makeNormal("Y", 0.0, 1.0, "A", "");
  makeFunction("Beam", 1, 1);
  const std::vector<std::string> parnam = {"A"};
  const std::vector<int> coord = {-1};
  const std::vector<double> dbl = {0.0};
  int ierr = 0;
  PICRFV("F", "function", "Beam", 1, parnam, coord, dbl, ierr);
  ASSERT_EQ(ierr, 0);
  deleteVariable("A");
  // The same record number as at creation shows that Y was repaired in place, not deleted and made
  // again.
  ASSERT_EQ(find("VARIABLE", "Y"), y);
  ModelField val{"VARIABLE.VAL"};
  EXPECT_EQ(pdGetIntArray(val, y)[0], -1);
  EXPECT_TRUE(PDHSUV(y));
  EXPECT_TRUE(notified("Y", "WARNING: The Mean of Y is now undefined"));
  EXPECT_TRUE(notified("F", "WARNING: The 1 in F is now undefined"));
}

// X is one side of all 25 correlations, so the deletion has to keep removing records from the
// table it is searching until none refers to X.
TEST_F(DeletionTest, ManyCorrelationsAreAllRemoved) {
  const int x = makeNormal("X", 0.0, 1.0);
  for (int k = 0; k < 25; ++k) {
    const int o = makeNormal("O" + std::to_string(k), 0.0, 1.0);
    int ierr = 0;
    PDCRCO(x, o, "BASIC", true, " ", -1, 0.1, ierr);
  }
  deleteVariable("X");
  EXPECT_EQ(count("CORREL"), 0);
  // One line per removed correlation, none lost and none written twice.
  EXPECT_EQ(notifications().size(), 25u);
  EXPECT_TRUE(notified("O24", "The correlation between X and O24 has been deleted"));
  EXPECT_EQ(count("VALUE"), 25 * 2);  // the partners' own parameters only
}

// The PST settings name X and are cleared along with their value array. The PS2 settings name
// another variable and must stay as they are.
TEST_F(DeletionTest, ParameterStudyOfTheVariableIsCleared) {
  makeNormal("X", 0.0, 1.0);
  DACHTC("PST VAR NAME", "X");
  DACHTC("PST PAR NAME", "Mean");
  DACHIC("PST PAR NUM", 1);
  DACHIC("PST NUM VAL", 3);
  const std::vector<double> values = {1, 2, 3};
  int status = 0;
  DAPUDA("PARAMETER STUDY", values, 1, status);
  DACHTC("PS2 VAR NAME", "Other");
  deleteVariable("X");
  EXPECT_EQ(getText("PST VAR NAME"), "");
  EXPECT_EQ(getText("PST PAR NAME"), "");
  EXPECT_EQ(getInt("PST NUM VAL"), 0);
  EXPECT_FALSE(DAEXIST("DA", "PARAMETER STUDY"));
  EXPECT_EQ(getText("PS2 VAR NAME"), "Other");
}

// Big holds 601 entries, 300 each of A and B in turn and C at the end. Deleting C leaves 600, and
// deleting A takes out every second one, leaving 300. Repeated names are separate entries, and
// each one that refers to the deleted event has to go.
TEST_F(DeletionTest, ConditionedOwnerIsWarnedAndLongListsKeepEveryEntry) {
  makeNormal("X", 0.0, 1.0);
  single("A", "X");
  single("B", "X");
  compound("CONDITIONED", "C", {"A", "B"});
  std::vector<std::string> names;
  for (int k = 0; k < 600; ++k) names.push_back(k % 2 == 0 ? "A" : "B");
  names.push_back("C");
  compound("UNION", "Big", names);
  ModelField tab{"EVENT"};
  PDDERE(tab.tab(), find("EVENT", "C"));
  EXPECT_TRUE(notified("Big", "The subevent: C has been removed from: Big"));
  ModelField sub{"EVENT.SUB"};
  EXPECT_EQ(pdCount(sub, find("EVENT", "Big")), 600);
  PDDERE(tab.tab(), find("EVENT", "A"));
  EXPECT_EQ(pdCount(sub, find("EVENT", "Big")), 300);
  // C2 needs two events. Deleting Big leaves it with only B, so it is kept but reported as not
  // defined correctly.
  compound("CONDITIONED", "C2", {"B", "Big"});
  PDDERE(tab.tab(), find("EVENT", "Big"));
  EXPECT_TRUE(notified("C2", "WARNING: The conditioned event: C2 is not defined correctly"));
}

TEST_F(DeletionTest, OtherOwnersOfADeletedVariableBecomeUndefined) {
  const int x = makeNormal("X", 0.0, 1.0);
  const int y = makeNormal("Y", 0.0, 1.0);
  int low = -1;
  PDCRVL(y, "VARIABLE.LOW", x, -1, 0.0, low);
  ModelField lowField{"VARIABLE.LOW"};
  // PDCRVL only creates the VALUE record that refers to X. Y has a lower bound given by X once the
  // record's number is stored in its field.
  pdPutInt(lowField, y, low);
  // A variable on the right-hand side takes its event with it.
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "R", "right", " ", -1, 2.0, ">", "X", -1, 0.0, none, ierr);
  ASSERT_EQ(ierr, 0);
  deleteVariable("X");
  EXPECT_EQ(pdGetInt(lowField, y), -1);
  EXPECT_EQ(find("EVENT", "R"), -1);
}

// -1 is what a failed lookup returns, so PDDERE must give up before it touches anything. The
// queued 12345 shows this: it is still there after the first call and gone after the deletion of
// X, as TearDown requires.
TEST_F(DeletionTest, DeletingNothingDoesNothing) {
  makeNormal("X", 0.0, 1.0);
  const std::vector<int> queued = {12345};
  int status = 0;
  DAPUIA("DELETE VARIABLES", queued, 0, status);
  ModelField tab{"VARIABLE"};
  PDDERE(tab.tab(), -1);
  EXPECT_EQ(DANVIA("DELETE VARIABLES"), 1);  // not even the queue
  PDDERE(tab.tab(), find("VARIABLE", "X"));  // works the queue off: the stale entry is skipped
}

TEST_F(DeletionTest, RenamingVariablesEventsFunctionsAndResults) {
  makeNormal("X", 0.0, 1.0);
  single("E", "X");
  int ierr = 0;
  // Names are compared without regard to case, so "e" counts as taken even though the event
  // holding it is E itself.
  PIRENA("EVENT", "E", "e", ierr);
  EXPECT_EQ(ierr, -1);
  PIRENA("EVENT", "Nothing", "F", ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_NE(messages().find("There is no event named Nothing"), std::string::npos);
  DACHTC("PST VAR NAME", "X");
  DACHTC("PST PAR NAME", "Mean");
  PIRENA("VARIABLE", "X", "Load", ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(getText("PST VAR NAME"), "Load");
  // The test sets only the variable and parameter names. The joined text Load-Mean has to be
  // written by the rename, and the lookup below must find it under VAR-PARAM as well.
  EXPECT_EQ(getText("PST VAR-PAR"), "Load-Mean");
  int rec = 0;
  int number = 0;
  int status = 0;
  PDGECN("VAR-PARAM", "Load-Mean", rec, number, status);
  EXPECT_EQ(status, 0);
  // A renamed function is followed by the variables that use it.
  makeFunction("Beam", 1, 1);
  const std::vector<std::string> parnam = {""};
  const std::vector<int> coord = {-1};
  const std::vector<double> dbl = {1.0};
  PICRFV("F", "function", "Beam", 1, parnam, coord, dbl, ierr);
  PIRENA("FUNCTION", "Beam", "Girder", ierr);
  EXPECT_EQ(ierr, 0);
  ModelField ref{"VARIABLE.REF"};
  EXPECT_EQ(pdGetText(ref, find("VARIABLE", "F"), 12), "Girder      ");
  // Results: the selected one follows its new name.
  ModelField result{"RESULT"};
  ModelField ckey{"RESULT.CKEY"};
  ModelField name{"RESULT.NAME"};
  for (const char* r : {"Run1", "Run2"}) {
    // The result records are filled field by field: CKEY takes the upper-case key and NAME the
    // name as written, both 12 characters wide.
    int a = -1;
    DSDYINIT(result.tab(), a, ierr);
    pdPutText(ckey, a, pdUpperKey(r, 12), 12);
    pdPutText(name, a, r, 12);
  }
  DACHTC("RESULT NAME", "Run1");
  clearMessages();
  PIRENA("RESULT", "Run1", "Best", ierr);
  EXPECT_EQ(getText("RESULT NAME"), "Best");
  EXPECT_NE(messages().find("Best is now the selected result"), std::string::npos);
  // Run2 is not the selected result, so renaming it must leave RESULT NAME at Best.
  PIRENA("RESULT", "Run2", "Other", ierr);
  EXPECT_EQ(getText("RESULT NAME"), "Best");
  PIRENA("CORREL", "A", "B", ierr);
  EXPECT_EQ(ierr, -3);
}

// A result lists identifiers of six characters. Each has a RES-ID record and arrays whose names
// begin with it, such as AB0001COUNT and AB0001VALUES, so the deletion must read the list before
// the result record goes.
TEST_F(DeletionTest, ResultDeletionRemovesItsValueListsAndIdentifiers) {
  ModelField result{"RESULT"};
  ModelField ids{"RESULT.ID"};
  ModelField residKey{"RES-ID.CKEY"};
  int r = -1;
  int ierr = 0;
  DSDYINIT(result.tab(), r, ierr);
  const std::vector<std::string> list = {"AB0001", "AB0002"};
  pdPutTextArray(ids, r, list, 6);
  for (const std::string& id : list) {
    int a = -1;
    DSDYINIT(residKey.tab(), a, ierr);
    pdPutText(residKey, a, id, 6);
    const std::vector<int> one = {1};
    int status = 0;
    DAPUIA(id + "COUNT", one, 1, status);
    DAPUDA(id + "VALUES", std::vector<double>{1.5}, 1, status);
  }
  // AB0003 is not in the result's list, so its array must survive. This catches a deletion that
  // goes by the look of the name instead of the list.
  DAPUIA("AB0003COUNT", std::vector<int>{7}, 1, ierr);
  PDDERS(r);
  EXPECT_EQ(count("RESULT"), 0);
  EXPECT_EQ(count("RES-ID"), 0);
  EXPECT_FALSE(DAEXIST("IA", "AB0001COUNT"));
  EXPECT_FALSE(DAEXIST("DA", "AB0002VALUES"));
  EXPECT_TRUE(DAEXIST("IA", "AB0003COUNT"));
}

}  // namespace
}  // namespace kestra
