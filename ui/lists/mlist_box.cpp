// The MListBox.
#include "ui/lists/mlist_box.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "base/text/string_kit.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/items/input_hints.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/lists/list_operations.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {

namespace {

// Reads a multiple selection in line mode, one token at a time, and carries it to and from the
// stored values. The flags, parallel to the list's alternatives, are the working copy and the
// selected values the accepted one: matching an object changes flags, and completing the command
// copies them into the selection. Between tokens the part remembers the action, whether an
// operation has begun, whether a parenthesis is open and how far a GROUP has come. While no action
// is set, the flags are rebuilt from the selection before use. Aborting drops the state and leaves
// the selection as it was.
MListBoxPart* mlPart(const MenuItem* item) { return item ? item->partAs<MListBoxPart>() : nullptr; }

// The first Ident is the key the values are stored under; an item without one gives an empty text,
// static so that the reference stays valid.
const std::string& mlIdent(const MenuItem* item) {
  static const std::string none;
  return item->ident.empty() ? none : item->ident.front();
}

void mlWarn(const char* text) {
  if (TsXsPrintSwitch() > 0) TsMenuMessage(OUT_WARNING, text);
}

std::string mlPromptText(const MenuItem* item) {
  return !item->prompt.empty() ? item->prompt.front() : TsItemLabel(item);
}

const std::vector<std::string>& mlAlternatives(const MListBoxPart* part) {
  static const std::vector<std::string> kNone;
  return part->data ? part->data->values : kNone;
}

int mlFieldType(const MListBoxPart* part) { return part->data ? part->data->fieldType : FIELD_TEXT; }

// The comparison is exact, case included. A selected value the list does not offer gets no flag,
// and an alternative that occurs twice is flagged in both places.
void mlFlagsFromSelection(MListBoxPart* part) {
  const std::vector<std::string>& alternatives = mlAlternatives(part);
  part->flags.assign(alternatives.size(), 0);
  for (std::size_t i = 0; i < alternatives.size(); ++i) {
    for (const std::string& value : part->selected) {
      if (value == alternatives[i]) {
        part->flags[i] = 1;
        break;
      }
    }
  }
}

// The selection comes out in the order of the list, not in the order typed, and selected values
// that are not among the alternatives drop out here.
void mlSelectionFromFlags(MListBoxPart* part) {
  const std::vector<std::string>& alternatives = mlAlternatives(part);
  part->selected.clear();
  for (std::size_t i = 0; i < alternatives.size() && i < part->flags.size(); ++i) {
    if (part->flags[i] != 0) part->selected.push_back(alternatives[i]);
  }
}

bool mlAnyFlag(const MListBoxPart* part) {
  for (int flag : part->flags) {
    if (flag != 0) return true;
  }
  return false;
}

// The action typed or adopted in this command, else the default one.
int mlInEffect(const MListBoxPart* part) { return part->action != 0 ? part->action : part->defaultAction; }
bool mlMustGiveAction(const MListBoxPart* part) { return part->action == 0 && part->required != 0; }

// Flags and selection are left alone. With the action back at 0, the next token rebuilds the flags
// from the selection, which is how unfinished changes disappear after an abort.
void mlReset(MListBoxPart* part) {
  part->action = 0;
  part->begun = 0;
  part->groupState = 0;
  part->outside = 1;
  part->named.clear();
}

// The most values the line that says what the list holds names one by one.
constexpr std::size_t kHeldShown = 12;

// At the end of a command's input: a list that keeps its selection from
// command to command (the action INCLUDE adds to it) may hold values the
// command did not name; one line then says what it holds, as information, so
// that what the command works on is never a surprise.
void mlReportHeld(const MenuItem* item, MListBoxPart* part) {
  std::vector<std::string> named = std::move(part->named);
  // A moved-from vector has no promised content, so it is cleared for the next command.
  part->named.clear();
  std::sort(named.begin(), named.end());
  bool more = false;
  for (const std::string& value : part->selected) {
    // With A and B selected and just B named by the command, A makes the line necessary.
    if (!std::binary_search(named.begin(), named.end(), value)) more = true;
  }
  if (!more) return;
  const std::string& label = TsItemLabel(item);
  std::string line = (label.empty() ? mlPromptText(item) : label) + ":";
  for (std::size_t k = 0; k < part->selected.size() && k < kHeldShown; ++k) line += " " + part->selected[k];
  // With 15 values selected, 12 are named and the line ends in "and 3 more".
  if (part->selected.size() > kHeldShown)
    line += " and " + std::to_string(part->selected.size() - kHeldShown) + " more";
  TsOutAdd(line + "\n");
  TsOutFlush(OUT_INFORMATION);
}

void mlApply(MenuItem* item, MListBoxPart* part, std::size_t i) {
  // The value is noted as named whatever the action does with it, for mlReportHeld at the end of
  // the command.
  if (i < mlAlternatives(part).size()) part->named.push_back(mlAlternatives(part)[i]);
  // The first object given without an action word adopts the default action and logs it, so the
  // journal has the action ahead of the object.
  if (part->action == 0) {
    part->action = part->defaultAction;
    if (part->action != 0) TsLogAdd(TOKEN_WORD, TsMListActionName(part->action), item);
  }
  if (i >= part->flags.size()) return;
  switch (part->action) {
    case MLIST_EXCLUDE:
      part->flags[i] = 0;
      break;
    case MLIST_ONLY:
      std::fill(part->flags.begin(), part->flags.end(), 0);
      part->flags[i] = 1;
      // ONLY empties the selection once and then acts as INCLUDE. If a wildcard matches A1 and A2,
      // A1 clears the other flags and A2 is added; without the switch just A2 would remain.
      part->action = MLIST_INCLUDE;
      break;
    default:
      part->flags[i] = 1;
      break;
  }
}

// What a name matches among the alternatives, through the list's lookup.
SkAbbrevHits mlNameHits(MListBoxPart* part, const std::string& name) {
  return part->data ? TsListAbbrevHits(*part->data, name) : SkAbbrevHits{};
}

// Matches an object text (wildcards included); the number of alternatives
// the action was applied to. The "Cannot match" text is left pending when
// none matched and a message is wanted. A name (no wildcard, a name or text
// list) picks at most one alternative, found through the list's lookup
// (nameHits when the caller has looked it up already) rather than a pass.
int mlMatchText(MenuItem* item, MListBoxPart* part, const std::string& text, bool message,
                const SkAbbrevHits* nameHits = nullptr) {
  const int type = mlFieldType(part);
  const bool name =
      SkHasWildcard(text) == 0 && type != FIELD_REAL && type != FIELD_DOUBLE && type != FIELD_INTEGER;
  // Resizing keeps the flags already set and gives added alternatives 0.
  if (part->flags.size() != mlAlternatives(part).size()) part->flags.resize(mlAlternatives(part).size(), 0);
  int count = 0;
  if (name) {
    const int index = (nameHits != nullptr ? *nameHits : mlNameHits(part, text)).index();
    // An ambiguous name is reported at once, whatever the message argument says, and leaves the
    // count at 0, which the callers treat as no match.
    if (index == -1) {
      TsOutAdd("Ambiguous input: " + text + "\n");
      TsOutFlush(OUT_WARNING);
    } else if (index >= 0) {
      mlApply(item, part, static_cast<std::size_t>(index));
      count = 1;
    }
  } else {
    const std::vector<std::string> alternatives = mlAlternatives(part);
    std::vector<int> hits(alternatives.size(), 0);
    if (SkHasWildcard(text) != 0) {
      SkArrayWildFlags(text, alternatives, hits, 0);
    } else if (type == FIELD_REAL) {
      SkArrayRealFlags(text, alternatives, hits);
    } else if (type == FIELD_DOUBLE) {
      SkArrayDblFlags(text, alternatives, hits);
    } else {
      // What is left here is an integer list, compared as text; mlInput and mlNumberText have
      // already brought numbers into their standard spelling.
      for (std::size_t i = 0; i < alternatives.size(); ++i) hits[i] = SkEqualNoCase(text, alternatives[i]);
    }
    hits.resize(alternatives.size(), 0);
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
      if (hits[i] == 0) continue;
      mlApply(item, part, i);
      ++count;
    }
  }
  // The text is not flushed here, because mlOutcome decides whether it goes out as information or
  // stays for the rejection.
  if (count == 0 && message) {
    TsOutAdd(mlPromptText(item) + ": Cannot match: " + text + "\n");
    if (name) TsAddListNameHint(part->data ? part->data->list : TextList{}, mlAlternatives(part), text);
  }
  return count;
}

