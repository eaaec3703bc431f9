// Tests of the fixed-width text routines and the number writers of the text library.
#include "base/text/fixed_text.hpp"
#include "testsupport/files.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace kestra {
namespace {

std::string padded(std::string_view s, std::size_t width) {
  std::string out(s);
  out.resize(width, ' ');
  return out;
}

TEST(FixedText, LengthAndFirstNonBlank) {
  using namespace std::string_literals;
  struct Row {
    std::string text;
    int lnb;
    int fnb;
  };
  const Row rows[] = {
      {"", 0, 1},        {"   ", 0, 4},   {"ab  ", 2, 1},    {"  x", 3, 3},
      {"ab\0\0"s, 2, 1}, {"\0 x"s, 3, 3}, {" \0 \0"s, 0, 5},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(STRLNB(r.text), r.lnb) << '[' << r.text << ']';
    EXPECT_EQ(STRFNB(r.text), r.fnb) << '[' << r.text << ']';
  }
}

TEST(FixedText, Adjust) {
  struct Row {
    const char* text;
    const char* option;
    const char* expected;
  };
  const Row rows[] = {
      {"pressure LOAD", "Initial", "pressure LOAD"},  // has lower case: unchanged
      {"PRESSURE LOAD", "Initial", "Pressure Load"},
      {"X-RAY  DOSE", "initial", "X-ray  Dose"},  // a letter after "-" follows a non-blank
      {"ab     ", "Center", "  ab   "},
      {"ab     ", "CenterL", "   ab  "},
      {"ab    ", "CenterL", "  ab  "},  // even spare: "L" changes nothing
      {"a-b.c-d.", "X:-.", "abcd    "},
      {"banana", "x:a", "bnn   "},  // option letters in lower case
      {"a b c", "X: ", "abc  "},    // the option's blank is removed too
      {"  Mixed Case ", "Upper", "  MIXED CASE "},
      {"ABC def", "Lower", "abc def"},
      {"   abc  ", "Left", "abc     "},
      {" abc    ", "Right", "     abc"},
      {" abc    ", "right", "     abc"},
      {" a b c ", "+H", " a-b-c "},
      {" a-b-c- ", "-H", " a b c- "},  // the last non-blank "-" stays
      {"\tb\tc\t  ", "-T", " b c   "},
      {"abc", "L", "abc"},  // "L" alone is neither Left nor Lower
      {"abc", "Zero", "abc"},
      {"abc", "", "abc"},
      {"     ", "Center", "     "},
      {"", "Upper", ""},
  };
  for (const Row& r : rows) {
    std::string text = r.text;
    STRADJUST(text, r.option);
    EXPECT_EQ(text, r.expected) << '[' << r.text << "] with " << r.option;
  }
}

TEST(FixedText, KeywordIndex) {
  const std::vector<std::string> stats = {"MEAN", "MEDIAN"};
  const std::vector<std::string> plot = {"PLOT-PAGE-SIZE  ", "PLOT-ORIENTATION", "PLOT-COLOUR     "};
  const std::vector<std::string> nested = {"MEAN-VALUE", "MEAN"};
  const std::vector<std::string> blanks = {"AB CD-EF"};
  const std::vector<std::string> shortKey = {"AB", "XY"};
  struct Row {
    const std::vector<std::string>* list;
    const char* text;
    int expected;
  };
  const Row rows[] = {
      {&stats, "me", -2},
      {&stats, "mea", 1},
      {&stats, "MEAN", 1},
      {&stats, "mean   ", 1},
      {&stats, "x", 0},
      {&stats, "MEDIANS", 2},  // running on past the keyword is a partial match
      {&stats, "   ", 0},
      {&plot, "p-p-s", 1},
      {&plot, "P-Pa-Si", 1},
      {&plot, "p-o", 2},
      {&plot, "plot-c", 3},
      {&plot, "p", -3},
      {&plot, "p-x", 0},
      {&plot, "p-", 0},
      {&plot, "PLOT-PAGE-SIZE", 1},
      {&nested, "mean", 2},  // the exact match wins over an earlier partial one
      {&nested, "m-v", 1},
      {&blanks, "A-E", 0},  // the hyphen search stops at a blank of the keyword
      {&shortKey, "ABC", 1},
  };
  for (const Row& r : rows) EXPECT_EQ(STRKEYIDX(r.text, *r.list), r.expected) << r.text;

  // Keywords of equal width laid end to end.
  EXPECT_EQ(STRKEYIDX("me", "MEAN  MEDIAN", 2), -2);
  EXPECT_EQ(STRKEYIDX("med", "MEAN  MEDIAN", 2), 2);
  EXPECT_EQ(STRKEYIDX("med", "MEAN  MEDIAN", 0), 0);
}

TEST(FixedText, ListIndex) {
  const std::vector<std::string> list = {"Alpha ", "beta", "Beta    "};
  EXPECT_EQ(STRLSTIDX("Beta  ", list), 3);
  EXPECT_EQ(STRLSTIDX("beta", list), 2);
  EXPECT_EQ(STRLSTIDX("alpha", list), -1);
  EXPECT_EQ(STRLSTIDX("gamma", list), -1);
  EXPECT_EQ(STRLSTIDX("x", std::vector<std::string>{}), -1);
}

TEST(FixedText, Append) {
  using namespace std::string_literals;
  struct Row {
    std::string text;
    int n;
    const char* word;
    std::string expected;
  };
  const Row rows[] = {
      {padded("AB", 10), 1, "CD", "AB CD     "}, {padded("AB", 10), -3, "CD", "ABCD      "},
      {"ABCDEFGHI ", 1, "X", "ABCDEFGHI "},    // no room for the blank and one character
      {"ABCDEFGHI ", 0, "XYZ", "ABCDEFGHIX"},  // cut at the text's end
      {"AB\0\0\0\0"s, 1, "C", "AB C  "},       // NULs after the last character become blanks
      {padded("", 5), 2, "abc", "  abc"},
  };
  for (Row r : rows) {
    STRAPPTXT(r.text, r.n, r.word);
    EXPECT_EQ(r.text, r.expected);
  }

  std::string t = padded("N =", 10);
  STRAPPINT(t, 1, -42);
  EXPECT_EQ(t, "N = -42   ");
  t = padded("N =", 12);
  STRAPPINT(t, 0, INT_MIN);
  EXPECT_EQ(t, "N =-21474836");  // cut at the text's end

  t = padded("x =", 20);
  STRAPPDBL(t, 1, 123.456);
  EXPECT_EQ(t, padded("x = 123.456", 20));
  t = padded("x =", 20);
  STRAPPDBL(t, 1, -1.5e-5);
  EXPECT_EQ(t, padded("x = -1.5E-05", 20));
  t = padded("x =", 20);
  STRAPPDBL(t, 2, 1.0e150);
  EXPECT_EQ(t, padded("x =  1.0E+150", 20));
}

// ---- Reading numbers ---------------------------------------------------------------------

// Texts read by gfortran as one real field of their own width, from the generated table.
TEST(FixedText, ReadDoubleMatchesGfortran) {
  std::ifstream in(testsupport::dataFile("fortran_read_cases.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t close = line.find("]\t");
    ASSERT_NE(close, std::string::npos) << line;
    const std::string text = line.substr(1, close - 1);
    std::stringstream rest(line.substr(close + 2));
    int gfStatus = 0;
    std::string gfValue;
    rest >> gfStatus >> gfValue;
    const double expected = std::strtod(gfValue.c_str(), nullptr);
    int status = 99;
    const double v = STRRDDBL(text, status);
    SCOPED_TRACE("text [" + text + "]");
    if (gfStatus == 0) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(v, expected);
      EXPECT_EQ(std::signbit(v), std::signbit(expected));
    } else {
      EXPECT_EQ(status, STR_READ_ERROR);
      EXPECT_EQ(v, 0.0);
    }
    ++rows;
  }
  EXPECT_GT(rows, 30);
}

