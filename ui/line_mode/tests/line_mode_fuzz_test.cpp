// Random input lines (fixed seed) through the tokenizer and the whole line
// processing on the small menu: nothing may crash, overrun or hang, and the
// walker always keeps a current item.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ui/line_mode/tests/line_mode_fixture.hpp"

namespace kestra {
namespace {

using linetest::LineModeFixture;

class LineModeFuzzTest : public LineModeFixture {};

std::string randomLine(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "cre", "ev", "var",  "X1",   "2.5", "-3",  "'a b'",  "'it''s", "?",    "??",    "Nam?", ";",
      ":",   "..", "<<<",  "loop", "END", "#",   "#cre",   "%c",     "%%c",  "$1+2$", "$x=",  "$",
      "(",   ")",  "abc)", "-?",   "@?",  "@..", "@",      "!",      "\\",   "\t",    "\r",   "1e999",
      "*",   "&",  "'",    "$$",   "n",   "ok",  "cancel", "name",   "value"};
  std::uniform_int_distribution<int> count(0, 8);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> byte(1, 255);
  std::string line;
  const int n = count(random);
  for (int k = 0; k < n; ++k) {
    if (random() % 10 == 0) {
      line += static_cast<char>(byte(random));
    } else {
      line += pieces[pick(random)];
    }
    if (random() % 4 != 0) line += ' ';
  }
  return line;
}

TEST_F(LineModeFuzzTest, RandomLinesKeepTheWalkerSound) {
  // "@" with a name reads files of the working folder: an empty one.
  testsupport::TempFolder empty("linemode-fuzz");
  testsupport::CurrentFolder here(empty);
  std::mt19937 random(20261214);
  for (int k = 0; k < 3000; ++k) {
    const std::string line = randomLine(random);
    TsClearTokens();
    std::size_t position = 0;
    for (int guard = 0; guard <= static_cast<int>(line.size()) + 1; ++guard) {
      const std::size_t before = position;
      if (TsNextToken(line, position).kind == TOKEN_END_OF_LINE) break;
      ASSERT_GT(position, before) << line;
      ASSERT_LE(position, line.size()) << line;
    }
    const std::string prompt = TsProcessLine(line);
    ASSERT_NE(TsCurrentItem(), nullptr) << line;
    ASSERT_FALSE(TsWalkerStack().empty()) << line;
    ASSERT_EQ(TsWalkerStack().front(), mainWindow) << line;
    (void)prompt;
  }
  SUCCEED() << forcedExits << " refusals";
}

}  // namespace
}  // namespace kestra
