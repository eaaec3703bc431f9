// The choice items: the ToggleButton (on or off), the RadioBox with its RadioButtons and the
// OptionMenu with its OptionButtons.
#include "ui/items/choice_items.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/text/string_kit.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {

namespace {

void dropStored(MenuItem* item, int attribute) {
  if (auto* part = item->partAs<StoredAttributesPart>()) {
    part->drop(attribute);
  }
}

void warnWhilePrinting(std::string_view text) {
  if (TsXsPrintSwitch() > 0) TsMenuMessage(OUT_WARNING, text);
}

// ---- ToggleButton ------------------------------------------------------------------

MenuItem* toggleCreate(MenuItem* parent, int type, int /*fieldType*/) {
  MenuItem* item = TsMenuItemInitCommon(parent, type);
  item->part = std::make_unique<ToggleButtonPart>();
  item->itemToAi = ToggleBtnItemtoAi;
  item->aiToItem = ToggleBtnAiToItem;
  return item;
}

MenuItem* toggleCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = kStoredItemModule.copy(item, newParent);
  // The state is not taken over: input or the read-back sets it before use.
  if (auto* part = copy->partAs<ToggleButtonPart>()) part->state = 0;
  return copy;
}

int toggleSet(MenuItem* item, const AttrValue& value) {
  if (value.attribute != ATTR_VALUE_TEXT) return kStoredItemModule.setAttrib(item, value);
  const int state = TsReadOnOff(value.text);
  if (state < 0 || item->partAs<ToggleButtonPart>() == nullptr) return 0;
  TsToggleSetState(item, state);
  return 1;
}

int toggleGet(const MenuItem* item, int attribute, AttrValue& out) {
  if (attribute != ATTR_VALUE_TEXT) return kStoredItemModule.getAttrib(item, attribute, out);
  out = attrText(ATTR_VALUE_TEXT, TsToggleState(item) != 0 ? "On" : "Off");
  return 1;
}

void toggleShow(MenuItem* /*item*/, const std::optional<std::string>& /*text*/) {
  TsItemHelpLine("Please select:  ON   or:  OFF");
}

std::optional<TextList> toggleChoices(MenuItem* /*item*/) { return TextList{"ON", "OFF"}; }

void toggleJournal(MenuItem* item) { TsLogAdd(TOKEN_NAME, TsToggleState(item) != 0 ? "ON" : "OFF", item); }

// ---- RadioBox and OptionMenu ------------------------------------------------------

// The child whose line-mode label equals the text, the children of
// Transparent RadioButtons included (host: the Transparent button holding it).
MenuItem* childByLabel(const MenuItem* item, const std::string& text, MenuItem*& host) {
  host = nullptr;
  const std::string wanted = TsTtyNormalLabel(text);
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (!TsItemLabel(child).empty() && TsTtyItemLabel(child) == wanted) return child;
  }
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (child->type != ITEM_RADIOBUTTON || TsItemTransparent(child) == 0) continue;
    for (MenuItem* inner = child->firstChild; inner != nullptr; inner = inner->next) {
      if (!TsItemLabel(inner).empty() && TsTtyItemLabel(inner) == wanted) {
        host = child;
        return inner;
      }
    }
  }
  return nullptr;
}

void takeChoice(MenuItem* item, MenuItem* child, MenuItem* host) {
  if (host != nullptr) {
    TsItemSetChoice(host, child);
    TsItemSetChoice(item, host);
  } else {
    TsItemSetChoice(item, child);
  }
}

MenuItem* firstActiveChild(const MenuItem* item) {
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (TsMenuItemActive(child) != 0) return child;
  }
  return nullptr;
}

// The item whose label is handed over for a choice: the choice, or the button
// chosen inside a Transparent choice.
const MenuItem* labelOf(const MenuItem* choice) {
  if (choice != nullptr && TsItemTransparent(choice) != 0) {
    if (const MenuItem* inner = TsItemChoice(choice)) return inner;
  }
  return choice;
}

const MenuItem* labelledChoice(const MenuItem* item) { return labelOf(TsItemChoice(item)); }

MenuItem* boxCreate(MenuItem* parent, int type, int fieldType) {
  MenuItem* item = TsStoredItemNew(parent, type, fieldType);
  if (type == ITEM_RADIOBOX) {
    item->itemToAi = RadioBoxItemtoAi;
    item->aiToItem = RadioBoxAiToItem;
  } else {
    item->itemToAi = OptionMenuItemtoAi;
    item->aiToItem = OptionMenuAiToItem;
    TsMenuItemSetPos(item, ATTR_POSLAB, 1.0, 1.0);
  }
  return item;
}

MenuItem* boxCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = kStoredItemModule.copy(item, newParent);
  // The copy's children are made after it; a choice among the original's
  // children would point into another subtree.
  dropStored(copy, ATTR_CHOICE);
  return copy;
}

