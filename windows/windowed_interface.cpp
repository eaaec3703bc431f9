// Installs the windowed interface beside the line mode and decides at start-up
// whether it takes over.
#include "windows/windowed_interface.hpp"

#include <string>
#include <utility>

#include "ui/lists/graphics_pick.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/session/session_environment.hpp"
#include "ui/session/tessel_frame.hpp"
#include "windows/console/console_install.hpp"
#include "windows/console/console_window.hpp"
#include "windows/dialogs/dialog_boxes.hpp"
#include "windows/dialogs/dialogs_install.hpp"
#include "windows/end_signals_watch.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/main_window/main_window.hpp"
#include "windows/screen/screen_layer.hpp"

namespace kestra {

void WiInstall() {
  SessionEnvironment env = TsSessionEnvironment();
  // The main window: WiStart from TsInit, WiMainLoop from TsStart. Where no
  // display is available WiStart does nothing and WiMainLoop says how to
  // start the program.
  // The graphics windows need the window system, which runs only once the
  // windowed interface has started: in line mode the screen stays a device
  // this program cannot draw on. The printer writes PDF files in any mode.
  env.windowedStart = [](int argc, char** argv) {
    WiStart(argc, argv);
    if (WiApplicationMade()) {
      WiInstallScreenLayers();
      WiWatchEndSignals();
    }
  };
  env.windowedMainLoop = [] { WiMainLoop(); };
  TsSetSessionEnvironment(std::move(env));
  WiInstallDialogs();
  WiConsoleInstall();
  WiInstallPrinterLayer();
  WiInstallPickServices();
}

void WiInstallPickServices() {
  // A line picked in a graphics window runs as if typed into the console,
  // and a dialog the pick callback names opens as a menu entry opens it.
  PickServices pick;
  pick.windowed = [] { return !TsLineMode() && WiMainWidget() != nullptr; };
  pick.executeLine = [](const std::string& line) { WiConsoleExecute(true, line + "\r\n"); };
  pick.openDialog = [](const std::string& name) {
    if (MenuItem* dialog = TsDialogFind(name)) WiDialogOpen(dialog);
  };
  TsInstallPick(std::move(pick));
}

}  // namespace kestra
