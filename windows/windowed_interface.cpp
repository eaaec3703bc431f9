#include "windows/windowed_interface.hpp"

#include <utility>

#include "ui/session/session_environment.hpp"
#include "windows/screen/screen_layer.hpp"

namespace kestra {

void WiInstall() {
  SessionEnvironment env = TsSessionEnvironment();
  // Filled in by the main window: WiStart and WiMainLoop.
  // The graphics windows need the window system, which runs only once the
  // windowed interface has started: in line mode the screen stays a device
  // this program cannot draw on. The printer writes PDF files in any mode.
  env.windowedStart = [start = std::move(env.windowedStart)](int argc, char** argv) {
    if (start) start(argc, argv);
    WiInstallScreenLayers();
  };
  TsSetSessionEnvironment(std::move(env));
  WiInstallPrinterLayer();
}

}  // namespace kestra
