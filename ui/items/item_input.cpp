// Line-mode input of the dialog items.
#include "ui/items/item_input.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/items/input_hints.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {

namespace {

struct TtyState {
  TtyItemServices services;
  int nesting = 0;
  int showDepth = 0;
  int helpDepth = 0;
  bool selectionHelpGiven = false;
};

TtyState& tty() {
  static TtyState state;
  return state;
}

bool isMenuType(int type) { return type == ITEM_FIXEDMENU || type == ITEM_MENUBAR || type == ITEM_PULLDOWN; }

bool isTransparentHost(const MenuItem* item) {
  return item->type == ITEM_RADIOBOX || item->type == ITEM_OPTIONMENU;
}

bool loopAt(const MenuItem* item) {
  const auto& services = tty().services;
  return services.loopInEffect && services.loopInEffect(item);
}

// An alternative of a container rather than an item holding a value of its own.
bool isAlternativeType(int type) {
  return type == ITEM_RADIOBUTTON || type == ITEM_OPTIONBUTTON || type == ITEM_PUSHBUTTON ||
         type == ITEM_MENUBUTTON || type == ITEM_PULLDOWN;
}

// The text matches a label for a listing: a wildcard pattern, else an
// abbreviation of the label.
bool listingMatch(const std::string& label, const std::optional<std::string>& text) {
  if (!text || text->empty()) return true;
  if (SkHasWildcard(*text) != 0) return SkWildMatch(*text, label, 0) != 0;
  return SkAbbrevMatch(label, *text) != 0;
}

MenuItem* childWithLabel(const MenuItem* container, const std::string& normal) {
  for (MenuItem* child = container->firstChild; child != nullptr; child = child->next) {
    if (!TsTtyItemLabel(child).empty() && TsTtyItemLabel(child) == normal) return child;
  }
  return nullptr;
}

// The advice the application gives for an alternative that is not offered
// because its lists are empty (TsSetUnavailableAdvice).
std::function<std::optional<std::string>(const TextList& flags)>& unavailableAdvice() {
  static std::function<std::optional<std::string>(const TextList& flags)> advice;
  return advice;
}

// The explanation for a word that names an alternative the line mode does
// not offer now (greyed in the windowed menus), or nothing when the word
// names none: what the alternative waits for, so that the user is not left
// with a list of the others.
std::optional<std::string> unavailableWord(const MenuItem* container, const std::string& text) {
  std::vector<std::string> labels;
  std::vector<const MenuItem*> children;
  for (const MenuItem* child = container->firstChild; child != nullptr; child = child->next) {
    if (TsMenuItemActive(child) != 0 || child->graphics != 0 || TsTtyItemLabel(child).empty()) continue;
    labels.push_back(TsTtyItemLabel(child));
    children.push_back(child);
  }
  const int index = SkArrayAbbrevIndex(labels, text);
  if (index < 0) return std::nullopt;
  const MenuItem* child = children[static_cast<std::size_t>(index)];
  std::string why = "Input: " + labels[static_cast<std::size_t>(index)] + " is not available now";
  if (const std::optional<UnavailableReason> reason = TsUnavailableReason(child))
    return why + (reason->advice ? ". " : ": ") + reason->text + "\n";
  return why + " in the model's present state\n";
}

// Upper case as the abbreviation rule folds it: a to z only.
char ttyUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isLabelBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The label TsTtyItemLabel puts into line-mode form.
const std::string& ttyRawLabel(const MenuItem* item) {
  // Asked for every child at every word: the item's own label is read in place.
  if (!item->label.empty() && !item->label.front().empty()) return item->label.front();
  const std::string& own = TsItemLabel(item);
  if ((item->type == ITEM_PUSHBUTTON || item->type == ITEM_MENUBUTTON) && item->firstChild != nullptr &&
      TsEnclosingDialog(const_cast<MenuItem*>(item)) == nullptr)
    return TsItemLabel(item->firstChild);
  return own;
}

// Whether a label begins (not with a blank) with a character other than
// first (upper-cased as the abbreviation rule folds it).
bool beginsOtherwise(const TextList& label, char first) {
  if (label.empty()) return false;
  const std::string& text = label.front();
  return !text.empty() && !isLabelBlank(text[0]) && ttyUpper(text[0]) != first;
}

// Whether TsTtyLabelMayMatch refuses the item for every text that begins
// with first, seen from the labels alone: the item's own label begins
// otherwise, or it has none and its line-mode form is empty or, for a
// button standing for the dialog it opens, that dialog's label, which
// begins otherwise. False: ask TsTtyLabelMayMatch.
bool labelBeginsOtherwise(const MenuItem* item, char first) {
  if (!item->label.empty() && !item->label.front().empty()) return beginsOtherwise(item->label, first);
  if ((item->type == ITEM_PUSHBUTTON || item->type == ITEM_MENUBUTTON) && item->firstChild != nullptr)
    return beginsOtherwise(item->firstChild->label, first);
  return true;
}

// The one child (or the container itself) that the text chooses, found by
// looking closely only at the children whose labels may match: enterability
// and the line-mode label are worked out for those alone, and every child
// that is passed over matches nothing, so the answer is the one the full
// pass (chooseByText) gives. Nullptr when the text chooses none or two, for
// the full pass to explain.
MenuItem* chooseQuickly(MenuItem* container, const std::string& text, std::string& label) {
  int exactCount = 0;
  int partialCount = 0;
  MenuItem* exact = nullptr;
  MenuItem* partial = nullptr;
  std::string exactLabel;
  std::string partialLabel;
  const auto count = [&](MenuItem* item, int match, std::string& form) {
    if (match == -1) {
      ++exactCount;
      exact = item;
      exactLabel = std::move(form);
    } else if (match != 0) {
      ++partialCount;
      partial = item;
      partialLabel = std::move(form);
    }
  };
  const SkText word(text);
  // The word's first character, upper-cased once for all the children: a
  // child whose own label begins with another one matches nothing.
  const std::string_view typed = word.view();
  const char first = typed.empty() ? '\0' : ttyUpper(typed[0]);
  for (MenuItem* child = container->firstChild; child != nullptr; child = child->next) {
    if (!typed.empty() && labelBeginsOtherwise(child, first)) continue;
    if (!TsTtyLabelMayMatch(child, word)) continue;
    std::string form = TsTtyItemLabel(child);
    const int match = SkAbbrevMatch(form, word);
    if (match != 0 && TsTtyEnterable(child)) count(child, match, form);
  }
  if (!TsItemLabel(container).empty() && TsTtyLabelMayMatch(container, word)) {
    std::string form = TsTtyItemLabel(container);
    count(container, SkAbbrevMatch(form, word), form);
  }
  if (exactCount == 1) {
    label = std::move(exactLabel);
    return exact;
  }
  if (exactCount == 0 && partialCount == 1) {
    label = std::move(partialLabel);
    return partial;
  }
  return nullptr;
}

// Chooses among the enterable children of the container by the token's value
// (the container's own label answers 1).
MenuItem* chooseByText(MenuItem* container, TtyToken& token, int& result) {
  {
    const std::string& text = token.value.empty() ? token.raw : token.value;
    std::string label;
    MenuItem* chosen = SkHasWildcard(text) != 0 ? nullptr : chooseQuickly(container, text, label);
    if (chosen == container) {
      token.raw = std::move(label);
      result = TTY_SELF;
      return container;
    }
    if (chosen != nullptr) {
      token.raw = std::move(label);
      TsItemSetChoice(container, chosen);
      result = TTY_CHILD;
      return chosen;
    }
  }
  std::vector<std::string> labels;
  std::vector<MenuItem*> children;
  for (MenuItem* child = container->firstChild; child != nullptr; child = child->next) {
    if (!TsTtyEnterable(child)) continue;
    std::string label = TsTtyItemLabel(child);
    if (label.empty()) continue;
    labels.push_back(std::move(label));
    children.push_back(child);
  }
  if (!TsItemLabel(container).empty()) labels.push_back(TsTtyItemLabel(container));
  const std::string& text = token.value.empty() ? token.raw : token.value;
  const int index = SkHasWildcard(text) != 0 ? -2 : SkArrayAbbrevIndex(labels, text);
  if (index == -1) {
    TsOutAdd("Ambiguous input: ");
    TsOutAdd(token.raw);
    TsOutAdd("\n");
    TsAddAmbiguousHint(labels, text);
    result = TTY_REJECTED;
    return container;
  }
  double number = 0.0;
  if (index < 0 && container->type == ITEM_MENUBAR && SkToDouble(text, number) != 0) {
    // A number where a command starts: the command before it took all the
    // values it asks for, and this one is left over.
    TsOutAdd("Input: " + token.raw +
             " is a value where a command is expected: the command before it takes fewer values\n");
    result = TTY_REJECTED;
    return container;
  }
  if (index < 0 && SkHasWildcard(text) == 0) {
    if (const std::optional<std::string> why = unavailableWord(container, text)) {
      TsOutAdd(*why);
      result = TTY_REJECTED;
      return container;
    }
  }
  if (index < 0) {
    TsOutAdd("Input: " + token.raw + " does not match alternative list\n");
    // A wildcard chooses nothing here; a word that matches nothing gets the
    // nearest children named (not the container's own label).
    if (SkHasWildcard(text) == 0) {
      labels.resize(children.size());
      TsAddNearestHint(labels, text);
    }
    result = TTY_REJECTED;
    return container;
  }
  token.raw = labels[static_cast<std::size_t>(index)];
  if (static_cast<std::size_t>(index) >= children.size()) {
    result = TTY_SELF;
    return container;
  }
  MenuItem* child = children[static_cast<std::size_t>(index)];
  TsItemSetChoice(container, child);
  result = TTY_CHILD;
  return child;
}

// The input given to a Transparent child of a RadioBox or OptionMenu: its
// buttons are offered in the container's place; a value item under it takes
// the input itself.
MenuItem* transparentAttempt(MenuItem* child, TtyToken& token, int& result) {
  MenuItem* first = TsTtyFirstEnterableChild(child);
  if (first == nullptr) {
    result = TTY_REJECTED;
    return child;
  }
  if (isAlternativeType(first->type)) return chooseByText(child, token, result);
  return TsTtyMenuItemInput(first, token, result);
}

void issueOrDiscard(int result) {
  if (result == TTY_REJECTED) {
    if (tty().nesting == 0) TsOutFlush(OUT_ERROR);
  } else {
    TsOutClear();
  }
}

// The default of a container: the label of the child to take, walking into
// Transparent children.
std::optional<std::string> containerDefault(MenuItem* item) {
  MenuItem* choice = TsItemChoice(item);
  MenuItem* child = nullptr;
  if (item->appDef != 0) {
    child = choice;
  } else if (item->lastAsDef != 0) {
    child = (choice != nullptr && TsTtyEnterable(choice)) ? choice : TsTtyFirstEnterableChild(item);
  } else if (!item->defaultValue.empty()) {
    const std::string wanted = TsTtyNormalLabel(item->defaultValue.front());
    child = childWithLabel(item, wanted);
    // A Default that names no child is still the default: choosing it
    // explains that it is not valid here.
    if (child == nullptr) return wanted;
  }
  if (child == nullptr || !TsTtyEnterable(child)) return std::nullopt;
  if (TsItemTransparent(child) != 0) return containerDefault(child);
  if (child->type == ITEM_PUSHBUTTON && child->line == 0 && child->firstChild != nullptr)
    child = child->firstChild;
  return TsTtyItemLabel(child);
}

// Lists the labels of the enterable children matching the text; nested: a
// Transparent child's buttons, introduced by "  or" and only when some match.
void showChildren(MenuItem* item, const std::optional<std::string>& text, bool nested) {
  std::vector<std::string> labels;
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (!TsTtyEnterable(child) || TsTtyItemLabel(child).empty()) continue;
    std::string label = TsTtyItemLabel(child);
    if (listingMatch(label, text)) labels.push_back(std::move(label));
  }
  if (labels.empty()) {
    if (!nested && text && !text->empty())
      TsItemHelpLine("There is no item matching or starting with: " + *text);
    return;
  }
  if (nested) TsOutAdd("  or\n");
  if (item->type != ITEM_MENUBAR) SkSortNatural(labels);
  SkListPtr list;
  SkNode* last = nullptr;
  for (const std::string& label : labels) {
    if (last == nullptr) {
      last = SkNodeNewText(label);
      list.reset(last);
    } else {
      last = SkListInsertAfter(last, label);
    }
  }
  TsOutAddColumns(list.get());
}

}  // namespace

