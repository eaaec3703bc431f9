// The value transfers over a dialog chain: which items each mode reaches, in
// which order, and the validation states a take reads back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/menu/item_activity.hpp"
#include "ui/menu/item_transfer.hpp"
#include "testsupport/ui/menu_test_support.hpp"

namespace kestra {
namespace {

// What the slots and the buffer services saw, in order.
std::vector<std::string> g_transferLog;

void logFetch(MenuItem* item) { g_transferLog.push_back("fetch " + item->ident.front()); }
void logPut(MenuItem* item) { g_transferLog.push_back("put " + item->ident.front()); }
void logTake(MenuItem* item) { g_transferLog.push_back("take " + item->ident.front()); }
void logStore(MenuItem* item) { g_transferLog.push_back("store " + item->ident.front()); }

class ItemTransferTest : public menutest::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    g_transferLog.clear();
    ItemTransferServices services;
    services.removeKey = [](std::string_view key) { g_transferLog.push_back("remove " + std::string(key)); };
    services.putValidate = [](std::string_view key, int state) {
      g_transferLog.push_back("mark " + std::string(key) + " " + std::to_string(state));
    };
    services.getValidate = [this](std::string_view key) {
      auto it = markers.find(std::string(key));
      return it == markers.end() ? 0 : it->second;
    };
    services.afterTransfer = [](int mode) { g_transferLog.push_back("after " + std::to_string(mode)); };
    TsSetItemTransferServices(std::move(services));
  }
  void TearDown() override {
    TsItemTransferServicesReset();
    MenuFixture::TearDown();
  }

  MenuItem* field(MenuItem* parent, const std::string& ident) {
    MenuItem* item = TsMenuItemNew(parent, ITEM_INPUTFIELD, FIELD_REAL);
    item->ident = {ident};
    item->winFetch = logFetch;
    item->itemToAi = logPut;
    item->aiToItem = logTake;
    item->winStore = logStore;
    return item;
  }

  std::map<std::string, int> markers;
};

TEST_F(ItemTransferTest, PutGoesTopDownOverTheDialogChain) {
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  MenuItem* dialog = TsMenuItemNew(button, ITEM_DIALOGBOX, 0);
  field(dialog, "a");
  MenuItem* box = TsMenuItemNew(dialog, ITEM_RADIOBOX, 0);
  box->ident = {"box"};
  MenuItem* radio = TsMenuItemNew(box, ITEM_RADIOBUTTON, 0);
  MenuItem* opener = TsMenuItemNew(radio, ITEM_PUSHBUTTON, 0);
  MenuItem* attached = TsMenuItemNew(opener, ITEM_ATTDIALOGBOX, 0);
  MenuItem* inner = field(attached, "inner");
  inner->validate = 1;
  inner->validationState = 7;
  TsItemTreeTransfer(TRANSFER_PUT, inner);
  EXPECT_EQ(g_transferLog,
            (std::vector<std::string>{"put inner", "mark inner 7", "put a", "remove box", "after 1"}));
}

TEST_F(ItemTransferTest, TakeGoesBottomUpAndReadsValidation) {
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  MenuItem* dialog = TsMenuItemNew(button, ITEM_DIALOGBOX, 0);
  MenuItem* label = TsMenuItemNew(dialog, ITEM_LABEL, 0);
  label->ident = {"outer"};
  label->appDef = 1;
  label->aiToItem = logTake;
  MenuItem* a = field(label, "a");
  a->appDef = 1;
  MenuItem* b = field(label, "b");  // no AppDef: the value does not flow back
  MenuItem* checked = field(dialog, "checked");
  checked->appDef = 1;
  checked->validate = 1;
  markers["checked"] = 4;
  TsItemTreeTransfer(TRANSFER_TAKE, a);
  EXPECT_EQ(g_transferLog, (std::vector<std::string>{"take a", "take outer", "after 2"}));
  EXPECT_EQ(checked->validationState, 4);
  EXPECT_EQ(b->validationState, -1);
  // A validated dialog passes its state to its opener; a take over a menu
  // reads it through the button that stands for the dialog.
  dialog->ident = {"dlg"};
  dialog->validate = 1;
  markers["dlg"] = -1;
  MenuItem* pulldown = TsMenuItemNew(mainWindow, ITEM_PULLDOWN, 0);
  TsMenuItemAppend(pulldown, TsMenuItemUnlink(button).release());
  button->validationState = 0;
  TsItemTransferApply(TRANSFER_TAKE, pulldown);
  EXPECT_EQ(dialog->validationState, -1);
  EXPECT_EQ(button->validationState, -1);
}

