// The Selection: edits a selection that the application keeps itself.
#include "ui/items/selection_item.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "base/text/string_kit.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {

namespace {

// A row with objects set makes line input wait for the objects typed after the action; without it
// the action is applied as soon as its name is read. The tip goes on the PushButton made for the
// action.
struct SelectionAction {
  std::string_view name;
  bool objects;
  int code;
  std::string_view tip;
};

// In the order the actions are offered.
constexpr std::array<SelectionAction, 8> kSelectionActions = {{
    {"Clear", false, SELECT_CLEAR, "Clear the selection"},
    {"Complement", false, SELECT_COMPLEMENT, "Turn selection into complement"},
    {"Exclude", true, SELECT_EXCLUDE, "Exclude the specified objects"},
    {"Include", true, SELECT_INCLUDE, "Include the specified objects"},
    {"Intersect", true, SELECT_INTERSECT, "Intersect with the specified objects"},
    {"Only", true, SELECT_ONLY, "Select only the specified objects"},
    {"List", true, SELECT_LIST, "List the specified objects"},
    {"Undo", false, SELECT_UNDO, "Undo the last modification"},
}};

// Returns a pointer into the constant table, so it stays valid for the whole run. A code without a
// row, such as 0, gives nullptr, which callers take as "no action".
const SelectionAction* selectionActionByCode(int code) {
  for (const SelectionAction& action : kSelectionActions) {
    if (action.code == code) return &action;
  }
  return nullptr;
}

// The objects logger of the dialog logging, when one is installed.
struct SelectionJournalState {
  std::function<void(MenuItem*)> objectsLogger;
};
// One logger serves the Selections of the whole program, and installing another replaces it.
SelectionJournalState g_selectionJournal;

// Gives nullptr for a null item, so callers test the result before they use it.
SelectionPart* selectionPart(const MenuItem* item) { return item ? item->partAs<SelectionPart>() : nullptr; }

std::string selectionUpper(std::string_view text) {
  std::string upper(text);
  // The cast to unsigned char is needed because std::toupper is undefined for negative values,
  // which a plain char can hold for letters outside ASCII.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Ends the line-mode state: the parentheses, the waiting action, the default action and the ")"
// default that "(" put in defaultValue. The action list, the button action and a journal group
// request are left alone.
void selectionReset(MenuItem* selection, SelectionPart* part) {
  selection->defaultValue.clear();
  part->inside = 0;
  part->pending = 0;
  part->last = 0;
  part->selectedOnce = 0;
}

// Drops the journal entries of the operation under way: back to its group
// marker or the "(" that opened the parentheses, which stay.
void selectionDropOperation() {
  const std::vector<JournalEntry>& log = TsLogEntries();
  if (log.empty()) return;
  const int kind = log.back().kind;
  // A marker as the last entry means that the operation has logged nothing yet, so there is
  // nothing to drop.
  if (kind == TOKEN_OPEN_PAREN || kind == TOKEN_LOOP || kind == TOKEN_INSERT) return;
  TsLogDrop(-1);
}

// Opens the journal group of the next operation when the last one asked
// for it, dropping the last operation's entries first when they must not be
// journaled.
void selectionOpenGroup(MenuItem* selection, SelectionPart* part) {
  // The request is taken and cleared before anything else, so one request opens at most one group.
  const int pending = part->journalPending;
  part->journalPending = SELECTION_GROUP_NONE;
  if (pending == SELECTION_GROUP_NONE) return;
  if (pending == SELECTION_GROUP_DROP) selectionDropOperation();
  const std::vector<JournalEntry>& log = TsLogEntries();
  // The log is looked at after the drop, because the drop can bring an open parenthesis back to
  // the end. That marker is then used again instead of a second one being added.
  if (log.empty() || log.back().kind != TOKEN_OPEN_PAREN) TsLogAddParen(selection);
}

// Finds the button by comparing labels with the table's name, ignoring case. The first match wins,
// and whether the button is active is not asked here.
MenuItem* selectionButton(MenuItem* selection, int code) {
  const std::string name(TsSelectionActionName(code));
  for (MenuItem* child = selection->firstChild; child != nullptr; child = child->next) {
    if (child->type == ITEM_PUSHBUTTON && SkEqualNoCase(TsItemLabel(child), name) != 0) return child;
  }
  return nullptr;
}

MenuItem* selectionCreate(MenuItem* parent, int type, int /*fieldType*/) {
  MenuItem* item = TsMenuItemInitCommon(parent, type);
  // The SelectionPart must be put in place here, since the other routines reach their state
  // through selectionPart.
  item->part = std::make_unique<SelectionPart>();
  return item;
}

// The stored attributes' copy does the main work. The new item then forgets the activated button,
// and TsSelectionFirst starts at 1 for it.
MenuItem* selectionCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = kStoredItemModule.copy(item, newParent);
  if (SelectionPart* part = selectionPart(copy)) {
    part->buttonAction = 0;
    part->selectedOnce = 0;
  }
  return copy;
}

// An unknown label is reported and skipped while the rest are still added. With Clear, Foo and
// Only, the buttons for Clear and Only are made and the result is 0.
int selectionSet(MenuItem* item, const AttrValue& value) {
  if (value.attribute != ATTR_ACTION) return kStoredItemModule.setAttrib(item, value);
  if (selectionPart(item) == nullptr) return 0;
  int accepted = 1;
  for (const std::string& label : value.texts) {
    if (TsSelectionActionCode(label) == 0) {
      TsMenuMessage(OUT_ERROR, "Illegal Action label: " + label + "   in Selection item\n");
      accepted = 0;
      continue;
    }
    TsSelectionAddAction(item, label);
  }
  return accepted;
}

// Gives the action list as last built; unlike TsSelectionActions it does not look at the buttons
// again.
int selectionGet(const MenuItem* item, int attribute, AttrValue& out) {
  if (attribute != ATTR_ACTION) return kStoredItemModule.getAttrib(item, attribute, out);
  const SelectionPart* part = selectionPart(item);
  if (part == nullptr) return 0;
  out = attrTexts(ATTR_ACTION, part->actions);
  return 1;
}

void selectionShow(MenuItem* item, const std::optional<std::string>& text) {
  SkListPtr names;
  SkNode* last = nullptr;
  for (const std::string& name : TsSelectionActions(item)) {
    last =
        last == nullptr ? SkNodeNewText(selectionUpper(name)) : SkListInsertAfter(last, selectionUpper(name));
    // The owning pointer takes only the first node; the later ones are linked behind it, so the
    // list is held through its head.
    if (!names) names.reset(last);
  }
  TsOutAddColumns(names.get());
  // The columns are flushed here only when there is no objects item; otherwise they are still
  // pending when its show routine runs.
  if (MenuItem* objects = TsSelectionObjects(item)) {
    TsTtyMenuItemShow(objects, text);
  } else {
    TsOutFlush(OUT_INFORMATION);
  }
}

void selectionHelp(MenuItem* item, const std::optional<std::string>& text) {
  SelectionPart* part = selectionPart(item);
  if (part == nullptr) return;
  const std::vector<std::string> actions = TsSelectionActions(item);
  MenuItem* objects = TsSelectionObjects(item);
  // With a text, only the actions it matches are explained, as a pattern or as an abbreviation,
  // and the objects item gets the same text. The general explanation below is for a call without a
  // text.
  if (text && !text->empty()) {
    const bool wild = SkHasWildcard(*text) != 0;
    for (const std::string& name : actions) {
      const bool match = wild ? SkWildMatch(*text, name, 0) != 0 : SkAbbrevMatch(name, *text) != 0;
      if (!match) continue;
      for (const std::string& line : TsSelectionActionHelp(TsSelectionActionCode(name), true, false)) {
        TsItemHelpLine(line);
      }
    }
    if (objects != nullptr) TsTtyMenuItemHelp(objects, text);
    return;
  }
  TsOutAdd("\n");
  TsItemHelpHeading(TsItemLabel(item));
  TsItemHelpLine("A selection in line mode is composed of one or more operations. If");
  TsItemHelpLine("more than one operation is required, the selection must be enclosed");
  TsItemHelpLine("in parantheses: ( )");
  TsOutAdd("\n");
  TsItemHelpLine("A single operation consists of an action, usually followed by a set");
  TsItemHelpLine("of objects. The action need not be specified. The default action is");
  TsItemHelpLine("the previous action used, and is initially set to: Include");
  TsItemHelpLine("The legal operations are:");
  TsOutAdd("\n");
  for (const std::string& name : actions) {
    for (const std::string& line : TsSelectionActionHelp(TsSelectionActionCode(name), true, false)) {
      TsItemHelpLine(line);
    }
  }
  const int lastAction = part->last == 0 ? SELECT_INCLUDE : part->last;
  for (const std::string& line : TsSelectionActionHelp(lastAction, true, true)) TsItemHelpLine(line);
  TsItemHelpRule();
}

// The first prompt line goes before the label, and the default action follows in parentheses. A
// new item labelled Objects without a prompt gives "Objects (Include)", because a last action of 0
// stands for Include.
std::optional<std::string> selectionPrompt(MenuItem* item) {
  const SelectionPart* part = selectionPart(item);
  std::string text = !item->prompt.empty() ? item->prompt.front() : TsItemLabel(item);
  const int lastAction = part == nullptr || part->last == 0 ? SELECT_INCLUDE : part->last;
  return text + " (" + TsSelectionActionName(lastAction) + ")";
}

std::optional<TextList> selectionChoices(MenuItem* item) {
  TextList choices;
  // Only the parenthesis that makes sense now is offered: the closing one inside parentheses, the
  // opening one outside.
  choices.emplace_back(TsSelectionInside(item) != 0 ? ")" : "(");
  for (const std::string& name : TsSelectionActions(item)) choices.push_back(selectionUpper(name));
  if (MenuItem* objects = TsSelectionObjects(item)) {
    if (std::optional<TextList> more = TsTtyMenuItemChoices(objects)) {
      choices.insert(choices.end(), more->begin(), more->end());
    }
  }
  return choices;
}

void selectionJournal(MenuItem* item) {
  SelectionPart* part = selectionPart(item);
  if (part == nullptr) return;
  // The action comes from TsSelectionButtonChosen. When it is 0 nothing is logged, and it is
  // cleared at the end so that one activation is logged once.
  const SelectionAction* action = selectionActionByCode(part->buttonAction);
  if (action != nullptr) {
    TsLogAdd(TOKEN_WORD, selectionUpper(action->name), item);
    MenuItem* objects = TsSelectionObjects(item);
    if (action->objects && objects != nullptr) {
      if (g_selectionJournal.objectsLogger) {
        g_selectionJournal.objectsLogger(objects);
      } else {
        TsTtyMenuItemJournal(objects);
      }
    } else {
      // An empty pair of parentheses stands in for the objects, so Clear is logged as CLEAR ( ).
      // An action that takes objects gets it too when there is no objects item.
      TsLogAdd(TOKEN_WORD, "( )", item);
    }
  }
  part->buttonAction = 0;
}

// The action the text names: its index among the names, -1 ambiguous, -2 none.
int selectionLookup(const std::vector<std::string>& names, const std::string& text) {
  if (names.empty() || text.empty()) return -2;
  if (SkHasWildcard(text) != 0) {
    std::vector<int> flags;
    // A pattern must fit exactly one name. One that fits both Include and Intersect gives a count
    // of 2 and so -1; one that fits Clear alone gives the index of Clear.
    const int count = SkArrayWildFlags(text, names, flags, 0);
    if (count > 1) return -1;
    if (count == 0) return -2;
    for (std::size_t k = 0; k < flags.size(); ++k) {
      if (flags[k] != 0) return static_cast<int>(k);
    }
    return -2;
  }
  return SkArrayAbbrevIndex(names, text);
}

}  // namespace

