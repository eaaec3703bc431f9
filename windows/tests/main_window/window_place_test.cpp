// Where windows open: a dialog beside the main window or centred on the
// dialog it came from, and the main window at the place the last session
// kept, never off the screen, with its settings file read and written.
#include <gtest/gtest.h>

#include <QFile>
#include <QRect>
#include <QString>
#include <optional>
#include <string>

#include "testsupport/temp_folder.hpp"
#include "windows/layer/controls.hpp"
#include "windows/main_window/window_place.hpp"

namespace kestra {
namespace {

const QRect kPlaceScreen(0, 0, 1600, 1000);
// The main window at three fifths of the screen, 204 pixels from the left.
const QRect kMain(204, 0, 962, 625);

TEST(DialogPlace, BesideTheMainWindowOnTheSideItCoversLeast) {
  const struct {
    const char* what;
    QRect parent;
    QSize size;
    QPoint expected;
  } cases[] = {
      // Room on the right: beside it, level with its middle (625 / 2 - 100).
      {"room on the right", kMain, {300, 200}, {1166 + 8, 212}},
      // Too wide for either side: pulled back to the right screen edge, over
      // 98 pixels of the window, rather than 328 at the left edge.
      {"pulled in on the right", kMain, {532, 564}, {1600 - 532, 30}},
      // A window at the right edge: the left side covers nothing.
      {"room on the left", QRect(900, 100, 700, 600), {400, 300}, {900 - 8 - 400, 250}},
      // Taller than the screen's room below the middle: pulled up.
      {"pulled up", QRect(200, 700, 600, 300), {300, 500}, {808, 500}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WiPlaceNear(c.parent, c.size, kPlaceScreen, true), c.expected) << c.what;
}

TEST(DialogPlace, CentredOnTheDialogItCameFromAndOnTheScreen) {
  EXPECT_EQ(WiPlaceNear(QRect(1068, 30, 532, 564), QSize(300, 200), kPlaceScreen, false), QPoint(1184, 212));
  // Near the screen's corner the whole frame stays on it.
  EXPECT_EQ(WiPlaceNear(QRect(1400, 900, 200, 100), QSize(400, 300), kPlaceScreen, false), QPoint(1200, 700));
  EXPECT_EQ(WiPlaceNear(QRect(-50, -50, 100, 100), QSize(400, 300), kPlaceScreen, false), QPoint(0, 0));
}

TEST(MainWindowPlace, TheKeptPlaceOrTheStartRuleAndNoLargerThanTheScreen) {
  const QSize frame(2, 25);
  const QRect fallback(204, 0, 960, 600);
  const struct {
    const char* what;
    std::optional<QRect> kept;
    QRect expected;
  } cases[] = {
      {"none kept", std::nullopt, fallback},
      {"kept", QRect(300, 200, 800, 600), QRect(300, 200, 800, 600)},
      // The corner stays: the window's move pulls the frame onto the screen
      // (the desktop test opens a window kept beyond the screen).
      {"beyond the right and bottom edges", QRect(1500, 900, 800, 600), QRect(1500, 900, 800, 600)},
      {"larger than the screen", QRect(-10, 0, 5000, 4000), QRect(-10, 0, 1598, 975)},
      {"too small to be a window", QRect(10, 10, 20, 5000), fallback},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WiRestoredPlace(c.kept, kPlaceScreen, frame, fallback), c.expected) << c.what;
}

TEST(MainWindowPlace, TheSettingsFileIsWrittenAndReadAndDamageIsNoPlace) {
  const testsupport::TempFolder folder("kestra_window_place");
  // The folder is made as it is written.
  const QString file = QString::fromStdString(folder.string() + "/kestra/window.conf");
  EXPECT_EQ(WiReadWindowPlace(file), std::nullopt);
  ASSERT_TRUE(WiWriteWindowPlace(file, QRect(-5, 12, 801, 603)));
  EXPECT_EQ(WiReadWindowPlace(file), QRect(-5, 12, 801, 603));
  EXPECT_FALSE(WiReadWindowMaximised(file));
  // A maximised window keeps its normal place beside the mark.
  ASSERT_TRUE(WiWriteWindowPlace(file, QRect(30, 40, 700, 500), true));
  EXPECT_EQ(WiReadWindowPlace(file), QRect(30, 40, 700, 500));
  EXPECT_TRUE(WiReadWindowMaximised(file));
  const char* damaged[] = {
      "",
      "main-window 1 2 3\n",
      "main-window 1 2 3 x\n",
      "main-window 1 2 3 4 5\n",
      "main-window 1 2 3 99999999999\n",
      "window 1 2 3 4\n",
      "\x01\x02\xff\xfe binary",
  };
  for (const char* text : damaged) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(text);
    out.close();
    EXPECT_EQ(WiReadWindowPlace(file), std::nullopt) << text;
    EXPECT_FALSE(WiReadWindowMaximised(file)) << text;
  }
  // A settings folder that cannot be made: nothing is written, and nothing
  // fails beyond that.
  EXPECT_FALSE(WiWriteWindowPlace(file + QStringLiteral("/under-a-file/window.conf"), QRect(0, 0, 500, 400)));
}

TEST(MainWindowPlace, TheFileLiesInTheUsersSettingsFolder) {
  testsupport::ScopedEnvironment config("XDG_CONFIG_HOME", "/somewhere/config");
  testsupport::ScopedEnvironment home("HOME", "/home/user");
  EXPECT_EQ(WiWindowPlaceFile(), QStringLiteral("/somewhere/config/kestra/window.conf"));
  {
    // A relative XDG_CONFIG_HOME is no folder: the one under HOME serves.
    testsupport::ScopedEnvironment relative("XDG_CONFIG_HOME", "relative");
    EXPECT_EQ(WiWindowPlaceFile(), QStringLiteral("/home/user/.config/kestra/window.conf"));
  }
  testsupport::ScopedEnvironment noConfig("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(WiWindowPlaceFile(), QStringLiteral("/home/user/.config/kestra/window.conf"));
  testsupport::ScopedEnvironment noHome("HOME", std::nullopt);
  EXPECT_TRUE(WiWindowPlaceFile().isEmpty());
}

}  // namespace
}  // namespace kestra
