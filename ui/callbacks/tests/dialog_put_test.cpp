// Tests of the dialog put made again only for what changed: after every
// scenario of item changes and callback writes, "Tessel" holds the same keys
// with the same values as a clear and a whole put give.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/registry.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/dialog_put.hpp"
#include "ui/callbacks/dialog_put_check.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// What a test item puts under its Ident.
struct PutValue {
  enum Kind { UNDEFINED, INT, TEXT, DOUBLES, REMOVED, NO_TEXTS, READS_FIRST, WRITES };
  Kind kind = UNDEFINED;
  int number = 0;
  std::string text;
  std::vector<double> doubles;
  bool operator==(const PutValue&) const = default;
};

std::map<const MenuItem*, PutValue> g_puts;

void testItemToAi(MenuItem* item) {
  const std::string& key = item->ident.front();
  const PutValue& put = g_puts[item];
  switch (put.kind) {
    case PutValue::UNDEFINED:
      TsAiMarkUndefined(key);
      break;
    case PutValue::INT:
      TsAiPutInt(key, put.number);
      break;
    case PutValue::TEXT:
      TsAiPutTxt(key, put.text);
      break;
    case PutValue::DOUBLES:
      TsAiPutDvc(key, put.doubles);
      break;
    case PutValue::REMOVED:
      TsAiRemove(key);
      break;
    case PutValue::NO_TEXTS:
      TsAiPutTvc(key, std::vector<std::string>{});
      break;
    case PutValue::READS_FIRST:
      // A put that depends on what the buffer holds.
      TsAiPutInt(key, TsAiIsPresent("Other"));
      break;
    case PutValue::WRITES:
      TsOutAdd("a note at every put\n");
      TsOutClear();
      TsAiPutInt(key, put.number);
      break;
  }
}

// The same put declared to follow the items' change marks: the fixture gives
// an item a new mark whenever its value in g_puts changed.
void markedItemToAi(MenuItem* item) { testItemToAi(item); }

// A list whose fill waited, read in the middle of a put: its fill callback
// reads the dialog's name and answers a key of its own.
MenuItem* g_waitingList = nullptr;
std::string g_fillSaw;

void fillReadsTheName(std::string_view, int& status) {
  std::string name(16, ' ');
  int got = 0;
  XSGTXT("Name", name, got);
  g_fillSaw = got == XS_OK ? name.substr(0, name.find(' ')) : "(no name)";
  XSPINT("FillAnswer", 1, got);
  status = 0;
}

void readsWaitingList(MenuItem* item) {
  TsFillIfWaiting(g_waitingList);
  TsAiPutInt(item->ident.front(), 1);
}

using Entry = std::tuple<int, int, BfValue>;

// "Tessel" as keys with their type, count and values; a key given twice
// shows as "<key>#2".
std::map<std::string, Entry> tesselHeld() {
  std::map<std::string, Entry> held;
  TsSelectTessel();
  std::optional<std::string> key;
  int type = 0;
  for (bool more = BfFirstEntry(key, type); more; more = BfNextEntry(key, type)) {
    const std::string name = key.value_or("(none)");
    const BfEntry* entry = BfFindEntry(name);
    const Entry value{entry->type, entry->count, entry->value};
    if (!held.emplace(name, value).second) held.emplace(name + "#2", value);
  }
  return held;
}

