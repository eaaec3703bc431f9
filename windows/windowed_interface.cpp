#include "windows/windowed_interface.hpp"

#include <utility>

#include "ui/session/session_environment.hpp"
#include "windows/dialogs/dialogs_install.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/console/console_install.hpp"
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
    if (WiApplicationMade()) WiInstallScreenLayers();
  };
  env.windowedMainLoop = [] { WiMainLoop(); };
  TsSetSessionEnvironment(std::move(env));
  WiInstallDialogs();
  WiConsoleInstall();
  WiInstallPrinterLayer();
}

}  // namespace kestra
