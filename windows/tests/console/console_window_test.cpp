// The console in a window of its own: lines typed in it go through line
// mode's processing (the same callbacks, prompts and journal as line mode),
// command input mode with its prompt, choice list and buttons, the toolbar,
// and an output pane that keeps its newest text.
#include "windows/console/console_window.hpp"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/registry.hpp"
#include "testsupport/temp_folder.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/items/item_input.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/line_mode/line_mode.hpp"
#include "ui/line_mode/walker.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/menu_item.hpp"
#include "ui/output/field_types.hpp"
#include "ui/output/pending_output.hpp"
#include "windows/layer/text_windows.hpp"
#include "windows/main_window/main_window.hpp"
#include "windows/tests/console/console_test_app.hpp"

namespace kestra {
namespace wconconsole {

std::vector<std::string>& accepted() {
  static std::vector<std::string> actions;
  return actions;
}

void consoleEventAccept(std::string_view text, int& status) {
  accepted().emplace_back(text);
  status = 0;
}

MenuItem* labelled(MenuItem* parent, int type, const std::string& label, int fieldType = 0) {
  MenuItem* item = TsMenuItemNew(parent, type, fieldType);
  item->label = {label};
  return item;
}

std::string plain(const QString& text) { return text.toLatin1().toStdString(); }

// A menu bar with the pull-down Create (the dialog Event: a name and a
// value, OK and Cancel) and the pull-down Exit; a journal records the
// commands.
class ConsoleWindowTest : public menutest::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    wcontest::application();
    startSession("first");
    host = std::make_unique<QWidget>();
    host->setObjectName(QStringLiteral("MainWindow"));
    host->resize(640, 400);
    WiConsoleSetup(host.get(), "KESTRA");
    host->show();
  }
  void TearDown() override {
    WiConsoleReset();
    host.reset();
    WiTextWinResetAll();
    endSession();
    MenuFixture::TearDown();
  }

  void startSession(const std::string& name) {
    IvkReset();
    TsCallbackReset();
    TsOutReset();
    TsJournalReset();
    TsTtyItemServicesReset();
    TsLineModeReset();
    TsSessionEndReset();
    TsInstallItemModules();
    TsInstallLineMode();
    accepted().clear();
    int kind = 1;
    AIRGCB(kind, IvkRoutine(&consoleEventAccept), "CBCONS");
    if (menuBar == nullptr) {
      menuBar = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
      MenuItem* create = labelled(menuBar, ITEM_PULLDOWN, "Create");
      MenuItem* dialog = labelled(labelled(create, ITEM_PUSHBUTTON, "Event"), ITEM_DIALOGBOX, "Event");
      dialog->actTxt = "CrEv";
      MenuItem* nameField = labelled(dialog, ITEM_INPUTFIELD, "Name", FIELD_NAME);
      nameField->prompt = {"Event name"};
      nameField->ident = {"NAME"};
      MenuItem* value = labelled(dialog, ITEM_INPUTFIELD, "Value", FIELD_DOUBLE);
      value->ident = {"VALUE"};
      value->defaultValue = {"1.0"};
      MenuItem* buttons = TsMenuItemNew(dialog, ITEM_FINALBUTTONS, 0);
      buttons->cbkAcc = "CBCONS";
      TsItemSetAction(buttons, {"OK", "Cancel"});
      MenuItem* exit = labelled(menuBar, ITEM_PULLDOWN, "Exit");
      labelled(exit, ITEM_PUSHBUTTON, "Now");
    }
    TsWalkerReset(mainWindow);
    journal = (folder / (name + ".jnl")).string();
    ASSERT_EQ(TsJnlOpenFile(journal, "New"), 1);
  }
  void endSession() {
    TsJnlClose();
    TsLineModeReset();
    TsOutReset();
    TsJournalReset();
    TsTtyItemServicesReset();
    TsCallbackReset();
    IvkReset();
  }
  std::vector<std::string> journalLines() const {
    std::ifstream in(journal);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.compare(0, 2, "%%") != 0) lines.push_back(line);
    return lines;
  }
  // Types a line into the input line and presses Return.
  void typeLine(const std::string& line) {
    const WiConsoleWindows& parts = WiConsoleParts();
    ASSERT_NE(parts.input, nullptr);
    parts.input->setText(QString::fromLatin1(line.c_str()));
    Q_EMIT parts.input->returnPressed();
  }
  std::vector<std::string> choices() const {
    std::vector<std::string> list;
    const QListWidget* box = WiConsoleParts().choices;
    for (int i = 0; box != nullptr && i < box->count(); ++i) list.push_back(plain(box->item(i)->text()));
    return list;
  }

  std::unique_ptr<QWidget> host;
  MenuItem* menuBar = nullptr;
  testsupport::TempFolder folder{"wconconsole"};
  std::string journal;
};

