// Entry check, error reports in both printed forms, the message and routine
// tables, the argument check and the fatal stop with the application's
// wind-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/messages/app_hooks.hpp"
#include "base/text/blank_text.hpp"
#include "graphics/core/grip_tables.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/core/word_arena.hpp"
#include "graphics/tests/core/grip_test_fixture.hpp"
#include "testsupport/fresh_program.hpp"

namespace kestra::griptest {
namespace {

std::vector<std::string> linesWithoutTrailingBlanks(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& line : lines) out.emplace_back(trimBlanks(line));
  return out;
}

TEST(GripTables, MessageTableHas127LinesOf63Characters) {
  const auto table = gripMessageTable();
  ASSERT_EQ(table.size(), 127U);
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i]);
    EXPECT_EQ(table[i].size(), 63U);
    EXPECT_TRUE(table[i][3] == '+' || table[i][3] == ' ');
    // A continuation line has no number; a numbered line follows a last line.
    const bool continues = i > 0 && table[i - 1][3] == '+';
    EXPECT_EQ(table[i].substr(0, 3) == "   ", continues);
  }
  EXPECT_EQ(table.back()[3], ' ');
}

TEST(GripTables, MessagesFoundByTheirNumber) {
  struct Case {
    int error;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {35, {"Unexpected I/O error - contact system people."}},
      {65,
       {"Illegal angle for axis title. Axis title must be either",
        "parallel or perpendicular (normal) to the axis."}},
      {66, {"Pie chart not defined. PIEDEF must be called before using", "the HACSEG and FILSEG routines."}},
      {67,
       {"Too many blanked areas.", "Internal storage in the blanking system has overflowed.",
        "Either too many points or too many areas added."}},
      {4, {"No device.", "Graphical output generated but no device is \"current\"."}},
      {64, {"No previous axis defined when drawing axis", "\"next to previous\"."}},
      {107, {"Referenced Device Window does not exist."}},
      {28, {}},
      {0, {}},
      {1000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> lines;
    for (std::string_view line : gripMessageLines(c.error)) lines.emplace_back(trimBlanks(line.substr(4)));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(GripTables, RoutineNamesSixCharactersRightJustified) {
  EXPECT_EQ(gripRoutineName(1), "NITDEV");
  EXPECT_EQ(gripRoutineName(17), "  GRIP");
  EXPECT_EQ(gripRoutineName(271), "LPGRIP");
  EXPECT_EQ(gripRoutineName(106), "  LINE");
  EXPECT_EQ(gripRoutineName(790), "P3TEXT");
  EXPECT_EQ(gripRoutineName(0), std::nullopt);
  EXPECT_EQ(gripRoutineName(999), std::nullopt);
  int previous = 0;
  for (const GripRoutineName& r : gripRoutineTable()) {
    EXPECT_EQ(r.name.size(), 6U) << r.number;
    EXPECT_GT(r.number, previous);
    previous = r.number;
  }
}

using GripEntryCheck = GripTest;

TEST_F(GripEntryCheck, FirstCallInitialisesAndCountsFromOne) {
  state().firstUse.fill(0);
  state().errorWord(GRIP_ERR_CALL) = 55;
  state().messageMode = 1;
  EXPECT_TRUE(ENTCHK(26, GRIP_STATE_NO_PICTURE));
  EXPECT_EQ(state().firstUse[0], 1);
  EXPECT_EQ(state().errorWord(GRIP_ERR_CALL), 1);
  EXPECT_EQ(state().errorWord(GRIP_ERR_ROUTINE), 26);
  EXPECT_EQ(state().messageMode, 0);
  EXPECT_EQ(state().errorWord(GRIP_ERR_VERSION), 9408);
}

TEST_F(GripEntryCheck, RestartClearsEveryFirstUseFlag) {
  state().firstUse.fill(1);
  state().text.escape = 35;
  GRIPRST();
  EXPECT_EQ(state().firstUse[0], 1);
  for (int i = 1; i < GRIP_FIRST_USE_FLAGS; ++i) EXPECT_EQ(state().firstUse[static_cast<std::size_t>(i)], 0);
  EXPECT_EQ(state().text.escape, 42);
  EXPECT_EQ(state().errorWord(GRIP_ERR_CALL), 1);
}

TEST_F(GripEntryCheck, NoPictureReportedOnceAsNumericBlock) {
  EXPECT_FALSE(ENTCHK(106, GRIP_STATE_PICTURE));
  EXPECT_FALSE(ENTCHK(106, GRIP_STATE_PICTURE));
  const std::vector<std::string> expected = {
      " **GRIP ERROR             8", " * SEVERITY               2", " * CALL NO.               2",
      " * ROUTINE NO.          106", " * ARGUMENT NO.           0", " * VALUE                  0",
      " **GRIP VERSION        9408",
  };
  EXPECT_EQ(outputLines(), expected);
}

TEST_F(GripEntryCheck, NoPictureReportedAgainAfterPictureBoundary) {
  NITDEV(kScreenCode);
  EXPECT_FALSE(ENTCHK(106, GRIP_STATE_PICTURE));
  EXPECT_FALSE(ENTCHK(106, GRIP_STATE_PICTURE));
  BGNPIC(1);
  EXPECT_TRUE(ENTCHK(106, GRIP_STATE_PICTURE));
  ENDPIC();
  EXPECT_FALSE(ENTCHK(106, GRIP_STATE_PICTURE));
  std::size_t blocks = 0;
  for (const std::string& line : outputLines()) blocks += line.starts_with(" **GRIP ERROR") ? 1 : 0;
  EXPECT_EQ(blocks, 2U);
}

TEST_F(GripEntryCheck, StatesWithoutPictureEndAnOpenPictureWithError7) {
  NITDEV(kScreenCode);
  BGNPIC(12);
  driver().calls.clear();
  EXPECT_TRUE(ENTCHK(26, GRIP_STATE_NO_PICTURE));
  EXPECT_EQ(state().picture.pictureNumber, 0);
  const auto lines = outputLines();
  ASSERT_GE(lines.size(), 7U);
  EXPECT_EQ(lines[0], " **GRIP ERROR             7");
  EXPECT_EQ(lines[5], " * VALUE                 12");
  // Brought up to date before the report, then the picture-end item.
  const auto& calls = driver().calls;
  ASSERT_GE(calls.size(), 2U);
  EXPECT_EQ(calls[0].code(), GRIP_CTL_UPDATE);
  EXPECT_EQ(calls[1].item.at(0), GRIP_ITEM_PICTURE_BRACKET);
}

TEST_F(GripEntryCheck, StatesAnyAndNoPictureNeedNoDevice) {
  EXPECT_TRUE(ENTCHK(26, GRIP_STATE_ANY));
  EXPECT_TRUE(ENTCHK(26, GRIP_STATE_NO_PICTURE));
  EXPECT_TRUE(outputLines().empty());
}

TEST_F(GripEntryCheck, DeviceStatesWithoutDeviceAreFatal) {
  for (int requiredState : {GRIP_STATE_DEVICE, GRIP_STATE_DEVICE_NO_PICTURE}) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          ENTCHK(300, requiredState);
        },
        ::testing::ExitedWithCode(1), "GRIP ERROR +4\n \\* SEVERITY +3\n");
  }
}

