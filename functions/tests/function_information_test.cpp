// Information queries: the answers of the three kinds of user-defined
// functions from the model database and from a run's tables, the library
// members' questions as the plug-in receives them, option information by type,
// argument names of a named function, coordinate names for a variable, and
// the pending options loaded from a record.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "database/common_area.hpp"
#include "functions/function_option_reader.hpp"
#include "functions/function_information.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/integration_records.hpp"
#include "functions/model_records.hpp"
#include "functions/formulas/surface_records.hpp"
#include "testsupport/functions/formula_support.hpp"
#include "functions/tests/model_functions_support.hpp"
#include "model/variables/variables.hpp"
#include "model_store/field_handles.hpp"

namespace kestra {
namespace {

using formulatest::cText;
using formulatest::putC;

// What the stand-in plug-in received with its last question, and its answers:
// function 1 of plug-in sublibrary 2 has 5 coordinates, 2 arguments and a
// menu option of 3 items ("Low", "Mid", "High"), default 2, plus a real
// option of default 2.5.
struct Received {
  std::string code;
  std::vector<int> list1;
  std::vector<int> coords;
  int ians = 0;
  int calls = 0;
  int handOvers = 0;
};
Received& received() {
  static Received r;
  return r;
}

extern "C" void infoEvaldl(char* code, int* sublib, int* funcno, char* /*input*/, int* ncoord, int* coords,
                           int* /*narg*/, double* /*args*/, int* n1, int* list1, double*, int* /*n2*/,
                           int* /*list2*/, double*, int* /*n3*/, int* /*list3*/, double*, int* ians,
                           char* text, double* values, double*, double*, int* flags, int lcode,
                           int /*linput*/, int ltext) {
  Received& r = received();
  r.code = cText(code, lcode);
  if (r.code == "PUTNUMNAM" || r.code == "PUTOPTION") {
    ++r.handOvers;
    return;
  }
  ++r.calls;
  r.list1.assign(list1, list1 + *n1);
  r.coords.assign(coords, coords + *ncoord);
  r.ians = *ians;
  flags[0] = 0;
  if (*sublib != 2 || *funcno != 1) {
    putC(text, ltext, "EVALDL called with illegal sublibrary number");
    flags[0] = 1;
    return;
  }
  static const char* items[] = {"Low", "Mid", "High"};
  const std::string& c = r.code;
  const int k = list1[0];
  if (c == "FUNCNCOORD") *ians = 5;
  if (c == "FUNCNARG") *ians = 2;
  if (c == "NOPT") *ians = 2;
  if (c == "OPTINF") *ians = k == 1 ? 3 : -2;
  if (c == "OPTNAME") putC(text, ltext, k == 1 ? "Level" : "Factor");
  if (c == "OPTMENU" && k == 1 && list1[1] >= 1 && list1[1] <= 3) putC(text, ltext, items[list1[1] - 1]);
  if (c == "OPTDEF" && k == 1) *ians = 2;
  if (c == "OPTDEF" && k == 2) values[0] = 2.5;
  if (c == "ARGNAME") putC(text, ltext, k == 1 ? "Load" : "Span");
  if (c == "COORDNAME") putC(text, ltext, "Moment" + std::to_string(coords[0]));
  if (c == "FUNCGRAD") {
    putC(text, ltext, "Beam has no gradient code");
    flags[0] = 1;
  }
}

constexpr int kPlugin = SUBL_BUILTIN_COUNT + 2;

class FunctionInformationTest : public functionstest::ModelFunctionsTest {
 protected:
  void SetUp() override {
    functionstest::ModelFunctionsTest::SetUp();
    FUNLIBBIND(&infoEvaldl);
    received() = {};
    ASSERT_EQ(createFormula("Quad", {"a", "b"}, "a**2 + b"), 0);
    INTFDEF d;
    d.name = "Area";
    d.desc = "Area under Quad";
    d.argNames = {"T", "Shift"};
    d.argDescs = {"Upper end", "Shift of the curve"};
    d.integrand = "Quad";
    d.argTexts = {"Integrator", "Shift"};
    d.lower = "0";
    d.upper = "T";
    d.tolerance = 1e-10;
    int status = 99;
    PDCRINTF(d, status);
    ASSERT_EQ(status, 0) << messages();
    RSUFDEF s;
    s.name = "Surf";
    s.desc = "Surface of Quad";
    s.argNames = {"x"};
    s.argDescs = {"Only argument"};
    s.approximated = "Quad";
    s.lines = {"1, x, D, 0.1", "2"};
    PDCRRSUF(s, status);
    ASSERT_EQ(status, 0) << messages();
  }
  void TearDown() override {
    FNTABON() = 0;
    setFunctionRunTables({});
    FUNLIBBIND(nullptr);
    pigeanForget();
    funOptBuf().count = 0;
    functionstest::ModelFunctionsTest::TearDown();
  }
  static int number(std::string_view name) { return fnGetInt("FUNCTION.FUNCNO", fnFindFunction(name)); }
  static int sublibOf(std::string_view name) { return fnGetInt("FUNCTION.SUBLIB", fnFindFunction(name)); }
  static int integer(std::string_view code, int sublib, int funcno, int preset = 0) {
    int ians = preset;
    int status = 99;
    PIFLIB(code, sublib, funcno, ians, status);
    EXPECT_EQ(status, 0) << code;
    return ians;
  }
  static std::string text(std::string_view code, int sublib, int funcno, int r = 0, int s = 0) {
    std::string t(80, '#');
    int status = 99;
    PIGECH(code, sublib, funcno, r, s, t, status);
    EXPECT_EQ(status, 0) << code;
    EXPECT_EQ(t.size(), 80u);
    return std::string(trimBlanks(t));
  }
  bool said(std::string_view line) const {
    for (const std::string& l : lines())
      if (l.find(line) != std::string::npos) return true;
    return false;
  }
};

TEST_F(FunctionInformationTest, InformationOfUserFunctionsFromTheDatabase) {
  struct Case {
    const char* function;
    int sublib;
    std::string name;
    std::string desc;
    std::string arg2;
    std::string desc1;
    int grad;
  };
  const std::vector<Case> cases = {
      {"Quad", SUBL_FORMULA, "SYMBOLIC", "SYMBOLIC FUNCTIONS", "b", "Argument a", 0},
      {"Area", SUBL_INTEGRAL, "INTEGRAL", "INTEGRATION FUNCTIONS", "Shift", "Upper end", 0},
      {"Surf", SUBL_RESPONSE, "RESPONSE FUNCTION", "RESPONSE FUNCTIONS", "", "Only argument", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    const int f = number(c.function);
    EXPECT_EQ(sublibOf(c.function), c.sublib);
    EXPECT_EQ(integer("SUBLNFUNC", c.sublib, 0), 1);
    EXPECT_EQ(integer("FUNCNCOORD", c.sublib, f), 1);
    EXPECT_EQ(integer("FUNCNARG", c.sublib, f, 77), fnGetInt("FUNCTION.NARG", fnFindFunction(c.function)));
    EXPECT_EQ(integer("FUNCGRAD", c.sublib, f), c.grad);
    EXPECT_EQ(integer("NOPT", c.sublib, f, 5), 0);
    EXPECT_EQ(text("SUBLNAME", c.sublib, f), c.name);
    EXPECT_EQ(text("SUBLDESC", c.sublib, f), c.desc);
    EXPECT_EQ(text("FUNCNAME", c.sublib, f), c.function);
    EXPECT_EQ(text("FUNCTYPE", c.sublib, f), "");
    EXPECT_EQ(text("ARGNAME", c.sublib, f, 2, 2), c.arg2);
    EXPECT_EQ(text("ARGDESC", c.sublib, f, 2, 1), c.desc1);
  }
  EXPECT_EQ(text("FUNCDESC", SUBL_INTEGRAL, number("Area")), "Area under Quad");
}

TEST_F(FunctionInformationTest, InformationRefusesUnknownCodesAndFunctions) {
  struct Case {
    int sublib;
    bool textQuery;
    const char* code;
    int funcno;  // 0: the kind's function
    const char* line;
  };
  const std::vector<Case> cases = {
      {SUBL_INTEGRAL, false, "FUNCVAL", 0, "Programming error: PIGEII : Illegal option : FUNCVAL"},
      {SUBL_FORMULA, false, "OPTINF", 0, "Programming error: PIGEFI : Illegal option : OPTINF"},
      {SUBL_RESPONSE, true, "COORDNAME", 0, "Programming error: PIGERC : Illegal option : COORDNAME"},
      {SUBL_FORMULA, false, "FUNCNARG", 12345, "Programming error in PIGEFI:"},
      {SUBL_INTEGRAL, true, "FUNCNAME", 12345, "Illegal integration functon no."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    clearMessages();
    const int f = c.funcno != 0 ? c.funcno
                                : number(c.sublib == SUBL_FORMULA    ? "Quad"
                                         : c.sublib == SUBL_INTEGRAL ? "Area"
                                                                     : "Surf");
    int status = 0;
    int ians = 0;
    std::string t(80, ' ');
    if (c.textQuery)
      PIGECH(c.code, c.sublib, f, 0, 1, t, status);
    else
      PIFLIB(c.code, c.sublib, f, ians, status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(said(c.line)) << messages();
  }
}

// A run's tables in a stand-in integer and character area, in the layout the
// analysis writes: the integration table at 10 holds Area (its INTFUNC record)
// with its set-up block at 20 (word 1 the argument count, word 10 the text
// block at 40); name "AREA-RUN", description "run copy", argument 1 "t-run".
struct RunAreas {
  std::map<int, int> words;
  std::string chars;
  FUNCTIONRUNTABLES tables(int record) {
    words = {{10, record}, {11, 20}, {20, 2}, {29, 40}};
    chars = "AREA-RUNrun copyt-run";
    // Name in words 2-3 of the text block, description in 4-5, argument 1 in
    // 6-7 and its (empty) description in 8-9.
    const std::map<int, int> pairs = {{41, 1},  {42, 8}, {43, 9}, {44, 8},
                                      {45, 17}, {46, 5}, {47, 0}, {48, 0}};
    words.insert(pairs.begin(), pairs.end());
    FUNCTIONRUNTABLES t;
    t.count[1] = 1;
    t.position[1] = 10;
    t.integer = [this](int p, int& w) {
      const auto it = words.find(p);
      w = it == words.end() ? 0 : it->second;
      return p >= 1 && p <= 100;
    };
    t.characters = [this](int c, int m, std::string& out) {
      if (c < 1 || c + m - 1 > static_cast<int>(chars.size())) return false;
      out = chars.substr(static_cast<std::size_t>(c - 1), static_cast<std::size_t>(m));
      return true;
    };
    return t;
  }
};

// Reads of the three function tables so far.
std::vector<int> functionReads() {
  std::vector<int> n;
  for (const char* table : {"SYMFUNC", "INTFUNC", "RSUFUNC"}) {
    int t = 0;
    int f = 0;
    n.push_back(fnField(table, t, f) ? RCA(t, kNAREC) : -1);
  }
  return n;
}

TEST_F(FunctionInformationTest, InformationAllArgumentNamesInOneGo) {
  struct Case {
    const char* function;
    int sublib;
    std::vector<std::string> names;  // as defined, then one beyond them
  };
  const std::vector<Case> cases = {
      {"Quad", SUBL_FORMULA, {"a", "b", ""}},
      {"Area", SUBL_INTEGRAL, {"T", "Shift", ""}},
      {"Surf", SUBL_RESPONSE, {"x", ""}},
  };
  const int level = IC(kICHCK);
  IC(kICHCK) = 4;  // the level that counts reads
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    const int f = number(c.function);
    const int n = static_cast<int>(c.names.size());
    std::vector<std::string> texts(c.names.size(), std::string(80, '#'));
    const std::vector<int> before = functionReads();
    ASSERT_TRUE(PIGECHARGS(c.sublib, f, texts));
    const std::vector<int> between = functionReads();
    for (int i = 0; i < n; ++i) {
      const std::size_t k = static_cast<std::size_t>(i);
      EXPECT_EQ(texts[k].size(), 80u);
      EXPECT_EQ(trimBlanks(texts[k]), c.names[k]);
      EXPECT_EQ(text("ARGNAME", c.sublib, f, n, i + 1), c.names[k]);
    }
    // The model's access counts see as many reads as the single questions.
    const std::vector<int> after = functionReads();
    for (std::size_t t = 0; t < before.size(); ++t) EXPECT_EQ(between[t] - before[t], after[t] - between[t]);
  }
  EXPECT_GT(functionReads()[0], 0);
  IC(kICHCK) = level;
  // Library members, functions the run holds and numbers of no function are
  // asked one by one: nothing is answered in one go.
  std::vector<std::string> texts(2, std::string(80, '#'));
  EXPECT_FALSE(PIGECHARGS(kPlugin, 1, texts));
  EXPECT_FALSE(PIGECHARGS(SUBL_FORMULA, number("Area") + number("Quad") + 50, texts));
  RunAreas run;
  setFunctionRunTables(run.tables(number("Area")));
  FNTABON() = 1;
  EXPECT_FALSE(PIGECHARGS(SUBL_INTEGRAL, number("Area"), texts));
  EXPECT_EQ(texts, std::vector<std::string>(2, std::string(80, '#')));
}

TEST_F(FunctionInformationTest, InformationArgumentNamesReadInTurn) {
  modeltest::makeFunction("Beam", 5, 2, {}, kPlugin, 1);
  ASSERT_EQ(createFormula("Cube", {"p", "q", "r"}, "p*q*r"), 0);
  struct Case {
    const char* function;
    int narg;
    std::vector<std::string> names;  // "!" where the call fails
  };
  const std::vector<Case> cases = {
      {"Quad", 2, {"a", "b"}},       {"Area", 2, {"T", "Shift"}},  {"Surf", 1, {"x"}},
      {"Beam", 2, {"Load", "Span"}}, {"Quad", 3, {"!", "!", "!"}}, {"Nothing", 2, {"!", "!"}},
      {"Cube", 3, {"p", "q", "r"}},
  };
  const int level = IC(kICHCK);
  IC(kICHCK) = 4;  // the level that counts reads
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    pigeanForget();
    ArgumentNameReader reader(c.function, c.narg);
    std::vector<int> reads = functionReads();
    clearMessages();
    std::vector<std::string> answers;
    for (int k = 1; k <= c.narg; ++k) {
      std::string name(12, '#');
      int status = 9;
      reader.name(k, name, status);
      EXPECT_EQ(name.size(), 12u);
      answers.push_back(status == 0 ? std::string(trimBlanks(name)) : "!");
    }
    EXPECT_EQ(answers, c.names);
    const std::vector<std::string> said = lines();
    // PIGEAN itself, asked in turn, reads and reports as much.
    for (int& r : reads) r = -r;
    const std::vector<int> middle = functionReads();
    for (std::size_t t = 0; t < reads.size(); ++t) reads[t] += middle[t];
    pigeanForget();
    clearMessages();
    for (int k = 1; k <= c.narg; ++k) {
      std::string name(12, '#');
      int status = 9;
      PIGEAN(c.function, c.narg, k, name, status);
    }
    EXPECT_EQ(lines(), said);
    const std::vector<int> after = functionReads();
    for (std::size_t t = 0; t < reads.size(); ++t) EXPECT_EQ(after[t] - middle[t], reads[t]);
  }
  // Another function asked for between the calls is not taken for this one.
  ArgumentNameReader reader("Quad", 2);
  std::string name(12, '#');
  int status = 9;
  reader.name(1, name, status);
  PIGEAN("Area", 2, 1, name, status);
  const std::vector<int> before = functionReads();
  reader.name(2, name, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(trimBlanks(name), "b");
  const std::vector<int> after = functionReads();
  EXPECT_EQ(after[0] - before[0], 1);  // the formula table's width
  EXPECT_EQ(after[1] - before[1], 0);
  IC(kICHCK) = level;
}

TEST_F(FunctionInformationTest, InformationOfUserFunctionsFromTheRunTables) {
  const int area = number("Area");
  RunAreas run;
  setFunctionRunTables(run.tables(area));
  EXPECT_EQ(integer("FUNCGRAD", SUBL_INTEGRAL, area), 0);
  FNTABON() = 1;
  EXPECT_EQ(integer("FUNCGRAD", SUBL_INTEGRAL, area), 1);
  EXPECT_EQ(integer("SUBLNFUNC", SUBL_INTEGRAL, 0), 1);
  EXPECT_EQ(integer("SUBLNFUNC", SUBL_FORMULA, 0), 0);
  EXPECT_EQ(integer("FUNCNARG", SUBL_INTEGRAL, area), 2);
  EXPECT_EQ(text("FUNCNAME", SUBL_INTEGRAL, area), "AREA-RUN");
  EXPECT_EQ(text("FUNCDESC", SUBL_INTEGRAL, area), "run copy");
  EXPECT_EQ(text("ARGNAME", SUBL_INTEGRAL, area, 2, 1), "t-run");
  EXPECT_EQ(text("ARGDESC", SUBL_INTEGRAL, area, 2, 1), "");
  // A function that the run does not hold.
  struct Case {
    bool textQuery;
    int sublib;
    const char* line1;
    const char* line2;
  };
  for (const Case& c : std::vector<Case>{
           {true, SUBL_FORMULA, "Programming error in GTSFCH:", "Illegal symbolic functon no."},
           {true, SUBL_RESPONSE, "Programming error in GTRFCH:", "Illegal response functon no."},
           {false, SUBL_INTEGRAL, "Programming error in GTIFIN:", "Illegal integration functon no."}}) {
    clearMessages();
    int status = 0;
    std::string t(80, '#');
    int ians = 5;
    if (c.textQuery)
      PIGECH("FUNCNAME", c.sublib, area + 8, 0, 1, t, status);
    else
      PIFLIB("FUNCNARG", c.sublib, area + 8, ians, status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(said(c.line1)) << messages();
    EXPECT_TRUE(said(c.line2)) << messages();
  }
  // The variable set-up asks the smoothness of every function while the
  // tables answer: blank, as the model answers it, not an error.
  int status = 1;
  std::string t(80, 'x');
  clearMessages();
  PIGECH("FUNCTYPE", SUBL_INTEGRAL, area, 0, 1, t, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(trimBlanks(t), "");
  EXPECT_EQ(messages(), "");
}

TEST_F(FunctionInformationTest, InformationQuestionsOfLibraryMembers) {
  struct Case {
    const char* code;
    int r;
    int s;
    std::vector<int> list1;
    std::vector<int> coords;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"OPTMENU", 1, 3, {1, 3}, {1}, "High"},
      {"OPTNAME", 2, 0, {2, 0}, {1}, "Factor"},
      {"ARGNAME", 2, 2, {2, 1}, {1}, "Span"},
      {"COORDNAME", 0, 4, {1, 1}, {4}, "Moment4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(text(c.code, kPlugin, 1, c.r, c.s), c.answer);
    EXPECT_EQ(received().list1, c.list1);
    EXPECT_EQ(received().coords, c.coords);
  }
  // Integer questions: the option number in list 1 for "OPT" codes, else 1.
  EXPECT_EQ(integer("OPTINF", kPlugin, 1, 1), 3);
  EXPECT_EQ(received().list1, (std::vector<int>{1}));
  EXPECT_EQ(integer("FUNCNARG", kPlugin, 1, 9), 2);
  EXPECT_EQ(received().list1, (std::vector<int>{1}));
  EXPECT_EQ(received().ians, 0);  // a code not beginning "OPT" starts from 0
  double d = 0;
  int status = 9;
  PIGELR("OPTDEF", kPlugin, 1, 2, d, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d, 2.5);
  // A failure: its text issued at severity 1, the caller's text blank.
  clearMessages();
  std::string t(80, '#');
  PIGECH("FUNCGRAD", kPlugin, 1, 0, 0, t, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(t, std::string(80, ' '));
  EXPECT_TRUE(said("Beam has no gradient code"));
}

TEST_F(FunctionInformationTest, InformationOfOptionsByType) {
  struct Case {
    const char* code;
    const char* type;
    int optno;
    int item;
    int ians;
    double dans;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"NOPT", "", 0, 0, 2, 0, ""},          {"OPTINF", "", 1, 0, 3, 0, ""},
      {"OPTNAME", "", 2, 0, 0, 0, "Factor"}, {"OPTMENU", "", 1, 1, 0, 0, "Low"},
      {"OPTDEF", "MEN", 1, 0, 2, 0, "Mid"},  {"OPTDEF", "DBL", 2, 0, 0, 2.5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.type);
    int ians = 0;
    double d = 0;
    std::string t(25, ' ');
    bool failed = true;
    PIGEOPINF("Beam", kPlugin, 1, c.code, c.type, c.optno, c.item, ians, d, t, failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(ians, c.ians);
    EXPECT_EQ(d, c.dans);
    EXPECT_EQ(trimBlanks(t), c.text);
    EXPECT_EQ(t.size(), 25u);
  }
  bool failed = true;
  int ians = 4;
  double d = 0;
  std::string t(25, ' ');
  PIGEOPINF("Beam", kPlugin, 1, "FUNCVAL", "", 1, 0, ians, d, t, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(ians, 4);
}

TEST_F(FunctionInformationTest, InformationArgumentNamesOfANamedFunction) {
  modeltest::makeFunction("Beam", 5, 2, {}, kPlugin, 1);
  modeltest::makeFunction("Opts", 1, 2, {-3}, kPlugin, 1);
  std::string name(12, '#');
  int status = 9;
  PIGEAN("Beam", 2, 2, name, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(name, "Span        ");
  // The record fields are remembered: a second question does not read them.
  int functions = 0, narg = 0;
  ASSERT_TRUE(fnField("FUNCTION.NARG", functions, narg));
  const int reads = RCA(functions, kNAREC);
  PIGEAN("Beam", 2, 1, name, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(trimBlanks(name), "Load");
  EXPECT_EQ(RCA(functions, kNAREC), reads);
  // A change of a function (here its count of arguments) is seen by the
  // next question, which refuses the count the function no longer takes.
  fnPutInt("FUNCTION.NARG", fnFindFunction("Beam"), 7);
  PIGEAN("Beam", 2, 1, name, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(trimBlanks(name), "");
  fnPutInt("FUNCTION.NARG", fnFindFunction("Beam"), 2);
  PIGEAN("Beam", 2, 1, name, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(trimBlanks(name), "Load");
  PIGEAN("Quad", 2, 1, name, status);
  EXPECT_EQ(trimBlanks(name), "a");
  // A function with options takes any count above 0.
  PIGEAN("Opts", 9, 2, name, status);
  EXPECT_EQ(status, 0);
  struct Case {
    const char* function;
    int narg;
    int k;
    int status;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"Quad",
       3,
       1,
       -2,
       {"Illegal number of arguments passed to PIGEAN: 3", "Function: Quad", "Number of args: 2"}},
      {"Opts", 0, 1, -2, {"Illegal number of arguments passed to PIGEAN: 0", "Function: Opts"}},
      {"Quad",
       2,
       3,
       -2,
       {"Name of illegal argument number requested: 3", "Function: Quad", "Number of args: 2"}},
      {"Nothing", 1, 1, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.function);
    clearMessages();
    PIGEAN(c.function, c.narg, c.k, name, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(name, std::string(12, ' '));
    for (const std::string& l : c.lines) EXPECT_TRUE(said(l)) << l << "\n" << messages();
  }
}

TEST_F(FunctionInformationTest, InformationCoordinateNamesWithinTheRoom) {
  modeltest::makeFunction("Beam", 5, 2, {}, kPlugin, 1);
  std::vector<std::string> names(3, std::string(12, ' '));
  int filled = 0;
  int status = 9;
  PIFLFUCN("", "Beam", 1, names, filled, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(filled, 3);
  EXPECT_EQ(names, (std::vector<std::string>{"Moment1     ", "Moment2     ", "Moment3     "}));
  EXPECT_TRUE(said("Not enough room for all coordinate names, 2 names skipped")) << messages();
  clearMessages();
  PIFLFUCN("", "Nothing", 1, names, filled, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(said("Function Nothing does not exist."));
  EXPECT_TRUE(said("Cannot fill coordinate names of the function"));
}

TEST_F(FunctionInformationTest, InformationFindsInAStridedVector) {
  const std::vector<int> v = {7, 100, 9, 101, 7, 102};
  struct Case {
    int value;
    int n;
    int stride;
    int found;
  };
  for (const Case& c : std::vector<Case>{{7, 3, 2, 1},
                                         {9, 3, 2, 2},
                                         {100, 3, 2, 0},
                                         {100, 6, 1, 2},
                                         {9, 0, 2, 0},
                                         {9, -1, 2, 0},
                                         {102, 9, 1, 6}}) {
    EXPECT_EQ(IVFIND(c.value, c.n, v, c.stride), c.found) << c.value << " " << c.n;
  }
}

TEST_F(FunctionInformationTest, PendingOptionsLoadedFromARecord) {
  installFunctionOptionReader();
  const int plain = modeltest::makeFunction("Plain", 1, 1, {}, kPlugin, 1);
  const int beam = modeltest::makeFunction("Beam", 1, 2, {-3, 3, -2, -1}, kPlugin, 1);
  FUNOPTBUF& buf = funOptBuf();
  int status = 9;
  PIGEFUOPT("FUNCTION", "beam", 0, status);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(buf.count, 4);
  EXPECT_EQ(buf.name, "Beam        ");
  // The fixture's option record (option k from 0): integers 10 + k, reals
  // 0.5 k, texts "OPTk"; a menu's type flag is 1 whatever its number of items.
  EXPECT_EQ(buf.type[0], -3);
  EXPECT_EQ(buf.ival[0], 10);
  EXPECT_EQ(buf.type[1], 1);
  EXPECT_EQ(buf.ival[1], 11);
  EXPECT_EQ(buf.type[2], -2);
  EXPECT_EQ(buf.dval[2], 1.0);
  EXPECT_EQ(buf.type[3], -1);
  EXPECT_EQ(trimBlanks(buf.text[3]), "OPT3");
  // Before a plug-in question the pending options are handed over: the count
  // and name, then each option.
  received() = {};
  std::string t(80, ' ');
  PIGECH("ARGNAME", kPlugin, 1, 2, 1, t, status);
  EXPECT_EQ(received().handOvers, 5);
  // A record without options leaves nothing pending; nothing is handed over.
  PIGEFUOPT("FUNCTION", "", plain, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(buf.count, 0);
  received() = {};
  PIGECH("ARGNAME", kPlugin, 1, 2, 1, t, status);
  EXPECT_EQ(received().calls, 1);
  EXPECT_EQ(received().handOvers, 0);
  // A missing record: status 1, the area as it was.
  PIGEFUOPT("FUNCTION", "beam", beam, status);
  ASSERT_EQ(buf.count, 4);
  PIGEFUOPT("FUNCTION", "Nothing", 0, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(buf.count, 4);
  // A variable's options, under the name of the function it uses.
  const std::vector<std::string> parnam = {"", ""};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> dbl = {1.0, 2.0};
  int ierr = 0;
  PICRFV("Deflect", "deflection", "Beam", 1, parnam, coord, dbl, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  const int v = fnFindByKey("VARIABLE.CKEY", "Deflect");
  fnReplaceInts("FUNCOPT.OPTINT", fnGetInt("VARIABLE.FOP", v), {40, 41, 42, 43});
  PIGEFUOPT("VARIABLE", "deflect", 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(buf.name, "Beam        ");
  EXPECT_EQ(buf.count, 4);
  EXPECT_EQ(buf.ival[1], 41);
  setFunctionOptionReader({});
}

// The handles of a field found by name answer for the model database open
// when they were found: a database made current afterwards, as opening a
// model database makes it (a new handle generation), is asked afresh.
TEST_F(FunctionInformationTest, InformationFieldHandlesFollowTheOpenDatabase) {
  const int quad = fnFindFunction("Quad");
  ASSERT_NE(quad, -1);
  const int funcno = number("Quad");
  int t = 0;
  int f = 0;
  ASSERT_TRUE(fnField("FUNCTION.FUNCNO", t, f));
  closeModel();
  // A database whose dictionary holds no function records.
  newDatabase("plain.dat");
  endSchema();
  pdNewHandleGeneration();
  EXPECT_FALSE(fnField("FUNCTION.FUNCNO", t, f));
  EXPECT_EQ(fnGetInt("FUNCTION.FUNCNO", quad), -1);
  EXPECT_EQ(fnFindFunction("Quad"), -1);
  closeFile();
  ASSERT_EQ(openModel(), 0) << messages();
  EXPECT_EQ(fnFindFunction("Quad"), quad);
  EXPECT_EQ(number("Quad"), funcno);
}

}  // namespace
}  // namespace kestra
