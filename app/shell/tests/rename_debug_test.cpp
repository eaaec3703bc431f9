// The Rename and Debug dialogs' callbacks on a real model: the confirmation
// line, the refusals (protected, missing, a name that exists) and the
// write-protection switch through the dialog's buffer.
#include "app/shell/rename_debug.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogs/write_protection.hpp"
#include "app/lists/list_states.hpp"
#include "base/text/blank_text.hpp"
#include "model/list_callback.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "testsupport/model/model_support.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// These tests drive the two dialogs' callbacks as a dialog would: field values go into a buffer by
// name, a callback runs with an action code, and the test then looks at the status, the messages
// and the model. The rename helper does the buffer work for the rename tests, and find looks the
// variable up afterwards. Status 0 stands for an accepted action and 1 for a refused one. The
// write-protection switch outlives a test, so the fixture turns it on both before and after.
class RenameDebugTest : public modeltest::ModelTest {
 protected:
  // Messages are cleared last, so that what the set-up itself may have issued is not counted; the
  // first test relies on finding exactly one line.
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    BfReset();
    newModel();
    PIISWP(kWriproOn);
    clearMessages();
  }
  // Two tests leave the switch off when they end, so it is put back here for whatever runs next.
  void TearDown() override {
    PIISWP(kWriproOn);
    BfReset();
    modeltest::ModelTest::TearDown();
  }
  int rename(std::string_view action, std::string_view from, std::string_view to) {
    XSCBUF();
    int status = 0;
    XSPTXT("Name", from, status);
    XSPTXT("To", to, status);
    // The value -7 is neither of the expected results, so a callback that returns without setting
    // the status fails the test instead of passing with the 0 left by XSPTXT.
    status = -7;
    CBRENA(action, status);
    return status;
  }
  static int newTry() {
    int n = 0, status = 0;
    XSGINT("XS New Try", n, status);
    // A value that is not in the buffer reads as 0, the same as "no new try".
    return status == 0 ? n : 0;
  }
  static int find(std::string_view name) {
    int ierr = 0;
    // The tests take the result as the record's row and -1 as "no such variable", so ierr is not
    // looked at.
    return PDFIRE("VARIABLE", name, ierr);
  }
};

TEST_F(RenameDebugTest, RenamedWithOneConfirmationLine) {
  const int a = modeltest::makeNormal("Load", 1.0, 0.1);
  EXPECT_EQ(rename("Ren+Var+Acc", "load", "Snow"), 0) << messages();
  ASSERT_EQ(lines().size(), 1U);
  // The indentation is cut off before comparing. The old name appears as it was typed, in lower
  // case, although the variable was made as "Load".
  EXPECT_EQ(lines()[0].substr(lines()[0].find_first_not_of(' ')), "Renamed variable load to Snow");
  // The row is still the one makeNormal returned: a rename changes the name and does not create a
  // second record.
  EXPECT_EQ(find("SNOW"), a);
  EXPECT_EQ(find("LOAD"), -1);
}

TEST_F(RenameDebugTest, ANameThatExistsIsAskedForAgain) {
  modeltest::makeNormal("A", 1.0, 0.1);
  const int b = modeltest::makeNormal("B", 1.0, 0.1);
  EXPECT_EQ(rename("Ren+Var+Acc", "A", "B"), 1);
  EXPECT_EQ(newTry(), 1);
  // Both records must still be there after the refusal, and "B" must still lead to its own row.
  EXPECT_EQ(find("B"), b);
  EXPECT_NE(find("A"), -1);
}

