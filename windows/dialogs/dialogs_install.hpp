// Installs the dialogs of the windowed interface into the environment's hook
// tables: a dialog named by a callback's answer opens, a dialog's update
// shows it, and a named dialog's visibility is asked of its window.
#pragma once

namespace kestra {

// At program start, beside the line mode (the hooks serve only windowed
// activations).
void WiInstallDialogs();
// When the windowed interface starts: the list masks travel through the
// buffer from now on.
void WiDialogsStart();

}  // namespace kestra
