// The start-up dialog (journal and model database) and the interrupt box that
// stops a long callback.
#include "windows/dialogs/startup_interrupt.hpp"

#include <QAbstractButton>
#include <QString>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/session/jnldbs_dialog.hpp"
#include "ui/session/tessel_frame.hpp"
#include "windows/dialogs/dialog_boxes.hpp"
#include "windows/dialogs/dialog_controls.hpp"
#include "windows/dialogs/event_hooks.hpp"
#include "windows/layer/controls.hpp"
#include "base/run_progress.hpp"

namespace kestra {

namespace {

struct StartUp {
  bool running = false;
  QEventLoop* loop = nullptr;
  MenuItem* dialog = nullptr;
  MenuItem* ok = nullptr;
};
StartUp& startUp() {
  static StartUp state;
  return state;
}

struct InterruptBox {
  MenuItem* box = nullptr;
  MenuItem* message = nullptr;
  MenuItem* abort = nullptr;
  MenuItem* close = nullptr;
  MenuItem* dismiss = nullptr;
  bool shown = false;
  bool offered = false;
  // How far the run has come, between the message and the buttons.
  QPointer<QProgressBar> bar;
  // What the bar shows where the steps have no known number: a busy bar
  // says nothing in words of its own.
  QPointer<QLabel> words;
  std::chrono::steady_clock::time_point since{};  // the first step seen, for the time left
  long long firstDone = -1;
  std::string method;  // the method whose steps were seen first
};
InterruptBox& interruptBox() {
  static InterruptBox state;
  return state;
}

MenuItem* finalButton(MenuItem* dialog, const std::string& label) {
  for (MenuItem* child = dialog->firstChild; child != nullptr; child = child->next) {
    if (child->type == ITEM_PUSHBUTTON && SkTrimDup(TsItemLabel(child)).value_or(std::string()) == label)
      return child;
    if (MenuItem* found = child->type == ITEM_FINALBUTTONS ? finalButton(child, label) : nullptr)
      return found;
  }
  return nullptr;
}

// The OK button: its accept runs; a refusal keeps the dialog open. The main
// loop opens the journal the accepted dialog names.
bool startUpAccept(MenuItem* ok) {
  WiPushActivate(ok);
  return !((!ok->cbkAcc.empty() || !ok->cbkUpd.empty()) && TsCallbackFlags().lastStatus != 0);
}

void startUpOk(MenuItem* ok) {
  if (startUpAccept(ok) && startUp().loop != nullptr) startUp().loop->quit();
}

void startUpCancel(MenuItem*) {
  if (startUp().loop != nullptr) startUp().loop->quit();
  TsExit(0);
}

void closeBox() {
  InterruptBox& state = interruptBox();
  if (state.shown && state.box != nullptr) WiDialogClose(state.box);
  state.shown = false;
}

// The box is the only way to stop the run, so nothing but Abort takes it
// away while the run goes on: Escape and the window's close box abort, and
// Dismiss withdraws the box from later runs only. Close has nothing to do
// while the box is up and stays greyed.
void boxButton(MenuItem* button) {
  InterruptBox& state = interruptBox();
  if (button == state.abort) {
    closeBox();
    TsSetInterrupted();
  } else if (button == state.dismiss) {
    state.offered = false;
    if (QWidget* control = WiItemControl(state.dismiss)) control->setEnabled(false);
  }
}

// A count with its thousands apart, as the reports print large counts.
QString grouped(long long n) {
  QString digits = QString::number(n);
  for (qsizetype k = digits.size() - 3; k > 0; k -= 3) digits.insert(k, QLatin1Char(' '));
  return digits;
}

// The box widens to show the whole text of its bar on one line (a method's
// name and a count of billions are longer than the box's message), kept on
// the screen.
void fitProgressText(const QString& text) {
  InterruptBox& state = interruptBox();
  QWidget* frame = WiDialogFrame(state.box);
  const int needed =
      state.bar->fontMetrics().horizontalAdvance(text) + 4 * state.bar->fontMetrics().averageCharWidth();
  if (frame == nullptr || needed <= state.bar->width()) return;
  const int grow = needed - state.bar->width();
  state.bar->resize(needed, state.bar->height());
  if (state.words) state.words->resize(state.bar->size());
  frame->resize(frame->width() + grow, frame->height());
  WiKeepOnScreen(frame);
}

// The bar shows the share done and, once the run has gone a second, the
// time left at the rate so far; without a known total it only moves.
void showProgress() {
  InterruptBox& state = interruptBox();
  if (!state.bar) return;
  const RunProgress now = runProgress();
  const QString method =
      now.what.empty() ? QString() : QString::fromStdString(now.what) + QStringLiteral(": ");
  if (now.what != state.method) {
    state.method = now.what;
    state.firstDone = -1;
  }
  if (now.total <= 0) {
    // The searches: a busy bar, and in words the iterations the search has
    // made (what a FORM user counts) and the points evaluated so far.
    state.bar->setRange(0, 0);
    state.bar->setFormat(QString());
    if (state.words) {
      QString text = method;
      if (now.done > 0) text += QStringLiteral("iteration ") + grouped(now.done);
      if (now.evaluations > 0)
        text += (now.done > 0 ? QStringLiteral(", ") : QString()) + grouped(now.evaluations) +
                QStringLiteral(" evaluations");
      state.words->setText(now.done > 0 || now.evaluations > 0 ? text : QString::fromStdString(now.what));
      state.words->setVisible(!state.words->text().isEmpty());
      fitProgressText(state.words->text());
    }
    return;
  }
  if (state.words) state.words->hide();
  const auto clock = std::chrono::steady_clock::now();
  if (state.firstDone < 0) {
    state.firstDone = now.done;
    state.since = clock;
  }
  const long long done = std::clamp(now.done, 0LL, now.total);
  state.bar->setRange(0, 1000);
  state.bar->setValue(static_cast<int>(done * 1000 / now.total));
  QString text = method + grouped(done) + QStringLiteral(" of ") + grouped(now.total);
  const double seconds = std::chrono::duration<double>(clock - state.since).count();
  const long long gone = done - state.firstDone;
  if (seconds >= 1.0 && gone > 0) {
    const double left = seconds * static_cast<double>(now.total - done) / static_cast<double>(gone);
    if (left < 90.0)
      text += QStringLiteral(", about %1 s left").arg(static_cast<long long>(left + 0.5));
    else if (left < 5400.0)
      text += QStringLiteral(", about %1 min left").arg(static_cast<long long>(left / 60.0 + 0.5));
    else
      text += QStringLiteral(", about %1 h left").arg(static_cast<long long>(left / 3600.0 + 0.5));
  }
  state.bar->setFormat(text);
  fitProgressText(text);
}

// The bar lies in the free row between the message and the buttons, as
// wide as the box's contents.
void placeProgress() {
  InterruptBox& state = interruptBox();
  QWidget* frame = WiDialogFrame(state.box);
  QWidget* label = WiItemControl(state.message);
  QWidget* first = WiItemControl(state.abort);
  QWidget* last = WiItemControl(state.dismiss);
  if (frame == nullptr || label == nullptr || first == nullptr || last == nullptr) return;
  if (!state.bar) {
    state.bar = new QProgressBar(frame);
    state.bar->setObjectName(QStringLiteral("Progress"));
    state.bar->setTextVisible(true);
    state.bar->setAlignment(Qt::AlignCenter);
    state.words = new QLabel(state.bar);
    state.words->setObjectName(QStringLiteral("ProgressWords"));
    state.words->setAlignment(Qt::AlignCenter);
    state.words->setAttribute(Qt::WA_TransparentForMouseEvents);
    state.words->hide();
  }
  const int top = label->geometry().bottom() + 3;
  const int height = std::max(first->geometry().top() - 3 - top, 12);
  const int left = std::min(label->geometry().left(), first->geometry().left());
  const int right = std::max(label->geometry().right(), last->geometry().right());
  state.bar->setGeometry(left, top, right - left + 1, height);
  state.words->setGeometry(0, 0, state.bar->width(), state.bar->height());
  if (frame->height() < state.bar->geometry().bottom() + 1)
    frame->resize(frame->width(), state.bar->geometry().bottom() + 1);
  state.bar->show();
  // Wide enough from the start for the longest text a run shows, so that
  // the box does not grow or move under the pointer while the user aims at
  // Abort.
  fitProgressText(
      QStringLiteral("Axis orthogonal simulation: 1 000 000 000 of 1 000 000 000, about 59 min left"));
}

// Close greyed, Dismiss offered, after every showing (the showing enables
// the buttons again).
void boxButtonsForRun() {
  InterruptBox& state = interruptBox();
  if (QWidget* control = WiItemControl(state.close)) {
    control->setEnabled(false);
    control->setToolTip(QStringLiteral("The box closes when the run ends; Abort stops the run."));
  }
  if (QWidget* control = WiItemControl(state.abort))
    control->setToolTip(QStringLiteral("Stop the run (Esc)"));
  if (QWidget* control = WiItemControl(state.dismiss)) {
    control->setEnabled(state.offered);
    control->setToolTip(QStringLiteral("Show no interrupt box for later runs"));
  }
}

MenuItem* boxButtonNew(MenuItem* box, const char* label, float column) {
  MenuItem* button = TsMenuItemNew(box, ITEM_PUSHBUTTON, 0);
  button->label = {label};
  button->posLab = MenuPos{column, 3.0f};
  TsItemSetDelete(button, 1);
  return button;
}

// Looking into the window system's queue costs far more than a sample of a
// simulation, and the computations poll at every sample: the queue is looked
// into at most every 60 ms of steady-clock time. The clock itself is read
// only every `stride` polls, the stride doubled while reads fall closer than
// a millisecond apart and set back to one when a read comes late, so that a
// computation whose steps grow slow is still heard within a few steps.
struct PollPace {
  using Clock = std::chrono::steady_clock;
  Clock::time_point looked{};
  Clock::time_point read{};
  unsigned stride = 1;
  unsigned left = 0;
};
PollPace& pollPace() {
  static PollPace pace;
  return pace;
}

constexpr std::chrono::milliseconds kPollInterval{60};
constexpr unsigned kLongestStride = 256;

bool pollDue() {
  PollPace& pace = pollPace();
  if (pace.left > 0) {
    --pace.left;
    return false;
  }
  const PollPace::Clock::time_point now = PollPace::Clock::now();
  const auto sinceRead = now - pace.read;
  if (sinceRead < std::chrono::milliseconds(1))
    pace.stride = std::min(2 * pace.stride, kLongestStride);
  else if (sinceRead > std::chrono::milliseconds(5))
    pace.stride = 1;
  pace.read = now;
  pace.left = pace.stride - 1;
  if (now - pace.looked < kPollInterval) return false;
  pace.looked = now;
  return true;
}

// The next poll looks into the queue at once (a box just shown is painted).
void pollNow() { pollPace() = PollPace{}; }

bool userInput(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove || type == QEvent::KeyPress ||
         type == QEvent::KeyRelease || type == QEvent::Wheel || type == QEvent::ShortcutOverride ||
         type == QEvent::ContextMenu;
}

// The top-level window an event is addressed to: under X11 a press reaches
// the window (a QWindow) before the widget under the pointer.
QWidget* topLevelOf(QObject* watched) {
  if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->window();
  if (auto* window = qobject_cast<QWindow*>(watched))
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->windowHandle() == window) return top;
  return nullptr;
}

// The widget a mouse event is for: the widget itself, or for a window the
// widget under the pointer.
QObject* mouseTarget(QObject* watched, const QMouseEvent* mouse) {
  if (watched->isWindowType()) return QApplication::widgetAt(mouse->globalPosition().toPoint());
  return watched;
}

// Input while a computation runs. The interrupt box's window gets its input
// as usual, but a left-button press on one of its buttons is taken here, as
// is Escape (Abort), and answered by the poll. Input for every other window
// waits: it is kept and posted again when the computation is over, so that
// nothing the user did is lost. Everything else (painting, moves, resizes)
// goes on, so the windows repaint while the computation runs.
class PollFilter : public QObject {
 public:
  MenuItem* pressed = nullptr;
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>>* kept = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (!userInput(type)) return QObject::eventFilter(watched, event);
    InterruptBox& state = interruptBox();
    QWidget* boxFrame = state.box != nullptr && state.shown ? WiDialogFrame(state.box) : nullptr;
    if (boxFrame != nullptr && topLevelOf(watched) == boxFrame) {
      if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QObject* target = mouseTarget(watched, static_cast<QMouseEvent*>(event));
        for (MenuItem* button : {state.abort, state.close, state.dismiss})
          if (button != nullptr && target == WiItemControl(button)) {
            if (pressed == nullptr) pressed = button;
            return true;
          }
      }
      if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        if (pressed == nullptr) pressed = state.abort;
        return true;
      }
      return QObject::eventFilter(watched, event);
    }
    // Kept once, where it first arrives (the window, or the widget it was
    // posted to); the copy takes the same way again later. A move of the
    // pointer leaves nothing behind and is not kept.
    if (kept != nullptr && type != QEvent::MouseMove)
      kept->emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
    return true;
  }
};

