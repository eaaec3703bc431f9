// Tests of the string kit: texts, quoting, arrays, matching, natural order,
// lists and number conversions. Wildcard matching is checked against a table
// written by Python's fnmatch (tools/gen_wildmatch_cases.py), number reading
// against the C library's strtod.
#include "base/text/string_kit.hpp"
#include "testsupport/files.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

namespace kestra {
namespace {

using Opt = std::optional<std::string>;
// The expected value for a missing text, which is different from an empty one.
const Opt none = std::nullopt;

// ---- Missing texts and the text argument --------------------------------

TEST(SkTextTest, NullPointerIsMissingAndZeroEndsText) {
  const char* missing = nullptr;
  EXPECT_FALSE(SkText(missing).has_value());
  EXPECT_FALSE(SkText(none).has_value());
  EXPECT_TRUE(SkText("").has_value());
  // The length 5 is given because a string built from the bare literal would already end at the
  // zero.
  const std::string withZero("ab\0cd", 5);
  EXPECT_EQ(SkLen(withZero), 2);
  EXPECT_EQ(SkDup(withZero), Opt("ab"));
  // A missing text has length 0 like an empty one, so only has_value tells them apart.
  EXPECT_EQ(SkLen(missing), 0);
}

// A text ends at its first zero wherever it stands, for texts of every
// length a name or a line may have, made from each kind of argument.
TEST(SkTextTest, FirstZeroEndsTextAtEveryPosition) {
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string text;
    // Bytes next to zero and with the high bit set, which a word-wide test
    // could take for a zero.
    const char bytes[] = {'a', '\x80', '\x01', '\xff', 'Z', '\x7f'};
    // The six bytes repeat, so each kind comes to stand at many offsets.
    for (std::size_t i = 0; i < length; ++i) text += bytes[i % sizeof bytes];
    EXPECT_EQ(SkText(text).size(), length);
    EXPECT_EQ(SkText(std::string_view(text)).size(), length);
    for (std::size_t zero = 0; zero < length; ++zero) {
      std::string cut = text;
      cut[zero] = '\0';
      // A second zero goes at the end, so a search that finds some zero but not the first is
      // caught. With length 10 and zero 3 they stand at 3 and 9, and the size must be 3.
      if (zero + 1 < length) cut[length - 1] = '\0';
      // The optional is the third kind of argument and must end at the same place as the string
      // and the view.
      const Opt held = cut;
      EXPECT_EQ(SkText(cut).size(), zero) << length;
      EXPECT_EQ(SkText(std::string_view(cut)).size(), zero) << length;
      EXPECT_EQ(SkText(held).size(), zero) << length;
      EXPECT_EQ(SkText(cut).view(), text.substr(0, zero)) << length;
    }
  }
}

// ---- Basic texts ---------------------------------------------------------

TEST(SkBasicTest, CopiesAndPieces) {
  EXPECT_EQ(SkDup("abc"), Opt("abc"));
  EXPECT_EQ(SkDup(""), Opt(""));
  EXPECT_EQ(SkDup(nullptr), none);
  struct Case {
    const char* text;
    int n;
    Opt expected;
  };
  // A count beyond the end takes the whole text and a negative one counts as 0. A missing text
  // stays missing and does not become "".
  const Case cases[] = {
      {"abcdef", 3, "abc"}, {"ab", 5, "ab"}, {"ab", 0, ""}, {"ab", -4, ""}, {nullptr, 3, none},
  };
  for (const Case& c : cases) EXPECT_EQ(SkDupN(c.text, c.n), c.expected) << (c.text ? c.text : "(none)");
}

TEST(SkBasicTest, BlankAndEmpty) {
  struct Case {
    const char* text;
    int blank;
    int empty;
  };
  // Missing counts as empty but not as blank, "" is both, and a text of white space is blank but
  // not empty.
  const Case cases[] = {
      {nullptr, 0, 1}, {"", 1, 1}, {" \t\n\r\v\f", 1, 0}, {" a ", 0, 0}, {"x", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SkIsBlank(c.text), c.blank) << (c.text ? c.text : "(none)");
    EXPECT_EQ(SkIsEmpty(c.text), c.empty) << (c.text ? c.text : "(none)");
  }
}

TEST(SkBasicTest, ConcatAndAppend) {
  EXPECT_EQ(SkConcat("ab", "cd"), Opt("abcd"));
  // One missing side is passed over; only two missing sides give a missing result.
  EXPECT_EQ(SkConcat(nullptr, "cd"), Opt("cd"));
  EXPECT_EQ(SkConcat("ab", nullptr), Opt("ab"));
  EXPECT_EQ(SkConcat(nullptr, nullptr), none);

  Opt v = "ab";
  SkAppend(v, "cd");
  EXPECT_EQ(v, Opt("abcd"));
  SkAppend(v, nullptr);
  EXPECT_EQ(v, Opt("abcd"));
  // Argument and target are the same object here. The old four characters must be added once, not
  // read again while the text grows.
  SkAppend(v, v);  // the appended text is the variable's own
  EXPECT_EQ(v, Opt("abcdabcd"));
  Opt empty;
  // This differs from SkConcat, where a missing first text yields the second.
  SkAppend(empty, "x");  // nothing when the variable holds no text
  EXPECT_EQ(empty, none);
  Opt blank = "";
  SkAppend(blank, "x");
  EXPECT_EQ(blank, Opt("x"));

  SkReplace(v, Opt("new"));
  EXPECT_EQ(v, Opt("new"));
  SkFree(v);
  EXPECT_EQ(v, none);
}

TEST(SkBasicTest, TrimAndCase) {
  EXPECT_EQ(SkTrimDup("  a b \t\n"), Opt("a b"));
  EXPECT_EQ(SkTrimDup("x"), Opt("x"));
  // When nothing is left after trimming, the result is missing and not an empty text, so callers
  // must be ready for that even if they pass a real text.
  EXPECT_EQ(SkTrimDup(" \t "), none);
  EXPECT_EQ(SkTrimDup(""), none);
  EXPECT_EQ(SkTrimDup(nullptr), none);

  struct Case {
    char letter;
    const char* expected;
  };
  // L and U work in either case themselves, and any other letter leaves the text as it is.
  const Case cases[] = {{'L', "mixed-1 case"}, {'l', "mixed-1 case"}, {'U', "MIXED-1 CASE"},
                        {'u', "MIXED-1 CASE"}, {'x', "MiXed-1 Case"}, {'\0', "MiXed-1 Case"}};
  for (const Case& c : cases) {
    Opt v = "MiXed-1 Case";
    SkSetCase(v, c.letter);
    EXPECT_EQ(v, Opt(c.expected)) << c.letter;
  }
  Opt missing;
  SkSetCase(missing, 'U');
  EXPECT_EQ(missing, none);

  EXPECT_EQ(SkUpperDup("abc-Z9"), Opt("ABC-Z9"));
  EXPECT_EQ(SkLowerDup("ABC-z9"), Opt("abc-z9"));
  EXPECT_EQ(SkUpperDup(nullptr), none);
  // Bytes outside ASCII keep their value whatever the locale.
  EXPECT_EQ(SkUpperDup("\xe9t\xe9"), Opt("\xe9T\xe9"));
}

// ---- Quoting -------------------------------------------------------------

TEST(SkQuoteTest, QuotedToken) {
  // The position goes in as the place of the opening quote and comes out just behind the closing
  // one. When no token is read, it keeps its value.
  struct Case {
    const char* text;
    char q;
    int start;
    Opt token;
    int end;
  };
  // In the first case the opening quote is at 0, the doubled quote at 3 and 4 gives one quote
  // character, and the closing one at 6 leaves the position at 7. In "'ends with doubled''" the
  // last two quotes are such a pair, so the token has no end.
  const Case cases[] = {
      {"'ab''c' rest", '\'', 0, "ab'c", 7},
      {"x 'a' y", '\'', 2, "a", 5},
      {"''", '\'', 0, " ", 2},  // an empty token is one blank
      {"''''", '\'', 0, "'", 4},
      {"\"a b\"", '"', 0, "a b", 5},
      {"'unclosed", '\'', 0, none, 0},  // position unchanged
      {"'ends with doubled''", '\'', 0, none, 0},
      {"abc", '\'', 0, none, 0},  // no quote at the position
      {"'a'", '\'', 3, none, 3},  // at the end
      {"'a'", '\'', 99, none, 99},
      {"'a'", '\'', -1, none, -1},
      {"'a'", '\0', 0, none, 0},
      {nullptr, '\'', 0, none, 0},
  };
  for (const Case& c : cases) {
    int p = c.start;
    EXPECT_EQ(SkQuotedToken(c.text, c.q, p), c.token) << (c.text ? c.text : "(none)");
    EXPECT_EQ(p, c.end) << (c.text ? c.text : "(none)");
  }
}

TEST(SkQuoteTest, Quote) {
  struct Case {
    const char* text;
    char q;
    Opt expected;
  };
  // Quotes inside are doubled: "abc'" becomes 'abc''' with the pair before the closing quote. A
  // text already enclosed in the quote character is returned unchanged, and an empty one becomes a
  // quoted blank, which matches how an empty token reads.
  const Case cases[] = {
      {"it's", '\'', "'it''s'"}, {"", '"', "\" \""},          {"'already'", '\'', "'already'"},
      {"''", '\'', "''"},        {"'", '\'', "''''"},  // a lone quote is quoted, so it reads back
      {"abc'", '\'', "'abc'''"}, {"plain", '"', "\"plain\""}, {nullptr, '\'', none},
      {"abc", '\0', none},
  };
  for (const Case& c : cases) EXPECT_EQ(SkQuote(c.text, c.q), c.expected) << (c.text ? c.text : "(none)");
}

TEST(SkQuoteTest, QuoteIfBlank) {
  EXPECT_EQ(SkQuoteIfBlank("abc", '"'), Opt("abc"));
  // A quote character alone gives no reason to quote. Only once a blank does so are the inner
  // quotes doubled, as in the case after next.
  EXPECT_EQ(SkQuoteIfBlank("a\"bc", '"'), Opt("a\"bc"));
  EXPECT_EQ(SkQuoteIfBlank("a b", '"'), Opt("\"a b\""));
  EXPECT_EQ(SkQuoteIfBlank("a \"b\"", '"'), Opt("\"a \"\"b\"\"\""));
  EXPECT_EQ(SkQuoteIfBlank("", '"'), Opt("\" \""));
  EXPECT_EQ(SkQuoteIfBlank(nullptr, '"'), none);
}

TEST(SkQuoteTest, QuoteReadsBack) {
  // These texts all come back as they were. An empty text or one already in quotes would not: the
  // first reads back as a blank, the second without its quotes.
  for (const char* text : {"a", "it's", "'", "''x", "x'", "a b ' c"}) {
    const Opt quoted = SkQuote(text, '\'');
    ASSERT_TRUE(quoted.has_value());
    int p = 0;
    EXPECT_EQ(SkQuotedToken(quoted, '\'', p), Opt(text)) << text;
    // The position at the end shows that the whole quoted text was used, with nothing left behind
    // the closing quote.
    EXPECT_EQ(p, SkLen(quoted)) << text;
  }
}

// ---- Arrays of texts -----------------------------------------------------

TEST(SkArrayTest, NewDupFreeMaxLen) {
  EXPECT_EQ(SkPtrArrayNew(3), std::vector<std::string>(3));
  // Zero and negative counts both give an empty array.
  EXPECT_TRUE(SkPtrArrayNew(0).empty());
  EXPECT_TRUE(SkPtrArrayNew(-2).empty());
  std::vector<std::string> a = {"one", "", "three"};
  EXPECT_EQ(SkStrArrayDup(a), a);
  EXPECT_EQ(SkStrArrayMaxLen(a), 5);
  EXPECT_EQ(SkStrArrayMaxLen({}), 0);
  SkStrArrayFree(a);
  EXPECT_TRUE(a.empty());
}

TEST(SkArrayTest, SplitFixed) {
  // With gap 1 the columns start at 0, 4 and 7. From "abcdefghij" that takes "abc", "ef" and "hij"
  // plus a blank; 'd' and 'g' lie in the gaps and are dropped.
  const int widths[] = {3, 2, 4};
  // Work text of 3 gaps + 9 characters: "abcdefghij  ".
  EXPECT_EQ(SkSplitFixed("abcdefghij", widths, 1), (std::vector<std::string>{"abc", "ef", "hij "}));
  // The last column ends at character 11, and what lies beyond it is ignored.
  EXPECT_EQ(SkSplitFixed("abcdefghijklmnop", widths, 1), (std::vector<std::string>{"abc", "ef", "hijk"}));
  EXPECT_EQ(SkSplitFixed("ab", widths, 2), (std::vector<std::string>{"ab ", "  ", "    "}));
  // A missing text is split like a line of blanks, so the number and widths of the columns do not
  // depend on the input.
  EXPECT_EQ(SkSplitFixed(nullptr, widths, 1), (std::vector<std::string>{"   ", "  ", "    "}));
  // Negative widths and gaps count as 0: the first column is empty and the second starts at 0 with
  // "ab".
  const int odd[] = {-3, 2};
  EXPECT_EQ(SkSplitFixed("abcd", odd, -1), (std::vector<std::string>{"", "ab"}));
  EXPECT_TRUE(SkSplitFixed("abc", std::span<const int>(), 1).empty());
}

TEST(SkArrayTest, JoinFixed) {
  const int widths[] = {3, 2, 4};
  // Gaps stand only between columns, so the line is 3 + 1 + 2 + 1 + 4 = 11 characters long, with
  // the last column padded to its width.
  EXPECT_EQ(SkJoinFixed(std::vector<std::string>{"ab", "c", "def"}, widths, 1), "ab  c  def ");
  EXPECT_EQ(SkJoinFixed(std::vector<std::string>{"ab", "c", "def"}, widths, 3), "ab    c    def ");
  // Columns without a text are left blank, and the line still has its full length.
  EXPECT_EQ(SkJoinFixed(std::vector<std::string>{"", "c"}, widths, 1), "    c      ");
  // A text longer than its column runs into the next one, which is written
  // over it; one running past the end lengthens the line.
  const int two[] = {3, 3};
  // The second column starts at 4, where 'x' replaces the 'e' of the first text. Only the
  // characters of the text are written, not its padding, so the 'f' at 5 survives.
  EXPECT_EQ(SkJoinFixed(std::vector<std::string>{"abcdef", "x"}, two, 1), "abcdxf ");
  EXPECT_EQ(SkJoinFixed(std::vector<std::string>{"a", "xyz12"}, two, 1), "a   xyz12");
  EXPECT_EQ(SkJoinFixed(std::vector<std::string>{"abcdefghij"}, two, 1), "abcdefghij");

  // Joined and split again with the same widths and gap, every column comes
  // back blank-padded to its width.
  const std::vector<std::string> texts = {"x", "yz", "long"};
  // The widths are larger than the longest text. Without that, columns would overlap and the split
  // could not bring them back.
  const int w[] = {6, 6, 6};
  EXPECT_EQ(SkSplitFixed(SkJoinFixed(texts, w, 3), w, 3),
            (std::vector<std::string>{"x     ", "yz    ", "long  "}));
}

// ---- Comparison ----------------------------------------------------------

TEST(SkCompareTest, Equal) {
  struct Case {
    const char* a;
    const char* b;
    int n;
    int eq;
    int eqN;
    int noCase;
    int noCaseN;
  };
  // A count of 0 compares nothing and finds real texts equal. A missing text equals nothing, not
  // even another missing one, whichever of the four functions is asked.
  const Case cases[] = {
      {"abc", "abc", 3, 1, 1, 1, 1}, {"abc", "ABC", 3, 0, 0, 1, 1}, {"abc", "abd", 2, 0, 1, 0, 1},
      {"ab", "abc", 3, 0, 0, 0, 0},  {"ab", "AB", 5, 0, 0, 1, 1},  // both end together before n
      {"ab", "ABC", 5, 0, 0, 0, 0},  {"", "", 1, 1, 1, 1, 1},       {"x", "y", 0, 0, 1, 0, 1},
      {nullptr, "a", 1, 0, 0, 0, 0}, {"a", nullptr, 1, 0, 0, 0, 0}, {nullptr, nullptr, 1, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // The trace names the pair for all four comparisons, so their messages need not.
    SCOPED_TRACE(std::string(c.a ? c.a : "(none)") + " / " + (c.b ? c.b : "(none)"));
    EXPECT_EQ(SkEqual(c.a, c.b), c.eq);
    EXPECT_EQ(SkEqualN(c.a, c.b, c.n), c.eqN);
    EXPECT_EQ(SkEqualNoCase(c.a, c.b), c.noCase);
    EXPECT_EQ(SkEqualNoCaseN(c.a, c.b, c.n), c.noCaseN);
  }
}

TEST(SkCompareTest, Find) {
  struct Case {
    const char* part;
    const char* text;
    int pos;
    int posNoCase;
  };
  // The position counts from 0 and is that of the first occurrence: "c" in "abcabc" gives 2, not
  // 5. An empty part is found at 0, while a missing part or text gives -1 like a failed search.
  const Case cases[] = {
      {"c", "abcabc", 2, 2},   {"C", "abcabc", -1, 2},   {"", "abc", 0, 0},
      {"abcd", "abc", -1, -1}, {"bca", "abcabc", 1, 1},  {"BCA", "abcabc", -1, 1},
      {"x", "", -1, -1},       {nullptr, "abc", -1, -1}, {"a", nullptr, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SkFind(c.part, c.text), c.pos) << (c.part ? c.part : "(none)");
    EXPECT_EQ(SkFindNoCase(c.part, c.text), c.posNoCase) << (c.part ? c.part : "(none)");
  }
}

TEST(SkCompareTest, NaturalOrder) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  // When both texts end in digits, the shorter one is treated as if blanks stood before its final
  // digits: "item9" becomes "item 9" against "ITEM10", and a blank sorts before '1'. Letter case
  // is ignored. A missing text comes before every other, even before the empty one.
  const Case cases[] = {
      {"item9", "ITEM10", -1}, {"ab", "abc", -1}, {"abc", "ab", 1},
      {"Abc", "abc", 0},       {"x9", "x10", -1}, {"x10", "x9", 1},
      {"9", "10", -1},         {"x10", "x10", 0}, {"x09", "x10", -1},  // same length: compared as they are
      {"a2b", "a10b", 1},  // no digit at the end: compared as they are
      {"a9", "ab10", -1},  // 'a  9' against 'ab10'
      {"", "a", -1},           {"a", "", 1},      {"", "", 0},
      {"\xe9", "a", -1},  // signed codes: bytes above 127 come first
      {"[", "a", 1},      // '[' above 'A' once 'a' is upper-cased
      {nullptr, "a", -1},      {"a", nullptr, 1}, {nullptr, nullptr, 0},
      {nullptr, "", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkCompareNatural(c.a, c.b), c.result)
        << (c.a ? c.a : "(none)") << " / " << (c.b ? c.b : "(none)");
}

TEST(SkCompareTest, NaturalOrderIsAntisymmetric) {
  const char* texts[] = {"x1", "x10", "X2", "x", "", "10", "9", "a-9", "a-10", "A-9b", "zz", "z1z"};
  // Each text is also compared with itself, where the rule can hold only if the result is 0.
  for (const char* a : texts)
    for (const char* b : texts) EXPECT_EQ(SkCompareNatural(a, b), -SkCompareNatural(b, a)) << a << " / " << b;
}

TEST(SkSortTest, NaturalSort) {
  std::vector<std::string> a = {"x10", "x9", "x1"};
  // Comparing character by character would put "x10" before "x9".
  SkSortNatural(a);
  EXPECT_EQ(a, (std::vector<std::string>{"x1", "x9", "x10"}));

  std::vector<std::string> files = {"file10", "file2", "File1", "file20", "file3"};
  SkSortNatural(files);
  EXPECT_EQ(files, (std::vector<std::string>{"File1", "file2", "file3", "file10", "file20"}));

  // Equal entries that differ in case end up where the gaps put them: the
  // gap-3 pass moves "a" and "B" before plain insertion runs.
  std::vector<std::string> gaps = {"b", "x", "y", "a", "B"};
  // The gap-3 pass turns b x y a B into a B y b x, and the insertion pass then gives a B b x y. A
  // stable sort would give a b B x y, so replacing the algorithm would change this result.
  SkSortNatural(gaps);
  EXPECT_EQ(gaps, (std::vector<std::string>{"a", "B", "b", "x", "y"}));

  std::vector<std::string> empty;
  SkSortNatural(empty);
  std::vector<std::string> one = {"z"};
  SkSortNatural(one);
  EXPECT_EQ(one, std::vector<std::string>{"z"});
}

TEST(SkSortTest, NaturalSortOrdersAndPermutes) {
  // The fixed seed makes every run use the same texts, so a failure can be repeated.
  std::mt19937 rng(1105);
  const char alphabet[] = "aAbB19-0";
  // The few characters give many near-equal texts: both cases of two letters, digits that end a
  // text, and a hyphen. The index below stops at 7, which keeps the closing zero of the array out.
  for (int round = 0; round < 50; ++round) {
    std::vector<std::string> a(static_cast<std::size_t>(rng() % 40));
    for (std::string& s : a)
      for (unsigned k = rng() % 6; k > 0; --k) s.push_back(alphabet[rng() % 8]);
    std::vector<std::string> sorted = a;
    SkSortNatural(sorted);
    for (std::size_t i = 1; i < sorted.size(); ++i)
      EXPECT_LE(SkCompareNatural(sorted[i - 1], sorted[i]), 0) << sorted[i - 1] << " / " << sorted[i];
    // Both arrays are now put in plain byte order. If they are then equal, the natural sort
    // neither lost, doubled nor altered an entry.
    std::sort(a.begin(), a.end());
    std::vector<std::string> back = sorted;
    std::sort(back.begin(), back.end());
    EXPECT_EQ(a, back);
  }
}

// ---- Wildcards -----------------------------------------------------------

TEST(SkWildTest, MatchesFnmatchTable) {
  std::ifstream in(testsupport::dataFile("wildmatch_cases.txt"));
  ASSERT_TRUE(in) << "fixture missing";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    // The fields of a row are the pattern, the text, the case flag and the expected result,
    // separated by tabs.
    std::vector<std::string> f;
    std::size_t start = 0;
    // Empty fields are kept, since an empty pattern or text is a valid case. The last field has no
    // tab behind it and is added after the loop.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      f.push_back(line.substr(start, tab - start));
    f.push_back(line.substr(start));
    ASSERT_EQ(f.size(), 4u) << line;
    EXPECT_EQ(SkWildMatch(f[0], f[1], std::stoi(f[2])), std::stoi(f[3]))
        << "pattern '" << f[0] << "' text '" << f[1] << "' case " << f[2];
    ++rows;
  }
  // Without a lower bound, an empty or shortened table would pass with few rows or none.
  EXPECT_GT(rows, 1000);
}

TEST(SkWildTest, NamedCasesAndMissingTexts) {
  // '*' stands for any run of characters and '&' for exactly one, so "a&c" cannot cover the two
  // letters of "abbc".
  EXPECT_EQ(SkWildMatch("a*c", "abbc", 0), 1);
  EXPECT_EQ(SkWildMatch("a&c", "abbc", 0), 0);
  EXPECT_EQ(SkWildMatch("*", "", 0), 1);
  EXPECT_EQ(SkWildMatch("A*", "abc", 1), 0);
  EXPECT_EQ(SkWildMatch("A*", "abc", 2), 0);  // any non-zero flag makes case count
  EXPECT_EQ(SkWildMatch(nullptr, "abc", 0), 0);
  // A missing text matches nothing, not even "*", which does match the empty text above.
  EXPECT_EQ(SkWildMatch("*", nullptr, 0), 0);

  EXPECT_EQ(SkHasWildcard("a*b"), 1);
  EXPECT_EQ(SkHasWildcard("a&b"), 1);
  // '?' is an ordinary character here, unlike in the usual file patterns.
  EXPECT_EQ(SkHasWildcard("a?b"), 0);
  EXPECT_EQ(SkHasWildcard(nullptr), 0);
}

TEST(SkWildTest, LongTextsWithManyStars) {
  const std::string text(20000, 'a');
  // The text has no 'b', so every way of spreading the stars must fail. A matcher that went back
  // over each star in turn would take time growing with a high power of the 20000 characters, and
  // the test would in effect hang.
  const std::string pattern = "*a*a*a*a*a*a*a*a*a*a*a*a*b";
  EXPECT_EQ(SkWildMatch(pattern, text, 0), 0);
  // One added "B" at the very end is enough for a match when case is ignored. With the flag set
  // below, it is not.
  EXPECT_EQ(SkWildMatch(pattern, text + "B", 0), 1);
  EXPECT_EQ(SkWildMatch(pattern, text + "B", 1), 0);
  // The "&" after the stars takes one character at once, and the pattern
  // ends there: only a one-character text matches.
  EXPECT_EQ(SkWildMatch(std::string(5000, '*') + "&", text, 0), 0);
  EXPECT_EQ(SkWildMatch(std::string(5000, '*') + "&", "a", 0), 1);
  EXPECT_EQ(SkWildMatch(std::string(5000, '*') + "&*", text, 0), 1);
}

// "&" directly after "*" is matched at once against the next character; the
// star stays pending for what follows, but a pattern that ends after the
// "&" asks the text to end there too.
TEST(SkWildTest, AmpersandRightAfterStarTakesTheNextCharacter) {
  struct Case {
    const char* pattern;
    const char* text;
    int expected;
  };
  // For "*&c" against "abc" the '&' takes one character and the pending star covers the other
  // before 'c'. Against "c" the '&' uses up the only character and nothing is left for the 'c'. In
  // "a*&&" against "abcd" the two '&' take 'b' and 'c', and the 'd' left over fails the match.
  const Case cases[] = {
      {"*&", "q", 1},        {"*&", "abc", 0},  {"*&", "", 0},       {"abc*&", "abcx", 1},
      {"abc*&", "abcxy", 0}, {"*&c", "abc", 1}, {"*&c", "c", 0},     {"*&*&", "ab", 1},
      {"*&*&", "abc", 0},    {"*&*", "abc", 1}, {"a*&&", "abcd", 0}, {"*&&b", "xxab", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SkWildMatch(c.pattern, c.text, 0), c.expected) << c.pattern << " / " << c.text;
    // Patterns and texts are all in small letters, so the case flag must make no difference.
    EXPECT_EQ(SkWildMatch(c.pattern, c.text, 1), c.expected) << c.pattern << " / " << c.text;
  }
}

// ---- Abbreviations -------------------------------------------------------

TEST(SkAbbrevTest, AbbrevMatch) {
  // The result is -1 for the full keyword in any letter case, the keyword's length for a valid
  // abbreviation, and 0 for no match.
  struct Case {
    const char* keyword;
    const char* text;
    int result;
  };
  // Each hyphen part may be shortened on its own: "m-s" fits Mean-StD and gives its length 8,
  // while "ms" does not. No part may be skipped, so "a-e" fails on AB-CD-EF, but one may be empty,
  // as in "a--c". The keyword EXIT is accepted only in full: "ex" gives 0, although "exit" does
  // abbreviate EXITS.
  const Case cases[] = {
      {"Mean-StD", "mea-s", 8},
      {"Mean-StD", "m-s", 8},
      {"Mean-StD", "ms", 0},
      {"Mean-StD", "MEAN-STD", -1},
      {"Mean-StD", "mean-", 8},
      {"Mean-StD", "mean-std-", 0},
      {"EXIT", "ex", 0},
      {"EXIT", "exit", -1},
      {"exit", "EXI", 0},
      {"EXIT", "exitx", 0},
      {"EXITS", "exit", 5},
      {"NAME", "n", 4},
      {"NAME", "name", -1},
      {"NAME", "names", 0},
      {"NAME", "", 0},
      {"MEAN STD-X", "m-x", 0},  // a keyword with a blank has no hyphen parts
      {"MEAN STD-X", "mean s", 10},
      {"A-B", "-b", 0},  // a leading hyphen skips nothing
      {"AB-CD", "a-x", 0},
      {"AB", "a-", 0},
      {"A-B-C", "a--c", 5},
      {"AB-CD-EF", "a-c-e", 8},
      {"AB-CD-EF", "a-e", 0},
      {"", "a", 0},
      {nullptr, "a", 0},
      {"NAME", nullptr, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkAbbrevMatch(c.keyword, c.text), c.result)
        << (c.keyword ? c.keyword : "(none)") << " / " << (c.text ? c.text : "(none)");
}

// One table serves the array and the list, which must choose the same entry.
struct AbbrevIndexCase {
  std::vector<std::string> entries;
  const char* text;
  int index;
};

// The index is -1 when the choice is ambiguous and -2 when nothing fits. "n" abbreviates both NAME
// and NOHEADER, so it gives -1, while "no" fits only the second. For "ex" the answer is EXPAND,
// since EXIT cannot be shortened.
const AbbrevIndexCase abbrevIndexCases[] = {
    {{"NAME", "NOHEADER"}, "n", -1},
    {{"NAME", "NOHEADER"}, "name", 0},
    {{"NAME", "NOHEADER"}, "no", 1},
    {{"NAMES", "NAME"}, "name", 1},  // the exact match wins over the partial one
    {{"NAME", "name"}, "NAME", -1},  // two exact matches
    {{"NAME", "NOHEADER"}, "x", -2},
    {{"NAME", "NOHEADER"}, "", -2},
    {{"NAME"}, nullptr, -2},
    {{}, "n", -2},
    {{"EXIT", "EXPAND"}, "ex", 1},
};

TEST(SkAbbrevTest, ArrayAbbrevIndex) {
  for (const AbbrevIndexCase& c : abbrevIndexCases)
    EXPECT_EQ(SkArrayAbbrevIndex(c.entries, c.text), c.index) << (c.text ? c.text : "(none)");
}

TEST(SkAbbrevTest, ListAbbrevIndex) {
  for (const AbbrevIndexCase& c : abbrevIndexCases) {
    SkListPtr list;
    for (const std::string& e : c.entries) {
      SkNode* fresh = SkListInsertAfter(SkListLast(list.get()), e);
      // Only the first node goes to the owning pointer. Later ones are reached through its links,
      // and giving them to the pointer as well would free the list built so far.
      if (!list) list.reset(fresh);
    }
    EXPECT_EQ(SkListAbbrevIndex(list.get(), c.text), c.index) << (c.text ? c.text : "(none)");
  }
}

TEST(SkAbbrevTest, NameMatch) {
  struct Case {
    const char* name;
    const char* pattern;
    int result;
  };
  // A name matches by its full spelling, by an abbreviation or by a wildcard pattern, and all
  // three give 1. A pattern has to cover the whole name, so "*st" fails on Mean-StD. EXIT still
  // needs its full spelling.
  const Case cases[] = {
      {"Mean-StD", "m-s", 1}, {"Mean-StD", "mean-std", 1}, {"Mean-StD", "*std", 1},
      {"Mean-StD", "*st", 0}, {"abc", "A&C", 1},           {"abc", "a&", 0},
      {"abc", "abcd", 0},     {"EXIT", "ex", 0},           {nullptr, "a", 0},
      {"a", nullptr, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SkNameMatch(c.name, c.pattern), c.result)
        << (c.name ? c.name : "(none)") << " / " << (c.pattern ? c.pattern : "(none)");
}

// ---- Lists ---------------------------------------------------------------

// Builds a list of the texts and hands back its first node.
SkNode* makeList(std::initializer_list<const char*> texts) {
  SkNode* head = nullptr;
  SkNode* tail = nullptr;
  for (const char* t : texts) {
    // For the first text the tail is null, and the call then returns a new node that stands alone.
    // The caller has to free the list, and gets null if there are no texts.
    tail = SkListInsertAfter(tail, t);
    if (!head) head = tail;
  }
  return head;
}

std::vector<std::string> texts(const SkNode* node) { return SkListToArray(node); }

TEST(SkListTest, LinksAndEnds) {
  SkListPtr list(makeList({"a", "b", "c"}));
  SkNode* a = list.get();
  SkNode* b = a->next;
  SkNode* c = b->next;
  // First and last can be asked from any node, but the count runs forward from the node given: 3
  // from a and 2 from b.
  EXPECT_EQ(SkListFirst(c), a);
  EXPECT_EQ(SkListLast(a), c);
  EXPECT_EQ(SkListFirst(b), a);
  EXPECT_EQ(c->previous, b);
  EXPECT_EQ(SkListCount(a), 3);
  EXPECT_EQ(SkListCount(b), 2);
  EXPECT_EQ(SkListCount(nullptr), 0);
  EXPECT_EQ(SkListFirst(nullptr), nullptr);

  SkListInsertAfter(a, "ab");
  SkListInsertBefore(c, "bc");
  // Inserting before the first node makes a new head, which the owning pointer does not know yet.
  SkNode* front = SkListInsertBefore(a, "0");
  // The old head is released before the new one is taken. A reset alone would free the nodes from
  // a onwards while front is still linked to them.
  list.release();
  list.reset(front);
  EXPECT_EQ(texts(front), (std::vector<std::string>{"0", "a", "ab", "b", "bc", "c"}));
  // Walking backwards sees the same chain.
  std::vector<std::string> back;
  // The walk uses the previous links, which the forward listing does not check.
  for (SkNode* n = SkListLast(front); n; n = n->previous) back.push_back(*n->text);
  EXPECT_EQ(back, (std::vector<std::string>{"c", "bc", "b", "ab", "a", "0"}));

  // Freeing one node joins its neighbours, so the list stays whole in both directions. The pointer
  // b must not be used after this.
  SkNodeFree(b);
  EXPECT_EQ(texts(front), (std::vector<std::string>{"0", "a", "ab", "bc", "c"}));
  EXPECT_EQ(SkListFirst(c)->text, Opt("0"));

  SkNode* single = SkListInsertAfter(nullptr, "alone");
  EXPECT_EQ(single->next, nullptr);
  EXPECT_EQ(single->previous, nullptr);
  SkNodeFree(single);

  // A new node holds no text, which is different from an empty one.
  SkNode* bare = SkNodeNew();
  EXPECT_EQ(bare->text, none);
  SkNodeFree(bare);
  SkNodeFree(nullptr);
}

TEST(SkListTest, FindAndFindSub) {
  SkListPtr list(makeList({"Alpha", "beta", "ALPHA", "gamma"}));
  SkNode* head = list.get();
  // With the flag at 1 the first entry, "Alpha", does not count, and the third is returned. The
  // search starts at the node given and not at the head, as the call from head->next shows.
  EXPECT_EQ(SkListFind(head, "ALPHA", 1), head->next->next);
  EXPECT_EQ(SkListFind(head, "alpha", 0), head);
  EXPECT_EQ(SkListFind(head, "alpha", 2), head);  // only 1 makes case count
  EXPECT_EQ(SkListFind(head->next, "alpha", 0), head->next->next);
  EXPECT_EQ(SkListFind(head, "delta", 0), nullptr);
  EXPECT_EQ(SkListFind(head, nullptr, 0), nullptr);

  int pos = 99;
  EXPECT_EQ(SkListFindSub(head, "PH", 1, pos), head->next->next);
  EXPECT_EQ(pos, 2);
  // The two searches read the flag differently: 2 ignores case in SkListFind but makes it count
  // here. The first entry has "ph" in small letters.
  EXPECT_EQ(SkListFindSub(head, "ph", 2, pos), head);  // any non-zero flag makes case count
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(SkListFindSub(head, "MM", 0, pos), head->next->next->next);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(SkListFindSub(head, "zz", 0, pos), nullptr);
  // A failed search sets the position to -1 and does not leave the last hit in it.
  EXPECT_EQ(pos, -1);
}

TEST(SkListTest, AddUniqueAndRemove) {
  int added = -1;
  // With no list yet, the call creates one and returns its head, which the owning pointer then
  // takes over.
  SkNode* head = SkListAddUnique(nullptr, "one", 1, added);
  SkListPtr list(head);
  EXPECT_EQ(added, 1);
  ASSERT_NE(head, nullptr);
  // New entries go to the end, so the head stays the same once the list exists, and the pointer
  // needs no update.
  EXPECT_EQ(SkListAddUnique(head, "two", 1, added), head);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(SkListAddUnique(head, "ONE", 0, added), head);
  EXPECT_EQ(added, 0);
  // The text refused a moment ago is new when case counts, so the list now holds both "one" and
  // "ONE".
  EXPECT_EQ(SkListAddUnique(head, "ONE", 1, added), head);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(SkListAddUnique(head, nullptr, 1, added), head);
  EXPECT_EQ(added, 0);
  EXPECT_EQ(texts(head), (std::vector<std::string>{"one", "two", "ONE"}));

  int removed = -1;
  EXPECT_EQ(SkListRemove(head, "TWO", 1, removed), head);
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(SkListRemove(head, "TWO", 0, removed), head);
  EXPECT_EQ(removed, 1);
  SkNode* second = head->next;
  // Removing "one" frees the first node. The pointer must let go of it before the call and take
  // the returned head after it, or it would keep a freed node.
  list.release();
  head = SkListRemove(head, "one", 1, removed);
  list.reset(head);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(head, second);
  EXPECT_EQ(head->previous, nullptr);
  list.release();
  // The last entry goes and the result is null. The pointer was released just above and stays
  // empty, so nothing is freed twice.
  head = SkListRemove(head, "one", 0, removed);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(head, nullptr);
}

TEST(SkListTest, TextAtIsTheListsOwnText) {
  SkListPtr list(makeList({"a", "b", "c"}));
  SkNode* b = list->next;
  // The addresses are compared: the caller gets the text inside the node, not a copy, and may use
  // it only as long as the node lives.
  EXPECT_EQ(SkListTextAt(b, 0), &*b->text);
  EXPECT_EQ(*SkListTextAt(b, 1), "c");
  // The index counts from the node given, and a negative one goes backwards.
  EXPECT_EQ(*SkListTextAt(b, -1), "a");
  EXPECT_EQ(SkListTextAt(b, 2), nullptr);
  EXPECT_EQ(SkListTextAt(b, -2), nullptr);
  EXPECT_EQ(SkListTextAt(nullptr, 0), nullptr);
  // A node without text gives null, just like an index outside the list, so the result does not
  // tell the two apart. The node is freed with the list it was linked into.
  SkNode* bare = SkListInsertAfter(b, nullptr);
  EXPECT_EQ(SkListTextAt(bare, 0), nullptr);
}

TEST(SkListTest, CopyFreeToArrayAndFlags) {
  SkListPtr list(makeList({"x1", "y2", "x3"}));
  // The copy starts at the node given and takes nothing before it, so its first node has no
  // previous one.
  SkListPtr copy(SkListCopy(list->next));
  EXPECT_EQ(texts(copy.get()), (std::vector<std::string>{"y2", "x3"}));
  EXPECT_EQ(copy->previous, nullptr);
  *copy->text = "changed";
  EXPECT_EQ(*list->next->text, "y2");
  EXPECT_EQ(SkListCopy(nullptr), nullptr);

  // The array starts with five entries so that the call has to shrink it to the three of the list.
  // The return value is the number of entries set to 1.
  std::vector<int> flags = {7, 7, 7, 7, 7};
  EXPECT_EQ(SkListWildFlags("X*", list.get(), flags, 0), 2);
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(SkListWildFlags("X*", list.get(), flags, 1), 0);
  EXPECT_EQ(flags, (std::vector<int>{0, 0, 0}));

  // Freeing from the middle leaves the part before it a whole list.
  SkListFree(list->next);
  // The last remaining node must no longer point to what was freed, or freeing the rest would
  // follow a dead link.
  EXPECT_EQ(list->next, nullptr);
  EXPECT_EQ(SkListCount(list.get()), 1);
  EXPECT_TRUE(SkListToArray(nullptr).empty());
  SkListFree(nullptr);
}

// ---- Arrays --------------------------------------------------------------

TEST(SkArrayLookupTest, IndexAndWildFlags) {
  const std::vector<std::string> a = {"Red", "green", "RED", "blue"};
  // The exact search passes over "Red" and finds index 2, while the search without case stops at
  // index 0.
  EXPECT_EQ(SkArrayIndex("RED", a), 2);
  EXPECT_EQ(SkArrayIndex("red", a), -1);
  EXPECT_EQ(SkArrayIndexNoCase("red", a), 0);
  EXPECT_EQ(SkArrayIndex(nullptr, a), -1);
  EXPECT_EQ(SkArrayIndex("Red", {}), -1);

  // The flags start too short this time and must grow to one for each entry.
  std::vector<int> flags = {9};
  EXPECT_EQ(SkArrayWildFlags("r*", a, flags, 0), 2);
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 0}));
  // Case counts here. "Red" and "green" have an 'e' with one character behind it; "RED" has a
  // capital E, and in "blue" nothing follows the 'e' for the '&' to take.
  EXPECT_EQ(SkArrayWildFlags("*e&", a, flags, 1), 2);
  EXPECT_EQ(flags, (std::vector<int>{1, 1, 0, 0}));
  EXPECT_EQ(SkArrayWildFlags(nullptr, a, flags, 0), 0);
  // A missing pattern still clears the flags, so none are left from the call before.
  EXPECT_EQ(flags, (std::vector<int>{0, 0, 0, 0}));
}

