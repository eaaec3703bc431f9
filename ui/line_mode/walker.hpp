// The line-mode walker: turns the token stream into a walk through the item
// tree. One item is current at a time (the top of the item stack); a token
// chooses a child, gives the current item its value or is a special command
// (LOOP, END, "#", "?", ...). After each accepted token the walker finds the
// next item to ask, activates the dialogs and buttons on the way and logs the
// accepted tokens for the journal; when nothing more is needed the command is
// complete, its journal line is written and the walk returns to the top
// level or to the item where a LOOP was started.
//
// The main-window item, which has no line-mode input of its own, answers
// through its first selectable child (the active menu bar): its prompt,
// default, alternatives and input are the menu bar's.
#pragma once

#include <vector>

#include "ui/items/item_input.hpp"
#include "ui/line_mode/walker_abort.hpp"
#include "ui/menu/menu_item.hpp"

namespace kestra {

// Processes one token.
void TsWalk(TtyToken token);
// Makes the item the top level: the stack emptied (loop markers cleared) and
// the item pushed.
void TsWalkerReset(MenuItem* item);
// n < 0: pop down to and including the top level; 0: pop until the top level
// has been popped or the new current item is a loop point; n > 0: pop n - 1
// frames. An empty stack gets the top level again. Returns the current item.
MenuItem* TsWalkerPop(int n);
// Discards the token queue, TsWalkerPop(n), drops the log (TsLogDrop(n)),
// clears the error count and updates the pick target.
void TsWalkerAbort(int n);
// Activates a dialog, button or menu item reached by a command (a Selection
// applies its pending action); a non-zero status aborts the command back to
// the loop point or the top level, or takes back the "XS New Try" count of
// steps, and sets the abort flag. Returns the status.
int TsWalkerActivate(MenuItem* item);
MenuItem* TsCurrentItem();
MenuItem* TsWalkerTopLevel();
// The items of the stack, bottom (top level) first.
const std::vector<MenuItem*>& TsWalkerStack();
// 1 when the item's dialog box is on the stack.
int TsActiveInLineMode(MenuItem* item);
// The consecutive-error count.
int TsWalkerErrorCount();
// True when the item is a loop point (LOOP in effect there).
bool TsIsLoopPoint(const MenuItem* item);

// Whether line mode may offer the item.
int TsSelectable(const MenuItem* item);
// The first selectable child, nullptr when none.
MenuItem* TsFirstSelectable(const MenuItem* item);
// The normalised labels of the selectable children matching the pattern
// (wildcards "*" and "&", else abbreviation; none: all); a MenuBar's in tree
// order, others sorted naturally.
std::vector<std::string> TsChildLabels(const MenuItem* item, const std::optional<std::string>& pattern);
// The item to ask after the item has its value; nullptr: nothing more.
MenuItem* TsNextItem(MenuItem* item);
// The alternatives of the current item, with "END" or "LOOP" where they
// apply, texts with a blank quoted; defaultIndex: the default's index (the
// default put first when not among them), -1 without a default.
std::vector<std::string> TsLineAlternatives(int& defaultIndex);

// Start state: no top level, empty stack, flags clear.
void TsWalkerStateReset();

}  // namespace kestra
