// Condition state, activity tests, tree walks and value checks of the items.
#include "ui/menu/item_activity.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/text/string_kit.hpp"
#include "ui/menu/item_attributes.hpp"

namespace kestra {

namespace {

// A name as SkEqualNoCase compares it: up to its first zero character, in
// upper case; its first eight characters are packed in a word as well, so that
// one comparison tells most other names from it.
struct FoldedName {
  std::string text;
  // The first character sits in the lowest byte and unused bytes stay zero: "ab" gives 0x4241.
  std::uint64_t head = 0;
};

struct ActivityState {
  std::string currentState;
  std::vector<std::string> appStates;
  std::vector<std::string> appFlags;
  // The same names entry for entry as the condition tests compare them
  // (foldedName): kept with the sets, which change far less often than the
  // items' conditions are tested.
  std::vector<FoldedName> appStatesFolded;
  std::vector<FoldedName> appFlagsFolded;
  // The watched sets say which changed names call for a refresh. They grow with each collection
  // and are emptied by TsActivityReset.
  std::vector<std::string> watchedMenuStates;
  std::vector<std::string> watchedMenuFlags;
  std::vector<std::string> watchedToolbarStates;
  std::vector<std::string> watchedToolbarFlags;
  // Lets obsolete items pass TsMenuItemActive while on; TsMenuItemShown hides them either way.
  bool obsoleteSwitch = false;
  // Borrowed, not owned: the item must stay alive until another pointer is set here or the state
  // is reset, because TsRefreshMenus reads through it.
  MenuItem* menuBar = nullptr;
  std::function<void()> toolbarRefresh;
  int charWidth = 7;
  int lineHeight = 21;
};

// The state is built at the first call, and a reset assigns into the same object, so a reference
// taken here stays valid.
ActivityState& activity() {
  static ActivityState state;
  return state;
}

// TsAppNamesChanges: outside the state, which a reset makes anew.
std::uint64_t g_appNamesChanges = 1;

// Folds the ASCII letters alone, whatever the locale. foldedHead must fold the same range, or
// nameIn would miss names that are set.
char activityUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// SkEqualNoCase(a, b) == 1 in one pass over the characters, for the condition
// tests that compare every name of an item with every name set: each text
// ends at its first zero character, and letters match in either case.
bool sameNoCase(std::string_view a, std::string_view b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const char x = a[i];
    const char y = b[i];
    // Zeros at the same place end both texts together, so they match whatever follows; a zero in
    // just one of them means that one is shorter.
    if (x == '\0' || y == '\0') return x == y;
    if (x != y && activityUpper(x) != activityUpper(y)) return false;
  }
  if (a.size() == b.size()) return true;
  // The longer text still matches when it ends right here by a zero: "ab" equals "AB" followed by
  // a zero and more, but not "abc".
  return (a.size() > b.size() ? a[common] : b[common]) == '\0';
}

bool containsNoCase(const std::vector<std::string>& set, std::string_view name) {
  for (const std::string& entry : set) {
    if (sameNoCase(entry, name)) return true;
  }
  return false;
}

// The spelling added first is kept; a later one that differs only in case is dropped and gives
// false.
bool addNoCase(std::vector<std::string>& set, const std::string& name) {
  if (containsNoCase(set, name)) return false;
  set.push_back(name);
  return true;
}

void packFolded(std::uint64_t& head, std::size_t at, char folded) {
  // The cast to unsigned char keeps a negative char from spreading its sign bits over the higher
  // bytes. Characters from the ninth on are left out of the head.
  if (at < 8) head |= std::uint64_t{static_cast<unsigned char>(folded)} << (8 * at);
}

FoldedName foldedName(std::string_view name) {
  FoldedName folded;
  for (char c : name) {
    if (c == '\0') break;
    // The text's size before the push is the position of this character, so the head must be
    // packed first. "Edit" gives the text "EDIT" and the head 0x54494445.
    packFolded(folded.head, folded.text.size(), activityUpper(c));
    folded.text.push_back(activityUpper(c));
  }
  return folded;
}

// Removes the name from the set and its folded form from the folded names.
bool removeNoCase(std::vector<std::string>& set, std::vector<FoldedName>& folded, const std::string& name) {
  for (std::size_t k = 0; k < set.size(); ++k) {
    if (sameNoCase(set[k], name)) {
      // The same index goes from both vectors; erasing from one alone would pair later names with
      // the wrong folded forms.
      set.erase(set.begin() + static_cast<std::ptrdiff_t>(k));
      folded.erase(folded.begin() + static_cast<std::ptrdiff_t>(k));
      // Stopping at the first match is enough because names enter a set only when no equal one is
      // there.
      return true;
    }
  }
  return false;
}

void refreshToolbar() {
  // Calling an empty std::function would throw, and it is empty until a presentation sets one.
  if (activity().toolbarRefresh) activity().toolbarRefresh();
}

bool nameIn(const std::string& name, const std::vector<FoldedName>& folded);

// Adds or removes names in a set (and their folded forms) and refreshes what
// watches them.
void changeNames(std::vector<std::string>& set, std::vector<FoldedName>& folded, const TextList& names,
                 bool add, bool refreshMenus, const std::vector<std::string>& watchedMenu,
                 const std::vector<std::string>& watchedToolbar) {
  // Nothing can be removed from an empty set, so the names need no look.
  if (!add && set.empty()) return;
  bool menuTouched = false;
  bool toolbarTouched = false;
  for (const std::string& name : names) {
    bool changed = false;
    if (!add) {
      changed = removeNoCase(set, folded, name);
    } else if (!nameIn(name, folded)) {
      // The folded names answer as the set would (containsNoCase), in a
      // comparison of words: the lists mark their flags after every change
      // of the model, nearly always flags that are set already.
      set.push_back(name);
      // Pushed together with the name, so that both vectors keep the same order and length.
      folded.push_back(foldedName(name));
      changed = true;
    }
    if (!changed) continue;
    // Counted per name that really changed, and before the refreshes below, so a callback that
    // compares the count already sees the new one.
    ++g_appNamesChanges;
    // Once the flag is true the short circuit spares the remaining names the search.
    menuTouched = menuTouched || containsNoCase(watchedMenu, name);
    toolbarTouched = toolbarTouched || containsNoCase(watchedToolbar, name);
  }
  // Refreshing after the loop gives one refresh for the whole list, and the callbacks test
  // conditions against the finished set.
  if (menuTouched && refreshMenus) TsRefreshMenus();
  if (toolbarTouched) refreshToolbar();
}

// The head of foldedName(name), and its length, from the first eight
// characters taken at once: the first zero byte ends the name, and the
// bytes 'a' to 'z' (and no others) lose 0x20.
std::uint64_t foldedHead(const std::string& name, std::size_t& length) {
  // One constant has the lowest bit of each byte set, the other the highest, so the steps below
  // work on eight bytes at once.
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  // Copying no more than the name holds keeps the read inside the string; the bytes not copied
  // stay zero.
  const std::size_t taken = name.size() < 8 ? name.size() : 8;
  std::uint64_t word = 0;
  std::memcpy(&word, name.data(), taken);
  // Puts the first character in the lowest byte, where packFolded puts it.
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  // Marks the top bit of zero bytes. The borrow may also mark a 0x01 byte above a zero byte, but
  // the lowest mark is exact, and that is the one used.
  const std::uint64_t zeros = (word - kOnes) & ~word & kHigh;
  // The mark of byte k is bit 8k + 7, so the division gives k: a zero in byte 2 sets bit 23, and
  // 23 / 8 is 2.
  const std::size_t firstZero = zeros == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
  // True only for a zero inside the name. For "ab" the first zero is the padding at byte 2, which
  // is not below taken, so the length becomes 2 in the other branch.
  if (firstZero < taken) {
    length = firstZero;
  } else {
    // A name longer than eight characters is followed from the ninth on, to its end or its first
    // zero.
    length = taken;
    while (length < name.size() && name[length] != '\0') ++length;
  }
  const std::size_t headBytes = length < 8 ? length : 8;
  // Clears what follows the end, so that "ab" and "ab" with a zero and more after it get the same
  // head. The test avoids a shift by 64 bits, which is undefined.
  if (headBytes < 8) word &= (std::uint64_t{1} << (8 * headBytes)) - 1;
  // Without the top bits the sums below cannot carry into the next byte: the largest is 0x7F +
  // 0x1F = 0x9E.
  const std::uint64_t low = word & ~kHigh;
  // Adding 0x1F brings a byte to 0x80 from 'a' (0x61) on; the next line adds 5, which does so from
  // the character after 'z' (0x7B) on.
  const std::uint64_t fromA = (low + kOnes * (0x80 - 'a')) & kHigh;
  const std::uint64_t pastZ = (low + kOnes * (0x80 - 'z' - 1)) & kHigh;
  // Leaves bytes above 0x7F alone: 0xE1 would otherwise pass for 'a' once its top bit is gone.
  const std::uint64_t lower = fromA & ~pastZ & ~word;
  // The mark 0x80 shifted by two is 0x20, so 0x61 becomes 0x41. No byte borrows from its
  // neighbour, since a marked byte is at least 0x61.
  return word - (lower >> 2);
}

// True when the name is in the set whose folded names are given. Equal heads
// and lengths settle names of up to eight characters; longer ones compare
// their other characters.
bool nameIn(const std::string& name, const std::vector<FoldedName>& folded) {
  std::size_t length = 0;
  const std::uint64_t head = foldedHead(name, length);
  for (const FoldedName& entry : folded) {
    // The equal length also keeps the index into entry.text below within range.
    if (entry.head != head || entry.text.size() != length) continue;
    // The heads have settled the first eight characters, so a name of up to eight matches without
    // entering the loop.
    std::size_t i = 8;
    while (i < length && activityUpper(name[i]) == entry.text[i]) ++i;
    if (i >= length) return true;
  }
  return false;
}

// True when some name is in the set.
bool anyNameIn(const TextList& names, const std::vector<FoldedName>& folded) {
  // One match is enough. An empty list gives false, so the callers test first for an item that
  // names nothing.
  for (const std::string& name : names)
    if (nameIn(name, folded)) return true;
  return false;
}

bool isDialog(const MenuItem* item) {
  // Null gives false, which lets the walks pass a parent pointer unchecked.
  return item != nullptr && (item->type == ITEM_DIALOGBOX || item->type == ITEM_ATTDIALOGBOX);
}

bool isChoiceContainer(const MenuItem* item) {
  // Of the children of these items, only the one TsItemChoice returns counts for effect and for
  // input.
  return item != nullptr && (item->type == ITEM_OPTIONMENU || item->type == ITEM_RADIOBOX);
}

void collectMenuNames(const MenuItem* item, ActivityState& state) {
  for (const std::string& name : item->ifAppState) addNoCase(state.watchedMenuStates, name);
  for (const std::string& name : item->ifFlag) addNoCase(state.watchedMenuFlags, name);
  // The button's own names are taken above; what hangs below it is not watched for the menus.
  if (item->type == ITEM_PUSHBUTTON || item->type == ITEM_MENUBUTTON) return;
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    collectMenuNames(child, state);
  }
}