std::string mlNumberText(const MListBoxPart* part, double value) {
  const int type = mlFieldType(part);
  // Integer and name lists need whole numbers, so a computed 2.9999999 becomes 3 before it is
  // compared.
  if (type == FIELD_INTEGER || type == FIELD_NAME) return SkIntToText(static_cast<int>(std::lround(value)));
  return SkDoubleToText(value);
}

int mlMatchGroup(MenuItem* item, MListBoxPart* part) {
  part->groupState = 0;
  double low = part->from;
  double high = part->to;
  double step = part->step;
  // A falling group is turned round and counted up from its lower end: 10 to 2 by -2 is run as 2,
  // 4, 6, 8, 10.
  if (part->from > part->to) {
    low = part->to;
    high = part->from;
    step = -part->step;
  }
  int count = 0;
  // A millionth of the step absorbs rounding. In 0 to 0.3 by 0.1, three steps give slightly more
  // than 0.3 in floating point, and the last value would be lost.
  const double tolerance = std::fabs(step) * 1e-6;
  for (long k = 0; k < MLIST_GROUP_LIMIT; ++k) {
    // Each value is computed from the start and not from the one before, so rounding errors do not
    // add up.
    const double value = low + static_cast<double>(k) * step;
    if (value > high + tolerance) break;
    // Values in the group without an alternative pass silently; one message follows if the whole
    // group matched nothing.
    count += mlMatchText(item, part, mlNumberText(part, value), false);
  }
  if (count == 0) {
    TsOutAdd(mlPromptText(item) + ": Cannot match: GROUP" + TsListFormatNumber(" %g", part->from) +
             TsListFormatNumber(" %g", part->to) + TsListFormatNumber(" %g", part->step) + "\n");
  }
  return count;
}

