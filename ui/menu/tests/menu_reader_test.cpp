// The menu description reader: a table of scanner and parser cases (each a
// description and what it must give), the tree it builds, include files,
// references and the keyword table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/command_line.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"
#include "ui/menu/item_attributes.hpp"
#include "ui/menu/menu_print.hpp"
#include "ui/menu/menu_reader.hpp"
#include "testsupport/ui/menu_test_support.hpp"

namespace kestra {
namespace {

using menutest::childCount;
using menutest::findItem;
using testsupport::ScopedEnvironment;
using testsupport::TempFolder;
using testsupport::writeText;

// googletest builds a new fixture object for each TEST_F, so the tree and the captured messages of
// one test do not reach the next. Within a test that reads several descriptions they have to be
// cleared by hand.
class MenuReaderTest : public menutest::MenuFixture {};

// A description that is refused, and texts its error output must hold (the
// boxes shown on the way, the streams and the final box, in that order).
struct RefusedCase {
  // Shown as the trace when the case fails, since the rows have no number of their own.
  const char* what;
  // An empty text marks the one case whose description is too long to write out; the test builds
  // it.
  std::string text;
  // Each fragment is looked for from the start of the output, so their order in the row is not
  // tested.
  std::vector<const char*> fragments;
};

// The rows for limits go just past them: eleven words for Type where ten are allowed, and 21
// attributes on a RefCopy where 20 are. Line numbers in the fragments count from the name line, so
// adding a line break to a text moves them. The last row expects v187 to fail: 13 variables are
// predefined, so v0 takes number 14 and v186 takes number 200, the last one.
const std::vector<RefusedCase> kRefusedCases = {
    {"keyword in another case after an item: a name, then a syntax error with the NOTE",
     "A:\nMenuBar { PullDownMenu \"P\" { PushButton \"B\" NoLog } }\n",
     {"NOTE: NoLog looks like Nolog, but uses different case.\nsyntax error\nError near line 2 in menu "
      "description (C "
      "source)\n"}},
    {"the note is cleared at the next word",
     "A:\nMenuBar { PullDownMenu \"P\" ident Ident \"x\" { } }\n",
     {"syntax error\nError near line 2"}},
    {"empty block", "A:\nMenuBar { }\n", {"syntax error\nError near line 2"}},
    {"DefineList without attributes",
     "A:\nDefineList \"L\"\nMenuBar { PullDownMenu \"P\" }\n",
     {"syntax error"}},
    {"empty description after the name", "A:\n", {"syntax error\nError near line 2"}},
    {"empty string",
     "A:\nMenuBar { PullDownMenu \"\" }\n",
     {"SCAN:Character constant cannot be empty.Line 2"}},
    {"string left open at the end of its line",
     "A:\nMenuBar { PullDownMenu \"abc\n}\n",
     {"SCAN:Character constant cannot be empty.Line 3"}},
    {"labelled block without a RefCopy",
     "A:\nMenuBar { PullDownMenu \"P\" { PushButton \"B\" { RefJump DialogBox D } } }\n"
     "D: { DialogBox \"D\" { Integer \"i\" } }\n",
     {"There is no RefCopy to: D\nError near line 3"}},
    {"RefJump to a block that is no DialogBox",
     "A:\nMenuBar { PullDownMenu \"P\" { PushButton \"B\" { RefJump DialogBox D } "
     "DialogBox \"C\" { RefCopy Label D } } }\nD: { Label \"L\" }\n",
     {"RefJump can only refer to a DialogBox"}},
    {"RefJump outside a button",
     "A:\nMenuBar { PullDownMenu \"P\" { RefJump DialogBox D } }\n",
     {"Cannot set a RefJump on a menuitem of type: PullDown\n", "Error near line 2"}},
    {"FixedMenu is not implemented",
     "A:\nMenuBar { FixedMenu \"F\" }\n",
     {"The menu item FixedMenu is not yet implemented\nError near line 2"}},
    {"Slider is not implemented",
     "A:\nMenuBar { PullDownMenu \"P\" { DialogBox \"D\" { Slider \"S\" } } }\n",
     {"The menu item Slider is not yet implemented"}},
    {"Separator with a label",
     "A:\nMenuBar { PullDownMenu \"P\" { Separator \"S\" } }\n",
     {"Separator cannot have a label.\n"}},
    {"input field without a label, named by its field type",
     "A:\nMenuBar { PullDownMenu \"P\" { DialogBox \"D\" { Double } } }\n",
     {"Double must have a label.\n"}},
    {"item under a parent that may not hold it",
     "A:\nMenuBar { PullDownMenu \"P\" { Integer \"I\" } }\n",
     {"InputField cannot be a child of: PullDown\n", "Error near line 2"}},
    {"include file that cannot be found",
     "A:\n#include \"no-such-file.men\"\nMenuBar { PullDownMenu \"P\" }\n",
     {"Cannot open menu file: no-such-file.men\nError near line 2"}},
    {"a nesting deeper than the parser's stack",
     "A:\nMenuBar { PullDownMenu \"P\" { PushButton \"B\" PosLab (" + std::string(400, '(') + "1" +
         std::string(400, ')') + ", 1) } }\n",
     {"yacc stack overflow"}},
    {"attribute refused by the type",
     "A:\nMenuBar { PullDownMenu \"P\" { Separator Tip \"t\" } }\n",
     {"The Tip attribute cannot be used with Separator\n"}},
    {"List naming no DefineList",
     "A:\nMenuBar { PullDownMenu \"P\" { DialogBox \"D\" { ListBox \"L\" List \"Nothing\" } } }\n",
     {"There is no List with Ident: Nothing\nError in the argument for the List attribute in ListBox "
      "declaration\n"}},
    {"Type with an unknown word",
     "A:\nDefineList \"L\" Ident \"L\" Type \"Colour\"\nMenuBar { PullDownMenu \"P\" }\n",
     {"Illegal type specification: Colour\nError in the argument for the Type attribute in DefineList "
      "declaration\n"}},
    {"Type with eleven words",
     "A:\nMenuBar { PullDownMenu \"P\" { DialogBox \"D\" { Matrix \"M\" Type "
     "(\"Real\",\"Real\",\"Real\",\"Real\","
     "\"Real\",\"Real\",\"Real\",\"Real\",\"Real\",\"Real\",\"Real\") } } }\n",
     {"Too many arguments to Type attribute. Max allowed: 10\n"}},
    {"RefCopy with 21 attributes",
     "A:\nMenuBar { PullDownMenu \"P\" { RefCopy DialogBox D Init Init Init Init Init Init Init Init Init "
     "Init Init "
     "Init Init Init Init Init Init Init Init Init Init } }\nD: { DialogBox \"D\" { Integer \"i\" } }\n",
     {"Too many attributes on Ref: D\nOnly 20 attributes allowed.\n", "Error near line 2"}},
    {"attribute of a RefCopy that the copy refuses",
     "A:\nMenuBar { PullDownMenu \"P\" { RefCopy DialogBox D Width 3 } }\nD: { DialogBox \"D\" { Integer "
     "\"i\" } }\n",
     {"The Width attribute cannot be used with DialogBox\n",
      "Cannot set attribute from Ref: D at approx. line number 2\n"}},
    {"too many layout variables", "", {"Too many variables. Cannot create v187\n"}},
};

TEST_F(MenuReaderTest, RefusedDescriptionsGiveTheirMessages) {
  for (const RefusedCase& c : kRefusedCases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    // 190 assignments are a few more than the 187 that fit, and the menu bar after them would be
    // valid, so the limit is the only reason to refuse the text.
    if (text.empty()) {
      text = "A:\n";
      for (int k = 0; k < 190; ++k) text += "v" + std::to_string(k) + " = " + std::to_string(k) + "\n";
      text += "MenuBar { PullDownMenu \"P\" }\n";
    }
    // Without this a fragment could be found in what an earlier case left behind.
    boxes.clear();
    errorStream.clear();
    outputStream.clear();
    EXPECT_EQ(read(text), nullptr);
    EXPECT_TRUE(failure.failed);
    const std::string errors = allErrors();
    // EXPECT and not ASSERT, so that one wrong fragment does not hide the remaining fragments and
    // cases.
    for (const char* fragment : c.fragments) EXPECT_NE(errors.find(fragment), std::string::npos) << errors;
  }
}

// An item under the wrong parent is reported in two parts. The cause appears in a box at once, and
// the final text then holds only the place, without repeating the cause or adding a general
// message.
TEST_F(MenuReaderTest, FinalBoxOmitsTheStepMessageAfterAChildError) {
  read("A:\nMenuBar { PullDownMenu \"P\" { Integer \"I\" } }\n");
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0], "InputField cannot be a child of: PullDown\n");
  EXPECT_EQ(failure.text, "Error near line 2 in menu description (C source)\n");
}

