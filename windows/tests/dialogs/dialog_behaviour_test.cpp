// The dialog frame and the controls on a small description of their own:
// placement (PosGlob, the final-button row), one window per dialog however
// often it opens, the event-hook registry, a Transparent radio button chosen
// by typing into its field, the matrix's row editing, the PFListBox's
// transfer, the point-and-click help of a matrix field, and the interrupt
// box polled during a computation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <chrono>
#include <string>
#include <vector>

#include "base/messages/ui_hooks.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/items/input_field.hpp"
#include "ui/items/item_input.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/lists/matrix_item.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/output/pending_output.hpp"
#include "windows/dialogs/control_views.hpp"
#include "windows/dialogs/dialog_boxes.hpp"
#include "windows/dialogs/dialog_controls.hpp"
#include "windows/dialogs/dialogs_install.hpp"
#include "windows/dialogs/event_hooks.hpp"
#include "base/run_progress.hpp"
#include "windows/dialogs/startup_interrupt.hpp"
#include "windows/layer/controls.hpp"
#include "windows/layer/text_windows.hpp"
#include "windows/main_window/main_window.hpp"

namespace kestra {
namespace {

constexpr const char* kDescription =
    "A:\n"
    "MenuBar { PullDownMenu \"P\" { RefCopy DialogBox Edit RefCopy DialogBox Placed } }\n"
    "Edit: { DialogBox \"Edit\" {\n"
    "  Matrix (\"Points\", \"X\", \"P\") Ident (\"MX\", \"MP\") Type (\"DOUBLE\", \"DOUBLE\") Height 4\n"
    "  PFListBox \"Values\" Ident \"PF\"\n"
    "  RadioBox \"Mode\" Ident \"Mode\" Default \"Fast\" {\n"
    "    RadioButton \"Fast\"\n"
    "    RadioButton \"Exact\" Transparent { Integer \"Steps\" Ident \"Steps\" } }\n"
    "  FinalButtons Action (\"OK\", \"Apply\", \"Cancel\") } }\n"
    "Placed: { DialogBox \"Placed\" PosGlob (300,300) { Integer \"n\" Ident \"N\" PosLab (2,2)\n"
    "  FinalButtons PosLab (1,4) Action (\"OK\", \"Close\") } }\n";

QApplication& behaviourApplication() {
  static int argc = 1;
  static char name[] = "kestra_windows_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = QApplication::instance() != nullptr
                                 ? static_cast<QApplication*>(QApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

class DialogBehaviourTest : public menutest::MenuFixture {
 protected:
  void SetUp() override {
    behaviourApplication();
    MenuFixture::SetUp();
    TsOutReset();
    TsCallbackReset();
    TsInstallItemModules();
    TsInstallListModules();
    ASSERT_NE(read(kDescription), nullptr) << allErrors();
    TsOutInit("KESTRA", 1);
    UiHooks hooks;
    hooks.msgBox = [this](int msgClass, std::string_view text) {
      shown.push_back({msgClass, std::string(text)});
    };
    setUiHooks(std::move(hooks));
    WiInstallDialogs();
  }
  void TearDown() override {
    WiInterruptReset();
    WiDialogsReset();
    UiHooksReset();
    TsOutReset();
    TsCallbackReset();
    TsClearInterrupted();
    TsSetInterruptPoll(nullptr);
    MenuFixture::TearDown();
  }

  QWidget* open(const char* name) {
    MenuItem* dialog = TsDialogFind(name);
    EXPECT_NE(dialog, nullptr) << name;
    EXPECT_EQ(WiDialogOpen(dialog), 0);
    return WiDialogFrame(dialog);
  }
  MenuItem* item(const char* dialog, int type, const std::string& label) {
    return menutest::findItem(TsDialogFind(dialog), type, label);
  }
  static std::vector<std::string> rows(QListWidget* list) {
    std::vector<std::string> texts;
    for (int k = 0; k < list->count(); ++k) texts.push_back(list->item(k)->text().toStdString());
    return texts;
  }

  struct Shown {
    int msgClass;
    std::string text;
  };
  std::vector<Shown> shown;
};

TEST_F(DialogBehaviourTest, PlacedDialogKeepsItsPositionAndOpensOnce) {
  QWidget* frame = open("Placed");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->pos(), QPoint(300, 300));
  // The field's label stands at column 2, row 2; the final buttons one row
  // of buttons from column 1, row 4.2, each after the previous label + 6.
  auto* label = frame->findChild<QLabel*>("n:label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->pos(), QPoint(WiColumnPixels(2.0), WiRowPixels(2.0)));
  MenuItem* buttons = item("Placed", ITEM_FINALBUTTONS, "");
  ASSERT_NE(buttons, nullptr);
  double column = 1.0;
  for (MenuItem* button = buttons->firstChild; button != nullptr; button = button->next) {
    auto* control = static_cast<QWidget*>(button->control);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isVisible());
    EXPECT_EQ(control->pos(), QPoint(WiColumnPixels(column), WiRowPixels(4.2))) << TsItemLabel(button);
    column += static_cast<double>(TsItemLabel(button).size()) + 6.0;
  }
  // Opened again without closing: one window, one entry.
  EXPECT_EQ(open("Placed"), frame);
  EXPECT_EQ(WiOpenDialogs().size(), 1u);
  // Closed through its caption, then opened: the same window again.
  frame->close();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(WiOpenDialogs().empty());
  EXPECT_EQ(open("Placed"), frame);
  EXPECT_TRUE(frame->isVisible());
}

int handlerCalls = 0;
void countingHandler(MenuItem*) { handlerCalls += 1; }
void otherHandler(MenuItem*) { handlerCalls += 100; }

TEST_F(DialogBehaviourTest, HookRegisteredTwiceKeepsOneRecordWithTheSecondHandler) {
  open("Placed");
  MenuItem* field = item("Placed", ITEM_INPUTFIELD, "n");
  const int records = WiHookCount();
  WiSetHook(TsDialogFind("Placed"), field, WI_DOUBLECLICK, countingHandler);
  WiSetHook(TsDialogFind("Placed"), field, WI_DOUBLECLICK, otherHandler);
  EXPECT_EQ(WiHookCount(), records + 1);
  handlerCalls = 0;
  EXPECT_EQ(WiFireHook(field, WI_DOUBLECLICK), 1);
  EXPECT_EQ(handlerCalls, 100);
  WiSetHook(TsDialogFind("Placed"), field, WI_DOUBLECLICK, nullptr);
  EXPECT_EQ(WiHookCount(), records);
  EXPECT_EQ(WiFireHook(field, WI_DOUBLECLICK), 0);
}

TEST_F(DialogBehaviourTest, TypingIntoATransparentButtonsFieldChoosesThatButton) {
  QWidget* frame = open("Edit");
  MenuItem* box = item("Edit", ITEM_RADIOBOX, "Mode");
  EXPECT_EQ(TsItemLabel(TsItemChoice(box)), "Fast");
  auto* steps = frame->findChild<QLineEdit*>("Steps");
  ASSERT_NE(steps, nullptr);
  EXPECT_TRUE(steps->isVisible());
  QFocusEvent focus(QEvent::FocusIn);
  QApplication::sendEvent(steps, &focus);
  EXPECT_EQ(TsItemLabel(TsItemChoice(box)), "Exact");
  EXPECT_TRUE(frame->findChild<QRadioButton*>("Exact")->isChecked());
  EXPECT_FALSE(frame->findChild<QRadioButton*>("Fast")->isChecked());
}

TEST_F(DialogBehaviourTest, MatrixRowsAreIncludedOverwrittenAndReadBack) {
  QWidget* frame = open("Edit");
  MenuItem* matrix = item("Edit", ITEM_MATRIX, "Points");
  auto* list = frame->findChild<QListWidget*>("Points");
  ASSERT_NE(list, nullptr);
  MatrixPart* part = TsMatrixPart(matrix);
  ASSERT_EQ(part->fields.size(), 2u);
  QLineEdit* x = static_cast<QLineEdit*>(part->fields[0]->control);
  QLineEdit* p = static_cast<QLineEdit*>(part->fields[1]->control);
  ASSERT_TRUE(x != nullptr && p != nullptr);
  auto typeRow = [&](const char* a, const char* b) {
    WiFieldType(part->fields[0].get(), a);
    WiFieldType(part->fields[1].get(), b);
    QTest::keyClick(p, Qt::Key_Return);  // Return in the last column adds the row
  };
  typeRow("1", "0.25");
  typeRow("2", "0.5");
  typeRow("30", "0.75");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(rows(list)[0], "1        0.25  ");
  EXPECT_EQ(list->currentRow(), 2);
  // The fields are blank again after each row.
  EXPECT_TRUE(x->text().trimmed().isEmpty());
  // Overwrite of the second row selects the third; the next Return
  // overwrites it.
  list->clearSelection();
  list->item(1)->setSelected(true);
  WiFieldType(part->fields[0].get(), "2.5");
  WiFieldType(part->fields[1].get(), "0.6");
  frame->findChild<QPushButton*>("Overwrite")->click();
  EXPECT_EQ(rows(list)[1], "2.5      0.6   ");
  ASSERT_TRUE(list->item(2)->isSelected());
  typeRow("3", "0.9");
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(rows(list)[2], "3        0.9   ");
  // After the last row was overwritten the next Return includes.
  typeRow("4", "0.95");
  EXPECT_EQ(list->count(), 4);
  // Overwrite without a selection warns and changes nothing.
  list->clearSelection();
  shown.clear();
  frame->findChild<QPushButton*>("Overwrite")->click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Cannot Overwrite: No item is selected");
  // The rows reach the item.
  matrix->winFetch(matrix);
  const std::vector<std::vector<std::string>> values = TsMatrixRows(matrix);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[1], (std::vector<std::string>{"2.5", "0.6"}));
  // Exclude of the first two rows.
  list->clearSelection();
  list->item(0)->setSelected(true);
  list->item(1)->setSelected(true);
  frame->findChild<QPushButton*>("Exclude")->click();
  EXPECT_EQ(rows(list), (std::vector<std::string>{"3        0.9   ", "4        0.95  "}));
}

TEST_F(DialogBehaviourTest, HelpInAMatrixFieldLeavesOutTheDefaultButton) {
  open("Edit");
  MenuItem* matrix = item("Edit", ITEM_MATRIX, "Points");
  MenuItem* column = TsMatrixPart(matrix)->fields[0].get();
  shown.clear();
  QTest::keyClick(static_cast<QWidget*>(column->control), Qt::Key_F1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].msgClass, MSGBOX_HELP);
  EXPECT_NE(shown[0].text.find("Click on the field to activate it"), std::string::npos) << shown[0].text;
  EXPECT_EQ(shown[0].text.find("default pushbutton"), std::string::npos) << shown[0].text;
  // The matrix's Help button: the matrix's own text.
  shown.clear();
  WiFireHook(WiView(matrix).helpButton, WI_CLICK);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("Matrix with 2 columns"), std::string::npos) << shown[0].text;
}