// Step 7: the outcome of an object.
int mlOutcome(MenuItem* item, MListBoxPart* part, int matched) {
  const int inEffect = mlInEffect(part);
  int result = TTY_MORE;
  // Outside parentheses one object ends the command. EXCLUDE completes even when nothing matched,
  // while another action without a match is rejected and the flags go back to the accepted
  // selection.
  if (part->outside != 0) {
    if (matched > 0 || inEffect == MLIST_EXCLUDE) {
      mlSelectionFromFlags(part);
      mlReportHeld(item, part);
      result = TTY_COMPLETE;
    } else {
      result = TTY_REJECTED;
      mlFlagsFromSelection(part);
    }
    part->action = 0;
    part->begun = 0;
  } else {
    // Inside parentheses the action stays in effect for the next object, and nothing reaches the
    // selection until the closing parenthesis or a default token.
    part->begun = 0;
    part->journalPending = 1;
  }
  // On a rejection the "Cannot match" text stays pending for the caller instead of being flushed
  // here.
  if (matched == 0 && result != TTY_REJECTED) {
    TsOutFlush(OUT_INFORMATION);
    // The input goes on without the object, but the command no longer does
    // all it was asked: the run must not end as a success.
    TsSetExitCode(1);
  }
  (void)item;
  return result;
}

constexpr std::string_view kMListKeywords[] = {"ONLY", "INCLUDE", "EXCLUDE", "GROUP"};

// The keyword the name abbreviates: 0 ONLY, 1 INCLUDE, 2 EXCLUDE, 3 GROUP,
// -1 none; ONLY before INCLUDE before EXCLUDE.
int mlKeyword(const std::string& name) {
  for (int k = 0; k < 4; ++k) {
    if (SkAbbrevMatch(kMListKeywords[k], name) != 0) return k;
  }
  return -1;
}

// For the action choice: EXCLUDE wins over INCLUDE, INCLUDE over ONLY.
int mlActionWord(const std::string& name) {
  if (SkAbbrevMatch("EXCLUDE", name) != 0) return MLIST_EXCLUDE;
  if (SkAbbrevMatch("INCLUDE", name) != 0) return MLIST_INCLUDE;
  if (SkAbbrevMatch("ONLY", name) != 0) return MLIST_ONLY;
  return 0;
}

std::string mlGroupWord(const MListBoxPart* part, bool step) {
  const int type = mlFieldType(part);
  // Name lists are counted as whole numbers too, since mlNumberText rounds group values for them.
  const bool whole = type == FIELD_INTEGER || type == FIELD_NAME;
  if (step) return whole ? "whole number " : "numerical ";
  return whole ? "whole number " : "numerical value ";
}

void mlGroupLines(const MListBoxPart* part) {
  if (part->groupState == 1) {
    TsItemHelpLine("Please specify the starting " + mlGroupWord(part, false) +
                   "in the group (<FROM> <to> <step>).");
  } else if (part->groupState == 2) {
    TsItemHelpLine("Please specify the last " + mlGroupWord(part, false) +
                   "in the group (<from> <TO> <step>).");
  } else {
    // State 3, the step; the callers come here in states 1 to 3.
    TsItemHelpLine("Please specify the " + mlGroupWord(part, true) +
                   "step in the group (<from> <to> <STEP>).");
  }
}

// ---- Module routines ------------------------------------------------------------------

MenuItem* mlCreate(MenuItem* parent, int type, int /*fieldType*/) {
  MenuItem* item = TsMenuItemInitCommon(parent, type);
  auto part = std::make_unique<MListBoxPart>();
  part->data = TsListDataNew(item);
  item->part = std::move(part);
  item->itemToAi = MListBoxItemToAi;
  item->aiToItem = MListBoxAiToItem;
  item->vecAiToItem = MListBoxVecAiToItem;
  return item;
}

MenuItem* mlCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = kStoredItemModule.copy(item, newParent);
  const MListBoxPart* source = mlPart(item);
  MListBoxPart* part = mlPart(copy);
  if (source != nullptr && part != nullptr && source->data) {
    // The part's clone does not carry the list, so it is copied here for the new item. The flags
    // start at 0 and are rebuilt from the copied selection when input or display begins.
    part->data = TsListDataCopy(item, *source->data, copy);
    part->flags.assign(part->data->values.size(), 0);
  }
  return copy;
}

