// The Selection: edits a selection that the application keeps itself. Its
// actions (Clear, Complement, Exclude, Include, Intersect, Only, List, Undo)
// are PushButton children whose action texts ("+" and the name) tell the
// application's callback what to do; an objects item among its children
// names the objects. In line mode an action is typed, then the objects, one
// operation at a time or several inside parentheses.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/items/item_input.hpp"
#include "ui/menu/item_attributes.hpp"
#include "ui/menu/menu_item.hpp"

namespace kestra {

// Action codes.
inline constexpr int SELECT_CLEAR = 1;
inline constexpr int SELECT_COMPLEMENT = 2;
inline constexpr int SELECT_EXCLUDE = 3;
inline constexpr int SELECT_INCLUDE = 4;
inline constexpr int SELECT_INTERSECT = 5;
inline constexpr int SELECT_LIST = 6;
inline constexpr int SELECT_ONLY = 7;
inline constexpr int SELECT_UNDO = 8;

// Journal grouping inside parentheses: each operation's entries form one
// group, opened by a marker (an open-parenthesis entry without text) when
// the next token arrives, so that a failed or listing operation can be taken
// out of the command again.
inline constexpr int SELECTION_GROUP_NONE = 0;
inline constexpr int SELECTION_GROUP_OPEN = 1;  // the last operation stays in the journal
inline constexpr int SELECTION_GROUP_DROP = 2;  // the last operation (List, failed) is dropped first

// The Selection's own part beside the generically stored attributes.
struct SelectionPart : StoredAttributesPart {
  std::vector<std::string> actions;  // the usable actions, as the table writes them
  int pending = 0;                   // the action typed and waiting to be applied
  int last = 0;                      // the action used for objects; 0 stands for Include
  int buttonAction = 0;              // the action whose button was activated
  int journalPending = 0;            // the next token opens a new journal group (SELECTION_GROUP_*)
  int inside = 0;                    // inside parentheses
  int selectedOnce = 0;              // an action other than List applied since the reset
  std::unique_ptr<ItemPart> clone() const override { return std::make_unique<SelectionPart>(*this); }
};

extern const ItemTypeModule kSelectionModule;

// The action's code by its name (ignoring case), 0 for none; and the name as
// the table writes it ("" for another code).
int TsSelectionActionCode(std::string_view name);
std::string TsSelectionActionName(int code);
// Makes the action's PushButton child; 0 when the name is not an action.
int TsSelectionAddAction(MenuItem* selection, std::string_view name);
// The usable actions, rebuilt from the leading active action buttons.
const std::vector<std::string>& TsSelectionActions(MenuItem* selection);
// The help lines of one action: upper case or the table's case; as the
// default action ("<objects>" in place of the name).
std::vector<std::string> TsSelectionActionHelp(int code, bool upperCase, bool asDefault);
// 1 while nothing but List has been applied since the last reset.
int TsSelectionFirst(const MenuItem* selection);
// 1 while the Selection is inside parentheses.
int TsSelectionInside(const MenuItem* selection);
// Records the action of an activated button as the button action.
void TsSelectionButtonChosen(MenuItem* selection, const MenuItem* button);
// The pending action (0 none) and the last action.
int TsSelectionPending(const MenuItem* selection);
int TsSelectionLast(const MenuItem* selection);
// Applies the pending action through its button's activation; the status.
int TsSelectionApply(MenuItem* selection);
// The objects item: the first enterable child.
MenuItem* TsSelectionObjects(MenuItem* selection);

// How the journal of a dialog action logs the objects item after the
// action's word. The dialog logging, a layer above, installs its own walk
// (TsInstallDialogLog); empty: the objects item's own journal routine.
void TsSetSelectionObjectsLogger(std::function<void(MenuItem* objects)> logger);

// The line-mode input of a Selection.
MenuItem* TsSelectionTtyInput(MenuItem* selection, TtyToken& token, int& result);

}  // namespace kestra