std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>>& keptInput() {
  static std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept;
  return kept;
}

// The input kept during a computation goes back into the queue, in order.
void releaseKeptInput() {
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept;
  kept.swap(keptInput());
  for (auto& [receiver, event] : kept)
    if (receiver) QCoreApplication::postEvent(receiver, event.release());
}

}  // namespace

bool WiStartUpRunning() { return startUp().running; }

int TsCreateJnlDbs(std::string_view identification) {
  if (TsHasJnlDbsDialog() == 0) return 0;
  MenuItem* root = TsRootItem();
  MenuItem* dialog = root != nullptr && root->firstChild != nullptr ? root->firstChild->next : nullptr;
  MenuItem* ok = dialog != nullptr ? finalButton(dialog, "OK") : nullptr;
  MenuItem* cancel = dialog != nullptr ? finalButton(dialog, "Cancel") : nullptr;
  bool failed = false;
  if (ok == nullptr || cancel == nullptr) {
    TsOutAdd("FATAL ERROR found in TsCreateJnlDbs\n");
    TsOutAdd("KorvaJnl/Dbs dialog box has not been");
    TsOutAdd(" initialized\n");
    TsOutWrite(OUT_BOX_ERROR, OUT_UNOWNED_BOX);
    failed = true;
  }
  StartUp& state = startUp();
  if (!failed && TsJnlDbsOptionsGiven()) {
    // The command line gave the values: the dialog runs unseen, fed by them
    // as in line mode, and its accept opens the model.
    return TsRunJnlDbsLine() == 1 ? 1 : 0;
  }
  state.running = true;
  if (!failed && TsActivate(1, dialog) != 0) failed = true;
  if (!failed) {
    WiDialogCreate(dialog);
    QWidget* frame = WiDialogFrame(dialog);
    frame->setWindowTitle(WiQ(identification));
    frame->setWindowModality(Qt::ApplicationModal);
    WiSetHook(dialog, ok, WI_CLICK, startUpOk);
    WiSetHook(dialog, cancel, WI_CLICK, startUpCancel);
    WiDialogShow(dialog);
    // Centred on the owner, or on the screen without one.
    const QRect over = frame->parentWidget() != nullptr ? frame->parentWidget()->frameGeometry()
                                                        : frame->screen()->availableGeometry();
    WiFrameMove(frame, over.center() - QPoint(frame->width() / 2, frame->height() / 2));
    QEventLoop loop;
    state.loop = &loop;
    loop.exec();
    state.loop = nullptr;
    WiDialogClose(dialog);
  }
  state.running = false;
  if (failed) {
    TsOutAdd("Program aborted\n");
    TsOutWrite(OUT_BOX_ERROR, OUT_NO_OWNER);
    TsTerminate();
  }
  return 1;
}

