// Tests of the run settings, the run mode, the log and input opens and the
// message store.
#include "base/run_settings.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/text/blank_text.hpp"
#include "base/command_line.hpp"
#include "base/messages/ui_hooks.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

namespace fs = std::filesystem;

// TearDown closes units 43 and 44 after every test, so a test may leave either of them connected.
// A test that used a third number would have to close it itself.
constexpr int kSettingsUnit = 43;
constexpr int kOtherUnit = 44;

// The field starts as '#' characters, so a blank in the result was written by the GET and not left
// over. The length of the string is the caller's field width.
std::string getSetting(std::string_view key, std::size_t width = RUN_SETTING_WIDTH) {
  std::string value(width, '#');
  UTKEYVAL("GET", key, value);
  return value;
}

void putSetting(std::string_view key, std::string value) { UTKEYVAL("PUT", key, value); }

// Every test starts in a fresh temporary folder as the current directory,
// with empty run settings, an unread run mode and no command-line options.
class RunSettingsTest : public ::testing::Test {
 protected:
  // UTBATCH keeps the first run mode it reads, so without these resets one test's batch option
  // would still decide the mode in later tests of the same process.
  void SetUp() override {
    UtRunSettingsReset();
    CmdArgReset();
    UiHooksReset();
    cwd_.emplace(dir_);
  }
  // The units are closed first, so that no file of the folder is still connected when dir_ is
  // destroyed after this method.
  void TearDown() override {
    platform::unitClose(kSettingsUnit);
    platform::unitClose(kOtherUnit);
    cwd_.reset();
    UtRunSettingsReset();
    CmdArgReset();
  }
  testsupport::TempFolder dir_{"kestra-run-settings"};
  // Optional, so that the folder is entered only after the resets in SetUp and left in TearDown
  // while dir_ still exists.
  std::optional<testsupport::CurrentFolder> cwd_;
};

// ---- UTKEYVAL -----------------------------------------------------------------

TEST_F(RunSettingsTest, GetOfAKeyNeverStoredGivesBlanks) {
  EXPECT_EQ(getSetting("OUTNAME", 12), std::string(12, ' '));
}

TEST_F(RunSettingsTest, PutThenGetFitsTheValueToTheCallersField) {
  struct Case {
    std::string stored;
    std::size_t width;
    std::string expected;
  };
  const std::string long100(100, 'x');
  // A narrow field cuts the value on the right and a wide one pads it: the 7 characters of
  // "run.log" give three blanks in a field of 10 and "run." in a field of 4.
  const Case cases[] = {
      {"run.log", 10, "run.log   "},
      {"run.log", 4, "run."},
      {long100, 105, long100 + "     "},  // a longer value is kept whole
      {long100, 95, std::string(95, 'x')},
      {"run.log", 95, "run.log" + std::string(88, ' ')},
      {"", 3, "   "},
  };
  // The rounds share one key, so they also rely on PUT replacing the value. In the last one the
  // empty text must displace "run.log", or the field would read "run".
  for (const Case& c : cases) {
    putSetting("OUTNAME", c.stored);
    EXPECT_EQ(getSetting("OUTNAME", c.width), c.expected) << c.stored.size() << " in " << c.width;
  }
}

TEST_F(RunSettingsTest, KeysCompareExactlyButIgnoreTrailingBlanks) {
  putSetting("INPNAME", "a.inp");
  EXPECT_EQ(getSetting("INPNAME   ", 5), "a.inp");
  // The other letter case is another key, so this reads as one never stored: five blanks.
  EXPECT_EQ(getSetting("inpname", 5), "     ");
  putSetting("INPNAME  ", "b.inp");  // the same key: replaced
  EXPECT_EQ(getSetting("INPNAME", 5), "b.inp");
}

