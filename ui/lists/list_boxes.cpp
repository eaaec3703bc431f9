// The ListBox and the PFListBox.
#include "ui/lists/list_boxes.hpp"

#include "ui/lists/mlist_box.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "base/text/string_kit.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/items/input_hints.hpp"
#include "ui/items/input_field.hpp"
#include "ui/items/item_input.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/lists/mlist_box.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {

namespace {

// Null comes back for a null item as well as for an item whose part is of another type, so callers
// test this one pointer instead of checking the item and its type separately.
ListBoxPart* listBoxPart(const MenuItem* item) { return item ? item->partAs<ListBoxPart>() : nullptr; }
PFListBoxPart* pfPart(const MenuItem* item) { return item ? item->partAs<PFListBoxPart>() : nullptr; }

// The result is a reference, so an item without an ident needs a static empty string to refer to.
// Otherwise the reference points into the item's own ident list and holds only while that list is
// unchanged.
const std::string& listIdent(const MenuItem* item) {
  static const std::string none;
  return item->ident.empty() ? none : item->ident.front();
}

// The text is dropped without a trace while the print switch is 0 or below; the transfer functions
// still return early or keep their state as they would after a printed warning.
void listWarn(const char* text) {
  if (TsXsPrintSwitch() > 0) TsMenuMessage(OUT_WARNING, text);
}

// An empty string counts as blank, and so do the six spaces a fill puts into a new PFListBox
// entry. Only the space character counts: a tab makes the text non-blank.
bool listIsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The value and the list's field type are what the ListBox puts
// (ListBoxItemToAi): every write of them gives the part a new change mark.
void listBoxChanged(ListBoxPart* part) { part->changeMark = TsNewChangeMark(); }

// A value taken after every callback is mostly the one held: the mark is
// given only when it differs.
void listBoxTake(ListBoxPart* part, std::optional<std::string> value) {
  // No value and an empty text are different here: going from nothing to "" gives a new mark,
  // because ListBoxItemToAi marks the first undefined and puts the second as text.
  if (part->value == value) return;
  listBoxChanged(part);
  part->value = std::move(value);
}

// Values matching the "?" text: wildcards, else abbreviation.
bool listShowMatch(const std::string& value, const std::optional<std::string>& text) {
  if (!text || text->empty()) return true;
  if (SkHasWildcard(*text) != 0) return SkWildMatch(*text, value, 0) != 0;
  return SkAbbrevMatch(value, *text) != 0;
}

// Lists the matching texts in columns; the no-match line when a text was
// given and none matches.
void listShowTexts(const std::vector<std::string>& texts, const std::optional<std::string>& text) {
  // The first match becomes the head held by shown, and last follows the tail, so each further
  // match is appended in list order without walking the chain.
  SkListPtr shown;
  SkNode* last = nullptr;
  for (const std::string& value : texts) {
    if (!listShowMatch(value, text)) continue;
    last = last == nullptr ? SkNodeNewText(value) : SkListInsertAfter(last, value);
    if (!shown) shown.reset(last);
  }
  if (shown) {
    TsOutAddColumns(shown.get());
  } else if (text && !text->empty()) {
    TsItemHelpLine("There is no item matching or starting with: " + *text);
  }
}

// "??": without a text the general selection help, with a text the matching
// entries go to the help callback.
void listHelpTexts(MenuItem* item, const std::vector<std::string>& texts, int fieldType,
                   const std::optional<std::string>& text) {
  // The help callback gets all the texts together with the typed text, and one empty string per
  // text to keep the two lists equally long; the matching is not done here.
  if (text && !text->empty()) {
    TsCbkHelpList(item, *text, texts, std::vector<std::string>(texts.size()), fieldType);
    return;
  }
  TsTtySelectionHelp();
}

// ---- ListBox ------------------------------------------------------------------------

MenuItem* listBoxCreate(MenuItem* parent, int type, int /*fieldType*/) {
  // The part must hold its list data before the item is used, since most functions below give up
  // when it is missing. The three transfer pointers connect the item to the functions that
  // exchange its value and its list with the application.
  MenuItem* item = TsMenuItemInitCommon(parent, type);
  auto part = std::make_unique<ListBoxPart>();
  part->data = TsListDataNew(item);
  item->part = std::move(part);
  item->itemToAi = ListBoxItemToAi;
  item->aiToItem = ListBoxAiToItem;
  item->vecAiToItem = ListBoxVecAiToItem;
  return item;
}

MenuItem* listBoxCopy(const MenuItem* item, MenuItem* newParent) {
  // ListBoxPart::clone leaves the list data out, so the data is copied here, where both the old
  // and the new item are known. If either part or the source data is missing, the copy is returned
  // as the stored item module made it.
  MenuItem* copy = kStoredItemModule.copy(item, newParent);
  const ListBoxPart* source = listBoxPart(item);
  ListBoxPart* part = listBoxPart(copy);
  if (source != nullptr && part != nullptr && source->data)
    part->data = TsListDataCopy(item, *source->data, copy);
  return copy;
}

int listBoxSet(MenuItem* item, const AttrValue& value) {
  ListBoxPart* part = listBoxPart(item);
  if (part == nullptr) return 0;
  // The mark is renewed before the attribute is looked at, because the branches below can change
  // the value or the list's field type. A set that is refused in the end therefore counts as a
  // change too.
  listBoxChanged(part);
  if (value.attribute == ATTR_VALUE_TEXT) {
    part->value = value.text;
    return 1;
  }
  // The list data is offered the attribute first; only what it does not take goes to the stored
  // attributes.
  if (part->data && TsListDataSet(item, *part->data, value) != 0) return 1;
  // Setting the default also selects it: a default of "Steel" makes "Steel" the value at once,
  // without a test against the list. The test comes when ATTR_VALUE_TEXT is read or when the list
  // is filled.
  const int stored = kStoredItemModule.setAttrib(item, value);
  if (stored != 0 && value.attribute == ATTR_DEFAULT && !value.texts.empty())
    part->value = value.texts.front();
  return stored;
}

int listBoxGet(const MenuItem* item, int attribute, AttrValue& out) {
  const ListBoxPart* part = listBoxPart(item);
  if (part == nullptr) return 0;
  if (attribute == ATTR_VALUE_TEXT) {
    // The value counts only while it is one of the list's values: a list
    // whose fill waited is filled first.
    TsFillIfWaiting(const_cast<MenuItem*>(item));
    // The answer is reset before the tests, so a result of 0 never leaves an older text in it. The
    // comparison below is exact: a held "Ste" is not found in a list that has only "Steel".
    out = AttrValue{};
    out.attribute = attribute;
    if (!part->value || !part->data) return 0;
    for (const std::string& value : part->data->values) {
      if (value == *part->value) {
        out.text = value;
        return 1;
      }
    }
    return 0;
  }
  if (part->data && TsListDataGet(item, *part->data, attribute, out) != 0) return 1;
  return kStoredItemModule.getAttrib(item, attribute, out);
}

void listBoxShow(MenuItem* item, const std::optional<std::string>& text) {
  ListBoxPart* part = listBoxPart(item);
  if (part == nullptr || !part->data) return;
  // The fill has to come before the values are read, or a list that was not filled yet would be
  // shown as empty.
  TsListFillOnce(item, *part->data);
  listShowTexts(part->data->values, text);
}

void listBoxHelp(MenuItem* item, const std::optional<std::string>& text) {
  ListBoxPart* part = listBoxPart(item);
  if (part == nullptr || !part->data) return;
  TsListFillOnce(item, *part->data);
  listHelpTexts(item, part->data->values, part->data->fieldType, text);
}

std::optional<std::string> listBoxDefault(MenuItem* item) {
  ListBoxPart* part = listBoxPart(item);
  if (part == nullptr || !part->data) return std::nullopt;
  TsListFillOnce(item, *part->data);
  // With AppDef the held value is the whole answer, even when there is none: the item's default is
  // not consulted. Without AppDef the held value is used only when the last value serves as
  // default, and the first default text comes after it.
  if (item->appDef != 0) return part->value;
  if (item->lastAsDef != 0 && part->value) return part->value;
  if (!item->defaultValue.empty()) return item->defaultValue.front();
  return std::nullopt;
}

std::optional<TextList> listBoxChoices(MenuItem* item) {
  ListBoxPart* part = listBoxPart(item);
  // No answer means the item has no list at all; a list that is filled but empty still answers
  // with an empty set of choices.
  if (part == nullptr || !part->data) return std::nullopt;
  TsListFillOnce(item, *part->data);
  return part->data->values;
}

MenuItem* listBoxInput(MenuItem* item, TtyToken& token, int& result) {
  // The result starts as rejected, so each early return that does not set it refuses the token.
  // The token is turned into a text, the text into an index, and the index into the full list
  // entry.
  result = TTY_REJECTED;
  ListBoxPart* part = listBoxPart(item);
  if (part == nullptr || !part->data) return item;
  ListData& data = *part->data;
  TsListFillOnce(item, data);
  std::string text;
  bool isDefault = false;
  // Abort and back end the item without touching the held value, even when the list is empty.
  if (token.kind == TOKEN_ABORT || token.kind == TOKEN_BACK) {
    result = TTY_COMPLETE;
    return item;
  }
  if (TsTtyIsDefaultToken(token.kind)) {
    const std::optional<std::string> taken = listBoxDefault(item);
    // A default token without any default is not an error: the item asks for more input and prints
    // nothing.
    if (!taken) {
      result = TTY_MORE;
      return item;
    }
    text = *taken;
    isDefault = true;
  } else if (token.kind == TOKEN_INTEGER || token.kind == TOKEN_REAL) {
    // Numbers are matched by their raw text, so list entries that look like numbers can be chosen
    // like words.
    text = token.raw;
  } else if (TsTtyIsValueToken(token.kind)) {
    text = token.value;
  } else {
    return item;
  }
  if (data.values.empty()) {
    TsOutAdd("There is nothing to select.\n");
    return item;
  }
  // The list's index answers as a pass over its values would: the same
  // list is asked at every command, and refilled with the same values.
  const int index = TsListAbbrevHits(data, SkText(text)).index();
  // An index of -1 means several entries match, and any other negative index means none does. For
  // a default the message quotes the text tried, because the raw token does not hold it.
  if (index == -1) {
    TsOutAdd("Ambiguous input: " + (isDefault ? text : token.raw) + "\n");
    TsAddAmbiguousHint(data.values, text);
    return item;
  }
  if (index < 0) {
    if (isDefault) {
      TsOutAdd("Default value does not match alternative list\n");
    } else {
      TsOutAdd("Input: " + token.raw + " does not match alternative list\n");
      // A name hint is given only for typed text without wildcards; a pattern is not a misspelt
      // name that could be near an entry.
      if (SkHasWildcard(text) == 0) TsAddListNameHint(data.list, data.values, text);
    }
    return item;
  }
  // The full entry replaces what was typed in both the value and the token: "Ste" with the single
  // match "Steel" leaves "Steel" in both. The mark is renewed even when the same entry is chosen
  // again.
  listBoxChanged(part);
  part->value = data.values[static_cast<std::size_t>(index)];
  token.raw = *part->value;
  result = TTY_COMPLETE;
  return item;
}

void listBoxJournal(MenuItem* item) {
  if (const ListBoxPart* part = listBoxPart(item)) TsLogAddText(part->value.value_or(""), item);
}

// ---- PFListBox ----------------------------------------------------------------------

MenuItem* pfCreate(MenuItem* parent, int type, int /*fieldType*/) {
  MenuItem* item = TsMenuItemInitCommon(parent, type);
  auto part = std::make_unique<PFListBoxPart>();
  part->data = TsListDataNew(item);
  // Entries are text until ATTR_TYPE says otherwise; this type is used for the entry field and for
  // moving the values to and from the application.
  part->fieldType = FIELD_TEXT;
  item->part = std::move(part);
  item->itemToAi = PFListBoxItemToAi;
  item->aiToItem = PFListBoxAiToItem;
  item->vecAiToItem = PFListBoxVecAiToItem;
  return item;
}

MenuItem* pfCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = kStoredItemModule.copy(item, newParent);
  const PFListBoxPart* source = pfPart(item);
  PFListBoxPart* part = pfPart(copy);
  if (source == nullptr || part == nullptr) return copy;
  if (source->data) part->data = TsListDataCopy(item, *source->data, copy);
  // The part owns its entry field, so the copy gets a new one made for the new item, and only the
  // common attributes are carried over. The position is not copied: PFListBoxPart::clone leaves it
  // undecided.
  if (source->entryField) {
    part->entryNames = source->entryNames;
    part->entryValues = source->entryValues;
    part->entryField = TsMenuItemNewDetached(copy, ITEM_INPUTFIELD, source->fieldType);
    if (part->entryField) TsMenuItemCopyCommon(source->entryField.get(), part->entryField.get());
  }
  return copy;
}

