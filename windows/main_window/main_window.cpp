// The main window and the message loop: metrics, message boxes, title,
// cursors, clipboard and the start-up sequence of the windowed interface.
#include "windows/main_window/main_window.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMoveEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/command_line.hpp"
#include "base/messages/ui_hooks.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/string_kit.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/session/jnldbs_dialog.hpp"
#include "ui/session/session_environment.hpp"
#include "ui/session/tessel_frame.hpp"
#include "windows/layer/controls.hpp"
#include "windows/layer/item_presentation.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/main_window/control_ids.hpp"
#include "windows/main_window/graphics_pane.hpp"
#include "windows/main_window/menus.hpp"
#include "windows/main_window/window_place.hpp"
#include "windows/screen/screen_layer.hpp"

namespace kestra {
namespace {

struct MainWindowState {
  WiMetrics metrics;
  bool boxesEnabled = false;
  bool busy = false;
  std::function<void(std::string_view)> outputHook;
  WiMainWindowServices services;
  QPointer<QWidget> clipTarget;
  MenuItem* clipItem = nullptr;
  // The last session ended with the window maximised: it opens so again.
  bool openMaximised = false;
  // Where the window's frame stood while it was last normal (a maximised
  // window's frame has other borders, and its normal corner cannot be
  // told from them); none before it was shown normal and framed.
  std::optional<QPoint> normalCorner;
  // The corner the start-up read, kept for a session that never shows the
  // window normal.
  std::optional<QPoint> startCorner;
};

MainWindowState& mainState() {
  static MainWindowState state;
  return state;
}

// The main window: closing it asks what File > Exit asks (its OK ends the
// session as Exit does, the model kept), unless a callback (an analysis)
// runs, in which case the interrupt box asks whether to stop it.
class MainWindow : public QMainWindow {
 protected:
  void closeEvent(QCloseEvent* event) override {
    // The program decides when the window goes: at the end of the session.
    event->ignore();
    if (TsCallbackFlags().callbackRunning) {
      const std::string text = "An analysis is running. Stop it before the program ends.";
      const WiMainWindowServices& services = mainState().services;
      if (services.offerInterrupt)
        services.offerInterrupt(text);
      else
        TsSetInterrupted();
      return;
    }
    const SessionEnvironment& env = TsSessionEnvironment();
    if (MenuItem* question = WiExitQuestion(); question != nullptr && env.openDialog) {
      env.openDialog(question);
      return;
    }
    TsForcedExit();
  }

  void changeEvent(QEvent* event) override {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized)) layoutConsole();
  }

  void resizeEvent(QResizeEvent* event) override {
    QMainWindow::resizeEvent(event);
    layoutConsole();
    noteNormalCorner();
  }

  void moveEvent(QMoveEvent* event) override {
    QMainWindow::moveEvent(event);
    noteNormalCorner();
  }

 private:
  void noteNormalCorner() {
    if (isVisible() && windowState() == Qt::WindowNoState && frameGeometry() != geometry())
      mainState().normalCorner = frameGeometry().topLeft();
  }

  static void layoutConsole() {
    const WiMainWindowServices& services = mainState().services;
    if (services.layoutConsole) services.layoutConsole();
  }
};

QMessageBox::Icon boxIcon(int severity) {
  switch (severity) {
    case OUT_BOX_INFORMATION:
      return QMessageBox::Information;
    case OUT_BOX_WARNING:
      return QMessageBox::Warning;
    case OUT_BOX_ERROR:
      return QMessageBox::Critical;
    default:
      return QMessageBox::Question;
  }
}

// The box adds its own line end.
std::string_view withoutTrailingSpace(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '\t' ||
                   text[n - 1] == '\0'))
    --n;
  return text.substr(0, n);
}

