// The delete dialogs and the deletion of records by type on a model
// database: selections of variables, events, functions and results, the
// protected ones kept, the model store's notifications shown, and a deletion
// that fails reported as failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/events/event_callbacks.hpp"
#include "app/commands/events/event_helpers.hpp"
#include "app/commands/events/record_deletion.hpp"
#include "app/commands/events/tests/events_fixture.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/deletion.hpp"
#include "model/object_queries.hpp"
#include "testsupport/model/result_parts.hpp"

namespace kestra {
namespace {

// Runs the four delete callbacks, and PIDELR directly, on a model database and checks the
// messages, the status and what is left. accept() puts a selection under "Name" and calls the
// callback it is given. single() and compound() build events that refer to variables and to each
// other, so that a deletion also touches objects that stay. One test replaces the function that
// deletes a record; this setting lies outside the fixture, so TearDown restores it.
class DeleteDialogs : public eventstest::EventDialogTest {
 protected:
  void TearDown() override {
    // An installed deleter would otherwise act in the tests that follow. This runs even when an
    // assertion has ended the test early.
    pidelrSetDeleter(nullptr);
    EventDialogTest::TearDown();
  }
  static void single(std::string_view name, std::string_view var) {
    int status = 0;
    PICRSE(name, " ", var, -1, 0.0, "<", " ", 1, 1.0, status);
    // A fatal assertion in a helper leaves just the helper: the test is marked as failed but goes
    // on.
    ASSERT_EQ(status, 0);
  }
  static void compound(std::string_view type, std::string_view name, std::vector<std::string> subs) {
    int status = 0;
    PICRCE(type, name, " ", subs, status);
    ASSERT_EQ(status, 0);
  }
  static int accept(void (*callback)(std::string_view, int&), std::string_view action,
                    const std::vector<std::string>& names) {
    XSCBUF();
    // Without names the key is not put at all. As the buffer has just been emptied, the callback
    // then finds no selection.
    if (!names.empty()) putNames("Name", names);
    int status = -7;
    callback(action, status);
    return status;
  }
};

TEST_F(DeleteDialogs, DeletesSelectedObjectsOfEachKindWithTheirReports) {
  modeltest::makeNormal("A", 1.0, 0.1);
  modeltest::makeNormal("B", 1.0, 0.1);
  modeltest::makeNormal("C", 1.0, 0.1);
  single("E1", "C");
  single("E2", "C");
  modeltest::makeFunction("F1", 1, 2);
  modeltest::makeResult("R1");
  struct Case {
    void (*callback)(std::string_view, int&);
    const char* action;
    const char* type;
    const char* name;
    const char* report;
  };
  // The cases run one after the other on the same model. B and E1 are never selected, and the
  // checks after the loop show that a deletion takes just the selected object of its type.
  for (const Case& c : {Case{CBDERV, "Del+Var+Acc", "VARIABLE", "A", "Deleted variable A"},
                        Case{CBDEEV, "Del+Eve+Acc", "EVENT", "E2", "Deleted event E2"},
                        Case{CBDESF, "Del+Fun+Acc", "FUNCTION", "F1", "Deleted function F1"},
                        Case{CBDERE, "Del+Res+Acc", "RESULT", "R1", "Deleted result R1"}}) {
    clearMessages();
    EXPECT_EQ(accept(c.callback, c.action, {c.name}), 0) << messages();
    EXPECT_TRUE(shown(c.report)) << words();
    EXPECT_FALSE(PIEXST(c.type, c.name)) << c.name;
  }
  EXPECT_TRUE(PIEXST("VARIABLE", "B"));
  EXPECT_TRUE(PIEXST("EVENT", "E1"));
}

TEST_F(DeleteDialogs, ProtectedVariableIsKeptAndTheOthersGo) {
  modeltest::makeNormal("A", 1.0, 0.1);
  const int b = modeltest::makeNormal("B", 1.0, 0.1);
  modeltest::makeNormal("C", 1.0, 0.1);
  protect(b);
  // A protected name is reported and skipped; it does not turn the status into a failure, and the
  // names after it are still handled.
  EXPECT_EQ(accept(CBDERV, "Del+Var+Acc", {"A", "B", "C"}), 0) << messages();
  EXPECT_TRUE(shown("Cannot delete B. It is protected.")) << words();
  EXPECT_TRUE(shown("Deleted variable A")) << words();
  EXPECT_TRUE(shown("Deleted variable C")) << words();
  EXPECT_FALSE(shown("Deleted variable B")) << words();
  // One variable of three is left, so exactly A and C have gone.
  EXPECT_EQ(PIGENO("VARIABLE"), 1);
  EXPECT_TRUE(PIEXST("VARIABLE", "B"));
}

TEST_F(DeleteDialogs, NothingSelectedAsksAgainAndIllegalActionsAreRefused) {
  struct Case {
    void (*callback)(std::string_view, int&);
    const char* dialog;
    const char* noName;
  };
  for (const Case& c : {Case{CBDERV, "Del+Var", "No variables are selected"},
                        Case{CBDEEV, "Del+Eve", "No events are selected"},
                        Case{CBDESF, "Del+Fun", "No functions are selected"},
                        Case{CBDERE, "Del+Res", "No results are selected"}}) {
    clearMessages();
    EXPECT_EQ(accept(c.callback, std::string(c.dialog) + "+Acc", {}), 1);
    EXPECT_TRUE(shown(c.noName)) << words();
    EXPECT_EQ(newTry(), 1);
    // A selection is put back first, so that the update has something to empty.
    putNames("Name", {"X"});
    int status = -7;
    c.callback(std::string(c.dialog) + "+Upd", status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(getNames("Name").empty());
    clearMessages();
    // The status is 0 from the update before, so the 1 expected here must come from this call.
    c.callback(std::string(c.dialog) + "+Fil", status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(shown("is illegal. Action code:")) << words();
  }
}

TEST_F(DeleteDialogs, SelectionOfMoreThanFiveThousandNamesIsTakenWhole) {
  modeltest::makeNormal("X", 1.0, 0.1);
  single("E1", "X");
  single("LAST", "X");
  std::vector<std::string> names = {"E1"};
  // E1, then N1 to N4999, which do not exist, then LAST: 5001 names. LAST is deleted only if the
  // selection is not cut at 5000.
  for (int k = 1; k < 5000; ++k) names.push_back("N" + std::to_string(k));
  names.push_back("LAST");
  // The 4999 names without a record do not make the accept fail.
  EXPECT_EQ(accept(CBDEEV, "Del+Eve+Acc", names), 0);
  EXPECT_FALSE(shown("selected is greater")) << words();
  EXPECT_TRUE(shown("Deleted event E1"));
  EXPECT_TRUE(shown("Deleted event LAST"));
  EXPECT_FALSE(PIEXST("EVENT", "E1"));
  EXPECT_FALSE(PIEXST("EVENT", "LAST"));
}

TEST_F(DeleteDialogs, NotificationsAboutRemainingObjectsAreShownAndRemoved) {
  modeltest::makeNormal("X", 1.0, 0.1);
  single("E1", "X");
  single("E2", "X");
  // U still has E2 when E1 goes and gets the notice of removal. W loses its only subevent and gets
  // the warning instead.
  compound("UNION", "U", {"E1", "E2"});
  compound("UNION", "W", {"E1"});
  EXPECT_EQ(accept(CBDEEV, "Del+Eve+Acc", {"E1"}), 0) << messages();
  EXPECT_TRUE(shown("The subevent: E1 has been removed from: U")) << words();
  EXPECT_TRUE(shown("WARNING: There are no subevents in the event: W")) << words();
  // The collected texts are gone once they have been shown, so the next deletion does not show
  // them again.
  EXPECT_EQ(DANVTA("Notification texts"), 0);

  // A variable whose parameter becomes undefined stays, with a warning.
  modeltest::makeNormal("Y", 1.0, 0.1);
  // Z takes its mean from Y by name, which is why deleting Y leaves that parameter undefined.
  modeltest::makeNormal("Z", 0.0, 1.0, "Y");
  clearMessages();
  EXPECT_EQ(accept(CBDERV, "Del+Var+Acc", {"Y"}), 0) << messages();
  EXPECT_TRUE(PIEXST("VARIABLE", "Z"));
  EXPECT_TRUE(shown("WARNING: The Mean of Z is now undefined")) << words();

  // A notification about an object deleted in the same selection is not shown.
  single("E3", "X");
  // E2 is still there, so V would keep a subevent after E3 goes. The notice is left out because V
  // itself is deleted.
  compound("UNION", "V", {"E2", "E3"});
  clearMessages();
  EXPECT_EQ(accept(CBDEEV, "Del+Eve+Acc", {"E3", "V"}), 0) << messages();
  EXPECT_FALSE(shown("has been removed from: V")) << words();
  EXPECT_TRUE(shown("Deleted event V")) << words();
  EXPECT_EQ(DANVTA("Notification texts"), 0);
}

TEST_F(DeleteDialogs, DeletingTheCurrentResultClearsTheSelection) {
  modeltest::makeResult("R1");
  modeltest::makeResult("R2");
  DACHTC("RESULT NAME", "R1");
  // Deleting another result must leave the current one selected.
  EXPECT_EQ(accept(CBDERE, "Del+Res+Acc", {"R2"}), 0);
  std::string current(12, ' ');
  DAGETC("RESULT NAME", current);
  EXPECT_EQ(trimmed(current), "R1");
  clearMessages();
  // R1 is the current result, so its name is blanked in the setting. The missing NOSUCH is
  // reported but keeps the status at 0.
  EXPECT_EQ(accept(CBDERE, "Del+Res+Acc", {"R1", "NOSUCH"}), 0);
  DAGETC("RESULT NAME", current);
  EXPECT_EQ(trimmed(current), "");
  EXPECT_TRUE(shown("NOSUCH does not exist")) << words();
  EXPECT_TRUE(shown("The selected result has been deleted. No result is selected")) << words();
}

TEST_F(DeleteDialogs, DeletionThatFailsIsReportedAsFailed) {
  modeltest::makeNormal("X", 1.0, 0.1);
  single("E1", "X");
  single("E2", "X");
  const int e1 = recordOf("EVENT", "E1");
  // The store leaves E1 in place, whatever the cause.
  pidelrSetDeleter([e1](int table, int record) {
    if (record != e1) PDDERE(table, record);
  });
  // Unlike a missing or protected name, a failed deletion gives status 1. E2 comes after E1 in the
  // list and is deleted all the same.
  EXPECT_EQ(accept(CBDEEV, "Del+Eve+Acc", {"E1", "E2"}), 1);
  EXPECT_TRUE(shown("Cannot delete event E1. The deletion failed.")) << words();
  EXPECT_FALSE(shown("Deleted event E1")) << words();
  EXPECT_TRUE(shown("Deleted event E2")) << words();
  EXPECT_TRUE(PIEXST("EVENT", "E1"));

  // Every record of a type: the one that stays ends the loop.
  clearMessages();
  std::vector<std::string> none;
  // E1 is the only event left by now, and the answer 1 counts it.
  EXPECT_EQ(PIDELR("EVENT", kDeleteAllRecords, none), 1);
  EXPECT_TRUE(shown("Cannot delete event E1")) << words();
}

TEST_F(DeleteDialogs, DeletesEveryRecordOrTheLibraryRecordsOfAType) {
  modeltest::makeNormal("X", 1.0, 0.1);
  single("E1", "X");
  single("E2", "X");
  compound("INTERSECTION", "I", {"E1", "E2"});
  std::vector<std::string> none;
  EXPECT_EQ(PIDELR("EVENT", kDeleteAllRecords, none), 0);
  EXPECT_EQ(count(g_event), 0);

  const int lib = modeltest::makeFunction("LIBF", 1, 1);
  // The symbol 0 makes LIBF a library function. OWN keeps what makeFunction gave it and must
  // survive.
  pdPutInt(g_funSym, lib, 0);
  modeltest::makeFunction("OWN", 1, 1);
  // Variables have no library records: nothing is deleted, X stays, and 0 means that nothing
  // failed.
  EXPECT_EQ(PIDELR("VARIABLE", kDeleteLibraryRecords, none), 0);
  EXPECT_EQ(PIGENO("VARIABLE"), 1);
  EXPECT_EQ(PIDELR("FUNCTION", kDeleteLibraryRecords, none), 0);
  EXPECT_FALSE(PIEXST("FUNCTION", "LIBF"));
  EXPECT_TRUE(PIEXST("FUNCTION", "OWN"));
}

}  // namespace
}  // namespace kestra
