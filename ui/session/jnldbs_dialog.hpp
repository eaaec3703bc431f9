// The journal and database file dialog "JnlDbs": a program that keeps its
// work in a file names the file at start. The menu description declares it
// with KorvaDbs (a model database file) or KorvaJnl (a journal only) and the
// attributes after it; TESSEL builds a DialogBox, the second child of Root,
// that asks for the file's prefix (folder), name and status (New or Old):
//
//   Label        "Please specify the Database File" / "... Journal File"
//   InputField   Filename "Prefix"  Ident Prefix, Default = option PREFIX or " "
//   InputField   Filename "Name"    Idents Model, Prefix, Default = option NAME
//                                   or the application name, Select, the file
//                                   pattern *.mod / *.jnl (upper case with
//                                   UpperCase)
//   InputField   Text "Device"      never active; only carries its value
//   RadioBox     "Status"           New / Old, Default Old, value = option STATUS
//   FinalButtons                    OK, Cancel
//
// In line mode the dialog runs before the first command (TsRunJnlDbsLine),
// fed first by the options PREFIX, NAME and STATUS; its accept starts the
// application's work on the file, and its name and status name the journal
// (TsJnlOpen): prefix + name + ".jnl" (".JNL" with UpperCase).
//
// Errors: an item the routines need that is missing is fatal: "FATAL ERROR
// found in <routine>" and what is missing, as an error, then TsTerminate.
#pragma once

#include <string>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// Builds the dialog under Root for the statement the menu description reader
// is reading (TsMenuDescriptionInfo: KorvaDbs or KorvaJnl) and gives it; the
// reader hands it the statement's attributes through TsSetKorvaJnlDbsAttrib.
MenuItem* TsBuildJnlDbsDialog(MenuItem* root);
// Makes the menu description reader build the dialog (TsBuildJnlDbsDialog)
// and route the KorvaDbs and KorvaJnl attributes to TsSetKorvaJnlDbsAttrib.
void TsInstallJnlDbsDialog();
// An attribute of the KorvaDbs/KorvaJnl statement: ActTxt and CbkUpd go to the
// dialog, CbkAcc to its OK button, UpperCase sets the upper-case flag and, the
// first time, gives the Name item the upper-case pattern. 1 taken; 0 for any
// other attribute.
int TsSetKorvaJnlDbsAttrib(int attribute, const AttrValue& value);

// Prefix value followed by Name value (Name alone when the prefix is empty or
// blank); the application name (Root's label) when there is no dialog.
std::string TsJnlDbsFilename(MenuItem* root);
// The Status value; "New" when there is no dialog.
std::string TsJnlDbsStatus(MenuItem* root);
// ".JNL" when UpperCase was given, else ".jnl".
std::string TsJnlExtension();
// Sets the Status item's value to the child labelled with the status
// (ignoring case); any other status: the warning "Attempt to set illegal file
// status using TsJnlDbsSetStatus: <status>" / "Setting ignored." and the
// status stays.
void TsJnlDbsSetStatus(const std::string& status);
// 1 when the dialog exists, else 0.
int TsHasJnlDbsDialog();
// True when any of PREFIX, NAME, STATUS was given on the command line.
bool TsJnlDbsOptionsGiven();
// True while the dialog runs in line mode.
bool TsJnlDbsLineRunning();

// Runs the dialog in line mode: -1 without a dialog, 1 when it was accepted,
// 0 when it was ended (end of input, "..", an interrupt, a refused option
// value, 1000 lines without an end).
int TsRunJnlDbsLine();

// Forgets the dialog and its flags. For tests.
void TsJnlDbsReset();

}  // namespace kestra