TEST(FixedText, ReadDoubleEdges) {
  struct Row {
    const char* text;
    double value;
    int status;
  };
  const Row rows[] = {
      {"12", 12.0, 0},  {"   ", 0.0, 0},    {"", 0.0, 0},
      {"abc", 0.0, -3}, {"+", 0.0, -3},     {".", 0.0, -3},
      {"Inf", 0.0, -3}, {"12   ", 12.0, 0}, {"1.5e", 0.0, STR_READ_ERROR},
  };
  for (const Row& r : rows) {
    int status = 99;
    EXPECT_EQ(STRRDDBL(r.text, status), r.value) << r.text;
    EXPECT_EQ(status, r.status) << r.text;
  }
  // A text longer than 99 characters is read whole.
  std::string longText(120, ' ');
  longText.replace(110, 4, "2.25");
  int status = 99;
  EXPECT_EQ(STRRDDBL(longText, status), 2.25);
  EXPECT_EQ(status, 0);
}

TEST(FixedText, ReadInteger) {
  struct Row {
    const char* text;
    int value;
    int status;
  };
  const Row rows[] = {
      {"42", 42, 0},
      {"2.5", 2, -2},
      {"-2.5", -2, -2},
      {"3E10", 2147483647, -1},
      {"-3e10", -2147483647, -1},
      {"2147483647", 2147483647, 0},
      {"-2147483648", -2147483647, -1},
      {"2147483647.5", 2147483647, -1},  // exceeds the largest integer
      {"1e400", 2147483647, -1},
      {"abc", 0, -3},
      {"1,5", 0, STR_READ_ERROR},
      {"  ", 0, 0},
      {"-0", 0, 0},
  };
  for (const Row& r : rows) {
    int status = 99;
    EXPECT_EQ(STRRDINT(r.text, status), r.value) << r.text;
    EXPECT_EQ(status, r.status) << r.text;
  }
}

