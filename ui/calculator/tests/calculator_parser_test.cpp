// Tests of the calculator's language: values typed into the command, the
// grammar's statements, operator precedence and associativity, the numbers
// the scanner reads, the errors with their messages and recovery points, and
// the parse limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/calculator/calculator_machine.hpp"
#include "ui/calculator/calculator_parser.hpp"
#include "ui/calculator/tests/calculator_test_support.hpp"

namespace kestra {
namespace {

using calctest::CalcRun;

// Drives calculator texts through the scanner, parser and program run, and compares the typed
// tokens, commands, printed text and return values with fixed expectations. The fixture adds
// nothing to its base, whose run() resets, sets the text, parses, and executes only when the parse
// answers 1. GoogleTest builds a new fixture for each test and SetUp resets the calculator, so
// variables do not leak between tests. Within one test they persist from run to run, so the order
// of the calls matters there. Tests that need a state between parse and run, or single tokens,
// call the TsCalc functions directly.
class CalcParserTest : public calctest::CalculatorTest {};

struct CalcValueCase {
  const char* text;
  double value;
};

// value() gives NaN unless the text typed exactly one token and printed no error, and EXPECT_NEAR
// fails on NaN, so a text that fails to parse cannot pass here.
TEST_F(CalcParserTest, ExpressionsTypeTheirValues) {
  ASSERT_EQ(TsTtySymSetVar("a", nullptr, 2.0), 1);
  ASSERT_EQ(TsTtySymSetVar("b", nullptr, 3.0), 1);
  // The rows fix how operators group. "**" binds tighter than a sign on its left, so "-2**2" is
  // -(2**2) = -4, and it groups from the right, so "2**3**2" is 2**9 = 512. Minus and division
  // group from the left: 10-4-3 is 6-3 = 3. "2**-1*4" is 0.5*4 = 2, as the signed exponent ends
  // before the "*". "2 -3" is one subtraction, not two statements, despite the blank.
  const CalcValueCase cases[] = {
      {"2+3", 5},
      {"10/4", 2.5},
      {"-2**2", -4},
      {"2**3**2", 512},
      {"(-2)**2", 4},
      {"(-2)**3", -8},
      {"-a*b", -6},
      {"-a**2", -4},
      {"10-4-3", 3},
      {"100/10/5", 2},
      {"2*3+4*5", 26},
      {"2+3*4**2", 50},
      {"-2**-2", -0.25},
      {"2**-1*4", 2},
      {"--3", 3},
      {"+-+3", -3},
      {"(2+3)*4", 20},
      {"8/2*4", 16},
      {"2-3+4", 3},
      {"2**2**-1", std::sqrt(2.0)},
      {"1.5d2", 150},
      {".5", 0.5},
      {"3.", 3},
      {"2E-1", 0.2},
      {"1.e1", 10},
      {"2.5D+1", 25},
      {"1 + \\\n 2", 3},
      {"PI*0", 0},
      {"SIN(0)", 0},
      {"max(1, a, -b)", 2},
      {"2 -3", -1},
      {"0**0", 1},
      {"goldr", 1.618033988749895},
      {"deg", 57.29577951308232},
  };
  // Real tokens carry the text kit's 14 significant digits.
  for (const CalcValueCase& c : cases)
    EXPECT_NEAR(value(c.text), c.value, 1e-13 * std::fmax(1.0, std::fabs(c.value))) << c.text;
}

// The token kind follows the value, not the spelling or the operators: 2+3 is typed as an integer,
// 10/4 as a real.
TEST_F(CalcParserTest, WholeNumbersBecomeIntegerTokensOthersRealTokens) {
  EXPECT_EQ(run("2+3").tokens, std::vector<std::string>{"I:5"});
  EXPECT_EQ(run("10/4").tokens, std::vector<std::string>{"R:2.5"});
  EXPECT_EQ(run("-2147483647").tokens, std::vector<std::string>{"I:-2147483647"});
  // This is one more than the largest signed 32-bit integer, so the whole value must fall back to
  // a real token. Only the prefix and the number read back are checked, which leaves the spelling
  // of the real open.
  const CalcRun big = run("2147483648");
  // An assertion, not an expectation, because the lines below index tokens[0].
  ASSERT_EQ(big.tokens.size(), 1u);
  EXPECT_EQ(big.tokens[0].substr(0, 2), "R:");
  EXPECT_DOUBLE_EQ(std::stod(big.tokens[0].substr(2)), 2147483648.0);
}

TEST_F(CalcParserTest, TheHelpTextExampleGivesItsNumbers) {
  ASSERT_EQ(TsTtySymSetVar("x", nullptr, 1.0), 1);
  // With x = 1 this is 3/exp(2) = 0.40600585. The tolerance is half a unit of the last decimal
  // given.
  EXPECT_NEAR(value("(2+x)/exp(x+1)"), 0.4060058497, 5e-11);
  EXPECT_NEAR(value("2.111**3"), 9.407293631, 5e-10);
}

TEST_F(CalcParserTest, SeveralStatementsOnALineRunTogether) {
  EXPECT_EQ(run("1 2").tokens, (std::vector<std::string>{"I:1", "I:2"}));
  // Adjacent parentheses are two statements, not a product, so two tokens are typed.
  EXPECT_EQ(run("(1)(2)").tokens, (std::vector<std::string>{"I:1", "I:2"}));
  EXPECT_EQ(run("2e").tokens.size(), 2u);  // the number 2, then the constant e
  // Only the first line is parsed and run.
  EXPECT_EQ(run("1+2\n3").tokens, std::vector<std::string>{"I:3"});
  EXPECT_EQ(run("4\r5").tokens, std::vector<std::string>{"I:4"});
}

TEST_F(CalcParserTest, AssignmentStoresAndTypesNothing) {
  const CalcRun assign = run("x = 2");
  EXPECT_EQ(assign.parsed, 1);
  EXPECT_EQ(assign.executed, 1);
  EXPECT_TRUE(assign.tokens.empty());
  EXPECT_EQ(run("x*3").tokens, std::vector<std::string>{"I:6"});
  // Names ignore case, so X is the x set to 2 above. The assignment stores 2+1 = 3 and the
  // trailing x, already a variable before this line, types it.
  EXPECT_EQ(run("X = x + 1 x").tokens, std::vector<std::string>{"I:3"});
  // A name assigned earlier on the line is a variable for what follows it.
  EXPECT_EQ(run("y = 4 (y)").tokens, std::vector<std::string>{"I:4"});
}

// A lone name after "?" is described, while a longer expression is evaluated and printed. Both go
// to standard output and type no token. An undefined name and a division by zero are answers here,
// not errors.
TEST_F(CalcParserTest, ShowDescribesOrPrints) {
  ASSERT_EQ(TsTtySymSetVar("x", nullptr, 2.0), 1);
  struct Case {
    const char* text;
    const char* out;
  } cases[] = {
      {"? x", "  x = 2 is a variable\n"},
      {"? x+1", "    3\n"},
      {"?", "  show  item    gives information on that item\n"},
      {"show", "  show  item    gives information on that item\n"},
      {"? ?", "  show  item    gives information on that item\n"},
      {"? pi", "  pi = 3.141592654 is a constant\n"},
      {"? sin", "  sin(x) : sinus function at x radians\n"},
      {"? setseed", "  setseed(x) : set seed for random generator to x\n"},
      {"? newname", "  newname is undefined\n"},
      {"? sin(0)+pi", "    3.141592654\n"},
      {"? 1/0", "    inf\n"},
  };
  for (const Case& c : cases) {
    const CalcRun r = run(c.text);
    EXPECT_EQ(r.out, c.out) << c.text;
    EXPECT_EQ(r.err, "") << c.text;
    EXPECT_EQ(r.parsed, 1) << c.text;
    EXPECT_TRUE(r.tokens.empty()) << c.text;
  }
}

// The quoted text goes to the environment's runCommandLine, which the fixture records apart from
// the tokens, so the order between the two is not checked. A carriage return inside the quotes
// does not end the calculator line and reaches the command as "\n".
TEST_F(CalcParserTest, StringStatementRunsItsTextAsACommandLine) {
  const CalcRun r = run("\"Set Title\" 5");
  EXPECT_EQ(r.commands, std::vector<std::string>{"Set Title"});
  EXPECT_EQ(r.tokens, std::vector<std::string>{"I:5"});
  // A text may hold line ends.
  EXPECT_EQ(run("\"a\rb\"\r").commands, std::vector<std::string>{"a\nb"});
}

// Both texts are compared whole, line ends included; err is standard error and out is standard
// output.
struct CalcErrorCase {
  const char* text;
  const char* err;
  const char* out;
};

TEST_F(CalcParserTest, ErrorsGiveTheirMessagesAndDiscardTheLine) {
  ASSERT_EQ(TsTtySymSetVar("x", nullptr, 2.0), 1);
  const char* kShow = "  show  item    gives information on that item\n";
  // The second message depends on how far the statement got. "y = (1 ]" breaks inside y's
  // statement and names y, but in "y = 1 )" the assignment was complete before the stray
  // parenthesis, so only the syntax error appears. Likewise "sin(cos(+))" names the outer sin that
  // starts the statement, and "2 * sin(+)" names none. "pi = 3" is refused as a constant, whereas
  // "pi = )" fails before that check can speak.
  const CalcErrorCase cases[] = {
      {"pi = 3", "pi is a constant\n", ""},
      {"sin = 2", "sin is a builtin function\n", ""},
      {"setseed = 1", "setseed is a builtin procedure\n", ""},
      {"y + 1", "syntax error\ny is undefined\n", ""},
      {"y", "syntax error\ny is undefined\n", ""},
      {"y = )", "syntax error\ny is undefined\n", ""},
      {"y = 1 +", "syntax error\ny is undefined\n", ""},
      {"y = (1 ]", "syntax error\ny is undefined\n", ""},
      {"y = 1 )", "syntax error\n", ""},
      {"x = )", "syntax error\n", ""},
      {"x = 1 +", "syntax error\n", ""},
      {"2^3", "syntax error\n", ""},
      {"sin(1", "syntax error\nIllegal argument in sin\n", ""},
      {"sin(1 2)", "syntax error\nIllegal argument in sin\n", ""},
      {"sin(cos(+))", "syntax error\nIllegal argument in sin\n", ""},
      {"setseed(+)", "syntax error\nIllegal argument in setseed\n", ""},
      {"sin(1) + )", "syntax error\n", ""},
      {"sin 1", "syntax error\n", ""},
      {"2 * sin(+)", "syntax error\n", ""},
      {"1 + setseed(1)", "syntax error\n", ""},
      {"? +", "syntax error\n", kShow},
      {"? x )", "syntax error\n", kShow},
      {"? sin(+)", "syntax error\n", kShow},
      {"? setseed(1)", "syntax error\n", kShow},
      {"? 1 2", "syntax error\n", kShow},
      {"show = 3", "syntax error\n", kShow},
      {"\"unterminated", "syntax error\n", ""},
      {"1 +", "syntax error\n", ""},
      {"(1", "syntax error\n", ""},
      {")", "syntax error\n", ""},
      {"1 2 ; 3", "syntax error\n", ""},
      {"pi = )", "syntax error\n", ""},
  };
  for (const CalcErrorCase& c : cases) {
    const CalcRun r = run(c.text);
    EXPECT_EQ(r.parsed, 0) << c.text;
    EXPECT_EQ(r.err, c.err) << c.text;
    EXPECT_EQ(r.out, c.out) << c.text;
    // Statements ahead of the error must not run either: "1 2 ; 3" types neither 1 nor 2.
    EXPECT_TRUE(r.tokens.empty()) << c.text;
    EXPECT_EQ(TsCalcProgramSize(), 0) << c.text;
  }
  // The failed assignments above, such as "pi = 3", "x = 1 +" and "sin = 2", must have left the
  // symbol table as it was.
  EXPECT_NEAR(value("pi"), 3.141592653589793, 1e-13);
  EXPECT_DOUBLE_EQ(value("x"), 2.0);
  EXPECT_DOUBLE_EQ(value("sin(0)"), 0.0);
}

TEST_F(CalcParserTest, AZeroCharacterIsATokenThatFitsNowhere) {
  // The length is passed because the string would otherwise end at the zero character, leaving
  // just "1 ", which is a valid text.
  const CalcRun r = run(std::string("1 \0 2", 5));
  EXPECT_EQ(r.parsed, 0);
  EXPECT_EQ(r.err, "syntax error\n");
}

// Here the second z is itself the token read ahead to end the assignment, so it is still undefined
// when scanned. In "y = 4 (y)" the parenthesis takes that place and y is scanned afterwards.
TEST_F(CalcParserTest, AnAssignmentThatNeverRanLeavesTheNameUndefined) {
  // The later "z" was read before the assignment made z a variable.
  EXPECT_EQ(run("z = 2 z").err, "syntax error\nz is undefined\n");
  EXPECT_EQ(run("? z").out, "  z is undefined\n");
  EXPECT_EQ(run("w = 1 )").err, "syntax error\n");
  EXPECT_EQ(run("? w").out, "  w is undefined\n");
  // A run stopped by an error before the assignment assigns nothing.
  const CalcRun stopped = run("v = sqrt(-1)");
  EXPECT_EQ(stopped.err, "Illegal argument value: sqrt\n");
  // 0 means the run started and stopped; -1 would mean the parse had discarded the program.
  EXPECT_EQ(stopped.executed, 0);
  EXPECT_EQ(run("? v").out, "  v is undefined\n");
  // A parsed program that is reset instead of run assigns nothing either.
  TsCalcReset();
  TsCalcSetText("u = 3");
  ASSERT_EQ(TsCalcParse(), 1);
  // Parsing alone already turns u into a variable, so that later text on the line can use it. That
  // is provisional until the program runs, and the reset below takes it back.
  EXPECT_EQ(TsTtySymGet(TsTtySymLookup("u"))->kind, CALC_VAR);
  TsCalcReset();
  EXPECT_EQ(TsTtySymGet(TsTtySymLookup("u"))->kind, CALC_UNDEF);
}

// The stack limit is reached by symbols still waiting, not by the length of the text: 100 open
// parentheses fit and 200 do not.
TEST_F(CalcParserTest, DeepNestingEndsWithStackOverflow) {
  const std::string shallow = std::string(100, '(') + "1" + std::string(100, ')');
  EXPECT_EQ(run(shallow).tokens, std::vector<std::string>{"I:1"});
  const std::string deep = std::string(200, '(') + "1" + std::string(200, ')');
  const CalcRun r = run(deep);
  EXPECT_EQ(r.parsed, 0);
  EXPECT_EQ(r.err, "yacc stack overflow\n");
  // A sign cannot be applied before its operand is read, so all the signs wait on the stack.
  const CalcRun signs = run(std::string(400, '-') + "1");
  EXPECT_EQ(signs.err, "yacc stack overflow\n");
  std::string powerTower = "2";
  // "**" groups from the right, so nothing can be reduced until the last operand is read.
  for (int i = 0; i < 100; ++i) powerTower += "**1";
  const CalcRun powers = run(powerTower);
  EXPECT_EQ(powers.err, "yacc stack overflow\n");
  // Left-associative chains do not deepen the stack.
  std::string chain = "1";
  // Each sum is reduced when the next "+" arrives, so 300 additions pass and give 1+300 = 301.
  for (int i = 0; i < 300; ++i) chain += "+1";
  EXPECT_EQ(run(chain).tokens, std::vector<std::string>{"I:301"});
}

// The chain keeps the parse stack shallow, so it is the program area that runs out. The 300
// additions of the test above fit and these 600 do not; the program is then discarded whole, not
// cut short.
TEST_F(CalcParserTest, AProgramBeyondItsAreaIsTooBig) {
  std::string chain = "1";
  for (int i = 0; i < 600; ++i) chain += "+1";
  const CalcRun r = run(chain);
  EXPECT_EQ(r.parsed, 0);
  EXPECT_EQ(r.err, "Program too big\n");
  EXPECT_TRUE(r.tokens.empty());
  EXPECT_EQ(TsCalcProgramSize(), 0);
}

TEST_F(CalcParserTest, CalculatorTextInsideARunningProgramIsRefused) {
  // Starts at a value other than the expected 0, so the check below also proves that the inner
  // parse was reached.
  int nested = -1;
  CalcEnvironment environment;
  // The environment is replaced as a whole, so the token recorder has to be supplied again;
  // without it the final "2*3" would leave no token to compare.
  environment.addNumberToken = [this](bool whole, const std::string& text) {
    tokens_.push_back((whole ? "I:" : "R:") + text);
  };
  // Makes the same reset, set text and parse calls as run(), but while the outer program is
  // executing. The outer program must survive all three.
  environment.runCommandLine = [&nested](const std::string& line) {
    TsCalcReset();
    TsCalcSetText(line);
    nested = TsCalcParse();
  };
  TsCalcSetEnvironment(environment);
  const CalcRun r = run("\"7*7\" 5");
  EXPECT_EQ(nested, 0);
  EXPECT_EQ(r.err, "Calculator text inside a running calculator text is refused\n");
  // The running program was not overwritten: it stops after the refused
  // text, as after any other error.
  EXPECT_EQ(r.executed, 0);
  EXPECT_TRUE(r.tokens.empty());
  // The refusal lasts only as long as the outer run; the next text is accepted normally.
  EXPECT_EQ(run("2*3").tokens, std::vector<std::string>{"I:6"});
}

// Each TsCalcLex call consumes one token, so the calls must stay in the order of the text.
TEST_F(CalcParserTest, TheScannerReadsTokensAndInstallsNewNames) {
  TsCalcSetText("abc_1 3.5e2 ** \"t\" ? sin x1 ,");
  // Looked up before the first scan, to show that setting the text installs no name; scanning it
  // does.
  const int before = TsTtySymLookup("abc_1");
  EXPECT_EQ(before, -1);
  const CalcToken name = TsCalcLex();
  EXPECT_EQ(name.code, CALC_UNDEF);
  EXPECT_EQ(name.symbol, TsTtySymLookup("ABC_1"));
  const CalcToken number = TsCalcLex();
  EXPECT_EQ(number.code, CALC_TOKEN_NUMBER);
  EXPECT_DOUBLE_EQ(number.number, 350.0);
  EXPECT_EQ(TsCalcLex().code, CALC_TOKEN_POW);
  const CalcToken text = TsCalcLex();
  EXPECT_EQ(text.code, CALC_TOKEN_STRING);
  EXPECT_EQ(text.text, "t");
  EXPECT_EQ(TsCalcLex().code, CALC_TOKEN_SHOW);
  EXPECT_EQ(TsCalcLex().code, CALC_FUNC);
  EXPECT_EQ(TsCalcLex().code, CALC_UNDEF);
  EXPECT_EQ(TsCalcLex().code, ',');
  // The text has no line end of its own: the scanner supplies one at the end, and answers 0 only
  // after it.
  EXPECT_EQ(TsCalcLex().code, '\n');
  EXPECT_EQ(TsCalcLex().code, 0);
}

}  // namespace
}  // namespace kestra
