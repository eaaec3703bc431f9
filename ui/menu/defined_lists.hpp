// Defined lists: named lists of values that the application supplies through a
// fill callback (the names of all variables, of all events, ...). List boxes
// show the union of the lists named in their List attribute, input fields
// refuse the values of the lists named in NotFromList, and an application flag
// named like each list tells whether the list has values, so that IfFlag
// conditions can make items active only when there is something to choose.
//
// The fill itself (clearing the buffer "Tessel", the reserved keys, the fill
// callback, reading the values back) belongs to the callback protocol; the
// routines here take it as a routine that fills one list.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/menu/menu_item.hpp"
#include "ui/menu/shared_texts.hpp"

namespace kestra {

struct DefineListPart : ItemPart {
  DefineListPart();
  // A copy belongs to no list until one takes it (owner none).
  DefineListPart(const DefineListPart& other);
  DefineListPart& operator=(const DefineListPart&) = delete;
  ~DefineListPart() override;

  int fieldType = FIELD_TEXT;
  std::vector<std::string> values;
  std::vector<MenuItem*> dependants;  // most recently registered first
  MenuItem* owner = nullptr;          // the list item whose part this is (ListNew)
  // Whether the list was ever filled. A part not yet filled is kept in the
  // module's set of such parts until it is filled or destroyed, so that
  // ListNamedFilled looks at those few rather than at every list named.
  bool filled() const { return filled_; }
  void markFilled();
  // The model changed under the list since its last fill; its flags are
  // right, its values are refilled when something reads them. A waiting
  // part is kept in the module's set of such parts as long as it waits, so
  // that ListEnsureFresh looks at those few rather than at every list named.
  bool stale() const { return stale_; }
  void setStale(bool stale);
  std::unique_ptr<ItemPart> clone() const override { return std::make_unique<DefineListPart>(*this); }

 private:
  bool filled_ = false;
  bool stale_ = false;
};

// The DefineList module: create (ListNew), no copier, set and get of ActTxt,
// CbkFil, Ident, IfFlag and Type.
extern const ItemTypeModule kDefineListModule;

// Creates a DefineList under the parent with field type 7. The first call fixes
// the list root; a later call with another parent issues "ListNew called with
// two different root nodes." as an error and still creates the list.
MenuItem* ListNew(MenuItem* parent);
// The DefineList under the list root whose first Ident equals the name exactly;
// nullptr when absent.
MenuItem* ListFind(std::string_view name);
// Adds the item to the dependants of each named list that exists.
void ListRegisterDependant(MenuItem* item, const TextList& names);
// The number of values and the values of a list (0 and none for nullptr); a
// list left to wait is filled first.
int ListCount(const MenuItem* list);
const std::vector<std::string>& ListValues(const MenuItem* list);
// Fills those of the named lists that were left to wait (ListFillEvent).
void ListEnsureFresh(const TextList& names);
// Whether the value is one of the list's values, compared as listHolds
// compares: a waiting list of names is asked of the application when it can
// answer, so that a new name is checked without filling the list.
bool ListHolds(const MenuItem* list, int fieldType, const std::string& value,
               const std::function<bool(const std::vector<std::string>& values)>& holds);
// The summed count of the named lists.
int ListUnionCount(const TextList& names);
// The values of the named lists one after the other, in the order of the
// names, and the union's field type (the common one, else 7); a union of field
// type Name is sorted naturally.
std::vector<std::string> ListUnionValues(const TextList& names, int& fieldType);
// The same union put in `values` unless they hold it already: true when they
// changed. A list box refreshes from a union of thousands of names after
// every fill of a list, mostly to the values it holds; a sorted union is
// shared by the list boxes that take it.
bool ListUnionTake(const TextList& names, SharedTexts& values);

// The flag-condition names, whose lists ListFillFlagLists fills, are recorded
// with the items' common attributes (TsListRecordFlagNames, menu_item.hpp).

// The second half of the list's fill-to-item slot: the values read from the
// buffer under its Ident with the read status. Status 0 or 1 (absent): the
// values replace the old ones (sorted naturally for field type Name), the
// list's Ident goes into the pending set of lists with values or of empty
// lists, and each dependant's fill-to-item slot runs. Any other status leaves
// the list empty and issues "Error from ListVecAiToItem" as a warning when the
// print switch is positive.
void ListTakeValues(MenuItem* list, int status, std::vector<std::string> values, int printSwitch);

// The buffer side of a list's fill-to-item slot: readValues reads the values
// under the key as texts of the field type and answers the read status (0
// done, 1 absent, other codes failures); printSwitch answers the print switch.
// By default (and after the reset) they read the buffer "Tessel" and the XS
// print switch; a missing service reads as absent.
struct ListBufferServices {
  std::function<int(std::string_view key, int fieldType, std::vector<std::string>& values)> readValues;
  std::function<int()> printSwitch;
};
void TsSetListBufferServices(ListBufferServices services);
void TsListBufferServicesReset();
// The list's fill-to-item slot: reads the values under its Ident through the
// buffer services and takes them (ListTakeValues).
void ListVecAiToItem(MenuItem* list);

// Fills one list (the callback protocol's part) and marks it filled.
using ListFillRoutine = std::function<void(MenuItem* list)>;

// What the application can tell of a list without filling it. A model of
// thousands of variables would otherwise copy and sort every name list a
// definition touches after each definition, whether or not anything reads the
// lists before the next one.
struct ListProbeAnswer {
  bool hasValues = false;
  TextList setFlags;    // the flags a fill of the list would set besides its own
  TextList clearFlags;  // and those it would clear
};
struct ListWaitServices {
  // True and the answer when the application can judge the list unfilled;
  // false: the list is filled at once.
  std::function<bool(std::string_view ident, ListProbeAnswer& answer)> probe;
  // 1 when the name is one of the list's values, 0 when it is not, -1 when
  // the application cannot say without filling the list.
  std::function<int(std::string_view ident, std::string_view name)> holds;
};
void TsSetListWaitServices(ListWaitServices services);
// Fill named lists: each named list not yet filled is filled; an already filled
// one is left alone, and with mode 0 the asking item's refresh-after-fill slot
// runs instead. Then the pending sets become flags.
void ListFillNamed(int mode, MenuItem* item, const TextList& names, const ListFillRoutine& fill);
// True when every list the names find is filled, so that ListFillNamed with
// mode 1 would fill none of them.
bool ListNamedFilled(const TextList& names);
// Fill lists of an event: the item's UpdateList and every list the callback
// asked for are filled, filled before or not; then the pending sets become
// flags. keepAsked, when given, is handed the Idents of every defined list in
// order and keeps those the callback asked for (the buffer holds the integer
// 1 under the list's Ident), so that all are judged at once. With mode 1 (no
// window shows the lists) a list the application can probe only takes the
// probe's flags and waits: it is filled when something reads its values.
void ListFillEvent(int mode, MenuItem* item, const ListFillRoutine& fill,
                   const std::function<void(std::vector<std::string_view>& idents)>& keepAsked);
// Fills every list whose Ident is a flag-condition name.
void ListFillFlagLists(const ListFillRoutine& fill);
// Sets the application flags named by the lists read with values and clears
// those named by the lists read empty; empties both sets.
void ListPendingToFlags();
// Every DefineList under the list root, in order.
std::vector<MenuItem*> ListAll();

// Forgets the list root, the flag-condition names and the pending sets.
void ListModuleReset();

}  // namespace kestra