constexpr ListActionWord kMListActionWords[] = {
    {"ONLY", MLIST_ONLY}, {"INCLUDE", MLIST_INCLUDE}, {"EXCLUDE", MLIST_EXCLUDE}};

int mlSet(MenuItem* item, const AttrValue& value) {
  MListBoxPart* part = mlPart(item);
  if (part == nullptr) return 0;
  if (value.attribute == ATTR_ACTION) {
    // Action words are handled first and go straight into the default action and the required
    // switch.
    return TsListReadActionWords(value.texts, kMListActionWords, MLIST_INITIAL, part->defaultAction,
                                 part->required);
  }
  // A nonzero answer means the list data took the attribute; what it does not take goes on to the
  // stored attributes.
  if (part->data && TsListDataSet(item, *part->data, value) != 0) return 1;
  return kStoredItemModule.setAttrib(item, value);
}

int mlGet(const MenuItem* item, int attribute, AttrValue& out) {
  const MListBoxPart* part = mlPart(item);
  if (part == nullptr || attribute == ATTR_ACTION) return 0;
  if (part->data && TsListDataGet(item, *part->data, attribute, out) != 0) return 1;
  return kStoredItemModule.getAttrib(item, attribute, out);
}

// The line-mode routines start here: it fills the list if needed and makes the flags match it in
// length. The filling comes first, because the flags are sized by the alternatives. A null result
// tells the caller there is no part or no list to work with.
MListBoxPart* mlReady(MenuItem* item) {
  MListBoxPart* part = mlPart(item);
  if (part == nullptr || !part->data) return nullptr;
  TsListFillOnce(item, *part->data);
  if (part->flags.size() != part->data->values.size()) mlFlagsFromSelection(part);
  return part;
}

void mlShow(MenuItem* item, const std::optional<std::string>& text) {
  MListBoxPart* part = mlReady(item);
  if (part == nullptr) return;
  if (mlMustGiveAction(part)) {
    TsItemHelpLine(part->outside != 0 ? "Please type ( or select between the actions:"
                                      : "Please select between the actions:");
    TsItemHelpLine("     INCLUDE  EXCLUDE  ONLY");
    return;
  }
  // Inside a GROUP a bare question asks about the number expected next; with a text in front of it
  // the values are listed as usual.
  if ((!text || text->empty()) && part->groupState >= 1 && part->groupState <= 3) {
    mlGroupLines(part);
    return;
  }
  // Once an action is in effect the flags may hold changes not yet accepted, and rebuilding them
  // here would throw those away.
  if (part->action == 0) mlFlagsFromSelection(part);
  TsItemHelpLine("Available values (selected values are shown in parentheses):");
  const std::vector<std::string>& alternatives = mlAlternatives(part);
  SkListPtr shown;
  SkNode* last = nullptr;
  for (std::size_t i = 0; i < alternatives.size(); ++i) {
    const std::string& value = alternatives[i];
    if (text && !text->empty()) {
      const bool match =
          SkHasWildcard(*text) != 0 ? SkWildMatch(*text, value, 0) != 0 : SkAbbrevMatch(value, *text) != 0;
      if (!match) continue;
    }
    const std::string entry = i < part->flags.size() && part->flags[i] != 0 ? "(" + value + ")" : value;
    // Keeping the last node lets entries be appended without walking the list; the first node is
    // handed to the owning pointer.
    last = last == nullptr ? SkNodeNewText(entry) : SkListInsertAfter(last, entry);
    if (!shown) shown.reset(last);
  }
  if (shown) {
    TsOutAddColumns(shown.get());
  } else if (text && !text->empty()) {
    TsItemHelpLine("There is no item matching or starting with: " + *text);
  }
}

