// The attribute-acceptance table of the item types and the generic attribute
// store.
#include "ui/menu/item_attributes.hpp"

#include <array>
#include <string>

#include "base/text/string_kit.hpp"

namespace kestra {

namespace {

// One row per item type: the names of the attributes it accepts, as the
// description's table lists them, plus the program-set ones it keeps.
struct AcceptanceRow {
  // Used as the index into the mask table built below, so it has to lie in 0 to
  // MENU_ITEM_TYPE_COUNT - 1.
  int type;
  // Names parted by one space. Where a list runs over several literals, the compiler joins them
  // without adding anything, so each literal but the last has to end in a space; otherwise two
  // names fuse into one that matches no attribute.
  std::string_view names;
};

// The size is written out and has to follow the number of rows. One row too many does not compile,
// but a size left too large adds rows of type 0 with no names, and such a row would set the mask
// of type 0 to 0. A type with no row here accepts nothing, except KorvaJnl, which gets its mask in
// buildAcceptanceMasks.
constexpr std::array<AcceptanceRow, 24> kAcceptanceRows = {{
    {ITEM_ATTDIALOGBOX,
     "ActTxt CbkHlp CbkUpd Default IfAppState IfFlag IfState Init JnlNewline Loop Prompt Select"},
    {ITEM_DEFINELIST, "ActTxt CbkFil Ident IfFlag Type"},
    {ITEM_DIALOGBOX,
     "Accel ActTxt CbkHlp CbkUpd Default Graphics HelpKey Ident IfAppState IfFlag IfState Init JnlNewline "
     "JnlReplace LastAsDef Line Loop NoLog Obsolete PosGlob Prompt Select TopLabel Transient UpdateList "
     "Validate ValidationState Choice"},
    {ITEM_FINALBUTTONS,
     "Action ActTxt CbkAcc CbkHlp CbkUpd HelpKey Ident IfAppState IfFlag IfState Init Interrupt PosInp "
     "PosLab "
     "UpdateList Validate ValidationState"},
    {ITEM_INPUTFIELD,
     "ActTxt AppDef Bounds CbkAcc CbkEch CbkHlp CbkPck CbkUpd Default HelpKey Ident IfAppState IfFlag "
     "IfState "
     "Init JnlNewline LastAsDef Length NotFromList PosInp PosLab Prompt Select TopLabel Type UpdateList "
     "UpperCase Validate Width ValidationState ValueText"},
    {ITEM_LABEL,
     "ActTxt AppDef Bitmap CbkHlp Default HelpKey Ident IfAppState IfFlag IfState JnlNewline LastAsDef Line "
     "PosLab Select Validate ValidationState ValueText"},
    {ITEM_LISTBOX,
     "ActTxt AppDef CbkAcc CbkEch CbkFil CbkHlp CbkPck CbkUpd Default Filter Height HelpKey Ident IfAppState "
     "IfFlag IfState Init JnlNewline LastAsDef List NoLabel PosInp PosLab Prompt Return Type UpdateList "
     "Validate Width ValidationState ValueText"},
    {ITEM_MATRIX,
     "Action ActTxt AppDef Bounds CbkAcc CbkHlp Default Height HelpKey Ident IfAppState IfFlag IfState "
     "JnlNewline Length NoLabel PosInp PosLab Prompt Type Validate Width ValidationState ValueText"},
    {ITEM_MENUBAR, "ActTxt CbkUpd HelpKey Prompt SetState"},
    {ITEM_MENUBUTTON,
     "Accel ActTxt Bitmap CbkAcc CbkHlp Exit Graphics HelpKey Ident IfAppState IfFlag IfState Interrupt "
     "JnlNewline JnlReplace Line NoLog Obsolete SetState UpdateList Validate ValidationState"},
    {ITEM_MLISTBOX,
     "Action ActTxt AppDef CbkAcc CbkFil CbkHlp CbkUpd Default Filter Height HelpKey Ident IfAppState IfFlag "
     "IfState Init JnlNewline List NoLabel PosInp PosLab Prompt Type Validate Width ValidationState "
     "ValueText"},
    {ITEM_OPTIONBUTTON,
     "ActTxt CbkAcc CbkHlp CbkUpd Default Delete HelpKey Ident IfAppState IfFlag IfState Init Interrupt "
     "JnlNewline Loop Select Transparent UpdateList Validate ValidationState JumpTarget"},
    {ITEM_OPTIONMENU,
     "ActTxt AppDef CbkHlp Default HelpKey Ident IfAppState IfFlag IfState JnlNewline LastAsDef Loop PosInp "
     "PosLab Prompt Validate ValidationState Choice"},
    {ITEM_PFLISTBOX,
     "ActTxt AppDef Bounds CbkFil CbkHlp Default Height HelpKey Ident IfAppState IfFlag IfState JnlNewline "
     "Length NoLabel PosInp PosLab Prompt Select Type Validate Width ValidationState ValueText"},
    {ITEM_PULLDOWN,
     "ActTxt CbkUpd Default Graphics HelpKey Ident IfAppState IfFlag IfState JnlNewline JnlReplace LastAsDef "
     "Line Loop Obsolete Prompt Validate ValidationState Choice"},
    {ITEM_PUSHBUTTON,
     "Accel ActTxt Bitmap CbkAcc CbkHlp CbkUpd Delete Exit Graphics HelpKey Ident IfAppState IfFlag IfState "
     "Init Interrupt JnlNewline JnlReplace Line NoLog Obsolete PosLab Prompt Return Select SetState Tip "
     "UpdateList Validate ValidationState JumpTarget"},
    {ITEM_RADIOBOX,
     "ActTxt AppDef CbkHlp Default HelpKey Ident IfAppState IfFlag IfState JnlNewline LastAsDef Loop PosInp "
     "PosLab Prompt Validate ValidationState Choice"},
    {ITEM_RADIOBUTTON,
     "ActTxt CbkAcc CbkHlp CbkUpd Default HelpKey Ident IfAppState IfFlag IfState Init JnlNewline Loop "
     "Prompt "
     "Select Transparent UpdateList Validate ValidationState JumpTarget"},
    {ITEM_SELECTION,
     "Action ActTxt CbkAcc CbkHlp CbkUpd HelpKey Ident IfAppState IfFlag IfState Init JnlNewline Line NoLog "
     "PosInp PosLab Prompt Validate ValidationState ValueText"},
    {ITEM_SEPARATOR, "IfAppState IfFlag IfState PosLab Validate ValidationState"},
    {ITEM_TEXTEDIT,
     "ActTxt AppDef CbkHlp Default Height HelpKey Ident IfAppState IfFlag IfState Init JnlNewline LastAsDef "
     "Length PosInp PosLab Prompt UpperCase Validate Width ValidationState ValueText"},
    {ITEM_TOGGLEBUTTON,
     "ActTxt AppDef CbkAcc CbkHlp CbkUpd Default HelpKey Ident IfAppState IfFlag IfState Init JnlNewline "
     "PosLab Prompt UpdateList Validate ValidationState ValueText"},
    // The toolbar's module keeps only its Ident and conditions; its buttons
    // carry everything else.
    {ITEM_TOOLBAR, "Ident IfAppState IfFlag IfState"},
    {ITEM_KORVADBS, "ActTxt CbkAcc CbkUpd UpperCase"},
}};

// Folds only the letters a to z, and is written by hand because the standard toupper cannot run in
// a constant expression.
constexpr char acceptanceUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The attribute number of a name in the rows (TsAttrNumber, when compiling).
constexpr int acceptanceNumber(std::string_view name) {
  for (int k = 0; k < ITEM_ATTRIBUTE_COUNT; ++k) {
    const std::string_view full = kItemAttributeFullNames[static_cast<std::size_t>(k)];
    // Comparing the lengths first keeps both indexes in range in the loop below and stops a name
    // from matching as the beginning of a longer one.
    if (full.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = acceptanceUpper(full[i]) == acceptanceUpper(name[i]);
    if (same) return k;
  }
  return -1;
}

// Turns each row's name list into a 64-bit mask and files it under the row's type. Since the
// result initializes a constexpr table, a row type outside the array or an attribute number of 64
// or more stops the build instead of failing at run time.
constexpr std::array<std::uint64_t, MENU_ITEM_TYPE_COUNT> buildAcceptanceMasks() {
  std::array<std::uint64_t, MENU_ITEM_TYPE_COUNT> masks{};
  for (const AcceptanceRow& row : kAcceptanceRows) {
    std::uint64_t mask = 0;
    std::size_t start = 0;
    // For "Ident IfFlag" the first pass finds the space at 5 and looks up "Ident"; start becomes
    // 6. The second finds no space, takes end as 12 and looks up "IfFlag"; start becomes 13, past
    // the size, and the loop ends.
    while (start < row.names.size()) {
      std::size_t end = row.names.find(' ', start);
      if (end == std::string_view::npos) end = row.names.size();
      int number = acceptanceNumber(row.names.substr(start, end - start));
      // An unknown name is dropped without a message, so a misspelled one shows only as an
      // attribute the type refuses. The 1 has to be 64 bits wide: Choice is number 44, beyond the
      // reach of a shifted int.
      if (number >= 0) mask |= std::uint64_t{1} << number;
      start = end + 1;
    }
    // This assigns and does not merge: with two rows for one type, the later would replace the
    // earlier.
    masks[static_cast<std::size_t>(row.type)] = mask;
  }
  // KorvaJnl shares the list of KorvaDbs. The copy has to follow the loop, as the mask of KorvaDbs
  // is still 0 before it.
  masks[ITEM_KORVAJNL] = masks[ITEM_KORVADBS];
  return masks;
}

// Built when compiling: read on every attribute access, never set.
constexpr std::array<std::uint64_t, MENU_ITEM_TYPE_COUNT> kAcceptanceMasks = buildAcceptanceMasks();

// The numeric field types, the ones for which storedSet lets an InputField have Bounds.
bool storedIsValueFieldType(int fieldType) {
  return fieldType == FIELD_INTEGER || fieldType == FIELD_REAL || fieldType == FIELD_DOUBLE;
}

// TsTypeAccepts for the store's own readers, which ask on every read.
bool storedAccepts(int type, int attribute) {
  // Both ranges are tested before the table is touched: a negative type would turn into a huge
  // index, and a shift by a negative count is undefined.
  if (type < 0 || type >= MENU_ITEM_TYPE_COUNT || attribute < 0 || attribute >= ITEM_ATTRIBUTE_COUNT)
    return false;
  return ((kAcceptanceMasks[static_cast<std::size_t>(type)] >> attribute) & 1U) != 0;
}

// to = from, without the assignment's work when from is empty.
template <class Container>
void storedAssign(Container& to, const Container& from) {
  if (from.empty()) {
    to.clear();
  } else {
    to = from;
  }
}

// out = value, assigning the containers only when they hold something: most
// stored values are a word, a position or an item, and the reader's copy is
// made on every read.
void storedCopyValue(AttrValue& out, const AttrValue& value) {
  // Never instantiated: it mirrors the members of AttrValue only so that the sizes can be compared
  // below. A member added to AttrValue needs a line here and a copy statement further down.
  struct CopiedMembers {
    int attribute;
    int kind;
    std::string text;
    TextList texts;
    int integer;
    MenuPos pos;
    BoundsList bounds;
    std::vector<int> codes;
    MenuItem* item;
  };
  static_assert(sizeof(AttrValue) == sizeof(CopiedMembers),
                "a new member of AttrValue is to be copied here too");
  // Every member is written, the empty ones too, so that an out reused from an earlier read keeps
  // nothing of the old value.
  out.attribute = value.attribute;
  out.kind = value.kind;
  storedAssign(out.text, value.text);
  storedAssign(out.texts, value.texts);
  out.integer = value.integer;
  out.pos = value.pos;
  storedAssign(out.bounds, value.bounds);
  storedAssign(out.codes, value.codes);
  out.item = value.item;
}

}  // namespace

// Checks only the type; TsTypeAccepts checks the attribute number before it shifts the result.
std::uint64_t TsAcceptedAttributes(int type) {
  if (type < 0 || type >= MENU_ITEM_TYPE_COUNT) return 0;
  return kAcceptanceMasks[static_cast<std::size_t>(type)];
}

// The run-time counterpart of acceptanceNumber. It tries the numbers upwards, so the first match
// wins.
int TsAttrNumber(std::string_view name) {
  for (int k = 0; k < ITEM_ATTRIBUTE_COUNT; ++k) {
    if (SkEqualNoCase(TsAttrFullName(k), name) == 1) return k;
  }
  return -1;
}

// The pointer leads into the values vector: a later store or drop may move or erase the element,
// so use it before the next write. The search is linear over the attributes given so far.
const AttrValue* StoredAttributesPart::find(int attribute) const {
  for (const AttrValue& value : values) {
    if (value.attribute == attribute) return &value;
  }
  return nullptr;
}

void StoredAttributesPart::store(const AttrValue& value) {
  // Taken before the search so that both ways out, replacing and appending, leave a new mark, even
  // when the value stored equals the old one.
  changeMark = TsNewChangeMark();
  for (AttrValue& old : values) {
    // Replacing in place keeps one value per attribute, which find relies on when it returns the
    // first match.
    if (old.attribute == value.attribute) {
      old = value;
      return;
    }
  }
  values.push_back(value);
}

void StoredAttributesPart::drop(int attribute) {
  // The mark changes even when the attribute was not there and nothing is erased.
  changeMark = TsNewChangeMark();
  std::erase_if(values, [attribute](const AttrValue& v) { return v.attribute == attribute; });
}

int TsItemFieldType(const MenuItem* item) {
  if (item == nullptr) return 0;
  if (const auto* stored = item->partAs<StoredAttributesPart>()) return stored->fieldType;
  return 0;
}

namespace {

// Returns 0 when the value is refused and 1 when the part has stored it; for common attributes the
// result is that of TsMenuItemSetCommon.
int storedSet(MenuItem* item, const AttrValue& value) {
  if (!TsTypeAccepts(item->type, value.attribute)) return 0;
  auto* part = item->partAs<StoredAttributesPart>();
  // Only InputField is tested here, so Matrix and PfListBox, whose rows also list Bounds, take it
  // whatever the field type. An InputField without a stored part has no known field type and is
  // refused.
  if (item->type == ITEM_INPUTFIELD && value.attribute == ATTR_BOUNDS &&
      (part == nullptr || !storedIsValueFieldType(part->fieldType))) {
    return 0;
  }
  if (TsIsCommonAttribute(value.attribute)) return TsMenuItemSetCommon(item, value);
  // Tested only after the common attributes, which do not need the stored part.
  if (part == nullptr) return 0;
  part->store(value);
  return 1;
}

// Returns 0, with out untouched, only when the type does not accept the attribute or, for a common
// one, as TsMenuItemGetCommon decides. An accepted attribute that was never given still returns 1,
// with a default value in out.
int storedGet(const MenuItem* item, int attribute, AttrValue& out) {
  if (!storedAccepts(item->type, attribute)) return 0;
  if (TsIsCommonAttribute(attribute)) return TsMenuItemGetCommon(item, attribute, out);
  // Attributes are read far more often than set: the value is copied once,
  // straight from where it is kept.
  const StoredAttributesPart* part = item->part ? item->part->storedAttributes() : nullptr;
  if (const AttrValue* stored = part != nullptr ? part->find(attribute) : nullptr) {
    storedCopyValue(out, *stored);
  } else {
    // One shared default, built on the first use, spares making an empty value at each such read.
    static const AttrValue kNotGiven;
    storedCopyValue(out, kNotGiven);
    // Has to follow the copy, which has just overwritten the number with the default's.
    out.attribute = attribute;
  }
  return 1;
}

MenuItem* storedCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = TsMenuItemInitCommon(newParent, item->type);
  TsMenuItemCopyCommon(item, copy);
  // The clone has its own list of values, so later writes to the copy leave the source's list
  // alone.
  if (item->part) copy->part = item->part->clone();
  if (item->type == ITEM_OPTIONBUTTON || item->type == ITEM_RADIOBUTTON) TsMenuRefCopied(item, copy);
  return copy;
}

}  // namespace

// Gives the item that storedGet would put into out, without copying a whole value. Null can mean
// that the type refuses Choice, that there is no stored part, or that no choice was stored.
MenuItem* TsStoredItemChoice(const MenuItem* item) {
  // Choice is none of the common attributes: storedGet reads it from the part.
  if (!storedAccepts(item->type, ATTR_CHOICE)) return nullptr;
  const StoredAttributesPart* part = item->part ? item->part->storedAttributes() : nullptr;
  const AttrValue* stored = part != nullptr ? part->find(ATTR_CHOICE) : nullptr;
  return stored != nullptr ? stored->item : nullptr;
}

// Needed for types whose rows lack Choice: storedSet refuses it there, so such a choice gets into
// the part only by a direct call of store.
MenuItem* TsStoredOwnChoice(const MenuItem* item) {
  const auto* part = item->partAs<StoredAttributesPart>();
  const AttrValue* stored = part != nullptr ? part->find(ATTR_CHOICE) : nullptr;
  return stored != nullptr ? stored->item : nullptr;
}

MenuItem* TsStoredItemNew(MenuItem* parent, int type, int fieldType) {
  MenuItem* item = TsMenuItemInitCommon(parent, type);
  auto part = std::make_unique<StoredAttributesPart>();
  // For the other types the argument is ignored and the part keeps its default, FIELD_TEXT.
  if (type == ITEM_INPUTFIELD) part->fieldType = fieldType;
  item->part = std::move(part);
  return item;
}

const ItemTypeModule kStoredItemModule = {TsStoredItemNew, storedCopy, storedSet, storedGet};
// Three entries are null, so code that goes through a module has to test an entry before calling
// it. With storedSet as the setter, a file dialog takes its own attributes only if it was given a
// stored part elsewhere.
const ItemTypeModule kFileDialogItemModule = {nullptr, nullptr, storedSet, nullptr};

}  // namespace kestra
