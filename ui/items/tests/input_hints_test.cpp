// The nearest words offered after a word that matched none: the distance
// (worked out by hand for each case: the fewest insertions, deletions,
// changes and swaps of neighbours, to the word or to an abbreviation of it),
// the choice of the nearest, and the lines added to the pending output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/items/input_hints.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {
namespace {

TEST(InputHints, DistanceCountsSlipsToTheWordOrItsAbbreviation) {
  struct Case {
    const char* typed;
    const char* word;
    int distance;
  };
  const Case cases[] = {
      {"normol", "NORMAL", 1},                      // one letter changed, any case
      {"nromal", "NORMAL", 1},                      // two neighbours swapped
      {"nrom", "NORMAL", 1},                        // a swap inside an abbreviation
      {"norm", "NORMAL", 0},                        // an abbreviation itself
      {"normall", "NORMAL", 1},                     // a letter doubled
      {"crete", "CREATE", 1},                       // a letter left out
      {"prob-anlysis", "PROBABILITY-ANALYSIS", 1},  // each hyphen part on its own
      {"prb-an", "PROBABILITY-ANALYSIS", 1},
      {"gumbel", "NORMAL", 5},  // nothing alike but the last letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " / " + c.word);
    EXPECT_EQ(TsHintDistance(c.typed, c.word), c.distance);
  }
}

TEST(InputHints, NearestAreTheClosestWithinASlipOfTheKeys) {
  const std::vector<std::string> words = {"NORMAL", "LOGNORMAL", "GUMBEL", "UNIFORM", "BETA", "GAMMA"};
  struct Case {
    const char* typed;
    std::vector<std::string> nearest;
  };
  const Case cases[] = {
      {"normol", {"NORMAL"}}, {"gumble", {"GUMBEL"}}, {"lognromal", {"LOGNORMAL"}},
      {"bta", {"BETA"}},      {"gama", {"GAMMA"}},    {"zz", {}},  // two letters: too short to guess from
      {"weibul", {}},                                              // nothing near
      {"amma", {"GAMMA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(TsNearestAlternatives(words, c.typed), c.nearest);
  }
  // A name of one or two letters is guessed from two: "rr" for r, not for a
  // longer word.
  EXPECT_EQ(TsNearestAlternatives({"r", "s", "rate"}, "rr"), std::vector<std::string>{"r"});
  EXPECT_EQ(TsNearestAlternatives({"r", "s"}, "r"), std::vector<std::string>{});
  // Ties keep the words' order, three at most.
  EXPECT_EQ(TsNearestAlternatives({"e10", "e11", "e12", "e13", "e2"}, "e1x"),
            (std::vector<std::string>{"e10", "e11", "e12"}));
}

class InputHintLines : public ::testing::Test {
 protected:
  void SetUp() override {
    TsOutReset();
    TsOutSetArg(0);
    TsOutSetListener([this](int, std::string_view text) { shown += text; });
  }
  void TearDown() override { TsOutReset(); }
  std::string issued() {
    TsOutFlush(OUT_ERROR);
    return shown;
  }
  std::string shown;
};

TEST_F(InputHintLines, FewWordsAreListedWholeAndLongListsBroken) {
  TsAddNearestHint({"CREATE", "CHANGE", "COPY"}, "crete");
  EXPECT_EQ(issued(), "Did you mean CREATE?\nAlternatives:  CREATE  CHANGE  COPY\n");

  shown.clear();
  const std::vector<std::string> many = {"ANALYSIS-OPTION",        "FORM-SORM",
                                         "PROBABILITY-SIMULATION", "DISTRIBUTION-SIMULATION",
                                         "MEAN-VALUE-FORM",        "CONTINUOUS-PROCESS"};
  TsAddNearestHint(many, "form-srom");
  EXPECT_EQ(issued(),
            "Did you mean FORM-SORM?\n"
            "Alternatives:  ANALYSIS-OPTION  FORM-SORM  PROBABILITY-SIMULATION\n"
            "               DISTRIBUTION-SIMULATION  MEAN-VALUE-FORM  CONTINUOUS-PROCESS\n");

  // More than HINT_WHOLE_LIST words: the nearest only; none near: nothing.
  shown.clear();
  std::vector<std::string> names;
  for (int k = 1; k <= 40; ++k) names.push_back("x" + std::to_string(k));
  names.push_back("load");
  TsAddNearestHint(names, "laod");
  EXPECT_EQ(issued(), "Did you mean load?\n");
  shown.clear();
  TsAddNearestHint(names, "wind");
  EXPECT_EQ(issued(), "");
}

}  // namespace
}  // namespace kestra
