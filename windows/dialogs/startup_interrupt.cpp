// The start-up dialog (journal and model database) and the interrupt box that
// stops a long callback.
#include "windows/dialogs/startup_interrupt.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <string>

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

void boxButton(MenuItem* button) {
  InterruptBox& state = interruptBox();
  closeBox();
  if (button == state.dismiss) state.offered = false;
  if (button == state.abort) TsSetInterrupted();
}

MenuItem* boxButtonNew(MenuItem* box, const char* label, float column) {
  MenuItem* button = TsMenuItemNew(box, ITEM_PUSHBUTTON, 0);
  button->label = {label};
  button->posLab = MenuPos{column, 3.0f};
  TsItemSetDelete(button, 1);
  return button;
}

// While the box is polled, user input reaches only its buttons: a press on
// one of them is noted, everything else the user does waits for the end of
// the computation.
class PollFilter : public QObject {
 public:
  MenuItem* pressed = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    const bool input = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                       type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress ||
                       type == QEvent::KeyRelease || type == QEvent::Wheel;
    if (!input) return QObject::eventFilter(watched, event);
    if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      InterruptBox& state = interruptBox();
      for (MenuItem* button : {state.abort, state.close, state.dismiss})
        if (button != nullptr && watched == WiItemControl(button)) pressed = button;
    }
    return true;
  }
};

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
  state.shown = true;
  TsClearInterrupted();
  return 1;
}

int WiInterruptPoll() {
  InterruptBox& state = interruptBox();
  if (!state.shown) return 0;
  PollFilter filter;
  qApp->installEventFilter(&filter);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  qApp->removeEventFilter(&filter);
  if (filter.pressed == nullptr) return 0;
  const bool abort = filter.pressed == state.abort;
  boxButton(filter.pressed);
  return abort ? 1 : 0;
}

void WiInterruptClose() { closeBox(); }

void WiInterruptOffer(bool on) { interruptBox().offered = on; }

MenuItem* WiInterruptBox() { return interruptBox().box; }

void WiInterruptReset() { interruptBox() = InterruptBox{}; }

}  // namespace kestra
