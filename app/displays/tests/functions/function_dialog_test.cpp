// The Display Function dialog's callback on the key/value buffer as the
// dialog leaves it: the validity of the two-argument choice, the "from"
// values offered again (only when they fit the function), the lists it
// fills, and what the accept refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/displays/functions/function_graphs.hpp"
#include "app/displays/tests/displays_test_fixture.hpp"
#include "database/settings/settings_arrays.hpp"
#include "functions/sublibraries/plugin_loader.hpp"
#include "model/sublibrary_loader.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// Plays the user of the Display Function dialog: a test writes dialog items into the key/value
// buffer, sends an action code to CBPLFU and looks at what the callback left behind. Results come
// back as a status, as item validities and lists in the same buffer, as message lines and, for an
// accept, as the next free curve number. The buffer keeps its items between calls, so a test that
// runs several cases clears it or overwrites what differs. The library functions have to be loaded
// first, since the dialog finds a function by its name.
class FunctionDialogTest : public displaystest::DisplaysTest {
 protected:
  void SetUp() override {
    DisplaysTest::SetUp();
    // The library functions, as the opening of a model writes them.
    std::string reason;
    ASSERT_TRUE(FUNLIBLOAD(KESTRA_EVALDL_FILE, reason)) << reason;
    int status = 0;
    PDLDFULIB(1, status);
    ASSERT_EQ(status, 0) << messages();
    // Lines and items left by the loading are dropped, so that a test sees just what its own
    // callbacks write.
    clearLines();
    XSCBUF();
  }
  static int funValidity(std::string_view ident) {
    int v = 0, st = 0;
    XSGVLD(ident, v, st);
    return v;
  }
  static void funText(std::string_view ident, std::string_view text) {
    int st = 0;
    XSPTXT(ident, text, st);
  }
  static void funNumber(std::string_view ident, double v) {
    int st = 0;
    XSPDBL(ident, v, st);
  }
  static int funCall(std::string_view action) {
    // Neither 0 (done) nor 1 (refused), so a callback that leaves the status unset fails both
    // kinds of check.
    int status = -9;
    CBPLFU(action, status);
    return status;
  }
};

TEST_F(FunctionDialogTest, TwoArgumentsOnlyForFunctionsOfTwoArguments) {
  struct Case {
    const char* function;
    int twoArg;
  };
  // Square takes one argument and Power two. A validity of -1 marks an item in use, so the
  // two-argument choice is -1 for Power alone, while the entry list ArgVec is in use for both.
  for (const Case& c : {Case{"Square", 1}, Case{"Power", -1}}) {
    XSCBUF();
    funText("Name", c.function);
    EXPECT_EQ(funCall("Dis+Fun+Upd"), 0) << messages();
    EXPECT_EQ(funValidity("TwoArg"), c.twoArg) << c.function;
    EXPECT_EQ(funValidity("ArgVec"), -1) << c.function;
    EXPECT_EQ(funValidity("ValVec"), 0) << c.function;
    EXPECT_EQ(funValidity("Coord"), 1) << c.function;
    // The update for the one-argument choice must leave the validity of the two-argument choice as
    // the first update set it.
    EXPECT_EQ(funCall("Dis+Fun+One+Upd"), 0) << messages();
    EXPECT_EQ(funValidity("TwoArg"), c.twoArg) << c.function;
  }
}

