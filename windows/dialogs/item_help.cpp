// Point-and-click help: what F1 in a control or a Help button shows, after
// the item's own help event: how the control is operated with the mouse.
#include <string>
#include <string_view>

#include "ui/callbacks/callback_protocol.hpp"
#include "ui/help/help_text.hpp"
#include "ui/items/input_field.hpp"
#include "ui/items/item_input.hpp"
#include "ui/items/selection_item.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/lists/list_data.hpp"
#include "ui/lists/matrix_item.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"
#include "windows/dialogs/dialog_controls.hpp"

namespace kestra {

namespace {

// Puts together the help text for one item and writes it out in a single step. WiItemHelp is the
// entry: it settles which item is meant, lets the item's own help event run, and then picks the
// text function by item type. Those functions only add lines, in the order in which they are to be
// read; the TsOutWrite at the end of WiItemHelp sends them off, so a new text function must not
// write by itself.
void lines(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) TsItemHelpLine(text);
}

// Used both inside the help of a list that has a mask field and alone, when help is asked for in
// the mask field. It therefore adds no closing rule; the list helps add theirs after it.
void maskText() {
  TsHelpSubHeader("Masking out values");
  lines({"The Mask field can be used to mask out some values in the box, by",
         "typing a mask followed by <Return>. Wildcards or abbreviation can be", "used to define the mask.",
         "", "Values that are masked out will, if selected, remain so until a new", "selection is made."});
}

// False also for an item without list data, so the list helps can ask without a check of their
// own.
bool hasMask(const MenuItem* item) {
  const ListData* data = TsListBoxData(item);
  return data != nullptr && data->maskField != nullptr;
}

void fieldHelp(MenuItem* field) {
  // The -1 stands for a field without a parent; it then counts as an ordinary field outside a
  // list.
  const int parentType = field->parent != nullptr ? field->parent->type : -1;
  const bool inList = parentType == ITEM_PFLISTBOX || parentType == ITEM_MATRIX;
  TsItemHelpLine(TsFieldDescription(field));
  TsItemHelpLine("");
  lines({"Click on the field to activate it, or navigate through the dialog box",
         "using the UpArrow, DownArrow, Tab and ShiftTab. When inside the field,",
         "edit the field using the keyboard and/or the mouse. "});
  // Left out for fields of a PFListBox or a Matrix, because there Return transfers the value or
  // moves to the next field instead of pressing the default button.
  if (!inList) TsItemHelpLine("If you type <Return>, you will activate the default pushbutton.");
  // pfHelp includes this text for its entry field and then adds the closing rule itself, so a rule
  // here would appear twice; a blank line separates the parts instead.
  if (parentType == ITEM_PFLISTBOX) {
    TsItemHelpLine("");
  } else {
    TsItemHelpRule();
  }
}

void listBoxHelp(MenuItem* item) {
  TsItemHelpHeading("Single selection in list of items - Point and Click");
  lines({"The selected item is highlighted. Click on the scrollbar or drag it",
         "with the mouse to see hidden parts of the list.", "",
         "Click on an item to select it and deselect all other items."});
  if (hasMask(item)) maskText();
  TsItemHelpRule();
}

void mlistHelp(MenuItem* item) {
  TsItemHelpHeading("Multiple selection in list of items - Point and Click");
  lines({"All selected items are highlighted. Click on the scrollbar or drag it",
         "with the mouse to see hidden parts of the list."});
  TsHelpSubHeader("Making an initial selection");
  lines({"Click on one item to select it and deselect all other items, or",
         "drag the mouse over a series of items to select all of them."});
  TsHelpSubHeader("Modifying a selection");
  lines({"Hold down Ctrl and click on a single item to add it to or remove it",
         "from the selection. Hold down Shift and click on an item to add a range:",
         "All items between the two are added to the selection."});
  if (hasMask(item)) maskText();
  TsItemHelpRule();
}

void pfHelp(MenuItem* item) {
  TsItemHelpHeading("Giving values to a list of items");
  lines({"The selected item is highlighted. Click on the scrollbar or drag it",
         "with the mouse to see hidden parts of the list.", "",
         "The left part of each entry is a prompt; the right part is the value,",
         "changed with the input field below the box. A double click on an entry",
         "transfers its value to the input field, and <Return> in the field",
         "transfers it back to the highlighted entry, after which the next entry",
         "is highlighted (after the last, the first). Note that the default pushbutton will NOT",
         "be activated from this input field. "});
  // A PFListBox without an entry field gets the general text alone, still closed by the rule
  // below.
  if (MenuItem* field = TsPFListBoxEntryField(item)) fieldHelp(field);
  TsItemHelpRule();
}

void matrixHelp(MenuItem* item) {
  const MatrixPart* part = TsMatrixPart(item);
  // A matrix without its part counts as one column. So no part or 1 column gives "Matrix with 1
  // column", and 3 columns give "Matrix with 3 columns".
  const int columns = part != nullptr ? part->columns : 1;
  TsItemHelpHeading(columns < 2 ? std::string("Matrix with 1 column")
                                : "Matrix with " + std::to_string(columns) + " columns");
  lines({"A matrix has a fixed number of columns and any number of rows. You may",
         "include, insert, overwrite or exclude rows in the matrix by typing",
         "<Return> in the last input field or by pushing any of the buttons:",
         "",
         "Exclude        Remove the selected rows. Excluded rows cannot be got",
         "               back: There is no Undo facility here.",
         "Include        Add the input fields' row after the last row.",
         "Insert before  Add the input fields' row before the selected row.",
         "Overwrite      Replace the selected row by the input fields' row.",
         "Clear          Remove all rows.",
         "",
         "Click on the scrollbar or drag it to see hidden parts of the matrix.",
         "Double click on a row to transfer it to the input fields; <Return> in",
         "the bottom field or a button transfers it back. <Return> in the bottom",
         "field uses the last used of the Include, Insert",
         "before and Overwrite buttons; the default pushbutton is not activated",
         "from the matrix's fields.",
         "",
         "Several rows are selected by dragging the mouse over them, or with",
         "Ctrl-click (single rows) and Shift-click (a range)."});
  TsItemHelpRule();
}

void selectionHelpText(MenuItem* selection) {
  TsItemHelpHeading(TsItemLabel(selection));
  lines({"Click on one of the action buttons to modify your selection or to get",
         "information about the status of the selection.", ""});
  // The text follows the actions this selection really offers: each action's name is turned into
  // its code, and the code yields the help lines. Help is described by hand after the loop.
  for (const std::string& action : TsSelectionActions(selection))
    for (const std::string& line : TsSelectionActionHelp(TsSelectionActionCode(action), false, false))
      TsItemHelpLine(line);
  TsItemHelpLine("Help                 Show this text.");
  TsItemHelpRule();
}

}  // namespace

