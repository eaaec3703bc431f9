// The frame of the user-interface environment TESSEL: the one-time
// initialisation (TsInit), the start of the main loop of the interface mode
// (TsStart), the forced exit, TESSEL's version record, the module information
// gathered for the journal and the main-window title, the application's start
// callback and TESSEL's own File menu entries. The orderly end (TsTerminate,
// TsCloseDown, TsExit) is in ui/callbacks/session_end.hpp.
//
// Interface modes: windowed (the default) or line mode (option INTERFACE
// abbreviating LINE, or PARENT-NETADDR given at all). Child mode is line mode
// with the parent link configured (PARENT-NETADDR read as an integer and
// PARENT-NODE given). The windowed presentation (windows/) installs its start
// and message loop in the session environment where it is built
// (ui/session/session_environment.hpp); without them TsStart in the windowed
// mode says so on standard error and ends the process with code 1.
//
// Module information: kept texts taken from the buffer "Tessel" under these
// keys (a version record fills them; else the application's STARTUPINFO
// routine puts them itself):
//   "Module", "Subtitle", "Version ID", "Version Date", "Impl Update",
//   "Access Time", "Computer", "Oper System", "Installation", "User Name"
//   (texts), "CPU Id" (integer).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/registry.hpp"
#include "ui/menu/menu_item.hpp"
#include "ui/session/frame_state.hpp"

namespace kestra {

// TESSEL's version record.
void VRTESSELB(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date);

// Initialises TESSEL (once, before TsStart): interface mode, the peer process
// "Parent" and, in line mode, the parent link, TESSEL's callbacks, the module
// information, the argument file's section, the output, the journal's comment
// listener, the digit probe, the help file, the item tree (menu description,
// Help and File entries, the journal and database dialog), the calculator and
// the walker. argv[0] is replaced by the application name (it points into the
// kernel state from then on).
void TsInit(int argc, char** argv);
// Runs the main loop of the interface mode; ends the process (TsExit) when the
// loop returns. Before TsInit: "PROGRAMMING ERROR: TsInit has not been called
// before" and " TsStart.\n" on standard output, exit code 1.
void TsStart(int argc, char** argv);
// Activates the exit item as a line-mode command when there is one, then
// TsTerminate.
void TsForcedExit();

// Gathers the module information: from the routine registered as VERSION_0
// (versionOnly clear: also the access time, the computer, the system, the
// installation, the processor number and the user), else from the
// application's STARTUPINFO routine; neither: the identification text is the
// program name. Also hands the journal header its texts.
void TsModuleInfo(bool versionOnly);
// Puts the version record's texts (and, unless versionOnly, the machine's and
// user's) into "Tessel".
void TsPutVersionInfo(bool versionOnly, IvkRoutine versionRoutine);

// The status of the application's StartApplication callback; 0 when none is
// registered.
int TsStartApplication();

// Appends TESSEL's entries to the main window's File pull-down (after a
// separator), creating the pull-down as the first menu when there is none.
void TsAddFileMenu();
// TESSEL's callback of its File entries: "Fil+Linemode+On+Acc" and
// "Fil+Clipboard+On+Acc" request that the application states
// NoLinemodeToolbar or NoClipboardToolbar be cleared; "Fil+Pri+Set+Acc" opens
// the printer selection dialog. status 0 always.
void FileMenuCbk(const char* actionText, int& status);

// The help file tried when none is named: the program name, cut at its first
// ".exe" (any case) when it has at least 8 characters, followed by ".hlp".
std::string TsDefaultHelpFileName(std::string_view programName);

// Opens the journal named by the dialog, after gathering the module
// information with the current time: "w+" when the status begins with "new"
// (any case), else "a+". 1 done; 0 after the error "Cannot open journal
// file: <name> with status: <status>".
int TsJnlOpen(MenuItem* root);

// Back to the start state (not initialised, windowed, no tree, no module
// information). For tests.
void TsFrameReset();

}  // namespace kestra
