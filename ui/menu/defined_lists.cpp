// The DefineList module and the flags that follow the lists' contents.
#include "ui/menu/defined_lists.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "base/text/string_kit.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {

namespace {

// A list reads its values from the buffer "Tessel" as texts of its field
// type; a missing key reads as absent. Tests may put other services in place.
ListBufferServices tesselListServices() {
  ListBufferServices services;
  services.readValues = [](std::string_view key, int fieldType, std::vector<std::string>& values) {
    int count = 0;
    int status = 0;
    values = TsAiGetVecAsText(key, fieldType, count, status);
    return status == -10 ? 1 : status;
  };
  services.printSwitch = [] { return TsXsPrintSwitch(); };
  return services;
}

struct ListModuleState {
  ListBufferServices buffer = tesselListServices();
  MenuItem* root = nullptr;
  std::vector<std::string> pendingWithValues;
  std::vector<std::string> pendingEmpty;
  ListWaitServices wait;
  // The room of ListFillEvent's Idents asked, kept between events.
  std::vector<std::string_view> askedRoom;
  // The fill that a waiting list takes when it is read.
  ListFillRoutine waitingFill;
  // The Idents of the defined lists in the root's order, views of the lists'
  // own, kept while the trees keep their shape and no Ident is written
  // (TsMenuShape, TsMenuNaming): every event offers them all, and the walk
  // over the root's items to read them cost more than the rest of the offer.
  std::vector<std::string_view> listIdents;
  std::vector<MenuItem*> listItems;  // the lists of listIdents
  const MenuItem* identsRoot = nullptr;
  std::uint64_t identsShape = 0;
  std::uint64_t identsWritten = 0;
};

ListModuleState& listState() {
  static ListModuleState state;
  return state;
}

const std::vector<std::string> kNoValues;

// The defined-list parts not yet filled (DefineListPart::filled). Never
// destroyed: menu trees held by other static objects end after it.
std::vector<const DefineListPart*>& unfilledParts() {
  static auto* parts = new std::vector<const DefineListPart*>();
  return *parts;
}

// The defined-list parts that wait (DefineListPart::stale), kept as the
// parts not yet filled are.
std::vector<const DefineListPart*>& waitingParts() {
  static auto* parts = new std::vector<const DefineListPart*>();
  return *parts;
}

void forget(std::vector<const DefineListPart*>& parts, const DefineListPart* part) {
  if (const auto at = std::find(parts.begin(), parts.end(), part); at != parts.end()) parts.erase(at);
}

// Whether one of the parts could be the part of a list the names find: one
// of a list whose Ident is named, or one that belongs to no list item.
bool anyNamed(const std::vector<const DefineListPart*>& parts, const TextList& names) {
  for (const DefineListPart* part : parts) {
    const MenuItem* list = part->owner;
    if (list == nullptr) return true;
    if (list->ident.empty()) continue;
    if (std::find(names.begin(), names.end(), list->ident.front()) != names.end()) return true;
  }
  return false;
}

// The last unions of names sorted. The list boxes of every dialog that shows
// the same lists refresh from the same union, and sorting a large model's
// names again for each box costs more than all else the refreshes do. A
// sorted union is taken from here only when the values joined, in their
// order, are those it was sorted from, so that no change of a list can be
// missed.
struct SortedUnion {
  std::vector<std::string> joined;
  // Shared with the list boxes that show it.
  std::shared_ptr<const std::vector<std::string>> sorted;
  // The lists it was last found or made for while a list's dependants
  // refreshed, and the count of values taken then (DependantsRefresh).
  std::vector<const std::vector<std::string>*> parts;
  std::uint64_t confirmedAt = 0;
};
constexpr std::size_t kSortedUnions = 4;
std::array<SortedUnion, kSortedUnions> g_sortedUnions;
std::size_t g_nextSortedUnion = 0;

// While a list's dependants refresh after it took its values, every
// dependant of a list of thousands of names asks for the same union: one
// found or made for a dependant serves the next that names the same lists
// without a comparison of every value, as long as no list has taken values
// (a dependant's refresh may fill a list that waits) and no list part has
// ended since. Counted from 1, so that a union never confirmed (0) is never
// taken so.
struct DependantsRefresh {
  bool active = false;
  std::uint64_t valuesTaken = 1;
};

// Never destroyed: list parts held by other static objects end after it.
DependantsRefresh& dependantsRefresh() {
  static auto* refresh = new DependantsRefresh();
  return *refresh;
}

struct RefreshingDependants {
  bool outer = dependantsRefresh().active;
  RefreshingDependants() { dependantsRefresh().active = true; }
  ~RefreshingDependants() { dependantsRefresh().active = outer; }
  RefreshingDependants(const RefreshingDependants&) = delete;
  RefreshingDependants& operator=(const RefreshingDependants&) = delete;
};

void confirmUnion(SortedUnion& u, const std::vector<const std::vector<std::string>*>& parts) {
  const DependantsRefresh& refresh = dependantsRefresh();
  u.parts = parts;
  u.confirmedAt = refresh.active ? refresh.valuesTaken : 0;
}

// Whether the parts, one after the other, are the values joined. A list box
// refreshed after each fill of a list of thousands of names would otherwise
// copy them all once more only to find the union it had.
bool joinsTo(const std::vector<const std::vector<std::string>*>& parts, std::size_t size,
             const std::vector<std::string>& joined) {
  if (joined.size() != size) return false;
  auto next = joined.begin();
  for (const std::vector<std::string>* part : parts) {
    if (!std::equal(part->begin(), part->end(), next)) return false;
    next += static_cast<std::ptrdiff_t>(part->size());
  }
  return true;
}

std::vector<std::string> joinedParts(const std::vector<const std::vector<std::string>*>& parts,
                                     std::size_t size) {
  std::vector<std::string> joined;
  joined.reserve(size);
  for (const std::vector<std::string>* part : parts) joined.insert(joined.end(), part->begin(), part->end());
  return joined;
}

// The sorted union of two values or more, kept until the next is asked.
const std::shared_ptr<const std::vector<std::string>>& keptSortedUnion(
    const std::vector<const std::vector<std::string>*>& parts, std::size_t size) {
  if (const DependantsRefresh& refresh = dependantsRefresh(); refresh.active) {
    for (const SortedUnion& u : g_sortedUnions)
      if (u.confirmedAt == refresh.valuesTaken && u.parts == parts) return u.sorted;
  }
  for (SortedUnion& u : g_sortedUnions) {
    if (joinsTo(parts, size, u.joined)) {
      confirmUnion(u, parts);
      return u.sorted;
    }
  }
  SortedUnion& u = g_sortedUnions[g_nextSortedUnion];
  g_nextSortedUnion = (g_nextSortedUnion + 1) % kSortedUnions;
  u.joined = joinedParts(parts, size);
  std::vector<std::string> sorted = u.joined;
  SkSortNatural(sorted);
  u.sorted = std::make_shared<const std::vector<std::string>>(std::move(sorted));
  confirmUnion(u, parts);
  return u.sorted;
}

std::vector<std::string> sortedUnion(const std::vector<const std::vector<std::string>*>& parts,
                                     std::size_t size) {
  if (size < 2) return joinedParts(parts, size);
  return *keptSortedUnion(parts, size);
}

void addPending(std::vector<std::string>& set, const std::string& name) {
  if (std::find(set.begin(), set.end(), name) == set.end()) set.push_back(name);
}

MenuItem* listCreate(MenuItem* parent, int /*type*/, int /*fieldType*/) { return ListNew(parent); }

bool listAccepts(int attribute) {
  return attribute == ATTR_ACTTXT || attribute == ATTR_CBKFIL || attribute == ATTR_IDENT ||
         attribute == ATTR_IFFLAG || attribute == ATTR_TYPE;
}

int listSet(MenuItem* item, const AttrValue& value) {
  if (!listAccepts(value.attribute)) return 0;
  if (value.attribute == ATTR_TYPE) {
    if (value.codes.empty()) return 0;
    item->partAs<DefineListPart>()->fieldType = value.codes.front();
    return 1;
  }
  return TsMenuItemSetCommon(item, value);
}

int listGet(const MenuItem* item, int attribute, AttrValue& out) {
  if (!listAccepts(attribute)) return 0;
  if (attribute == ATTR_TYPE) {
    out = AttrValue{};
    out.attribute = attribute;
    out.kind = ATTRKIND_INTEGER;
    out.integer = item->partAs<DefineListPart>()->fieldType;
    out.codes = {out.integer};
    return 1;
  }
  return TsMenuItemGetCommon(item, attribute, out);
}

// The list's refresh-after-fill slot: each dependant presented refreshes.
void listRefreshDependants(MenuItem* list) {
  for (MenuItem* dependant : list->partAs<DefineListPart>()->dependants) {
    if (dependant->control != nullptr && dependant->winRefill != nullptr) dependant->winRefill(dependant);
  }
}

}  // namespace

