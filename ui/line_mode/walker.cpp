// The line-mode walker: turns the token stream into a walk through the item tree.
#include "ui/line_mode/walker.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/items/selection_item.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/line_mode/command_files.hpp"
#include "ui/line_mode/line_mode.hpp"
#include "ui/line_mode/walker_internal.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/menu_item.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/session/tessel_frame.hpp"

namespace kestra {

namespace {

// The most times one ";" is walked again: a module that keeps answering
// "more" with a default would otherwise repeat without end.
constexpr int kMaxDefaultRepeats = 10000;
// Applies only to the windowed command line. The test is "greater than", so refusals 1 to 1000 in
// a row are tolerated and the 1001st ends the program. The message in refusedToken spells the
// number out, so change both together.
constexpr int kMaxConsecutiveErrors = 1000;
// Stored in an item's loop field by LOOP. A non-empty field is what makes the item a loop point,
// and walkOnce compares an item's default with it to see whether ";" would end the loop.
constexpr std::string_view kLoopMarker = "End";

// The back of the stack is the current item. The same item may stand in it more than once: INSERT
// pushes top again, and a failed activation pushes a loop point a second time.
struct WalkerState {
  MenuItem* top = nullptr;
  std::vector<MenuItem*> stack;
  int errors = 0;
};

// Built on first use and shared by the whole process, so there is one walk at a time.
WalkerState& walker() {
  static WalkerState state;
  return state;
}

bool isDialogType(const MenuItem* item) {
  return item != nullptr && (item->type == ITEM_DIALOGBOX || item->type == ITEM_ATTDIALOGBOX);
}

// Starts with the item itself, so a dialog is its own answer. With nested dialogs the innermost
// wins.
MenuItem* dialogOf(MenuItem* item) {
  for (; item != nullptr; item = item->parent) {
    if (isDialogType(item)) return item;
  }
  return nullptr;
}

// The stack must not be empty. The loop marker lives in the item, not in the frame, so it is
// cleared only when the frame beneath is a different item. That lets a duplicate frame be popped
// while the loop stays in effect.
void popFrame() {
  auto& stack = walker().stack;
  MenuItem* item = stack.back();
  stack.pop_back();
  if (TsIsLoopPoint(item) && (stack.empty() || stack.back() != item)) item->loop.clear();
}

void pushFrame(MenuItem* item) { walker().stack.push_back(item); }

// A Selection is represented by its first selectable child. Nothing happens for an item without a
// pick callback, so the earlier target is left as it was.
void updatePick() {
  MenuItem* item = TsCurrentItem();
  if (item != nullptr && item->type == ITEM_SELECTION) item = TsFirstSelectable(item);
  if (item == nullptr || item->cbkPck.empty()) return;
  const LineModeEnvironment& env = TsLineModeEnvironment();
  if (env.updatePickTarget) {
    env.updatePickTarget(item);
  } else {
    TsPickTargetFollow(item);
  }
}

void logNewlines(const MenuItem* item) {
  for (int k = 0; k < item->jnlNewline; ++k) TsLogAdd(LOG_LINE_BREAK, std::nullopt, item);
}

void logNewlinesAndReplace(const MenuItem* item) {
  logNewlines(item);
  if (item->jnlReplace.empty()) return;
  TsLogAdd(LOG_REPLACE_START, std::nullopt, item);
  for (const std::string& text : item->jnlReplace) TsLogAdd(TOKEN_TEXT, text, item);
}

// A failed lookup counts as 0, which TsWalkerAbort takes as "back to the loop point or the top". A
// positive n removes n - 1 frames, and a negative one unwinds the whole command.
int newTryCount() {
  int n = 0;
  if (TsAiGetInt("XS New Try", n) != 0) n = 0;
  return n;
}

void warn(std::string_view text) {
  TsOutAdd(text);
  TsOutFlush(OUT_WARNING);
}

void recursiveEntrance() {
  TsOutAdd("Recursive command entrance is not ");
  TsOutAdd("allowed. Command aborted.\n");
  TsOutFlush(OUT_ERROR);
  // The abort empties the token queue and unwinds to the top level. The flag set after it is what
  // stops TsWalk from repeating ";".
  TsWalkerAbort(-1);
  TsSetWalkerAborted(true);
}

// A refused token: in line mode the program ends; the windowed command line
// explains more with each consecutive error.
void refusedToken() {
  WalkerState& w = walker();
  // Counted before the tests below, so the first refusal is number 1. Accepted tokens put the
  // count back to 0 in walkOnce, as does TsWalkerAbort.
  ++w.errors;
  const LineModeEnvironment& env = TsLineModeEnvironment();
  // Without a windowed callback the program counts as plain line mode, where one refusal is enough
  // to end it.
  const bool windowed = env.windowed && env.windowed();
  // A parent process gives one command at a time and reads whether it was
  // done: a word refused is that command's failure, not the end of the
  // session. The command is dropped and the program waits at its top level.
  if (!windowed && TsParentLinkConfigured()) {
    TsOutAdd("Command refused.\n");
    TsOutFlush(OUT_ERROR);
    TsWalkerAbort(-1);
    TsSetWalkerAborted(true);
    TsCallbackFlags().lastStatus = 1;
    TsSetExitCode(1);
    return;
  }
  if (!windowed) {
    // The advice about a missing Exit belongs to input that ended without
    // one (TsEndOfInputBanner), not to a word refused.
    TsOutAdd("Input file error. Please correct command.");
    TsOutFlush(OUT_ERROR);
    TsOutAdd("\n\n");
    TsOutAdd(" ***************************************************\n");
    TsOutAdd(" *     INPUT FILE ERROR -- FORCED EXIT OF PROGRAM  *\n");
    TsOutAdd(" ***************************************************\n");
    TsOutFlush(OUT_ERROR);
    TsClearTokens();
    TsSetExitCode(1);
    TsLineForcedExit();
    return;
  }
  if (w.errors > kMaxConsecutiveErrors) {
    TsOutAdd("More than 1000 consecutive errors. Aborts execution.");
    TsOutFlush(OUT_ERROR);
    TsOutAdd("\n\n");
    TsOutAdd(" ***************************************************\n");
    TsOutAdd(" *     TO MANY ERRORS  --  FORCED EXIT OF PROGRAM  *\n");
    TsOutAdd(" ***************************************************\n");
    TsOutFlush(OUT_ERROR);
    TsClearTokens();
    TsSetExitCode(1);
    TsLineForcedExit();
    return;
  }
  // The first refusal gets no hint, the second names the help words, and from the third on ".." is
  // offered as well.
  if (w.errors >= 2) {
    std::string hint = "You may use   or ?? or HELP to get more help";
    hint[12] = '?';
    if (w.errors >= 3) hint += ", or .. to abort the command";
    TsOutAdd(hint + ".\n");
    TsOutFlush(OUT_INFORMATION);
  }
  // The words queued behind the refused one were meant for an item that was not reached, so they
  // are dropped. The stack stays, and the user can answer the same item again.
  TsClearTokens();
}

// ".." ends every loop on the path (each journaled with its END) and the
// command.
void abortCommand(MenuItem* current, MenuItem* input, TtyToken token) {
  int result = 0;
  // Input works on a copy because the item may change the token. A kind that is still TOKEN_ABORT
  // afterwards means the item did not use it up, and the enclosing Selection is then offered a
  // fresh copy.
  TtyToken seen = token;
  TsTtyMenuItemInput(input, seen, result);
  if (seen.kind == TOKEN_ABORT) {
    if (MenuItem* selection = TsEnclosingSelection(input->parent)) {
      TtyToken again = token;
      TsTtyMenuItemInput(selection, again, result);
    }
  }
  // Walked from the innermost frame outwards, so inner loops get their END before outer ones. An
  // item with two frames gets a single END, since its marker is already cleared at the second
  // visit.
  const std::vector<MenuItem*> path = walker().stack;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    MenuItem* item = *it;
    if (!TsIsLoopPoint(item)) continue;
    if (item != current) TsLogDrop(0);
    TsLogAdd(TOKEN_LOOP_END, "END", item);
    TsJnlWrite(false, true);
    item->loop.clear();
  }
  TsLogDrop(-2);
  TsWalkerPop(-1);
  updatePick();
}

// The command needs nothing more: back to the loop point or the top level,
// and its journal line.
void completeCommand(const MenuItem* last) {
  // TsWalkerPop(0) removes at least one frame before it looks for a loop point. A caller whose
  // current frame is the loop point itself must push another frame first, or the loop ends here.
  TsWalkerPop(0);
  TsJnlWrite(last != nullptr && last->noLog != 0, true);
  updatePick();
}

// Steps 7 to 10 of a walk after the item input gave S with the result.
// Returns true when the walk may go on repeating ";".
bool advanceWalk(MenuItem* current, MenuItem* reached, int result) {
  const int type = reached->type;
  // Kinds that only lead to something else. When they are reached without completing, the walk
  // moves on to the next item, while other kinds become current and wait for a token.
  const bool leadsOn = ((type == ITEM_RADIOBUTTON || type == ITEM_OPTIONBUTTON || type == ITEM_DIALOGBOX) &&
                        reached->select == 0) ||
                       (type == ITEM_LABEL && reached->select == 0 && reached->line == 1) ||
                       type == ITEM_PUSHBUTTON || type == ITEM_MENUBUTTON;
  // On failure TsWalkerActivate has already unwound the stack and set the aborted flag, so
  // returning is enough. The same holds for its other calls below.
  if (TsWalkerActivate(reached) != 0) return false;
  // Inside parentheses a Selection takes one operation after another.
  if (type == ITEM_SELECTION && reached == current && TsSelectionInside(reached) != 0) return true;
  if (result != TTY_COMPLETE) {
    if (!leadsOn) {
      // The item still needs input of its own, so it becomes the current item and the next token
      // goes to it.
      logNewlines(reached);
      pushFrame(reached);
      updatePick();
      return true;
    }
    logNewlinesAndReplace(reached);
    if (reached != current &&
        (dialogOf(current) == nullptr || (type == ITEM_PUSHBUTTON && reached->line == 1))) {
      pushFrame(reached);
    }
  }
  MenuItem* next = TsNextItem(reached);
  MenuItem* last = reached;
  MenuItem* ask = nullptr;
  // A button that comes next is pressed without a token of its own. If it has a selectable child
  // the walk goes on there, otherwise the command is complete.
  if (next != nullptr && next->type == ITEM_PUSHBUTTON) {
    logNewlinesAndReplace(next);
    if (TsWalkerActivate(next) != 0) return false;
    last = next;
    ask = TsFirstSelectable(next);
    if (ask == nullptr) {
      // Pushed only to be popped again by completeCommand. With the stack top, D and D a loop
      // point, the pop takes the button and stops at D. Without this frame it would take D and end
      // the loop.
      pushFrame(next);
      completeCommand(last);
      return false;
    }
  } else if (next != nullptr && next->type == ITEM_SELECTION &&
             (TsIsAncestor(current, next) != 0 || TsIsAncestor(reached, next) != 0 || next == reached)) {
    // For a Selection this call applies the operation just filled in, through TsSelectionApply.
    if (TsWalkerActivate(next) != 0) return false;
    if (TsSelectionInside(next) != 0) {
      // Inside parentheses the Selection takes the next operation.
      TsJnlWrite(false, false);
      ask = next;
    } else {
      // The Selection is finished, so the walk moves past it. It gets a frame only if it is not
      // already the current one, and a button that follows is pressed as above.
      last = next;
      if (next != current) pushFrame(next);
      next = TsNextItem(next);
      if (next != nullptr && next->type == ITEM_PUSHBUTTON) {
        if (TsWalkerActivate(next) != 0) return false;
        last = next;
        ask = TsFirstSelectable(next);
      } else {
        ask = next;
      }
    }
  } else {
    ask = next;
  }
  // Nothing is left to ask. The false result also stops ";" from being walked into the next
  // command.
  if (ask == nullptr) {
    completeCommand(last);
    return false;
  }
  // The dialog that the next item is or opens. A button must be activated before its child is
  // looked up; other kinds are only looked into.
  MenuItem* inner = nullptr;
  if (isDialogType(ask)) {
    inner = ask;
  } else if (ask->type == ITEM_PUSHBUTTON) {
    if (TsWalkerActivate(ask) != 0) return false;
    inner = TsFirstSelectable(ask);
  } else {
    inner = TsFirstSelectable(ask);
  }
  if (isDialogType(inner)) {
    // A DialogBox may be on the path once only. An ITEM_ATTDIALOGBOX is not held to this and may
    // be entered again.
    if (inner->type == ITEM_DIALOGBOX && walkerOnStack(inner)) {
      recursiveEntrance();
      return false;
    }
    if (TsActivate(1, inner) != 0) {
      TsWalkerAbort(newTryCount());
      TsSetWalkerAborted(true);
      return false;
    }
    ask = inner;
    // With select 0 the dialog is only a container: it takes a frame, and its first item is asked
    // instead. Otherwise the dialog itself takes the next token.
    if (inner->select == 0) {
      logNewlinesAndReplace(inner);
      pushFrame(inner);
      ask = TsNextItem(inner);
    }
  }
  // A second test is needed because the dialog just entered may have nothing to ask.
  if (ask == nullptr) {
    completeCommand(last);
    return false;
  }
  logNewlines(ask);
  pushFrame(ask);
  updatePick();
  return true;
}

// One pass of a token; repeat is set when ";" is to be walked again.
void walkOnce(TtyToken& token, bool& repeat) {
  WalkerState& w = walker();
  // Cleared on each pass, so TsWalk sees only a failure of the pass just made.
  TsSetWalkerAborted(false);
  repeat = false;
  MenuItem* current = TsCurrentItem();
  if (current == nullptr) return;
  MenuItem* input = walkerInputItem(current);
  const bool defaults = token.kind == TOKEN_DEFAULTS;
  if (defaults) {
    // An item without a default ignores ";": no error is counted and there is no repeat.
    if (!TsTtyMenuItemDefault(input)) return;
    // Set in advance. A refusal, a TTY_SELF answer that leads to no finished loop, or an
    // advanceWalk that returns false takes it back.
    repeat = true;
  }
  // The text a listing or a help request is narrowed by, none without one.
  const auto text = [&token] {
    return token.value.empty() ? std::nullopt : std::optional<std::string>(token.value);
  };
  switch (token.kind) {
    case TOKEN_ABORT:
      abortCommand(current, input, token);
      repeat = false;
      return;
    case TOKEN_BACK: {
      int result = 0;
      TtyToken seen = token;
      TsTtyMenuItemInput(input, seen, result);
      if (result != TTY_MORE && seen.kind == TOKEN_BACK) {
        if (MenuItem* selection = TsEnclosingSelection(input->parent)) {
          seen = token;
          TsTtyMenuItemInput(selection, seen, result);
        }
      }
      // TTY_MORE means the item or its Selection went back a step within itself, so the path
      // stays. Otherwise the command is dropped as far as the loop point or the top.
      if (result == TTY_MORE) return;
      TsWalkerAbort(0);
      return;
    }
    case TOKEN_LIST:
      TsTtyMenuItemShow(input, text());
      return;
    case TOKEN_HELP:
      TsTtyMenuItemHelp(input, text());
      return;
    case TOKEN_SHOW_INPUT:
      TsLogShow();
      return;
    case TOKEN_INSERT:
      w.errors = 0;
      // A second top frame starts a new command above the unfinished one. From top, D, F the stack
      // becomes top, D, F, top. When the inserted command completes, TsWalkerPop stops after
      // removing that upper top, and F is current again.
      pushFrame(w.top);
      TsLogAdd(TOKEN_INSERT, "#", nullptr);
      updatePick();
      return;
    case TOKEN_COMMENT:
    case TOKEN_PROGRAM:
      w.errors = 0;
      // Lines starting with "%%" are accepted but not logged.
      if (token.raw.compare(0, 2, "%%") == 0) return;
      TsLogAdd(token.kind, token.raw, nullptr);
      // With one frame no command is under way, so the line is written at once. Otherwise it stays
      // in the log with the command it was typed in.
      if (w.stack.size() == 1) TsJnlWrite(false, true);
      return;
    case TOKEN_SHOW_FILES:
      TsCommandFileShow();
      return;
    case TOKEN_COMMAND_FILE: {
      const int result = TsCommandFile();
      // Cleared whatever the result, because while the flag is set TsSelectable also accepts
      // obsolete items.
      TsSetReadingCommandFile(false);
      if (result == TTY_REJECTED) TsSetWalkerAborted(true);
      return;
    }
    case TOKEN_CLOSE_FILE:
      TsCommandFileClose();
      return;
    case TOKEN_LOOP:
      w.errors = 0;
      // The refusals below leave the stack and the log as they are; they only warn and set the
      // aborted flag.
      if (current == w.top) {
        warn("It is not possible to start a LOOP at the top command level\n");
        TsSetWalkerAborted(true);
      } else if (TsIsLoopPoint(current)) {
        warn("Repeated use of LOOP ignored\n");
        TsSetWalkerAborted(true);
      } else if (current->type == ITEM_SELECTION || TsInSelection(current) != 0) {
        warn("LOOP cannot be used inside a selection.\n");
        TsSetWalkerAborted(true);
      } else {
        current->loop = std::string(kLoopMarker);
        TsLogAdd(TOKEN_LOOP, "LOOP", current);
      }
      return;
    case TOKEN_LOOP_END:
      w.errors = 0;
      if (TsIsLoopPoint(current)) {
        // END is logged and written before the marker goes. The marker must go before the pop,
        // since TsWalkerPop(0) would otherwise stop at a second frame of this same item. An
        // enclosing loop point, if there is one, becomes current.
        TsLogAdd(TOKEN_LOOP_END, "END", current);
        TsJnlWrite(false, true);
        TsLogDrop(0);
        current->loop.clear();
        TsWalkerPop(0);
        updatePick();
      } else {
        std::string message = "No loop is in effect";
        if (!TsItemLabel(current).empty()) message += " at: " + TsItemLabel(current);
        warn(message + "\n");
        TsSetWalkerAborted(true);
      }
      return;
    default:
      break;
  }
  // Starts as a refusal, so an input call that leaves the result unset is treated as one.
  int result = TTY_REJECTED;
  MenuItem* reached = TsTtyMenuItemInput(input, token, result);
  if (result == TTY_REJECTED || reached == nullptr) {
    repeat = false;
    TsSetWalkerAborted(true);
    // A dialog that refuses a token given to itself answers with itself:
    // that is a refused token, not an entrance.
    if (reached != nullptr && reached != input && reached->type == ITEM_DIALOGBOX && walkerOnStack(reached)) {
      recursiveEntrance();
      return;
    }
    refusedToken();
    return;
  }
  w.errors = 0;
  if (result == TTY_SELF) {
    TsLogDrop(0);
    MenuItem* now = TsWalkerPop(0);
    updatePick();
    if (defaults) {
      // After stepping out, ";" goes on only if the item now current is a loop point whose default
      // is the loop marker, compared without regard to case. The next pass then ends that loop
      // too.
      const std::optional<std::string> nowDefault = TsTtyMenuItemDefault(walkerInputItem(now));
      repeat = TsIsLoopPoint(now) && nowDefault && SkEqualNoCase(*nowDefault, now->loop) != 0;
    }
    return;
  }
  // Logged before advanceWalk, which may add line breaks and replacement texts of its own and
  // write the journal line.
  TsLogAdd(token.kind, token.raw, input);
  // The item stays current and wants another token. For ";" the repeat flag is still set here,
  // which is the case kMaxDefaultRepeats bounds.
  if (result == TTY_MORE) return;
  if (!advanceWalk(current, reached, result)) repeat = false;
}

}  // namespace