// Takes the names of this one item without descending. IfState names are not gathered, because
// TsSetState refreshes without asking who watches.
void collectToolbarNames(const MenuItem* item, ActivityState& state) {
  for (const std::string& name : item->ifAppState) addNoCase(state.watchedToolbarStates, name);
  for (const std::string& name : item->ifFlag) addNoCase(state.watchedToolbarFlags, name);
}

}  // namespace

// ---- Condition state ----------------------------------------------------------------------

const std::string& TsCurrentState() { return activity().currentState; }
// A reference to the live set: later changes show through it, and they can invalidate iterators
// into it.
const std::vector<std::string>& TsAppStates() { return activity().appStates; }
const std::vector<std::string>& TsAppFlags() { return activity().appFlags; }
std::uint64_t TsAppNamesChanges() { return g_appNamesChanges; }
void TsSetObsoleteSwitch(bool on) { activity().obsoleteSwitch = on; }
bool TsObsoleteSwitch() { return activity().obsoleteSwitch; }
void TsSetActivityMenuBar(MenuItem* menuBar) { activity().menuBar = menuBar; }
void TsSetToolbarRefresh(std::function<void()> refresh) { activity().toolbarRefresh = std::move(refresh); }

void TsRefreshMenus() {
  MenuItem* menuBar = activity().menuBar;
  // Does nothing without a menu bar or without its WinShow callback.
  if (menuBar != nullptr && menuBar->winShow != nullptr) menuBar->winShow(menuBar);
}

