// The hook table through which the base services reach the user-interface
// environment, with the plain defaults that run until it installs its own.
#include "base/messages/ui_hooks.hpp"

#include <string>
#include <utility>

#include "base/text/blank_text.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

void defaultMsgBox(int msgClass, std::string_view text) {
  std::string line(WiMsgBoxCaption(msgClass));
  // A class without a caption gets no prefix: class 101 with "Low  " gives "Warning: Low", class 7
  // just "Low".
  if (!line.empty()) line += ": ";
  line += trimBlanksNul(text);
  platform::unitWriteLine(0, line);
}

int defaultPrintPager() { return PAGER_CONTINUE; }

UiHooks uiDefaults() { return UiHooks{defaultMsgBox, defaultPrintPager}; }

// Built on first use, so a hook can be installed even during static initialization.
UiHooks& uiHooks() {
  static UiHooks table = uiDefaults();
  return table;
}

}  // namespace

void setUiHooks(UiHooks installed) {
  // Starts from the defaults, not the current table: an empty member drops an earlier hook, and no
  // slot is ever empty when called.
  UiHooks table = uiDefaults();
  if (installed.msgBox) table.msgBox = std::move(installed.msgBox);
  if (installed.printPager) table.printPager = std::move(installed.printPager);
  uiHooks() = std::move(table);
}

void UiHooksReset() { uiHooks() = uiDefaults(); }

// Returns a copy; changes to it take effect only through setUiHooks.
UiHooks UiHooksInstalled() { return uiHooks(); }

std::string_view WiMsgBoxCaption(int msgClass) {
  switch (msgClass) {
    case MSGBOX_INFORMATION:
      return "Information";
    case MSGBOX_WARNING:
      return "Warning";
    case MSGBOX_ERROR:
      return "Error";
    case MSGBOX_HELP:
      return "Help";
    default:
      return "";
  }
}

void WiMsgBox(int msgClass, std::string_view text) {
  // The copy keeps the callable alive if the hook replaces the table while running.
  const auto box = uiHooks().msgBox;
  box(msgClass, text);
}

int AppPrintPager() {
  const auto pager = uiHooks().printPager;
  return pager();
}

}  // namespace kestra
