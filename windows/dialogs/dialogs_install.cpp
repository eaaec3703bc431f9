#include "windows/dialogs/dialogs_install.hpp"

#include <utility>

#include "ui/callbacks/callback_protocol.hpp"
#include "ui/lists/list_data.hpp"
#include "ui/session/session_environment.hpp"
#include "windows/dialogs/dialog_boxes.hpp"

namespace kestra {

void WiInstallDialogs() {
  CallbackEnvironment callbacks = TsCallbackEnvironment();
  callbacks.showDialog = [](MenuItem* dialog) { WiDialogShow(dialog); };
  callbacks.windowVisible = [](const MenuItem* dialog) { return WiDialogVisible(dialog); };
  TsSetCallbackEnvironment(std::move(callbacks));
  SessionEnvironment session = TsSessionEnvironment();
  session.openDialog = [](MenuItem* dialog) { WiDialogOpen(dialog); };
  TsSetSessionEnvironment(std::move(session));
}

void WiDialogsStart() { TsListSetWindowedMasks(true); }

}  // namespace kestra
