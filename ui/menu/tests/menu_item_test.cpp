// The item model: names, creation and copy through the type modules, the
// common part, and the attributes each type accepts (one accepted and one
// refused per type, through the reader's attribute setter).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/menu/defined_lists.hpp"
#include "ui/menu/item_attributes.hpp"
#include "ui/menu/menu_reader.hpp"
#include "ui/menu/structural_items.hpp"
#include "testsupport/ui/menu_test_support.hpp"

namespace kestra {
namespace {

// Builds small item trees under the fixture's mainWindow and root, then checks what the menu calls
// return, store and report. A linked item belongs to its tree, and unlinking hands it back as an
// owning pointer. Reports arrive in two lists: messages holds those of creation, copying and
// attribute reads, boxes the refusals of TsAttrSet. A test that counts reports after earlier steps
// clears the list first. Attributes are set either through TsAttrSet, which checks the item type
// and the argument's kind, or directly through the item setters; both answer 1 for stored and 0
// for refused.
class MenuItemTest : public menutest::MenuFixture {};

TEST_F(MenuItemTest, NamesOfTypesFieldTypesAndAttributes) {
  EXPECT_EQ(TsMenuItemTypeName(0), "AttDialogBox");
  EXPECT_EQ(TsMenuItemTypeName(17), "PullDown");
  EXPECT_EQ(TsMenuItemTypeName(29), "ToolBar");
  // 30 follows the last name checked, ToolBar at 29; it and a negative number must both give the
  // placeholder, not an access outside the names.
  EXPECT_EQ(TsMenuItemTypeName(30), "??????");
  EXPECT_EQ(TsMenuItemTypeName(-1), "??????");
  EXPECT_EQ(TsFieldTypeName(1), "Integer");
  EXPECT_EQ(TsFieldTypeName(7), "Text");
  // Field types count from 1. The 0 that the tests pass when creating items other than input
  // fields therefore has no name.
  EXPECT_EQ(TsFieldTypeName(0), "??????");
  EXPECT_EQ(TsAttrName(0), "Accel");
  EXPECT_EQ(TsAttrName(34), "NoLog");
  EXPECT_EQ(TsAttrName(55), "Width");
  // HelpKey, Interrupt and UpperCase are keywords but have no name here.
  for (int unnamed : {18, 24, 27, 44, 51, 53, 54, 56, -1})
    EXPECT_EQ(TsAttrName(unnamed), "??????") << unnamed;
}

TEST_F(MenuItemTest, TypesWithoutConstructorAreRefusedNamingTheParent) {
  MenuItem* pulldown = TsMenuItemNew(mainWindow, ITEM_PULLDOWN, 0);
  // The label is needed for the expected text below, which names the parent by type and label.
  pulldown->label = {"Tools"};
  // 30 has no type name, so its message is expected to carry the placeholder where the others
  // carry a name.
  for (int type : {int{ITEM_MAINWINDOW}, int{ITEM_ROOT}, int{ITEM_SLIDER}, int{ITEM_FIXEDMENU},
                   int{ITEM_KORVADBS}, 30}) {
    messages.clear();
    EXPECT_EQ(TsMenuItemNew(pulldown, type, 0), nullptr);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].msgClass, 102);
    EXPECT_EQ(messages[0].text, "TsMenuItemNew called with illegal menuitem type: " +
                                    TsMenuItemTypeName(type) + "\nParent is: PullDown: Tools\n");
  }
  // A refused creation must not leave a child linked to the parent it was given.
  EXPECT_EQ(menutest::childCount(pulldown), 0);
}