TEST_F(RenameDebugTest, MissingOrProtectedObjectsAreRefused) {
  const int a = modeltest::makeNormal("A", 1.0, 0.1);
  EXPECT_EQ(rename("Ren+Var+Acc", "Ghost", "G2"), 1);
  // A name that does not exist gets the same text as a protected one.
  EXPECT_NE(messages().find("Cannot rename Ghost. It is protected."), std::string::npos) << messages();
  int row = -1, ierr = 0;
  // Protection is itself a record: a new row is taken in the table of g_wriproRecord and pointed
  // at variable A, which protects that variable alone.
  DSRECN(g_wriproRecord.tab(), row, ierr);
  ASSERT_EQ(ierr, 0);
  pdPutInt(g_wriproRecord, row, a);
  clearMessages();
  EXPECT_EQ(rename("Ren+Var+Acc", "A", "A2"), 1);
  EXPECT_NE(messages().find("Cannot rename A. It is protected."), std::string::npos) << messages();
  EXPECT_EQ(find("A"), a);
  // With protection off no record counts as protected.
  PIISWP(kWriproOff);
  EXPECT_EQ(rename("Ren+Var+Acc", "A", "A2"), 0) << messages();
  EXPECT_EQ(find("A2"), a);
}

TEST_F(RenameDebugTest, OtherActionsAreIllegal) {
  // The three codes are wrong in turn in the second word, in the third word and by having no third
  // word.
  for (const char* action : {"Ren+Xyz+Acc", "Ren+Var+Upd", "Ren+Var"}) {
    clearMessages();
    EXPECT_EQ(rename(action, "A", "B"), 1);
    EXPECT_NE(messages().find("Callback to S/R CBRENA is illegal. Action code:"), std::string::npos)
        << action;
    EXPECT_NE(messages().find(action), std::string::npos);
  }
}

TEST_F(RenameDebugTest, DebugDialogShowsAndSetsTheSwitch) {
  XSCBUF();
  int status = -7, on = 0, got = 0;
  CBDBUG("Dbg+PRB+Upd", status);
  EXPECT_EQ(status, 0);
  XSGLOG("WriProt", on, got);
  // Logical values in the buffer are integers, with -1 for on and 0 for off.
  EXPECT_EQ(on, -1);
  XSPLOG("WriProt", 0, got);
  // The value put into the buffer has no effect until this accept; the update action goes the
  // other way and writes the switch's state into the buffer.
  CBDBUG("Dbg+PRB+Acc", status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(PIISWP(kWriproAsk));
  CBDBUG("Dbg+PRB+Upd", status);
  XSGLOG("WriProt", on, got);
  EXPECT_EQ(on, 0);
  XSPLOG("WriProt", -1, got);
  CBDBUG("Dbg+PRB+Acc", status);
  EXPECT_TRUE(PIISWP(kWriproAsk));
  CBDBUG("Dbg+PRB+Pck", status);
  EXPECT_EQ(status, 1);
  EXPECT_NE(messages().find("Callback to S/R CBDBUG is illegal. Action code:"), std::string::npos);
  // An accept without the value changes nothing.
  XSCBUF();
  CBDBUG("Dbg+PRB+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(PIISWP(kWriproAsk));
}

TEST_F(RenameDebugTest, ChangeableListsFollowTheDebugSwitch) {
  // As the program wires them: the model store's lists ask the switch.
  pdSetProtectionTest(PIISWP);
  const int a = modeltest::makeNormal("A", 1.0, 0.1);
  modeltest::makeNormal("B", 1.0, 0.1);
  int row = -1, ierr = 0;
  DSRECN(g_wriproRecord.tab(), row, ierr);
  ASSERT_EQ(ierr, 0);
  pdPutInt(g_wriproRecord, row, a);
  // Clearing the buffer first keeps the list of an earlier call from being read again. The names
  // come back in fields 25 wide, so the vector is cut to the number fetched and the blanks are
  // trimmed before comparing.
  const auto changeable = [] {
    XSCBUF();
    int status = 0;
    CBLIST("VarCha+Fil", status);
    std::vector<std::string> names(5, std::string(25, ' '));
    int fetched = 0;
    XSGTVC("VarCha", names, fetched, status);
    names.resize(static_cast<std::size_t>(fetched));
    for (std::string& n : names) n = std::string(trimBlanks(n));
    return names;
  };
  EXPECT_EQ(changeable(), std::vector<std::string>{"B"});
  PIISWP(kWriproOff);
  EXPECT_EQ(changeable(), (std::vector<std::string>{"A", "B"}));
  // The test function is registered for the whole process, so it is taken out again for later
  // tests.
  pdSetProtectionTest(nullptr);
}

}  // namespace
}  // namespace kestra