TEST(SkArrayLookupTest, NumberFlags) {
  // 0.10000000149011612 is 0.1 rounded to single precision: the same real,
  // a different double.
  const std::vector<std::string> a = {"0.1", "1d-1", "0.10000000149011612", "x", "0.100", ".1e0 "};
  std::vector<int> flags;
  // Entries are compared by value and not by spelling, so "1d-1" and ".1e0 " equal 0.1. Only "x",
  // which is no number, gets 0.
  EXPECT_EQ(SkArrayRealFlags("0.1", a, flags), 5);
  EXPECT_EQ(flags, (std::vector<int>{1, 1, 1, 0, 1, 1}));
  // As doubles, the third entry differs from 0.1, which leaves four.
  EXPECT_EQ(SkArrayDblFlags("0.1", a, flags), 4);
  EXPECT_EQ(flags, (std::vector<int>{1, 1, 0, 0, 1, 1}));
  // When the value looked for is itself no number, nothing is flagged, not even the entry "x".
  EXPECT_EQ(SkArrayDblFlags("abc", a, flags), 0);
  EXPECT_EQ(flags, (std::vector<int>(6, 0)));
  EXPECT_EQ(SkArrayRealFlags(nullptr, a, flags), 0);
}

// ---- Numbers -------------------------------------------------------------

