// Services of the user-interface environment, as the base services see them.
//
// The run-settings module and the table printer need the environment's message
// box and its line-mode pager, which live above the base services. The base
// services own this hook table; the user-interface environment installs its
// routines at start-up. Until it does, plain defaults run:
// - WiMsgBox: writes the caption and the text to standard error and returns.
// - AppPrintPager: answers 1 (continue: no pager is set up).
#pragma once

#include <functional>
#include <string_view>

namespace kestra {

// Message-box classes.
inline constexpr int MSGBOX_INFORMATION = 100;
inline constexpr int MSGBOX_WARNING = 101;
inline constexpr int MSGBOX_ERROR = 102;
inline constexpr int MSGBOX_HELP = 110;

// Pager answers: 0 quit the table, 1 continue, 2 stop.
inline constexpr int PAGER_QUIT = 0;
inline constexpr int PAGER_CONTINUE = 1;
inline constexpr int PAGER_STOP = 2;

struct UiHooks {
  std::function<void(int, std::string_view)> msgBox;  // (class, text)
  std::function<int()> printPager;
};

// Installs the hooks; an empty member keeps the plain default for that hook.
void setUiHooks(UiHooks hooks);
// Puts every hook back to its plain default.
void UiHooksReset();
// The hooks installed now (a presentation that takes over one hook keeps the
// other).
UiHooks UiHooksInstalled();

// The caption of a message-box class: "Information", "Warning", "Error",
// "Help"; "" for any other class.
std::string_view WiMsgBoxCaption(int msgClass);

// Shows a modal message box with the text (trailing blanks dropped) and the
// caption of its class; returns when the user has closed it.
void WiMsgBox(int msgClass, std::string_view text);

// The line-mode pager, entered when a screen page of print output is full.
int AppPrintPager();

}  // namespace kestra
