// Tests of the message buffer: cutting and wrapping long lines, the line limit, appended numbers and
// the field syntax.
#include "base/messages/messages.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/text/fortran_format.hpp"
#include "testsupport/message_buffer.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/fresh_program.hpp"
#include "testsupport/message_capture.hpp"
#include "testsupport/temp_folder.hpp"

namespace fs = std::filesystem;
using namespace kestra;
using namespace kestra::msgtest;

namespace {

// Unit that catches the misuse reports. The log tests open units 43 and 44, so a log and the
// reports never share a unit.
constexpr int kReportUnit = 41;

// The module starts as the program starts it: log unit given, margin 5,
// highest severity 5, default severity 2. Misuse reports go to a file.
class MessagesTest : public ::testing::Test {
 protected:
  // The report unit is connected before UTIOUNITS makes it the output, and the writer capture is
  // in place before ALERTS runs. ALERTS takes its counts by reference and may correct them, hence
  // the variables and their fresh values before the second call.
  void SetUp() override {
    ASSERT_EQ(testsupport::connectUnit(kReportUnit, dir / "report.txt"), platform::IOS_OK);
    int in = 5, out = kReportUnit;
    UTIOUNITS(1, in, out);
    capture_.emplace();
    // "RESET" leaves the counter of the highest severity alone: a first
    // initialisation with highest severity 10 clears the counters 0..9.
    int nstars = 10, mstaru = 10;
    ALERTS(0, nstars, mstaru);
    nstars = 5;
    mstaru = 5;
    ALERTS(0, nstars, mstaru);
    // Severity 2 is what MSGUSE falls back on for -1, 99 and illegal negative values, so tests of
    // those forms expect two stars.
    MSGDSU(2);
    // Old lines stay behind the line count and the field search reads them:
    // start every test from a blank buffer.
    for (int i = 0; i < MSG_MAX_LINES; ++i) MSGPUT("");
    // The loop fills the buffer just to its limit; one more MSGPUT would write a clearing report
    // and spoil the tests that expect no records. MSGCLR then drops the line count, while the
    // blank text stays behind it.
    MSGCLR();
  }
  // Output goes back to unit 6 before the report unit is closed, so that no later report is sent
  // to a closed unit. The hooks are reset while capture_ still exists, since the fixture's members
  // are destroyed after TearDown.
  void TearDown() override {
    MSGCLR();
    AppHooksReset();
    int in = 5, out = 6;
    UTIOUNITS(1, in, out);
    platform::unitClose(kReportUnit);
  }

  // Gives the records since the set-up, not those since the last call. A test that reads twice
  // must count the earlier report too: an empty-buffer report has 5 records, so the second one
  // starts at index 5.
  std::vector<std::string> reportRecords() const {
    return testsupport::unitLines(kReportUnit, dir / "report.txt");
  }
  // The line writer's calls since the set-up.
  const std::vector<testsupport::MessageCall>& writerCalls() const { return capture_->calls(); }

  testsupport::TempFolder dir{"kestra-messages"};
  // Empty until SetUp fills it; writerCalls() dereferences it unchecked, so it may be used from
  // SetUp onwards and not in a constructor.
  std::optional<testsupport::MessageCapture> capture_;
};

// Character i is the digit (first + i) mod 10, so a piece cut at the wrong place shows wrong
// digits and not just a wrong length. digits(76, 78) starts with 8 and equals characters 78 to 153
// of digits(300).
std::string digits(int count, int first = 0) {
  std::string text;
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>('0' + (first + i) % 10));
  return text;
}

// ---- Starting lines ------------------------------------------------------------------------

TEST_F(MessagesTest, LongLinesAreCutAtFixedPlacesWithAmpersands) {
  // The digits of any shorter case are a prefix of t300, so the expected pieces are cut from it. A
  // full line has 80 characters: 78 + " &" at the start, "& " + 76 + " &" in the middle, "& " + up
  // to 78 at the end. Thus 156 = 78 + 78 takes two lines, 157 = 78 + 76 + 3 takes three and 300 =
  // 78 + 76 + 76 + 70 takes four.
  const std::string t300 = digits(300);
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {digits(80), {digits(80)}},
      {digits(81), {t300.substr(0, 78) + " &", "& " + t300.substr(78, 3)}},
      {digits(156), {t300.substr(0, 78) + " &", "& " + t300.substr(78, 78)}},
      {digits(157),
       {t300.substr(0, 78) + " &", "& " + t300.substr(78, 76) + " &", "& " + t300.substr(154, 3)}},
      {t300,
       {t300.substr(0, 78) + " &", "& " + t300.substr(78, 76) + " &", "& " + t300.substr(154, 76) + " &",
        "& " + t300.substr(230, 70)}},
      {"trailing blanks never count" + std::string(70, ' '), {"trailing blanks never count"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    MSGPUT(c.text);
    EXPECT_EQ(takeLines(), c.lines) << "length " << c.text.size();
  }
}

TEST_F(MessagesTest, TwentyFifthLineClearsTheBufferWithANonFatalReport) {
  for (int i = 1; i <= 24; ++i) MSGPUT("line " + std::to_string(i));
  MSGPUT("the new first line");
  EXPECT_EQ(takeLines(), std::vector<std::string>{"the new first line"});
  const std::vector<std::string> report = reportRecords();
  // Four heading records, the 24 lines and a closing blank record make 29. An ASSERT is needed
  // because the checks below index up to record 28.
  ASSERT_EQ(report.size(), 29u);
  EXPECT_EQ(report[0], "***** ILLEGAL USE OF \"ALERTS\" MODULE *****");
  EXPECT_EQ(report[1], "      SUBROUTINE: MSGPUT");
  EXPECT_EQ(report[2], "      CLEARING BUFFER: TOO MANY LINES IN BUFFER:       24");
  EXPECT_EQ(report[3], "      CONTENTS OF MESSAGE BUFFER:");
  EXPECT_EQ(report[4], "      line 1");
  EXPECT_EQ(report[27], "      line 24");
  EXPECT_EQ(report[28], " ");
}

TEST_F(MessagesTest, PiecesOfALongTextBeyondTheLastLineAreDroppedSilently) {
  // 22 lines plus the four pieces of 300 digits would be 26, so the last two pieces are lost. The
  // second piece keeps its " &" although nothing follows it. Contrast this with MSGPUT into a
  // buffer that is already full, which clears it and reports.
  for (int i = 1; i <= 22; ++i) MSGPUT("x");
  MSGPUT(digits(300));  // needs four lines, two remain
  const std::vector<std::string> lines = takeLines();
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[22], digits(78) + " &");
  EXPECT_EQ(lines[23], "& " + digits(76, 78) + " &");
  EXPECT_TRUE(reportRecords().empty());
}

