// The function dialogs on a real model database: values put into "Tessel" as
// the user-interface environment puts a dialog's items, the callbacks called
// with the action texts of the menu description, and the model read back and
// evaluated through the function library against closed forms.
#include "app/commands/functions/function_dialogs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/menu/builtin_menu.hpp"
#include "base/text/blank_text.hpp"
#include "database/common_area.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/formulas/integration_records.hpp"
#include "functions/formulas/surface_records.hpp"
#include "functions/function_option_reader.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"
#include "model/variables/variables.hpp"
#include "testsupport/model/model_support.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

class FunctionDialogsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    BfReset();
    XSSETPRT(0);
    installModelFunctionLookups();
    installFunctionOptionReader();
    newModel();
  }
  void TearDown() override {
    setFormulaCatalogue({});
    setFormulaStore({});
    setFunctionOptionReader({});
    setFunctionListFill({});
    BfReset();
    modeltest::ModelTest::TearDown();
  }

  // A new dialog action: the buffer emptied as the environment does before
  // it puts the dialog's values.
  static void fresh() { XSCBUF(); }
  static void put(const char* key, const std::string& text) {
    int st = 0;
    XSPTXT(key, text, st);
    ASSERT_EQ(st, 0);
  }
  static void put(const char* key, const std::vector<std::string>& texts) {
    int stored = 0;
    int st = 0;
    XSPTVC(key, texts, stored, st);
    ASSERT_EQ(st, 0);
  }
  static void putDbl(const char* key, double value) {
    int st = 0;
    XSPDBL(key, value, st);
    ASSERT_EQ(st, 0);
  }
  static std::string text(const char* key) {
    std::string t(132, ' ');
    int st = 0;
    XSGTXT(key, t, st);
    return std::string(trimmed(t));
  }
  static std::vector<std::string> texts(const char* key) {
    int n = 0, longest = 0, st = 0;
    XSGNVL(key, n, longest, st);
    if (st != 0) return {};
    std::vector<std::string> out(static_cast<std::size_t>(n),
                                 std::string(static_cast<std::size_t>(std::max(longest, 1)), ' '));
    int fetched = 0;
    XSGTVC(key, out, fetched, st);
    for (std::string& s : out) s = std::string(trimmed(s));
    return out;
  }
  static std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }
  static int validation(const char* key) {
    int v = 0, st = 0;
    XSGVLD(key, v, st);
    return v;
  }
  // The new-try count the callback left (0 when none).
  static int newTry() {
    int n = 0, st = 0;
    XSGINT("XS New Try", n, st);
    return st == 0 ? n : 0;
  }
  static int call(void (*routine)(std::string_view, int&), const char* act) {
    int status = 99;
    routine(act, status);
    return status;
  }
  // The shown lines' words joined by single blanks, margins of stars left out.
  std::string words() const {
    std::string out;
    for (const std::string& line : lines()) {
      std::size_t at = line.find_first_not_of(" *");
      while (at != std::string::npos && at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (!out.empty()) out += ' ';
        out += line.substr(at, end - at);
        at = line.find_first_not_of(' ', end);
      }
    }
    return out;
  }
  bool said(const std::string& text) const { return words().find(text) != std::string::npos; }

  // Value of the formula or integration function NAME at ARGS.
  double evaluate(std::string_view name, const std::vector<double>& args) {
    const int fun = fnFindFunction(name);
    EXPECT_NE(fun, -1) << name;
    double value = 0;
    int status = 1;
    SYMINTEVAL(fnGetInt("FUNCTION.SUBLIB", fun), fnGetInt("FUNCTION.FUNCNO", fun), args, false, 0, 0, value,
               status);
    EXPECT_EQ(status, 0) << messages();
    return value;
  }
  // Value of any function NAME at ARGS through the library's evaluation.
  double value(std::string_view name, const std::vector<double>& args) {
    const int fun = fnFindFunction(name);
    EXPECT_NE(fun, -1) << name;
    const int coord[1] = {1};
    double out[1] = {0};
    int flag[1] = {1};
    FUNEVAL(fnGetInt("FUNCTION.SUBLIB", fun), fnGetInt("FUNCTION.FUNCNO", fun), coord, args, "INITIAL", out,
            flag);
    EXPECT_EQ(flag[0], 0) << messages();
    return out[0];
  }

  // The create dialog's formula page accepted with these values.
  int createFormula(const std::string& name, const std::vector<std::string>& args,
                    const std::vector<std::string>& formula) {
    fresh();
    put("Name", name);
    put("Descr", "Formula " + name);
    put("Type", "Formula");
    put("ArgNam", args);
    std::vector<std::string> descs;
    for (const std::string& a : args) descs.push_back("Argument " + a);
    put("ArgDes", descs);
    put("Formula", formula);
    return call(CBCRFU, "Cre+Fun+For+Acc");
  }
  // The stored definition of formula NAME, all parts.
  static SYMFDEF stored(const std::string& name) {
    SYMFDEF d;
    int status = 0;
    for (const char* part : {"BASIC", "ARGUMENT", "FORMULA"}) {
      PDGESYMF(part, name, d, status);
      EXPECT_EQ(status, 0) << part;
    }
    return d;
  }
};

// ---- The dialogs of the menu description ------------------------------------------

