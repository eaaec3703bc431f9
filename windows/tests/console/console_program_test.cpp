// The windowed program driven through its console, as an engineer who types
// commands does: the margin R - S of R ~ N(200, 20) and S ~ N(150, 10) is
// built and run by FORM from the console's input line, "print result all"
// fills the print window with the FORM report (closed forms: beta =
// 50/sqrt(500) = 2.2360679775, P = Phi(-beta) = 1.26737E-02, checked with
// scipy.stats.norm), Print All writes it as a PDF file beside the model, which
// pdftoppm renders with ink where the lines are; the model the console made
// is then read back by the program in line mode.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "windows/console/console_window.hpp"
#include "windows/layer/file_dialogs.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/layer/text_windows.hpp"
#include "windows/tests/console/console_test_app.hpp"
#include "windows/tests/program_harness.hpp"

namespace kestra {
namespace wconprogram {

std::string plainText(const QPlainTextEdit* edit) {
  return edit != nullptr ? edit->toPlainText().toLatin1().toStdString() : std::string();
}

TEST(ConsoleProgram, CommandsTypedInTheConsoleRunFormAndPrintIntoThePrintWindow) {
  const std::string folder = wintest::testFolder("console_program");
  const std::vector<std::string> lines = {
      "create variable r 'resistance' distribution normal mean-std 200 20",
      "create variable s 'load' distribution normal mean-std 150 10",
      "create function g 'margin' formula ( r 'resistance' s 'load' ) ( 'r - s' )",
      "create variable m 'margin' function g r s",
      "create event e1 'failure' single m < 0",
      "run probability-analysis named-event e1",
      "print result all"};
  bool inputModeOn = false;
  std::string output;
  std::string printed;
  std::string printTitle;
  int consoleInk = 0;
  int printInk = 0;
  bool pdfWritten = false;
  bool printNamed = false;
  const int code = wintest::runProgram({"/PREFIX=" + folder + "/", "/NAME=cons1", "/STATUS=NEW"}, [&] {
    QMainWindow* window = WiMainWidget();
    ASSERT_NE(window, nullptr);
    window->resize(800, 560);
    // Command input mode from its toolbar button, then the lines typed.
    QAbstractButton* mode = WiConsoleToolButton(WI_TOOL_INPUT_MODE);
    ASSERT_NE(mode, nullptr);
    mode->click();
    inputModeOn = WiConsoleInputMode();
    const WiConsoleWindows& parts = WiConsoleParts();
    ASSERT_NE(parts.input, nullptr);
    for (const std::string& line : lines) {
      parts.input->setText(QString::fromLatin1(line.c_str()));
      Q_EMIT parts.input->returnPressed();
    }
    output = plainText(parts.output);
    const QImage console = wintest::screenshot(window, folder + "/console.png");
    consoleInk =
        wcontest::inkIn(console, parts.output->geometry().translated(parts.host->mapTo(window, QPoint())));

    WiTextWindow* print = WiPrintWindow();
    ASSERT_NE(print, nullptr);
    printed = print->content;
    printTitle = print->window ? print->window->windowTitle().toStdString() : "";
    if (print->window) {
      print->window->resize(640, 520);
      print->textArea->verticalScrollBar()->setValue(0);
      const QImage shot = wintest::screenshot(print->window, folder + "/print_window.png");
      printInk = wcontest::inkIn(shot, print->textArea->geometry());
    }
    // Print All: the PDF goes beside the model (no printer chosen).
    for (const WiTextWinButtonRecord& button : print->buttons)
      if (button.label == " Print All " && button.widget) button.widget->click();
    // The first print job of the session; the console names its file.
    pdfWritten = std::filesystem::exists(folder + "/Print-001.pdf");
    printNamed =
        plainText(parts.output).find("Printed to file: " + folder + "/Print-001.pdf") != std::string::npos;
    window->close();
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(inputModeOn);
  // Every typed line was echoed in the output pane.
  for (const std::string& line : lines) EXPECT_NE(output.find(line), std::string::npos) << line;
  EXPECT_GT(consoleInk, 100);
  EXPECT_NE(printTitle.find("    Print"), std::string::npos) << printTitle;
  EXPECT_NE(printed.find("FORM Probability:                1.26737E-02"), std::string::npos) << printed;
  EXPECT_NE(printed.find("FORM Reliability index:               2.2361"), std::string::npos) << printed;
  EXPECT_GT(printInk, 200);

  // The PDF's first page: ink in its upper part, in the left half where the
  // report's lines stand (they are at most 79 characters of a 10-point
  // fixed font: about 2/3 of the page's width).
  ASSERT_TRUE(pdfWritten);
  EXPECT_TRUE(printNamed);
  const std::string stem = folder + "/print_page";
  ASSERT_EQ(
      std::system(("pdftoppm -r 72 -f 1 -l 1 -png '" + folder + "/Print-001.pdf' '" + stem + "'").c_str()),
      0);
  const QImage page((stem + "-1.png").c_str());
  ASSERT_FALSE(page.isNull());
  EXPECT_GT(wcontest::inkIn(page, QRect(0, 0, page.width() * 3 / 4, page.height() / 3)), 200);
  EXPECT_EQ(wcontest::inkIn(page, QRect(page.width() * 4 / 5, 0, page.width() / 5, page.height())), 0);

  // The model made through the console is the one line mode reads back.
  int lineCode = -1;
  const std::string reopened =
      wintest::runLineMode(folder, {"/NAME=cons1", "/STATUS=OLD"}, "print event e1\nexit\n", &lineCode);
  EXPECT_EQ(lineCode, 0) << reopened;
  EXPECT_NE(reopened.find("m < 0"), std::string::npos) << reopened;
}

}  // namespace wconprogram
}  // namespace kestra
