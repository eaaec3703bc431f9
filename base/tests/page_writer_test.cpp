// Tests of the page writer: option defaults, page and heading layout on a
// file unit (against golden files), the screen form, and the fatal misuse
// checks.
#include "base/tables/page_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "base/command_line.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/fresh_program.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

namespace fs = std::filesystem;

constexpr int kPageWriterUnit = 41;

void openUnit(int unit, const fs::path& file) {
  ASSERT_EQ(testsupport::connectUnit(unit, file), platform::IOS_OK);
}

// Records as the golden files show them: "|" after each, the form-feed line
// as <FF>, today's date and time masked.
std::vector<std::string> golden(const std::vector<std::string>& records) {
  static const std::regex date(R"(\d\d-[A-Z]{3}-\d{4})");
  static const std::regex longTime(R"(\d\d:\d\d:\d\d)");
  static const std::regex shortTime(R"(\d\d:\d\d)");
  std::vector<std::string> out;
  for (const std::string& r : records) {
    std::string s = r == "\f" ? "<FF>" : r;
    s = std::regex_replace(s, date, "DD-MMM-YYYY");
    s = std::regex_replace(s, longTime, "hh:mm:ss");
    s = std::regex_replace(s, shortTime, "hh:mm");
    out.push_back(s + "|");
  }
  return out;
}

std::vector<std::string> goldenFile(const std::string& name) {
  return testsupport::readLines(testsupport::dataFile(name));
}

void parseOptions(const std::string& text) {
  CmdArgReset();
  testing::internal::CaptureStdout();
  CmdArgParseText(text);
  testing::internal::GetCapturedStdout();
}

// The page writer on a print file in a fresh folder (unit kPageWriterUnit), its options
// read from the command-line text given.
class PrintFile {
 public:
  explicit PrintFile(const std::string& options = "") {
    parseOptions(options);
    PGOPTINI();
    CmdArgReset();
    openUnit(kPageWriterUnit, file_);
    INIUNI(kPageWriterUnit);
  }
  // The records written, after closing the unit.
  std::vector<std::string> records() const {
    platform::unitClose(kPageWriterUnit);
    return testsupport::readLines(file_);
  }

 private:
  testsupport::TempFolder dir_{"kestra-pages"};
  const fs::path file_ = dir_ / "list.txt";
};

// Writes one text line of the given length (its trimmed length by default).
void write(const std::string& text, int length = -1) {
  std::string line = text;
  WRLINE(line, length < 0 ? static_cast<int>(text.size()) : length);
}

std::vector<std::string> lines(std::initializer_list<const char*> texts) {
  return std::vector<std::string>(texts.begin(), texts.end());
}

// ---- Fatal misuse ----------------------------------------------------------

struct MisuseCase {
  const char* name;
  std::function<void()> misuse;
  const char* routine;
  const char* report;  // the third line of the report
};

// Runs the misuse in a child with unit 6 on a file; the child must stop with
// exit code 1 after writing the three-line report there.
void expectMisuse(const MisuseCase& c) {
  const testsupport::TempFolder dir("kestra-pages");
  const fs::path file = dir / "stdout.txt";
  EXPECT_EXIT(
      {
        openUnit(6, file);
        c.misuse();
      },
      ::testing::ExitedWithCode(1), "")
      << c.name;
  const std::vector<std::string> report = testsupport::readLines(file);
  ASSERT_GE(report.size(), 3U) << c.name;
  EXPECT_EQ(report[0], "***** ILLEGAL USE OF \"TABLOS\" MODULE *****") << c.name;
  EXPECT_EQ(report[1], std::string("      SUBROUTINE: ") + c.routine) << c.name;
  EXPECT_EQ(report[2], std::string("     ") + c.report) << c.name;
  // The walkback block follows the report.
  EXPECT_GT(report.size(), 3U) << c.name;
}