// A main window passes its input on: to the first selectable menu bar, else to its first
// selectable child, and to itself only when it has neither. Other items, and null, come back
// unchanged.
MenuItem* walkerInputItem(MenuItem* item) {
  if (item == nullptr || item->type != ITEM_MAINWINDOW) return item;
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (child->type == ITEM_MENUBAR && TsSelectable(child) != 0) return child;
  }
  MenuItem* first = TsFirstSelectable(item);
  return first != nullptr ? first : item;
}

bool walkerOnStack(const MenuItem* item) {
  const auto& stack = walker().stack;
  return item != nullptr && std::find(stack.begin(), stack.end(), item) != stack.end();
}

// The counter is raised before it is compared, so one ";" is walked at most 10000 times, the first
// pass included.
void TsWalk(TtyToken token) {
  bool repeat = false;
  int passes = 0;
  do {
    walkOnce(token, repeat);
  } while (repeat && !TsWalkerAborted() && ++passes < kMaxDefaultRepeats);
}

void TsWalkerReset(MenuItem* item) {
  WalkerState& w = walker();
  // The markers live in the items and would outlast the stack, so they are cleared while the
  // frames can still be reached. The old items must therefore still exist.
  for (MenuItem* frame : w.stack) frame->loop.clear();
  w.stack.clear();
  w.top = item;
  if (item != nullptr) w.stack.push_back(item);
}