bool TsTtyIsValueToken(int kind) {
  return kind == TOKEN_INTEGER || kind == TOKEN_REAL || kind == TOKEN_TEXT || kind == TOKEN_NAME ||
         kind == TOKEN_WORD;
}

bool TsTtyIsDefaultToken(int kind) { return kind == TOKEN_DEFAULT || kind == TOKEN_DEFAULTS; }

std::string TsTtyNormalLabel(std::string_view label) { return TsLineModeLabel(label); }

std::string TsTtyItemLabel(const MenuItem* item) {
  if (item == nullptr) return {};
  // The reader wraps a dialog placed in a menu in a PushButton (a MenuButton
  // under a menu bar) without a label: outside dialogs such a button stands
  // for its first child, whose label the user types.
  if (TsItemLabel(item).empty() && (item->type == ITEM_PUSHBUTTON || item->type == ITEM_MENUBUTTON) &&
      item->firstChild != nullptr && TsEnclosingDialog(const_cast<MenuItem*>(item)) == nullptr)
    return TsTtyNormalLabel(TsItemLabel(item->firstChild));
  return TsTtyNormalLabel(TsItemLabel(item));
}

bool TsTtyLabelMayMatch(const MenuItem* item, SkText text) {
  // Up to its first hyphen after the first character a text matches the
  // label character by character, so the line-mode form's leading
  // characters must equal the text's. The form trims the leading blanks,
  // turns a blank into "-" and upper-cases a to z; a blank it trims at the
  // end, or a zero character (where the label's text ends), never equals a
  // character of the text there.
  const std::string_view t = text.view();
  if (item == nullptr || t.empty()) return false;
  const std::string& raw = ttyRawLabel(item);
  std::size_t at = 0;
  while (at < raw.size() && isLabelBlank(raw[at])) ++at;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i > 0 && t[i] == '-') return true;
    if (at + i >= raw.size()) return false;
    const char c = raw[at + i] == ' ' ? '-' : raw[at + i];
    if (ttyUpper(c) != ttyUpper(t[i])) return false;
  }
  return true;
}