int pfSet(MenuItem* item, const AttrValue& value) {
  PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return 0;
  if (value.attribute == ATTR_TYPE) {
    // The type can arrive as a code list or as a plain integer, and the first code wins. It is
    // held in the part and in the list data, and both must change together.
    part->fieldType = value.codes.empty() ? value.integer : value.codes.front();
    if (part->data) part->data->fieldType = part->fieldType;
    return 1;
  }
  if (part->data && TsListDataSet(item, *part->data, value) != 0) return 1;
  return kStoredItemModule.setAttrib(item, value);
}

int pfGet(const MenuItem* item, int attribute, AttrValue& out) {
  const PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return 0;
  if (attribute == ATTR_TYPE) {
    // The type is answered both as integer and as code, the two forms pfSet accepts, so an answer
    // can be set on another item unchanged.
    out = attrInt(attribute, part->fieldType);
    out.codes = {part->fieldType};
    return 1;
  }
  if (part->data && TsListDataGet(item, *part->data, attribute, out) != 0) return 1;
  return kStoredItemModule.getAttrib(item, attribute, out);
}

// Puts entry k's value (from 1) into the entry field.
void pfShowEntry(PFListBoxPart* part, int k) {
  // Positions count from 1 and the vector from 0: k = 1 shows entryValues[0]. A position outside
  // the values is ignored, and the field keeps what it had.
  if (!part->entryField || k < 1 || k > static_cast<int>(part->entryValues.size())) return;
  TsFieldSetValue(part->entryField.get(), part->entryValues[static_cast<std::size_t>(k - 1)]);
}