class DialogPutTest : public menutest::MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    makeDialog();
  }
  void TearDown() override {
    TsCallbackReset();
    TsItemTransferServicesReset();
    MenuFixture::TearDown();
  }

  // A fresh dialog, a cleared buffer and no put kept.
  void makeDialog() {
    TsCallbackReset();
    XSCBUF();
    g_puts.clear();
    items.clear();
    dialog = TsMenuItemInitCommon(mainWindow, ITEM_DIALOGBOX);
    // Two pages' worth of items; the last two share the key "Shared", as
    // items on pages not chosen may.
    for (const char* ident : {"Name", "Count", "Points", "Checked", "Gone", "Shared", "Shared"}) {
      MenuItem* item = TsMenuItemInitCommon(dialog, ITEM_INPUTFIELD);
      item->ident = {ident};
      item->itemToAi = marked ? markedItemToAi : testItemToAi;
      items.push_back(item);
    }
    items[3]->validate = 1;
    g_puts[items[0]] = {PutValue::TEXT, 0, "x1", {}};
    g_puts[items[1]] = {PutValue::INT, 4, "", {}};
    g_puts[items[2]] = {PutValue::DOUBLES, 0, "", {0.5, 1.5}};
    g_puts[items[3]] = {PutValue::UNDEFINED, 0, "", {}};
    g_puts[items[4]] = {PutValue::REMOVED, 0, "", {}};
    g_puts[items[5]] = {PutValue::TEXT, 0, "first", {}};
    g_puts[items[6]] = {PutValue::UNDEFINED, 0, "", {}};
  }

  // The put at an event, checked against a clear and a whole put when asked.
  void putAndCheck(bool check, const std::string& where) {
    putAfresh(1);
    if (!check) return;
    const auto incremental = tesselHeld();
    TsDialogPutForget();
    putAfresh(1);
    EXPECT_EQ(incremental, tesselHeld()) << where;
  }

  void putAfresh(int lineMode) {
    if (marked) {
      for (MenuItem* item : items)
        if (!(g_puts[item] == marksSeen[item])) TsItemChanged(item);
      marksSeen = g_puts;
    }
    TsPutDialogAfresh(lineMode, dialog, false,
                      TsReservedPut{TsPutCallbackKeys, TsCallbackKeysFollowStates, TsCallbackAnswersForget});
  }

  // Whether the items' puts follow their change marks.
  bool marked = false;
  std::map<const MenuItem*, PutValue> marksSeen;
  MenuItem* dialog = nullptr;
  std::vector<MenuItem*> items;
};

struct Scenario {
  const char* name;
  // Run between two puts: item changes and what callbacks do to "Tessel".
  std::vector<std::function<void(std::vector<MenuItem*>&)>> steps;
};

PutValue only(PutValue::Kind kind) { return {kind, 0, "", {}}; }
PutValue text(const char* value) { return {PutValue::TEXT, 0, value, {}}; }
PutValue integer(int value) { return {PutValue::INT, value, "", {}}; }
PutValue undefined() { return {PutValue::UNDEFINED, 0, "", {}}; }

// The writers of an item's Idents and validation words: the puts that
// follow the change marks read them through the item's mark.
void setIdent(MenuItem* item, TextList ident) {
  EXPECT_EQ(TsMenuItemSetCommon(item, attrTexts(ATTR_IDENT, std::move(ident))), 1);
}
void setWord(MenuItem* item, int attribute, int value) {
  EXPECT_EQ(TsMenuItemSetCommon(item, attrInt(attribute, value)), 1);
}