int WiInterruptShow(std::string_view text) {
  InterruptBox& state = interruptBox();
  if (!state.offered || text.empty()) return 0;
  MenuItem* root = TsRootItem();
  std::string name;
  MenuItem* registered = nullptr;
  // Before the start (the tests), the tree of the registered dialogs.
  if (root == nullptr && TsDialogRegisterEntry(1, name, registered)) root = TsMenuItemRoot(registered);
  if (state.box == nullptr) {
    if (root == nullptr) return 0;
    state.box = TsMenuItemNew(root, ITEM_DIALOGBOX, 0);
    state.box->label = {"Interrupt"};
    state.box->noLog = 1;
    state.message = TsMenuItemNew(state.box, ITEM_LABEL, 0);
    state.message->label = {text.empty() ? std::string("<No message>") : std::string(text)};
    state.message->posLab = MenuPos{1.0f, 1.0f};
    state.abort = boxButtonNew(state.box, " Abort ", 1.0f);
    state.close = boxButtonNew(state.box, " Close ", 11.0f);
    state.dismiss = boxButtonNew(state.box, " Dismiss ", 21.0f);
    WiDialogCreate(state.box);
    for (MenuItem* button : {state.abort, state.close, state.dismiss})
      WiSetHook(state.box, button, WI_CLICK, boxButton);
  } else {
    state.message->label = {std::string(text)};
    if (state.message->winStore != nullptr) state.message->winStore(state.message);
    WiOpenDialogSet(state.box, true);
  }
  WiDialogShow(state.box);
  boxButtonsForRun();
  clearRunProgress();
  state.firstDone = -1;
  placeProgress();
  showProgress();
  // The keyboard goes to the box, so that Escape stops the run at once.
  if (QWidget* frame = WiDialogFrame(state.box)) frame->activateWindow();
  state.shown = true;
  pollNow();
  TsClearInterrupted();
  return 1;
}

