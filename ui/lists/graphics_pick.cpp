// Graphics pick.
#include "ui/lists/graphics_pick.hpp"

#include <utility>

#include "ui/callbacks/callback_protocol.hpp"
#include "ui/items/input_field.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"

namespace kestra {

namespace {

// One pick target and one picked point exist at a time, shared by arming, the point handler and
// the exchange with the pick callback. The point fields keep their last values until the next
// point or TsPickReset; arming another item does not clear them.
struct PickState {
  PickServices services;
  MenuItem* armed = nullptr;
  int mode = PICK_GRAPHICS;
  // Left alone by line arming and by the disarming in TsPickRearm, which is how a graphics pick
  // can be resumed afterwards.
  MenuItem* lastGraphics = nullptr;
  int window = 0;  // 0: no point picked
  int x = 0;
  int y = 0;
  int button = PICK_LEFT;
  int keyboard = PICK_KEYS_NONE;
  std::vector<std::string> hitValues;
  // Either empty or parallel to hitValues, entry for entry.
  std::vector<std::string> hitDescriptions;
};

PickState g_pick;

// An unlisted code gives "Left", so the callback key gets one of three words.
const char* pkButtonName(int button) {
  switch (button) {
    case PICK_MIDDLE:
      return "Middle";
    case PICK_RIGHT:
      return "Right";
    default:
      return "Left";
  }
}

const char* pkKeyboardName(int keyboard) {
  switch (keyboard) {
    case PICK_KEYS_SHIFT:
      return "Shift";
    case PICK_KEYS_CTRL:
      return "Ctrl";
    default:
      return "None";
  }
}

bool pkPickable(MenuItem* item) { return TsMenuItemPickable(item) == 1; }

}  // namespace

void TsInstallPick(PickServices services) { g_pick.services = std::move(services); }

// Drops the installed services too, so TsInstallPick has to run again afterwards.
void TsPickReset() { g_pick = PickState{}; }

void TsPickArm(MenuItem* item, int mode) {
  g_pick.armed = item;
  g_pick.mode = mode;
  if (mode == PICK_GRAPHICS) g_pick.lastGraphics = item;
}

void TsPickRearm(int allow) {
  // Cleared directly, since TsPickArm(nullptr, PICK_GRAPHICS) would also forget lastGraphics,
  // needed just below.
  g_pick.armed = nullptr;
  if (allow == 1 && g_pick.lastGraphics != nullptr && TsMenuItemShown(g_pick.lastGraphics) == 1) {
    TsPickArm(g_pick.lastGraphics, PICK_GRAPHICS);
  }
}

int TsPickPutKeys() {
  const PickState& st = g_pick;
  if (st.armed == nullptr || st.window == 0) return 0;
  const std::string ident = st.armed->ident.empty() ? std::string() : st.armed->ident.front();
  if (TsAiPutTxt("PickIdent", ident) != 0) return 0;
  TsAiPutInt("PickWindow", st.window);
  TsAiPutTxt("PickButton", pkButtonName(st.button));
  bool ok = TsAiPutTxt("PickKeyboard", pkKeyboardName(st.keyboard)) == 0;
  // The put stands before "&& ok" so that it still runs when an earlier one has failed.
  ok = TsAiPutInt("PickX", st.x) == 0 && ok;
  ok = TsAiPutInt("PickY", st.y) == 0 && ok;
  ok = TsAiPutTxt("PickMode", st.mode == PICK_LINE ? "Line" : "Graphics") == 0 && ok;
  return ok ? 1 : 0;
}

// Returns 1 even without a hit. Unreadable values fail the answer, while unreadable descriptions
// are merely dropped.
int TsPickGetAnswer() {
  PickState& st = g_pick;
  st.hitValues.clear();
  st.hitDescriptions.clear();
  if (st.armed == nullptr || st.window == 0) return 0;
  if (TsAiIsPresent("PickHitValue") == 1 && TsAiGetTvc("PickHitValue", st.hitValues) != 0) {
    st.hitValues.clear();
    return 0;
  }
  if (TsAiIsPresent("PickHitDesc") == 1 && TsAiGetTvc("PickHitDesc", st.hitDescriptions) != 0) {
    st.hitDescriptions.clear();
  }
  // Three values with two descriptions could not be paired, so the values then stand alone.
  if (st.hitDescriptions.size() != st.hitValues.size()) st.hitDescriptions.clear();
  return 1;
}

void TsGraPointPicked(int window, int x, int y, int button, int keyboard) {
  PickState& st = g_pick;
  MenuItem* item = st.armed;
  if (item == nullptr || window == 0) return;
  // Stored before the callback runs, because TsPickPutKeys reads the point from here and puts
  // nothing while window is 0.
  st.window = window;
  st.x = x;
  st.y = y;
  st.button = button;
  st.keyboard = keyboard;
  if (TsCbkPick(0, item) != 0) return;
  // A copy, because another TsPickGetAnswer during the steps below would clear the shared list.
  const std::vector<std::string> values = st.hitValues;
  // The pick callback's own answer: a line run below runs callbacks of its
  // own, which clear the answers before they call.
  const std::string dialog = TsCallbackAnswers().openDialog;
  if (!values.empty()) {
    TsOutAdd("Picked: " + (st.hitDescriptions.empty() ? values.front() : st.hitDescriptions.front()) + "\n");
    TsOutFlush(OUT_INFORMATION);
  }
  if (st.mode == PICK_GRAPHICS) {
    bool taken = false;
    if (item->type == ITEM_INPUTFIELD) {
      // An input field that refuses the value stays armed, so the user can pick again.
      taken = !values.empty() && TsFieldPick(item, values.front()) == 1;
    } else if (item->type == ITEM_LISTBOX) {
      if (!values.empty()) TsListBoxPick(item, values.front());
      taken = !values.empty();
    } else {
      TsOutAdd("Node of type " + TsMenuItemTypeName(item->type) + " has been armed ," +
               "for pick, but not implemented " + "in TsGraPointPicked\n");
      return;
    }
    if (taken) {
      if (MenuItem* next = TsMenuItemNextPickable(item)) TsPickArm(next, PICK_GRAPHICS);
    }
  } else if (!values.empty() && st.services.windowed && st.services.windowed() && st.services.executeLine) {
    st.services.executeLine(values.front());
  }
  if (!dialog.empty() && st.services.openDialog) st.services.openDialog(dialog);
}

int TsMenuItemPickable(const MenuItem* item) {
  return item != nullptr && !item->cbkPck.empty() && TsMenuItemShown(item) == 1 ? 1 : 0;
}

// Searches forward from the item, then once more from the start of its dialog. With A and C
// pickable among A, B, C, A leads to C and C wraps to A; a sole pickable item yields itself.
MenuItem* TsMenuItemNextPickable(MenuItem* item) {
  if (item == nullptr) return nullptr;
  for (MenuItem* p = TsNextInDialog(item); p != nullptr; p = TsNextInDialog(p)) {
    if (pkPickable(p)) return p;
  }
  MenuItem* dialog = TsEnclosingDialog(item);
  for (MenuItem* p = dialog; p != nullptr; p = TsNextInDialog(p)) {
    if (pkPickable(p)) return p;
  }
  return nullptr;
}

MenuItem* TsPickArmed() { return g_pick.armed; }
int TsPickMode() { return g_pick.mode; }
// The reference shows the latest answer and changes with the next one; copy it to keep the values.
const std::vector<std::string>& TsPickHitValues() { return g_pick.hitValues; }
const std::vector<std::string>& TsPickHitDescriptions() { return g_pick.hitDescriptions; }

}  // namespace kestra