void showBox(QMessageBox::Icon icon, const QString& caption, std::string_view text, QWidget* owner) {
  // A box without an owner still stands over the window the user works in
  // (or the main window), so that it is seen where the user looks; it is
  // titled with the program's name where its class gives no caption.
  QWidget* over = owner != nullptr ? owner : QApplication::activeWindow();
  if (over == nullptr) over = WiMainWidget();
  QMessageBox box(icon, caption.isEmpty() ? QStringLiteral("KESTRA") : caption,
                  QString::fromStdString(std::string(withoutTrailingSpace(text))), QMessageBox::Ok, over);
  box.setObjectName(QStringLiteral("MessageBox"));
  // Task-modal where it has no owner: the whole program waits for it.
  if (owner == nullptr) box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

// A callback may have changed what the conditions of the menus read (the
// model's lists, states and flags): the menu bar is brought up to date once
// the event that ran it is over, so that a pull-down greyed before (no event
// yet) can be opened now.
void scheduleMenuRefresh() {
  static bool pending = false;
  if (pending) return;
  pending = true;
  QTimer::singleShot(0, [] {
    pending = false;
    TsRefreshMenus();
  });
}

// The windowed environment of the callback protocol: cursors, dialog show,
// the main title.
void completeCallbackEnvironment() {
  CallbackEnvironment callbacks = TsCallbackEnvironment();
  callbacks.windowed = true;
  callbacks.busyCursor = [](bool busy) {
    if (busy) {
      WiWaitCursor();
    } else {
      WiArrowCursor();
      scheduleMenuRefresh();
    }
  };
  callbacks.setMainTitle = [](const std::string& title) { WiSetMainTitle(title); };
  TsSetCallbackEnvironment(std::move(callbacks));

  UiHooks hooks;
  // Over the window in use (the dialog whose value it is about), as the
  // pending output's boxes stand.
  hooks.msgBox = [](int msgClass, std::string_view text) {
    showBox(boxIcon(msgClass),
            QString::fromUtf8(WiMsgBoxCaption(msgClass).data(),
                              static_cast<int>(WiMsgBoxCaption(msgClass).size())),
            text, nullptr);
  };
  setUiHooks(std::move(hooks));
}

// The start-up dialog of the line mode fed by the options, standing in where
// the windowed one is not installed.
int lineStartupDialog() { return TsRunJnlDbsLine() == 0 ? 0 : 1; }

void geometryFromScreen(QMainWindow* window) {
  const QRect screen = WiDesktopRect();
  int left = 204;
  int width = 600;
  int height = 350;
  if (screen.width() < 800) {
    left = 104;
    width = std::min(screen.width() - 104, 600);
    height = 300;
  } else {
    if (screen.width() < 1024) left = 154;
    // A useful share of the screen for the console and the pictures, never
    // less than the classic 600 x 350, and wholly on the screen.
    width = std::max(width, screen.width() * 3 / 5);
    height = std::max(height, screen.height() * 3 / 5);
    left = std::max(0, std::min(left, screen.width() - width));
  }
  // The frame, title bar included, at the top of the screen: the window
  // manager's frame must not be pushed above it, or the window cannot be
  // moved. Where the last session left the window, it opens there again.
  window->resize(std::max(width, 1), height);
  const QRect fallback(screen.left() + left, screen.top(), std::max(width, 1), height);
  const QRect place = WiRestoredPlace(WiReadWindowPlace(WiWindowPlaceFile()), WiAvailableArea(window),
                                      framedSize(window) - window->size(), fallback);
  window->resize(place.size());
  WiFrameMove(window, place.topLeft());
  mainState().openMaximised = WiReadWindowMaximised(WiWindowPlaceFile());
  mainState().startCorner = window->pos();
}

// The place kept for the next session: the frame's corner and the inside's
// size of the window as it stands when not maximised (for a maximised one,
// where it stood while last normal), and whether it is maximised.
void keepWindowPlace() {
  QMainWindow* window = WiMainWidget();
  if (window == nullptr || !window->isVisible() || window->isMinimized()) return;
  const QRect normal = window->normalGeometry();
  QPoint corner = window->frameGeometry().topLeft();
  if (window->isMaximized())
    corner = mainState().normalCorner.value_or(mainState().startCorner.value_or(corner));
  WiWriteWindowPlace(WiWindowPlaceFile(), QRect(corner, normal.size()), window->isMaximized());
}

}  // namespace

const WiMetrics& WiScreenMetrics() { return mainState().metrics; }