// The writer as the program loaded it (unit 0), in freshly started copies of
// the test program so that no earlier test has initialised it. The report of
// a misuse goes to unit 6, which is standard output until a test connects it:
// the child points standard output at standard error, where the death test
// reads the report.
TEST(PageWriterDeathTest, EveryOperationNeedsAnInitialisedWriter) {
  testsupport::expectInFreshProgram([] {
    EXPECT_EQ(PgState().unit, 0);
    // The queries work before any initialisation.
    EXPECT_EQ(PGLINES(), PG_NO_PAGING);
    EXPECT_EQ(PGSIZE(), 60);
  });
  const MisuseCase cases[] = {
      {"wrline", [] { write("x"); }, "WRLINE", "IMPERMISSIBLE UNIT NUMBER 0"},
      {"newpag", [] { NEWPAG(0, 0); }, "NEWPAG", "IMPERMISSIBLE UNIT NUMBER 0"},
      {"iniuni", [] { INIUNI(7); }, "INIUNI", "IMPERMISSIBLE UNIT NUMBER 0"},
      {"wrscr",
       [] {
         std::string t = "x";
         WRSCR(t, 1);
       },
       "WRSCR", "IMPERMISSIBLE UNIT NUMBER 0"},
      {"chgscr", [] { CHGSCR(0); }, "CHGSCR", "IMPERMISSIBLE UNIT NUMBER 0"},
  };
  const testsupport::FreshProgramDeathTests fresh;
  for (const MisuseCase& c : cases) {
    // The three report lines, then the walkback block.
    const std::string report =
        std::string("\\*\\*\\*\\*\\* ILLEGAL USE OF \"TABLOS\" MODULE \\*\\*\\*\\*\\*\n") +
        "      SUBROUTINE: " + c.routine + "\n     " + c.report +
        "\n(.*\n)* %PROGRAM WALKBACK BY UTILKT:WALK:\n";
    EXPECT_EXIT(
        {
          ::dup2(2, 1);
          c.misuse();
        },
        ::testing::ExitedWithCode(1), report)
        << c.name;
  }
}

// A 132-column normal page of 20 lines with no headings.
void normalPage() {
  PGOPTINI();
  PgSetWidthClass(PG_CLASS_NORMAL);
  INIPAG(20, 132, 1, true);
}

TEST(PageWriterDeathTest, ImpermissibleSettingsStopTheProgram) {
  const std::string longLine(83, 'M');
  const MisuseCase cases[] = {
      {"unit0",
       [] {
         normalPage();
         INIUNI(0);
       },
       "INIUNI", "IMPERMISSIBLE UNIT NUMBER 0"},
      {"unit100",
       [] {
         normalPage();
         INIUNI(100);
       },
       "INIUNI", "IMPERMISSIBLE UNIT NUMBER 100"},
      {"mainsix",
       [] {
         normalPage();
         MAIHDG(lines({"1", "2", "3", "4", "5", "6"}), false);
       },
       "MAIHDG", "TOO MANY LINES IN MAIN HEADING 6"},
      // w - 50 = 82 characters fit on a 132-column page, 83 do not.
      {"mainlong",
       [&] {
         normalPage();
         MAIHDG(std::vector<std::string>{longLine}, false);
       },
       "MAIHDG", "MAIN HEADING LINE TOO LONG 83"},
      // On a 79-column page 48 characters fit, 49 do not.
      {"mainlong79",
       [] {
         normalPage();
         INIPAG(20, 79, 1, true);
         MAIHDG(std::vector<std::string>{std::string(49, 'M') + "   "}, false);
       },
       "MAIHDG", "MAIN HEADING LINE TOO LONG 49"},
      {"sublong79",
       [] {
         normalPage();
         INIPAG(20, 79, 1, true);
         SUBHDG(std::vector<std::string>{std::string(45, 'S')}, false);
       },
       "SUBHDG", "SUB HEADING LINE IS TOO LONG 45"},
      {"sublong",
       [] {
         normalPage();
         SUBHDG(std::vector<std::string>{std::string(79, 'S')}, false);
       },
       "SUBHDG", "SUB HEADING LINE IS TOO LONG 79"},
      {"subsix",
       [] {
         normalPage();
         SUBHDG(lines({"1", "2", "3", "4", "5", "6"}), false);
       },
       "SUBHDG", "TOO MANY LINES IN SUB HEADING 6"},
      {"tabsixteen",
       [] {
         normalPage();
         TABHDG(std::vector<std::string>(16, "t"));
       },
       "TABHDG", "TOO MANY LINES IN TABLE HEADING 16"},
      {"tablong",
       [] {
         normalPage();
         TABHDG(std::vector<std::string>{std::string(133, 'T')});
       },
       "TABHDG", "TABLE HEADING LINE TOO LONG 133"},
      // Headings that fill the page: 3 table lines + 2 main lines = 5 lines on a
      // 5-line page.
      {"mainfill",
       [] {
         normalPage();
         INIPAG(5, 132, 1, true);
         TABHDG(lines({"a", "b", "c"}));
         MAIHDG(lines({"m", "n"}), false);
       },
       "MAIHDG", "PAGE SIZE LESS THAN HEADING SIZE 5"},
      // A device whose page does not exceed the previous table's headings.
      {"inipagfill",
       [] {
         normalPage();
         MAIHDG(lines({"m", "n"}), false);
         TABHDG(lines({"a", "b", "c"}));
         INIPAG(5, 132, 1, true);
       },
       "INIPAG", "PAGE SIZE LESS THAN HEADING SIZE 5"},
      {"cpl",
       [] {
         normalPage();
         INIPAG(20, 133, 1, true);
       },
       "INIPAG", "TOO MANY CHARACTERS PER LINE 133"},
      {"feeds0",
       [] {
         normalPage();
         INIPAG(20, 132, 0, true);
       },
       "INIPAG", "IMPERMISSIBLE NO. OF LINFEEDS 0"},
      // 20 lines, 2 heading lines: at most 20 - 2 - 1 = 17 line feeds.
      {"feeds18",
       [] {
         normalPage();
         TABHDG(lines({"a", "b"}));
         INIPAG(20, 132, 18, true);
       },
       "INIPAG", "IMPERMISSIBLE NO. OF LINFEEDS 18"},
  };
  for (const MisuseCase& c : cases) expectMisuse(c);
}