const std::vector<Scenario>& scenarios() {
  using Items = std::vector<MenuItem*>;
  static const std::vector<Scenario> table = {
      {"nothing changes", {[](Items&) {}, [](Items&) {}}},
      {"a value changes",
       {[](Items& i) { g_puts[i[0]] = text("x2"); }, [](Items& i) { g_puts[i[1]] = integer(5); }}},
      {"undefined and defined in turn",
       {[](Items& i) { g_puts[i[0]] = undefined(); }, [](Items& i) { g_puts[i[0]] = text("back"); },
        [](Items& i) { g_puts[i[3]] = integer(1); }}},
      {"a key changes its type", {[](Items& i) { g_puts[i[1]] = text("four"); }}},
      {"a vector shrinks to none",
       {[](Items& i) {
          g_puts[i[2]] = {PutValue::DOUBLES, 0, "", {}};
        },
        [](Items& i) {
          g_puts[i[2]] = {PutValue::NO_TEXTS, 0, "", {}};
        }}},
      {"a removed key is put and removed again",
       {[](Items& i) { g_puts[i[4]] = integer(7); },
        [](Items& i) { g_puts[i[4]] = only(PutValue::REMOVED); }}},
      {"the validation state changes",
       {[](Items& i) { setWord(i[3], ATTR_VALIDATION_STATE, 0); },
        [](Items& i) { setWord(i[3], ATTR_VALIDATION_STATE, -1); }}},
      {"an item is validated and no longer",
       {[](Items& i) { setWord(i[0], ATTR_VALIDATE, 1); },
        [](Items& i) { setWord(i[0], ATTR_VALIDATE, 0); }}},
      {"a callback puts other keys and answers", {[](Items&) {
         TsAiPutTxt("Other", "kept?");
         TsAiPutInt("NextCallback", 1);
         TsAiMarkUndefined("Answer");
       }}},
      {"a callback puts an item's key as it was", {[](Items&) { TsAiPutTxt("Name", "x1"); }}},
      {"a callback puts an item's key otherwise",
       {[](Items&) { TsAiPutInt("Count", 9); }, [](Items&) { TsAiPutTxt("Count", "nine"); }}},
      {"a callback marks an item's key undefined", {[](Items&) { TsAiMarkUndefined("Points"); }}},
      {"a callback defines an undefined item's key", {[](Items&) { TsAiPutInt("Checked", 3); }}},
      {"a callback removes an item's key and marker",
       {[](Items&) { TsAiRemove("Name"); }, [](Items&) { TsAiRemove("Checked"); }}},
      {"a callback sets a validation marker", {[](Items&) { TsAiPutValidate("Checked", 0); }}},
      {"a callback puts the key two items share", {[](Items&) { TsAiPutInt("Shared", 2); }}},
      {"a callback puts what the first of two items sharing a key puts",
       {[](Items&) { TsAiPutTxt("Shared", "first"); }}},
      {"an item sharing a key changes",
       {[](Items& i) { g_puts[i[6]] = text("second"); }, [](Items& i) { g_puts[i[5]] = integer(1); },
        [](Items& i) { g_puts[i[6]] = undefined(); }}},
      {"an item changes as a callback writes its key", {[](Items& i) {
         g_puts[i[0]] = text("x3");
         TsAiPutTxt("Name", "callback");
       }}},
      {"the buffer is cleared", {[](Items&) {
         XSCBUF();
         TsAiPutInt("Other", 1);
       }}},
      {"an item's put reads the buffer",
       {[](Items& i) { g_puts[i[1]] = only(PutValue::READS_FIRST); },
        [](Items&) { TsAiPutInt("Other", 1); }}},
      {"an item takes a reserved key", {[](Items& i) { setIdent(i[4], {"NextCallback"}); }}},
      {"an item takes the key of an item after it", {[](Items& i) { setIdent(i[0], {"Checked"}); }}},
      // The items put change with the Idents and the dialog's items.
      {"an item loses its Ident and has it again",
       {[](Items& i) { setIdent(i[1], {}); }, [](Items& i) { setIdent(i[1], {"Count"}); }}},
      {"an item is added to the dialog", {[](Items& i) {
         MenuItem* added = TsMenuItemInitCommon(i[0]->parent, ITEM_INPUTFIELD);
         added->ident = {"Added"};
         added->itemToAi = i[0]->itemToAi;
         g_puts[added] = integer(8);
         i.push_back(added);
       }}},
      {"a callback asks for flags, and an item takes a key asked for",
       {[](Items&) { TsAiPutTvc("SetAppFlag", std::vector<std::string>{"Busy"}); },
        [](Items&) {
          TsAiMarkUndefined("ClrAppFlag");
          TsAiPutInt("Other", 2);
        },
        [](Items&) { TsAiPutInt("Other", 3); }, [](Items& i) { setIdent(i[1], {"Other"}); },
        [](Items& i) {
          setIdent(i[1], {"Count"});
          TsAiPutInt("SetAppFlag", 1);
        }}},
      // Idents of one to sixteen letters and of two texts, each changed in one
      // letter at its start, middle or end.
      {"an Ident changes in one letter",
       {[](Items& i) { setIdent(i[1], {"Cpunt"}); }, [](Items& i) { setIdent(i[1], {"Cpunu"}); },
        [](Items& i) { setIdent(i[1], {"A"}); }, [](Items& i) { setIdent(i[1], {"B"}); },
        [](Items& i) { setIdent(i[1], {"AbC"}); }, [](Items& i) { setIdent(i[1], {"AcC"}); },
        [](Items& i) { setIdent(i[1], {"Weights"}); }, [](Items& i) { setIdent(i[1], {"Weighus"}); },
        [](Items& i) { setIdent(i[1], {"Veighus"}); }, [](Items& i) { setIdent(i[2], {"PointsOfTheCurve"}); },
        [](Items& i) { setIdent(i[2], {"PointsOfTheCurvf"}); },
        [](Items& i) { setIdent(i[2], {"PointsPfTheCurvf"}); },
        [](Items& i) { setIdent(i[2], {"PointsOf"}); }, [](Items& i) { setIdent(i[2], {"QointsOf"}); },
        [](Items& i) { setIdent(i[2], {"QointsOfEnd"}); }, [](Items& i) { setIdent(i[2], {"QointsOfEne"}); },
        [](Items& i) {
          setIdent(i[2], {"QointsOfEne", "Second"});
        },
        [](Items& i) {
          setIdent(i[2], {"QointsOfEne", "Secone"});
        }}},
      {"a callback puts, removes and marks a reserved key",
       {[](Items&) { TsAiPutInt("FirstSelectn", 5); }, [](Items&) { TsAiRemove("FirstSelectn"); },
        [](Items&) { TsAiMarkUndefined("FirstSelectn"); }}},
      {"a callback marks an answer undefined", {[](Items&) { TsAiMarkUndefined("OpenDialog"); }}},
      {"the application states change",
       {[](Items&) { TsSetAppStates({"Busy"}, false); },
        [](Items&) { TsAiPutTvc("CurAppState", std::vector<std::string>{"Idle"}); },
        [](Items&) { TsAiMarkUndefined("CurAppState"); }, [](Items&) { TsClrAppStates({"Busy"}, false); }}},
      {"the application states and flags are reset",
       {[](Items&) {
          TsSetAppStates({"Busy"}, false);
          TsSetAppFlags({"Dirty"}, false);
        },
        [](Items&) { TsActivityReset(); }}},
  };
  return table;
}

