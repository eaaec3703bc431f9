// The list data of the list items (ListBox, MListBox, PFListBox): the values
// they offer, where the values come from (the defined lists named by List, or
// the text vector under the item's Ident), the layout attributes they share,
// and the mask that filters the values shown.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/abbrev_index.hpp"
#include "ui/menu/menu_item.hpp"
#include "ui/menu/shared_texts.hpp"

namespace kestra {

struct ListData {
  ListData() = default;
  ListData(const ListData&) = delete;
  ListData& operator=(const ListData&) = delete;

  int registered = 0;  // 1 once the item is a dependant of its defined lists
  int noLabel = 0;
  std::optional<MenuPos> posInp;
  int fieldType = FIELD_TEXT;
  int height = 6;
  int width = 0;
  TextList list;       // Idents of the defined lists; empty for none
  SharedTexts values;  // the number of values is values.size()
  // The values sorted for names looked up among them (TsListAbbrevHits),
  // and the lookups since the values last changed (a refill with the same
  // values keeps both).
  std::unique_ptr<SkAbbrevIndex> valueIndex;
  int lookups = 0;
  std::unique_ptr<MenuItem> maskField;  // a detached Text InputField "Mask:", or none
  std::optional<std::string> maskText;
};

// A new record with the initial values; none for a null item.
std::unique_ptr<ListData> TsListDataNew(const MenuItem* item);
// A copy for the copied item: every field copied; a List is copied and the
// copy entered as a dependant of those lists, without a List the values are
// copied; the mask field is copied as a detached item of the copy; registered
// cleared.
std::unique_ptr<ListData> TsListDataCopy(const MenuItem* item, const ListData& source, MenuItem* copy);
// Stores Filter, Height, List, NoLabel, PosInp, Type and Width: 1; 0 for any
// other attribute. Filter makes the mask field once. List enters the item as
// a dependant of the named lists and takes their common field type (Text when
// they differ; unchanged when none is found).
int TsListDataSet(MenuItem* item, ListData& data, const AttrValue& value);
// 1 and the value for Filter (the mask field as the item), Height, List,
// NoLabel, PosInp, Type and Width; 0 otherwise.
int TsListDataGet(const MenuItem* item, const ListData& data, int attribute, AttrValue& out);
// What a name given for the list matches among its values, as
// SkArrayAbbrevHits over them. The first lookup after the values were filled
// is a pass over them; the next builds the sorted index that it and every
// later lookup uses, so a long list of names costs a lookup each, and a
// single name no sorting.
SkAbbrevHits TsListAbbrevHits(ListData& data, SkText name);
// Enters the item once as a dependant of its lists (only with a List).
void TsListRegister(MenuItem* item, ListData& data);
void TsListFreeValues(ListData& data);
// 1 when there is no mask text or the name matches it (wildcards or
// abbreviation).
int TsListMaskPasses(const ListData& data, std::string_view name);
// The mask field's value through the buffer, beside the list's own: ToAi
// puts it, FromAi reads it back and takes its trimmed value as the mask text.
// The mask field gets, when it has no Ident, the list's Ident followed by
// "Filter" and the list's AppDef. Nothing without a mask field.
void TsListMaskToAi(MenuItem* item, ListData& data);
void TsListMaskFromAi(MenuItem* item, ListData& data);
// The masks travel through the buffer only in the windowed interface, which
// turns this switch on at its start (off by default).
void TsListSetWindowedMasks(bool on);
bool TsListWindowedMasks();

// Refills the values from the union of the named lists (status 0), or from
// the text vector under the item's Ident read by the field type (the read's
// status; no values after a failure).
int TsListRefresh(const MenuItem* item, ListData& data);

// Fills the lists named by List once (the first use) and takes their values.
void TsListFillOnce(MenuItem* item, ListData& data);

}  // namespace kestra
