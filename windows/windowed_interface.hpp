// The windowed interface of the program: installed at start-up beside the
// line mode, it takes over when the program is started without
// /INTERFACE=LINE and without a parent, and a display is available.
#pragma once

namespace kestra {

// Installs the windowed start, message loop and presentation services in the
// session environment (TsInstallInterface must have run first).
void WiInstall();
// The graphics pick's services (part of WiInstall): a picked line runs in the
// console, a dialog named by the pick callback opens.
void WiInstallPickServices();

}  // namespace kestra