// ---- Appending text and numbers -------------------------------------------------------------

TEST_F(MessagesTest, AppendedTextWrapsAtTheLastBlankBeforeTheLimit) {
  // With NSTARS 5 the text may reach column 73.
  struct Case {
    // The text starts at column lineLength + blanks + 1. From column 66 "alpha beta" would end at
    // 75, past 73, so it breaks at the blank in column 71, and that blank is dropped. From column
    // 70 even "alpha" ends at 74, so the whole text moves to a new line.
    int lineLength;  // characters already on the line
    int blanks;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {10, 2, "alpha beta", {std::string(10, 'x') + "  alpha beta"}},
      {63, 0, "alpha beta", {std::string(63, 'x') + "alpha beta"}},     // ends at column 73
      {65, 0, "alpha beta", {std::string(65, 'x') + "alpha", "beta"}},  // starts at 66
      {67, 0, "alpha beta", {std::string(67, 'x') + "alpha", "beta"}},  // character K is the blank
      {69, 0, "alpha beta", {std::string(69, 'x'), "alpha beta"}},      // starts at 70: no blank fits
      {72, 0, "alpha beta", {std::string(72, 'x'), "alpha beta"}},      // starts at 73
      {73, 0, "alpha", {std::string(73, 'x'), "alpha"}},                // starts past the limit
      {60, -3, "word", {std::string(60, 'x') + "word"}},                // negative count is 0
      {60, 4, "   ", {std::string(60, 'x')}},                           // blank text adds nothing
  };
  for (const Case& c : cases) {
    MSGPUT(std::string(static_cast<std::size_t>(c.lineLength), 'x'));
    MSGADDTXT(c.blanks, c.text);
    EXPECT_EQ(takeLines(), c.lines) << "line length " << c.lineLength;
  }
}

TEST_F(MessagesTest, WrapLimitFollowsTheMarginWidth) {
  // The limit is 78 - NSTARS in both tests: 73 for 5 stars and 76 for 2. MSTARU is lowered along
  // with NSTARS, because ALERTS raises an NSTARS that is smaller than MSTARU and reports it.
  int nstars = 2, mstaru = 2;
  ALERTS(0, nstars, mstaru);  // limit 76
  MSGPUT(std::string(70, 'x'));
  MSGADDTXT(1, "alpha");  // columns 72..76
  EXPECT_EQ(takeLines(), std::vector<std::string>{std::string(70, 'x') + " alpha"});
}

TEST_F(MessagesTest, HugeBlankCountsMoveTheTextToANewLine) {
  // In the first three cases line length + blanks + 1 does not fit in an int, so a plain sum would
  // overflow instead of comparing as past the limit. The last case gives column 81, an ordinary
  // overrun. The new line starts with the word itself: the requested blanks are not carried over.
  struct Case {
    int lineLength;
    int blanks;
  } cases[] = {{0, std::numeric_limits<int>::max()},
               {10, std::numeric_limits<int>::max()},
               {10, std::numeric_limits<int>::max() - 5},
               {10, 70}};
  for (const Case& c : cases) {
    MSGPUT(std::string(static_cast<std::size_t>(c.lineLength), 'x'));
    MSGADDTXT(c.blanks, "word");
    EXPECT_EQ(takeLines(),
              (std::vector<std::string>{std::string(static_cast<std::size_t>(c.lineLength), 'x'), "word"}))
        << c.lineLength << " " << c.blanks;
  }
}

TEST_F(MessagesTest, AppendingToAnEmptyBufferStartsABlankLine) {
  MSGADDTXT(3, "   ");
  std::string text;
  // 99 is a value the call cannot give here. The two results must be told apart: 0 is a line that
  // exists but is blank, -1 means no line is left, which is what ends the loop in takeLines().
  int length = 99;
  MSGGETLIN(text, length);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(text, "");
  MSGGETLIN(text, length);
  EXPECT_EQ(length, -1);

  MSGADDTXT(2, "first");  // from column 0 + 2 + 1
  EXPECT_EQ(takeLines(), std::vector<std::string>{"  first"});
}

TEST_F(MessagesTest, ARestLongerThanALineIsCutFurther) {
  // "ab" takes columns 62 and 63, and the blank after it is the last one before the limit of 73,
  // so the 100 digits move to a new line. There the rule of MSGPUT applies: 78 digits with " &",
  // then "& " with the other 22.
  MSGPUT(std::string(60, 'x'));
  const std::string word = digits(100);
  MSGADDTXT(1, "ab " + word);
  EXPECT_EQ(takeLines(), (std::vector<std::string>{std::string(60, 'x') + " ab", word.substr(0, 78) + " &",
                                                   "& " + word.substr(78)}));
}

TEST_F(MessagesTest, IntegersAreAppendedInTheirShortestForm) {
  MSGPUT("Values:");
  // A blank count of 0 joins the 7 directly to -42, giving "-427". The smallest int is included
  // because its absolute value does not fit in an int, so digits taken from a negated value would
  // go wrong.
  MSGADDINT(1, -42);
  MSGADDINT(0, 7);
  MSGADDINT(2, std::numeric_limits<int>::min());
  EXPECT_EQ(takeLines(), std::vector<std::string>{"Values: -427  -2147483648"});
}

TEST_F(MessagesTest, NumbersAreAppendedInThePrettyForm) {
  MSGPUT("x =");
  MSGADDDBL(1, 2.5, "Pretty", 0);
  MSGADDREA(1, 0.25F, "Pretty", 0);
  // An explicit format gives its digits but not its padding: F10.3 writes "  1234.568", and the
  // line gets the number after the one requested blank.
  MSGADDDBL(1, 1234.5678, "(F10.3)", 0);
  EXPECT_EQ(takeLines(), std::vector<std::string>{"x = 2.5 0.25 1234.568"});
}

// ---- Template fields --------------------------------------------------------------------------

