// The menu bar and its pull-down menus built from the menu description, their
// entries brought up to date when opened.
#include "windows/main_window/menus.hpp"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <map>
#include <string>

#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/session/session_environment.hpp"
#include "ui/session/tessel_frame.hpp"
#include "windows/layer/item_presentation.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/main_window/main_window.hpp"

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

QString labelText(const MenuItem* item) {
  std::string text = TsMenuLabelText(item);
  if (text.empty()) text = "?Label?";
  // A menu text's "&" marks the mnemonic; the description's are plain.
  return QString::fromStdString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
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
  if (action == nullptr || item->type == ITEM_TOGGLEBUTTON) return;
  const bool enabled = TsMenuItemEnabled(item) != 0;
  action->setEnabled(enabled);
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
  static_cast<QMenu*>(static_cast<QWidget*>(item->control))
      ->menuAction()
      ->setEnabled(TsMenuItemEnabled(item) != 0);
}

// ---- MenuBar and ToolBar -------------------------------------------------------------------

void menuBarCreate(MenuItem* item) {
  QMainWindow* window = WiMainWidget();
  if (window == nullptr) return;
  item->control = static_cast<QWidget*>(window->menuBar());
  TsMenuItemCreateChildren(item);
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

}  // namespace kestra