// Negative n unwinds through the nearest top frame, 0 stops earlier if a loop point comes up, and
// positive n removes n - 1 frames, so 1 removes none and 3 removes two. Returns the item that is
// then current.
MenuItem* TsWalkerPop(int n) {
  WalkerState& w = walker();
  auto& stack = w.stack;
  if (n < 0) {
    while (!stack.empty()) {
      MenuItem* popped = stack.back();
      popFrame();
      if (popped == w.top) break;
    }
  } else if (n == 0) {
    while (!stack.empty()) {
      MenuItem* popped = stack.back();
      popFrame();
      if (popped == w.top) break;
      // Looked at only after a pop, so a loop point that is current at the start does not stop the
      // unwinding by itself.
      if (!stack.empty() && TsIsLoopPoint(stack.back())) break;
    }
  } else {
    for (int k = 1; k < n && !stack.empty(); ++k) popFrame();
  }
  // Removing the lowest top frame would leave no current item, so it is put back. Once a top is
  // set, the stack does not stay empty.
  if (stack.empty() && w.top != nullptr) stack.push_back(w.top);
  return stack.empty() ? nullptr : stack.back();
}

// Does not set the aborted flag. Callers that must also stop a repeated ";" set it themselves, and
// they do so after this call.
void TsWalkerAbort(int n) {
  TsClearTokens();
  TsWalkerPop(n);
  TsLogDrop(n);
  walker().errors = 0;
  updatePick();
}