// ---- Accepted descriptions ----------------------------------------------------------------------------

float labelColumn(MenuItem* root, const std::string& label) {
  // The value -999 stands for a missing button as well as for one without PosLab. It is far from
  // the columns expected here, so the comparison fails plainly and no null pointer is followed.
  MenuItem* item = findItem(root, ITEM_PUSHBUTTON, label);
  return item != nullptr && item->posLab ? item->posLab->column : -999.0f;
}

// Each result is made visible by using the variable as the column of a button with the same label.
// Names ignore case: y2 is defined and Y2 is read, and HPB = hpb + 1 changes the predefined
// variable that PosLab reads afterwards.
TEST_F(MenuReaderTest, LayoutArithmetic) {
  MenuItem* menuBar = read(
      "A:\ny2 = 3\nMenuBar { PullDownMenu \"P\" {\n"
      "  y = Y2 + 1.2\n  x = 5 - 2 + 1\n  z = - 1 - 2\n  w = -(1 + 2) + +4\n  HPB = hpb + 1\n"
      "  PushButton \"y\" PosLab (y, 0)\n  PushButton \"x\" PosLab (x, 0)\n  PushButton \"z\" PosLab (z, 0)\n"
      "  PushButton \"w\" PosLab (w, 0)\n  PushButton \"hlb\" PosLab (hlb, 0)\n"
      "  PushButton \"hpb\" PosLab (hpb, 0)\n  PushButton \"wtb\" PosLab (wtb, htb)\n} }\n");
  ASSERT_NE(menuBar, nullptr) << allErrors();
  // Y2 is 3, so y is 3 + 1.2.
  EXPECT_FLOAT_EQ(labelColumn(root.get(), "y"), 4.2f);
  // Subtraction groups from the left: (5 - 2) + 1 is 4, whereas 5 - (2 + 1) would give 2.
  EXPECT_FLOAT_EQ(labelColumn(root.get(), "x"), 4.0f);
  // The leading minus belongs to the 1 alone: (-1) - 2 is -3, whereas -(1 - 2) would give 1.
  EXPECT_FLOAT_EQ(labelColumn(root.get(), "z"), -3.0f);
  // Here the brackets put the sum under the minus: -3 + 4 is 1. The second plus in "+ +4" is a
  // sign.
  EXPECT_FLOAT_EQ(labelColumn(root.get(), "w"), 1.0f);
  // The predefined values: X = 2Q/H + 6R with W = 7, H = 21, Q = 3, R = 0.6.
  const float x = 2.0f * 3.0f / 21.0f + 6.0f * 0.6f;
  // X is 6 / 21 + 3.6, about 3.886, which makes hlb about 4.886.
  EXPECT_FLOAT_EQ(labelColumn(root.get(), "hlb"), x + 1.0f);
  // The description added 1 to hpb, so the predefined value behind this result is 1.1.
  EXPECT_NEAR(labelColumn(root.get(), "hpb"), 2.1f, 1e-6);
  // The item itself is fetched because the row is checked too, and labelColumn gives only the
  // column.
  MenuItem* wtb = findItem(root.get(), ITEM_PUSHBUTTON, "wtb");
  EXPECT_FLOAT_EQ(wtb->posLab->column, 26.02f / 7.0f);
  EXPECT_FLOAT_EQ(wtb->posLab->row, 23.02f / 21.0f + 0.3f);
}

