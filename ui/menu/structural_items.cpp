// The modules of the structural items and the dialog register.
#include "ui/menu/structural_items.hpp"

#include <array>
#include <utility>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/item_attributes.hpp"

namespace kestra {

namespace {

// State of the structural modules that outlives single items: the dialog
// register, the exit item and the current pick item.
struct StructuralState {
  // Entries stay in the order of registration and hold plain pointers, so the register owns no
  // dialog. TsDialogRegister keeps one entry per dialog, but two dialogs may stand under the same
  // name.
  std::vector<std::pair<std::string, MenuItem*>> dialogs;
  MenuItem* exitItem = nullptr;
  MenuItem* pickItem = nullptr;
};

// The state is built on the first call, so it does not depend on the order in which static objects
// of other source files are initialised.
StructuralState& structuralState() {
  static StructuralState state;
  return state;
}

// One row of the FinalButtons table: what the made button receives.
struct FinalButtonRow {
  std::string_view name;
  std::string_view label;
  bool acceptCallback;  // copies of CbkAcc and Interrupt
  // True for Update and Reset. Apply and OK can get Init too, but from the FinalButtons item's own
  // Init, at the end of makeFinalButton.
  bool init;
  bool updateCallback;  // a copy of CbkUpd
  bool deleteFlag;
  bool returnFlag;
  bool help;    // copies of CbkHlp and HelpKey
  bool actTxt;  // ActTxt "+" name
  bool updateList;
  std::string_view tip;
};

// The flags are positional, in the order of the struct's fields. Apply and OK, for instance,
// differ in deleteFlag alone among them: both accept, ask for Return and update the list, but OK
// also gets Delete. The blanks in the labels count, since childCarriesLabel compares labels
// exactly.
constexpr std::array<FinalButtonRow, 7> kFinalButtons = {{
    {"Apply", " Apply ", true, false, false, false, true, false, false, true,
     "Accept input data and leave dialog open"},
    {"Cancel", " Cancel ", false, false, false, true, false, false, false, false,
     "Cancel input data and close dialog"},
    {"Close", " Close ", false, false, false, true, false, false, false, false, "Close the dialog"},
    {"OK", "  OK  ", true, false, false, true, true, false, false, true,
     "Accept input data and close dialog"},
    {"Update", " Update ", false, true, true, false, false, false, true, false,
     "Update the data in the dialog"},
    {"Reset", " Reset ", false, true, true, false, false, false, true, false,
     "Reset data in the dialog to default values"},
    {"Help", " Help ", false, false, false, false, false, true, false, false, "Provide a help message"},
}};

// The name is matched ignoring case, so "ok" finds the OK row. The pointer leads into the constant
// table and stays valid.
const FinalButtonRow* finalButtonRow(std::string_view name) {
  for (const FinalButtonRow& row : kFinalButtons) {
    if (SkEqualNoCase(row.name, name) == 1) return &row;
  }
  return nullptr;
}

// Adds each name to the list unless it is there already.
void mergeNames(TextList& list, const TextList& names) {
  // The inner loop sees names added earlier in the same call, so repeats within the new names are
  // dropped as well: {A, B} merged with {B, C, C} gives {A, B, C}. Names that differ in case count
  // as different.
  for (const std::string& name : names) {
    bool present = false;
    for (const std::string& old : list) present = present || old == name;
    if (!present) list.push_back(name);
  }
}

// These three attributes get special care in two places: a PullDown merges them instead of
// replacing them, and a DialogBox passes them on to its opener.
bool isConditionAttribute(int attribute) {
  return attribute == ATTR_IFAPPSTATE || attribute == ATTR_IFFLAG || attribute == ATTR_IFSTATE;
}

// ---- Creation ---------------------------------------------------------------------

MenuItem* structuralNew(MenuItem* parent, int type, int /*fieldType*/) {
  // The part made here must fit the type, because the accessors in kOwnFields use it without a
  // null check. A new type with own fields therefore needs a case here as well as its rows in that
  // table. Separator, MenuBar and ToolBar are given no part here.
  MenuItem* item = TsMenuItemInitCommon(parent, type);
  switch (type) {
    case ITEM_DIALOGBOX:
      item->part = std::make_unique<DialogBoxPart>();
      break;
    case ITEM_ATTDIALOGBOX:
      item->part = std::make_unique<AttDialogBoxPart>();
      break;
    case ITEM_FINALBUTTONS:
      item->part = std::make_unique<FinalButtonsPart>();
      break;
    case ITEM_PUSHBUTTON:
      item->part = std::make_unique<PushButtonPart>();
      break;
    case ITEM_PULLDOWN:
      item->part = std::make_unique<PullDownPart>();
      break;
    case ITEM_MENUBUTTON:
      item->part = std::make_unique<MenuButtonPart>();
      break;
    case ITEM_MENUBAR:
    case ITEM_TOOLBAR:
      item->prompt = {"# "};
      break;
    default:
      break;
  }
  return item;
}

// The part is cloned rather than shared, so later changes to the copy leave the original's fields
// alone. The clones of dialogs, push buttons and pull-downs drop their pointers to other items;
// for a push button, whose jump target is lost that way, TsMenuRefCopied is then called with both
// items.
MenuItem* structuralCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = TsMenuItemInitCommon(newParent, item->type);
  TsMenuItemCopyCommon(item, copy);
  if (item->part) copy->part = item->part->clone();
  if (item->type == ITEM_PUSHBUTTON) TsMenuRefCopied(item, copy);
  return copy;
}

// ---- FinalButtons ---------------------------------------------------------------------

bool childCarriesLabel(const MenuItem* item, std::string_view label) {
  // Only the first label text of each child is compared, blanks included: a child labelled "OK"
  // does not count as carrying "  OK  ".
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (!child->label.empty() && child->label.front() == label) return true;
  }
  return false;
}

