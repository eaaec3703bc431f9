// Defined lists: the flags that follow their contents, the fills on events,
// unions of lists and the list root.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "ui/menu/defined_lists.hpp"
#include "ui/menu/item_activity.hpp"
#include "testsupport/ui/menu_test_support.hpp"

namespace kestra {
namespace {

class DefinedListsTest : public menutest::MenuFixture {
 protected:
  MenuItem* makeList(const std::string& ident, int fieldType) {
    MenuItem* list = TsMenuItemNew(root.get(), ITEM_DEFINELIST, 0);
    list->ident = {ident};
    list->partAs<DefineListPart>()->fieldType = fieldType;
    return list;
  }

  // A fill routine that gives each list the values the test prepared.
  ListFillRoutine filler() {
    return [this](MenuItem* list) {
      ++fills[list->ident.front()];
      ListTakeValues(list, 0, contents[list->ident.front()], 1);
    };
  }

  // Every list waits after an event, and has values.
  static void waitWithValues() {
    ListWaitServices wait;
    wait.probe = [](std::string_view, ListProbeAnswer& answer) {
      answer.hasValues = true;
      return true;
    };
    TsSetListWaitServices(wait);
  }

  std::map<std::string, std::vector<std::string>> contents;
  std::map<std::string, int> fills;
};

TEST_F(DefinedListsTest, FlagsFollowTheListsContents) {
  makeList("VarAll", FIELD_NAME);
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  button->ifFlag = {"VarAll"};
  TsListRecordFlagNames({"VarAll"});
  contents["VarAll"] = {};
  ListFillFlagLists(filler());
  EXPECT_EQ(TsMenuItemActive(button), 0);
  contents["VarAll"] = {"x"};
  button->updateList = {"VarAll"};
  ListFillEvent(1, button, filler(), nullptr);
  EXPECT_EQ(TsMenuItemActive(button), 1);
  EXPECT_EQ(fills["VarAll"], 2);
}

TEST_F(DefinedListsTest, ACallbackAsksForARefillWithTheIntegerOne) {
  makeList("EveAll", FIELD_NAME);
  makeList("ResAll", FIELD_NAME);
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  ListFillNamed(1, button, {"EveAll", "ResAll"}, filler());
  ListFillNamed(1, button, {"EveAll", "ResAll"}, filler());
  EXPECT_EQ(fills["EveAll"], 1);  // filled once until an event asks again
  ListFillEvent(1, button, filler(), [](std::vector<std::string_view>& idents) {
    std::erase_if(idents, [](std::string_view ident) { return ident != "ResAll"; });
  });
  EXPECT_EQ(fills["EveAll"], 1);
  EXPECT_EQ(fills["ResAll"], 2);
}

// Without a refresh slot (mode 1) only the named lists not yet filled are
// filled, and ListNamedFilled says when there is none: a list made or copied
// since waits for its first fill, whatever other lists were filled.
TEST_F(DefinedListsTest, OnlyTheNamedListsNotYetFilledAreFilled) {
  makeList("VarAll", FIELD_NAME);
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  ListFillNamed(1, button, {"VarAll"}, filler());
  EXPECT_TRUE(ListNamedFilled({"VarAll", "EveAll"}));
  MenuItem* events = makeList("EveAll", FIELD_NAME);
  struct Case {
    TextList names;
    bool filled;
  };
  for (const Case& c : {Case{{"VarAll"}, true}, Case{{"VarAll", "EveAll"}, false}, Case{{"ResAll"}, true}})
    EXPECT_EQ(ListNamedFilled(c.names), c.filled) << c.names.back();
  ListFillNamed(1, button, {"VarAll", "EveAll"}, filler());
  EXPECT_EQ(fills["VarAll"], 1);
  EXPECT_EQ(fills["EveAll"], 1);
  EXPECT_TRUE(ListNamedFilled({"VarAll", "EveAll"}));

  // A copy of a list not yet filled belongs to no list item: no name is
  // known filled while it lives.
  makeList("ResAll", FIELD_NAME);
  auto copy = ListFind("ResAll")->part->clone();
  EXPECT_FALSE(ListNamedFilled({"VarAll"}));
  copy.reset();
  EXPECT_TRUE(ListNamedFilled({"VarAll"}));
  EXPECT_FALSE(ListNamedFilled({"ResAll"}));
  auto filledCopy = events->part->clone();
  EXPECT_TRUE(ListNamedFilled({"VarAll"}));
}

// Judged all at once, the lists asked are those kept, in the lists' order,
// after the asking item's own and without a second fill of one named twice.
TEST_F(DefinedListsTest, TheListsKeptAskedAreFilledOnceInOrder) {
  for (const char* ident : {"VarAll", "EveAll", "ResAll", "DisAll"}) makeList(ident, FIELD_NAME);
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  button->updateList = {"DisAll"};
  std::vector<std::string> order;
  std::vector<std::string_view> offered;
  ListFillEvent(
      0, button, [&](MenuItem* list) { order.push_back(list->ident.front()); },
      [&](std::vector<std::string_view>& idents) {
        offered = idents;
        std::erase_if(idents, [](std::string_view ident) { return ident == "EveAll"; });
      });
  EXPECT_EQ(offered, (std::vector<std::string_view>{"VarAll", "EveAll", "ResAll", "DisAll"}));
  EXPECT_EQ(order, (std::vector<std::string>{"DisAll", "VarAll", "ResAll"}));
}

// The Idents offered are those the lists have at the event, and a list is
// found by the Ident it has: a list made, freed or copied, or an Ident set
// since, is offered and found as it is now.
TEST_F(DefinedListsTest, TheIdentsOfferedAndFoundFollowTheListsMadeFreedAndRenamed) {
  for (const char* ident : {"VarAll", "EveAll", "ResAll"}) makeList(ident, FIELD_NAME);
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  const auto offered = [&] {
    std::vector<std::string> idents;
    ListFillEvent(0, button, nullptr, [&](std::vector<std::string_view>& asked) {
      idents.assign(asked.begin(), asked.end());
      asked.clear();
    });
    return idents;
  };
  using Texts = std::vector<std::string>;
  EXPECT_EQ(offered(), (Texts{"VarAll", "EveAll", "ResAll"}));
  const struct {
    const char* change;
    std::function<void()> make;
    Texts idents;
    const char* gone;
  } cases[] = {
      {"set",
       [&] { TsMenuItemSetAttrib(ListFind("EveAll"), attrTexts(ATTR_IDENT, {"EveSelect"})); },
       {"VarAll", "EveSelect", "ResAll"},
       "EveAll"},
      {"made",
       [&] { makeList("DisAll", FIELD_NAME); },
       {"VarAll", "EveSelect", "ResAll", "DisAll"},
       "ResSel"},
      {"freed",
       [&] { TsMenuItemUnlink(ListFind("VarAll")).reset(); },
       {"EveSelect", "ResAll", "DisAll"},
       "VarAll"},
      {"copied",
       [&] { TsMenuItemCopyCommon(ListFind("DisAll"), ListFind("ResAll")); },
       {"EveSelect", "DisAll", "DisAll"},
       "ResAll"},
  };
  for (const auto& c : cases) {
    c.make();
    EXPECT_EQ(ListFind(c.gone), nullptr) << c.change;
    for (const std::string& ident : c.idents) {
      const MenuItem* found = ListFind(ident);
      ASSERT_NE(found, nullptr) << c.change << " " << ident;
      EXPECT_EQ(found->ident.front(), ident) << c.change;
    }
    EXPECT_EQ(offered(), c.idents) << c.change;
    EXPECT_EQ(offered(), c.idents) << c.change;
  }
  // Of two lists of one Ident the first is found.
  EXPECT_EQ(ListFind("DisAll"), ListAll()[1]);
}

// A union is taken into values that hold it already without a change, and
// into any others as the union's values: sorted naturally for names, joined
// in the names' order for texts.
TEST_F(DefinedListsTest, AUnionIsTakenOnlyIntoValuesThatDoNotHoldIt) {
  ListTakeValues(makeList("VarAll", FIELD_NAME), 0, {"x10", "x2"}, 1);
  ListTakeValues(makeList("EveAll", FIELD_NAME), 0, {"e1"}, 1);
  ListTakeValues(makeList("TxtA", FIELD_TEXT), 0, {"b", "a"}, 1);
  ListTakeValues(makeList("TxtB", FIELD_TEXT), 0, {"c"}, 1);
  using Texts = std::vector<std::string>;
  const struct {
    TextList names;
    Texts before;
    bool changed;
    Texts after;
  } cases[] = {
      {{"VarAll", "EveAll"}, {}, true, {"e1", "x2", "x10"}},
      {{"VarAll", "EveAll"}, {"e1", "x2", "x10"}, false, {"e1", "x2", "x10"}},
      {{"VarAll", "EveAll"}, {"e1", "x2", "x9"}, true, {"e1", "x2", "x10"}},
      {{"EveAll"}, {"e2"}, true, {"e1"}},
      {{"EveAll"}, {"e1"}, false, {"e1"}},
      {{"TxtA", "TxtB"}, {"a", "b", "c"}, true, {"b", "a", "c"}},
      {{"TxtA", "TxtB"}, {"b", "a", "c"}, false, {"b", "a", "c"}},
      {{"TxtA", "TxtB"}, {"b", "a"}, true, {"b", "a", "c"}},
      {{"Missing"}, {"z"}, true, {}},
  };
  for (const auto& c : cases) {
    SharedTexts values;
    values = c.before;
    EXPECT_EQ(ListUnionTake(c.names, values), c.changed) << c.names.front() << " " << c.before.size();
    EXPECT_EQ(values.get(), c.after) << c.names.front() << " " << c.before.size();
  }
  // Two holders of a sorted union share its texts. After a change of a list,
  // the holder that takes the union again holds the new one, and the other
  // keeps what it held until it takes it too.
  const TextList both = {"VarAll", "EveAll"};
  SharedTexts first;
  SharedTexts second;
  ListUnionTake(both, first);
  ListUnionTake(both, second);
  EXPECT_EQ(&first.get(), &second.get());
  ListTakeValues(ListFind("EveAll"), 0, {"e3"}, 1);
  EXPECT_TRUE(ListUnionTake(both, first));
  EXPECT_EQ(first.get(), Texts({"e3", "x2", "x10"}));
  EXPECT_EQ(second.get(), Texts({"e1", "x2", "x10"}));
  EXPECT_TRUE(ListUnionTake(both, second));
  EXPECT_EQ(&first.get(), &second.get());
}

// After a change of the model a list the application can answer for waits:
// its flags come from the probe, and its values are filled when read.
TEST_F(DefinedListsTest, AListTheApplicationCanProbeWaitsUntilRead) {
  MenuItem* all = makeList("VarAll", FIELD_NAME);
  makeList("DisAll", FIELD_NAME);
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  MenuItem* correlate = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  button->ifFlag = {"VarAll"};
  correlate->ifFlag = {"Var2Un"};
  button->updateList = {"VarAll", "DisAll"};
  std::map<std::string, int> probes;
  ListWaitServices wait;
  wait.probe = [&](std::string_view ident, ListProbeAnswer& answer) {
    ++probes[std::string(ident)];
    if (ident != "VarAll") return false;  // filled at once
    answer.hasValues = true;
    answer.setFlags = {"Var2Un"};
    return true;
  };
  wait.holds = [](std::string_view, std::string_view name) { return name == "y" ? 1 : name == "z" ? 0 : -1; };
  TsSetListWaitServices(wait);
  contents["VarAll"] = {"x", "y"};
  contents["DisAll"] = {"Normal"};
  ListFillEvent(1, button, filler(), nullptr);
  EXPECT_EQ(fills["VarAll"], 0);
  EXPECT_EQ(fills["DisAll"], 1);
  EXPECT_EQ(TsMenuItemActive(button), 1);
  EXPECT_EQ(TsMenuItemActive(correlate), 1);

  // A new name is judged by the application while the list waits; a name it
  // cannot judge fills the list.
  auto held = [](const std::string& name) {
    return [name](const std::vector<std::string>& values) {
      return std::find(values.begin(), values.end(), name) != values.end();
    };
  };
  EXPECT_TRUE(ListHolds(all, FIELD_NAME, "y", held("y")));
  EXPECT_FALSE(ListHolds(all, FIELD_NAME, "z", held("z")));
  EXPECT_EQ(fills["VarAll"], 0);
  EXPECT_TRUE(ListHolds(all, FIELD_NAME, "x", held("x")));
  EXPECT_EQ(fills["VarAll"], 1);
  EXPECT_EQ(ListValues(all), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(fills["VarAll"], 1);  // filled once until the model changes again

  // Emptied: the probe's answer clears the flag at once.
  wait.probe = [](std::string_view, ListProbeAnswer& answer) {
    answer.hasValues = false;
    answer.clearFlags = {"Var2Un"};
    return true;
  };
  TsSetListWaitServices(wait);
  contents["VarAll"] = {};
  ListFillEvent(1, button, filler(), nullptr);
  EXPECT_EQ(TsMenuItemActive(button), 0);
  EXPECT_EQ(TsMenuItemActive(correlate), 0);
  EXPECT_EQ(ListCount(all), 0);
  EXPECT_EQ(fills["VarAll"], 2);

  // Mode 0 (windows), or a list shown in a window, is filled at once.
  ListFillEvent(0, button, filler(), nullptr);
  EXPECT_EQ(fills["VarAll"], 3);
  MenuItem* shown = TsMenuItemNew(mainWindow, ITEM_LISTBOX, 0);
  shown->control = shown;
  ListRegisterDependant(shown, {"VarAll"});
  ListFillEvent(1, button, filler(), nullptr);
  EXPECT_EQ(fills["VarAll"], 4);
  shown->control = nullptr;
  TsSetListWaitServices({});
}

// ListEnsureFresh fills the named lists that wait and no other, whether the
// list waits since an event or took the part of one that waits.
TEST_F(DefinedListsTest, OnlyTheNamedListsThatWaitAreFilledWhenFreshened) {
  MenuItem* all = makeList("VarAll", FIELD_NAME);
  MenuItem* events = makeList("EveAll", FIELD_NAME);
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  button->updateList = {"VarAll"};
  waitWithValues();
  contents["VarAll"] = {"x"};
  ListFillEvent(1, button, filler(), nullptr);
  struct Case {
    TextList names;
    int varFills;
  };
  for (const Case& c : {Case{{"EveAll", "ResAll"}, 0}, Case{{"EveAll", "VarAll"}, 1}, Case{{"VarAll"}, 1}}) {
    ListEnsureFresh(c.names);
    EXPECT_EQ(fills["VarAll"], c.varFills) << c.names.back();
  }
  EXPECT_EQ(ListValues(all), std::vector<std::string>{"x"});

  ListFillEvent(1, button, filler(), nullptr);
  events->part = all->part->clone();
  contents["EveAll"] = {"e"};
  ListEnsureFresh({"EveAll"});
  EXPECT_EQ(fills["EveAll"], 1);
  EXPECT_EQ(fills["VarAll"], 1);
  TsSetListWaitServices({});
}

// A dependant of two waiting lists refreshes when the first is filled; the
// second is not filled inside that fill (it would clear the buffer the first
// fill reads its answers from), but when the dependant is read.
TEST_F(DefinedListsTest, AWaitingListIsNotFilledInsideAnotherFill) {
  makeList("VarDis1D", FIELD_NAME);
  makeList("VarGen", FIELD_NAME);
  MenuItem* button = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  button->updateList = {"VarDis1D", "VarGen"};
  MenuItem* dependant = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
  static std::vector<std::string> shown;
  shown.clear();
  dependant->vecAiToItem = [](MenuItem*) {
    int fieldType = 0;
    shown = ListUnionValues({"VarDis1D", "VarGen"}, fieldType);
  };
  ListRegisterDependant(dependant, {"VarDis1D", "VarGen"});
  waitWithValues();
  contents["VarDis1D"] = {"a"};
  contents["VarGen"] = {"g"};
  int depth = 0;
  int deepest = 0;
  auto fill = filler();
  ListFillEvent(
      1, button,
      [&](MenuItem* list) {
        deepest = std::max(deepest, ++depth);
        fill(list);
        --depth;
      },
      nullptr);
  EXPECT_EQ(ListCount(ListFind("VarDis1D")), 1);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(fills["VarGen"], 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"a"}));
  ListEnsureFresh({"VarDis1D", "VarGen"});
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"a", "g"}));
  TsSetListWaitServices({});
}

