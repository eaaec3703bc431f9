// Tests of the dates and times of the utility module.
#include "base/text/dates.hpp"
#include "testsupport/files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace kestra {
namespace {

TEST(UtDatcnv, ConvertsBetweenNumericAndMonthNameForms) {
  // The size of "to" is an input: the conversion takes place only if the result fits. Eight digits
  // need 11 characters and six digits need 9; in the other direction, 8 and 6 are enough.
  struct Case {
    std::string from;
    std::string to;  // the "to" text before the call; its size is the room
    std::string expected;
  };
  // The century follows the form given: six digits become a two-digit year and the reverse. The
  // misspelt OVD lies one letter into NOV in the run of month names and still counts as month 11.
  // An unknown name gives month 00, which is refused when converted back. The case with zero bytes
  // passes its length of 10 so that they stay in the string.
  const Case cases[] = {
      {"20101108", "...........", "08-NOV-2010"},
      {"20101108", "..............", "08-NOV-2010..."},  // only the result's characters are written
      {"08-NOV-2010", "........", "20101108"},
      {"08-NOV-2010", "..........", "20101108.."},
      {" 8-NOV-2010", "........", "20101108"},
      {"101108", ".........", "08-NOV-10"},
      {"08-NOV-10", "......", "101108"},
      {"01-JAN-2000", "........", "20000101"},
      {"31-DEC-1999", "........", "19991231"},
      {"19991231", "...........", "31-DEC-1999"},
      {"20101108  rest", "...........", "08-NOV-2010"},  // only the first word counts
      {"08-nov-2010", "........", "20100008"},           // month names are upper case only
      {"08-OVD-2010", "........", "20101108"},           // a name found across two months
      {std::string("20101108\0\0", 10), "...........", "08-NOV-2010"},
      // Refusals leave the "to" text as it was.
      {"20101108", "..........", ".........."},
      {"101108", "........", "........"},
      {"08-NOV-2010", ".......", "......."},
      {"08-NOV-10", ".....", "....."},
      {"2010110", "............", "............"},
      {"2010-11-08", "............", "............"},
      {"", "............", "............"},
      {"20101308", "...........", "..........."},
      {"20100008", "...........", "..........."},
  };
  for (const Case& c : cases) {
    // The call writes into its second argument, so it works on a copy and the message below can
    // still report the original room.
    std::string to = c.to;
    UTDATCNV(c.from, to);
    EXPECT_EQ(to, c.expected) << "'" << c.from << "' into " << c.to.size();
  }
}

// The meaning of result depends on the operation: a day number for JULIAN, a difference in days
// for DIF, the kind of date for FORMAT, and 0 or -1 for LONG and SHORT. date2 is an input for DIF
// and an output for LONG and SHORT, so its text afterwards is checked in each case.
struct DatopCase {
  std::string operation;
  std::string date1;
  std::string date2;
  int result;
  std::string date2After;
};

TEST(UtDatop, Operations) {
  // DIF is the first date minus the second, so 8 November against 1 November gives 7, and the leap
  // day makes 1 March 2000 two days after 28 February. FORMAT gives 1 for digits and 2 for a month
  // name. Unlike UTDATCNV, lower case months are accepted and spare room is blanked. When the room
  // is too short, LONG leaves blanks but SHORT leaves the digits that fit.
  const DatopCase cases[] = {
      {"JULIAN", "01-JAN-2000", "", 2451545, ""},
      {"JULIAN", "20000101", "", 2451545, ""},
      {"julian", "01-jan-2000", "", 2451545, ""},
      {"DIF", "20101108", "01-NOV-2010", 7, "01-NOV-2010"},
      {"DIF", "01-NOV-2010", "20101108", -7, "20101108"},
      {"dif", "01-mar-2000", "28-feb-2000", 2, "28-feb-2000"},
      {"DIF", "20101108", "2010110", -1, "2010110"},
      {"FORMAT", "08-nov-2010", "keep", 2, "keep"},
      {"FORMAT", "20101108", "keep", 1, "keep"},
      {"FORMAT", "2010-11-08", "keep", -1, "keep"},
      {"FORMAT", "20101108 and more", "", 1, ""},
      {"FORMAT", " 8-NOV-2010", "", 2, ""},
      {"FORMAT", "", "", -1, ""},
      {"FORMAT", "2010110X", "", -1, ""},
      {"LONG", "20101108", "...........", 0, "08-NOV-2010"},
      {"LONG", "20101108", "..............", 0, "08-NOV-2010   "},
      {"LONG", " 8-nov-2010", "...........", 0, "08-NOV-2010"},
      {"LONG", "20101108", "..........", -1, "          "},
      {"SHORT", "08-NOV-2010", "........", 0, "20101108"},
      {"SHORT", "08-NOV-2010", "..........", 0, "20101108  "},
      {"SHORT", "20101108", "......", -1, "201011"},
      {"short", "08-Nov-2010", "........", 0, "20101108"},
      {"LATER", "20101108", "keep", -1, "keep"},
      {"", "20101108", "keep", -1, "keep"},
  };
  for (const DatopCase& c : cases) {
    std::string date2 = c.date2;
    int result = 12345;
    UTDATOP(c.operation, c.date1, date2, result);
    EXPECT_EQ(result, c.result) << c.operation << " '" << c.date1 << "' '" << c.date2 << "'";
    EXPECT_EQ(date2, c.date2After) << c.operation << " '" << c.date1 << "' '" << c.date2 << "'";
  }
}

TEST(UtDatop, DayOrMonthOutOfRangeFailsEveryOperation) {
  for (std::string op : {"FORMAT", "LONG", "SHORT", "DIF", "JULIAN"}) {
    for (std::string bad :
         {"32-NOV-2010", "20101132", "20101308", "00-NOV-2010", "20100008", "08-NOO-2010"}) {
      // DIF needs a valid second date, so that only the bad first date can cause the failure. The
      // others get eleven characters, enough room for either form.
      std::string date2 = op == "DIF" ? "20101108" : "...........";
      const std::string before = date2;
      int result = 12345;
      UTDATOP(op, bad, date2, result);
      EXPECT_EQ(result, -1) << op << " " << bad;
      // A bad date leaves date2 untouched, whereas too little room in LONG overwrites it with
      // blanks.
      EXPECT_EQ(date2, before) << op << " " << bad;
      if (op == "DIF") {
        std::string second = bad;
        UTDATOP(op, "20101108", second, result);
        EXPECT_EQ(result, -1) << op << " second " << bad;
      }
    }
  }
}

// Day numbers and differences against Python's calendar (dates_jdn_fixture.py).
TEST(UtDatop, DayNumbersMatchTheReferenceCalendar) {
  std::ifstream in(testsupport::dataFile("dates_jdn.txt"));
  ASSERT_TRUE(in) << "fixture missing: run base/tests/dates_jdn_fixture.py";
  std::string numeric, named, previous;
  int jdn = 0, previousJdn = 0, lines = 0;
  // Each fixture line holds one day as digits, the same day with a month name, and its day number.
  // Both forms must give that number.
  for (std::string line; std::getline(in, line); ++lines) {
    std::istringstream fields(line);
    ASSERT_TRUE(fields >> numeric >> named >> jdn) << line;
    std::string unused;
    int result = 0;
    UTDATOP("JULIAN", numeric, unused, result);
    EXPECT_EQ(result, jdn) << numeric;
    UTDATOP("JULIAN", named, unused, result);
    EXPECT_EQ(result, jdn) << named;
    // The first line has no predecessor to compare with. Later ones subtract the digits form of
    // the previous line from the month name form of this one, so DIF is also tested with mixed
    // forms.
    if (!previous.empty()) {
      UTDATOP("DIF", named, previous, result);
      EXPECT_EQ(result, jdn - previousJdn) << named << " - " << previous;
    }
    previous = numeric;
    previousJdn = jdn;
  }
  // An empty or shortened fixture would pass the loop with few checks or none; this makes it fail.
  EXPECT_GT(lines, 5000);
}

TEST(Today, DateTextsAgree) {
  std::string before(8, '#'), after(8, '#'), longDate(13, '#');
  // The date is taken before and after UTDATE. If midnight falls between the calls the two differ
  // and the round is repeated, so longDate is known to belong to the same day.
  do {
    UTDATE8(before);
    UTDATE(longDate);
    UTDATE8(after);
  } while (before != after);  // the day turned between the calls
  EXPECT_TRUE(std::regex_match(before, std::regex(R"(\d{8})"))) << before;
  std::string converted(11, ' ');
  UTDATCNV(before, converted);
  // The date takes 11 of the 13 characters, which leaves two blanks.
  EXPECT_EQ(longDate, converted + "  ");

  std::string wide(10, '#');
  UTDATE8(wide);
  EXPECT_TRUE(std::regex_match(wide, std::regex(R"(\d{8}  )"))) << wide;
  // Too little room is treated differently by the two calls: UTDATE8 keeps the first six digits,
  // while UTDATE gives only blanks.
  std::string narrow(6, '#');
  UTDATE8(narrow);
  EXPECT_TRUE(std::regex_match(narrow, std::regex(R"(\d{6})"))) << narrow;
  std::string shortText(10, '#');
  UTDATE(shortText);
  EXPECT_EQ(shortText, std::string(10, ' '));
}

TEST(Today, TimeOfDay) {
  std::string text(12, '#');
  UTTIME(text);
  std::smatch m;
  // Asserted, because the groups in m are read below and exist only after a match. The time fills
  // 8 of the 12 characters and four blanks follow.
  ASSERT_TRUE(std::regex_match(text, m, std::regex(R"((\d\d):(\d\d):(\d\d)    )"))) << text;
  EXPECT_LT(std::stoi(m[1]), 24);
  EXPECT_LT(std::stoi(m[2]), 60);
  // 60 is allowed because a leap second can be reported as second 60.
  EXPECT_LE(std::stoi(m[3]), 60);
  std::string narrow(5, '#');
  UTTIME(narrow);
  EXPECT_TRUE(std::regex_match(narrow, std::regex(R"(\d\d:\d\d)"))) << narrow;
}

TEST(Counters, DifferencesAreNotNegative) {
  int cpu = 0;
  UTCPUTIM(cpu);
  EXPECT_GE(cpu, 0);
  // The volatile variable keeps the compiler from removing the loop, so processor time really
  // passes between the two readings.
  volatile double sink = 0;
  for (int i = 0; i < 2000000; ++i) sink = sink + i * 0.5;
  // The argument goes both ways: it brings in the earlier reading and takes back the time since
  // then, so the reading is copied first.
  int since = cpu;
  UTCPUTIM(since);
  EXPECT_GE(since, 0);

  // Wall time counts in hundredths of a second but moves in whole seconds: three seconds are 300.
  // A difference of two such readings is again a multiple of 100, and it may be 0 when both fall
  // in the same second.
  int wall = 0;
  UTWALLTIM(wall);
  EXPECT_GE(wall, 0);
  EXPECT_EQ(wall % 100, 0);  // whole seconds
  int wallSince = wall;
  UTWALLTIM(wallSince);
  EXPECT_GE(wallSince, 0);
  EXPECT_EQ(wallSince % 100, 0);
}

}  // namespace
}  // namespace kestra