int TsWalkerActivate(MenuItem* item) {
  const int status = item->type == ITEM_SELECTION ? TsSelectionApply(item) : TsActivate(1, item);
  if (status != 0) {
    const int n = newTryCount();
    // With n 0 and D a loop point, D is pushed twice. The pop in TsWalkerAbort then takes one D,
    // popFrame keeps the marker because D is still beneath, and the walk stays in the loop.
    MenuItem* current = TsCurrentItem();
    // Abort back to the loop point, which stays current.
    if (n == 0 && TsIsLoopPoint(current)) pushFrame(current);
    TsWalkerAbort(n);
    TsSetWalkerAborted(true);
  }
  return status;
}

MenuItem* TsCurrentItem() {
  const auto& stack = walker().stack;
  return stack.empty() ? nullptr : stack.back();
}

MenuItem* TsWalkerTopLevel() { return walker().top; }

// A reference to the live stack: a push or pop while iterating invalidates the iterators, so take
// a copy where that can happen.
const std::vector<MenuItem*>& TsWalkerStack() { return walker().stack; }

// Tests only the nearest enclosing dialog. An outer one on the path does not count.
int TsActiveInLineMode(MenuItem* item) {
  MenuItem* dialog = TsEnclosingDialog(item);
  return dialog != nullptr && walkerOnStack(dialog) ? 1 : 0;
}