// Decides the position when it is not decided yet.
void pfDecide(MenuItem* item, PFListBoxPart* part) {
  // The entry field is made first because pfShowEntry does nothing without it. A position of -1 is
  // undecided, 0 waits for an entry to be chosen by name, and 1 or more is the entry being edited.
  // An empty list without SELECT also gets position 1; pfEditing then says no, and pfInput reports
  // that there is nothing to select.
  TsPFListBoxEntryField(item);
  if (part->position >= 0) return;
  if (TsItemAttr(item, ATTR_SELECT) != 0) {
    part->position = 0;
  } else {
    part->position = 1;
    pfShowEntry(part, 1);
  }
}

bool pfEditing(const PFListBoxPart* part) {
  return part->position >= 1 && part->position <= static_cast<int>(part->entryNames.size()) &&
         part->entryField;
}

// A word that names a line-mode command (an alternative of the menu bar):
// given where a value is asked, it means the command ended with values
// missing, not a value to check.
bool pfIsCommandWord(const MenuItem* item, const std::string& text) {
  // A text that does not start with a letter, such as "12.5" or "-3", is ruled out before the menu
  // is walked. The cast is needed because isalpha is undefined for negative char values.
  if (text.empty() || std::isalpha(static_cast<unsigned char>(text.front())) == 0) return false;
  // The menu bar hangs below the main window, the child of the tree's root.
  const MenuItem* window = item;
  while (window->parent != nullptr && window->parent->parent != nullptr) window = window->parent;
  const SkText word(text);
  // Only direct children of a menu bar are compared, and those with graphics set are passed over.
  for (const MenuItem* bar = window->firstChild; bar != nullptr; bar = bar->next) {
    if (bar->type != ITEM_MENUBAR) continue;
    for (const MenuItem* command = bar->firstChild; command != nullptr; command = command->next) {
      // The label is compared before the costlier enterability test.
      if (command->graphics == 0 && TsTtyLabelMayMatch(command, word) &&
          SkEqualNoCase(TsTtyItemLabel(command), word) != 0 && TsTtyEnterable(command))
        return true;
    }
  }
  return false;
}

