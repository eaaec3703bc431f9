// The menu item record, its generic operations and the dispatch to the item
// type modules.
#include "ui/menu/menu_item.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "ui/output/pending_output.hpp"

namespace kestra {

namespace {

// The index is the item type number, so the order must follow the ITEM_ constants. A name too many
// fails to compile, but a missing one goes unnoticed: the last entry is then an empty string and
// the types after the gap get their neighbour's name.
constexpr std::array<std::string_view, MENU_ITEM_TYPE_COUNT> kItemTypeNames = {
    "AttDialogBox", "DefineList", "DialogBox",    "FinalButtons", "Fixedmenu",    "GraphicsType",
    "InputField",   "Label",      "ListBox",      "MainWindow",   "Matrix",       "MenuBar",
    "MenuButton",   "MListBox",   "OptionButton", "OptionMenu",   "PFListBox",    "PullDown",
    "PushButton",   "RadioBox",   "RadioButton",  "Root",         "Selection",    "Separator",
    "KorvaDbs",     "KorvaJnl",   "Slider",       "TextEdit",     "ToggleButton", "ToolBar"};

// Field types count from 1 and this table from 0, so TsFieldTypeName subtracts one: field type 3
// reads entry 2, "Double". Type 0 and anything above 7 get the question marks instead of an entry.
constexpr std::array<std::string_view, 7> kFieldTypeNames = {"Integer",  "Real",    "Double", "Name",
                                                             "Filename", "Dirname", "Text"};

// The modules in force, one per item type; empty until installed. Their
// generation (detail::g_itemModulesGeneration) counts the installs (from 1),
// so that values read through the modules before an install are read again.
struct ItemModuleTable {
  std::array<ItemTypeModule, MENU_ITEM_TYPE_COUNT> modules{};
};

// Built on first use, so that a module installed from another file's static initialiser already
// finds the table constructed.
ItemModuleTable& itemModules() {
  static ItemModuleTable table;
  return table;
}

// The flag-condition names, in order of first use.
std::vector<std::string>& flagConditionNames() {
  static std::vector<std::string> names;
  return names;
}

// Stands in for a type number outside the table. TsItemTypeModule returns references, so this has
// to be an object that lives as long as the program; its null operations lead callers into the
// same error path as a type that has no module.
const ItemTypeModule kNoModule{};

bool isDialogContainer(const MenuItem* item) {
  return item != nullptr && (item->type == ITEM_DIALOGBOX || item->type == ITEM_ATTDIALOGBOX);
}

// "<type name>" and, when the item has a label, ": <label>".
std::string itemDescription(const MenuItem* item) {
  std::string text = TsMenuItemTypeName(item->type);
  if (!item->label.empty() && !item->label.front().empty()) text += ": " + item->label.front();
  return text;
}

// Default writers of the menu modules' messages.
struct MenuMessageState {
  MenuMessageHooks hooks;
};

MenuRefCopyHooks& menuRefCopyHooks() {
  static MenuRefCopyHooks hooks;
  return hooks;
}

MenuMessageState& menuMessages() {
  static MenuMessageState state;
  return state;
}

// Writes by length, since a string_view need not end in a zero byte. A newline is added only when
// a non-empty text lacks one, so "abc" and "abc\n" print alike and an empty text prints nothing.
// The flush keeps the output in step with what other writers send to the same terminal.
void writeTo(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  if (!text.empty() && text.back() != '\n') std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

// ---- Names --------------------------------------------------------------------------

std::string TsMenuItemTypeName(int type) {
  if (type < 0 || type >= MENU_ITEM_TYPE_COUNT) return "??????";
  return std::string(kItemTypeNames[static_cast<std::size_t>(type)]);
}

std::string TsFieldTypeName(int fieldType) {
  if (fieldType < 1 || fieldType > 7) return "??????";
  return std::string(kFieldTypeNames[static_cast<std::size_t>(fieldType - 1)]);
}

std::string_view TsAttrFullName(int attribute) {
  if (attribute < 0 || attribute >= ITEM_ATTRIBUTE_COUNT) return "??????";
  return kItemAttributeFullNames[static_cast<std::size_t>(attribute)];
}

// Hides seven attributes behind the question marks, while TsAttrFullName still answers for them.
// Numbers outside the attribute range take the default branch and are caught by the range check
// there.
std::string_view TsAttrName(int attribute) {
  switch (attribute) {
    case ATTR_HELPKEY:
    case ATTR_INTERRUPT:
    case ATTR_JUMPTARGET:
    case ATTR_CHOICE:
    case ATTR_UPPERCASE:
    case ATTR_VALIDATION_STATE:
    case ATTR_VALUE_TEXT:
      return "??????";
    default:
      return TsAttrFullName(attribute);
  }
}

// ---- Values ---------------------------------------------------------------------------

AttrValue attrText(int attribute, std::string text) {
  // Each of these builders fills the one member that belongs to its kind and leaves the rest at
  // their defaults. TsMenuItemSetCommon picks the member by attribute and does not look at the
  // kind, so a value must be built with the helper that suits its attribute.
  AttrValue value;
  value.attribute = attribute;
  value.kind = ATTRKIND_TEXT;
  value.text = std::move(text);
  return value;
}

AttrValue attrTexts(int attribute, TextList texts) {
  AttrValue value;
  value.attribute = attribute;
  value.kind = ATTRKIND_TEXTLIST;
  value.texts = std::move(texts);
  return value;
}

AttrValue attrInt(int attribute, int integer) {
  AttrValue value;
  value.attribute = attribute;
  value.kind = ATTRKIND_INTEGER;
  value.integer = integer;
  return value;
}

AttrValue attrPos(int attribute, float column, float row) {
  AttrValue value;
  value.attribute = attribute;
  value.kind = ATTRKIND_POSITION;
  value.pos = {column, row};
  return value;
}

// The kind is ATTRKIND_NAME although the value carries a pointer to the item and no text.
AttrValue attrItem(int attribute, MenuItem* item) {
  AttrValue value;
  value.attribute = attribute;
  value.kind = ATTRKIND_NAME;
  value.item = item;
  return value;
}

// ---- Record -------------------------------------------------------------------------------

constinit std::uint64_t detail::g_menuShape = 1;
// Raised when TsMenuItemSetCommon writes an Ident or a CBKFIL text. TsMenuItemCopyCommon writes
// both fields too but raises only g_menuShape, so whoever keeps something derived from names has
// to compare both counters.
constinit std::uint64_t detail::g_menuNaming = 1;

namespace {

// Runs when an item is linked, unlinked or destroyed, and when a copy takes over its source's
// type. A new function that edits the links directly must call it too, or results kept under the
// old count will look current.
void shapeChanged() { ++detail::g_menuShape; }

}  // namespace

// Frees the descendants but does not take the item out of its parent's list. An item that still
// hangs in a tree must go through TsMenuItemUnlink first, or the parent keeps a pointer to freed
// memory.
MenuItem::~MenuItem() {
  shapeChanged();
  // The subtree is freed from a work list rather than by recursion, so that
  // no depth of tree can exhaust the stack.
  std::vector<MenuItem*> pending;
  for (MenuItem* child = firstChild; child != nullptr; child = child->next) pending.push_back(child);
  while (!pending.empty()) {
    MenuItem* item = pending.back();
    pending.pop_back();
    for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) pending.push_back(child);
    // The children are already on the work list. The delete below runs this same destructor for
    // the item, and with firstChild cleared that inner run finds nothing; otherwise the children
    // would be queued and freed twice.
    item->firstChild = nullptr;
    delete item;
  }
}

// ---- Change marks --------------------------------------------------------------------------

namespace {

// The puts declared to follow the marks, with the condition they follow
// them under; a handful, installed once.
struct MarkedPut {
  // The put function is the key of the entry. A null holds means the put follows the marks
  // unconditionally, and a null reads means that TsItemChangeMark tells what the put depends on.
  ItemOperation put = nullptr;
  MarkedPutCondition holds = nullptr;
  MarkedPutReads reads = nullptr;
};

std::vector<MarkedPut>& markedPuts() {
  static std::vector<MarkedPut> puts;
  return puts;
}

}  // namespace

// One counter serves all items and parts, so marks of different items can be compared and a later
// write has the greater mark. The first mark given is 1, which leaves 0 free for "never written".
std::uint64_t TsNewChangeMark() {
  // Never wraps: a mark is given at most once per write.
  static std::uint64_t last = 0;
  return ++last;
}

// Takes the later of the item's own mark and its part's, because a write to either can change what
// is put: with 12 on the item and 15 on the part the answer is 15. The item must not be null.
std::uint64_t TsItemChangeMark(const MenuItem* item) {
  const std::uint64_t own = item->changeMark;
  const ItemPart* part = item->part.get();
  return part != nullptr && part->changeMark > own ? part->changeMark : own;
}

void TsItemChanged(MenuItem* item) { item->changeMark = TsNewChangeMark(); }

// Declaring the same put again replaces its condition and reader in place. A second entry would
// have no effect, because TsPutFollowsMarks stops at the first match.
void TsDeclareMarkedPut(ItemOperation put, MarkedPutCondition holds, MarkedPutReads reads) {
  for (MarkedPut& marked : markedPuts()) {
    if (marked.put != put) continue;
    marked.holds = holds;
    marked.reads = reads;
    return;
  }
  markedPuts().push_back({put, holds, reads});
}

// Tells whether a put may be skipped while the marks stand still. Both outputs are cleared first,
// so an undeclared put returns false with nulls. When the condition exists but fails at the
// moment, the result is false yet the outputs are filled, so the caller can test the condition
// again later.
bool TsPutFollowsMarks(ItemOperation put, MarkedPutCondition* holds, MarkedPutReads* reads) {
  if (holds != nullptr) *holds = nullptr;
  if (reads != nullptr) *reads = nullptr;
  // An item with no put operation has nothing to send, so no write can make it stale and it counts
  // as following the marks.
  if (put == nullptr) return true;
  for (const MarkedPut& marked : markedPuts()) {
    if (marked.put != put) continue;
    if (holds != nullptr) *holds = marked.holds;
    if (reads != nullptr) *reads = marked.reads;
    return marked.holds == nullptr || marked.holds();
  }
  return false;
}

std::uint64_t TsPutReadMark(const MenuItem* item, MarkedPutReads reads) {
  return reads != nullptr ? reads(item) : TsItemChangeMark(item);
}

// ---- Modules ------------------------------------------------------------------------------

namespace detail {
unsigned g_itemModulesGeneration = 1;
}  // namespace detail

void TsSetItemTypeModule(int type, const ItemTypeModule& module) {
  // A type outside the table is ignored without a message, and the generation stays as it was, so
  // lists already kept in the items remain valid.
  if (type < 0 || type >= MENU_ITEM_TYPE_COUNT) return;
  itemModules().modules[static_cast<std::size_t>(type)] = module;
  unsigned& generation = detail::g_itemModulesGeneration;
  if (++generation == 0) generation = 1;  // 0 marks an item's lists unread
}

// The reference points into the live table: installing another module for the type changes what a
// held reference shows. It always refers to a module, so callers test the single operation they
// need and not the module itself.
const ItemTypeModule& TsItemTypeModule(int type) {
  if (type < 0 || type >= MENU_ITEM_TYPE_COUNT) return kNoModule;
  return itemModules().modules[static_cast<std::size_t>(type)];
}

// ---- Creation and copy ------------------------------------------------------------------------

MenuItem* TsMenuItemInitCommon(MenuItem* parent, int type) {
  // With a parent, the new item belongs to the tree and is freed with it. Without one the caller
  // owns the raw pointer, which is why TsMenuTreeNew wraps the root in a unique_ptr at once.
  auto* item = new MenuItem;
  item->type = type;
  item->validationState = -1;
  if (parent != nullptr) TsMenuItemAppend(parent, item);
  return item;
}

std::unique_ptr<MenuItem> TsMenuTreeNew() {
  std::unique_ptr<MenuItem> root(TsMenuItemInitCommon(nullptr, ITEM_ROOT));
  // The returned pointer can be dropped because the main window is now a child of the root.
  // TsMainWindowOf finds it again by its type among the root's direct children.
  TsMenuItemInitCommon(root.get(), ITEM_MAINWINDOW);
  return root;
}

MenuItem* TsMainWindowOf(MenuItem* root) {
  if (root == nullptr) return nullptr;
  for (MenuItem* child = root->firstChild; child != nullptr; child = child->next) {
    if (child->type == ITEM_MAINWINDOW) return child;
  }
  return nullptr;
}

MenuItem* TsMenuItemNew(MenuItem* parent, int type, int fieldType) {
  const ItemTypeModule& module = TsItemTypeModule(type);
  // This catches both a type number outside the table and a valid type whose module is not
  // installed. The caller gets nullptr after the message, so the result has to be tested before
  // use.
  if (module.create == nullptr) {
    std::string text = "TsMenuItemNew called with illegal menuitem type: " + TsMenuItemTypeName(type) + "\n";
    text += "Parent is: ";
    text += parent != nullptr ? itemDescription(parent) : std::string("??????");
    text += "\n";
    TsMenuMessage(MENU_MSG_ERROR, text);
    return nullptr;
  }
  return module.create(parent, type, fieldType);
}

MenuItem* TsMenuItemCopy(const MenuItem* item, MenuItem* newParent) {
  if (item == nullptr || newParent == nullptr) return nullptr;
  const ItemTypeModule& module = TsItemTypeModule(item->type);
  if (module.copy == nullptr) {
    TsMenuMessage(MENU_MSG_ERROR,
                  "TsMenuItemCopy called with illegal menuitem: " + itemDescription(item) + "\n");
    return nullptr;
  }
  return module.copy(item, newParent);
}

// Copies only what lies below item; the caller has already made copy as the counterpart of item
// itself. Each child is copied under copy and its own children are then copied by recursion. If a
// child cannot be copied, its whole subtree is left out and the walk goes on with the next
// sibling.
void TsMenuItemCopyTree(const MenuItem* item, MenuItem* copy) {
  if (item == nullptr || copy == nullptr) return;
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    // A placeholder is not copied as an item. The installed hook decides what appears under the
    // new parent, and without a hook the copy gets nothing in its place.
    if (child->refPlaceholder) {
      TsMenuRefPlaceholderCopied(child, copy);
      continue;
    }
    MenuItem* childCopy = TsMenuItemCopy(child, copy);
    if (childCopy != nullptr) TsMenuItemCopyTree(child, childCopy);
  }
}

// ---- Attribute dispatch ---------------------------------------------------------------------------

int TsMenuItemSetAttrib(MenuItem* item, const AttrValue& value) {
  if (item == nullptr) return 0;
  const ItemTypeModule& module = TsItemTypeModule(item->type);
  if (module.setAttrib == nullptr) {
    TsMenuMessage(MENU_MSG_ERROR,
                  "TsMenuItemSetAttrib called with illegal menuitem: " + itemDescription(item) + "\n");
    return 0;
  }
  // Whatever the type's module stores may change what it answers, also what
  // it answers while it stores.
  item->listsModules = 0;
  const int result = module.setAttrib(item, value);
  // Cleared a second time because the module may read the lists while it stores, and that read
  // would keep an answer from before the store was complete.
  item->listsModules = 0;
  return result;
}

int TsMenuItemGetAttrib(const MenuItem* item, int attribute, AttrValue& out) {
  if (item == nullptr) return 0;
  const ItemTypeModule& module = TsItemTypeModule(item->type);
  if (module.getAttrib == nullptr) {
    TsMenuMessage(MENU_MSG_ERROR,
                  "TsMenuItemGetAttrib called with illegal menuitem: " + itemDescription(item) + "\n");
    return 0;
  }
  return module.getAttrib(item, attribute, out);
}

// ---- Common part ---------------------------------------------------------------------------------

namespace {

// Maps an attribute to the address of its field, or nullptr when it is not one of the common
// texts. Setter, getter and TsIsCommonAttribute all go through this mapping, so a case added here
// takes effect in all three.
std::string* commonText(MenuItem* item, int attribute) {
  switch (attribute) {
    case ATTR_ACTTXT:
      return &item->actTxt;
    case ATTR_CBKACC:
      return &item->cbkAcc;
    case ATTR_CBKECH:
      return &item->cbkEch;
    case ATTR_CBKFIL:
      return &item->cbkFil;
    case ATTR_CBKHLP:
      return &item->cbkHlp;
    case ATTR_CBKPCK:
      return &item->cbkPck;
    case ATTR_CBKUPD:
      return &item->cbkUpd;
    case ATTR_INTERRUPT:
      return &item->interrupt;
    case ATTR_LOOP:
      return &item->loop;
    case ATTR_SETSTATE:
      return &item->setState;
    case ATTR_TIP:
      return &item->tip;
    default:
      return nullptr;
  }
}

TextList* commonList(MenuItem* item, int attribute) {
  switch (attribute) {
    case ATTR_BITMAP:
      return &item->bitmap;
    case ATTR_DEFAULT:
      return &item->defaultValue;
    case ATTR_HELPKEY:
      return &item->helpKey;
    case ATTR_IDENT:
      return &item->ident;
    case ATTR_IFAPPSTATE:
      return &item->ifAppState;
    case ATTR_IFFLAG:
      return &item->ifFlag;
    case ATTR_IFSTATE:
      return &item->ifState;
    case ATTR_JNLREPLACE:
      return &item->jnlReplace;
    case ATTR_PROMPT:
      return &item->prompt;
    case ATTR_UPDATELIST:
      return &item->updateList;
    default:
      return nullptr;
  }
}

int* commonWord(MenuItem* item, int attribute) {
  switch (attribute) {
    case ATTR_APPDEF:
      return &item->appDef;
    case ATTR_GRAPHICS:
      return &item->graphics;
    case ATTR_INIT:
      return &item->init;
    case ATTR_LASTASDEF:
      return &item->lastAsDef;
    case ATTR_LINE:
      return &item->line;
    case ATTR_NOLOG:
      return &item->noLog;
    case ATTR_OBSOLETE:
      return &item->obsolete;
    case ATTR_SELECT:
      return &item->select;
    case ATTR_VALIDATE:
      return &item->validate;
    case ATTR_VALIDATION_STATE:
      return &item->validationState;
    case ATTR_JNLNEWLINE:
      return &item->jnlNewline;
    default:
      return nullptr;
  }
}

}  // namespace

// Finds the common attributes by trying every number on a scratch item, once, at the first call;
// only the addresses matter, not the values. ATTR_POSLAB is added by hand because its field is an
// optional position that none of the three mapping helpers covers.
bool TsIsCommonAttribute(int attribute) {
  static const std::array<bool, ITEM_ATTRIBUTE_COUNT> common = [] {
    std::array<bool, ITEM_ATTRIBUTE_COUNT> table{};
    MenuItem probe;
    for (int k = 0; k < ITEM_ATTRIBUTE_COUNT; ++k) {
      table[static_cast<std::size_t>(k)] = commonText(&probe, k) != nullptr ||
                                           commonList(&probe, k) != nullptr ||
                                           commonWord(&probe, k) != nullptr || k == ATTR_POSLAB;
    }
    return table;
  }();
  return attribute >= 0 && attribute < ITEM_ATTRIBUTE_COUNT && common[static_cast<std::size_t>(attribute)];
}

// Returns 1 when the attribute is a common one and has been stored, and 0 when it is not, which
// leaves the attribute to the caller.
int TsMenuItemSetCommon(MenuItem* item, const AttrValue& value) {
  if (item == nullptr) return 0;
  const int attribute = value.attribute;
  if (std::string* text = commonText(item, attribute)) {
    *text = value.text;
    if (attribute == ATTR_CBKFIL) ++detail::g_menuNaming;
    return 1;
  }
  if (TextList* list = commonList(item, attribute)) {
    *list = value.texts;
    if (attribute == ATTR_IFFLAG) TsListRecordFlagNames(value.texts);
    // An Ident is the key under which the item's value is put, so a new one makes the last put
    // stale (the change mark) as well as anything found by name (the naming counter).
    if (attribute == ATTR_IDENT) {
      TsItemChanged(item);
      ++detail::g_menuNaming;
    }
    return 1;
  }
  // Must come before the commonWord branch, which would store the given integer. Here the mere
  // setting counts: attrInt(ATTR_JNLNEWLINE, 0) also stores 1.
  if (attribute == ATTR_JNLNEWLINE) {
    item->jnlNewline = 1;
    return 1;
  }
  if (int* word = commonWord(item, attribute)) {
    *word = value.integer;
    // Of the integer attributes only these two bear on what a put writes, namely the validation
    // marker. Others, such as ATTR_LINE or ATTR_NOLOG, leave the mark alone and so cause no new
    // put.
    if (attribute == ATTR_VALIDATE || attribute == ATTR_VALIDATION_STATE) TsItemChanged(item);
    return 1;
  }
  if (attribute == ATTR_POSLAB) {
    item->posLab = value.pos;
    return 1;
  }
  return 0;
}

int TsMenuItemGetCommon(const MenuItem* item, int attribute, AttrValue& out) {
  // The bitmap list can be set but not read back through here, although commonList knows it. In
  // this early return out stays untouched, whereas an attribute that turns out not to be common
  // leaves it reset and carrying only the attribute number.
  if (item == nullptr || attribute == ATTR_BITMAP) return 0;
  // The mapping helpers take a non-const item because the setter shares them. The pointers they
  // return are held as pointers to const below, so nothing is written through the cast.
  auto* mutableItem = const_cast<MenuItem*>(item);
  out = AttrValue{};
  out.attribute = attribute;
  if (const std::string* text = commonText(mutableItem, attribute)) {
    out.kind = ATTRKIND_TEXT;
    out.text = *text;
    return 1;
  }
  if (const TextList* list = commonList(mutableItem, attribute)) {
    out.kind = ATTRKIND_TEXTLIST;
    out.texts = *list;
    return 1;
  }
  if (const int* word = commonWord(mutableItem, attribute)) {
    out.kind = ATTRKIND_INTEGER;
    out.integer = *word;
    return 1;
  }
  if (attribute == ATTR_POSLAB) {
    out.kind = ATTRKIND_POSITION;
    if (item->posLab) out.pos = *item->posLab;
    // The integer tells whether a position has been set at all: a label at (3, 2) gives that
    // position with integer 1, an unset one gives the default position with integer 0.
    out.integer = item->posLab ? 1 : 0;
    return 1;
  }
  return 0;
}

// Adds only names not yet known, so recording A, B, A leaves A, B in that order. Names stay after
// the items that used them are gone, until TsListFlagNamesReset clears them.
void TsListRecordFlagNames(const TextList& names) {
  auto& flagNames = flagConditionNames();
  for (const std::string& name : names) {
    if (std::find(flagNames.begin(), flagNames.end(), name) == flagNames.end()) flagNames.push_back(name);
  }
}

// Returns the live list, not a copy. Recording a further name may move its elements, so do not
// hold iterators or references to single names across a call that sets IFFLAG.
const std::vector<std::string>& TsListFlagNames() { return flagConditionNames(); }

void TsListFlagNamesReset() { flagConditionNames().clear(); }

// Copies field by field, so a new common field must be added here by hand. The links, the type's
// own part and the kept lists are left out: the copy keeps its own place in the tree, and the part
// is up to the type's copy operation.
void TsMenuItemCopyCommon(const MenuItem* source, MenuItem* copy) {
  if (source == nullptr || copy == nullptr) return;
  copy->type = source->type;
  // The type has just been overwritten, and lookups that search the tree by type may now give
  // another answer although no link moved.
  shapeChanged();
  copy->label = source->label;
  copy->bitmap = source->bitmap;
  copy->ident = source->ident;
  copy->helpKey = source->helpKey;
  copy->prompt = source->prompt;
  copy->defaultValue = source->defaultValue;
  copy->appDef = source->appDef;
  copy->lastAsDef = source->lastAsDef;
  copy->tip = source->tip;
  copy->loop = source->loop;
  copy->select = source->select;
  copy->noLog = source->noLog;
  copy->posLab = source->posLab;
  copy->actTxt = source->actTxt;
  copy->init = source->init;
  copy->modified = source->modified;
  copy->cbkAcc = source->cbkAcc;
  copy->cbkFil = source->cbkFil;
  copy->cbkUpd = source->cbkUpd;
  copy->cbkHlp = source->cbkHlp;
  copy->cbkPck = source->cbkPck;
  copy->cbkEch = source->cbkEch;
  copy->winFetch = source->winFetch;
  copy->itemToAi = source->itemToAi;
  copy->aiToItem = source->aiToItem;
  copy->vecAiToItem = source->vecAiToItem;
  copy->winStore = source->winStore;
  copy->winRefill = source->winRefill;
  copy->winCreate = source->winCreate;
  copy->winShow = source->winShow;
  copy->winHide = source->winHide;
  copy->updateList = source->updateList;
  copy->interrupt = source->interrupt;
  copy->setState = source->setState;
  copy->ifState = source->ifState;
  copy->ifAppState = source->ifAppState;
  copy->ifFlag = source->ifFlag;
  copy->validate = source->validate;
  copy->presentationDisabled = source->presentationDisabled;
  copy->validationState = source->validationState;
  copy->graphics = source->graphics;
  copy->line = source->line;
  copy->obsolete = source->obsolete;
  copy->jnlReplace = source->jnlReplace;
  copy->jnlNewline = source->jnlNewline;
  // Its Idents and validation are written after it was made.
  TsItemChanged(copy);
}

void TsMenuItemCopyConditions(const MenuItem* source, MenuItem* target) {
  if (source == nullptr || target == nullptr) return;
  target->ifState = source->ifState;
  target->ifAppState = source->ifAppState;
  target->ifFlag = source->ifFlag;
}

// ---- Links ---------------------------------------------------------------------------------------------

void TsMenuItemAppend(MenuItem* parent, MenuItem* item) {
  // For a parent without children lastChild is null, which TsMenuItemInsertAfter takes as "put it
  // in front"; in an empty list that is the same as the end.
  TsMenuItemInsertAfter(parent, parent != nullptr ? parent->lastChild : nullptr, item);
}

// A null after puts the item first. Otherwise after must be a child of this same parent, since its
// next link is used without a check. The item must not hang in another list: its parent and next
// are overwritten, and the old list would still point to it.
void TsMenuItemInsertAfter(MenuItem* parent, MenuItem* after, MenuItem* item) {
  if (parent == nullptr || item == nullptr) return;
  shapeChanged();
  item->parent = parent;
  if (after == nullptr) {
    item->next = parent->firstChild;
    parent->firstChild = item;
  } else {
    item->next = after->next;
    after->next = item;
  }
  // No successor means the item went to the end, in either branch. Without this update a later
  // append would start from the wrong child and cut off the new one.
  if (item->next == nullptr) parent->lastChild = item;
}

// Hands the item, with its subtree, over to the caller. Its parent field is not cleared, so upward
// searches such as TsEnclosingDialog still work on a detached item, as long as the former parent
// lives.
std::unique_ptr<MenuItem> TsMenuItemUnlink(MenuItem* item) {
  if (item == nullptr) return nullptr;
  MenuItem* parent = item->parent;
  if (parent == nullptr) return std::unique_ptr<MenuItem>(item);
  MenuItem* before = nullptr;
  for (MenuItem* child = parent->firstChild; child != nullptr && child != item; child = child->next)
    before = child;
  if (before == nullptr && parent->firstChild != item) return nullptr;  // not among the children
  shapeChanged();
  if (before == nullptr) {
    parent->firstChild = item->next;
  } else {
    before->next = item->next;
  }
  // Removing the last child moves the end back to its predecessor: from A, B, C without C,
  // lastChild becomes B. When the only child goes, before is null and the list is empty at both
  // ends.
  if (parent->lastChild == item) parent->lastChild = before;
  item->next = nullptr;
  return std::unique_ptr<MenuItem>(item);
}

// The item is first created under the parent, so that the type's create operation sees its
// surroundings, and then taken out of the child list. The parent's state and flag conditions are
// copied onto it last and replace whatever the creation had set there.
std::unique_ptr<MenuItem> TsMenuItemNewDetached(MenuItem* parent, int type, int fieldType) {
  MenuItem* item = TsMenuItemNew(parent, type, fieldType);
  if (item == nullptr) return nullptr;
  std::unique_ptr<MenuItem> owned = TsMenuItemUnlink(item);
  if (parent != nullptr) TsMenuItemCopyConditions(parent, owned.get());
  return owned;
}

int TsMenuItemSetPos(MenuItem* item, int attribute, double column, double row) {
  return TsMenuItemSetAttrib(item, attrPos(attribute, static_cast<float>(column), static_cast<float>(row)));
}

// ---- Shortcuts --------------------------------------------------------------------------------------------

int TsItemSetAction(MenuItem* item, TextList labels) {
  return TsMenuItemSetAttrib(item, attrTexts(ATTR_ACTION, std::move(labels)));
}
// Built by hand because none of the builders above makes a bounds value. The list is moved twice
// at most and never copied on the way to the type's module.
int TsItemSetBounds(MenuItem* item, BoundsList bounds) {
  AttrValue value;
  value.attribute = ATTR_BOUNDS;
  value.kind = ATTRKIND_BOUNDS;
  value.bounds = std::move(bounds);
  return TsMenuItemSetAttrib(item, value);
}
int TsItemSetDelete(MenuItem* item, int value) {
  return TsMenuItemSetAttrib(item, attrInt(ATTR_DELETE, value));
}
int TsItemSetJumpTarget(MenuItem* item, MenuItem* target) {
  return TsMenuItemSetAttrib(item, attrItem(ATTR_JUMPTARGET, target));
}
int TsItemSetLength(MenuItem* item, int value) {
  return TsMenuItemSetAttrib(item, attrInt(ATTR_LENGTH, value));
}
int TsItemSetReturn(MenuItem* item, int value) {
  return TsMenuItemSetAttrib(item, attrInt(ATTR_RETURN, value));
}
int TsItemSetChoice(MenuItem* item, MenuItem* choice) {
  return TsMenuItemSetAttrib(item, attrItem(ATTR_CHOICE, choice));
}
int TsItemSetValueText(MenuItem* item, std::string text) {
  return TsMenuItemSetAttrib(item, attrText(ATTR_VALUE_TEXT, std::move(text)));
}
int TsItemSetWidth(MenuItem* item, int value) {
  return TsMenuItemSetAttrib(item, attrInt(ATTR_WIDTH, value));
}

namespace {

// A module may have filled part of the value before refusing, so anything but a result of 1 resets
// it. The short getters below therefore read 0, nullptr or an empty text both for an unset
// attribute and for one the type does not have.
AttrValue getOrEmpty(const MenuItem* item, int attribute) {
  AttrValue value;
  if (item == nullptr || TsMenuItemGetAttrib(item, attribute, value) != 1) value = AttrValue{};
  return value;
}

}  // namespace

int TsItemExit(const MenuItem* item) { return getOrEmpty(item, ATTR_EXIT).integer; }
int TsItemGraphics(const MenuItem* item) { return getOrEmpty(item, ATTR_GRAPHICS).integer; }
MenuItem* TsItemJumpTarget(const MenuItem* item) { return getOrEmpty(item, ATTR_JUMPTARGET).item; }
int TsItemLine(const MenuItem* item) { return getOrEmpty(item, ATTR_LINE).integer; }
int TsItemReturn(const MenuItem* item) { return getOrEmpty(item, ATTR_RETURN).integer; }
int TsItemTransparent(const MenuItem* item) { return getOrEmpty(item, ATTR_TRANSPARENT).integer; }
MenuItem* TsItemChoice(const MenuItem* item) {
  if (item == nullptr) return nullptr;
  // A type may offer a direct answer, which takes precedence and spares building an AttrValue.
  // Other types are asked through the ordinary attribute getter.
  if (const auto choice = TsItemTypeModule(item->type).choice) return choice(item);
  return getOrEmpty(item, ATTR_CHOICE).item;
}
std::string TsItemValueText(const MenuItem* item) { return getOrEmpty(item, ATTR_VALUE_TEXT).text; }

namespace {

// The item's List and NotFromList as its type's module answers them, read
// once and kept in the item. The module's answer depends only on what its
// setter stored in the item's part (the attribute setter clears the mark), on
// the part itself (a part put in place of another is another address while
// the old one lives) and on the module installed for the type (the
// generation). A type without a getter is asked each time, as it reports the
// call.
const MenuItem* readLists(const MenuItem* item) {
  if (detail::itemListsKept(item)) return item;
  if (TsItemTypeModule(item->type).getAttrib == nullptr) return nullptr;
  item->listsList = getOrEmpty(item, ATTR_LIST).texts;
  item->listsNotFromList = getOrEmpty(item, ATTR_NOTFROMLIST).texts;
  item->listsPart = item->part.get();
  // Written last: the item counts as read only once both lists and the part's address are in
  // place, so a getter that fails halfway leaves it unread.
  item->listsModules = detail::g_itemModulesGeneration;
  return item;
}

const TextList kNoLists;

// One of the lists read: the kept one, or (a type without a getter) the
// getter's report and none.
const TextList& keptList(const MenuItem* item, int attribute, TextList MenuItem::*kept) {
  if (item == nullptr) return kNoLists;
  const MenuItem* read = readLists(item);
  if (read == nullptr) {
    (void)getOrEmpty(item, attribute);
    return kNoLists;
  }
  // The reference leads into the item itself. The next read after an attribute was set, a part
  // replaced or a module installed overwrites that list, so a caller who needs it longer should
  // take the copy from TsItemList or TsItemNotFromList.
  return read->*kept;
}

}  // namespace

const TextList& detail::itemListRead(const MenuItem* item) {
  return keptList(item, ATTR_LIST, &MenuItem::listsList);
}
const TextList& detail::itemNotFromListRead(const MenuItem* item) {
  return keptList(item, ATTR_NOTFROMLIST, &MenuItem::listsNotFromList);
}
TextList TsItemList(const MenuItem* item) { return TsItemListRef(item); }
TextList TsItemNotFromList(const MenuItem* item) { return TsItemNotFromListRef(item); }
int TsItemAttr(const MenuItem* item, int attribute) { return getOrEmpty(item, attribute).integer; }

// ---- Lookups and presentation helpers -------------------------------------------------------------------

MenuItem* TsEnclosingDialog(MenuItem* item) {
  // The search starts at the item itself, so a DialogBox is its own answer. An AttDialogBox on the
  // way is passed over here, while TsEnclosingDialogOrAtt stops at it.
  for (; item != nullptr; item = item->parent) {
    if (item->type == ITEM_DIALOGBOX) return item;
  }
  return nullptr;
}

MenuItem* TsEnclosingDialogOrAtt(MenuItem* item) {
  for (; item != nullptr; item = item->parent) {
    if (isDialogContainer(item)) return item;
  }
  return nullptr;
}

// The test is strict: an item is not its own ancestor, because the walk starts at its parent.
int TsIsAncestor(const MenuItem* item, const MenuItem* other) {
  if (item == nullptr || other == nullptr) return 0;
  for (const MenuItem* up = item->parent; up != nullptr; up = up->parent) {
    if (up == other) return 1;
  }
  return 0;
}

const std::string& TsItemLabel(const MenuItem* item) {
  static const std::string kNoLabel;
  if (item == nullptr || item->label.empty()) return kNoLabel;
  return item->label.front();
}

// Gives the item a label position if it has none, and returns 1 when there is a non-empty label to
// show. It returns 0 outside a DialogBox, where nothing is changed, and also on the call that
// derives the position from a transparent radio button.
int TsMenuItemDefaultLabelPos(MenuItem* item) {
  if (item == nullptr || TsEnclosingDialog(item->parent) == nullptr) return 0;
  int result = 1;
  if (!item->posLab) {
    MenuItem* radio = item->parent;
    if (radio != nullptr && radio->type == ITEM_RADIOBUTTON && TsItemTransparent(radio) != 0) {
      AttrValue posInp;
      MenuPos pos{1.0f, 1.0f};
      if (radio->parent != nullptr && TsMenuItemGetAttrib(radio->parent, ATTR_POSINP, posInp) == 1 &&
          posInp.kind == ATTRKIND_POSITION) {
        pos = posInp.pos;
      }
      int rank = 0;
      // The rank counts every sibling before the button, whatever its type. For a box whose input
      // position is (4, 5), the third button has rank 2 and its item's label lands at column 6,
      // row 7. Without an answer from the box the base is (1, 1).
      for (MenuItem* sibling = radio->parent != nullptr ? radio->parent->firstChild : nullptr;
           sibling != nullptr && sibling != radio; sibling = sibling->next) {
        ++rank;
      }
      pos.column += 2.0f;
      pos.row += static_cast<float>(rank);
      item->posLab = pos;
      result = 0;
    } else {
      item->posLab = MenuPos{1.0f, 1.0f};
    }
  }
  if (result == 0) return 0;
  return !item->label.empty() && !item->label.front().empty() ? 1 : 0;
}

void TsMenuItemCreateChildren(MenuItem* item) {
  if (item == nullptr) return;
  // Covers direct children only; going deeper is up to each child's own operation. The next link
  // is read after the call, so an operation must not free or unlink the item it was called for.
  // The two loops below work under the same rule.
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (child->winCreate != nullptr) child->winCreate(child);
  }
}