bool childHasReturn(const MenuItem* item) {
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    // Children may be of other types, for which there is no PushButtonPart, hence the null test
    // before the flag is read.
    if (const auto* button = child->partAs<PushButtonPart>(); button != nullptr && button->returnFlag != 0) {
      return true;
    }
  }
  return false;
}

// The callbacks, conditions and other values are taken from the FinalButtons item as it stands at
// this call, so what the button should receive has to be set on the item before its Action.
void makeFinalButton(MenuItem* item, const FinalButtonRow& row) {
  MenuItem* button = TsMenuItemNew(item, ITEM_PUSHBUTTON, 0);
  if (button == nullptr) return;
  auto* own = button->partAs<PushButtonPart>();
  TsMenuItemCopyConditions(item, button);
  button->label = {std::string(row.label)};
  button->noLog = item->noLog;
  button->tip = std::string(row.tip);
  if (row.acceptCallback) {
    button->cbkAcc = item->cbkAcc;
    button->interrupt = item->interrupt;
  }
  if (row.init) button->init = 1;
  if (row.updateCallback) button->cbkUpd = item->cbkUpd;
  if (row.deleteFlag) own->deleteFlag = 1;
  if (row.help) {
    button->cbkHlp = item->cbkHlp;
    button->helpKey = item->helpKey;
  }
  if (row.actTxt) button->actTxt = "+" + std::string(row.name);
  if (row.updateList) button->updateList = item->updateList;
  // Return goes to the first accepting button only; the line mode's default
  // accept is that button.
  if (row.returnFlag && !childHasReturn(item)) own->returnFlag = 1;
  // An Init on the FinalButtons item reaches the accepting buttons only, that is Apply and OK.
  if (item->init != 0 && row.acceptCallback) button->init = 1;
}