bool TsTtyIsChoiceContainer(const MenuItem* item) {
  if (item == nullptr) return false;
  switch (item->type) {
    case ITEM_FIXEDMENU:
    case ITEM_MENUBAR:
    case ITEM_OPTIONMENU:
    case ITEM_PULLDOWN:
    case ITEM_RADIOBOX:
      return true;
    case ITEM_ATTDIALOGBOX:
    case ITEM_DIALOGBOX:
    case ITEM_OPTIONBUTTON:
    case ITEM_RADIOBUTTON:
      return item->select == 1;
    case ITEM_LABEL:
      return item->select == 1 && item->line != 0;
    default:
      return false;
  }
}

bool TsTtyEnterable(const MenuItem* item) {
  if (item == nullptr) return false;
  if (item->type == ITEM_SEPARATOR || item->type == ITEM_FINALBUTTONS) return false;
  if (TsMenuItemActive(item) == 0) return false;
  auto* mutableItem = const_cast<MenuItem*>(item);
  switch (item->type) {
    case ITEM_DIALOGBOX:
      return item->graphics == 0;
    case ITEM_LABEL:
      return item->line != 0;
    case ITEM_PUSHBUTTON:
    case ITEM_MENUBUTTON:
    case ITEM_PULLDOWN: {
      const MenuItem* parent = item->parent;
      if (parent == nullptr || !(isMenuType(parent->type) || parent->select == 1)) return false;
      const bool inDialog = TsEnclosingDialog(mutableItem) != nullptr;
      if (item->type == ITEM_PUSHBUTTON && inDialog) {
        const std::string label = TsTtyItemLabel(item);
        if (label == "OK" || label == "APPLY") return false;
        if (item->line != 0) return true;
      }
      return item->graphics == 0;
    }
    default:
      return true;
  }
}

