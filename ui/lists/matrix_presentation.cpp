// What the windowed presentation of a Matrix needs of the item.
#include "ui/lists/matrix_presentation.hpp"

#include <algorithm>

#include "base/text/string_kit.hpp"
#include "ui/lists/matrix_item.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {

namespace {

// Turns the rows of a Matrix into padded list-box lines and back, and applies the button edits to
// those lines. TsMatrixStoreRows measures the column widths and keeps them in the part;
// formatting, splitting and the fit test share them, so lines must be read back with the widths
// they were laid out with. An edit whose values fit changes just the caller's entries, and the
// item's rows follow at the next TsMatrixFetchRows. An edit that does not fit goes through the
// item: read back, change the rows, store again. Reading back works once a user action has cleared
// the program mark.
bool mpIsBlank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

std::string mpTrimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string mpFormatRow(const MatrixPart* part, const std::vector<std::string>& values) {
  return SkJoinFixed(values, part->columnWidths, MATRIX_COLUMN_GAP);
}

// The values of the column fields, or none when a column has no value.
std::optional<std::vector<std::string>> mpColumnValues(
    const MatrixPart* part, const std::vector<std::optional<std::string>>& values) {
  // Too few values count as a missing value; values beyond the last column are ignored.
  if (static_cast<int>(values.size()) < part->columns) return std::nullopt;
  std::vector<std::string> row;
  for (int j = 0; j < part->columns; ++j) {
    const std::optional<std::string>& value = values[static_cast<std::size_t>(j)];
    if (!value) return std::nullopt;
    // An empty text is still a value here; just an absent optional stops the edit. Trimming first
    // lets the fit test measure what will be stored.
    row.push_back(mpTrimmed(*value));
  }
  return row;
}

// True when a value does not fit its column, so the whole list must be laid
// out again.
bool mpWiderThanColumns(const MatrixPart* part, const std::vector<std::string>& row) {
  // Before the first store there are no widths to compare with, so the answer is true and the
  // caller takes the full layout.
  if (static_cast<int>(part->columnWidths.size()) != part->columns) return true;
  for (int j = 0; j < part->columns; ++j) {
    const auto col = static_cast<std::size_t>(j);
    // A value as long as the column still fits: at width 6, six characters pass and seven force a
    // new layout.
    if (static_cast<int>(row[col].size()) > part->columnWidths[col]) return true;
  }
  return false;
}

// The mark must be cleared first, because TsMatrixFetchRows returns without reading while it is
// set.
void mpReadBack(MenuItem* matrix, const std::vector<std::string>& entries) {
  TsMatrixUserAction(matrix);
  TsMatrixFetchRows(matrix, entries);
}

}  // namespace

std::vector<MatrixButton> TsMatrixButtons(MenuItem* matrix, double rowFactor) {
  const MatrixPart* part = TsMatrixPart(matrix);
  if (part == nullptr) return {};
  TsMatrixBuild(matrix);
  const MenuPos lab = matrix->posLab.value_or(MenuPos{1.0f, 1.0f});
  const double height = part->data ? part->data->height : 6;
  // The buttons go below the list and one line per column. With the label at row 1, height 6,
  // rowFactor 1 and two columns this gives 9.5; the label's own line below makes it 10.5, and the
  // second button row starts at 11.6.
  double r1 = lab.row + height * rowFactor + part->columns + 0.5;
  if (!part->data || part->data->noLabel == 0) r1 += rowFactor;
  const double r2 = r1 + MATRIX_BUTTON_ROW_HEIGHT;
  const auto at = [&](double column, double row) {
    return MenuPos{static_cast<float>(lab.column + column), static_cast<float>(row)};
  };
  // Along a row each button starts 2.5 columns after the end of the label
  // before it.
  return {
      {"Include", "Include new data", at(0.0, r1)},
      {"Exclude", "Remove selected data", at(9.5, r1)},
      {"Overwrite", "Overwrite selected data with new input", at(19.0, r1)},
      {"Insert before", "Insert new input before selected data", at(0.0, r2)},
      {"Clear", "Remove all data", at(15.5, r2)},
      {"Help", "Provide a help message", at(23.0, r2)},
  };
}

int TsMatrixProgramMark(const MenuItem* matrix) {
  const MatrixPart* part = TsMatrixPart(matrix);
  return part != nullptr ? part->touched : 0;
}

