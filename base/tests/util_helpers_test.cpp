// Tests of the small helpers of the utility module.
#include "base/util_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kestra {
namespace {

using namespace std::string_literals;

TEST(UtCat3, JoinsTrimmedPartsAndCutsAtTheResultWidth) {
  struct Case {
    std::string first, second, third;
    std::size_t width;
    std::string expected;
  };
  // Each part loses its trailing blanks and NULs before joining: "/tmp/", "a" and ".x" give 8
  // characters, so width 10 leaves two blanks of padding. The s suffix keeps the embedded NULs in
  // the literal.
  const Case cases[] = {
      {"C:\\dir\\", "model", ".dat", 255, "C:\\dir\\model.dat" + std::string(255 - 16, ' ')},
      {"C:\\dir\\", "model", ".dat", 8, "C:\\dir\\m"},
      {"/tmp/   ", "a\0\0 "s, ".x  ", 10, "/tmp/a.x  "},
      {"   ", "", "b", 3, "b  "},
      {"abc", "def", "ghi", 0, ""},
  };
  for (const Case& c : cases) {
    // The call takes its width from this string's size; the '#' filling exposes any position it
    // fails to overwrite.
    std::string result(c.width, '#');
    UTCAT3(c.first, c.second, c.third, result);
    EXPECT_EQ(result, c.expected) << c.first << c.second << c.third << " into " << c.width;
  }
}

TEST(UtLentr, CountsNeitherTrailingBlanksNorNuls) {
  struct Case {
    std::string text;
    int expected;
  };
  // Only the tail is dropped: in "a\0b " the inner NUL counts, giving 3.
  const Case cases[] = {
      {"abc  \0 \0"s, 3}, {"  a b  ", 5}, {"    ", 0}, {"\0\0"s, 0}, {"", 0}, {"x", 1}, {"a\0b "s, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(UTLENTR(c.text), c.expected) << c.text;
}

TEST(UtFnb, FirstCharacterThatIsNeitherBlankNorNul) {
  struct Case {
    std::string text;
    int expected;
  };
  // Positions count from 1, so the Z after NUL, blank, NUL is at 4; -1 means no such character.
  const Case cases[] = {
      {"     ", -1}, {"  A", 3}, {"", -1}, {"\0 \0Z"s, 4}, {"B  ", 1}, {"\0\0"s, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(UTFNB(c.text), c.expected) << c.text;
}

TEST(UtUpcase, ChangesOnlyTheLettersAToZ) {
  // The backquote and brace are the character codes just outside a to z, and the two bytes above
  // 127 must also stay unchanged.
  std::string text = "abz AZ 09_{}`~\xe4\xfc-m";
  UTUPCASE(text);
  EXPECT_EQ(text, "ABZ AZ 09_{}`~\xe4\xfc-M");
}

TEST(UtFldint, WritesRightJustifiedOrStars) {
  struct Case {
    std::string text;
    // Columns count from 1 and both ends are included.
    int first, last, value;
    std::string expected;
  };
  // The sign needs a column too: -42 fits 5..8, but -100 needs four and 5..7 has three. A field of
  // 99 columns is written, one of 100 is starred.
  const Case cases[] = {
      {"..........", 1, 3, 12345, "***......."},
      {"..........", 5, 8, 42, "....  42.."},
      {"..........", 5, 8, -42, ".... -42.."},
      {"..........", 5, 7, -100, "....***..."},
      {"..........", 1, 10, 0, "         0"},
      {"..........", 3, 3, 7, "..7......."},
      {"..........", 3, 3, -7, "..*......."},
      {"..........", 4, 3, 5, ".........."},   // empty range: nothing to write
      {"..........", 8, 12, 5, ".......***"},  // reaches past the end of the text
      {"..........", 0, 2, 5, "**........"},   // starts before column 1
      {"..........", -2147483647, 2147483647, 1, "**********"},
      {std::string(120, '.'), 1, 100, 1, std::string(100, '*') + std::string(20, '.')},
      {std::string(120, '.'), 1, 99, 1, std::string(98, ' ') + "1" + std::string(21, '.')},
      {"...........", 1, 11, -2147483647 - 1, "-2147483648"},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    UTFLDINT(text, c.first, c.last, c.value);
    EXPECT_EQ(text, c.expected) << c.value << " into " << c.first << ".." << c.last;
  }
}

TEST(TrivialHelpers, ZeroValueAndNothing) {
  int n = 17;
  UTZERO(n);
  EXPECT_EQ(n, 0);
  // This magnitude exceeds the range of float, so the value must stay double throughout.
  EXPECT_EQ(UTDVAL(-2.5e300), -2.5e300);
  UTNOOP();
}

}  // namespace
}  // namespace kestra