// The callbacks read and write the Idents of the two dialogs and are called
// with the action texts their items build.
TEST(FunctionDialogItems, IdentsAndActionTextsAreThoseOfTheMenuDescription) {
  const std::string menu(AppMenuText());
  const auto block = [&](const std::string& from, const std::string& to) {
    const std::size_t a = menu.find("\n" + from + ":");
    const std::size_t b = menu.find("\n" + to + ":", a);
    EXPECT_NE(a, std::string::npos);
    EXPECT_NE(b, std::string::npos);
    return menu.substr(a, b - a);
  };
  // Ident "Key" or Ident ("Key1", "Key2").
  const std::regex ident(R"re(Ident (?:("[^"]*")|\(([^)]*)\)))re");
  const std::regex quoted(R"re("([^"]*)")re");
  const auto idents = [&](const std::string& text) {
    std::set<std::string> out;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), ident); m != std::sregex_iterator(); ++m) {
      const std::string list = (*m)[1].matched ? (*m)[1].str() : (*m)[2].str();
      for (auto q = std::sregex_iterator(list.begin(), list.end(), quoted); q != std::sregex_iterator(); ++q)
        out.insert((*q)[1]);
    }
    return out;
  };
  const std::vector<std::string> keys = {
      "Name",      "Descr",     "Type",         "ArgNam",       "ArgDes",       "Formula",     "IntArgNam",
      "IntArgDes", "IntFunNam", "IntFunArgVal", "IntFunArgVec", "IMt",          "LowBnd",      "UppBnd",
      "Tol",       "RSuArgNam", "RSuArgDes",    "RSuFunNam",    "RSuFunArgVal", "RSuFunArgVec"};
  const std::string create = block("CreFun", "ChaFun");
  const std::string change = block("ChaFun", "CopFun");
  for (const std::string* dialog : {&create, &change}) {
    const std::set<std::string> found = idents(*dialog);
    for (const std::string& key : keys) EXPECT_TRUE(found.count(key)) << key;
  }
  for (const char* act :
       {"ActTxt \"Cre+Fun\" CbkUpd CBCRFU", "ActTxt \"+For\"", "ActTxt \"+Int\"", "ActTxt \"+RSu\"",
        "ActTxt \"+Itg\"", "ActTxt \"+RSF\"", "CbkFil CBCRFU", "FinalButtons CbkAcc CBCRFU"})
    EXPECT_NE(create.find(act), std::string::npos) << act;
  for (const char* act : {"ActTxt \"Cha+Fun\" CbkUpd CBCHFU", "ActTxt \"+Nam\"", "ActTxt \"+IFu\"",
                          "ActTxt \"+AFu\"", "CbkFil CBCHFU", "FinalButtons CbkAcc CBCHFU"})
    EXPECT_NE(change.find(act), std::string::npos) << act;
  // The change dialog's formula page has no page part: its accept is "Cha+Fun+Acc".
  EXPECT_EQ(change.find("ActTxt \"+For\""), std::string::npos);
  for (const char* label : {"OptionButton \"Formula\"", "OptionButton \"Integral\"",
                            "OptionButton \"Response Surface\"", "OptionButton \"Romberg\""})
    EXPECT_NE(change.find(label), std::string::npos) << label;
}

// ---- Formula pages -------------------------------------------------------------

TEST_F(FunctionDialogsTest, FormulaFunctionCreatedReadBackAndEvaluated) {
  ASSERT_EQ(createFormula("Margin", {"R", "S"}, {"R - S"}), 0) << messages();
  EXPECT_TRUE(said("Created function Margin"));
  EXPECT_EQ(newTry(), 0);
  const SYMFDEF d = stored("Margin");
  EXPECT_EQ(d.desc, "Formula Margin");
  ASSERT_EQ(d.argNames.size(), 2U);
  EXPECT_EQ(trimmed(d.argNames[1]), "S");
  EXPECT_EQ(trimmed(d.argDescs[0]), "Argument R");
  ASSERT_EQ(d.lines.size(), 1U);
  EXPECT_EQ(trimmed(d.lines[0]), "R - S");
  EXPECT_TRUE(PIISFS(fnFindFunction("Margin")));
  EXPECT_FALSE(PIISFI(fnFindFunction("Margin")));
  for (const auto& [r, s] : std::vector<std::pair<double, double>>{{200, 150}, {160, 160}, {-3.5, 1e3}})
    EXPECT_DOUBLE_EQ(evaluate("Margin", {r, s}), r - s);
  // Another formula calls it by name (the parser is handed the model's
  // one-dimensional functions).
  ASSERT_EQ(createFormula("Twice", {"a", "b"}, {"2*Margin(b, a) + a"}), 0) << messages();
  EXPECT_DOUBLE_EQ(evaluate("Twice", {3, 10}), 2 * (10 - 3) + 3);
  // The model keeps it.
  closeModel();
  reopenModel();
  EXPECT_DOUBLE_EQ(evaluate("margin", {200, 150}), 50.0);
}