// A sorted union may be remembered, yet every change of a list's values, by
// a fill or written directly, shows in the next union, and so do the order
// of the lists and a union seen before.
TEST_F(DefinedListsTest, UnionsFollowEveryChangeOfTheirLists) {
  MenuItem* one = makeList("One", FIELD_NAME);
  MenuItem* two = makeList("Two", FIELD_NAME);
  ListTakeValues(one, 0, {"x10", "x2"}, 1);
  ListTakeValues(two, 0, {"b", "X1"}, 1);
  int fieldType = 0;
  const std::vector<std::string> first = {"b", "X1", "x2", "x10"};
  EXPECT_EQ(ListUnionValues({"One", "Two"}, fieldType), first);
  EXPECT_EQ(ListUnionValues({"Two", "One"}, fieldType), first);
  ListTakeValues(two, 0, {"a", "x3"}, 1);
  EXPECT_EQ(ListUnionValues({"One", "Two"}, fieldType), (std::vector<std::string>{"a", "x2", "x3", "x10"}));
  one->partAs<DefineListPart>()->values = {"c"};
  EXPECT_EQ(ListUnionValues({"One", "Two"}, fieldType), (std::vector<std::string>{"a", "c", "x3"}));
  ListTakeValues(one, 0, {"x10", "x2"}, 1);
  ListTakeValues(two, 0, {"b", "X1"}, 1);
  EXPECT_EQ(ListUnionValues({"One", "Two"}, fieldType), first);
  // More unions than are remembered, each asked twice.
  for (int k = 0; k < 6; ++k) {
    ListTakeValues(two, 0, {"y" + std::to_string(k), "b"}, 1);
    const std::vector<std::string> want = {"b", "x2", "x10", "y" + std::to_string(k)};
    EXPECT_EQ(ListUnionValues({"One", "Two"}, fieldType), want) << k;
    EXPECT_EQ(ListUnionValues({"Two", "One"}, fieldType), want) << k;
  }
}

