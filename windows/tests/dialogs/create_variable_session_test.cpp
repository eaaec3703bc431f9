// The windowed program run as a user runs it: two variables made through the
// Variable menu's Create dialog (its fields typed, the Fixed option chosen,
// Apply pressed), the dialog closed and the session ended. The model then
// holds both variables, and the journal of the windowed session, replayed
// by the program in line mode into a new model, makes the same variables.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <sstream>
#include <string>

#include "ui/callbacks/callback_protocol.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/tests/program_harness.hpp"

namespace kestra {
namespace {

QWidget* shownWindow(const QString& title) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->windowTitle() == title) return window;
  return nullptr;
}

QPushButton* shownButton(QWidget* frame, const QString& text) {
  for (QPushButton* button : frame->findChildren<QPushButton*>())
    if (button->isVisible() && button->text().trimmed() == text) return button;
  return nullptr;
}

void typeInto(QWidget* frame, const char* field, const QString& text) {
  auto* edit = frame->findChild<QLineEdit*>(field);
  ASSERT_NE(edit, nullptr) << field;
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

void chooseOption(QWidget* frame, const char* menu, const QString& option) {
  auto* combo = frame->findChild<QComboBox*>(menu);
  ASSERT_NE(combo, nullptr) << menu;
  const int index = combo->findText(option);
  ASSERT_GE(index, 0) << option.toStdString();
  combo->setCurrentIndex(index);
  Q_EMIT combo->activated(index);
}

// The printed variables of a model, from the report's first line on.
std::string printedVariables(const std::string& folder, const std::string& model) {
  const std::string out = wintest::runLineMode(folder, {"/NAME=" + model, "/STATUS=OLD"},
                                               "print variable x1\nprint variable x2\nexit\n");
  const std::size_t from = out.find("x1");
  const std::size_t to = out.find("Database file closed");
  return from == std::string::npos || to == std::string::npos || to < from ? out
                                                                           : out.substr(from, to - from);
}

std::string fileText(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CreateVariableSession, FinalButtonRunsTheCallbackAndTheJournalReplaysTheModel) {
  const std::string folder = wintest::testFolder("create_variable_session");
  int firstStatus = -1;
  int secondStatus = -1;
  bool closed = false;
  const int code = wintest::runProgram({"/PREFIX=" + folder + "/", "/NAME=win1", "/STATUS=NEW"}, [&] {
    struct Variable {
      const char* name;
      const char* description;
      const char* value;
      int* status;
    };
    for (const Variable& variable :
         {Variable{"x1", "first", "2.5", &firstStatus}, Variable{"x2", "second one", "-7", &secondStatus}}) {
      ASSERT_TRUE(wintest::chooseMenu({"Variable", "Create..."}));
      QWidget* frame = shownWindow("Create Variable");
      ASSERT_NE(frame, nullptr);
      typeInto(frame, "Variable Name", variable.name);
      typeInto(frame, "Description", variable.description);
      chooseOption(frame, "Type of Variable", "Fixed");
      typeInto(frame, "Fixed value", variable.value);
      if (frame->findChild<QLineEdit*>("Variable Name") == nullptr) return;
      if (std::string(variable.name) == "x1")
        wintest::screenshot(frame, folder + "/create_variable_fixed.png");
      QPushButton* apply = shownButton(frame, "Apply");
      ASSERT_NE(apply, nullptr);
      apply->click();
      *variable.status = TsCallbackFlags().lastStatus;
      QPushButton* close = shownButton(frame, "Close");
      ASSERT_NE(close, nullptr);
      close->click();
      closed = !frame->isVisible();
    }
    WiMainWidget()->close();
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(firstStatus, 0);
  EXPECT_EQ(secondStatus, 0);
  EXPECT_TRUE(closed);

  // The model the windowed session saved holds both variables.
  const std::string windowed = printedVariables(folder, "win1");
  EXPECT_NE(windowed.find("first"), std::string::npos) << windowed;
  EXPECT_NE(windowed.find("2.5"), std::string::npos) << windowed;
  EXPECT_NE(windowed.find("second one"), std::string::npos) << windowed;
  EXPECT_NE(windowed.find("-7"), std::string::npos) << windowed;

  // The journal holds the line-mode commands; replayed in line mode into a
  // new model it gives the same variables.
  const std::string journal = fileText(folder + "/win1.jnl");
  EXPECT_NE(journal.find("CREATE"), std::string::npos) << journal;
  int replayCode = -1;
  const std::string replay = wintest::runLineMode(
      folder, {"/NAME=win2", "/STATUS=NEW", "/COMMAND-FILE=" + folder + "/win1.jnl"}, "exit\n", &replayCode);
  EXPECT_EQ(replayCode, 0) << replay;
  EXPECT_EQ(printedVariables(folder, "win2"), windowed) << "journal:\n" << journal;
}

}  // namespace
}  // namespace kestra