// ---- Options -----------------------------------------------------------------

TEST(PageWriterOptions, DefaultsWithoutOptions) {
  parseOptions("");
  PGOPTINI();
  const PGSTATE& s = PgState();
  EXPECT_EQ(s.unit, 6);
  EXPECT_EQ(s.pageSize, 60);
  EXPECT_EQ(s.charsPerLine, 132);
  EXPECT_EQ(s.lineFeeds, 1);
  EXPECT_EQ(s.linesUsed, PG_NO_PAGING);
  EXPECT_EQ(s.pageNumber, 0);
  EXPECT_EQ(s.subPageNumber, 0);
  EXPECT_EQ(s.headingLines, 0);
  EXPECT_EQ(s.widthClass, 0);
  EXPECT_EQ(s.formFeed, '\f');
  EXPECT_TRUE(s.clearAfterWrite);
}

TEST(PageWriterOptions, PageSizeAndFormFeedFromTheCommandLine) {
  struct Case {
    const char* options;
    int pageSize;
    char formFeed;
  };
  const Case cases[] = {
      {"/PRINT-PAGESIZE=25", 25, '\f'},          {"/PRINT-PAGESIZE=1", 1, '\f'},
      {"/PRINT-PAGESIZE=0", PG_NO_PAGING, '\f'}, {"/PRINT-PAGESIZE=-4", PG_NO_PAGING, '\f'},
      {"/PRINT-FORMFEED=FORTRAN", 60, '1'},      {"/PRINT-FORMFEED=fortran", 60, '1'},
      {"/PRINT-FORMFEED=Ascii", 60, '\f'},       {"/PRINT-FORMFEED=laser", 60, '\f'},
  };
  for (const Case& c : cases) {
    parseOptions(c.options);
    PGOPTINI();
    EXPECT_EQ(PGSIZE(), c.pageSize) << c.options;
    EXPECT_EQ(PgState().formFeed, c.formFeed) << c.options;
  }
  CmdArgReset();
}

