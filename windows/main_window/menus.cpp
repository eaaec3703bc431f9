// The menu bar and its pull-down menus built from the menu description, their
// entries brought up to date when opened.
#include "windows/main_window/menus.hpp"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QString>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/items/item_input.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/session/session_environment.hpp"
#include "ui/session/tessel_frame.hpp"
#include "windows/layer/item_presentation.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/main_window/control_ids.hpp"

namespace kestra {
namespace {

// The items whose entries are in a menu, by command number.
std::map<int, MenuItem*>& commandItems() {
  static std::map<int, MenuItem*> items;
  return items;
}

bool isEntryType(int type) {
  return type == ITEM_MENUBUTTON || type == ITEM_PUSHBUTTON || type == ITEM_TOGGLEBUTTON ||
         type == ITEM_SEPARATOR;
}

// The item lies in the main window's menus: a MenuBar is reached before any
// dialog or toolbar.
bool inMenus(const MenuItem* item) {
  for (const MenuItem* up = item->parent; up != nullptr; up = up->parent) {
    if (up->type == ITEM_MENUBAR) return true;
    if (up->type == ITEM_DIALOGBOX || up->type == ITEM_ATTDIALOGBOX || up->type == ITEM_TOOLBAR) return false;
  }
  return false;
}

QWidget* menuWidget(const MenuItem* item) {
  if (item == nullptr || item->control == nullptr) return nullptr;
  if (item->type != ITEM_MENUBAR && item->type != ITEM_PULLDOWN) return nullptr;
  return static_cast<QWidget*>(item->control);
}

// The entry that stands for the item in its parent's menu.
QAction* entryAction(const MenuItem* item) {
  if (item->control == nullptr) return nullptr;
  if (item->type == ITEM_PULLDOWN)
    return static_cast<QMenu*>(static_cast<QWidget*>(item->control))->menuAction();
  if (isEntryType(item->type)) return static_cast<QAction*>(item->control);
  return nullptr;
}

// Entry insertion: after the earlier siblings that have entries, that is,
// before the entry of the first later sibling that has one.
void insertEntry(MenuItem* item, QAction* action) {
  QWidget* menu = menuWidget(item->parent);
  QAction* before = nullptr;
  for (const MenuItem* sibling = item->next; sibling != nullptr && before == nullptr;
       sibling = sibling->next) {
    before = entryAction(sibling);
  }
  menu->insertAction(before, action);
}

std::string shownLabel(const MenuItem* item) {
  std::string text = TsMenuLabelText(item);
  if (text.empty()) text = "?Label?";
  return text;
}

bool labelled(const MenuItem* item) {
  return item->type == ITEM_PULLDOWN || (isEntryType(item->type) && item->type != ITEM_SEPARATOR);
}

// The place of the mnemonic in the text: its first letter or digit that no
// earlier entry took; npos when every one is taken.
std::size_t mnemonicIn(const std::string& text, std::set<char>& taken) {
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    if (c < 0x80 && std::isalnum(c) != 0 && taken.insert(static_cast<char>(std::toupper(c))).second) return k;
  }
  return std::string::npos;
}

// The letter desktop users expect for an entry wherever it stands (E&xit,
// &Display rather than Delete, &All rather than Analysis Settings), 0 for the
// rest. The label is compared without case and without its trailing "...".
char conventionalLetter(const std::string& label) {
  std::string bare = label;
  while (!bare.empty() && (bare.back() == '.' || bare.back() == ' ')) bare.pop_back();
  for (char& c : bare) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (bare == "exit") return 'X';
  if (bare == "display") return 'D';
  if (bare == "all") return 'A';
  return 0;
}

// The place of the letter in the text (either case), npos without it.
std::size_t letterIn(const std::string& text, char letter) {
  for (std::size_t k = 0; k < text.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(text[k])) == letter) return k;
  return std::string::npos;
}