void mlHelp(MenuItem* item, const std::optional<std::string>& text) {
  MListBoxPart* part = mlReady(item);
  if (part == nullptr) return;
  if (text && !text->empty()) {
    const std::vector<std::string>& alternatives = mlAlternatives(part);
    // The alternatives have no descriptions of their own, so an empty one is passed for each.
    TsCbkHelpList(item, *text, alternatives, std::vector<std::string>(alternatives.size()),
                  mlFieldType(part));
    return;
  }
  const int inEffect = mlInEffect(part);
  TsOutAdd("\n");
  TsItemHelpHeading("Multiple selection in list of items - Line mode");
  TsItemHelpLine("A selection in line mode is composed of one or more operations. If");
  TsItemHelpLine("more than one operation is required, the selection must be enclosed");
  TsItemHelpLine("in parantheses: ( )");
  TsOutAdd("\n");
  TsItemHelpLine("A single operation consists of an action, usually followed by a");
  TsItemHelpLine("specification of objects.");
  if (part->required == 0) {
    TsItemHelpLine("The action need not be given. The default action is the previous");
    TsItemHelpLine("action used, and is initially set to: " + TsMListActionName(part->defaultAction));
  }
  TsItemHelpLine("The legal operations are:");
  TsOutAdd("\n");
  // The first operation shown tells what objects without an action word do at this moment; with no
  // action in effect the line is left out.
  if (inEffect == MLIST_ONLY) {
    TsItemHelpLine("<objects>            Set the current selection to <objects>.");
  } else if (inEffect == MLIST_INCLUDE) {
    TsItemHelpLine("<objects>            Include <objects> in the current selection.");
  } else if (inEffect == MLIST_EXCLUDE) {
    TsItemHelpLine("<objects>            Exclude <objects> in the current selection.");
  }
  TsItemHelpLine("ONLY      <objects>  Set the current selection to <objects>.");
  TsItemHelpLine("                     This sets the default action to: INCLUDE");
  TsItemHelpLine("INCLUDE   <objects>  Include <objects> in the current selection.");
  TsItemHelpLine("EXCLUDE   <objects>  Exclude <objects> from the current selection.");
  TsOutAdd("\n");
  TsItemHelpLine("The specification of <objects> may include a wildcard specification");
  TsItemHelpLine("or an abbreviation, but not both. The input case is not significant.");
  TsItemHelpLine("It may also be an interval of numerical values, specified as:");
  TsItemHelpLine("GROUP <from> <to> <step> .");
  TsOutAdd("\n");
  TsItemHelpHeading("Help");
  TsItemHelpLine("A single question mark will produce a list of all available items with");
  TsItemHelpLine("selected items shown in paranthesis. If the question mark is prefixed");
  TsItemHelpLine("with a text, only those items matching the text are listed.");
  TsItemHelpLine("Thus, typing:  *?  is equivalent to typing:  ?");
  TsOutAdd("\n");
  TsItemHelpLine("A double question mark:  ??  produces this text and some more specific");
  TsItemHelpLine("help if this is available. The ?? may be prefixed by a text to get");
  TsItemHelpLine("information on only those items matching the text. Such information");
  TsItemHelpLine("may not always be available.");
  TsOutAdd("\n");
  TsItemHelpHeading("Examples");
  TsItemHelpLine("SELECT OBJECT *                     % Select all objects");
  TsItemHelpLine("SELECT OBJECT ONLY A*1              % Disregard previous selection");
  TsItemHelpLine("SELECT OBJECT ( B* A123 C45 )       % Note the necessary ( )");
  TsItemHelpLine("SELECT OBJECT ( AB* EXCL AB&C* )    % INCLUDE is the default");
  TsItemHelpRule();
}

std::optional<std::string> mlPrompt(MenuItem* item) {
  MListBoxPart* part = mlReady(item);
  if (part == nullptr) return std::nullopt;
  std::string text = mlPromptText(item);
  // The bracket opened here is closed by TsListPromptClose, which gets the group state.
  text += mlMustGiveAction(part) ? " (Select Action" : " (" + TsMListActionMixed(mlInEffect(part));
  text += TsListPromptClose(part->groupState);
  return text;
}

std::optional<std::string> mlDefault(MenuItem* item) {
  MListBoxPart* part = mlReady(item);
  if (part == nullptr) return std::nullopt;
  if (mlMustGiveAction(part)) {
    // Where an action is required, the default offered is an action word and not the end of the
    // selection.
    if (part->defaultAction == 0) return std::nullopt;
    return TsMListActionName(part->defaultAction);
  }
  if (part->action == 0) mlFlagsFromSelection(part);
  const bool inGroup = part->groupState >= 1 && part->groupState <= 3;
  // Return closes the selection when a parenthesis is open or something is already flagged. Within
  // a GROUP a number is expected, so no default is offered.
  if (!inGroup && (part->outside == 0 || mlAnyFlag(part))) return std::string(")");
  return std::nullopt;
}

std::optional<TextList> mlChoices(MenuItem* item) {
  MListBoxPart* part = mlReady(item);
  if (part == nullptr) return std::nullopt;
  TextList choices;
  // These words make sense just at the start of a command, before an action, a GROUP or a
  // parenthesis.
  if (part->outside != 0 && part->begun == 0 && part->groupState == 0) {
    choices.emplace_back(TsTtyLoopInEffect(item) ? "END" : "LOOP");
    choices.emplace_back("(");
  } else if (part->outside == 0) {
    choices.emplace_back(")");
  }
  choices.emplace_back("EXCLUDE");
  choices.emplace_back("INCLUDE");
  choices.emplace_back("ONLY");
  // GROUP names objects, so it is not offered while an action word must come first.
  if (!mlMustGiveAction(part)) choices.emplace_back("GROUP");
  for (const std::string& value : mlAlternatives(part)) choices.push_back(value);
  return choices;
}

void mlJournal(MenuItem* item) {
  MListBoxPart* part = mlPart(item);
  if (part == nullptr) return;
  TsLogAdd(TOKEN_OPEN_PAREN, "(", item);
  // Writing ONLY makes the entry independent of what was selected before: A and B become ( ONLY A
  // B ).
  TsLogAdd(TOKEN_WORD, "ONLY", item);
  for (const std::string& value : part->selected) TsLogAddText(value, item);
  TsLogAdd(TOKEN_CLOSE_PAREN, ")", item);
}