// A program installs the item libraries' modules before its first reading
// and none of this library's: the reading installs those, keeping the others.
TEST_F(MenuItemTest, ReadingInstallsTheMenuModulesAndKeepsThoseInstalledBefore) {
  // Emptying each type's module first means that a module found after the reading was either
  // installed by it or is the Label one set below.
  for (int type = 0; type < MENU_ITEM_TYPE_COUNT; ++type) TsSetItemTypeModule(type, ItemTypeModule{});
  ItemTypeModule label = kStoredItemModule;
  // This one member makes the Label module differ from kStoredItemModule, so the comparison after
  // the reading would fail if the reading had overwritten it.
  label.ttyDefault = [](MenuItem*) -> std::optional<std::string> { return "kept"; };
  TsSetItemTypeModule(ITEM_LABEL, label);
  MenuItem* menuBar = read(
      "A:\nDefineList \"L\" Ident \"L\"\n"
      "MenuBar { PullDownMenu \"P\" { PushButton \"B\" { DialogBox \"D\" { Label \"T\" Integer \"i\" } } } "
      "}\n");
  ASSERT_NE(menuBar, nullptr) << allErrors();
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(TsItemTypeModule(ITEM_LABEL), label);
  EXPECT_EQ(TsItemTypeModule(ITEM_INPUTFIELD), kStoredItemModule);
  EXPECT_EQ(TsItemTypeModule(ITEM_KORVADBS), kFileDialogItemModule);
  EXPECT_EQ(TsItemTypeModule(ITEM_DEFINELIST), kDefineListModule);
  EXPECT_EQ(TsItemTypeModule(ITEM_DIALOGBOX), TsStructuralItemModule(ITEM_DIALOGBOX));
  // The reading leaves Slider with an empty module, so a type without one stays that way.
  EXPECT_EQ(TsItemTypeModule(ITEM_SLIDER), ItemTypeModule{});
  ASSERT_NE(menutest::findItem(menuBar, ITEM_DIALOGBOX, "D"), nullptr);
  EXPECT_NE(menutest::findItem(menuBar, ITEM_LABEL, "T"), nullptr);
}

TEST_F(MenuItemTest, CopiesShareNothingWithTheirSource) {
  MenuItem* menuBar = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
  menuBar->label = {"Bar"};
  MenuItem* separator = TsMenuItemNew(menuBar, ITEM_SEPARATOR, 0);
  // Both types use the same copy function, so the two copies below exercise it once with a label
  // set and once without.
  EXPECT_EQ(TsItemTypeModule(ITEM_MENUBAR).copy, TsItemTypeModule(ITEM_SEPARATOR).copy);
  MenuItem* barCopy = TsMenuItemCopy(menuBar, mainWindow);
  ASSERT_NE(barCopy, nullptr);
  EXPECT_EQ(TsItemLabel(barCopy), "Bar");
  EXPECT_EQ(barCopy->prompt, TextList{"# "});
  EXPECT_NE(TsMenuItemCopy(separator, menuBar), nullptr);

  // A DefineList can be created but not copied: the call reports the item by type and label and
  // returns null. The list is cleared before the copy so that the count covers that call alone.
  MenuItem* list = TsMenuItemNew(root.get(), ITEM_DEFINELIST, 0);
  list->label = {"L"};
  messages.clear();
  EXPECT_EQ(TsMenuItemCopy(list, root.get()), nullptr);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].text, "TsMenuItemCopy called with illegal menuitem: DefineList: L\n");
  EXPECT_EQ(TsMenuItemCopy(nullptr, root.get()), nullptr);
  EXPECT_EQ(TsMenuItemCopy(list, nullptr), nullptr);

  // A copied item keeps its texts when its source is freed.
  MenuItem* pulldown = TsMenuItemNew(menuBar, ITEM_PULLDOWN, 0);
  pulldown->label = {"P"};
  ASSERT_EQ(TsAttrSet(attrTexts(ATTR_IFFLAG, {"F"}), ITEM_PULLDOWN, pulldown), 1);
  ASSERT_EQ(TsAttrSet(attrText(ATTR_ACTTXT, "Act"), ITEM_PULLDOWN, pulldown), 1);
  MenuItem* button = TsMenuItemNew(pulldown, ITEM_PUSHBUTTON, 0);
  button->label = {"B"};
  MenuItem* copy = TsMenuItemCopy(pulldown, mainWindow);
  // The tree copy takes the copy already made as its target. The child checked below must point to
  // that copy as its parent; a link kept from the source would dangle once the source is freed.
  TsMenuItemCopyTree(pulldown, copy);
  TsMenuItemUnlink(pulldown);  // the returned owner frees the source
  EXPECT_EQ(copy->ifFlag, TextList{"F"});
  EXPECT_EQ(copy->actTxt, "Act");
  ASSERT_NE(copy->firstChild, nullptr);
  EXPECT_EQ(TsItemLabel(copy->firstChild), "B");
  EXPECT_EQ(copy->firstChild->parent, copy);
}

