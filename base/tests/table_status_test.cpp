// Checks the table printer's status texts, the dump of its state and the
// fatal misuse of the field-table lookup.
#include <fstream>
#include <string>
#include <vector>

#include "table_test_support.hpp"
#include "testsupport/files.hpp"

namespace kestra::tabletest {
namespace {

// The tests compare the texts from PTMSGTXT and the state dump from PTDUMP with data files and
// literals, and check that a field-table lookup with a bad index ends the program. The TableTest
// fixture has already run PTINIT and made the temporary folder current, which is why PTDUMP.DMP is
// looked for in dir_. Tests that read a dump made in their own process close kDumpUnit first. The
// death tests stop in a child process, and the parent then reads the files the child left in the
// folder.
class TableStatusTest : public TableTest {};

using testsupport::readLines;

// Every code of the table, as the texts stand in table_status_texts.txt.
TEST_F(TableStatusTest, TextOfEveryCode) {
  std::ifstream in(testsupport::dataFile("table_status_texts.txt"));
  std::string row;
  int count = 0;
  while (std::getline(in, row)) {
    if (row.empty() || row[0] == '#') continue;
    // A row is the code, a tab and the text. Only the first tab separates them, so the text itself
    // is compared whole, blanks included.
    const std::size_t tab = row.find('\t');
    ASSERT_NE(tab, std::string::npos) << row;
    const int code = std::stoi(row.substr(0, tab));
    const std::string expected = row.substr(tab + 1);
    // The '?' filling makes a text that PTMSGTXT leaves untouched or does not pad with blanks fail
    // the comparison.
    std::string text(PT_MSG_WIDTH, '?');
    PTMSGTXT(code, text);
    EXPECT_EQ(text, padTo(expected, PT_MSG_WIDTH)) << code;
    ++count;
  }
  // Without this count a data file that could not be opened would pass, because the loop would
  // then run zero times.
  EXPECT_EQ(count, 135);  // 1 to 126 and -1 to -9
}

TEST_F(TableStatusTest, TextEdgeCases) {
  std::string text(PT_MSG_WIDTH, 'x');
  PTMSGTXT(101, text);
  EXPECT_EQ(text, padTo("Specified logical table has not been activated", 60));
  // Code 48 lies within the range yet its text is all blanks; it must not give the out-of-range
  // message.
  PTMSGTXT(48, text);
  EXPECT_EQ(text, std::string(60, ' '));
  PTMSGTXT(-8, text);
  EXPECT_EQ(text, padTo("PTPEND has not been called since last output of data", 60));

  // Codes just outside -9 to 126, and 0 between them. The number stands right-aligned in nine
  // characters after a blank: -12345678 just fits, while the ten digits of 1234567890 turn into
  // nine asterisks.
  const struct {
    int code;
    std::string text;
  } outside[] = {
      {0, "MESSAGE OUT OF RANGE, REQUESTED NR =         0"},
      {127, "MESSAGE OUT OF RANGE, REQUESTED NR =       127"},
      {-10, "MESSAGE OUT OF RANGE, REQUESTED NR =       -10"},
      {-12345678, "MESSAGE OUT OF RANGE, REQUESTED NR = -12345678"},
      {1234567890, "MESSAGE OUT OF RANGE, REQUESTED NR = *********"},
  };
  for (const auto& c : outside) {
    std::string out(80, 'x');
    PTMSGTXT(c.code, out);
    EXPECT_EQ(out, padTo(c.text, 80)) << c.code;
  }

  // A shorter argument gets only the front of the text, here 20 characters, and an empty one stays
  // empty.
  std::string shortText(20, 'x');
  PTMSGTXT(1, shortText);
  EXPECT_EQ(shortText, "Number of logical de");
  std::string none;
  PTMSGTXT(1, none);
  EXPECT_EQ(none, "");
}

TEST_F(TableStatusTest, DumpOfAFreshState) {
  PTDUMP();
  // The dump unit is closed so that all its lines are in the file before it is read.
  platform::unitClose(kDumpUnit);
  const std::vector<std::string> expected = {
      "",
      "",
      " Number of tables                         :       0",
      " Number of defined logical devices        :       0",
      " Table being defined at the moment        :       0",
      " Number of fields used in field buffer    :       0",
      " Number of names used in name buffer      :       0",
      " Last table used in common block          :       0",
      " Number of lines in program heading print :       0",
      " Number of lines in text buffer           :       0",
      "",
      "",
      " The following devices have been defined:",
      "",
      "",
      " The following fields have been defined:",
      "",
      "",
      " The following table names have been specified:",
      "",
      "",
      " The following fields have been defined:",
      "",
      "",
      " The following text strings have been specified:",
  };
  EXPECT_EQ(readLines(dir_ / "PTDUMP.DMP"), expected);
}

// The state described in tools/gen_table_dump.f90, which wrote the golden file
// with gfortran.
TEST_F(TableStatusTest, DumpMatchesFortranFormattedOutput) {
  int device = 0;
  int status = -1;
  PTDEFDEV("SCREEN", 6, 1, device, status);
  PTDEFDEV("FILE", kFileUnit, 0, device, status);
  const std::vector<std::string> extra = {"EXTRA"};
  PTPRGHDR("KESTRA", "TEST", "", "1.0", "", "", "", extra, status);
  define({"T1",
          4,
          {"HEAD ONE", "HEAD TWO"},
          2,
          {{1, "A", "Alpha", "I", 5}, {1, "B", "", "DE"}, {2, "C", "", "A", 12}},
          {"NOTE"}});
  define({"T2", 1, {}, 1, {{1, "X", "", "F", 8, 2, 4}}, {}});
  // T3 is begun but not ended with PTTABEND, so the dump is taken while a table definition is
  // still open.
  int table = 0;
  bool exists = false;
  PTDEFTAB("T3", 2, table, exists, status);
  ASSERT_EQ(status, 0);
  PTDUMP();
  platform::unitClose(kDumpUnit);
  const std::vector<std::string> lines = readLines(dir_ / "PTDUMP.DMP");
  const std::vector<std::string> golden = readLines(testsupport::dataFile("table_dump.txt"));
  EXPECT_EQ(lines, golden);
}

TEST_F(TableStatusTest, DumpBacksUpAnOldDumpFile) {
  PTDUMP();
  // The second dump finds the file of the first and has to move it aside, although the unit was
  // not closed in between.
  PTDUMP();
  EXPECT_TRUE(fs::exists(dir_ / "PTDUMP.DMP"));
  EXPECT_TRUE(fs::exists(dir_ / "PTDUMP.DMP.bak"));
}

// The child of a death test runs in the test's folder (the default death-test
// style forks), so what it writes there can be read back afterwards.
using TableStatusDeathTest = TableStatusTest;

TEST_F(TableStatusDeathTest, LookupOutsideTheFieldTableStopsTheProgram) {
  define({"T", 4, {}, 1, {{1, "A", "", "I"}}, {}});  // entries 1 to 5
  // Index 5 is the last entry in use and must still be answered, which places the two fatal
  // lookups, 6 and 0, directly beyond either end.
  EXPECT_EQ(PTGFPR(1, 5, FA_TYPE), FT_INTEGER);
  EXPECT_EXIT(PTGFPR(1, 6, FA_TYPE), ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(PTGFPR(1, 0, FA_TYPE), ::testing::ExitedWithCode(1), "");
  // The dump was written before the stop.
  const std::vector<std::string> dump = readLines(dir_ / "PTDUMP.DMP");
  // An assertion, not an expectation, because indexing dump[5] in a shorter vector would be
  // undefined. The line wanted is the sixth: two empty lines and three other counts come before
  // it.
  ASSERT_GT(dump.size(), 5u);
  EXPECT_EQ(dump[5], " Number of fields used in field buffer    :       5");
}

TEST_F(TableStatusDeathTest, MisuseReportNamesTheRoutine) {
  // The report goes to the standard output; read it back from a file.
  const std::vector<std::string> lines = stopReport([] { PTGFPR(1, 7, FA_TYPE); });
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "***** ILLEGAL USE OF \"TABLOS\" MODULE *****");
  EXPECT_EQ(lines[1], "      SUBROUTINE: PTGFPR");
  EXPECT_EQ(lines[2], "     Pointer to ITFLD is out of range 7");
}

}  // namespace
}  // namespace kestra::tabletest
