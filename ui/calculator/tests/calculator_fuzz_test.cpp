// Random and mutated calculator texts, as a user types them between two "$":
// every parse ends with 0 or 1, every run ends, the program area is empty
// afterwards, the symbol table never grows past its size, and every value
// typed into the command is a finite number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ui/calculator/calculator_machine.hpp"
#include "ui/calculator/calculator_parser.hpp"
#include "ui/calculator/tests/calculator_test_support.hpp"

namespace kestra {
namespace {

// Generates calculator texts, parses them and runs those the parser accepts. calcFuzzText builds
// each text in one of three ways: an edited seed, a deep nest or chain, or a short random string.
// The loop passes it to TsCalcSetText and TsCalcParse, and to TsCalcExecute only when the parse
// gave 1. One engine with a constant seed drives all draws, so adding or removing a draw changes
// every later text. Symbols must survive from case to case, because the checks after the loop
// expect a full table.
constexpr std::uint32_t kCalcFuzzSeed = 20261214;
// Lowering this can leave the symbol table with free entries, and the install check after the loop
// then fails.
constexpr int kCalcFuzzCases = 6000;

// The list mixes texts that run, such as "2+3", with texts the grammar rejects, such as "pi = 3",
// so small edits land near both outcomes. It must not be empty, since size() - 1 would wrap
// around.
const std::vector<std::string> kCalcFuzzSeeds = {
    "2+3",
    "x = 2",
    "? x+1",
    "-2**2**-1",
    "(2+x)/exp(x+1)",
    "max(1, 2, min(3, 4), -5)",
    "sin(1",
    "pi = 3",
    "y + 1",
    "\"Set Title\" 4",
    "setseed(5) rand() irnd(6)",
    "ingamma(2, 1) gamma(5) normalinv(0.3, 1, 2)",
    "1.5d2 .5 3. 2E-1",
    "? show",
    "mod(7, -2) frac(-1.25) int(2.5)",
    "1 + \\\n 2",
    "a_1 = 3 ? a_1",
    "stdnormdist(1.96) stdnorminv(0.975) normaldens(0, 0, 1)",
    "((((1))))",
    "log(0) sqrt(-1) (-2)**0.5 1/0",
};

// Whole words that single random characters would seldom spell. 1e308 is close to the largest
// double, so a product with it can overflow.
const char* const kCalcFuzzWords[] = {"sin", "pi",  "x",       "y",    "show",  "setseed", "max", "gamma",
                                      "e",   "deg", "ingamma", "rand", "1e308", "**",      "?",   "\""};

std::string calcFuzzText(std::mt19937& rng) {
  static const std::string alphabet = "0123456789+-*/(),=?.eEdD_ \t\\\"\n\rxyzpi^;$";
  std::uniform_int_distribution<int> pick(0, 9);
  const auto anyChar = [&rng]() {
    return alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
  };
  std::string text;
  if (pick(rng) < 6) {
    text = kCalcFuzzSeeds[std::uniform_int_distribution<std::size_t>(0, kCalcFuzzSeeds.size() - 1)(rng)];
    const int mutations = 1 + pick(rng) % 5;
    for (int m = 0; m < mutations; ++m) {
      // The position may equal the length, where an insertion appends and the other two edits do
      // nothing. It is drawn again each round because the text has changed size.
      const std::size_t at =
          text.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, text.size())(rng);
      std::string piece;
      const int kind = pick(rng);
      if (kind < 6) {
        piece = std::string(1, anyChar());
      } else if (kind < 7) {
        // A fresh name: over the run the symbol table fills up.
        piece = " q" + std::to_string(std::uniform_int_distribution<int>(0, 4000)(rng)) + " ";
      } else if (kind < 8) {
        piece =
            kCalcFuzzWords[std::uniform_int_distribution<std::size_t>(0, std::size(kCalcFuzzWords) - 1)(rng)];
      } else {
        // The draw is made as int because the distribution is not defined for char. This is the
        // one branch that can put a zero character into the text.
        piece = std::string(1, static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng)));
      }
      // Ten draws folded by four are uneven: remainders 0 and 1 come up three times each, 2 and 3
      // twice. So 60% of edits insert, 20% erase and 20% replace.
      switch (pick(rng) % 4) {
        case 0:
        case 1:
          text.insert(at, piece);
          break;
        case 2:
          if (at < text.size()) text.erase(at, 1 + pick(rng) % 3);
          break;
        default:
          if (at < text.size()) text.replace(at, 1, piece);
      }
    }
    return text;
  }
  if (pick(rng) == 0) {
    // Deep nesting or long chains.
    const int n = std::uniform_int_distribution<int>(50, 700)(rng);
    const std::string open = pick(rng) < 5 ? "(" : "-";
    // The opener is fixed for the whole text, and lengths of 50 to 700 fall on both sides of the
    // parser's 150-state limit. With n = 100 about 80 openers meet 50 closing brackets, so nests
    // are usually left open.
    for (int i = 0; i < n; ++i) text += pick(rng) < 8 ? open : "1+";
    text += "1";
    for (int i = 0; i < n / 2; ++i) text += ")";
    return text;
  }
  const int length = std::uniform_int_distribution<int>(0, 40)(rng);
  for (int i = 0; i < length; ++i) {
    // Pieces are joined without spaces, so neighbours can merge: "x" followed by "pi" reads as the
    // name xpi.
    text += pick(rng) < 7 ? std::string(1, anyChar())
                          : kCalcFuzzWords[std::uniform_int_distribution<std::size_t>(
                                0, std::size(kCalcFuzzWords) - 1)(rng)];
  }
  return text;
}

class CalcFuzzTest : public calctest::CalculatorTest {};

TEST_F(CalcFuzzTest, RandomAndMutatedTextsEndCleanly) {
  std::mt19937 rng(kCalcFuzzSeed);
  int ran = 0;
  int discarded = 0;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  for (int n = 0; n < kCalcFuzzCases; ++n) {
    const std::string text = calcFuzzText(rng);
    tokens_.clear();
    TsCalcReset();
    TsCalcSetText(text);
    const int parsed = TsCalcParse();
    ASSERT_TRUE(parsed == 0 || parsed == 1) << text;
    if (parsed == 1) {
      const int executed = TsCalcExecute();
      ASSERT_TRUE(executed == 0 || executed == 1) << text;
      ++ran;
    } else {
      ++discarded;
    }
    // This holds after both outcomes: a refused text must leave no code behind, just as a finished
    // run must not.
    ASSERT_EQ(TsCalcProgramSize(), 0) << text;
    ASSERT_FALSE(TsCalcRunning());
    for (const std::string& token : tokens_) {
      // A token carries a two-character prefix, as in "I:3", which is cut off. std::stod accepts
      // "inf" and "nan", so the finite check is what catches them.
      const double v = std::stod(token.substr(2));
      ASSERT_TRUE(std::isfinite(v)) << text << " typed " << token;
    }
  }
  ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  // The table filled up on the way, and nothing was written past it.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(TsTtySymInstall("one_more", nullptr, CALC_VAR, 0.0), -1);
  EXPECT_EQ(TsTtySymGet(CALC_TABLE_SIZE), nullptr);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(TsTtySymGet(CALC_TABLE_SIZE - 1), nullptr);
  // Both outcomes were reached often.
  EXPECT_GT(ran, kCalcFuzzCases / 10);
  // With 6000 cases each outcome must occur more than 600 times, so a generator that drifts to one
  // side fails here.
  EXPECT_GT(discarded, kCalcFuzzCases / 10);
}

}  // namespace
}  // namespace kestra
