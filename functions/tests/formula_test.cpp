// The formula language: tokens, code items, values of compiled formulas,
// the parser's messages with their caret windows, nested formula and
// integration functions, and the gradient of an integral.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_parser.hpp"
#include "testsupport/functions/formula_support.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

using testsupport::MessageCapture;

// Runs the formula language from text to value without a model database, on tables that
// formulatest::install provides before each test. SYMFPARSE splits a text into tokens, SYMFCOMPILE
// makes a SYMCODE of it, and SYMINTEVAL evaluates the code that the formula table holds under a
// number. Calls inside a formula go by name through the catalogue table to a sublibrary and
// number, so the tests enter a name there before compiling a formula that uses it. Failures are
// judged by the status and by the message lines that MessageCapture collects.
class FormulaTest : public ::testing::Test {
 protected:
  void SetUp() override { formulatest::install(); }
};

SYMCODE compile(std::string_view text, std::vector<std::string> args, int& error) {
  SYMCODE code;
  // The names are fetched at each call, so that functions a test has just added to the catalogue
  // can be used in the text.
  const std::vector<std::string> names = formulatest::functionNames();
  SYMFCOMPILE(text, std::move(args), names, code, error);
  return code;
}

// Value of TEXT at ARGS through a formula function record.
double valueOf(std::string_view text, std::vector<std::string> names, std::vector<double> args, int& status) {
  int error = 0;
  SYMCODE code = compile(text, std::move(names), error);
  if (error != 0) {
    // -1 marks a text that did not compile; a failure during evaluation gives 1, so callers can
    // tell the two apart.
    status = -1;
    return 0;
  }
  // Record 900 is overwritten by each call, so a compiled formula lasts here only until the next
  // valueOf.
  formulatest::formulaTable()[900] = code;
  double v = 0;
  SYMINTEVAL(SUBL_FORMULA, 900, args, false, 0, 0, v, status);
  return v;
}

TEST_F(FormulaTest, TableOfValues) {
  struct Case {
    const char* text;
    std::vector<double> xy;
    double want;
  };
  // Powers group from the right, 2**3**2 = 2**9 = 512, and bind tighter than a sign, so -2**2 is
  // -4. Blanks inside a number or between two stars do not count. The OptFun values without a mode
  // or label fit scale*x + count, with 1 and 0 when not given: 2.5*2 + 4 = 9. A label adds 1000
  // for each character, a doubled quote counting once, so 'it''s' gives 4002.
  const std::vector<Case> cases = {
      {"x*y+2", {3, 4}, 14},
      {"2**3**2", {0, 0}, 512},
      {"-2**2", {0, 0}, -4},
      {"(-2)**3", {0, 0}, -8},
      {"x", {7, 0}, 7},
      {"((2.5))", {0, 0}, 2.5},
      {"a-b-c", {0, 0}, 0},  // replaced below
      {"x - y - 1", {10, 3}, 6},
      {"x/y*2", {8, 4}, 4},
      {"x*y/4", {3, 2}, 1.5},
      {"-x*y", {3, 2}, -6},
      {"(+x)", {3, 2}, 3},
      {"1 000 + 1", {0, 0}, 1001},
      {"1.5e-3*1000", {0, 0}, 1.5},
      {".5+x", {1, 0}, 1.5},
      {"2D2", {0, 0}, 200},
      {"Power(x, y)", {2, 10}, 1024},
      {"Log(Sqrt(x))*2", {std::exp(3.0), 0}, 3},
      {"sin_radians(x)**2 + 1", {0, 0}, 1},
      {"x ** 2 * * 1", {3, 0}, 9},
      {"OptFun(x)", {2, 0}, 2},
      {"OptFun(mode=square, x)", {3, 0}, 9},
      {"OptFun(count=4, x)", {2, 0}, 6},
      {"OptFun(scale=2.5, count=4, x)", {2, 0}, 9},
      {"OptFun(label='a, b', x)", {2, 0}, 4002},
      {"OptFun(label='it''s', x)", {2, 0}, 4002},
      {"OptFun(x) + OptFun(count=1, x)", {2, 0}, 5},
      {"2*OptFun(scale=1.5, x)+3", {2, 0}, 9},
  };
  for (const Case& c : cases) {
    if (std::string(c.text) == "a-b-c") continue;
    int status = 0;
    const double v = valueOf(c.text, {"x", "y"}, c.xy, status);
    EXPECT_EQ(status, 0) << c.text;
    // The tolerance is relative for values above 1 and absolute below, so 4002 may be off by about
    // 4e-9 and 1 by 1e-12.
    EXPECT_NEAR(v, c.want, 1e-12 * std::max(1.0, std::fabs(c.want))) << c.text;
  }
}