TEST_F(MessagesTest, FieldSyntaxGivesKindWidthAndDecimals) {
  struct Case {
    std::string line;
    int column, width, decimals;
    char kind;
  } cases[] = {
      {"Number of values available is  : $$$$$", 34, 5, 0, 'I'},
      {"$$$$$$G$$$$", 1, 11, 4, 'G'},
      {"x $$.$$ y", 3, 5, 2, 'F'},
      {"$G$$$$$$$$$$", 1, 12, 10, 'G'},
      {"E$$$", 1, 4, 3, 'E'},
      {"Value $$$F$ end", 7, 5, 1, 'F'},
      {"ONE$$", 3, 3, 2, 'E'},      // an "E" right before "$" starts a field
      {"G. $$$$$.", 4, 6, 0, 'F'},  // "G." is no field; "." after "$" is read as kind F
      {"E F G . $", 9, 1, 0, 'I'},
  };
  for (const Case& c : cases) {
    MSGPUT(c.line);
    // The outputs start from values that no case expects, so one that FINDLC leaves untouched
    // fails the checks.
    int line = 0, column = 0, width = 0, decimals = -1;
    char kind = '?';
    FINDLC(line, column, width, decimals, kind);
    EXPECT_EQ(line, 1) << c.line;
    EXPECT_EQ(column, c.column) << c.line;
    EXPECT_EQ(width, c.width) << c.line;
    EXPECT_EQ(decimals, c.decimals) << c.line;
    EXPECT_EQ(kind, c.kind) << c.line;
    MSGCLR();
  }
}

TEST_F(MessagesTest, FieldsAreFoundInTheOrderTheyStandAcrossLines) {
  MSGPUT("first $$ and $$$");
  MSGPUT("second line");
  MSGPUT("third $$$$");
  // Fields are used up from left to right and then downwards; the second line has none and is
  // passed over. The values are fitted to the fields: " 1" in two columns, " 22" in three.
  MSGFLDINT(1);
  MSGFLDINT(22);
  MSGFLDTXT("abcd");
  EXPECT_EQ(takeLines(), (std::vector<std::string>{"first  1 and  22", "second line", "third abcd"}));
}

TEST_F(MessagesTest, TextFieldsAreLeftAdjustedOrStars) {
  struct Case {
    std::string text;
    // A text that is too long is not cut but replaced by asterisks over the whole width. Trailing
    // blanks are dropped before the comparison, so "abcdef   " still fits in six columns.
    std::string shown;
  } cases[] = {
      {"ab", "[ab    ]"},      {"abcdef", "[abcdef]"}, {"abcdef   ", "[abcdef]"},
      {"abcdefg", "[******]"}, {"", "[      ]"},
  };
  for (const Case& c : cases) {
    MSGPUT("[$$$$$$]");
    MSGFLDTXT(c.text);
    EXPECT_EQ(takeLines(), std::vector<std::string>{c.shown}) << c.text;
  }
}

TEST_F(MessagesTest, IntegerFieldsAreRightAdjustedOrStars) {
  struct Case {
    int value;
    // The sign takes a column: -9999 fills all five, -10000 needs six and becomes asterisks.
    std::string shown;
  } cases[] = {{123456, "[*****]"}, {-42, "[  -42]"},    {99999, "[99999]"},
               {-9999, "[-9999]"},  {-10000, "[*****]"}, {0, "[    0]"}};
  for (const Case& c : cases) {
    MSGPUT("[$$$$$]");
    MSGFLDI4(c.value);
    EXPECT_EQ(takeLines(), std::vector<std::string>{c.shown}) << c.value;
    // The point counts as a column, so this field is also five wide and must show the same text as
    // the plain one.
    MSGPUT("[$$.$$]");  // the decimals of a number field do not matter to an integer
    MSGFLDINT(c.value);
    EXPECT_EQ(takeLines(), std::vector<std::string>{c.shown}) << c.value;
  }
}

TEST_F(MessagesTest, GFieldsTakeFixedOrExponentFormByMagnitude) {
  // Both fields are G11.4, that is four significant digits in 11 columns. 3.14159 is below 10**4
  // and is written fixed, with four blanks where the exponent would stand; 12345.678 is above it
  // and takes the exponent form.
  MSGPUT("$$$$$$G$$$$|$$$$$$G$$$$");
  MSGFLDDBL(3.14159);
  MSGFLDDBL(12345.678);
  EXPECT_EQ(takeLines(), std::vector<std::string>{"  3.142    | 0.1235E+05"});
}

// Builds the template of a field written by a format such as "(G11.4)": "$$$$$$G$$$$". A
// "1P" before the letter (the scale of the E fields) does not change the template.
std::string templateOf(const std::string& format) {
  // For "(G11.4)" the letter is at index 1, for "(1PE12.4)" at index 3. The sizes are what stands
  // between the letter and the closing bracket, "11.4" or "12.4".
  const std::size_t at = format.compare(1, 2, "1P") == 0 ? 3 : 1;
  const char letter = format[at];
  const std::string sizes = format.substr(at + 1, format.size() - at - 2);
  if (letter == 'I') return std::string(static_cast<std::size_t>(std::stoi(sizes)), '$');
  const std::size_t point = sizes.find('.');
  const int width = std::stoi(sizes.substr(0, point));
  const int decimals = std::stoi(sizes.substr(point + 1));
  const char kind = letter == 'F' ? '.' : letter;
  // One column of the width belongs to the kind character. "(1PE4.3)" leaves 4 - 3 - 1 = 0 leading
  // signs and gives "E$$$". The width must be at least decimals + 1, otherwise the difference is
  // negative and turns into a huge size.
  return std::string(static_cast<std::size_t>(width - decimals - 1), '$') + kind +
         std::string(static_cast<std::size_t>(decimals), '$');
}

double valueOf(const std::string& literal) {
  // Negative zero has to keep its sign, since the fields show it: "-0" is expected as "
  // -0.0000E+00".
  if (literal == "-0") return -0.0;
  if (literal == "inf") return std::numeric_limits<double>::infinity();
  if (literal == "-inf") return -std::numeric_limits<double>::infinity();
  if (literal == "nan") return std::numeric_limits<double>::quiet_NaN();
  return std::strtod(literal.c_str(), nullptr);
}

float floatOf(const std::string& literal) {
  if (literal == "-0") return -0.0F;
  if (literal == "inf") return std::numeric_limits<float>::infinity();
  if (literal == "nan") return std::numeric_limits<float>::quiet_NaN();
  return std::strtof(literal.c_str(), nullptr);
}

bool allStars(std::string_view text) {
  // Empty text does not count as stars; without that test it would pass, since there is no other
  // character to find.
  return !text.empty() && text.find_first_not_of('*') == std::string_view::npos;
}