TEST_F(ConsoleWindowTest, ALineTypedInTheConsoleDoesWhatLineModeDoes) {
  const std::vector<std::string> lines = {"CREATE EVENT", "E1", "2.5"};
  // In the console: the first line leaves the top level, so command input
  // mode comes on with the dialog's prompt.
  EXPECT_FALSE(WiConsoleInputMode());
  WiConsoleExecute(true, lines[0] + "\r\n");
  EXPECT_TRUE(WiConsoleInputMode());
  std::vector<std::string> consolePrompts{plain(WiConsoleParts().prompt->text())};
  for (std::size_t i = 1; i < lines.size(); ++i) {
    typeLine(lines[i]);
    consolePrompts.push_back(plain(WiConsoleParts().prompt->text()));
    EXPECT_EQ(plain(WiConsoleParts().input->text()), "");
  }
  const std::vector<std::string> consoleActions = accepted();
  TsJnlClose();
  const std::vector<std::string> consoleJournal = journalLines();
  // The typed lines were echoed in the output pane.
  const std::string output = plain(WiConsoleParts().output->toPlainText());
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_NE(output.find(lines[i] + "\n"), std::string::npos);

  // The same lines in line mode.
  endSession();
  startSession("second");
  std::vector<std::string> linePrompts;
  for (const std::string& line : lines) {
    std::string prompt = TsProcessLine(line);
    linePrompts.push_back(prompt.empty() ? " " : prompt);
  }
  TsJnlClose();
  EXPECT_EQ(consoleActions, accepted());
  ASSERT_EQ(consoleActions.size(), 1u);
  EXPECT_NE(consoleActions[0].find("CrEv"), std::string::npos) << consoleActions[0];
  EXPECT_EQ(consolePrompts, linePrompts);
  EXPECT_EQ(consoleJournal, journalLines());
  EXPECT_FALSE(consoleJournal.empty());
}