// Checked after every put: each put made again only for what changed holds
// what a whole put holds.
TEST_F(DialogPutTest, EveryPutHoldsWhatAWholePutHolds) {
  for (const Scenario& scenario : scenarios()) {
    makeDialog();
    putAndCheck(true, std::string(scenario.name) + ", first put");
    int step = 0;
    for (const auto& run : scenario.steps) {
      run(items);
      putAndCheck(true, std::string(scenario.name) + ", step " + std::to_string(++step));
    }
  }
}

// Checked only at the end: puts made again one after the other, each from
// the last one's record, still hold what a whole put holds.
TEST_F(DialogPutTest, ASeriesOfPutsHoldsWhatAWholePutHolds) {
  for (const Scenario& scenario : scenarios()) {
    makeDialog();
    putAndCheck(false, scenario.name);
    for (const auto& run : scenario.steps) {
      run(items);
      putAndCheck(false, scenario.name);
    }
    // Twice over, so that the record a changed put left is used again.
    for (const auto& run : scenario.steps) {
      run(items);
      putAndCheck(false, scenario.name);
    }
    putAndCheck(true, scenario.name);
  }
}

// What is known of "Tessel" without reading it (a take's validation status,
// an answer key's absence) is what reading it gives, after every callback
// write of the scenarios.
TEST_F(DialogPutTest, WhatIsKnownWithoutReadingIsWhatTheBufferHolds) {
  int known = 0;
  int absent = 0;
  auto checkKnown = [&](const std::string& where) {
    // Every item is asked, in the dialog's order as a take asks, so that
    // the item asked after the last one is found where it is.
    for (MenuItem* item : items) {
      int state = 0;
      if (!TsDialogPutKnownValidation(item, state)) continue;
      ++known;
      const std::string& key = item->ident.front();
      EXPECT_EQ(TsAiIsPresent(TS_VALIDATE_PREFIX + key), 1) << where;
      EXPECT_EQ(TsAiGetValidate(key), state) << where;
    }
    for (const char* key : {"NextCallback", "OpenDialog", "FirstSelectn", "CurAppState", "Other", "Name",
                            "SetAppFlag", "ClrAppFlag"}) {
      if (!TsDialogPutLeftAbsent(key)) continue;
      ++absent;
      EXPECT_EQ(TsAiIsPresent(key), 0) << where << ": " << key;
      EXPECT_EQ(TsAiTypeName(key), std::nullopt) << where << ": " << key;
    }
  };
  for (const Scenario& scenario : scenarios()) {
    makeDialog();
    putAfresh(1);
    int step = 0;
    for (const auto& run : scenario.steps) {
      const std::string where = std::string(scenario.name) + ", step " + std::to_string(++step);
      run(items);
      checkKnown(where);
      putAfresh(1);
      checkKnown(where + ", put again");
    }
  }
  EXPECT_GT(known, 0);
  EXPECT_GT(absent, 0);
}

