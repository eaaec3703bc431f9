// The start-up dialog, which asks for the journal and the model database
// before the message loop begins, and the interrupt box, through which the
// user may stop a long callback.
#pragma once

#include <string_view>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// Runs the journal and database dialog once at start: modal, unless the
// command line gave its values (then it runs unseen, fed by them as in line
// mode). 0 without such a dialog or when the unseen run was refused, 1 when
// it was accepted. A failure of the modal dialog says "Program aborted" and
// ends the program; Cancel ends it with code 0.
int TsCreateJnlDbs(std::string_view identification);

// The interrupt box: shown before a callback of an item with Interrupt (only
// while offered: Dismiss withdraws the offer for later runs), polled by the
// computations, closed after the callback. The poll answers 1 when Abort,
// Escape or the window's close box was pressed: nothing else hides the box
// while the run goes on, so the run can always be stopped.
int WiInterruptShow(std::string_view text);
int WiInterruptPoll();
void WiInterruptClose();
// The offer switch (on at the windowed start) and the box item (tests).
void WiInterruptOffer(bool on);
MenuItem* WiInterruptBox();
// Forgets the box (tests: before the item tree goes).
void WiInterruptReset();

}  // namespace kestra