TEST_F(RunSettingsTest, OtherOperationWordsDoNothing) {
  putSetting("KEY", "kept");
  // The operation words of UTKEYVAL count only in capitals, unlike those of UTMSGSTORE. A "put"
  // taken as PUT would store "changed", and a "get" taken as GET would bring "kept" into value.
  for (std::string_view op : {"put", "get", "DELETE", ""}) {
    std::string value = "changed";
    UTKEYVAL(op, "KEY", value);
    EXPECT_EQ(value, "changed") << op;
    EXPECT_EQ(getSetting("KEY", 4), "kept") << op;
  }
}

TEST_F(RunSettingsTest, TheHundredAndFirstKeyIsDroppedButOldKeysStillChange) {
  // This fills the store to its limit. The literal keys K100 and K101 below are the last that fits
  // and the first that does not only while RUN_SETTINGS_MAX is 100.
  for (int k = 1; k <= RUN_SETTINGS_MAX; ++k) putSetting("K" + std::to_string(k), "v" + std::to_string(k));
  putSetting("K101", "lost");
  EXPECT_EQ(getSetting("K101", 4), "    ");
  EXPECT_EQ(getSetting("K100", 4), "v100");
  // Replacing a value needs no new place, so it must work in a full store too.
  putSetting("K1", "new");
  EXPECT_EQ(getSetting("K1", 4), "new ");
}

// ---- UTMSGSTORE ---------------------------------------------------------------

std::vector<std::string> lines(std::initializer_list<std::string> texts) { return texts; }

int append(std::string_view key, std::vector<std::string> texts) {
  // Neither outcome gives -5, so a status that the call failed to set would not pass for 0 or -1.
  int found = -5, status = -5;
  UTMSGSTORE("APPEND", key, texts, found, status);
  return status;
}

// GET into `capacity` lines of `width` characters; the copied lines without
// trailing blanks.
std::vector<std::string> get(std::string_view op, std::string_view key, int capacity, int& status,
                             std::size_t width = MSG_STORE_LINE_WIDTH) {
  std::vector<std::string> out(static_cast<std::size_t>(capacity), std::string(width, '#'));
  int found = -5;
  UTMSGSTORE(op, key, out, found, status);
  // The call reports in found how many lines it copied, and the cut drops the lines that still
  // hold '#'. If found were left at -5, the cast would make a huge size and resize would throw.
  out.resize(static_cast<std::size_t>(found));
  for (std::string& line : out) line = std::string(trimBlanks(line));
  return out;
}

TEST_F(RunSettingsTest, AppendBeyondTheLimitKeepsWhatFits) {
  // With 118 records in place, two of the limit of 120 are free. Of the five lines for "B", b1 and
  // b2 are stored and the status is -1 for the rest.
  std::vector<std::string> many(118, "old");
  ASSERT_EQ(append("A", many), 0);
  EXPECT_EQ(append("B", lines({"b1", "b2", "b3", "b4", "b5"})), -1);
  int status = 5;
  EXPECT_EQ(get("GET", "B", 10, status), lines({"b1", "b2"}));
  EXPECT_EQ(status, 0);
  // Now the store is full, so nothing of this append is kept, and it reports -1 as the partly
  // stored one did.
  EXPECT_EQ(append("B", lines({"b6"})), -1);
  // Room for one line more than the limit shows that exactly MSG_STORE_MAX records are held, not
  // that the capacity cut the list.
  EXPECT_EQ(get("GET", "", MSG_STORE_MAX + 1, status).size(), static_cast<std::size_t>(MSG_STORE_MAX));
}