// The same with puts that follow the items' change marks, made again only
// for items whose marks, Idents or validation changed since.
TEST_F(DialogPutTest, PutsFollowingTheMarksHoldWhatAWholePutHolds) {
  TsDeclareMarkedPut(markedItemToAi);
  marked = true;
  for (const Scenario& scenario : scenarios()) {
    makeDialog();
    // The second put records what the puts read; the check keeps the put.
    putAfresh(1);
    putAfresh(1);
    int step = 0;
    for (const auto& run : scenario.steps) {
      run(items);
      for (const char* again : {"", " again"}) {
        putAfresh(1);
        EXPECT_EQ(TsDialogPutDifferences(dialog, TsPutCallbackKeys), "")
            << scenario.name << ", step " << step + 1 << again;
      }
      ++step;
    }
  }
}

// A put that writes for the user is made at every event, its marks unchanged.
TEST_F(DialogPutTest, APutThatWritesIsMadeAtEveryEvent) {
  TsDeclareMarkedPut(markedItemToAi);
  marked = true;
  makeDialog();
  g_puts[items[1]] = {PutValue::WRITES, 2, "", {}};
  for (int put = 0; put < 3; ++put) {
    const std::uint64_t activity = TsOutActivity();
    putAfresh(1);
    EXPECT_GT(TsOutActivity(), activity) << "put " << put;
  }
}

// Every put forgets the answers a callback gave, also where the reserved
// keys it would put are those it put last.
TEST_F(DialogPutTest, EveryPutForgetsTheAnswers) {
  for (int put = 0; put < 3; ++put) {
    putAfresh(1);
    TsAiPutTxt("NextCallback", "Again");
    TsGetCallbackKeys(dialog);
    ASSERT_EQ(TsCallbackAnswers().nextCallback, "Again") << "put " << put;
    putAfresh(1);
    EXPECT_EQ(TsCallbackAnswers().nextCallback, "") << "put " << put;
  }
}

TEST_F(DialogPutTest, OnlyWhatChangedIsPutAgain) {
  putAfresh(1);
  EXPECT_EQ(TsDialogPutWasIncremental(), 0);
  g_puts[items[0]] = text("x2");
  TsAiPutInt("Other", 1);
  putAfresh(1);
  EXPECT_EQ(TsDialogPutWasIncremental(), 1);
  // A clear by another makes the next put whole.
  XSCBUF();
  putAfresh(1);
  EXPECT_EQ(TsDialogPutWasIncremental(), 0);
  // A put that reads the buffer is never kept for the next event.
  g_puts[items[1]] = only(PutValue::READS_FIRST);
  putAfresh(1);
  putAfresh(1);
  EXPECT_EQ(TsDialogPutWasIncremental(), 0);
}

