#include "windows/console/console_install.hpp"

#include <string>
#include <string_view>
#include <utility>

#include "base/messages/app_hooks.hpp"
#include "base/messages/ui_hooks.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/output/pending_output.hpp"
#include "windows/layer/text_windows.hpp"

namespace kestra {
namespace {

bool isLineEndOrBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && isLineEndOrBlank(text[n - 1])) --n;
  return text.substr(0, n);
}

}  // namespace

void WiInstallPrintPager() {
  UiHooks ui = UiHooksInstalled();
  ui.printPager = [] {
    if (WiPrintWindow() != nullptr && WiTextWinPoll() == PAGER_STOP) return PAGER_STOP;
    return LineModePrintPager();
  };
  setUiHooks(std::move(ui));
}

void WiConsoleInstall() {
  TsSetPrintWindowHooks({[](std::string_view title) { WiPrintWinOpen(title, true); }, WiPrintWinReset});

  AppHooks app = AppHooksInstalled();
  app.textWinLine = [lineMode = app.textWinLine](std::string_view text) {
    if (WiPrintWindow() == nullptr) {
      lineMode(text);
      return;
    }
    std::string line(withoutTrailingBlanks(text));
    line += "\r\n";
    WiTextWinAppend(line);
  };
  setAppHooks(std::move(app));
  WiInstallPrintPager();
}

}  // namespace kestra
