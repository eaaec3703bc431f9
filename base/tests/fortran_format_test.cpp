// Checks the Fortran edit descriptors against the fields gfortran writes, read from the table that
// tools/fortran-format-fixtures/generate.py produced with gfortran.
#include "base/text/fortran_format.hpp"
#include "testsupport/files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace kestra {
namespace {

struct Case {
  int line = 0;
  char kind = 'd';  // d REAL(8), r REAL(4), i INTEGER(8)
  std::string format;
  std::string literal;  // the value as gfortran read it
  bool error = false;   // gfortran refused the write
  std::string field;
};

std::vector<Case> loadCases() {
  std::vector<Case> cases;
  std::ifstream in(testsupport::dataFile("fortran_format_cases.txt"));
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cols;
    std::stringstream ss(line);
    std::string col;
    while (std::getline(ss, col, '\t')) cols.push_back(col);
    if (cols.size() != 4) {
      ADD_FAILURE() << "malformed fixture line " << number << ": " << line;
      continue;
    }
    Case c;
    c.line = number;
    c.kind = cols[0][0];
    c.format = cols[1];
    c.literal = cols[2];
    if (cols[3] == "error") {
      c.error = true;
    } else {
      c.field = cols[3].substr(1, cols[3].size() - 2);  // strip the brackets
    }
    cases.push_back(c);
  }
  return cases;
}

// The literal as gfortran's list-directed read gives it: the nearest value of the kind.
double doubleOf(const std::string& text) {
  if (text == "-0") return -0.0;
  return std::strtod(text.c_str(), nullptr);
}
float floatOf(const std::string& text) {
  if (text == "-0") return -0.0f;
  return std::strtof(text.c_str(), nullptr);
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = loadCases();
  return all;
}

TEST(FortranFormat, FixtureIsPresent) { ASSERT_GT(cases().size(), 1000u); }

TEST(FortranFormat, DoubleValuesMatchGfortran) {
  for (const Case& c : cases()) {
    if (c.kind != 'd') continue;
    std::string out = "junk";
    bool ok = fortranFormat(c.format, doubleOf(c.literal), out);
    SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.format + " of " + c.literal);
    if (c.error) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(out, "");
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(out, c.field);
    }
  }
}

TEST(FortranFormat, RealValuesMatchGfortran) {
  for (const Case& c : cases()) {
    if (c.kind != 'r') continue;
    std::string out;
    bool ok = fortranFormatReal(c.format, floatOf(c.literal), out);
    SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.format + " of " + c.literal);
    ASSERT_FALSE(c.error);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, c.field);
  }
}

// A REAL value converted to double is written with the same digits; only the choice between F and E
// in G editing (and the point of EN) is made in single precision, so only those may differ, and only
// at their bounds.
TEST(FortranFormat, RealValuesThroughDoubleDifferOnlyAtGAndENBounds) {
  int differing = 0;
  int compared = 0;
  for (const Case& c : cases()) {
    if (c.kind != 'r') continue;
    ++compared;
    std::string out;
    ASSERT_TRUE(fortranFormat(c.format, static_cast<double>(floatOf(c.literal)), out));
    if (out != c.field) {
      ++differing;
      bool gOrEn = c.format.find('G') != std::string::npos || c.format.find("EN") != std::string::npos;
      EXPECT_TRUE(gOrEn) << c.format << " of " << c.literal;
    }
  }
  EXPECT_LT(differing * 20, compared);
  // The bound that shows it: 9.995 as REAL equals the single-precision bound 10 x 0.9995 of G10.3,
  // which counts as the decade above; in double the same number lies below the double bound.
  EXPECT_EQ(fortranGReal(9.995f, 10, 3), "  10.0    ");
  EXPECT_EQ(fortranG(static_cast<double>(9.995f), 10, 3), "  9.99    ");
}

// Parse "(Iw)" or "(Iw.m)" (any case, no blanks) for the direct integer routine.
bool parseI(const std::string& format, int& w, int& m) {
  if (format.size() < 4 || (format[1] != 'I' && format[1] != 'i')) return false;
  std::string body = format.substr(2, format.size() - 3);
  std::size_t dot = body.find('.');
  w = std::stoi(body.substr(0, dot));
  m = dot == std::string::npos ? -1 : std::stoi(body.substr(dot + 1));
  return true;
}

TEST(FortranFormat, IntegersMatchGfortran) {
  for (const Case& c : cases()) {
    if (c.kind != 'i') continue;
    SCOPED_TRACE("line " + std::to_string(c.line) + ": " + c.format + " of " + c.literal);
    ASSERT_FALSE(c.error);
    int w = 0, m = 0;
    ASSERT_TRUE(parseI(c.format, w, m));
    long long v = std::strtoll(c.literal.c_str(), nullptr, 10);
    EXPECT_EQ(fortranI(v, w, m), c.field);
    // Through a format, a whole double is written as the integer it holds.
    if (v >= -(1LL << 53) && v <= (1LL << 53)) {
      std::string out;
      EXPECT_TRUE(fortranFormat(c.format, static_cast<double>(v), out));
      EXPECT_EQ(out, c.field);
    }
  }
}

