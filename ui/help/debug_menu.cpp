// The Debug menu's callbacks and the three debug switches.
#include "ui/help/debug_menu.hpp"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/registry.hpp"
#include "ui/buffer/buffer_files.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/item_transfer.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {

namespace {

// Shows or hides the Debug menu, carries the three debug switches between their owners and the
// texts of the dialog, and dumps the buffer after value transfers. TsFindDebugMenu has to run
// before TsDebugVisCbk can do anything, since that callback acts on the menu remembered here.
// TsDebugCbkCbk walks one table of switches in both directions. The dump level is read afresh at
// each transfer once TsInstallBufferDump has hooked dumpAfterTransfer in. The menu is only pointed
// to, so it must be found again or reset when its tree goes away.
struct DebugMenuState {
  MenuItem* debugMenu = nullptr;
  int bufferDump = 0;
};

DebugMenuState& debugState() {
  static DebugMenuState state;
  return state;
}

// The texts of a switch's values, in the order of their numbers.
constexpr std::array<std::string_view, 3> kLevelTexts{"Off", "Error", "All"};
constexpr std::array<std::string_view, 4> kDumpTexts{"Off", "From TESSEL", "To TESSEL", "All"};

// One switch of the dialog: its key, the texts of its values and the
// messages about it.
struct DebugSwitch {
  std::string_view key;
  // Indexed by the switch's number. The pointer carries no length, so `count` must equal the size
  // of the array behind it.
  const std::string_view* texts;
  int count;
  std::string_view cannotSet;
  std::string_view cannotGet;
  std::string_view setting;
  int (*get)();
  void (*set)(int);
};

const std::array<DebugSwitch, 3>& debugSwitches() {
  static const std::array<DebugSwitch, 3> switches{{
      {"Header", kLevelTexts.data(), 3, "Cannot set default Header value\n", "Cannot get Header value\n",
       "Setting Callback Header Debug option to: ", TsCallbackTraceLevel, TsSetCallbackTraceLevel},
      {"XSPr", kLevelTexts.data(), 3, "Cannot set default XS print switch\n", "Cannot get XS print switch\n",
       "Setting XS print switch to: ", TsXsPrintSwitch, XSSETPRT},
      {"Buffer", kDumpTexts.data(), 4, "Cannot set default data buffer dump switch\n",
       "Cannot get data buffer dump switch\n", "Setting data buffer dump switch to: ", TsBufferDump,
       TsSetBufferDump},
  }};
  return switches;
}

// The messages go to the window of the Debug dialog: the owner the event set.
void debugSay(int messageClass, std::string_view text) {
  TsOutAdd(text);
  TsOutFlush(messageClass);
}

void putSwitches() {
  for (const DebugSwitch& entry : debugSwitches()) {
    const int value = entry.get();
    // The range test must come before the indexing, because TsSetBufferDump takes any int: a level
    // of 7 would read past the four dump texts. Such a value puts no text, gives the warning, and
    // the loop goes on with the next switch.
    const bool known = value >= 0 && value < entry.count;
    if (!known || TsAiPutTxt(entry.key, entry.texts[value]) != XS_OK)
      debugSay(OUT_BOX_WARNING, entry.cannotSet);
  }
}

void takeSwitches() {
  for (const DebugSwitch& entry : debugSwitches()) {
    std::optional<std::string> text;
    // Stays -1 when the read fails, when no text comes back and when the text matches none of the
    // switch's values, so all three cases end in the same error and leave the switch as it was.
    int value = -1;
    if (TsAiGetTxt(entry.key, text) == XS_OK && text) {
      for (int k = 0; k < entry.count; ++k)
        if (SkEqualNoCase(*text, entry.texts[k]) == 1) value = k;
    }
    if (value < 0) {
      debugSay(OUT_BOX_ERROR, entry.cannotGet);
      continue;
    }
    // An unchanged switch is neither set nor reported, so accepting the dialog untouched says
    // nothing.
    if (value == entry.get()) continue;
    entry.set(value);
    debugSay(OUT_BOX_INFORMATION, std::string(entry.setting) + std::string(entry.texts[value]) + "\n");
  }
}

// The buffer "Tessel" on standard output, in the documented file form.
void dumpAfterTransfer(int mode) {
  // With level 1 a TRANSFER_PUT dumps and a TRANSFER_TAKE returns at once; level 2 is the reverse,
  // and level 3 dumps whatever the mode.
  const int dump = debugState().bufferDump;
  const bool wanted =
      dump == 3 || (mode == TRANSFER_PUT && dump == 1) || (mode == TRANSFER_TAKE && dump == 2);
  if (!wanted) return;
  TsSelectTessel();
  BfBufWrite(nullptr);
}

}  // namespace

