// The scrolling text windows: what an append keeps, the print window's
// buttons and its Stop button seen while a listing runs, a closed window made
// again where it was, the message window, and a hardcopy written as a PDF
// file that pdftoppm renders with ink where the lines are.
#include "windows/layer/text_windows.hpp"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QWidget>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/temp_folder.hpp"
#include "windows/layer/file_dialogs.hpp"
#include "windows/tests/console/console_test_app.hpp"

namespace kestra {
namespace wcontextwin {

std::string line80(int i) {
  std::string text = "line " + std::to_string(i) + " ";
  text.resize(79, '.');
  return text;
}

std::string areaText(const WiTextWindow* record) {
  return record->textArea ? record->textArea->toPlainText().toLatin1().toStdString() : std::string();
}

QPushButton* buttonOf(const WiTextWindow* record, const std::string& label) {
  for (const WiTextWinButtonRecord& b : record->buttons)
    if (b.label == label) return b.widget;
  return nullptr;
}

// The text windows stand beside the main window, never over it (where its
// console is), cut to the free room where larger, and in the screen's top
// right corner only when the main window leaves no room at all.
TEST(TextWindowPlaces, BesideTheMainWindowAndNeverOverItsConsole) {
  const QRect screen(0, 0, 1600, 1000);
  const QSize least(230, 160);
  const QSize print(666, 470);
  const QSize message(666, 190);
  const struct {
    const char* what;
    QRect main;
    std::vector<QSize> sizes;
    std::vector<QRect> expected;
  } cases[] = {
      // The first start on 1600 x 1000: below the window (375 pixels high)
      // more of the print window shows than in the 434 pixels beside it.
      {"below the window", QRect(204, 0, 962, 625), {print}, {QRect(204, 625, 666, 375)}},
      // The message window goes where most of it shows next: beside.
      {"two windows",
       QRect(204, 0, 962, 625),
       {print, message},
       {QRect(204, 625, 666, 375), QRect(1166, 0, 434, 190)}},
      // A window at the right edge: left of it, against its frame.
      {"left of the window", QRect(800, 0, 800, 1000), {print}, {QRect(134, 0, 666, 470)}},
      // A maximised window: the top right corner, stacked downwards.
      {"no room", screen, {print, message}, {QRect(934, 0, 666, 470), QRect(934, 470, 666, 190)}},
  };
  for (const auto& c : cases) {
    const std::vector<QRect> places = WiTextWindowPlaces(c.main, screen, c.sizes, least);
    EXPECT_EQ(places, c.expected) << c.what;
    for (std::size_t k = 0; k < places.size(); ++k) {
      EXPECT_TRUE(screen.contains(places[k])) << c.what;
      if (c.main != screen) {
        EXPECT_FALSE(places[k].intersects(c.main)) << c.what;
      }
    }
  }
}

TEST(TextWindowAppends, TrimmingKeepsTheNewestPartWithinTheLimit) {
  std::string kept;
  std::string all;
  for (int i = 0; i < 500; ++i) {  // 40000 characters in lines of 80
    const std::string add = line80(i) + "\n";
    all += add;
    const WiTextAppendPlan plan = WiTextWinPlan(kept, add, 30000, true);
    EXPECT_FALSE(plan.replaceAll && !kept.empty());
    kept.erase(0, plan.cut);
    kept += plan.added;
    ASSERT_LE(kept.size(), 30000u);
  }
  // The newest text, cut at a line start, and never less than half the limit.
  EXPECT_EQ(all.substr(all.size() - kept.size()), kept);
  EXPECT_GE(kept.size(), 15000u);
  EXPECT_EQ(kept.substr(0, 5), "line ");
}

TEST(TextWindowAppends, LimitsReplacementsAndKeepAll) {
  // A single text longer than the limit replaces the whole content.
  const std::string longText(120, 'x');
  const WiTextAppendPlan replaced = WiTextWinPlan("old\n", longText, 100, true);
  EXPECT_TRUE(replaced.replaceAll);
  EXPECT_EQ(replaced.added, longText);
  // Without trimming the area holds its limit: the rest is not added.
  const WiTextAppendPlan capped = WiTextWinPlan(std::string(95, 'a'), "0123456789", 100, false);
  EXPECT_EQ(capped.cut, 0u);
  EXPECT_EQ(capped.added, "01234");
  // No limit (keep-all): everything stays.
  const WiTextAppendPlan all = WiTextWinPlan(std::string(95, 'a'), "0123456789", 0, true);
  EXPECT_EQ(all.cut, 0u);
  EXPECT_EQ(all.added, "0123456789");
  // Line ends as the text area keeps them.
  EXPECT_EQ(WiTextWinLineEnds("a\r\nb\r\n\r\nc"), "a\nb\n\nc");
}

class PrintWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wcontest::application();
    WiTextWinResetAll();
  }
  void TearDown() override {
    WiTextWinResetAll();
    WiSetPrinterFile("");
  }
};

