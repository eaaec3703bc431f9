// The menu item model: every menu, dialog box, field, button, list and toolbar
// of the program is a node of one tree of MenuItem records, built once from the
// menu description and then served by every interface.
//
// A record has a common part, the same for all item types, and a part of the
// item type's own (ItemPart). Creation, copy and attribute access dispatch on
// the item type to the type's module (ItemTypeModule) in the table here: the
// structural items and the defined lists have their modules in this library;
// every other type keeps the attributes that its type accepts in a generic
// store until its own module is installed with TsSetItemTypeModule. The
// modules of this library are installed from above (menu_modules.hpp), so that
// the table names none of them.
//
// Numbers that cross interfaces are those of the description: item types 0 to
// 29, field types 1 to 7, attributes 0 to 55.
//
// Texts: an absent text is the empty string (the description's scanner refuses
// empty strings, so an empty text never stands for a given one). A text list is
// a vector whose first entry is the main text (the first Ident is the key of
// the item's value in the key/value buffer).
//
// Ownership: an item owns its children (through the first-child and next links)
// and its own part; deleting an item deletes its subtree. TsMenuItemUnlink
// hands the unlinked item to the caller.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "ui/output/field_types.hpp"

namespace kestra {

// ---- Item types, field types, attributes -------------------------------------

enum MenuItemType : int {
  ITEM_ATTDIALOGBOX = 0,
  ITEM_DEFINELIST = 1,
  ITEM_DIALOGBOX = 2,
  ITEM_FINALBUTTONS = 3,
  ITEM_FIXEDMENU = 4,
  ITEM_GRAPHICSTYPE = 5,
  ITEM_INPUTFIELD = 6,
  ITEM_LABEL = 7,
  ITEM_LISTBOX = 8,
  ITEM_MAINWINDOW = 9,
  ITEM_MATRIX = 10,
  ITEM_MENUBAR = 11,
  ITEM_MENUBUTTON = 12,
  ITEM_MLISTBOX = 13,
  ITEM_OPTIONBUTTON = 14,
  ITEM_OPTIONMENU = 15,
  ITEM_PFLISTBOX = 16,
  ITEM_PULLDOWN = 17,
  ITEM_PUSHBUTTON = 18,
  ITEM_RADIOBOX = 19,
  ITEM_RADIOBUTTON = 20,
  ITEM_ROOT = 21,
  ITEM_SELECTION = 22,
  ITEM_SEPARATOR = 23,
  ITEM_KORVADBS = 24,
  ITEM_KORVAJNL = 25,
  ITEM_SLIDER = 26,
  ITEM_TEXTEDIT = 27,
  ITEM_TOGGLEBUTTON = 28,
  ITEM_TOOLBAR = 29,
};
inline constexpr int MENU_ITEM_TYPE_COUNT = 30;

// Attribute numbers, in alphabetical order of their names; 27, 44, 53 and 54
// have no keyword and are set by the program only.
enum ItemAttribute : int {
  ATTR_ACCEL = 0,
  ATTR_ACTION = 1,
  ATTR_ACTTXT = 2,
  ATTR_APPDEF = 3,
  ATTR_BITMAP = 4,
  ATTR_BOUNDS = 5,
  ATTR_CBKACC = 6,
  ATTR_CBKECH = 7,
  ATTR_CBKFIL = 8,
  ATTR_CBKHLP = 9,
  ATTR_CBKPCK = 10,
  ATTR_CBKUPD = 11,
  ATTR_DEFAULT = 12,
  ATTR_DELETE = 13,
  ATTR_EXIT = 14,
  ATTR_FILTER = 15,
  ATTR_GRAPHICS = 16,
  ATTR_HEIGHT = 17,
  ATTR_HELPKEY = 18,
  ATTR_IDENT = 19,
  ATTR_IFAPPSTATE = 20,
  ATTR_IFFLAG = 21,
  ATTR_IFSTATE = 22,
  ATTR_INIT = 23,
  ATTR_INTERRUPT = 24,
  ATTR_JNLNEWLINE = 25,
  ATTR_JNLREPLACE = 26,
  ATTR_JUMPTARGET = 27,
  ATTR_LASTASDEF = 28,
  ATTR_LENGTH = 29,
  ATTR_LIST = 30,
  ATTR_LINE = 31,
  ATTR_LOOP = 32,
  ATTR_NOLABEL = 33,
  ATTR_NOLOG = 34,
  ATTR_NOTFROMLIST = 35,
  ATTR_OBSOLETE = 36,
  ATTR_POSGLOB = 37,
  ATTR_POSINP = 38,
  ATTR_POSLAB = 39,
  ATTR_PROMPT = 40,
  ATTR_RETURN = 41,
  ATTR_SELECT = 42,
  ATTR_SETSTATE = 43,
  ATTR_CHOICE = 44,
  ATTR_TIP = 45,
  ATTR_TOPLABEL = 46,
  ATTR_TRANSIENT = 47,
  ATTR_TRANSPARENT = 48,
  ATTR_TYPE = 49,
  ATTR_UPDATELIST = 50,
  ATTR_UPPERCASE = 51,
  ATTR_VALIDATE = 52,
  ATTR_VALIDATION_STATE = 53,
  ATTR_VALUE_TEXT = 54,
  ATTR_WIDTH = 55,
};
inline constexpr int ITEM_ATTRIBUTE_COUNT = 56;

// The full names of the attributes by number (TsAttrFullName), known when
// the program is compiled so that tables built from them are too.
inline constexpr std::array<std::string_view, ITEM_ATTRIBUTE_COUNT> kItemAttributeFullNames = {
    "Accel",       "Action",     "ActTxt",     "AppDef",     "Bitmap",    "Bounds",
    "CbkAcc",      "CbkEch",     "CbkFil",     "CbkHlp",     "CbkPck",    "CbkUpd",
    "Default",     "Delete",     "Exit",       "Filter",     "Graphics",  "Height",
    "HelpKey",     "Ident",      "IfAppState", "IfFlag",     "IfState",   "Init",
    "Interrupt",   "JnlNewline", "JnlReplace", "JumpTarget", "LastAsDef", "Length",
    "List",        "Line",       "Loop",       "NoLabel",    "NoLog",     "NotFromList",
    "Obsolete",    "PosGlob",    "PosInp",     "PosLab",     "Prompt",    "Return",
    "Select",      "SetState",   "Choice",     "Tip",        "TopLabel",  "Transient",
    "Transparent", "Type",       "UpdateList", "UpperCase",  "Validate",  "ValidationState",
    "ValueText",   "Width"};

// A new copy of the type's name; "??????" for any other number.
std::string TsMenuItemTypeName(int type);
// A new copy of the field type's name; "??????" for any other number.
std::string TsFieldTypeName(int fieldType);
// The attribute's name (not a copy); "??????" for 18, 24, 27, 44, 51, 53, 54
// and numbers outside 0 to 55.
std::string_view TsAttrName(int attribute);
// The full name of an attribute, also for the ones TsAttrName leaves unnamed.
std::string_view TsAttrFullName(int attribute);

// ---- Attribute values ----------------------------------------------------------

using TextList = std::vector<std::string>;

// A position in character units (column, row), stored in single precision.
struct MenuPos {
  float column = 0.0f;
  float row = 0.0f;
};

// One interval of a bounds list. Lower kind: 0 none, 1 greater than the lower
// value, 2 greater than or equal; upper kind: 0 none, 3 less than the upper
// value, 4 less than or equal. The list holds one interval per column.
struct BoundsInterval {
  int lowerKind = 0;
  int upperKind = 0;
  double lower = 0.0;
  double upper = 0.0;
};
using BoundsList = std::vector<BoundsInterval>;

struct MenuItem;

// The kind of an attribute value as the reader hands it over: 0 a text, 1 a
// text list, 2 an integer, 3 a position, 5 a bounds list, 6 a name (callback
// attributes) or nothing (flags). Values that only the program sets use the
// item (the jump target) or the integer (flags, choices, states).
enum AttrKind : int {
  ATTRKIND_TEXT = 0,
  ATTRKIND_TEXTLIST = 1,
  ATTRKIND_INTEGER = 2,
  ATTRKIND_POSITION = 3,
  ATTRKIND_BOUNDS = 5,
  ATTRKIND_NAME = 6,
};

struct AttrValue {
  int attribute = -1;
  int kind = ATTRKIND_NAME;
  std::string text;          // kinds 0 and 6
  TextList texts;            // kind 1
  int integer = 0;           // kind 2; flags and program-set words
  MenuPos pos;               // kind 3
  BoundsList bounds;         // kind 5
  std::vector<int> codes;    // the field-type codes of a Type attribute (up to 10)
  MenuItem* item = nullptr;  // the jump target (27), the current choice where it is an item
};

// Builders for the common cases.
AttrValue attrText(int attribute, std::string text);
AttrValue attrTexts(int attribute, TextList texts);
AttrValue attrInt(int attribute, int value);
AttrValue attrPos(int attribute, float column, float row);
AttrValue attrItem(int attribute, MenuItem* item);

// ---- The record --------------------------------------------------------------

// An operation slot: a routine taking the item. An empty slot is tested by the
// caller before calling.
using ItemOperation = void (*)(MenuItem* item);

struct StoredAttributesPart;

// ---- Change marks -------------------------------------------------------------------
// A dialog's values are put at every event, and most items hold what they
// held at the last one. An item and its own part each carry a change mark: a
// number from one counter that never gives the same number twice, given anew
// when the item or part is made and by every write of what a put declared to
// follow the marks reads (TsDeclareMarkedPut), so that an item whose marks are
// unchanged since its last put would put the same again.
std::uint64_t TsNewChangeMark();
// The item's mark: the later of its own and its part's.
std::uint64_t TsItemChangeMark(const MenuItem* item);
// Gives the item a new mark (a write of its own part's data marks the part).
void TsItemChanged(MenuItem* item);
// The puts (an item's ItemToAi) whose operations and messages depend on
// nothing but the item's Idents, its marks and the XS print switch (while
// `holds` gives true, when given); the item modules declare theirs when they
// are installed. The empty put (none: the key is removed) follows the marks.
// A put that reads other items besides its own (a choice box reads its
// choice and the label of the item chosen) names them through `reads`: the
// latest mark of the item and of every item its put reads now, or 0 while
// the put follows no marks (a radio box with no choice, which takes one).
// Without `reads` the put reads its own item alone. Every write of an item's
// label after the item is made gives it a new mark, as a box's put reads it;
// so does every write of its Idents, Validate or validation state (the
// attribute set, a copy's, a take that changes the state), which every put
// reads.
using MarkedPutCondition = bool (*)();
using MarkedPutReads = std::uint64_t (*)(const MenuItem* item);
void TsDeclareMarkedPut(ItemOperation put, MarkedPutCondition holds = nullptr,
                        MarkedPutReads reads = nullptr);
// Whether the put follows the marks now; `holds` (when given) receives the
// condition it follows them under, to be asked again later (none: always),
// and `reads` (when given) what it reads.
bool TsPutFollowsMarks(ItemOperation put, MarkedPutCondition* holds = nullptr,
                       MarkedPutReads* reads = nullptr);
// The mark a put that follows the marks reads for the item: reads(item), or
// the item's own mark without `reads`.
std::uint64_t TsPutReadMark(const MenuItem* item, MarkedPutReads reads);

// The part of the item type's own; each type module derives from it.
struct ItemPart {
  ItemPart() = default;
  // A copy is a new part: it gets a mark of its own.
  ItemPart(const ItemPart& /*other*/) : changeMark(TsNewChangeMark()) {}
  ItemPart& operator=(const ItemPart& /*other*/) {
    changeMark = TsNewChangeMark();
    return *this;
  }
  virtual ~ItemPart() = default;
  // Given anew by every write of the part's data (TsNewChangeMark).
  std::uint64_t changeMark = TsNewChangeMark();
  virtual std::unique_ptr<ItemPart> clone() const = 0;
  // The generic attribute store when the part is one (ui/menu/item_attributes.hpp),
  // as the attribute readers ask for it on every read; nullptr otherwise.
  virtual const StoredAttributesPart* storedAttributes() const { return nullptr; }
};

struct MenuItem {
  MenuItem() = default;
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;
  ~MenuItem();  // deletes the children and the own part