MenuItem* TsTtyFirstEnterableChild(const MenuItem* item) {
  if (item == nullptr) return nullptr;
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (TsTtyEnterable(child)) return child;
  }
  return nullptr;
}

void TsSetTtyItemServices(TtyItemServices services) { tty().services = std::move(services); }

void TsTtyItemServicesReset() { tty() = TtyState{}; }

int TsTtyNesting() { return tty().nesting; }
int TsTtyShowDepth() { return tty().showDepth; }

MenuItem* TsTtyMenuItemInput(MenuItem* item, TtyToken& token, int& result) {
  result = TTY_REJECTED;
  if (item == nullptr) return nullptr;
  // A list whose fill waited is filled before the line mode reads it.
  TsFillIfWaiting(item);
  if (TsTtyIsDefaultToken(token.kind) && !TsTtyMenuItemDefault(item)) {
    result = TTY_MORE;
    return item;
  }
  if (!TsTtyIsChoiceContainer(item)) {
    const ItemTypeModule& module = TsItemTypeModule(item->type);
    MenuItem* next = item;
    if (module.ttyInput == nullptr) {
      TsOutAdd("Illegal MenuItem type: " + std::to_string(item->type) + " ");
      TsOutAdd("used in TsTtyMenuItemInput\n");
      result = TTY_REJECTED;
    } else {
      next = module.ttyInput(item, token, result);
    }
    issueOrDiscard(result);
    return next;
  }
  if (token.kind == TOKEN_ABORT || token.kind == TOKEN_BACK) {
    result = TTY_SELF;
    return item;
  }
  MenuItem* next = TsTtyMenuItemChoose(item, token, result);
  if (result == TTY_CHILD && next != nullptr) {
    if (next->type == ITEM_PUSHBUTTON && next->firstChild != nullptr && TsEnclosingDialog(next) == nullptr) {
      next = next->firstChild;
    }
    const auto& services = tty().services;
    if (next->type == ITEM_DIALOGBOX && services.dialogOnStack && services.dialogOnStack(next)) {
      result = TTY_REJECTED;
    }
  }
  if (result == TTY_REJECTED && isTransparentHost(item) && !TsTtyIsDefaultToken(token.kind)) {
    // The first attempt's explanation is the one shown when every attempt fails.
    const std::string firstFailure = TsOutPending();
    for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
      if (TsItemTransparent(child) == 0 || !TsTtyEnterable(child)) continue;
      TtyToken attempt = token;
      int attemptResult = TTY_REJECTED;
      ++tty().nesting;
      MenuItem* reached = transparentAttempt(child, attempt, attemptResult);
      --tty().nesting;
      if (attemptResult != TTY_REJECTED) {
        TsItemSetChoice(item, child);
        token = attempt;
        result = attemptResult;
        next = reached;
        break;
      }
      TsOutClear();
      TsOutAdd(firstFailure);
    }
  }
  issueOrDiscard(result);
  return next;
}

