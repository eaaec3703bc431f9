// The graphics pick's services in a running program: a press in the
// graphics pane first gives the keyboard to the console's input line; a
// point picked for a field armed for a line pick runs the picked value as a
// console line, and a dialog the pick callback names in OpenDialog opens.
// The model then holds what the picked line made.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/registry.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/lists/graphics_pick.hpp"
#include "ui/menu/menu_item.hpp"
#include "ui/output/field_types.hpp"
#include "ui/output/value_transfer.hpp"
#include "windows/console/console_window.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/tests/program_harness.hpp"

namespace kestra {
namespace wmainpick {

// The pick callback: the picked point stands for a command and a dialog.
void answerPick(std::string_view /*action*/, int& status) {
  const std::vector<std::string> values = {"create variable q 'picked' fixed 3"};
  TsAiPutTvc("PickHitValue", values);
  TsAiPutTxt("OpenDialog", "CreVar");
  status = 0;
}

QWidget* shownWindow(const QString& title) {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->windowTitle() == title) return window;
  return nullptr;
}

TEST(GraphicsPanePick, APressFocusesTheInputLineAndALinePickRunsInTheConsole) {
  const std::string folder = wintest::testFolder("graphics_pane_pick");
  bool outputHadFocus = false;
  bool inputFocusedByPress = false;
  bool noPickWithoutArm = false;
  bool dialogOpened = false;
  bool dialogShownBefore = true;
  std::string picked;
  const int code = wintest::runProgram({"/PREFIX=" + folder + "/", "/NAME=pick", "/STATUS=NEW"}, [&] {
    QMainWindow* window = WiMainWidget();
    ASSERT_NE(window, nullptr);
    WiConsoleExecute(true, "create variable r 'resistance' distribution normal mean-std 200 20\r\n");
    WiConsoleExecute(true, "display distribution ( r ) density\r\n");
    QApplication::processEvents();
    QWidget* graphics = WiConsoleParts().graphics;
    ASSERT_NE(graphics, nullptr);
    QAbstractButton* mode = WiConsoleToolButton(WI_TOOL_INPUT_MODE);
    ASSERT_NE(mode, nullptr);
    if (!WiConsoleInputMode()) mode->click();
    const WiConsoleWindows& parts = WiConsoleParts();
    ASSERT_NE(parts.input, nullptr);

    // Nothing armed: a press (of either button) in the pane moves the
    // keyboard from the output pane to the input line and picks nothing.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
      parts.output->setFocus();
      outputHadFocus = window->focusWidget() == parts.output;
      QTest::mousePress(graphics, button, Qt::NoModifier, QPoint(30, 30));
      inputFocusedByPress = window->focusWidget() == parts.input;
      QTest::mouseRelease(graphics, button, Qt::NoModifier, QPoint(30, 30));
      if (!outputHadFocus || !inputFocusedByPress) break;
    }
    noPickWithoutArm = TsPickHitValues().empty();

    // A field armed for a line pick: the picked value runs as a console
    // line, then the dialog named by the answer opens.
    dialogShownBefore = shownWindow("Create Variable") != nullptr;
    std::unique_ptr<MenuItem> field(TsMenuItemNew(nullptr, ITEM_INPUTFIELD, FIELD_TEXT));
    ASSERT_NE(field, nullptr);
    field->ident = {"PT"};
    field->cbkPck = "LINEPICK";
    int kind = 1;
    AIRGCB(kind, IvkRoutine(IvkTextRoutineF(answerPick)), "LINEPICK");
    TsPickArm(field.get(), PICK_LINE);
    QTest::mouseClick(graphics, Qt::LeftButton, Qt::NoModifier, QPoint(50, 60));
    picked = TsPickHitValues().empty() ? "" : TsPickHitValues().front();
    QWidget* dialog = shownWindow("Create Variable");
    dialogOpened = dialog != nullptr;
    if (dialog != nullptr) dialog->close();
    TsPickRearm(0);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(outputHadFocus);
  EXPECT_TRUE(inputFocusedByPress);
  EXPECT_TRUE(noPickWithoutArm);
  EXPECT_EQ(picked, "create variable q 'picked' fixed 3");
  EXPECT_FALSE(dialogShownBefore);
  EXPECT_TRUE(dialogOpened);

  // The picked line made the variable, as the same line typed would.
  const std::string out =
      wintest::runLineMode(folder, {"/NAME=pick", "/STATUS=OLD"}, "print variable q\nexit\n");
  EXPECT_NE(out.find("picked"), std::string::npos) << out;
}

}  // namespace wmainpick
}  // namespace kestra