int TsSetState(std::string_view name, bool refreshMenus) {
  auto& state = activity();
  // A name that differs only in case is no change: with "Edit" current, "EDIT" returns 0 and the
  // old spelling stays.
  if (SkEqualNoCase(state.currentState, name) == 1) return 0;
  // Stored before the refreshes, so that their condition tests see the new state. The count of
  // TsAppNamesChanges does not move here; whoever keeps results of the tests must watch the state
  // too.
  state.currentState = std::string(name);
  if (refreshMenus) TsRefreshMenus();
  refreshToolbar();
  return 1;
}

void TsSetAppStates(const TextList& names, bool refreshMenus) {
  auto& state = activity();
  changeNames(state.appStates, state.appStatesFolded, names, true, refreshMenus, state.watchedMenuStates,
              state.watchedToolbarStates);
}

void TsClrAppStates(const TextList& names, bool refreshMenus) {
  auto& state = activity();
  changeNames(state.appStates, state.appStatesFolded, names, false, refreshMenus, state.watchedMenuStates,
              state.watchedToolbarStates);
}

void TsSetAppFlags(const TextList& names, bool refreshMenus) {
  auto& state = activity();
  changeNames(state.appFlags, state.appFlagsFolded, names, true, refreshMenus, state.watchedMenuFlags,
              state.watchedToolbarFlags);
}