// ---- Writing numbers ---------------------------------------------------------------------

struct Written {
  std::string text;
  int length;
};

Written writeDouble(double v, const char* adjustment, const char* option, int digits, int L, int W) {
  Written out{std::string(static_cast<std::size_t>(L), '#'), -1};
  int width = W;
  STRDBLTXT(v, adjustment, option, digits, out.text, width, out.length);
  EXPECT_EQ(width, W);
  return out;
}

Written writeReal(float v, const char* adjustment, const char* option, int digits, int L, int W) {
  Written out{std::string(static_cast<std::size_t>(L), '#'), -1};
  int width = W;
  STRREATXT(v, adjustment, option, digits, out.text, width, out.length);
  return out;
}

TEST(FixedText, PrettyDouble) {
  struct Row {
    double value;
    const char* expected;
  };
  // 30-character text, default digits, left-adjusted. The fields before tidying are gfortran's
  // 1PG30.11 (see fortran_format_cases.txt).
  const Row rows[] = {
      {123.456, "123.456"},
      {3.0, "3.0"},
      {0.0, "0.0"},
      {1.5e-5, "1.5E-05"},
      {2.5e20, "2.5E+20"},
      {-0.25, "-0.25"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.33333333333"},
      {2.0 / 3.0, "0.66666666667"},
      {-1234.5678, "-1234.5678"},
      {1.0e150, "1.0E+150"},  // three-digit exponents keep their letter (gfortran drops it)
      {-1.234e-200, "-1.234E-200"},
      {1.0e100, "1.0E+100"},
      {9.9e99, "9.9E+99"},
      {1.0e11, "1.0E+11"},              // 10^11 itself needs the exponent (G picks E)
      {99999999999.0, "99999999999."},  // eleven digits fill the field: no decimal remains
      {0.09999999999999, "0.1"},        // below 0.1, but G editing rounds it to 0.1 first
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
  };
  for (const Row& r : rows) {
    Written w = writeDouble(r.value, "Left", "Pretty", 0, 30, 30);
    EXPECT_EQ(w.text, padded(r.expected, 30)) << r.value;
    EXPECT_EQ(w.length, static_cast<int>(std::string(r.expected).size())) << r.value;
  }
}

TEST(FixedText, PrettyDigitCounts) {
  // Five significant digits.
  EXPECT_EQ(writeDouble(3.14159265, "Left", "Pretty", 5, 30, 30).text, padded("3.1416", 30));
  // Above 10^5 the exponent form has one digit before the point and five after it.
  EXPECT_EQ(writeDouble(123456.0, "Left", "Pretty", 5, 30, 30).text, padded("1.23456E+05", 30));
  // Thirty digits in a 30-character text: in the exponent case a negative value keeps 23 digits
  // after the point and a positive one 24, before trailing zeros go; the digits are the C
  // library's correctly rounded ones.
  const double v = 1.0 / 3.0 * 1e-50;
  for (int sign : {1, -1}) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.*E", sign > 0 ? 24 : 23, sign * v);
    std::string e = expected;
    std::size_t epos = e.find('E');
    std::string mantissa = e.substr(0, epos);
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    e = mantissa + e.substr(epos);
    Written w = writeDouble(sign * v, "Left", "P", 30, 30, 30);
    EXPECT_EQ(w.text, padded(e, 30)) << sign;
  }
}