TEST_F(FormulaTest, ArithmeticFailures) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The only argument is x = 1, so Log(x-1) asks for the logarithm of 0. A negative base is
  // refused with exponent 0 or 1/3, though the table of values accepts (-2)**3.
  const std::vector<Case> cases = {
      {"(-8)**(1/3)", "a non-integer number was attempted."},
      {"0**(-1)", "negative number was attempted"},
      {"1/0", "by zero attempted"},
      {"(-2)**0", "zero was attempted."},
      {"Log(x-1)", "Illegal argument of Log:"},
  };
  for (const Case& c : cases) {
    MessageCapture m;
    int status = 0;
    valueOf(c.text, {"x"}, {1}, status);
    // Status 1 also shows that the text compiled, since valueOf would otherwise have set -1.
    EXPECT_EQ(status, 1) << c.text;
    std::string all;
    // A long message can be spread over several lines. Dropping the four-character margin and
    // joining the lines with blanks lets the search find words on either side of a break.
    for (const std::string& l : m.lines())
      all += " " + std::string(trimBlanks(l.substr(std::min<std::size_t>(4, l.size()))));
    EXPECT_NE(all.find(c.message), std::string::npos) << c.text << "\n" << all;
  }
}

TEST_F(FormulaTest, TokensOfAFormula) {
  FormulaTokens t;
  std::vector<std::string> args = {"x", "y"};
  std::vector<std::string> names = formulatest::functionNames();
  std::vector<std::string> work = names;
  int error = 0;
  SYMFPARSE("x*(y+2)", args, names, work, t, 100, error);
  ASSERT_EQ(error, 0);
  // Class texts are padded to five characters, so the blanks are part of the comparison.
  EXPECT_EQ(t.cls, (std::vector<std::string>{"AName", "OB*  ", "DeFo(", "AName", "OB+  ", "Num  ", "DeFo)"}));
  EXPECT_EQ(t.word(6, 3), 3);
  EXPECT_EQ(t.word(6, 4), 1);
  // SYMFPARSE rewrites the caller's argument names in place, in upper case and padded to 12
  // characters.
  EXPECT_EQ(args[0], "X           ");
  // work holds the normalised names in the same order as names, which keeps its spelling. The
  // position is therefore looked up in names and used in work; the hyphen has become an
  // underscore.
  EXPECT_EQ(work[std::size_t(std::find(names.begin(), names.end(), "Sin-Radians") - names.begin())],
            "SIN_RADIANS");
  SYMFPARSE("OptFun(x) + 2* *3", args, names, work, t, 100, error);
  ASSERT_EQ(error, 0);
  // OptFun gets its four option tokens even though the text gives none of them, so the later
  // tokens move up by four.
  EXPECT_EQ(t.cls, (std::vector<std::string>{"FName", "FOptn", "FOptn", "FOptn", "FOptn", "DeFu(", "AName",
                                             "DeFu)", "OB+  ", "Num  ", "OB** ", "Num  "}));
  EXPECT_EQ(t.word(1, 4), 1);
  EXPECT_EQ(t.word(2, 5), -1);
  EXPECT_EQ(t.word(3, 5), -2);
  EXPECT_EQ(t.word(5, 5), 80);
  // Words 1 and 2 are the first and last character of a token in the text. The two stars stand at
  // 14 and 16 with a blank between them, yet they form one power operator.
  EXPECT_EQ(t.word(11, 1), 14);
  EXPECT_EQ(t.word(11, 2), 16);
}

