// The installation of the dialog items' modules by item type.
#include "ui/items/choice_items.hpp"
#include "ui/items/input_field.hpp"
#include "ui/items/item_input.hpp"
#include "ui/items/selection_item.hpp"
#include "ui/items/text_items.hpp"

namespace kestra {

void TsInstallItemModules() {
  TsSetItemTypeModule(ITEM_INPUTFIELD, kInputFieldModule);
  TsSetItemTypeModule(ITEM_TOGGLEBUTTON, kToggleButtonModule);
  TsSetItemTypeModule(ITEM_RADIOBOX, kRadioBoxModule);
  TsSetItemTypeModule(ITEM_OPTIONMENU, kOptionMenuModule);
  TsSetItemTypeModule(ITEM_RADIOBUTTON, kRadioButtonModule);
  TsSetItemTypeModule(ITEM_OPTIONBUTTON, kOptionButtonModule);
  TsSetItemTypeModule(ITEM_TEXTEDIT, kTextEditModule);
  TsSetItemTypeModule(ITEM_LABEL, kLabelModule);
  TsSetItemTypeModule(ITEM_SELECTION, kSelectionModule);
  // The field's put reads its Ident, its value and its field type, kept in
  // its part, whose writes mark it.
  TsDeclareMarkedPut(FieldItemtoAi);
  // A box's put reads its choice and the label of the item chosen, whose
  // writes mark the items they write.
  TsDeclareMarkedPut(RadioBoxItemtoAi, nullptr, TsRadioBoxPutReads);
  TsDeclareMarkedPut(OptionMenuItemtoAi, nullptr, TsOptionMenuPutReads);
}

}  // namespace kestra
