// A check, for test runs only, that the dialog put made again only for what
// changed leaves "Tessel" as a clear and a whole put would.
//
// Switched on by the environment variable KESTRA_DIALOG_PUT_CHECK (read once;
// a test harness sets it, a user never needs it): after every put in line
// mode, whole or made again only for what changed, the environment's own
// whole put is made too, its contents (each key with its type and values, the
// entries' order aside) compared with what the put left, and "Tessel" given
// back its entries in their order, with no callback run. A difference is
// written to standard error, and appended to the file the variable names when
// it names one, and the program stops with code 86.
#pragma once

#include <string>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// Whether the environment asks for the check.
bool TsDialogPutCheckWanted();

// Compares "Tessel" with what a clear, the reserved keys (putReserved) and a
// whole put of the item's dialog leave, and gives "Tessel" back as it was;
// returns the keys that differ, one a line, empty when none do.
std::string TsDialogPutDifferences(MenuItem* item, void (*putReserved)(MenuItem* item));

// The check made after a put in line mode: stops the program on a
// difference, naming the dialog, the event's item and the keys.
void TsDialogPutCrossCheck(MenuItem* item, void (*putReserved)(MenuItem* item));

// The check of a validation status known without reading "Tessel"
// (TsDialogPutKnownValidation): stops the program as above when the buffer
// holds no marker for the item's Ident or another status.
void TsDialogTakeCrossCheck(const MenuItem* item, int state);

}  // namespace kestra