using GripErrorReport = GripTest;

TEST_F(GripErrorReport, TextMessageNamesRoutineArgumentAndValue) {
  MSGLEV(1);
  ENTCHK(19, GRIP_STATE_ANY);
  gripSetArgument(4);
  ERRREP(112, -77);
  const std::vector<std::string> expected = {
      "",
      "   ****************************",
      "   *** GRIP-F Error message ***",
      "   ****************************",
      "",
      "   ** Illegal value of argument.",
      "      Argument outside allowable range.",
      "",
      "   * Routine giving error : DEVOPT",
      "   * Severity code        :      2",
      "   * Call no.             :      3",
      "   * Argument no.         :      4",
      "   * Value of argument    :    -77",
      "   * GRIP-F version       :   9408",
      "",
  };
  const auto lines = outputLines();
  EXPECT_EQ(linesWithoutTrailingBlanks(lines), expected);
  // The text lines carry all 59 characters of the message line.
  ASSERT_GT(lines.size(), 6U);
  EXPECT_EQ(lines[5].size(), 1U + 5U + 59U);
  EXPECT_EQ(state().messageMode, 1);
}

TEST_F(GripErrorReport, TextMessageWithoutArgumentLines) {
  MSGLEV(1);
  EXPECT_FALSE(ENTCHK(61, GRIP_STATE_PICTURE));
  const std::vector<std::string> expected = {
      "",
      "   ****************************",
      "   *** GRIP-F Error message ***",
      "   ****************************",
      "",
      "   ** No picture segment open.",
      "      Graphical output generated but no picture segment is open.",
      "",
      "   * Routine giving error : ENDPIC",
      "   * Severity code        :      2",
      "   * Call no.             :      3",
      "   * GRIP-F version       :   9408",
      "",
  };
  EXPECT_EQ(linesWithoutTrailingBlanks(outputLines()), expected);
}

