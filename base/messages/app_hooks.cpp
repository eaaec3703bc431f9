// The hook table through which the base services reach the application
// shell, with the plain defaults that run until the application installs its
// own routines.
#include "base/messages/app_hooks.hpp"

#include <utility>

#include "base/text/blank_text.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

// Plain defaults: every line straight to the standard output unit.
void defaultMsgLine(int code, int /*owner*/, std::string_view text) {
  if (code == -1) platform::unitWriteLine(6, trimBlanksNul(text));
}

void defaultBannerLine(int code, std::string_view text) {
  if (code == 0) platform::unitWriteLine(6, trimBlanksNul(text));
}

void defaultTextWinLine(std::string_view text) { platform::unitWriteLine(6, trimBlanksNul(text)); }

void defaultWindup() {}

AppHooks appDefaults() {
  return AppHooks{defaultMsgLine, defaultBannerLine, defaultTextWinLine, defaultWindup};
}

AppHooks& appHooks() {
  static AppHooks table = appDefaults();
  return table;
}

}  // namespace

void setAppHooks(AppHooks installed) {
  AppHooks table = appDefaults();
  if (installed.msgLine) table.msgLine = std::move(installed.msgLine);
  if (installed.bannerLine) table.bannerLine = std::move(installed.bannerLine);
  if (installed.textWinLine) table.textWinLine = std::move(installed.textWinLine);
  if (installed.windup) table.windup = std::move(installed.windup);
  appHooks() = std::move(table);
}

void AppHooksReset() { appHooks() = appDefaults(); }

AppHooks AppHooksInstalled() { return appHooks(); }

void AppMsgLine(int code, int owner, std::string_view text) { appHooks().msgLine(code, owner, text); }

void AppBannerLine(int code, std::string_view text) { appHooks().bannerLine(code, text); }

void AppTextWinLine(std::string_view text) { appHooks().textWinLine(text); }

void WINDUP() {
  // A copy, so that a hook that installs other hooks does not destroy itself
  // while it runs.
  const auto windup = appHooks().windup;
  windup();
}

}  // namespace kestra