int TsWalkerErrorCount() { return walker().errors; }

bool TsIsLoopPoint(const MenuItem* item) { return item != nullptr && !item->loop.empty(); }

// ---- Item rules ---------------------------------------------------------------------------------

int TsSelectable(const MenuItem* item) {
  if (item == nullptr || item->type == ITEM_SEPARATOR || item->type == ITEM_FINALBUTTONS) return 0;
  if (item->obsolete != 0 && !TsReadingCommandFile()) return 0;
  if (TsIfStateOk(item) == 0 || TsIfAppStateOk(item) == 0 || TsIfFlagOk(item) == 0) return 0;
  // An item that asks for validation is selectable only in state -1.
  if (item->validate != 0 && item->validationState != -1) return 0;
  const MenuItem* parent = item->parent;
  // Labels, buttons and pulldowns can be chosen by name only under a parent that works as a menu.
  const bool menuParent =
      parent != nullptr && (parent->select == 1 || parent->type == ITEM_FIXEDMENU ||
                            parent->type == ITEM_MENUBAR || parent->type == ITEM_PULLDOWN);
  auto* mutableItem = const_cast<MenuItem*>(item);
  switch (item->type) {
    case ITEM_DIALOGBOX:
      return item->graphics == 0 ? 1 : 0;
    case ITEM_LABEL:
      if (item->line == 0) return 0;
      return item->select != 0 || menuParent ? 1 : 0;
    case ITEM_PUSHBUTTON:
      if (TsEnclosingDialog(mutableItem) != nullptr) {
        const std::string label = TsNormaliseLabel(true, TsItemLabel(item));
        // These are not offered as words inside a dialog. TsNextItem finds the accepting button
        // itself once the fields are done, without asking TsSelectable.
        if (label == "OK" || label == "APPLY") return 0;
        if (item->graphics != 0 && item->line != 1) return 0;
        return menuParent ? 1 : 0;
      }
      [[fallthrough]];
    case ITEM_MENUBUTTON:
    case ITEM_PULLDOWN:
      if (item->graphics != 0) return 0;
      return menuParent ? 1 : 0;
    default:
      return 1;
  }
}