// While a list's dependants refresh, a union found for one serves the next
// without a comparison of the values; a list that takes values, or whose
// part is made anew at its place, in between shows in the next union all
// the same.
TEST_F(DefinedListsTest, DependantsSeeTheChangesMadeWhileTheyRefresh) {
  static std::function<void(MenuItem * one)> change;
  static MenuItem* one = nullptr;
  static bool armed = false;
  static std::vector<std::string> firstShown, secondShown;
  struct Case {
    const char* what;
    std::function<void(MenuItem* one)> change;
    std::vector<std::string> second;
  };
  const Case cases[] = {
      {"a list takes values",
       [](MenuItem* list) {
         ListTakeValues(list, 0, {"x4", "x3"}, 1);
       },
       {"a", "b", "x3", "x4"}},
      {"a list's part is made anew",
       [](MenuItem* list) {
         auto* part = list->partAs<DefineListPart>();
         part->~DefineListPart();
         new (part) DefineListPart();
         part->owner = list;
         part->fieldType = FIELD_NAME;
       },
       {"a", "b"}},
  };
  for (const Case& c : cases) {
    one = makeList("One", FIELD_NAME);
    MenuItem* two = makeList("Two", FIELD_NAME);
    MenuItem* first = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
    MenuItem* second = TsMenuItemNew(mainWindow, ITEM_PUSHBUTTON, 0);
    // The first dependant takes the union, then makes the change.
    first->vecAiToItem = [](MenuItem*) {
      if (!armed) return;
      armed = false;
      int fieldType = 0;
      firstShown = ListUnionValues({"One", "Two"}, fieldType);
      change(one);
    };
    second->vecAiToItem = [](MenuItem*) {
      int fieldType = 0;
      secondShown = ListUnionValues({"One", "Two"}, fieldType);
    };
    // The last registered refreshes first.
    ListRegisterDependant(second, {"One", "Two"});
    ListRegisterDependant(first, {"One", "Two"});
    ListTakeValues(one, 0, {"x10", "x2"}, 1);
    change = c.change;
    armed = true;
    ListTakeValues(two, 0, {"b", "a"}, 1);
    EXPECT_EQ(firstShown, (std::vector<std::string>{"a", "b", "x2", "x10"})) << c.what;
    EXPECT_EQ(secondShown, c.second) << c.what;
    for (MenuItem* item : {first, second, one, two}) TsMenuItemUnlink(item);
  }
}