// Cut, copy and paste act on the dialog field that took the focus last, also
// while the print window has the focus with its own text selected, and leave
// a closed dialog's field alone. A matrix field is a target too.
TEST_F(DialogBehaviourTest, ClipboardCommandsActOnTheFieldFocusedLast) {
  QWidget* frame = open("Placed");
  auto* n = frame->findChild<QLineEdit*>("n");
  ASSERT_NE(n, nullptr);
  QFocusEvent focus(QEvent::FocusIn);
  QApplication::sendEvent(n, &focus);
  EXPECT_EQ(WiClipTarget(), n);
  n->setText(QStringLiteral("12345"));
  n->setSelection(1, 3);

  WiPrintWinOpen("KESTRA", true);
  WiTextWinAppend("Probability of failure   2.77283E-03");
  WiTextWindow* print = WiPrintWindow();
  ASSERT_TRUE(print != nullptr && print->textArea != nullptr);
  print->textArea->setFocus();
  print->textArea->selectAll();
  const QString printed = print->textArea->toPlainText();

  WiClipCommand(2);
  EXPECT_EQ(QApplication::clipboard()->text(), "234");
  WiClipCommand(1);
  EXPECT_EQ(n->text(), "15");
  n->setCursorPosition(1);
  WiClipCommand(3);
  EXPECT_EQ(n->text(), "12345");
  EXPECT_EQ(print->textArea->toPlainText(), printed);
  EXPECT_EQ(QApplication::clipboard()->text(), "234");

  frame->hide();
  WiClipCommand(3);
  EXPECT_EQ(n->text(), "12345");
  WiTextWinResetAll();

  open("Edit");
  MenuItem* column = TsMatrixPart(item("Edit", ITEM_MATRIX, "Points"))->fields[0].get();
  auto* x = static_cast<QWidget*>(column->control);
  QApplication::sendEvent(x, &focus);
  EXPECT_EQ(WiClipTarget(), x);
}

