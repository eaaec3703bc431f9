// The registry of the item types' presentation routines, run over the item
// tree when the main window starts.
#include "windows/layer/item_presentation.hpp"

#include <algorithm>
#include <array>
#include <vector>

namespace kestra {
namespace {

std::array<std::vector<WiPresentationInstaller>, MENU_ITEM_TYPE_COUNT>& installers() {
  static std::array<std::vector<WiPresentationInstaller>, MENU_ITEM_TYPE_COUNT> table;
  return table;
}

}  // namespace

void WiAddPresentationInstaller(int type, WiPresentationInstaller install) {
  if (type < 0 || type >= MENU_ITEM_TYPE_COUNT || install == nullptr) return;
  std::vector<WiPresentationInstaller>& list = installers()[static_cast<std::size_t>(type)];
  if (std::find(list.begin(), list.end(), install) == list.end()) list.push_back(install);
}

void WiInstallPresentation(MenuItem* item) {
  if (item == nullptr) return;
  if (item->type >= 0 && item->type < MENU_ITEM_TYPE_COUNT) {
    for (WiPresentationInstaller install : installers()[static_cast<std::size_t>(item->type)]) install(item);
  }
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next)
    WiInstallPresentation(child);
}

}  // namespace kestra