// Every put reads its item's Idents, Validate and validation state, and the
// dialog's put is not made again for an item whose change mark held: each
// write of them gives the item written a new mark, and a take of the state
// the item holds already gives none.
TEST_F(ItemTransferTest, EveryWriteOfIdentsOrValidationGivesANewMark) {
  const struct {
    const char* what;
    // The item written (none: the write looks itself), and whether the
    // write gives it a new mark.
    std::function<MenuItem*(MenuItem* field, std::map<std::string, int>& markers)> write;
    bool marks;
  } writes[] = {
      {"the Ident set",
       [](MenuItem* item, auto&) {
         TsMenuItemSetCommon(item, attrTexts(ATTR_IDENT, {"other"}));
         return item;
       },
       true},
      {"Validate set",
       [](MenuItem* item, auto&) {
         TsMenuItemSetCommon(item, attrInt(ATTR_VALIDATE, 0));
         return item;
       },
       true},
      {"the validation state set",
       [](MenuItem* item, auto&) {
         TsMenuItemSetCommon(item, attrInt(ATTR_VALIDATION_STATE, 2));
         return item;
       },
       true},
      {"the validation taken from another item",
       [](MenuItem* item, auto&) {
         MenuItem* source = TsMenuItemNew(item->parent, ITEM_INPUTFIELD, FIELD_REAL);
         source->validationState = 3;
         TsMenuItemTakeValidation(item, source);
         return item;
       },
       true},
      {"the validation of an item alike taken",
       [](MenuItem* item, auto&) {
         MenuItem* source = TsMenuItemNew(item->parent, ITEM_INPUTFIELD, FIELD_REAL);
         source->validate = 1;
         TsMenuItemTakeValidation(item, source);
         return item;
       },
       false},
      {"a copy's Idents and validation",
       [](MenuItem* item, auto&) {
         MenuItem* copy = TsMenuItemNew(item->parent, ITEM_INPUTFIELD, FIELD_REAL);
         const std::uint64_t made = TsItemChangeMark(copy);
         TsMenuItemCopyCommon(item, copy);
         EXPECT_NE(TsItemChangeMark(copy), made);
         return nullptr;
       },
       true},
      {"a changed validation state taken",
       [](MenuItem* item, auto& markers) {
         markers["checked"] = 5;
         TsItemTreeTransfer(TRANSFER_TAKE, item);
         return item;
       },
       true},
      {"the validation state held taken",
       [](MenuItem* item, auto& markers) {
         markers["checked"] = -1;
         TsItemTreeTransfer(TRANSFER_TAKE, item);
         return item;
       },
       false},
      {"a dialog's changed validation state taken, for its opener",
       [](MenuItem* item, auto& markers) {
         MenuItem* dialog = item->parent;
         dialog->ident = {"dlg"};
         dialog->validate = 1;
         markers["dlg"] = 6;
         // A take over a menu reads it through the button that opens it.
         MenuItem* button = dialog->parent;
         MenuItem* pulldown = TsMenuItemNew(button->parent, ITEM_PULLDOWN, 0);
         TsMenuItemAppend(pulldown, TsMenuItemUnlink(button).release());
         TsItemTransferApply(TRANSFER_TAKE, pulldown);
         EXPECT_EQ(button->validationState, 6);
         return button;
       },
       true},
  };
  for (const auto& write : writes) {
    SCOPED_TRACE(write.what);
    markers.clear();
    MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
    MenuItem* dialog = TsMenuItemNew(button, ITEM_DIALOGBOX, 0);
    MenuItem* checked = field(dialog, "checked");
    checked->validate = 1;
    const std::uint64_t itemMark = TsItemChangeMark(checked);
    const std::uint64_t openerMark = TsItemChangeMark(button);
    const MenuItem* written = write.write(checked, markers);
    if (written == nullptr) continue;
    const std::uint64_t before = written == button ? openerMark : itemMark;
    EXPECT_EQ(TsItemChangeMark(written) != before, write.marks);
  }
}