TEST(PageWriterOptions, WithoutPagingOnlyTheFirstPageBreaks) {
  const PrintFile print("/PRINT-PAGESIZE=0");
  PgSetWidthClass(PG_CLASS_NORMAL);
  INIPAG(PGSIZE(), 132, 1, false);
  TABHDG(lines({"heading"}));
  for (int i = 0; i < 500; ++i) {
    NEWPAG(1, 1);
    write("line " + std::to_string(i));
  }
  const std::vector<std::string> records = print.records();
  EXPECT_EQ(std::count(records.begin(), records.end(), "\f"), 1);
  EXPECT_EQ(std::count(records.begin(), records.end(), " heading"), 1);
  EXPECT_EQ(records.size(), 502U);
}

// ---- File layout -------------------------------------------------------------

TEST(PageWriterFile, NormalPageWithAllThreeHeadings) {
  const PrintFile print;
  PgSetWidthClass(PG_CLASS_NORMAL);
  INIPAG(14, 132, 1, true);
  MAIHDG(lines({"KESTRA TEST REPORT", "Second main line"}), true);
  SUBHDG(lines({"Table 1: results"}), true);
  TABHDG(lines({"  Name      Value", "  ----      -----"}));
  EXPECT_EQ(PgState().headingLines, 5);

  NEWPAG(0, 1);
  EXPECT_EQ(PGLINES(), 7);
  for (int i = 1; i <= 8; ++i) write("row " + std::to_string(i));
  EXPECT_EQ(PGLINES(), 6);  // headings of the new page (5) and row 8
  NEWPAG(3, 2);
  EXPECT_EQ(PGLINES(), 8);

  std::string wide;
  for (int i = 0; i < 14; ++i) wide += "0123456789";
  std::string caller = wide;
  WRLINE(caller, 140);
  EXPECT_EQ(caller, std::string(140, ' ')) << "the caller's line is blanked";
  EXPECT_EQ(PGLINES(), 14);

  NEWPAG(0, 0);
  write("last row");
  EXPECT_EQ(PgState().pageNumber, 3);
  EXPECT_EQ(PgState().subPageNumber, 3);
  EXPECT_EQ(golden(print.records()), goldenFile("page_writer_normal.txt"));
}

TEST(PageWriterFile, NarrowPageWithTwoLineFeeds) {
  const PrintFile print;
  PgSetWidthClass(PG_CLASS_NARROW);
  INIPAG(20, 79, 2, false);
  MAIHDG(lines({"NARROW REPORT"}), true);
  SUBHDG(lines({"Sub heading"}), true);
  TABHDG(lines({"col"}));
  NEWPAG(0, 1);
  std::string first = "first   ";
  WRLINE(first, 5);
  EXPECT_EQ(first, "first   ") << "no clearing without the flag";
  write("second");
  EXPECT_EQ(PGLINES(), 9);
  EXPECT_EQ(golden(print.records()), goldenFile("page_writer_narrow.txt"));
}

TEST(PageWriterFile, WideClassKeepsLongLines) {
  const PrintFile print;
  PgSetWidthClass(PG_CLASS_WIDE);
  INIPAG(60, 200, 1, true);
  MAIHDG(std::vector<std::string>{std::string(81, 'W')}, true);
  TABHDG(std::vector<std::string>{std::string(190, 'T')});
  NEWPAG(0, 1);
  write(std::string(200, 'x'));
  EXPECT_EQ(golden(print.records()), goldenFile("page_writer_wide.txt"));
}

TEST(PageWriterFile, FortranFormFeedAndNumbersThatContinue) {
  const PrintFile print("/PRINT-FORMFEED=fortran");
  PgSetWidthClass(PG_CLASS_NORMAL);
  INIPAG(30, 132, 1, true);
  MAIHDG(lines({"M"}), true);
  SUBHDG(lines({"S"}), true);
  NEWPAG(0, 0);
  NEWPAG(0, 0);
  // A new table: the page number continues, the sub-page number restarts.
  MAIHDG(lines({"M"}), false);
  SUBHDG(lines({"S"}), true);
  NEWPAG(0, 0);
  const std::vector<std::string> records = print.records();
  ASSERT_EQ(records.size(), 15U);
  EXPECT_EQ(records[0], "1");
  EXPECT_EQ(records[10], "1");
  EXPECT_EQ(records[11].substr(121), "PAGE:     3");
  EXPECT_EQ(records[13].substr(117), "SUB PAGE:     1");
}

