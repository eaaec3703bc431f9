// Journaling of windowed actions: a small dialog reached through the menu
// bar, logged with a stand-in for the walker's next item, rendered into the
// journal line; the actions that are never journaled; the refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "list_item_fixture.hpp"
#include "testsupport/temp_folder.hpp"
#include "ui/items/choice_items.hpp"
#include "ui/items/input_field.hpp"
#include "ui/items/selection_item.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/lists/dialog_log.hpp"

namespace kestra {
namespace {

class DialogLogTest : public listtest::ListItemFixture {
 protected:
  void SetUp() override {
    ListItemFixture::SetUp();
    TsDialogLogReset();
    TsInstallDialogLog({[this](MenuItem* item) { return next.count(item) != 0 ? next[item] : nullptr; },
                        [this](const MenuItem* item) { return hidden.count(item) == 0; }});
    // Create > Event... opens the dialog "Create Event" with a name, a type
    // (Single or Union) and a print switch, and its OK button.
    MenuItem* bar = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
    MenuItem* create = labelled(bar, ITEM_PULLDOWN, "Create");
    MenuItem* event = labelled(create, ITEM_PUSHBUTTON, "Event...");
    eventDialog = labelled(event, ITEM_DIALOGBOX, "Create Event");
    name = labelled(eventDialog, ITEM_INPUTFIELD, "Name");
    TsFieldSetValue(name, "E1");
    MenuItem* type = labelled(eventDialog, ITEM_RADIOBOX, "Type");
    labelled(type, ITEM_RADIOBUTTON, "Single");
    MenuItem* unionButton = labelled(type, ITEM_RADIOBUTTON, "Union");
    TsItemSetChoice(type, unionButton);
    MenuItem* print = labelled(eventDialog, ITEM_TOGGLEBUTTON, "Print");
    TsToggleSetState(print, 1);
    ok = labelled(eventDialog, ITEM_PUSHBUTTON, "OK");
    hidden.insert(ok);
    next = {{eventDialog, name}, {name, type}, {unionButton, print}};
  }
  void TearDown() override {
    TsDialogLogReset();
    ListItemFixture::TearDown();
  }

  static MenuItem* labelled(MenuItem* parent, int type, const std::string& label) {
    MenuItem* item = TsMenuItemNew(parent, type, FIELD_TEXT);
    item->label = {label};
    return item;
  }
  // The journal line of the action.
  std::string logged(MenuItem* item) {
    TsLogAction(item, true);
    std::string line;
    for (const std::string& rendered : TsJnlRenderedLines()) line += rendered;
    return line;
  }