TEST(FixedText, PrettyNarrowTexts) {
  // A 12-character text still takes 11 digits; the 0 before the point is left out.
  EXPECT_EQ(writeDouble(0.25, "Left", "Pretty", 0, 12, 12).text, padded(".25", 12));
  EXPECT_EQ(writeDouble(-0.5, "Left", "Pretty", 0, 12, 12).text, padded("-.5", 12));
  // A narrow text gets as many digits as fit beside the point, never stars
  // for a value that fits.
  EXPECT_EQ(writeDouble(3.0, "Left", "Pretty", 0, 10, 10).text, padded("3.0", 10));
  EXPECT_EQ(writeDouble(-2.75, "Left", "Pretty", 0, 8, 8).text, padded("-2.75", 8));
  EXPECT_EQ(writeDouble(1.0 / 3.0, "Left", "Pretty", 0, 8, 8).text, ".3333333");
  Written w = writeDouble(1234.5, "Left", "Pretty", 0, 6, 6);
  EXPECT_EQ(w.text, "1234.5");
  EXPECT_EQ(w.length, 6);
  // Too narrow for any exponent form: the write fails and W stars fill the text.
  w = writeDouble(1.0e20, "Left", "Pretty", 0, 5, 3);
  EXPECT_EQ(w.text, "***##");
  EXPECT_EQ(w.length, 3);
}

TEST(FixedText, ExplicitFormatsAndPlacement) {
  struct Row {
    double value;
    const char* adjustment;
    const char* option;
    int L;
    int W;
    const char* expected;
    int length;
  };
  const Row rows[] = {
      {3.14159, "Left", "(F10.3)", 12, 12, "3.142       ", 5},
      {3.14159, "Right", "(F10.3)", 12, 10, "     3.142  ", 10},
      {3.14159, "Center", "(F10.3)", 12, 10, "  3.142     ", 10},
      {3.14159, "C", "(F10.3)", 12, 9, "  3.142     ", 9},
      {12345.678, "Left", "(1PE12.4)", 12, 12, "1.2346E+04  ", 10},
      {1.0e150, "Left", "(E12.4)", 12, 12, "0.1000+151  ", 10},
      {1234.5, "Left", "(F5.2)", 8, 8, "*****   ", 5},  // stars are what was written
      {1.5, "Left", "(E10.0)", 8, 6, "******##", 6},    // refused format: W stars
      {1.5, "Left", "(F40.3)", 8, 4, "****####", 4},    // wider than the work text
      {1.5, "Left", "(Q10.3)", 8, 4, "****####", 4},
      {42.0, "Right", "(I5)", 6, 6, "    42", 6},
      {-123.456, "Center", "Pretty", 12, 12, "  -123.456  ", 12},
      {-123.456, "Right", "Pretty", 12, 12, "    -123.456", 12},
      {-123.456, "Right", "Pretty", 12, 5, "*****       ", 5},  // longer than W
      {2.0, "Right", "Pretty", 12, 20, "            ", 12},     // never beyond the text
  };
  for (const Row& r : rows) {
    Written w = writeDouble(r.value, r.adjustment, r.option, 0, r.L, r.W);
    EXPECT_EQ(w.text, r.expected) << r.option << ' ' << r.adjustment << ' ' << r.value;
    EXPECT_EQ(w.length, r.length) << r.option << ' ' << r.adjustment << ' ' << r.value;
  }
}