TEST_F(PrintWindowTest, OpensWithItsButtonsAndTitle) {
  EXPECT_EQ(WiTextWinAppend(std::nullopt), 1);
  EXPECT_EQ(WiTextWinAppend("no window"), 0);
  EXPECT_EQ(WiTextWinPoll(), 0);
  WiPrintWinOpen("KESTRA  1.0", false);
  EXPECT_EQ(WiPrintWindow(), nullptr);
  WiPrintWinOpen("KESTRA  1.0", true);
  WiTextWindow* print = WiPrintWindow();
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(print->name, "Print");
  EXPECT_EQ(print->limit, 30000);
  ASSERT_TRUE(print->window);
  EXPECT_EQ(print->window->windowTitle().toStdString(), "KESTRA  1.0    Print");
  EXPECT_FALSE(print->window->isVisible());
  const char* labels[][2] = {{" Clear ", "Remove all text from window"},
                             {" Stop ", "Stop adding text to window"},
                             {" Print All ", "Hardcopy of all text"},
                             {" Print Selected ", "Hardcopy of selected text"}};
  ASSERT_EQ(print->buttons.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(print->buttons[i].label, labels[i][0]);
    EXPECT_EQ(print->buttons[i].id, 1000 + i);
    ASSERT_TRUE(print->buttons[i].widget);
    EXPECT_EQ(print->buttons[i].widget->toolTip().toStdString(), labels[i][1]);
  }
  // A second opening only retitles.
  WiPrintWinOpen("OTHER", true);
  EXPECT_EQ(WiPrintWindow(), print);
  EXPECT_EQ(print->window->windowTitle().toStdString(), "OTHER    Print");
  EXPECT_EQ(WiTextWinPoll(), 1);
  EXPECT_EQ(WiTextWinAppend("first line"), 1);
  EXPECT_TRUE(print->window->isVisible());
  EXPECT_EQ(areaText(print), "first line\n");
  // Clear empties the text area.
  buttonOf(print, " Clear ")->click();
  EXPECT_EQ(areaText(print), "");
}