TEST_F(DefinedListsTest, UnionsKeepTheNamesOrderAndSortNames) {
  MenuItem* one = makeList("One", FIELD_NAME);
  MenuItem* two = makeList("Two", FIELD_NAME);
  MenuItem* reals = makeList("Reals", FIELD_REAL);
  ListTakeValues(one, 0, {"x10", "x2"}, 1);
  ListTakeValues(two, 1, {"b", "X1"}, 1);
  ListTakeValues(reals, 0, {"2.5", "1"}, 1);
  EXPECT_EQ(ListValues(one), (std::vector<std::string>{"x2", "x10"}));
  int fieldType = 0;
  EXPECT_EQ(ListUnionValues({"One", "Two"}, fieldType), (std::vector<std::string>{"b", "X1", "x2", "x10"}));
  EXPECT_EQ(fieldType, FIELD_NAME);
  EXPECT_EQ(ListUnionValues({"Reals", "One"}, fieldType),
            (std::vector<std::string>{"2.5", "1", "x2", "x10"}));
  EXPECT_EQ(fieldType, FIELD_TEXT);
  EXPECT_EQ(ListUnionCount({"One", "Reals", "Missing"}), 4);
  ListTakeValues(one, -2, {"lost"}, 1);
  EXPECT_EQ(ListCount(one), 0);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].text, "Error from ListVecAiToItem\n");
}