MenuItem* TsMenuBarOf(MenuItem* item) {
  if (item == nullptr) return nullptr;
  if (item->type == ITEM_MENUBAR) return item;
  if (item->type != ITEM_MAINWINDOW) return nullptr;
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next)
    if (child->type == ITEM_MENUBAR) return child;
  return nullptr;
}

void TsFindDebugMenu(MenuItem* menuBar) {
  MenuItem* bar = TsMenuBarOf(menuBar);
  for (MenuItem* child = bar != nullptr ? bar->firstChild : nullptr; child != nullptr; child = child->next) {
    // The first child with the label decides the outcome; later ones are not looked at.
    if (SkEqualNoCase(TsItemLabel(child), "Debug") != 1) continue;
    if (child->type == ITEM_PULLDOWN) debugState().debugMenu = child;
    return;
  }
  debugState().debugMenu = nullptr;
}

MenuItem* TsDebugMenu() { return debugState().debugMenu; }

void TsRegisterDebugCallbacks() {
  IvkRegister(IvkTextRoutineC(TsDebugVisCbk), "TsDebugVisCbk", 2);
  IvkRegister(IvkTextRoutineC(TsDebugCbkCbk), "TsDebugCbkCbk", 2);
}

void TsDebugVisCbk(const char* text, int& status) {
  // Failure is assumed until the flag has been stored, so each early return reports 1.
  status = 1;
  MenuItem* menu = debugState().debugMenu;
  if (menu == nullptr || text == nullptr) return;
  int obsolete = 0;
  if (std::strcmp(text, "Dbg+Vis+Acc") == 0) {
    obsolete = 0;
  } else if (std::strcmp(text, "Dbg+Hid+Acc") == 0) {
    obsolete = 1;
  } else {
    return;
  }
  // Compared before the flag is overwritten, so that a repeated "Dbg+Hid+Acc" succeeds without
  // another refresh of the menus.
  const bool changed = menu->obsolete != obsolete;
  menu->obsolete = obsolete;
  if (changed) TsRefreshMenus();
  status = 0;
}

void TsDebugCbkCbk(const char* text, int& status) {
  status = 0;
  if (text != nullptr && std::strcmp(text, "Dbg+Cbk+Upd") == 0) {
    putSwitches();
  } else if (text != nullptr && std::strcmp(text, "Dbg+Cbk+Acc") == 0) {
    takeSwitches();
  } else {
    const std::string what = text == nullptr ? "NULL Action text" : "illegal Action: " + std::string(text);
    debugSay(OUT_BOX_ERROR, "TsDebugCbkCbk called with " + what + "\n");
    status = 1;
  }
}

void TsSetBufferDump(int level) { debugState().bufferDump = level; }
int TsBufferDump() { return debugState().bufferDump; }
int TsXsPrint() { return TsXsPrintSwitch(); }

void TsInstallBufferDump() {
  // Starts from the set in force and replaces two members, so services that are to be kept must be
  // installed before this runs.
  ItemTransferServices services = TsItemTransferServicesInForce();
  services.afterTransfer = dumpAfterTransfer;
  services.showsBuffer = [] { return debugState().bufferDump != 0; };
  TsSetItemTransferServices(std::move(services));
}

// The transfer hooks stay installed, but with level 0 they write nothing and report that no buffer
// is shown.
void TsDebugMenuReset() { debugState() = DebugMenuState{}; }

}  // namespace kestra