// A menu text's "&" marks the mnemonic; the description's own are plain.
// Every menu and entry gets one, unique in its menu: the entries with a
// conventional letter take it first, then every other entry, in order, the
// first letter of its label that no shown entry of the same menu took (the
// line mode's menus share the description's tree but never show here), so
// that Alt+letter opens a menu and a letter picks an entry.
QString labelText(const MenuItem* item) {
  std::set<char> taken;
  std::vector<const MenuItem*> rest;
  std::size_t at = std::string::npos;
  const MenuItem* first = item->parent != nullptr ? item->parent->firstChild : item;
  for (const MenuItem* sibling = first; sibling != nullptr; sibling = sibling->next) {
    if (!labelled(sibling) || (sibling != item && TsMenuItemShown(sibling) == 0)) continue;
    const std::string label = shownLabel(sibling);
    const char letter = conventionalLetter(label);
    if (letter != 0 && letterIn(label, letter) != std::string::npos && taken.insert(letter).second) {
      if (sibling == item) at = letterIn(label, letter);
    } else {
      rest.push_back(sibling);
    }
  }
  for (const MenuItem* sibling : rest) {
    const std::size_t place = mnemonicIn(shownLabel(sibling), taken);
    if (sibling == item) {
      at = place;
      break;
    }
  }
  const std::string text = shownLabel(item);
  std::string marked;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (k == at) marked += '&';
    marked += text[k];
    if (text[k] == '&') marked += '&';
  }
  return QString::fromStdString(marked);
}

QString objectNameOf(const MenuItem* item) {
  return QString::fromStdString(TsLineModeLabel(TsMenuLabelText(item)));
}

void forget(QAction* action) {
  commandItems().erase(action->data().toInt());
  if (auto* menu = qobject_cast<QWidget*>(action->parent())) menu->removeAction(action);
  // Not deleted at once: the entry may be the one whose command runs now.
  action->deleteLater();
}

// ---- Entries (MenuButton, PushButton, ToggleButton, Separator) -----------------------

void entryInsert(MenuItem* item) {
  if (item->control != nullptr || menuWidget(item->parent) == nullptr || TsMenuItemShown(item) == 0) return;
  auto* action = new QAction(menuWidget(item->parent));
  const int number = WiNextControlId();
  action->setData(number);
  if (item->type == ITEM_SEPARATOR) {
    action->setSeparator(true);
  } else {
    action->setText(labelText(item));
    action->setObjectName(objectNameOf(item));
    if (item->type == ITEM_TOGGLEBUTTON) {
      action->setCheckable(true);
      action->setChecked(TsItemValueText(item) == "ON");
    }
    QObject::connect(action, &QAction::triggered, [number] { WiMenuCommand(number); });
  }
  commandItems()[number] = item;
  item->control = action;
  insertEntry(item, action);
}

void entryHide(MenuItem* item) {
  if (auto* action = static_cast<QAction*>(item->control)) {
    forget(action);
    item->control = nullptr;
  }
  MenuItem* first = item->firstChild;
  if (first != nullptr && first->winHide != nullptr && !(TsMenuItemShown(first) && TsMenuItemEnabled(first)))
    first->winHide(first);
}

void entryShow(MenuItem* item) {
  if (TsMenuItemShown(item) == 0) {
    entryHide(item);
    return;
  }
  if (item->control == nullptr) entryInsert(item);
  auto* action = static_cast<QAction*>(item->control);
  if (action == nullptr) return;
  // The letters follow what the menu shows now.
  if (item->type != ITEM_SEPARATOR) action->setText(labelText(item));
  if (item->type == ITEM_TOGGLEBUTTON) return;
  const bool enabled = TsMenuItemEnabled(item) != 0;
  action->setEnabled(enabled);
  // A greyed entry says in its tip what it waits for (the importance factors
  // for a result that has them), so that the user is not left guessing why.
  QString why;
  if (!enabled)
    if (const std::optional<UnavailableReason> reason = TsUnavailableReason(item)) {
      why = QString::fromStdString(reason->text);
      if (!why.isEmpty()) why[0] = why[0].toUpper();
    }
  action->setToolTip(why);
  action->setStatusTip(why);
  if (auto* menu = qobject_cast<QMenu*>(menuWidget(item->parent))) menu->setToolTipsVisible(true);
  MenuItem* first = item->firstChild;
  if (!enabled && first != nullptr && first->winHide != nullptr) first->winHide(first);
}