void TsMatrixUserAction(MenuItem* matrix) {
  if (MatrixPart* part = TsMatrixPart(matrix)) part->touched = 0;
}

std::vector<std::string> TsMatrixStoreRows(MenuItem* matrix) {
  MatrixPart* part = TsMatrixPart(matrix);
  if (part == nullptr) return {};
  TsMatrixBuild(matrix);
  // Starting again from the minimum lets a column shrink when its longest value has gone. Cells
  // "ab" and "longvalue" give 9, "ab" alone gives 6.
  part->columnWidths.assign(static_cast<std::size_t>(part->columns), MATRIX_MIN_COLUMN_WIDTH);
  for (int j = 0; j < part->columns; ++j) {
    const auto col = static_cast<std::size_t>(j);
    for (const std::string& cell : part->cells[col]) {
      part->columnWidths[col] = std::max(part->columnWidths[col], static_cast<int>(mpTrimmed(cell).size()));
    }
  }
  std::vector<std::string> entries;
  for (const std::vector<std::string>& row : TsMatrixRows(matrix)) {
    std::vector<std::string> cells;
    // Cells are trimmed here as they were when measured, so none is longer than its column.
    for (const std::string& cell : row) cells.push_back(mpTrimmed(cell));
    entries.push_back(mpFormatRow(part, cells));
  }
  return entries;
}

const std::vector<int>& TsMatrixColumnWidths(const MenuItem* matrix) {
  // The function returns a reference, so the empty answer needs an object that outlives the call.
  static const std::vector<int> kNone;
  const MatrixPart* part = TsMatrixPart(matrix);
  return part != nullptr ? part->columnWidths : kNone;
}

void TsMatrixFetchRows(MenuItem* matrix, const std::vector<std::string>& entries) {
  MatrixPart* part = TsMatrixPart(matrix);
  // While the mark is set the list box may still show older lines, and reading them would
  // overwrite the rows the program has set.
  if (part == nullptr || part->touched != 0) return;
  TsMatrixBuild(matrix);
  if (static_cast<int>(part->columnWidths.size()) != part->columns) {
    part->columnWidths.assign(static_cast<std::size_t>(part->columns), MATRIX_MIN_COLUMN_WIDTH);
  }
  std::vector<std::vector<std::string>> rows;
  for (const std::string& entry : entries) {
    // Skipped entries make the item's rows fewer than the entries, so an index into one need not
    // fit the other.
    if (mpIsBlank(entry)) continue;
    std::vector<std::string> row = SkSplitFixed(entry, part->columnWidths, MATRIX_COLUMN_GAP);
    for (std::string& cell : row) cell = mpTrimmed(cell);
    rows.push_back(std::move(row));
  }
  // The rows are replaced as a whole; with no entries left the Matrix becomes empty.
  TsMatrixSetRows(matrix, rows);
}

MatrixEdit TsMatrixAddRow(MenuItem* matrix, std::vector<std::string>& entries,
                          const std::vector<std::optional<std::string>>& values, int kind,
                          const std::vector<int>& selected) {
  MatrixEdit edit;
  MatrixPart* part = TsMatrixPart(matrix);
  if (part == nullptr) return edit;
  TsMatrixUserAction(matrix);
  TsMatrixBuild(matrix);
  // The row action is recorded even when a value is missing and the edit then stops.
  part->rowAction = kind == MATRIX_INSERT ? MATRIX_INSERT : MATRIX_INCLUDE;
  const std::optional<std::vector<std::string>> row = mpColumnValues(part, values);
  if (!row) return edit;
  const int size = static_cast<int>(entries.size());
  int position = size;
  // The first element of the selection decides, not the lowest row, and an index outside the list
  // is brought back into it.
  if (kind == MATRIX_INSERT && !selected.empty()) position = std::clamp(selected.front(), 0, size);
  // An empty list takes the longer path even when the value fits, so that its widths come from the
  // new row and not from rows since removed.
  if (!mpWiderThanColumns(part, *row) && !entries.empty()) {
    entries.insert(entries.begin() + position, mpFormatRow(part, *row));
  } else {
    // Earlier edits may exist in the entries alone. They must reach the item before its rows are
    // used, or the new layout would lose them.
    mpReadBack(matrix, entries);
    std::vector<std::vector<std::string>> rows = TsMatrixRows(matrix);
    // The position was counted in entries, and blank ones have been dropped on the way.
    position = std::min(position, static_cast<int>(rows.size()));
    rows.insert(rows.begin() + position, *row);
    TsMatrixSetRows(matrix, rows);
    entries = TsMatrixStoreRows(matrix);
  }
  edit.changed = true;
  // After Include the new row; after Insert before the row that was
  // selected, now one lower.
  edit.select = kind == MATRIX_INSERT && !selected.empty() ? position + 1 : position;
  return edit;
}

