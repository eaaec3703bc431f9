// The start-up database file dialog's callback and the opening of a model:
// the application states at start, the model database opened or created
// with every library that works on the model brought into its working state,
// a report of what it holds, and the program exit from the File menu.
#pragma once

#include <string_view>

namespace kestra {

// The model database's unit.
inline constexpr int kModelUnit = 12;

// "Initiate+Upd": the run's banner and the start-up application states.
// "Initiate+Acc": opens or creates the model the dialog names (Prefix,
// Model, Status "NEW" or other, Device); on failure the line mode asks for
// the three inputs again. "Fil+Exit+Acc": the program exit. STATUS 0, or 1.
void CBMPRB(std::string_view ACTION, int& STATUS);

// Opens (NEW false) or creates (NEW true) the model PREFIX + MODEL + ".mod"
// and prepares the program to work on it. STATUS 0; 1 on failure, after
// which the model database is closed again, so that another try can open
// it.
void PRGOPN(std::string_view PREFIX, std::string_view MODEL, bool NEW, std::string_view DEVICE, int& STATUS);

// The program exit, once per process: the print file closed, the plot files
// closed, the model database closed ("Database file closed", or "Cannot
// close database file properly"), "Exit from" and the program's name, and
// the utility module stopped.
void PRGEXI();
// Back to the start state (exit not done). For tests.
void prgExitReset();

// True while PRGOPN's model database is open (the exit closes it).
bool modelDatabaseOpen();
// True once a model database has been opened in this run.
bool modelOpenedInRun();
// Marks it closed (the exit has closed it).
void modelDatabaseClosed();
// True while an old model is open on UNIT and nothing has been changed in
// it since its opening ended.
bool modelUnchangedSinceOpening(int unit);
// Sets every setting that lasts one run only (the print file's state, the
// print destination, ...) back to its default, as each opening does.
void resetRunSettings();

}  // namespace kestra