void TsClrAppFlags(const TextList& names, bool refreshMenus) {
  auto& state = activity();
  changeNames(state.appFlags, state.appFlagsFolded, names, false, refreshMenus, state.watchedMenuFlags,
              state.watchedToolbarFlags);
}

void TsCollectWatchedNames(MenuItem* menuBar, MenuItem* mainWindow) {
  auto& state = activity();
  // Names are added to those collected before, so a fresh start after a change of menus needs
  // TsActivityReset first.
  if (menuBar != nullptr) collectMenuNames(menuBar, state);
  addNoCase(state.watchedToolbarStates, "NoLinemodeToolbar");
  addNoCase(state.watchedToolbarStates, "NoClipboardToolbar");
  // The two fixed toolbar names above are watched even without a main window.
  if (mainWindow == nullptr) return;
  for (const MenuItem* toolbar = mainWindow->firstChild; toolbar != nullptr; toolbar = toolbar->next) {
    // Toolbars are looked for among the direct children of the main window, and names are taken
    // from a toolbar and its direct children.
    if (toolbar->type != ITEM_TOOLBAR) continue;
    collectToolbarNames(toolbar, state);
    for (const MenuItem* child = toolbar->firstChild; child != nullptr; child = child->next) {
      collectToolbarNames(child, state);
    }
  }
}

void TsActivityReset() {
  auto& state = activity();
  // The character metrics belong to the presentation's font, not to the conditions, so they
  // outlive the reset.
  const int width = state.charWidth;
  const int height = state.lineHeight;
  // This drops the toolbar refresh function as well, so it must be set again along with the menu
  // bar.
  state = ActivityState{};
  // The count moves on rather than starting over, so a count remembered from before the reset does
  // not match by chance.
  ++g_appNamesChanges;
  state.charWidth = width;
  state.lineHeight = height;
}

// ---- Condition tests --------------------------------------------------------------------------

int TsIfStateOk(const MenuItem* item) {
  if (item == nullptr) return 0;
  const std::string& current = activity().currentState;
  // Having no current state satisfies any item: one that names "Edit" passes with "" or "none"
  // current, and fails with "Review".
  if (item->ifState.empty() || current.empty() || SkEqualNoCase(current, "None") == 1) return 1;
  return containsNoCase(item->ifState, current) ? 1 : 0;
}

int TsIfAppStateOk(const MenuItem* item) {
  if (item == nullptr) return 0;
  // Unlike IfState, an empty set does not satisfy an item that names something: it needs at least
  // one of its names set.
  if (item->ifAppState.empty()) return 1;
  return anyNameIn(item->ifAppState, activity().appStatesFolded) ? 1 : 0;
}

int TsIfFlagOk(const MenuItem* item) {
  if (item == nullptr) return 0;
  if (item->ifFlag.empty()) return 1;
  return anyNameIn(item->ifFlag, activity().appFlagsFolded) ? 1 : 0;
}