MenuItem* TsTtyMenuItemChoose(MenuItem* container, TtyToken& token, int& result) {
  result = TTY_REJECTED;
  if (container == nullptr) return nullptr;
  if (!TsTtyIsDefaultToken(token.kind)) return chooseByText(container, token, result);
  const std::string text = TsTtyMenuItemDefault(container).value_or("");
  if (loopAt(container) && SkEqualNoCase(text, "End") != 0) {
    token.raw = TsTtyNormalLabel(text);
    result = TTY_SELF;
    return container;
  }
  MenuItem* child = childWithLabel(container, TsTtyNormalLabel(text));
  if (child == nullptr) {
    // The default may name a button inside a Transparent child.
    for (MenuItem* host = container->firstChild; host != nullptr && isTransparentHost(container);
         host = host->next) {
      if (TsItemTransparent(host) == 0) continue;
      if (MenuItem* inner = childWithLabel(host, TsTtyNormalLabel(text))) {
        TsItemSetChoice(container, host);
        TsItemSetChoice(host, inner);
        token.raw = TsTtyItemLabel(inner);
        result = TTY_CHILD;
        return inner;
      }
    }
    TsOutAdd("Default value: " + text + " is not valid at: " + TsItemLabel(container) + "\n");
    return container;
  }
  TsItemSetChoice(container, child);
  token.raw = TsTtyItemLabel(child);
  result = TTY_CHILD;
  return child;
}

std::optional<std::string> TsTtyMenuItemDefault(MenuItem* item) {
  if (item == nullptr) return std::nullopt;
  TsFillIfWaiting(item);
  const ItemTypeModule& module = TsItemTypeModule(item->type);
  if (TsTtyIsChoiceContainer(item)) return containerDefault(item);
  if (module.ttyDefault != nullptr) return module.ttyDefault(item);
  if (item->type == ITEM_SELECTION) {
    if (!item->defaultValue.empty()) return item->defaultValue.front();
    MenuItem* child = TsTtyFirstEnterableChild(item);
    return child != nullptr ? TsTtyMenuItemDefault(child) : std::nullopt;
  }
  std::optional<std::string> text;
  const std::string value = TsItemValueText(item);
  if ((item->appDef == 1 || item->lastAsDef == 1) && !value.empty()) {
    text = value;
  } else if (!item->defaultValue.empty()) {
    text = item->defaultValue.front();
  }
  if (text && (item->type == ITEM_TOGGLEBUTTON || item->select == 1)) text = TsTtyNormalLabel(*text);
  return text;
}