TEST_F(FunctionDialogsTest, FormulaFunctionShownAndChanged) {
  ASSERT_EQ(createFormula("Margin", {"R", "S"}, {"R - S"}), 0) << messages();
  // Opening the change dialog on it: the formula page only.
  fresh();
  put("Name", "margin");
  ASSERT_EQ(call(CBCHFU, "Cha+Fun+Upd"), 0) << messages();
  EXPECT_EQ(text("Type"), "Formula");
  EXPECT_EQ(text("Descr"), "Formula Margin");
  EXPECT_EQ(texts("ArgNam"), (std::vector<std::string>{"R", "S"}));
  EXPECT_EQ(texts("ArgDes"), (std::vector<std::string>{"Argument R", "Argument S"}));
  EXPECT_EQ(texts("Formula"), (std::vector<std::string>{"R - S"}));
  EXPECT_EQ(BfFindEntry("IntFunNam"), nullptr);
  // Changed to three arguments and a formula over two lines; the accept of
  // the formula page has no page part and is routed by "Type".
  fresh();
  put("Name", "Margin");
  put("Descr", "Scaled margin");
  put("Type", "Formula");
  put("ArgNam", std::vector<std::string>{"R", "S", "k"});
  put("ArgDes", std::vector<std::string>{"resistance", "load", "scale"});
  put("Formula", std::vector<std::string>{"k*(R -", "  S)**2"});
  ASSERT_EQ(call(CBCHFU, "Cha+Fun+Acc"), 0) << messages();
  EXPECT_TRUE(said("Changed function Margin"));
  const SYMFDEF d = stored("Margin");
  EXPECT_EQ(d.desc, "Scaled margin");
  EXPECT_EQ(d.code.narg, 3);
  ASSERT_EQ(d.lines.size(), 2U);
  EXPECT_EQ(d.linlen, 7);
  for (const auto& p : std::vector<std::vector<double>>{{200, 150, 0.5}, {1, 4, -2}})
    EXPECT_DOUBLE_EQ(evaluate("Margin", p), p[2] * std::pow(p[0] - p[1], 2));
}

TEST_F(FunctionDialogsTest, FormulaThatDoesNotParseAsksAgainAndStoresNothing) {
  clearMessages();
  EXPECT_EQ(createFormula("Bad", {"R", "S"}, {"R - * S"}), 1);
  EXPECT_EQ(newTry(), 1);
  // The parser's message shows the formula with the place marked.
  EXPECT_TRUE(said("R - * S")) << messages();
  EXPECT_NE(messages().find('^'), std::string::npos);
  EXPECT_FALSE(said("Created function"));
  EXPECT_EQ(fnFindFunction("Bad"), -1);
  // An unknown name is the parser's refusal too; a change that does not
  // parse leaves the stored formula.
  ASSERT_EQ(createFormula("Margin", {"R", "S"}, {"R - S"}), 0);
  fresh();
  put("Name", "Margin");
  put("Type", "Formula");
  put("ArgNam", std::vector<std::string>{"R", "S"});
  put("ArgDes", std::vector<std::string>{"", ""});
  put("Formula", std::vector<std::string>{"R - T"});
  clearMessages();
  EXPECT_EQ(call(CBCHFU, "Cha+Fun+Acc"), 1);
  EXPECT_EQ(newTry(), 1);
  EXPECT_TRUE(said("R - T")) << messages();
  EXPECT_FALSE(said("Changed function"));
  EXPECT_EQ(trimmed(stored("Margin").lines[0]), "R - S");
  EXPECT_DOUBLE_EQ(evaluate("Margin", {3, 1}), 2.0);
}

TEST_F(FunctionDialogsTest, RefusedFormulaInputLeavesTheModelAsItWas) {
  modeltest::makeFunction("Sinus", 1, 1);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> formula;  // empty: no value under "Formula"
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no arguments", {}, {"1"}, "No arguments are defined for function"},
      {"no formula", {"x"}, {}, "No formula is defined"},
      {"only empty lines", {"x"}, {"", ""}, "No formula is defined"},
      {"name of a library function", {"x"}, {"x"}, "already exists."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    put("Name", std::string(c.message) == "already exists." ? "Sinus" : "Fx");
    put("Descr", " ");
    if (!c.args.empty()) put("ArgNam", c.args);
    if (!c.args.empty()) put("ArgDes", std::vector<std::string>(c.args.size(), ""));
    if (!c.formula.empty()) put("Formula", c.formula);
    clearMessages();
    EXPECT_EQ(call(CBCRFU, "Cre+Fun+For+Acc"), 1);
    EXPECT_EQ(newTry(), 1);
    EXPECT_TRUE(said(c.message)) << messages();
    EXPECT_EQ(fnFindFunction("Fx"), -1);
    EXPECT_EQ(fnGetInt("FUNCTION.SUBLIB", fnFindFunction("Sinus")), 6);
  }
}

TEST_F(FunctionDialogsTest, IllegalActionTexts) {
  struct Case {
    void (*routine)(std::string_view, int&);
    const char* act;
    const char* name;
  };
  const std::vector<Case> cases = {
      {CBCRFU, "Cre+Fun+Xyz+Acc", "CBCRFU"}, {CBCHFU, "Cha+Fun+Xyz+Fil", "CBCHFU"},
      {CBCRFS, "Cre+Fun+For+Upd", "CBCRFS"}, {CBCRFI, "Cre+Fun+Int+Pck", "CBCRFI"},
      {CBCHFI, "Cha+Fun+Int+Hlp", "CBCHFI"}, {CBCRFR, "Cre+Fun+RSu+Hlp", "CBCRFR"},
      {CBCHFR, "Cha+Fun+RSu+Pck", "CBCHFR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.act);
    fresh();
    clearMessages();
    EXPECT_EQ(call(c.routine, c.act), 1);
    EXPECT_TRUE(said(std::string("Callback to S/R ") + c.name + " is illegal. Action code: " + c.act))
        << messages();
    EXPECT_EQ(newTry(), 0);
  }
}

// The formula page's work areas grow to the formula: many arguments, long
// lines and many lines are verified, stored and evaluated alike.
TEST_F(FunctionDialogsTest, FormulasOfAnySizeAreVerified) {
  struct Case {
    int nargs;
    int lines;
    int width;
  };
  const std::vector<Case> cases = {
      {2, 1, 2114},   // one long line
      {145, 1, 2},    // many arguments
      {1200, 1, 2},   // more arguments than a fixed area of 15000 could hold
      {1, 40, 700},   // many lines
      {300, 30, 90},  // both
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nargs) + " arguments, " + std::to_string(c.lines) + " x " +
                 std::to_string(c.width));
    std::vector<std::string> args;
    for (int i = 1; i <= c.nargs; ++i) args.push_back("A" + std::to_string(i));
    // A1 + A1 + ...: every line ends in a name, the blanks in front fill it.
    std::vector<std::string> formula;
    for (int i = 0; i < c.lines; ++i) {
      const std::string tail = i == 0 ? "A1" : "+A1";
      formula.push_back(std::string(static_cast<std::size_t>(c.width) - tail.size(), ' ') + tail);
    }
    const std::string name = "W" + std::to_string(++made);
    clearMessages();
    ASSERT_EQ(createFormula(name, args, formula), 0) << messages();
    EXPECT_EQ(newTry(), 0);
    std::vector<double> x(static_cast<std::size_t>(c.nargs), 0.0);
    x[0] = 1.25;
    EXPECT_DOUBLE_EQ(evaluate(name, x), 1.25 * c.lines);
  }
}