int TsMenuItemActive(const MenuItem* item) {
  if (item == nullptr) return 0;
  // The obsolete switch lifts this bar only; the conditions below still apply.
  if (item->obsolete != 0 && !activity().obsoleteSwitch) return 0;
  // Each condition holds when the item names nothing for it, as most items
  // do: the line mode asks after every word for every item on its path.
  const bool conditional = !item->ifState.empty() || !item->ifAppState.empty() || !item->ifFlag.empty();
  if (conditional && (TsIfStateOk(item) == 0 || TsIfAppStateOk(item) == 0 || TsIfFlagOk(item) == 0)) return 0;
  // An item with validate set is active only in validation state -1; 0 and other values both bar
  // it.
  if (item->validate != 0 && item->validationState != -1) return 0;
  return 1;
}

// Differs from TsMenuItemActive: a failing IfFlag does not hide the item but disables it
// (TsMenuItemEnabled), an obsolete item is hidden even with the switch on, and of the validation
// states only 0 hides.
int TsMenuItemShown(const MenuItem* item) {
  if (item == nullptr) return 0;
  if (TsIfStateOk(item) == 0 || TsIfAppStateOk(item) == 0) return 0;
  if (item->obsolete != 0) return 0;
  if (item->validate != 0 && item->validationState == 0) return 0;
  const MenuItem* parent = item->parent;
  if (parent != nullptr && parent->type == ITEM_RADIOBUTTON) {
    // A Transparent RadioButton shows its child's label, so its child is
    // shown whether or not it is the current choice.
    if (TsItemChoice(parent->parent) == parent) return 1;
    // The child of a RadioButton that is not the current choice needs both the Transparent setting
    // and an existing control2.
    return TsItemTransparent(parent) != 0 && parent->control2 != nullptr ? 1 : 0;
  }
  if (parent != nullptr && parent->type == ITEM_OPTIONBUTTON) {
    // Children of an OptionButton show only while that button is the current choice of its
    // container.
    return TsItemChoice(parent->parent) == parent ? 1 : 0;
  }
  // A nonzero line hides menu entries alone. A PushButton counts as one only outside dialogs, so
  // the same button inside a dialog stays shown.
  if (item->line != 0) {
    const bool menuEntry = item->type == ITEM_MENUBUTTON || item->type == ITEM_PULLDOWN ||
                           (item->type == ITEM_PUSHBUTTON &&
                            TsEnclosingDialogOrAtt(const_cast<MenuItem*>(item)->parent) == nullptr);
    if (menuEntry) return 0;
  }
  return 1;
}

int TsMenuItemEnabled(const MenuItem* item) {
  if (item == nullptr) return 0;
  if (TsIfFlagOk(item) == 0 || item->presentationDisabled != 0) return 0;
  // Stricter than TsMenuItemShown: with validate set and validation state 1, an item is shown but
  // not enabled.
  if (item->validate != 0 && item->validationState != -1) return 0;
  return 1;
}

int TsMenuItemEffective(const MenuItem* item) {
  if (TsMenuItemActive(item) == 0) return 0;
  // Trails one step behind the climb, so that at a choice container it is the branch the item lies
  // in, to be compared with the current choice.
  const MenuItem* below = item;
  for (const MenuItem* up = item->parent; up != nullptr; below = up, up = up->parent) {
    // The nearest dialog above ends the climb: containers beyond it have no say, and without a
    // dialog above the result is 0.
    if (isDialog(up)) return 1;
    if (isChoiceContainer(up) && TsItemChoice(up) != below) return 0;
  }
  return 0;
}

// ---- Walks ------------------------------------------------------------------------------------

MenuItem* TsMenuItemRoot(MenuItem* item) {
  if (item == nullptr) return nullptr;
  while (item->parent != nullptr) item = item->parent;
  return item;
}

MenuItem* TsTransparentRadioAncestor(MenuItem* item) {
  if (item == nullptr) return nullptr;
  // Starts at the parent, so the item itself is not considered, and ends at the nearest dialog, so
  // a RadioButton outside it is not found.
  for (MenuItem* up = item->parent; up != nullptr; up = up->parent) {
    if (up->type == ITEM_RADIOBUTTON && TsItemTransparent(up) != 0) return up;
    if (isDialog(up)) return nullptr;
  }
  return nullptr;
}

MenuItem* TsEnclosingSelection(MenuItem* item) {
  // Starts at the item itself, so a Selection is its own answer; dialogs do not stop the climb.
  for (; item != nullptr; item = item->parent) {
    if (item->type == ITEM_SELECTION) return item;
  }
  return nullptr;
}

int TsInSelection(MenuItem* item) { return TsEnclosingSelection(item) != nullptr ? 1 : 0; }