// An item whose conditions fail is left alone: neither its validation status
// nor its value is read; once they hold, it is taken.
TEST_F(ItemTransferTest, ATakePassesItemsWhoseConditionsFail) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  TsSetState("Idle", false);  // no application state nor flag is set
  struct Case {
    TextList MenuItem::*condition;
  };
  for (const Case c : {Case{&MenuItem::ifState}, Case{&MenuItem::ifAppState}, Case{&MenuItem::ifFlag}}) {
    MenuItem* item = field(dialog, "cond");
    item->appDef = 1;
    item->validate = 1;
    item->validationState = 5;
    item->*c.condition = {"Busy"};
    markers["cond"] = -1;
    g_transferLog.clear();
    TsItemTreeTransfer(TRANSFER_TAKE, item);
    EXPECT_EQ(g_transferLog, (std::vector<std::string>{"after 2"}));
    EXPECT_EQ(item->validationState, 5);
    (item->*c.condition).clear();
    g_transferLog.clear();
    TsItemTreeTransfer(TRANSFER_TAKE, item);
    EXPECT_EQ(g_transferLog, (std::vector<std::string>{"take cond", "after 2"}));
    EXPECT_EQ(item->validationState, -1);
    TsMenuItemUnlink(item);
  }
}

// The status known for an item stands in for the read; the others are read,
// and nothing is known while the services are not plain.
bool knowsChecked(const MenuItem* item, int& state) {
  if (item->ident.front() != "checked") return false;
  state = -1;
  return true;
}

TEST_F(ItemTransferTest, ATakeUsesAKnownValidationStatus) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  MenuItem* checked = field(dialog, "checked");
  MenuItem* read = field(dialog, "read");
  for (MenuItem* item : {checked, read}) {
    item->appDef = 1;
    item->validate = 1;
  }
  markers = {{"checked", 0}, {"read", -1}};
  TsItemTreeTake(dialog, knowsChecked);
  EXPECT_EQ(g_transferLog, (std::vector<std::string>{"take read", "after 2"}));
  EXPECT_EQ(checked->validationState, 0);
  ItemTransferServices services = TsItemTransferServicesInForce();
  services.showsBuffer = [] { return false; };
  TsSetItemTransferServices(services);
  g_transferLog.clear();
  TsItemTreeTake(dialog, knowsChecked);
  EXPECT_EQ(g_transferLog, (std::vector<std::string>{"take checked", "take read", "after 2"}));
  EXPECT_EQ(checked->validationState, -1);
  EXPECT_EQ(read->validationState, -1);
}