// An item of another dialog, of the Ident of an item whose validation is
// known, is not known by the put of this one, also where it is asked for
// just before that item's turn in the dialog's order.
TEST_F(DialogPutTest, TheValidationKnownIsTheDialogsOwnItems) {
  MenuItem* other = TsMenuItemInitCommon(mainWindow, ITEM_DIALOGBOX);
  MenuItem* stranger = TsMenuItemInitCommon(other, ITEM_INPUTFIELD);
  stranger->ident = {"Checked"};
  stranger->validate = 1;
  putAfresh(1);
  int state = 0;
  ASSERT_TRUE(TsDialogPutKnownValidation(items[3], state));
  EXPECT_FALSE(TsDialogPutKnownValidation(items[2], state));
  EXPECT_FALSE(TsDialogPutKnownValidation(stranger, state));
  EXPECT_TRUE(TsDialogPutKnownValidation(items[3], state));
}

// The owners of the keys the callbacks noted, kept from event to event, are
// those of the dialog put last: a key an item of the last dialog put is no
// item's in the next one, and goes as a clear would take it.
TEST_F(DialogPutTest, TheKeysNotedBelongToTheDialogPutLast) {
  const TsReservedPut reserved{TsPutCallbackKeys, TsCallbackKeysFollowStates, TsCallbackAnswersForget};
  MenuItem* other = TsMenuItemInitCommon(mainWindow, ITEM_DIALOGBOX);
  for (const char* ident : {"Label", "Size", "Weight", "Colour"}) {
    MenuItem* item = TsMenuItemInitCommon(other, ITEM_INPUTFIELD);
    item->ident = {ident};
    item->itemToAi = testItemToAi;
    g_puts[item] = text(ident);
  }
  for (MenuItem* put : {dialog, other, dialog}) {
    for (int event = 0; event < 3; ++event) {
      TsAiPutInt("Count", 9);
      TsAiPutTxt("Name", "callback");
      TsPutDialogAfresh(1, put, false, reserved);
      EXPECT_EQ(TsDialogPutWasIncremental(), event > 0 ? 1 : 0);
      EXPECT_EQ(TsDialogPutDifferences(put, TsPutCallbackKeys), "")
          << (put == dialog ? "the first dialog" : "the other") << ", event " << event;
    }
  }
}

// A key asked for whether the put left it absent is followed through the
// changes before it was asked for and after, also where the changes after
// the next event name it at the places they named other keys, and where
// the reserved keys' put changes the answers (the states change).
TEST_F(DialogPutTest, TheAnswersAskedForFollowEveryChange) {
  struct Event {
    std::vector<std::string> states;
    std::vector<std::string> put;
    std::vector<std::string> asked;
  };
  // "ExtraFlags" is as long as "NextAction" and "OpenDialog".
  const std::vector<Event> events = {
      {{}, {"ExtraFlags"}, {"NextAction", "ExtraFlags"}},
      {{}, {"ExtraFlags"}, {"NextAction", "ExtraFlags"}},
      {{}, {"NextAction"}, {"NextAction", "OpenDialog", "ExtraFlags"}},
      {{"Busy"}, {"NextAction"}, {"NextAction", "OpenDialog", "ExtraFlags"}},
      {{}, {"OpenDialog", "ExtraFlags"}, {"ExtraFlags", "NextAction", "OpenDialog"}},
  };
  int known = 0;
  for (std::size_t n = 0; n < events.size(); ++n) {
    const Event& event = events[n];
    TsClrAppStates({"Busy"}, false);
    if (!event.states.empty()) TsSetAppStates(event.states, false);
    putAfresh(1);
    for (const std::string& key : event.put) TsAiPutInt(key, 1);
    for (const std::string& key : event.asked) {
      if (!TsDialogPutLeftAbsent(key)) continue;
      ++known;
      EXPECT_EQ(TsAiIsPresent(key), 0) << "event " << n << ": " << key;
    }
  }
  EXPECT_GT(known, 0);
}