// Integer, Real and Double fields are all found as ITEM_INPUTFIELD, so the label alone tells them
// apart. A missing field and a field without bounds both give an empty list. A Matrix has its own
// item type and cannot be looked up here.
BoundsList boundsOf(MenuItem* root, const std::string& label) {
  AttrValue value;
  MenuItem* field = findItem(root, ITEM_INPUTFIELD, label);
  if (field == nullptr || TsMenuItemGetAttrib(field, ATTR_BOUNDS, value) != 1) return {};
  return value.bounds;
}

TEST_F(MenuReaderTest, BoundsIntervals) {
  MenuItem* menuBar = read(
      "A:\nMenuBar { PullDownMenu \"P\" { DialogBox \"D\" {\n"
      "  Integer \"a\" Bounds [1:*\n  Real \"b\" Bounds <0:1>\n  Double \"c\" Bounds *:*\n"
      "  Integer \"d\" Bounds <x1:*\n  Real \"e\" Bounds <-2.5e1:1e2]\n"
      "  Matrix \"m\" Bounds (*:*,<0:1>)\n} } }\n");
  ASSERT_NE(menuBar, nullptr) << allErrors();
  const BoundsList a = boundsOf(root.get(), "a");
  ASSERT_EQ(a.size(), 1U);
  // The kinds follow from the brackets. On the lower side 0 is a star, 1 is a square bracket and 2
  // is an angle bracket; on the upper side 0 is a star, 3 is an angle bracket and 4 is a square
  // bracket. So [1:* gives 1 and 0, and <0:1> gives 2 and 3.
  EXPECT_EQ(a[0].lowerKind, 1);
  EXPECT_EQ(a[0].lower, 1.0);
  EXPECT_EQ(a[0].upperKind, 0);
  const BoundsList b = boundsOf(root.get(), "b");
  EXPECT_EQ(b[0].lowerKind, 2);
  EXPECT_EQ(b[0].upperKind, 3);
  EXPECT_EQ(b[0].upper, 1.0);
  EXPECT_EQ(boundsOf(root.get(), "c")[0].lowerKind, 0);
  EXPECT_EQ(boundsOf(root.get(), "c")[0].upperKind, 0);
  // Letters inside an interval are skipped: <x1:* reads as <1:*.
  const BoundsList d = boundsOf(root.get(), "d");
  EXPECT_EQ(d[0].lowerKind, 2);
  EXPECT_EQ(d[0].lower, 1.0);
  const BoundsList e = boundsOf(root.get(), "e");
  // Signs and exponents are part of the number: -2.5e1 is -25 and 1e2 is 100. The interval opens
  // with an angle bracket and closes with a square one, so the two ends are judged separately.
  EXPECT_EQ(e[0].lower, -25.0);
  EXPECT_EQ(e[0].upper, 100.0);
  EXPECT_EQ(e[0].upperKind, 4);
  AttrValue matrixBounds;
  ASSERT_EQ(TsMenuItemGetAttrib(findItem(root.get(), ITEM_MATRIX), ATTR_BOUNDS, matrixBounds), 1);
  // A bracketed list gives one entry per interval, in the order written, so the second entry is
  // <0:1>.
  ASSERT_EQ(matrixBounds.bounds.size(), 2U);
  EXPECT_EQ(matrixBounds.bounds[1].lowerKind, 2);
  EXPECT_EQ(matrixBounds.bounds[1].upperKind, 3);
}