const ItemTypeModule kSelectionModule = {
    .create = selectionCreate,
    .copy = selectionCopy,
    .setAttrib = selectionSet,
    .getAttrib = selectionGet,
    .ttyInput = TsSelectionTtyInput,
    .ttyShow = selectionShow,
    .ttyHelp = selectionHelp,
    .ttyPrompt = selectionPrompt,
    .ttyChoices = selectionChoices,
    .journal = selectionJournal,
};

// Passing an empty function brings back the objects item's own journal routine.
void TsSetSelectionObjectsLogger(std::function<void(MenuItem* objects)> logger) {
  g_selectionJournal.objectsLogger = std::move(logger);
}

// Needs the full name: "incl" gives 0, which no row of the table uses. Abbreviations and patterns
// typed in line mode are resolved by selectionLookup first.
int TsSelectionActionCode(std::string_view name) {
  for (const SelectionAction& action : kSelectionActions) {
    if (SkEqualNoCase(action.name, name) != 0) return action.code;
  }
  return 0;
}

std::string TsSelectionActionName(int code) {
  const SelectionAction* action = selectionActionByCode(code);
  return action != nullptr ? std::string(action->name) : std::string();
}

int TsSelectionAddAction(MenuItem* selection, std::string_view name) {
  SelectionPart* part = selectionPart(selection);
  const SelectionAction* action = selectionActionByCode(TsSelectionActionCode(name));
  if (part == nullptr || action == nullptr) return 0;
  const std::string written(action->name);
  // An action already in the list counts as success and gets no second button. The comparison can
  // be exact because both sides have the table's spelling.
  for (const std::string& present : part->actions) {
    if (present == written) return 1;
  }
  part->actions.push_back(written);
  MenuItem* button = TsMenuItemNew(selection, ITEM_PUSHBUTTON, 0);
  if (button == nullptr) return 0;
  TsMenuItemCopyConditions(selection, button);
  button->actTxt = "+" + written;
  button->ident = {written};
  button->label = {written};
  button->tip = std::string(action->tip);
  // A listing changes nothing, so its button is kept out of the log whatever the Selection says;
  // the other buttons follow the Selection.
  button->noLog = action->code == SELECT_LIST ? 1 : selection->noLog;
  button->validate = selection->validate;
  // The button gets the Selection's own callbacks, so activating it reaches the application just
  // as the Selection would, with the action text telling which operation is meant.
  button->cbkAcc = selection->cbkAcc;
  button->cbkUpd = selection->cbkUpd;
  button->init = selection->init;
  return 1;
}