// Keys asked together answer as each asked alone, also after the answers
// were noted anew in another order (the states change the reserved keys'
// put), where a callback left a key whose answer lay where another's lies
// now, and for a marker's key, which is never known absent.
TEST_F(DialogPutTest, KeysAskedTogetherAnswerAsEachAskedAlone) {
  const std::vector<std::string_view> table = {"Name", "NextCallback", "NextAction", "Other",
                                               "TsUndefined_Count"};
  struct Event {
    bool busy;
    const char* left;
  };
  const Event events[] = {{false, nullptr}, {true, "NextCallback"}, {false, "NextAction"}, {true, nullptr}};
  TsAbsentHints hints;
  int known = 0;
  for (std::size_t n = 0; n < std::size(events); ++n) {
    TsClrAppStates({"Busy"}, false);
    if (events[n].busy) TsSetAppStates({"Busy"}, false);
    putAfresh(1);
    if (events[n].left != nullptr) TsAiPutTxt(events[n].left, "left");
    const std::uint64_t absent = TsDialogPutLeftAbsentKeys(table, hints);
    for (std::size_t k = 0; k < table.size(); ++k) {
      const bool together = (absent >> k & 1) != 0;
      EXPECT_EQ(together, TsDialogPutLeftAbsent(table[k])) << "event " << n << ": " << table[k];
      if (!together) continue;
      ++known;
      EXPECT_EQ(TsAiIsPresent(table[k]), 0) << "event " << n << ": " << table[k];
    }
  }
  EXPECT_GT(known, 0);
}

// A table asked again answers as its keys are now: after a callback left
// one of them, after a key's text changed in its own room, and after the
// next put.
TEST_F(DialogPutTest, ATableAskedAgainAnswersAsItsKeysAreNow) {
  std::string first = "NextCallback";
  const std::string second = "Name";
  const std::vector<std::string_view> table = {first, second, "OpenDialog", "Elsewhere"};
  TsAbsentHints hints;
  int known = 0;
  auto check = [&](const std::string& where) {
    const std::uint64_t absent = TsDialogPutLeftAbsentKeys(table, hints);
    for (std::size_t k = 0; k < table.size(); ++k) {
      const bool together = (absent >> k & 1) != 0;
      EXPECT_EQ(together, TsDialogPutLeftAbsent(table[k])) << where << ": " << table[k];
      if (together) ++known;
    }
  };
  putAfresh(1);
  check("the first put");
  check("asked again");
  TsAiPutTxt("NextCallback", "left");
  check("a callback left a key");
  first.replace(0, first.size(), "UpdateDialog");
  check("a key's text changed");
  TsAiPutInt("OpenDialog", 1);
  putAfresh(1);
  check("the next put");
  TsAiPutInt("UpdateDialog", 1);
  check("a callback left the changed key");
  putAfresh(1);
  check("the put after it");
  // Another table asked while the put's answers are not known (a buffer
  // stands in for "Tessel") leaves the first one's answers as they are.
  {
    const TsTesselStandIn standIn("Elsewhere");
    const std::vector<std::string_view> other = {"TsUndefined_Count", "Name"};
    EXPECT_EQ(TsDialogPutLeftAbsentKeys(other, hints), 0u);
  }
  check("another table asked in between");
  EXPECT_GT(known, 0);
}

// The owners looked up for the keys noted after an event of an item answer
// after its next event only for the same keys at the same places: after the
// events of two items the callbacks note other keys, in other orders.
TEST_F(DialogPutTest, TheOwnersLookedUpAfterAnEventAnswerForTheSameKeysAlone) {
  const TsReservedPut reserved{TsPutCallbackKeys, TsCallbackKeysFollowStates, TsCallbackAnswersForget};
  const std::vector<std::vector<std::string>> noted = {
      {"Count", "Name"}, {"Name", "Other"}, {"Points", "Count"}, {"Other", "Shared", "Name"}, {"Shared"}};
  for (int event = 0; event < 20; ++event) {
    for (const std::string& key : noted[static_cast<std::size_t>(event) % noted.size()])
      TsAiPutInt(key, event);
    TsPutDialogAfresh(1, items[static_cast<std::size_t>(event) % 2], false, reserved);
    EXPECT_EQ(TsDialogPutWasIncremental(), event > 0 ? 1 : 0) << "event " << event;
    EXPECT_EQ(TsDialogPutDifferences(dialog, TsPutCallbackKeys), "") << "event " << event;
  }
}

