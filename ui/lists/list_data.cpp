// The list data of the list items.
#include "ui/lists/list_data.hpp"

#include "base/text/string_kit.hpp"
#include "ui/items/input_field.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// The windowed interface's switch for the masks' transfer.
struct ListMaskState {
  bool windowed = false;
};
// One switch for the whole program. Besides the transfer of the masks, the ListBox's marked put
// declared in TsInstallListModules depends on it.
ListMaskState g_listMasks;

// Gives the mask field its Ident and AppDef once.
MenuItem* maskFieldFor(const MenuItem* item, ListData& data) {
  MenuItem* mask = data.maskField.get();
  if (mask == nullptr || item == nullptr) return nullptr;
  // The Ident is filled in at the first transfer, and one already present is kept. A list with the
  // Ident LOADS gets LOADSFilter, a list without one just Filter.
  if (mask->ident.empty()) {
    mask->ident = {(item->ident.empty() ? std::string() : item->ident.front()) + "Filter"};
    mask->appDef = item->appDef;
  }
  return mask;
}

std::unique_ptr<MenuItem> newMaskField(MenuItem* item) {
  std::unique_ptr<MenuItem> mask = TsMenuItemNewDetached(item, ITEM_INPUTFIELD, FIELD_TEXT);
  if (mask) {
    mask->label = {"Mask:"};
    TsItemSetWidth(mask.get(), 8);
  }
  return mask;
}

// The index no longer holds the values: the next lookup is the first again.
void valuesChanged(ListData& data) {
  data.valueIndex.reset();
  data.lookups = 0;
}

}  // namespace

std::unique_ptr<ListData> TsListDataNew(const MenuItem* item) {
  if (item == nullptr) return nullptr;
  return std::make_unique<ListData>();
}

// The sorted index and the count of lookups are not taken over, as they belong to the source's
// values; the copy's first lookup starts anew.
std::unique_ptr<ListData> TsListDataCopy(const MenuItem* item, const ListData& source, MenuItem* copy) {
  if (item == nullptr) return nullptr;
  auto data = std::make_unique<ListData>();
  data->noLabel = source.noLabel;
  data->posInp = source.posInp;
  data->fieldType = source.fieldType;
  data->height = source.height;
  data->width = source.width;
  data->list = source.list;
  data->maskText = source.maskText;
  // With a List the values stay empty until the copy is filled, because they come from the defined
  // lists; registered is 0, so TsListFillOnce still does that.
  if (!data->list.empty()) {
    ListRegisterDependant(copy, data->list);
  } else {
    data->values = source.values;
  }
  if (source.maskField && copy != nullptr) {
    data->maskField = newMaskField(copy);
    if (data->maskField) TsMenuItemCopyCommon(source.maskField.get(), data->maskField.get());
  }
  return data;
}

int TsListDataSet(MenuItem* item, ListData& data, const AttrValue& value) {
  switch (value.attribute) {
    case ATTR_FILTER:
      if (!data.maskField) data.maskField = newMaskField(item);
      return 1;
    case ATTR_HEIGHT:
      data.height = value.integer;
      return 1;
    case ATTR_LIST: {
      data.list = value.texts;
      // This leaves registered as it is, so the first TsListFillOnce still fills the lists.
      ListRegisterDependant(item, data.list);
      int common = 0;
      for (const std::string& name : data.list) {
        const MenuItem* list = ListFind(name);
        if (list == nullptr) continue;
        const int type = list->partAs<DefineListPart>()->fieldType;
        // common is 0 until a list is found. Types Integer, Real, Integer give Integer, then Text,
        // and stay at Text, since the third type no longer equals it. A name without a list is
        // passed over.
        common = common == 0 || common == type ? type : FIELD_TEXT;
      }
      if (common != 0) data.fieldType = common;
      return 1;
    }
    case ATTR_NOLABEL:
      data.noLabel = value.integer;
      return 1;
    case ATTR_POSINP:
      data.posInp = value.pos;
      return 1;
    case ATTR_TYPE:
      data.fieldType = value.codes.empty() ? value.integer : value.codes.front();
      return 1;
    case ATTR_WIDTH:
      data.width = value.integer;
      return 1;
    default:
      return 0;
  }
}

