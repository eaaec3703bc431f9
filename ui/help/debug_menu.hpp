// The Debug menu: a PullDown "Debug" of the menu description, hidden by its
// Obsolete flag, whose entries show or hide it and open the dialog of the
// three debug switches:
//   callback trace ("Header")   0 "Off", 1 "Error", 2 "All"
//   XS print switch ("XSPr")    0 "Off", 1 "Error", 2 "All"
//   data buffer dump ("Buffer") 0 "Off", 1 "From TESSEL", 2 "To TESSEL", 3 "All"
// The dump switch decides when the buffer "Tessel" is written to standard
// output around a value transfer: after a put for "From TESSEL" and "All",
// after a take for "To TESSEL" and "All".
#pragma once

#include "ui/menu/menu_item.hpp"

namespace kestra {

// The menu bar an item stands for: a MenuBar itself, the MenuBar child of a
// MainWindow; nullptr for anything else.
MenuItem* TsMenuBarOf(MenuItem* item);

// Remembers the menu bar's child labelled "Debug" (any case) when it is a
// PullDown; none when there is no such child; a "Debug" child of another type
// leaves the earlier choice as it was. A MainWindow stands for its MenuBar.
void TsFindDebugMenu(MenuItem* menuBar);
// The Debug menu remembered, or nullptr.
MenuItem* TsDebugMenu();

// Registers TsDebugVisCbk and TsDebugCbkCbk by name (terminated-text
// convention).
void TsRegisterDebugCallbacks();

// "Dbg+Vis+Acc" shows the Debug menu (clears Obsolete), "Dbg+Hid+Acc" hides
// it; the menus are refreshed when the flag changed; status 0. Any other
// action, or no Debug menu: status 1.
void TsDebugVisCbk(const char* text, int& status);
// The switches' dialog: "Dbg+Cbk+Upd" puts the switches as texts under
// "Header", "XSPr" and "Buffer"; "Dbg+Cbk+Acc" reads them back and reports
// each switch that changes. Any other action: an error and status 1.
void TsDebugCbkCbk(const char* text, int& status);

// The data buffer dump switch (0 at start).
void TsSetBufferDump(int level);
int TsBufferDump();
// The XS print switch.
int TsXsPrint();

// Installs the dump after a value transfer into the transfer services in
// force (their other services are kept).
void TsInstallBufferDump();

// Back to the start state: no Debug menu, dump switch 0.
void TsDebugMenuReset();

}  // namespace kestra