TEST_F(DialogPutTest, TheWindowedInterfaceAndADumpedBufferPutWhole) {
  putAfresh(1);
  putAfresh(0);
  EXPECT_EQ(TsDialogPutWasIncremental(), 0);
  putAfresh(1);
  ItemTransferServices services = TsItemTransferServicesInForce();
  services.showsBuffer = [] { return true; };
  TsSetItemTransferServices(services);
  putAfresh(1);
  EXPECT_EQ(TsDialogPutWasIncremental(), 0);
}

// A list filled while an item is put fills from the dialog's values in a
// buffer of its own; the put goes on undisturbed and "Tessel" never sees the
// fill's answers.
TEST_F(DialogPutTest, AListFilledInTheMiddleOfAPutFillsApart) {
  IvkReset();
  int kind = 1;
  AIRGCB(kind, IvkRoutine(IvkTextRoutineF(fillReadsTheName)), "FILLREADS");
  g_waitingList = TsMenuItemInitCommon(dialog, ITEM_INPUTFIELD);
  g_waitingList->cbkFil = "FILLREADS";
  MenuItem* reader = TsMenuItemInitCommon(dialog, ITEM_INPUTFIELD);
  reader->ident = {"Reader"};
  reader->itemToAi = readsWaitingList;
  for (const char* name : {"x1", "x2"}) {
    g_puts[items[0]] = text(name);
    g_waitingList->fillWaiting = true;
    g_fillSaw.clear();
    putAndCheck(true, name);
    EXPECT_EQ(g_fillSaw, name);
    EXPECT_FALSE(g_waitingList->fillWaiting);
    EXPECT_EQ(tesselHeld().count("FillAnswer"), 0u);
  }
  IvkReset();
}

// The test runs' check: after a put made only for what changed it finds
// nothing, finds a key the buffer holds that a whole put does not make, and
// leaves the buffer's entries in their order and its record of changes as
// they were.
TEST_F(DialogPutTest, TheCheckFindsWhatAWholePutWouldNotLeave) {
  putAfresh(1);
  g_puts[items[0]] = text("x2");
  putAfresh(1);
  ASSERT_EQ(TsDialogPutWasIncremental(), 1);
  EXPECT_EQ(TsDialogPutDifferences(dialog, TsPutCallbackKeys), "");
  // A key slipped in unrecorded, as a put the record missed would leave it.
  TsSelectTessel();
  const BfChanges* record = BfChangesRecorded();
  BfRecordChanges(nullptr);
  BfPutInt("Stray", 1);
  BfRecordChanges(const_cast<BfChanges*>(record));
  std::vector<std::string> order;
  std::optional<std::string> key;
  int type = 0;
  for (bool more = BfFirstEntry(key, type); more; more = BfNextEntry(key, type)) order.push_back(*key);
  const auto held = tesselHeld();
  EXPECT_EQ(TsDialogPutDifferences(dialog, TsPutCallbackKeys),
            "Stray: put type 1, 1 value(s), whole put absent\n");
  EXPECT_EQ(tesselHeld(), held);
  std::vector<std::string> after;
  TsSelectTessel();
  for (bool more = BfFirstEntry(key, type); more; more = BfNextEntry(key, type)) after.push_back(*key);
  EXPECT_EQ(after, order);
  EXPECT_EQ(BfChangesRecorded(), record);
  EXPECT_TRUE(record->keys.empty());
}

}  // namespace
}  // namespace kestra