double viaStrtod(const char* text) {
  std::string copy(text);
  for (char& c : copy)
    if (c == 'd' || c == 'D') c = 'e';
  return std::strtod(copy.c_str(), nullptr);
}

// Comparing the bytes tells -0.0 from 0.0, which == would take as equal.
bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(SkNumberTest, ToDoubleAgainstStrtod) {
  struct Case {
    const char* text;
    int ok;
  };
  // The value is stored even when the result is 0: "2.5x" leaves 2.5 and "1e309" the infinity.
  // Callers must therefore check the result before using the value. Numbers too small for a double
  // are accepted, but DBL_MAX itself is not.
  const Case cases[] = {
      {"1", 1},
      {"-1.5", 1},
      {"+2", 1},
      {".5", 1},
      {"5.", 1},
      {"-.5e+3", 1},
      {"1e5", 1},
      {"1E5", 1},
      {"1d3", 1},
      {"1D-3", 1},
      {"2.5  ", 1},
      {"2.5\t\n", 1},
      {"0", 1},
      {"-0", 1},
      {"007", 1},
      {"2.5x", 0},
      {"1e", 0},
      {"1e+", 0},
      {"1e5d", 0},
      {"1.2.3", 0},
      {"+-5", 0},
      {"1 2", 0},
      {"1.797693134862315e308", 1},
      {"1.7976931348623157e308", 0},  // the limit itself is outside
      {"-1.7976931348623157e308", 0},
      {"1e309", 0},
      {"-1e309", 0},  // the value read is the infinity
      {"1e-400", 1},
      {"-1e-400", 1},
      {"4e-320", 1},
      {"2.4703282292062328e-324", 1},
      {"1e-99999999999999999999", 1},
      {"1e99999999999999999999", 0},
      {"0e99999", 1},
      {"+", 0},
      {"-", 0},
      {".", 0},
      {"-.", 0},
      {"-e5", 0},
  };
  for (const Case& c : cases) {
    // None of the texts has this value, so a call that stored nothing would be noticed.
    double value = 12345.0;
    EXPECT_EQ(SkToDouble(c.text, value), c.ok) << c.text;
    EXPECT_TRUE(sameDouble(value, viaStrtod(c.text)))
        << c.text << ": " << value << " vs " << viaStrtod(c.text);
  }
}