TEST_F(RunSettingsTest, GetCopiesTheKeysRecordsInOrderUpToTheCapacity) {
  // The record of OTHER stands between those of CFGFIL, so the cases can tell a key's own records
  // from the order of the whole store.
  append("CFGFIL", lines({"one", "two"}));
  append("OTHER", lines({"x"}));
  append("CFGFIL", lines({"three"}));
  struct Case {
    std::string op, key;
    int capacity;
    std::vector<std::string> expected;
    int status;
  };
  // The status is -1 only when matching records were left out: capacity 2 for three records, or 0
  // for three. A key without records gives 0 with no lines, whatever the capacity.
  const Case cases[] = {
      {"GET", "CFGFIL", 5, {"one", "two", "three"}, 0},
      {"get", "CFGFIL", 5, {"one", "two", "three"}, 0},  // operation words in any case
      {"GET", "CFGFIL", 2, {"one", "two"}, -1},
      {"GET", "", 10, {"one", "two", "x", "three"}, 0},  // blank key: every record
      {"GET", "NONE", 3, {}, 0},
      {"GET", "CFGFIL", 0, {}, -1},
      {"GET", "CFGFILXX", 5, {}, 0},
      {"GET", "CFGFIL  ", 5, {"one", "two", "three"}, 0},
  };
  for (const Case& c : cases) {
    int status = 7;
    EXPECT_EQ(get(c.op, c.key, c.capacity, status), c.expected) << c.op << " " << c.key << " " << c.capacity;
    EXPECT_EQ(status, c.status) << c.op << " " << c.key << " " << c.capacity;
  }
}

TEST_F(RunSettingsTest, StoredLinesAreCutTo132AndTheCallersWidthIsKept) {
  // Of 140 characters 132 are stored. Read into a width of 140 they come back with 8 blanks behind
  // them, which get() trims away.
  append("K", lines({std::string(140, 'z')}));
  int status = 0;
  EXPECT_EQ(get("GET", "K", 1, status, 140), lines({std::string(132, 'z')}));
  // A caller's line of 5 characters must stay 5 long and take the first five of the stored text.
  std::vector<std::string> narrow(1, std::string(5, '#'));
  int found = 0;
  UTMSGSTORE("GET", "K", narrow, found, status);
  EXPECT_EQ(narrow[0], "zzzzz");
}