TEST(FixedText, PrettyReal) {
  struct Row {
    float value;
    int digits;
    const char* expected;
  };
  const Row rows[] = {
      {123.456f, 0, "123.456"},
      {0.1f, 0, "0.1"},
      {1.5e-5f, 0, "1.5E-05"},
      {1.0e20f, 0, "1.0E+20"},
      {3.4028235e38f, 0, "3.402823E+38"},
      {-2.0f / 3.0f, 0, "-0.666667"},
      {1234567.0f, 0, "1.234567E+06"},
      // 9.995 as REAL lies on the single-precision bound of G editing with 3 digits and is written
      // in the decade above, as gfortran writes a REAL (G10.3 gives "10.0" in the fixture table).
      {9.995f, 3, "10.0"},
      {0.0f, 0, "0.0"},
  };
  for (const Row& r : rows) {
    Written w = writeReal(r.value, "Left", "Pretty", r.digits, 30, 30);
    EXPECT_EQ(w.text, padded(r.expected, 30)) << r.value;
    EXPECT_EQ(w.length, static_cast<int>(std::string(r.expected).size())) << r.value;
  }
  // Explicit formats of a REAL.
  Written w = writeReal(0.1f, "Left", "(F12.9)", 0, 12, 12);
  EXPECT_EQ(w.text, padded("0.100000001", 12));
}

TEST(FixedText, IntegerText) {
  struct Row {
    int value;
    const char* adjustment;
    int L;
    int W;
    const char* expected;
    int length;
  };
  const Row rows[] = {
      {-42, "Z", 6, 6, "-00042", 6},
      {42, "Z", 6, 6, "000042", 6},
      {-42, "Z", 3, 3, "-42", 3},
      {12345, "Z", 3, 3, "***", 3},
      {42, "Center", 6, 6, "  42  ", 6},
      {42, "C", 6, 5, " 42   ", 5},
      {42, "Right", 6, 6, "    42", 6},
      {-7, "R", 4, 8, "    ", 4},
      {12345, "R", 6, 3, "***   ", 3},
      {42, "Left", 6, 6, "42    ", 2},
      {INT_MIN, "Left", 12, 12, "-2147483648 ", 11},
      {INT_MIN, "Left", 5, 5, "-2147", 5},
  };
  for (const Row& r : rows) {
    std::string text(static_cast<std::size_t>(r.L), '#');
    int length = -1;
    STRINTTXT(r.value, r.adjustment, text, r.W, length);
    EXPECT_EQ(text, r.expected) << r.value << ' ' << r.adjustment;
    EXPECT_EQ(length, r.length) << r.value << ' ' << r.adjustment;
  }
}

TEST(FixedText, Wildcards) {
  struct Row {
    const char* text;
    const char* pattern;
    bool expected;
  };
  const Row rows[] = {
      {"    ", "&", true},                            // an all-blank text is one blank
      {"abc", "a*", true},     {"ABC", "a*", false},  // case counts
      {"abc   ", "a&c", true}, {"abcd", "a&c", false}, {"abc", "abc   ", true}, {"", "*", true},
  };
  for (const Row& r : rows) EXPECT_EQ(STRWILD(r.text, r.pattern), r.expected) << r.text << " ~ " << r.pattern;
  int result = -1;
  STRWLDMAT("ABC", "a*", 0, result);
  EXPECT_EQ(result, 1);
  STRWLDMAT("ABC", "a*", 1, result);
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace kestra