// The quote at the end of the second comment must not open a string; if it did, the brace on the
// next line would be swallowed.
TEST_F(MenuReaderTest, StringsKeepDoubledQuotesAndCommentsAreSkipped) {
  MenuItem* menuBar = read(
      "A: % the application\nMenuBar { PullDownMenu \"Say \"\"hi\"\"\" % a comment \"\n"
      "{ PushButton \"ab\"\"cd\n } }\n");
  ASSERT_NE(menuBar, nullptr) << allErrors();
  EXPECT_NE(findItem(root.get(), ITEM_PULLDOWN, "Say \"hi\""), nullptr);
  // Left open at the end of its line: the text ends before the last quote.
  EXPECT_NE(findItem(root.get(), ITEM_PUSHBUTTON, "ab"), nullptr);
}

// Two things are checked together: menus whose names differ only in case become one, and a dialog
// written straight into a menu is given a button to open it. The kind of button depends on the
// place: a menu button in the menu bar, a push button in a pull-down.
TEST_F(MenuReaderTest, MenusMergeAndDialogsGetButtons) {
  MenuItem* menuBar = read(
      "A:\nMenuBar \"Main\" { PullDownMenu \"Debug\" IfFlag \"F1\" { PushButton \"One\" } }\n"
      "MenuBar { PullDownMenu \"DEBUG\" IfFlag (\"F1\", \"F2\") { PushButton \"Two\" }\n"
      "  DialogBox \"Top\" { Integer \"i\" }\n"
      "  PullDownMenu \"Other\" { DialogBox \"Inner\" { Integer \"j\" } PushButton \"After\"\n"
      "    DialogBox \"Empty\" PushButton \"Behind\" } }\n");
  ASSERT_NE(menuBar, nullptr) << allErrors();
  // The second MenuBar has no label and does not wipe out the first one's.
  EXPECT_EQ(TsItemLabel(menuBar), "Main");
  // The description sets no Prompt, so this is the default.
  EXPECT_EQ(menuBar->prompt, TextList{"# "});
  MenuItem* debug = findItem(root.get(), ITEM_PULLDOWN, "Debug");
  ASSERT_NE(debug, nullptr);
  // One child comes from each of the two blocks, One and Two.
  EXPECT_EQ(childCount(debug), 2);
  // The conditions of both blocks are joined, and F1, which both name, is kept once.
  EXPECT_EQ(debug->ifFlag, (TextList{"F1", "F2"}));
  MenuItem* top = findItem(root.get(), ITEM_DIALOGBOX, "Top");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->parent->type, ITEM_MENUBUTTON);
  EXPECT_EQ(top->parent->parent, menuBar);
  MenuItem* inner = findItem(root.get(), ITEM_DIALOGBOX, "Inner");
  EXPECT_EQ(inner->parent->type, ITEM_PUSHBUTTON);
  // What follows the dialog goes beside the button made for it.
  MenuItem* after = findItem(root.get(), ITEM_PUSHBUTTON, "After");
  // The dialog's parent is its button and the button's parent is the pull-down, so After has to
  // hang two levels above Inner, not inside the button.
  EXPECT_EQ(after->parent, inner->parent->parent);
  EXPECT_EQ(findItem(root.get(), ITEM_PUSHBUTTON, "Behind")->parent, after->parent);
  // A dialog without a block gets its button as well, and Behind still returns to the pull-down.
  EXPECT_EQ(findItem(root.get(), ITEM_DIALOGBOX, "Empty")->parent->parent, after->parent);
}

