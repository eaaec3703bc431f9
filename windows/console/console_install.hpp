// Installs the console's and the text windows' services into the hooks of
// the environment, so that once the windowed interface runs:
// - the print module's screen lines go to the print window (line mode keeps
//   them on standard output while there is no print window);
// - the page-end hook answers "stop" after a press on the print window's
//   Stop button;
// - the page-end hook's start creates the print window, and its reset at
//   every activation lets a stopped print window show again.
#pragma once

namespace kestra {

void WiConsoleInstall();

// Makes the page-end hook of the print module look at the print window's
// Stop button first (the message box stays as installed).
void WiInstallPrintPager();

}  // namespace kestra