MenuItem* mlInput(MenuItem* item, TtyToken& token, int& result) {
  // The token counts as rejected unless a branch below says otherwise, so the error paths just add
  // their text and return.
  result = TTY_REJECTED;
  MListBoxPart* part = mlReady(item);
  if (part == nullptr) return item;
  // With no action yet, earlier unfinished flags are discarded and the command starts from the
  // accepted selection.
  if (part->action == 0) mlFlagsFromSelection(part);
  part->journalPending = 0;
  const int kind = token.kind;
  const bool inGroup = part->groupState >= 1 && part->groupState <= 3;
  // The group state is kept, so after the message the missing number can still be given.
  const auto finishGroup = [&] {
    TsOutAdd("Cannot understand: " + token.raw + ".");
    TsOutAdd(" Please finish the group specification.\n");
    return item;
  };
  if (kind == TOKEN_ABORT) {
    mlReset(part);
    result = TTY_COMPLETE;
    return item;
  }
  if (kind == TOKEN_BACK) {
    // Inside parentheses, stepping back after a keyword undoes just that word: one journal entry
    // is dropped and the group state cleared, while the action stays. Elsewhere the whole command
    // is given up.
    if (part->outside == 0 && part->begun != 0) {
      TsLogDrop(1);
      part->groupState = 0;
      part->begun = 0;
      result = TTY_MORE;
    } else {
      mlReset(part);
      result = TTY_COMPLETE;
    }
    return item;
  }
  if (TsTtyIsDefaultToken(kind)) {
    // The default token stands for the default action here, and input goes on as if the word had
    // been typed.
    if (mlMustGiveAction(part) && part->defaultAction != 0) {
      part->action = part->defaultAction;
      part->begun = 1;
      token.raw = TsMListActionName(part->action);
      result = TTY_MORE;
      return item;
    }
    if (part->outside != 0 && !mlAnyFlag(part)) {
      TsOutAdd("There is no default.\n");
      return item;
    }
    // An action word given without an object is taken out of the journal, as the accepted input
    // becomes "( )" instead.
    if (part->outside != 0 && part->begun != 0) TsLogDrop(1);
    token.raw = part->outside != 0 ? "( )" : ")";
    // The order matters: the report reads the new selection and the named values, and the reset
    // clears those names.
    mlSelectionFromFlags(part);
    mlReportHeld(item, part);
    mlReset(part);
    result = TTY_COMPLETE;
    return item;
  }
  if (mlMustGiveAction(part) && TsTtyIsValueToken(kind)) {
    // Numbers cannot be action words, so they are refused until an action is given.
    const int action = kind == TOKEN_NAME || kind == TOKEN_TEXT ? mlActionWord(token.value) : 0;
    if (action == 0) {
      TsOutAdd("Cannot understand: " + token.raw + ". Please select an action.\n");
      return item;
    }
    part->action = action;
    part->begun = 1;
    token.raw = TsMListActionName(action);
    result = TTY_MORE;
    return item;
  }
  if (kind == TOKEN_NAME) {
    if (inGroup) return finishGroup();
    const std::string& name = token.value;
    const int keyword = mlKeyword(name);
    // The lookup is made once, to weigh the name against the keywords, and handed on to
    // mlMatchText.
    const SkAbbrevHits hits = mlNameHits(part, name);
    const bool equalsAlternative = hits.exactCount > 0;
    const bool abbreviatesAlternative = hits.partialCount > 0;
    // An alternative spelled exactly like the input wins over a keyword, so a list that contains
    // ONLY can still have it selected.
    if (keyword >= 0 && !equalsAlternative) {
      // A name that abbreviates both is refused: with an alternative EXTRA, EX could mean that or
      // EXCLUDE.
      if (abbreviatesAlternative) {
        TsOutAdd("Ambiguous input: " + name + "\n");
        return item;
      }
      token.raw = std::string(kMListKeywords[keyword]);
      if (keyword == 3) {
        part->groupState = 1;
        // GROUP without an action word adopts the default action now and logs it, so that it
        // stands before the group in the journal.
        if (part->action == 0) {
          part->action = part->defaultAction;
          if (part->action != 0) TsLogAdd(TOKEN_WORD, TsMListActionName(part->action), item);
        }
      } else {
        // Outside parentheses a second action word takes the place of the
        // first in the journal.
        if (part->outside != 0 && part->begun != 0 && part->action != 0) TsLogDrop(1);
        part->action = keyword == 0 ? MLIST_ONLY : keyword == 1 ? MLIST_INCLUDE : MLIST_EXCLUDE;
      }
      part->begun = 1;
      result = TTY_MORE;
      return item;
    }
    const int type = mlFieldType(part);
    // In a numeric list a name is accepted just when it equals an alternative; abbreviations do
    // not count there.
    if (type != FIELD_NAME && type != FIELD_TEXT && !equalsAlternative) {
      TsOutAdd("Cannot understand: " + token.raw + ". Please give a name.\n");
      return item;
    }
    result = mlOutcome(item, part, mlMatchText(item, part, name, true, &hits));
    return item;
  }
  if (kind == TOKEN_INTEGER || kind == TOKEN_REAL) {
    double number = 0.0;
    if (SkToDouble(token.value, number) != 1 && SkToDouble(token.raw, number) != 1) {
      TsOutAdd("Cannot understand: " + token.raw + ".\n");
      return item;
    }
    if (inGroup) {
      // The state moves with each number: 1 waits for the start, 2 for the end and 3 for the step.
      // In GROUP 1 9 2 the three become from, to and step.
      if (part->groupState == 1) {
        part->from = number;
        part->groupState = 2;
        result = TTY_MORE;
        return item;
      }
      if (part->groupState == 2) {
        part->to = number;
        part->groupState = 3;
        result = TTY_MORE;
        return item;
      }
      // A step of 0 would stay at the start value, and it is also the divisor of the size test
      // below. After a refusal the state is still 3, so another step can be typed.
      if (number == 0.0) {
        TsOutAdd("The step cannot be 0\n");
        return item;
      }
      // The product is negative when the step leads away from the end: 1 to 9 by -2 gives 8 times
      // -2, or -16, whereas 9 to 1 by -2 gives 16 and passes.
      if ((part->to - part->from) * number < 0.0) {
        TsListGroupStepAwayMessage(number, part->from, part->to);
        return item;
      }
      // The quotient counts steps and a group has one value more than steps, so reaching the limit
      // is already too many for the loop in mlMatchGroup.
      if (std::fabs((part->to - part->from) / number) >= MLIST_GROUP_LIMIT) {
        TsListGroupTooLargeMessage(MLIST_GROUP_LIMIT);
        return item;
      }
      part->step = number;
      // State 4 is past the three questions, and mlMatchGroup sets it back to 0 before matching.
      part->groupState = 4;
      result = mlOutcome(item, part, mlMatchGroup(item, part));
      return item;
    }
    const int type = mlFieldType(part);
    if (kind == TOKEN_REAL && type == FIELD_INTEGER) {
      TsOutAdd("Cannot understand: " + token.raw + ". Please give a whole number.\n");
      return item;
    }
    if (kind == TOKEN_REAL && type == FIELD_NAME) {
      TsOutAdd("Cannot understand: " + token.raw + ". Please give a name.\n");
      return item;
    }
    int whole = 0;
    // Converting through a number gives one spelling to compare, so leading zeros do not matter.
    // An integer SkToInt cannot take is written as a double instead.
    const std::string text = kind == TOKEN_INTEGER && SkToInt(token.value, whole) == 1
                                 ? SkIntToText(whole)
                                 : SkDoubleToText(number);
    result = mlOutcome(item, part, mlMatchText(item, part, text, true));
    return item;
  }
  if (kind == TOKEN_TEXT) {
    if (inGroup) return finishGroup();
    // A text token is not compared with the keywords, so a text reading ONLY is looked up as an
    // object once no action is required.
    result = mlOutcome(item, part, mlMatchText(item, part, token.value, true));
    return item;
  }
  if (kind == TOKEN_WORD || kind == TOKEN_OPEN_PAREN || kind == TOKEN_CLOSE_PAREN) {
    if (inGroup) return finishGroup();
    if (kind == TOKEN_OPEN_PAREN) {
      if (part->outside == 0) {
        TsOutAdd("Repeated use of selection start ignored: (\n");
        // The surplus parenthesis is reported as information and input goes on; the state does not
        // change.
        TsOutFlush(OUT_INFORMATION);
      } else if (part->begun != 0) {
        TsOutAdd("A start paranthesis cannot be entered after ");
        TsOutAdd("the selection has begun.\n");
        TsOutFlush(OUT_INFORMATION);
      } else {
        // From here mlOutcome keeps the command open after each object, until it is closed,
        // aborted or ended by a default token.
        part->outside = 0;
      }
      result = TTY_MORE;
      return item;
    }
    if (kind == TOKEN_CLOSE_PAREN) {
      // This is where the flags collected between the parentheses become the selection.
      mlSelectionFromFlags(part);
      mlReportHeld(item, part);
      mlReset(part);
      result = TTY_COMPLETE;
      return item;
    }
    const std::string text = token.value.empty() ? token.raw : token.value;
    // A word that is not a name can be an object as a wildcard pattern, or in a text list; other
    // lists refuse it.
    if (SkHasWildcard(text) != 0 || mlFieldType(part) == FIELD_TEXT) {
      result = mlOutcome(item, part, mlMatchText(item, part, text, true));
      return item;
    }
    TsOutAdd("Cannot understand: " + token.raw + ".");
    return item;
  }
  TsOutAdd("Cannot understand: " + token.raw + ".\n");
  return item;
}

}  // namespace