// The code items as text: "(a op b)" for operators, "f(...)" for calls.
std::string structure(std::string_view text, std::vector<std::string> args) {
  int error = 0;
  const SYMCODE c = compile(text, args, error);
  if (error != 0) return "error";
  // Operands are referred to by slot: the arguments come first, then the numbers of the formula,
  // and each code item puts its result in a slot of its own. Here the slots hold text instead of
  // values, so running the items builds the bracketed expression.
  std::vector<std::string> slot(static_cast<std::size_t>(c.nslots()));
  for (std::size_t i = 0; i < args.size(); ++i) slot[i] = args[i];
  for (int k = 0; k < c.nnum; ++k) {
    std::string n = std::to_string(c.dsym[static_cast<std::size_t>(k)]);
    // std::to_string writes six decimals, so 2 arrives as 2.000000; the zeros go first and then
    // the bare point. The point stops the erasing, so 10 does not turn into 1.
    n.erase(n.find_last_not_of('0') + 1);
    if (n.back() == '.') n.pop_back();
    slot[args.size() + static_cast<std::size_t>(k)] = n;
  }
  std::string last;
  for (int n = 1; n <= c.ncode(); ++n) {
    // An item has four words: its token, the number of operands, where its list starts in oprefs,
    // and the slot for the result. They count from 1, hence the subtractions.
    const int* item = &c.code[static_cast<std::size_t>(4 * (n - 1))];
    const std::string cls = std::string(trimBlanks(c.cls[static_cast<std::size_t>(item[0] - 1)]));
    std::vector<std::string> o;
    for (int j = 0; j < item[1]; ++j)
      o.push_back(slot[static_cast<std::size_t>(c.oprefs[static_cast<std::size_t>(item[2] - 1 + j)] - 1)]);
    std::string s;
    if (cls == "FName") {
      s = "f(";
      for (std::size_t j = 0; j < o.size(); ++j) s += (j ? "," : "") + o[j];
      s += ")";
    } else if (item[1] == 1) {
      // The class text starts with two letters before the operator sign, and substr(2) drops them.
      // One operand means a sign in front, as in (-a).
      s = "(" + cls.substr(2) + o[0] + ")";
    } else {
      s = "(" + o[0] + cls.substr(2) + o[1] + ")";
    }
    slot[static_cast<std::size_t>(item[3] - 1)] = s;
    // Items stand in order of evaluation, so the text of the last one describes the whole formula.
    last = s;
  }
  // A lone argument or number needs no operation and so yields no items, even inside parentheses.
  return c.ncode() == 0 ? "no code" : last;
}

TEST_F(FormulaTest, EncodingByPrecedence) {
  const std::vector<std::string> abc = {"a", "b", "c"};
  EXPECT_EQ(structure("a+b*c", abc), "(a+(b*c))");
  EXPECT_EQ(structure("a*b+c", abc), "((a*b)+c)");
  EXPECT_EQ(structure("a-b-c", abc), "((a-b)-c)");
  EXPECT_EQ(structure("a**b**c", abc), "(a**(b**c))");
  EXPECT_EQ(structure("a/b*c", abc), "((a/b)*c)");
  // Division is taken before a multiplication to its left, so this is a*(b/c), while a/b*c above
  // stays (a/b)*c. The grouping can matter for rounding and overflow.
  EXPECT_EQ(structure("a*b/c", abc), "(a*(b/c))");
  EXPECT_EQ(structure("-a*b", abc), "((-a)*b)");
  EXPECT_EQ(structure("-a**2", abc), "(-(a**2))");
  EXPECT_EQ(structure("Power(a+1, b)", abc), "f((a+1),b)");
  EXPECT_EQ(structure("a", abc), "no code");
  EXPECT_EQ(structure("(2)", abc), "no code");
  // The numbers come first in the double area, then the real options.
  int error = 0;
  const SYMCODE c = compile("2*OptFun(scale=1.5, a)+3", abc, error);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(c.dsym, (std::vector<double>{2, 3, 1.5}));
  // Tokens have five words each, so this index is word 4 of token 5. Its value 3 points to the
  // third double, 1.5, behind the formula's own numbers 2 and 3.
  EXPECT_EQ(c.tokens[static_cast<std::size_t>(5 * (5 - 1) + 3)], 3);  // the real option's place
}

