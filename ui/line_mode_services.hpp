// The line-mode services of the user-interface environment that the base
// services call through their hooks (base/messages/ui_hooks.hpp): the message box and
// the print module's page-end pager, and the interrupt request the pager
// consults.
//
// In line mode there is no window to show a box in: the message box writes
// its caption and text to standard error (with a bell for an error), and the
// pager never pauses; it answers "stop" once the user has asked for an
// interrupt, else "continue".
#pragma once

#include <string_view>

namespace kestra {

// Line-mode message box: "<caption>: <text>" (trailing blanks of the text
// dropped; the caption of the class, none for an unknown class) on standard
// error, preceded by a bell character for class 102 (error).
void LineModeMsgBox(int msgClass, std::string_view text);

// Line-mode page-end pager: 2 (stop) when an interrupt is pending, else 1.
int LineModePrintPager();

// The interrupt request: 1 once the user has asked for an interrupt, latched
// until cleared; set by whatever watches for the user's interrupt. Also 1
// while a signal that asks the program to end waits for the orderly end.
int TsInterrupted();
void TsSetInterrupted();
void TsClearInterrupted();
// What else watches for the user's interrupt while no request is latched
// (the windowed interrupt box): 1 when the user asked for one. None by
// default.
void TsSetInterruptPoll(int (*poll)());

// Installs the line-mode message box and pager as the base services' hooks.
void installUiServices();

}  // namespace kestra