void TsMenuItemUpdateChildren(MenuItem* item) {
  if (item == nullptr) return;
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    // A DialogBox among the children is skipped, here and when hiding, so showing a container does
    // not bring up the dialogs beneath it. An AttDialogBox is not exempt.
    if (child->type != ITEM_DIALOGBOX && child->winShow != nullptr) child->winShow(child);
  }
}

void TsMenuItemRemoveChildren(MenuItem* item) {
  if (item == nullptr) return;
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (child->type != ITEM_DIALOGBOX && child->winHide != nullptr) child->winHide(child);
  }
}

void TsMenuItemTakeValidation(MenuItem* item, const MenuItem* source) {
  if (item == nullptr || source == nullptr) return;
  // The comparison has to come before the assignments. Equal values leave the mark alone, so a put
  // that follows the marks need not be repeated; a change of presentationDisabled alone does not
  // count. The item is shown again in either case.
  if (item->validate != source->validate || item->validationState != source->validationState)
    TsItemChanged(item);
  item->validate = source->validate;
  item->validationState = source->validationState;
  item->presentationDisabled = source->presentationDisabled;
  if (item->winShow != nullptr) item->winShow(item);
}

MenuItem* TsMenuItemFindIdent(MenuItem* item, std::string_view text) {
  if (item == nullptr) return nullptr;
  MenuItem* candidate = item->firstChild;
  if (candidate != nullptr && (candidate->type == ITEM_DIALOGBOX || candidate->type == ITEM_ATTDIALOGBOX)) {
    candidate = TsNextInDialog(candidate);
  }
  // TsIsAncestor ends the search as soon as the walk leaves the subtree of item; without it,
  // matches from elsewhere in the menu could be returned.
  for (; candidate != nullptr && TsIsAncestor(candidate, item) == 1; candidate = TsNextInDialog(candidate)) {
    if (candidate->ident.empty()) continue;
    // An InputField must match exactly and by its first Ident, other types by a part of any of
    // their Idents. Looking for "dt" thus finds a Slider with "dt_max" but not an InputField with
    // that Ident. An empty text matches the first item with an Ident that is not an InputField.
    if (candidate->type == ITEM_INPUTFIELD) {
      if (candidate->ident.front() == text) return candidate;
    } else {
      for (const std::string& ident : candidate->ident) {
        if (ident.find(text) != std::string::npos) return candidate;
      }
    }
  }
  return nullptr;
}