TEST_F(GripErrorReport, TextMessagesGoToUnitOneWhenConnected) {
  const std::string messages = (folder / "unit1.txt").string();
  ASSERT_EQ(testsupport::connectUnit(1, messages), platform::IOS_OK);
  MSGLEV(1);
  ERRREP(12, 5);
  MSGLEV(0);
  ERRREP(12, 5);
  EXPECT_EQ(testsupport::unitLines(1, messages).size(), 12U);
  platform::unitClose(1);
  EXPECT_EQ(outputLines().size(), 7U);
}

TEST_F(GripErrorReport, UnknownErrorNumberSwitchesToNumericBlocksForGood) {
  MSGLEV(1);
  ERRREP(282, 9);
  EXPECT_EQ(state().messageMode, 0);
  ERRREP(82, 0);
  const auto lines = outputLines();
  ASSERT_EQ(lines.size(), 14U);
  EXPECT_EQ(lines[0], " **GRIP ERROR            28");
  EXPECT_EQ(lines[5], " * VALUE                  9");
  EXPECT_EQ(lines[7], " **GRIP ERROR             8");
}

TEST_F(GripErrorReport, UnknownRoutineKeepsTheMessageLinesAndAddsTheBlock) {
  MSGLEV(1);
  ENTCHK(999, GRIP_STATE_ANY);
  ERRREP(12, 0);
  const auto lines = linesWithoutTrailingBlanks(outputLines());
  ASSERT_EQ(lines.size(), 7U + 7U);
  EXPECT_EQ(lines[5], "   ** End of medium - buffer limit exceeded.");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], " **GRIP ERROR             1");
  EXPECT_EQ(lines[10], " * ROUTINE NO.          999");
  EXPECT_EQ(state().messageMode, 0);
}

TEST_F(GripErrorReport, MessageLevelOtherThanOneSelectsNumericBlock) {
  for (int level : {0, 2, -1}) {
    MSGLEV(1);
    MSGLEV(level);
    EXPECT_EQ(state().messageMode, 0) << level;
  }
}

TEST_F(GripErrorReport, MessageLineValueRightJustifiedAndCut) {
  MSGLIN("AB", 123, 5, 2);
  MSGLIN("AB", -42, 4, 2);
  MSGLIN("AB", 123456, 3, 2);
  MSGLIN("ABCDEF", 0, 0, 3);
  MSGLIN("A", 7, 2, 4);
  ERRLIN("X", -2147483647 - 1);
  const std::vector<std::string> expected = {" AB  123", " AB -42", " AB456",
                                             " ABC",     " A    7", " X **********"};
  EXPECT_EQ(outputLines(), expected);
}