const ItemTypeModule kDefineListModule = {listCreate, nullptr, listSet, listGet};

DefineListPart::DefineListPart() { unfilledParts().push_back(this); }

DefineListPart::DefineListPart(const DefineListPart& other)
    : ItemPart(other),
      fieldType(other.fieldType),
      values(other.values),
      dependants(other.dependants),
      filled_(other.filled_),
      stale_(other.stale_) {
  if (!filled_) unfilledParts().push_back(this);
  if (stale_) waitingParts().push_back(this);
}

DefineListPart::~DefineListPart() {
  // A part made later at the same place is another list.
  ++dependantsRefresh().valuesTaken;
  if (!filled_) forget(unfilledParts(), this);
  if (stale_) forget(waitingParts(), this);
}

void DefineListPart::markFilled() {
  if (!filled_) forget(unfilledParts(), this);
  filled_ = true;
}

void DefineListPart::setStale(bool stale) {
  if (stale == stale_) return;
  if (stale) {
    waitingParts().push_back(this);
  } else {
    forget(waitingParts(), this);
  }
  stale_ = stale;
}

MenuItem* ListNew(MenuItem* parent) {
  auto& state = listState();
  if (state.root == nullptr) {
    state.root = parent;
  } else if (state.root != parent) {
    TsMenuMessage(2, "ListNew called with two different root nodes.");
  }
  MenuItem* item = TsMenuItemInitCommon(parent, ITEM_DEFINELIST);
  item->part = std::make_unique<DefineListPart>();
  item->partAs<DefineListPart>()->owner = item;
  item->vecAiToItem = ListVecAiToItem;
  item->winRefill = listRefreshDependants;
  return item;
}