  MenuItem* parent = nullptr;
  MenuItem* next = nullptr;
  MenuItem* firstChild = nullptr;
  MenuItem* lastChild = nullptr;  // kept with firstChild so appending is quick
  void* control = nullptr;        // handles of the presentation
  void* control2 = nullptr;
  int type = -1;
  TextList label;
  TextList bitmap;
  TextList ident;
  TextList helpKey;
  TextList prompt;
  TextList defaultValue;
  int appDef = 0;
  int lastAsDef = 0;
  std::string tip;
  std::string loop;
  int select = 0;
  int noLog = 0;
  std::optional<MenuPos> posLab;
  std::string actTxt;
  int init = 0;
  int modified = 0;
  std::string cbkAcc;
  std::string cbkFil;
  std::string cbkUpd;
  std::string cbkHlp;
  std::string cbkPck;
  std::string cbkEch;
  ItemOperation winFetch = nullptr;
  ItemOperation itemToAi = nullptr;
  ItemOperation aiToItem = nullptr;
  ItemOperation vecAiToItem = nullptr;
  ItemOperation winStore = nullptr;
  ItemOperation winRefill = nullptr;
  ItemOperation winCreate = nullptr;
  ItemOperation winShow = nullptr;
  ItemOperation winHide = nullptr;
  TextList updateList;
  std::string interrupt;
  std::string setState;
  TextList ifState;
  TextList ifAppState;
  TextList ifFlag;
  int validate = 0;
  int presentationDisabled = 0;
  int validationState = -1;
  int graphics = 0;
  int line = 0;
  int obsolete = 0;
  TextList jnlReplace;
  int jnlNewline = 0;
  // Set on the stand-in child that keeps a pending RefCopy's place among its
  // site's children while the description is read; never copied.
  bool refPlaceholder = false;
  // A list item whose fill was put off while no window shows it: it is
  // filled when the line mode next reads it; never copied.
  bool fillWaiting = false;