MenuItem* TsFirstActiveChild(MenuItem* item) {
  if (item == nullptr) return nullptr;
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (TsMenuItemActive(child) == 1) return child;
  }
  return nullptr;
}

MenuItem* TsNextActiveSibling(MenuItem* item) {
  if (item == nullptr) return nullptr;
  for (MenuItem* sibling = item->next; sibling != nullptr; sibling = sibling->next) {
    if (TsMenuItemActive(sibling) == 1) return sibling;
  }
  return nullptr;
}

MenuItem* TsNextActiveInDialog(MenuItem* item) {
  if (item == nullptr) return nullptr;
  MenuItem* child = TsFirstActiveChild(item);
  // A dialog below the item is not entered; the walk then goes on with the siblings of the item
  // and of its ancestors.
  if (child != nullptr && !isDialog(child)) return child;
  for (MenuItem* up = item; up != nullptr && !(up != item && isDialog(up)); up = up->parent) {
    // Reached only when the starting item is itself a dialog, since the loop condition stops at
    // one met on the way up. Its siblings lie outside it.
    if (isDialog(up)) return nullptr;
    if (MenuItem* sibling = TsNextActiveSibling(up)) return sibling;
  }
  return nullptr;
}

MenuItem* TsNextForInput(MenuItem* item) {
  if (item == nullptr) return nullptr;
  // The other choices are passed over, and without a current choice there is no next item.
  if (isChoiceContainer(item)) return TsItemChoice(item);
  MenuItem* child = TsFirstActiveChild(item);
  if (child != nullptr && !isDialog(child)) return child;
  // Unlike TsNextActiveInDialog, this climb goes on through dialogs to the root.
  for (MenuItem* up = item; up != nullptr; up = up->parent) {
    if (isChoiceContainer(up->parent)) continue;  // choices have no next sibling
    if (MenuItem* sibling = TsNextActiveSibling(up)) return sibling;
  }
  return nullptr;
}

// Takes no account of conditions: inactive entries are visited too, and the caller's test has to
// sort them out.
MenuItem* TsNextInMenu(MenuItem* item, const MenuItem* menuBar) {
  if (item == nullptr) return nullptr;
  if (item->firstChild != nullptr) return item->firstChild;
  // Stopping at the menu bar keeps the walk from running on into its siblings.
  for (MenuItem* up = item; up != nullptr && up != menuBar; up = up->parent) {
    if (up->next != nullptr) return up->next;
  }
  return nullptr;
}

// The starting item is tested too. The step must come to nullptr in the end, or a search without a
// match would not finish.
MenuItem* TsMenuItemSearch(MenuItem* item, const std::function<bool(MenuItem*)>& test,
                           const std::function<MenuItem*(MenuItem*)>& step) {
  while (item != nullptr && !test(item)) item = step(item);
  return item;
}