void TsSetListBufferServices(ListBufferServices services) { listState().buffer = std::move(services); }
void TsListBufferServicesReset() { listState().buffer = tesselListServices(); }

void ListVecAiToItem(MenuItem* list) {
  if (list == nullptr || list->partAs<DefineListPart>() == nullptr) return;
  const ListBufferServices& buffer = listState().buffer;
  std::vector<std::string> values;
  int status = 1;
  if (buffer.readValues && !list->ident.empty()) {
    status = buffer.readValues(list->ident.front(), list->partAs<DefineListPart>()->fieldType, values);
  }
  ListTakeValues(list, status, std::move(values), buffer.printSwitch ? buffer.printSwitch() : 0);
}

namespace {

// The lists with an Ident under the root (which is set), kept.
const std::vector<std::string_view>& listIdents(ListModuleState& state) {
  if (state.identsRoot == state.root && state.identsShape == TsMenuShape() &&
      state.identsWritten == TsMenuNaming())
    return state.listIdents;
  state.listIdents.clear();
  state.listItems.clear();
  for (MenuItem* list = state.root->firstChild; list != nullptr; list = list->next) {
    if (list->type != ITEM_DEFINELIST || list->ident.empty()) continue;
    state.listIdents.emplace_back(list->ident.front());
    state.listItems.push_back(list);
  }
  state.identsRoot = state.root;
  state.identsShape = TsMenuShape();
  state.identsWritten = TsMenuNaming();
  return state.listIdents;
}

}  // namespace