// What a list of values lacks when a command word comes at entry k (from 1):
// "Lognormal Mean-StD-Low needs 3 values, 2 given: Mean, StD; Low missing",
// the list named by the values of the list boxes before it.
std::string pfMissingValues(const MenuItem* item, const PFListBoxPart* part, int k) {
  std::string what;
  // The walk stops at the item itself, so only earlier siblings name the list. Inactive list boxes
  // are skipped, because their values play no part in the present choice.
  for (const MenuItem* sibling = item->parent != nullptr ? item->parent->firstChild : nullptr;
       sibling != nullptr && sibling != item; sibling = sibling->next) {
    if (sibling->type != ITEM_LISTBOX || TsMenuItemActive(sibling) == 0) continue;
    const std::optional<std::string> value = SkTrimDup(TsListBoxValue(sibling).value_or(""));
    if (value && !value->empty()) what += (what.empty() ? "" : " ") + *value;
  }
  if (what.empty()) what = TsItemLabel(item);
  const std::vector<std::string>& names = part->entryNames;
  // Entries before k count as given: with three names and k = 3, two are given and the third is
  // missing. The lower limit keeps k = 0 from turning into a huge unsigned number.
  const std::size_t given = static_cast<std::size_t>(std::max(k - 1, 0));
  const auto joined = [&](std::size_t from, std::size_t to) {
    std::string list;
    for (std::size_t n = from; n < to && n < names.size(); ++n)
      list += (list.empty() ? "" : ", ") + SkTrimDup(names[n]).value_or("");
    return list;
  };
  std::string message = what + " needs " + std::to_string(names.size()) + " value" +
                        (names.size() == 1 ? "" : "s") + ", " + std::to_string(given) + " given";
  // With nothing given the list of names is left out: one entry Mean at k = 1 reads "needs 1
  // value, 0 given; Mean missing".
  message += given > 0 ? ": " + joined(0, given) + ";" : std::string(";");
  return message + " " + joined(given, names.size()) + " missing\n";
}

// The holder is made on first use and stays empty until TsSetPFListBoxValueKind fills it, so
// callers test it before calling.
PFListBoxValueKind& pfValueKind() {
  static PFListBoxValueKind kind;
  return kind;
}

void pfShow(MenuItem* item, const std::optional<std::string>& text) {
  PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return;
  pfDecide(item, part);
  if (pfEditing(part)) {
    const int k = part->position;
    const std::string entry = SkTrimDup(part->entryNames[static_cast<std::size_t>(k - 1)]).value_or("");
    const std::optional<std::string> kind =
        pfValueKind() ? pfValueKind()(listIdent(item), entry) : std::optional<std::string>();
    if (kind && (!text || text->empty())) {
      // What the entry takes, and where it stands among the values asked.
      std::string where = pfMissingValues(item, part, 1);
      where = where.substr(0, where.find(" needs "));
      // The list's name is the part of the missing-values message before " needs ", so both
      // messages name it alike. The second of three entries reads "value 2 of 3 of Lognormal
      // Mean-StD-Low". Changing the word in pfMissingValues would break this cut.
      TsOutAdd("     " + *kind + " for " + entry + ": value " + std::to_string(k) + " of " +
               std::to_string(part->entryNames.size()) + " of " + where + ".\n");
      return;
    }
    // With a search text, or without a known kind, the entry field answers for itself.
    TsTtyMenuItemShow(part->entryField.get(), text);
    return;
  }
  listShowTexts(part->entryNames, text);
}