// The sum of a thousand arguments, written over many lines, takes every one
// of them.
TEST_F(FunctionDialogsTest, AFormulaOverAThousandArgumentsSumsThemAll) {
  constexpr int kArgs = 1000;
  std::vector<std::string> args;
  std::vector<std::string> formula;
  std::string line;
  for (int i = 1; i <= kArgs; ++i) {
    args.push_back("X" + std::to_string(i));
    line += (i == 1 ? "" : "+") + args.back();
    if (i % 20 == 0) {
      formula.push_back(line);
      line.clear();
    }
  }
  ASSERT_EQ(createFormula("Sum", args, formula), 0) << messages();
  // x_i = i: the sum is n (n + 1) / 2.
  std::vector<double> x;
  for (int i = 1; i <= kArgs; ++i) x.push_back(i);
  EXPECT_DOUBLE_EQ(evaluate("Sum", x), kArgs * (kArgs + 1) / 2.0);
}

// The change dialog shows stored formulas of any size.
TEST_F(FunctionDialogsTest, ChangeDialogShowsStoredFormulasOfAnySize) {
  struct Case {
    int nargs;
    int width;
  };
  const std::vector<Case> cases = {{87, 2}, {1000, 2}, {1, 7500}};
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nargs) + " arguments, width " + std::to_string(c.width));
    SYMFDEF d;
    d.name = "S" + std::to_string(++made);
    for (int i = 1; i <= c.nargs; ++i) {
      d.argNames.push_back("A" + std::to_string(i));
      d.argDescs.push_back("");
    }
    const std::string line = std::string(static_cast<std::size_t>(c.width) - 2, ' ') + "A1";
    d.lines = {line};
    d.linlen = c.width;
    int status = 1;
    SYMFCOMPILE(line, d.argNames, {}, d.code, status);
    ASSERT_EQ(status, 0) << messages();
    PDCRSYMF(d, status);
    ASSERT_EQ(status, 0) << messages();
    fresh();
    put("Name", d.name);
    clearMessages();
    EXPECT_EQ(call(CBCHFU, "Cha+Fun+Upd"), 0) << messages();
    EXPECT_EQ(texts("ArgNam").size(), static_cast<std::size_t>(c.nargs));
    EXPECT_EQ(texts("Formula"), std::vector<std::string>{line});
  }
}

// Random formula texts: every accept either stores the function or refuses
// with a new try and stores nothing.
TEST_F(FunctionDialogsTest, FuzzedFormulasAreStoredOrRefused) {
  std::mt19937 rng(20261214);
  const std::string alphabet = "xy+-*/()** 0123456789.eE,_ab";
  int stored = 0;
  int refused = 0;
  for (int k = 0; k < 300; ++k) {
    std::string line;
    const int n = 1 + static_cast<int>(rng() % 24);
    for (int i = 0; i < n; ++i) line += alphabet[rng() % alphabet.size()];
    const std::string name = "Z" + std::to_string(k);
    clearMessages();
    const int status = createFormula(name, {"x", "y"}, {line});
    SCOPED_TRACE(line);
    if (status == 0) {
      ++stored;
      EXPECT_NE(fnFindFunction(name), -1);
      EXPECT_EQ(newTry(), 0);
    } else {
      ++refused;
      EXPECT_EQ(status, 1);
      EXPECT_EQ(newTry(), 1);
      EXPECT_EQ(fnFindFunction(name), -1);
    }
  }
  EXPECT_GT(stored, 0);
  EXPECT_GT(refused, 0);
}

// ---- Integral pages -------------------------------------------------------------

