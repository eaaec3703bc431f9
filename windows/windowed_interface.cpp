#include "windows/windowed_interface.hpp"

#include <utility>

#include "ui/session/session_environment.hpp"
#include "windows/console/console_install.hpp"

namespace kestra {

void WiInstall() {
  SessionEnvironment env = TsSessionEnvironment();
  // Filled in by the main window: WiStart and WiMainLoop.
  TsSetSessionEnvironment(std::move(env));
  WiConsoleInstall();
}

}  // namespace kestra