TEST_F(MenuItemTest, LinksAppendUnlinkAndDetachedItems) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  std::vector<MenuItem*> made;
  for (int k = 0; k < 3; ++k) made.push_back(TsMenuItemNew(dialog, ITEM_LABEL, 0));
  // Taking out the middle of three items must join its neighbours, so the first item's next
  // becomes the third. The unlinked item still has its parent pointer, which therefore does not
  // prove that an item is among the parent's children.
  std::unique_ptr<MenuItem> middle = TsMenuItemUnlink(made[1]);
  EXPECT_EQ(dialog->firstChild->next, made[2]);
  EXPECT_EQ(middle->parent, dialog);
  // Unlinking the tail has to move lastChild back to the first item, or the append that follows
  // would link behind an item no longer in the list.
  std::unique_ptr<MenuItem> last = TsMenuItemUnlink(made[2]);
  EXPECT_EQ(dialog->lastChild, made[0]);
  // release() passes ownership to the dialog; keeping the unique_ptr filled as well would free the
  // item twice.
  TsMenuItemAppend(dialog, last.release());
  EXPECT_EQ(dialog->lastChild, made[2]);
  dialog->ifFlag = {"Flag"};
  // A detached item gets the parent pointer and the parent's IfFlag, set just before, but is not
  // linked. The count at the end stays 2: the first item and the one appended again.
  std::unique_ptr<MenuItem> detached = TsMenuItemNewDetached(dialog, ITEM_INPUTFIELD, FIELD_TEXT);
  EXPECT_EQ(detached->parent, dialog);
  EXPECT_EQ(detached->ifFlag, TextList{"Flag"});
  EXPECT_EQ(menutest::childCount(dialog), 2);
}

TEST_F(MenuItemTest, CommonPartSetAndGet) {
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  EXPECT_EQ(button->validationState, -1);
  ASSERT_EQ(TsMenuItemSetCommon(button, attrTexts(ATTR_BITMAP, {"bmp"})), 1);
  AttrValue out;
  EXPECT_EQ(TsMenuItemGetCommon(button, ATTR_BITMAP, out), 0);  // the getter does not answer Bitmap
  ASSERT_EQ(TsMenuItemSetCommon(button, attrInt(ATTR_JNLNEWLINE, 7)), 1);
  // Any nonzero argument is not kept as such: 7 is stored as 1.
  EXPECT_EQ(button->jnlNewline, 1);
  ASSERT_EQ(TsMenuItemSetCommon(button, attrTexts(ATTR_IFFLAG, {"VarAll", "EveAll"})), 1);
  // Setting IfFlag also enters the names in the flag list, in the order given.
  EXPECT_EQ(TsListFlagNames(), (std::vector<std::string>{"VarAll", "EveAll"}));
  // Width is not in the common part, so this setter answers 0 and stores nothing for it.
  EXPECT_EQ(TsMenuItemSetCommon(button, attrInt(ATTR_WIDTH, 3)), 0);
  // The arguments are column, then row: 3.25 ends up in row. Both numbers are exact in float, so
  // the comparison below can be for equality.
  EXPECT_EQ(TsMenuItemSetPos(button, ATTR_POSLAB, 2.5, 3.25), 1);
  ASSERT_TRUE(button->posLab.has_value());
  EXPECT_EQ(button->posLab->row, 3.25f);
  EXPECT_EQ(TsMenuItemGetAttrib(nullptr, ATTR_ACTTXT, out), 0);
}