void entryActivate(MenuItem* item) {
  if (TsActivate(0, item) != 0) return;
  if (TsItemExit(item) != 0) {
    TsTerminate();
    return;
  }
  MenuItem* dialog = item->firstChild != nullptr && item->firstChild->type == ITEM_DIALOGBOX
                         ? item->firstChild
                         : TsItemJumpTarget(item);
  const SessionEnvironment& env = TsSessionEnvironment();
  if (dialog != nullptr && env.openDialog) env.openDialog(dialog);
}

void toggleEntry(MenuItem* item) {
  auto* action = static_cast<QAction*>(item->control);
  const bool on = action != nullptr && action->isChecked();
  TsItemSetValueText(item, on ? "ON" : "OFF");
  TsActivate(0, item);
}

// ---- PullDown --------------------------------------------------------------------------

void pullDownInsert(MenuItem* item) {
  QWidget* parent = menuWidget(item->parent);
  if (item->control != nullptr || parent == nullptr || TsMenuItemShown(item) == 0) return;
  auto* menu = new QMenu(labelText(item), parent);
  menu->setObjectName(objectNameOf(item));
  QObject::connect(menu, &QMenu::aboutToShow, [item] { WiPullDownOpen(item); });
  item->control = static_cast<QWidget*>(menu);
  insertEntry(item, menu->menuAction());
}

void pullDownHide(MenuItem* item) {
  if (item->control == nullptr) return;
  TsMenuItemRemoveChildren(item);
  auto* menu = static_cast<QMenu*>(static_cast<QWidget*>(item->control));
  if (QWidget* parent = menuWidget(item->parent)) parent->removeAction(menu->menuAction());
  item->control = nullptr;
  menu->deleteLater();
}

void pullDownShow(MenuItem* item) {
  if (TsMenuItemShown(item) == 0) {
    pullDownHide(item);
    return;
  }
  if (item->control == nullptr) {
    pullDownInsert(item);
    return;  // its entries are made when it opens
  }
  TsMenuItemUpdateChildren(item);
  QAction* action = static_cast<QMenu*>(static_cast<QWidget*>(item->control))->menuAction();
  action->setText(labelText(item));
  action->setEnabled(TsMenuItemEnabled(item) != 0);
}

// ---- MenuBar and ToolBar -------------------------------------------------------------------

void menuBarCreate(MenuItem* item) {
  QMainWindow* window = WiMainWidget();
  if (window == nullptr) return;
  item->control = static_cast<QWidget*>(window->menuBar());
  TsMenuItemCreateChildren(item);
  // F10 opens the first menu that can open, as on the desktop; the arrow
  // keys and the mnemonics go on from there.
  if (window->findChild<QShortcut*>(QStringLiteral("MenuKey")) != nullptr) return;
  auto* key = new QShortcut(QKeySequence(Qt::Key_F10), window);
  key->setObjectName(QStringLiteral("MenuKey"));
  QObject::connect(key, &QShortcut::activated, [window] {
    QMenuBar* bar = window->menuBar();
    for (QAction* action : bar->actions())
      if (action->isVisible() && action->isEnabled() && action->menu() != nullptr) {
        bar->setActiveAction(action);
        return;
      }
  });
}

void menuBarShow(MenuItem* item) {
  if (item->control == nullptr || TsMenuItemShown(item) == 0) return;
  TsMenuItemUpdateChildren(item);
}

void nothing(MenuItem* /*item*/) {}

// Its push buttons become children of the main window for the call.
void toolBarCreate(MenuItem* item) {
  item->control = WiMainWidget();
  TsMenuItemCreateChildren(item);
}

// ---- Installers -------------------------------------------------------------------------------

