// Tests of the program's output: issued messages shown and logged, the line writer, banners, text
// window lines, standard error in line mode, and the wind-up.
#include "app/app_output.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_buffer.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace fs = std::filesystem;
using namespace kestra;
using msgtest::reportsToStandardError;

namespace {

// The tests feed text in through the message calls, the line writers and the wind-up, and compare
// what arrives at the display, in the log file and on the output unit. The fixture connects two
// units to files in a temporary folder and installs a display callback that records class and text
// in a list. One test removes that callback to look at the process's own standard streams instead.
// The tests of calls that end the program run them in a child process through EXPECT_EXIT.
struct Shown {
  int messageClass;
  std::string text;
  bool operator==(const Shown&) const = default;
};

// Lets the test library print the class and text of a Shown when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Shown& s) { return os << s.messageClass << ":" << s.text; }

// The numbers must differ from each other and from 5 and 6, which the fixture restores as the
// standard input and output units.
constexpr int kLogUnit = 45;
constexpr int kOutputUnit = 46;

class AppOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The units are connected before UTIOUNITS and ALERTS direct output to them, and an ASSERT
    // stops the set-up if a file cannot be opened.
    ASSERT_EQ(testsupport::connectUnit(kLogUnit, dir / "log.mlg"), platform::IOS_OK);
    ASSERT_EQ(testsupport::connectUnit(kOutputUnit, dir / "out.lis"), platform::IOS_OK);
    int in = 5, out = kOutputUnit;
    UTIOUNITS(1, in, out);
    installAppOutput();
    shown.clear();
    // The callback holds the address of this fixture, so it must not be called once the test
    // object is gone.
    setAppDisplay([this](int messageClass, std::string_view text) {
      shown.push_back({messageClass, std::string(text)});
    });
    int nstars = 5, mstaru = 5;
    ALERTS(kLogUnit, nstars, mstaru);
    MSGDSU(2);
  }
  void TearDown() override {
    AppHooksReset();
    int in = 5, out = 6;
    // Output goes back to unit 6 before unit 46 is closed, so that no later text is directed to a
    // closed unit.
    UTIOUNITS(1, in, out);
    platform::unitClose(kLogUnit);
    platform::unitClose(kOutputUnit);
  }

  std::vector<std::string> records(int unit, const char* name) const {
    // The unit and the file name must belong together, as they were paired in SetUp.
    return testsupport::unitLines(unit, dir / name);
  }

  // The units are closed in TearDown, which runs before the members are destroyed, so the folder
  // still exists at that time.
  testsupport::TempFolder dir{"kestra-app-output"};
  std::vector<Shown> shown;
};

TEST_F(AppOutputTest, IssuedMessagesAreJoinedShownByClassAndLogged) {
  // MSGPUT gathers lines and MSGUSE issues them as one text. The codes given to MSGUSE are not the
  // classes that the display sees: here 2 arrives as 1, 0 as 0, 104 as 102 and -100 as 110. The
  // first line of a text carries the stars, and a following line is indented to match.
  MSGPUT("Value too large");
  MSGPUT("Check the input");
  MSGUSE(2);
  MSGPUT("Done");
  MSGUSE(0);
  MSGPUT("Broken");
  MSGUSE(104);
  MSGPUT("Help text");
  MSGUSE(-100);
  EXPECT_EQ(shown, (std::vector<Shown>{
                       {1, "   ** Value too large\n      Check the input\n"},
                       {0, "      Done\n"},
                       {102, " **** Broken\n"},
                       {110, "      Help text\n"},
                   }));
  // The log gets one record for each line, so the first text, with its two lines, gives two
  // records.
  EXPECT_EQ(records(kLogUnit, "log.mlg"),
            (std::vector<std::string>{"   ** Value too large", "      Check the input", "      Done",
                                      " **** Broken", "      Help text"}));
}

TEST_F(AppOutputTest, LineWriterCodes) {
  // The explicit length of 11 keeps the two null characters in the text. Blanks, tab and nulls at
  // the end are all dropped, which leaves "first".
  AppMsgLine(-1, -1, std::string_view("first  \t\0\0 ", 11));
  AppMsgLine(-2, -1, "ignored");
  // An empty line counts as a line: it adds a bare newline to the shown text and a record of one
  // blank to the log.
  AppMsgLine(-1, -1, "");
  AppMsgLine(7, -1, " ");  // not a class: shows nothing, the lines stay pending
  EXPECT_TRUE(shown.empty());
  // A class shows the pending lines and empties the store, which is why the call after it has
  // nothing to show.
  AppMsgLine(1, -1, " ");
  AppMsgLine(2, -1, " ");  // nothing pending: nothing shown
  EXPECT_EQ(shown, (std::vector<Shown>{{1, "first\n\n"}}));
  EXPECT_EQ(records(kLogUnit, "log.mlg"), (std::vector<std::string>{"first", " "}));
}

