// Tests of the abbreviated-name lookups: the sorted index gives the answers of
// a pass of SkAbbrevMatch over the names, on a table of hand-checked cases
// and on every start of every name of a list that holds the awkward ones
// (equal names, names that start other names, hyphens, blanks, EXIT, case).
#include "base/text/abbrev_index.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestra {
namespace {

// The reference: SkAbbrevMatch over every name, counted as SkArrayAbbrevIndex
// counts them.
SkAbbrevHits passOf(const std::vector<std::string>& names, SkText text) {
  SkAbbrevHits hits;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int m = SkAbbrevMatch(names[i], text);
    if (m == -1) {
      hits.exact = ++hits.exactCount == 1 ? static_cast<int>(i) : -2;
    } else if (m != 0) {
      hits.partial = ++hits.partialCount == 1 ? static_cast<int>(i) : -2;
    }
  }
  return hits;
}

void expectSame(const SkAbbrevHits& found, const SkAbbrevHits& wanted, const std::string& what) {
  EXPECT_EQ(found.exactCount, wanted.exactCount) << what;
  EXPECT_EQ(found.partialCount, wanted.partialCount) << what;
  EXPECT_EQ(found.exact, wanted.exact) << what;
  EXPECT_EQ(found.partial, wanted.partial) << what;
  EXPECT_EQ(found.index(), wanted.index()) << what;
}

struct LookupCase {
  std::vector<std::string> names;
  const char* text;
  int index;  // SkArrayAbbrevIndex's answer
  int exactCount;
  int partialCount;
};

const LookupCase lookupCases[] = {
    {{"x1", "x10", "x2"}, "x1", 0, 1, 1},           // an exact name wins over the names it starts
    {{"x1", "x10", "x2"}, "X10", 1, 1, 0},          // case ignored
    {{"x1", "x10", "x2"}, "x", -1, 0, 3},           // ambiguous
    {{"alpha", "beta"}, "b", 1, 0, 1},              // unique abbreviation
    {{"alpha", "beta"}, "c", -2, 0, 0},             // no match
    {{"alpha", "beta"}, "alphas", -2, 0, 0},        // longer than every name
    {{"NAME", "name"}, "Name", -1, 2, 0},           // two equal names
    {{"NAMES", "NAME", "names"}, "name", 1, 1, 2},  // one equal name over two partial
    {{"EXIT", "EXPAND"}, "ex", 1, 0, 1},            // EXIT is never abbreviated
    {{"EXIT", "EXPAND"}, "exit", 0, 1, 0},          // but matches in full
    {{"EXIT", "exit", "EXITS"}, "exi", 2, 0, 1},    // every EXIT left out
    {{"Mean-StD", "Mean-Max"}, "m-s", 0, 0, 1},     // a hyphen skips to the next part
    {{"Mean-StD", "Mean-Max"}, "mean-", -1, 0, 2},
    {{"Mean-StD", "MEAN STD-X"}, "mean s", 1, 0, 1},  // a blank matches itself
    {{"MEAN STD-X", "M-X"}, "m-x", 1, 1, 0},          // no hyphen parts with a blank
    {{"A-B", "-B"}, "-b", 1, 1, 0},                   // a leading hyphen only matches itself
    {{"-B", "-BC"}, "-", -1, 0, 2},
    {{"AB-CD-EF", "A-B-C"}, "a-c-e", 0, 0, 1},
    {{"a", "b"}, "", -2, 0, 0},
    {{"a", "b"}, nullptr, -2, 0, 0},
    {{}, "a", -2, 0, 0},
    {{std::string("x\0y", 3), "xy"}, "x", 0, 1, 1},  // a name ends at its first zero
};

TEST(SkAbbrevIndexTest, AnswersOfTheTable) {
  for (const LookupCase& c : lookupCases) {
    const std::string what = c.text ? c.text : "(none)";
    const SkAbbrevHits indexed = SkAbbrevIndex(c.names).find(c.text);
    EXPECT_EQ(indexed.index(), c.index) << what;
    EXPECT_EQ(indexed.exactCount, c.exactCount) << what;
    EXPECT_EQ(indexed.partialCount, c.partialCount) << what;
    EXPECT_EQ(SkArrayAbbrevIndex(c.names, c.text), c.index) << what;
    expectSame(indexed, passOf(c.names, c.text), what);
    expectSame(SkArrayAbbrevHits(c.names, c.text), passOf(c.names, c.text), what);
  }
}

// Every start of every name, in both cases and with each hyphen of a name
// taken as the end of its part, against the pass.
TEST(SkAbbrevIndexTest, EveryStartOfEveryNameAsThePass) {
  const std::vector<std::string> names = {
      "x1",       "x10",  "x100",  "X1",       "x2",       "beta",     "Beta-Max",   "BETA-MIN",
      "beta max", "EXIT", "exits", "Exit",     "mean-std", "Mean-StD", "mean-std-x", "m-s",
      "-lead",    "-",    "a-b-c", "ab-cd-ef", "",         "zeta",     "z",          "Ärger",
      "\xe4rger", "x1y",  "x1-y",  "x1-z",     "x1 y",     "SAME",     "same",       "Same"};
  const SkAbbrevIndex index(names);
  ASSERT_EQ(index.size(), names.size());
  std::vector<std::string> texts = {"", "-", "--", "q", "x1-", "x-", "b-m", "bet-m", "m-s", "m--", "a--c"};
  for (const std::string& name : names) {
    for (std::size_t n = 1; n <= name.size(); ++n) {
      std::string start = name.substr(0, n);
      texts.push_back(start);
      for (char& c : start) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      texts.push_back(start);
      texts.push_back(start + "-");
    }
    texts.push_back(name + "x");
  }
  for (const std::string& text : texts) {
    expectSame(index.find(text), passOf(names, text), "[" + text + "]");
    expectSame(SkArrayAbbrevHits(names, text), passOf(names, text), "[" + text + "]");
  }
}

// A model-sized list: names x1 .. x3000 and their abbreviations.
TEST(SkAbbrevIndexTest, ModelSizedListAsThePass) {
  std::vector<std::string> names;
  for (int i = 1; i <= 3000; ++i) names.push_back("x" + std::to_string(i));
  names.push_back("y-load");
  names.push_back("y-limit");
  const SkAbbrevIndex index(names);
  const std::vector<std::string> texts = {"x1",  "X2999", "x3000", "x30001", "x",
                                          "x29", "y",     "y-lo",  "y-l",    "Y-LI"};
  for (const std::string& text : texts) expectSame(index.find(text), passOf(names, text), text);
  EXPECT_EQ(index.find("x2999").index(), 2998);
  EXPECT_EQ(index.find("y-lo").index(), 3000);
  EXPECT_EQ(index.find("x29").index(), 28);  // equal to x29, a start of x290 .. x299
  EXPECT_EQ(index.find("y-l").index(), -1);
}

}  // namespace
}  // namespace kestra