void pfHelp(MenuItem* item, const std::optional<std::string>& text) {
  PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return;
  pfDecide(item, part);
  if (pfEditing(part)) {
    TsTtyMenuItemHelp(part->entryField.get(), text);
    return;
  }
  listHelpTexts(item, part->entryNames, FIELD_TEXT, text);
}

std::optional<std::string> pfPrompt(MenuItem* item) {
  PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return std::nullopt;
  pfDecide(item, part);
  // While an entry is edited its name is the prompt, so the prompt changes with each value asked;
  // the item's own prompt or label serves only while an entry is still to be chosen.
  if (pfEditing(part)) return part->entryNames[static_cast<std::size_t>(part->position - 1)];
  if (!item->prompt.empty()) return item->prompt.front();
  return TsItemLabel(item);
}

std::optional<std::string> pfDefault(MenuItem* item) {
  PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return std::nullopt;
  pfDecide(item, part);
  if (!pfEditing(part)) return std::nullopt;
  const std::string& value = part->entryValues[static_cast<std::size_t>(part->position - 1)];
  // A blank value is the filler of an entry not yet given, so it is not offered as a default.
  if (listIsBlank(value)) return std::nullopt;
  return value;
}

MenuItem* pfInput(MenuItem* item, TtyToken& token, int& result) {
  result = TTY_REJECTED;
  PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return item;
  if (token.kind == TOKEN_ABORT || token.kind == TOKEN_BACK) {
    // Leaving the item makes the position undecided, so the next input starts again at the first
    // entry or at the choice of one. Values already entered stay in the column.
    part->position = -1;
    result = TTY_COMPLETE;
    return item;
  }
  pfDecide(item, part);
  if (pfEditing(part)) {
    const int k = part->position;
    MenuItem* field = part->entryField.get();
    // If the field holds no value, the column's value is handed to it as default, so that a
    // default token can accept what the entry already has.
    if (TsTtyIsDefaultToken(token.kind) && !TsFieldValue(field)) {
      const std::string& value = part->entryValues[static_cast<std::size_t>(k - 1)];
      if (!listIsBlank(value)) field->defaultValue = {value};
    }
    // A command word alone is not enough: the value check must refuse it too, so a word that is a
    // legal value is still taken as one. Without a check nothing is refused, and the word goes to
    // the field. The position stays at k, and the token is rejected.
    if (TsTtyIsValueToken(token.kind) && pfIsCommandWord(item, token.value) &&
        TsPFListBoxRefusal(item, token.value)) {
      TsOutAdd(pfMissingValues(item, part, k));
      return item;
    }
    int fieldResult = TTY_REJECTED;
    TsTtyMenuItemInput(field, token, fieldResult);
    // An unfinished or refused entry keeps its position, so the next token goes to the same field.
    if (fieldResult != TTY_COMPLETE) {
      result = fieldResult;
      return item;
    }
    part->entryValues[static_cast<std::size_t>(k - 1)] = TsFieldValue(field).value_or("");
    // Without SELECT the entries are asked in turn: of three, completing 1 moves to 2, completing
    // 2 moves to 3, and completing 3 ends the item. With SELECT one edited entry ends it.
    if (TsItemAttr(item, ATTR_SELECT) == 0 && k < static_cast<int>(part->entryNames.size())) {
      part->position = k + 1;
      pfShowEntry(part, k + 1);
      result = TTY_MORE;
    } else {
      part->position = -1;
      result = TTY_COMPLETE;
    }
    return item;
  }
  if (part->position != 0) {
    // Nothing to edit: no entries.
    TsOutAdd("There is nothing to select.\n");
    // The position is made undecided again, so a list that is filled later starts properly instead
    // of staying at an entry it did not have.
    part->position = -1;
    return item;
  }
  if (!TsTtyIsValueToken(token.kind)) return item;
  // The result is an index from 0, -1 when several names match, or another negative number when
  // none does.
  const int index = SkArrayAbbrevIndex(part->entryNames, token.value);
  if (index == -1) {
    TsOutAdd("Ambiguous input: " + token.raw + "\n");
    TsAddAmbiguousHint(part->entryNames, token.value);
    return item;
  }
  if (index < 0) {
    TsOutAdd("Input: " + token.raw + " does not match alternative list.\n");
    TsAddNearestHint(part->entryNames, token.value);
    return item;
  }
  // The index counts from 0 and the position from 1, so index 2 becomes position 3. More input is
  // asked for because only the entry is chosen, not its value.
  part->position = index + 1;
  pfShowEntry(part, index + 1);
  result = TTY_MORE;
  return item;
}

void pfJournal(MenuItem* item) { TsPFListBoxJournalAt(item, 0); }

// A fill takes a value from the list only for a list box without AppDef that
// keeps its last value or has a default (ListBoxVecAiToItem).
bool listBoxFillKeepsValue(const MenuItem* item) {
  return item->appDef != 0 || (item->lastAsDef == 0 && item->defaultValue.empty());
}

