// The dialog controls of the item types: labels, input fields (with their
// validation on Return and on focus loss, and the browse button of file and
// folder fields), text edits, toggle buttons, radio boxes, option menus,
// push buttons and selections. The item-type modules own the values; the
// controls show them (WinStore), read them back (WinFetch) and turn the
// user's actions into activations of the items.
#pragma once

#include <optional>
#include <string>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// The field's text as a value: the raw text for a Text field, the trimmed
// text for the others (none when blank).
std::optional<std::string> WiFieldText(MenuItem* field);
// Puts the text into the field's control as if the user had typed it (the
// field is then marked modified when the text differs from its value).
void WiFieldType(MenuItem* field, const std::string& text);
// Validates the field's text when it was modified since the last check:
// a valid text activates the item, an invalid one shows the field check's
// message in an error box. onReturn: Return was pressed (a blank field left
// by focus loss shows no message).
void WiFieldValidate(MenuItem* field, bool onReturn);

// Push-button activation: the button's event, then the dialog it opens, the
// close of its dialog for a Delete button, the end for an Exit button.
void WiPushActivate(MenuItem* button);
// A change inside a Transparent radio button selects that radio button.
void WiSelectTransparentRadio(MenuItem* item);
// Selects the radio button (the box's choice) and shows its sub-items.
void WiRadioSelect(MenuItem* button);

// Point-and-click help of the item (F1, Help buttons): the item's help
// event, then the text on how the control is used; -1 when the help event
// closed down.
int WiItemHelp(MenuItem* item);
// True while the start-up dialog runs.
bool WiStartUpRunning();

}  // namespace kestra