TEST_F(RunSettingsTest, ClearRemovesOneKeyOrEverything) {
  append("A", lines({"a1"}));
  append("B", lines({"b1"}));
  append("A", lines({"a2"}));
  append("C", lines({"c1"}));
  int found = 0, status = 9;
  std::vector<std::string> none;
  // CLEAR takes the line array but needs nothing in it. Both records of "A" go, although one of
  // "B" lies between them, and the others keep their order.
  UTMSGSTORE("clear", "A", none, found, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(get("GET", "", 10, status), lines({"b1", "c1"}));
  UTMSGSTORE("CLEAR", " ", none, found, status);
  EXPECT_TRUE(get("GET", "", 10, status).empty());
  // Room for 120 records again.
  EXPECT_EQ(append("D", std::vector<std::string>(MSG_STORE_MAX, "d")), 0);
}

TEST_F(RunSettingsTest, PrintWritesTheKeysTextsToTheOutputUnit) {
  append("K", lines({"first   ", "", "third"}));
  append("L", lines({"other"}));
  platform::UnitOpenSpec spec;
  spec.file = (dir_ / "print.out").string();
  spec.status = platform::UnitStatus::Replace;
  ASSERT_EQ(platform::unitOpen(kSettingsUnit, spec), platform::IOS_OK);
  int input = 5, output = kSettingsUnit;
  // The new output unit outlives this call and the fixture does not reset it. It must therefore go
  // back to 6 below, before the file is closed, or later printing would aim at a closed unit.
  UTIOUNITS(1, input, output);
  int found = 0, status = 0;
  std::vector<std::string> none;
  UTMSGSTORE("PRINT", "K", none, found, status);
  UTMSGSTORE("Print", "NOKEY", none, found, status);  // no records: nothing
  UTMSGSTORE("PRINT", "L", none, found, status);
  input = 5;
  output = 6;
  UTIOUNITS(1, input, output);
  platform::unitClose(kSettingsUnit);
  // Trailing blanks of a record are dropped ("first   " gives "first"), and an empty record is
  // written as a line of one blank.
  EXPECT_EQ(testsupport::readText(dir_ / "print.out"), "first\n \nthird\nother\n");
}

// ---- UTBATCH ------------------------------------------------------------------

TEST_F(RunSettingsTest, BatchModeComesFromRunModeInAnyLetterCase) {
  struct Case {
    std::string options;
    bool batch;
  };
  const Case cases[] = {
      {"/RUN-MODE=batch", true},        {"/RUN-MODE=BATCH", true},   {"/RUN-MODE=Batch", true},
      {"/RUN-MODE=interactive", false}, {"/RUN-MODE=batchx", false}, {"", false},
  };
  for (const Case& c : cases) {
    // The mode is remembered after the first UTBATCH call, so without both resets in the loop the
    // first case would decide all the others.
    UtRunSettingsReset();
    CmdArgReset();
    if (!c.options.empty()) {
      ::testing::internal::CaptureStdout();
      CmdArgParseText(c.options);
      ::testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(UTBATCH(), c.batch) << c.options;
  }
}

TEST_F(RunSettingsTest, RunModeIsReadOnlyOnce) {
  ::testing::internal::CaptureStdout();
  CmdArgParseText("/RUN-MODE=batch");
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(UTBATCH());
  CmdArgReset();
  // The option is gone by now, so the answer can only come from the remembered mode.
  EXPECT_TRUE(UTBATCH());

  UtRunSettingsReset();
  EXPECT_FALSE(UTBATCH());
  ::testing::internal::CaptureStdout();
  CmdArgParseText("/RUN-MODE=batch");
  ::testing::internal::GetCapturedStdout();
  // A mode read as not batch is remembered too: the option arrives after the first question and
  // changes nothing.
  EXPECT_FALSE(UTBATCH());
}

// ---- UTOPENLOG and UTOPENINP --------------------------------------------------

TEST_F(RunSettingsTest, LogWithoutOutnameIsRunNameDotMlgAndKeepsTheOldOneAsBak) {
  std::ofstream(dir_ / "KESTRA.MLG") << "previous run\n";
  UTOPENLOG("KESTRA", kSettingsUnit);
  ASSERT_TRUE(platform::unitIsOpen(kSettingsUnit));
  platform::unitWriteLine(kSettingsUnit, "this run");
  platform::unitClose(kSettingsUnit);
  EXPECT_EQ(testsupport::readText(dir_ / "KESTRA.MLG"), "this run\n");
  // The old log must end up under the .bak name before the new one takes its place, or the text of
  // the previous run would be lost.
  EXPECT_EQ(testsupport::readText(dir_ / "KESTRA.MLG.bak"), "previous run\n");
}

TEST_F(RunSettingsTest, NoopenLeavesTheUnitUnconnected) {
  putSetting("OUTNAME", "NOOPEN");
  // NOOPEN is a special value, not a file name: neither the default log nor a file called NOOPEN
  // may appear.
  UTOPENLOG("KESTRA", kSettingsUnit);
  EXPECT_FALSE(platform::unitIsOpen(kSettingsUnit));
  EXPECT_FALSE(fs::exists(dir_ / "KESTRA.MLG"));
  EXPECT_FALSE(fs::exists(dir_ / "NOOPEN"));
}

TEST_F(RunSettingsTest, OutnameNamesTheLog) {
  putSetting("OUTNAME", (dir_ / "named.log").string());
  UTOPENLOG("KESTRA", kSettingsUnit);
  ASSERT_TRUE(platform::unitIsOpen(kSettingsUnit));
  EXPECT_TRUE(fs::exists(dir_ / "named.log"));
  EXPECT_FALSE(fs::exists(dir_ / "KESTRA.MLG"));
}

// Log and input names longer than the described 90 characters open the files
// of their whole names.
TEST_F(RunSettingsTest, LongLogAndInputNamesAreUsedWhole) {
  fs::path deep = dir_;
  // Three nested folders with names of 100 characters make a path of over 300, while each single
  // name stays within what common file systems allow.
  for (int i = 0; i < 3; ++i) deep /= std::string(100, static_cast<char>('a' + i));
  fs::create_directories(deep);
  const fs::path log = deep / "named.log";
  putSetting("OUTNAME", log.string());
  UTOPENLOG("KESTRA", kSettingsUnit);
  ASSERT_TRUE(platform::unitIsOpen(kSettingsUnit));
  EXPECT_EQ(platform::unitFileName(kSettingsUnit), log.string());

  std::ofstream(deep / "run.inp") << "first line\n";
  putSetting("INPNAME", (deep / "run.inp").string());
  // The log is still connected to the first unit, so the input needs the second one.
  UTOPENINP("KESTRA", kOtherUnit);
  std::string record;
  ASSERT_EQ(platform::unitReadLine(kOtherUnit, record), platform::IOS_OK);
  EXPECT_EQ(record, "first line");
}

TEST_F(RunSettingsTest, ALogAlreadyOpenIsNotOpenedAgain) {
  std::ofstream(dir_ / "shared.log") << "kept\n";
  platform::UnitOpenSpec spec;
  spec.file = (dir_ / "shared.log").string();
  spec.status = platform::UnitStatus::Old;
  ASSERT_EQ(platform::unitOpen(kOtherUnit, spec), platform::IOS_OK);
  // The same file under another spelling of its name.
  putSetting("OUTNAME", (dir_ / "." / "shared.log").string());
  UTOPENLOG("KESTRA", kSettingsUnit);
  EXPECT_FALSE(platform::unitIsOpen(kSettingsUnit));
  // The test for an open file has to come before the backup step: renaming the log here would take
  // the file away from the unit that is using it.
  EXPECT_FALSE(fs::exists(dir_ / "shared.log.bak"));
  EXPECT_EQ(testsupport::readText(dir_ / "shared.log"), "kept\n");
}

TEST_F(RunSettingsTest, InputFileIsOpenedForReadingWhenNamed) {
  // Without INPNAME the call opens nothing and does not stop the program.
  UTOPENINP("KESTRA", kSettingsUnit);
  EXPECT_FALSE(platform::unitIsOpen(kSettingsUnit));

  std::ofstream(dir_ / "run.inp") << "first line\n";
  putSetting("INPNAME", (dir_ / "run.inp").string());
  UTOPENINP("KESTRA", kSettingsUnit);
  std::string record;
  ASSERT_EQ(platform::unitReadLine(kSettingsUnit, record), platform::IOS_OK);
  EXPECT_EQ(record, "first line");
  EXPECT_EQ(platform::unitWriteLine(kSettingsUnit, "x"), platform::IOS_WRITE_TO_READONLY);
}

using RunSettingsDeathTest = RunSettingsTest;

// EXPECT_EXIT runs the call in a child process, so the exit does not end the test program. The
// pattern is searched in the child's error output, and its last part asks for the second box.
TEST_F(RunSettingsDeathTest, AFailedLogOpenShowsBothBoxesAndStops) {
  const std::string name = (dir_ / "missing" / "run.log").string();
  putSetting("OUTNAME", name);
  EXPECT_EXIT(UTOPENLOG("KESTRA", kSettingsUnit), ::testing::ExitedWithCode(1),
              "Error: Error opening " + name + "\n.*Error: .*[A-Z]");
}

TEST_F(RunSettingsDeathTest, InBatchModeTheIoStatusBoxIsLeftOut) {
  const std::string name = (dir_ / "missing" / "run.log").string();
  putSetting("OUTNAME", name);
  // The option is parsed inside the statement, so only the child is in batch mode. The closing "$"
  // demands that the output ends after the first box.
  EXPECT_EXIT(
      {
        CmdArgParseText("/RUN-MODE=BATCH");
        std::fflush(stdout);
        UTOPENLOG("KESTRA", kSettingsUnit);
      },
      ::testing::ExitedWithCode(1), "Error: Error opening " + name + "\n$");
}

// A named file that is absent ends the program with code 1, unlike a name that was not set.
TEST_F(RunSettingsDeathTest, AMissingInputFileStops) {
  const std::string name = (dir_ / "absent.inp").string();
  putSetting("INPNAME", name);
  EXPECT_EXIT(UTOPENINP("KESTRA", kSettingsUnit), ::testing::ExitedWithCode(1),
              "Error opening " + name + "\n.*FILE NOT FOUND");
}

}  // namespace
}  // namespace kestra
