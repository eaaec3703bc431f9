// The installation of this library's item type modules: the structural items'
// (structural_items.hpp), the DefineList's (defined_lists.hpp), the generic
// store of the types whose own modules come later and the start-up file
// dialogs' setter (item_attributes.hpp). The item type table
// (TsSetItemTypeModule, menu_item.hpp) sits below them and names none; they
// are installed from here before the first item is made.
#pragma once

namespace kestra {

// Installs this library's module of every item type that has none in force; a
// module installed before (an item module of a later step) stays. The
// description's reader calls it before it makes an item, so every program has
// the modules without a start-up call of its own.
void TsInstallMenuModules();

// Puts back the modules this library gives every type (the types it gives
// none lose theirs).
void TsItemTypeModulesReset();

}  // namespace kestra