TEST_F(FormulaTest, ParserMessagesWithCaretWindow) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;  // message lines without the margin
  };
  const std::string c80(80, ' ');
  // The window starts at most ten characters before the fault. In OptFun(scale=3) the fault is at
  // character 15, so the text is shown from character 5 and the caret follows ten blanks; a fault
  // nearer the start shows the text from its beginning. An empty text, a closing operator and an
  // unmatched left parenthesis give no window.
  const std::vector<Case> cases = {
      {"x+zz", {"Error: Unrecognised name", "x+zz", "  ^^"}},
      {"2*-x", {"Syntax error: Operator - cannot be preceded by an operator", "2*-x", "  ^"}},
      {"x**-2", {"Syntax error: Operator - cannot be preceded by an operator", "x**-2", "   ^"}},
      {"x*", {"Syntax error: Cannot end a formula with an operator"}},
      {"x*   ", {"Syntax error: Cannot end a formula with an operator"}},
      {"1e+", {"Syntax error: Illegal number 1E+", "An exponent must have at least one digit", "1e+", "^^^"}},
      {"1.2.3", {"Syntax error: A number cannot be preceded by a number", "1.2.3", "   ^^"}},
      {"2x", {"Syntax error: A name cannot be preceded by a number", "2x", " ^"}},
      {"2 sin_radians(x)",
       {"Syntax error: A name cannot be preceded by a number", "2 sin_radians(x)", "  ^^^^^^^^^^^"}},
      {"(x)(x)",
       {"Syntax error: A left parenthesis cannot be preceded by a right parenthesis", "(x)(x)", "   ^"}},
      {"x)", {"Syntax error: Unmatched right parenthesis", "x)", " ^"}},
      {"((((((((((Log(x", {"Syntax error: Unmatched left parenthesis"}},
      {"", {"Blank string: No formula defined"}},
      {"-", {"Syntax error: Operator has no operand", "-", "^"}},
      {"x#", {"Illegal character: #", "x#", " ^"}},
      {"OptFun(x, scale=3)",
       {"Syntax error: A right parenthesis cannot be preceded by a separator", "x, scale=3)", "          ^"}},
      {"OptFun(scale=3)",
       {"Syntax error: Function OptFun corresponding to right parenthesis is given", "no arguments",
        "un(scale=3)", "          ^"}},
      {"OptFun(mode=cubic, x)", {"Illegal menu selection: cubic", "tFun(mode=cubic, x)", "          ^^^^^"}},
      {"OptFun(count=--2, x)", {"Illegal real number: --2", "Fun(count=--2, x)", "          ^^^"}},
      {"OptFun(count=1.5, x)", {"Illegal real number: 1.5", "Fun(count=1.5, x)", "          ^^^"}},
      {"OptFun(size=1, x)",
       {"Illegal Function option for function: OptFun. Option is not recognised.", "OptFun(size=1, x)",
        "       ^^^^"}},
      {"Log(base=1, x)",
       {"Illegal function option: Log has no function options", "Log(base=1, x)", "    ^^^^"}},
      {"OptFun(x scale=2)",
       {"Illegal Function option for function: OptFun. Option is not recognised.", "OptFun(x scale=2)",
        "       ^^^^^^^"}},
      {"x=1", {"Syntax error: Function option is not attached to a function", "x=1", " ^"}},
      {"OptFun(label='abc, x)",
       {"Syntax error: A function option value cannot end a formula", "Fun(label='abc, x)",
        "          ^^^^^^^^"}},
      {"Power(x)",
       {"Illegal number of arguments: 1 for function: Power. Number of arguments", "must be 2", "Power(x)",
        "^^^^^"}},
      {"Vec(x)",
       {"Illegal function: VEC. Vector functions are not permitted in symbolic", "definition of functions",
        "Vec(x)", "^^^"}},
      {"nofun(x)", {"Error: Not the name of an existing one dimensional function", "nofun(x)", "^^^^^"}},
      {"abcdefghijklmnopqrstuvwxyz",
       {"Error: Too long name. Maximum 25 characters.", "abcdefghijklmnopqrstuvwxyz",
        "^^^^^^^^^^^^^^^^^^^^^^^^^^"}},
      {"12345678901234567",
       {"Too long number: Maximum 16 characters.", "12345678901234567", "^^^^^^^^^^^^^^^^^"}},
      {"1e999", {"Syntax error: Illegal number 1E999", "1e999", "^^^^^"}},
      {",x", {"Syntax error: Cannot begin formula with a separator", ",x", "^"}},
      {"x,y", {"Syntax error: Separator does not separate function arguments", "x,y", " ^"}},
      {"()", {"Syntax error: Empty expressions are not permitted", "()", " ^"}},
      {"Power(x, *y)",
       {"Syntax error: Operator * cannot be preceded by a separator", "Power(x, *y)", "         ^"}},
  };
  for (const Case& c : cases) {
    MessageCapture m;
    int error = 0;
    compile(c.text, {"x", "y"}, error);
    EXPECT_EQ(error, 1) << c.text;
    // Message lines carry the margin of their severity; the text follows it.
    std::vector<std::string> got;
    for (const std::string& l : m.lines()) {
      // The margin: three places for stars and one blank.
      got.push_back(std::string(trimBlanks(l.substr(std::min<std::size_t>(4, l.size())))));
    }
    // Comparing the joined lines also catches a missing or extra line, and shows the whole message
    // when a case fails.
    std::string joined;
    for (const std::string& l : got) joined += l + " | ";
    std::string want;
    for (const std::string& l : c.lines) want += l + " | ";
    EXPECT_EQ(joined, want) << c.text;
  }
}

