// Graphics pick: an item of a dialog (an InputField or a ListBox with a
// CbkPck callback) is armed so that the next point picked with the mouse in
// a graphics window goes to the application's pick callback, whose answer
// fills the item. The pick keys go into the buffer "Tessel" before the
// callback, the hit values and descriptions come back after it.
//
// The graphics windows that report picked points, and the console that runs
// a picked line, belong to the windowed interface; they reach this module
// through TsGraPointPicked and PickServices.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// Pick modes.
inline constexpr int PICK_GRAPHICS = 0;  // the picked value goes to the armed item
inline constexpr int PICK_LINE = 1;      // the picked value is run as a console line

// Buttons and keyboard states of a picked point.
inline constexpr int PICK_LEFT = 1;
inline constexpr int PICK_MIDDLE = 2;
inline constexpr int PICK_RIGHT = 3;
inline constexpr int PICK_KEYS_NONE = 1;
inline constexpr int PICK_KEYS_SHIFT = 2;
inline constexpr int PICK_KEYS_CTRL = 3;

struct PickServices {
  // The windowed interface is running (a line pick runs its console line
  // only there). Empty: line mode.
  std::function<bool()> windowed;
  // Runs the text as a line typed in the console. Empty: nothing.
  std::function<void(const std::string& line)> executeLine;
  // Opens the dialog named by an OpenDialog answer. Empty: nothing.
  std::function<void(const std::string& dialog)> openDialog;
};
void TsInstallPick(PickServices services);
// Start state: nothing armed, no pick, no answer, no services.
void TsPickReset();

// The item becomes the armed item and the mode the pick mode; in graphics
// mode the item is also remembered as the last graphics-armed item.
void TsPickArm(MenuItem* item, int mode);
// Disarms; with allow 1 the last graphics-armed item is armed again in
// graphics mode when it is shown.
void TsPickRearm(int allow);
// Puts the pick keys for the armed item and the last pick: 1, or 0 without
// an armed item or a picked window, or when the put of PickIdent (which ends
// it at once), PickKeyboard, PickX, PickY or PickMode fails.
int TsPickPutKeys();
// Reads the answer: PickHitValue (a failure gives 0) and PickHitDesc when
// present; descriptions whose number differs from the values' are dropped.
// 1, or 0 without an armed item or a picked window.
int TsPickGetAnswer();
// A point picked in a graphics window (window 0: none): the pick callback of
// the armed item, the "Picked: " report, the value taken by the armed item
// and the next pickable item armed (graphics mode) or the value run as a
// console line (line mode), then a dialog named by an OpenDialog answer.
void TsGraPointPicked(int window, int x, int y, int button, int keyboard);

// 1 when the item has a CbkPck callback and is shown.
int TsMenuItemPickable(const MenuItem* item);
// The next pickable item after the item in dialog order, else the first
// pickable item of the enclosing DialogBox (which may be the item itself);
// nullptr when there is none.
MenuItem* TsMenuItemNextPickable(MenuItem* item);

// The state, for the presentation and the tests.
MenuItem* TsPickArmed();
int TsPickMode();
const std::vector<std::string>& TsPickHitValues();
const std::vector<std::string>& TsPickHitDescriptions();

}  // namespace kestra
