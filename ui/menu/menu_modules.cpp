// The installation of this library's item type modules by item type.
#include "ui/menu/menu_modules.hpp"

#include <array>

#include "ui/menu/defined_lists.hpp"
#include "ui/menu/item_attributes.hpp"
#include "ui/menu/menu_item.hpp"
#include "ui/menu/structural_items.hpp"

namespace kestra {

namespace {

using MenuModuleTable = std::array<ItemTypeModule, MENU_ITEM_TYPE_COUNT>;

// The table is value-initialised, so a type named in none of the lists below keeps an empty
// ItemTypeModule{}. That empty value doubles as the mark for "no module", which the installer
// tests for.
MenuModuleTable makeDefaultModules() {
  MenuModuleTable m{};
  for (int type : {ITEM_INPUTFIELD, ITEM_LABEL, ITEM_LISTBOX, ITEM_MATRIX, ITEM_MLISTBOX, ITEM_OPTIONBUTTON,
                   ITEM_OPTIONMENU, ITEM_PFLISTBOX, ITEM_RADIOBOX, ITEM_RADIOBUTTON, ITEM_SELECTION,
                   ITEM_TEXTEDIT, ITEM_TOGGLEBUTTON}) {
    m[static_cast<std::size_t>(type)] = kStoredItemModule;
  }
  m[ITEM_KORVADBS] = kFileDialogItemModule;
  m[ITEM_KORVAJNL] = kFileDialogItemModule;
  m[ITEM_DEFINELIST] = kDefineListModule;
  for (int type : {ITEM_ATTDIALOGBOX, ITEM_DIALOGBOX, ITEM_FINALBUTTONS, ITEM_MENUBAR, ITEM_MENUBUTTON,
                   ITEM_PULLDOWN, ITEM_PUSHBUTTON, ITEM_SEPARATOR, ITEM_TOOLBAR}) {
    // Each structural type gets a module made for its own number, unlike the stored types, which
    // share one.
    m[static_cast<std::size_t>(type)] = TsStructuralItemModule(type);
  }
  return m;
}

}  // namespace

void TsInstallMenuModules() {
  const MenuModuleTable modules = makeDefaultModules();
  // The program installs the item and list libraries' modules at start-up,
  // before its first reading: those stay.
  for (int type = 0; type < MENU_ITEM_TYPE_COUNT; ++type) {
    // Comparing with an empty module makes the call repeatable: a second call finds the slots of
    // the first one filled and leaves them.
    if (TsItemTypeModule(type) == ItemTypeModule{})
      TsSetItemTypeModule(type, modules[static_cast<std::size_t>(type)]);
  }
}

void TsItemTypeModulesReset() {
  const MenuModuleTable modules = makeDefaultModules();
  // Every slot is written without a test, empty ones included, so modules installed by other
  // libraries are replaced too.
  for (int type = 0; type < MENU_ITEM_TYPE_COUNT; ++type)
    TsSetItemTypeModule(type, modules[static_cast<std::size_t>(type)]);
}

}  // namespace kestra