  std::map<MenuItem*, MenuItem*> next;  // the walker's next item
  std::set<const MenuItem*> hidden;     // items the line mode does not offer
  MenuItem* eventDialog = nullptr;
  MenuItem* name = nullptr;
  MenuItem* ok = nullptr;
};

TEST_F(DialogLogTest, DialogActionBecomesItsLineModeCommand) {
  EXPECT_EQ(logged(ok), "# CREATE EVENT E1 UNION ON\n");
  EXPECT_EQ(TsLogPending(), 0);
}

// A dialog with Select offers its items as alternatives, one per command in
// line mode: each item is named by its label and journaled as a command of
// its own, as the line mode reads it back; nothing is left in the log.
TEST_F(DialogLogTest, DialogWithSelectJournalsEachItemAsItsOwnCommand) {
  eventDialog->select = 1;
  next.clear();
  testsupport::TempFolder folder("dialog-log-select");
  const std::string file = folder / "select.jnl";
  ASSERT_EQ(TsJnlOpenFile(file, "new"), 1);
  TsLogAction(ok, true);
  TsJnlClose();
  std::ifstream in(file);
  std::vector<std::string> commands;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("%%", 0) != 0) commands.push_back(line);
  EXPECT_EQ(commands, (std::vector<std::string>{"# CREATE EVENT NAME E1", "# CREATE EVENT TYPE UNION",
                                                "# CREATE EVENT PRINT ON"}));
  EXPECT_TRUE(TsLogEntries().empty());
}

// A dialog opened from a button of another dialog: the outer dialog's items
// up to the button come first.
TEST_F(DialogLogTest, SubDialogFollowsTheItemsBeforeIt) {
  MenuItem* button = labelled(eventDialog, ITEM_PUSHBUTTON, "Options...");
  MenuItem* options = labelled(button, ITEM_DIALOGBOX, "Options");
  MenuItem* seed = labelled(options, ITEM_INPUTFIELD, "Seed");
  TsFieldSetValue(seed, "7");
  MenuItem* apply = labelled(options, ITEM_PUSHBUTTON, "OK");
  hidden.insert(apply);
  next[menutest::findItem(eventDialog, ITEM_TOGGLEBUTTON)] = button;
  next[options] = seed;
  EXPECT_EQ(logged(apply), "# CREATE EVENT E1 UNION ON 7\n");
}

TEST_F(DialogLogTest, ActionsNeverJournaled) {
  struct Case {
    const char* what;
    int MenuItem::*flag;
    bool onDialog;
  };
  const Case cases[] = {{"NoLog item", &MenuItem::noLog, false},
                        {"Graphics item", &MenuItem::graphics, false},
                        {"NoLog dialog", &MenuItem::noLog, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuItem* target = c.onDialog ? eventDialog : ok;
    target->*c.flag = 1;
    TsLogAction(ok, true);
    EXPECT_TRUE(TsLogEntries().empty());
    EXPECT_TRUE(TsJnlRenderedLines().empty());
    target->*c.flag = 0;
  }
}

TEST_F(DialogLogTest, MenuActionRecordsItsPath) {
  MenuItem* bar = menutest::findItem(mainWindow, ITEM_MENUBAR);
  MenuItem* file = labelled(bar, ITEM_PULLDOWN, "File");
  MenuItem* exit = labelled(file, ITEM_PUSHBUTTON, "Exit");
  EXPECT_EQ(logged(exit), "# FILE EXIT\n");
  // JnlReplace puts its texts in place of the words before it.
  exit->jnlReplace = {"STOP"};
  EXPECT_EQ(logged(exit), "# STOP\n");
}

TEST_F(DialogLogTest, SelectionLogsItsActionAndObjects) {
  MenuItem* selection = labelled(eventDialog, ITEM_SELECTION, "Members");
  ASSERT_EQ(TsMenuItemSetAttrib(selection, attrTexts(ATTR_ACTION, {"Include", "Clear"})), 1);
  MenuItem* objects = labelled(selection, ITEM_INPUTFIELD, "Event");
  TsFieldSetValue(objects, "B1");
  next = {{eventDialog, selection}, {objects, selection}};
  MenuItem* include = selection->firstChild;
  hidden.insert(include);
  TsSelectionButtonChosen(selection, include);
  EXPECT_EQ(logged(include), "# CREATE EVENT INCLUDE B1\n");
  TsSelectionButtonChosen(selection, include->next);
  EXPECT_EQ(logged(include->next), "# CREATE EVENT CLEAR ( )\n");
}

TEST_F(DialogLogTest, RepeatedVisitIsNotJournaled) {
  // Union, the choice of Type, leads back to Name.
  next[eventDialog->firstChild->next->lastChild] = name;
  EXPECT_EQ(logged(ok), "");
  EXPECT_EQ(shown,
            "This command does not comply with the rules for line mode syntax.\n"
            "It has not been logged. A Nolog attribute should be used.\n");
  EXPECT_TRUE(TsLogEntries().empty());
  EXPECT_EQ(TsLoggedItemCount(), 0);
}

// A walk through more items than the logged-items list holds ends with a
// message instead of going on without its checks.
TEST_F(DialogLogTest, LoggedItemsLimit) {
  MenuItem* previous = name;
  for (int k = 0; k < LOGGED_ITEMS_LIMIT; ++k) {
    MenuItem* label = labelled(eventDialog, ITEM_LABEL, "L" + std::to_string(k));
    hidden.insert(label);
    next[previous] = label;
    previous = label;
  }
  EXPECT_EQ(logged(ok), "");
  EXPECT_EQ(shown, "This command visits more than 400 items of its dialogs.\nIt has not been logged.\n");
  EXPECT_TRUE(TsLogEntries().empty());
}

}  // namespace
}  // namespace kestra