// A number that gfortran writes as asterisks though its field is well formed
// (it writes 1.0 in it), or with an exponent that lost its letter, is shown
// in an exponent form with its letter instead: the field's width, a letter
// E, and read back the value to the decimals shown.
void expectExponentThatFits(const std::string& shown, const std::string& field, double value,
                            const std::string& row) {
  // Guards the size - 2 below, which would wrap around for a shorter text. A failed ASSERT leaves
  // this helper only; the caller goes on with its next row.
  ASSERT_GE(shown.size(), 2u) << row;
  const std::string number = shown.substr(1, shown.size() - 2);
  EXPECT_EQ(number.size(), field.size()) << row << " shown " << shown;
  if (allStars(number)) {
    // Only when not even one decimal fits: "d.dE+xx", a sign, a third
    // exponent digit.
    // A value beyond a double (an overflowed sum) has no exponent to count.
    const int exponent = value == 0.0 || !std::isfinite(value)
                             ? 0
                             : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // "d.dE+xx" has 7 characters, so -1e100 needs 7 + 1 + 1 = 9 and stars are accepted in fields
    // of up to 8 columns. The test is for 99 and not 100 because rounding can carry: 9.96e99 with
    // one decimal becomes 1.0E+100.
    const std::size_t shortest = 7 + (value < 0 ? 1 : 0) + (std::abs(exponent) >= 99 ? 1 : 0);
    EXPECT_LT(number.size(), shortest) << row << " shown " << shown;
    return;
  }
  const std::size_t e = number.find('E');
  ASSERT_NE(e, std::string::npos) << row << " shown " << shown;
  const std::size_t point = number.find('.');
  ASSERT_NE(point, std::string::npos) << row << " shown " << shown;
  // The decimals are the characters between the point and the E: in "1.23E+04" the point is at 1
  // and the E at 4, which gives 2.
  const int decimals = static_cast<int>(e - point - 1);
  EXPECT_GE(decimals, 1) << row << " shown " << shown;
  const double read = std::strtod(number.c_str(), nullptr);
  // Half a unit of the last decimal, taken relative to the value; enough because a number with a
  // digit from 1 to 9 before the point is at least as large as its power of ten. For 12345.678
  // shown as 1.23E+04 the error is 45.678 and the allowance 0.005 * 12345.678 = 61.7.
  EXPECT_LE(std::fabs(read - value), 0.5 * std::pow(10.0, -decimals) * std::fabs(value))
      << row << " shown " << shown;
}

TEST_F(MessagesTest, NumberFieldsMatchGfortranEditing) {
  // The fields that gfortran fills for 1.0 are well formed.
  std::set<std::string> formed;
  {
    // The fixture is read twice, since a row for another value can only be judged once it is known
    // whether its format can show 1.0 at all. Rows have four fields separated by tabs: kind,
    // format, literal and the written text between two delimiters.
    std::ifstream first(testsupport::dataFile("message_field_cases.txt"));
    ASSERT_TRUE(first) << "fixture missing";
    for (std::string row; std::getline(first, row);) {
      std::istringstream fields(row);
      std::string kind, format, literal, written;
      std::getline(fields, kind, '\t');
      std::getline(fields, format, '\t');
      std::getline(fields, literal, '\t');
      std::getline(fields, written, '\t');
      // The order of the conditions matters: rows that are empty or comments fail on the kind and
      // never reach substr(1), which throws on an empty string.
      if (kind == "d" && literal == "1" && written != "error" &&
          !allStars(written.substr(1, written.size() - 2)))
        formed.insert(format);
    }
  }
  std::ifstream in(testsupport::dataFile("message_field_cases.txt"));
  ASSERT_TRUE(in) << "fixture missing";
  int checked = 0;
  int fitted = 0;
  for (std::string row; std::getline(in, row);) {
    if (row.empty() || row[0] == '#') continue;
    std::istringstream fields(row);
    std::string kind, format, literal, written;
    std::getline(fields, kind, '\t');
    std::getline(fields, format, '\t');
    std::getline(fields, literal, '\t');
    std::getline(fields, written, '\t');
    const std::string field = templateOf(format);
    // A row marked "error" has no written text to compare with; the whole field is then expected
    // as asterisks.
    const std::string expected =
        written == "error" ? std::string(field.size(), '*') : written.substr(1, written.size() - 2);
    MSGPUT("<" + field + ">");
    if (kind == "d") {
      MSGFLDDBL(valueOf(literal));
    } else if (kind == "r") {
      MSGFLDREA(floatOf(literal));
    } else {
      MSGFLDI4(static_cast<int>(std::stoll(literal)));
    }
    const std::vector<std::string> lines = takeLines();
    ASSERT_EQ(lines.size(), 1u) << row;
    // Rows that are known to differ from gfortran on purpose: a real number in a format that can
    // show 1.0, written as stars or with an exponent without its letter. Integers, "error" rows
    // and formats that are too narrow even for 1.0 must match exactly.
    const bool tooWide = kind != "i" && written != "error" && formed.contains(format) &&
                         (allStars(expected) || hasLetterlessExponent(expected));
    if (tooWide) {
      // A real is compared as the float that was passed on, not as the decimal literal, whose
      // difference from the float could exceed the allowance.
      const double value = kind == "d" ? valueOf(literal) : static_cast<double>(floatOf(literal));
      expectExponentThatFits(lines[0], field, value, row);
      ++fitted;
    } else {
      EXPECT_EQ(lines[0], trimmed("<" + expected + ">")) << row;
    }
    ++checked;
  }
  // These two counts keep the test from passing on a fixture that is nearly empty, or one in which
  // the exponent fallback is hardly reached.
  EXPECT_GT(checked, 400);
  EXPECT_GT(fitted, 5);
}