// The list is cleared and filled again on each call, so a caller that needs it beyond the next
// call must copy it.
const std::vector<std::string>& TsSelectionActions(MenuItem* selection) {
  static const std::vector<std::string> kNone;
  SelectionPart* part = selectionPart(selection);
  if (part == nullptr) return kNone;
  part->actions.clear();
  for (MenuItem* child = selection->firstChild; child != nullptr; child = child->next) {
    // The action buttons must come first among the children: the walk ends at the first other
    // child or unknown label. An inactive button is only passed over, so Clear, an inactive Only
    // and List give Clear and List.
    if (child->type != ITEM_PUSHBUTTON) break;
    const int code = TsSelectionActionCode(TsItemLabel(child));
    if (code == 0) break;
    if (TsMenuItemActive(child) != 0) part->actions.push_back(TsSelectionActionName(code));
  }
  return part->actions;
}

std::vector<std::string> TsSelectionActionHelp(int code, bool upperCase, bool asDefault) {
  // The actions without objects have complete texts and return here. The others go on to a
  // description that is put together with the name and "<objects>" below.
  switch (code) {
    case SELECT_CLEAR:
      return {upperCase ? "CLEAR                Clear the current selection."
                        : "Clear                Clear the current selection."};
    case SELECT_COMPLEMENT:
      if (upperCase) {
        return {"COMPLEMENT           Change the current selection to the complementary",
                "                     set. This does not change the default action."};
      }
      return {"Complement           Change the current selection to the complementary",
              "                     set."};
    case SELECT_UNDO:
      if (upperCase) {
        return {"UNDO                 Undo the last modification of the selection.",
                "                     This does not change the default action."};
      }
      return {"Undo                 Undo the last modification of the selection."};
    default:
      break;
  }
  std::string_view description;
  switch (code) {
    case SELECT_EXCLUDE:
      description = "Exclude <objects> from the current selection.";
      break;
    case SELECT_INCLUDE:
      description = "Include <objects> in the current selection.";
      break;
    case SELECT_INTERSECT:
      description = "Intersect the current selection with <objects>.";
      break;
    case SELECT_LIST:
      description = "List the status of <objects>.";
      break;
    case SELECT_ONLY:
      description = "Set the current selection to <objects>.";
      break;
    default:
      return {};
  }
  if (asDefault) return {"<objects>            " + std::string(description)};
  std::string name = TsSelectionActionName(code);
  if (upperCase) name = selectionUpper(name);
  // Ten places for the name and eleven for "<objects>" with its blanks make the description start
  // after 21 characters, as in the other help lines. Intersect, with nine letters, is the longest
  // name that comes here.
  name.resize(10, ' ');
  return {name + "<objects>  " + std::string(description)};
}