TEST_F(FormulaTest, ArgumentNameChecks) {
  std::vector<std::string> copies;
  int error = 0;
  ARGNAMCHK(std::vector<std::string>{"a b", "x_1"}, copies, error);
  EXPECT_EQ(error, 0);
  // A blank inside an argument name is dropped here, so "a b" becomes AB, padded to 12 characters.
  // A leading blank is refused.
  EXPECT_EQ(copies[0], "AB          ");
  {
    MessageCapture m;
    ARGNAMCHK(std::vector<std::string>{" a"}, copies, error);
    EXPECT_EQ(error, 1);
    ARGNAMCHK(std::vector<std::string>{"1a"}, copies, error);
    EXPECT_EQ(error, 1);
    ARGNAMCHK(std::vector<std::string>{"a-b"}, copies, error);
    EXPECT_EQ(error, 1);
    ASSERT_GE(m.lines().size(), 3U);
    EXPECT_NE(m.lines()[0].find("Illegal argument name:"), std::string::npos);
    EXPECT_NE(m.lines()[1].find("must start with a letter."), std::string::npos) << m.lines()[1];
    EXPECT_NE(m.lines()[2].find("Illegal character: -"), std::string::npos) << m.lines()[2];
  }
  // The formula parser takes a leading blank but refuses an inner one.
  FormulaTokens t;
  std::vector<std::string> args = {" a"};
  std::vector<std::string> none;
  SYMFPARSE("a", args, none, none, t, 10, error);
  EXPECT_EQ(error, 0);
  MessageCapture m;
  args = {"a b"};
  SYMFPARSE("a", args, none, none, t, 10, error);
  EXPECT_EQ(error, 1);
  ASSERT_FALSE(m.lines().empty());
  EXPECT_NE(m.lines()[0].find("Blanks are illegal in names."), std::string::npos);
}

// Records of the chain: formula 1 calls formula 2, which calls integration 1,
// whose integrand is formula 3 (u**2).
void installChain() {
  int error = 0;
  // The catalogue entries come before the formulas, because IntSq and Middle must be known names
  // when the texts that call them are compiled.
  formulatest::catalogueTable()["Outer"] = {SUBL_FORMULA, 1, 1, 1, 0};
  formulatest::catalogueTable()["Middle"] = {SUBL_FORMULA, 2, 1, 1, 0};
  formulatest::catalogueTable()["IntSq"] = {SUBL_INTEGRAL, 1, 1, 1, 0};
  formulatest::formulaTable()[3] = compile("u**2", {"u"}, error);
  formulatest::formulaTable()[2] = compile("IntSq(t) + 1", {"t"}, error);
  formulatest::formulaTable()[1] = compile("2*Middle(x)", {"x"}, error);
  ASSERT_EQ(error, 0);
  INTEGRALDATA d;
  d.narg = 1;
  d.sublib = SUBL_FORMULA;
  d.funcno = 3;
  // The integrand is formula 3. The -1 in map makes its argument the variable of integration, and
  // upperArg = 1 takes the upper bound from argument 1 of the integral, while lowerArg = 0 leaves
  // the lower bound at the fixed value 0.
  d.map = {-1};
  d.fixed = {0};
  d.method = 1;
  d.lowerArg = 0;
  d.lower = 0;
  d.upperArg = 1;
  d.tolerance = 1e-10;
  formulatest::integralTable()[1] = d;
}