// A dialog several containers deep: the take comes back up to each container
// after its items, whatever depth the walk climbs from, passes dialogs
// attached inside, and takes a menu's entries (a button as the dialog it
// opens) before the menu; the items the put lists come top-down, in the
// order of the whole put.
TEST_F(ItemTransferTest, TakeAndPutListWalkNestedContainers) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  const auto container = [this](MenuItem* parent, int type, const std::string& ident) {
    MenuItem* item = field(parent, ident);
    item->type = type;
    item->appDef = 1;
    return item;
  };
  container(dialog, ITEM_INPUTFIELD, "f1");
  MenuItem* c1 = container(dialog, ITEM_LABEL, "c1");
  MenuItem* c2 = container(c1, ITEM_LABEL, "c2");
  container(c2, ITEM_INPUTFIELD, "f2");
  MenuItem* c3 = TsMenuItemNew(c2, ITEM_LABEL, 0);
  container(c3, ITEM_INPUTFIELD, "f3");
  container(TsMenuItemNew(c1, ITEM_ATTDIALOGBOX, 0), ITEM_INPUTFIELD, "attached");
  MenuItem* menu = container(dialog, ITEM_FIXEDMENU, "menu");
  MenuItem* opened = container(TsMenuItemNew(menu, ITEM_PUSHBUTTON, 0), ITEM_DIALOGBOX, "opened");
  opened->validate = 1;
  markers["opened"] = 3;
  container(menu, ITEM_INPUTFIELD, "f4");
  field(dialog, "f5");  // no AppDef: put, never taken
  container(dialog, ITEM_INPUTFIELD, "f6");
  TsItemTreeTransfer(TRANSFER_TAKE, dialog);
  // A dialog and a menu are structural: only the dialog's validation is read.
  EXPECT_EQ(g_transferLog, (std::vector<std::string>{"take f1", "take f2", "take f3", "take c2", "take c1",
                                                     "take f4", "take f6", "after 2"}));
  EXPECT_EQ(opened->validationState, 3);
  g_transferLog.clear();
  TsItemTreeTransfer(TRANSFER_PUT, dialog);
  std::vector<MenuItem*> items;
  TsItemTreePutItems(dialog, items);
  std::vector<std::string> listed;
  for (const MenuItem* item : items) listed.push_back("put " + item->ident.front());
  listed.push_back("after 1");
  std::erase_if(g_transferLog, [](const std::string& entry) { return entry.starts_with("mark "); });
  EXPECT_EQ(listed, g_transferLog);
  EXPECT_EQ(listed.front(), "put f1");
  EXPECT_EQ(listed.size(), 11U);
}

// The walks keep a dialog's orders while the trees keep their shape: every
// link, unlink, freed item and copied type changes it.
TEST_F(ItemTransferTest, TheShapeChangesWithEveryLinkUnlinkFreeAndCopiedType) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  MenuItem* first = field(dialog, "first");
  std::unique_ptr<MenuItem> detached;
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"new", [&] { field(dialog, "second"); }},
      {"unlink", [&] { detached = TsMenuItemUnlink(first); }},
      {"insert", [&] { TsMenuItemInsertAfter(dialog, nullptr, detached.release()); }},
      {"free", [&] { TsMenuItemNewDetached(dialog, ITEM_LABEL, 0).reset(); }},
      {"copied type", [&] { TsMenuItemCopyCommon(dialog, first); }},
  };
  for (const auto& [name, change] : changes) {
    const std::uint64_t before = TsMenuShape();
    change();
    EXPECT_NE(TsMenuShape(), before) << name;
  }
  // A free alone (its item made and unlinked first).
  detached = TsMenuItemNewDetached(dialog, ITEM_LABEL, 0);
  const std::uint64_t before = TsMenuShape();
  detached.reset();
  EXPECT_NE(TsMenuShape(), before);
}

// The kept orders follow a dialog's items linked and unlinked between
// events, and whether an item takes or puts anything is asked at each one.
TEST_F(ItemTransferTest, KeptOrdersFollowTheDialogsItems) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  MenuItem* a = field(dialog, "a");
  a->appDef = 1;
  MenuItem* b = field(dialog, "b");
  const auto takeAndList = [&] {
    g_transferLog.clear();
    TsItemTreeTransfer(TRANSFER_TAKE, dialog);
    std::vector<MenuItem*> items;
    TsItemTreePutItems(dialog, items);
    for (const MenuItem* item : items) g_transferLog.push_back("list " + item->ident.front());
    return g_transferLog;
  };
  using Log = std::vector<std::string>;
  EXPECT_EQ(takeAndList(), (Log{"take a", "after 2", "list a", "list b"}));
  b->appDef = 1;
  a->ident.clear();
  EXPECT_EQ(takeAndList(), (Log{"take b", "after 2", "list b"}));
  a->ident = {"a"};
  MenuItem* c = field(dialog, "c");
  c->appDef = 1;
  EXPECT_EQ(takeAndList(), (Log{"take a", "take b", "take c", "after 2", "list a", "list b", "list c"}));
  std::unique_ptr<MenuItem> gone = TsMenuItemUnlink(b);
  EXPECT_EQ(takeAndList(), (Log{"take a", "take c", "after 2", "list a", "list c"}));
  TsMenuItemInsertAfter(dialog, nullptr, gone.release());
  EXPECT_EQ(takeAndList(), (Log{"take b", "take a", "take c", "after 2", "list b", "list a", "list c"}));
}

