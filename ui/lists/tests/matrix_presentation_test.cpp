// What the windowed presentation of a Matrix asks of the item: the editing
// buttons and their places, the rows as list entries and back, the edits of
// the buttons on the list's entries and what Return runs next.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/text/string_kit.hpp"
#include "list_item_fixture.hpp"
#include "ui/lists/matrix_item.hpp"
#include "ui/lists/matrix_presentation.hpp"

namespace kestra {
namespace {

using Rows = std::vector<std::vector<std::string>>;
using Values = std::vector<std::optional<std::string>>;

// The tests share one two-column matrix, an integer column beside a text column, filled with three
// short rows. Each test body gets its own item, so rows, widths and the program mark left by one
// test don't reach the next.
class MatrixPresentationTest : public listtest::ListItemFixture {
 protected:
  // The base SetUp has to come first, since the matrix is hung under the fixture's `dialog`.
  void SetUp() override {
    ListItemFixture::SetUp();
    item = TsMenuItemNew(dialog, ITEM_MATRIX, 0);
    item->ident = {"N", "T"};
    // One label more than there are columns: the first belongs to the matrix as a whole, the other
    // two to the columns N and T.
    item->label = {"Points", "Number", "Tag"};
    // The button test counts from this position: its first column is 2.0 and its row sum starts
    // with 1.
    item->posLab = MenuPos{2.0f, 1.0f};
    AttrValue type = attrInt(ATTR_TYPE, FIELD_INTEGER);
    // One code per column, in the order of `ident`. The single type passed to attrInt covers only
    // the first of them.
    type.codes = {FIELD_INTEGER, FIELD_TEXT};
    EXPECT_EQ(TsMenuItemSetAttrib(item, type), 1);
    TsMatrixSetRows(item, {{"1", "a"}, {"2", "b"}, {"3", "c"}});
  }
  // The rows as the list box holds them, read back.
  Rows listed(const std::vector<std::string>& entries) {
    // Has to precede the fetch: while the program mark from TsMatrixSetRows stands,
    // TsMatrixFetchRows leaves the item's rows as they were and the entries would be ignored.
    TsMatrixUserAction(item);
    TsMatrixFetchRows(item, entries);
    return TsMatrixRows(item);
  }