int TsSelectionFirst(const MenuItem* selection) {
  const SelectionPart* part = selectionPart(selection);
  return part != nullptr && part->selectedOnce == 0 ? 1 : 0;
}

int TsSelectionInside(const MenuItem* selection) {
  const SelectionPart* part = selectionPart(selection);
  return part != nullptr ? part->inside : 0;
}

void TsSelectionButtonChosen(MenuItem* selection, const MenuItem* button) {
  if (SelectionPart* part = selectionPart(selection))
    part->buttonAction = TsSelectionActionCode(TsItemLabel(button));
}

int TsSelectionPending(const MenuItem* selection) {
  const SelectionPart* part = selectionPart(selection);
  return part != nullptr ? part->pending : 0;
}

int TsSelectionLast(const MenuItem* selection) {
  const SelectionPart* part = selectionPart(selection);
  return part != nullptr ? part->last : 0;
}

MenuItem* TsSelectionObjects(MenuItem* selection) { return TsTtyFirstEnterableChild(selection); }

// Expects the pending action to be set. A status of 0 means that the operation was done, and a
// missing button counts as 0 too. Afterwards nothing is pending, whatever the outcome.
int TsSelectionApply(MenuItem* selection) {
  SelectionPart* part = selectionPart(selection);
  if (part == nullptr) return 0;
  MenuItem* button = selectionButton(selection, part->pending);
  int status = button != nullptr ? TsActivate(1, button) : 0;
  // Only is good for one operation. Inside parentheses the default then goes back to Include, so
  // that objects typed next are added to the selection just made instead of replacing it.
  const bool onlyOrClear = part->last == SELECT_ONLY || part->last == SELECT_CLEAR;
  // A listing changes nothing and a refused operation did nothing: neither
  // belongs in the journal.
  bool dropOperation = part->pending == SELECT_LIST;
  if (status != 0) {
    // Inside parentheses a status of 1 costs only this operation: its entries are to be dropped
    // and 0 is returned, so the command can go on. The default action is kept. Other failures are
    // returned as they are.
    if (status == 1 && part->inside != 0) {
      dropOperation = true;
      status = 0;
    } else if (onlyOrClear) {
      part->last = SELECT_INCLUDE;
    }
  } else {
    if (part->pending != SELECT_LIST) {
      part->selectedOnce = 1;
      // The Selection takes over the log setting of the button just used. List is kept out of this
      // branch, as its button is marked not to be logged.
      if (button != nullptr) selection->noLog = button->noLog;
    } else {
      const CallbackAnswers& answers = TsCallbackAnswers();
      // The two answers are read side by side, so they must have the same length. The values A and
      // B with the flags 1 and 0 are shown as "(A)" and "B".
      if (!answers.showThese.empty() && answers.showSelect.size() == answers.showThese.size()) {
        TsOutAdd("Available values (selected values are shown ");
        TsOutAdd("in parentheses):\n");
        SkListPtr values;
        SkNode* last = nullptr;
        for (std::size_t k = 0; k < answers.showThese.size(); ++k) {
          const std::string& text = answers.showThese[k];
          const std::string shown = answers.showSelect[k] != 0 ? "(" + text + ")" : text;
          last = last == nullptr ? SkNodeNewText(shown) : SkListInsertAfter(last, shown);
          if (!values) values.reset(last);
        }
        TsOutAddColumns(values.get());
        TsOutFlush(OUT_INFORMATION);
      }
    }
    if (onlyOrClear) part->last = SELECT_INCLUDE;
  }
  part->pending = 0;
  if (part->inside != 0) {
    // The journal is not touched yet; the next call of TsSelectionTtyInput carries out the request
    // through selectionOpenGroup.
    part->journalPending = dropOperation ? SELECTION_GROUP_DROP : SELECTION_GROUP_OPEN;
  } else {
    // Outside parentheses one operation is the whole selection, so the state starts afresh and the
    // default action is Include again.
    selectionReset(selection, part);
  }
  // The activation may have changed which buttons are active, so the list is built again.
  TsSelectionActions(selection);
  return status;
}