int TsListDataGet(const MenuItem* /*item*/, const ListData& data, int attribute, AttrValue& out) {
  switch (attribute) {
    case ATTR_FILTER:
      out = attrItem(ATTR_FILTER, data.maskField.get());
      return 1;
    case ATTR_HEIGHT:
      out = attrInt(attribute, data.height);
      return 1;
    case ATTR_LIST:
      out = attrTexts(attribute, data.list);
      return 1;
    case ATTR_NOLABEL:
      out = attrInt(attribute, data.noLabel);
      return 1;
    case ATTR_POSINP:
      if (!data.posInp) return 0;
      out = attrPos(attribute, data.posInp->column, data.posInp->row);
      return 1;
    case ATTR_TYPE:
      // Answered both as the integer and as a code list, the two forms TsListDataSet accepts.
      out = attrInt(attribute, data.fieldType);
      out.codes = {data.fieldType};
      return 1;
    case ATTR_WIDTH:
      out = attrInt(attribute, data.width);
      return 1;
    default:
      return 0;
  }
}

void TsListRegister(MenuItem* item, ListData& data) {
  if (data.registered != 0 || data.list.empty()) return;
  ListRegisterDependant(item, data.list);
  data.registered = 1;
}

void TsListFreeValues(ListData& data) {
  data.values.clear();
  valuesChanged(data);
}

SkAbbrevHits TsListAbbrevHits(ListData& data, SkText name) {
  // A different number of values shows that they changed behind the index, whose positions would
  // then be wrong. A change that keeps the number is not noticed here, so code that writes the
  // values must call valuesChanged.
  if (data.valueIndex && data.valueIndex->size() != data.values.size()) valuesChanged(data);
  // The counter goes from 0 to 1 on the first lookup, which scans; the second makes it 2 and
  // builds the index.
  if (!data.valueIndex && ++data.lookups > 1) data.valueIndex = std::make_unique<SkAbbrevIndex>(data.values);
  return data.valueIndex ? data.valueIndex->find(name) : SkArrayAbbrevHits(data.values, name);
}

int TsListMaskPasses(const ListData& data, std::string_view name) {
  if (!data.maskText || data.maskText->empty()) return 1;
  return SkNameMatch(std::string(name), *data.maskText) != 0 ? 1 : 0;
}

void TsListMaskToAi(MenuItem* item, ListData& data) {
  MenuItem* mask = maskFieldFor(item, data);
  if (mask != nullptr && mask->itemToAi != nullptr) mask->itemToAi(mask);
}

void TsListMaskFromAi(MenuItem* item, ListData& data) {
  MenuItem* mask = maskFieldFor(item, data);
  if (mask == nullptr) return;
  if (mask->aiToItem != nullptr) mask->aiToItem(mask);
  const std::optional<std::string> value = TsFieldValue(mask);
  if (!value) {
    data.maskText.reset();
    return;
  }
  // A value of blanks and tabs alone gives an empty mask text, which TsListMaskPasses treats like
  // no mask: each name passes.
  const auto first = value->find_first_not_of(" \t");
  data.maskText = first == std::string::npos
                      ? std::string()
                      : value->substr(first, value->find_last_not_of(" \t") - first + 1);
}

void TsListSetWindowedMasks(bool on) { g_listMasks.windowed = on; }
bool TsListWindowedMasks() { return g_listMasks.windowed; }

namespace {

// A refill that brings the values the list had keeps their index: a list
// box is refilled at every event of its dialog, mostly with what it held.
void takeValues(ListData& data, std::vector<std::string> values) {
  if (values == data.values) return;
  data.values = std::move(values);
  valuesChanged(data);
}

}  // namespace

int TsListRefresh(const MenuItem* item, ListData& data) {
  if (!data.list.empty()) {
    // The index is dropped only when ListUnionTake answers that the values changed; otherwise its
    // order still holds.
    if (ListUnionTake(data.list, data.values)) valuesChanged(data);
    return 0;
  }
  int count = 0;
  int status = 0;
  const std::string key = item != nullptr && !item->ident.empty() ? item->ident.front() : std::string();
  takeValues(data, TsAiGetVecAsText(key, data.fieldType, count, status));
  return status;
}

void TsListFillOnce(MenuItem* item, ListData& data) {
  if (data.registered != 0) {
    // A list the model changed under since is filled now; its dependants,
    // this item among them, take the new values.
    ListEnsureFresh(data.list);
    return;
  }
  // Set before the fill, so that a callback that comes back to this item takes the branch above
  // and does not start a second fill.
  data.registered = 1;
  if (data.list.empty()) return;
  // The named lists are filled before TsListRefresh takes their union, which would otherwise miss
  // their values.
  ListFillNamed(1, item, data.list, [](MenuItem* list) {
    XSCBUF();
    TsPutCallbackKeys(list);
    TsCbkFill(1, list);
  });
  ListRegisterDependant(item, data.list);
  TsListRefresh(item, data);
}

}  // namespace kestra
