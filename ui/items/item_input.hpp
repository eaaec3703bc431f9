// Line-mode input of the dialog items: the token the item modules receive,
// the result codes of an input step, and the dispatchers that hand a token,
// a "?" listing, a "??" help, the default, the prompt and the alternatives to
// the module of the item's type, with the generic behaviour of the choice
// containers (menus, radio boxes, option menus and the items with Select set),
// whose value is one of their children, chosen by its label.
//
// Messages are left in the pending output (ui/output/pending_output.hpp):
// a rejected input (result 3) is issued as an error by the outermost attempt,
// and the messages of nested attempts that end in success are discarded, so
// that only the final failure is shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/text/string_kit.hpp"
#include "ui/journal/token_kinds.hpp"
#include "ui/menu/menu_item.hpp"

namespace kestra {

// One line-mode input token: kind (TokenKind), the value text (a quoted
// text without its quotes) and the raw text as typed. A module that rewrites
// the raw text (a completed abbreviation, the default it used) makes the
// journal record the rewritten text.
struct TtyToken {
  int kind = TOKEN_END_OF_LINE;
  std::string value;
  std::string raw;
};

// Result codes of one input step.
inline constexpr int TTY_SELF = 1;      // the input named the current item itself; nothing moved
inline constexpr int TTY_CHILD = 2;     // a child was chosen; input continues there
inline constexpr int TTY_REJECTED = 3;  // rejected; the explanation is pending output
inline constexpr int TTY_MORE = 4;      // taken; more input is expected at this item
inline constexpr int TTY_COMPLETE = 5;  // the item is complete

// True for the tokens that carry a value (integer, real, quoted text, name,
// other word).
bool TsTtyIsValueToken(int kind);
// True for the default request (":" or an empty line) and the
// defaults-to-the-end request (";").
bool TsTtyIsDefaultToken(int kind);

// The label in line-mode form: leading and trailing blanks removed, letters
// upper-cased, each inner blank replaced by "-".
std::string TsTtyNormalLabel(std::string_view label);
// The item's first label in line-mode form ("" without a label).
std::string TsTtyItemLabel(const MenuItem* item);
// False when the item's line-mode label can neither equal the text (case
// ignored) nor be abbreviated by it, worked out without building the label:
// a cheap first test before TsTtyItemLabel and TsTtyEnterable.
bool TsTtyLabelMayMatch(const MenuItem* item, SkText text);

// A choice container: type Fixedmenu, MenuBar, OptionMenu, PullDown or
// RadioBox; AttDialogBox, DialogBox, OptionButton or RadioButton with Select;
// a Label with Select and Line.
bool TsTtyIsChoiceContainer(const MenuItem* item);
// An item the line mode may visit (the walker's rule).
bool TsTtyEnterable(const MenuItem* item);
// The first enterable child, nullptr when none.
MenuItem* TsTtyFirstEnterableChild(const MenuItem* item);

// The services of the line-mode walker the dispatchers ask. Empty members:
// no dialog is on the walker's stack, no LOOP is in effect, no selection help.
struct TtyItemServices {
  // The dialog is already open on the walker's stack.
  std::function<bool(const MenuItem* dialog)> dialogOnStack;
  // A LOOP is in effect at the item (its end marker "End" is then offered).
  std::function<bool(const MenuItem* item)> loopInEffect;
  // Adds the general "Line mode selection" help (without the wildcard
  // paragraph) to the pending output.
  std::function<void()> selectionHelp;
};
void TsSetTtyItemServices(TtyItemServices services);
// Back to the empty services and zero nesting counts.
void TsTtyItemServicesReset();
// Adds the general "Line mode selection" help through the services (nothing
// without the service); for the list items' "??" without a text.
void TsTtySelectionHelp();
// True when a LOOP is in effect at the item (through the services).
bool TsTtyLoopInEffect(const MenuItem* item);

// The application's advice for a word that names an alternative not offered
// because the lists of its IfFlag are empty ("There is no result yet: run an
// analysis first"): given the IfFlag names, a sentence, or nothing to fall
// back on "the model has no <list> yet".
void TsSetUnavailableAdvice(std::function<std::optional<std::string>(const TextList& flags)> advice);
// Why the item is not offered when its IfFlag lists or flags are empty: the
// application's advice (a sentence, `advice` true) or else "the model has no
// <list> yet"; nothing when its flags are not the reason. The line mode says
// it for a word naming the item, the windowed menus in a greyed entry's tip.
struct UnavailableReason {
  std::string text;
  bool advice = false;
};
std::optional<UnavailableReason> TsUnavailableReason(const MenuItem* item);

// The count of nested input attempts (0 outside a call).
int TsTtyNesting();
// The depth of the "?" listing (0 outside a call).
int TsTtyShowDepth();

// One input token for the item: sets the result code and gives the item
// where input continues.
MenuItem* TsTtyMenuItemInput(MenuItem* item, TtyToken& token, int& result);
// Chooses a child of a choice container by the token (result 1, 2 or 3).
MenuItem* TsTtyMenuItemChoose(MenuItem* container, TtyToken& token, int& result);
// The default text of the item, or none.
std::optional<std::string> TsTtyMenuItemDefault(MenuItem* item);
// The prompt text of the item, or none.
std::optional<std::string> TsTtyMenuItemPrompt(MenuItem* item);
// The alternatives offered for the item, or none.
std::optional<TextList> TsTtyMenuItemChoices(MenuItem* item);
// The "?" listing for the text typed before "?" (none: nothing typed).
void TsTtyMenuItemShow(MenuItem* item, const std::optional<std::string>& text);
// The "??" help for the text typed before "??" (none: nothing typed).
void TsTtyMenuItemHelp(MenuItem* item, const std::optional<std::string>& text);
// Writes the item's value to the journal as line-mode input through its
// module; nothing for a type without one.
void TsTtyMenuItemJournal(MenuItem* item);

// Help layout: five blanks, the text, a line break.
void TsItemHelpLine(std::string_view text);
// A heading: the text centred in a rule of 70 characters, then an empty line.
void TsItemHelpHeading(std::string_view text);
// The closing rule: an empty line and 70 dashes.
void TsItemHelpRule();

// Installs the modules of the item types this library serves (InputField,
// the choice items) with TsSetItemTypeModule, and the line-mode routines of
// the structural containers.
void TsInstallItemModules();

}  // namespace kestra
