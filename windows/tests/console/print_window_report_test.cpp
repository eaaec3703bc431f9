// A FORM report printed on the screen device of the windowed program: its
// lines reach the print window through the application's text-window hook,
// the window shows them (the widget's text and a screenshot with ink in the
// text area), and the report's figures are the closed forms of R - S with
// R ~ N(200, 20) and S ~ N(150, 10) (tools/gen_form_report.py).
#include <gtest/gtest.h>

#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "base/messages/app_hooks.hpp"
#include "base/messages/ui_hooks.hpp"
#include "reports/form_sorm_report.hpp"
#include "reports/tests/report_fixture.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/output/pending_output.hpp"
#include "windows/console/console_install.hpp"
#include "windows/layer/text_windows.hpp"
#include "windows/tests/console/console_test_app.hpp"

namespace kestra {
namespace wconreport {

#include "reports/tests/form_report_reference.inc"

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class PrintWindowReportTest : public reporttest::ReportTest {
 protected:
  void SetUp() override {
    reporttest::ReportTest::SetUp();
    wcontest::application();
    WiTextWinResetAll();
    installUiServices();
    WiConsoleInstall();
  }
  void TearDown() override {
    WiTextWinResetAll();
    TsPagerStateReset();
    UiHooksReset();
    reporttest::ReportTest::TearDown();
  }

  // The screen device, current and prepared, with pages of ROWS lines.
  static void useScreen(int rows) {
    int device = 0;
    int status = -1;
    PTDEFDEV("SCREEN", 6, 1, device, status);
    PTDEVSIZ(device, rows, 79, status);
    PTSELDEV("SCREEN", device, status);
    PTDEVPRE();
  }
};

TEST_F(PrintWindowReportTest, AFormReportAppearsInThePrintWindow) {
  runRMinusS();
  // The windowed start opens the print window through the page-end hook;
  // every activation resets it.
  TsPagerInit("KESTRA  1.0", 1);
  TsPagerReset();
  WiTextWindow* print = WiPrintWindow();
  ASSERT_NE(print, nullptr);
  print->window->setGeometry(20, 20, 640, 520);
  useScreen(60);
  int status = -1;
  RPFOSO("All", 0, status);
  ASSERT_EQ(status, 0) << flatMessages();
  const std::string text = print->textArea->toPlainText().toLatin1().toStdString();
  EXPECT_EQ(text, print->content);
  // Every line of the reference that holds no value of the search stands in
  // the window as a line of its own.
  std::vector<std::string> shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    shown.push_back(trimmed(text.substr(at, end - at)));
    at = end + 1;
  }
  int matched = 0;
  for (std::size_t i = 0; i < std::size(kFormReportLines); ++i) {
    if (std::find(std::begin(kFormReportSearched), std::end(kFormReportSearched), static_cast<int>(i)) !=
        std::end(kFormReportSearched))
      continue;
    const std::string want = trimmed(kFormReportLines[i]);
    if (want.empty()) continue;
    EXPECT_NE(std::find(shown.begin(), shown.end(), want), shown.end()) << want;
    ++matched;
  }
  EXPECT_GT(matched, 15);
  EXPECT_NE(text.find("FORM Probability:                1.26737E-02"), std::string::npos);

  // The window as the user sees it: its caption, and ink (text) in the text
  // area, none in the button row's gaps.
  EXPECT_TRUE(print->window->isVisible());
  EXPECT_EQ(print->window->windowTitle().toStdString(), "KESTRA  1.0    Print");
  print->textArea->verticalScrollBar()->setValue(0);
  const QImage shot = print->window->grab().toImage();
  shot.save(wcontest::shotPath("print_window.png"));
  const QRect area = print->textArea->geometry();
  EXPECT_GT(
      wcontest::inkIn(shot, QRect(area.left() + 4, area.top() + 4, area.width() / 2, area.height() / 2)),
      200);
  const QWidget* last = print->buttons.back().widget.data();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(wcontest::inkIn(shot, QRect(last->geometry().right() + 8, last->geometry().top(), 40,
                                        last->geometry().height())),
            0);
}

TEST_F(PrintWindowReportTest, StopEndsTheReportQuietlyAndTheNextActivationPrintsAgain) {
  runRMinusS();
  TsPagerInit("KESTRA", 1);
  TsPagerReset();
  useScreen(12);
  // The user has pressed Stop: the report ends at its first page with
  // status 0 and prints no more.
  WiPrintWindow()->buttons[1].widget->click();
  int status = -1;
  RPFOSO("All", 0, status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_EQ(WiPrintWindow()->content, "");
  TsPagerReset();
  status = -1;
  RPFOSO("All", 0, status);
  EXPECT_EQ(status, 0) << flatMessages();
  EXPECT_NE(WiPrintWindow()->content.find("FORM Reliability index"), std::string::npos);
}

}  // namespace wconreport
}  // namespace kestra
