// The Help menu's Commands in the window: the windowed menus again, each
// command an entry that shows the command's help text in the console, as
// the Help menu's other texts; the line mode's own command menus are not
// offered there.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <string>
#include <string_view>

#include "windows/main_window/main_window.hpp"
#include "windows/tests/program_harness.hpp"

namespace kestra {
namespace {

TEST(HelpCommands, EachWindowedCommandShowsItsHelpText) {
  const std::string folder = wintest::testFolder("help_commands");
  const int code = wintest::runProgram({"/PREFIX=" + folder + "/", "/NAME=help", "/STATUS=NEW"}, [&] {
    // Variable > Create opens Create Variable: its help is under the same
    // words in Help > Commands.
    QAction* entry = wintest::menuEntry({"Help", "Commands", "Variable", "Create"});
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(wintest::menuEntry({"Help", "Commands", "Create"}), nullptr);
    ASSERT_NE(wintest::menuEntry({"Help", "Commands", "Analysis", "Run Analysis", "Probability"}), nullptr);

    // As every text of the Help menu, it goes to the console pane.
    entry->trigger();
    QApplication::processEvents();
    wintest::screenshot(WiMainWidget(), folder + "/help_commands.png");
    std::string console;
    WiSetOutputHook([&console](std::string_view text) { console += text; });
    entry->trigger();
    WiSetOutputHook(nullptr);
    EXPECT_NE(console.find("-- Create Variable --"), std::string::npos) << console;
    EXPECT_NE(console.find("create variable q 'snow load' distribution normal mean-std 2 0.5"),
              std::string::npos)
        << console;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace kestra