// An unknown name is reported and turns the result to 0, but the remaining names are still
// handled, so a result of 0 can go with buttons that were made.
int finalButtonsAction(MenuItem* item, const TextList& labels) {
  int result = 1;
  for (const std::string& name : labels) {
    const FinalButtonRow* row = finalButtonRow(name);
    if (row == nullptr) {
      TsMenuMessage(2, "Illegal Action label: " + name + "   in FinalBtns item\n");
      result = 0;
      continue;
    }
    // A button already present is skipped without an error, which makes repeats harmless: for the
    // labels "OK" and "ok" the second finds the same row, sees the label "  OK  " on the first
    // button and makes nothing. With "OK" before "Apply", OK gets the Return flag and Apply goes
    // without.
    if (childCarriesLabel(item, row->label)) continue;
    makeFinalButton(item, *row);
  }
  return result;
}

// ---- Set -------------------------------------------------------------------------------

// The own fields of the structural types, one row per type and attribute:
// where the value lives in the item's own part. Set and get both read this
// table, so a field is named once.
struct OwnField {
  // Exactly one of the four accessors in a row is set, and it decides which member of AttrValue is
  // used. Set and get test text, word and pos in turn and take item as the remaining case without
  // testing it.
  int type;
  int attribute;
  std::string* (*text)(MenuItem*);
  int* (*word)(MenuItem*);
  MenuPos* (*pos)(MenuItem*);
  MenuItem** (*item)(MenuItem*);
};

// The result may be dereferenced at once only because ownField has matched the item's type first,
// and structuralNew gives each type in the table its part.
template <class Part>
Part* ownPart(MenuItem* item) {
  return item->partAs<Part>();
}

// The same attribute may appear under several types, as Accel does for three of them, so a row is
// found by type and attribute together. PosInp of FinalButtons is not listed: it is an optional
// position, which no accessor type here covers, and structuralSet and structuralGet handle it
// themselves.
const std::array<OwnField, 13> kOwnFields = {{
    {ITEM_DIALOGBOX, ATTR_ACCEL, [](MenuItem* i) { return &ownPart<DialogBoxPart>(i)->accel; }, nullptr,
     nullptr, nullptr},
    {ITEM_DIALOGBOX, ATTR_TOPLABEL, [](MenuItem* i) { return &ownPart<DialogBoxPart>(i)->topLabel; }, nullptr,
     nullptr, nullptr},
    {ITEM_DIALOGBOX, ATTR_POSGLOB, nullptr, nullptr,
     [](MenuItem* i) { return &ownPart<DialogBoxPart>(i)->posGlob; }, nullptr},
    {ITEM_DIALOGBOX, ATTR_TRANSIENT, nullptr,
     [](MenuItem* i) { return &ownPart<DialogBoxPart>(i)->transient; }, nullptr, nullptr},
    {ITEM_DIALOGBOX, ATTR_CHOICE, nullptr, nullptr, nullptr,
     [](MenuItem* i) { return &ownPart<DialogBoxPart>(i)->choice; }},
    {ITEM_PUSHBUTTON, ATTR_ACCEL, [](MenuItem* i) { return &ownPart<PushButtonPart>(i)->accel; }, nullptr,
     nullptr, nullptr},
    {ITEM_PUSHBUTTON, ATTR_DELETE, nullptr,
     [](MenuItem* i) { return &ownPart<PushButtonPart>(i)->deleteFlag; }, nullptr, nullptr},
    {ITEM_PUSHBUTTON, ATTR_RETURN, nullptr,
     [](MenuItem* i) { return &ownPart<PushButtonPart>(i)->returnFlag; }, nullptr, nullptr},
    {ITEM_PUSHBUTTON, ATTR_EXIT, nullptr, [](MenuItem* i) { return &ownPart<PushButtonPart>(i)->exit; },
     nullptr, nullptr},
    {ITEM_PUSHBUTTON, ATTR_JUMPTARGET, nullptr, nullptr, nullptr,
     [](MenuItem* i) { return &ownPart<PushButtonPart>(i)->jumpTarget; }},
    {ITEM_MENUBUTTON, ATTR_ACCEL, [](MenuItem* i) { return &ownPart<MenuButtonPart>(i)->accel; }, nullptr,
     nullptr, nullptr},
    {ITEM_MENUBUTTON, ATTR_EXIT, nullptr, [](MenuItem* i) { return &ownPart<MenuButtonPart>(i)->exit; },
     nullptr, nullptr},
    {ITEM_PULLDOWN, ATTR_CHOICE, nullptr, nullptr, nullptr,
     [](MenuItem* i) { return &ownPart<PullDownPart>(i)->choice; }},
}};

