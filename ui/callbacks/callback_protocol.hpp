// The callback protocol: application routines registered under names, called
// by name with an action text that tells them which action they serve, the
// five events (Hlp, Acc, Upd, Fil, Pck) with the work done around each call,
// the activation of an item, and the reserved keys of the buffer "Tessel"
// through which the environment and a callback exchange control answers.
//
// Callback status: 0 ok; 1 stop (nothing further for this event); -1 close
// down (TsTerminate); any other value is not ok without stopping.
//
// The services of later layers (the line-mode walker, the journal, the
// windowed presentation) reach the protocol through CallbackEnvironment; an
// empty member keeps the line-mode answer noted beside it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/registry.hpp"
#include "ui/menu/menu_item.hpp"

namespace kestra {

// Event codes and their action-text suffixes "+Hlp", "+Acc", "+Upd", "+Fil",
// "+Pck".
inline constexpr int CBK_HLP = 0;
inline constexpr int CBK_ACC = 1;
inline constexpr int CBK_UPD = 2;
inline constexpr int CBK_FIL = 3;
inline constexpr int CBK_PCK = 4;

// ---- Registration and calls ---------------------------------------------------------

// Registers the application routine under the name without trailing blanks,
// with the kind given (applications pass 1). Memory failures show a box with
// an empty caption and go on.
void AIRGCB(int& kind, IvkRoutine routine, std::string_view name);
// Registers the environment's own routines (kind 2): CBKMsgErr, CBKMsgOK,
// CBKDumErr, CBKDumOK.
void TsRegisterTesselCallbacks();
// The test callbacks for descriptions under construction: MsgErr writes
// "Action text: <text>" as a warning and answers 1, MsgOK as information and
// answers 0; DumErr answers 1, DumOK 0.
void CBKMsgErr(const char* text, int& status);
void CBKMsgOK(const char* text, int& status);
void CBKDumErr(const char* text, int& status);
void CBKDumOK(const char* text, int& status);

// Trace level: 0 none, 1 report non-zero statuses, 2 also every call.
void TsSetCallbackTraceLevel(int level);
int TsCallbackTraceLevel();

// Calls the routine registered under the name with the action text; an
// unknown name is warned about and answers 0.
int TsCallByName(std::string_view name, std::string_view actionText);
// The ActTxt of the item and its ancestors, outermost first, and the event's
// suffix; an unknown event code writes an error and gives "".
std::string TsCbkActionTxt(const MenuItem* item, int event);

// ---- Events (line-mode flag L: 1 line mode, 0 windowed) ------------------------------

int TsCbkHelp(int lineMode, MenuItem* item);
int TsCbkAccept(int lineMode, MenuItem* item);
int TsCbkUpdate(int lineMode, MenuItem* item);
int TsCbkFill(int lineMode, MenuItem* item);
int TsCbkPick(int lineMode, MenuItem* item);
int TsCbkUpdateAndFill(int lineMode, MenuItem* item);
// Without windows, TsCbkUpdateAndFill leaves the lists on pages not chosen
// unfilled when their fill cannot change their value; this fills such a list
// (with the dialog's values put, as the update would have) before anything
// reads it. Does nothing for any other item.
void TsFillIfWaiting(MenuItem* item);
// "??" help on the entries of a list item: the entries matching the pattern
// (wildcards "*" and "&", else abbreviation), in parentheses when the entry
// has a description (descriptions[k] non-empty), put as HelpItemList.
int TsCbkHelpList(MenuItem* item, std::string_view pattern, const std::vector<std::string>& entries,
                  const std::vector<std::string>& descriptions, int fieldType);
// The user activated the item, or a line-mode command reached it.
int TsActivate(int lineMode, MenuItem* item);
// Fills every defined list whose Ident names an application flag, so that the
// flags (and the menus they govern) follow the model's contents: at the
// start, before the first command.
void TsFillFlagLists(int lineMode);
// True while lists are refilled in the background: the flag lists at the
// start and the lists an accept changed. A fill then serves no dialog the
// user opened, so it keeps notices about an empty list to itself.
bool TsListRefresh();

// ---- Reserved keys ----------------------------------------------------------------------

void TsPutCallbackKeys(MenuItem* item);
void TsGetCallbackKeys(MenuItem* item);
// Whether the keys TsPutCallbackKeys puts for the item depend only on the
// application states and flags (no help list is given and the item is no
// Selection), and so does nothing else it does but forget the answers
// (TsCallbackAnswersForget), which it does in any case.
bool TsCallbackKeysFollowStates(const MenuItem* item);
void TsCallbackAnswersForget();

// The answers kept between the read-back of the keys and their use.
struct CallbackAnswers {
  std::string nextCallback;
  std::string nextAction;
  std::string openDialog;
  std::vector<std::string> updateDialogs;
  std::string mainTitle;
  std::string jnlFilename;
  int jnlOverwrite = 0;
  std::string jnlTextReplace;
  std::vector<std::string> showThese;  // Selection items only
  std::vector<int> showSelect;
};
const CallbackAnswers& TsCallbackAnswers();

// ---- Kernel flags -------------------------------------------------------------------------

struct CallbackFlags {
  bool callbackRunning = false;
  bool valueError = false;
  bool keysPut = false;
  bool journalPending = false;
  bool validateWithMessages = false;
  int lastStatus = 0;
  bool replaced = false;
};
CallbackFlags& TsCallbackFlags();

// ---- Services of other layers ----------------------------------------------------------

struct CallbackEnvironment {
  // Windowed interface mode (cursors, interrupt box, standard-output copies
  // of the trace); line mode when false.
  bool windowed = false;
  // The walker's next item after the given one (TsNextItem): nullptr when the
  // command needs nothing more. Empty: nothing more.
  std::function<MenuItem*(MenuItem* item)> nextItem;
  // The dialog is open in the line-mode walker. Empty: never.
  std::function<bool(MenuItem* dialog)> dialogInWalker;
  // Line-mode entries wait in the journal list. Empty: none.
  std::function<bool()> journalLinesWaiting;
  // Journal the action as a line-mode command and write the journal. Empty:
  // nothing.
  std::function<void(MenuItem* item)> journalAction;
  // Reopen the journal on the answered file (name, overwrite). Empty:
  // TsJnlSwitch.
  std::function<void(const std::string& file, int overwrite)> switchJournal;
  // The main title answer. Empty: nothing.
  std::function<void(const std::string& title)> setMainTitle;
  // Show the help text under the item's HelpKey: its result (-1 closes
  // down). Empty: 0.
  std::function<int(MenuItem* item)> showHelpText;
  // Show the dialog (windowed). Empty: nothing.
  std::function<void(MenuItem* dialog)> showDialog;
  // The dialog's window is open and visible. Empty: never.
  std::function<bool(const MenuItem* dialog)> windowVisible;
  // Put the pick keys: false when there is no pick target or a key cannot be
  // put. Empty: false.
  std::function<bool(MenuItem* item)> putPickKeys;
  // The pick answers were read and the item took the result. Empty: false.
  std::function<bool(MenuItem* item)> takePick;
  // FirstSelectn of a Selection item. Empty: 0.
  std::function<int(MenuItem* selection)> firstSelection;
  // A completing PushButton inside a Selection becomes its current action.
  std::function<void(MenuItem* selection, MenuItem* button)> selectionAction;
  // The forced exit of an Exit item. Empty: TsTerminate.
  std::function<void()> forcedExit;
  // The interrupt box around the accept callback of an item with Interrupt
  // (windowed): shown with the item's text before it, closed after it.
  // Empty: none.
  std::function<void(const std::string& text)> showInterruptBox;
  std::function<void()> closeInterruptBox;
  // The busy cursor while a callback runs (true) and the arrow after it
  // (false); windowed only. Empty: nothing.
  std::function<void(bool busy)> busyCursor;
};
void TsSetCallbackEnvironment(CallbackEnvironment environment);
// The environment in force, for a presentation that completes it.
const CallbackEnvironment& TsCallbackEnvironment();

// Start state: flags clear, no answers, trace level 0, line-mode environment.
// The registry is left alone.
void TsCallbackReset();

}  // namespace kestra