// The list readers keep the module's answer until something could change it:
// an attribute set on the item, another part, another module for the type.
TEST_F(MenuItemTest, ListReadersFollowSetsPartsAndModules) {
  MenuItem* list = TsMenuItemNew(mainWindow, ITEM_LISTBOX, 0);
  // Reading before anything is set gives the readers an empty answer they could keep; the set that
  // follows must replace it.
  EXPECT_TRUE(TsItemListRef(list).empty());
  ASSERT_EQ(TsMenuItemSetAttrib(list, attrTexts(ATTR_LIST, {"VarAll"})), 1);
  EXPECT_EQ(TsItemList(list), TextList{"VarAll"});
  // A second set on the same attribute must show too, not just the first one after an empty
  // answer.
  ASSERT_EQ(TsMenuItemSetAttrib(list, attrTexts(ATTR_LIST, {"EveAll", "VarAll"})), 1);
  EXPECT_EQ(TsItemListRef(list), (TextList{"EveAll", "VarAll"}));
  EXPECT_TRUE(TsItemNotFromListRef(list).empty());

  auto part = std::make_unique<StoredAttributesPart>();
  part->store(attrTexts(ATTR_LIST, {"Other"}));
  // The part is replaced directly, without a setter call, so the readers have to notice the new
  // part by themselves.
  list->part = std::move(part);
  EXPECT_EQ(TsItemListRef(list), TextList{"Other"});

  ItemTypeModule module = TsItemTypeModule(ITEM_LISTBOX);
  // This getter ignores the item and answers any attribute with the same text, which is why
  // NotFromList reads "Module" below although it was never set.
  module.getAttrib = [](const MenuItem*, int attribute, AttrValue& out) {
    out = attrTexts(attribute, {"Module"});
    return 1;
  };
  TsSetItemTypeModule(ITEM_LISTBOX, module);
  EXPECT_EQ(TsItemListRef(list), TextList{"Module"});
  EXPECT_EQ(TsItemNotFromList(list), TextList{"Module"});

  // A type without a getter reports every read.
  module.getAttrib = nullptr;
  TsSetItemTypeModule(ITEM_LISTBOX, module);
  messages.clear();
  EXPECT_TRUE(TsItemListRef(list).empty());
  // The same read is made twice on purpose: two messages show that a failed read is not kept as an
  // answer but asked and reported again.
  EXPECT_TRUE(TsItemListRef(list).empty());
  EXPECT_EQ(messages.size(), 2U);

  MenuItem* field = TsMenuItemNew(mainWindow, ITEM_INPUTFIELD, FIELD_NAME);
  EXPECT_TRUE(TsItemNotFromListRef(field).empty());
  ASSERT_EQ(TsMenuItemSetAttrib(field, attrTexts(ATTR_NOTFROMLIST, {"VarAll"})), 1);
  EXPECT_EQ(TsItemNotFromListRef(field), TextList{"VarAll"});
  EXPECT_TRUE(TsItemList(nullptr).empty());
}

TEST_F(MenuItemTest, LabelPositionOfAChildOfATransparentRadioButtonFollowsItsRank) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  MenuItem* box = TsMenuItemNew(dialog, ITEM_RADIOBOX, 0);
  ASSERT_EQ(TsMenuItemSetPos(box, ATTR_POSINP, 10.0, 4.0), 1);
  MenuItem* radio = nullptr;
  // After the loop radio is the third button; only that one is made transparent and given a child.
  for (int k = 0; k < 3; ++k) radio = TsMenuItemNew(box, ITEM_RADIOBUTTON, 0);
  ASSERT_EQ(TsMenuItemSetAttrib(radio, attrInt(ATTR_TRANSPARENT, 1)), 1);
  MenuItem* child = TsMenuItemNew(radio, ITEM_INPUTFIELD, FIELD_REAL);
  child->label = {"Value"};
  // The box's input position is column 10, row 4. The child's label lands at column 10 + 2 = 12
  // and row 4 + 2 = 6. The call answers 0 here although it sets a position, and also 0 for the
  // item outside a dialog, which gets none, so the result alone does not tell whether posLab is
  // filled.
  EXPECT_EQ(TsMenuItemDefaultLabelPos(child), 0);
  EXPECT_EQ(child->posLab->column, 12.0f);
  EXPECT_EQ(child->posLab->row, 6.0f);  // two buttons before this one
  MenuItem* plain = TsMenuItemNew(dialog, ITEM_LABEL, 0);
  plain->label = {"Text"};
  EXPECT_EQ(TsMenuItemDefaultLabelPos(plain), 1);
  EXPECT_EQ(plain->posLab->column, 1.0f);
  MenuItem* outside = TsMenuItemNew(mainWindow, ITEM_LABEL, 0);
  EXPECT_EQ(TsMenuItemDefaultLabelPos(outside), 0);
  EXPECT_FALSE(outside->posLab.has_value());
}

TEST_F(MenuItemTest, FindIdentSearchesTheDialogInOrder) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  MenuItem* field = TsMenuItemNew(dialog, ITEM_INPUTFIELD, FIELD_TEXT);
  field->ident = {"NameX"};
  MenuItem* list = TsMenuItemNew(dialog, ITEM_LISTBOX, 0);
  // The list matches through its second Ident, and by containing the text: "HasName" holds "Name".
  // The field comes first in the dialog, and its "NameX" holds it too, but is passed over.
  list->ident = {"Other", "HasName"};
  EXPECT_EQ(TsMenuItemFindIdent(dialog, "Name"), list);  // a field's first Ident must equal the text
  EXPECT_EQ(TsMenuItemFindIdent(dialog, "NameX"), field);
  EXPECT_EQ(TsMenuItemFindIdent(dialog, "None"), nullptr);
}