// The direct routines give the same fields as the formats that name them.
TEST(FortranFormat, DirectRoutinesAgreeWithFormats) {
  struct Row {
    std::string format;
    std::string direct;
  };
  const double v = -1234.5678e-3;
  const Row rows[] = {
      {"(F10.3)", fortranF(v, 10, 3)},      {"(2PF12.4)", fortranF(v, 12, 4, 2)},
      {"(E12.4)", fortranE(v, 12, 4)},      {"(1PE12.4E3)", fortranE(v, 12, 4, 3, 1)},
      {"(G14.6)", fortranG(v, 14, 6)},      {"(1PG12.4E3)", fortranG(v, 12, 4, 3, 1)},
      {"(1PD14.6)", fortranD(v, 14, 6, 1)}, {"(ES14.6)", fortranES(v, 14, 6)},
      {"(EN14.6)", fortranEN(v, 14, 6)},
  };
  for (const Row& r : rows) {
    std::string out;
    ASSERT_TRUE(fortranFormat(r.format, v, out)) << r.format;
    EXPECT_EQ(out, r.direct) << r.format;
  }
}

TEST(FortranFormat, FormatsThatAreNotUnderstood) {
  const char* bad[] = {
      "F10.3",       // no parentheses
      "(F10)",       // no d
      "(E12)",       // no d
      "(G0.3)",      // G0 is not supported
      "(A10)",       // not numeric
      "(F10.3,I5)",  // two data descriptors
      "(F10.3",      // unclosed
      "()",          // empty
      "(1PI5)",      // scale factor on I
      "(F10.3X)",    // trailing junk
      "(F1001.3)",   // wider than the formatter takes
      "(E12.4E0)",   // zero exponent digits
      "(0F10.3)",    // zero repeat count
  };
  for (const char* f : bad) {
    std::string out = "junk";
    EXPECT_FALSE(fortranFormat(f, 1.5, out)) << f;
    EXPECT_EQ(out, "") << f;
  }
}

TEST(FortranFormat, IntegerDescriptorTakesOnlyWholeValues) {
  std::string out;
  EXPECT_FALSE(fortranFormat("(I5)", 2.5, out));
  EXPECT_FALSE(fortranFormat("(I5)", std::numeric_limits<double>::infinity(), out));
  EXPECT_FALSE(fortranFormat("(I25)", 1e19, out));
  EXPECT_TRUE(fortranFormat("(2I5)", -3.0, out));  // a repeat count writes the one value
  EXPECT_EQ(out, "   -3");
}

TEST(FortranFormat, InvalidDescriptorsGiveEmptyText) {
  EXPECT_EQ(fortranE(1.5, 10, 0), "");        // E10.0 without a scale factor
  EXPECT_EQ(fortranE(1.5, 12, 4, 0, 6), "");  // 6P out of range for d = 4
  EXPECT_EQ(fortranF(1.5, -1, 2), "");
  EXPECT_EQ(fortranF(1.5, 10, kFortranMaxWidth + 1), "");
  EXPECT_EQ(fortranG(1.5, 0, 3), "");
  EXPECT_EQ(fortranI(5, -2), "");
}

// The exponent form for numbers too wide for their field: read back with
// strtod, the value within half a unit of the last decimal shown, the width
// kept and the letter E always there.
TEST(FortranFormat, ExponentThatFitsKeepsItsLetterAndTheWidth) {
  const struct {
    double value;
    int w;
    int d;
    std::string text;
  } cases[] = {
      {1.0e308, 13, 6, "1.000000E+308"},
      {-1.0e308, 13, 6, "-1.00000E+308"},
      {1.0e308, 16, 6, "   1.000000E+308"},
      {-1.234e-200, 12, 4, "-1.2340E-200"},
      {2.5e20, 12, 4, "  2.5000E+20"},
      {1.0e308, 6, 6, "******"},
      {-1.0e5, 7, 3, "*******"},  // no room for one decimal beside the sign and the exponent
  };
  for (const auto& c : cases) {
    const std::string text = exponentThatFits(c.value, c.w, c.d);
    EXPECT_EQ(text, c.text) << c.value << " in " << c.w;
    EXPECT_EQ(text.size(), static_cast<std::size_t>(c.w));
    if (text.find('*') != std::string::npos) continue;
    const std::size_t point = text.find('.');
    const std::size_t e = text.find('E');
    ASSERT_NE(e, std::string::npos) << text;
    const double unit = std::pow(10.0, -static_cast<double>(e - point - 1));
    EXPECT_LE(std::fabs(std::strtod(text.c_str(), nullptr) - c.value), 0.5 * unit * std::fabs(c.value))
        << text;
  }
  EXPECT_EQ(exponentThatFits(std::numeric_limits<double>::infinity(), 10, 3),
            fortranE(HUGE_VAL, 10, 3, 0, 1));
}

TEST(FortranFormat, LetterlessExponentsAreRecognised) {
  EXPECT_TRUE(hasLetterlessExponent("0.100000+309"));
  EXPECT_TRUE(hasLetterlessExponent(" -1.0000-100"));
  EXPECT_FALSE(hasLetterlessExponent("1.000000E+308"));
  EXPECT_FALSE(hasLetterlessExponent("  -12.50"));
  EXPECT_FALSE(hasLetterlessExponent("************"));
}

}  // namespace
}  // namespace kestra
