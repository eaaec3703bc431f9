// The windowed session's orderly end on a signal that asks the program to
// end: as closing the main window, once no analysis runs.
#pragma once

namespace kestra {

// Watches for the end signals noted by platform::installEndSignals; needs
// the application object. Does nothing without it.
void WiWatchEndSignals();

}  // namespace kestra
