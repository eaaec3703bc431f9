#include "ui/lists/list_boxes.hpp"
#include "ui/lists/mlist_box.hpp"

namespace kestra {

void TsInstallListModules() {
  TsSetItemTypeModule(ITEM_LISTBOX, kListBoxModule);
  TsSetItemTypeModule(ITEM_PFLISTBOX, kPFListBoxModule);
  TsSetItemTypeModule(ITEM_MLISTBOX, kMListBoxModule);
}

}  // namespace kestra