TEST_F(FormulaTest, FormulaIntegrationFormulaChain) {
  installChain();
  for (const double T : {0.5, 1.0, 3.0}) {
    double v = 0;
    int status = 0;
    SYMINTEVAL(SUBL_FORMULA, 1, std::vector<double>{T}, false, 0, 0, v, status);
    ASSERT_EQ(status, 0);
    // The integral of u**2 from 0 to T is T**3/3; Middle adds 1 and Outer doubles it. For T = 3
    // that is 2*(9 + 1) = 20.
    EXPECT_NEAR(v, 2 * (T * T * T / 3 + 1), 1e-10);
  }
  // Every method integrates the polynomial to the tolerance.
  for (const int method : {1, 2, 3}) {
    formulatest::integralTable()[1].method = method;
    formulatest::integralTable()[1].tolerance = 1e-9;
    double v = 0;
    int status = 0;
    SYMINTEVAL(SUBL_INTEGRAL, 1, std::vector<double>{2.0}, false, 0, 0, v, status);
    ASSERT_EQ(status, 0) << method;
    EXPECT_NEAR(v, 8.0 / 3, 1e-7) << method;
  }
}

TEST_F(FormulaTest, IntegralGradientByLeibnizRule) {
  installChain();
  // F(T, c) = integral over [0, T] of u**2 + c: dF/dT = T**2 + c, dF/dc = T.
  int error = 0;
  formulatest::formulaTable()[4] = compile("u**2 + c", {"u", "c"}, error);
  ASSERT_EQ(error, 0);
  INTEGRALDATA d;
  d.narg = 2;
  d.sublib = SUBL_FORMULA;
  d.funcno = 4;
  // Argument 1 of the integrand is the integration variable again, and its argument 2 is passed on
  // from argument 2 of the integral, the constant c.
  d.map = {-1, 2};
  d.fixed = {0, 0};
  d.upperArg = 1;
  d.tolerance = 1e-12;
  formulatest::integralTable()[2] = d;
  const std::vector<double> x = {1.5, 0.25};
  const std::vector<int> which = {1, 2};
  const std::vector<double> steps = {1e-6, 1e-6};
  std::vector<double> g(2);
  double value = 0;
  int status = 0;
  INTFGRAD(SUBL_INTEGRAL, 2, x, which, steps, value, g, status);
  ASSERT_EQ(status, 0);
  EXPECT_NEAR(value, 1.5 * 1.5 * 1.5 / 3 + 0.25 * 1.5, 1e-10);
  // The derivative by the upper bound is the integrand at that bound, 2.25 + 0.25 = 2.5, and is
  // held to 1e-12. The one by c is allowed 1e-5.
  EXPECT_NEAR(g[0], 1.5 * 1.5 + 0.25, 1e-12);
  EXPECT_NEAR(g[1], 1.5, 1e-5);
  // With the bound flag the upper bound is the given one, whatever argument 1 says.
  double v = 0;
  SYMINTEVAL(SUBL_INTEGRAL, 2, x, true, 0, 3, v, status);
  // The bound 3 replaces the 1.5 in x, but c is still read from x: 27/3 + 0.25*3 = 9.75.
  EXPECT_NEAR(v, 9 + 0.75, 1e-9);
}

TEST_F(FormulaTest, SelfReferenceIsRefused) {
  formulatest::catalogueTable()["Selfish"] = {SUBL_FORMULA, 7, 1, 1, 0};
  int error = 0;
  // The entry above points to formula 7 itself. Compiling only needs the name to exist, so the
  // loop goes unnoticed until evaluation, where the nesting limit ends it.
  formulatest::formulaTable()[7] = compile("Selfish(x) + 1", {"x"}, error);
  ASSERT_EQ(error, 0);
  MessageCapture m;
  double v = 0;
  int status = 0;
  SYMINTEVAL(SUBL_FORMULA, 7, std::vector<double>{1.0}, false, 0, 0, v, status);
  EXPECT_EQ(status, 1);
  ASSERT_FALSE(m.lines().empty());
  EXPECT_NE(m.lines()[0].find("nested deeper than 20 levels"), std::string::npos);
  // Takes the entry out again so that this test does not leave a self-calling function in the
  // shared catalogue.
  formulatest::catalogueTable().erase("Selfish");
}

TEST_F(FormulaTest, IntegerSequence) {
  std::vector<int> v(7, 0);
  IVLINSEQ(3, v, 2, 5, -1);
  // Three values from 5 in steps of -1 go to every second place; the places between and after them
  // keep their zeros.
  EXPECT_EQ(v, (std::vector<int>{5, 0, 4, 0, 3, 0, 0}));
  IVLINSEQ(0, v, 1, 9, 9);
  // A count of 0 writes nothing, so the 5 stays and no 9 appears.
  EXPECT_EQ(v[0], 5);
}

}  // namespace
}  // namespace kestra