std::unique_ptr<ItemPart> MListBoxPart::clone() const {
  // The stored values, the selection and the action settings are carried over. The list, the
  // flags, the group and the open parenthesis start fresh, and mlCopy adds the list afterwards.
  auto copy = std::make_unique<MListBoxPart>();
  copy->fieldType = fieldType;
  copy->values = values;
  copy->selected = selected;
  copy->action = action;
  copy->defaultAction = defaultAction;
  copy->required = required;
  copy->begun = begun;
  copy->journalPending = journalPending;
  return copy;
}

const ItemTypeModule kMListBoxModule = {
    .create = mlCreate,
    .copy = mlCopy,
    .setAttrib = mlSet,
    .getAttrib = mlGet,
    .ttyInput = mlInput,
    .ttyShow = mlShow,
    .ttyHelp = mlHelp,
    .ttyDefault = mlDefault,
    .ttyPrompt = mlPrompt,
    .ttyChoices = mlChoices,
    .journal = mlJournal,
};

// The upper-case spelling is the one written to the journal and put into accepted tokens.
std::string TsMListActionName(int action) {
  switch (action) {
    case MLIST_INITIAL:
      return "INITIAL";
    case MLIST_INCLUDE:
      return "INCLUDE";
    case MLIST_EXCLUDE:
      return "EXCLUDE";
    case MLIST_ONLY:
      return "ONLY";
    default:
      return "???????";
  }
}