  std::unique_ptr<ItemPart> part;
  // The item's own change mark (TsItemChangeMark); never copied.
  std::uint64_t changeMark = TsNewChangeMark();

  // The part as the type's own class, or nullptr when it is another. Most
  // reads ask for the class the part was made as; the identity of its type
  // record settles those without the cast's search of the class tree (the
  // cast still answers when the records differ, e.g. for a base class).
  template <class Part>
  Part* partAs() const {
    ItemPart* own = part.get();
    if (own == nullptr) return nullptr;
    if (&typeid(*own) == &typeid(Part)) return static_cast<Part*>(own);
    return dynamic_cast<Part*>(own);
  }

  // The List and NotFromList values as the type's module last gave them
  // (TsItemListRef): valid while `listsModules` is the module table's
  // generation and `listsPart` the part read; every attribute set on the item
  // clears `listsModules`. Never copied.
  mutable unsigned listsModules = 0;
  mutable const ItemPart* listsPart = nullptr;
  mutable TextList listsList;
  mutable TextList listsNotFromList;
};

// ---- Type modules -------------------------------------------------------------

// A line-mode input token as the item modules receive it: its kind
// (ui/journal/token_kinds.hpp), the value text and the raw text as typed. The
// item modules' library defines it.
struct TtyToken;

// The routines of one item type's module. create makes an item of the type as
// the last child of the parent (the field type matters for an InputField); copy makes a copy of the
// item (not of its children) as the last child of the new parent; setAttrib
// and getAttrib answer 1 when the type has the attribute, else 0.
//
// The line-mode routines (an empty one leaves the dispatcher's fallback in
// force): ttyInput takes one token for the item, sets the result code (1 the
// item itself was named, 2 a child was chosen, 3 rejected with the
// explanation pending, 4 taken with more input expected, 5 complete) and
// gives the item where input continues; it may rewrite the token's raw text
// for the journal. ttyShow and ttyHelp add the item's "?" listing and "??"
// help for the text typed before the question marks (none: nothing typed) to
// the pending output; ttyDefault, ttyPrompt and ttyChoices give the default
// text, the prompt text and the alternatives offered, or none; journal writes
// the item's value to the journal as line-mode input.
struct ItemTypeModule {
  MenuItem* (*create)(MenuItem* parent, int type, int fieldType) = nullptr;
  MenuItem* (*copy)(const MenuItem* item, MenuItem* newParent) = nullptr;
  int (*setAttrib)(MenuItem* item, const AttrValue& value) = nullptr;
  int (*getAttrib)(const MenuItem* item, int attribute, AttrValue& out) = nullptr;
  MenuItem* (*ttyInput)(MenuItem* item, TtyToken& token, int& result) = nullptr;
  void (*ttyShow)(MenuItem* item, const std::optional<std::string>& text) = nullptr;
  void (*ttyHelp)(MenuItem* item, const std::optional<std::string>& text) = nullptr;
  std::optional<std::string> (*ttyDefault)(MenuItem* item) = nullptr;
  std::optional<std::string> (*ttyPrompt)(MenuItem* item) = nullptr;
  std::optional<TextList> (*ttyChoices)(MenuItem* item) = nullptr;
  void (*journal)(MenuItem* item) = nullptr;
  // True when a fill of the item's list would leave the value it puts as it
  // is (only the alternatives change), so that the fill may wait until the
  // list is read; empty: it may not.
  bool (*fillKeepsValue)(const MenuItem* item) = nullptr;
  // The item's current choice: what getAttrib gives for Choice, read where
  // the module keeps it without copying a whole value (the choice is asked
  // at every event's put); empty: asked through getAttrib. A module that
  // replaces getAttrib replaces or empties this with it.
  MenuItem* (*choice)(const MenuItem* item) = nullptr;

