// A Selection in a dialog: the objects typed are applied through the action
// button's callback when the walk leaves the objects item, and the command
// then completes through the dialog's accept.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/items/selection_item.hpp"
#include "ui/line_mode/tests/line_mode_fixture.hpp"

namespace kestra {
namespace {

using linetest::callbackRecord;
using linetest::LineModeFixture;

// Adds a CREATE PICK dialog with a Selection item to the small menu and checks the two callbacks
// that a command runs there. Typed words choose an action and name objects; leaving the item calls
// selectionAccept, and the OK button's callback then accepts the dialog. Both write to the
// fixture's one record, so the order of its entries shows that the selection is applied first.
void selectionAccept(std::string_view text, int& status) {
  callbackRecord().actions.push_back("select " + std::string(text));
  status = 0;
}

class SelectionWalkTest : public LineModeFixture {
 protected:
  void SetUp() override {
    // This must come first: it creates the pull-down used as parent below and empties the callback
    // record.
    LineModeFixture::SetUp();
    int kind = 1;
    AIRGCB(kind, IvkRoutine(&selectionAccept), "CBSELE");
    MenuItem* opener = TsMenuItemNew(create, ITEM_PUSHBUTTON, 0);
    opener->label = {"Pick"};
    MenuItem* pick = TsMenuItemNew(opener, ITEM_DIALOGBOX, 0);
    pick->label = {"Pick"};
    pick->actTxt = "Pk";
    selection = TsMenuItemNew(pick, ITEM_SELECTION, 0);
    selection->label = {"Objects"};
    selection->cbkAcc = "CBSELE";
    ASSERT_EQ(TsMenuItemSetAttrib(selection, attrTexts(ATTR_ACTION, {"Include", "Exclude"})), 1);
    MenuItem* objects = TsMenuItemNew(selection, ITEM_INPUTFIELD, FIELD_NAME);
    objects->label = {"Object"};
    objects->ident = {"OBJ"};
    MenuItem* buttons = TsMenuItemNew(pick, ITEM_FINALBUTTONS, 0);
    buttons->cbkAcc = "CBEVNT";
    TsItemSetAction(buttons, {"OK", "Cancel"});
  }
  MenuItem* selection = nullptr;
};

TEST_F(SelectionWalkTest, ObjectsAreAppliedAndTheCommandCompletes) {
  // The prompt offers Include, the first of the two actions, as the default.
  EXPECT_EQ(type({"cre pick"}), "Objects (Include)? ");
  EXPECT_EQ(TsCurrentItem(), selection);
  EXPECT_EQ(type({"excl A1"}), "# ");
  EXPECT_EQ(callbackRecord().actions, (std::vector<std::string>{"select Pk+Exclude+Acc", "Pk+Acc"}));
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE PICK EXCLUDE A1"}));
  EXPECT_EQ(forcedExits, 0);
}

TEST_F(SelectionWalkTest, OperationsInsideParenthesesFollowEachOther) {
  // The open parenthesis keeps the item current across the two lines. The second action word
  // starts a new operation, so Include is applied for A1 and Exclude for B1 before the single
  // accept of the dialog.
  type({"cre pick ( incl A1 excl"});
  EXPECT_EQ(TsCurrentItem(), selection);
  type({"B1 )"});
  EXPECT_EQ(callbackRecord().actions,
            (std::vector<std::string>{"select Pk+Include+Acc", "select Pk+Exclude+Acc", "Pk+Acc"}));
  EXPECT_EQ(journalLines(), (std::vector<std::string>{"CREATE PICK ( INCLUDE A1 EXCLUDE B1 )"}));
  EXPECT_EQ(TsCurrentItem(), mainWindow);
}

}  // namespace
}  // namespace kestra