// The mixed-case spelling is for the prompt, as in "(Include".
std::string TsMListActionMixed(int action) {
  switch (action) {
    case MLIST_INITIAL:
      return "Initial";
    case MLIST_INCLUDE:
      return "Include";
    case MLIST_EXCLUDE:
      return "Exclude";
    case MLIST_ONLY:
      return "Only";
    default:
      return "???????";
  }
}

MListBoxPart* TsMListBoxPart(const MenuItem* item) { return mlPart(item); }

// The reference is to the part's own vector, so its content changes with the next selection.
const std::vector<std::string>& TsMListBoxSelected(const MenuItem* item) {
  static const std::vector<std::string> kNone;
  const MListBoxPart* part = mlPart(item);
  return part != nullptr ? part->selected : kNone;
}

// The values are not checked against the list. One the list lacks stays selected without a flag,
// and disappears when the selection is next rebuilt from the flags.
void TsMListBoxSetSelected(MenuItem* item, std::vector<std::string> selected) {
  if (MListBoxPart* part = mlPart(item)) {
    part->selected = std::move(selected);
    mlFlagsFromSelection(part);
  }
}

void MListBoxVecAiToItem(MenuItem* item) {
  MListBoxPart* part = mlPart(item);
  if (part == nullptr || !part->data) return;
  // The item's default values replace the selection while appDef is 0; otherwise the selection
  // stands.
  if (!item->defaultValue.empty() && item->appDef == 0) part->selected = item->defaultValue;
  const int status = TsListRefresh(item, *part->data);
  // The refresh may have changed the number of alternatives, so the flags get the new length;
  // their content is rebuilt from the selection when input or display starts.
  part->flags.assign(part->data->values.size(), 0);
  if (status != 0 && status != 1) mlWarn("Error from MListBoxVecAiToItem\n");
}

void MListBoxItemToAi(MenuItem* item) {
  MListBoxPart* part = mlPart(item);
  if (part == nullptr) return;
  if (TsListWindowedMasks() && part->data) TsListMaskToAi(item, *part->data);
  const std::string& key = mlIdent(item);
  // An empty selection is stored as undefined, which MListBoxAiToItem reads back as status 1 and
  // takes as nothing selected.
  if (part->selected.empty()) {
    TsAiMarkUndefined(key);
    return;
  }
  if (TsAiPutVecFromText(key, mlFieldType(part), part->selected) != 0)
    mlWarn("Error from MListBoxItemToAi\n");
}

void MListBoxAiToItem(MenuItem* item) {
  MListBoxPart* part = mlPart(item);
  if (part == nullptr) return;
  if (TsListWindowedMasks() && part->data) TsListMaskFromAi(item, *part->data);
  // Clearing before the read means that an undefined value or an error leaves nothing selected,
  // not the old values.
  part->selected.clear();
  int count = 0;
  int status = 0;
  std::vector<std::string> values = TsAiGetVecAsText(mlIdent(item), mlFieldType(part), count, status);
  // An undefined value is how a callback empties the selection (a new object
  // in a create dialog, say): nothing selected, and nothing to warn about.
  if (status == 1) return;
  if (status != 0) {
    mlWarn("Error from MListBoxAiToItem\n");
    return;
  }
  // The flags are not touched here; mlInput and mlShow rebuild them from the selection while no
  // action is set.
  part->selected = std::move(values);
}

}  // namespace kestra