// A fill empties the values of a PFListBox without AppDef: that changes
// nothing it puts only while they are all blank.
bool pfFillKeepsValue(const MenuItem* item) {
  const PFListBoxPart* part = pfPart(item);
  // With AppDef the answer is no, because such a fill can still drop the values when no names
  // come, or put blanks where there were none. An empty column counts as all blank.
  if (part == nullptr || item->appDef != 0) return false;
  return std::all_of(part->entryValues.begin(), part->entryValues.end(),
                     [](const std::string& value) { return listIsBlank(value); });
}

}  // namespace

// The list data is left out on purpose, since it is made for a particular item; listBoxCopy adds
// it once the new item exists.
std::unique_ptr<ItemPart> ListBoxPart::clone() const {
  auto copy = std::make_unique<ListBoxPart>();
  copy->fieldType = fieldType;
  copy->values = values;
  copy->value = value;
  return copy;
}

// The entries, the entry field and the list data are left to pfCopy. The position starts
// undecided, so a copy does not resume in the middle of an edit.
std::unique_ptr<ItemPart> PFListBoxPart::clone() const {
  auto copy = std::make_unique<PFListBoxPart>();
  copy->fieldType = fieldType;
  copy->values = values;
  copy->position = -1;
  return copy;
}

const ItemTypeModule kListBoxModule = {
    .create = listBoxCreate,
    .copy = listBoxCopy,
    .setAttrib = listBoxSet,
    .getAttrib = listBoxGet,
    .ttyInput = listBoxInput,
    .ttyShow = listBoxShow,
    .ttyHelp = listBoxHelp,
    .ttyDefault = listBoxDefault,
    .ttyChoices = listBoxChoices,
    .journal = listBoxJournal,
    .fillKeepsValue = listBoxFillKeepsValue,
};

// Unlike the ListBox this type has a prompt function, because its prompt follows the entry being
// edited, and it sets no choices function.
const ItemTypeModule kPFListBoxModule = {
    .create = pfCreate,
    .copy = pfCopy,
    .setAttrib = pfSet,
    .getAttrib = pfGet,
    .ttyInput = pfInput,
    .ttyShow = pfShow,
    .ttyHelp = pfHelp,
    .ttyDefault = pfDefault,
    .ttyPrompt = pfPrompt,
    .journal = pfJournal,
    .fillKeepsValue = pfFillKeepsValue,
};

// The pointer still belongs to the item's part and must not be kept beyond it. Null means the item
// is none of the three list types or has no data.
ListData* TsListBoxData(const MenuItem* item) {
  if (const ListBoxPart* part = listBoxPart(item)) return part->data.get();
  if (const PFListBoxPart* part = pfPart(item)) return part->data.get();
  if (const MListBoxPart* part = TsMListBoxPart(item)) return part->data.get();
  return nullptr;
}

// This is the value as held: unlike ATTR_VALUE_TEXT it neither fills a waiting list nor tests that
// the value is in it.
std::optional<std::string> TsListBoxValue(const MenuItem* listBox) {
  const ListBoxPart* part = listBoxPart(listBox);
  return part != nullptr ? part->value : std::nullopt;
}

void TsListBoxSetValue(MenuItem* listBox, std::optional<std::string> value) {
  ListBoxPart* part = listBoxPart(listBox);
  if (part == nullptr) return;
  listBoxChanged(part);
  part->value = std::move(value);
}

void TsListBoxPick(MenuItem* listBox, const std::string& text) {
  ListBoxPart* part = listBoxPart(listBox);
  if (part == nullptr) return;
  listBoxChanged(part);
  part->value = text;
  // With AppDef the picked text also becomes the default, as it does when ListBoxAiToItem reads a
  // value. The window store call comes last, when value and default are both in place.
  if (listBox->appDef != 0) listBox->defaultValue = {text};
  if (listBox->winStore != nullptr) listBox->winStore(listBox);
}

void ListBoxVecAiToItem(MenuItem* listBox) {
  ListBoxPart* part = listBoxPart(listBox);
  if (part == nullptr || !part->data) return;
  ListData& data = *part->data;
  const int status = TsListRefresh(listBox, data);
  // Statuses 0 and 1 both go on to settle the value; any other status leaves the held value as it
  // was.
  if (status != 0 && status != 1) {
    listWarn("Error from ListBoxVecAiToItem\n");
    return;
  }
  // With AppDef the value comes from the application through ListBoxAiToItem, so a new list does
  // not replace it.
  if (listBox->appDef != 0) return;
  // The default counts only when it names exactly one entry, and the full entry is returned: "Ste"
  // gives "Steel" if nothing else matches. Ambiguous and unknown defaults both give nothing.
  const auto uniqueDefault = [&]() -> std::optional<std::string> {
    if (listBox->defaultValue.empty()) return std::nullopt;
    const int index = SkArrayAbbrevIndex(data.values, listBox->defaultValue.front());
    if (index < 0) return std::nullopt;
    return data.values[static_cast<std::size_t>(index)];
  };
  if (listBox->lastAsDef != 0) {
    // The value stays while any value matches it: the first match ends the
    // pass over a list of thousands of names.
    if (part->value) {
      // The held text may be an abbreviation of an entry, and it is kept as it is, not expanded.
      // Only when it matches nothing does the unique default come next, and after that the first
      // entry.
      const SkText kept(*part->value);
      if (std::any_of(data.values.begin(), data.values.end(),
                      [&](const std::string& value) { return SkAbbrevMatch(value, kept) != 0; }))
        return;
    }
    if (std::optional<std::string> taken = uniqueDefault()) {
      listBoxTake(part, std::move(taken));
    } else if (!data.values.empty()) {
      listBoxTake(part, data.values.front());
    }
    return;
  }
  // Without LastAsDef a default that names no single entry leaves the old value standing, even if
  // the new list lacks it.
  if (std::optional<std::string> taken = uniqueDefault()) listBoxTake(part, std::move(taken));
}