TEST_F(DialogBehaviourTest, PFListBoxReturnTransfersAndMovesToTheNextEntryWrappingAround) {
  QWidget* frame = open("Edit");
  MenuItem* pf = item("Edit", ITEM_PFLISTBOX, "Values");
  auto* part = pf->partAs<PFListBoxPart>();
  part->entryNames = {"Mean", "Std"};
  part->entryValues = {"0", "1"};
  pf->winStore(pf);
  auto* list = frame->findChild<QListWidget*>("Values");
  ASSERT_EQ(list->count(), 2);
  MenuItem* field = TsPFListBoxEntryField(pf);
  auto* edit = static_cast<QLineEdit*>(field->control);
  ASSERT_NE(edit, nullptr);
  list->item(1)->setSelected(true);
  WiFieldType(field, "2.5");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(list->item(1)->text().toStdString(), "Std      2.5   ");
  // The first entry is chosen next, and the field is empty.
  EXPECT_TRUE(list->item(0)->isSelected());
  EXPECT_TRUE(edit->text().isEmpty());
  // A value wider than its column rebuilds the entries with a wider column.
  WiFieldType(field, "123.456789");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(list->item(0)->text().toStdString(), "Mean     123.456789");
  pf->winFetch(pf);
  EXPECT_EQ(TsPFListBoxValues(pf), (std::vector<std::string>{"123.456789", "2.5"}));
}

