// Output hooks of the application shell, as the base services see them.
//
// The message module, the run banner and the page writer hand their output to
// the application shell (its message line writer, banner line writer, text
// window and orderly shut-down), which lives above the base services. The base
// services therefore own this hook table; the application installs its own
// routines at start-up (app/app_output.hpp). Until it does, plain defaults run,
// so that a program or test built on the base library alone still shows its
// messages:
// - AppMsgLine: code -1 writes the line (trailing blanks dropped) to unit 6;
//   end codes and every other code show nothing more.
// - AppBannerLine: code 0 writes the line to unit 6; other codes nothing.
// - AppTextWinLine: writes the line to unit 6.
// - WINDUP: nothing (there is no user interface to close and no model whose
//   files need saving).
#pragma once

#include <functional>
#include <string_view>

namespace kestra {

struct AppHooks {
  // (code, owner, text): see AppMsgLine.
  std::function<void(int, int, std::string_view)> msgLine;
  // (code, text): see AppBannerLine.
  std::function<void(int, std::string_view)> bannerLine;
  // (text): see AppTextWinLine.
  std::function<void(std::string_view)> textWinLine;
  // see WINDUP.
  std::function<void()> windup;
};

// Installs the hooks; an empty member keeps the plain default for that hook.
void setAppHooks(AppHooks hooks);
// Puts every hook back to its plain default.
void AppHooksReset();
// The hooks installed now (a presentation that takes over one hook keeps the
// others).
AppHooks AppHooksInstalled();

// Message line writer. Code -1: one line of a message being shown. Codes 0, 1,
// 2 (information, warning, error), 100, 101, 102 (the same, shown
// prominently) and 110 (help): the message is complete. Other codes below -1
// do nothing. The message module always passes owner -1.
void AppMsgLine(int code, int owner, std::string_view text);

// Banner line writer. Code 0 adds one banner row; a code above 0 shows the
// rows gathered so far; a negative code does nothing.
void AppBannerLine(int code, std::string_view text);

// One line of the application's scrolling text window.
void AppTextWinLine(std::string_view text);

// Orderly shut-down before a fatal stop; returns to the caller, which then
// stops the program.
void WINDUP();

}  // namespace kestra
