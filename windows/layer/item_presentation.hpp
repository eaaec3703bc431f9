// The presentation modules of the item types: each room of the windowed
// interface registers, per item type, a routine that puts its operations
// (WinCreate, WinShow, WinHide, WinFetch, WinStore, WinRefill) into an item.
// The main window's start runs them over the whole item tree once it is
// read, and a room that makes items later runs them over its new subtree.
#pragma once

#include "ui/menu/menu_item.hpp"

namespace kestra {

// A routine that decides for itself whether the item is its own (a push
// button in a menu or in a dialog) and, if so, fills the item's slots.
using WiPresentationInstaller = void (*)(MenuItem* item);

// Adds an installer for the type (several may serve one type; each runs).
// Types outside 0 to 29 are ignored.
void WiAddPresentationInstaller(int type, WiPresentationInstaller install);
// Runs the installers of each item's type over the item and its subtree,
// parents before children.
void WiInstallPresentation(MenuItem* item);

}  // namespace kestra
