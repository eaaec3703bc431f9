// Installs the console's and the text windows' services into the
// environment's hooks once the windowed interface runs.
#include "windows/console/console_install.hpp"

#include <QMainWindow>
#include <QWidget>
#include <string>
#include <string_view>
#include <utility>

#include "base/messages/app_hooks.hpp"
#include "base/registry.hpp"
#include "base/messages/ui_hooks.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/session/session_environment.hpp"
#include "windows/console/console_window.hpp"
#include "windows/layer/file_dialogs.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/main_window/main_window.hpp"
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

// The console fills the main window's client area, under its menu bar.
void createConsole() {
  QMainWindow* window = WiMainWidget();
  if (window == nullptr) return;
  auto* client = new QWidget(window);
  client->setObjectName(QStringLiteral("Console"));
  window->setCentralWidget(client);
  WiConsoleSetup(client, IvkVersionField("VERSION_0", "P").value_or(""));
  WiSetOutputHook(WiConsoleOutput);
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

  // The main window's services: the console made by the main loop, the
  // print window by the windowed start (after the message boxes, whose hook
  // the page-end hook joins).
  WiMainWindowServices& services = WiMainWindowHooks();
  services.createConsole = createConsole;
  services.layoutConsole = WiConsoleLayout;
  services.createPrintWindow = [](const std::string& identification) {
    TsPagerInit(identification, 1);
    WiInstallPrintPager();
  };
  services.placeTextWindows = WiTextWinPlaceAll;
  services.executeCommand = [](const std::string& line) { WiConsoleExecute(false, line); };
  services.graphicsPane = WiConsoleSetGraphicsPane;

  SessionEnvironment env = TsSessionEnvironment();
  env.selectPrinter = [](MenuItem* /*mainWindow*/) { WiPrinterSetupDlg(WiMainWidget()); };
  TsSetSessionEnvironment(std::move(env));
}

}  // namespace kestra