TEST_F(DefinedListsTest, TheFillToItemSlotReadsTheBufferByFieldType) {
  MenuItem* list = makeList("ResParStu", FIELD_DOUBLE);
  MenuItem* dependant = TsMenuItemNew(mainWindow, ITEM_LISTBOX, 0);
  static int dependantRefills = 0;
  dependantRefills = 0;
  dependant->vecAiToItem = [](MenuItem*) { ++dependantRefills; };
  ListRegisterDependant(dependant, {"ResParStu", "NoSuchList"});
  int readFieldType = 0;
  ListBufferServices services;
  services.readValues = [&](std::string_view key, int fieldType, std::vector<std::string>& values) {
    readFieldType = fieldType;
    values = {std::string(key) + "-1", "2.5"};
    return 0;
  };
  services.printSwitch = [] { return 1; };
  TsSetListBufferServices(services);
  ASSERT_NE(list->vecAiToItem, nullptr);
  list->vecAiToItem(list);
  EXPECT_EQ(readFieldType, FIELD_DOUBLE);
  EXPECT_EQ(ListValues(list), (std::vector<std::string>{"ResParStu-1", "2.5"}));
  EXPECT_EQ(dependantRefills, 1);
  services.readValues = [](std::string_view, int, std::vector<std::string>&) { return -7; };
  TsSetListBufferServices(services);
  list->vecAiToItem(list);
  EXPECT_EQ(ListCount(list), 0);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].text, "Error from ListVecAiToItem\n");
  TsListBufferServicesReset();
  list->vecAiToItem(list);  // "Tessel" lacks the key: the list reads as absent
  EXPECT_EQ(ListCount(list), 0);
  EXPECT_EQ(messages.size(), 1U);
}

TEST_F(DefinedListsTest, ASecondRootIsReportedAndItsListsAreNotFound) {
  makeList("First", FIELD_TEXT);
  MenuItem* other = TsMenuItemNew(mainWindow, ITEM_DEFINELIST, 0);
  other->ident = {"Elsewhere"};
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_EQ(messages[0].text, "ListNew called with two different root nodes.");
  EXPECT_NE(ListFind("First"), nullptr);
  EXPECT_EQ(ListFind("Elsewhere"), nullptr);
  EXPECT_EQ(ListFind("first"), nullptr);
}

}  // namespace
}  // namespace kestra