// E fields as gfortran writes them with the descriptor 1PEw.d (GNU Fortran 12.2).
TEST_F(MessagesTest, EFieldsHaveOneDigitBeforeThePoint) {
  // Rounding acts on the stored binary value: 9.995 as a float is 9.99499989, as the last row
  // shows, so two decimals give 9.99. 99.995 with two decimals carries over all its digits to
  // 1.00E+02, one exponent higher.
  struct Case {
    char kind;  // d double, r real
    std::string format;
    std::string literal;
    std::string written;
  } cases[] = {
      {'d', "(1PE12.4)", "0", "  0.0000E+00"},
      {'d', "(1PE12.4)", "-0", " -0.0000E+00"},
      {'d', "(1PE12.4)", "1", "  1.0000E+00"},
      {'d', "(1PE12.4)", "3.14159", "  3.1416E+00"},
      {'d', "(1PE12.4)", "12345.678", "  1.2346E+04"},
      {'d', "(1PE12.4)", "-123.456", " -1.2346E+02"},
      {'d', "(1PE12.4)", "0.09995", "  9.9950E-02"},
      {'d', "(1PE12.4)", "99.995", "  9.9995E+01"},
      // Three exponent digits keep their letter (gfortran: "  1.0000+100").
      {'d', "(1PE12.4)", "1e100", " 1.0000E+100"},
      {'d', "(1PE12.4)", "-1e-100", "-1.0000E-100"},
      {'d', "(1PE12.4)", "nan", "         NaN"},
      {'r', "(1PE12.4)", "0.1", "  1.0000E-01"},
      {'r', "(1PE12.4)", "-2.5", " -2.5000E+00"},
      {'r', "(1PE12.4)", "1e30", "  1.0000E+30"},
      {'d', "(1PE4.3)", "1", "****"},
      {'d', "(1PE4.3)", "-0.0004", "****"},
      {'d', "(1PE10.0)", "0", "    0.E+00"},
      {'d', "(1PE10.0)", "3.14159", "    3.E+00"},
      {'d', "(1PE10.0)", "99.995", "    1.E+02"},
      {'d', "(1PE10.0)", "-1e-100", "   -1.-100"},
      {'r', "(1PE10.0)", "9.995", "    1.E+01"},
      {'d', "(1PE9.2)", "-1", "-1.00E+00"},
      {'d', "(1PE9.2)", "0.09995", " 9.99E-02"},
      {'d', "(1PE9.2)", "99.995", " 1.00E+02"},
      {'r', "(1PE9.2)", "9.995", " 9.99E+00"},
      {'d', "(1PE15.8)", "12345.678", " 1.23456780E+04"},
      {'r', "(1PE15.8)", "0.1", " 1.00000001E-01"},
      {'r', "(1PE15.8)", "9.995", " 9.99499989E+00"},
  };
  for (const Case& c : cases) {
    const std::string field = templateOf(c.format);
    MSGPUT("<" + field + ">");
    if (c.kind == 'd') {
      MSGFLDDBL(valueOf(c.literal));
    } else {
      MSGFLDREA(floatOf(c.literal));
    }
    // The brackets show the blanks inside the field, so a number with the right digits in the
    // wrong columns fails too.
    EXPECT_EQ(takeLines(), std::vector<std::string>{trimmed("<" + c.written + ">")})
        << c.format << " " << c.literal << " in " << field;
  }
}

TEST_F(MessagesTest, ARealInAnIntegerFieldShowsItsWholePart) {
  // The fraction is cut off towards zero, not rounded: 42.9 gives 42 and -3.7 gives -3. NaN and
  // 1e300 have no int value, and converting them would be undefined, so they must be caught first
  // and shown as stars.
  struct Case {
    double value;
    std::string shown;
  } cases[] = {{42.9, "[   42]"},
               {-3.7, "[   -3]"},
               {123456.0, "[*****]"},
               {std::numeric_limits<double>::quiet_NaN(), "[*****]"},
               {1e300, "[*****]"}};
  for (const Case& c : cases) {
    MSGPUT("[$$$$$]");
    MSGFLDDBL(c.value);
    EXPECT_EQ(takeLines(), std::vector<std::string>{c.shown}) << c.value;
  }
}

TEST_F(MessagesTest, AValueWithoutAFieldIsAppendedAfterAReport) {
  MSGPUT("a $$ b $$");
  MSGFLDINT(1);
  MSGFLDINT(2);
  // From here on no field is left: this value and the three after it are appended with one blank
  // in front, and a report is written without stopping the program.
  MSGFLDINT(3);
  MSGFLDTXT("four");
  MSGFLDDBL(2.5);
  MSGFLDREA(0.5F);
  EXPECT_EQ(takeLines(), std::vector<std::string>{"a  1 b  2 3 four 2.5 0.5"});
  const std::vector<std::string> report = reportRecords();
  ASSERT_GE(report.size(), 6u);
  EXPECT_EQ(report[1], "      SUBROUTINE: FINDLC");
  // The buffer is searched as 24 * 80 = 1920 characters in a row, so 1921 is the first position
  // past its end. The contents in record 4 still lack the 3, because the report is written before
  // the value is appended.
  EXPECT_EQ(report[2], "      $$ FIELD NOT FOUND, J=     1921");
  EXPECT_EQ(report[3], "      CONTENTS OF MESSAGE BUFFER:");
  EXPECT_EQ(report[4], "      a  1 b  2");
  EXPECT_EQ(report[5], " ");
}

TEST_F(MessagesTest, AKindCharacterInTheLastPositionEndsTheSearch) {
  // Twenty-three blank lines put the next one last, and its E in column 80 is character 1920. No
  // "$" can follow it, so the search must stop there without looking beyond the buffer; the blank
  // kind means that no field was found.
  for (int i = 1; i < 24; ++i) MSGPUT("");
  MSGPUT(std::string(79, ' ') + "E");
  int line = 0, column = 0, width = 0, decimals = 0;
  char kind = '?';
  FINDLC(line, column, width, decimals, kind);
  EXPECT_EQ(kind, ' ');
  const std::vector<std::string> report = reportRecords();
  ASSERT_GE(report.size(), 3u);
  EXPECT_EQ(report[2], "      $$ FIELD NOT FOUND, J=     1920");
}

TEST_F(MessagesTest, AFieldFollowedByAKindCharacterIsFatal) {
  // The units are switched inside the statement and so in the child alone; the parent goes on
  // reporting to its file. The " *" and " +" in the pattern allow for the indentation and the
  // column padding of the number.
  EXPECT_EXIT(
      {
        reportsToStandardError();
        MSGPUT("$$$$.$$$.x");
        MSGFLDDBL(1.0);
      },
      ::testing::ExitedWithCode(1),
      "SUBROUTINE: FINDLC\n *\\$\\$ FIELD MAY NOT END WITH \\. E F G +0\n"
      " *CONTENTS OF MESSAGE BUFFER:\n *\\$\\$\\$\\$\\.\\$\\$\\$\\.x");
}

// ---- Taking lines out -------------------------------------------------------------------------