// A computation polls over and over; the queue is looked into now and then.
// The answer once one poll said 1, or 0 after the span.
int pollDuring(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end)
    if (TsInterrupted() != 0) return 1;
  return 0;
}

void postPress(QObject* receiver, QPointF local, QPointF global) {
  QApplication::postEvent(receiver, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
}

TEST_F(DialogBehaviourTest, InterruptBoxAbortIsSeenByThePoll) {
  WiInterruptOffer(true);
  TsSetInterruptPoll(WiInterruptPoll);
  ASSERT_EQ(WiInterruptShow("Running FORM"), 1);
  MenuItem* box = WiInterruptBox();
  QWidget* frame = WiDialogFrame(box);
  ASSERT_TRUE(frame != nullptr && frame->isVisible());
  EXPECT_NE(frame->findChild<QLabel*>("Running FORM:label"), nullptr);
  EXPECT_EQ(pollDuring(std::chrono::milliseconds(150)), 0);
  // A press on Abort waits in the queue until the computation polls.
  auto* abort = frame->findChild<QPushButton*>(" Abort ");
  ASSERT_NE(abort, nullptr);
  postPress(abort, QPointF(5, 5), abort->mapToGlobal(QPointF(5, 5)));
  EXPECT_EQ(pollDuring(std::chrono::milliseconds(500)), 1);
  EXPECT_FALSE(frame->isVisible());
  TsClearInterrupted();
  // Dismiss withdraws the box from later runs, but this run keeps it: Abort
  // is still there. Close has nothing to do while the run goes on.
  ASSERT_EQ(WiInterruptShow("Again"), 1);
  auto* close = frame->findChild<QPushButton*>(" Close ");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->isEnabled());
  auto* dismiss = frame->findChild<QPushButton*>(" Dismiss ");
  ASSERT_NE(dismiss, nullptr);
  EXPECT_TRUE(dismiss->isEnabled());
  postPress(dismiss, QPointF(5, 5), dismiss->mapToGlobal(QPointF(5, 5)));
  EXPECT_EQ(pollDuring(std::chrono::milliseconds(200)), 0);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(dismiss->isEnabled());
  postPress(abort, QPointF(5, 5), abort->mapToGlobal(QPointF(5, 5)));
  EXPECT_EQ(pollDuring(std::chrono::milliseconds(500)), 1);
  EXPECT_FALSE(frame->isVisible());
  TsClearInterrupted();
  WiInterruptClose();
  EXPECT_EQ(WiInterruptShow("Once more"), 0);
  WiInterruptClose();
}