TEST_F(GripErrorReport, OpenPictureBroughtUpToDateBeforeTheReport) {
  NITDEV(kScreenCode);
  BGNPIC(3);
  driver().calls.clear();
  ERRREP(12, 0);
  ASSERT_EQ(driver().calls.size(), 1U);
  EXPECT_EQ(driver().calls[0].operation, GRIP_CONTROL);
  EXPECT_EQ(driver().calls[0].controlWord, 71);
}

TEST_F(GripErrorReport, ArgumentCheckAcceptsItsRange) {
  EXPECT_EQ(CHKIAR(5, 5, 5), 5);
  EXPECT_EQ(CHKIAR(-3, -20, 20), -3);
  EXPECT_TRUE(outputLines().empty());
  for (int value : {4, 6}) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          gripSetArgument(2);
          CHKIAR(value, 5, 5);
        },
        ::testing::ExitedWithCode(1),
        "GRIP ERROR +11\n \\* SEVERITY +3\n.*\n.*\n \\* ARGUMENT NO. +2\n \\* VALUE +" +
            std::to_string(value));
  }
}

void announceClose(int operation) {
  if (operation == GRIP_CLOSE) std::fputs("screen closed\n", stderr);
  RecordingDriver::drive(operation);
}

TEST_F(GripErrorReport, FatalErrorClosesDevicesRunsWindupAndEndsWithCodeOne) {
  for (int code : {113, 234}) {
    EXPECT_EXIT(
        {
          reportsToStandardError();
          AppHooks hooks;
          hooks.windup = [] { std::fputs("windup ran\n", stderr); };
          setAppHooks(hooks);
          gripSetDriver(gripDeviceNumber(kScreenCode), &announceClose);
          NITDEV(kScreenCode);
          ERRREP(code, 7);
          std::fputs("returned\n", stderr);
        },
        ::testing::ExitedWithCode(1), "VALUE +7\n(.|\n)*screen closed\nwindup ran\n$");
  }
}

void failOnClose(int operation) {
  if (operation == GRIP_CLOSE) ERRREP(234, 99);
  announceClose(operation);
}

TEST_F(GripErrorReport, DriverFailingDuringTheShutDownDoesNotStopTheWindup) {
  EXPECT_EXIT(
      {
        reportsToStandardError();
        AppHooks hooks;
        hooks.windup = [] { std::fputs("windup ran\n", stderr); };
        setAppHooks(hooks);
        gripSetDriver(gripDeviceNumber(kScreenCode), &failOnClose);
        gripSetDriver(gripDeviceNumber(kCommandFileCode), &announceClose);
        NITDEV(kScreenCode);
        NITDEV(kCommandFileCode);
        ERRREP(113, 7);
      },
      ::testing::ExitedWithCode(1),
      "VALUE +7\n(.|\n)*GRIP ERROR +23\n(.|\n)*VALUE +99\n(.|\n)*screen closed\nscreen closed\nwindup "
      "ran\n$");
}

// Inside a recovery scope a fatal error shuts the package down as ever but
// is thrown to the scope's owner: no wind-up, no end of the run, and the
// package starts afresh on its next use.
TEST_F(GripErrorReport, FatalErrorInsideARecoveryScopeIsThrownAfterTheShutDown) {
  AppHooks hooks;
  bool windup = false;
  hooks.windup = [&windup] { windup = true; };
  setAppHooks(hooks);
  NITDEV(kScreenCode);
  driver().calls.clear();
  try {
    const GripRecoveryScope scope;
    gripSetArgument(1);
    CHKIAR(7, 1, 5);
    ADD_FAILURE() << "no stop thrown";
  } catch (const GripFatalStop& stop) {
    EXPECT_EQ(stop.code, 113);
    EXPECT_EQ(stop.value, 7);
  }
  EXPECT_FALSE(windup);
  ASSERT_FALSE(driver().calls.empty());
  EXPECT_EQ(driver().calls.back().operation, GRIP_CLOSE);
  EXPECT_EQ(state().firstUse[0], 0);
  EXPECT_EQ(state().devices.currentSlot, 0);
  // Devices open again after the stop.
  NITDEV(kScreenCode);
  EXPECT_GT(state().devices.currentSlot, 0);
  AppHooksReset();
}

