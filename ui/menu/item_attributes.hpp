// Which attributes each item type accepts, and the generic attribute store that
// keeps the own attributes of the item types whose modules come later (input
// fields, labels, lists, the matrix, choice items, selection, text edit,
// toggle button) and of the start-up file dialogs.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/menu/menu_item.hpp"

namespace kestra {

// The attributes the type accepts, one bit per attribute number (bit k for
// attribute k); 0 for types that accept none or numbers outside 0 to 29. The
// program-set attributes are included where the type keeps them (27 the jump
// target of buttons, 44 the current choice, 53 the validation state with
// Validate, 54 the value text of value items).
std::uint64_t TsAcceptedAttributes(int type);
inline bool TsTypeAccepts(int type, int attribute) {
  return attribute >= 0 && attribute < ITEM_ATTRIBUTE_COUNT &&
         ((TsAcceptedAttributes(type) >> attribute) & 1U);
}

// The number of the attribute with this name (compared ignoring case, the
// program-set ones under JumpTarget, Choice, ValidationState, ValueText); -1
// when none.
int TsAttrNumber(std::string_view name);

// The own part of the generically stored types: the field type of an
// InputField (of the values of the other types: 7), and the own attributes
// given so far, one value per attribute.
struct StoredAttributesPart : ItemPart {
  int fieldType = FIELD_TEXT;
  std::vector<AttrValue> values;
  std::unique_ptr<ItemPart> clone() const override { return std::make_unique<StoredAttributesPart>(*this); }
  const StoredAttributesPart* storedAttributes() const override { return this; }
  const AttrValue* find(int attribute) const;
  // The writes of the values: each gives the part a new change mark.
  void store(const AttrValue& value);
  void drop(int attribute);
};

// Creates an item of a generically stored type under the parent.
MenuItem* TsStoredItemNew(MenuItem* parent, int type, int fieldType);
// The module of the generically stored types (create, copy, set, get). Set
// refuses what the type does not accept; an InputField accepts Bounds only for
// the field types Integer, Real and Double. Copies of OptionButton and
// RadioButton register the pending references of the item copied again.
extern const ItemTypeModule kStoredItemModule;
// The choice as the stored module's getter reads it: none when the type does
// not accept Choice.
MenuItem* TsStoredItemChoice(const MenuItem* item);
// The choice kept in the item's stored part whatever its type accepts (the
// types that keep a choice beside the description's attributes); none
// without one.
MenuItem* TsStoredOwnChoice(const MenuItem* item);
// The setter of the start-up file dialogs (KorvaDbs, KorvaJnl): no constructor,
// copier or getter.
extern const ItemTypeModule kFileDialogItemModule;

// The field type of an item: an InputField's, else 7 (Text). The item's own
// part decides; 0 for items without one.
int TsItemFieldType(const MenuItem* item);

}  // namespace kestra