const OwnField* ownField(int type, int attribute) {
  for (const OwnField& field : kOwnFields) {
    if (field.type == type && field.attribute == attribute) return &field;
  }
  return nullptr;
}

// Stores the value in the item's own part; false when the attribute is not
// an own field of the type.
bool setOwnField(MenuItem* item, const AttrValue& value) {
  // A false result is not an error; it lets structuralSet go on to the special cases of the type
  // and then to the common attributes.
  const OwnField* field = ownField(item->type, value.attribute);
  if (field == nullptr) return false;
  if (field->text != nullptr) {
    *field->text(item) = value.text;
  } else if (field->word != nullptr) {
    *field->word(item) = value.integer;
  } else if (field->pos != nullptr) {
    *field->pos(item) = value.pos;
  } else {
    *field->item(item) = value.item;
  }
  // Exit also makes the item the one the line mode activates before a forced
  // exit.
  if (value.attribute == ATTR_EXIT) structuralState().exitItem = item;
  return true;
}

bool getOwnField(const MenuItem* item, int attribute, AttrValue& out) {
  const OwnField* field = ownField(item->type, attribute);
  if (field == nullptr) return false;
  // The accessors take a non-const item because setOwnField writes through the same ones.
  auto* source = const_cast<MenuItem*>(item);  // the accessors only read here
  if (field->text != nullptr) {
    out.kind = ATTRKIND_TEXT;
    out.text = *field->text(source);
  } else if (field->word != nullptr) {
    out.kind = ATTRKIND_INTEGER;
    out.integer = *field->word(source);
  } else if (field->pos != nullptr) {
    out.kind = ATTRKIND_POSITION;
    out.pos = *field->pos(source);
  } else {
    out.item = *field->item(source);
  }
  return true;
}

// A DialogBox's common attributes; the button or menu entry that opens it
// follows its conditions and its validation, and its Graphics, Line and
// Obsolete when it is not opened from inside another dialog.
int dialogSetCommon(MenuItem* item, const AttrValue& value) {
  // The dialog takes the value first. If it refuses, the opener is left unchanged, so the two do
  // not drift apart.
  if (TsMenuItemSetCommon(item, value) != 1) return 0;
  MenuItem* opener = item->parent;
  // A dialog without a parent has no opener to follow it; the value is stored and the call still
  // succeeds.
  if (opener == nullptr) return 1;
  const int attribute = value.attribute;
  if (isConditionAttribute(attribute) || attribute == ATTR_VALIDATE || attribute == ATTR_VALIDATION_STATE) {
    TsMenuItemSetCommon(opener, value);
  } else if ((attribute == ATTR_GRAPHICS || attribute == ATTR_LINE || attribute == ATTR_OBSOLETE) &&
             TsEnclosingDialogOrAtt(opener) == nullptr) {
    TsMenuItemSetCommon(opener, value);
  }
  return 1;
}