MenuItem* TsFirstSelectable(const MenuItem* item) {
  if (item == nullptr) return nullptr;
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (TsSelectable(child) != 0) return child;
  }
  return nullptr;
}

std::vector<std::string> TsChildLabels(const MenuItem* item, const std::optional<std::string>& pattern) {
  std::vector<std::string> labels;
  if (item == nullptr) return labels;
  const bool inDialog = TsEnclosingDialog(const_cast<MenuItem*>(item)) != nullptr;
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (TsSelectable(child) == 0) continue;
    if ((child->type == ITEM_RADIOBUTTON || child->type == ITEM_OPTIONBUTTON) &&
        TsItemTransparent(child) != 0)
      continue;
    const MenuItem* named = child;
    if (!inDialog && (child->type == ITEM_PUSHBUTTON || child->type == ITEM_MENUBUTTON) &&
        child->firstChild != nullptr) {
      // Outside dialogs a button with a child is listed under the first child's label instead of
      // its own.
      named = child->firstChild;
    }
    std::string label = TsNormaliseLabel(true, TsItemLabel(named));
    if (pattern && !pattern->empty()) {
      // A pattern with wildcards must match as such, and a plain one counts as an abbreviation of
      // the label.
      const bool match = SkHasWildcard(*pattern) != 0 ? SkWildMatch(*pattern, label, 0) != 0
                                                      : SkAbbrevMatch(label, *pattern) != 0;
      if (!match) continue;
    }
    labels.push_back(std::move(label));
  }
  // A menu bar keeps its tree order; other lists are sorted.
  if (item->type != ITEM_MENUBAR) SkSortNatural(labels);
  return labels;
}