// The box shows how far the run has come, updated by the poll: the share
// done in the bar and the count in its text.
TEST_F(DialogBehaviourTest, InterruptBoxShowsTheProgressOfTheRun) {
  WiInterruptOffer(true);
  TsSetInterruptPoll(WiInterruptPoll);
  ASSERT_EQ(WiInterruptShow("Running"), 1);
  QWidget* frame = WiDialogFrame(WiInterruptBox());
  ASSERT_NE(frame, nullptr);
  auto* bar = frame->findChild<QProgressBar*>("Progress");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  // Between the message and the buttons, inside the box.
  auto* abort = frame->findChild<QPushButton*>(" Abort ");
  ASSERT_NE(abort, nullptr);
  EXPECT_LE(bar->geometry().bottom(), abort->geometry().top());
  EXPECT_TRUE(frame->rect().contains(bar->geometry()));
  int last = -1;
  for (const long long done : {0LL, 250'000LL, 500'000LL}) {
    reportRunProgress(done, 1'000'000);
    pollDuring(std::chrono::milliseconds(150));
    EXPECT_GT(bar->value(), last) << done;
    EXPECT_EQ(bar->value(), static_cast<int>(done / 1000)) << done;
    last = bar->value();
  }
  EXPECT_TRUE(bar->text().contains(QStringLiteral("500 000 of 1 000 000"))) << bar->text().toStdString();
  // A method that names itself is named with its count.
  startRunProgress("Directional simulation", 0, 400);
  reportRunProgress(100, 400);
  pollDuring(std::chrono::milliseconds(150));
  EXPECT_TRUE(bar->text().startsWith(QStringLiteral("Directional simulation: 100 of 400")))
      << bar->text().toStdString();
  EXPECT_EQ(bar->value(), 250);
  // On one line in the bar, the box widened for it and still on the screen.
  reportRunProgress(123'456'789, 1'000'000'000);
  pollDuring(std::chrono::milliseconds(150));
  EXPECT_LT(bar->fontMetrics().horizontalAdvance(bar->text()), bar->width()) << bar->text().toStdString();
  EXPECT_TRUE(frame->rect().contains(bar->geometry()));
  // A search, whose steps have no known number: a busy bar, and in words
  // the points evaluated, which move, and once the search counts them its
  // iterations first.
  startRunProgress("Design point search", 0, 0);
  auto* words = frame->findChild<QLabel*>("ProgressWords");
  ASSERT_NE(words, nullptr);
  const struct {
    int iterations;
    int evaluations;
    const char* shown;
  } steps[] = {
      {0, 3, "Design point search: 3 evaluations"},
      {2, 1205, "Design point search: iteration 2, 1 205 evaluations"},
      {12, 4321, "Design point search: iteration 12, 4 321 evaluations"},
  };
  for (const auto& step : steps) {
    while (runProgress().evaluations < step.evaluations) countRunEvaluation();
    if (step.iterations > 0) reportRunProgress(step.iterations, 0);
    pollDuring(std::chrono::milliseconds(150));
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_TRUE(words->isVisible());
    EXPECT_EQ(words->text(), QString::fromLatin1(step.shown));
  }
  WiInterruptClose();
  clearRunProgress();
}

// Escape in the box and its window's close box stop the run, as Abort does:
// the box never goes while the run can still be stopped only through it.
TEST_F(DialogBehaviourTest, InterruptBoxEscapeAndCloseBoxAbort) {
  WiInterruptOffer(true);
  TsSetInterruptPoll(WiInterruptPoll);
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "close box");
    ASSERT_EQ(WiInterruptShow("Running"), 1);
    QWidget* frame = WiDialogFrame(WiInterruptBox());
    ASSERT_TRUE(frame != nullptr && frame->isVisible());
    EXPECT_EQ(pollDuring(std::chrono::milliseconds(100)), 0);
    if (escape)
      QApplication::postEvent(frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    else
      QApplication::postEvent(frame, new QCloseEvent);
    EXPECT_EQ(pollDuring(std::chrono::milliseconds(500)), 1);
    EXPECT_FALSE(frame->isVisible());
    WiInterruptClose();
    TsClearInterrupted();
  }
}