void ListBoxItemToAi(MenuItem* listBox) {
  ListBoxPart* part = listBoxPart(listBox);
  if (part == nullptr || !part->data) return;
  if (TsListWindowedMasks()) TsListMaskToAi(listBox, *part->data);
  const std::string& key = listIdent(listBox);
  // No value is put as undefined, not as an empty text; a held empty text goes on to the put
  // below.
  if (!part->value) {
    TsAiMarkUndefined(key);
    return;
  }
  if (TsAiPutValFromText(key, part->data->fieldType, *part->value) != 0)
    listWarn("Error from ListBoxItemToAi\n");
}

void ListBoxAiToItem(MenuItem* listBox) {
  ListBoxPart* part = listBoxPart(listBox);
  if (part == nullptr || !part->data) return;
  if (TsListWindowedMasks()) {
    // The masks are read without comparing them with the old ones, so the mark is renewed each
    // time here, unlike for the value below.
    listBoxChanged(part);
    TsListMaskFromAi(listBox, *part->data);
  }
  int status = 0;
  std::optional<std::string> text = TsAiGetValAsText(listIdent(listBox), part->data->fieldType, status);
  if (status == 0) {
    // The value is set before it is read back as the default; listBoxTake leaves a text in the
    // part whether or not it differed, so the dereference holds. An undefined value clears the
    // held one but leaves the default.
    listBoxTake(part, text.value_or(""));
    listBox->defaultValue = {*part->value};
  } else if (status == 1) {
    listBoxTake(part, std::nullopt);
  } else {
    listWarn("Error from ListBoxAiToItem\n");
  }
}

const std::vector<std::string>& TsPFListBoxNames(const MenuItem* item) {
  static const std::vector<std::string> kNone;
  const PFListBoxPart* part = pfPart(item);
  return part != nullptr ? part->entryNames : kNone;
}

const std::vector<std::string>& TsPFListBoxValues(const MenuItem* item) {
  static const std::vector<std::string> kNone;
  const PFListBoxPart* part = pfPart(item);
  return part != nullptr ? part->entryValues : kNone;
}

// An item that is not a PFListBox gives -1, the same answer as an undecided position.
int TsPFListBoxPosition(const MenuItem* item) {
  const PFListBoxPart* part = pfPart(item);
  return part != nullptr ? part->position : -1;
}

MenuItem* TsPFListBoxEntryField(MenuItem* item) {
  PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return nullptr;
  // The field is built once, on first need; later calls return the same one, so its value lasts
  // from one entry to the next.
  if (part->entryField) return part->entryField.get();
  part->entryField = TsMenuItemNewDetached(item, ITEM_INPUTFIELD, part->fieldType);
  MenuItem* field = part->entryField.get();
  if (field == nullptr) return nullptr;
  if (!item->label.empty()) field->label = {item->label.front()};
  if (!item->prompt.empty()) field->prompt = {item->prompt.front()};
  field->appDef = 1;
  if (const AttrValue* length = part->find(ATTR_LENGTH)) TsItemSetLength(field, length->integer);
  if (const AttrValue* width = part->find(ATTR_WIDTH)) TsItemSetWidth(field, width->integer);
  if (const AttrValue* bounds = part->find(ATTR_BOUNDS)) TsItemSetBounds(field, bounds->bounds);
  // An item without a label position is given row 1, column 1, because the field is placed
  // relative to it.
  if (!item->posLab) item->posLab = MenuPos{1.0f, 1.0f};
  const ListData* data = part->data.get();
  // The field is placed below the list at 0.6 rows per line, plus 0.6 for a visible label and 0.5
  // as a gap. A labelled list of height 10 at row 1 puts it at 1 + 6 + 0.6 + 0.5 = 8.1.
  double row = item->posLab->row + (data != nullptr ? data->height : 6) * 0.6;
  if (data == nullptr || data->noLabel == 0) row += 0.6;
  TsMenuItemSetPos(field, ATTR_POSLAB, item->posLab->column, row + 0.5);
  if (part->data) part->data->registered = 1;
  return field;
}

namespace {
PFListBoxValueCheck& pfValueCheck() {
  static PFListBoxValueCheck check;
  return check;
}
}  // namespace

