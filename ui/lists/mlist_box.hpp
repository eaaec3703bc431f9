// The MListBox: any number of values selected out of a list (the defined
// lists named by List, or the vector under its Ident); the selected values go
// to the application as one vector. In line mode the selection is edited by
// operations: an action word (ONLY, INCLUDE, EXCLUDE) followed by objects
// (abbreviations, wildcards or GROUP from to step); several operations go
// inside parentheses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/items/item_input.hpp"
#include "ui/lists/list_data.hpp"
#include "ui/menu/item_attributes.hpp"
#include "ui/menu/menu_item.hpp"

namespace kestra {

// Action codes.
inline constexpr int MLIST_INITIAL = 0;
inline constexpr int MLIST_INCLUDE = 1;
inline constexpr int MLIST_EXCLUDE = 2;
inline constexpr int MLIST_ONLY = 3;

// The most values one GROUP may run through: beyond it the group is refused
// with a message rather than looping on.
inline constexpr int MLIST_GROUP_LIMIT = 5000;

struct MListBoxPart : StoredAttributesPart {
  std::unique_ptr<ListData> data;
  std::vector<std::string> selected;
  std::vector<int> flags;
  int action = MLIST_INITIAL;
  int defaultAction = MLIST_INCLUDE;
  int required = 0;
  int groupState = 0;  // 1 expecting FROM, 2 TO, 3 STEP, 4 complete
  int begun = 0;
  int journalPending = 0;
  int outside = 1;
  double from = 0.0;
  double to = 0.0;
  double step = 0.0;
  // The values the command being typed has named (by name, wildcard or
  // group), so that its end can say when the list holds more than that.
  std::vector<std::string> named;
  std::unique_ptr<ItemPart> clone() const override;
};

extern const ItemTypeModule kMListBoxModule;

// The action's upper-case name ("INITIAL", "INCLUDE", "EXCLUDE", "ONLY",
// "???????" for another code) and its mixed-case name.
std::string TsMListActionName(int action);
std::string TsMListActionMixed(int action);

const std::vector<std::string>& TsMListBoxSelected(const MenuItem* item);
void TsMListBoxSetSelected(MenuItem* item, std::vector<std::string> selected);
// The part (nullptr for other items).
MListBoxPart* TsMListBoxPart(const MenuItem* item);

void MListBoxItemToAi(MenuItem* item);
void MListBoxAiToItem(MenuItem* item);
void MListBoxVecAiToItem(MenuItem* item);

}  // namespace kestra
