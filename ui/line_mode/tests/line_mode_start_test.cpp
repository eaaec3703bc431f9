// The line-mode start through its hooks: the journal and database dialog's
// outcome, the application's start, the COMMAND-FILE and FORCED-EXIT
// options, then the command loop.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/command_line.hpp"
#include "ui/line_mode/tests/line_mode_fixture.hpp"

namespace kestra {
namespace {

using linetest::LineModeFixture;

// Runs the line-mode start with hooks that note their call and give answers chosen by the test, so
// one list shows the order of the steps and where the start ended. The helper start replaces these
// hooks in a copy of the current environment, which keeps the fixture's forced-exit counter, and
// then calls TsLineModeStart. Command-line options are cleared before and after each test, so a
// test must parse its own before it calls start.
class LineModeStartTest : public LineModeFixture {
 protected:
  void SetUp() override {
    LineModeFixture::SetUp();
    CmdArgReset();
  }
  void TearDown() override {
    CmdArgReset();
    LineModeFixture::TearDown();
  }
  // Starts with the hooks' answers; the steps taken in order.
  std::vector<std::string> start(int dialog, bool journalOpens, int startStatus) {
    std::vector<std::string> steps;
    LineModeEnvironment env = TsLineModeEnvironment();
    env.runJnlDbsLine = [&steps, dialog] {
      steps.push_back("dialog");
      return dialog;
    };
    env.openJournal = [&steps, journalOpens] {
      steps.push_back("journal");
      return journalOpens;
    };
    env.startApplication = [&steps, startStatus] {
      steps.push_back("application");
      return startStatus;
    };
    env.fillStartLists = [&steps] { steps.push_back("lists"); };
    env.endProcess = [&steps](int code) { steps.push_back("end " + std::to_string(code)); };
    env.receiveCommand = [&steps](const std::string& prompt) -> std::optional<std::string> {
      steps.push_back("prompt " + prompt);
      // An empty string without a newline is the end of input, so the command loop ends after one
      // prompt.
      return std::string();
    };
    TsSetLineModeEnvironment(env);
    TsLineModeStart(mainWindow);
    return steps;
  }
};

TEST_F(LineModeStartTest, EachStartStepDecidesWhetherTheNextRuns) {
  using Steps = std::vector<std::string>;
  // The dialog's answer 0 ends with code 0, 1 goes on to the journal, and -1 goes to the
  // application without it. A journal that does not open or a start status of 3 ends with code 1.
  EXPECT_EQ(start(0, true, 0), (Steps{"dialog", "end 0"}));
  EXPECT_EQ(start(1, false, 0), (Steps{"dialog", "journal", "end 1"}));
  EXPECT_EQ(start(-1, true, 3), (Steps{"dialog", "application", "end 1"}));
  EXPECT_EQ(forcedExits, 0);
  EXPECT_EQ(start(1, true, 0), (Steps{"dialog", "journal", "application", "lists", "prompt # "}));
  EXPECT_EQ(forcedExits, 1);
}

TEST_F(LineModeStartTest, CommandFileOptionLeavesTheFirstPromptAndForcedExitEnds) {
  const std::string path = writeFile("start.jnl", "cre ev S1\n");
  ASSERT_EQ(CmdArgParseText("/COMMAND-FILE=" + path + " /FORCED-EXIT=on"), 0);
  const std::vector<std::string> steps = start(-1, true, 0);
  EXPECT_EQ(TsFirstPrompt(), "Value? /1.0/");
  EXPECT_NE(shown.find("\nProgram exit requested from command line\n"), std::string::npos);
  EXPECT_EQ(forcedExits, 1);
  // No prompt step appears: the forced exit comes before a command is asked for.
  EXPECT_EQ(steps, (std::vector<std::string>{"dialog", "application", "lists"}));
}

}  // namespace
}  // namespace kestra