// These parts stand outside the menu bar, and each ends up in a different place: the start-up
// dialog in the description info, the list under the root, and the tool bar under the main window.
TEST_F(MenuReaderTest, StartUpDialogListsAndToolBars) {
  MenuItem* menuBar = read(
      "Kestra:\nKorvaDbs ActTxt \"Initiate\" CbkUpd CBMPRB CbkAcc CBMPRB\n"
      "DefineList \"Variables\" Ident \"VarAll\" Type \"Name\" ActTxt \"VarAll\" CbkFil CBLIST\n"
      "ToolBar \"Tools\" IfAppState \"S\" { PushButton \"T\" Tip \"tip\" }\n"
      "ToolBar \"TOOLS\" { PushButton \"U\" }\n"
      "MenuBar { PullDownMenu \"P\" }\n");
  ASSERT_NE(menuBar, nullptr) << allErrors();
  EXPECT_EQ(TsMenuDescriptionInfo().applicationName, "Kestra");
  EXPECT_EQ(TsMenuDescriptionInfo().fileDialogType, ITEM_KORVADBS);
  EXPECT_EQ(TsMenuDescriptionInfo().fileDialog->cbkAcc, "CBMPRB");
  // The list is found by its Ident, VarAll, not by its label, Variables.
  MenuItem* list = ListFind("VarAll");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->parent, root.get());
  EXPECT_EQ(list->partAs<DefineListPart>()->fieldType, FIELD_NAME);
  MenuItem* toolbar = findItem(root.get(), ITEM_TOOLBAR);
  EXPECT_EQ(toolbar->parent, mainWindow);
  // Tools and TOOLS are merged like pull-downs, so T and U share one tool bar.
  EXPECT_EQ(childCount(toolbar), 2);
}