TEST_F(ConsoleWindowTest, CommandInputModeShowsThePromptChoicesAndButtons) {
  WiConsoleToggleInputMode();
  ASSERT_TRUE(WiConsoleInputMode());
  const WiConsoleWindows& parts = WiConsoleParts();
  EXPECT_TRUE(parts.input->isVisible());
  EXPECT_TRUE(parts.choices->isVisible());
  EXPECT_EQ(plain(parts.prompt->text()), TsPrompt());
  // The choices end with the separator and EXIT.
  const std::vector<std::string> list = choices();
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(list[list.size() - 2], "- - - - - -");
  EXPECT_EQ(list.back(), "EXIT");
  EXPECT_NE(std::find(list.begin(), list.end(), "CREATE"), list.end());
  // The buttons of the first three rows show; "@" and "@1" only with a
  // command input file open.
  const char* texts[] = {"..", "#", "//", ";", "?", "??", "@", "@1"};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(plain(parts.commands[i]->text()), texts[i]);
    EXPECT_EQ(parts.commands[i]->isVisible(), i < 6);
  }
  EXPECT_EQ(plain(parts.commands[0]->toolTip()), "Abort current command");
  // Clicking the separator only moves the focus to the input line.
  const std::size_t before = accepted().size();
  const std::string output = plain(parts.output->toPlainText());
  parts.choices->setCurrentRow(static_cast<int>(list.size()) - 2);
  EXPECT_EQ(parts.choices->currentRow(), -1);
  EXPECT_EQ(plain(parts.output->toPlainText()), output);
  EXPECT_EQ(accepted().size(), before);
  // Choosing CREATE runs it: the prompt moves into the pull-down.
  const int create = static_cast<int>(std::find(list.begin(), list.end(), "CREATE") - list.begin());
  parts.choices->setCurrentRow(create);
  EXPECT_NE(plain(parts.output->toPlainText()).find("CREATE\n"), std::string::npos);
  EXPECT_NE(TsCurrentItem(), TsWalkerTopLevel());
  // ".." abandons the command.
  parts.commands[0]->click();
  EXPECT_EQ(TsCurrentItem(), TsWalkerTopLevel());

  const QImage shot = host->grab().toImage();
  shot.save(wcontest::shotPath("console.png"));
  // Ink in the output pane (the echoed lines), the choice list and the
  // toolbar pictures.
  EXPECT_GT(wcontest::inkIn(shot, parts.output->geometry()), 50);
  EXPECT_GT(wcontest::inkIn(shot, parts.choices->geometry()), 50);
  EXPECT_GT(wcontest::inkIn(shot, parts.toolbar.front()->geometry()), 20);

  // Off again: the console windows of the mode hide.
  WiConsoleToggleInputMode();
  EXPECT_FALSE(parts.input->isVisible());
  EXPECT_FALSE(parts.choices->isVisible());
  EXPECT_FALSE(parts.commands[0]->isVisible());
}

TEST_F(ConsoleWindowTest, TheToolbarFollowsTheApplicationStates) {
  const char* tips[][2] = {
      {"979", "Toggle command input mode"},      {"980", "Status List for KESTRA"},
      {"981", "Read command input file"},        {"982", "Close command input file"},
      {"993", "Cut selected text to clipboard"}, {"994", "Copy selected text to clipboard"},
      {"995", "Paste text from clipboard"}};
  for (const auto& tip : tips) {
    QAbstractButton* button = WiConsoleToolButton(std::stoi(tip[0]));
    ASSERT_NE(button, nullptr) << tip[0];
    EXPECT_EQ(plain(button->toolTip()), tip[1]);
    EXPECT_EQ(button->size(), QSize(23, 23));
  }
  // No command input file: the close button is hidden.
  EXPECT_FALSE(WiConsoleToolButton(WI_TOOL_CLOSE_FILE)->isVisible());
  EXPECT_TRUE(WiConsoleToolButton(WI_TOOL_CUT)->isVisible());
  const int pasteRight = WiConsoleToolButton(WI_TOOL_PASTE)->geometry().right();
  const int outputTop = WiConsoleParts().output->geometry().top();
  TsCollectWatchedNames(menuBar, mainWindow);
  TsSetAppStates({"NoClipboardToolbar"}, false);
  EXPECT_FALSE(WiConsoleToolButton(WI_TOOL_CUT)->isVisible());
  EXPECT_FALSE(WiConsoleToolButton(WI_TOOL_PASTE)->isVisible());
  EXPECT_EQ(WiConsoleParts().output->geometry().top(), outputTop);
  TsSetAppStates({"NoLinemodeToolbar"}, false);
  EXPECT_FALSE(WiConsoleToolButton(WI_TOOL_INPUT_MODE)->isVisible());
  EXPECT_TRUE(WiConsoleToolButton(WI_TOOL_STATUS)->isVisible());
  TsClrAppStates({"NoClipboardToolbar", "NoLinemodeToolbar"}, false);
  EXPECT_TRUE(WiConsoleToolButton(WI_TOOL_CUT)->isVisible());
  EXPECT_EQ(WiConsoleToolButton(WI_TOOL_PASTE)->geometry().right(), pasteRight);
  // A narrow window hides what does not fit instead of wrapping.
  host->resize(110, 400);
  EXPECT_TRUE(WiConsoleToolButton(WI_TOOL_STATUS)->isVisible());
  EXPECT_FALSE(WiConsoleToolButton(WI_TOOL_PASTE)->isVisible());
  for (QAbstractButton* b : WiConsoleParts().toolbar) {
    if (b->isVisible()) {
      EXPECT_EQ(b->geometry().top(), 7);
    }
  }
}