TEST_F(MessagesTest, TakingALineMovesTheSearchBackOneLine) {
  MSGPUT("first $$");
  MSGPUT("second $$");
  MSGFLDINT(1);  // search position now in line 1 after the field
  std::string text;
  int length = 0;
  MSGGETLIN(text, length);
  EXPECT_EQ(text, "first  1");
  EXPECT_EQ(length, 8);
  MSGFLDINT(2);  // the field of the former line 2 is found from the moved position
  EXPECT_EQ(takeLines(), std::vector<std::string>{"second  2"});
}

TEST_F(MessagesTest, ClearingKeepsOldTextBehindTheLineCount) {
  MSGPUT("one");
  MSGPUT("old $$");
  MSGCLR();
  MSGPUT("new");
  // The field search covers the whole buffer, also lines beyond the count.
  MSGFLDINT(5);
  EXPECT_TRUE(reportRecords().empty());
  MSGFLDINT(6);  // no field left now: appended
  EXPECT_EQ(takeLines(), std::vector<std::string>{"new 6"});
  EXPECT_FALSE(reportRecords().empty());
}

TEST_F(MessagesTest, FileSystemErrorLinesTakeANewLine) {
  MSGPUT("Cannot open the file");
  MSGOPR(platform::IOS_FILE_NOT_FOUND);
  const std::vector<std::string> lines = takeLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Cannot open the file");
  EXPECT_FALSE(lines[1].empty());

  // With 24 lines in the buffer MSGOPR clears it just as MSGPUT does, but the report names MSGOPR.
  // The error line is then the single line left.
  for (int i = 1; i <= 24; ++i) MSGPUT("line");
  MSGOPR(platform::IOS_FILE_NOT_FOUND);
  EXPECT_EQ(takeLines().size(), 1u);
  const std::vector<std::string> report = reportRecords();
  ASSERT_GE(report.size(), 3u);
  EXPECT_EQ(report[1], "      SUBROUTINE: MSGOPR");
  EXPECT_EQ(report[2], "      CLEARING BUFFER: TOO MANY LINES IN BUFFER:       24");
}

// ---- Issue ----------------------------------------------------------------------------------

TEST_F(MessagesTest, SeverityGivesStarsAndEndCode) {
  // 100 added to a severity leaves the stars alone and adds 100 to the end code: 4 gives 2, 104
  // gives 102. -1 and 99 stand for the default severity 2, the latter with 100 added. Severities
  // above the highest, 5, are cut to it, and -100 is severity 0 with its own end code 110.
  struct Case {
    int isev;
    std::string first;
    int endCode;
  } cases[] = {
      {0, "      text", 0},     {1, "    * text", 0},      {2, "   ** text", 1},     {3, "  *** text", 1},
      {4, " **** text", 2},     {5, "***** text", 2},      {7, "***** text", 2},     {98, "***** text", 2},
      {-1, "   ** text", 1},    {99, "   ** text", 101},   {100, "      text", 100}, {104, " **** text", 102},
      {107, "***** text", 102}, {-100, "      text", 110},
  };
  for (const Case& c : cases) {
    capture_->clear();
    MSGPUT("text");
    MSGUSE(c.isev);
    // Each text line goes out with code -1; a last call with empty text carries the end code. A
    // message of one line therefore makes two calls.
    ASSERT_EQ(writerCalls().size(), 2u) << c.isev;
    EXPECT_EQ(writerCalls()[0].code, -1);
    EXPECT_EQ(writerCalls()[0].owner, -1);
    EXPECT_EQ(writerCalls()[0].text, c.first) << c.isev;
    EXPECT_EQ(writerCalls()[1].code, c.endCode) << c.isev;
    EXPECT_EQ(writerCalls()[1].owner, -1);
    EXPECT_EQ(writerCalls()[1].text, "");
    EXPECT_TRUE(takeLines().empty());
  }
  EXPECT_TRUE(reportRecords().empty());
}

TEST_F(MessagesTest, FurtherLinesAreIndentedPastTheMargin) {
  MSGPUT("Value too large");
  MSGPUT("");
  MSGPUT("Check the input");
  MSGUSE(2);
  ASSERT_EQ(writerCalls().size(), 4u);
  // The stars are right-adjusted in the 5 columns of the margin and a blank follows, so further
  // lines are indented by 6 to stand under the first text.
  EXPECT_EQ(writerCalls()[0].text, "   ** Value too large");
  EXPECT_EQ(writerCalls()[1].text, "");  // a blank line still goes out
  EXPECT_EQ(writerCalls()[2].text, "      Check the input");
  EXPECT_EQ(writerCalls()[3].code, 1);
}

TEST_F(MessagesTest, LinesHandedToTheWriterAreOneHundredCharactersWide) {
  MSGPUT(digits(80));
  MSGPUT("b");
  MSGUSE(1);
  std::vector<std::size_t> widths;
  for (const testsupport::MessageCall& c : writerCalls()) {
    // The closing call is left out, as it carries the end code and not a line. The raw text is
    // measured because the width includes the padding.
    if (c.code == -1) widths.push_back(c.raw.size());
  }
  EXPECT_EQ(widths, (std::vector<std::size_t>{100, 100}));
}

TEST_F(MessagesTest, IllegalNegativeSeverityIsReportedAndUsesTheDefault) {
  MSGPUT("text");
  // Unlike -1 and -100, -5 has no meaning. The message still goes out, with the default severity,
  // and only the report tells of the wrong value.
  MSGUSE(-5);
  ASSERT_EQ(writerCalls().size(), 2u);
  EXPECT_EQ(writerCalls()[0].text, "   ** text");
  EXPECT_EQ(writerCalls()[1].code, 1);
  const std::vector<std::string> report = reportRecords();
  ASSERT_GE(report.size(), 3u);
  EXPECT_EQ(report[1], "      SUBROUTINE: MSGUSE");
  EXPECT_EQ(report[2], "      ILLEGAL VALUE OF ISEV=       -5");
}

TEST_F(MessagesTest, EmptyBufferIssuesNothing) {
  // Not even the closing call with the end code is made when there is no line.
  MSGUSE(2);
  MSGUSE(-100);
  EXPECT_TRUE(writerCalls().empty());
}

