// The structural items: the final buttons, the conditions a dialog passes to
// the item that opens it, merged menu conditions, the exit item, the dialog
// register and copies.
#include <gtest/gtest.h>

#include <string>

#include "ui/menu/item_activity.hpp"
#include "ui/menu/menu_reader.hpp"
#include "ui/menu/structural_items.hpp"
#include "testsupport/ui/menu_test_support.hpp"

namespace kestra {
namespace {

using menutest::childCount;
using menutest::findItem;

// The empty subclass only gives these tests a suite name of their own. The SetUp and TearDown of
// MenuFixture still run around each test, so the tree, the captured messages and the registers
// reset there never carry over.
class StructuralItemsTest : public menutest::MenuFixture {};

TEST_F(StructuralItemsTest, FinalButtonsMakeTheirButtonsOnce) {
  MenuItem* menuBar = read(
      "A:\nMenuBar { PullDownMenu \"P\" { DialogBox \"D\" {\n"
      "  FinalButtons CbkAcc CBACC CbkUpd CBUPD CbkHlp CBHLP HelpKey \"key\" IfFlag \"F\" UpdateList \"L\" "
      "Interrupt \"stop\" Init Action (\"OK\", \"cancel\", \"Help\", \"ok\", \"Apply\", \"Reset\")\n"
      "} } }\nDefineList \"List\" Ident \"L\" CbkFil CBLIST\n");
  EXPECT_EQ(menuBar, nullptr);  // UpdateList names a list defined only later
  const std::string text =
      "A:\nDefineList \"List\" Ident \"L\" CbkFil CBLIST\nMenuBar { PullDownMenu \"P\" { DialogBox \"D\" {\n"
      "  FinalButtons CbkAcc CBACC CbkUpd CBUPD CbkHlp CBHLP HelpKey \"key\" IfFlag \"F\" UpdateList \"L\" "
      "Interrupt \"stop\" Init Action (\"OK\", \"cancel\", \"Help\", \"ok\", \"Apply\", \"Reset\")\n"
      "} } }\n";
  // read replaces root before it parses, so the searches below see only the tree of this second
  // text. The captured boxes are not cleared between the reads, so a failure text here can also
  // hold what the first read reported.
  ASSERT_NE(read(text), nullptr) << allErrors();
  MenuItem* buttons = findItem(root.get(), ITEM_FINALBUTTONS);
  // Six labels are given, and "ok" matches "OK" because case is ignored: 6 - 1 = 5.
  ASSERT_EQ(childCount(buttons), 5);  // OK given twice makes one button
  // findItem compares labels exactly, so the padding blanks belong to the search text. "cancel"
  // was given in lower case and is found as " Cancel ", which shows that a button takes the fixed
  // spelling of its label, not the one in the description.
  MenuItem* ok = findItem(buttons, ITEM_PUSHBUTTON, "  OK  ");
  MenuItem* cancel = findItem(buttons, ITEM_PUSHBUTTON, " Cancel ");
  MenuItem* help = findItem(buttons, ITEM_PUSHBUTTON, " Help ");
  MenuItem* apply = findItem(buttons, ITEM_PUSHBUTTON, " Apply ");
  MenuItem* reset = findItem(buttons, ITEM_PUSHBUTTON, " Reset ");
  // Stops the test before a missing button is dereferenced below.
  ASSERT_TRUE(ok && cancel && help && apply && reset);
  EXPECT_EQ(ok->cbkAcc, "CBACC");
  EXPECT_EQ(ok->interrupt, "stop");
  EXPECT_EQ(ok->updateList, TextList{"L"});
  EXPECT_EQ(ok->ifFlag, TextList{"F"});
  EXPECT_EQ(ok->tip, "Accept input data and close dialog");
  EXPECT_EQ(ok->init, 1);  // the FinalButtons item has Init
  EXPECT_EQ(TsItemReturn(ok), 1);
  EXPECT_EQ(TsItemReturn(apply), 0);  // Return goes to the first of OK and Apply only
  EXPECT_EQ(apply->init, 1);
  EXPECT_EQ(TsItemAttr(ok, ATTR_DELETE), 1);
  EXPECT_EQ(TsItemAttr(apply, ATTR_DELETE), 0);
  EXPECT_EQ(TsItemAttr(cancel, ATTR_DELETE), 1);
  // The callbacks of the FinalButtons item are dealt out by button: CbkAcc reaches OK but not
  // Cancel, CbkHlp goes to Help and CbkUpd to Reset.
  EXPECT_TRUE(cancel->cbkAcc.empty());
  EXPECT_EQ(help->cbkHlp, "CBHLP");
  EXPECT_EQ(help->helpKey, TextList{"key"});
  EXPECT_EQ(reset->actTxt, "+Reset");
  EXPECT_EQ(reset->cbkUpd, "CBUPD");
  EXPECT_EQ(reset->init, 1);
  EXPECT_EQ(reset->tip, "Reset data in the dialog to default values");
}

TEST_F(StructuralItemsTest, AnUnknownActionLabelIsReportedAndTheOthersAreMade) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  MenuItem* buttons = TsMenuItemNew(dialog, ITEM_FINALBUTTONS, 0);
  // The return value 0 reports the bad label but does not mean that nothing was done: "Close",
  // which follows "Maybe", still gets its button, so two of the three labels end up as children.
  EXPECT_EQ(TsItemSetAction(buttons, {"OK", "Maybe", "Close"}), 0);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].text, "Illegal Action label: Maybe   in FinalBtns item\n");
  EXPECT_EQ(childCount(buttons), 2);
  EXPECT_NE(findItem(buttons, ITEM_PUSHBUTTON, " Close "), nullptr);
  AttrValue value;
  EXPECT_EQ(TsMenuItemGetAttrib(buttons, ATTR_ACTION, value), 0);  // the getter does not answer Action
}