void installMenuBar(MenuItem* item) {
  if (item->parent == nullptr || item->parent->type != ITEM_MAINWINDOW) return;
  item->winCreate = menuBarCreate;
  item->winShow = menuBarShow;
  item->winHide = nothing;
}

void installPullDown(MenuItem* item) {
  if (!inMenus(item)) return;
  item->winCreate = pullDownInsert;
  item->winShow = pullDownShow;
  item->winHide = pullDownHide;
}

void installEntry(MenuItem* item) {
  if (!inMenus(item)) return;
  item->winCreate = entryInsert;
  item->winShow = entryShow;
  item->winHide = entryHide;
}

void installToolBar(MenuItem* item) {
  item->winCreate = toolBarCreate;
  item->winShow = nothing;
  item->winHide = nothing;
}

// An item of the subtree that ends the session (the Exit attribute).
bool holdsExit(const MenuItem* item) {
  if (TsItemExit(item) != 0) return true;
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next)
    if (holdsExit(child)) return true;
  return false;
}

MenuItem* exitQuestionBelow(MenuItem* item) {
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (child->type == ITEM_PULLDOWN) {
      if (MenuItem* found = exitQuestionBelow(child)) return found;
    } else if (isEntryType(child->type) && TsMenuItemShown(child) != 0 && child->firstChild != nullptr &&
               child->firstChild->type == ITEM_DIALOGBOX && holdsExit(child->firstChild)) {
      return child->firstChild;
    }
  }
  return nullptr;
}

}  // namespace

void WiInstallMenuPresentation() {
  WiAddPresentationInstaller(ITEM_MENUBAR, installMenuBar);
  WiAddPresentationInstaller(ITEM_PULLDOWN, installPullDown);
  for (int type : {ITEM_MENUBUTTON, ITEM_PUSHBUTTON, ITEM_TOGGLEBUTTON, ITEM_SEPARATOR})
    WiAddPresentationInstaller(type, installEntry);
  WiAddPresentationInstaller(ITEM_TOOLBAR, installToolBar);
}

void WiCreateMenuBar() {
  MenuItem* bar = TsMenuBarItem();
  if (bar == nullptr || bar->winCreate == nullptr) return;
  bar->winCreate(bar);
  if (bar->winShow != nullptr) bar->winShow(bar);
}

QAction* WiMenuEntry(const MenuItem* item) {
  return item != nullptr && isEntryType(item->type) && inMenus(item) ? static_cast<QAction*>(item->control)
                                                                     : nullptr;
}

QMenu* WiPullDownMenu(const MenuItem* item) {
  return item != nullptr && item->type == ITEM_PULLDOWN && inMenus(item)
             ? static_cast<QMenu*>(static_cast<QWidget*>(item->control))
             : nullptr;
}

int WiMenuCommandNumber(const MenuItem* item) {
  const QAction* action = WiMenuEntry(item);
  return action != nullptr ? action->data().toInt() : 0;
}

bool WiMenuCommand(int number) {
  const auto found = commandItems().find(number);
  if (found == commandItems().end()) return false;
  MenuItem* item = found->second;
  if (item->type == ITEM_TOGGLEBUTTON) {
    toggleEntry(item);
  } else if (item->type == ITEM_MENUBUTTON || item->type == ITEM_PUSHBUTTON) {
    entryActivate(item);
  }
  return true;
}

void WiPullDownOpen(MenuItem* pullDown) {
  if (pullDown == nullptr || TsActivate(0, pullDown) != 0) return;
  for (MenuItem* child = pullDown->firstChild; child != nullptr; child = child->next) {
    if (child->control == nullptr && child->winCreate != nullptr && TsMenuItemShown(child) != 0)
      child->winCreate(child);
  }
  TsMenuItemUpdateChildren(pullDown);
}

MenuItem* WiExitQuestion() {
  MenuItem* bar = TsMenuBarItem();
  return bar != nullptr ? exitQuestionBelow(bar) : nullptr;
}

}  // namespace kestra