std::optional<std::string> TsTtyMenuItemPrompt(MenuItem* item) {
  if (item == nullptr) return std::nullopt;
  TsFillIfWaiting(item);
  const ItemTypeModule& module = TsItemTypeModule(item->type);
  if (module.ttyPrompt != nullptr) return module.ttyPrompt(item);
  if (!item->prompt.empty()) return item->prompt.front();
  if (!item->label.empty()) return item->label.front();
  return std::nullopt;
}

std::optional<TextList> TsTtyMenuItemChoices(MenuItem* item) {
  if (item == nullptr) return std::nullopt;
  TsFillIfWaiting(item);
  if (TsTtyIsChoiceContainer(item)) {
    TextList labels;
    for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
      if (TsTtyEnterable(child) && !TsTtyItemLabel(child).empty()) labels.push_back(TsTtyItemLabel(child));
    }
    if (isTransparentHost(item)) {
      for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
        if (TsItemTransparent(child) == 0 || !TsTtyEnterable(child)) continue;
        MenuItem* first = TsTtyFirstEnterableChild(child);
        if (first != nullptr && !TsItemLabel(first).empty()) labels.push_back(TsTtyItemLabel(first));
      }
    }
    return labels;
  }
  const ItemTypeModule& module = TsItemTypeModule(item->type);
  if (module.ttyChoices != nullptr) return module.ttyChoices(item);
  return std::nullopt;
}

void TsTtyMenuItemShow(MenuItem* item, const std::optional<std::string>& text) {
  if (item == nullptr) return;
  TsFillIfWaiting(item);
  TtyState& state = tty();
  const bool inSelection = item->parent != nullptr && item->parent->type == ITEM_SELECTION;
  if (state.showDepth > 0 || inSelection) {
    TsOutAdd("  or\n");
  } else {
    TsOutAdd("\n");
  }
  if (TsTtyIsChoiceContainer(item)) {
    showChildren(item, text, false);
    if (isTransparentHost(item)) {
      for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
        if (TsItemTransparent(child) == 0 || !TsTtyEnterable(child)) continue;
        ++state.showDepth;
        showChildren(child, text, true);
        --state.showDepth;
      }
    }
  } else {
    const ItemTypeModule& module = TsItemTypeModule(item->type);
    const bool valueItem = item->type == ITEM_INPUTFIELD || item->type == ITEM_TOGGLEBUTTON;
    if (module.ttyShow != nullptr && (!valueItem || !text || state.showDepth == 0))
      module.ttyShow(item, text);
  }
  if (loopAt(item)) {
    TsOutAdd("  or\n");
    TsItemHelpLine("END");
  }
  if (state.showDepth == 0 && item->type != ITEM_SELECTION) {
    TsOutAdd("\n");
    TsOutFlush(OUT_INFORMATION);
  }
}

namespace {

// The commands a menu offers, each with what it does (its dialog's title or
// its prompt), so that "run??" says more than how to select.
void menuCommandsHelp(const MenuItem* menu) {
  const std::string word = TsTtyItemLabel(menu);
  TsItemHelpHeading(word + " is followed by one of:");
  for (const MenuItem* child = menu->firstChild; child != nullptr; child = child->next) {
    if (!TsTtyEnterable(child) || TsTtyItemLabel(child).empty()) continue;
    const MenuItem* shown = child;
    if ((child->type == ITEM_PUSHBUTTON || child->type == ITEM_MENUBUTTON) && child->firstChild != nullptr)
      shown = child->firstChild;
    std::string what;
    AttrValue top;
    if (TsMenuItemGetAttrib(shown, ATTR_TOPLABEL, top) == 1 && !top.text.empty()) what = top.text;
    if (what.empty() && !shown->prompt.empty()) what = shown->prompt.front();
    std::string line = TsTtyItemLabel(child);
    if (!what.empty()) line += std::string(line.size() < 28 ? 28 - line.size() : 1, ' ') + what;
    TsItemHelpLine(line);
  }
  TsItemHelpLine("Type " + word + " WORD?? for the help of one of them.");
}

}  // namespace

