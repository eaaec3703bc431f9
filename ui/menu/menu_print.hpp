// The printed form of an item tree, as the description checker shows it: one
// line per item with its type, labels, Ident, action-text chain, callbacks,
// conditions and flags, indented by depth, then the dialog register.
#pragma once

#include <string>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// The action-text chain of an item: the ActTxt fragments of the item and its
// ancestors joined by "+" (a fragment that starts with "+" joins as it is).
std::string TsActionTextChain(const MenuItem* item);

// The tree under the item (the item included), one line per item.
std::string TsMenuTreeText(const MenuItem* item);

// The dialog register, one line per entry: number, name, the dialog's label.
std::string TsDialogRegisterText();

}  // namespace kestra