// The block Dlg comes after the menu bar, so its references are still open when they are read and
// are filled only once the block is complete. Three RefCopy items, in two pull-downs and in the
// bar itself, let the test tell the copies apart by Ident or by parent.
TEST_F(MenuReaderTest, RefCopyPlacesCopiesAtTheirReferencesAndRegistersThemInOrder) {
  MenuItem* menuBar = read(
      "A:\nMenuBar {\n"
      "  PullDownMenu \"One\" { PushButton \"first\" RefCopy DialogBox Dlg Ident \"c1\" PushButton \"last\" "
      "}\n"
      "  PullDownMenu \"Two\" { RefCopy DialogBox Dlg Ident \"c2\" PushButton \"J\" { RefJump DialogBox Dlg "
      "} }\n"
      "  RefCopy DialogBox Dlg\n"
      "}\n"
      "Dlg: { DialogBox \"Dialog\" IfFlag \"F\" { Integer \"i\" Ident \"i\" } }\n");
  ASSERT_NE(menuBar, nullptr) << allErrors();
  // The placeholder's place among the site's children is kept.
  MenuItem* one = findItem(root.get(), ITEM_PULLDOWN, "One");
  // The three children are first, the button made for the dialog, and last, so the dialog has to
  // turn up in the middle.
  ASSERT_EQ(childCount(one), 3);
  MenuItem* middle = one->firstChild->next;
  ASSERT_EQ(middle->type, ITEM_PUSHBUTTON);
  ASSERT_NE(middle->firstChild, nullptr);
  // The Ident on the reference applies to that place alone: c1 here and c2 in the second
  // pull-down, though both come from one block.
  EXPECT_EQ(middle->firstChild->ident, TextList{"c1"});
  EXPECT_EQ(middle->ifFlag, TextList{"F"});  // the button follows its dialog's conditions
  // The fields inside the dialog are there too, not just the dialog item.
  EXPECT_NE(findItem(middle->firstChild, ITEM_INPUTFIELD, "i"), nullptr);
  MenuItem* two = findItem(root.get(), ITEM_PULLDOWN, "Two");
  EXPECT_EQ(two->firstChild->firstChild->ident, TextList{"c2"});
  // The third reference stands directly in the menu bar after the pull-down Two, so its button is
  // Two's next sibling and is a menu button.
  MenuItem* menuButton = two->next;
  ASSERT_NE(menuButton, nullptr);
  EXPECT_EQ(menuButton->type, ITEM_MENUBUTTON);
  // Registered under the label: the copies in reference order, the block's
  // own result (at the first reference) last.
  ASSERT_EQ(TsDialogRegisterCount(), 3);
  std::string name;
  MenuItem* dialog = nullptr;
  TsDialogRegisterEntry(1, name, dialog);
  EXPECT_EQ(name, "Dlg");
  // The second reference in the text is the first entry, because the block's own dialog, placed at
  // c1, is registered last.
  EXPECT_EQ(dialog->ident, TextList{"c2"});
  TsDialogRegisterEntry(2, name, dialog);
  EXPECT_EQ(dialog->parent, menuButton);
  TsDialogRegisterEntry(3, name, dialog);
  EXPECT_EQ(dialog, middle->firstChild);
  // Several entries share the name Dlg, and the search answers with the first of them, c2.
  EXPECT_EQ(TsDialogFind("Dlg")->ident, TextList{"c2"});
  // The jump leads to the block's own dialog at c1, so it is not the one that a search by name
  // gives.
  EXPECT_EQ(TsItemJumpTarget(findItem(root.get(), ITEM_PUSHBUTTON, "J")), middle->firstChild);
  // No placeholder is left in the tree.
  EXPECT_EQ(TsMenuTreeText(root.get()).find("Separator"), std::string::npos);
}

// Outer is used twice and itself holds an open reference to Inner, which is defined later still.
// Copying Outer therefore copies an unfilled place, and the block Inner has to fill the copied
// place as well as the original.
TEST_F(MenuReaderTest, CopiedSitesOfPendingReferencesAreFilledByALaterBlock) {
  MenuItem* menuBar = read(
      "A:\nMenuBar { PullDownMenu \"One\" { RefCopy DialogBox Outer } PullDownMenu \"Two\" { RefCopy "
      "DialogBox Outer } }\n"
      "Outer: { DialogBox \"Outer\" { OptionMenu \"Kind\" { OptionButton \"Sub\" { RefCopy DialogBox Inner } "
      "} } }\n"
      "Inner: { DialogBox \"Inner\" { Integer \"k\" } }\n");
  ASSERT_NE(menuBar, nullptr) << allErrors();
  std::vector<MenuItem*> subs;
  // Each pull-down is searched on its own; a search from the root could find the same Sub twice
  // and miss an empty copy.
  for (MenuItem* pulldown :
       {findItem(root.get(), ITEM_PULLDOWN, "One"), findItem(root.get(), ITEM_PULLDOWN, "Two")}) {
    MenuItem* sub = findItem(pulldown, ITEM_OPTIONBUTTON, "Sub");
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->firstChild, nullptr);
    EXPECT_EQ(TsItemLabel(sub->firstChild), "Inner");
    // Exactly one child shows that the dialog replaced the placeholder and was not set down beside
    // it.
    EXPECT_EQ(childCount(sub), 1);
  }
}

