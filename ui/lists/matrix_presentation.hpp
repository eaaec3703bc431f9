// What the windowed presentation of a Matrix needs of the item, without any
// window call: the six editing buttons with their tips and places, the rows
// as the list box shows them (each column padded to its width, 3 blanks
// apart), the rows read back from the list box, and the editing the buttons
// do on the list's entries. The presentation hands in the list box's
// entries, the selected rows and the column fields' values, and shows what
// comes back.
//
// The program mark (MatrixPart::touched) is set whenever the program changes
// the Matrix's value (line mode, a copy); while it is set the rows are not
// read back from the list box. Every user action on the matrix clears it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// The gap between the columns of a row in the list box.
inline constexpr int MATRIX_COLUMN_GAP = 3;
// The narrowest column of the list box.
inline constexpr int MATRIX_MIN_COLUMN_WIDTH = 6;
// The height of a push-button row of the menu language, in lines.
inline constexpr double MATRIX_BUTTON_ROW_HEIGHT = 1.1;

// One editing button: its label (also the handler it stands for), tip and
// place in character units.
struct MatrixButton {
  std::string_view label;
  std::string_view tip;
  MenuPos position;
};
// The six buttons: Include, Exclude, Overwrite on the first row, Insert
// before, Clear, Help on the second, below the list box. rowFactor: the
// presentation's line height of a list row, in lines.
std::vector<MatrixButton> TsMatrixButtons(MenuItem* matrix, double rowFactor);

// The program mark: 1 while the value was last set by the program.
int TsMatrixProgramMark(const MenuItem* matrix);
// A user action on the matrix: clears the program mark.
void TsMatrixUserAction(MenuItem* matrix);

// The column widths of the list box (the longest value, at least 6) taken
// from the rows, and the rows formatted with them (WinStore).
std::vector<std::string> TsMatrixStoreRows(MenuItem* matrix);
// The column widths in use (empty before the first store).
const std::vector<int>& TsMatrixColumnWidths(const MenuItem* matrix);
// Reads the list box's entries back into the rows (WinFetch): empty and
// blank entries are skipped; nothing while the program mark is set.
void TsMatrixFetchRows(MenuItem* matrix, const std::vector<std::string>& entries);

// The outcome of an edit: the entries changed, and the row to select
// afterwards (0-based; -1 none).
struct MatrixEdit {
  bool changed = false;
  int select = -1;
};
// Include (kind MATRIX_INCLUDE: at the end) or Insert before (MATRIX_INSERT:
// before the first selected row, at the end when none is selected) of the
// column fields' values. Nothing when a column has no value. A value wider
// than its column rebuilds the whole list with new widths.
MatrixEdit TsMatrixAddRow(MenuItem* matrix, std::vector<std::string>& entries,
                          const std::vector<std::optional<std::string>>& values, int kind,
                          const std::vector<int>& selected);
// Overwrite of the one selected row by the column fields' values; the next
// row is selected and the next Return overwrites it, after the last row the
// next Return includes. Without exactly one selected row a warning in a box
// ("Cannot Overwrite: ...") and nothing else.
MatrixEdit TsMatrixOverwriteRow(MenuItem* matrix, std::vector<std::string>& entries,
                                const std::vector<std::optional<std::string>>& values,
                                const std::vector<int>& selected);
// Exclude: the selected rows are removed. Clear: every row is removed.
void TsMatrixExcludeRows(MenuItem* matrix, std::vector<std::string>& entries,
                         const std::vector<int>& selected);
void TsMatrixClearRows(MenuItem* matrix, std::vector<std::string>& entries);
// The kind of the last row action (the button last used: MATRIX_INCLUDE,
// MATRIX_INSERT or MATRIX_OVERWRITE), and what Return in the last column
// runs: MATRIX_OVERWRITE after an Overwrite with a row left, else the add of
// the row-action kind (MATRIX_INCLUDE or MATRIX_INSERT).
int TsMatrixRowAction(const MenuItem* matrix);
int TsMatrixReturnAction(const MenuItem* matrix);

}  // namespace kestra
