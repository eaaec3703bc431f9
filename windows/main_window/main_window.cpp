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
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QTimer>
#include <QToolTip>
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
#include "ui/lists/graphics_pick.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/session/jnldbs_dialog.hpp"
#include "ui/session/session_environment.hpp"
#include "ui/session/tessel_frame.hpp"
#include "windows/layer/item_presentation.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/console/console_layout.hpp"
#include "windows/console/console_window.hpp"
#include "windows/main_window/menus.hpp"
#include "windows/screen/screen_layer.hpp"

namespace kestra {
namespace {

struct MainWindowState {
  WiMetrics metrics;
  int controlId = 10000;
  bool boxesEnabled = false;
  bool busy = false;
  std::function<void(std::string_view)> outputHook;
  WiMainWindowServices services;
  QPointer<QWidget> clipTarget;
  MenuItem* clipItem = nullptr;
  QPointer<QWidget> graphics;  // the graphics window announced, while it exists
};

MainWindowState& mainState() {
  static MainWindowState state;
  return state;
}

// The main window: closing it is a forced exit, unless a callback (an
// analysis) runs, in which case the interrupt box asks whether to stop it.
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
    TsForcedExit();
  }

  void changeEvent(QEvent* event) override {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized)) layoutConsole();
  }

  void resizeEvent(QResizeEvent* event) override {
    QMainWindow::resizeEvent(event);
    layoutConsole();
  }

 private:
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
  QMessageBox box(icon, caption, QString::fromStdString(std::string(withoutTrailingSpace(text))),
                  QMessageBox::Ok, owner);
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
  hooks.msgBox = [](int msgClass, std::string_view text) {
    showBox(boxIcon(msgClass),
            QString::fromUtf8(WiMsgBoxCaption(msgClass).data(),
                              static_cast<int>(WiMsgBoxCaption(msgClass).size())),
            text, WiMainWidget());
  };
  setUiHooks(std::move(hooks));
}

// The start-up dialog of the line mode fed by the options, standing in where
// the windowed one is not installed.
int lineStartupDialog() { return TsRunJnlDbsLine() == 0 ? 0 : 1; }

void geometryFromScreen(QMainWindow* window) {
  QRect screen(0, 0, 1024, 768);
  if (const QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
  int left = 204;
  int width = 600;
  int height = 350;
  if (screen.width() < 800) {
    left = 104;
    width = std::min(screen.width() - 104, 600);
    height = 300;
  } else if (screen.width() < 1024) {
    left = 154;
  }
  window->setGeometry(screen.left() + left, screen.top(), std::max(width, 1), height);
}

// The last left-button press in a graphics window: where, and the keys held
// (2 Shift, else 3 Control, else 1).
struct PickPress {
  QPoint at;
  int kind = 0;
};

int pickKind(Qt::KeyboardModifiers keys) {
  if (keys & Qt::ShiftModifier) return 2;
  if (keys & Qt::ControlModifier) return 3;
  return 1;
}

// The graphics hook: the window handles every event first; a press moves
// the focus to the console's input line; a click that hardly moved reports a
// picked point, y counted from the bottom as the graphics package counts;
// the tooltip shows the text the window gives.
class GraphicsHook : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<QWidget*>(watched);
    if (window == nullptr) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        // A press in the pane gives the keyboard to the console's input
        // line first, so that a line the pick runs, and what the user types
        // next, land there.
        if (QLineEdit* input = WiConsoleParts().input) input->setFocus(Qt::MouseFocusReason);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
          press_ = {mouse->position().toPoint(), pickKind(mouse->modifiers())};
        break;
      }
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        const QPoint at = mouse->position().toPoint();
        const int kind = pickKind(mouse->modifiers());
        if (kind == press_.kind && std::abs(at.x() - press_.at.x()) < 3 &&
            std::abs(at.y() - press_.at.y()) < 3)
          TsGraPointPicked(WiWindowHandle(window), at.x(), window->height() - at.y(), PICK_LEFT, kind);
        break;
      }
      case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = WiGraphicsTip(window);
        if (tip.isEmpty())
          QToolTip::hideText();
        else
          QToolTip::showText(help->globalPos(), tip, window);
        return true;
      }
      default:
        break;
    }
    return false;
  }

 private:
  PickPress press_;
};

// Room for the graphics pane: the main window grows to the pane's side s
// plus what the console needs beside and under it, s as large as the screen
// allows (less 20 pixels) but at most 70 % of its width and of its height,
// and moves to 10 pixels from the screen's top-left corner where that keeps
// it on the screen.
void sizeForGraphics(QMainWindow* window) {
  QRect screen(0, 0, 1024, 768);
  if (const QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->geometry();
  const QWidget* client = window->centralWidget() != nullptr ? window->centralWidget() : window;
  const WiMetrics& metrics = mainState().metrics;
  constexpr int margin = WI_CONSOLE_MARGIN;
  int across = 2 * margin;
  int down = static_cast<int>(metrics.lineHeight * 4.2 + 3 * margin);
  const WiConsoleWindows& console = WiConsoleParts();
  if (WiConsoleInputMode() && console.choices != nullptr && console.commands[0] != nullptr &&
      console.input != nullptr && console.prompt != nullptr) {
    across += console.choices->width() + 2 * console.commands[0]->width() + margin;
    down += console.input->height() + console.prompt->height() + margin;
  }
  int side = std::min(screen.width() - across, screen.height() - down) - 20;
  side = std::min({side, static_cast<int>(0.7 * screen.width()), static_cast<int>(0.7 * screen.height())});
  const int width = std::max(across + side, client->width());
  const int height = std::max(down + side, 1);
  const int left = std::min(screen.left() + 10, screen.left() + screen.width() - width - 10);
  const int top = std::min(screen.top() + 10, screen.top() + screen.height() - height - 10);
  window->resize(std::max(width, 1), height);
  window->move(left, top);
  window->update();
}

}  // namespace

const WiMetrics& WiScreenMetrics() { return mainState().metrics; }

int WiNextControlId() { return ++mainState().controlId; }

WiMainWindowServices& WiMainWindowHooks() { return mainState().services; }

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
    if (receiver != 0 && receiver == WiWindowHandle(WiMainWidget())) WiGraphicsAnnounced(window);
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
  if (services.placeTextWindows) services.placeTextWindows();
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
  if (QMainWindow* window = WiMainWidget()) window->showNormal();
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

void WiGraphicsAnnounced(QWidget* window) {
  MainWindowState& state = mainState();
  QMainWindow* main = WiMainWidget();
  // A window that is gone no longer holds the pane: the next one takes it.
  if (window == nullptr || main == nullptr || state.graphics != nullptr) return;
  state.graphics = window;
  sizeForGraphics(main);
  WiHookGraphics(window);
  if (state.services.graphicsPane) state.services.graphicsPane(window);
}

void WiHookGraphics(QWidget* window) {
  if (window == nullptr) return;
  // The hook goes with the window.
  window->installEventFilter(new GraphicsHook(window));
}

}  // namespace kestra