// The same attribute is stored in two ways. On a Filename field the words are file patterns and
// stay texts; on a Matrix they name field types and become codes, with case ignored, as the
// lower-case name shows.
TEST_F(MenuReaderTest, TypeOnAFilenameFieldIsAFilterList) {
  MenuItem* menuBar = read(
      "A:\nMenuBar { PullDownMenu \"P\" { DialogBox \"D\" {\n"
      "  Filename \"F\" Type (\"*.men\", \"*.txt\")\n  Matrix \"M\" Type (\"Real\", \"name\")\n} } }\n");
  ASSERT_NE(menuBar, nullptr) << allErrors();
  AttrValue type;
  ASSERT_EQ(TsMenuItemGetAttrib(findItem(root.get(), ITEM_INPUTFIELD, "F"), ATTR_TYPE, type), 1);
  EXPECT_EQ(type.texts, (TextList{"*.men", "*.txt"}));
  ASSERT_EQ(TsMenuItemGetAttrib(findItem(root.get(), ITEM_MATRIX, "M"), ATTR_TYPE, type), 1);
  // The code list has its full length of ten however many words are given; two are written here
  // and the places after them hold FIELD_TEXT.
  ASSERT_EQ(type.codes.size(), 10U);
  EXPECT_EQ(type.codes[0], FIELD_REAL);
  EXPECT_EQ(type.codes[1], FIELD_NAME);
  EXPECT_EQ(type.codes[2], FIELD_TEXT);
}

// ---- Include files
// ------------------------------------------------------------------------------------------

TEST_F(MenuReaderTest, NestedIncludesReportEveryLevel) {
  // The files are spread on purpose: outer.men lies directly in the KORVA_WRK folder, while
  // inner.men lies in the inc folder below KORVA_MAIN, so both places have to be searched.
  TempFolder folder("menu_include");
  std::filesystem::create_directories(folder / "main" / "inc");
  std::filesystem::create_directories(folder / "work");
  writeText(folder / "work" / "outer.men", "% level one\n#include \"inner.men\"\n");
  writeText(folder / "main" / "inc" / "inner.men", "Integer \"a\"\nNoLog }\n");
  writeText(folder / "top.men",
            "A:\nMenuBar {\n PullDownMenu \"P\" {\n  DialogBox \"D\" {\n#INCLUDE \"outer.men\"\n } }\n");
  ScopedEnvironment work("KORVA_WRK", (folder / "work").string());
  ScopedEnvironment mainFolder("KORVA_MAIN", (folder / "main").string());
  ScopedEnvironment off("KORVA_OFF", std::nullopt);
  EXPECT_EQ(readFile((folder / "top.men").string()), nullptr);
  // The message goes from the inside out: first the file with the error, then each including file
  // with the line of its include.
  EXPECT_EQ(failure.text,
            "NOTE: NoLog looks like Nolog, but uses different case.\nsyntax error\n"
            "Error near line 2 in " +
                (folder / "main" / "inc" / "inner.men").string() + "\nIncluded at line 2 in " +
                (folder / "work" / "outer.men").string() + "\nIncluded at line 5 in " +
                (folder / "top.men").string() + "\n");
}

TEST_F(MenuReaderTest, ReadingResumesAfterTheIncludeWithItsLineCount) {
  TempFolder folder("menu_include");
  // The two blank lines at the end are there to upset the outer line count if the included lines
  // were added to it.
  writeText(folder / "part.men", "PushButton \"FromInclude\"\n\n\n");
  ScopedEnvironment work("KORVA_WRK", folder.string());
  // PushButton "After" shares its line with the include, so the rest of that line must still be
  // read once the included file ends.
  MenuItem* menuBar = read(
      "A:\nMenuBar { PullDownMenu \"P\" {\n#include \"part.men\" PushButton \"After\"\n} }\n"
      "MenuBar { Integer \"bad\" }\n");
  EXPECT_EQ(menuBar, nullptr);
  // The reading fails at its last line, yet what was built before stays in the tree and can be
  // inspected.
  EXPECT_NE(findItem(root.get(), ITEM_PUSHBUTTON, "FromInclude"), nullptr);
  EXPECT_NE(findItem(root.get(), ITEM_PUSHBUTTON, "After"), nullptr);
  EXPECT_EQ(failure.text, "Error near line 5 in menu description (C source)\n");
}

TEST_F(MenuReaderTest, MissingDescriptionFileFallsBackToTheBuiltInText) {
  // The fixture's own helpers are passed over here because one input has to carry both a file name
  // and a built-in text. The tree and its main window must exist before the parser is called, as
  // it hangs the menu bar under that window.
  root = TsMenuTreeNew();
  mainWindow = TsMainWindowOf(root.get());
  MenuInput input;
  input.file = "/no/such/folder/menu.men";
  input.builtin = menuTextReader("A:\nMenuBar { PullDownMenu \"Builtin\" }\n");
  MenuItem* menuBar = TsParseMenuDescription(mainWindow, input, failure);
  ASSERT_NE(menuBar, nullptr);
  EXPECT_NE(findItem(root.get(), ITEM_PULLDOWN, "Builtin"), nullptr);
}

