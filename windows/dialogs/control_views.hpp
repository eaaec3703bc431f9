// What the presentation keeps for an item beside the item model: the sub-items
// it makes of its own (a field's browse button, a Selection's Help button,
// a Matrix's editing buttons), the last text seen in an input field, an
// option menu's shown options, and a dialog's remembered default button.
// The records live as long as the presentation (WiViewsReset drops them).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/menu/menu_item.hpp"

namespace kestra {

struct WiItemView {
  // Sub-items made by the presentation, outside the item tree (so that the
  // line mode never offers them), each with the item as its parent.
  std::vector<std::unique_ptr<MenuItem>> ownItems;
  MenuItem* browse = nullptr;      // InputField: the "..." button
  MenuItem* companion = nullptr;   // Filename field: the directory field
  MenuItem* helpButton = nullptr;  // Selection, Matrix: the Help button
  std::optional<std::string> lastText;
  std::vector<MenuItem*> shownOptions;  // OptionMenu: the entries of the combo box
  bool dynamicOptions = false;
  MenuItem* defaultButton = nullptr;  // DialogBox, AttDialogBox: the remembered default
  bool selectionChanged = false;      // Selection: changed since shown
  bool attachedOpen = false;          // AttDialogBox: open over its dialog
  bool programFocus = false;          // Matrix: the program moves the focus
  MenuPos listPos;                    // list items: the list box's position
  std::vector<int> pairWidths;        // PFListBox: the prompt and value columns
  MenuItem* lender = nullptr;         // Transparent RadioButton: the sub-item whose label it shows
  double fieldColumn = 0.0;           // PFListBox, Matrix: the dialog's field column (0: none)
};

WiItemView& WiView(const MenuItem* item);
// A detached sub-item of the presentation, its parent the item.
MenuItem* WiOwnItem(MenuItem* item, int type, int fieldType);
void WiViewsReset();

// Sets the presentation operations of the item and of its whole subtree by
// item type; items whose type has no control keep their slots.
void WiAttachPresentation(MenuItem* item);
// The per-type part of the above, for the control modules: true when the
// type is theirs.
bool WiAttachControlSlots(MenuItem* item);
bool WiAttachListSlots(MenuItem* item);

}  // namespace kestra