TEST_F(AppOutputTest, OwnerIsRememberedAndHandedToTheHook) {
  std::vector<std::pair<int, std::string>> owned;
  setAppOwnerHook([&owned](int owner, std::string_view text) { owned.emplace_back(owner, text); });
  EXPECT_EQ(appOutputOwner(), -1);
  AppMsgLine(-1, 9, "a");
  // The owner 9 given with a pending line does not count; the owner 3 of the call that shows the
  // text does.
  AppMsgLine(100, 3, " ");
  EXPECT_EQ(appOutputOwner(), 3);
  MSGPUT("b");
  MSGUSE(0);  // the message module always passes -1
  EXPECT_EQ(appOutputOwner(), -1);
  // The second text has owner -1 and does not reach the hook, though the display gets both.
  EXPECT_EQ(owned, (std::vector<std::pair<int, std::string>>{{3, "a\n"}}));
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(AppOutputTest, BannerRowsAreShownAsOneInformationText) {
  // Code 0 adds a row, -1 adds nothing, and 1 shows the gathered rows together as class 100. The
  // second call with 1 finds no rows left.
  AppBannerLine(0, "+------+   ");
  AppBannerLine(0, "| KESTRA |");
  AppBannerLine(-1, "ignored");
  EXPECT_TRUE(shown.empty());
  AppBannerLine(1, " ");
  AppBannerLine(1, " ");
  EXPECT_EQ(shown, (std::vector<Shown>{{100, "+------+\n| KESTRA |\n"}}));
  EXPECT_EQ(records(kLogUnit, "log.mlg"), (std::vector<std::string>{"+------+", "| KESTRA |"}));
}

TEST_F(AppOutputTest, TextWindowLinesLoseTrailingBlanks) {
  std::vector<std::string> window;
  setAppTextWindow([&window](std::string_view line) { window.emplace_back(line); });
  AppTextWinLine("  page line   ");
  AppTextWinLine("");
  // Blanks at the start stay, and an empty line is still passed on.
  EXPECT_EQ(window, (std::vector<std::string>{"  page line", ""}));
}

TEST_F(AppOutputTest, LineModeShowsErrorsOnStandardErrorAndNothingTwiceOnStandardOutput) {
  setAppDisplay(nullptr);  // back to line mode
  int nstars = 5, mstaru = 5;
  ALERTS(6, nstars, mstaru);  // the log is standard output
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  MSGPUT("note");
  MSGUSE(0);
  MSGPUT("bad");
  MSGUSE(4);
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  // With the log on standard output, the log's copy is the one seen there, so "note" appears once
  // and not twice. The error goes to standard error as well.
  EXPECT_EQ(out, "      note\n **** bad\n");
  EXPECT_EQ(err, " **** bad\n");

  ALERTS(0, nstars, mstaru);  // no log: the display alone shows the text
  ::testing::internal::CaptureStdout();
  MSGPUT("note");
  MSGUSE(0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "      note\n");
}

TEST_F(AppOutputTest, WindupClosesSavesAndReports) {
  std::vector<std::string> steps;
  setAppCloseInterface([&steps] { steps.push_back("close"); });
  setAppExitRoutine([&steps] { steps.push_back("exit"); });
  WINDUP();
  // The interface is closed before the exit routine runs.
  EXPECT_EQ(steps, (std::vector<std::string>{"close", "exit"}));
  EXPECT_EQ(records(kOutputUnit, "out.lis"),
            std::vector<std::string>{" ----- Files saved by \"KESTRA:WINDUP\""});
}

TEST_F(AppOutputTest, AWindupAfterTheFirstHasEndedSavesAgain) {
  int saves = 0;
  setAppExitRoutine([&saves] { ++saves; });
  WINDUP();
  WINDUP();  // the first is no longer under way: not a recursive call
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(records(kOutputUnit, "out.lis"),
            (std::vector<std::string>{" ----- Files saved by \"KESTRA:WINDUP\"",
                                      " ----- Files saved by \"KESTRA:WINDUP\""}));
}

TEST_F(AppOutputTest, SecondWindupIsARecursiveCallAndStops) {
  // The exit routine calls WINDUP while the outer call is still running, unlike the two calls in a
  // row of the test before. The pattern is compared with the child's standard error, where "^"
  // ties it to the very start, so nothing may be written ahead of the message.
  EXPECT_EXIT(
      {
        reportsToStandardError();
        setAppExitRoutine([] { WINDUP(); });
        WINDUP();
      },
      ::testing::ExitedWithCode(1),
      "^ \\*\\*\\*\\*\\* Error when saving files\\.\n"
      "       Programming error: Recursive call to WINDUP\n"
      "       Program terminated by \"KESTRA:WINDUP\"\n");
}

TEST_F(AppOutputTest, FatalMisuseReportWindsUpFirst) {
  // In the pattern, " +0" means one or more blanks and then a zero, so the width of the printed
  // number is not tested.
  EXPECT_EXIT(
      {
        reportsToStandardError();
        MSGLVL("BAD", 0);
      },
      ::testing::ExitedWithCode(1),
      "ILLEGAL VALUE OF OPTION = BAD +0\n      MESSAGE BUFFER IS EMPTY\\.\n \n"
      " ----- Files saved by \"KESTRA:WINDUP\"\n");
}

}  // namespace
