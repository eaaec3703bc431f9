// Stands in for the windowed interface's message routine, which shows a
// written text in a message box: in line mode the box is the line-mode
// message box of the base services' hooks (WiMsgBox: caption and text on
// standard error). There is no console pane, so a text without a box is left
// to the caller's standard stream.
#pragma once

#include <string_view>

namespace kestra {

// Shows the text in a box when the class is a box class (100, 101, 102, 110)
// and an owner is given (owner 0: no box); returns 1 when it was shown, 0
// when the caller is to write it on its standard stream.
int lineModeShowMessage(int messageClass, int owner, std::string_view text);

}  // namespace kestra