MatrixEdit TsMatrixOverwriteRow(MenuItem* matrix, std::vector<std::string>& entries,
                                const std::vector<std::optional<std::string>>& values,
                                const std::vector<int>& selected) {
  MatrixEdit edit;
  MatrixPart* part = TsMatrixPart(matrix);
  if (part == nullptr) return edit;
  TsMatrixUserAction(matrix);
  TsMatrixBuild(matrix);
  part->rowAction = MATRIX_OVERWRITE;
  if (selected.size() != 1) {
    TsOutAdd(selected.empty() ? "Cannot Overwrite: No item is selected\n"
                              : "Cannot Overwrite: More than one item is selected\n");
    TsOutFlush(OUT_BOX_WARNING);
    return edit;
  }
  const int target = selected.front();
  // An index outside the entries ends the edit without a message.
  if (target < 0 || target >= static_cast<int>(entries.size())) return edit;
  const std::optional<std::vector<std::string>> row = mpColumnValues(part, values);
  if (!row) return edit;
  if (!mpWiderThanColumns(part, *row)) {
    entries[static_cast<std::size_t>(target)] = mpFormatRow(part, *row);
  } else {
    mpReadBack(matrix, entries);
    std::vector<std::vector<std::string>> rows = TsMatrixRows(matrix);
    if (target < static_cast<int>(rows.size())) rows[static_cast<std::size_t>(target)] = *row;
    TsMatrixSetRows(matrix, rows);
    entries = TsMatrixStoreRows(matrix);
  }
  edit.changed = true;
  // With three entries, overwriting row 1 selects row 2 and Return overwrites again. Overwriting
  // row 2 leaves select at -1 and turns Return back to Include.
  if (target + 1 < static_cast<int>(entries.size())) {
    edit.select = target + 1;
    part->returnAction = MATRIX_OVERWRITE;
  } else {
    part->returnAction = MATRIX_INCLUDE;
  }
  return edit;
}

void TsMatrixExcludeRows(MenuItem* matrix, std::vector<std::string>& entries,
                         const std::vector<int>& selected) {
  MatrixPart* part = TsMatrixPart(matrix);
  if (part == nullptr) return;
  TsMatrixUserAction(matrix);
  part->rowAction = MATRIX_INCLUDE;
  std::vector<int> rows = selected;
  std::sort(rows.begin(), rows.end());
  // A row listed twice would otherwise be erased twice, the second time taking its neighbour.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  // Erasing from the highest index down keeps the lower ones valid: a selection of 3, 1, 3 becomes
  // 1, 3 and removes 3, then 1.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if (*it >= 0 && *it < static_cast<int>(entries.size())) entries.erase(entries.begin() + *it);
  }
}

void TsMatrixClearRows(MenuItem* matrix, std::vector<std::string>& entries) {
  MatrixPart* part = TsMatrixPart(matrix);
  if (part == nullptr) return;
  TsMatrixUserAction(matrix);
  part->rowAction = MATRIX_INCLUDE;
  // The item keeps its own rows until the empty list is read back.
  entries.clear();
}

int TsMatrixRowAction(const MenuItem* matrix) {
  const MatrixPart* part = TsMatrixPart(matrix);
  return part != nullptr ? part->rowAction : MATRIX_INCLUDE;
}

int TsMatrixReturnAction(const MenuItem* matrix) {
  const MatrixPart* part = TsMatrixPart(matrix);
  if (part == nullptr) return MATRIX_INCLUDE;
  // The return action is looked at before the row action. After the last row is overwritten the
  // row action is still MATRIX_OVERWRITE, and the line below turns that into MATRIX_INCLUDE.
  if (part->returnAction == MATRIX_OVERWRITE) return MATRIX_OVERWRITE;
  return part->rowAction == MATRIX_INSERT ? MATRIX_INSERT : MATRIX_INCLUDE;
}

}  // namespace kestra
