// Journaling of the actions accepted in the windowed interface: an action is
// written to the journal as the line-mode command that would have done the
// same, built by walking the menu path down to the action's item and the
// items of its dialog in the order the line mode asks for them, and recording
// one journal entry per word, value and structure mark (the journal renders
// the entries into the command line, ui/journal/journal_file.hpp).
//
// The walk asks the line-mode walker two questions: which item it asks for
// next after an item (TsNextItem) and whether it offers an item at all
// (TsSelectable). The walker lives in a library above this one, so both come
// in through DialogLogServices, which the program installs at start-up.
#pragma once

#include <functional>
#include <string_view>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// The most items one command's dialog logging remembers. A walk that reaches
// more is not journaled: without the remembered items a repeated visit could
// not be told from a new one.
inline constexpr int LOGGED_ITEMS_LIMIT = 400;

struct DialogLogServices {
  // The walker's next item after the given one (TsNextItem); nullptr when the
  // command needs nothing more. Empty: nothing more, so a dialog's logging
  // ends with the item it starts at.
  std::function<MenuItem*(MenuItem* item)> nextItem;
  // The line mode offers the item (TsSelectable). Empty: the item modules'
  // own rule (TsTtyEnterable).
  std::function<bool(const MenuItem* item)> offered;
};
void TsInstallDialogLog(DialogLogServices services);
// Start state: no services, empty logged-items list. For tests.
void TsDialogLogReset();

// A word entry (kind 5) with the text in line-mode form (trimmed, upper
// case, inner blanks "-"); for an item with JnlReplace then a replacement
// mark (kind 24) and a value entry (kind 3) per JnlReplace text.
void TsLogWord(std::string_view text, const MenuItem* item);
// The word of the item from its label. An item without a label whose first
// child is a DialogBox takes a copy of the dialog's label as its own; an item
// that opens a dialog (a jump target, a first child that is a DialogBox or
// AttDialogBox) loses trailing dots ("New..." gives NEW).
void TsLogLabel(MenuItem* item);
// The words of the menu path down to the item: the command start "#" (kind
// 10) for the menu bar, then each label on the way. A MenuButton or
// PushButton without children writes the journal at once with writeNow.
void TsLogPath(MenuItem* item, bool writeNow);
// The way to a dialog and its items up to stop (nullptr: all of them): the
// path and items of an enclosing dialog first, or the menu path of the
// dialog's parent; then the logged-items list is cleared and TsLogItem runs.
void TsLogDialogPath(MenuItem* dialog, MenuItem* stop);
// Records the items of a dialog from the item on, in the line mode's order,
// up to stop (nullptr: to the end of the walk).
void TsLogItem(MenuItem* item, MenuItem* stop);
// Journals an action accepted or updated in the windowed interface; with
// writeNow the journal is written when the command is recorded. Nothing for
// an item with Graphics or NoLog, or inside a dialog with NoLog.
void TsLogAction(MenuItem* item, bool writeNow);

// The items logged in the current command (for the tests).
int TsLoggedItemCount();

}  // namespace kestra