int structuralSet(MenuItem* item, const AttrValue& value) {
  const int type = item->type;
  const int attribute = value.attribute;
  // The order matters: attributes the type does not accept are refused before anything is changed,
  // then come the own fields, then the special cases, and what is left goes to the common
  // attributes.
  if (!TsTypeAccepts(type, attribute)) return 0;
  if (setOwnField(item, value)) return 1;
  switch (type) {
    case ITEM_DIALOGBOX:
      return dialogSetCommon(item, value);
    case ITEM_FINALBUTTONS:
      if (attribute == ATTR_ACTION) return finalButtonsAction(item, value.texts);
      if (attribute == ATTR_POSINP) {
        // Storing a position also marks the optional as filled, which structuralGet reports as
        // integer 1.
        item->partAs<FinalButtonsPart>()->posInp = value.pos;
        return 1;
      }
      break;
    case ITEM_PULLDOWN:
      // A menu given twice merges its conditions.
      if (isConditionAttribute(attribute)) {
        TextList* list = attribute == ATTR_IFAPPSTATE ? &item->ifAppState
                         : attribute == ATTR_IFFLAG   ? &item->ifFlag
                                                      : &item->ifState;
        // An IfFlag of {A} followed by one of {B} leaves {A, B} on the menu, where a plain
        // assignment would lose A.
        mergeNames(*list, value.texts);
        // The return below bypasses TsMenuItemSetCommon, so the flag names have to be recorded
        // here. The names just given are passed, not the merged list.
        if (attribute == ATTR_IFFLAG) TsListRecordFlagNames(value.texts);
        return 1;
      }
      break;
    case ITEM_MENUBAR:
      if (attribute == ATTR_SETSTATE) {
        item->setState = value.text;
        // Besides being stored on the item, the state is handed to TsSetState right away, while
        // the attribute is being set.
        TsSetState(value.text, false);
        return 1;
      }
      break;
    default:
      break;
  }
  return TsMenuItemSetCommon(item, value);
}

int structuralGet(const MenuItem* item, int attribute, AttrValue& out) {
  const int type = item->type;
  // Action cannot be read back: setting it makes child buttons and stores no list of names. On
  // this path out keeps whatever it held.
  if (!TsTypeAccepts(type, attribute) || (type == ITEM_FINALBUTTONS && attribute == ATTR_ACTION)) return 0;
  // Clearing first keeps values of an earlier query out of the answer when the caller uses the
  // same AttrValue again.
  out = AttrValue{};
  out.attribute = attribute;
  if (getOwnField(item, attribute, out)) return 1;
  if (type == ITEM_FINALBUTTONS && attribute == ATTR_POSINP) {
    const auto& pos = item->partAs<FinalButtonsPart>()->posInp;
    out.kind = ATTRKIND_POSITION;
    if (pos) out.pos = *pos;
    // The integer tells a position that was given (1) from none (0); without it the default
    // position in out.pos could be taken for a real one.
    out.integer = pos ? 1 : 0;
    return 1;
  }
  return TsMenuItemGetCommon(item, attribute, out);
}

}  // namespace

// Texts, position and the transient flag are copied. The choice and pick target are items
// belonging to the original dialog, and the presentation is the original's too, so the copy starts
// without them.
std::unique_ptr<ItemPart> DialogBoxPart::clone() const {
  auto copy = std::make_unique<DialogBoxPart>(*this);
  copy->choice = nullptr;
  copy->pickTarget = nullptr;
  copy->presentation = nullptr;
  return copy;
}

// Accel and the Delete, Exit and Return flags carry over; the jump target and the presentation do
// not. Copying a button with Exit set does not make the copy the exit item, since that happens in
// setOwnField.
std::unique_ptr<ItemPart> PushButtonPart::clone() const {
  auto copy = std::make_unique<PushButtonPart>(*this);
  copy->jumpTarget = nullptr;
  copy->presentation = nullptr;
  return copy;
}

// The nine types share the same four functions, which branch on the item's type themselves. A type
// added here also needs its cases in structuralNew and structuralSet if it has a part or special
// attributes.
ItemTypeModule TsStructuralItemModule(int type) {
  switch (type) {
    case ITEM_ATTDIALOGBOX:
    case ITEM_DIALOGBOX:
    case ITEM_FINALBUTTONS:
    case ITEM_MENUBAR:
    case ITEM_MENUBUTTON:
    case ITEM_PULLDOWN:
    case ITEM_PUSHBUTTON:
    case ITEM_SEPARATOR:
    case ITEM_TOOLBAR:
      return {structuralNew, structuralCopy, structuralSet, structuralGet};
    default:
      return {};
  }
}

std::string_view TsFinalButtonLabel(std::string_view name) {
  const FinalButtonRow* row = finalButtonRow(name);
  return row != nullptr ? row->label : std::string_view{};
}

MenuItem* TsExitItem() { return structuralState().exitItem; }