TEST_F(FunctionDialogTest, RememberedValuesAreOfferedOnlyWhenTheyFit) {
  int st = 0;
  // The values are stored under a key that holds the function name padded to 12 characters. Both
  // functions get two values, which fit Power but are one too many for Square.
  DAPUDA("DEF Power       DisFrom ", std::vector<double>{1.5, 2.0}, 1, st);
  DAPUDA("DEF Square      DisFrom ", std::vector<double>{1.5, 2.0}, 1, st);
  funText("Name", "Power");
  ASSERT_EQ(funCall("Dis+Fun+Nam+Upd"), 0) << messages();
  // There is room for five rows, so that fetched shows how many the callback really wrote and not
  // how many could be held.
  std::vector<std::string> texts(5, std::string(25, ' '));
  int fetched = 0;
  XSGTVC("ArgVec", texts, fetched, st);
  ASSERT_EQ(fetched, 2);
  EXPECT_EQ(texts[0].substr(0, 3), "1.5");
  EXPECT_EQ(texts[1].substr(0, 3), "2.0");
  // Two values for a function of one argument: not offered.
  funText("Name", "Square");
  ASSERT_EQ(funCall("Dis+Fun+Nam+Upd"), 0) << messages();
  // The buffer was not cleared after Power, whose two values stood in ArgVec. The callback
  // therefore has to take the old list away, not just leave out the new one.
  EXPECT_EQ(XSINQR("UND", "ArgVec"), -1);
}

TEST_F(FunctionDialogTest, ArgumentListsGoToTheChosenItem) {
  funText("Name", "Power");
  // Each action fills a list of its own: the argument of a curve, then the abscissa and the
  // ordinate of a surface. The lists are read after the last action, so one that overwrote
  // another's item would show up.
  for (const char* action : {"Dis+Fun+One+Arg+Fil", "Dis+Fun+Two+ArX+Fil", "Dis+Fun+Two+ArY+Fil"}) {
    ASSERT_EQ(funCall(action), 0) << messages();
  }
  for (const char* ident : {"1XArgNam", "2XArgNam", "2YArgNam"}) {
    std::vector<std::string> names(5, std::string(25, ' '));
    int fetched = 0, st = 0;
    XSGTVC(ident, names, fetched, st);
    ASSERT_EQ(fetched, 2) << ident;
    EXPECT_EQ(names[0].substr(0, 5), "Value") << ident;
    EXPECT_EQ(names[1].substr(0, 8), "Exponent") << ident;
  }
}

// Product takes any number of arguments: its "from" values are the
// matrix's, the entry list (filled with every list of the dialog) stays empty
// and out of use without a message, and the argument lists name as many
// arguments as the matrix holds values.
TEST_F(FunctionDialogTest, FunctionOfAnyNumberOfArgumentsNamesTheMatrixRows) {
  funText("Name", "Product");
  ASSERT_EQ(funCall("Dis+Fun+Nam+Upd"), 0) << messages();
  EXPECT_EQ(funValidity("ValVec"), -1);
  ASSERT_EQ(funCall("Dis+Fun+Arg+Fil"), 0) << messages();
  // ArgVec must stay undefined even after the action that fills the lists, because the values of
  // Product come from ValVec.
  EXPECT_EQ(XSINQR("UND", "ArgVec"), -1);
  EXPECT_EQ(funValidity("ArgVec"), 0);
  EXPECT_EQ(messages().find("No arguments exist"), std::string::npos) << messages();
  int st = 0, stored = 0;
  // Three matrix values stand for three arguments. They have to be in the buffer before the next
  // calls, which take the number of arguments from them: two or more allow the two-argument
  // choice, and the names run from Arg-1 to Arg-3.
  XSPDVC("ValVec", std::vector<double>{1.0, 2.0, 3.0}, stored, st);
  ASSERT_EQ(funCall("Dis+Fun+Two+Upd"), 0) << messages();
  EXPECT_EQ(funValidity("TwoArg"), -1);
  ASSERT_EQ(funCall("Dis+Fun+Two+ArY+Fil"), 0) << messages();
  std::vector<std::string> names(5, std::string(25, ' '));
  int fetched = 0;
  XSGTVC("2YArgNam", names, fetched, st);
  ASSERT_EQ(fetched, 3);
  EXPECT_EQ(names[0].substr(0, 5), "Arg-1");
  EXPECT_EQ(names[2].substr(0, 5), "Arg-3");
}

