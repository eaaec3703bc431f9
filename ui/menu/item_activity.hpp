// Item activity and value checks: the conditions (IfState, IfAppState, IfFlag)
// that decide which items are present, enabled or greyed, the state the
// application changes through the reserved callback keys, the walks through
// the item tree that the interfaces share, and the checks of typed-in numbers
// against their bounds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// ---- Condition state -------------------------------------------------------------

// The current state ("" for none; "None", ignoring case, counts as none), the
// application states and flags (names unique ignoring case).
const std::string& TsCurrentState();
const std::vector<std::string>& TsAppStates();
const std::vector<std::string>& TsAppFlags();
// A count that changes whenever an application state or flag is added or
// removed, or the sets are reset: while it stays, TsAppStates and TsAppFlags
// hold what they held.
std::uint64_t TsAppNamesChanges();
// The obsolete switch: on while a command input file is read.
void TsSetObsoleteSwitch(bool on);
bool TsObsoleteSwitch();

// The menu bar whose WinShow a refresh calls, and the presentation's toolbar
// refresh (empty in the line mode).
void TsSetActivityMenuBar(MenuItem* menuBar);
void TsSetToolbarRefresh(std::function<void()> refresh);

// 0 when the name equals the current state ignoring case; otherwise the name
// becomes the current state, the menu bar's WinShow runs when asked, the
// toolbar is refreshed, and the result is 1.
int TsSetState(std::string_view name, bool refreshMenus);
// Add or remove application states or flags; a watched name added or removed
// refreshes the menu bar (when asked) or the toolbar once.
void TsSetAppStates(const TextList& names, bool refreshMenus);
void TsClrAppStates(const TextList& names, bool refreshMenus);
void TsSetAppFlags(const TextList& names, bool refreshMenus);
void TsClrAppFlags(const TextList& names, bool refreshMenus);
void TsRefreshMenus();
// Collects the watched names from the menu bar's tree and the main window's
// toolbars (the toolbar IfAppState names always hold "NoLinemodeToolbar" and
// "NoClipboardToolbar").
void TsCollectWatchedNames(MenuItem* menuBar, MenuItem* mainWindow);
// Puts the condition state back to its start: no state, no application states
// or flags, no watched names, obsolete switch off, no menu bar.
void TsActivityReset();

// ---- Condition tests (1 or 0) -------------------------------------------------------

int TsIfStateOk(const MenuItem* item);
int TsIfAppStateOk(const MenuItem* item);
int TsIfFlagOk(const MenuItem* item);
int TsMenuItemActive(const MenuItem* item);
int TsMenuItemShown(const MenuItem* item);
int TsMenuItemEnabled(const MenuItem* item);
int TsMenuItemEffective(const MenuItem* item);

// ---- Walks and lookups (nullptr when nothing is found) --------------------------------

MenuItem* TsMenuItemRoot(MenuItem* item);
MenuItem* TsTransparentRadioAncestor(MenuItem* item);
MenuItem* TsEnclosingSelection(MenuItem* item);
int TsInSelection(MenuItem* item);
MenuItem* TsFirstActiveChild(MenuItem* item);
MenuItem* TsNextActiveSibling(MenuItem* item);
MenuItem* TsNextActiveInDialog(MenuItem* item);
MenuItem* TsNextForInput(MenuItem* item);
// Depth first under the menu bar.
MenuItem* TsNextInMenu(MenuItem* item, const MenuItem* menuBar);
MenuItem* TsMenuItemSearch(MenuItem* item, const std::function<bool(MenuItem*)>& test,
                           const std::function<MenuItem*(MenuItem*)>& step);
// The child of the item whose label matches the text in line-mode form
// (white space trimmed, upper case, blanks as "-", compared exactly); outside
// dialogs the first child of a PushButton, or of a MenuButton with children,
// stands for it and is the result. Children the line mode does not offer
// (offered answers false) are skipped, and Transparent RadioButtons unless
// asked for.
MenuItem* TsFindChildByLabel(MenuItem* item, std::string_view text, bool withTransparent,
                             const std::function<bool(const MenuItem*)>& offered = nullptr);
// The label of an item in line-mode form.
std::string TsLineModeLabel(std::string_view label);
// The text a menu entry or button shows, with "..." for one that opens a dialog.
std::string TsMenuLabelText(const MenuItem* item);

// ---- Value checks ----------------------------------------------------------------------

// 0 not a number (Real: or beyond 3.4028235e38 in magnitude; Integer: or not
// whole, or beyond 2147483647 in magnitude); with bounds (the first interval
// of a non-empty list) -1 below the lower bound, -2 above the upper; else 1.
int TsCheckDouble(std::string_view text, const BoundsList* bounds);
int TsCheckReal(std::string_view text, const BoundsList* bounds);
int TsCheckInteger(std::string_view text, const BoundsList* bounds);
int TsCheckAny(std::string_view text);
int TsCheckName(std::string_view text);
// The bound test of a value against an interval: 1 inside, -1 below, -2 above.
int TsBoundsTest(double value, const BoundsInterval& interval);

// The presentation's character width and line height in pixels (7 and 21 until
// it measures its font).
void TsSetCharacterMetrics(int width, int height);
MenuPos TsPosNew(double column, double row);
int TsPosColumnPixels(const MenuPos& pos);
int TsPosRowPixels(const MenuPos& pos);

}  // namespace kestra
