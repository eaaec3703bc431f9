// The command language's tokens: each input line's queue of kinds, values
// and raw texts, the programming-mode values, the "!" command, the missing
// quote and the restricted stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/line_mode/tests/line_mode_fixture.hpp"
#include "ui/parent_link/parent_link.hpp"

namespace kestra {
namespace {

using linetest::LineModeFixture;

// Feeds lines to the tokenizer and compares the whole queue with the tokens expected, each by
// kind, value and raw text. The helper queued first clears tokens left over, then tokenizes one
// line and empties the queue in order, so a case does not depend on the one before. The later
// tests look at effects beside the queue, such as shell commands, warnings and refusals, which the
// fixture collects.
struct TokenSeen {
  int kind;
  std::string value;
  std::string raw;
  bool operator==(const TokenSeen&) const = default;
};

// The test library uses this operator to print the tokens when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TokenSeen& t) {
  return out << "{" << t.kind << " '" << t.value << "' '" << t.raw << "'}";
}

std::vector<TokenSeen> queued(const std::string& line) {
  TsClearTokens();
  TsTokenizeLine(line);
  std::vector<TokenSeen> seen;
  while (auto token = TsDequeueToken()) seen.push_back({token->kind, token->value, token->raw});
  return seen;
}

class TokenizerTest : public LineModeFixture {};

TEST_F(TokenizerTest, LinesGiveTheirTokensInOrder) {
  // One third has no finite decimal form, so the expected text comes from the conversion routine
  // and not from digits written out here.
  const std::string third = SkDoubleToText(1.0 / 3.0);
  // A program such as "$2+3$" queues its own text, with a raw form that starts with "% " like a
  // comment, and then its value 5 as a further token. When the value cannot be computed, as in
  // "$1/0$ 4", the program token stands alone and the 4 is dropped too. 3000000000 is above
  // 2147483647, the largest signed 32-bit integer, and comes out as a real. Two quotes with
  // nothing between them give a text of one blank.
  const struct {
    const char* line;
    std::vector<TokenSeen> tokens;
  } cases[] = {
      {"abc)", {{TOKEN_NAME, "abc", "abc"}, {TOKEN_CLOSE_PAREN, ")", ")"}}},
      {"?", {{TOKEN_LIST, "", "?"}}},
      {"Nam?", {{TOKEN_LIST, "Nam", "Nam?"}}},
      {"Nam??", {{TOKEN_HELP, "Nam", "Nam??"}}},
      {"??", {{TOKEN_HELP, "", "??"}}},
      {"loop Loop LOO end",
       {{TOKEN_LOOP, "LOOP", "LOOP"},
        {TOKEN_LOOP, "LOOP", "LOOP"},
        {TOKEN_NAME, "LOO", "LOO"},
        {TOKEN_LOOP_END, "END", "END"}}},
      {"'it''s'", {{TOKEN_TEXT, "it's", "'it''s'"}}},
      {"'a''' 'b'x ''  y",
       {{TOKEN_TEXT, "a'", "'a'''"},
        {TOKEN_TEXT, "b", "'b'"},
        {TOKEN_NAME, "x", "x"},
        {TOKEN_TEXT, " ", "''"},
        {TOKEN_NAME, "y", "y"}}},
      {"$2+3$ 4", {{TOKEN_PROGRAM, "2+3", "% $2+3$"}, {TOKEN_INTEGER, "5", "5"}, {TOKEN_INTEGER, "4", "4"}}},
      {"$1/3", {{TOKEN_PROGRAM, "1/3", "% $1/3"}, {TOKEN_REAL, third, third}}},
      {"#Create x", {{TOKEN_INSERT, "#", "#"}, {TOKEN_NAME, "Create", "Create"}, {TOKEN_NAME, "x", "x"}}},
      {"@run 3", {{TOKEN_COMMAND_FILE, "@", "@"}, {TOKEN_NAME, "run", "run"}, {TOKEN_INTEGER, "3", "3"}}},
      {"@? @.. -? .. <<<",
       {{TOKEN_SHOW_FILES, "@?", "@?"},
        {TOKEN_CLOSE_FILE, "@..", "@.."},
        {TOKEN_SHOW_INPUT, "-?", "-?"},
        {TOKEN_ABORT, "..", ".."},
        {TOKEN_BACK, "<<<", "<<<"}}},
      {":;", {{TOKEN_DEFAULT, ":", ":"}, {TOKEN_DEFAULTS, ";", ";"}}},
      {"x % a comment", {{TOKEN_NAME, "x", "x"}, {TOKEN_COMMENT, "% a comment", "% a comment"}}},
      {"2.5 1e3 -7 3000000000 *x x_1",
       {{TOKEN_REAL, "2.5", "2.5"},
        {TOKEN_REAL, "1e3", "1e3"},
        {TOKEN_INTEGER, "-7", "-7"},
        {TOKEN_REAL, "3000000000", "3000000000"},
        {TOKEN_WORD, "*x", "*x"},
        {TOKEN_NAME, "x_1", "x_1"}}},
      {"(a b)",
       {{TOKEN_OPEN_PAREN, "(", "("},
        {TOKEN_NAME, "a", "a"},
        {TOKEN_NAME, "b", "b"},
        {TOKEN_CLOSE_PAREN, ")", ")"}}},
      {"   ", {{TOKEN_DEFAULT, ":", ":"}}},
      {"$1/0$ 4", {{TOKEN_PROGRAM, "1/0", "% $1/0$"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(queued(c.line), c.tokens) << c.line;
}

TEST_F(TokenizerTest, ExclamationRunsTheRestOfTheLineOnceAndQueuesNothingForIt) {
  // Quotes and ";" after the "!" reach the shell hook unchanged, though elsewhere in a line they
  // would be split into tokens; the x before it is still queued.
  EXPECT_EQ(queued("x !echo 'a b' ; rm"), (std::vector<TokenSeen>{{TOKEN_NAME, "x", "x"}}));
  EXPECT_EQ(shellCommands, (std::vector<std::string>{"echo 'a b' ; rm"}));
  EXPECT_TRUE(queued("!   ").empty());
  // Blanks alone after "!" run nothing, so the count stays at the one command from before.
  EXPECT_EQ(shellCommands.size(), 1U);
}

TEST_F(TokenizerTest, MissingClosingQuoteIsAddedWithAWarning) {
  // The raw text has the closing quote added, while the warning shows the line as it was typed.
  EXPECT_EQ(queued("'abc d"), (std::vector<TokenSeen>{{TOKEN_TEXT, "abc d", "'abc d'"}}));
  EXPECT_NE(shown.find("Warning: Added missing ' at end of: 'abc d\n"), std::string::npos) << shown;
}

TEST_F(TokenizerTest, EmptyLineIsNoDefaultWhileACommandFileIsRead) {
  // The flag is set by hand because no file is open. The same tokenizer turns a blank line into a
  // default token when the flag is off.
  TsSetReadingCommandFile(true);
  EXPECT_TRUE(queued("").empty());
  TsSetReadingCommandFile(false);
}

TEST_F(TokenizerTest, InsertAndCommandFileAreRefusedInTheRestrictedStage) {
  TsSetRestrictedStage(true);
  type({"# Create"});
  EXPECT_NE(shown.find("# cannot be used at this stage\n"), std::string::npos) << shown;
  EXPECT_EQ(TsCurrentItem(), mainWindow);
  type({"@run"});
  EXPECT_NE(shown.find("@ cannot be used at this stage\n"), std::string::npos) << shown;
  // A refusal at this stage leaves the program running, unlike a word that matches no alternative.
  EXPECT_EQ(forcedExits, 0);
}

TEST_F(TokenizerTest, NormalisedLabelsAndTheEndOfInputMarker) {
  // Outer blanks are dropped and each inner blank becomes its own "-", so two blanks give "--".
  // The first argument decides whether the label is put in upper case.
  EXPECT_EQ(TsNormaliseLabel(true, "  Create new  event "), "CREATE-NEW--EVENT");
  EXPECT_EQ(TsNormaliseLabel(false, " a b"), "a-b");
  // A line that was read keeps its newline, so only a wholly empty string means the end; the
  // marker counts even with a line end after it, and a lone "\n" is just an empty line.
  EXPECT_TRUE(TsIsEndOfInput(""));
  EXPECT_TRUE(TsIsEndOfInput(std::string(PELNK_END_OF_INPUT_MARKER) + "\r\n"));
  EXPECT_FALSE(TsIsEndOfInput("\n"));
}

}  // namespace
}  // namespace kestra