namespace {

// The item and every item between it and the dialog are active: the buttons
// of a FinalButtons take its conditions (IfAppState) from it.
bool activeInDialog(const MenuItem* item, const MenuItem* dialog) {
  // Tests the item itself but not the dialog.
  for (const MenuItem* node = item; node != nullptr && node != dialog; node = node->parent) {
    if (TsMenuItemActive(node) == 0) return false;
  }
  return true;
}

// The first item under the dialog, in tree order and not inside a dialog
// of its own or on a page not chosen, that passes the test. The pages of
// one option menu share the dialog's buttons' action texts up to the page's
// own, so a button of a page not chosen would otherwise accept the wrong page.
template <typename Test>
MenuItem* firstInDialog(const MenuItem* parent, const Test& test) {
  // An OptionButton or RadioButton that is not its menu's current choice:
  // its page is not part of the dialog as the user fills it in. The
  // children share their parent's choice, read once for them all.
  bool choiceRead = false;
  const MenuItem* choice = nullptr;
  for (MenuItem* c = parent->firstChild; c != nullptr; c = c->next) {
    if (c->type == ITEM_OPTIONBUTTON || c->type == ITEM_RADIOBUTTON) {
      if (!choiceRead) {
        choice = TsItemChoice(parent);
        choiceRead = true;
      }
      if (choice != c) continue;
    }
    // Tested before its children are searched, so a parent wins over what it contains. A nested
    // dialog can itself pass the test but is not entered.
    if (test(c)) return c;
    if (isDialogType(c)) continue;
    if (MenuItem* found = firstInDialog(c, test)) return found;
  }
  return nullptr;
}

}  // namespace