// One accepted and one refused attribute per item type, as the reader stores
// them.
struct AcceptanceCase {
  int type;
  // Only input fields use this; the other rows give 0.
  int fieldType;
  AttrValue accepted;
  AttrValue refused;
};

AttrValue flag(int attribute) { return attrInt(attribute, 1); }
// The value is built as text, then its kind is changed to a name, since TsAttrSet checks an
// argument's kind as well as its attribute.
AttrValue cbk(int attribute) {
  AttrValue value = attrText(attribute, "CBTEST");
  value.kind = ATTRKIND_NAME;
  return value;
}

TEST_F(MenuItemTest, EveryTypeAcceptsItsAttributesAndRefusesOthers) {
  BoundsList bounds = {{2, 4, 0.0, 1.0}};
  AttrValue boundsValue;
  boundsValue.attribute = ATTR_BOUNDS;
  boundsValue.kind = ATTRKIND_BOUNDS;
  boundsValue.bounds = bounds;
  const std::vector<AcceptanceCase> cases = {
      {ITEM_ATTDIALOGBOX, 0, attrText(ATTR_LOOP, "l"), attrTexts(ATTR_IDENT, {"i"})},
      {ITEM_DEFINELIST, 0, cbk(ATTR_CBKFIL), attrTexts(ATTR_PROMPT, {"p"})},
      {ITEM_DIALOGBOX, 0, attrText(ATTR_TOPLABEL, "t"), attrInt(ATTR_WIDTH, 3)},
      {ITEM_FINALBUTTONS, 0, attrPos(ATTR_POSINP, 1, 2), attrTexts(ATTR_PROMPT, {"p"})},
      {ITEM_INPUTFIELD, FIELD_INTEGER, boundsValue, attrInt(ATTR_HEIGHT, 3)},
      {ITEM_LABEL, 0, flag(ATTR_APPDEF), cbk(ATTR_CBKACC)},
      {ITEM_LISTBOX, 0, flag(ATTR_FILTER), boundsValue},
      {ITEM_MATRIX, 0, attrInt(ATTR_LENGTH, 4), flag(ATTR_FILTER)},
      {ITEM_MENUBAR, 0, attrText(ATTR_SETSTATE, "Edit"), attrTexts(ATTR_IDENT, {"i"})},
      {ITEM_MENUBUTTON, 0, attrText(ATTR_ACCEL, "a"), attrTexts(ATTR_PROMPT, {"p"})},
      {ITEM_MLISTBOX, 0, attrInt(ATTR_HEIGHT, 5), boundsValue},
      {ITEM_OPTIONBUTTON, 0, flag(ATTR_TRANSPARENT), attrPos(ATTR_POSLAB, 1, 1)},
      {ITEM_OPTIONMENU, 0, attrPos(ATTR_POSINP, 1, 1), attrInt(ATTR_WIDTH, 3)},
      {ITEM_PFLISTBOX, 0, boundsValue, flag(ATTR_FILTER)},
      {ITEM_PULLDOWN, 0, attrText(ATTR_LOOP, "l"), attrText(ATTR_TIP, "t")},
      {ITEM_PUSHBUTTON, 0, attrText(ATTR_TIP, "t"), attrInt(ATTR_WIDTH, 3)},
      {ITEM_RADIOBOX, 0, flag(ATTR_LASTASDEF), flag(ATTR_INIT)},
      {ITEM_RADIOBUTTON, 0, flag(ATTR_TRANSPARENT), attrPos(ATTR_POSLAB, 1, 1)},
      {ITEM_SELECTION, 0, attrTexts(ATTR_ACTION, {"a"}), attrTexts(ATTR_DEFAULT, {"d"})},
      {ITEM_SEPARATOR, 0, attrPos(ATTR_POSLAB, 1, 1), attrText(ATTR_ACTTXT, "a")},
      {ITEM_TEXTEDIT, 0, flag(ATTR_UPPERCASE), boundsValue},
      {ITEM_TOGGLEBUTTON, 0, flag(ATTR_INIT), attrInt(ATTR_WIDTH, 3)},
      {ITEM_TOOLBAR, 0, attrTexts(ATTR_IFAPPSTATE, {"s"}), attrText(ATTR_TIP, "t")},
      {ITEM_KORVADBS, 0, flag(ATTR_UPPERCASE), attrTexts(ATTR_IDENT, {"i"})},
      {ITEM_KORVAJNL, 0, cbk(ATTR_CBKACC), attrTexts(ATTR_IDENT, {"i"})},
  };
  for (const AcceptanceCase& c : cases) {
    const std::string name = TsMenuItemTypeName(c.type);
    SCOPED_TRACE(name);
    MenuItem* item = nullptr;
    // TsMenuItemNew refuses KORVADBS, so these two types are put together by hand: the common part
    // first, then a StoredAttributesPart to receive the attribute being set.
    if (c.type == ITEM_KORVADBS || c.type == ITEM_KORVAJNL) {
      item = TsMenuItemInitCommon(root.get(), c.type);
      item->part = std::make_unique<StoredAttributesPart>();
    } else {
      // A DefineList is created under the root, the other types under the main window.
      item = TsMenuItemNew(c.type == ITEM_DEFINELIST ? root.get() : mainWindow, c.type, c.fieldType);
    }
    ASSERT_NE(item, nullptr);
    // Clearing after creation makes the counts below cover the two TsAttrSet calls alone.
    boxes.clear();
    EXPECT_EQ(TsAttrSet(c.accepted, c.type, item), 1);
    EXPECT_TRUE(boxes.empty());
    AttrValue back;
    // Reading back is limited to items made by TsMenuItemNew. An accepted attribute answers 1 and
    // the refused one 0, so the getter draws the same line as the setter.
    if (c.type != ITEM_KORVADBS && c.type != ITEM_KORVAJNL) {
      EXPECT_EQ(TsMenuItemGetAttrib(item, c.accepted.attribute, back), 1);
      EXPECT_EQ(TsMenuItemGetAttrib(item, c.refused.attribute, back), 0);
    }
    EXPECT_EQ(TsAttrSet(c.refused, c.type, item), 0);
    // Refusals name an input field by its field type: the row with FIELD_INTEGER expects
    // "Integer", not the item type's name.
    const std::string typeName = c.type == ITEM_INPUTFIELD ? TsFieldTypeName(c.fieldType) : name;
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], "The " + std::string(TsAttrName(c.refused.attribute)) +
                            " attribute cannot be used with " + typeName + "\n");
  }
}

