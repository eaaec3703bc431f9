// The application shell's output hooks: the message line writer, the banner
// line writer and the text-window line writer through which the base
// services show their output, and the wind-up before a fatal stop.
//
// Message and banner lines gather in one list of pending output; an end code
// joins them into one text and shows it with its class (0/100 information,
// 1/101 warning, 2/102 error, 110 help), and also writes it to the message
// log (MSGLOGTXT). In line mode a shown text goes to standard output, or to
// standard error for the error classes; a text that the message log already
// writes to standard output is not shown a second time.
#pragma once

#include <functional>
#include <string_view>

namespace kestra {

// Installs the hooks into the base services and puts this module into its
// start state: nothing pending, owner -1, wind-up not active, line-mode
// display, no exit routine and no owner hook. The program calls it at start.
void installAppOutput();

// Where a joined text is shown, with its class (the user-interface
// environment replaces the line-mode display with its own).
void setAppDisplay(std::function<void(int messageClass, std::string_view text)> display);
// Where a text-window line goes (trailing blanks dropped; the window adds the
// line end). In line mode: a line on standard output.
void setAppTextWindow(std::function<void(std::string_view line)> window);
// The hook that receives a shown message with its owner when the owner is 0
// or more.
void setAppOwnerHook(std::function<void(int owner, std::string_view text)> hook);
// What WINDUP runs before it reports the files saved: closing the
// user-interface environment down, then the application's exit routine.
void setAppCloseInterface(std::function<void()> routine);
void setAppExitRoutine(std::function<void()> routine);

// The owner given with the last end code (-1 at start).
int appOutputOwner();

// The hooks themselves (installed by installAppOutput).
void appMsgLine(int code, int owner, std::string_view text);
void appBannerLine(int code, std::string_view text);
void appTextWinLine(std::string_view text);
void appWindup();

}  // namespace kestra