MenuItem* ListFind(std::string_view name) {
  ListModuleState& state = listState();
  if (state.root == nullptr) return nullptr;
  // The first list of the Ident, found among the kept Idents.
  const std::vector<std::string_view>& idents = listIdents(state);
  const auto at = std::find(idents.begin(), idents.end(), name);
  return at == idents.end() ? nullptr : state.listItems[static_cast<std::size_t>(at - idents.begin())];
}

std::vector<MenuItem*> ListAll() {
  std::vector<MenuItem*> lists;
  MenuItem* root = listState().root;
  if (root == nullptr) return lists;
  for (MenuItem* child = root->firstChild; child != nullptr; child = child->next) {
    if (child->type == ITEM_DEFINELIST) lists.push_back(child);
  }
  return lists;
}

void ListRegisterDependant(MenuItem* item, const TextList& names) {
  for (const std::string& name : names) {
    if (MenuItem* list = ListFind(name)) {
      auto& dependants = list->partAs<DefineListPart>()->dependants;
      dependants.insert(dependants.begin(), item);
    }
  }
}

namespace {

// Set while a list is filled: its dependants then refresh from the values
// the lists have, since filling another list inside a fill would clear the
// buffer that the fill reads its answers from.
bool g_filling = false;

struct Filling {
  bool outer = g_filling;
  Filling() { g_filling = true; }
  ~Filling() { g_filling = outer; }
  Filling(const Filling&) = delete;
  Filling& operator=(const Filling&) = delete;
};

void fillOne(MenuItem* list, const ListFillRoutine& fill) {
  list->partAs<DefineListPart>()->setStale(false);
  if (fill) {
    const Filling filling;
    fill(list);
  }
  list->partAs<DefineListPart>()->markFilled();
}

// A waiting list is filled by the fill that left it waiting (not inside
// another fill: whoever reads the list afterwards fills it then).
void freshen(const MenuItem* list) {
  if (list == nullptr || g_filling) return;
  auto* own = const_cast<MenuItem*>(list)->partAs<DefineListPart>();
  if (!own->stale()) return;
  fillOne(const_cast<MenuItem*>(list), listState().waitingFill);
  ListPendingToFlags();
}

}  // namespace

int ListCount(const MenuItem* list) {
  if (list == nullptr) return 0;
  freshen(list);
  return static_cast<int>(list->partAs<DefineListPart>()->values.size());
}

const std::vector<std::string>& ListValues(const MenuItem* list) {
  if (list == nullptr) return kNoValues;
  freshen(list);
  return list->partAs<DefineListPart>()->values;
}

void ListEnsureFresh(const TextList& names) {
  // A single name (a list box's, at each value the line mode reads for it)
  // is looked up at once: after a model change every list probed waits, and
  // a look at each of those costs more than the search for the one named.
  if (names.size() == 1) {
    freshen(ListFind(names.front()));
    return;
  }
  // Most lists named do not wait: the few that do are looked at first.
  if (!anyNamed(waitingParts(), names)) return;
  // A fill may set the attributes the names were read from: they are
  // copied once there is one to make.
  const TextList named = names;
  for (const std::string& name : named) freshen(ListFind(name));
}

bool ListHolds(const MenuItem* list, int fieldType, const std::string& value,
               const std::function<bool(const std::vector<std::string>& values)>& holds) {
  if (list == nullptr) return false;
  const auto* own = list->partAs<DefineListPart>();
  const ListWaitServices& wait = listState().wait;
  if (own->stale() && wait.holds && fieldType == FIELD_NAME && own->fieldType == FIELD_NAME &&
      !list->ident.empty() && SkHasWildcard(value) == 0) {
    const int answer = wait.holds(list->ident.front(), value);
    if (answer == 0 || answer == 1) return answer == 1;
  }
  return holds(ListValues(list));
}

