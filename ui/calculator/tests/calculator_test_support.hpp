// What the calculator's tests share: a fresh calculator (table installed,
// nothing pending, no message log) and the run of one calculator text with
// what it showed and what it typed into the command.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "ui/calculator/calculator_machine.hpp"
#include "ui/calculator/calculator_parser.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra::calctest {

// One run of a calculator text: the parse's result, the run's result (-1 when
// the parse discarded the program), the tokens typed ("I:5", "R:2.5"), the
// commands run, and standard output (information) and standard error (errors).
struct CalcRun {
  int parsed = 0;
  int executed = -1;
  std::vector<std::string> tokens;
  std::vector<std::string> commands;
  std::string out, err;
};

class CalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TsOutReset();
    int nstars = 5, mstaru = 5;
    ALERTS(0, nstars, mstaru);
    MSGDSU(2);
    MSGSTSCLR();
    TsCalcStateReset();
    TsCalcInit();
    CalcEnvironment environment;
    environment.addNumberToken = [this](bool whole, const std::string& text) {
      tokens_.push_back((whole ? "I:" : "R:") + text);
    };
    environment.runCommandLine = [this](const std::string& line) { commands_.push_back(line); };
    TsCalcSetEnvironment(environment);
  }
  void TearDown() override {
    TsCalcStateReset();
    TsOutReset();
    MSGCLR();
  }

  // Parses the text as the command language does and runs the program when
  // the parse says so.
  CalcRun run(std::string_view text) {
    tokens_.clear();
    commands_.clear();
    CalcRun r;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    TsCalcReset();
    TsCalcSetText(text);
    r.parsed = TsCalcParse();
    if (r.parsed == 1) r.executed = TsCalcExecute();
    r.out = ::testing::internal::GetCapturedStdout();
    r.err = ::testing::internal::GetCapturedStderr();
    r.tokens = tokens_;
    r.commands = commands_;
    return r;
  }

  // Parses the text without running the program: the parse's result and
  // what the parse itself printed.
  CalcRun parseOnly(std::string_view text) {
    CalcRun r;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    TsCalcReset();
    TsCalcSetText(text);
    r.parsed = TsCalcParse();
    r.out = ::testing::internal::GetCapturedStdout();
    r.err = ::testing::internal::GetCapturedStderr();
    return r;
  }

  // The one value a text typed, as a number (NaN when it typed not exactly
  // one).
  double value(std::string_view text) {
    const CalcRun r = run(text);
    if (r.tokens.size() != 1 || !r.err.empty()) return std::nan("");
    return std::stod(r.tokens[0].substr(2));
  }

  std::vector<std::string> tokens_;
  std::vector<std::string> commands_;
};

}  // namespace kestra::calctest