// Under X11 a press reaches the box's window before the button: it still
// aborts. A press meant for another window is neither lost nor acted on
// during the computation: it arrives once the computation is over.
TEST_F(DialogBehaviourTest, InterruptBoxHearsItsWindowAndKeepsOtherInputForLater) {
  WiInterruptOffer(true);
  TsSetInterruptPoll(WiInterruptPoll);
  QPushButton other(QStringLiteral("Other"));
  other.resize(80, 30);
  other.show();
  int clicks = 0;
  QObject::connect(&other, &QPushButton::clicked, [&clicks] { ++clicks; });
  ASSERT_EQ(WiInterruptShow("Running"), 1);
  QWidget* frame = WiDialogFrame(WiInterruptBox());
  ASSERT_TRUE(frame != nullptr && frame->isVisible());
  EXPECT_EQ(pollDuring(std::chrono::milliseconds(100)), 0);
  QTest::mousePress(&other, Qt::LeftButton);
  QTest::mouseRelease(&other, Qt::LeftButton);
  ASSERT_EQ(clicks, 1);  // outside a computation the button works
  postPress(&other, QPointF(5, 5), other.mapToGlobal(QPointF(5, 5)));
  QApplication::postEvent(
      &other, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), other.mapToGlobal(QPointF(5, 5)),
                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  EXPECT_EQ(pollDuring(std::chrono::milliseconds(150)), 0);
  EXPECT_EQ(clicks, 1);
  // The press as the window system gives it: to the box's window, at the
  // Abort button's place.
  auto* abort = frame->findChild<QPushButton*>(" Abort ");
  ASSERT_NE(abort, nullptr);
  ASSERT_NE(frame->windowHandle(), nullptr);
  const QPointF inButton = abort->mapTo(frame, QPointF(5, 5));
  postPress(frame->windowHandle(), inButton, frame->mapToGlobal(inButton));
  EXPECT_EQ(pollDuring(std::chrono::milliseconds(500)), 1);
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(clicks, 1);
  WiInterruptClose();
  QApplication::processEvents();
  EXPECT_EQ(clicks, 2);
  TsClearInterrupted();
}

}  // namespace
}  // namespace kestra
