// The hook table through which the base services reach the user-interface
// environment, with the plain defaults that run until it installs its own.
#include "base/ui_hooks.hpp"

#include <string>
#include <utility>

#include "base/blank_text.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

// An unknown class has an empty caption and prints the text alone; MSGBOX_ERROR with "Disk full"
// prints "Error: Disk full".
void defaultMsgBox(int msgClass, std::string_view text) {
  std::string line(WiMsgBoxCaption(msgClass));
  if (!line.empty()) line += ": ";
  line += trimBlanksNul(text);
  platform::unitWriteLine(0, line);
}

int defaultPrintPager() { return PAGER_CONTINUE; }

UiHooks defaults() { return UiHooks{defaultMsgBox, defaultPrintPager}; }

// Built on first use, so a call made during static initialization already finds the defaults.
UiHooks& hooks() {
  static UiHooks table = defaults();
  return table;
}

}  // namespace

void setUiHooks(UiHooks installed) {
  // Starting from the defaults, not the current table, means an empty hook drops the one installed
  // before, and neither entry is ever left empty for the callers below.
  UiHooks table = defaults();
  if (installed.msgBox) table.msgBox = std::move(installed.msgBox);
  if (installed.printPager) table.printPager = std::move(installed.printPager);
  hooks() = std::move(table);
}

void resetUiHooks() { hooks() = defaults(); }

std::string_view WiMsgBoxCaption(int msgClass) {
  switch (msgClass) {
    case MSGBOX_INFORMATION: return "Information";
    case MSGBOX_WARNING: return "Warning";
    case MSGBOX_ERROR: return "Error";
    case MSGBOX_HELP: return "Help";
    default: return "";
  }
}

void WiMsgBox(int msgClass, std::string_view text) {
  // Calling a copy lets the hook replace or reset the table while it runs.
  const auto box = hooks().msgBox;
  box(msgClass, text);
}

int AppPrintPager() {
  const auto pager = hooks().printPager;
  return pager();
}

}  // namespace kestra
