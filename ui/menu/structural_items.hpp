// The structural items: dialogs (DialogBox, AttDialogBox), the standard buttons
// at the foot of a dialog (FinalButtons), push buttons, the menus (MenuBar,
// PullDown, MenuButton), separators and toolbars. They carry no value of their
// own; their modules store the attributes these types honour, make the final
// buttons, pass a dialog's conditions on to the item that opens it, and keep
// the register of named dialogs and each dialog's pick target.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/menu/menu_item.hpp"

namespace kestra {

struct DialogBoxPart : ItemPart {
  std::string accel;
  std::string topLabel;
  MenuPos posGlob{100.0f, 100.0f};
  int transient = 0;
  MenuItem* choice = nullptr;      // current choice (44)
  MenuItem* pickTarget = nullptr;  // the item of the dialog that receives picks
  void* presentation = nullptr;
  std::unique_ptr<ItemPart> clone() const override;
};

struct AttDialogBoxPart : ItemPart {
  void* presentation = nullptr;
  std::unique_ptr<ItemPart> clone() const override { return std::make_unique<AttDialogBoxPart>(); }
};

struct FinalButtonsPart : ItemPart {
  std::optional<MenuPos> posInp;
  std::unique_ptr<ItemPart> clone() const override { return std::make_unique<FinalButtonsPart>(*this); }
};

struct PushButtonPart : ItemPart {
  std::string accel;
  int deleteFlag = 0;
  int exit = 0;
  int returnFlag = 0;
  MenuItem* jumpTarget = nullptr;  // a DialogBox (27)
  void* presentation = nullptr;
  std::unique_ptr<ItemPart> clone() const override;
};

struct PullDownPart : ItemPart {
  MenuItem* choice = nullptr;
  std::unique_ptr<ItemPart> clone() const override { return std::make_unique<PullDownPart>(); }
};

struct MenuButtonPart : ItemPart {
  std::string accel;
  int exit = 0;
  std::unique_ptr<ItemPart> clone() const override { return std::make_unique<MenuButtonPart>(*this); }
};

// The module of a structural type (AttDialogBox, DialogBox, FinalButtons,
// MenuBar, MenuButton, PullDown, PushButton, Separator, ToolBar); empty for
// any other type.
ItemTypeModule TsStructuralItemModule(int type);

// The FinalButtons table: the seven action names in order, and the label of
// the button each makes ("" for a name outside the table, compared ignoring
// case).
std::string_view TsFinalButtonLabel(std::string_view name);

// The item whose Exit attribute was set last (a PushButton or MenuButton):
// the line mode activates it before a forced exit; nullptr when none.
MenuItem* TsExitItem();

// The dialog register. Register: a DialogBox is entered under the name; a
// dialog already registered gets the new name, otherwise it is appended; other
// types are ignored. Find: the dialog registered under the name, compared
// exactly, or nullptr. Count and entry (1-based) list the register in order.
void TsDialogRegister(std::string_view name, MenuItem* dialog);
MenuItem* TsDialogFind(std::string_view name);
int TsDialogRegisterCount();
// The name and dialog of entry k (1-based); false past the end.
bool TsDialogRegisterEntry(int k, std::string& name, MenuItem*& dialog);

// Pick targets (windowed interface): set makes the item the pick target of its
// dialog and the current pick item; clear takes the dialog's target away;
// follow moves the target when an item of a dialog becomes current. The
// current pick item is nullptr until one is set.
void TsPickTargetSet(MenuItem* item);
void TsPickTargetClear(MenuItem* dialog);
void TsPickTargetFollow(MenuItem* item);
MenuItem* TsPickTarget(const MenuItem* dialog);
MenuItem* TsCurrentPickItem();

// Forgets the dialog register, the exit item and the current pick item (at the
// start of a description's reading, whose items they point to).
void TsStructuralItemsReset();

}  // namespace kestra
