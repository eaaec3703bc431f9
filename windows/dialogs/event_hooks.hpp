// The list of open dialog boxes and the registry of control event hooks.
//
// Every control reports its events (clicks, selections, keys, focus changes)
// to a handler of its item through one registry: a record per (window, item,
// event kind), the window being the item's dialog's frame when the hook was
// set. The controls' Qt signals fire the hooks by item and kind; at most one
// handler runs per event.
#pragma once

#include <QWidget>
#include <vector>

#include "ui/menu/menu_item.hpp"

namespace kestra {

enum WiEventKind : int {
  WI_CLICK = 1,
  WI_DOUBLECLICK = 2,
  WI_HELPKEY = 3,
  WI_RETURNKEY = 4,
  WI_CHANGE = 5,
  WI_SELECT = 6,
  WI_FOCUSIN = 7,
  WI_FOCUSOUT = 8,
  WI_OWNERDRAW = 9,
};

using WiHookHandler = void (*)(MenuItem* item);

// add: appends the dialog item when it is not in the list yet; otherwise
// unlinks it. An item appears at most once.
void WiOpenDialogSet(MenuItem* dialog, bool add);
// The open dialogs in the order they were opened.
const std::vector<MenuItem*>& WiOpenDialogs();
// The open dialog whose frame is the window, or nullptr.
MenuItem* WiDialogOfWindow(const QWidget* window);

// The hook's window is the frame of the dialog item at the time of the call
// (nullptr outside dialogs: the main window's hooks); a null handler removes
// the record. Registering again replaces the handler.
void WiSetHook(MenuItem* dialogItem, MenuItem* item, int kind, WiHookHandler handler);
// Fires the hook of the item and kind registered for the item's dialog's
// frame: 0 when none matched, else the result flag (1 unless the handler
// cleared it with WiHookResult(0)).
int WiFireHook(MenuItem* item, int kind);
// The kind of the hook that fired last, and the result flag the handler may
// clear to let the control's own processing go on.
int WiLastHookKind();
void WiHookResult(int result);
// The number of hook records (for the tests).
int WiHookCount();

// Forgets every open dialog and hook (tests; the program keeps them).
void WiEventHooksReset();

}  // namespace kestra