std::string TsLineModeLabel(std::string_view label) {
  const std::size_t first = label.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = label.find_last_not_of(" \t\r\n");
  std::string text(label.substr(first, last - first + 1));
  for (char& c : text) {
    // Blanks inside the label are turned one for one, while inner tabs and line ends stay: " Save
    // as " becomes "SAVE-AS".
    if (c == ' ') {
      c = '-';
    } else if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

MenuItem* TsFindChildByLabel(MenuItem* item, std::string_view text, bool withTransparent,
                             const std::function<bool(const MenuItem*)>& offered) {
  if (item == nullptr) return nullptr;
  const std::string wanted = TsLineModeLabel(text);
  const bool inDialog = TsEnclosingDialogOrAtt(item) != nullptr;
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    // The child itself is asked about, not the first child that may stand for it below.
    if (offered && !offered(child)) continue;
    if (child->type == ITEM_RADIOBUTTON && TsItemTransparent(child) != 0 && !withTransparent) continue;
    MenuItem* standing = child;
    if (!inDialog && child->firstChild != nullptr &&
        (child->type == ITEM_PUSHBUTTON || child->type == ITEM_MENUBUTTON)) {
      standing = child->firstChild;
    }
    // The child's own label goes first. A PushButton without one whose first child is labelled
    // "Open File" is found by "open file", and that first child is the result.
    const std::string& label = !TsItemLabel(child).empty() ? TsItemLabel(child) : TsItemLabel(standing);
    // The first match wins. A blank text matches a child for which neither label has any text.
    if (TsLineModeLabel(label) == wanted) return standing;
  }
  return nullptr;
}

std::string TsMenuLabelText(const MenuItem* item) {
  if (item == nullptr) return {};
  std::string text = TsItemLabel(item);
  const MenuItem* first = item->firstChild;
  const bool opensDialog =
      (first != nullptr && first->type == ITEM_DIALOGBOX) || TsItemJumpTarget(item) != nullptr;
  // An entry without a label of its own borrows that of the dialog it opens.
  if (text.empty() && first != nullptr && first->type == ITEM_DIALOGBOX) text = TsItemLabel(first);
  // Dots anywhere in the label leave it as it is, so they are not added twice.
  if (opensDialog && text.find("...") == std::string::npos) {
    const std::size_t length = text.size();
    std::size_t end = text.find_last_not_of(' ');
    text.erase(end == std::string::npos ? 0 : end + 1);
    text += "...";
    // The trailing blanks move behind the dots, so the text grows by exactly three: "Open" with
    // two blanks (6 characters) becomes "Open..." with two blanks (9).
    if (text.size() < length + 3) text.append(length + 3 - text.size(), ' ');
  }
  return text;
}

// ---- Value checks -----------------------------------------------------------------------------------

int TsBoundsTest(double value, const BoundsInterval& interval) {
  // Kind 1 excludes the bound and kind 2 includes it: with lower 0, the value 0 gives -1 for kind
  // 1 and passes for kind 2. Kinds 3 and 4 do the same for the upper bound, and other kinds set no
  // limit.
  if ((interval.lowerKind == 1 && value <= interval.lower) ||
      (interval.lowerKind == 2 && value < interval.lower)) {
    return -1;
  }
  if ((interval.upperKind == 3 && value >= interval.upper) ||
      (interval.upperKind == 4 && value > interval.upper)) {
    return -2;
  }
  return 1;
}

namespace {

int checkBounds(double value, const BoundsList* bounds) {
  // No list or an empty one means no limits.
  if (bounds == nullptr || bounds->empty()) return 1;
  return TsBoundsTest(value, bounds->front());
}

}  // namespace

int TsCheckDouble(std::string_view text, const BoundsList* bounds) {
  double value = 0.0;
  if (SkToDouble(text, value) != 1) return 0;
  return checkBounds(value, bounds);
}

int TsCheckReal(std::string_view text, const BoundsList* bounds) {
  double value = 0.0;
  // The range of a float is tested before the bounds, so 1e39 gives 0 even where the bounds would
  // give -2.
  if (SkToDouble(text, value) != 1 || std::fabs(value) > 3.4028235e38) return 0;
  return checkBounds(value, bounds);
}

int TsCheckInteger(std::string_view text, const BoundsList* bounds) {
  double value = 0.0;
  // The value counts, not its spelling: 3.0 is whole and passes, 3.5 does not. The limit is
  // symmetric, so -2147483648 is refused.
  if (SkToDouble(text, value) != 1 || value != std::trunc(value) || std::fabs(value) > 2147483647.0) return 0;
  return checkBounds(value, bounds);
}

int TsCheckAny(std::string_view /*text*/) { return 1; }

int TsCheckName(std::string_view text) {
  auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  // The empty test must come first, as front() of an empty text is undefined. "a-1" passes; "-a"
  // and "_a" do not.
  if (text.empty() || !alnum(text.front())) return 0;
  for (char c : text.substr(1)) {
    if (!alnum(c) && c != '_' && c != '-') return 0;
  }
  return 1;
}

void TsSetCharacterMetrics(int width, int height) {
  activity().charWidth = width;
  activity().lineHeight = height;
}

MenuPos TsPosNew(double column, double row) {
  return MenuPos{static_cast<float>(column), static_cast<float>(row)};
}

int TsPosColumnPixels(const MenuPos& pos) {
  // The fraction is cut off, not rounded: 2.5 columns of 7 pixels are 17.5 and give 17.
  const int pixels = static_cast<int>(pos.column * static_cast<float>(activity().charWidth));
  return pixels < 1 ? 1 : pixels;
}

int TsPosRowPixels(const MenuPos& pos) {
  const int pixels = static_cast<int>(pos.row * static_cast<float>(activity().lineHeight));
  // Zero, negative or tiny positions still give one pixel.
  return pixels < 1 ? 1 : pixels;
}

}  // namespace kestra