WiMainWindowServices& WiMainWindowHooks() { return mainState().services; }

WiPaneHost WiMainPaneHost() {
  const MainWindowState& state = mainState();
  return {state.metrics.lineHeight, state.services.graphicsPane};
}

std::string_view WiNoDisplayText() {
  return "No display is available for the windowed interface: start the program with /INTERFACE=LINE.";
}

QMainWindow* WiNewMainWindow() {
  auto* window = new MainWindow;
  window->setObjectName(QStringLiteral("MainWindow"));
  window->setWindowTitle(QStringLiteral("Tessel Application"));
  geometryFromScreen(window);
  WiSetMainWidget(window);
  CmdArgSetInt("HWND", WiWindowHandle(window));
  if (MenuItem* root = TsRootItem()) root->control = window;
  if (MenuItem* main = TsMainWindowItem()) main->control = window;
  return window;
}

void WiStart(int /*argc*/, char** /*argv*/) {
  if (!WiDisplayAvailable()) return;
  WiApplication();
  WiNewMainWindow();
  WiProbeMetrics();
  WiSetGraphicsWindowHook([](int receiver, QWidget* window) {
    if (receiver != 0 && receiver == WiWindowHandle(WiMainWidget()))
      WiGraphicsAnnounced(window, WiMainPaneHost());
  });

  // The menu types' presentation (the other rooms register theirs in
  // WiInstall) over the whole tree, now that it is read.
  WiInstallMenuPresentation();
  WiInstallPresentation(TsRootItem());
  completeCallbackEnvironment();

  const std::string& identification = TsIdentification();
  TsOutInit(identification, 1);
  mainState().boxesEnabled = true;
  TsOutSetShowRoutine(
      [](int severity, int owner, std::string_view text) { return WiShowMsg(severity, owner, text); });
  const WiMainWindowServices& services = mainState().services;
  if (services.createPrintWindow) services.createPrintWindow(identification);
  TsAddCloseDownStep(keepWindowPlace);
}

void WiMainLoop() {
  QMainWindow* window = WiMainWidget();
  if (window == nullptr) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(WiNoDisplayText().size()), WiNoDisplayText().data());
    std::fflush(stderr);
    TsExit(1);
    return;
  }
  const WiMainWindowServices& services = mainState().services;
  WiCreateMenuBar();
  if (services.createConsole) services.createConsole();
  WiSetMainTitle("");
  if (services.placeTextWindows)
    services.placeTextWindows(mainState().openMaximised ? WiAvailableArea(window)
                                                        : QRect(window->pos(), framedSize(window)));
  TsMainWinShow();

  // The journal and database dialog; its accept opens the model.
  const int accepted = services.startupDialog ? services.startupDialog() : lineStartupDialog();
  if (TsTerminated()) return;
  if (accepted == 0 || TsJnlOpen(TsRootItem()) != 1) {
    TsSetExitCode(1);
    TsTerminate();
    return;
  }
  if (TsStartApplication() != 0) {
    TsExit(1);
    return;
  }
  TsFillFlagLists(0);
  TsRefreshMenus();
  int status = 0;
  const std::optional<std::string> file = CmdArgGetText("COMMAND-FILE", status);
  if (status == 0 && file && !file->empty()) {
    const std::string line = "@" + *file + "\r\n";
    if (services.executeCommand) {
      services.executeCommand(line);
    } else if (const SessionEnvironment& env = TsSessionEnvironment(); env.processLine) {
      env.processLine("@" + *file);
    }
  }
  if (TsTerminated()) return;
  status = 0;
  const std::optional<std::string> forced = CmdArgGetText("FORCED-EXIT", status);
  if (status == 0 && forced && SkEqualNoCase(trimBlanks(*forced), "ON") != 0) {
    TsForcedExit();
    if (TsTerminated()) return;
  }
  QApplication::exec();
}