TEST(SkNumberTest, ToDoubleRejectsWithoutReading) {
  // The first character decides before anything is read: the output keeps
  // its value. Infinity, NaN and hexadecimal spellings are not decimal
  // numbers and are not read.
  for (const char* text : {"", "   ", " 5", "\t5", "e5", "inf", "nan", "x1", "$1"}) {
    double value = 42.0;
    EXPECT_EQ(SkToDouble(text, value), 0) << text;
    EXPECT_EQ(value, 42.0) << text;
  }
  double value = 42.0;
  EXPECT_EQ(SkToDouble(nullptr, value), 0);
  EXPECT_EQ(value, 42.0);
  for (const char* text : {"-inf", "+nan", "0x10", "-infinity"}) {
    EXPECT_EQ(SkToDouble(text, value), 0) << text;
    // A sign or a digit does start the reading, so here the output is written: "-inf" has no
    // digits and gives 0, and "0x10" stops after its first zero.
    EXPECT_EQ(value, 0.0) << text;
  }
}

TEST(SkNumberTest, ToDoubleLongInputs) {
  const std::string big = "1" + std::string(400, '0');
  const std::string tiny = "0." + std::string(400, '0') + "1";
  // The value is exactly 1. Working out the digits first and applying the exponent afterwards
  // would overflow on the way.
  const std::string one = "1" + std::string(400, '0') + "e-400";
  // More than two thousand digits must still round to the same double as strtod gives, bit for
  // bit.
  const std::string digits = "3." + std::string(2000, '3') + "d2";
  for (const std::string& t : {big, tiny, one, digits}) {
    double value = 0;
    const int ok = SkToDouble(t, value);
    const double reference = viaStrtod(t.c_str());
    EXPECT_TRUE(sameDouble(value, reference)) << t.substr(0, 20);
    // Only the first text is too large; it becomes infinity and is refused. The tiny one becomes 0
    // and is accepted.
    EXPECT_EQ(ok, std::isfinite(reference) ? 1 : 0) << t.substr(0, 20);
  }
}

