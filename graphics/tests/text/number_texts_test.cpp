// Number texts: the worked examples, and a table of cases against Python's
// printf formatting and numpy.base_repr (number_texts_oracle.py).
#include "graphics/text/number_texts.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kestra {
namespace {

struct RealCase {
  double value;
  char style;
  int ndec;
  int length;
  const char* text;
};
struct IntCase {
  int value;
  int base;
  int length;
  const char* text;
};
#include "graphics/tests/text/number_texts_cases.inc"

std::string real(float x, char style, int ndec, int length, int& first) {
  std::string text(static_cast<std::size_t>(length), '#');
  first = RFMTXT(x, style, ndec, text);
  return text;
}

std::string integer(int n, int base, int length, int& first) {
  std::string text(static_cast<std::size_t>(length), '#');
  first = IFMTXT(n, base, text);
  return text;
}

// The first written character: the first non-blank, -1 for stars.
int firstOf(const std::string& s) {
  if (s.find_first_not_of('*') == std::string::npos) return -1;
  return static_cast<int>(s.find_first_not_of(' '));
}

TEST(NumberTexts, WorkedExamples) {
  struct Case {
    float x;
    char style;
    int ndec;
    int length;
    const char* text;
    int first;
  };
  const Case cases[] = {
      {3.14159f, 'F', 2, 8, "    3.14", 4},    {-0.05f, 'F', 3, 6, "-0.050", 0},
      {12345.0f, 'E', 2, 10, "  1.23E+04", 2}, {12345.0f, 'E', 2, 7, "*******", -1},
      {-12345.0f, 'E', 2, 8, "-.12E+05", 0},   {9.996f, 'F', 2, 6, " 10.00", 1},
      {1e-31f, 'F', 2, 6, "  0.00", 2},        {12345.0f, 'e', 2, 9, " 1.23e+04", 1},
      {0.0f, 'E', 1, 8, " 0.0E+00", 1},        {-0.05f, 'F', 3, 5, "-.050", 0},
  };
  for (const auto& c : cases) {
    int first = 0;
    EXPECT_EQ(real(c.x, c.style, c.ndec, c.length, first), c.text) << c.x;
    EXPECT_EQ(first, c.first) << c.x;
  }
  const struct {
    int n, base, length;
    const char* text;
    int first;
  } ints[] = {{255, 16, 4, "  FF", 2},
              {-5, 2, 4, "-101", 0},
              {-5, 2, 3, "***", -1},
              {0, 10, 3, "  0", 2},
              {7, 2, 2, "**", -1}};
  for (const auto& c : ints) {
    int first = 0;
    EXPECT_EQ(integer(c.n, c.base, c.length, first), c.text) << c.n;
    EXPECT_EQ(first, c.first) << c.n;
  }
  int first = 0;
  EXPECT_EQ(integer(5, 17, 4, first), "####");
  EXPECT_EQ(first, -2);
  EXPECT_EQ(integer(5, 1, 4, first), "####");
  EXPECT_EQ(first, -2);
}

TEST(NumberTexts, InfinitiesAndNaNsFillTheFieldWithStars) {
  for (const float x : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
    for (const char style : {'F', 'E'}) {
      int first = 0;
      EXPECT_EQ(real(x, style, 2, 10, first), "**********");
      EXPECT_EQ(first, -1);
    }
  }
}

TEST(NumberTexts, RealsAgreeWithPrintf) {
  for (const auto& c : kRealCases) {
    int first = 0;
    const std::string text = real(static_cast<float>(c.value), c.style, c.ndec, c.length, first);
    EXPECT_EQ(text, c.text) << c.value << " " << c.style << c.ndec << " L" << c.length;
    EXPECT_EQ(first, firstOf(c.text)) << c.value;
  }
}

TEST(NumberTexts, IntegersAgreeWithBaseRepr) {
  for (const auto& c : kIntCases) {
    int first = 0;
    EXPECT_EQ(integer(c.value, c.base, c.length, first), c.text) << c.value << " base " << c.base;
    EXPECT_EQ(first, firstOf(c.text)) << c.value;
  }
}

}  // namespace
}  // namespace kestra