void WiProbeMetrics() {
  WiMetrics& metrics = mainState().metrics;
  QComboBox probe(WiMainWidget());
  probe.setVisible(false);
  probe.resize(1, 1);
  WiNextControlId();
  const QFont proportional = QApplication::font();
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const QString sample = QStringLiteral("abcdefghIJKLMNOP");
  const QFontMetrics proportionalMetrics(proportional);
  const QFontMetrics fixedMetrics(fixed);
  probe.setFont(proportional);
  const int width = (proportionalMetrics.horizontalAdvance(sample) + 8) / 16;
  metrics.lineHeight = probe.sizeHint().height() + 1;
  probe.setFont(fixed);
  metrics.charWidth = std::max({width, (fixedMetrics.horizontalAdvance(sample) + 8) / 16, 1});
  metrics.rowFactor = static_cast<double>(std::max(proportionalMetrics.height(), fixedMetrics.height()) + 2) /
                      metrics.lineHeight;
  metrics.spareWidth = metrics.charWidth + metrics.controlMargin;
  metrics.spareHeight = metrics.lineHeight + metrics.controlMargin;
  TsSetCharacterMetrics(metrics.charWidth, metrics.lineHeight);
}

int WiShowMsg(int severity, int owner, std::string_view text) {
  MainWindowState& state = mainState();
  if (!state.boxesEnabled) return 0;
  if (state.outputHook) {
    const auto hook = state.outputHook;  // may replace itself
    hook(text);
  } else if (owner == OUT_NO_OWNER) {
    return 0;  // no console pane: the text goes to its standard stream
  }
  if (owner == OUT_NO_OWNER) return 1;
  QWidget* ownerWindow = owner == OUT_UNOWNED_BOX ? nullptr : QApplication::activeWindow();
  switch (severity) {
    case OUT_BOX_ERROR:
      TsMainWinShow();
      [[fallthrough]];
    case OUT_BOX_INFORMATION:
    case OUT_BOX_WARNING:
    case OUT_HELP:
      showBox(boxIcon(severity), QString(), text, ownerWindow);
      break;
    default:
      break;
  }
  return 1;
}

void WiSetOutputHook(std::function<void(std::string_view text)> hook) {
  mainState().outputHook = std::move(hook);
}

void WiSetMainTitle(std::string_view text) {
  QMainWindow* window = WiMainWidget();
  if (window == nullptr) return;
  std::string title = TsIdentification();
  if (SkIsBlank(text) == 0) title += "  " + std::string(text);
  window->setWindowTitle(QString::fromStdString(title));
}

void TsMainWinShow() {
  const MenuItem* root = TsRootItem();
  const MenuItem* main = TsMainWindowItem();
  if (root == nullptr || main == nullptr || main->control == nullptr) return;
  QMainWindow* window = WiMainWidget();
  if (window == nullptr) return;
  // The first showing follows the last session: maximised if it ended so,
  // its normal place kept for when the user restores it.
  if (std::exchange(mainState().openMaximised, false)) {
    window->showMaximized();
  } else {
    window->showNormal();
  }
}

void WiWaitCursor() {
  MainWindowState& state = mainState();
  if (state.busy || !WiApplicationMade()) return;
  state.busy = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void WiArrowCursor() {
  MainWindowState& state = mainState();
  if (!state.busy) return;
  state.busy = false;
  QApplication::restoreOverrideCursor();
}

void WiCloseDown() {}

void WiAddTip(QWidget* button, std::string_view text) {
  if (button == nullptr || WiMainWidget() == nullptr) return;
  button->setToolTip(QString::fromStdString(std::string(text)));
}

void WiSetClipTarget(QWidget* control, MenuItem* item) {
  MainWindowState& state = mainState();
  state.clipTarget = control;
  state.clipItem = item;
}

QWidget* WiClipTarget() { return mainState().clipTarget; }

void WiClipCommand(int kind) {
  QWidget* target = mainState().clipTarget;
  if (target == nullptr || !target->isVisible() || !target->isEnabled()) return;
  if (kind == 3) {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText()) return;
  }
  if (auto* line = qobject_cast<QLineEdit*>(target)) {
    if (kind == 1) line->cut();
    if (kind == 2) line->copy();
    if (kind == 3) line->paste();
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(target)) {
    if (kind == 1) text->cut();
    if (kind == 2) text->copy();
    if (kind == 3) text->paste();
  }
}

}  // namespace kestra