TEST(SkNumberTest, ToDoubleRandomAgainstStrtod) {
  std::mt19937 rng(105);
  // The result may have no digits at all, so the loop below also builds incomplete texts such as
  // "." or "1e".
  auto digits = [&](int max) {
    std::string s;
    for (int k = static_cast<int>(rng() % static_cast<unsigned>(max + 1)); k > 0; --k)
      s.push_back(static_cast<char>('0' + rng() % 10));
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string t;
    const unsigned sign = rng() % 3;
    if (sign == 1) t += '-';
    if (sign == 2) t += '+';
    t += digits(20);
    if (rng() % 2) t += '.' + digits(20);
    if (rng() % 2) {
      t += "eEdD"[rng() % 4];
      const unsigned es = rng() % 3;
      if (es == 1) t += '-';
      if (es == 2) t += '+';
      // Up to three exponent digits reach beyond the range of a double on both sides, so overflow
      // and underflow occur too.
      t += digits(3);
    }
    if (rng() % 8 == 0) t += ' ';
    if (t.empty()) continue;
    const char* c = t.c_str();
    std::string copy(t);
    for (char& ch : copy)
      if (ch == 'd' || ch == 'D') ch = 'e';
    char* end = nullptr;
    const double reference = std::strtod(copy.c_str(), &end);
    // strtod leaves end at the start when it finds no number.
    const bool read = end != copy.c_str();
    while (*end == ' ') ++end;
    // A text is valid if a number was read, only blanks follow it and its size is below DBL_MAX,
    // the same open limit as in the table above.
    const int expected = (read && *end == '\0' && std::fabs(reference) < DBL_MAX) ? 1 : 0;
    // Some texts, such as "e5", are refused before anything is stored. The 0 set here then agrees
    // with strtod, which returns 0 if it reads nothing.
    double value = 0.0;
    ASSERT_EQ(SkToDouble(c, value), expected) << t;
    ASSERT_TRUE(sameDouble(value, reference)) << t;
  }
}