TEST_F(StructuralItemsTest, ADialogPassesItsConditionsToItsOpener) {
  MenuItem* menuBar = read(
      "A:\nMenuBar { PullDownMenu \"P\" {\n"
      "  DialogBox \"Outer\" IfFlag \"F\" IfState \"Edit\" Line Graphics Validate {\n"
      "    OptionMenu \"O\" { OptionButton \"B\" { DialogBox \"Inner\" Line Obsolete IfAppState \"S\" { "
      "Integer \"i\" } } }\n"
      "  }\n} }\n");
  ASSERT_NE(menuBar, nullptr) << allErrors();
  MenuItem* outer = findItem(root.get(), ITEM_DIALOGBOX, "Outer");
  // The opener is reached through the parent link, since the conditions are written on the dialog
  // and must turn up one level above it.
  MenuItem* opener = outer->parent;
  EXPECT_EQ(opener->ifFlag, TextList{"F"});
  EXPECT_EQ(opener->ifState, TextList{"Edit"});
  EXPECT_EQ(opener->line, 1);
  EXPECT_EQ(opener->graphics, 1);
  EXPECT_EQ(opener->validate, 1);
  // -1 is the valid state, the one in which a take transfers the value.
  EXPECT_EQ(opener->validationState, -1);
  MenuItem* inner = findItem(root.get(), ITEM_DIALOGBOX, "Inner");
  MenuItem* optionButton = inner->parent;
  // IfAppState does pass from an inner dialog to its opener, unlike the two attributes checked
  // next.
  EXPECT_EQ(optionButton->ifAppState, TextList{"S"});
  // A dialog inside another dialog keeps Line and Obsolete to itself.
  EXPECT_EQ(optionButton->line, 0);
  EXPECT_EQ(optionButton->obsolete, 0);
  // With the flag unset the button of the menu is inactive too.
  TsSetAppFlags({"Other"}, false);
  // Only the application flags change between this check and the next, so the result follows the
  // IfFlag "F" that the opener received from the dialog.
  EXPECT_EQ(TsMenuItemActive(opener), 0);
  TsSetAppFlags({"F"}, false);
  EXPECT_EQ(TsMenuItemActive(opener), 1);
}