// ---- Screen form -------------------------------------------------------------

class PageWriterScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    shown_.clear();
    AppHooks hooks;
    hooks.textWinLine = [this](std::string_view text) { shown_.emplace_back(text); };
    setAppHooks(std::move(hooks));
    parseOptions("");
    PGOPTINI();
    PgSetWidthClass(PG_CLASS_NARROW);
    INIPAG(6, 79, 1, true);
    TABHDG(lines({"H1", "H2"}));
  }
  void TearDown() override { AppHooksReset(); }
  void show(const std::string& text, int length = -1) {
    std::string line = text;
    WRSCR(line, length < 0 ? static_cast<int>(text.size()) : length);
  }
  std::vector<std::string> shown_;
};

TEST_F(PageWriterScreen, RepeatsOnlyTheTableHeading) {
  // The screen shows no main or sub heading.
  MAIHDG(lines({"never shown"}), true);
  SUBHDG(lines({"never shown"}), true);
  NEWSCR(0, 1);
  EXPECT_EQ(PGLINES(), 2);
  for (const char* t : {"a", "b", "c", "d", "e"}) show(t);
  // "e" found the screen full: the table heading came first.
  EXPECT_EQ(shown_, lines({"H1", "H2", "a", "b", "c", "d", "H1", "H2", "e"}));
  EXPECT_EQ(PGLINES(), 3);

  shown_.clear();
  NEWSCR(2, 2);  // 2 + 3 < 6: no new screen, the heading is repeated
  EXPECT_EQ(PGLINES(), 5);
  NEWSCR(2, 1);  // 2 + 5 reaches 6: a new screen with the heading
  EXPECT_EQ(PGLINES(), 2);
  NEWSCR(0, 0);  // a new screen without heading
  EXPECT_EQ(PGLINES(), 0);
  EXPECT_EQ(shown_, lines({"H1", "H2", "H1", "H2"}));
}

TEST_F(PageWriterScreen, LongLineIsTruncatedWithAWarning) {
  NEWSCR(0, 1);
  show("x");
  shown_.clear();
  const std::string wide = std::string(79, 'y') + "zz   ";
  show(wide, 81);
  // CHGSCR(5) breaks (3 + 5 >= 6), the warning adds 5 lines, which fills the
  // screen again: the heading is shown twice before the cut line.
  std::vector<std::string> expected =
      lines({"H1", "H2", "** Print WARNING: Next line truncated", "H1", "H2"});
  expected.push_back(std::string(79, 'y'));
  EXPECT_EQ(shown_, expected);
}

// ---- A print file that cannot be written -------------------------------------

// The messages said, with the lines the message module folds (" &" closing
// one, "& " opening the next) joined again.
std::string joinedMessages(const std::vector<std::string>& said) {
  std::string all;
  for (const std::string& line : said) {
    std::string text = line.substr(0, line.find_last_not_of(' ') + 1);
    const std::size_t first = text.find_first_not_of(' ');
    text = first == std::string::npos ? "" : text.substr(first);
    if (text.starts_with("& ")) text = text.substr(2);
    if (text.ends_with(" &"))
      all += text.substr(0, text.size() - 2);
    else
      all += text + " ";
  }
  return all;
}

// How often the messages say START, the print file's name and CAUSE.
int countSaid(const std::vector<std::string>& said, std::string_view start, std::string_view cause) {
  const std::string all = joinedMessages(said);
  int count = 0;
  for (std::size_t at = all.find(start); at != std::string::npos; at = all.find(start, at + 1)) {
    const std::size_t end = all.find(cause, at);
    EXPECT_NE(end, std::string::npos) << all;
    if (end != std::string::npos && all.find("list.txt", at) < end) ++count;
  }
  return count;
}

