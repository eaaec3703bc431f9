// The Matrix: a table of at most ten typed columns, each with its own Ident,
// and any number of rows. The application receives one vector per column and
// answers the same way. In line mode a row is typed as one value per
// column, optionally after an action (EXCLUDE, INCLUDE, INSERT-BEFORE,
// OVERWRITE, ONLY, LIST); a one-column Matrix also takes GROUP from to step.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/items/item_input.hpp"
#include "ui/lists/list_data.hpp"
#include "ui/menu/item_attributes.hpp"
#include "ui/menu/menu_item.hpp"

namespace kestra {

inline constexpr int MATRIX_MAX_COLUMNS = 10;
// The most values one GROUP may run through.
inline constexpr int MATRIX_GROUP_LIMIT = 5000;

// Action codes.
inline constexpr int MATRIX_INITIAL = 0;
inline constexpr int MATRIX_EXCLUDE = 1;
inline constexpr int MATRIX_INCLUDE = 2;
inline constexpr int MATRIX_INSERT = 3;
inline constexpr int MATRIX_ONLY = 4;
inline constexpr int MATRIX_OVERWRITE = 5;

struct MatrixPart : StoredAttributesPart {
  std::unique_ptr<ListData> data;  // registered: the columns are built
  int columns = 0;
  std::array<int, MATRIX_MAX_COLUMNS> types{7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
  BoundsList bounds;
  std::vector<std::vector<std::string>> cells;  // per column, one text per row
  std::vector<std::unique_ptr<MenuItem>> fields;
  int length = 0;
  int width = 0;
  int action = MATRIX_INITIAL;
  int defaultAction = MATRIX_INCLUDE;
  int required = 0;
  int groupState = 0;
  int expecting = 0;
  int position = 0;
  int current = 0;
  double from = 0.0;
  double to = 0.0;
  double step = 0.0;
  int outside = 1;
  int journalPending = 0;
  int touched = 1;  // the program mark of the presentation: the program set the rows
  // The presentation's words (ui/lists/matrix_presentation.hpp): the list
  // box's column widths, the kind of the last row action and what Return in
  // the last column runs.
  std::vector<int> columnWidths;
  int rowAction = MATRIX_INCLUDE;
  int returnAction = MATRIX_INCLUDE;
  // Per column, the line a read of its key reports when "Tessel" lacks it
  // (BfNoKeyLine), with the key it was made for: a take finds most keys
  // absent after every callback.
  struct NoKeyLine {
    std::string key;
    std::string line;
  };
  std::vector<NoKeyLine> noKeyLines;
  std::unique_ptr<ItemPart> clone() const override;
};

extern const ItemTypeModule kMatrixModule;

MatrixPart* TsMatrixPart(const MenuItem* item);
// Builds the columns once (messages for a description that does not fit).
void TsMatrixBuild(MenuItem* item);
// The rows, each a list of cells (for the tests and the presentation).
std::vector<std::vector<std::string>> TsMatrixRows(const MenuItem* item);
void TsMatrixSetRows(MenuItem* item, const std::vector<std::vector<std::string>>& rows);
// Lists the matrix as information (LIST).
void TsMatrixList(MenuItem* item);
std::string TsMatrixActionName(int action);
std::string TsMatrixActionMixed(int action);

void MatrixItemToAi(MenuItem* item);
void MatrixAiToItem(MenuItem* item);

}  // namespace kestra