int WiInterruptPoll() {
  InterruptBox& state = interruptBox();
  // Outside a computation (no box, no callback) there is nothing to look for.
  if (!state.shown && !TsCallbackFlags().callbackRunning) {
    if (!keptInput().empty()) releaseKeptInput();
    return 0;
  }
  if (QApplication::instance() == nullptr || !pollDue()) return 0;
  if (state.shown && state.box != nullptr) {
    const QWidget* frame = WiDialogFrame(state.box);
    // Closed by its window's close box (or anything else but Abort): the
    // run cannot be stopped without it, so it is taken as Abort.
    if (frame == nullptr || !frame->isVisible()) {
      boxButton(state.abort);
      return 1;
    }
  }
  if (!state.shown) {
    // Without the box the windows still repaint; the user's input stays
    // in the window system's queue for the end of the computation.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return 0;
  }
  static bool polling = false;
  if (polling) return 0;
  polling = true;
  showProgress();
  PollFilter filter;
  filter.kept = &keptInput();
  qApp->installEventFilter(&filter);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  qApp->removeEventFilter(&filter);
  polling = false;
  if (filter.pressed == nullptr) return 0;
  const bool abort = filter.pressed == state.abort;
  boxButton(filter.pressed);
  return abort ? 1 : 0;
}

void WiInterruptClose() {
  closeBox();
  releaseKeptInput();
}

void WiInterruptOffer(bool on) { interruptBox().offered = on; }

MenuItem* WiInterruptBox() { return interruptBox().box; }

void WiInterruptReset() { interruptBox() = InterruptBox{}; }

}  // namespace kestra