TEST_F(MessagesTest, SuppressionCountersNest) {
  // "OFF" with level 2 raises the counters of severities 0 to 2 by one, and "ON" lowers them by
  // one. Two calls make them 2, so a single "ON" leaves 1 and severity 1 stays hidden; severity 3
  // has its own counter, still zero.
  MSGLVL("OFF", 2);
  MSGLVL("OFF", 2);
  MSGPUT("hidden $$");
  MSGUSE(1);
  EXPECT_TRUE(writerCalls().empty());
  EXPECT_TRUE(takeLines().empty());  // a suppressed message is discarded

  MSGLVL("ON", 2);
  MSGPUT("still hidden");
  MSGUSE(1);
  EXPECT_TRUE(writerCalls().empty());

  MSGPUT("severity 3 is not suppressed");
  MSGUSE(3);
  EXPECT_EQ(writerCalls().size(), 2u);

  capture_->clear();
  MSGLVL("ON", 2);
  MSGPUT("shown");
  MSGUSE(1);
  ASSERT_EQ(writerCalls().size(), 2u);
  EXPECT_EQ(writerCalls()[0].text, "    * shown");

  // The help form (-100) is suppressed with severity 0.
  capture_->clear();
  MSGLVL("OFF", 0);
  MSGPUT("help");
  MSGUSE(-100);
  EXPECT_TRUE(writerCalls().empty());
  MSGLVL("ON", 0);
  EXPECT_TRUE(reportRecords().empty());
}

TEST_F(MessagesTest, OnBelowZeroIsReportedAndStopsAtThatCounter) {
  MSGLVL("OFF", 1);
  MSGLVL("ON", 3);  // counters 0 and 1 back to zero, then counter 2 is already zero
  std::vector<std::string> report = reportRecords();
  ASSERT_GE(report.size(), 3u);
  EXPECT_EQ(report[1], "      SUBROUTINE: MSGLVL");
  EXPECT_EQ(report[2], "      ILLEGAL \"ON: CALL. LEVEL=        3");
  // Shows that the refused call left no counter above or below zero: messages of all severities go
  // out again.
  for (int s = 0; s <= 5; ++s) {
    capture_->clear();
    MSGPUT("x");
    MSGUSE(s);
    EXPECT_EQ(writerCalls().size(), 2u) << s;
  }
  MSGLVL("ON", 0);
  report = reportRecords();
  // reportRecords() includes the first report: 5 records each, as both were written with an empty
  // buffer.
  EXPECT_EQ(report.size(), 10u);  // a second report of 5 records
  MSGPUT("x");
  MSGUSE(0);
  EXPECT_EQ(writerCalls().back().code, 0);
}

TEST_F(MessagesTest, ResetLeavesTheHighestSeverityCounter) {
  // The counters 0 to 5 are now 1 and "RESET" clears 0 to 4. The "ON" further down stops at
  // counter 0, already zero, and never reaches 5. The counter thus stays raised when the test
  // ends, which is what the first ALERTS call in SetUp makes up for.
  MSGLVL("OFF", 5);
  MSGLVL("RESET", 0);
  for (int s = 0; s <= 4; ++s) {
    capture_->clear();
    MSGPUT("x");
    MSGUSE(s);
    EXPECT_EQ(writerCalls().size(), 2u) << s;
  }
  capture_->clear();
  MSGPUT("x");
  MSGUSE(5);
  EXPECT_TRUE(writerCalls().empty());
  MSGLVL("ON", 5);  // counters 0..4 are zero: report, severity 5 stays suppressed
  MSGPUT("x");
  MSGUSE(5);
  EXPECT_TRUE(writerCalls().empty());
}

TEST_F(MessagesTest, LevelsAboveTenActOnAllCounters) {
  // 50 is far above the highest severity 5, yet it is accepted without a report and reaches
  // severity 5 in both directions.
  MSGLVL("OFF", 50);
  MSGPUT("x");
  MSGUSE(5);
  EXPECT_TRUE(writerCalls().empty());
  MSGLVL("ON", 50);
  MSGPUT("x");
  MSGUSE(5);
  EXPECT_EQ(writerCalls().size(), 2u);
  EXPECT_TRUE(reportRecords().empty());
}

TEST_F(MessagesTest, IllegalLevelOptionIsFatal) {
  // The option is compared by case: "OFF" is legal, "off" stops the program.
  EXPECT_EXIT(
      {
        reportsToStandardError();
        MSGLVL("off", 1);
      },
      ::testing::ExitedWithCode(1), "SUBROUTINE: MSGLVL\n *ILLEGAL VALUE OF OPTION = off +0\n");
}

TEST_F(MessagesTest, InitialisationCorrectsTheCallersCounts) {
  // MSTARU is corrected first, from 12 to 10, and NSTARS is then raised to the corrected value.
  // This makes two reports, and both variables of the caller are changed.
  int nstars = 3, mstaru = 12;
  ALERTS(6, nstars, mstaru);
  EXPECT_EQ(mstaru, 10);
  EXPECT_EQ(nstars, 10);
  const std::vector<std::string> report = reportRecords();
  ASSERT_EQ(report.size(), 10u);
  EXPECT_EQ(report[1], "      SUBROUTINE: ALERTS");
  EXPECT_EQ(report[2], "      MSTARU TOO LARGE. MAX VALUE USED:       10");
  EXPECT_EQ(report[3], "      MESSAGE BUFFER IS EMPTY.");
  EXPECT_EQ(report[6], "      SUBROUTINE: ALERTS");
  EXPECT_EQ(report[7], "      NSTARS AND MSTARU INCOMPATIBLE. USING NSTARS:       10");
  MSGPUT("ten");
  MSGUSE(10);
  EXPECT_EQ(writerCalls()[0].text, "********** ten");
}

TEST_F(MessagesTest, DefaultSeverityAndThresholdsAreChecked) {
  MSGDSU(9);
  MSGPUT("x");
  MSGUSE(-1);
  EXPECT_EQ(writerCalls()[0].text, "***** x");  // cut to the highest severity 5
  std::vector<std::string> report = reportRecords();
  ASSERT_GE(report.size(), 3u);
  EXPECT_EQ(report[2], "      ILLEGAL VALUE OF LSTARU. USING:        5");

  // The error threshold is the first argument and the warning threshold the second; equal values
  // are refused. The earlier report took records 0 to 4, so this one starts at 5.
  MSGSEV(2, 2);
  report = reportRecords();
  ASSERT_GE(report.size(), 8u);
  EXPECT_EQ(report[6], "      SUBROUTINE: MSGSEV");
  EXPECT_EQ(report[7], "      CALL IGNORED: IWAR MUST BE < IERR. IERR:        2");
  capture_->clear();
  MSGPUT("x");
  MSGUSE(3);
  EXPECT_EQ(writerCalls()[1].code, 1);  // thresholds unchanged

  // Errors now start at severity 3 and warnings at 1. Severity 1 goes from end code 0 to 1 and
  // severity 3 from 1 to 2. Index 3 is the closing call of the second message.
  MSGSEV(3, 1);
  capture_->clear();
  MSGPUT("x");
  MSGUSE(1);
  MSGPUT("x");
  MSGUSE(3);
  EXPECT_EQ(writerCalls()[1].code, 1);
  EXPECT_EQ(writerCalls()[3].code, 2);
}

