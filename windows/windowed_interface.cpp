#include "windows/windowed_interface.hpp"

#include <utility>

#include "ui/session/session_environment.hpp"
#include "windows/dialogs/dialogs_install.hpp"
#include "windows/console/console_install.hpp"
#include "windows/main_window/main_window.hpp"

namespace kestra {

void WiInstall() {
  SessionEnvironment env = TsSessionEnvironment();
  // The main window: WiStart from TsInit, WiMainLoop from TsStart. Where no
  // display is available WiStart does nothing and WiMainLoop says how to
  // start the program.
  env.windowedStart = [](int argc, char** argv) { WiStart(argc, argv); };
  env.windowedMainLoop = [] { WiMainLoop(); };
  TsSetSessionEnvironment(std::move(env));
  WiInstallDialogs();
  WiConsoleInstall();
}

}  // namespace kestra
