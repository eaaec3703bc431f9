// The list data of the list items: attributes, the values from defined lists
// or from the buffer, the mask, and copies.
#include <gtest/gtest.h>

#include "list_item_fixture.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/items/input_field.hpp"
#include "ui/lists/list_data.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/value_transfer.hpp"

namespace kestra {
namespace {

// Checks the data behind list items: attributes stored and answered, values refreshed from defined
// lists or from the buffer, lookups by abbreviation, the mask, and copies. The tests of this
// fixture mostly make an item, take its data from TsListDataNew and hand both to the function
// checked, so the data stay with the test. Values from the buffer are read under the item's Ident,
// which is why tests that refresh set it first. The last test works on complete list items
// instead, moving the mask through itemToAi and aiToItem, and depends on a windowed switch that
// must be off again afterwards.
class ListDataTest : public menutest::MenuFixture {
 protected:
  // The list is later reached by its name alone, through an ATTR_LIST text or ListFind, so the
  // ident must match what the test asks for. Values are stored in the order given, and the refresh
  // test relies on that by passing b before a.
  MenuItem* definedList(const std::string& ident, int fieldType, std::vector<std::string> values) {
    MenuItem* list = ListNew(mainWindow);
    list->ident = {ident};
    list->partAs<DefineListPart>()->fieldType = fieldType;
    list->partAs<DefineListPart>()->values = std::move(values);
    return list;
  }
};

TEST_F(ListDataTest, StartsWithTheInitialValues) {
  // Without an item there are no data at all, not an empty set of them.
  EXPECT_EQ(TsListDataNew(nullptr), nullptr);
  auto data = TsListDataNew(mainWindow);
  EXPECT_EQ(data->fieldType, FIELD_TEXT);
  EXPECT_EQ(data->height, 6);
  EXPECT_TRUE(data->list.empty());
  // The mask item does not exist until ATTR_FILTER is set to 1.
  EXPECT_FALSE(data->maskField);
}

TEST_F(ListDataTest, ListTakesTheCommonFieldTypeAndRegistersTheItem) {
  MenuItem* names = definedList("Names", FIELD_NAME, {"x", "y"});
  definedList("MoreNames", FIELD_NAME, {"z"});
  definedList("Numbers", FIELD_INTEGER, {"1"});
  struct Case {
    TextList list;
    int fieldType;
  };
  // Two lists of names agree on FIELD_NAME; names mixed with integers fall back to FIELD_TEXT; an
  // undefined list leaves the type the data already had, here FIELD_REAL.
  const Case cases[] = {
      {{"Names", "MoreNames"}, FIELD_NAME}, {{"Names", "Numbers"}, FIELD_TEXT}, {{"Absent"}, FIELD_REAL}};
  for (const Case& c : cases) {
    MenuItem* box = TsMenuItemNew(mainWindow, ITEM_LISTBOX, 0);
    auto data = TsListDataNew(box);
    // None of the defined lists has this type, so a result of FIELD_REAL can only mean that the
    // type was left alone.
    data->fieldType = FIELD_REAL;
    EXPECT_EQ(TsListDataSet(box, *data, attrTexts(ATTR_LIST, c.list)), 1);
    EXPECT_EQ(data->fieldType, c.fieldType);
  }
  // Names occurs in the first two cases, each with a box of its own, which makes two dependants.
  EXPECT_EQ(names->partAs<DefineListPart>()->dependants.size(), 2u);
}

TEST_F(ListDataTest, AttributesStoredAndAnswered) {
  MenuItem* box = TsMenuItemNew(mainWindow, ITEM_LISTBOX, 0);
  auto data = TsListDataNew(box);
  EXPECT_EQ(TsListDataSet(box, *data, attrInt(ATTR_HEIGHT, 9)), 1);
  EXPECT_EQ(TsListDataSet(box, *data, attrInt(ATTR_WIDTH, 20)), 1);
  EXPECT_EQ(TsListDataSet(box, *data, attrInt(ATTR_NOLABEL, 1)), 1);
  EXPECT_EQ(TsListDataSet(box, *data, attrPos(ATTR_POSINP, 3.0f, 4.0f)), 1);
  EXPECT_EQ(TsListDataSet(box, *data, attrInt(ATTR_FILTER, 1)), 1);
  MenuItem* mask = data->maskField.get();
  // Setting the filter again must keep the mask item already made, so a pointer to it and any text
  // in it survive.
  EXPECT_EQ(TsListDataSet(box, *data, attrInt(ATTR_FILTER, 1)), 1);
  EXPECT_EQ(data->maskField.get(), mask);
  // A length is not part of the list data: 0 says the attribute was not taken, and the query at
  // the end answers 0 as well.
  EXPECT_EQ(TsListDataSet(box, *data, attrInt(ATTR_LENGTH, 3)), 0);
  AttrValue out;
  // ATTR_TYPE was not set in this test, so it answers the initial FIELD_TEXT.
  const std::pair<int, int> integers[] = {
      {ATTR_HEIGHT, 9}, {ATTR_WIDTH, 20}, {ATTR_NOLABEL, 1}, {ATTR_TYPE, FIELD_TEXT}};
  for (const auto& [attribute, value] : integers) {
    // The same AttrValue serves each query, so a failed one must stop the test before a leftover
    // value is compared.
    ASSERT_EQ(TsListDataGet(box, *data, attribute, out), 1) << attribute;
    EXPECT_EQ(out.integer, value) << attribute;
  }
  // The filter was set with the integer 1 but is answered with the mask item itself.
  ASSERT_EQ(TsListDataGet(box, *data, ATTR_FILTER, out), 1);
  EXPECT_EQ(out.item, mask);
  EXPECT_EQ(TsItemLabel(mask), "Mask:");
  EXPECT_EQ(TsListDataGet(box, *data, ATTR_LENGTH, out), 0);
}

TEST_F(ListDataTest, RefreshFromListsOrFromTheBuffer) {
  definedList("Names", FIELD_NAME, {"b", "a"});
  MenuItem* box = TsMenuItemNew(mainWindow, ITEM_LISTBOX, 0);
  box->ident = {"Choice"};
  auto data = TsListDataNew(box);
  TsListDataSet(box, *data, attrTexts(ATTR_LIST, {"Names"}));
  EXPECT_EQ(TsListRefresh(box, *data), 0);
  // Values taken from a defined list come out sorted: b, a was stored and a, b is expected.
  EXPECT_EQ(data->values, (std::vector<std::string>{"a", "b"}));

  // These second data name no list, so the refresh turns to the buffer under the box's Ident,
  // Choice.
  auto own = TsListDataNew(box);
  own->fieldType = FIELD_INTEGER;
  const std::vector<int> numbers{3, 1};
  TsAiPutIvc("Choice", numbers);
  EXPECT_EQ(TsListRefresh(box, *own), 0);
  // Values from the buffer become texts and keep their order, 3 before 1, unlike those from a
  // list.
  EXPECT_EQ(own->values, (std::vector<std::string>{"3", "1"}));
  TsAiRemove("Choice");
  // With the key gone the refresh answers 1 and also drops the 3 and 1 it held before.
  EXPECT_EQ(TsListRefresh(box, *own), 1);
  EXPECT_TRUE(own->values.empty());
}

// Names are looked up through an index kept while refills bring the same
// values; a refill with other values, even as many, is looked up anew.
TEST_F(ListDataTest, LookupsFollowEveryRefillOfTheValues) {
  MenuItem* box = TsMenuItemNew(mainWindow, ITEM_LISTBOX, 0);
  box->ident = {"Choice"};
  auto data = TsListDataNew(box);
  struct Case {
    std::vector<std::string> values;
    std::string name;
    int index;  // as SkArrayAbbrevIndex answers: -1 ambiguous, -2 none
  };
  // The same name moves between refills of equal size: gum is at 2, then at 0, and log goes from 1
  // to none to ambiguous, so an index kept too long gives a wrong answer. The n case shows that
  // only beginnings count, as lognormal does not compete with normal.
  const Case cases[] = {
      {{"normal", "lognormal", "gumbel"}, "log", 1},     {{"normal", "lognormal", "gumbel"}, "gum", 2},
      {{"normal", "lognormal", "gumbel"}, "n", 0},       {{"gumbel", "normal", "weibull"}, "gum", 0},
      {{"gumbel", "normal", "weibull"}, "log", -2},      {{"gumbel", "normal", "weibull"}, "w", 2},
      {{"lognormal", "logistic", "uniform"}, "log", -1},
  };
  for (const Case& c : cases) {
    TsAiPutTvc("Choice", c.values);
    ASSERT_EQ(TsListRefresh(box, *data), 0);
    // The first lookup is a pass over the values, the later ones the index.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(TsListAbbrevHits(*data, SkText(c.name)).index(), c.index) << c.name;
  }
  TsAiRemove("Choice");
}

TEST_F(ListDataTest, MaskFiltersNames) {
  auto data = TsListDataNew(mainWindow);
  // While no mask text is set, every name passes.
  EXPECT_EQ(TsListMaskPasses(*data, "anything"), 1);
  data->maskText = "VAR*";
  EXPECT_EQ(TsListMaskPasses(*data, "VAR12"), 1);
  EXPECT_EQ(TsListMaskPasses(*data, "X"), 0);
}

TEST_F(ListDataTest, CopyKeepsListsOrValuesAndMakesItsOwnMask) {
  definedList("Names", FIELD_NAME, {"a"});
  MenuItem* box = TsMenuItemNew(mainWindow, ITEM_LISTBOX, 0);
  MenuItem* copy = TsMenuItemNew(mainWindow, ITEM_LISTBOX, 0);
  auto listed = TsListDataNew(box);
  TsListDataSet(box, *listed, attrTexts(ATTR_LIST, {"Names"}));
  TsListDataSet(box, *listed, attrInt(ATTR_FILTER, 1));
  // The flag and the values are filled by hand so that the copy has something to leave behind.
  listed->registered = 1;
  listed->values = {"a"};
  auto copied = TsListDataCopy(box, *listed, copy);
  EXPECT_EQ(copied->list, TextList{"Names"});
  // A copy that names lists starts without values, since a refresh can fetch them from the lists
  // again.
  EXPECT_TRUE(copied->values.empty());
  EXPECT_EQ(copied->registered, 0);
  ASSERT_TRUE(copied->maskField);
  EXPECT_NE(copied->maskField.get(), listed->maskField.get());
  // The copy itself is entered among the list's dependants, ahead of the box that was given the
  // list first.
  EXPECT_EQ(ListFind("Names")->partAs<DefineListPart>()->dependants.front(), copy);

  auto own = TsListDataNew(box);
  // Without a list there is nowhere to fetch the values from again, so here the copy must carry
  // them.
  own->values = {"p", "q"};
  EXPECT_EQ(TsListDataCopy(box, *own, copy)->values, (std::vector<std::string>{"p", "q"}));
}

// In the windowed interface the mask of a list item travels beside the
// list's value, under the list's Ident followed by "Filter".
class ListMaskTest : public listtest::ListItemFixture {
 protected:
  // Switched off here as well as in the test body, because a failing ASSERT leaves the body early
  // and later tests expect line mode.
  void TearDown() override {
    TsListSetWindowedMasks(false);
    ListItemFixture::TearDown();
  }
};

TEST_F(ListMaskTest, MaskRoundTripThroughTheBuffer) {
  for (const int type : {ITEM_LISTBOX, ITEM_MLISTBOX, ITEM_PFLISTBOX}) {
    SCOPED_TRACE(TsMenuItemTypeName(type));
    // The round before put VarFilter into the buffer, and the check for its absence below needs a
    // start without it.
    XSCBUF();
    MenuItem* list = TsMenuItemNew(dialog, type, 0);
    list->ident = {"Var"};
    list->appDef = 1;
    ASSERT_EQ(TsMenuItemSetAttrib(list, attrInt(ATTR_FILTER, 1)), 1);
    ListData* data = TsListBoxData(list);
    ASSERT_NE(data, nullptr);
    MenuItem* mask = data->maskField.get();
    ASSERT_NE(mask, nullptr);
    TsFieldSetValue(mask, "V*");

    list->itemToAi(list);
    EXPECT_EQ(TsAiIsPresent("VarFilter"), 0) << "line mode keeps the mask to itself";

    // The same item is sent again with only the switch changed, so the key that now appears is due
    // to the switch.
    TsListSetWindowedMasks(true);
    list->itemToAi(list);
    std::optional<std::string> put;
    EXPECT_EQ(TsAiGetTxt("VarFilter", put), 0);
    EXPECT_EQ(put, std::optional<std::string>("V*"));
    // The mask receives its Ident from the transfer: Var followed by Filter.
    EXPECT_EQ(mask->ident, TextList{"VarFilter"});
    EXPECT_EQ(mask->appDef, 1);

    // The surrounding blanks must be gone after the take, and & stands for one character, so X&1
    // lets XA1 pass.
    TsAiPutTxt("VarFilter", "  X&1 ");
    list->aiToItem(list);
    EXPECT_EQ(data->maskText, std::optional<std::string>("X&1"));
    EXPECT_EQ(TsListMaskPasses(*data, "XA1"), 1);
    // V1 would have passed the earlier mask V*, which shows that the new text replaced it.
    EXPECT_EQ(TsListMaskPasses(*data, "V1"), 0);
    // The next item type begins with a transfer in line mode.
    TsListSetWindowedMasks(false);
  }
}

}  // namespace
}  // namespace kestra
