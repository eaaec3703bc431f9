// Every attribute keyword of the description language reaches its attribute:
// one description holds one item per keyword, and each item answers the
// attribute its keyword names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/menu/menu_reader.hpp"
#include "testsupport/ui/menu_test_support.hpp"

namespace kestra {
namespace {

using menutest::findItem;

// Rows are data only. The item keyword and the attribute text are pasted into one description,
// while the number is used later to ask the built item for that attribute.
struct KeywordCase {
  const char* item;       // the item keyword (its label is added)
  const char* attribute;  // the attribute as written
  int number;             // the attribute it must set
};

// A row's position gives its item the label, so the first row becomes r0 and rows can be added
// without naming anything. Give a new row an argument that is neither zero nor empty, such as
// Height 4 or PosInp (1, 2), because the test tells a set attribute from an untouched one by that.
// The rows with a List "L" style argument lean on the DefineList that the test writes first.
const std::vector<KeywordCase> kKeywordCases = {
    {"PushButton", "Accel \"a\"", ATTR_ACCEL},
    {"PushButton", "ActTxt \"a\"", ATTR_ACTTXT},
    {"PushButton", "Interrupt \"a\"", ATTR_INTERRUPT},
    {"RadioBox", "Loop \"a\"", ATTR_LOOP},
    {"PushButton", "SetState \"a\"", ATTR_SETSTATE},
    {"PushButton", "Tip \"a\"", ATTR_TIP},
    {"Integer", "TopLabel \"a\"", ATTR_TOPLABEL},
    {"Selection", "Action (\"a\", \"b\")", ATTR_ACTION},
    {"Integer", "Default \"1\"", ATTR_DEFAULT},
    {"Integer", "HelpKey \"a\"", ATTR_HELPKEY},
    {"Integer", "Ident \"a\"", ATTR_IDENT},
    {"Integer", "IfAppState \"a\"", ATTR_IFAPPSTATE},
    {"Integer", "IfFlag \"a\"", ATTR_IFFLAG},
    {"Integer", "IfState \"a\"", ATTR_IFSTATE},
    {"PushButton", "JnlReplace \"a\"", ATTR_JNLREPLACE},
    {"ListBox", "List \"L\"", ATTR_LIST},
    {"Name", "NotFromList \"L\"", ATTR_NOTFROMLIST},
    {"Integer", "Prompt \"a\"", ATTR_PROMPT},
    {"ListBox", "Type \"Name\"", ATTR_TYPE},
    {"PushButton", "UpdateList \"L\"", ATTR_UPDATELIST},
    {"ListBox", "Height 4", ATTR_HEIGHT},
    {"Integer", "Length 4", ATTR_LENGTH},
    {"Integer", "Width 4", ATTR_WIDTH},
    {"Integer", "PosInp (1, 2)", ATTR_POSINP},
    {"Integer", "PosLab (1, 2)", ATTR_POSLAB},
    {"Integer", "Bounds <1:2>", ATTR_BOUNDS},
    {"Integer", "CbkAcc CB", ATTR_CBKACC},
    {"Integer", "CbkEch CB", ATTR_CBKECH},
    {"ListBox", "CbkFil CB", ATTR_CBKFIL},
    {"Integer", "CbkHlp CB", ATTR_CBKHLP},
    {"Integer", "CbkPck CB", ATTR_CBKPCK},
    {"Integer", "CbkUpd CB", ATTR_CBKUPD},
    {"Integer", "AppDef", ATTR_APPDEF},
    {"PushButton", "Delete", ATTR_DELETE},
    {"PushButton", "Exit", ATTR_EXIT},
    {"ListBox", "Filter", ATTR_FILTER},
    {"PushButton", "Graphics", ATTR_GRAPHICS},
    {"Integer", "Init", ATTR_INIT},
    {"Integer", "JnlNewline", ATTR_JNLNEWLINE},
    {"Integer", "LastAsDef", ATTR_LASTASDEF},
    {"PushButton", "Line", ATTR_LINE},
    {"ListBox", "NoLabel", ATTR_NOLABEL},
    {"PushButton", "Nolog", ATTR_NOLOG},
    {"PushButton", "Obsolete", ATTR_OBSOLETE},
    {"PushButton", "Return", ATTR_RETURN},
    {"Integer", "Select", ATTR_SELECT},
    {"Text", "UpperCase", ATTR_UPPERCASE},
    {"Integer", "Validate", ATTR_VALIDATE},
};

class MenuKeywordsTest : public menutest::MenuFixture {};

TEST_F(MenuKeywordsTest, EveryAttributeKeywordSetsItsAttribute) {
  // The opening text leaves three blocks open, those of the menu bar, the pull-down and the
  // dialog, so that the rows land inside the dialog. The line added after the loop closes the same
  // three.
  std::string text =
      "A:\nDefineList \"List\" Ident \"L\" CbkFil CB\n"
      "MenuBar { PullDownMenu \"P\" { DialogBox \"D\" PosGlob (3, 4) Transient {\n"
      "  Label \"bitmap\" Bitmap \"b.bmp\"\n"
      "  RadioBox \"box\" { RadioButton \"transparent\" Transparent }\n";
  for (std::size_t k = 0; k < kKeywordCases.size(); ++k) {
    // Row 0 becomes the line: PushButton "r0" Accel "a". The index keeps two rows with the same
    // item keyword apart.
    text += std::string("  ") + kKeywordCases[k].item + " \"r" + std::to_string(k) + "\" " +
            kKeywordCases[k].attribute + "\n";
  }
  text += "} } }\n";
  ASSERT_NE(read(text), nullptr) << allErrors();
  for (std::size_t k = 0; k < kKeywordCases.size(); ++k) {
    const KeywordCase& c = kKeywordCases[k];
    SCOPED_TRACE(c.attribute);
    MenuItem* item = nullptr;
    // The row holds a keyword, not an item type, and several keywords share one type, as Integer
    // and Name do. Trying the types in turn until the label turns up spares the table another
    // column.
    for (int type = 0; type < MENU_ITEM_TYPE_COUNT && item == nullptr; ++type) {
      item = findItem(root.get(), type, "r" + std::to_string(k));
    }
    ASSERT_NE(item, nullptr);
    AttrValue value;
    ASSERT_EQ(TsMenuItemGetAttrib(item, c.number, value), 1);
    // An AttrValue has a separate member for each kind of value, and the rows do not say which one
    // is used, so one filled member is enough. For a position only the column is looked at: PosInp
    // (1, 2) passes through its column 1, while a column of 0 would count as not given.
    const bool given = !value.text.empty() || !value.texts.empty() || value.integer != 0 ||
                       !value.bounds.empty() || value.pos.column != 0.0f || !value.codes.empty();
    EXPECT_TRUE(given);
  }
  // Bitmap, Transparent, Transient and PosGlob sit on items written in the opening text, not in
  // the table, so they are checked by hand here.
  EXPECT_EQ(findItem(root.get(), ITEM_LABEL, "bitmap")->bitmap, TextList{"b.bmp"});
  EXPECT_EQ(TsItemTransparent(findItem(root.get(), ITEM_RADIOBUTTON, "transparent")), 1);
  MenuItem* dialog = findItem(root.get(), ITEM_DIALOGBOX, "D");
  EXPECT_EQ(TsItemAttr(dialog, ATTR_TRANSIENT), 1);
  AttrValue posGlob;
  ASSERT_EQ(TsMenuItemGetAttrib(dialog, ATTR_POSGLOB, posGlob), 1);
  // PosGlob (3, 4) is written column first, so the row is the second number, 4.
  EXPECT_EQ(posGlob.pos.row, 4.0f);
}

}  // namespace
}  // namespace kestra