TEST_F(PrintWindowTest, AFullPrintWindowKeepsItsNewestLinesInView) {
  WiPrintWinOpen("KESTRA", true);
  WiTextWindow* print = WiPrintWindow();
  print->window->resize(500, 300);
  WiPrintWinReset();
  for (int i = 0; i < 500; ++i) ASSERT_EQ(WiTextWinAppend(line80(i)), 1);
  const std::string text = areaText(print);
  EXPECT_LE(text.size(), 30000u);
  EXPECT_EQ(text, print->content);
  EXPECT_EQ(text.substr(text.size() - 80), line80(499) + "\n");
  QScrollBar* bar = print->textArea->verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(PrintWindowTest, APressOnStopWaitingDuringAListingStopsIt) {
  WiPrintWinOpen("KESTRA", true);
  WiPrintWinReset();
  ASSERT_EQ(WiTextWinAppend("before"), 1);
  QPushButton* stop = buttonOf(WiPrintWindow(), " Stop ");
  ASSERT_NE(stop, nullptr);
  // The click waits in the queue: the listing finds its press without the
  // loop.
  const QPointF at(stop->width() / 2.0, stop->height() / 2.0);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(
        stop,
        new QMouseEvent(type, at, stop->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
  EXPECT_EQ(WiTextWinAppend("after"), 2);
  EXPECT_EQ(WiTextWinPoll(), 2);
  EXPECT_EQ(WiPrintWindow()->content, "before\n");
  // The click stays for the loop, which runs when the listing has ended.
  QCoreApplication::processEvents();
  EXPECT_FALSE(stop->isDown());
  // The next activation lets the window print again.
  WiPrintWinReset();
  EXPECT_EQ(WiTextWinAppend("again"), 1);
  EXPECT_EQ(WiPrintWindow()->content, "before\nagain\n");
  // A click on Stop in the loop stops as well.
  stop->click();
  EXPECT_EQ(WiTextWinPoll(), 2);
}

TEST_F(PrintWindowTest, OtherInputWaitingDuringAListingIsKeptForTheLoop) {
  WiPrintWinOpen("KESTRA", true);
  WiPrintWinReset();
  QPushButton* clear = buttonOf(WiPrintWindow(), " Clear ");
  ASSERT_EQ(WiTextWinAppend("kept"), 1);
  const QPointF at(clear->width() / 2.0, clear->height() / 2.0);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    QCoreApplication::postEvent(
        clear,
        new QMouseEvent(type, at, clear->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
  // The listing goes on; the click waits.
  EXPECT_EQ(WiTextWinAppend("more"), 1);
  EXPECT_EQ(WiPrintWindow()->content, "kept\nmore\n");
  // Back in the loop the click reaches Clear.
  QCoreApplication::processEvents();
  EXPECT_EQ(WiPrintWindow()->content, "");
}

TEST_F(PrintWindowTest, AClosedPrintWindowComesBackWhereItWas) {
  WiPrintWinOpen("KESTRA", true);
  WiTextWindow* print = WiPrintWindow();
  ASSERT_EQ(WiTextWinAppend("one"), 1);
  print->window->setGeometry(120, 140, 400, 260);
  const QRect where = print->window->geometry();
  print->window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(print->window);
  EXPECT_FALSE(print->shown);
  ASSERT_EQ(WiTextWinAppend("two"), 1);
  ASSERT_TRUE(print->window);
  EXPECT_TRUE(print->window->isVisible());
  EXPECT_EQ(print->window->geometry(), where);
  EXPECT_EQ(areaText(print), "one\ntwo\n");
}

TEST_F(PrintWindowTest, TheMessageWindowLogsItsLines) {
  EXPECT_EQ(WiMsgWinAppend("nothing"), 0);
  WiMsgWinOpen("KESTRA  1.0");
  WiTextWindow* message = WiMsgWindow();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->name, "Message");
  EXPECT_EQ(message->rows, 8);
  EXPECT_TRUE(message->trim);
  EXPECT_TRUE(message->buttons.empty());
  EXPECT_EQ(WiMsgWinAppend("CREATE EVENT\r\n"), 1);
  EXPECT_EQ(WiMsgWinAppend("OK"), 1);
  EXPECT_EQ(areaText(message), "CREATE EVENT\nOK\n");
  EXPECT_EQ(message->window->windowTitle().toStdString(), "KESTRA  1.0    Message");
}

TEST_F(PrintWindowTest, TenTextWindowsAtMost) {
  for (int i = 0; i < WI_TEXT_WINDOWS_MAX; ++i)
    EXPECT_NE(WiTextWinNew(0, "W", "W", "", 40, 5, 0, 1000), nullptr);
  EXPECT_EQ(WiTextWinNew(0, "W", "W", "", 40, 5, 0, 1000), nullptr);
}

// The rows and columns of the page pictures that hold ink.
struct InkRows {
  int first = -1;
  int last = -1;
  int rightmost = -1;
};

InkRows inkRows(const QImage& page) {
  InkRows rows;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) {
        if (rows.first < 0) rows.first = y;
        rows.last = y;
        rows.rightmost = std::max(rows.rightmost, x);
      }
  return rows;
}

TEST_F(PrintWindowTest, PrintAllWritesAPdfThatHoldsTheLines) {
  testsupport::TempFolder folder("wconpdf");
  const std::string pdf = (folder / "report.pdf").string();
  WiSetPrinterFile(pdf);
  WiPrintWinOpen("KESTRA", true);
  WiPrintWinReset();
  // 100 lines: the first page full, the rest on a second; one line is a
  // single character and one is empty.
  for (int i = 0; i < 100; ++i)
    WiTextWinAppend(i == 5 ? "x" : i == 6 ? " " : "Report line " + std::to_string(i));
  // Print Selected with nothing selected prints nothing.
  buttonOf(WiPrintWindow(), " Print Selected ")->click();
  EXPECT_FALSE(std::filesystem::exists(pdf));
  buttonOf(WiPrintWindow(), " Print All ")->click();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string stem = (folder / "page").string();
  ASSERT_EQ(std::system(("pdftoppm -r 40 -png '" + pdf + "' '" + stem + "'").c_str()), 0);
  const QImage first((stem + "-1.png").c_str());
  const QImage second((stem + "-2.png").c_str());
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_FALSE(std::filesystem::exists(stem + "-3.png"));
  // A4 at 40 dpi: about 331 x 468 pixels. The first page is filled from the
  // top to near the bottom, in the left part where lines of about 16
  // characters stand.
  const InkRows a = inkRows(first);
  ASSERT_GE(a.first, 0);
  EXPECT_LT(a.first, first.height() / 10);
  EXPECT_GT(a.last, first.height() * 8 / 10);
  EXPECT_LT(a.rightmost, first.width() / 2);
  // The second page holds the rest: ink only at its top.
  const InkRows b = inkRows(second);
  ASSERT_GE(b.first, 0);
  EXPECT_LT(b.last, second.height() * 8 / 10);
  first.save(wcontest::shotPath("print_window_pdf_page1.png"));
  // Print All again: a file of its own beside the first, which stays.
  const auto before = std::filesystem::last_write_time(pdf);
  buttonOf(WiPrintWindow(), " Print All ")->click();
  std::vector<std::string> reports;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    if (entry.path().filename().string().rfind("report", 0) == 0) reports.push_back(entry.path().string());
  EXPECT_EQ(reports.size(), 2u);
  EXPECT_EQ(std::filesystem::last_write_time(pdf), before);
}

TEST_F(PrintWindowTest, PrintSelectedPrintsTheSelection) {
  testsupport::TempFolder folder("wconsel");
  const std::string pdf = (folder / "selected.pdf").string();
  WiSetPrinterFile(pdf);
  WiPrintWinOpen("KESTRA", true);
  WiTextWinAppend("alpha");
  WiTextWinAppend("beta");
  QTextCursor cursor = WiPrintWindow()->textArea->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(5, QTextCursor::KeepAnchor);
  WiPrintWindow()->textArea->setTextCursor(cursor);
  EXPECT_EQ(WiTextWinSelection(WiPrintWindow()), "alpha");
  buttonOf(WiPrintWindow(), " Print Selected ")->click();
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

TEST_F(PrintWindowTest, WithoutAPrinterSettingAHardcopyGoesToTheModelFolder) {
  testsupport::TempFolder folder("wconcwd");
  testsupport::CurrentFolder here(folder.path());
  WiPrintWinOpen("KESTRA", true);
  EXPECT_EQ(WiPrintFilePath("Print"), (std::filesystem::current_path() / "Print.pdf").string());
  // Each print is a file of its own, numbered in the session's sequence of
  // print jobs.
  EXPECT_TRUE(WiHardcopy(WiPrintWindow(), "one line\r\n"));
  EXPECT_TRUE(WiHardcopy(WiPrintWindow(), "another line\r\n"));
  std::vector<std::string> printed;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    if (entry.path().filename().string().starts_with("Print-"))
      printed.push_back(entry.path().filename().string());
  std::sort(printed.begin(), printed.end());
  ASSERT_EQ(printed.size(), 2U);
  EXPECT_FALSE(std::filesystem::exists(folder / "Print.pdf"));
  EXPECT_FALSE(WiHardcopy(WiPrintWindow(), ""));
}

}  // namespace wcontextwin
}  // namespace kestra
