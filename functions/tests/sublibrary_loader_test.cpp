// Loading the sublibraries into a fresh model database and into a reopened
// one: the records written, the selection kept, user-defined functions kept
// with their references, the checks of the answers with their messages, and
// the selection and reading of sublibraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "database/constants.hpp"
#include "database/records/records.hpp"
#include "functions/function_information.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/integration_records.hpp"
#include "functions/model_records.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/response_surface.hpp"
#include "model/sublibrary_loader.hpp"
#include "functions/formulas/surface_records.hpp"
#include "testsupport/functions/formula_support.hpp"
#include "functions/tests/model_functions_support.hpp"

namespace kestra {
namespace {

using formulatest::cText;
using formulatest::putC;

// A plug-in function as the stand-in plug-in answers it.
struct FakeFunction {
  // An empty name is answered as F and the function number, so that one entry can stand for many
  // functions with distinct names.
  std::string name;
  int narg = 1;
  int ncoord = 1;
  std::vector<int> options;  // OPTINF per option; a menu's items are "Item<j>"
  int menuDefault = 1;
  bool blankArgName = false;
};
// A plug-in sublibrary; FUNCS[0] stands for every function when COUNT is
// larger than the list.
struct FakeSublibrary {
  std::string name;
  // The number answered to SUBLNFUNC. It is independent of the length of funcs, so a test can
  // announce 0, 820 or 821 functions.
  int count = 0;
  std::vector<FakeFunction> funcs;
};
struct FakePlugin {
  int nsublib = 4;  // -999: "NSUBLIB" unanswered
  std::map<int, FakeSublibrary> sublibs;
  std::vector<int> coordinateQueries;  // function numbers asked "COORDNAME"
};
// The parameter list of the callback has no place for a context, so the tests reach its data
// through this one object and change it in place before loading.
FakePlugin& plugin() {
  static FakePlugin p;
  return p;
}

// f counts from 1. Beyond the list the first entry answers, so funcs must not be empty once a
// function is asked about: with 820 functions announced and one entry, function 820 gets entry 1.
const FakeFunction& fakeFunction(const FakeSublibrary& s, int f) {
  return f <= static_cast<int>(s.funcs.size()) ? s.funcs[static_cast<std::size_t>(f - 1)] : s.funcs.front();
}

// Arguments pass by pointer, and the lengths of the three texts follow by value at the end. The
// order of the branches matters: NSUBLIB and the two PUT codes return before sublib is looked up,
// and the questions on a sublibrary return before funcno is used.
extern "C" void loaderEvaldl(char* code, int* sublib, int* funcno, char* /*input*/, int* /*ncoord*/,
                             int* coords, int* /*narg*/, double* /*args*/, int* /*n1*/, int* list1, double*,
                             int* /*n2*/, int* /*list2*/, double*, int* /*n3*/, int* /*list3*/, double*,
                             int* ians, char* text, double* values, double*, double*, int* flags, int lcode,
                             int /*linput*/, int ltext) {
  const std::string c = cText(code, lcode);
  flags[0] = 0;
  FakePlugin& p = plugin();
  if (c == "NSUBLIB") {
    // -999 leaves ians unwritten and raises the flag, whereas another number, -5 included, is
    // passed on as an answer.
    if (p.nsublib == -999)
      flags[0] = 1;
    else
      *ians = p.nsublib;
    return;
  }
  if (c == "PUTNUMNAM" || c == "PUTOPTION") return;
  const auto it = p.sublibs.find(*sublib);
  if (it == p.sublibs.end()) {
    putC(text, ltext, "EVALDL called with illegal sublibrary number");
    flags[0] = 1;
    return;
  }
  const FakeSublibrary& s = it->second;
  if (c == "SUBLNAME") return putC(text, ltext, s.name);
  if (c == "SUBLDESC") return putC(text, ltext, "Stand-in " + s.name);
  if (c == "SUBLNFUNC") {
    *ians = s.count;
    return;
  }
  const FakeFunction& f = fakeFunction(s, *funcno);
  const int k = list1[0];
  const int nopt = static_cast<int>(f.options.size());
  if (c == "FUNCNAME") {
    putC(text, ltext, f.name.empty() ? "F" + std::to_string(*funcno) : f.name);
  } else if (c == "FUNCDESC") {
    putC(text, ltext, "Function " + std::to_string(*funcno));
  } else if (c == "NOPT") {
    *ians = nopt;
  } else if (c == "FUNCNARG") {
    *ians = f.narg;
  } else if (c == "FUNCNCOORD") {
    *ians = f.ncoord;
  } else if (c == "ARGNAME") {
    putC(text, ltext, f.blankArgName ? "" : "x" + std::to_string(k));
  } else if (c == "COORDNAME") {
    p.coordinateQueries.push_back(*funcno);
    putC(text, ltext, "c" + std::to_string(coords[0]));
  } else if (c == "OPTINF" && k >= 1 && k <= nopt) {
    *ians = f.options[static_cast<std::size_t>(k - 1)];
  } else if (c == "OPTNAME" && k >= 1 && k <= nopt) {
    putC(text, ltext, "Opt" + std::to_string(k));
  } else if (c == "OPTMENU" && k >= 1 && k <= nopt) {
    putC(text, ltext, "Item" + std::to_string(list1[1]));
  } else if (c == "OPTDEF" && k >= 1 && k <= nopt) {
    // A type of 1 or more is a menu with that many items, -3 an integer, -2 a real, -1 and -4
    // texts. For the function Opt with types 3, -3, -2, -1 the defaults come out as item 2, 12,
    // 1.5 and Text4.
    const int type = f.options[static_cast<std::size_t>(k - 1)];
    if (type >= 1) *ians = f.menuDefault;
    if (type == -3) *ians = 10 + k;
    if (type == -2) values[0] = 0.5 * k;
    if (type == -1 || type == -4) putC(text, ltext, "Text" + std::to_string(k));
  } else {
    // An option number outside 1 to nopt also ends here, because the option branches above test k.
    putC(text, ltext, "no such question");
    flags[0] = 1;
  }
}

// The plug-in of most tests: sublibrary 2 "KESTRAVerify" (two functions, one
// with a menu, an integer, a real and a text option, one of any dimension),
// sublibrary 4 "Extra" (one function of three coordinates), and two plain
// sublibraries 1 and 3 of one function each.
FakePlugin standardPlugin() {
  FakePlugin p;
  p.nsublib = 4;
  p.sublibs[1] = {"Examples", 1, {{"Example", 1, 1, {}}}};
  p.sublibs[3] = {"Piles", 1, {{"Pile", 1, 1, {}}}};
  p.sublibs[2] = {"KESTRAVerify", 2, {{"Opt", 2, 1, {3, -3, -2, -1}, 2}, {"AnyDim", 1, 0, {}}}};
  p.sublibs[4] = {"Extra", 1, {{"Triple", 2, 3, {}}}};
  return p;
}

// Function names come back from the records as 12 characters filled with blanks, so expected names
// are brought to that length before comparing.
std::string fixed12(std::string_view s) {
  std::string t(s);
  t.resize(12, ' ');
  return t;
}

class SublibraryLoaderTest : public functionstest::ModelFunctionsTest {
 protected:
  void SetUp() override {
    functionstest::ModelFunctionsTest::SetUp();
    // Tests alter the plug-in, so it starts afresh for each test, before it is bound.
    plugin() = standardPlugin();
    FUNLIBBIND(&loaderEvaldl);
  }
  void TearDown() override {
    FUNLIBBIND(nullptr);
    funOptBuf().count = 0;
    functionstest::ModelFunctionsTest::TearDown();
  }
  // 99 is not a status the tests expect, so a status left unset shows. newdb is 1 for a new
  // database and 0 for a reopened one.
  static int load(int newdb) {
    int status = 99;
    PDLDFULIB(newdb, status);
    return status;
  }
  static int sublib(std::string_view name) { return fnFindByKey("SUBLIB.CKEY", name); }
  // Looks at three names only, in this order, so the result compares directly with a list in the
  // same order. Another selected sublibrary does not appear in it.
  static std::vector<std::string> selected() {
    std::vector<std::string> out;
    for (std::string_view n : {"Math", "KESTRAVerify", "Extra"}) {
      const int r = sublib(n);
      if (r != -1 && fnGetInt("SUBLIB.SELECT", r) == 1) out.emplace_back(n);
    }
    return out;
  }
  // True when the messages show LINE: each line without its margin of
  // severity stars, long lines joined where the message module wrapped them.
  bool said(std::string_view line) const {
    std::string all;
    for (const std::string& l : lines()) {
      std::string_view t = trimBlanks(l);
      const std::size_t text = t.find_first_not_of(" *");
      t = text == std::string_view::npos ? std::string_view() : t.substr(text);
      all += " " + std::string(t);
    }
    return all.find(line) != std::string::npos;
  }
  // User functions are left out because their SUBLIB is below 1: the count is the same in the
  // reopen test, where four of them are present.
  static int libraryFunctions() {
    int n = 0;
    int t = 0;
    int f = 0;
    if (!fnField("FUNCTION", t, f)) return 0;
    int a = -1;
    for (DSADAD(t, JALLNX, a); a != -1; DSADAD(t, JALLNX, a))
      if (fnGetInt("FUNCTION.SUBLIB", a) >= 1) ++n;
    return n;
  }
};

TEST_F(SublibraryLoaderTest, SublibraryLoaderWritesEverySublibraryOfANewDatabase) {
  ASSERT_EQ(load(1), 0) << messages();
  // Every sublibrary selected except "Distribution" and "KESTRAVerify".
  EXPECT_EQ(selected(), (std::vector<std::string>{"Math", "Extra"}));
  EXPECT_EQ(fnGetInt("SUBLIB.NUMBER", sublib("Math")), SUBL_MATH);
  // Plug-in sublibraries are numbered after the built-in ones. With 5 built in, number 4 of the
  // plug-in becomes 9, the number the loader reports when that sublibrary has no name.
  EXPECT_EQ(fnGetInt("SUBLIB.NUMBER", sublib("Extra")), SUBL_BUILTIN_COUNT + 4);
  EXPECT_EQ(fnGetInt("SUBLIB.NUMBER", sublib("Misc")), SUBL_MISC);
  // The 31 is Math, and 2 + 1 + 2 at the end is the plug-in: two functions of KESTRAVerify, one of
  // Extra, and one each of Examples and Piles. The total is 195.
  EXPECT_EQ(libraryFunctions(), 21 + 31 + 115 + 19 + 4 + 2 + 1 + 2);
  // The names in ascending order of their characters.
  const std::vector<std::string> names = fnGetTexts("SUBLIB.FUNNAM", sublib("Math"), 12);
  ASSERT_EQ(names.size(), 31u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // By number Opt comes first. The record keeps the names sorted instead, so a position in FUNNAM
  // is not a function number.
  EXPECT_EQ(fnGetTexts("SUBLIB.FUNNAM", sublib("KESTRAVerify"), 12),
            (std::vector<std::string>{fixed12("AnyDim"), fixed12("Opt")}));
  // A library function's record; its options hold the defaults.
  const int opt = fnFindFunction("Opt");
  EXPECT_EQ(fnGetInt("FUNCTION.REC", opt), opt);
  EXPECT_EQ(fnGetInt("FUNCTION.SUBLIB", opt), SUBL_BUILTIN_COUNT + 2);
  EXPECT_EQ(fnGetInt("FUNCTION.FUNCNO", opt), 1);
  EXPECT_EQ(fnGetInt("FUNCTION.NARG", opt), 2);
  EXPECT_EQ(fnGetInt("FUNCTION.DIM", opt), 1);
  EXPECT_EQ(trimBlanks(fnGetText("FUNCTION.DESC", opt, 80)), "Function 1");
  const int fop = fnGetInt("FUNCTION.FOP", opt);
  ASSERT_TRUE(fnIsRecordOf("FUNCOPT", fop));
  // The lists run in parallel with one element per option, and the number lists hold 0 where the
  // type has no such value: the integer default 10 + 2 = 12 is in the second place, the real one
  // 0.5 * 3 = 1.5 in the third.
  EXPECT_EQ(fnGetInts("FUNCOPT.OPTTYP", fop), (std::vector<int>{3, -3, -2, -1}));
  EXPECT_EQ(fnGetInts("FUNCOPT.OPTINT", fop), (std::vector<int>{2, 12, 0, 0}));
  EXPECT_EQ(fnGetDbls("FUNCOPT.OPTDBL", fop), (std::vector<double>{0, 0, 1.5, 0}));
  EXPECT_EQ(trimBlanks(fnGetTexts("FUNCOPT.OPTTXT", fop, 80)[0]), "Item2");
  EXPECT_EQ(trimBlanks(fnGetTexts("FUNCOPT.OPTTXT", fop, 80)[3]), "Text4");
  EXPECT_EQ(fnGetInt("FUNCTION.FOP", fnFindFunction("Exp")), -1);
  // Dimension 0 (set by the variable): loaded without coordinate names; three
  // coordinates: each named.
  EXPECT_EQ(fnGetInt("FUNCTION.DIM", fnFindFunction("AnyDim")), 0);
  // The three queries come from Triple, which is function 1 of its sublibrary. Functions with one
  // coordinate are not asked for its name.
  EXPECT_EQ(plugin().coordinateQueries, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(funOptBuf().count, 0);
}

TEST_F(SublibraryLoaderTest, SublibraryLoaderKeepsTheSelectionAndUserFunctionsAcrossReopens) {
  ASSERT_EQ(load(1), 0) << messages();
  int missing = 9;
  const std::vector<std::string> chosen = {"Math", "KESTRAVerify"};
  // This differs from the selection a new database starts with, so a reload that fell back to that
  // one would show.
  PISELSUBL(chosen, missing);
  EXPECT_EQ(missing, 0);
  // A formula, an integral of the library's Exp, and a formula over both.
  ASSERT_EQ(createFormula("Sq", {"u"}, "u**2"), 0);
  INTFDEF d;
  d.name = "IntExp";
  d.desc = "Integral of Exp";
  d.argNames = {"T"};
  d.argDescs = {"Upper end"};
  d.integrand = "Exp";
  d.argTexts = {"Integrator"};
  d.lower = "0";
  d.upper = "T";
  d.tolerance = 1e-12;
  int status = 99;
  PDCRINTF(d, status);
  ASSERT_EQ(status, 0) << messages();
  ASSERT_EQ(createFormula("Both", {"x"}, "Sq(x) + IntExp(x)", {"Sq", "IntExp"}), 0);
  // Sq(2) = 4 and the integral of exp from 0 to 2 is e^2 - 1, about 6.389, so the sum is about
  // 10.389.
  const double want = 4.0 + std::expm1(2.0);
  EXPECT_NEAR(evaluate("Both", {2.0}), want, 1e-9);
  // A response surface of the library's Exp.
  RSUFDEF r;
  r.name = "SurfExp";
  r.desc = "Surface of Exp";
  r.argNames = {"x"};
  r.argDescs = {"the argument"};
  r.approximated = "Exp";
  // The fields are the point 0.5, the argument x, the method D and the increment 0.01. D gives a
  // constant, a linear and a square term.
  r.lines = {"0.5, x, D, 0.01"};
  PDCRRSUF(r, status);
  ASSERT_EQ(status, 0) << messages();
  const auto surface = [](double x) {
    const int fun = fnFindFunction("SurfExp");
    const int coord[1] = {1};
    const double args[1] = {x};
    double out[1] = {0};
    int flag[1] = {1};
    FUNEVAL(SUBL_RESPONSE, fnGetInt("FUNCTION.FUNCNO", fun), coord, args, "INITIAL", out, flag);
    EXPECT_EQ(flag[0], 0);
    return out[0];
  };
  // At 0.7 the distance from the point is 0.2, so the terms are 1, 0.2 and 0.2^2 / 2 = 0.02. They
  // give about 2.0114, where exp itself is about 2.0138.
  const double fitted = surface(0.7);
  // The second-order Taylor polynomial of exp at 0.5, up to the differences.
  EXPECT_NEAR(fitted, std::exp(0.5) * (1 + 0.2 + 0.02), 1e-4);
  // Repeated reopening shows damage that a single load could hide, such as functions written twice
  // or a reference that is followed only once.
  for (int open = 0; open < 3; ++open) {
    closeModel();
    reopenModel();
    ASSERT_EQ(load(0), 0) << messages();
    EXPECT_EQ(selected(), chosen);
    EXPECT_EQ(libraryFunctions(), 21 + 31 + 115 + 19 + 4 + 2 + 1 + 2);
    for (std::string_view name : {"Sq", "IntExp", "Both", "SurfExp"})
      EXPECT_NE(fnFindFunction(name), -1) << name;
    // The integrand reference follows Exp to its new record.
    const int integrand = fnGetInt("INTFUNC.INTFUN", fnGetInt("FUNCTION.INT", fnFindFunction("IntExp")));
    EXPECT_EQ(integrand, fnFindFunction("Exp"));
    EXPECT_NEAR(evaluate("Both", {2.0}), want, 1e-9);
    const int surf = fnGetInt("FUNCTION.RSU", fnFindFunction("SurfExp"));
    EXPECT_EQ(fnGetInt("RSUFUNC.APPFUN", surf), fnFindFunction("Exp"));
    // Compared without a tolerance: the surface has to give the same number to the last bit after
    // a reload.
    EXPECT_EQ(surface(0.7), fitted);
    RSUFDEF back;
    PDGERSUF("BASIC", "SurfExp", back, status);
    EXPECT_EQ(back.approximated, "Exp");
  }
}

TEST_F(SublibraryLoaderTest, SublibraryLoaderSelectsAllWhenNoSelectedSublibraryIsLeft) {
  ASSERT_EQ(load(1), 0) << messages();
  int missing = 0;
  const std::vector<std::string> chosen = {"Extra"};
  PISELSUBL(chosen, missing);
  closeModel();
  reopenModel();
  // Only the plug-in changes the name. The database still has Extra selected, so no selected
  // sublibrary is left to find.
  plugin().sublibs[4].name = "Renamed";
  clearMessages();
  ASSERT_EQ(load(0), 0) << messages();
  EXPECT_TRUE(said("Function library Extra does not exist")) << messages();
  EXPECT_TRUE(said("None of the selected function libraries exist"));
  EXPECT_TRUE(said("All function libraries have been selected"));
  // This includes KESTRAVerify, which a new database leaves unselected.
  EXPECT_EQ(selected(), (std::vector<std::string>{"Math", "KESTRAVerify"}));
  EXPECT_EQ(fnGetInt("SUBLIB.SELECT", sublib("Renamed")), 1);
}

TEST_F(SublibraryLoaderTest, SublibraryLoaderReportsEveryFaultOfTheAnswersAndWritesNothingAfterTheFirst) {
  struct Case {
    const char* what;
    void (*change)(FakePlugin&);
    std::vector<std::string> lines;
    // KESTRAVerify is number 2 of the plug-in and Extra number 4, and they are written in that
    // order. So a fault in 4 leaves KESTRAVerify written, and a fault in 2 does not.
    bool verifyWritten;
    bool mathWritten = true;
  };
  // The texts are matched letter for letter, so spelling and brackets follow the messages of the
  // loader. 821 functions and 101 options are one above their limits, and menu default 4 is one
  // above the 3 items.
  const std::vector<Case> cases = {
      {"821 functions",
       [](FakePlugin& p) { p.sublibs[2].count = 821; },
       {"ERROR in sublibrary: KESTRAVerify", "There are too many functions: 821 in the sublibrary",
        "Only: 820 functions are allowed in a sublibrary"},
       false},
      {"no functions",
       [](FakePlugin& p) { p.sublibs[2].count = 0; },
       {"ERROR in sublibrary: KESTRAVerify", "The number of functions in the sublibrary is not poitive"},
       false},
      {"no name",
       [](FakePlugin& p) { p.sublibs[4].name = ""; },
       {"ERROR in sublibrary number: 9", "The sublibrary has no name"},
       true},
      {"101 options",
       [](FakePlugin& p) { p.sublibs[2].funcs[1].options.assign(101, -3); },
       {"Error in function AnyDim: Number of function options is 101. The valid range is [0,100."},
       false},
      {"menu default",
       [](FakePlugin& p) { p.sublibs[2].funcs[0].menuDefault = 4; },
       {"Error in function Opt: Default menu entry no, 4 of function option Opt1 is outside bounds: [1,3]"},
       false},
      {"arguments undefined",
       [](FakePlugin& p) { p.sublibs[4].funcs[0].narg = 999999; },
       {"ERROR in function: Triple", "The number of arguments of the function is not defined"},
       true},
      {"negative coordinates",
       [](FakePlugin& p) { p.sublibs[4].funcs[0].ncoord = -1; },
       {"ERROR in function: Triple", "The number of coordinates of the function is negative"},
       true},
      {"argument without name",
       [](FakePlugin& p) { p.sublibs[4].funcs[0].blankArgName = true; },
       {"ERROR in function: Triple", "Argument number: 1 of the function has no name",
        "Argument number: 2 of the function has no name"},
       true},
      {"sublibraries undefined",
       [](FakePlugin& p) { p.nsublib = -999; },
       {"The number of sublibraries in EVALDL is not defined"},
       false,
       false},
      {"no sublibraries",
       [](FakePlugin& p) { p.nsublib = -5; },
       {"Illegal number of sublibraries: 0 in EVALDL"},
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new database, since sublibraries written by the case before would falsify
    // the checks on what was written.
    closeModel();
    newModel("fault.mod");
    plugin() = standardPlugin();
    c.change(plugin());
    clearMessages();
    EXPECT_EQ(load(1), -1);
    for (const std::string& l : c.lines) EXPECT_TRUE(said(l)) << l << "\n" << messages();
    EXPECT_TRUE(said("Please correct the function library")) << messages();
    // Sublibraries before the fault are written, none after it; without a
    // number of sublibraries none is read.
    EXPECT_EQ(sublib("Math") != -1, c.mathWritten);
    EXPECT_EQ(sublib("KESTRAVerify") != -1, c.verifyWritten);
    EXPECT_EQ(sublib("Extra"), -1);
    EXPECT_EQ(sublib("Renamed"), -1);
  }
}

TEST_F(SublibraryLoaderTest, SublibraryLoaderTakes820Functions) {
  plugin().sublibs[4].count = 820;
  // One entry stands for 820 functions, and two functions cannot share a name, so the empty name
  // makes them F1 to F820.
  plugin().sublibs[4].funcs[0].name = "";
  ASSERT_EQ(load(1), 0) << messages();
  EXPECT_EQ(fnGetTexts("SUBLIB.FUNNAM", sublib("Extra"), 12).size(), 820u);
  EXPECT_NE(fnFindFunction("F820"), -1);
}

TEST_F(SublibraryLoaderTest, SublibrarySelectionAndReading) {
  ASSERT_EQ(load(1), 0) << messages();
  clearMessages();
  int missing = 9;
  // An empty choice does not clear the selection: everything becomes selected, and no name counts
  // as missing.
  PISELSUBL({}, missing);
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(selected(), (std::vector<std::string>{"Math", "KESTRAVerify", "Extra"}));
  EXPECT_TRUE(said("None of the selected function libraries exist"));
  EXPECT_TRUE(said("All function libraries have been selected"));
  clearMessages();
  const std::vector<std::string> two = {"Nothing", "Extra", "Neither"};
  PISELSUBL(two, missing);
  EXPECT_EQ(missing, 2);
  EXPECT_EQ(selected(), (std::vector<std::string>{"Extra"}));
  EXPECT_TRUE(said("Function library Nothing does not exist"));

  std::vector<std::string> names(8, std::string(12, ' '));
  int number = 0;
  // capacity goes in as the room in names and comes back as the number of names filled in, so it
  // is set anew before the next call.
  int capacity = 5;
  int status = 0;
  PDGESUBL("math", number, capacity, names, status);
  EXPECT_EQ(number, SUBL_MATH);
  EXPECT_EQ(capacity, 5);
  // Math has 31 functions, so 31 - 5 = 26 names did not fit, and the status is that number. The
  // five given are the first in the order of the record.
  EXPECT_EQ(status, 26);
  const std::vector<std::string> all = fnGetTexts("SUBLIB.FUNNAM", sublib("Math"), 12);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(names[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(i)]);
  capacity = 8;
  PDGESUBL("Extra", number, capacity, names, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(capacity, 1);
  EXPECT_EQ(names[0], fixed12("Triple"));
  clearMessages();
  PDGESUBL("None", number, capacity, names, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(said("Sublibrary None does not exist.")) << messages();
}

TEST_F(SublibraryLoaderTest, SublibraryRecordsRefuseSecondNames) {
  ASSERT_EQ(load(1), 0) << messages();
  clearMessages();
  int status = 0;
  // Names match without regard to case: MATH collides with Math, and exp below with Exp. The
  // messages show the name as the caller wrote it.
  PDCRSUBL("MATH", "again", 12, 1, {}, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(said("A sublibrary with the name MATH already exists."));
  EXPECT_TRUE(said("Cannot create sublibrary MATH"));
  PDCRLIBFU("exp", "again", 1, SUBL_MATH, 3, 1, 0, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(said("A function with name exp already exists."));
  EXPECT_TRUE(said("Cannot create function exp"));
}

}  // namespace
}  // namespace kestra
