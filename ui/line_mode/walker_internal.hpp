// What the line mode's files share beside the public routines.
#pragma once

#include "ui/menu/menu_item.hpp"

namespace kestra {

// The item that takes the input of the current item: the main-window item
// answers through its active menu bar (else its first selectable child).
MenuItem* walkerInputItem(MenuItem* item);
// The item is on the walker's stack.
bool walkerOnStack(const MenuItem* item);

}  // namespace kestra
