// The main window's behaviour inside a running program: entries that come and
// go with the conditions (in the order of the description, with new command
// numbers, the old number then doing nothing), a menu command that opens its
// dialog, the window's place on the screen, the message boxes and the
// console-only messages, closing the window while an analysis runs, and a
// greyed entry's tip saying what it waits for.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <string>
#include <utility>

#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/session/session_environment.hpp"
#include "windows/console/console_window.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/main_window/main_window.hpp"
#include "windows/main_window/menus.hpp"
#include "windows/tests/program_harness.hpp"

namespace kestra {
namespace {

QStringList entryTexts(QMenu* menu) {
  QStringList texts;
  if (menu == nullptr) return texts;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) texts << wintest::shownText(action).trimmed();
  return texts;
}

TEST(MainWindowEntries, FollowTheConditionsAndTheDescription) {
  const std::string folder = wintest::testFolder("main_window_entries");
  const int code = wintest::runProgram({"/PREFIX=" + folder + "/", "/NAME=entries", "/STATUS=NEW"}, [&] {
    QMainWindow* window = WiMainWidget();
    ASSERT_NE(window, nullptr);

    // The window's place follows the screen's width; its frame, title bar
    // included, lies on the screen. On a screen of 800 or more it takes
    // three fifths of the screen each way, at least 600 x 350.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const bool wide = screen.width() >= 800;
    const int width = wide ? std::max(600, screen.width() * 3 / 5) : std::min(screen.width() - 104, 600);
    const int left = wide ? std::min(screen.width() >= 1024 ? 204 : 154, screen.width() - width) : 104;
    EXPECT_EQ(window->frameGeometry().left(), screen.left() + left);
    EXPECT_GE(window->frameGeometry().top(), QGuiApplication::primaryScreen()->availableGeometry().top());
    EXPECT_EQ(window->geometry().width(), width);
    if (wide) {
      EXPECT_EQ(window->geometry().height(), std::max(350, screen.height() * 3 / 5));
    }
    EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->frameGeometry().width();

    // An entry whose application state comes and goes: inserted after the
    // earlier entries of the description, with a new number each time.
    TsSetAppStates({"NoLinemodeToolbar"}, false);
    QStringList file = entryTexts(wintest::openMenu("File"));
    ASSERT_TRUE(file.contains("Enable Command Line Input")) << file.join("|").toStdString();
    EXPECT_EQ(file.indexOf("Enable Command Line Input"), file.indexOf("Select Printer...") + 1);
    QAction* first = wintest::menuEntry({"File", "Enable Command Line Input"});
    ASSERT_NE(first, nullptr);
    const int firstNumber = first->data().toInt();
    EXPECT_GT(firstNumber, 10000);

    TsClrAppStates({"NoLinemodeToolbar"}, false);
    file = entryTexts(wintest::openMenu("File"));
    EXPECT_FALSE(file.contains("Enable Command Line Input"));
    EXPECT_FALSE(WiMenuCommand(firstNumber));  // a removed entry's number does nothing

    TsSetAppStates({"NoLinemodeToolbar"}, false);
    QAction* again = wintest::menuEntry({"File", "Enable Command Line Input"});
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->data().toInt(), firstNumber);
    // Its command clears the state; the entry then goes at the next opening.
    again->trigger();
    EXPECT_EQ(wintest::menuEntry({"File", "Enable Command Line Input"}), nullptr);

    // A pull-down whose condition fails is greyed: no variable, no event.
    QMenu* events = wintest::openMenu("Event");
    ASSERT_NE(events, nullptr);
    EXPECT_FALSE(events->menuAction()->isEnabled());

    // A menu entry that leads to a dialog asks the dialogs to open it.
    MenuItem* opened = nullptr;
    SessionEnvironment env = TsSessionEnvironment();
    const SessionEnvironment kept = env;
    env.openDialog = [&opened](MenuItem* dialog) { opened = dialog; };
    TsSetSessionEnvironment(std::move(env));
    EXPECT_TRUE(wintest::chooseMenu({"Function", "Create Function..."}));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->type, ITEM_DIALOGBOX);
    TsSetSessionEnvironment(kept);

    // With an output hook, a message without an owner goes to it only; a box
    // class with an owner also shows a box titled with the program's name,
    // over the main window.
    std::string console;
    WiSetOutputHook([&console](std::string_view text) { console += text; });
    TsOutAdd("A note for the console\n");
    TsOutWrite(OUT_BOX_WARNING, OUT_NO_OWNER);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(console.find("A note for the console"), std::string::npos);
    QString boxText;
    QString boxCaption = "unset";
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    QWidget* boxOver = nullptr;
    wintest::onNextModal([&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxText = box->text();
        boxCaption = box->windowTitle();
        boxIcon = box->icon();
        boxOver = box->parentWidget();
        box->accept();
      }
    });
    TsOutAdd("Check the bounds   \n");
    TsOutWrite(OUT_BOX_WARNING, OUT_UNOWNED_BOX);
    EXPECT_EQ(boxText, "Check the bounds");
    EXPECT_EQ(boxCaption, "KESTRA");
    EXPECT_EQ(boxOver, window);
    EXPECT_EQ(boxIcon, QMessageBox::Warning);
    EXPECT_NE(console.find("Check the bounds"), std::string::npos);
    WiSetOutputHook(nullptr);

    // Closing the main window while an analysis runs asks through the
    // interrupt box; nothing ends.
    std::string offered;
    WiMainWindowHooks().offerInterrupt = [&offered](const std::string& text) { offered = text; };
    TsCallbackFlags().callbackRunning = true;
    window->close();
    TsCallbackFlags().callbackRunning = false;
    WiMainWindowHooks().offerInterrupt = nullptr;
    EXPECT_FALSE(offered.empty());
    EXPECT_FALSE(TsTerminated());
    EXPECT_TRUE(window->isVisible());

    // The importance factors' display needs a result that has them: offered
    // after FORM, greyed after a Monte Carlo run replaced that result, and
    // then its tip says which result it needs.
    for (const char* line :
         {"create variable r 'resistance' distribution normal mean-std 200 20",
          "create variable s 'load effect' distribution normal mean-std 100 30",
          "create function margin 'R - S' formula ( include r 'r' s 's' ) 'r - s'",
          "create variable m 'safety margin' function margin r s", "create event fail 'failure' single m < 0",
          "run probability-analysis named-event fail"})
      WiConsoleExecute(true, std::string(line) + "\r\n");
    const QStringList importance = {"Result", "Display", "Importance Factors"};
    QAction* entry = wintest::menuEntry(importance);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(entry->toolTip().isEmpty() || entry->toolTip() == wintest::shownText(entry))
        << entry->toolTip().toStdString();
    for (const char* line :
         {"define probability-simulation monte-carlo simulations 2000",
          "select analysis-method probability-analysis monte-carlo-simulation central-normal",
          "run probability-analysis named-event fail"})
      WiConsoleExecute(true, std::string(line) + "\r\n");
    entry = wintest::menuEntry(importance);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_TRUE(entry->toolTip().contains("no importance factors") && entry->toolTip().contains("FORM"))
        << entry->toolTip().toStdString();
  });
  // The script's end closes the window: a forced exit with the model saved.
  EXPECT_EQ(code, 0);
  int lineCode = -1;
  const std::string reopened =
      wintest::runLineMode(folder, {"/NAME=entries", "/STATUS=OLD"}, "exit\n", &lineCode);
  EXPECT_EQ(lineCode, 0) << reopened;
}

}  // namespace
}  // namespace kestra