// The clipboard buttons act on the pane clicked last, wherever the focus is.
TEST_F(ConsoleWindowTest, TheClipboardButtonsActOnTheClickedPane) {
  WiConsoleToggleInputMode();
  QLineEdit* input = WiConsoleParts().input;
  QPlainTextEdit* output = WiConsoleParts().output;
  QTest::mouseClick(input, Qt::LeftButton);
  ASSERT_EQ(WiClipTarget(), input);
  input->setText(QStringLiteral("create event"));
  input->setSelection(0, 6);
  WiConsoleToolButton(WI_TOOL_CUT)->click();
  EXPECT_EQ(plain(input->text()), " event");
  EXPECT_EQ(plain(QApplication::clipboard()->text()), "create");
  input->setCursorPosition(6);
  WiConsoleToolButton(WI_TOOL_PASTE)->click();
  EXPECT_EQ(plain(input->text()), " eventcreate");
  input->selectAll();
  WiConsoleToolButton(WI_TOOL_COPY)->click();
  EXPECT_EQ(plain(QApplication::clipboard()->text()), " eventcreate");

  // The output pane clicked: copy takes its selection; it cannot be cut or
  // pasted into, and the input line is left alone.
  WiConsoleOutput("message line");
  QTest::mouseClick(output->viewport(), Qt::LeftButton);
  ASSERT_EQ(WiClipTarget(), output);
  input->setFocus();
  const std::string shown = plain(output->toPlainText());
  ASSERT_NE(shown.find("message line"), std::string::npos);
  output->selectAll();
  WiConsoleToolButton(WI_TOOL_COPY)->click();
  EXPECT_EQ(plain(QApplication::clipboard()->text()), shown);
  WiConsoleToolButton(WI_TOOL_CUT)->click();
  WiConsoleToolButton(WI_TOOL_PASTE)->click();
  EXPECT_EQ(plain(output->toPlainText()), shown);
  EXPECT_EQ(plain(input->text()), " eventcreate");
}

TEST_F(ConsoleWindowTest, TheOutputPaneKeepsItsNewestText) {
  for (int i = 0; i < 300; ++i) WiConsoleOutput("message line " + std::to_string(i));
  const std::string text = plain(WiConsoleParts().output->toPlainText());
  EXPECT_LE(text.size(), static_cast<std::size_t>(WI_CONSOLE_CAPACITY));
  // About half the pane is cut at once: what stays is at least half the
  // capacity, less the line that was cut through.
  EXPECT_GE(text.size(), static_cast<std::size_t>(WI_CONSOLE_CAPACITY / 2 - 17));
  EXPECT_EQ(text.substr(text.size() - 17), "message line 299\n");
  EXPECT_EQ(text.compare(0, 13, "message line "), 0);
}

TEST_F(ConsoleWindowTest, ConsoleLinesAreLoggedInTheMessageWindow) {
  WiMsgWinOpen("KESTRA");
  WiConsoleExecute(true, "CREATE\r\n");
  WiConsoleExecute(true, "..\r\n");
  EXPECT_EQ(WiMsgWindow()->content, "CREATE\n..\n");
}

}  // namespace wconconsole
}  // namespace kestra
