// The print module's way to the print window once the windowed interface is
// installed: the text-window hook appends trimmed lines (line mode's writer
// while there is no print window), the page-end hook's start makes the print
// window, a press on Stop makes the page-end hook answer "stop" and the
// lines go nowhere, and the next activation prints again.
#include <gtest/gtest.h>

#include <QPushButton>
#include <string>

#include "base/messages/app_hooks.hpp"
#include "base/messages/ui_hooks.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/output/pending_output.hpp"
#include "windows/console/console_install.hpp"
#include "windows/layer/text_windows.hpp"
#include "windows/tests/console/console_test_app.hpp"

namespace kestra {
namespace wconhooks {

class PrintWindowHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wcontest::application();
    WiTextWinResetAll();
    std::string* lines = &lineMode;
    AppHooks app;
    app.textWinLine = [lines](std::string_view text) { *lines += std::string(text) + "|"; };
    setAppHooks(app);
    installUiServices();
    WiConsoleInstall();
  }
  void TearDown() override {
    WiTextWinResetAll();
    TsPagerStateReset();
    AppHooksReset();
    UiHooksReset();
  }
  std::string lineMode;
};

TEST_F(PrintWindowHooksTest, LinesGoToThePrintWindowAndStopEndsThePage) {
  // No print window yet: line mode's writer has the line.
  AppTextWinLine("before the window   ");
  EXPECT_EQ(lineMode, "before the window   |");
  EXPECT_EQ(AppPrintPager(), PAGER_CONTINUE);

  TsPagerInit("KESTRA  1.0", 1);
  TsPagerReset();
  WiTextWindow* print = WiPrintWindow();
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->window->windowTitle().toStdString(), "KESTRA  1.0    Print");
  AppTextWinLine("  FORM Probability:   1.26737E-02    ");
  AppTextWinLine("");
  EXPECT_EQ(print->content, "  FORM Probability:   1.26737E-02\n\n");
  EXPECT_EQ(lineMode, "before the window   |");
  EXPECT_EQ(AppPrintPager(), PAGER_CONTINUE);

  // Stop: the page ends and nothing more is added until the next activation.
  print->buttons[1].widget->click();
  EXPECT_EQ(AppPrintPager(), PAGER_STOP);
  AppTextWinLine("lost");
  EXPECT_EQ(print->content, "  FORM Probability:   1.26737E-02\n\n");
  TsPagerReset();
  EXPECT_EQ(AppPrintPager(), PAGER_CONTINUE);
  AppTextWinLine("again");
  EXPECT_EQ(print->content, "  FORM Probability:   1.26737E-02\n\nagain\n");

  // An interrupt asked for elsewhere stops the page as in line mode.
  TsSetInterrupted();
  EXPECT_EQ(AppPrintPager(), PAGER_STOP);
  TsClearInterrupted();
}

}  // namespace wconhooks
}  // namespace kestra