// A byte 0xFF (Latin-1 y with diaeresis) is a character: the text after it is
// read, from a file and from the built-in text alike.
TEST_F(MenuReaderTest, ByteFFDoesNotEndTheDescription) {
  // Stored in a signed char, 0xFF equals -1, which is also the usual value of the end-of-file
  // mark. A reader that narrows the character before comparing would stop at the label or in the
  // comment, so the byte is placed in both.
  const std::string text =
      "A:\nMenuBar { PullDownMenu \"Men\xFF\" % comment \xFF\n { PushButton \"After\" } }\n";
  ASSERT_NE(read(text), nullptr) << allErrors();
  EXPECT_NE(findItem(root.get(), ITEM_PULLDOWN, "Men\xFF"), nullptr);
  EXPECT_NE(findItem(root.get(), ITEM_PUSHBUTTON, "After"), nullptr);
  TempFolder folder("menu_ff");
  writeText(folder / "ff.men", text);
  // The same text is read once more from a file, because file and memory deliver their characters
  // by different routes.
  ASSERT_NE(readFile((folder / "ff.men").string()), nullptr) << allErrors();
  EXPECT_NE(findItem(root.get(), ITEM_PUSHBUTTON, "After"), nullptr);
}

// ---- Keywords
// ------------------------------------------------------------------------------------------------------

TEST(MenuKeywordTable, SortedByBytesWithTheDescribedCodes) {
  const auto table = TsMenuKeywordTable();
  ASSERT_EQ(table.size(), 88U);
  // Strictly smaller at each step shows the order and also rules out a keyword that is listed
  // twice.
  for (std::size_t k = 1; k < table.size(); ++k) EXPECT_LT(table[k - 1].keyword, table[k].keyword);
  std::vector<int> codes;
  for (const MenuKeyword& entry : table) codes.push_back(entry.token);
  // The table is ordered by keyword, so the codes are copied out and sorted before they are
  // compared with a plain range.
  std::sort(codes.begin(), codes.end());
  // 276 to 364 without 290, the include token.
  std::vector<int> expected;
  // The range holds 89 numbers, and leaving out one gives the 88 entries counted above.
  for (int code = 276; code <= 364; ++code) {
    if (code != 290) expected.push_back(code);
  }
  EXPECT_EQ(codes, expected);
  // One function gives the position in the table and the other the token code. Both match case
  // exactly and answer -1 for an unknown word, which is why NoLog is not Nolog.
  EXPECT_EQ(TsMenuKeyword("Accel"), 0);
  EXPECT_EQ(TsMenuKeyword("accel"), -1);
  EXPECT_EQ(TsMenuKeywordToken("Nolog"), 299);
  EXPECT_EQ(TsMenuKeywordToken("NoLog"), -1);
  EXPECT_EQ(TsMenuKeywordToken("Width"), 322);
}

TEST(MenuLayoutVariables, DefineFindSetAndTheLimit) {
  // The variables belong to no object and outlive a test, so the table is reset first; otherwise
  // the numbers below would depend on what ran before.
  TsLayoutVarFree();
  EXPECT_EQ(TsLayoutVarFind("IOP"), 1);
  EXPECT_EQ(TsLayoutVarFind("xoa"), 13);
  EXPECT_EQ(TsLayoutVarGet(13), 40.0);
  // A number that has no variable reads as zero.
  EXPECT_EQ(TsLayoutVarGet(99), 0.0);
  // The predefined variables take the numbers 1 to 13, so the first new one gets 14.
  EXPECT_EQ(TsLayoutVarDefine("mine", 2.5), 14);
  TsLayoutVarSet(14, 3.5);
  // There is no variable with this number, and the call must not disturb the value just set, which
  // the next line reads back under another case.
  TsLayoutVarSet(500, 1.0);
  EXPECT_EQ(TsLayoutVarGet(TsLayoutVarFind("MINE")), 3.5);
  // Every new name gets the next number, up to and including the limit, so the table is exactly
  // full when the loop ends and the name after it is refused with -1.
  for (int k = 15; k <= MENU_LAYOUT_VAR_MAX; ++k) EXPECT_EQ(TsLayoutVarDefine("v" + std::to_string(k), k), k);
  EXPECT_EQ(TsLayoutVarDefine("one-too-many", 1.0), -1);
  // Empties the full table again, so that a later test in the same process finds room for its
  // variables.
  TsLayoutVarFree();
}

}  // namespace
}  // namespace kestra
