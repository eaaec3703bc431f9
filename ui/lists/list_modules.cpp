#include "ui/lists/list_boxes.hpp"

namespace kestra {

void TsInstallListModules() {
  TsSetItemTypeModule(ITEM_LISTBOX, kListBoxModule);
  TsSetItemTypeModule(ITEM_PFLISTBOX, kPFListBoxModule);
}

}  // namespace kestra
