// Item activity and value checks: the condition tests over a small tree, the
// state changes and their refreshes, the walks, and the number checks against
// the closed forms of the IEEE single-precision and 32-bit integer limits.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <string>

#include "base/text/string_kit.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/structural_items.hpp"
#include "testsupport/ui/menu_test_support.hpp"

namespace kestra {
namespace {

using menutest::findItem;

// Tests that need a menu tree run on this fixture, which supplies root and mainWindow. The value
// checks further down touch no item and so are plain tests.
class ItemActivityTest : public menutest::MenuFixture {};

// The steps build on one another: each expectation holds only for the states set so far. The false
// passed to the setters asks for no menu refresh.
TEST_F(ItemActivityTest, ConditionTests) {
  MenuItem* item = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  item->ifState = {"Edit"};
  EXPECT_EQ(TsIfStateOk(item), 1);  // no current state
  // The state None passes an item that names Edit, just as having no state does, while the
  // ordinary state View fails it.
  TsSetState("None", false);
  EXPECT_EQ(TsIfStateOk(item), 1);
  TsSetState("EDIT", false);
  EXPECT_EQ(TsIfStateOk(item), 1);
  TsSetState("View", false);
  EXPECT_EQ(TsIfStateOk(item), 0);
  item->ifAppState = {"Run"};
  EXPECT_EQ(TsIfAppStateOk(item), 0);  // no application state at all
  TsSetAppStates({"RUN"}, false);
  // The item still names Edit while the state is View, yet this passes: each condition test reads
  // its own list and ignores the other two.
  EXPECT_EQ(TsIfAppStateOk(item), 1);
  TsClrAppStates({"run"}, false);
  EXPECT_EQ(TsIfAppStateOk(item), 0);
  item->ifFlag = {"VarAll", "EveAll"};
  // One name out of the list is enough, here the second, EveAll. VarAll is never set.
  TsSetAppFlags({"eveall"}, false);
  EXPECT_EQ(TsIfFlagOk(item), 1);
}

// An item's activity follows each of its conditions when it names that one
// alone, and an item that names none is active whatever the states are.
TEST_F(ItemActivityTest, ActivityFollowsEachConditionNamedAlone) {
  // These states stay the same for the whole table, so an expected result depends only on the
  // condition a case names.
  TsSetState("View", false);
  TsSetAppStates({"Run"}, false);
  TsSetAppFlags({"VarAll"}, false);
  struct Case {
    // A pointer to member picks which of the three lists a case fills. A new item for each case
    // leaves its other two lists empty.
    TextList MenuItem::*condition;
    TextList names;
    int active;
  };
  const Case cases[] = {
      {&MenuItem::ifState, {"Edit"}, 0},    {&MenuItem::ifState, {"view"}, 1},
      {&MenuItem::ifAppState, {"Open"}, 0}, {&MenuItem::ifAppState, {"RUN"}, 1},
      {&MenuItem::ifFlag, {"EveAll"}, 0},   {&MenuItem::ifFlag, {"varall"}, 1},
      {&MenuItem::ifFlag, {}, 1},
  };
  for (const Case& c : cases) {
    MenuItem* item = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
    item->*c.condition = c.names;
    EXPECT_EQ(TsMenuItemActive(item), c.active) << (c.names.empty() ? "" : c.names.front());
  }
}

// The condition names compare as the string kit compares texts ignoring case:
// letters in either case, each text ending at its first zero character.
TEST_F(ItemActivityTest, ConditionNamesCompareAsTheStringKit) {
  using namespace std::string_literals;
  // The s suffix keeps what follows a zero character; a plain literal would be cut there. Pairs
  // such as "a[" and "A{" differ by 0x20, just as the two cases of a letter do, so a comparison
  // that merely ignored that bit would wrongly match them.
  const std::string cases[][2] = {
      {"Run", "RUN"},
      {"Run", "Runs"},
      {"Runs", "Run"},
      {"a[", "A{"},
      {"", ""},
      {"", "x"},
      {"Run\0x"s, "RUN"},
      {"Run\0x"s, "run\0yz"s},
      {"Ru\0"s, "Run"},
      {"\0a"s, ""},
      {"r\xe9"s, "R\xc9"s},
      {"_1", "_1"},
      {"VariablesAll", "variablesALL"},
      {"VariablesAll", "VariablesAlx"},
      {"VariablesA\0ll"s, "variablesa"},
      {"VariablesAll", "VariablesAl"},
      {"@[`{", "`{@["},
      {"azAZ", "AZaz"},
      {"Abcdefgh", "aBCDEFGH"},
      {"Abcdefgh", "aBCDEFGHi"},
      {"Ab\0cdefghij"s, "AB"},
  };
  MenuItem* item = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  for (const auto& pair : cases) {
    // The sizes checked below count every name held, so names left from the previous pair would
    // spoil them.
    TsActivityReset();
    item->ifFlag = {pair[0]};
    item->ifAppState = {pair[0]};
    TsSetAppFlags({pair[1]}, false);
    TsSetAppStates({pair[1]}, false);
    // The table has no result column: the string kit's own answer is the expected one, which ties
    // the condition tests to it.
    const int same = SkEqualNoCase(pair[0], pair[1]);
    EXPECT_EQ(TsIfFlagOk(item), same) << pair[0] << " / " << pair[1];
    EXPECT_EQ(TsIfAppStateOk(item), same) << pair[0] << " / " << pair[1];
    // A name the set holds already is not added again.
    TsSetAppStates({pair[0]}, false);
    // The set held pair[1] before pair[0] was added. "Run" after "RUN" leaves one name, "Run"
    // after "Runs" makes two.
    EXPECT_EQ(TsAppStates().size(), same == 1 ? 1U : 2U) << pair[0] << " / " << pair[1];
    // Clearing matches by the same comparison: "Run" removes "RUN" and leaves none, but does not
    // touch "Runs".
    TsClrAppFlags({pair[0]}, false);
    EXPECT_EQ(TsAppFlags().size(), same == 1 ? 0U : 1U) << pair[0] << " / " << pair[1];
  }
  TsActivityReset();
  TsSetAppFlags({"VarAll", "EveAll", "ResAll"}, false);
  // Taking out the middle name must leave its neighbours alone: ResAll, added after it, is still
  // found below.
  TsClrAppFlags({"eveall"}, false);
  item->ifFlag = {"EVEALL"};
  EXPECT_EQ(TsIfFlagOk(item), 0);
  item->ifFlag = {"Other", "resall"};
  EXPECT_EQ(TsIfFlagOk(item), 1);
}

TEST_F(ItemActivityTest, ValidateObsoleteAndLineDecideShownEnabledActive) {
  MenuItem* field = TsMenuItemNew(mainWindow, ITEM_INPUTFIELD, FIELD_REAL);
  field->validate = 1;
  // The validation state has three outcomes here: 0 hides the field, 5 shows it but disabled and
  // inactive, and -1 enables it and makes it active.
  field->validationState = 0;
  EXPECT_EQ(TsMenuItemShown(field), 0);
  field->validationState = 5;
  EXPECT_EQ(TsMenuItemShown(field), 1);
  EXPECT_EQ(TsMenuItemEnabled(field), 0);
  EXPECT_EQ(TsMenuItemActive(field), 0);
  field->validationState = -1;
  EXPECT_EQ(TsMenuItemEnabled(field), 1);
  EXPECT_EQ(TsMenuItemActive(field), 1);
  MenuItem* old = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  old->obsolete = 1;
  EXPECT_EQ(TsMenuItemActive(old), 0);
  // The switch makes an obsolete item active again but does not make it shown. It is turned off
  // before the remaining items are judged.
  TsSetObsoleteSwitch(true);
  EXPECT_EQ(TsMenuItemActive(old), 1);
  EXPECT_EQ(TsMenuItemShown(old), 0);
  TsSetObsoleteSwitch(false);
  MenuItem* pulldown = TsMenuItemNew(mainWindow, ITEM_PULLDOWN, 0);
  MenuItem* lineOnly = TsMenuItemNew(pulldown, ITEM_PUSHBUTTON, 0);
  // A line item is hidden directly under a pulldown, though still active; the same setting inside
  // a dialog leaves the item shown.
  lineOnly->line = 1;
  EXPECT_EQ(TsMenuItemShown(lineOnly), 0);
  EXPECT_EQ(TsMenuItemActive(lineOnly), 1);
  MenuItem* dialog = TsMenuItemNew(pulldown, ITEM_DIALOGBOX, 0);
  MenuItem* inDialog = TsMenuItemNew(dialog, ITEM_PUSHBUTTON, 0);
  inDialog->line = 1;
  EXPECT_EQ(TsMenuItemShown(inDialog), 1);
}

TEST_F(ItemActivityTest, ChoicesDecideShownAndEffective) {
  MenuItem* dialog = TsMenuItemNew(mainWindow, ITEM_DIALOGBOX, 0);
  MenuItem* box = TsMenuItemNew(dialog, ITEM_RADIOBOX, 0);
  MenuItem* first = TsMenuItemNew(box, ITEM_RADIOBUTTON, 0);
  MenuItem* second = TsMenuItemNew(box, ITEM_RADIOBUTTON, 0);
  MenuItem* firstChild = TsMenuItemNew(first, ITEM_INPUTFIELD, FIELD_REAL);
  MenuItem* secondChild = TsMenuItemNew(second, ITEM_INPUTFIELD, FIELD_REAL);
  ASSERT_EQ(TsItemSetChoice(box, first), 1);
  EXPECT_EQ(TsMenuItemShown(firstChild), 1);
  EXPECT_EQ(TsMenuItemShown(secondChild), 0);
  EXPECT_EQ(TsMenuItemEffective(firstChild), 1);
  EXPECT_EQ(TsMenuItemEffective(secondChild), 0);
  // A Transparent button whose label shows its child's keeps the child shown.
  TsMenuItemSetAttrib(second, attrInt(ATTR_TRANSPARENT, 1));
  int presented = 0;
  second->control2 = &presented;
  // The choice is still first, so secondChild owes this to the attribute and the non-null
  // control2, not to its button being chosen.
  EXPECT_EQ(TsMenuItemShown(secondChild), 1);
  EXPECT_EQ(TsMenuItemEffective(TsMenuItemNew(mainWindow, ITEM_LABEL, 0)), 0);  // outside every dialog
}

// Kept at namespace scope so that the plain function below can reach it. A test must zero it
// before counting.
int g_menuRefreshes = 0;
void countRefresh(MenuItem*) { ++g_menuRefreshes; }

TEST_F(ItemActivityTest, OnlyWatchedNamesRefreshTheMenus) {
  MenuItem* menuBar = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
  menuBar->winShow = countRefresh;
  MenuItem* pulldown = TsMenuItemNew(menuBar, ITEM_PULLDOWN, 0);
  pulldown->ifAppState = {"Watched"};
  MenuItem* button = TsMenuItemNew(pulldown, ITEM_PUSHBUTTON, 0);
  MenuItem* dialog = TsMenuItemNew(button, ITEM_DIALOGBOX, 0);
  dialog->ifAppState = {"InsideDialog"};
  int toolbarRefreshes = 0;
  TsSetToolbarRefresh([&] { ++toolbarRefreshes; });
  TsSetActivityMenuBar(menuBar);
  // Names are collected from the tree as it stands, so this comes after the conditions are set.
  TsCollectWatchedNames(menuBar, mainWindow);
  g_menuRefreshes = 0;
  // InsideDialog is named by an item, but one inside a dialog, so it does not count as watched.
  TsSetAppStates({"Unwatched", "InsideDialog"}, true);
  EXPECT_EQ(g_menuRefreshes, 0);
  TsSetAppStates({"WATCHED"}, true);
  EXPECT_EQ(g_menuRefreshes, 1);
  TsSetAppStates({"Watched"}, true);  // already set: no change
  EXPECT_EQ(g_menuRefreshes, 1);
  TsSetAppStates({"NoClipboardToolbar"}, true);
  EXPECT_EQ(toolbarRefreshes, 1);
  // A state change refreshes the menus although no item names S. The second call differs only in
  // case, so it returns 0 and the count rises just once, from 1 to 2.
  EXPECT_EQ(TsSetState("S", true), 1);
  EXPECT_EQ(TsSetState("s", true), 0);
  EXPECT_EQ(g_menuRefreshes, 2);
}

TEST_F(ItemActivityTest, WalksAndLabels) {
  MenuItem* pulldown = TsMenuItemNew(mainWindow, ITEM_PULLDOWN, 0);
  MenuItem* button = TsMenuItemNew(pulldown, ITEM_PUSHBUTTON, 0);
  button->label = {"Open"};
  MenuItem* dialog = TsMenuItemNew(button, ITEM_DIALOGBOX, 0);
  dialog->label = {"The dialog"};
  MenuItem* box = TsMenuItemNew(dialog, ITEM_RADIOBOX, 0);
  MenuItem* radio = TsMenuItemNew(box, ITEM_RADIOBUTTON, 0);
  MenuItem* field = TsMenuItemNew(radio, ITEM_INPUTFIELD, FIELD_REAL);
  MenuItem* after = TsMenuItemNew(dialog, ITEM_LABEL, 0);
  EXPECT_EQ(TsMenuItemRoot(field), root.get());
  EXPECT_EQ(TsEnclosingDialog(field), dialog);
  EXPECT_EQ(TsIsAncestor(field, dialog), 1);
  EXPECT_EQ(TsIsAncestor(dialog, field), 0);
  EXPECT_EQ(TsNextInDialog(box), radio);
  // The field has no child and no sibling, so the walk climbs past radio and box to the box's next
  // sibling.
  EXPECT_EQ(TsNextInDialog(field), after);
  EXPECT_EQ(TsNextInDialog(after), nullptr);          // never past the dialog
  EXPECT_EQ(TsNextInDialog(button), pulldown->next);  // the dialog child is not entered
  EXPECT_EQ(TsMenuLabelText(button), "Open...");
  // The dots marking a button with a dialog go before trailing blanks. A label that already has
  // them, as in the next case, is left alone.
  button->label = {"Exit   "};
  EXPECT_EQ(TsMenuLabelText(button), "Exit...   ");
  button->label = {"More... "};
  EXPECT_EQ(TsMenuLabelText(button), "More... ");
  button->label.clear();
  EXPECT_EQ(TsMenuLabelText(button), "The dialog...");
  TsMenuItemSetAttrib(radio, attrInt(ATTR_TRANSPARENT, 1));
  EXPECT_EQ(TsTransparentRadioAncestor(field), radio);
  // TsNextInDialog enters the box at its first child, but this walk follows the current choice, so
  // it finds nothing until one is set below.
  EXPECT_EQ(TsNextForInput(box), nullptr);  // no current choice
  radio->label = {" Two words "};
  // The search ignores case and the blanks around the label; further down, a hyphen also matches
  // the blank inside "Open it".
  EXPECT_EQ(TsFindChildByLabel(box, "two words", true), radio);
  EXPECT_EQ(TsFindChildByLabel(box, "TWO-WORDS", false), nullptr);  // Transparent, not asked for
  button->label = {"Open it"};
  EXPECT_EQ(TsFindChildByLabel(pulldown, "open-it", false), dialog);  // the dialog stands for its button
  // The same search as above finds nothing once the filter refuses every item.
  EXPECT_EQ(TsFindChildByLabel(pulldown, "open-it", false, [](const MenuItem*) { return false; }), nullptr);
  TsItemSetChoice(box, radio);
  EXPECT_EQ(TsNextForInput(box), radio);
}

// A text of the value with enough digits to give back the same double.
std::string exact(double value) {
  // The longest result, with sign, 17 digits, point and exponent, takes 24 characters, so it is
  // never cut.
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// One text with the result expected from each of the three checks, 1 for accepted and 0 for
// refused.
struct CheckCase {
  std::string text;
  int integer;
  int real;
  int dbl;
};

TEST(ItemValueChecks, NumbersAgainstTheTypeLimits) {
  // The limits in closed form: 2^31 - 1 for integers, (2 - 2^-23) 2^127 for
  // single precision; 3.4028235e38 (the largest float written to 8 digits)
  // still passes as Real.
  const double intMax = 2147483648.0 - 1.0;
  const double floatMax = (2.0 - 1.0 / 8388608.0) * 170141183460469231731687303715884105728.0;
  // The product has 24 significant bits, so a double holds it exactly and plain equality is right.
  ASSERT_EQ(floatMax, static_cast<double>(FLT_MAX));
  // An integer is judged by value, not spelling: "2.0" passes, and "1d3" reads as 1000. The
  // integer range is symmetric, so -2147483648 is refused though 32 bits can hold it. "1e400"
  // overflows even a double and fails all three.
  const std::vector<CheckCase> cases = {
      {"2", 1, 1, 1},
      {"2.0", 1, 1, 1},
      {"2.5", 0, 1, 1},
      {"-7", 1, 1, 1},
      {exact(intMax), 1, 1, 1},
      {exact(-intMax), 1, 1, 1},
      {"-2147483648", 0, 1, 1},
      {"2147483648", 0, 1, 1},
      {exact(floatMax), 0, 1, 1},
      {"3.4028235e38", 0, 1, 1},
      {"3.4028236e38", 0, 0, 1},
      {"-3.5e38", 0, 0, 1},
      {"1d3", 1, 1, 1},
      {"abc", 0, 0, 0},
      {"", 0, 0, 0},
      {"1e400", 0, 0, 0},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TsCheckInteger(c.text, nullptr), c.integer);
    EXPECT_EQ(TsCheckReal(c.text, nullptr), c.real);
    EXPECT_EQ(TsCheckDouble(c.text, nullptr), c.dbl);
  }
}

TEST(ItemValueChecks, Bounds) {
  // Each entry holds a code for the lower and the upper bound, then the two limits. For the lower,
  // 1 excludes the limit and 2 includes it; for the upper, 3 excludes and 4 includes. A result of
  // -1 means below the lower bound, -2 above the upper.
  const BoundsList greaterThanOne = {{1, 0, 1.0, 0.0}};
  EXPECT_EQ(TsCheckInteger("1", &greaterThanOne), -1);
  EXPECT_EQ(TsCheckInteger("2", &greaterThanOne), 1);
  const BoundsList zeroToOne = {{2, 3, 0.0, 1.0}, {0, 0, 0.0, 0.0}};
  EXPECT_EQ(TsCheckDouble("0", &zeroToOne), 1);
  EXPECT_EQ(TsCheckDouble("1", &zeroToOne), -2);
  EXPECT_EQ(TsCheckDouble("-0.1", &zeroToOne), -1);
  const BoundsList closed = {{2, 4, -1.0, 1.0}};
  EXPECT_EQ(TsCheckReal("1", &closed), 1);
  // Code 0 means no bound on that side, so the limits of 0.0 are ignored and -1e300 passes.
  const BoundsList open = {{0, 0, 0.0, 0.0}};
  EXPECT_EQ(TsCheckDouble("-1e300", &open), 1);
  const BoundsList empty;
  EXPECT_EQ(TsCheckDouble("5", &empty), 1);
}

TEST(ItemValueChecks, NamesAndPositions) {
  EXPECT_EQ(TsCheckName("Var_1-a"), 1);
  // A name may begin with a digit but not with an underscore, which is accepted only further in.
  EXPECT_EQ(TsCheckName("1abc"), 1);
  EXPECT_EQ(TsCheckName("_x"), 0);
  EXPECT_EQ(TsCheckName("a b"), 0);
  EXPECT_EQ(TsCheckName(""), 0);
  EXPECT_EQ(TsCheckAny("anything"), 1);
  EXPECT_EQ(TsPosColumnPixels(TsPosNew(2.5, 1.0)), 17);
  EXPECT_EQ(TsPosRowPixels(TsPosNew(2.5, 1.5)), 31);
  // Pixel columns start at 1, so the origin does not map to 0.
  EXPECT_EQ(TsPosColumnPixels(TsPosNew(0.0, 0.0)), 1);
}

}  // namespace
}  // namespace kestra