TEST_F(FunctionDialogsTest, IntegrationFunctionCreatedAndChanged) {
  ASSERT_EQ(createFormula("Par", {"x", "a"}, {"a*x**2"}), 0) << messages();
  // The integral page chosen after two arguments were typed on the formula page.
  fresh();
  put("ArgNam", std::vector<std::string>{"a", "b"});
  put("ArgDes", std::vector<std::string>{"scale", "upper end"});
  ASSERT_EQ(call(CBCRFU, "Cre+Fun+Int+Upd"), 0) << messages();
  EXPECT_EQ(texts("IntArgNam"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(texts("IntArgDes"), (std::vector<std::string>{"scale", "upper end"}));
  EXPECT_EQ(validation("IntFunArgVal"), 0);
  EXPECT_EQ(validation("IntFunArgVec"), 0);
  // The integrand chosen: its arguments go into the value list.
  put("IntFunNam", "Par");
  ASSERT_EQ(call(CBCRFU, "Cre+Fun+Int+Itg+Upd"), 0) << messages();
  EXPECT_EQ(validation("IntFunArgVal"), -1);
  EXPECT_EQ(validation("IntFunArgVec"), 0);
  ASSERT_EQ(call(CBCRFU, "Cre+Fun+Int+Arg+Fil"), 0) << messages();
  EXPECT_EQ(texts("IntFunArgVal"), (std::vector<std::string>{"x", "a"}));
  // The accept: the integral of a x^2 from 0 to b is a b^3 / 3.
  put("Name", "Area");
  put("Descr", "Area under Par");
  put("IntFunArgVal", std::vector<std::string>{"INTEGRATOR", "a"});
  put("LowBnd", "0");
  put("UppBnd", "b");
  putDbl("Tol", 1e-10);
  put("IMt", "Romberg");
  clearMessages();
  ASSERT_EQ(call(CBCRFU, "Cre+Fun+Int+Acc"), 0) << messages();
  EXPECT_TRUE(said("Created function Area"));
  EXPECT_TRUE(PIISFI(fnFindFunction("Area")));
  for (const auto& [a, b] : std::vector<std::pair<double, double>>{{3, 2}, {0.5, 1.5}})
    EXPECT_NEAR(evaluate("Area", {a, b}), a * b * b * b / 3, 1e-8);

  // Opening the change dialog on it: the integral page only.
  fresh();
  put("Name", "Area");
  ASSERT_EQ(call(CBCHFU, "Cha+Fun+Upd"), 0) << messages();
  EXPECT_EQ(text("Type"), "Integral");
  EXPECT_EQ(BfFindEntry("Formula"), nullptr);
  EXPECT_EQ(text("IntFunNam"), "Par");
  EXPECT_EQ(texts("IntArgNam"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(texts("IntFunArgVal"), (std::vector<std::string>{"INTEGRATOR", "a"}));
  EXPECT_EQ(text("LowBnd"), "0");
  EXPECT_EQ(text("UppBnd"), "b");
  EXPECT_EQ(text("IMt"), "Romberg");
  EXPECT_EQ(validation("IntFunArgVal"), -1);
  // Changed: from a to b, by Simpson's rule; the integral is a (b^3 - a^3) / 3.
  put("LowBnd", "a");
  put("IMt", "Simpson");
  ASSERT_EQ(call(CBCHFU, "Cha+Fun+Int+Acc"), 0) << messages();
  EXPECT_TRUE(said("Changed function Area"));
  INTFDEF d;
  int status = 0;
  PDGEINTF("ARG+INT", "Area", d, status);
  EXPECT_EQ(d.method, "Simpson");
  EXPECT_NEAR(evaluate("Area", {0.5, 2}), 0.5 * (8 - 0.125) / 3, 1e-8);

  // Another integrand chosen in the change dialog: its name stays as chosen
  // and the values given for the one before are blanked for its arguments.
  ASSERT_EQ(createFormula("One", {"t"}, {"t"}), 0);
  fresh();
  put("Name", "Area");
  put("Type", "Integral");
  put("IntFunNam", "One");
  ASSERT_EQ(call(CBCHFU, "Cha+Fun+Int+IFu+Upd"), 0) << messages();
  EXPECT_EQ(text("IntFunNam"), "One");
  EXPECT_EQ(texts("IntFunArgVal"), (std::vector<std::string>{"", "a"}));
  EXPECT_EQ(text("LowBnd"), "a");
}

TEST_F(FunctionDialogsTest, RefusedIntegralInputLeavesTheModelAsItWas) {
  ASSERT_EQ(createFormula("Par", {"x", "a"}, {"a*x**2"}), 0) << messages();
  const auto page = [&](const char* leaveOut, int nargs) {
    fresh();
    put("Name", "Area");
    std::vector<std::string> args;
    for (int i = 1; i <= nargs; ++i) args.push_back("A" + std::to_string(i));
    if (nargs > 0) put("IntArgNam", args);
    if (nargs > 0) put("IntArgDes", std::vector<std::string>(args.size(), "d"));
    put("IntFunNam", "Par");
    put("IntFunArgVec", std::vector<std::string>{"INTEGRATOR", "A1"});
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"LowBnd", "0"}, {"UppBnd", "1"}, {"IMt", "Romberg"}};
    for (const auto& [key, value] : texts)
      if (std::string(key) != leaveOut) put(key, value);
    if (std::string("Tol") != leaveOut) putDbl("Tol", 1e-6);
    clearMessages();
    return call(CBCRFU, "Cre+Fun+Int+Acc");
  };
  struct Case {
    const char* leaveOut;
    int nargs;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"", 0, "No arguments are defined for function"},
      {"UppBnd", 1, "Undefined upper bound"},
      {"LowBnd", 1, "Undefined lower bound"},
      {"Tol", 1, "Undefined tolerance"},
      {"IMt", 1, "Undefined method"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(page(c.leaveOut, c.nargs), 1);
    EXPECT_EQ(newTry(), 1);
    EXPECT_TRUE(said(c.message)) << messages();
    EXPECT_EQ(fnFindFunction("Area"), -1);
  }
  // Any number of arguments fits.
  EXPECT_EQ(page("", 400), 0) << messages();
  EXPECT_NEAR(evaluate("Area", std::vector<double>(400, 3.0)), 1.0, 1e-8);
}

TEST_F(FunctionDialogsTest, IntegrandChoiceSwitchesTheValueItems) {
  modeltest::makeFunction("Pair", 2, 1);
  modeltest::makeFunction("Vary", 1, 0);
  modeltest::makeFunction("Plain", 1, 3);
  struct Case {
    const char* integrand;
    int list;
    int vector;
    bool warned;
  };
  const std::vector<Case> cases = {
      {" ", 0, 0, false},
      {"Plain", -1, 0, false},
      {"Vary", 0, -1, false},  // a count its options decide: values typed
      {"Pair", -1, 0, true},   // two dimensions: warned, the page stays usable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.integrand);
    fresh();
    put("IntFunNam", c.integrand);
    clearMessages();
    EXPECT_EQ(call(CBCRFU, "Cre+Fun+Int+Itg+Upd"), 0);
    EXPECT_EQ(validation("IntFunArgVal"), c.list);
    EXPECT_EQ(validation("IntFunArgVec"), c.vector);
    EXPECT_EQ(said("Select another function or set function dimension to 1 if possible. Only one-dimensional "
                   "functions can be used."),
              c.warned)
        << messages();
  }
  // An integral of the one whose values are typed: changing only its
  // tolerance keeps the typed values, which the change dialog shows in the
  // vector in use.
  fresh();
  put("Name", "Typed");
  put("IntArgNam", std::vector<std::string>{"b"});
  put("IntFunNam", "Vary");
  put("IntFunArgVec", std::vector<std::string>{"INTEGRATOR", "b", "2.5"});
  put("LowBnd", "0");
  put("UppBnd", "1");
  putDbl("Tol", 1e-6);
  put("IMt", "Trapezoidal");
  ASSERT_EQ(call(CBCRFU, "Cre+Fun+Int+Acc"), 0) << messages();
  fresh();
  put("Name", "Typed");
  ASSERT_EQ(call(CBCHFU, "Cha+Fun+Upd"), 0) << messages();
  EXPECT_EQ(validation("IntFunArgVec"), -1);
  EXPECT_EQ(texts("IntFunArgVec"), (std::vector<std::string>{"INTEGRATOR", "b", "2.5"}));
  putDbl("Tol", 1e-4);
  ASSERT_EQ(call(CBCHFU, "Cha+Fun+Int+Acc"), 0) << messages();
  INTFDEF d;
  int status = 0;
  PDGEINTF("ARG+INT", "Typed", d, status);
  EXPECT_EQ(d.tolerance, 1e-4);
  ASSERT_EQ(d.argTexts.size(), 3U);
  EXPECT_EQ(trimmed(d.argTexts[2]), "2.5");

  // An integrand that does not exist ends the update with status 1.
  fresh();
  put("IntFunNam", "Nothing");
  EXPECT_EQ(call(CBCRFU, "Cre+Fun+Int+Itg+Upd"), 1);
}

// ---- Response-surface pages ----------------------------------------------------

TEST_F(FunctionDialogsTest, ResponseSurfaceCreatedAndChanged) {
  ASSERT_EQ(createFormula("Lin", {"p", "q", "c"}, {"1 + 2*p - 3*q + c"}), 0) << messages();
  fresh();
  put("ArgNam", std::vector<std::string>{"u", "v"});
  put("ArgDes", std::vector<std::string>{"first"});
  ASSERT_EQ(call(CBCRFU, "Cre+Fun+RSu+Upd"), 0) << messages();
  EXPECT_EQ(texts("RSuArgNam"), (std::vector<std::string>{"u", "v"}));
  EXPECT_EQ(texts("RSuArgDes"), (std::vector<std::string>{"first", ""}));
  put("RSuFunNam", "Lin");
  ASSERT_EQ(call(CBCRFU, "Cre+Fun+RSu+RSF+Upd"), 0) << messages();
  EXPECT_EQ(validation("RSuFunArgVal"), -1);
  ASSERT_EQ(call(CBCRFU, "Cre+Fun+RSu+Arg+Fil"), 0) << messages();
  EXPECT_EQ(texts("RSuFunArgVal"), (std::vector<std::string>{"p", "q", "c"}));
  put("Name", "Surf");
  put("Descr", "Surface of Lin");
  put("RSuFunArgVal", std::vector<std::string>{"1, u, L, 0.5", "2, v, L, 0.5", "4"});
  clearMessages();
  ASSERT_EQ(call(CBCRFU, "Cre+Fun+RSu+Acc"), 0) << messages();
  EXPECT_TRUE(said("Created function Surf"));
  EXPECT_TRUE(PIISFR(fnFindFunction("Surf")));
  for (const auto& [u, v] : std::vector<std::pair<double, double>>{{1, 2}, {-0.5, 3}})
    EXPECT_NEAR(value("Surf", {u, v}), 1 + 2 * u - 3 * v + 4, 1e-9);

  fresh();
  put("Name", "Surf");
  ASSERT_EQ(call(CBCHFU, "Cha+Fun+Upd"), 0) << messages();
  EXPECT_EQ(text("Type"), "Response Surface");
  EXPECT_EQ(text("RSuFunNam"), "Lin");
  EXPECT_EQ(texts("RSuArgNam"), (std::vector<std::string>{"u", "v"}));
  EXPECT_EQ(texts("RSuFunArgVal"), (std::vector<std::string>{"1, u, L, 0.5", "2, v, L, 0.5", "4"}));
  EXPECT_EQ(validation("RSuFunArgVal"), -1);
  ASSERT_EQ(call(CBCHFU, "Cha+Fun+RSu+Arg+Fil"), 0) << messages();
  EXPECT_EQ(texts("RSuFunArgVal"), (std::vector<std::string>{"p", "q", "c"}));
  std::vector<std::string> names(4, std::string(12, ' '));
  int count = 0;
  int found = 99;
  PIFLAR("", "Surf", "RSuApp", 0, names, count, found);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(names[2], "c           ");
  // A blank second value is refused and the surface stays.
  put("RSuFunArgVal", std::vector<std::string>{"1, u, L, 0.5", "", "10"});
  clearMessages();
  EXPECT_EQ(call(CBCHFU, "Cha+Fun+RSu+Acc"), 1);
  EXPECT_EQ(newTry(), 1);
  EXPECT_TRUE(said("Undefined argument no. 2 for Lin")) << messages();
  EXPECT_NEAR(value("Surf", {1, 2}), 1 + 2 - 6 + 4, 1e-9);
  // Changed: c held at 10.
  fresh();
  put("Name", "Surf");
  put("RSuArgNam", std::vector<std::string>{"u", "v"});
  put("RSuFunNam", "Lin");
  put("RSuFunArgVal", std::vector<std::string>{"1, u, L, 0.5", "2, v, L, 0.5", "10"});
  ASSERT_EQ(call(CBCHFU, "Cha+Fun+RSu+Acc"), 0) << messages();
  EXPECT_TRUE(said("Changed function Surf"));
  EXPECT_NEAR(value("Surf", {1, 2}), 1 + 2 - 6 + 10, 1e-9);
  RSUFDEF d;
  int status = 0;
  PDGERSUF("APPROXIMATED", "Surf", d, status);
  ASSERT_EQ(d.lines.size(), 3U);
  EXPECT_EQ(trimmed(d.lines[2]), "10");
}

TEST_F(FunctionDialogsTest, ResponseSurfaceWithoutValuesIsRefused) {
  ASSERT_EQ(createFormula("Lin", {"p"}, {"2*p"}), 0) << messages();
  fresh();
  put("Name", "Surf");
  put("RSuArgNam", "u");  // one name may come as a plain text
  put("RSuFunNam", "Lin");
  clearMessages();
  EXPECT_EQ(call(CBCRFU, "Cre+Fun+RSu+Acc"), 1);
  EXPECT_EQ(newTry(), 1);
  EXPECT_TRUE(said("Undefined approximated function argument")) << messages();
  EXPECT_EQ(fnFindFunction("Surf"), -1);
}

// ---- Kinds and argument names ------------------------------------------------------

TEST_F(FunctionDialogsTest, KindTestsRefuseOtherRecords) {
  const int x = modeltest::makeNormal("X", 1, 2);
  for (int rec : {-1, x}) {
    EXPECT_FALSE(PIISFS(rec));
    EXPECT_FALSE(PIISFI(rec));
    EXPECT_FALSE(PIISFR(rec));
  }
  EXPECT_FALSE(PIISFS(modeltest::makeFunction("Lib", 1, 2)));
}

TEST_F(FunctionDialogsTest, ArgumentNamesOfAFunction) {
  ASSERT_EQ(createFormula("Five", {"a", "b", "c", "d", "e"}, {"a+b+c+d+e"}), 0) << messages();
  std::vector<std::string> names(3, std::string(12, '#'));
  int count = 0, status = 99;
  clearMessages();
  PIFLAR("", "Five", "", 0, names, count, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(names, (std::vector<std::string>{"a           ", "b           ", "c           "}));
  EXPECT_TRUE(said("Not enough room for all argument names, 2 names skipped")) << messages();
  // The growing form makes room for every name, in fields of the width asked.
  std::vector<std::string> grown(1, std::string(12, '#'));
  clearMessages();
  PIFLAR("", "Five", "", 0, 12, grown, count, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(count, 5);
  ASSERT_EQ(grown.size(), 5u);
  EXPECT_EQ(grown.back(), "e           ");
  EXPECT_EQ(messages(), "");
  // A library function of more arguments than a list once held.
  modeltest::makeFunction("Wide", 1, 6000);
  grown.clear();
  PIFLAR("", "Wide", "", 0, 25, grown, count, status);
  EXPECT_EQ(status, 0) << messages();
  EXPECT_EQ(count, 6000);
  EXPECT_EQ(grown.size(), 6000u);
  EXPECT_NE(grown.back(), std::string(25, ' '));

  names.assign(5, std::string(12, ' '));
  clearMessages();
  PIFLAR("", "Five", "RSuApp", 0, names, count, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(
      said("Function Five does not have an approximated function attached. Cannot fill names of "
           "arguments to the approximated function"))
      << messages();
  // A function whose argument count its options decide: as many names as
  // the variable that uses it has parameters, or the caller's default.
  modeltest::makeFunction("Vary", 1, 0, {-3});
  const std::vector<std::string> parnam(3, "");
  const std::vector<int> coord(3, -1);
  const std::vector<double> dbl = {1, 2, 3};
  int ierr = 0;
  PICRFV("V", "uses Vary", "Vary", 1, parnam, coord, dbl, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  names.assign(5, std::string(25, ' '));
  PIFLAR("V", "Vary", "", 2, names, count, status);
  EXPECT_EQ(status, 0) << messages();
  EXPECT_EQ(count, 3);
  PIFLAR("", "Vary", "", 2, names, count, status);
  EXPECT_EQ(status, 0) << messages();
  EXPECT_EQ(count, 2);
  EXPECT_NE(names[1], std::string(25, ' '));

  PIFLAR("", "None", "", 0, names, count, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(said("Function None does not exist. Cannot fill names of arguments to the function"))
      << messages();
}

// The growing list is kept from one walk to the next; a write of the
// function's record or of its formula's record, or another model, reads it
// again, and a kept list counts the reads it stands for.
TEST_F(FunctionDialogsTest, KeptArgumentNamesFollowTheModel) {
  ASSERT_EQ(createFormula("Two", {"x", "y", "z"}, {"x+y+z"}), 0) << messages();
  closeModel();
  newModel("other.mod");
  ASSERT_EQ(createFormula("Two", {"alpha", "beta"}, {"alpha+beta"}), 0) << messages();
  const auto reads = [] {
    std::vector<int> n;
    for (int t = 1; t <= DCT(kMXTAB); ++t) n.push_back(RCA(t, kNAREC));
    return n;
  };
  // The names listed, and the reads counted meanwhile, table by table.
  const auto list = [this, &reads](std::vector<int>& counted) {
    const std::vector<int> before = reads();
    std::vector<std::string> grown;
    int count = 0, status = 99;
    PIFLAR("", "Two", "", 0, 12, grown, count, status);
    EXPECT_EQ(status, 0) << messages();
    EXPECT_EQ(count, static_cast<int>(grown.size()));
    counted = reads();
    for (std::size_t t = 0; t < counted.size(); ++t) counted[t] -= before[t];
    std::string joined;
    for (const std::string& g : grown) joined += std::string(trimBlanks(g)) + "|";
    return joined;
  };
  ASSERT_GE(dsCheckLevel(), 4);
  std::vector<int> read, kept;
  EXPECT_EQ(list(read), "alpha|beta|");
  EXPECT_EQ(list(kept), "alpha|beta|");
  EXPECT_EQ(kept, read);
  const int f = fnFindFunction("Two");
  const int sym = fnGetInt("FUNCTION.FUNCNO", f);
  fnReplaceTexts("SYMFUNC.ARGNAM", sym, {"gamma", "delta"}, fnGetInt("SYMFUNC.NARN", sym));
  EXPECT_EQ(list(read), "gamma|delta|");
  fnPutInt("FUNCTION.NARG", f, 1);
  EXPECT_EQ(list(read), "gamma|");
  closeModel();
  ASSERT_EQ(openModel(), 0) << messages();
  EXPECT_EQ(list(read), "x|y|z|");
}

TEST_F(FunctionDialogsTest, ValueListsOfAPageWithNoFunctionChosenYetFillEmpty) {
  // Create Function fills the lists of every page as it opens; with no
  // integrand or approximated function chosen there is nothing to list, and
  // the dialog must stay open for the formula page.
  std::vector<std::string> calls;
  setFunctionListFill(
      [&](std::string_view object, std::string_view, std::string_view, std::string_view, int& status) {
        calls.emplace_back(object);
        status = 0;
      });
  fresh();
  EXPECT_EQ(call(CBCRFU, "Cre+Fun+Int+Arg+Fil"), 0) << messages();
  EXPECT_EQ(call(CBCRFU, "Cre+Fun+RSu+Arg+Fil"), 0) << messages();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(messages(), "");
}

TEST_F(FunctionDialogsTest, InstalledListFillIsUsed) {
  std::vector<std::string> calls;
  setFunctionListFill([&](std::string_view object, std::string_view name, std::string_view ident,
                          std::string_view act, int& status) {
    calls.push_back(std::string(object) + "|" + std::string(name) + "|" + std::string(ident) + "|" +
                    std::string(act));
    status = 0;
  });
  fresh();
  // Before a function is chosen (the dialog opening) there is nothing to fill.
  for (const char* action : {"Cre+Fun+Int+Arg+Fil", "Cre+Fun+RSu+Arg+Fil"}) {
    clearMessages();
    EXPECT_EQ(call(CBCRFU, action), 0) << action;
    EXPECT_EQ(messages(), "") << action;
  }
  EXPECT_TRUE(calls.empty());
  put("IntFunNam", "Par");
  EXPECT_EQ(call(CBCRFU, "Cre+Fun+Int+Arg+Fil"), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"FUNCTION-ARG|Par|IntFunArgVal|Cre+Fun+Int+Arg+Fil"}));
}

// The create dialog fills its value lists when it opens, before the other
// function is chosen; an empty list then lets the dialog go on (a failed fill
// ends it in line mode).
TEST_F(FunctionDialogsTest, ValueListsFillEmptyBeforeAFunctionIsChosen) {
  for (const char* act : {"Cre+Fun+Int+Arg+Fil", "Cre+Fun+RSu+Arg+Fil"}) {
    SCOPED_TRACE(act);
    fresh();
    EXPECT_EQ(call(CBCRFU, act), 0) << messages();
    EXPECT_FALSE(said("does not exist")) << messages();
    put("IntFunNam", " ");
    put("RSuFunNam", " ");
    EXPECT_EQ(call(CBCRFU, act), 0) << messages();
    EXPECT_FALSE(said("does not exist")) << messages();
  }
}

// The dialog fills every page's value list when it opens, before an integrand
// or an approximated function is chosen: a blank name lists nothing and lets
// the dialog open (a refusal here stopped Create Function in line mode).
TEST_F(FunctionDialogsTest, ValueListsOfNoChosenFunctionFillEmpty) {
  std::vector<std::string> calls;
  setFunctionListFill(
      [&](std::string_view object, std::string_view, std::string_view, std::string_view, int& status) {
        calls.emplace_back(object);
        status = 1;
      });
  for (const char* action : {"Cre+Fun+Int+Arg+Fil", "Cre+Fun+RSu+Arg+Fil"}) {
    fresh();
    put("IntFunNam", " ");
    put("RSuFunNam", " ");
    EXPECT_EQ(call(CBCRFU, action), 0) << action << messages();
  }
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace kestra