TEST_F(MenuItemTest, AttrSetChecksKindsAndProgramSetAttributes) {
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  // ActTxt is allowed on a push button, as text. An integer fails on its kind, with a different
  // message from the one for an attribute the type cannot have.
  EXPECT_EQ(TsAttrSet(attrInt(ATTR_ACTTXT, 3), ITEM_PUSHBUTTON, button), 0);
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0], "Error in the argument for the ActTxt attribute in PushButton declaration\n");
  EXPECT_EQ(TsAttrSet(attrItem(ATTR_JUMPTARGET, nullptr), ITEM_PUSHBUTTON, button), 0);
  // JumpTarget's number, 27, is among those without a name, so the message shows the placeholder
  // and the number. The boxes add up through this test, hence back().
  EXPECT_EQ(boxes.back(), "The attribute: ??????, number: 27 has not been implemented in TsAttrSet\n");
  // Validate also makes the item valid.
  button->validationState = 0;
  EXPECT_EQ(TsAttrSet(attrText(ATTR_VALIDATE, ""), ITEM_PUSHBUTTON, button), 1);
  EXPECT_EQ(button->validate, 1);
  EXPECT_EQ(button->validationState, -1);
  // An InputField takes Bounds only for numbers.
  MenuItem* text = TsMenuItemNew(mainWindow, ITEM_INPUTFIELD, FIELD_TEXT);
  AttrValue bounds;
  bounds.attribute = ATTR_BOUNDS;
  bounds.kind = ATTRKIND_BOUNDS;
  bounds.bounds = {{0, 0, 0, 0}};
  EXPECT_EQ(TsAttrSet(bounds, ITEM_INPUTFIELD, text), 0);
  EXPECT_EQ(boxes.back(), "The Bounds attribute cannot be used with Text\n");
}

}  // namespace
}  // namespace kestra
