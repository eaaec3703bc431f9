// The calculator's parser against a bison parser generated from the same
// grammar (tests/grammar/calc_grammar.y): on a corpus of hand-picked and
// random calculator texts both must agree on whether the text runs and on
// the error lines printed. The bison parser is built only for the tests, from
// the grammar's rules, so that a hand-written state that strays from the
// LALR(1) tables (a recovery point, a default reduction, the stack limit)
// shows up as a difference.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ui/calculator/tests/calculator_test_support.hpp"

namespace kestra {
namespace {

class CalcGrammarOracleTest : public calctest::CalculatorTest {};

std::vector<std::string> grammarCorpus() {
  std::vector<std::string> corpus = {
      "2+3",
      "10/4",
      "x = 2",
      "x = 2 x*3",
      "? x",
      "? x+1",
      "?",
      "show",
      "? ?",
      "show show",
      "pi = 3",
      "sin = 2",
      "setseed = 1",
      "setseed(",
      "setseed(1",
      "setseed(1)",
      "setseed()",
      "y + 1",
      "y",
      "y = )",
      "y = 1 +",
      "sin(1",
      "sin(1 2)",
      "sin()",
      "max(1,2,3)",
      "max(1,,2)",
      "-2**2",
      "2**3**2",
      "1.5d2",
      ".5",
      "3.",
      "2E-1",
      "2^3",
      "(2+x)/exp(x+1)",
      "2.111**3",
      "\"cre var\"",
      "\"open",
      "1 2 3",
      "x = 1 y = x",
      "? pi",
      "? sin",
      "? setseed",
      "? undefinedname",
      "? 1 2",
      "((1)",
      "(1))",
      ")",
      "=",
      ",",
      "+",
      "-",
      "1 +",
      "* 2",
      "e = 1",
      "E",
      "Pi*2",
      "SHOW pi",
      "a_b = 1",
      "_x",
      "1e",
      "1e+",
      "1.e1",
      "rand()",
      "irnd(6) irnd(6)",
      "x = y = 1",
      "f(1)",
      "\\",
      "?\"t\"",
      "(1,2)",
      "--+-1",
      "2**-2",
      "1 ? 2",
  };
  for (int n : {70, 73, 74, 75, 76, 80, 148, 149, 150, 151, 152}) {
    corpus.push_back(std::string(n, '(') + "1" + std::string(n, ')'));
    corpus.push_back(std::string(n, '-') + "1");
    corpus.push_back("1" + std::string(n, '+') + "1");
  }
  const char* words[] = {"1",  "2.5",     ".5",  "3.",    "1e3",  "2d-1",    "x",       "y",    "z_1",
                         "pi", "e",       "sin", "max",   "rand", "ingamma", "setseed", "show", "?",
                         "+",  "-",       "*",   "/",     "**",   "^",       "(",       ")",    ",",
                         "=",  "\"a b\"", "\"",  "GAMMA", "  ",   "%",       "\\",      "Deg",  "0"};
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> length(1, 12), pick(0, std::size(words) - 1), glue(0, 2);
  for (int i = 0; i < 6000; ++i) {
    std::string text;
    for (int n = length(rng); n > 0; --n) {
      text += words[pick(rng)];
      if (glue(rng) != 0) text += ' ';
    }
    corpus.push_back(text);
  }
  return corpus;
}

std::string quoted(const std::string& path) {
  std::string out = "'";
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The error lines a run printed, joined as the oracle joins them.
std::string errorLines(const std::string& err) {
  std::string out, line;
  std::istringstream in(err);
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (!out.empty()) out += " / ";
    out += line;
  }
  return out;
}

TEST_F(CalcGrammarOracleTest, AgreesWithTheBisonParserOfTheGrammar) {
#ifndef KESTRA_CALC_GRAMMAR_ORACLE
  FAIL() << "bison was not found when the tests were configured; scripts/test.sh installs it";
#else
  const std::vector<std::string> corpus = grammarCorpus();
  const auto dir = std::filesystem::path(::testing::TempDir());
  const auto corpusFile = dir / "calc_grammar_corpus.txt";
  {
    std::ofstream out(corpusFile);
    for (const std::string& text : corpus) out << text << '\n';
  }
  const std::string command = quoted(KESTRA_CALC_GRAMMAR_ORACLE) + " < " + quoted(corpusFile.string());
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::vector<std::string> expected;
  char buffer[65536];
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    expected.push_back(line);
  }
  ASSERT_EQ(pclose(pipe), 0);
  std::filesystem::remove(corpusFile);
  ASSERT_EQ(expected.size(), corpus.size());

  int differences = 0;
  for (std::size_t i = 0; i < corpus.size() && differences < 10; ++i) {
    TsCalcStateReset();
    TsCalcInit();
    const calctest::CalcRun r = parseOnly(corpus[i]);
    const std::string ours = std::to_string(r.parsed) + " | " + errorLines(r.err);
    if (ours != expected[i]) {
      ++differences;
      ADD_FAILURE() << "text: [" << corpus[i] << "]\n  bison: " << expected[i] << "\n  ours:  " << ours;
    }
  }
#endif
}

}  // namespace
}  // namespace kestra