// ---- Messages
// ----------------------------------------------------------------------------------------------

void TsSetMenuRefCopyHooks(MenuRefCopyHooks hooks) { menuRefCopyHooks() = std::move(hooks); }

void TsMenuRefCopied(const MenuItem* source, MenuItem* copy) {
  // With no hook installed the copy simply goes unreported; the same holds for placeholders below.
  if (const auto& hook = menuRefCopyHooks().refCopied) hook(source, copy);
}

void TsMenuRefPlaceholderCopied(const MenuItem* placeholder, MenuItem* copyParent) {
  if (const auto& hook = menuRefCopyHooks().placeholderCopied) hook(placeholder, copyParent);
}

void TsSetMenuMessageHooks(MenuMessageHooks hooks) { menuMessages().hooks = std::move(hooks); }
void TsMenuMessageHooksReset() { menuMessages().hooks = MenuMessageHooks{}; }

void TsMenuMessage(int msgClass, std::string_view text) {
  TsOutNoteActivity();
  const auto& hooks = menuMessages().hooks;
  // An installed hook replaces the normal output entirely, so the text then does not pass through
  // TsOutAdd and TsOutFlush. The activity is noted before this test and therefore in both cases.
  if (hooks.message) {
    hooks.message(msgClass, text);
    return;
  }
  // The environment's one way to the user: the class picks the stream or box,
  // and the text reaches the log and the journal's listener as well.
  TsOutAdd(text);
  TsOutFlush(msgClass);
}

void TsMenuErrorBox(std::string_view text) {
  const auto& hooks = menuMessages().hooks;
  // Each route has its own hook and is tested separately, so installing only some of them leaves
  // the others on their default streams.
  if (hooks.errorBox) {
    hooks.errorBox(text);
    return;
  }
  // No window to show the box in: a bell stands in for the beep, and the box
  // becomes its title line followed by the text.
  std::fputs("\aError in menu file\n", stderr);
  writeTo(stderr, text);
}

void TsMenuErrorStream(std::string_view text) {
  const auto& hooks = menuMessages().hooks;
  if (hooks.errorStream) {
    hooks.errorStream(text);
    return;
  }
  writeTo(stderr, text);
}

void TsMenuOutputStream(std::string_view text) {
  const auto& hooks = menuMessages().hooks;
  if (hooks.outputStream) {
    hooks.outputStream(text);
    return;
  }
  writeTo(stdout, text);
}

}  // namespace kestra
