// Installs the windowed dialogs into the environment's hook tables: opening a
// named dialog, its update and its visibility.
#include "windows/dialogs/dialogs_install.hpp"

#include <QMainWindow>
#include <string>
#include <utility>

#include "ui/callbacks/callback_protocol.hpp"
#include "ui/lists/list_data.hpp"
#include "ui/session/session_environment.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/session/jnldbs_dialog.hpp"
#include "ui/session/tessel_frame.hpp"
#include "windows/dialogs/dialog_boxes.hpp"
#include "windows/dialogs/startup_interrupt.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/main_window/main_window.hpp"

namespace kestra {

void WiInstallDialogs() {
  CallbackEnvironment callbacks = TsCallbackEnvironment();
  callbacks.showDialog = [](MenuItem* dialog) { WiDialogShow(dialog); };
  callbacks.windowVisible = [](const MenuItem* dialog) { return WiDialogVisible(dialog); };
  callbacks.showInterruptBox = [](const std::string& text) { WiInterruptShow(text); };
  callbacks.closeInterruptBox = [] { WiInterruptClose(); };
  TsSetCallbackEnvironment(std::move(callbacks));
  SessionEnvironment session = TsSessionEnvironment();
  session.openDialog = [](MenuItem* dialog) { WiDialogOpen(dialog); };
  TsSetSessionEnvironment(std::move(session));
  WiSetDialogOwner([] { return static_cast<QWidget*>(WiMainWidget()); });
  WiMainWindowServices& main = WiMainWindowHooks();
  main.startupDialog = [] {
    WiDialogsStart();
    // A refused or cancelled dialog ends the program itself; the main loop
    // opens the journal the accepted dialog names.
    return TsCreateJnlDbs(TsIdentification()) == 0 && TsHasJnlDbsDialog() != 0 ? 0 : 1;
  };
  main.offerInterrupt = [](const std::string& text) { WiInterruptShow(text); };
}

void WiDialogsStart() {
  TsListSetWindowedMasks(true);
  // The interrupt box is offered from the start: without it no interrupt
  // reaches a computation in the windowed interface.
  WiInterruptOffer(true);
  TsSetInterruptPoll(WiInterruptPoll);
}

}  // namespace kestra