TEST(SkNumberTest, ToIntAndToFloat) {
  struct IntCase {
    const char* text;
    int ok;
    int value;
  };
  // Any number format will do as long as the value is whole, so "12.0" and "1d3" are accepted and
  // "12.5" is not. Both limits are outside: 2147483647 is refused and 2147483646 accepted, and the
  // same holds with a minus sign.
  const IntCase ints[] = {
      {"2147483647", 0, 0},  {"2147483646", 1, 2147483646},
      {"-2147483647", 0, 0}, {"-2147483646", 1, -2147483646},
      {"12.0", 1, 12},       {"12.5", 0, 0},
      {"1d3", 1, 1000},      {" 5", 0, 0},
      {"-0", 1, 0},          {"1e10", 0, 0},
      {"x", 0, 0},           {nullptr, 0, 0},
  };
  for (const IntCase& c : ints) {
    // On failure the output keeps its value, unlike in SkToDouble, which may already have stored a
    // number.
    int value = -77;
    EXPECT_EQ(SkToInt(c.text, value), c.ok) << (c.text ? c.text : "(none)");
    EXPECT_EQ(value, c.ok ? c.value : -77) << (c.text ? c.text : "(none)");
  }
  struct FloatCase {
    const char* text;
    int ok;
    float value;
  };
  // Accepted values end between 3.40282349e38 and 3.4028235e38. Both of these would round to
  // FLT_MAX, so rounding to single precision alone does not decide. A number too small for a float
  // is accepted and becomes 0.
  const FloatCase floats[] = {
      {"0.1", 1, 0.1f},
      {"-2.5", 1, -2.5f},
      {"3.4028234e38", 1, FLT_MAX},
      {"3.40282349e38", 1, FLT_MAX},
      {"3.4028235e38", 0, 0},
      {"-3.4028235e38", 0, 0},
      {"1e39", 0, 0},
      {"1e-50", 1, 0.0f},
      {"abc", 0, 0},
  };
  for (const FloatCase& c : floats) {
    float value = -77.0f;
    EXPECT_EQ(SkToFloat(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : -77.0f) << c.text;
  }
}

TEST(SkNumberTest, TidyNumber) {
  struct Case {
    const char* text;
    Opt tidy;
  };
  // Zeros at the end of the fraction go, but one digit stays behind the point, and a number
  // without a point gets ".0". "1.5000e+03" thus becomes "1.5e+03". An exponent of zero is dropped
  // and any other is kept as written, with its letter. Zeros before the point count, so "100e+00"
  // gives "100.0".
  const Case cases[] = {
      {"1.5000e+03", "1.5e+03"},
      {"2e-05", "2.0e-05"},
      {"1.0000e+00", "1.0"},
      {"100", "100.0"},
      {"0.000", "0.0"},
      {"120.50", "120.5"},
      {"-0.000", "-0.0"},
      {"1.5E+03", "1.5E+03"},
      {"1.000E-00", "1.0"},
      {"12", "12.0"},
      {"1e+10", "1.0e+10"},
      {"0", "0.0"},
      {"-7", "-7.0"},
      {"3.25", "3.25"},
      {"100e+00", "100.0"},
      {"1.10e-100", "1.1e-100"},
      {nullptr, none},
  };
  for (const Case& c : cases) EXPECT_EQ(SkTidyNumber(c.text), c.tidy) << (c.text ? c.text : "(none)");
}

TEST(SkNumberTest, NumberToText) {
  EXPECT_EQ(SkIntToText(0), "0");
  EXPECT_EQ(SkIntToText(-5), "-5");
  // INT_MIN has no positive counterpart in an int, so a conversion that first removes the sign
  // would overflow here.
  EXPECT_EQ(SkIntToText(INT_MIN), "-2147483648");
  EXPECT_EQ(SkIntToText(INT_MAX), "2147483647");

  // The two formats are kept between calls and shared by all tests. A null pointer brings back the
  // default, so the results below do not depend on what ran before.
  SkSetDoubleFormat(nullptr);
  SkSetFloatFormat(nullptr);
  // A value with fourteen digits before the point is printed in full, but 123456789012346 has
  // fifteen, so it is rounded and takes an exponent. Small values do so from 1e-5 downwards.
  struct Case {
    double value;
    const char* text;
  };
  // The default is %.14g: fourteen significant digits, then tidied.
  const Case cases[] = {
      {0.1, "0.1"},
      {1.0, "1.0"},
      {1234.5, "1234.5"},
      {1e20, "1.0e+20"},
      {1.0 / 3.0, "0.33333333333333"},
      {100.0, "100.0"},
      {1e-5, "1.0e-05"},
      {-2.5, "-2.5"},
      {123456789012346.0, "1.2345678901235e+14"},
      {12345678901234.0, "12345678901234.0"},
      {0.0, "0.0"},
      {2.0 / 3.0, "0.66666666666667"},
  };
  for (const Case& c : cases) EXPECT_EQ(SkDoubleToText(c.value), c.text) << c.text;
  EXPECT_EQ(SkFloatToText(2.5f), "2.5");
  // The float is widened to a double first, so fourteen digits show its rounding error.
  EXPECT_EQ(SkFloatToText(0.1f), "0.10000000149012");
  // Infinity has no digits to tidy and must not get ".0" added.
  EXPECT_EQ(SkDoubleToText(HUGE_VAL), "inf");
  EXPECT_EQ(SkDoubleToText(-HUGE_VAL), "-inf");
}

TEST(SkNumberTest, OutputFormats) {
  SkSetDoubleFormat("%.3e");
  // The format prints "1.500e+03", and the tidying then shortens it.
  EXPECT_EQ(SkDoubleToText(1500.0), "1.5e+03");
  EXPECT_EQ(SkDoubleToText(1.0), "1.0");
  EXPECT_EQ(SkFloatToText(1500.0f), "1500.0");  // the single format is apart
  SkSetFloatFormat("%.2f");
  EXPECT_EQ(SkFloatToText(2.25f), "2.25");
  EXPECT_EQ(SkFloatToText(3.0f), "3.0");
  SkSetDoubleFormat("x=%g%%");
  // "%%" prints a percent sign and takes no argument, so this format has just one conversion and
  // is allowed.
  EXPECT_EQ(SkDoubleToText(1.5), "x=1.5%");
  // A wide format is printed whole, not cut to a work buffer.
  SkSetDoubleFormat("%60.3f");
  // The number is printed as "2.500" behind 55 blanks to fill 60 places. The tidying afterwards
  // drops two zeros, so the result has 58 characters.
  EXPECT_EQ(SkDoubleToText(2.5), std::string(55, ' ') + "2.5");
  SkSetDoubleFormat("%.300f");
  EXPECT_EQ(SkDoubleToText(1.0), "1.0");

  // Formats that would read another argument, or none, fall back to the default.
  for (const char* bad : {"%s", "%d", "%g %g", "%n", "%*g", "%.9999g", "%1234g", "%Lg", "abc", "%", "%5"}) {
    // A good format is set first. This shows that a refused one brings back the default and does
    // not leave the previous format in force.
    SkSetDoubleFormat("%.3e");
    SkSetDoubleFormat(bad);
    EXPECT_EQ(SkDoubleToText(1.0 / 3.0), "0.33333333333333") << bad;
  }
  // The formats outlive this test, so they are set back for whatever runs next.
  SkSetDoubleFormat(nullptr);
  SkSetFloatFormat(nullptr);
  EXPECT_EQ(SkDoubleToText(1.0 / 3.0), "0.33333333333333");
  EXPECT_EQ(SkFloatToText(0.5f), "0.5");
}

}  // namespace
}  // namespace kestra