void TsSetPFListBoxValueCheck(PFListBoxValueCheck check) { pfValueCheck() = std::move(check); }

void TsSetPFListBoxValueKind(PFListBoxValueKind kind) { pfValueKind() = std::move(kind); }

// No answer means no refusal, which also covers a blank text, an item of another type and the case
// where no check is set. The check sees the trimmed text.
std::optional<std::string> TsPFListBoxRefusal(const MenuItem* item, const std::string& text) {
  const std::optional<std::string> trimmedText = SkTrimDup(text);
  if (item == nullptr || pfPart(item) == nullptr || !pfValueCheck() || !trimmedText || trimmedText->empty())
    return std::nullopt;
  return pfValueCheck()(listIdent(item), *trimmedText);
}

int TsPFListBoxJournalAt(MenuItem* item, int position) {
  PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return 0;
  // Blank text values are logged as one space, whatever their length, so each entry leaves a token
  // in the journal; values of other field types are logged unchanged.
  const auto valueText = [&](const std::string& value) {
    return part->fieldType == FIELD_TEXT && listIsBlank(value) ? std::string(" ") : value;
  };
  // A position below 1 logs the whole column without names. From 1 on, one entry is logged as name
  // and value, and the next position is returned: with three entries 1 gives 2, 2 gives 3, and 3
  // gives 0 for the end.
  if (position < 1) {
    for (const std::string& value : part->entryValues) TsLogAdd(TOKEN_TEXT, valueText(value), item);
    return 0;
  }
  if (position > static_cast<int>(part->entryNames.size())) return 0;
  const std::size_t k = static_cast<std::size_t>(position - 1);
  TsLogAdd(TOKEN_WORD, TsTtyNormalLabel(part->entryNames[k]), item);
  TsLogAdd(TOKEN_TEXT, k < part->entryValues.size() ? valueText(part->entryValues[k]) : std::string(" "),
           item);
  return position < static_cast<int>(part->entryNames.size()) ? position + 1 : 0;
}

void PFListBoxVecAiToItem(MenuItem* item) {
  PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return;
  // The names are cleared before the read, so a failed read leaves no entries instead of old ones.
  // Without AppDef the values go as well, since they belonged to the old names.
  part->entryNames.clear();
  if (item->appDef == 0) part->entryValues.clear();
  int count = 0;
  int status = 0;
  std::vector<std::string> names = TsAiGetVecAsText(listIdent(item), FIELD_TEXT, count, status);
  if (status != 0 && status != 1) {
    listWarn("Error from PFListBoxVecAiToItem\n");
    return;
  }
  // Values the application gave (AppDef) belong to the entries it showed
  // then. A fill that leaves no entry (no function chosen, say, while the list
  // is not in use) leaves nothing for them to belong to: they go with the
  // entries, rather than stand against an empty column as a length error.
  if (names.empty()) part->entryValues.clear();
  // Three kept values against two new names is an error: the names stay empty, so nothing can be
  // edited under the wrong name.
  if (!part->entryValues.empty() && part->entryValues.size() != names.size()) {
    TsOutAdd("Error in PFListBox: " + TsItemLabel(item) + ".     Ident: " + listIdent(item) + "\n");
    TsOutAdd("All columns in a PFListBox must have same length");
    TsOutFlush(OUT_ERROR);
    return;
  }
  // After a good fill each name has a value; new entries start with six spaces, which the tests
  // above treat as blank.
  part->entryNames = std::move(names);
  if (part->entryValues.empty()) part->entryValues.assign(part->entryNames.size(), std::string(6, ' '));
}

void PFListBoxItemToAi(MenuItem* item) {
  PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return;
  if (TsListWindowedMasks() && part->data) TsListMaskToAi(item, *part->data);
  const std::string& key = listIdent(item);
  // A column that is empty or all blank is put as undefined. One filled entry is enough to put the
  // whole column, blanks included, so that values keep their places.
  bool allBlank = true;
  for (const std::string& value : part->entryValues) allBlank = allBlank && listIsBlank(value);
  if (allBlank) {
    TsAiMarkUndefined(key);
    return;
  }
  if (TsAiPutVecFromText(key, part->fieldType, part->entryValues) != 0)
    listWarn("Error from PFListBoxItemToAi\n");
}

void PFListBoxAiToItem(MenuItem* item) {
  PFListBoxPart* part = pfPart(item);
  if (part == nullptr) return;
  if (TsListWindowedMasks() && part->data) TsListMaskFromAi(item, *part->data);
  // The old values are dropped before the read, so an undefined or failed answer leaves the column
  // empty.
  part->entryValues.clear();
  int count = 0;
  int status = 0;
  std::vector<std::string> values = TsAiGetVecAsText(listIdent(item), part->fieldType, count, status);
  // An undefined value is how a callback empties the list (another function
  // chosen, say): no values, and nothing to warn about.
  if (status == 1) return;
  if (status != 0) {
    listWarn("Error from PFListBoxAiToItem\n");
    return;
  }
  part->entryValues = std::move(values);
}

}  // namespace kestra