// Takes one token. The result starts as rejected, so a plain return refuses the token, and the
// item returned is the one to take the next. An action with objects is not applied here: it stays
// pending for TsSelectionApply.
MenuItem* TsSelectionTtyInput(MenuItem* selection, TtyToken& token, int& result) {
  result = TTY_REJECTED;
  SelectionPart* part = selectionPart(selection);
  if (part == nullptr) return selection;
  // A copy, because TsSelectionApply rebuilds the part's own list while this call is still
  // running.
  const std::vector<std::string> names = TsSelectionActions(selection);
  // Must come before the token is handled, so that the last operation's entries are dropped or
  // closed off before anything new is logged.
  selectionOpenGroup(selection, part);
  int kind = token.kind;
  std::string text = token.value.empty() ? token.raw : token.value;
  if (TsTtyIsDefaultToken(kind)) {
    // An empty answer inside parentheses closes them. Outside, the default value is used as if
    // typed, and without one the token goes to the objects item. The raw text is rewritten to show
    // what the default stood for.
    if (part->inside != 0) {
      kind = TOKEN_CLOSE_PAREN;
      token.raw = ")";
    } else if (!selection->defaultValue.empty()) {
      text = selection->defaultValue.front();
      kind = text == ")" ? TOKEN_CLOSE_PAREN : TOKEN_WORD;
      token.raw = text;
    } else {
      kind = -1;  // straight to the objects item
    }
  }
  // Outside parentheses the token stays an abort although the result is complete. The state is
  // reset last because the reset clears the inside flag tested here.
  if (kind == TOKEN_ABORT) {
    if (part->inside != 0) {
      // The operations already applied stay; the command goes on as if
      // the parentheses were closed.
      selectionDropOperation();
      token.kind = TOKEN_CLOSE_PAREN;
      token.value = token.raw = ")";
    }
    selectionReset(selection, part);
    result = TTY_COMPLETE;
    return selection;
  }
  if (kind == TOKEN_BACK) {
    // Each step back undoes one level: the waiting action, then the parentheses, then the item
    // itself. After "( ONLY" it takes three steps to leave. Operations already applied are not
    // undone.
    if (part->pending != 0) {
      if (part->inside != 0) selectionDropOperation();
      part->pending = 0;
      result = TTY_MORE;
    } else if (part->inside != 0) {
      token.raw = ")";
      selectionReset(selection, part);
      result = TTY_MORE;
    } else {
      selectionReset(selection, part);
      result = TTY_COMPLETE;
    }
    return selection;
  }
  // An opening parenthesis counts only as the first input. A repeated one is ignored with a
  // notice, and one typed after an action is rejected; neither changes the state.
  if (kind == TOKEN_OPEN_PAREN) {
    if (part->inside != 0) {
      TsOutAdd("Repeated use of selection start: ( ignored.\n");
      TsOutFlush(OUT_INFORMATION);
      result = TTY_MORE;
    } else if (part->pending != 0) {
      TsOutAdd("Selection start: ( cannot be set after first input.\n");
      TsOutFlush(OUT_WARNING);
      result = TTY_REJECTED;
    } else {
      part->inside = 1;
      selection->defaultValue = {")"};
      result = TTY_MORE;
    }
    return selection;
  }
  // An action still waiting for its objects is dropped by the reset, not applied, so "( INCLUDE )"
  // leaves the selection as it was.
  if (kind == TOKEN_CLOSE_PAREN) {
    selectionReset(selection, part);
    result = TTY_COMPLETE;
    return selection;
  }
  if (kind != -1 && TsTtyIsValueToken(kind)) {
    // Action names are tried before the objects, so a word that fits both is taken as the action.
    // A word that fits none goes on to the objects item, and an ambiguous one is rejected.
    const int index = selectionLookup(names, text);
    if (index == -1) {
      TsOutAdd("Ambiguous input: " + text + "\n");
      return selection;
    }
    if (index >= 0) {
      const std::string& name = names[static_cast<std::size_t>(index)];
      const SelectionAction* action = selectionActionByCode(TsSelectionActionCode(name));
      part->pending = action->code;
      // The typed word is replaced by the full name, so "excl" becomes EXCLUDE.
      token.raw = selectionUpper(name);
      if (action->objects) {
        // Only an action with objects becomes the default for later objects, so Complement or Undo
        // in between does not change it.
        part->last = action->code;
        result = TTY_MORE;
        return selection;
      }
      const bool inside = part->inside != 0;
      if (inside && part->last == 0) part->last = SELECT_INCLUDE;
      TsSelectionApply(selection);
      // Without objects the operation ends with this word: inside parentheses the Selection waits
      // for more, outside it is complete.
      result = inside ? TTY_MORE : TTY_COMPLETE;
      return selection;
    }
  }
  MenuItem* objects = TsSelectionObjects(selection);
  if (objects == nullptr) {
    TsOutAdd("Input: " + token.raw + " does not match alternative list\n");
    return selection;
  }
  int objectsResult = TTY_REJECTED;
  MenuItem* next = TsTtyMenuItemInput(objects, token, objectsResult);
  // Tested before the part is changed, so refused objects leave the pending and the default action
  // as they were.
  if (objectsResult == TTY_REJECTED) return selection;
  if (part->last == 0) part->last = SELECT_INCLUDE;
  // Objects typed without an action use the last one. Inside parentheses, "EXCLUDE a" followed by
  // "b" excludes b as well.
  part->pending = part->last;
  if (objectsResult == TTY_COMPLETE) {
    result = TTY_COMPLETE;
    return selection;
  }
  // The objects item needs more input, so the item it named takes the next token while the action
  // stays pending here.
  result = TTY_CHILD;
  return next;
}

}  // namespace kestra