void TsDialogRegister(std::string_view name, MenuItem* dialog) {
  if (dialog == nullptr || dialog->type != ITEM_DIALOGBOX) return;
  auto& dialogs = structuralState().dialogs;
  // The search goes by dialog, not by name, and renaming keeps the entry's place: with A and B
  // registered, entering A's dialog as C leaves C as entry 1 and B as entry 2.
  for (auto& entry : dialogs) {
    if (entry.second == dialog) {
      entry.first = std::string(name);
      return;
    }
  }
  dialogs.emplace_back(std::string(name), dialog);
}

MenuItem* TsDialogFind(std::string_view name) {
  // When two dialogs share a name, the one entered in the register first is returned.
  for (const auto& entry : structuralState().dialogs) {
    if (entry.first == name) return entry.second;
  }
  return nullptr;
}

int TsDialogRegisterCount() { return static_cast<int>(structuralState().dialogs.size()); }

bool TsDialogRegisterEntry(int k, std::string& name, MenuItem*& dialog) {
  const auto& dialogs = structuralState().dialogs;
  // Entry 1 is index 0. For k of 0 or less, or above the count, name and dialog are left
  // untouched.
  if (k < 1 || k > static_cast<int>(dialogs.size())) return false;
  name = dialogs[static_cast<std::size_t>(k - 1)].first;
  dialog = dialogs[static_cast<std::size_t>(k - 1)].second;
  return true;
}

// An item outside a dialog changes nothing, not even the current pick item. The part is used
// unchecked, so TsEnclosingDialog must yield an item that has a DialogBoxPart.
void TsPickTargetSet(MenuItem* item) {
  MenuItem* dialog = TsEnclosingDialog(item);
  if (dialog == nullptr) return;
  dialog->partAs<DialogBoxPart>()->pickTarget = item;
  structuralState().pickItem = item;
}

void TsPickTargetClear(MenuItem* dialog) {
  if (dialog == nullptr) return;
  // An item without a DialogBoxPart, such as an AttDialogBox, is ignored. The current pick item is
  // kept apart from the dialog's target and stays as it was.
  if (auto* own = dialog->partAs<DialogBoxPart>()) own->pickTarget = nullptr;
}

MenuItem* TsPickTarget(const MenuItem* dialog) {
  if (dialog == nullptr) return nullptr;
  const auto* own = dialog->partAs<DialogBoxPart>();
  return own != nullptr ? own->pickTarget : nullptr;
}

MenuItem* TsCurrentPickItem() { return structuralState().pickItem; }

void TsPickTargetFollow(MenuItem* item) {
  MenuItem* dialog = TsEnclosingDialog(item);
  if (dialog == nullptr) return;
  auto* own = dialog->partAs<DialogBoxPart>();
  // A target that is no longer shown is dropped before the next test, so a hidden item cannot hold
  // on to the role. If the search below finds no successor, the dialog is left without a target.
  if (own->pickTarget != nullptr && TsMenuItemShown(own->pickTarget) == 0) own->pickTarget = nullptr;
  if (own->pickTarget != nullptr && (own->pickTarget == item || TsIsAncestor(own->pickTarget, item) == 1))
    return;
  // The next item after this one in dialog order that takes picks.
  for (MenuItem* next = TsNextInDialog(item); next != nullptr; next = TsNextInDialog(next)) {
    // The first shown item with a CbkPck ends the search whether or not it is taken. With X
    // lacking CbkPck, Y hidden and Z fitting both, X and Y are passed over and Z decides: it
    // becomes the target only if it also stands in the tested relation to the item, and nothing
    // after Z is looked at.
    if (!next->cbkPck.empty() && TsMenuItemShown(next) == 1) {
      if (next == item || TsIsAncestor(next, item) == 1) {
        own->pickTarget = next;
        structuralState().pickItem = next;
      }
      return;
    }
  }
}

// Assigning a fresh state covers any field added to StructuralState later. The items themselves
// are not touched, so pick targets stored in dialog parts remain.
void TsStructuralItemsReset() { structuralState() = StructuralState{}; }

}  // namespace kestra
