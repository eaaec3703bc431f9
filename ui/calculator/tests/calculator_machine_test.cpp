// Tests of the calculator's machine: every built-in against independent
// reference values (tests/tools/gen_calculator_reference.py), the argument
// checks with their error codes and messages, the power operator, the random
// generator, the symbol table and its limits, descriptions and help listings.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/calculator/calculator_machine.hpp"
#include "ui/calculator/calculator_parser.hpp"
#include "ui/calculator/tests/calculator_test_support.hpp"

namespace kestra {
namespace {

// Checks the calculator's machine on two levels. The helper call looks up a built-in and invokes
// its routine directly, which exposes the error code, while run and value send text through the
// parser and the machine. Expected results come from the tables included below, which need this
// struct declared first. The symbol table and the random generator are shared state, so tests that
// check indexes or count free entries need a table holding just the 32 built-ins when they start.
struct CalcReferenceCase {
  const char* name;
  std::vector<double> arguments;
  double value;
  double tolerance;
};

#include "ui/calculator/tests/data/calculator_reference.inc"

using calctest::CalcRun;

class CalcMachineTest : public calctest::CalculatorTest {
 protected:
  // Calls the built-in of that name directly.
  static double call(const std::string& name, const std::vector<double>& arguments, int& error) {
    const CalcSymbol* s = TsTtySymGet(TsTtySymLookup(name));
    EXPECT_NE(s, nullptr) << name;
    // A failed EXPECT does not stop the function, so this return keeps the null pointer from being
    // used. The NaN then fails the caller's comparison, and error keeps the caller's value.
    if (s == nullptr || s->routine == nullptr) return std::nan("");
    // Neither success (0) nor an error code, so a routine that forgets to set the error is
    // noticed.
    error = -1;
    return s->routine(arguments, error);
  }
};

TEST_F(CalcMachineTest, BuiltinsMatchTheirReferences) {
  for (const CalcReferenceCase& c : kCalcReferenceCases) {
    std::string name = c.name;
    // A trailing '~' is a mark in the table and not part of the built-in's name. It is cut for the
    // lookup but stays in the failure messages.
    if (name.back() == '~') name.pop_back();
    int error = -1;
    const double got = call(name, c.arguments, error);
    EXPECT_EQ(error, 0) << c.name << " " << c.arguments[0];
    // The tolerance is relative for references above 1 in size and absolute below: with 1e-9, a
    // reference of 24 allows 24e-9 and one of 0.5 allows 1e-9. A NaN result fails, since its
    // comparison is false.
    EXPECT_LE(std::fabs(got - c.value), c.tolerance * std::fmax(1.0, std::fabs(c.value)))
        << c.name << "(" << c.arguments[0] << (c.arguments.size() > 1 ? ", ..." : "") << ") = " << got
        << ", reference " << c.value;
  }
}

TEST_F(CalcMachineTest, PowerOperatorMatchesItsReferences) {
  for (const auto& p : kCalcReferencePowers) {
    int error = -1;
    EXPECT_DOUBLE_EQ(CalcPower(p[0], p[1], error), p[2]) << p[0] << "**" << p[1];
    EXPECT_EQ(error, 0);
  }
  int error = 0;
  // A negative base with a fractional exponent has no real result, so the error value is returned
  // along with a code.
  EXPECT_EQ(CalcPower(-2.0, 0.5, error), CalcErrorValue());
  EXPECT_EQ(error, CALC_ILLEGAL_ARGUMENT_VALUE);
}

// The codes pair with the messages tested further down: 1000 is a wrong number of arguments, 1001
// an argument outside the allowed values, 1002 a result that cannot be calculated.
struct CalcCheckCase {
  const char* name;
  std::vector<double> arguments;
  int error;
};

TEST_F(CalcMachineTest, ArgumentChecksGiveTheirCodesAndTheErrorValue) {
  // Several rows sit on a boundary. gamma(172) is 171!, about 1.2e309 and beyond the largest
  // double, so it gives 1002, while gamma(-1) is refused as an argument with 1001. The seed 1e20
  // does not fit even a 64-bit integer.
  const CalcCheckCase cases[] = {
      {"sqrt", {-1}, 1001},
      {"log", {0}, 1001},
      {"log10", {-1}, 1001},
      {"acos", {1.5}, 1001},
      {"asin", {-1.01}, 1001},
      {"mod", {1, 0}, 1001},
      {"normaldens", {0, 0, 0}, 1001},
      {"normaldist", {0, 0, -1}, 1001},
      {"normalinv", {0, 0, 1}, 1001},
      {"normalinv", {1, 0, 1}, 1001},
      {"normalinv", {0.5, 0, 0}, 1001},
      {"stdnorminv", {0}, 1001},
      {"stdnorminv", {1}, 1001},
      {"gamma", {-1}, 1001},
      {"gamma", {0}, 1002},
      {"gamma", {172}, 1002},
      {"gamma", {1e300}, 1002},
      {"ingamma", {-1, 1}, 1001},
      {"ingamma", {1, -1}, 1001},
      {"ingamma", {200, 0}, 1002},
      {"max", {}, 1000},
      {"min", {}, 1000},
      {"rand", {1}, 1000},
      {"mod", {1}, 1000},
      {"normaldens", {1, 2}, 1000},
      {"ingamma", {1}, 1000},
      {"setseed", {}, 1000},
      {"setseed", {1e20}, 1001},
  };
  for (const CalcCheckCase& c : cases) {
    int error = 0;
    EXPECT_EQ(call(c.name, c.arguments, error), CalcErrorValue()) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  // Every one-argument built-in refuses another count.
  for (const char* name : {"abs", "acos", "asin", "atan", "cos", "exp", "frac", "gamma", "int", "irnd", "log",
                           "log10", "sin", "stdnormdens", "stdnormdist", "stdnorminv", "sqrt", "tan"}) {
    int error = 0;
    call(name, {}, error);
    EXPECT_EQ(error, 1000) << name;
    // 0.5 is a valid argument for functions such as log, acos and stdnorminv, so the count alone
    // can cause the error.
    call(name, {0.5, 0.5}, error);
    EXPECT_EQ(error, 1000) << name;
  }
}

TEST_F(CalcMachineTest, ExecutionErrorsPrintTheirMessagesAndStopTheProgram) {
  struct Case {
    const char* text;
    const char* err;
  } cases[] = {
      {"sqrt(-1)", "Illegal argument value: sqrt\n"},
      {"rand(1)", "Illegal number of arguments:  rand\n"},
      {"max()", "Illegal number of arguments:  max\n"},
      {"mod(1, 0)", "Illegal argument value: mod\n"},
      {"gamma(200)", "Cannot calculate function: gamma\n"},
      {"(-2)**0.5", "Illegal argument value: exponentiation\n"},
      {"1/0", "Cannot calculate function: inf\n"},
      {"setseed(1e20)", "Illegal argument value: setseed\n"},
      {"sqrt(-1) 5", "Illegal argument value: sqrt\n"},
  };
  for (const Case& c : cases) {
    const CalcRun r = run(c.text);
    // These texts are well formed: the parse accepts them and the failure appears only when the
    // program runs. In "sqrt(-1) 5" the 5 is therefore compiled but must not be typed.
    EXPECT_EQ(r.parsed, 1) << c.text;
    EXPECT_EQ(r.executed, 0) << c.text;
    EXPECT_EQ(r.err, c.err) << c.text;
    EXPECT_TRUE(r.tokens.empty()) << c.text;
  }
  // The statement before the failing one has run.
  EXPECT_EQ(run("3 sqrt(-1)").tokens, std::vector<std::string>{"I:3"});
}

TEST_F(CalcMachineTest, BuiltinsThroughTheLanguage) {
  // mod keeps the sign of its first argument, so mod(-7, 2) is -1. frac measures from the next
  // lower whole number, -1.25 + 2 = 0.75, while int cuts toward zero, so the two do not add up to
  // a negative argument. irnd answers a bound below 1 with -1 and no error.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"max(3, 7, 5)", 7},
      {"mod(7, -2)", 1},
      {"mod(-7, 2)", -1},
      {"frac(-1.25)", 0.75},
      {"int(-2.7)", -2},
      {"irnd(0)", -1},
      {"irnd(-3)", -1},
      {"normalinv(0.5, 10, 2)", 10},
      {"normaldist(10, 10, 2)", 0.5},
      {"ingamma(1, 0)", 1},
      {"abs(-3)", 3},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(value(c.text), c.value) << c.text;
  // gamma(5) is 4! = 24; the relative tolerance of 3e-7 allows a difference of about 7e-6.
  EXPECT_NEAR(value("gamma(5)"), 24.0, 24.0 * 3e-7);
  EXPECT_NEAR(value("ingamma(1, 1)"), std::exp(-1.0), 1e-8);
  // ingamma is the upper tail as a share of the whole: for a first argument of 2 it is (1 + x) *
  // exp(-x), which at x = 1 gives 2/e.
  EXPECT_NEAR(value("ingamma(2, 1)"), 0.7357588823, 1e-9);
}

TEST_F(CalcMachineTest, TheGeneratorFollowsItsRecurrence) {
  TsCalcSetRandomState(kCalcReferenceState[0], kCalcReferenceState[1], kCalcReferenceState[2]);
  // Draws are compared exactly and in order, because each one advances the state that the next is
  // computed from.
  for (double expected : kCalcReferenceUniforms) EXPECT_EQ(TsCalcUniform(), expected);
}

TEST_F(CalcMachineTest, SetseedRepeatsTheSequenceOfTheCLibrarySeed) {
  // The second round starts with the generator four draws further on, so it passes only if setseed
  // restarts the sequence completely.
  for (int round = 0; round < 2; ++round) {
    const CalcRun r = run("setseed(5) rand() rand() rand() rand()");
    ASSERT_EQ(r.tokens.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_NEAR(std::stod(r.tokens[i].substr(2)), kCalcReferenceSeed5[i], 1e-12) << i;
  }
  // A seed of 0 has no reference sequence here, so just the range is checked: 0 is allowed, 1 is
  // not.
  const CalcRun clock = run("setseed(0) rand()");
  EXPECT_EQ(clock.executed, 1);
  ASSERT_EQ(clock.tokens.size(), 1u);
  const double u = std::stod(clock.tokens[0].substr(2));
  EXPECT_GE(u, 0.0);
  EXPECT_LT(u, 1.0);
}

TEST_F(CalcMachineTest, IrndGivesWholeNumbersInItsRange) {
  TsCalcSetRandomState(1u, 2u, 3u);
  // Seven slots let the values 1 to 6 serve as indexes directly; slot 0 stays unused.
  std::vector<int> seen(7, 0);
  for (int i = 0; i < 600; ++i) {
    int error = -1;
    // The bound 6.9 counts as 6, so a 7 must not appear. The range assertions have to come before
    // the value is used as an index.
    const double v = call("irnd", {6.9}, error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(v, std::trunc(v));
    ASSERT_GE(v, 1.0);
    ASSERT_LE(v, 6.0);
    ++seen[static_cast<std::size_t>(v)];
  }
  for (int k = 1; k <= 6; ++k) EXPECT_GT(seen[static_cast<std::size_t>(k)], 0) << k;
  int error = -1;
  // A bound of 1e300 fits no built-in integer type, so the result has to be computed without
  // converting it to one.
  const double huge = call("irnd", {1e300}, error);
  EXPECT_EQ(error, 0);
  EXPECT_GE(huge, 1.0);
  EXPECT_LE(huge, 1e300);
}

TEST_F(CalcMachineTest, SymbolTableHoldsTheBuiltinsInOrder) {
  EXPECT_EQ(TsTtySymLookup("show"), 0);
  // Capitals find the same entry as "pi", because names are looked up without regard to case.
  EXPECT_EQ(TsTtySymLookup("PI"), 1);
  EXPECT_EQ(TsTtySymLookup("goldr"), 4);
  EXPECT_EQ(TsTtySymLookup("abs"), 5);
  EXPECT_EQ(TsTtySymLookup("tan"), 30);
  EXPECT_EQ(TsTtySymLookup("setseed"), 31);
  EXPECT_EQ(TsTtySymLookup("nothing"), -1);
  EXPECT_EQ(TsTtySymGet(1)->kind, CALC_CONST);
  EXPECT_EQ(TsTtySymGet(31)->kind, CALC_PROC);
  // A second initialisation installs nothing more.
  TsCalcInit();
  EXPECT_EQ(TsTtySymLookup("show"), 0);
  ::testing::internal::CaptureStderr();
  // The built-ins fill entries 0 to 31, so 32 is the first index not in use.
  EXPECT_EQ(TsTtySymGet(32), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "TsTtySymGet called with illegal number:  32\n");
}

TEST_F(CalcMachineTest, SetVarMakesOrChangesVariablesOnly) {
  EXPECT_EQ(TsTtySymSetVar("default", "Default value", 2.5), 1);
  EXPECT_DOUBLE_EQ(value("default*2"), 5.0);
  // The other spelling must change the existing variable; if it made a second one, "default" would
  // still give 2.5.
  EXPECT_EQ(TsTtySymSetVar("DEFAULT", "Default value", 4.0), 1);
  EXPECT_DOUBLE_EQ(value("default"), 4.0);
  EXPECT_EQ(TsTtySymSetVar("pi", nullptr, 3.0), -1);
  EXPECT_EQ(TsTtySymSetVar("sin", nullptr, 3.0), -1);
  EXPECT_EQ(TsTtySymSetVar("show", nullptr, 3.0), -1);
  // A name the scanner met (undefined) becomes the variable.
  run("? later");
  EXPECT_EQ(TsTtySymSetVar("later", nullptr, 1.5), 1);
  EXPECT_DOUBLE_EQ(value("later"), 1.5);
}

TEST_F(CalcMachineTest, AFullTableRefusesNewNamesWithAMessage) {
  int installed = 0;
  ::testing::internal::CaptureStderr();
  while (TsTtySymSetVar("v" + std::to_string(installed), nullptr, installed) == 1) ++installed;
  const std::string full = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(installed, CALC_TABLE_SIZE - 32);
  // The refused call did not raise the counter, so it still names the variable that found no room:
  // after 968 installs that is v968.
  EXPECT_EQ(full, "Not enough room in symbol table for  v" + std::to_string(installed) + "\n");
  EXPECT_EQ(TsTtySymSetVar("v0", nullptr, -1.0), 1);  // existing names still change
  const CalcRun r = run("newname = 1");
  // The scanner installs unknown names while reading, so a full table stops this text in the
  // parse, before anything runs.
  EXPECT_EQ(r.parsed, 0);
  EXPECT_EQ(r.err, "Not enough room in symbol table for  newname\n");
  EXPECT_EQ(TsTtySymLookup("newname"), -1);
  // v0 was changed to -1 above and v1 holds its own number, 1, so the sum is 0.
  EXPECT_DOUBLE_EQ(value("v0 + v1"), 0.0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(TsTtySymGet(CALC_TABLE_SIZE), nullptr);
  EXPECT_EQ(TsTtySymGet(-1), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "TsTtySymGet called with illegal number:  1000\nTsTtySymGet called with illegal number:  -1\n");
}

TEST_F(CalcMachineTest, TooManyArgumentsAreRefusedBeforeAnyIsTaken) {
  std::string ninetyNine = "max(1";
  for (int i = 2; i <= 99; ++i) ninetyNine += "," + std::to_string(i);
  EXPECT_EQ(run(ninetyNine + ")").tokens, std::vector<std::string>{"I:99"});
  // Ninety-nine arguments are accepted, and the hundredth crosses the limit.
  const CalcRun r = run(ninetyNine + ",100)");
  EXPECT_EQ(r.executed, 0);
  EXPECT_EQ(r.err, "Too many arguments in function: max\n");
}

TEST_F(CalcMachineTest, DestroySymbolFreesVariablesOnly) {
  ASSERT_EQ(TsTtySymSetVar("gone", nullptr, 1.0), 1);
  // The index is saved first, because DestroySymbol takes a number and the name can no longer be
  // found once the entry is gone.
  const int gone = TsTtySymLookup("gone");
  ::testing::internal::CaptureStderr();
  DestroySymbol(gone);
  DestroySymbol(TsTtySymLookup("pi"));
  DestroySymbol(TsTtySymLookup("sin"));
  DestroySymbol(TsTtySymLookup("setseed"));
  DestroySymbol(TsTtySymLookup("show"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Cannot delete symbol for constant pi\n"
            "Cannot delete symbol for builtin function sin\n"
            "Cannot delete symbol for builtin procedure setseed\n"
            "DestroySymbol called with illegal type\n");
  EXPECT_EQ(TsTtySymLookup("gone"), -1);
  EXPECT_EQ(TsTtySymLookup("pi"), 1);
}

TEST_F(CalcMachineTest, HelpListingsNameTheSymbols) {
  ::testing::internal::CaptureStdout();
  TsTtySymHelp(0);
  // This call must come before any variable is defined, since the expected text ends with the line
  // for an empty list.
  TsTtySymHelp(3);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // Names are padded to eight columns, so the trailing spaces are part of the exact comparison.
  EXPECT_EQ(out,
            "  Constants cannot be changed.\n"
            "  The following constants are available:\n"
            "     pi      e       deg     goldr   \n"
            "  Variables are assigned a value using the syntax:\n"
            "        name = expression\n"
            "  The name of a variable must start with a-z or A-Z.  The following\n"
            "  letters can be a-z A-Z _ or 0-9.\n"
            "  No variables have been defined\n");
  ASSERT_EQ(TsTtySymSetVar("alpha", nullptr, 1.0), 1);
  ::testing::internal::CaptureStdout();
  TsTtySymHelp(3);
  TsTtySymHelp(2);
  TsTtySymHelp(1);
  const std::string more = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(more.find("  The following variables have been defined:\n     alpha"), std::string::npos);
  EXPECT_NE(more.find("  The following builtin procedures are available:\n     setseed"), std::string::npos);
  EXPECT_NE(more.find("  The following builtin functions are available:\n     abs"), std::string::npos);
  // At ten letters this name is wider than the eight-column padding and must still be printed
  // whole.
  EXPECT_NE(more.find("stdnorminv"), std::string::npos);
}

}  // namespace
}  // namespace kestra
