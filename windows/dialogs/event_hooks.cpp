// The list of open dialog boxes and the one registry through which controls
// report their events to their items' handlers.
#include "windows/dialogs/event_hooks.hpp"

#include <algorithm>

#include "ui/menu/item_activity.hpp"

namespace kestra {

namespace {

// Keeps two pieces of state, the open dialogs and the hook records, in one function-local static
// that the functions reach through hooks(). WiSetHook stores a handler under window, item and
// kind; WiFireHook looks up the same three and runs the handler it finds. Both take the window
// from the dialog's control at the time of the call, so a dialog needs its frame before its hooks
// are set: a record made earlier holds a null window and no longer matches once the frame exists.
struct HookRecord {
  const QWidget* window;
  MenuItem* item;
  int kind;
  WiHookHandler handler;
};

struct HookState {
  std::vector<MenuItem*> openDialogs;
  std::vector<HookRecord> hooks;
  int lastKind = 0;
  int result = 0;
};

HookState& hooks() {
  static HookState state;
  return state;
}

const QWidget* hookWindowOf(MenuItem* item) {
  MenuItem* dialog = item == nullptr ? nullptr : TsEnclosingDialog(item);
  return dialog == nullptr ? nullptr : static_cast<const QWidget*>(dialog->control);
}

}  // namespace

// Adding a dialog already listed and removing one not listed both change nothing, so callers need
// not ask first, and a repeated open keeps the dialog's first place in the order.
void WiOpenDialogSet(MenuItem* dialog, bool add) {
  std::vector<MenuItem*>& list = hooks().openDialogs;
  const auto found = std::find(list.begin(), list.end(), dialog);
  if (add && found == list.end()) list.push_back(dialog);
  if (!add && found != list.end()) list.erase(found);
}

const std::vector<MenuItem*>& WiOpenDialogs() { return hooks().openDialogs; }

MenuItem* WiDialogOfWindow(const QWidget* window) {
  for (MenuItem* dialog : hooks().openDialogs)
    if (dialog->control == window) return dialog;
  return nullptr;
}

void WiSetHook(MenuItem* dialogItem, MenuItem* item, int kind, WiHookHandler handler) {
  const QWidget* window = dialogItem == nullptr ? nullptr : static_cast<const QWidget*>(dialogItem->control);
  std::vector<HookRecord>& list = hooks().hooks;
  const auto found = std::find_if(list.begin(), list.end(), [&](const HookRecord& record) {
    return record.window == window && record.item == item && record.kind == kind;
  });
  if (handler == nullptr) {
    if (found != list.end()) list.erase(found);
  } else if (found != list.end()) {
    found->handler = handler;
  } else {
    list.push_back({window, item, kind, handler});
  }
}

int WiFireHook(MenuItem* item, int kind) {
  HookState& state = hooks();
  const QWidget* window = hookWindowOf(item);
  for (const HookRecord& record : state.hooks) {
    if (record.window != window || record.item != item || record.kind != kind) continue;
    // Kind and result are set before the call: one handler may serve several kinds and asks
    // WiLastHookKind which one fired, and the 1 stands unless the handler calls WiHookResult(0). A
    // nested event overwrites both.
    state.lastKind = kind;
    state.result = 1;
    // The handler may set hooks of its own: call a copy.
    const WiHookHandler handler = record.handler;
    handler(item);
    return state.result;
  }
  return 0;
}

int WiLastHookKind() { return hooks().lastKind; }

void WiHookResult(int result) { hooks().result = result; }

int WiHookCount() { return static_cast<int>(hooks().hooks.size()); }

void WiEventHooksReset() { hooks() = HookState{}; }

}  // namespace kestra