TEST_F(FunctionDialogTest, AcceptRefusesWhatCannotBeDrawn) {
  struct Case {
    const char* what;
    double toX, toY;
    const char* type2d;
    double cmin, cmax, cstep;
    const char* said;
  };
  // The "from" values are 1 for Value and 0 for Exponent. Each case breaks one rule and keeps the
  // others: toX = 1 is not above 1, toY = -1 is below 0, levels from 1 to 0 descend, and a step of
  // 0 gets nowhere.
  const Case cases[] = {
      {"to equal to from", 1.0, 2.0, "Surface", 0, 0, 0, "must be greater than from value:"},
      {"ordinate to below from", 3.0, -1.0, "Surface", 0, 0, 0, "Ordinate: Exponent: To value:"},
      {"levels descending", 3.0, 2.0, "Contour", 1, 0, 0.1, "The contour levels given are not"},
      {"step 0", 3.0, 2.0, "Contour", 0, 1, 0, "The contour levels given are not"},
  };
  for (const Case& c : cases) {
    // Without clearing both, the items or the message of the case before could make this one pass.
    XSCBUF();
    clearLines();
    funText("Name", "Power");
    int st = 0, stored = 0;
    const std::vector<std::string> from = {"1", "0"};
    XSPTVC("ArgVec", from, stored, st);
    funText("Type", "Two Arguments");
    funText("2XArgNam", "Value");
    funText("2YArgNam", "Exponent");
    funNumber("2XArgVal", c.toX);
    funNumber("2YArgVal", c.toY);
    funText("2DType", c.type2d);
    funNumber("2Cmin", c.cmin);
    funNumber("2Cmax", c.cmax);
    funNumber("2Cstep", c.cstep);
    EXPECT_EQ(funCall("Dis+Fun+Acc"), 1) << c.what;
    EXPECT_NE(messages().find(c.said), std::string::npos) << c.what << "\n" << messages();
    // CRVNXT is the number the next curve will get. It stays at 1 as long as nothing has been
    // drawn, so a refusal must come before a curve is made.
    EXPECT_EQ(pictorState().curves.CRVNXT, 1) << c.what;
  }
  // Levels 0, 1, 0.1 are accepted and drawn.
  clearLines();
  // The function, its "from" values and the chosen arguments are still in the buffer from the last
  // case, so the accept needs just these items to be right.
  funNumber("2XArgVal", 3.0);
  funNumber("2YArgVal", 2.0);
  funText("2DType", "Contour");
  funNumber("2Cmin", 0.0);
  funNumber("2Cmax", 1.0);
  funNumber("2Cstep", 0.1);
  EXPECT_EQ(funCall("Dis+Fun+Acc"), 0) << messages();
  EXPECT_EQ(pictorState().curves.CRVNXT, 2);
}

TEST_F(FunctionDialogTest, FewerFromValuesThanArgumentsAreRefused) {
  funText("Name", "Power");
  int st = 0, stored = 0;
  // One value for the two arguments of Power: the count is refused although the value given, 1, is
  // a good start for the range up to 3.
  const std::vector<std::string> from = {"1"};
  XSPTVC("ArgVec", from, stored, st);
  funText("Type", "One Argument");
  funText("1XArgNam", "Value");
  funNumber("1XArgVal", 3.0);
  EXPECT_EQ(funCall("Dis+Fun+Acc"), 1);
  EXPECT_NE(messages().find("The function takes 2 arguments, and 1 from values are given."),
            std::string::npos)
      << messages();
  EXPECT_EQ(pictorState().curves.CRVNXT, 1);
}

TEST_F(FunctionDialogTest, IllegalActionIsSaid) {
  EXPECT_EQ(funCall("Dis+Fun+Xyz"), 1);
  EXPECT_NE(messages().find("Callback to S/R CBPLFU is illegal. Action code:"), std::string::npos);
}

}  // namespace
}  // namespace kestra