// The messages of the message module caught, and unit faults injected by
// operation, for the failures of a print file.
class PageWriterFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    AppHooks hooks;
    hooks.msgLine = [this](int code, int, std::string_view text) {
      if (code == -1) said.emplace_back(text);
    };
    setAppHooks(std::move(hooks));
    int nstars = 5;
    int mstaru = 5;
    ALERTS(0, nstars, mstaru);
    MSGDSU(2);
    PgForgetWriteFailure();
  }
  void TearDown() override {
    platform::unitSetFaultCheck({});
    AppHooksReset();
    PgForgetWriteFailure();
  }
  void failOn(std::vector<platform::UnitOperation> operations, int status) {
    platform::unitSetFaultCheck([operations, status](int unit, platform::UnitOperation op) {
      return unit == kPageWriterUnit && std::ranges::count(operations, op) > 0 ? status : platform::IOS_OK;
    });
  }
  std::vector<std::string> said;
};

// A full disk under the print file: the first line that cannot be written is
// said at once (once, however many lines follow), the failure is kept for
// the exit code, and a line written again ends the fault, so that a later one
// is said again. Lines written before the fault are in the file, whole.
TEST_F(PageWriterFailure, AFullDiskIsSaidOnceAndRemembered) {
  PrintFile file;
  bool full = false;
  platform::unitSetFaultCheck([&full](int unit, platform::UnitOperation op) {
    return full && unit == kPageWriterUnit && op == platform::UnitOperation::Write ? platform::IOS_NO_SPACE
                                                                                   : platform::IOS_OK;
  });
  const auto failures = [this] {
    return countSaid(said, "Failed to write the print file", "no space left on device");
  };
  write("before");
  EXPECT_FALSE(PgPrintFileFailed());
  full = true;
  for (int i = 0; i < 5; ++i) write("lost");
  EXPECT_EQ(failures(), 1) << testing::PrintToString(said);
  EXPECT_TRUE(PgPrintFileFailed());
  full = false;
  write("after");
  full = true;
  write("lost again");
  EXPECT_EQ(failures(), 2);
  platform::unitSetFaultCheck({});
  AppHooksReset();
  const std::vector<std::string> records = file.records();
  EXPECT_EQ(std::count(records.begin(), records.end(), " before"), 1);
  EXPECT_EQ(std::count(records.begin(), records.end(), " lost"), 0);
  PgForgetWriteFailure();
  EXPECT_FALSE(PgPrintFileFailed());
}

// The buffer that cannot be written at the end of a report: said once, with
// the end of the output lost, and kept for the exit code.
TEST_F(PageWriterFailure, AFailureAtTheEndOfAReportIsSaidOnce) {
  PrintFile file;
  write("kept");
  failOn({platform::UnitOperation::Flush}, platform::IOS_NO_SPACE);
  PgFlushPrintFiles();
  EXPECT_EQ(countSaid(said, "Failed to write the print file", "no space left on device"), 1);
  EXPECT_NE(joinedMessages(said).find("The end of the printed output is lost."), std::string::npos);
  EXPECT_TRUE(PgPrintFileFailed());
  PgFlushPrintFiles();
  EXPECT_EQ(countSaid(said, "Failed to write the print file", "no space left on device"), 1);
}

// A close that fails: said by the page writer when asked and not said
// already, by the caller otherwise; always kept for the exit code.
TEST_F(PageWriterFailure, AFailedCloseIsSaidOnce) {
  struct Case {
    const char* name;
    bool say;
    bool lineFailedBefore;
    int saidHere;
  };
  const Case cases[] = {
      {"said", true, false, 1},
      {"left to the caller", false, false, 0},
      {"said already", true, true, 0},
  };
  for (const Case& c : cases) {
    said.clear();
    PgForgetWriteFailure();
    PrintFile file;
    write("kept");
    if (c.lineFailedBefore) {
      failOn({platform::UnitOperation::Write}, platform::IOS_WRITE_ERROR);
      write("lost");
    }
    failOn({platform::UnitOperation::Write, platform::UnitOperation::Close}, platform::IOS_WRITE_ERROR);
    EXPECT_EQ(PgClosePrintFile(kPageWriterUnit, c.say), platform::IOS_WRITE_ERROR) << c.name;
    EXPECT_EQ(countSaid(said, "Error during close of print file", "write error"), c.saidHere) << c.name;
    EXPECT_TRUE(PgPrintFileFailed()) << c.name;
    EXPECT_FALSE(platform::unitIsOpen(kPageWriterUnit)) << c.name;
    platform::unitSetFaultCheck({});
  }
}

}  // namespace
}  // namespace kestra