int WiItemHelp(MenuItem* item) {
  if (item == nullptr) return 0;
  // The buttons inside a Matrix or Selection have no text of their own here, so help on one of
  // them becomes help on the whole item. This must come before the help event, which then also
  // runs for the parent.
  if (item->type == ITEM_PUSHBUTTON && item->parent != nullptr &&
      (item->parent->type == ITEM_MATRIX || item->parent->type == ITEM_SELECTION))
    item = item->parent;
  // On -1 the function leaves at once, without touching the item again or adding any text.
  if (TsCbkHelp(0, item) == -1) return -1;
  switch (item->type) {
    case ITEM_INPUTFIELD:
      // The mask field is recognised by identity with the list's own maskField, since its type is
      // the same as that of other input fields. Input fields that fail this test, including those
      // of a PFListBox or Matrix, get the general field text.
      if (item->parent != nullptr &&
          (item->parent->type == ITEM_LISTBOX || item->parent->type == ITEM_MLISTBOX) &&
          item == TsListBoxData(item->parent)->maskField.get()) {
        maskText();
      } else {
        fieldHelp(item);
      }
      break;
    case ITEM_LISTBOX:
      listBoxHelp(item);
      break;
    case ITEM_MLISTBOX:
      mlistHelp(item);
      break;
    case ITEM_PFLISTBOX:
      pfHelp(item);
      break;
    case ITEM_MATRIX:
      matrixHelp(item);
      break;
    case ITEM_SELECTION:
      selectionHelpText(item);
      break;
    default:
      break;
  }
  // A Selection's text goes to the console only.
  TsOutWrite(OUT_HELP, item->type == ITEM_SELECTION ? OUT_NO_OWNER : OUT_UNOWNED_BOX);
  return 0;
}

}  // namespace kestra