// Outside a dialog this is just the first selectable child. Inside one the order is: the item's
// children, later siblings of it and of its ancestors, then the buttons that open a further
// dialog, return, or accept. Null means that the command needs nothing more.
MenuItem* TsNextItem(MenuItem* item) {
  if (item == nullptr) return nullptr;
  MenuItem* dialog = dialogOf(item);
  if (dialog == nullptr) return TsFirstSelectable(item);
  const int type = item->type;
  if (item->select == 1 && (isDialogType(item) || type == ITEM_OPTIONBUTTON || type == ITEM_RADIOBUTTON))
    return item;
  // A Selection is not entered again from here, since that would lead back to its first operation
  // instead of past it.
  if (type != ITEM_SELECTION) {
    if (MenuItem* child = TsFirstSelectable(item)) return child;
  }
  for (MenuItem* node = item; node != dialog && node->parent != nullptr; node = node->parent) {
    const MenuItem* parent = node->parent;
    // Children of such a parent exclude one another, so the siblings of the chosen one are skipped
    // and the climb goes on.
    const bool alternatives =
        parent->type == ITEM_OPTIONMENU || parent->type == ITEM_RADIOBOX || parent->select == 1;
    if (!alternatives) {
      for (MenuItem* sibling = node->next; sibling != nullptr; sibling = sibling->next) {
        if (TsSelectable(sibling) != 0) return sibling;
      }
    }
    // When the items of an operation are used up, control returns to the Selection, which
    // advanceWalk then applies.
    if (node->parent->type == ITEM_SELECTION) return node->parent;
  }
  if (MenuItem* opener = firstInDialog(dialog, [](MenuItem* c) {
        return c->type == ITEM_PUSHBUTTON && c->line == 0 && isDialogType(c->firstChild) &&
               TsMenuItemActive(c->firstChild) != 0;
      })) {
    return opener;
  }
  if (MenuItem* ret = firstInDialog(dialog, [item, dialog](MenuItem* c) {
        return c->type == ITEM_PUSHBUTTON && TsItemReturn(c) == 1 && TsInSelection(c) == 0 && c != item &&
               activeInDialog(c, dialog);
      })) {
    return ret;
  }
  MenuItem* best = nullptr;
  std::size_t bestLength = 0;
  // The test answers false each time, so the search visits all candidates and keeps the one with
  // the shortest accept text. On a tie the first stays: lengths 12, 8, 8 give the second button.
  firstInDialog(dialog, [&](MenuItem* c) {
    if (c->type == ITEM_PUSHBUTTON && !c->cbkAcc.empty() && c->line == 0 && c->graphics == 0 &&
        TsInSelection(c) == 0 && activeInDialog(c, dialog)) {
      const std::size_t length = TsCbkActionTxt(c, CBK_ACC).size();
      if (best == nullptr || length < bestLength) {
        best = c;
        bestLength = length;
      }
    }
    return false;
  });
  // If the best button is the item just handled, null ends the command instead of pressing it
  // again.
  return best != item ? best : nullptr;
}

std::vector<std::string> TsLineAlternatives(int& defaultIndex) {
  defaultIndex = -1;
  MenuItem* current = TsCurrentItem();
  MenuItem* item = walkerInputItem(current);
  std::vector<std::string> texts;
  if (item == nullptr) return texts;
  texts = TsTtyMenuItemChoices(item).value_or(TextList{});
  // The loop is looked up on the current item, but the type on the item that takes the input; for
  // a main window these differ.
  if (TsIsLoopPoint(current)) {
    if (item->type != ITEM_MLISTBOX) texts.emplace_back("END");
  } else if (item->type != ITEM_MENUBAR && TsInSelection(item) == 0 && item->type != ITEM_MLISTBOX) {
    texts.emplace_back("LOOP");
  }
  // Texts with a space are quoted so that each reads as one word. The default is quoted the same
  // way below, or the search would not find it.
  for (std::string& text : texts) {
    if (text.find(' ') != std::string::npos) text = SkQuote(text, '\'').value_or(text);
  }
  std::optional<std::string> defaultText = TsTtyMenuItemDefault(item);
  if (!defaultText) return texts;
  if (defaultText->find(' ') != std::string::npos) defaultText = SkQuote(*defaultText, '\'');
  const auto found = std::find(texts.begin(), texts.end(), *defaultText);
  if (found != texts.end()) {
    defaultIndex = static_cast<int>(found - texts.begin());
  } else {
    // A default that is not among the choices is put in front, so its index is 0.
    texts.insert(texts.begin(), *defaultText);
    defaultIndex = 0;
  }
  return texts;
}

// Drops the stack, the top and the error count without touching the items, so loop markers stay
// set. TsWalkerReset must supply a top before tokens have an effect again.
void TsWalkerStateReset() {
  walker() = WalkerState{};
  TsSetWalkerAborted(false);
}

}  // namespace kestra
