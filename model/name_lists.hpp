// Name lists of the dialogs: the lists a variable or an event belongs to are
// marked as changed whenever it is created, changed, renamed or deleted.
#pragma once

namespace kestra {

// Marks the lists of variable IAREC as changed (-1: nothing happens).
void PDINVL(int IAREC);
// Marks the lists of event IAREC as changed (-1: nothing happens).
void PDINEL(int IAREC);

}  // namespace kestra