// ---- Misuse and system-error reports -----------------------------------------------------------

// Every writer call and the wind-up as records on standard error.
void writeHooksToStandardError() {
  // Both hooks write to the same unit as the redirected reports, so a death test can check the
  // order of all of them in one pattern. The callers install them in the child only.
  AppHooks hooks;
  hooks.msgLine = [](int code, int, std::string_view text) {
    platform::unitWriteLine(0, std::to_string(code) + "|" + trimmed(text));
  };
  hooks.windup = [] { platform::unitWriteLine(0, "WINDUP CALLED"); };
  setAppHooks(hooks);
}

TEST_F(MessagesTest, NoAbortMakesOnlyTheNextReportNonFatal) {
  MSGPUT("kept line");
  MSGPUT("");
  // The name "NO ABORT" is a switch, not a caller: it writes nothing itself and is used up by the
  // next report. Without it the call below would end the test program.
  MSGMISUSE("NO ABORT", " ", 0);
  MSGMISUSE("CALLER  ", "SOMETHING WRONG:", -12345);
  const std::vector<std::string> report = reportRecords();
  // The first " " is the blank line of the buffer, the second the record that closes a report. The
  // number is right-adjusted in nine columns.
  EXPECT_EQ(report, (std::vector<std::string>{
                        "***** ILLEGAL USE OF \"ALERTS\" MODULE *****",
                        "      SUBROUTINE: CALLER  ",
                        "      SOMETHING WRONG:   -12345",
                        "      CONTENTS OF MESSAGE BUFFER:",
                        "      kept line",
                        " ",
                        " ",
                    }));
  EXPECT_EQ(takeLines(), (std::vector<std::string>{"kept line", ""}));  // buffer unchanged

  EXPECT_EXIT(
      {
        reportsToStandardError();
        MSGMISUSE("CALLER", "SECOND REPORT", 1);
      },
      ::testing::ExitedWithCode(1), "SUBROUTINE: CALLER\n *SECOND REPORT +1\n");
}

TEST_F(MessagesTest, FatalReportWindsUpBeforeTheWalkback) {
  // The pattern runs from the end of the report straight into the wind-up, so nothing may be
  // written between them.
  EXPECT_EXIT(
      {
        reportsToStandardError();
        writeHooksToStandardError();
        MSGMISUSE("CALLER", "FATAL", 1);
      },
      ::testing::ExitedWithCode(1), "MESSAGE BUFFER IS EMPTY\\.\n \nWINDUP CALLED\n");
}

// A plain TEST, because the set-up of the fixture would call ALERTS.
TEST(MessagesUninitialised, BuildingBeforeAlertsIsFatal) {
  // A fresh process: the module has never been initialised there.
  const testsupport::FreshProgramDeathTests fresh;
  EXPECT_EXIT(
      {
        reportsToStandardError();
        MSGPUT("too early");
      },
      ::testing::ExitedWithCode(1), "SUBROUTINE: MSGICK\n *ALERTS HAS NOT BEEN INITIALISED +0\n");
}

TEST_F(MessagesTest, SystemErrorShowsTheBufferAsAnErrorAndStops) {
  // The buffer goes out through the line writer and not as a misuse report: a heading, the lines
  // indented by 6, one more blank line and then end code 102, the code of an error with 100 added.
  // The wind-up comes last.
  EXPECT_EXIT(
      {
        writeHooksToStandardError();
        MSGPUT("Record missing");
        MSGPUT("");
        MSGSYSERR("DSRECN");
      },
      ::testing::ExitedWithCode(1),
      "-1\\|\\*\\*\\*\\*\\* SYSTEM ERROR IN ROUTINE: DSRECN \\*\\*\\*\\*\\*\n"
      "-1\\|      Record missing\n-1\\|\n-1\\|\n102\\|\nWINDUP CALLED\n");
}

// ---- Message log ------------------------------------------------------------------------------

TEST_F(MessagesTest, LogTextIsSplitIntoRecordsAtNewlines) {
  const fs::path log = dir / "run.mlg";
  ASSERT_EQ(platform::unitOpen(43, {log.string(), platform::UnitStatus::Replace}), platform::IOS_OK);
  int nstars = 5, mstaru = 5;
  // ALERTS must follow the opening of the unit, since the log is checked once and then taken as
  // found.
  ALERTS(43, nstars, mstaru);
  MSGLOGTXT("first\n\nthird\n");
  MSGLOGTXT("\nafter a leading newline   ");
  // The length is given because the text holds NUL characters: 10 letters and blanks, 2 NULs, 2
  // blanks and the NUL that ends the literal make 15. The mixed tail is dropped as a whole.
  MSGLOGTXT(std::string_view("nul padded\0\0  ", 15));
  MSGLOGTXT("");
  platform::unitClose(43);
  const std::vector<std::string> records = testsupport::readLines(log);
  // An empty line becomes a record with one blank, but the newline that ends a text starts no
  // further record, and an empty text writes none.
  EXPECT_EQ(records,
            (std::vector<std::string>{"first", " ", "third", " ", "after a leading newline", "nul padded"}));
}

TEST_F(MessagesTest, LogIsCheckedOnceAndNeverUsedWhenClosedThen) {
  const fs::path log = dir / "late.mlg";
  int nstars = 5, mstaru = 5;
  ALERTS(44, nstars, mstaru);
  // This first call finds unit 44 closed and settles the matter; opening the unit afterwards does
  // not bring the log back. The file exists because unitOpen creates it, and it must stay empty.
  MSGLOGTXT("not open yet");
  ASSERT_EQ(platform::unitOpen(44, {log.string(), platform::UnitStatus::Replace}), platform::IOS_OK);
  MSGLOGTXT("still nothing");
  platform::unitClose(44);
  EXPECT_EQ(fs::file_size(log), 0u);

  ALERTS(0, nstars, mstaru);
  MSGLOGTXT("no log unit");  // nothing, and no failure
}

}  // namespace
