// The TextEdit, a text of several lines that the application receives as a
// text vector under the item's Ident (in line mode one line per token, several
// inside parentheses), and the Label, a shown text that an Ident hands to the
// application and that the application may change with AppDef.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/items/item_input.hpp"
#include "ui/menu/item_attributes.hpp"
#include "ui/menu/menu_item.hpp"

namespace kestra {

// The TextEdit's own part beside the generically stored attributes (Height
// 5, Length 132 and Width 40 when not given): the help-shown mark, whether
// the input is outside parentheses, the line the next token gives (from 0)
// and the lines.
struct TextEditPart : StoredAttributesPart {
  int helpShown = 0;
  int outside = 1;
  int currentLine = 0;
  std::vector<std::string> lines;
  std::unique_ptr<ItemPart> clone() const override { return std::make_unique<TextEditPart>(*this); }
};

extern const ItemTypeModule kTextEditModule;
extern const ItemTypeModule kLabelModule;

// The TextEdit's lines (none for another item) and their replacement.
const std::vector<std::string>& TsTextEditLines(const MenuItem* item);
void TsTextEditSetLines(MenuItem* item, std::vector<std::string> lines);
// True while a multi-line input is open.
bool TsTextEditInside(const MenuItem* item);

// The line-mode input of a TextEdit.
MenuItem* TsTextEditTtyInput(MenuItem* item, TtyToken& token, int& result);

// The value transfers before and after a callback.
void TextEditItemtoAi(MenuItem* item);
void TextEditAiToItem(MenuItem* item);
void LabelItemtoAi(MenuItem* item);
void LabelAiToItem(MenuItem* item);

}  // namespace kestra