void TsSetListWaitServices(ListWaitServices services) { listState().wait = std::move(services); }

int ListUnionCount(const TextList& names) {
  int count = 0;
  for (const std::string& name : names) count += ListCount(ListFind(name));
  return count;
}

namespace {

// The values of the named lists (freshened first), their count and the
// union's field type.
int unionParts(const TextList& names, std::vector<const std::vector<std::string>*>& parts,
               std::size_t& size) {
  int fieldType = 0;
  size = 0;
  ListEnsureFresh(names);
  for (const std::string& name : names) {
    const MenuItem* list = ListFind(name);
    if (list == nullptr) continue;
    const auto* own = list->partAs<DefineListPart>();
    fieldType = fieldType == 0 || fieldType == own->fieldType ? own->fieldType : FIELD_TEXT;
    parts.push_back(&own->values);
    size += own->values.size();
  }
  return fieldType == 0 ? FIELD_TEXT : fieldType;
}

}  // namespace

std::vector<std::string> ListUnionValues(const TextList& names, int& fieldType) {
  std::vector<const std::vector<std::string>*> parts;
  std::size_t size = 0;
  fieldType = unionParts(names, parts, size);
  if (fieldType == FIELD_NAME) return sortedUnion(parts, size);
  return joinedParts(parts, size);
}

bool ListUnionTake(const TextList& names, SharedTexts& values) {
  std::vector<const std::vector<std::string>*> parts;
  std::size_t size = 0;
  const int fieldType = unionParts(names, parts, size);
  if (fieldType == FIELD_NAME && size >= 2) {
    const std::shared_ptr<const std::vector<std::string>>& sorted = keptSortedUnion(parts, size);
    if (values.shares(sorted)) return false;
    // Held apart with the same texts, they are shared from now on.
    const bool changed = !(values == *sorted);
    values.share(sorted);
    return changed;
  }
  if (joinsTo(parts, size, values)) return false;
  values = joinedParts(parts, size);
  return true;
}

void ListTakeValues(MenuItem* list, int status, std::vector<std::string> values, int printSwitch) {
  auto* own = list->partAs<DefineListPart>();
  ++dependantsRefresh().valuesTaken;
  own->values.clear();
  if (status != 0 && status != 1) {
    if (printSwitch > 0) TsMenuMessage(1, "Error from ListVecAiToItem\n");
    return;
  }
  own->values = std::move(values);
  if (own->fieldType == FIELD_NAME) SkSortNatural(own->values);
  const std::string ident = list->ident.empty() ? std::string() : list->ident.front();
  addPending(own->values.empty() ? listState().pendingEmpty : listState().pendingWithValues, ident);
  const RefreshingDependants refreshing;
  for (MenuItem* dependant : own->dependants) {
    if (dependant->vecAiToItem != nullptr) dependant->vecAiToItem(dependant);
  }
}

void ListPendingToFlags() {
  auto& state = listState();
  // Most events fill no list: then no flag changes.
  if (state.pendingWithValues.empty() && state.pendingEmpty.empty()) return;
  TsSetAppFlags(state.pendingWithValues, true);
  TsClrAppFlags(state.pendingEmpty, true);
  state.pendingWithValues.clear();
  state.pendingEmpty.clear();
}

bool ListNamedFilled(const TextList& names) {
  // The few lists not yet filled are looked at instead of a search for each
  // name: an item may name a dozen lists, and every opening of a dialog asks
  // for each of its items. A list not filled whose Ident is named answers
  // false even when an earlier list of that Ident would be found instead, and
  // so does a part that belongs to no list item.
  return !anyNamed(unfilledParts(), names);
}

