// The single-selection list boxes. A ListBox picks one value out of a list
// (the defined lists named by List, or the vector the application puts under
// the list box's Ident) and hands it back under the same Ident. A PFListBox
// is a list of named entries, each with a value of its own, edited through
// an input field the PFListBox makes for itself; the application receives
// the values as one vector.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/items/item_input.hpp"
#include "ui/lists/list_data.hpp"
#include "ui/menu/item_attributes.hpp"
#include "ui/menu/menu_item.hpp"

namespace kestra {

// The ListBox's own part beside the generically stored attributes (Return
// among them).
struct ListBoxPart : StoredAttributesPart {
  std::unique_ptr<ListData> data;
  std::optional<std::string> value;
  std::unique_ptr<ItemPart> clone() const override;
};

// The PFListBox's own part. position: -1 not decided, 0 choosing an entry,
// k editing entry k (from 1).
struct PFListBoxPart : StoredAttributesPart {
  std::unique_ptr<ListData> data;
  std::vector<std::string> entryNames;
  std::vector<std::string> entryValues;
  std::unique_ptr<MenuItem> entryField;
  int position = -1;
  std::unique_ptr<ItemPart> clone() const override;
};

extern const ItemTypeModule kListBoxModule;
extern const ItemTypeModule kPFListBoxModule;

// The list data of a ListBox, PFListBox or MListBox (nullptr for others).
ListData* TsListBoxData(const MenuItem* item);

// The ListBox's value, none when it has none.
std::optional<std::string> TsListBoxValue(const MenuItem* listBox);
void TsListBoxSetValue(MenuItem* listBox, std::optional<std::string> value);
// A graphics pick: the value becomes the text (with AppDef also the Default).
void TsListBoxPick(MenuItem* listBox, const std::string& text);

void ListBoxItemToAi(MenuItem* listBox);
void ListBoxAiToItem(MenuItem* listBox);
void ListBoxVecAiToItem(MenuItem* listBox);

// The entry names and values of a PFListBox, and the entry being edited.
const std::vector<std::string>& TsPFListBoxNames(const MenuItem* item);
const std::vector<std::string>& TsPFListBoxValues(const MenuItem* item);
int TsPFListBoxPosition(const MenuItem* item);
// The entry field, made on first use.
MenuItem* TsPFListBoxEntryField(MenuItem* item);
// Writes the journal entries from position p: below 1 all values; otherwise
// entry p's name and value, answering the next position (0 after the last).
int TsPFListBoxJournalAt(MenuItem* item, int position);

// The application's check of a value typed into a PFListBox's entry field,
// for values that name model objects (a distribution parameter is a number
// or the name of an existing variable), which no field type of the menu
// description expresses. Given the PFListBox's Ident and the trimmed text,
// it answers the message that refuses the text, or nothing when it accepts
// it or does not know the list.
using PFListBoxValueCheck =
    std::function<std::optional<std::string>(const std::string& ident, const std::string& text)>;
void TsSetPFListBoxValueCheck(PFListBoxValueCheck check);
// The application's words for what an entry of the PFListBox of the Ident
// takes ("a number, or the name of a variable"), shown by "?" at the entry
// with the entry's place among the values; nothing for a list it does not
// know, which shows the entry field's own listing. The entry's name is given
// so that the words can say the range its value must lie in.
using PFListBoxValueKind =
    std::function<std::optional<std::string>(const std::string& ident, const std::string& entry)>;
void TsSetPFListBoxValueKind(PFListBoxValueKind kind);
// The refusal of TEXT for the PFListBox ITEM: nothing when accepted (a blank
// text clears the entry and is always accepted).
std::optional<std::string> TsPFListBoxRefusal(const MenuItem* item, const std::string& text);

void PFListBoxItemToAi(MenuItem* item);
void PFListBoxAiToItem(MenuItem* item);
void PFListBoxVecAiToItem(MenuItem* item);

// Installs the modules of the list items (ListBox, PFListBox, MListBox,
// Matrix) with TsSetItemTypeModule; called beside TsInstallItemModules.
void TsInstallListModules();

}  // namespace kestra