  // Equal when every routine is the same (all empty: no module).
  bool operator==(const ItemTypeModule&) const = default;
};

// Installs a type's module in place of the one in force (the menu library's
// modules, TsInstallMenuModules, and the item modules of later steps install
// themselves here). Types outside 0 to 29 are ignored.
void TsSetItemTypeModule(int type, const ItemTypeModule& module);
// The module in force for a type; empty routines for types without one.
const ItemTypeModule& TsItemTypeModule(int type);

// ---- Generic operations ----------------------------------------------------------

// Creates an item of the type as the last child of the parent through the
// type's module. Types without a constructor (4, 5, 9, 21, 24, 25, 26, and
// numbers outside 0 to 29) issue "TsMenuItemNew called with illegal menuitem
// type: ..." as an error and give nullptr.
MenuItem* TsMenuItemNew(MenuItem* parent, int type, int fieldType);

// Creates an item with only the common part set up (type, validation state -1)
// and appends it to the parent when one is given. Used by the modules and for
// the items that the environment makes itself (Root, MainWindow, the start-up
// file dialogs).
MenuItem* TsMenuItemInitCommon(MenuItem* parent, int type);
// A new Root with its MainWindow child; the caller owns the tree.
std::unique_ptr<MenuItem> TsMenuTreeNew();
// The MainWindow child of a Root, nullptr when there is none.
MenuItem* TsMainWindowOf(MenuItem* root);

// Copies the item (not its children) as the last child of the new parent.
// Types 1, 4, 5, 9, 21, 24, 25, 26 issue "TsMenuItemCopy called with illegal
// menuitem: ..." as an error and give nullptr; a null item or parent gives
// nullptr without a message.
MenuItem* TsMenuItemCopy(const MenuItem* item, MenuItem* newParent);
// Copies the children of the item, depth first, under its copy. Pending
// RefCopy placeholders are not copied.
void TsMenuItemCopyTree(const MenuItem* item, MenuItem* copy);

// Stores an attribute through the module of the item's type: 1 when the type
// accepts it, else 0. Types without a setter (4, 5, 9, 21, 26) issue
// "TsMenuItemSetAttrib called with illegal menuitem: ..." and give 0.
int TsMenuItemSetAttrib(MenuItem* item, const AttrValue& value);
// Reads an attribute through the module: 1 and the value, or 0. A null item
// gives 0; types without a getter (4, 5, 9, 21, 24, 25, 26) issue
// "TsMenuItemGetAttrib called with illegal menuitem: ..." and give 0.
int TsMenuItemGetAttrib(const MenuItem* item, int attribute, AttrValue& out);

// Store and read the attributes held in the common part (the type modules
// call them for every common attribute their type accepts). The setter
// replaces the old value by an own copy; JnlNewline sets the count to 1;
// setting IfFlag also records the names as flag-condition names of the defined
// lists. The getter answers every attribute the setter stores except Bitmap.
// Both give 0 for an attribute that the common part does not hold.
int TsMenuItemSetCommon(MenuItem* item, const AttrValue& value);
int TsMenuItemGetCommon(const MenuItem* item, int attribute, AttrValue& out);
// True for the attributes the common part holds.
bool TsIsCommonAttribute(int attribute);

// Adds each name to the flag-condition names unless present (in order of first
// use); the names of every IfFlag attribute of the description, whose defined
// lists are filled with the flags (ui/menu/defined_lists.hpp). The reset
// forgets them (ListModuleReset).
void TsListRecordFlagNames(const TextList& names);
const std::vector<std::string>& TsListFlagNames();
void TsListFlagNamesReset();

// Copies the common part: texts and lists duplicated, flags and slots copied;
// links and control handles are not copied.
void TsMenuItemCopyCommon(const MenuItem* source, MenuItem* copy);
// Replaces the target's IfState, IfAppState and IfFlag by copies of the source's.
void TsMenuItemCopyConditions(const MenuItem* source, MenuItem* target);
// A count that changes whenever an item is linked into a tree or unlinked, an
// item is freed, or a copy takes its source's type: while it stays, every
// tree is linked as it was and its items have the types they had, so a walk
// meets the same items in the same order (the take and the put, which walk
// a dialog at every event, keep their orders while it stays). The types are
// given when the items are made; the writes of an item's type elsewhere are
// undone before anything walks (the description's reader), or are of a
// tree's root, outside every dialog (the journal dialog's line run).
namespace detail {
extern constinit std::uint64_t g_menuShape;
}  // namespace detail
inline std::uint64_t TsMenuShape() { return detail::g_menuShape; }
// A count that changes whenever an item's Idents or fill callback (CbkFil)
// are written through the attribute set (TsMenuItemSetCommon): while it and
// the shape stay (a copy's come with its type), every item has the Idents
// and fill callback it had, and views of the Idents hold. The makers of
// items that write them directly (push buttons of a selection, matrix
// fields, list masks) write them before anything walks the item.
namespace detail {
extern constinit std::uint64_t g_menuNaming;
}  // namespace detail
inline std::uint64_t TsMenuNaming() { return detail::g_menuNaming; }
// Makes the item the last child of the parent.
void TsMenuItemAppend(MenuItem* parent, MenuItem* item);
// Inserts the item into the parent's children right after the given child
// (nullptr: as the first child).
void TsMenuItemInsertAfter(MenuItem* parent, MenuItem* after, MenuItem* item);
// Removes the item from its parent's child list; the item keeps its parent
// link, and the caller owns it.
std::unique_ptr<MenuItem> TsMenuItemUnlink(MenuItem* item);
// Creates an item as TsMenuItemNew does, removes it from the parent's children
// and gives it the parent's condition lists; the caller owns it.
std::unique_ptr<MenuItem> TsMenuItemNewDetached(MenuItem* parent, int type, int fieldType);
// Sets a position attribute from two doubles, stored in single precision.
int TsMenuItemSetPos(MenuItem* item, int attribute, double column, double row);

// ---- Shortcuts ------------------------------------------------------------------

int TsItemSetAction(MenuItem* item, TextList labels);
int TsItemSetBounds(MenuItem* item, BoundsList bounds);
int TsItemSetDelete(MenuItem* item, int value);
int TsItemSetJumpTarget(MenuItem* item, MenuItem* target);
int TsItemSetLength(MenuItem* item, int value);
int TsItemSetReturn(MenuItem* item, int value);
int TsItemSetChoice(MenuItem* item, MenuItem* choice);
int TsItemSetValueText(MenuItem* item, std::string text);
int TsItemSetWidth(MenuItem* item, int value);
int TsItemExit(const MenuItem* item);
int TsItemGraphics(const MenuItem* item);
MenuItem* TsItemJumpTarget(const MenuItem* item);
int TsItemLine(const MenuItem* item);
int TsItemReturn(const MenuItem* item);
int TsItemTransparent(const MenuItem* item);
MenuItem* TsItemChoice(const MenuItem* item);
std::string TsItemValueText(const MenuItem* item);
TextList TsItemList(const MenuItem* item);
TextList TsItemNotFromList(const MenuItem* item);
namespace detail {
// The module table's generation (MenuItem::listsModules) and the reads of
// the two lists through the type's module. The dialogs ask both of every
// item at each opening and update, nearly always of an item whose kept lists
// hold: that test is made where they are asked, without a call.
extern unsigned g_itemModulesGeneration;
const TextList& itemListRead(const MenuItem* item);
const TextList& itemNotFromListRead(const MenuItem* item);
inline bool itemListsKept(const MenuItem* item) {
  return item != nullptr && item->listsModules == g_itemModulesGeneration &&
         item->listsPart == item->part.get();
}
}  // namespace detail

// The same values without a copy, for the many reads that only test them or
// read them once. The reference holds until the item's next attribute set or
// read of these; a caller that runs callbacks while it uses them copies them.
inline const TextList& TsItemListRef(const MenuItem* item) {
  return detail::itemListsKept(item) ? item->listsList : detail::itemListRead(item);
}
inline const TextList& TsItemNotFromListRef(const MenuItem* item) {
  return detail::itemListsKept(item) ? item->listsNotFromList : detail::itemNotFromListRead(item);
}
// Any attribute by number: the value's integer word (flags, counts) or 0 when
// the type does not have it.
int TsItemAttr(const MenuItem* item, int attribute);

// ---- Lookups and presentation helpers ----------------------------------------------

// Gives an item inside a DialogBox without PosLab its label position and
// answers 1 when it has a label text, else 0 (see the model's description of
// the Transparent RadioButton case). Items outside dialogs are left as they
// are and give 0.
int TsMenuItemDefaultLabelPos(MenuItem* item);
// Call WinCreate, WinShow or WinHide of each child in order; update and remove
// skip DialogBox children.
void TsMenuItemCreateChildren(MenuItem* item);
void TsMenuItemUpdateChildren(MenuItem* item);
void TsMenuItemRemoveChildren(MenuItem* item);
// Copies Validate, the validation state and the presentation-disabled flag
// from the source, then calls the item's WinShow slot.
void TsMenuItemTakeValidation(MenuItem* item, const MenuItem* source);
// The first item from the item's first child in dialog order with an Ident
// such that (InputField) its first Ident equals the text, or (other types)
// some Ident contains it; nullptr when none.
MenuItem* TsMenuItemFindIdent(MenuItem* item, std::string_view text);
// The item's first label text, "" when it has none.
const std::string& TsItemLabel(const MenuItem* item);

// The tree walks: the enclosing DialogBox (OrAtt: DialogBox or AttDialogBox)
// from the item itself upwards; 1 when `other` is a proper ancestor of the
// item; the next item in dialog order (first child unless it is a dialog,
// else the next sibling of the item or of an ancestor, never past a dialog).
// nullptr when there is none.
MenuItem* TsEnclosingDialog(MenuItem* item);
MenuItem* TsEnclosingDialogOrAtt(MenuItem* item);
int TsIsAncestor(const MenuItem* item, const MenuItem* other);
// Inline: the callbacks walk a dialog item by item several times an event.
inline MenuItem* TsNextInDialog(MenuItem* item) {
  const auto isDialog = [](const MenuItem* box) {
    return box->type == ITEM_DIALOGBOX || box->type == ITEM_ATTDIALOGBOX;
  };
  if (item == nullptr) return nullptr;
  if (item->firstChild != nullptr && !isDialog(item->firstChild)) return item->firstChild;
  if (item->next != nullptr) return item->next;
  for (MenuItem* up = item->parent; up != nullptr; up = up->parent) {
    if (isDialog(up)) return nullptr;  // never climbs past a dialog
    if (up->next != nullptr) return up->next;
  }
  return nullptr;
}

// ---- Copies followed by the description's reader ------------------------------------

// The reader of a menu description (ui/menu/menu_reader.hpp) follows the
// copies the item modules make while it reads, and installs these when a
// reading starts; an empty member does nothing.
struct MenuRefCopyHooks {
  std::function<void(const MenuItem* source, MenuItem* copy)> refCopied;
  std::function<void(const MenuItem* placeholder, MenuItem* copyParent)> placeholderCopied;
};
void TsSetMenuRefCopyHooks(MenuRefCopyHooks hooks);
// Called by the copiers of PushButton, OptionButton and RadioButton: the
// pending references whose site is the source are recorded again for the copy.
void TsMenuRefCopied(const MenuItem* source, MenuItem* copy);
// Called when a copy of a tree meets a pending RefCopy's placeholder: the copy
// gets a placeholder of its own for the reference recorded again.
void TsMenuRefPlaceholderCopied(const MenuItem* placeholder, MenuItem* copyParent);

// ---- Messages of the menu modules --------------------------------------------------

// Where the menu modules' messages go. message(class, text): a text issued
// with a message class (0, 1, 2 information, warning, error; 100, 101, 102 the
// same in a box). errorBox(text): the "Error in menu file" box, shown after a
// beep. errorStream(text) and outputStream(text): texts the description's
// reader writes to standard error or standard output. An empty member keeps
// the default: a message goes through the pending output with its class
// (TsOutAdd, TsOutFlush); the box goes to standard error as the title line
// "Error in menu file" followed by the text; the streams are the standard
// ones.
struct MenuMessageHooks {
  std::function<void(int, std::string_view)> message;
  std::function<void(std::string_view)> errorBox;
  std::function<void(std::string_view)> errorStream;
  std::function<void(std::string_view)> outputStream;
};
void TsSetMenuMessageHooks(MenuMessageHooks hooks);
void TsMenuMessageHooksReset();
void TsMenuMessage(int msgClass, std::string_view text);
void TsMenuErrorBox(std::string_view text);
void TsMenuErrorStream(std::string_view text);
void TsMenuOutputStream(std::string_view text);
inline constexpr int MENU_MSG_WARNING = 101;
inline constexpr int MENU_MSG_ERROR = 102;

}  // namespace kestra