TEST_F(StructuralItemsTest, MenusMenuBarStateExitAndCopies) {
  MenuItem* menuBar = read(
      "A:\nMenuBar SetState \"Start\" { PullDownMenu \"P\" IfFlag \"A\" { PushButton \"Quit\" Exit Accel "
      "\"Q\" Delete }\n"
      "  PullDownMenu \"p\" IfFlag (\"B\", \"A\") IfState \"Edit\" }\n");
  ASSERT_NE(menuBar, nullptr) << allErrors();
  EXPECT_EQ(TsCurrentState(), "Start");
  MenuItem* pulldown = findItem(root.get(), ITEM_PULLDOWN, "P");
  // "P" and "p" count as the same menu, and the second block is merged into the first. Its flags B
  // and A are added to A without the duplicate, which gives A, B.
  EXPECT_EQ(pulldown->ifFlag, (TextList{"A", "B"}));
  // The first block has no IfState, so the merged menu takes the one from the second.
  EXPECT_EQ(pulldown->ifState, TextList{"Edit"});
  MenuItem* quit = findItem(root.get(), ITEM_PUSHBUTTON, "Quit");
  EXPECT_EQ(TsExitItem(), quit);
  EXPECT_EQ(TsItemExit(quit), 1);
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  // The target is set before the copy is made; otherwise the null target checked on the copy would
  // prove nothing.
  ASSERT_EQ(TsItemSetJumpTarget(quit, dialog), 1);
  MenuItem* copy = TsMenuItemCopy(quit, pulldown);
  EXPECT_EQ(TsItemExit(copy), 1);
  EXPECT_EQ(TsItemAttr(copy, ATTR_DELETE), 1);
  EXPECT_EQ(TsItemJumpTarget(copy), nullptr);  // a copy starts without its jump target
  AttrValue accel;
  ASSERT_EQ(TsMenuItemGetAttrib(copy, ATTR_ACCEL, accel), 1);
  EXPECT_EQ(accel.text, "Q");
  // As with the jump target, the choice must be set first to show that a copied dialog starts
  // without it.
  ASSERT_EQ(TsItemSetChoice(dialog, quit), 1);
  EXPECT_EQ(TsItemChoice(TsMenuItemCopy(dialog, mainWindow)), nullptr);
  AttrValue pos;
  ASSERT_EQ(TsMenuItemGetAttrib(dialog, ATTR_POSGLOB, pos), 1);
  // The dialog was given no position, so 100 is what a new dialog answers. It is exact in a float,
  // so plain equality works.
  EXPECT_EQ(pos.pos.column, 100.0f);
}

TEST_F(StructuralItemsTest, DialogRegisterKeepsTheLastNameOfADialog) {
  MenuItem* first = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  MenuItem* second = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  TsDialogRegister("One", first);
  TsDialogRegister("Two", second);
  TsDialogRegister("Again", first);
  TsDialogRegister("Ignored", mainWindow);
  // Four calls leave two entries: "Again" takes the place of "One" for the same dialog, and the
  // main window, which is not a dialog box, is not entered.
  EXPECT_EQ(TsDialogRegisterCount(), 2);
  EXPECT_EQ(TsDialogFind("Again"), first);
  EXPECT_EQ(TsDialogFind("One"), nullptr);
  EXPECT_EQ(TsDialogFind("two"), nullptr);  // compared exactly
  EXPECT_EQ(TsDialogFind("Two"), second);
}

TEST_F(StructuralItemsTest, PickTargets) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  MenuItem* field = TsMenuItemNew(dialog, ITEM_INPUTFIELD, FIELD_REAL);
  MenuItem* picked = TsMenuItemNew(dialog, ITEM_INPUTFIELD, FIELD_REAL);
  picked->cbkPck = "CBPICK";
  TsPickTargetSet(field);
  // Only the field was passed to the set call, yet the target is asked for and cleared by dialog,
  // so it is kept under the dialog that holds the field.
  EXPECT_EQ(TsPickTarget(dialog), field);
  EXPECT_EQ(TsCurrentPickItem(), field);
  TsPickTargetClear(dialog);
  EXPECT_EQ(TsPickTarget(dialog), nullptr);
}

}  // namespace
}  // namespace kestra
