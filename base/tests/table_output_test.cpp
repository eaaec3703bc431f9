// Checks the table printer's printed output: the layouts of the four table
// modes wrapped on a 79-column device, the semicolon-separated file, paging
// on a screen with the user's pager answers, the nomenclature block, and the
// limits of the output buffers. Print files are compared with golden files
// in tests/data, written from the layout rules by tools/gen_table_goldens.py.
#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/text/fortran_format.hpp"

#include "table_test_support.hpp"
#include "testsupport/files.hpp"

namespace kestra::tabletest {
namespace {

class TableOutputTest : public TableTest {};

// ---- The four modes, wrapped on a 79-column print file --------------------

// Mode 1: absolute columns; the last field does not fit and continues on a
// second output line that ends where the first ends.
TEST_F(TableOutputTest, ModeOneWrapsOnNarrowDevice) {
  useFileDevice(0, 79);
  const int t = define({"ABSOLUTE",
                        1,
                        {"ABSOLUTE COLUMNS"},
                        1,
                        {{1, "CASE", "", "I", 4, 0, 3},
                         {1, "RESULT", "", "DE", 0, 0, 12},
                         {1, "STATUS", "", "A", 8, 0, 30},
                         {1, "NOTE", "", "A", 30, 0, 45},
                         {1, "LONG", "", "A", 10, 0, 80}},
                        {}});
  EXPECT_EQ(tab(t).width, 89);
  activate("ABSOLUTE");
  int status = -1;
  const struct {
    int c;
    double r;
    const char* s;
    const char* n;
    const char* l;
  } rows[] = {{1, 1234.5, "OK", "first note", "tail"}, {22, -0.000125, "FAILED", "second", "end of row"}};
  for (const auto& row : rows) {
    PTPIVA(t, 1, 1, row.c, status);
    EXPECT_EQ(status, 0);
    PTPRVA(t, 1, 2, row.r, status);
    EXPECT_EQ(status, 0);
    PTPCVA(t, 1, 3, row.s, status);
    EXPECT_EQ(status, 0);
    PTPCVA(t, 1, 4, row.n, status);
    EXPECT_EQ(status, 0);
    PTPCVA(t, 1, 5, row.l, status);
    EXPECT_EQ(status, 0);
    PTWREC(t, status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(PTPEND());
  }
  expectGolden(pages(), "table_mode1.txt");
}

// Mode 2: chained fields; names wider than values put integer values right
// under them; the second record line ends where the first does.
TEST_F(TableOutputTest, ModeTwoWrapsOnNarrowDevice) {
  useFileDevice(0, 79);
  const int t = define({"CHAINED",
                        2,
                        {"CHAINED FIELDS"},
                        2,
                        {{1, "ITERATION NUMBER", "", "I", 3},
                         {1, "MEAN", "", "DF", 14, 6},
                         {1, "STD DEV", "", "DE", 11, 4},
                         {1, "METHOD", "", "A", 16},
                         {1, "CONVERGED", "", "A", 3},
                         {1, "X", "", "F"},
                         {2, "COMMENT", "", "A", 40}},
                        {}});
  EXPECT_EQ(tab(t).width, 81);
  activate("CHAINED");
  int status = -1;
  const struct {
    int it;
    double mean;
    double sd;
    const char* method;
    const char* conv;
    float x;
    const char* comment;
  } rows[] = {{1, 0.5, 1.5e-3, "FORM", "YES", 1.25f, "first iteration"},
              {12, -1234.5678901, 2.0e10, "MONTE CARLO", "NO", -3.5f, "last"}};
  for (const auto& row : rows) {
    PTPIVA(t, 1, 1, row.it, status);
    EXPECT_EQ(status, 0);
    PTPRVA(t, 1, 2, row.mean, status);
    EXPECT_EQ(status, 0);
    PTPRVA(t, 1, 3, row.sd, status);
    EXPECT_EQ(status, 0);
    PTPCVA(t, 1, 4, row.method, status);
    EXPECT_EQ(status, 0);
    PTPCVA(t, 1, 5, row.conv, status);
    EXPECT_EQ(status, 0);
    PTPRV4(t, 1, 6, row.x, status);
    EXPECT_EQ(status, 0);
    PTPCVA(t, 2, 1, row.comment, status);
    EXPECT_EQ(status, 0);
    PTWREC(t, status);
    EXPECT_EQ(status, 0);
  }
  expectGolden(pages(), "table_mode2.txt");
}

// Mode 3: aligned columns counted from the right, fields centred in them.
TEST_F(TableOutputTest, ModeThreeWrapsOnNarrowDevice) {
  useFileDevice(0, 79);
  const int t = define({"ALIGNED",
                        3,
                        {"ALIGNED COLUMNS"},
                        2,
                        {{1, "N", "", "I", 5},
                         {1, "X-VALUE", "", "F", 10, 3},
                         {1, "Y", "", "DE", 12, 4},
                         {1, "DESCRIPTION", "", "A", 40},
                         {1, "K", "", "I", 6},
                         {2, "REMARK", "", "A", 30},
                         {2, "TOTAL", "", "DF", 20, 5}},
                        {}});
  EXPECT_EQ(tab(t).width, 91);
  activate("ALIGNED");
  int status = -1;
  PTPIVA(t, 1, 1, 7, status);
  PTPRV4(t, 1, 2, 0.125f, status);
  PTPRVA(t, 1, 3, 6.02214076e23, status);
  PTPCVA(t, 1, 4, "Avogadro constant", status);
  PTPIVA(t, 1, 5, 123456, status);
  PTPCVA(t, 2, 1, "per mole", status);
  PTPRVA(t, 2, 2, 98765.4321, status);
  EXPECT_EQ(status, 0);
  PTWREC(t, status);
  EXPECT_EQ(status, 0);
  expectGolden(pages(), "table_mode3.txt");
}

// Mode 4: flowing fields; two output lines for record line 1 and one for
// record line 2.
TEST_F(TableOutputTest, ModeFourWrapsOnNarrowDevice) {
  useFileDevice(0, 79);
  const int t = define({"FLOW",
                        4,
                        {"FLOWING FIELDS"},
                        2,
                        {{1, "ID", "", "I", 6},
                         {1, "NAME", "", "A", 20},
                         {1, "VALUE", "", "DF", 12, 4},
                         {1, "SCALE", "", "DE"},
                         {1, "COUNT", "", "I", 8},
                         {1, "LABEL", "", "A", 25},
                         {1, "R", "", "F", 9, 2},
                         {2, "NOTE", "", "A", 30}},
                        {}});
  EXPECT_EQ(tab(t).width, 96);
  activate("FLOW");
  int status = -1;
  PTPIVA(t, 1, 1, 1, status);
  PTPCVA(t, 1, 2, "alpha", status);
  PTPRVA(t, 1, 3, 3.14159265, status);
  PTPRVA(t, 1, 4, 12345.678, status);
  PTPIVA(t, 1, 5, -42, status);
  PTPCVA(t, 1, 6, "first label", status);
  PTPRV4(t, 1, 7, 2.5f, status);
  PTPCVA(t, 2, 1, "a note under the row", status);
  EXPECT_EQ(status, 0);
  PTWREC(t, status);
  EXPECT_EQ(status, 0);
  expectGolden(pages(), "table_mode4.txt");
}

// The first activation opens the print file, which begins with the run
// banner: on a 79-column device the compact banner after its page-eject row.
TEST_F(TableOutputTest, PrintFileBeginsWithTheRunBanner) {
  useFileDevice(0, 79);
  int status = -1;
  PTPRGHDR("KESTRA", "TABTEST", "Table printer test", "1.0", "", "", "01-JAN-2024", {}, status);
  define({"T", 4, {}, 1, {{1, "A", "", "I"}}, {}});
  activate("T");
  const std::vector<std::string> lines = fileLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "1");
  bool named = false;
  for (const std::string& line : lines) named = named || line.find("T A B T E S T") != std::string::npos;
  EXPECT_TRUE(named);
  for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
}

// ---- The semicolon-separated file ------------------------------------------

TEST_F(TableOutputTest, SemicolonFileSeparatesFieldsWithoutTrailingSeparator) {
  useFileDevice(2, 131);
  const int t = define({"CSV",
                        4,
                        {"RESULTS AS CSV"},
                        1,
                        {{1, "CASE", "", "I", 4},
                         {1, "NAME", "", "A", 10},
                         {1, "VALUE", "", "DF", 12, 3},
                         {1, "OK", "", "A", 3}},
                        {}});
  activate("CSV");
  int status = -1;
  const struct {
    int c;
    const char* n;
    double v;
    const char* ok;
  } rows[] = {{1, "alpha", 1.5, "YES"}, {2, "", -273.15, "NO"}, {30, "gamma ray", 1.0e6, "YES"}};
  for (const auto& row : rows) {
    PTPIVA(t, 1, 1, row.c, status);
    PTPCVA(t, 1, 2, row.n, status);
    PTPRVA(t, 1, 3, row.v, status);
    PTPCVA(t, 1, 4, row.ok, status);
    EXPECT_EQ(status, 0);
    PTWREC(t, status);
    EXPECT_EQ(status, 0);
  }
  const std::vector<std::string> lines = pages();
  expectGolden(lines, "table_csv.txt");

  // Every line of the table (heading, rule and rows) splits into the same
  // fields that Python's csv module found in the golden file
  // (tools/check_table_csv.py wrote table_csv_parsed.txt).
  std::vector<std::vector<std::string>> parsed;
  std::ifstream in(testsupport::dataFile("table_csv_parsed.txt"));
  std::string row;
  while (std::getline(in, row)) {
    if (row.empty() || row[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream ss(row);
    std::string field;
    while (std::getline(ss, field, '|')) fields.push_back(field);
    parsed.push_back(fields);
  }
  std::vector<std::vector<std::string>> ours;
  for (std::string line : lines) {
    line.pop_back();  // the "$"
    if (line.find(';') == std::string::npos) continue;
    EXPECT_NE(line.back(), ';') << line;
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(';', from)) != std::string::npos; from = at + 1) {
      fields.push_back(line.substr(from, at - from));
    }
    fields.push_back(line.substr(from));
    EXPECT_EQ(fields.size(), 4u) << line;
    ours.push_back(fields);
  }
  EXPECT_EQ(ours.size(), 5u);  // heading, rule, three rows
  EXPECT_EQ(ours, parsed);
}

// ---- Paging on a screen --------------------------------------------------------

class ScreenPagingTest : public TableTest {
 protected:
  // A one-line table on an 8-line screen; the pager gives the answers in
  // turn (then 1) and counts its calls.
  int prepare(std::vector<int> answers) {
    answers_ = std::move(answers);
    UiHooks hooks;
    hooks.printPager = [this]() {
      const int answer =
          asked_ < static_cast<int>(answers_.size()) ? answers_[static_cast<std::size_t>(asked_)] : 1;
      ++asked_;
      return answer;
    };
    setUiHooks(hooks);
    useScreen(8);
    define({"ROWS", 4, {}, 1, {{1, "ROW", "", "I", 5}}, {}});
    return activate("ROWS");
  }
  // Puts the row number and writes the record.
  int writeRow(int t, int row) {
    int status = -1;
    PTPIVA(t, 1, 1, row, status);
    EXPECT_EQ(status, 0);
    PTWREC(t, status);
    return status;
  }
  std::vector<int> answers_;
  int asked_ = 0;
};

TEST_F(ScreenPagingTest, ContinueShowsHeadingsOnTheNewPage) {
  const int t = prepare({1});
  for (int row = 1; row <= 8; ++row) {
    EXPECT_EQ(writeRow(t, row), 0);
    EXPECT_FALSE(PTPEND());
  }
  EXPECT_EQ(asked_, 1);
  const std::vector<std::string> expected = {"    1", "    2", "    3", "    4", "    5",
                                             "    6", "    7", "  ROW", "-----", "    8"};
  EXPECT_EQ(screen_, expected);
}

TEST_F(ScreenPagingTest, StopLeavesTheRecordUnprintedAndPtpendTrue) {
  const int t = prepare({2});
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(writeRow(t, row), 0);
  EXPECT_EQ(writeRow(t, 8), 0);
  EXPECT_EQ(asked_, 1);
  EXPECT_TRUE(PTPEND());
  EXPECT_EQ(screen_.size(), 7u);
  // The row stays in the record.
  EXPECT_EQ(ptState().active.buffer[0].substr(0, 5), "    8");
  // Reactivation clears the stop.
  activate("ROWS");
  EXPECT_FALSE(PTPEND());
}

TEST_F(ScreenPagingTest, QuitAsksForPtpendBeforeFurtherOutput) {
  const int t = prepare({0});
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(writeRow(t, row), 0);
  EXPECT_EQ(writeRow(t, 8), 0);
  EXPECT_EQ(screen_.size(), 7u);
  int status = 0;
  PTWLINE(t, "more", status);
  EXPECT_EQ(status, -8);
  int mode = 1;
  PTNEWPG(t, mode, status);
  EXPECT_EQ(status, -8);
  PTNEED(t, 2, 0, status);
  EXPECT_EQ(status, -8);
  PTNOMEN(t, status);
  EXPECT_EQ(status, -8);
  EXPECT_FALSE(PTPEND());  // quit is not stop
  // The reminder is cleared; the next output asks again and goes on.
  PTWLINE(t, "more", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(asked_, 2);
  EXPECT_EQ(screen_.back(), "more");
}

// After the answer at a page break and PTPEND, a request for room that does
// not fit on the full page goes to the pager again; continuing starts the
// next page with the column headings.
TEST_F(ScreenPagingTest, RoomAfterAQuitAsksThePagerAgain) {
  const int t = prepare({PAGER_QUIT, PAGER_CONTINUE});
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(writeRow(t, row), 0);
  EXPECT_FALSE(PTPEND());
  int status = -1;
  PTNEED(t, 2, 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(asked_, 2);
  EXPECT_EQ(std::vector<std::string>(screen_.end() - 2, screen_.end()),
            (std::vector<std::string>{"  ROW", "-----"}));
}

TEST_F(ScreenPagingTest, RoomAfterAStopAsksThePagerAgain) {
  const int t = prepare({PAGER_STOP, PAGER_CONTINUE});
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(writeRow(t, row), 0);
  EXPECT_TRUE(PTPEND());
  int status = -1;
  PTNEED(t, 2, 1, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(asked_, 2);
  EXPECT_FALSE(PTPEND());  // the continue answer cleared the stop
  EXPECT_EQ(std::vector<std::string>(screen_.end() - 2, screen_.end()),
            (std::vector<std::string>{"  ROW", "-----"}));
}

TEST_F(ScreenPagingTest, AnswerOutsideZeroToTwoGivesStatus100) {
  const int t = prepare({7});
  for (int row = 1; row <= 7; ++row) EXPECT_EQ(writeRow(t, row), 0);
  EXPECT_EQ(writeRow(t, 8), 100);
  EXPECT_EQ(screen_.size(), 7u);
  int status = 0;
  answers_ = {-1};
  asked_ = 0;
  PTWLINE(t, "x", status);
  EXPECT_EQ(status, 100);
}

// ---- Nomenclature ---------------------------------------------------------------

TEST_F(TableOutputTest, NomenclatureWrapsTextsAtMarkersAndBlanks) {
  useFileDevice(0, 79);
  const std::string longText =
      "Limit state function value at the design point. The value is computed in the standard normal "
      "space and transformed back.BR.Second paragraph after a break marker.SP.Third paragraph after a "
      "space marker, which also leaves a blank line before it. A last word of one letter a";
  const int t = define({"NOMEN",
                        4,
                        {"NOMENCLATURE TEST"},
                        1,
                        {{1, "G", longText, "DF", 12, 4},
                         {1, "BETA", "Reliability index.", "DF", 10, 3},
                         {1, "ONLYNAME", "", "I", 8},
                         {1, "", "A field without a name is explained at the indent.", "A", 6}},
                        {"Additional line one.br.after a lower-case break.",
                         "An additional line that is long enough to be wrapped at a blank somewhere near the "
                         "right end of the device line."}});
  activate("NOMEN");
  int status = -1;
  PTNOMEN(t, status);
  EXPECT_EQ(status, 0);
  expectGolden(pages(), "table_nomenclature.txt");
}

TEST_F(TableOutputTest, NomenclatureSwitchesLeaveOutTheirParts) {
  useFileDevice(0, 79);
  const int t = define({"NOMEN", 4, {}, 1, {{1, "G", "Explained.", "I", 5}}, {"Additional."}});
  int status = -1;
  PTTABOPT(t, false, true, status);
  EXPECT_EQ(status, 0);
  activate("NOMEN");
  PTNOMEN(t, status);
  EXPECT_EQ(status, 0);
  // A blank line is written as one blank after the page writer's own.
  const std::vector<std::string> expected = {"<FF>$",           "  $", "  $",
                                             " NOMENCLATURE:$", "  $", " Additional.$"};
  EXPECT_EQ(pages(), expected);
}

// A name longer than the indent puts the first piece of text one blank after
// it, in a shorter chunk, so that the line still ends within the device.
TEST_F(TableOutputTest, NomenclatureTextAfterANameLongerThanTheIndent) {
  const struct {
    std::string name;
    std::vector<std::string> lines;
  } cases[] = {
      // I = 50, indent min(50, 39) = 39, first chunk 79 - 45 - 1 = 33 characters at column 47.
      {std::string(45, 'N'),
       {" " + std::string(45, 'N') + " one two three four five six$",
        " " + std::string(38, ' ') + "seven eight nine ten eleven twelve$"}},
      // A name as long as the indent (39): the first chunk is 79 - 39 - 1 = 39
      // characters at column 41 and ends at column 79.
      {std::string(39, 'M'),
       {" " + std::string(39, 'M') + " one two three four five six seven$",
        " " + std::string(38, ' ') + "eight nine ten eleven twelve$"}},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    useFileDevice(0, 79);
    const int t =
        define({"NOMEN",
                4,
                {},
                1,
                {{1, c.name, "one two three four five six seven eight nine ten eleven twelve", "I", 5}},
                {}});
    activate("NOMEN");
    int status = -1;
    PTNOMEN(t, status);
    EXPECT_EQ(status, 0);
    const std::vector<std::string> lines = pages();
    ASSERT_GE(lines.size(), 2u);
    const std::vector<std::string> last(lines.end() - 2, lines.end());
    EXPECT_EQ(last, c.lines);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 81u) << line;
  }
}

TEST_F(TableOutputTest, NomenclatureWordLongerThanLineGives103) {
  useFileDevice(0, 79);
  const int t = define({"NOMEN", 4, {}, 1, {{1, "G", std::string(100, 'x'), "I", 5}}, {}});
  activate("NOMEN");
  int status = -1;
  PTNOMEN(t, status);
  EXPECT_EQ(status, 103);
}

// ---- Buffer limits ----------------------------------------------------------------

TEST_F(TableOutputTest, OutputLinesUpTo1000CharactersOnAWideDevice) {
  useFileDevice(0, 1310);
  std::vector<Field> fields;
  for (int i = 1; i <= 13; ++i) fields.push_back({1, "F" + std::to_string(i), "", "A", 72});
  define({"WIDE", 4, {}, 1, fields, {}});  // 13 x 72 + 12 = 948 columns
  const int t = activate("WIDE");
  int status = -1;
  PTPCVA(t, 1, 13, "last", status);
  EXPECT_EQ(status, 0);
  PTWREC(t, status);
  EXPECT_EQ(status, 0);
  const std::vector<std::string> lines = pages();
  ASSERT_FALSE(lines.empty());
  // One blank from the page writer, then the value at column 12 x 73 + 1.
  EXPECT_EQ(lines.back(), std::string(1 + 12 * 73, ' ') + "last$");
}

TEST_F(TableOutputTest, OutputLineBeyond1000CharactersIsRefused) {
  useFileDevice(0, 1310);
  std::vector<Field> fields;
  for (int i = 1; i <= 14; ++i) fields.push_back({1, "F" + std::to_string(i), "", "A", 72});
  define({"WIDE", 4, {}, 1, fields, {}});  // 1021 columns: fits the device, not the buffer
  int table = 0;
  int status = -1;
  PTACTTAB("WIDE", table, status);
  EXPECT_EQ(status, 90);
}

TEST_F(TableOutputTest, HeadingLineBeyond1000CharactersIsRefused) {
  useFileDevice(0, 1310);
  define({"ABS", 1, {}, 1, {{1, "NAME OF FIFTEEN", "", "A", 5, 0, 990}}, {}});
  int table = 0;
  int status = -1;
  PTACTTAB("ABS", table, status);
  EXPECT_EQ(status, 90);
}

// A header line longer than the sub heading's room on a print file (the
// width minus 54 columns: 77 on a 131-column device) stops the program at
// activation with the page writer's misuse report.
TEST_F(TableOutputTest, HeaderLineBeyondTheSubHeadingRoomStopsTheProgram) {
  useFileDevice(0, 131);
  define({"FITS", 4, {std::string(77, 'h')}, 1, {{1, "A", "", "I"}}, {}});
  define({"LONG", 4, {std::string(78, 'h')}, 1, {{1, "A", "", "I"}}, {}});
  activate("FITS");
  const std::vector<std::string> lines = stopReport([] {
    int table = 0;
    int status = -1;
    PTACTTAB("LONG", table, status);
  });
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "      SUBROUTINE: SUBHDG");
  EXPECT_EQ(lines[2], "     SUB HEADING LINE IS TOO LONG 78");
}

TEST_F(TableOutputTest, FifteenOutputLinesAtMost) {
  useFileDevice(0, 20);
  std::vector<Field> fields;
  for (int i = 1; i <= 16; ++i) fields.push_back({1, "I" + std::to_string(i), "", "I", 15});
  define({"SIXTEEN", 4, {}, 1, fields, {}});
  fields.pop_back();
  define({"FIFTEEN", 4, {}, 1, fields, {}});
  int table = 0;
  int status = -1;
  PTACTTAB("SIXTEEN", table, status);
  EXPECT_EQ(status, 90);
  table = activate("FIFTEEN");
  EXPECT_EQ(ptState().active.outputLines, 15);
  for (int k = 1; k <= 15; ++k) {
    PTPIVA(table, 1, k, k, status);
    EXPECT_EQ(status, 0);
  }
  PTWREC(table, status);
  EXPECT_EQ(status, 0);
  const std::vector<std::string> lines = pages();
  ASSERT_GE(lines.size(), 15u);
  for (int k = 1; k <= 15; ++k) {
    EXPECT_EQ(lines[lines.size() - 16 + static_cast<std::size_t>(k)], " " + fortranI(k, 15) + "$");
  }
}

TEST_F(TableOutputTest, FieldWiderThanDeviceGives90) {
  useFileDevice(0, 20);
  define({"BIG", 4, {}, 1, {{1, "X", "", "A", 21}}, {}});
  int table = 0;
  int status = -1;
  PTACTTAB("BIG", table, status);
  EXPECT_EQ(status, 90);
}

// ---- Putting values -----------------------------------------------------------------

class TableValuesTest : public TableTest {
 protected:
  // One field of the given type and format on a 131-column print file.
  int prepare(const std::string& type, int width, int decimals) {
    useFileDevice(0, 131);
    define({"ONE", 4, {}, 1, {{1, "", "", type, width, decimals}}, {}});
    return activate("ONE");
  }
  std::string cell(int width) {
    return ptState().active.buffer[0].substr(0, static_cast<std::size_t>(width));
  }
};

TEST_F(TableValuesTest, IntegerCountsDigitsExactly) {
  const struct {
    int width;
    int value;
    std::string cell;
  } cases[] = {
      {3, 999, "999"},
      {3, 1000, "***"},
      {3, -100, "***"},
      {3, -99, "-99"},
      {1, 0, "0"},
      {7, 9999999, "9999999"},
      {7, 10000000, "*******"},
      {8, 99999999, "99999999"},
      {8, -9999999, "-9999999"},
      {11, INT_MIN, "-2147483648"},
      {10, INT_MIN, "**********"},
      {10, INT_MAX, "2147483647"},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    const int t = prepare("I", c.width, 0);
    int status = -1;
    PTPIVA(t, 1, 1, c.value, status);
    EXPECT_EQ(status, 0) << c.value;
    EXPECT_EQ(cell(c.width), c.cell) << c.width << " " << c.value;
  }
}

TEST_F(TableValuesTest, FixedFormatOverflowBounds) {
  const struct {
    std::string type;
    double value;
    std::string cell;
  } cases[] = {
      {"DF", 999.99, "999.99"}, {"DF", 1000.0, "******"}, {"DF", -99.99, "-99.99"}, {"DF", -100.0, "******"},
      {"F", 999.99, "999.99"},  {"F", 1000.0, "******"},  {"F", -99.99, "-99.99"},  {"F", -100.0, "******"},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    const int t = prepare(c.type, 6, 2);
    int status = -1;
    if (c.type == "DF") {
      PTPRVA(t, 1, 1, c.value, status);
    } else {
      PTPRV4(t, 1, 1, static_cast<float>(c.value), status);
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cell(6), c.cell) << c.type << " " << c.value;
  }
}

TEST_F(TableValuesTest, ExponentFormatTakesAThirdExponentDigitWhenNeeded) {
  const int t = prepare("DE", 0, 0);
  int status = -1;
  PTPRVA(t, 1, 1, 1.0e150, status);
  EXPECT_EQ(status, 0);
  // The edit of two exponent digits has no room for three: the value is
  // written with three and the decimals that fit, never as asterisks.
  EXPECT_EQ(cell(10), "1.000E+150");
  PTPRVA(t, 1, 1, 123456.0, status);
  EXPECT_EQ(cell(10), " 1.235E+05");
}

TEST_F(TableValuesTest, FixedFormatTooNarrowForTheValueTakesAnExponent) {
  const struct {
    double value;
    std::string cell;
  } cases[] = {
      {1.0e308, "   1.000000E+308"},
      {-2.5e20, "   -2.500000E+20"},
      {123.456, "      123.456000"},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    const int t = prepare("DF", 16, 6);
    int status = -1;
    PTPRVA(t, 1, 1, c.value, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cell(16), c.cell) << c.value;
  }
}

TEST_F(TableValuesTest, TypeChecks) {
  useFileDevice(0, 131);
  define(
      {"TYPES", 4, {}, 1, {{1, "R", "", "F"}, {1, "D", "", "DF"}, {1, "C", "", "A"}, {1, "N", "", "I"}}, {}});
  const int t = activate("TYPES");
  int status = -1;
  PTPRVA(t, 1, 1, 1.0, status);
  EXPECT_EQ(status, 113);
  PTPRV4(t, 1, 2, 1.0f, status);
  EXPECT_EQ(status, 113);
  PTPCVA(t, 1, 4, "x", status);
  EXPECT_EQ(status, 114);
  PTPIVA(t, 1, 3, 1, status);
  EXPECT_EQ(status, 107);
  // The order: table, line, sequence number, type.
  PTPIVA(t + 1, 9, 9, 1, status);
  EXPECT_EQ(status, 101);
  PTPIVA(t, 9, 9, 1, status);
  EXPECT_EQ(status, 39);
  PTPIVA(t, 1, 9, 1, status);
  EXPECT_EQ(status, 45);
  // A blank text stores nothing before line and sequence are looked at.
  PTPCVA(t, 9, 9, "   ", status);
  EXPECT_EQ(status, 0);
}

TEST_F(TableOutputTest, SemicolonFileKeepsAFreeTextThatRunsOverTheNextField) {
  // A report's label that runs on into the next field (mode 2) keeps every
  // character; its separator moves to the blank after it, so the row keeps
  // its two fields. A row of values beside it is split as ever.
  useFileDevice(2, 131);
  const int t = define({"RUN", 4, {}, 1, {{1, "A", "", "I", 4}, {1, "B", "", "I", 4}}, {}});
  activate("RUN");
  int status = -1;
  int mode = 2;
  PTPFTX(t, 1, 1, "Resulting", mode, status);
  EXPECT_EQ(status, 0);
  PTWREC(t, status);
  EXPECT_EQ(status, 0);
  PTPIVA(t, 1, 1, 12, status);
  PTPIVA(t, 1, 2, 345, status);
  PTWREC(t, status);
  EXPECT_EQ(status, 0);
  bool label = false;
  bool values = false;
  for (const std::string& line : pages()) {
    label = label || line.find(" Resulting;") != std::string::npos;
    values = values || line.find("  12; 345") != std::string::npos;
    EXPECT_EQ(line.find("Resu;"), std::string::npos) << line;
  }
  EXPECT_TRUE(label);
  EXPECT_TRUE(values);
}

TEST_F(TableValuesTest, FreeTextRunsToTheLineEndInModeTwo) {
  useFileDevice(0, 131);
  define({"FREE", 4, {}, 1, {{1, "A", "", "I", 4}, {1, "B", "", "I", 4}}, {}});
  const int t = activate("FREE");
  int status = -1;
  int mode = 5;
  PTPFTX(t, 1, 1, "abcdefgh", mode, status);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ptState().active.buffer[0].substr(0, 9), "abcd     ");
  mode = 2;
  PTPFTX(t, 1, 1, "abcdefghijkl", mode, status);
  EXPECT_EQ(status, 0);
  // Fields at 1-4 and 6-9: the text runs to column 9, the line's end.
  EXPECT_EQ(ptState().active.buffer[0].substr(0, 11), "abcdefghi  ");
}

}  // namespace
}  // namespace kestra::tabletest