TEST_F(GripErrorReport, FatalShutDownSendsPictureEndAndClearBeforeClose) {
  NITDEV(kScreenCode);
  BGNPIC(5);
  driver().calls.clear();
  PKGEND();
  const auto& calls = driver().calls;
  ASSERT_EQ(calls.size(), 3U);
  EXPECT_EQ(calls[0].item, std::vector<std::int32_t>{GRIP_ITEM_PICTURE_BRACKET});
  EXPECT_EQ(calls[1].item, std::vector<std::int32_t>{255 * 256 + 4 * 16 + 8});
  EXPECT_EQ(calls[2].operation, GRIP_CLOSE);
  EXPECT_EQ(state().firstUse[0], 0);
  EXPECT_EQ(state().devices.currentSlot, 0);
  EXPECT_EQ(state().devices.currentType, -1);
  for (int slot = 1; slot <= GRIP_SLOTS; ++slot) EXPECT_EQ(state().devices.slot(slot).deviceNumber, 0);
  driver().calls.clear();
  PKGEND();
  EXPECT_TRUE(driver().calls.empty());
}

// Before any entry the package has not started and no device is open: a
// fatal error is printed, winds up and ends the run, and the package is
// still not started.
TEST(GripErrorReportDeathTest, FatalErrorBeforeThePackageStartsWindsUpAndEnds) {
  const testsupport::FreshProgramDeathTests fresh;
  EXPECT_EXIT(
      {
        reportsToStandardError();
        AppHooks hooks;
        hooks.windup = [] {
          std::fputs(gripState().firstUse[0] == 0 ? "windup ran unstarted\n" : "windup ran started\n",
                     stderr);
        };
        setAppHooks(hooks);
        ERRREP(113, 7);
        std::fputs("returned\n", stderr);
      },
      ::testing::ExitedWithCode(1), "VALUE +7\n[^\n]*GRIP VERSION[^\n]*\nwindup ran unstarted\n$");
}

TEST(GripMemoryBlocks, BlockGivenBack) {
  const int before = gripBlocksInUse();
  int handle = 0;
  ASSERT_NE(GripAlloc(64, handle), 0);
  EXPECT_EQ(gripBlocksInUse(), before + 1);
  FREBLK(handle);
  EXPECT_EQ(gripBlocksInUse(), before);
  FREBLK(handle);
  EXPECT_EQ(gripBlocksInUse(), before);
}

TEST(GripVersionRecords, FieldsOfBothRecords) {
  std::string name(10, '#'), description(30, '#'), version(8, '#'), compiler(4, '#'), remark(4, '#'),
      date(12, '#');
  VRVUZODOV(name, description, version, compiler, remark, date);
  EXPECT_EQ(name, "VUZODOV   ");
  EXPECT_EQ(trimBlanks(description), "GRIP basic library");
  EXPECT_EQ(version, "1.3-03  ");
  EXPECT_EQ(date, " 8-NOV-2010 ");
  VRFAKEDRW(name, description, version, compiler, remark, date);
  EXPECT_EQ(name, "FAKEDRW   ");
  EXPECT_EQ(trimBlanks(description), "KORVA Pseudo plot library");
  EXPECT_EQ(version, "5.2-05  ");
  EXPECT_EQ(compiler, "    ");
}

}  // namespace
}  // namespace kestra::griptest