int boxSet(MenuItem* item, const AttrValue& value) {
  if (value.attribute != ATTR_VALUE_TEXT) return kStoredItemModule.setAttrib(item, value);
  MenuItem* host = nullptr;
  MenuItem* child = childByLabel(item, value.text, host);
  if (child == nullptr) return 0;
  takeChoice(item, child, host);
  return 1;
}

int boxGet(const MenuItem* item, int attribute, AttrValue& out) {
  if (attribute != ATTR_VALUE_TEXT) return kStoredItemModule.getAttrib(item, attribute, out);
  const MenuItem* choice = labelledChoice(item);
  out = attrText(ATTR_VALUE_TEXT, choice != nullptr ? TsItemLabel(choice) : std::string());
  return 1;
}

void boxJournal(MenuItem* item) {
  if (const MenuItem* choice = labelledChoice(item)) TsLogAdd(TOKEN_NAME, TsTtyItemLabel(choice), item);
}

void boxItemToAi(MenuItem* item, bool lookForDefault, std::string_view failure) {
  if (item->ident.empty()) return;
  const std::string& key = item->ident.front();
  // The choice is asked once: a look-up of the item's attributes, made at
  // every event's put. Asked again only when a default was just taken.
  const MenuItem* chosen = lookForDefault ? TsItemChoice(item) : nullptr;
  if (lookForDefault && chosen == nullptr) {
    MenuItem* host = nullptr;
    MenuItem* child =
        item->defaultValue.empty() ? nullptr : childByLabel(item, item->defaultValue.front(), host);
    if (child == nullptr) {
      host = nullptr;
      child = firstActiveChild(item);
    }
    if (child != nullptr) takeChoice(item, child, host);
  }
  const MenuItem* choice = chosen != nullptr ? labelOf(chosen) : labelledChoice(item);
  const int status = choice == nullptr ? TsAiMarkUndefined(key) : TsAiPutTxt(key, TsItemLabel(choice));
  if (status != 0) warnWhilePrinting(failure);
}

// The latest mark of what a box's put reads: the box (its choice), the
// choice (its Transparent attribute and own choice) and the item chosen
// inside a Transparent choice (its label); 0 for a radio box with no choice,
// whose put takes one by the children's labels and activity.
std::uint64_t boxReads(const MenuItem* item, bool radio) {
  const MenuItem* chosen = TsItemChoice(item);
  if (chosen == nullptr) return radio ? 0 : TsItemChangeMark(item);
  const std::uint64_t marks = std::max(TsItemChangeMark(item), TsItemChangeMark(chosen));
  // A choice with a choice of its own (a button) has the mark of the item it
  // chooses read whether it is Transparent or not: a mark more than the put
  // reads only makes it again when that item changes, and the dialog's put
  // asks every box at every event, where the Transparent attribute is read
  // through a copy of the attribute's value.
  if (const auto ownChoice = TsItemTypeModule(chosen->type).choice) {
    const MenuItem* inner = ownChoice(chosen);
    return inner != nullptr ? std::max(marks, TsItemChangeMark(inner)) : marks;
  }
  return std::max(marks, TsItemChangeMark(labelOf(chosen)));
}

void boxAiToItem(MenuItem* item, bool radio) {
  if (item->ident.empty()) return;
  std::optional<std::string> text;
  const int status = TsAiGetTxt(item->ident.front(), text);
  if (status == 1) {
    TsItemSetChoice(item, nullptr);
    return;
  }
  if (status != 0) {
    warnWhilePrinting(radio ? "Error from RadioBoxAiToItem\n" : "Error from OptionMenuAiToItem\n");
    return;
  }
  const std::string value = text.value_or("");
  MenuItem* host = nullptr;
  MenuItem* child = childByLabel(item, value, host);
  if (child == nullptr) {
    const std::string kind = radio ? "RadioBox" : "OptionMenu";
    TsMenuMessage(radio ? OUT_ERROR : OUT_WARNING,
                  value + " isn't a legal alternative in " + kind + ": " + TsItemLabel(item) + "\n");
    host = nullptr;
    child = TsTtyFirstEnterableChild(item);
    if (child == nullptr) return;
  }
  takeChoice(item, child, host);
  item->defaultValue = TextList{value};
}

// ---- RadioButton and OptionButton -----------------------------------------------------

MenuItem* buttonCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = kStoredItemModule.copy(item, newParent);
  dropStored(copy, ATTR_CHOICE);
  dropStored(copy, ATTR_JUMPTARGET);
  return copy;
}

// The current choice among the button's own children (when it is a choice
// container itself or Transparent) is the module's own, beside the
// description's attributes.
int buttonSet(MenuItem* item, const AttrValue& value) {
  if (value.attribute != ATTR_CHOICE) return kStoredItemModule.setAttrib(item, value);
  auto* part = item->partAs<StoredAttributesPart>();
  if (part == nullptr) return 0;
  part->store(value);
  return 1;
}

int buttonGet(const MenuItem* item, int attribute, AttrValue& out) {
  if (attribute != ATTR_CHOICE) return kStoredItemModule.getAttrib(item, attribute, out);
  const auto* part = item->partAs<StoredAttributesPart>();
  const AttrValue* stored = part != nullptr ? part->find(ATTR_CHOICE) : nullptr;
  out = stored != nullptr ? *stored : attrItem(ATTR_CHOICE, nullptr);
  return 1;
}

}  // namespace

