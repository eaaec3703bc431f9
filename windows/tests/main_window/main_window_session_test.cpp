// The windowed program run in the test's process: the main window comes up
// with the menu bar of the menu description, its title and File menu; closing
// it ends the session with the model saved, which the program in line mode
// then opens.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <string>

#include "ui/menu/item_activity.hpp"
#include "ui/session/tessel_frame.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/main_window/main_window.hpp"
#include "windows/main_window/menus.hpp"
#include "windows/tests/program_harness.hpp"

namespace kestra {
namespace {

using wintest::chooseMenu;
using wintest::menuEntry;

// The mnemonic letter of a menu text ("&&" is a plain "&"), 0 without one.
QChar mnemonicOf(const QString& text) {
  for (qsizetype k = 0; k + 1 < text.size(); ++k) {
    if (text[k] != QLatin1Char('&')) continue;
    if (text[k + 1] != QLatin1Char('&')) return text[k + 1].toUpper();
    ++k;
  }
  return QChar();
}

// Every entry of the menu has a mnemonic of its own (the faults, else "").
QString mnemonicFaults(const QList<QAction*>& actions) {
  QString faults;
  QString taken;
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    const QChar letter = mnemonicOf(action->text());
    if (letter.isNull() || taken.contains(letter)) faults += action->text() + QStringLiteral(" ");
    taken += letter;
  }
  return faults;
}

QStringList shownPullDownTitles() {
  QStringList titles;
  for (MenuItem* child = TsMenuBarItem()->firstChild; child != nullptr; child = child->next) {
    if (child->type == ITEM_PULLDOWN && TsMenuItemShown(child) != 0)
      titles << QString::fromStdString(TsMenuLabelText(child));
  }
  return titles;
}

TEST(MainWindowSession, OpensWithTheMenusOfTheDescriptionAndClosesWithTheModelSaved) {
  const std::string folder = wintest::testFolder("main_window_session");
  QStringList barTitles;
  QStringList itemTitles;
  QString title;
  QStringList fileEntries;
  QString mnemonicProblems;
  double inked = 0.0;
  bool visible = false;
  const int code = wintest::runProgram({"/PREFIX=" + folder + "/", "/NAME=win1", "/STATUS=NEW"}, [&] {
    QMainWindow* window = WiMainWidget();
    ASSERT_NE(window, nullptr);
    visible = window->isVisible();
    title = window->windowTitle();
    for (QAction* action : window->menuBar()->actions()) barTitles << wintest::shownText(action);
    itemTitles = shownPullDownTitles();
    // Alt+letter opens each menu, a letter picks each entry.
    mnemonicProblems += mnemonicFaults(window->menuBar()->actions());
    for (QAction* bar : window->menuBar()->actions())
      if (bar->menu() != nullptr && bar->isEnabled()) {
        Q_EMIT bar->menu()->aboutToShow();
        mnemonicProblems += mnemonicFaults(bar->menu()->actions());
      }
    if (QMenu* file = wintest::openMenu("File")) {
      for (QAction* action : file->actions())
        if (!action->isSeparator()) fileEntries << wintest::shownText(action).trimmed();
    }
    inked = wintest::inkedShare(wintest::screenshot(window, folder + "/main_window.png"));
    // Closing the main window is the forced exit: the model is saved.
    window->close();
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(visible);
  EXPECT_TRUE(title.startsWith("KESTRA")) << title.toStdString();
  // The bar holds the shown pull-downs of the description, in its order;
  // line-mode-only menus (Assign, Change) are not among them.
  EXPECT_EQ(barTitles, itemTitles);
  for (const char* menu : {"File", "Function", "Variable", "Help"})
    EXPECT_TRUE(barTitles.contains(menu)) << menu;
  EXPECT_FALSE(barTitles.contains("Assign"));
  for (const char* entry : {"Plot", "Exit...", "Select Printer..."})
    EXPECT_TRUE(fileEntries.contains(entry)) << entry << " in " << fileEntries.join("|").toStdString();
  EXPECT_GT(inked, 0.01);
  EXPECT_TRUE(mnemonicProblems.isEmpty())
      << "without a mnemonic of their own: " << mnemonicProblems.toStdString();

  int lineCode = -1;
  const std::string reopened =
      wintest::runLineMode(folder, {"/NAME=win1", "/STATUS=OLD"}, "exit\n", &lineCode);
  EXPECT_EQ(lineCode, 0) << reopened;
  EXPECT_NE(reopened.find("Opening old database"), std::string::npos) << reopened;
  EXPECT_NE(reopened.find("Database file closed"), std::string::npos) << reopened;
}

}  // namespace
}  // namespace kestra
