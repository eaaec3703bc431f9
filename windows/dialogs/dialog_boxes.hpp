// Dialog boxes and their layout: every DialogBox item becomes a modeless
// dialog built the first time it is opened, its children creating their own
// controls at the positions of the menu description; the dialog is sized to
// the controls shown at each showing. Also here: attached dialog boxes (a
// sub-panel that takes over its dialog while it is open, its surroundings
// disabled), the row of final buttons, the label window most items show at
// their label position, and the default push button.
#pragma once

#include <QLabel>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string_view>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// Opens a DialogBox item: creates it on first use or enters it into the open
// dialogs again, then activates it (its update callbacks run and the dialog
// is shown). The activation's result; 0 for an item that is not a dialog box.
int WiDialogOpen(MenuItem* item);
// The DialogBox operations.
void WiDialogCreate(MenuItem* dialog);
void WiDialogShow(MenuItem* dialog);
// Closes the dialog of the item (any item inside it); from inside an
// attached box only the attached box closes.
void WiDialogClose(MenuItem* item);
// Opens an attached dialog box.
void WiAttOpen(MenuItem* item);

// The item's label window at its label position (nullptr when the item has
// no label text or lies in no dialog).
QLabel* WiLabelWindow(MenuItem* item);
// The frame of the item's enclosing dialog (nullptr outside dialogs or
// before the dialog is created).
QWidget* WiDialogFrame(MenuItem* item);

void WiDialogFit(MenuItem* dialog);
// Widens or heightens the dialog so that a control reaching to right and
// bottom (relative to the frame) fits.
void WiDialogGrow(MenuItem* dialog, int right, int bottom);
// The item's control rectangle relative to its frame; the dialog's own
// screen rectangle for the dialog item; empty outside a dialog.
QRect WiItemRect(MenuItem* item);

// The default push button: on, the remembered button of the item's dialog
// (or attached box) becomes the default; off, none is.
void WiSetDefaultButton(MenuItem* item, bool on);
// Clicks the default push button of the item's dialog (or attached box).
void WiPressDefault(MenuItem* item);
// A button with Return becomes the remembered default of its dialog.
void WiMakeDefault(MenuItem* button);
// The current default push button of the dialog's frame, nullptr when none.
MenuItem* WiDefaultButton(MenuItem* dialog);

void WiDisableItems(MenuItem* container);
void WiEnableItems(MenuItem* container);
void WiDialogTip(MenuItem* item, std::string_view text);

// The window that owns every dialog (the main window); none in tests.
void WiSetDialogOwner(std::function<QWidget*()> owner);
// The frame's window is open and shown.
bool WiDialogVisible(const MenuItem* dialog);

// Deletes every dialog frame made and forgets every open dialog, hook and
// per-item presentation record (tests: before the item tree goes).
void WiDialogsReset();

}  // namespace kestra