void TsTtyMenuItemHelp(MenuItem* item, const std::optional<std::string>& text) {
  if (item == nullptr) return;
  TsFillIfWaiting(item);
  TtyState& state = tty();
  if (state.helpDepth == 0) state.selectionHelpGiven = false;
  ++state.helpDepth;
  const ItemTypeModule& module = TsItemTypeModule(item->type);
  if (text && !text->empty()) {
    const bool ownTextHelp = item->type == ITEM_LISTBOX || item->type == ITEM_MLISTBOX ||
                             item->type == ITEM_PFLISTBOX || item->type == ITEM_SELECTION ||
                             item->type == ITEM_TEXTEDIT;
    if (ownTextHelp && module.ttyHelp != nullptr) {
      module.ttyHelp(item, text);
    } else {
      for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
        if (!TsTtyEnterable(child) || !listingMatch(TsTtyItemLabel(child), text)) continue;
        MenuItem* target = child;
        const bool menuButton = child->type == ITEM_PUSHBUTTON || child->type == ITEM_MENUBUTTON;
        if (menuButton && child->firstChild != nullptr && TsEnclosingDialog(child) == nullptr) {
          target = child->firstChild;
        }
        TsTtyMenuItemHelp(target, std::nullopt);
      }
    }
  } else if (TsCbkHelp(1, item) != -1) {
    if (TsTtyIsChoiceContainer(item)) {
      if (TsTtyFirstEnterableChild(item) != nullptr && !state.selectionHelpGiven) {
        state.selectionHelpGiven = true;
        if (state.services.selectionHelp) state.services.selectionHelp();
      }
      if (item->type == ITEM_PULLDOWN) menuCommandsHelp(item);
      if (isTransparentHost(item)) {
        for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
          if (TsItemTransparent(child) == 0 || !TsTtyEnterable(child)) continue;
          if (MenuItem* first = TsTtyFirstEnterableChild(child)) TsTtyMenuItemHelp(first, std::nullopt);
        }
      }
    } else if (module.ttyHelp != nullptr) {
      module.ttyHelp(item, std::nullopt);
    }
  }
  --state.helpDepth;
  if (state.helpDepth == 0) TsOutFlush(OUT_INFORMATION);
}

void TsTtyMenuItemJournal(MenuItem* item) {
  if (item == nullptr) return;
  TsFillIfWaiting(item);
  const ItemTypeModule& module = TsItemTypeModule(item->type);
  if (module.journal != nullptr) module.journal(item);
}

void TsTtySelectionHelp() {
  TtyState& state = tty();
  if (state.services.selectionHelp) state.services.selectionHelp();
}

bool TsTtyLoopInEffect(const MenuItem* item) { return loopAt(item); }

void TsItemHelpLine(std::string_view text) {
  std::string line = "     ";
  line += text;
  line += "\n";
  TsOutAdd(line);
}

void TsItemHelpHeading(std::string_view text) {
  const int length = static_cast<int>(text.size());
  const int before = (68 - length) / 2;
  std::string line = "     ";
  if (before >= 1) line.append(static_cast<std::size_t>(before), '-');
  line += " ";
  line += text;
  line += " ";
  const int used = static_cast<int>(line.size()) - 5;
  if (used < 70) line.append(static_cast<std::size_t>(70 - used), '-');
  line += "\n\n";
  TsOutAdd(line);
}

void TsItemHelpRule() { TsOutAdd("\n     " + std::string(70, '-') + "\n"); }

void TsSetUnavailableAdvice(std::function<std::optional<std::string>(const TextList& flags)> advice) {
  unavailableAdvice() = std::move(advice);
}

std::optional<UnavailableReason> TsUnavailableReason(const MenuItem* item) {
  if (item == nullptr || TsIfFlagOk(item) != 0) return std::nullopt;
  if (unavailableAdvice())
    if (std::optional<std::string> advice = unavailableAdvice()(item->ifFlag))
      return UnavailableReason{std::move(*advice), true};
  for (const std::string& flag : item->ifFlag) {
    const MenuItem* list = ListFind(flag);
    if (list != nullptr && !TsItemLabel(list).empty())
      return UnavailableReason{"the model has no " + TsItemLabel(list) + " yet", false};
  }
  return std::nullopt;
}

}  // namespace kestra
