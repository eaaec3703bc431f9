// The dialog "Function Option" with its record routines, on the plug-in
// library's verification function, whose options decide its numbers of
// arguments and coordinates: each accepted value read back through PIGEFO,
// the function's numbers through its record.
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/assign/tests/assign_fixture.hpp"
#include "functions/function_option_reader.hpp"
#include "functions/function_query.hpp"
#include "functions/sublibraries/plugin_loader.hpp"
#include "model/sublibrary_loader.hpp"
#include "model/variables/function_option_assignments.hpp"

namespace kestra::assigntest {
namespace {

// Drives the callback CBASFO through its accept, update and list actions, and the routines PIGEFO
// and PIFLFO beside it. The fixture loads the plug-in library, creates a variable X on FuncOptTest
// and adds a function without options. A test names an object with choose, puts the option and its
// value, calls the action, and then compares messages, dialog items and stored values. Options of
// the function and of the variable are held apart, and several tables check that a change to one
// leaves the other alone.
class FunctionOptionTest : public AssignTest {
 protected:
  void SetUp() override {
    AssignTest::SetUp();
    std::string reason;
    // The library has to be loaded before PDLDFULIB is called; a failure here ends the setup with
    // the loader's reason.
    ASSERT_TRUE(FUNLIBLOAD(KESTRA_EVALDL_FILE, reason)) << reason;
    int status = 0;
    PDLDFULIB(1, status);
    ASSERT_EQ(status, 0) << messages();
    installFunctionOptionReader();
    // FuncOptTest takes 5 arguments and has 5 coordinates by default.
    int ierr = 0;
    // The five values and the five blank references match the function's default argument count,
    // which later rows try in vain to change for X.
    PICRFV("X", "five", "FuncOptTest", 5, std::vector<std::string>(5, " "), std::vector<int>(5, -1),
           std::vector<double>{1, 2, 3, 4, 5}, ierr);
    ASSERT_EQ(ierr, 0) << messages();
    // A function without options, needed to show that the lists leave such functions out.
    modeltest::makeFunction("Plain", 1, 1);
    // Messages of the setup are dropped, because the tests compare the shown words exactly.
    fresh();
  }
  void TearDown() override {
    FUNLIBBIND(nullptr);
    AssignTest::TearDown();
  }
  // The stored value of option I as PIGEFO gives it: "item text" of a menu,
  // the integer, the real number or the text.
  static std::string stored(std::string_view type, std::string_view name, int i) {
    int kind = 0;
    int ival = 0;
    double dval = 0.0;
    std::string text(80, ' ');
    int st = 0;
    PIGEFO("OPTINF", name, 0, type, i, kind, dval, text, st);
    // A failed read returns its status in angle brackets, so the comparison that follows fails and
    // shows the status.
    if (st != 0) return "<" + std::to_string(st) + ">";
    PIGEFO("OPTVAL", name, 0, type, i, ival, dval, text, st);
    if (st != 0) return "<" + std::to_string(st) + ">";
    const std::string t(trimmed(text));
    if (kind >= 1) return std::to_string(ival) + " " + t;
    if (kind == -3) return std::to_string(ival);
    if (kind == -2) return std::to_string(dval);
    return t;
  }
  // Reads the record of FuncOptTest whatever object a row works on, so rows for X also prove that
  // the function stays as it was.
  static int functionField(std::string_view field) {
    ModelField f{field};
    return pdGetInt(f, recordOf("FUNCTION", "FuncOptTest"));
  }
  // Empties the buffer first, so it must come before the option and value are put; anything put
  // earlier is lost.
  void choose(std::string_view whose, std::string_view name) {
    fresh();
    putText("FunVar", whose);
    putText(whose == "Variable" ? "Varnam" : "Funnam", name);
  }
};

// The rows build on one another. The second sets the arguments to 3 and the third the coordinates
// to 2, and the later rows expect 3 and 2; moving or removing a row changes what the following
// ones must find.
TEST_F(FunctionOptionTest, AcceptTable) {
  struct Row {
    const char* what;
    const char* whose;
    const char* object;
    const char* option;
    const char* item;  // the value item's Ident
    const char* value;
    int status;
    const char* message;
    // With 0 nothing is read back, as for the missing function. The row with the unknown option
    // names option 1 instead, to show that an earlier value survived.
    int optionNumber;
    // For refused changes this is the earlier value: after "Weekly" is refused, X still has "2
    // AgeGroups" from its own menu row.
    const char* after;  // the option as PIGEFO reads it afterwards
    int narg;           // FUNCTION.NARG and DIM of FuncOptTest afterwards
    int dim;
  };
  const std::vector<Row> rows = {
      {"menu of a function", "Function", "FuncOptTest", "Opt-5-Menu", "FuOpMe", "AgeGroups", 0,
       "Option Opt-5-Menu for function FuncOptTest is set to: AgeGroups", 5, "2 AgeGroups", 5, 5},
      {"arguments of a function follow", "Function", "FuncOptTest", "Opt-6-NArg", "FuOpIn", "3", 0,
       "Option Opt-6-NArg for function FuncOptTest is set to: 3", 6, "3", 3, 5},
      {"coordinates of a function follow", "Function", "FuncOptTest", "Opt-7-NCoord", "FuOpIn", "2", 0,
       "Option Opt-7-NCoord for function FuncOptTest is set to: 2", 7, "2", 3, 2},
      {"real of a function", "Function", "FuncOptTest", "Opt-3-Double", "FuOpDb", "4.5", 0,
       "Option Opt-3-Double for function FuncOptTest is set to: 4.5", 3, "4.500000", 3, 2},
      {"text of a function", "Function", "FuncOptTest", "Opt-1-Text", "FuOpTx", "Use Beta", 0,
       "Option Opt-1-Text for function FuncOptTest is set to: Use Beta", 1, "Use Beta", 3, 2},
      {"file of a function", "Function", "FuncOptTest", "Opt-4-File", "FuOpFi", "loads.dat", 0,
       "Option Opt-4-File for function FuncOptTest is set to: loads.dat", 4, "loads.dat", 3, 2},
      {"real of a variable", "Variable", "X", "Opt-3-Double", "FuOpDb", "1.25", 0,
       "Option Opt-3-Double for variable X is set to: 1.25", 3, "1.250000", 3, 2},
      {"menu of a variable", "Variable", "X", "Opt-5-Menu", "FuOpMe", "AgeGroups", 0,
       "Option Opt-5-Menu for variable X is set to: AgeGroups", 5, "2 AgeGroups", 3, 2},
      {"variable keeps its coordinates", "Variable", "X", "Opt-7-NCoord", "FuOpIn", "2", 1,
       "** Error: Number of coordinates changes from 5 to 2. Variables cannot change number of coordinates "
       "through change of function options.",
       7, "5", 3, 2},
      {"variable keeps its arguments", "Variable", "X", "Opt-6-NArg", "FuOpIn", "4", 1,
       "** Error: Number of arguments changes from 5 to 4. Variables cannot change number of parameters "
       "through change of function options",
       6, "5", 3, 2},
      {"menu item unknown", "Variable", "X", "Opt-5-Menu", "FuOpMe", "Weekly", 1,
       "** Error: Function option menu entry name 'Weekly' is not recognized.", 5, "2 AgeGroups", 3, 2},
      {"option unknown", "Function", "FuncOptTest", "Opt-9-None", "FuOpIn", "1", 1,
       "** Error: Function option name 'Opt-9-None' is not recognized.", 1, "Use Beta", 3, 2},
      {"function missing", "Function", "Nope", "Opt-1-Text", "FuOpTx", "a", 1,
       "** Function Nope does not exist.", 0, "", 3, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    choose(r.whose, r.object);
    putText("FunOpt", r.option);
    const std::string item = r.item;
    // The item's name decides the type in which the value is put; menu, text and file items take
    // the text as it is.
    if (item == "FuOpIn")
      putInt(item, std::stoi(r.value));
    else if (item == "FuOpDb")
      putDouble(item, std::stod(r.value));
    else
      putText(item, r.value);
    EXPECT_EQ(call(CBASFO, "Ass+FOp+Acc"), r.status);
    EXPECT_EQ(words(), r.message);
    const std::string type = std::string(r.whose) == "Variable" ? "VARIABLE" : "FUNCTION";
    if (r.optionNumber > 0) {
      EXPECT_EQ(stored(type, r.object, r.optionNumber), r.after);
    }
    EXPECT_EQ(functionField("FUNCTION.NARG"), r.narg);
    EXPECT_EQ(functionField("FUNCTION.DIM"), r.dim);
  }
  // The variable's own coordinates and arguments never moved.
  EXPECT_EQ(PDGEDM(recordOf("VARIABLE", "X")), 5);
  // The function has 3 arguments by now, yet X still reports the 5 it was created with.
  EXPECT_EQ(stored("VARIABLE", "X", 6), "5");
}

// The order of the rows matters. FuncOptTest with "Opt-5-Menu" falls back to "Opt-1-Text" right
// after the row for Sequence, but keeps the choice in the next row, when the object is the same as
// before. The last row changes to X and starts at the first option again.
TEST_F(FunctionOptionTest, UpdateShowsOneOptionInItsOwnItem) {
  struct Row {
    const char* what;
    const char* whose;
    const char* object;
    const char* chosen;  // "FunOpt" before the update ("" none)
    const char* shown;   // "FunOpt" after it
    const char* item;    // the one item marked valid
    const char* value;
  };
  const std::vector<Row> rows = {
      {"a sequence's dimension", "Function", "Sequence", "Opt-1-Text", "Dimension", "FuOpIn", "2"},
      {"another function shows its first option", "Function", "FuncOptTest", "Opt-5-Menu", "Opt-1-Text",
       "FuOpTx", "Use Alpha"},
      {"another option of the same function", "Function", "FuncOptTest", "Opt-5-Menu", "Opt-5-Menu", "FuOpMe",
       "SumTerm"},
      {"integer option", "Function", "FuncOptTest", "Opt-2-Integer", "Opt-2-Integer", "FuOpIn", "3"},
      {"real option", "Function", "FuncOptTest", "Opt-3-Double", "Opt-3-Double", "FuOpDb", "2.210000"},
      {"file option", "Function", "FuncOptTest", "Opt-4-File", "Opt-4-File", "FuOpFi", "readme.fil"},
      {"no option chosen", "Function", "FuncOptTest", "", "Opt-1-Text", "FuOpTx", "Use Alpha"},
      {"a variable starts at its first option", "Variable", "X", "Opt-4-File", "Opt-1-Text", "FuOpTx",
       "Use Alpha"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    choose(r.whose, r.object);
    // An empty choice leaves the item unset, as when the user has picked only the function.
    if (*r.chosen != '\0') putText("FunOpt", r.chosen);
    EXPECT_EQ(call(CBASFO, "Ass+FOp+Upd"), 0) << messages();
    EXPECT_EQ(getText("FunOpt"), r.shown);
    // Exactly one of the five value items may be valid (-1); the other four must read 0.
    for (const char* item : {"FuOpMe", "FuOpIn", "FuOpDb", "FuOpTx", "FuOpFi"})
      EXPECT_EQ(validation(item), std::string(item) == r.item ? -1 : 0) << item;
    const std::string item = r.item;
    // Each item is read in its own type and turned into text, so the real option 2.21 compares as
    // "2.210000".
    const std::string value = item == "FuOpIn"   ? std::to_string(getInt(item))
                              : item == "FuOpDb" ? std::to_string(getDouble(item))
                                                 : getText(item, 80);
    EXPECT_EQ(value, r.value);
  }
}

TEST_F(FunctionOptionTest, ListsOfObjectsOptionsAndMenuItems) {
  choose("Function", "FuncOptTest");
  EXPECT_EQ(call(CBASFO, "Ass+FOp+Opt+Fil"), 0);
  EXPECT_EQ(getNames("FunOpt"),
            (std::vector<std::string>{"Opt-1-Text", "Opt-2-Integer", "Opt-3-Double", "Opt-4-File",
                                      "Opt-5-Menu", "Opt-6-NArg", "Opt-7-NCoord"}));
  // Choosing again empties the buffer, so the list of options just filled cannot mix with the menu
  // items.
  choose("Function", "FuncOptTest");
  putText("FunOpt", "Opt-5-Menu");
  EXPECT_EQ(call(CBASFO, "Ass+FOp+Val+Fil"), 0);
  EXPECT_EQ(getNames("FuOpMe"), (std::vector<std::string>{"SumTerm", "AgeGroups"}));

  std::vector<std::string> names;
  int st = 0;
  PIFLFO("VARIABLE", " ", " ", " ", names, st);
  EXPECT_EQ(st, 0);
  // X is the only variable the fixture creates, so the list can be checked for its exact length.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(trimmed(names[0]), "X");
  PIFLFO("FUNCTION", " ", " ", " ", names, st);
  std::vector<std::string> functions;
  for (const std::string& n : names) functions.emplace_back(trimmed(n));
  // The function list is searched for known names rather than compared as a whole, so further
  // functions with options do not disturb the test.
  for (const char* f : {"FuncOptTest", "Sequence"})
    EXPECT_NE(std::find(functions.begin(), functions.end(), f), functions.end()) << f;
  EXPECT_EQ(std::find(functions.begin(), functions.end(), "Plain"), functions.end());
  PIFLFO("FUNFRST", " ", " ", " ", names, st);
  EXPECT_EQ(names.size(), 1u);
  // An option that is not a menu has no items; an object missing lists
  // nothing.
  PIFLFO("MENU", "VARIABLE", "X", "Opt-2-Integer", names, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(names.empty());
  PIFLFO("OPTIONS", "VARIABLE", "Nope", " ", names, st);
  EXPECT_EQ(st, -2);

  // A function without an option record.
  int n = -1;
  double d = 0.0;
  std::string text;
  // Having no options is not an error: the status is 0 and the count 0. Since n starts at -1, the
  // 0 must have been written by the call.
  PIGEFO("NOPT", "Plain", 0, "FUNCTION", 0, n, d, text, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 0);
  PIGEFO("NOPT", "X", 0, "VARIABLE", 0, n, d, text, st);
  // The same seven options that the list above names for FuncOptTest.
  EXPECT_EQ(n, 7);
}

TEST_F(FunctionOptionTest, NothingChosenYetShowsNothing) {
  // The dialog opening: no object chosen, then a function but no option.
  for (const char* action : {"Ass+FOp+Upd", "Ass+FOp+Opt+Fil", "Ass+FOp+Val+Fil"}) {
    SCOPED_TRACE(action);
    fresh();
    EXPECT_EQ(call(CBASFO, action), 0);
    EXPECT_EQ(words(), "");
  }
  choose("Function", "FuncOptTest");
  // The function is known here but no option is, so there is no menu to list, and the call still
  // succeeds.
  EXPECT_EQ(call(CBASFO, "Ass+FOp+Val+Fil"), 0);
  EXPECT_TRUE(getNames("FuOpMe").empty());
  // An accept needs the object.
  fresh();
  // Only the kind of object is given, not its name; an update may pass over that, an accept may
  // not.
  putText("FunVar", "Function");
  EXPECT_EQ(call(CBASFO, "Ass+FOp+Acc"), 1);
}

TEST_F(FunctionOptionTest, IllegalActionChangesNothing) {
  choose("Function", "FuncOptTest");
  EXPECT_EQ(call(CBASFO, "Ass+FOp+Bad"), 1);
  EXPECT_EQ(words(), "***** Callback to S/R CBASFO is illegal. Action code: Ass+FOp+Bad");
  // Option 5 still has its first menu item, the value an update shows for a function not yet
  // changed.
  EXPECT_EQ(stored("FUNCTION", "FuncOptTest", 5), "1 SumTerm");
}

}  // namespace
}  // namespace kestra::assigntest