void ListFillNamed(int mode, MenuItem* item, const TextList& names, const ListFillRoutine& fill) {
  // Without a refresh slot to run (mode 1), only a list not yet filled has
  // anything to do.
  if (mode != 0 && ListNamedFilled(names)) {
    ListPendingToFlags();
    return;
  }
  for (const std::string& name : names) {
    MenuItem* list = ListFind(name);
    if (list == nullptr) continue;
    if (!list->partAs<DefineListPart>()->filled()) {
      fillOne(list, fill);
    } else if (mode == 0 && item != nullptr && item->winRefill != nullptr) {
      item->winRefill(item);
    }
  }
  ListPendingToFlags();
}

namespace {

// Leaves the list to wait when the application can answer for its flags.
bool leftWaiting(MenuItem* list, const ListFillRoutine& fill) {
  auto& state = listState();
  if (!state.wait.probe || list->ident.empty()) return false;
  for (const MenuItem* dependant : list->partAs<DefineListPart>()->dependants) {
    if (dependant->control != nullptr) return false;
  }
  ListProbeAnswer answer;
  if (!state.wait.probe(list->ident.front(), answer)) return false;
  list->partAs<DefineListPart>()->setStale(true);
  state.waitingFill = fill;
  addPending(answer.hasValues ? state.pendingWithValues : state.pendingEmpty, list->ident.front());
  if (!answer.clearFlags.empty()) TsClrAppFlags(answer.clearFlags, true);
  if (!answer.setFlags.empty()) TsSetAppFlags(answer.setFlags, true);
  return true;
}

}  // namespace

void ListFillEvent(int mode, MenuItem* item, const ListFillRoutine& fill,
                   const std::function<void(std::vector<std::string_view>& idents)>& keepAsked) {
  // The item's UpdateList is read where it lies (nothing sets it after the
  // menu is read), and the Idents asked are views of the lists' own: an
  // event asks after every list, and copying the names for each event cost
  // more than judging them.
  static const TextList kNoNames;
  const TextList& named = item != nullptr ? item->updateList : kNoNames;
  auto& state = listState();
  // The room of the Idents offered is kept between events; an event inside
  // a fill (none is known) would take an empty one.
  std::vector<std::string_view> asked = std::move(state.askedRoom);
  asked.clear();
  if (state.root != nullptr && keepAsked) {
    const std::vector<std::string_view>& idents = listIdents(state);
    asked.assign(idents.begin(), idents.end());
    keepAsked(asked);
    // An Ident named by the item, or asked by an earlier list of that Ident,
    // is filled once.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < asked.size(); ++k) {
      const std::string_view ident = asked[k];
      if (std::find(named.begin(), named.end(), ident) != named.end()) continue;
      if (std::find(asked.begin(), asked.begin() + static_cast<std::ptrdiff_t>(kept), ident) !=
          asked.begin() + static_cast<std::ptrdiff_t>(kept))
        continue;
      asked[kept++] = ident;
    }
    asked.resize(kept);
  }
  const auto fillNamed = [&](std::string_view name) {
    MenuItem* list = ListFind(name);
    if (list == nullptr) return;
    if (mode == 1 && leftWaiting(list, fill)) return;
    fillOne(list, fill);
  };
  for (const std::string& name : named) fillNamed(name);
  for (std::string_view ident : asked) fillNamed(ident);
  state.askedRoom = std::move(asked);
  ListPendingToFlags();
}

void ListFillFlagLists(const ListFillRoutine& fill) {
  for (MenuItem* list : ListAll()) {
    const auto& flagNames = TsListFlagNames();
    if (!list->ident.empty() &&
        std::find(flagNames.begin(), flagNames.end(), list->ident.front()) != flagNames.end()) {
      fillOne(list, fill);
    }
  }
  ListPendingToFlags();
}

void ListModuleReset() {
  // The installed services stay; the lists and names go.
  ListBufferServices buffer = std::move(listState().buffer);
  ListWaitServices wait = std::move(listState().wait);
  listState() = ListModuleState{};
  listState().buffer = std::move(buffer);
  listState().wait = std::move(wait);
  TsListFlagNamesReset();
}

}  // namespace kestra