const ItemTypeModule kToggleButtonModule = {
    .create = toggleCreate,
    .copy = toggleCopy,
    .setAttrib = toggleSet,
    .getAttrib = toggleGet,
    .ttyInput = TsToggleTtyInput,
    .ttyShow = toggleShow,
    .ttyChoices = toggleChoices,
    .journal = toggleJournal,
};

const ItemTypeModule kRadioBoxModule = {
    .create = boxCreate,
    .copy = boxCopy,
    .setAttrib = boxSet,
    .getAttrib = boxGet,
    .journal = boxJournal,
    .choice = TsStoredItemChoice,
};

const ItemTypeModule kOptionMenuModule = kRadioBoxModule;

const ItemTypeModule kRadioButtonModule = {
    .create = TsStoredItemNew,
    .copy = buttonCopy,
    .setAttrib = buttonSet,
    .getAttrib = buttonGet,
    .choice = TsStoredOwnChoice,
};

const ItemTypeModule kOptionButtonModule = kRadioButtonModule;

int TsReadOnOff(std::string_view text) {
  const int on = SkAbbrevMatch("ON", text);
  const int off = SkAbbrevMatch("OFF", text);
  if (on == -1) return 1;
  if (off == -1) return 0;
  if (on != 0 && off != 0) return -1;
  if (on != 0) return 1;
  if (off != 0) return 0;
  return -2;
}

int TsToggleState(const MenuItem* item) {
  const auto* part = item != nullptr ? item->partAs<ToggleButtonPart>() : nullptr;
  return part != nullptr ? part->state : 0;
}

bool TsToggleIsOn(const MenuItem* item) {
  return item != nullptr && item->type == ITEM_TOGGLEBUTTON && TsToggleState(item) == 1;
}

void TsToggleSetState(MenuItem* item, int state) {
  if (auto* part = item != nullptr ? item->partAs<ToggleButtonPart>() : nullptr)
    part->state = state != 0 ? 1 : 0;
}

MenuItem* TsToggleTtyInput(MenuItem* item, TtyToken& token, int& result) {
  result = TTY_REJECTED;
  int state = -2;
  if (token.kind == TOKEN_NAME || token.kind == TOKEN_WORD) {
    state = TsReadOnOff(token.value);
    if (state < 0) {
      TsOutAdd("Input: " + token.value + " does not match: On or Off.\n");
      if (state == -1) TsOutAdd("Ambiguous input: " + token.raw + "\n");
      return item;
    }
  } else if (TsTtyIsDefaultToken(token.kind)) {
    if (item->defaultValue.empty()) {
      result = TTY_MORE;
      return item;
    }
    const std::string& text = item->defaultValue.front();
    state = TsReadOnOff(text);
    if (state < 0) {
      TsOutAdd("Default value: " + text + " does not match: ON or OFF.\n");
      if (state == -1) TsOutAdd("Ambiguous input: " + text + "\n");
      return item;
    }
  } else {
    TsOutAdd("Input: " + token.raw + " does not match: On or Off.\n");
    return item;
  }
  TsToggleSetState(item, state);
  token.raw = state != 0 ? "ON" : "OFF";
  result = TTY_COMPLETE;
  return item;
}

void ToggleBtnItemtoAi(MenuItem* item) {
  if (item == nullptr || item->ident.empty()) return;
  if (TsAiPutInt(item->ident.front(), TsToggleState(item)) != 0)
    warnWhilePrinting("Error from ToggleBtnItemtoAi\n");
}

void ToggleBtnAiToItem(MenuItem* item) {
  if (item == nullptr || item->ident.empty()) return;
  int value = 0;
  const int status = TsAiGetInt(item->ident.front(), value);
  if (status == 1) return;
  if (status != 0) {
    warnWhilePrinting("Error from ToggleBtnAiToItem\n");
    return;
  }
  TsToggleSetState(item, value != 0 ? 1 : 0);
  item->defaultValue = TextList{value != 0 ? "ON" : "OFF"};
}

std::uint64_t TsRadioBoxPutReads(const MenuItem* item) { return boxReads(item, true); }
std::uint64_t TsOptionMenuPutReads(const MenuItem* item) { return boxReads(item, false); }

void RadioBoxItemtoAi(MenuItem* item) {
  if (item != nullptr) boxItemToAi(item, true, "Error from RadioBoxItemtoAi\n");
}
void RadioBoxAiToItem(MenuItem* item) {
  if (item != nullptr) boxAiToItem(item, true);
}
void OptionMenuItemtoAi(MenuItem* item) {
  if (item != nullptr) boxItemToAi(item, false, "Error from OptionMenuItemtoAi\n");
}
void OptionMenuAiToItem(MenuItem* item) {
  if (item != nullptr) boxAiToItem(item, false);
}

}  // namespace kestra
