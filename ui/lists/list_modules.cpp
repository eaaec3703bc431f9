// The installation of the list items' modules by item type.
#include "ui/lists/list_boxes.hpp"
#include "ui/lists/matrix_item.hpp"
#include "ui/lists/mlist_box.hpp"

namespace kestra {

void TsInstallListModules() {
  TsSetItemTypeModule(ITEM_LISTBOX, kListBoxModule);
  TsSetItemTypeModule(ITEM_PFLISTBOX, kPFListBoxModule);
  TsSetItemTypeModule(ITEM_MLISTBOX, kMListBoxModule);
  TsSetItemTypeModule(ITEM_MATRIX, kMatrixModule);
  // The matrix's put reads its Idents and its part, whose writes mark it;
  // the ListBox's too, while no window shows its mask.
  TsDeclareMarkedPut(MatrixItemToAi);
  TsDeclareMarkedPut(ListBoxItemToAi, [] { return !TsListWindowedMasks(); });
}

}  // namespace kestra
