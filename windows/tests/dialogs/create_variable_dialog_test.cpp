// The Create Variable dialog built from the program's own menu description,
// shown without a main window: its controls laid out without overlapping,
// the option menu's choice showing its own fields, a screenshot checked by
// content, and the messages of bad field input, which are the line mode's
// own (the real program is run in line mode with the same input). The Run
// Probability Analysis and Create Event dialogs are checked for the same
// clear layout, with drop-downs wide enough for their entries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/menu/builtin_menu.hpp"
#include "base/messages/ui_hooks.hpp"
#include "testsupport/temp_folder.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/items/item_input.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/output/pending_output.hpp"
#include "windows/dialogs/dialog_boxes.hpp"
#include "windows/dialogs/dialog_controls.hpp"
#include "windows/dialogs/dialogs_install.hpp"
#include "windows/dialogs/event_hooks.hpp"
#include "windows/tests/dialogs/dialog_layout_checks.hpp"
#include "windows/tests/program_harness.hpp"

namespace kestra {
namespace {

using dialogtest::expectCombosFitTheirEntries;
using dialogtest::expectLaidOutApart;
using dialogtest::offscreenApplication;
using dialogtest::visibleControls;

// A dialog of the program's own menu description, opened without a main
// window.
class MenuDialogTest : public menutest::MenuFixture {
 protected:
  explicit MenuDialogTest(const char* name) : name_(name) {}
  void SetUp() override {
    offscreenApplication();
    MenuFixture::SetUp();
    TsOutReset();
    TsCallbackReset();
    TsInstallItemModules();
    TsInstallListModules();
    ASSERT_NE(read(std::string(AppMenuText())), nullptr) << allErrors();
    TsOutInit("KESTRA", 1);
    UiHooks hooks;
    hooks.msgBox = [this](int msgClass, std::string_view text) {
      boxes_.push_back({msgClass, std::string(text)});
    };
    setUiHooks(std::move(hooks));
    WiInstallDialogs();
    dialog = TsDialogFind(name_);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(WiDialogOpen(dialog), 0);
    frame = WiDialogFrame(dialog);
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override {
    WiDialogsReset();
    UiHooksReset();
    TsOutReset();
    TsCallbackReset();
    MenuFixture::TearDown();
  }

  template <class W>
  W* control(const char* name) {
    return frame->findChild<W*>(QString::fromUtf8(name));
  }
  MenuItem* item(int type, const std::string& label) { return menutest::findItem(dialog, type, label); }

  struct Box {
    int msgClass;
    std::string text;
  };
  std::vector<Box> boxes_;
  MenuItem* dialog = nullptr;
  QWidget* frame = nullptr;
  const char* name_;
};

class CreateVariableDialogTest : public MenuDialogTest {
 protected:
  CreateVariableDialogTest() : MenuDialogTest("CreVar") {}
};

TEST_F(CreateVariableDialogTest, OpensWithItsControlsLaidOutApart) {
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->windowTitle(), "Create Variable");
  ASSERT_NE(control<QLineEdit>("Variable Name"), nullptr);
  ASSERT_NE(control<QLineEdit>("Description"), nullptr);
  auto* type = control<QComboBox>("Type of Variable");
  ASSERT_NE(type, nullptr);
  // The options the line mode offers at the start (no model states yet).
  QStringList options;
  for (int k = 0; k < type->count(); ++k) options << type->itemText(k);
  EXPECT_EQ(options.front(), "Distribution");
  EXPECT_TRUE(options.contains("Fixed"));
  EXPECT_TRUE(options.contains("Fitted Distribution"));
  EXPECT_EQ(type->currentText(), "Distribution");
  // The chosen option's list and field are shown; another option's are not.
  auto* distributions = frame->findChild<QListWidget*>("Distribution");
  ASSERT_NE(distributions, nullptr);
  EXPECT_TRUE(distributions->isVisible());
  EXPECT_TRUE(control<QLineEdit>("Dimension")->isVisible());
  EXPECT_FALSE(control<QLineEdit>("Fixed value")->isVisible());
  // Labels stand left of their fields, and nothing overlaps anything.
  const std::vector<QWidget*> shown = visibleControls(frame);
  EXPECT_GE(shown.size(), 8u);
  expectLaidOutApart(frame);
  expectCombosFitTheirEntries(frame);
  // The dialog is fitted to its controls: every one lies inside, with at
  // most a character and a line to spare.
  QRect all;
  for (QWidget* child : shown) all = all.united(child->geometry());
  EXPECT_TRUE(frame->rect().contains(all));
  EXPECT_LT(frame->width() - all.right(), 40);
  EXPECT_LT(frame->height() - all.bottom(), 50);
}

TEST_F(CreateVariableDialogTest, ChoosingAnOptionShowsItsFieldsAndFinalButtons) {
  auto* type = control<QComboBox>("Type of Variable");
  const int fixed = type->findText("Fixed");
  ASSERT_GE(fixed, 0);
  type->setCurrentIndex(fixed);
  Q_EMIT type->activated(fixed);
  EXPECT_EQ(TsItemChoice(item(ITEM_OPTIONMENU, "Type of Variable")), item(ITEM_OPTIONBUTTON, "Fixed"));
  EXPECT_TRUE(control<QLineEdit>("Fixed value")->isVisible());
  EXPECT_FALSE(frame->findChild<QListWidget*>("Distribution")->isVisible());
  // Apply and Close side by side, in that order, below the field.
  QPushButton* apply = nullptr;
  QPushButton* close = nullptr;
  for (QPushButton* button : frame->findChildren<QPushButton*>()) {
    if (!button->isVisible()) continue;
    if (button->text().trimmed() == "Apply") apply = button;
    if (button->text().trimmed() == "Close") close = button;
  }
  ASSERT_NE(apply, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(apply->y(), close->y());
  EXPECT_LT(apply->geometry().right(), close->x());
  EXPECT_GT(apply->y(), control<QLineEdit>("Fixed value")->geometry().bottom());
  // Close hides the dialog and takes it off the open dialogs.
  close->click();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_TRUE(WiOpenDialogs().empty());
  // Opened again, the same window comes back.
  ASSERT_EQ(WiDialogOpen(dialog), 0);
  EXPECT_EQ(WiDialogFrame(dialog), frame);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(WiOpenDialogs().size(), 1u);
}

TEST_F(CreateVariableDialogTest, ScreenshotShowsTheLabelsAndFields) {
  // The distributions the application would list; the list box grows to
  // its longest entry, and the dialog with it.
  MenuItem* list = item(ITEM_LISTBOX, "Distribution");
  TsListBoxData(list)->values = {"Normal", "Lognormal", "Uniform", "Gumbel", "Weibull", "Multi-Normal"};
  TsListBoxSetValue(list, std::string("Lognormal"));
  list->winRefill(list);
  auto* box = frame->findChild<QListWidget*>("Distribution");
  ASSERT_EQ(box->count(), 6);
  EXPECT_EQ(box->currentItem()->text(), "Lognormal");
  EXPECT_GT(box->width(), box->fontMetrics().horizontalAdvance("Multi-Normal"));
  EXPECT_TRUE(frame->rect().contains(box->geometry()));
  QTest::qWait(20);
  const QImage shot = frame->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const char* keep = std::getenv("KESTRA_SHOTS");
  const std::string folder = keep != nullptr ? keep : testing::TempDir();
  ASSERT_TRUE(shot.save(QString::fromStdString(folder + "/create_variable.png")));
  // Ink (dark text) inside each label, the light-grey dialog face around,
  // and the white of the fields.
  auto dark = [&](const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (qGray(shot.pixel(x, y)) < 100) ++count;
    return count;
  };
  for (const char* label : {"Variable Name:label", "Description:label", "Type of Variable:label"}) {
    auto* window = frame->findChild<QLabel*>(label);
    ASSERT_NE(window, nullptr) << label;
    EXPECT_GT(dark(window->geometry()), 20) << label;
  }
  EXPECT_EQ(QColor(shot.pixel(2, shot.height() - 3)), QColor(192, 192, 192));
  EXPECT_GT(dark(box->geometry()), 100);
  const QRect field = control<QLineEdit>("Dimension")->geometry();
  EXPECT_EQ(qGray(shot.pixel(field.center())), 255);
  EXPECT_EQ(dark(field.adjusted(2, 2, -2, -2)), 0);
}

// ---- Field validation against the line mode -------------------------------------------

std::string runLineMode(const std::string& commands) {
  testsupport::TempFolder folder;
  const std::string dir = folder.path().string();
  std::ofstream(dir + "/commands.jnl") << commands << "exit\n";
  const std::string command = "cd '" + dir +
                              "' && '" KESTRA_PROGRAM
                              "' /INTERFACE=LINE /NAME=m /STATUS=NEW /COMMAND-FILE=commands.jnl </dev/null "
                              ">out.txt 2>&1";
  EXPECT_GE(std::system(command.c_str()), 0);
  std::ifstream in(dir + "/out.txt");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct BadInput {
  const char* field;     // the field's label
  const char* option;    // the option that shows it ("" the dialog's own)
  const char* text;      // what the user types
  const char* lineMode;  // the same value in a line-mode command
};

TEST_F(CreateVariableDialogTest, BadInputGivesTheLineModeMessageOnReturn) {
  const BadInput cases[] = {
      {"Variable Name", "", "a.b", "create variable a.b\n"},
      {"Fixed value", "Fixed", "abc", "create variable v 'd' fixed abc\n"},
      {"Fixed value", "Fixed", "1e999", "create variable v 'd' fixed 1e999\n"},
      {"Dimension", "Distribution", "0", "create variable v 'd' distribution multi-normal 0\n"},
      {"Dimension", "Distribution", "two", "create variable v 'd' distribution multi-normal two\n"},
  };
  auto* type = control<QComboBox>("Type of Variable");
  for (const BadInput& bad : cases) {
    SCOPED_TRACE(bad.text);
    if (*bad.option != '\0') {
      const int index = type->findText(bad.option);
      type->setCurrentIndex(index);
      Q_EMIT type->activated(index);
    }
    MenuItem* field = item(ITEM_INPUTFIELD, bad.field);
    ASSERT_NE(field, nullptr);
    boxes_.clear();
    WiFieldType(field, bad.text);
    QTest::keyClick(control<QLineEdit>(bad.field), Qt::Key_Return);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].msgClass, MSGBOX_ERROR);
    const std::string lineMode = runLineMode(bad.lineMode);
    EXPECT_NE(lineMode.find(boxes_[0].text), std::string::npos)
        << "windowed: " << boxes_[0].text << "\nline mode:\n"
        << lineMode;
    // A good value puts the field right for the next case.
    WiFieldType(field, "1");
    QTest::keyClick(control<QLineEdit>(bad.field), Qt::Key_Return);
  }
}

TEST_F(CreateVariableDialogTest, EmptyNumberFieldComplainsOnReturnNotOnFocusLoss) {
  MenuItem* field = item(ITEM_INPUTFIELD, "Dimension");
  WiFieldType(field, "3");
  WiFieldType(field, "");
  WiFieldValidate(field, false);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_FALSE(TsCallbackFlags().valueError);
  WiFieldType(field, "3");
  WiFieldType(field, "");
  QTest::keyClick(control<QLineEdit>("Dimension"), Qt::Key_Return);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "No input to: Dimension.");
}

TEST_F(CreateVariableDialogTest, TooLongNameIsCutWithAMessageAndTaken) {
  MenuItem* field = item(ITEM_INPUTFIELD, "Variable Name");
  WiFieldType(field, "abcdefghijklmnop");
  QTest::keyClick(control<QLineEdit>("Variable Name"), Qt::Key_Return);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_FALSE(TsCallbackFlags().valueError);
  // A valid name afterwards gives no message.
  boxes_.clear();
  WiFieldType(field, "abc");
  QTest::keyClick(control<QLineEdit>("Variable Name"), Qt::Key_Return);
  EXPECT_TRUE(boxes_.empty());
}

// ---- Run Probability Analysis and Create Event ---------------------------------------

class RunProbabilityDialogTest : public MenuDialogTest {
 protected:
  RunProbabilityDialogTest() : MenuDialogTest("RunProb") {}
  // The outer radio button of that text (the nested boxes repeat the texts).
  QRadioButton* topButton(const char* text) {
    QRadioButton* top = nullptr;
    for (QRadioButton* radio : frame->findChildren<QRadioButton*>(QString::fromUtf8(text)))
      if (top == nullptr || radio->y() < top->y()) top = radio;
    return top;
  }
};

TEST_F(RunProbabilityDialogTest, EventListStandsClearOfTheButtonsForEveryChoice) {
  QRadioButton* named = topButton("Named Event");
  ASSERT_NE(named, nullptr);
  // The list lends its label to the Transparent button and stays shown.
  EXPECT_EQ(named->text().trimmed(), "Name of Event");
  auto* events = frame->findChild<QListWidget*>("Name of Event");
  ASSERT_NE(events, nullptr);
  EXPECT_TRUE(events->isVisible());
  for (const char* choice : {"Named Event", "Single Event", "Conditioned"}) {
    SCOPED_TRACE(choice);
    QRadioButton* button = topButton(choice);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(events->isVisible());
    expectLaidOutApart(frame);
    expectCombosFitTheirEntries(frame);
    QRect all;
    for (QWidget* child : visibleControls(frame)) all = all.united(child->geometry());
    EXPECT_TRUE(frame->rect().contains(all));
  }
  topButton("Single Event")->click();
  QTest::qWait(20);
  const QImage shot = wintest::screenshot(frame, testing::TempDir() + "/run_probability.png");
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(wintest::inkedShare(shot), 0.02);
}

class CreateEventDialogTest : public MenuDialogTest {
 protected:
  CreateEventDialogTest() : MenuDialogTest("CreEve") {}
};

TEST_F(CreateEventDialogTest, InequalityDropDownShowsItsEntriesWhole) {
  auto* inequality = control<QComboBox>("(In)equality");
  ASSERT_NE(inequality, nullptr);
  EXPECT_TRUE(inequality->isVisible());
  EXPECT_EQ(inequality->currentText(), "<");
  expectCombosFitTheirEntries(frame);
  expectLaidOutApart(frame);
  QTest::qWait(20);
  const QImage shot = wintest::screenshot(frame, testing::TempDir() + "/create_event.png");
  ASSERT_FALSE(shot.isNull());
  // The "<" is drawn: dark ink inside the drop-down's text area.
  const QRect box = inequality->geometry();
  int dark = 0;
  for (int y = box.top() + 2; y < box.bottom() - 1; ++y)
    for (int x = box.left() + 2; x < box.left() + box.width() / 2; ++x)
      if (qGray(shot.pixel(x, y)) < 100) ++dark;
  EXPECT_GT(dark, 4);
}

class CreateFunctionDialogTest : public MenuDialogTest {
 protected:
  CreateFunctionDialogTest() : MenuDialogTest("CreFun") {}
};

// The argument list of a formula: its Argument Name and Description fields
// stand in their labels' rows, the empty list is a list and not a sliver,
// and the rows the list takes on Include leave it in its place, clear of the
// fields below it.
TEST_F(CreateFunctionDialogTest, ArgumentFieldsStayBesideTheirLabelsAndClearOfTheList) {
  auto* name = control<QLineEdit>("Argument Name");
  ASSERT_NE(name, nullptr);
  auto* list = control<QListWidget>("Arguments");
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible());
  const QPoint listAt = list->pos();
  for (const std::string& fault : dialogtest::labelsOffTheirFields(frame)) ADD_FAILURE() << fault;
  for (const std::string& fault : dialogtest::narrowLists(frame)) ADD_FAILURE() << fault;
  expectLaidOutApart(frame);
  QPushButton* include = nullptr;
  for (QPushButton* button : frame->findChildren<QPushButton*>())
    if (button->isVisible() && button->text() == "Include") include = button;
  ASSERT_NE(include, nullptr);
  for (const char* argument : {"load_on_the_left_support", "b"}) {
    name->setText(argument);
    for (QLineEdit* edit : frame->findChildren<QLineEdit*>("Description"))
      if (edit->isVisible() && edit->y() > list->y()) edit->setText("an argument with a long description");
    include->click();
  }
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->pos(), listAt);
  EXPECT_TRUE(frame->rect().contains(list->geometry()));
  expectLaidOutApart(frame);
  for (const std::string& fault : dialogtest::labelsOffTheirFields(frame)) ADD_FAILURE() << fault;
  wintest::screenshot(frame, testing::TempDir() + "/create_function_arguments.png");
}

}  // namespace
}  // namespace kestra