// A take that links or unlinks items: the take goes on over the dialog as
// it is linked then, as a walk of the links would.
MenuItem* g_linkedTo = nullptr;
std::unique_ptr<MenuItem> g_unlinked;
void takeAndLink(MenuItem* item) {
  logTake(item);
  MenuItem* added = TsMenuItemNew(g_linkedTo, ITEM_INPUTFIELD, FIELD_REAL);
  added->ident = {"added"};
  added->appDef = 1;
  added->aiToItem = logTake;
}
void takeAndUnlinkNext(MenuItem* item) {
  logTake(item);
  if (item->next != nullptr) g_unlinked = TsMenuItemUnlink(item->next);
}

TEST_F(ItemTransferTest, ATakeThatChangesTheTreeGoesOnOverItAsLinked) {
  using Log = std::vector<std::string>;
  struct Case {
    ItemOperation take;
    Log log;
  };
  for (const Case& c : {Case{takeAndLink, Log{"take a", "take b", "take c", "take added", "after 2"}},
                        Case{takeAndUnlinkNext, Log{"take a", "take c", "after 2"}}}) {
    MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
    MenuItem* a = field(dialog, "a");
    for (MenuItem* item : {a, field(dialog, "b"), field(dialog, "c")}) item->appDef = 1;
    TsItemTreeTransfer(TRANSFER_TAKE, dialog);  // the orders are kept
    a->aiToItem = c.take;
    g_linkedTo = dialog;
    g_transferLog.clear();
    TsItemTreeTransfer(TRANSFER_TAKE, dialog);
    EXPECT_EQ(g_transferLog, c.log);
    g_unlinked.reset();
  }
}

TEST_F(ItemTransferTest, FetchAndStoreFollowActivity) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  field(dialog, "shown");
  MenuItem* hidden = field(dialog, "hidden");
  hidden->ifFlag = {"Never"};
  MenuItem* plain = TsMenuItemNew(dialog, ITEM_LABEL, 0);
  plain->ident = {"plain"};
  TsItemTreeTransfer(TRANSFER_FETCH, dialog);
  EXPECT_EQ(g_transferLog, (std::vector<std::string>{"fetch shown", "fetch hidden", "remove plain"}));
  g_transferLog.clear();
  TsItemTreeTransfer(TRANSFER_STORE, dialog);
  EXPECT_EQ(g_transferLog, (std::vector<std::string>{"store shown"}));
}

TEST_F(ItemTransferTest, NamedDialogsAreUpdatedWhenPresentedEnabledAndVisible) {
  int window = 0;
  std::vector<std::string> updated;
  auto makeDialog = [&](const std::string& name, bool presented) {
    MenuItem* dialog = TsMenuItemNew(TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0), ITEM_DIALOGBOX, 0);
    dialog->label = {name};
    if (presented) dialog->control = &window;
    TsDialogRegister(name, dialog);
    return dialog;
  };
  makeDialog("Shown", true);
  makeDialog("NotPresented", false);
  makeDialog("Greyed", true)->ifFlag = {"Unset"};
  makeDialog("Hidden", true);
  EXPECT_EQ(TsDialogToOpen("Shown")->label, TextList{"Shown"});
  EXPECT_EQ(TsDialogToOpen("Unknown"), nullptr);
  TsUpdateNamedDialogs(
      {"Shown", "NotPresented", "Greyed", "Hidden", "Unknown"},
      [&](MenuItem* dialog) { updated.push_back(TsItemLabel(dialog)); },
      [](const MenuItem* dialog) { return TsItemLabel(dialog) != "Hidden"; });
  EXPECT_EQ(updated, std::vector<std::string>{"Shown"});
}

}  // namespace
}  // namespace kestra
