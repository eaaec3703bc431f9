// The choice items: the ToggleButton (on or off), the RadioBox with its
// RadioButtons and the OptionMenu with its OptionButtons. A RadioBox or an
// OptionMenu hands the application the label of the chosen child as a text
// under its Ident; a ToggleButton hands the integer 1 or 0. In line mode the
// RadioBox and the OptionMenu are choice containers; a ToggleButton takes ON
// or OFF.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "ui/items/item_input.hpp"
#include "ui/menu/item_attributes.hpp"
#include "ui/menu/menu_item.hpp"

namespace kestra {

// The ToggleButton's own part: its state, 1 on or 0 off (0 at first), beside
// the generically stored attributes.
struct ToggleButtonPart : StoredAttributesPart {
  int state = 0;
  std::unique_ptr<ItemPart> clone() const override { return std::make_unique<ToggleButtonPart>(*this); }
};

extern const ItemTypeModule kToggleButtonModule;
extern const ItemTypeModule kRadioBoxModule;
extern const ItemTypeModule kOptionMenuModule;
extern const ItemTypeModule kRadioButtonModule;
extern const ItemTypeModule kOptionButtonModule;

// Reading of ON and OFF: 1 on, 0 off (an exact match, else an abbreviation of
// only one of them, ignoring case), -1 ambiguous (an abbreviation of both),
// -2 neither.
int TsReadOnOff(std::string_view text);
// The ToggleButton's state (0 for another item) and its "is on" test.
int TsToggleState(const MenuItem* item);
bool TsToggleIsOn(const MenuItem* item);
void TsToggleSetState(MenuItem* item, int state);

// The line-mode input of a ToggleButton.
MenuItem* TsToggleTtyInput(MenuItem* item, TtyToken& token, int& result);

// The value transfers before and after a callback.
void ToggleBtnItemtoAi(MenuItem* item);
void ToggleBtnAiToItem(MenuItem* item);
void RadioBoxItemtoAi(MenuItem* item);
void RadioBoxAiToItem(MenuItem* item);
void OptionMenuItemtoAi(MenuItem* item);
void OptionMenuAiToItem(MenuItem* item);
// What the puts of a RadioBox and an OptionMenu read, for the dialog's put
// (MarkedPutReads in ui/menu/menu_item.hpp).
std::uint64_t TsRadioBoxPutReads(const MenuItem* item);
std::uint64_t TsOptionMenuPutReads(const MenuItem* item);

}  // namespace kestra
