// The one place where the parts of the user-interface environment are wired to one another at
// start-up.
#include "ui/interface/interface.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/calculator/calculator_machine.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/help/debug_menu.hpp"
#include "ui/help/help_menu.hpp"
#include "ui/help/help_text.hpp"
#include "ui/items/item_input.hpp"
#include "ui/items/selection_item.hpp"
#include "ui/line_mode/line_mode.hpp"
#include "ui/line_mode/walker.hpp"
#include "ui/lists/dialog_log.hpp"
#include "ui/lists/graphics_pick.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/session/jnldbs_dialog.hpp"
#include "ui/session/session_environment.hpp"
#include "ui/session/tessel_frame.hpp"

namespace kestra {

// Installs the item, list and journal-dialog modules, then fills four tables of small functions
// (session, callbacks, line mode, dialog log) and hands each to its setter. Calls between these
// parts later go through the tables. No function in them captures anything, so they stay usable
// after this routine returns. Each table is built in a local and moved away, so a field must be
// set before its table's setter call; an assignment placed after it would reach only the emptied
// local.
void TsInstallInterface(MenuCharReader builtinMenu) {
  TsInstallItemModules();
  TsInstallListModules();
  TsInstallJnlDbsDialog();
  // The walker's item services, the calculator's link to the command
  // language, and a callback environment holding the walker's hooks; the
  // environment is completed below.
  TsInstallLineMode();

  SessionEnvironment session;
  session.menuSource = std::move(builtinMenu);
  // The main window item is looked up when line mode starts, not now: the menu source is only
  // handed over here.
  session.lineModeStart = [] { TsLineModeStart(TsMainWindowItem()); };
  session.walkerReset = [](MenuItem* item) { TsWalkerReset(item); };
  session.processLine = [](std::string_view line) { return TsProcessLine(line); };
  session.walkerCurrentItem = [] { return TsCurrentItem(); };
  session.commandAborted = [] { return TsCommandAborted(); };
  session.setRestrictedStage = [](bool restricted) { TsSetRestrictedStage(restricted); };
  // A help file already chosen counts as opened: later names are only
  // tried while none is open.
  session.openHelpFile = [](const std::string& name) { return TsHelpSetPath(name) != 0; };
  session.addHelpEntries = [](MenuItem* mainWindow) { TsAddHelpMenu(mainWindow); };
  session.locateDebugMenu = [](MenuItem* mainWindow) { TsFindDebugMenu(mainWindow); };
  session.registerDebugCallbacks = [] { TsRegisterDebugCallbacks(); };
  session.calculatorInit = [] { TsCalcInit(); };
  TsSetSessionEnvironment(std::move(session));

  CallbackEnvironment callbacks;
  // This table starts out empty, so the walker's hooks have to be added to it as well. They go in
  // first, so the fields set below stand where both fill the same one.
  TsAddWalkerHooks(callbacks);
  callbacks.forcedExit = [] { TsForcedExit(); };
  callbacks.journalAction = [](MenuItem* item) { TsLogAction(item, true); };
  callbacks.putPickKeys = [](MenuItem*) { return TsPickPutKeys() == 1; };
  callbacks.takePick = [](MenuItem*) { return TsPickGetAnswer() == 1; };
  callbacks.selectionAction = [](MenuItem* selection, MenuItem* button) {
    TsSelectionButtonChosen(selection, button);
  };
  // Help works on the same table, so this call has to come before the table is moved away below.
  TsHelpInstall(callbacks, 1);
  TsHelpSetRestOfLine([] {
    std::vector<std::string> words;
    // Takes words off the queue up to the first token that is not a value; that token has then
    // left the queue too. A word with an empty value is passed on in its raw form.
    while (TsQueuedTokens() > 0) {
      const std::optional<TtyToken> token = TsDequeueToken();
      if (!token || !TsTtyIsValueToken(token->kind)) break;
      words.push_back(token->value.empty() ? token->raw : token->value);
    }
    return words;
  });
  TsSetCallbackEnvironment(std::move(callbacks));

  LineModeEnvironment lineMode;
  lineMode.selectionHelp = [] { TsHelpSelection(0); };
  TsSetLineModeEnvironment(std::move(lineMode));

  DialogLogServices dialogLog;
  dialogLog.nextItem = [](MenuItem* item) { return TsNextItem(item); };
  dialogLog.offered = [](const MenuItem* item) { return TsSelectable(item) != 0; };
  TsInstallDialogLog(std::move(dialogLog));
}

}  // namespace kestra