  MenuItem* item = nullptr;
};

TEST_F(MatrixPresentationTest, ButtonsBelowTheList) {
  // Two rows of buttons under a list of Height 6 rows of 0.6 lines, the two
  // column fields and the label line: 1 + 3.6 + 2 + 0.5 + 0.6.
  const double r1 = 7.7;
  // The second row of buttons lies 1.1 lines below the first, at 8.8.
  const double r2 = r1 + 1.1;
  struct Expected {
    const char* label;
    const char* tip;
    double column;
    double row;
  };
  // The columns fit a step of label length plus 2.5: "Include" has 7 letters, so "Exclude" starts
  // at 2.0 + 9.5 = 11.5, and "Insert before" has 13 characters, so "Clear" starts at 2.0 + 15.5 =
  // 17.5. Changing a label therefore moves the buttons to its right.
  const Expected expected[] = {{"Include", "Include new data", 2.0, r1},
                               {"Exclude", "Remove selected data", 11.5, r1},
                               {"Overwrite", "Overwrite selected data with new input", 21.0, r1},
                               {"Insert before", "Insert new input before selected data", 2.0, r2},
                               {"Clear", "Remove all data", 17.5, r2},
                               {"Help", "Provide a help message", 25.0, r2}};
  const std::vector<MatrixButton> buttons = TsMatrixButtons(item, 0.6);
  // A hard stop, because the loop indexes `expected` by the size of `buttons` and would run past
  // its six entries.
  ASSERT_EQ(buttons.size(), 6U);
  for (std::size_t k = 0; k < buttons.size(); ++k) {
    SCOPED_TRACE(expected[k].label);
    EXPECT_EQ(buttons[k].label, expected[k].label);
    EXPECT_EQ(buttons[k].tip, expected[k].tip);
    // The positions are sums of fractions such as 0.6 and 1.1 that have no exact binary form,
    // hence a tolerance.
    EXPECT_NEAR(buttons[k].position.column, expected[k].column, 1e-5);
    EXPECT_NEAR(buttons[k].position.row, expected[k].row, 1e-5);
  }
}

TEST_F(MatrixPresentationTest, RowsToEntriesAndBackUnlessTheProgramSetThem) {
  TsMatrixSetRows(item, {{"1", "a"}, {"123456789", "b c"}});
  const std::vector<std::string> entries = TsMatrixStoreRows(item);
  // The first width comes from "123456789", nine characters. The second is 6 although "b c" and
  // the label "Tag" have three each, so a column does not become narrower than 6 here.
  EXPECT_EQ(TsMatrixColumnWidths(item), (std::vector<int>{9, 6}));
  const std::vector<int> widths{9, 6};
  EXPECT_EQ(entries[0], SkJoinFixed(std::vector<std::string>{"1", "a"}, widths, 3));
  // While the program mark is set the list box does not speak for the rows.
  EXPECT_EQ(TsMatrixProgramMark(item), 1);
  // This entry must leave no trace, as TsMatrixSetRows has just set the program mark.
  TsMatrixFetchRows(item, {"7        x"});
  EXPECT_EQ(TsMatrixRows(item), (Rows{{"1", "a"}, {"123456789", "b c"}}));
  // The blank entry gives no row, so three entries come back as two. "b c" keeps its inner space,
  // which shows that an entry is cut by column widths and not at blanks.
  EXPECT_EQ(listed({entries[0], "   ", entries[1]}), (Rows{{"1", "a"}, {"123456789", "b c"}}));
  EXPECT_EQ(TsMatrixProgramMark(item), 0);
}

// The steps form one sequence on the same item and entries. Each starts from the rows the step
// before left, so adding, removing or reordering a step changes the rows expected of those after
// it.
TEST_F(MatrixPresentationTest, ButtonEditsOnTheEntries) {
  std::vector<std::string> entries = TsMatrixStoreRows(item);
  struct Step {
    const char* what;
    int button;  // MATRIX_INCLUDE, MATRIX_INSERT, MATRIX_OVERWRITE, MATRIX_EXCLUDE, MATRIX_ONLY (Clear)
    // One value per column; nullopt stands for a column left without input.
    Values values;
    // Zero-based positions in the entries as they are before the edit.
    std::vector<int> selected;
    Rows rows;
    // The entry to select after the edit, or -1 for none.
    int select;
    int returnAction;
    const char* warning;
  };
  // Include appends whatever is selected. Insert before entry 1 puts the new row there and selects
  // 2, where the old row now stands. An overwrite of entry 1 moves on to 2 and keeps Return on
  // overwrite, while a refused one puts Return back to include. Exclude of 0 and 2 takes out "1"
  // and "2" together: were 0 removed first and 2 then counted afresh, "3" would go instead.
  const Step steps[] = {
      {"include at the end",
       MATRIX_INCLUDE,
       {"4", "d"},
       {0},
       {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}},
       3,
       MATRIX_INCLUDE,
       ""},
      {"insert before the selected row",
       MATRIX_INSERT,
       {"0", "z"},
       {1},
       {{"1", "a"}, {"0", "z"}, {"2", "b"}, {"3", "c"}, {"4", "d"}},
       2,
       MATRIX_INSERT,
       ""},
      {"a column without a value",
       MATRIX_INCLUDE,
       {"5", std::nullopt},
       {},
       {{"1", "a"}, {"0", "z"}, {"2", "b"}, {"3", "c"}, {"4", "d"}},
       -1,
       MATRIX_INCLUDE,
       ""},
      {"overwrite nothing selected",
       MATRIX_OVERWRITE,
       {"9", "y"},
       {},
       {{"1", "a"}, {"0", "z"}, {"2", "b"}, {"3", "c"}, {"4", "d"}},
       -1,
       MATRIX_INCLUDE,
       "Cannot Overwrite: No item is selected\n"},
      {"overwrite two selected",
       MATRIX_OVERWRITE,
       {"9", "y"},
       {0, 1},
       {{"1", "a"}, {"0", "z"}, {"2", "b"}, {"3", "c"}, {"4", "d"}},
       -1,
       MATRIX_INCLUDE,
       "Cannot Overwrite: More than one item is selected\n"},
      {"overwrite row 2 of 5 goes on at row 3",
       MATRIX_OVERWRITE,
       {"9", "y"},
       {1},
       {{"1", "a"}, {"9", "y"}, {"2", "b"}, {"3", "c"}, {"4", "d"}},
       2,
       MATRIX_OVERWRITE,
       ""},
      {"a wider value lays the list out again",
       MATRIX_OVERWRITE,
       {"8", "a long tag"},
       {4},
       {{"1", "a"}, {"9", "y"}, {"2", "b"}, {"3", "c"}, {"8", "a long tag"}},
       -1,
       MATRIX_INCLUDE,
       ""},
      {"exclude the selected rows",
       MATRIX_EXCLUDE,
       {},
       {0, 2},
       {{"9", "y"}, {"3", "c"}, {"8", "a long tag"}},
       -1,
       MATRIX_INCLUDE,
       ""},
      {"clear", MATRIX_ONLY, {}, {}, {}, -1, MATRIX_INCLUDE, ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    shown.clear();
    // Exclude and clear return no edit, so their expected -1 is the value a fresh MatrixEdit
    // starts with.
    MatrixEdit edit;
    if (step.button == MATRIX_INCLUDE || step.button == MATRIX_INSERT) {
      edit = TsMatrixAddRow(item, entries, step.values, step.button, step.selected);
    } else if (step.button == MATRIX_OVERWRITE) {
      edit = TsMatrixOverwriteRow(item, entries, step.values, step.selected);
    } else if (step.button == MATRIX_EXCLUDE) {
      TsMatrixExcludeRows(item, entries, step.selected);
    } else {
      TsMatrixClearRows(item, entries);
    }
    EXPECT_EQ(edit.select, step.select);
    EXPECT_EQ(TsMatrixReturnAction(item), step.returnAction);
    EXPECT_EQ(shown, step.warning);
    // Reading the entries back also writes them into the item's rows, so item and entries agree
    // before the next step.
    EXPECT_EQ(listed(entries), step.rows);
  }
  // The widths do not shrink with the rows: after Clear the second column still has the 10
  // characters of "a long tag".
  EXPECT_EQ(TsMatrixColumnWidths(item), (std::vector<int>{6, 10}));
}

}  // namespace
}  // namespace kestra
