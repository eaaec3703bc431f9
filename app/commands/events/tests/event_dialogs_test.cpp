// The "Create Event" and "Change Event" dialogs on a model database: events
// of every kind created and changed through the buffer "Tessel", read back
// from the model, and refused input leaving the model unchanged.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/commands/events/event_callbacks.hpp"
#include "app/commands/events/event_helpers.hpp"
#include "app/commands/events/record_deletion.hpp"
#include "app/commands/events/tests/events_fixture.hpp"
#include "model/object_queries.hpp"

namespace kestra {
namespace {

// Drives the callbacks CBCREV and CBCHEV through the dialog buffer on a model with the variables
// X1 and X2, and reads the events back with model queries. createSingle() and createCompound() put
// the values and accept the create dialog; type(), subevents() and single() read what was stored.
// These helpers do not empty the buffer, so a test that depends on a missing key calls XSCBUF
// first. The last test sends random values to both callbacks and watches the number of events.
class EventDialogs : public eventstest::EventDialogTest {
 protected:
  void SetUp() override {
    EventDialogTest::SetUp();
    modeltest::makeNormal("X1", 10.0, 2.0);
    modeltest::makeNormal("X2", 5.0, 1.0);
  }
  // Puts every key that a single event needs and leaves them in the buffer afterwards. It cannot
  // be used to test a missing value, because "Value" is put each time.
  int createSingle(std::string_view name, std::string_view var, std::string_view rel, double value) {
    putText("Name", name);
    putText("Descr", " ");
    putText("Var1d", var);
    putText("InEq", rel);
    putDouble("Value", value);
    int status = -7;
    CBCREV("Cre+Eve+Sin+Acc", status);
    return status;
  }
  // KEY must be the selection that belongs to ACTION: "EventU" for a union, "EventI" for an
  // intersection.
  int createCompound(std::string_view action, std::string_view key, std::string_view name,
                     const std::vector<std::string>& subs) {
    putText("Name", name);
    putText("Descr", "compound");
    putNames(key, subs);
    int status = -7;
    CBCREV(action, status);
    return status;
  }
  static std::string type(std::string_view name) {
    std::string t(12, ' ');
    PIGETY("EVENT", name, t);
    return std::string(trimmed(t));
  }
  static std::vector<std::string> subevents(std::string_view name) {
    // Room for ten names of 12 characters. The status is not looked at, so an event with more than
    // ten subevents would come back shortened without a failure.
    std::vector<std::string> names(10, std::string(12, ' '));
    int n = 0;
    int status = 0;
    PIGESB(name, n, names, status);
    // PIGESB sets n to the number of names it filled in; the unused blank ones are cut off.
    names.resize(static_cast<std::size_t>(n));
    for (std::string& s : names) s = std::string(trimmed(s));
    return names;
  }
  struct Single {
    std::string lhs;
    int coord = 0;
    std::string rel;
    double rhs = 0.0;
  };
  static Single single(std::string_view name) {
    std::string lhs(12, ' ');
    std::string rhs(12, ' ');
    std::string rel(2, ' ');
    Single s;
    int rc = 0;
    double lv = 0.0;
    int status = 0;
    PIGESI(name, lhs, s.coord, lv, rel, rhs, rc, s.rhs, status);
    EXPECT_EQ(status, 0);
    // The right side must have no variable name, so that the number in rhs is the whole right
    // side.
    EXPECT_EQ(trimmed(rhs), "");
    s.lhs = trimmed(lhs);
    s.rel = trimmed(rel);
    return s;
  }
};

TEST_F(EventDialogs, CreatesEventsOfEveryKind) {
  ASSERT_EQ(createSingle("E1", "X1", "<", 3.5), 0) << messages();
  EXPECT_TRUE(shown("Created event E1 as X1 < 3.5")) << words();
  // The variable is found by "x2" although it was made as X2.
  ASSERT_EQ(createSingle("E2", "x2", ">", 7.0), 0) << messages();
  const Single e1 = single("E1");
  EXPECT_EQ(e1.lhs, "X1");
  // -1 because X1 is one-dimensional and has no numbered coordinate.
  EXPECT_EQ(e1.coord, -1);
  EXPECT_EQ(e1.rel, "<");
  EXPECT_DOUBLE_EQ(e1.rhs, 3.5);
  EXPECT_EQ(single("E2").rel, ">");

  struct Case {
    const char* action;
    const char* key;
    const char* name;
    const char* stored;
    const char* report;
  };
  // Each action reads a selection key of its own, while both kinds store the same two subevents in
  // the order selected.
  for (const Case& c :
       {Case{"Cre+Eve+Uni+Acc", "EventU", "U", "UNION", "Created event U as Union of E1 E2"},
        Case{"Cre+Eve+Int+Acc", "EventI", "I", "INTERSECTION", "Created event I as Intersection of E1 E2"}}) {
    clearMessages();
    ASSERT_EQ(createCompound(c.action, c.key, c.name, {"E1", "E2"}), 0) << messages();
    EXPECT_TRUE(shown(c.report)) << words();
    EXPECT_EQ(type(c.name), c.stored);
    EXPECT_EQ(subevents(c.name), (std::vector<std::string>{"E1", "E2"}));
  }
  clearMessages();
  putText("Name", "C");
  putText("Descr", " ");
  putText("EventA", "E1");
  // The condition is itself a compound event. EventA becomes the first subevent and EventB the
  // second, and this order carries the meaning of "A conditioned on B".
  putText("EventB", "U");
  int status = -7;
  CBCREV("Cre+Eve+Con+Acc", status);
  ASSERT_EQ(status, 0) << messages();
  EXPECT_TRUE(shown("Created event C as E1 conditioned on U")) << words();
  EXPECT_EQ(type("C"), "CONDITIONED");
  EXPECT_EQ(subevents("C"), (std::vector<std::string>{"E1", "U"}));
  EXPECT_EQ(PIGENO("EVENT"), 5);
}

TEST_F(EventDialogs, UpdateOfCreateDialogEmptiesTheSubeventSelections) {
  putNames("EventI", {"A"});
  putNames("EventU", {"B"});
  putText("Name", "KEPT");
  int status = -7;
  // Empties both selections but keeps the text typed under "Name".
  CBCREV("Cre+Eve+Upd", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(XSINQR("UND", "EventI"), -1);
  EXPECT_TRUE(getNames("EventI").empty());
  EXPECT_TRUE(getNames("EventU").empty());
  EXPECT_EQ(getText("Name"), "KEPT");
}

TEST_F(EventDialogs, RefusedCreationsLeaveTheModelUnchanged) {
  ASSERT_EQ(createSingle("E1", "X1", "<", 3.5), 0);
  modeltest::makeNormal("X3", 0.0, 1.0);
  std::vector<std::string> x3 = {"X3"};
  // X3 is made and deleted again, so that its name belonged to a variable once but leads to none
  // now.
  ASSERT_EQ(PIDELR("VARIABLE", 1, x3), 0);
  // Counted after the set-up; at the end of the test the number must be the same.
  const int events = PIGENO("EVENT");

  // The threshold left empty.
  clearMessages();
  XSCBUF();
  // The keys are put one by one, because createSingle() would also put "Value".
  putText("Name", "E9");
  putText("Descr", " ");
  putText("Var1d", "X1");
  putText("InEq", "<");
  int status = -7;
  CBCREV("Cre+Eve+Sin+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(shown("Right side not specified")) << words();
  EXPECT_EQ(newTry(), 1);

  // An event on a deleted variable.
  clearMessages();
  XSCBUF();
  // The buffer was emptied, so the refusal comes from the variable X3 and not from leftover input.
  EXPECT_EQ(createSingle("E9", "X3", "<", 1.0), 1);
  EXPECT_TRUE(shown("X3 does not exist")) << words();

  // A union with nothing selected.
  clearMessages();
  XSCBUF();
  putText("Name", "U9");
  putText("Descr", " ");
  status = -7;
  // Neither "EventU" nor "EventI" is in the buffer here.
  CBCREV("Cre+Eve+Uni+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(shown("No subevents are selected")) << words();
  EXPECT_EQ(newTry(), 1);

  // A name that exists already, and a conditioned event on a missing event.
  clearMessages();
  XSCBUF();
  // "e1" counts as the existing E1. It asks for X2 > 1, so the check of E1 at the end would show
  // whether the stored event had been overwritten.
  EXPECT_EQ(createSingle("e1", "X2", ">", 1.0), 1);
  EXPECT_TRUE(shown("Cannot create event e1")) << words();
  putText("Name", "C9");
  putText("Descr", " ");
  putText("EventA", "E1");
  putText("EventB", "NOSUCH");
  status = -7;
  CBCREV("Cre+Eve+Con+Acc", status);
  EXPECT_EQ(status, 1);

  // An action text the dialog does not have.
  clearMessages();
  status = -7;
  // The middle part of the action names no kind of event. The message quotes the whole action
  // text.
  CBCREV("Cre+Eve+Xyz+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(shown("Callback to S/R CBCREV is illegal. Action code: Cre+Eve+Xyz+Acc")) << words();

  EXPECT_EQ(PIGENO("EVENT"), events);
  const Single e1 = single("E1");
  EXPECT_EQ(e1.lhs, "X1");
  EXPECT_DOUBLE_EQ(e1.rhs, 3.5);
}

TEST_F(EventDialogs, SelectionBeyondTheRoomUsesTheFirst820Names) {
  ASSERT_EQ(createSingle("E1", "X1", "<", 3.5), 0);
  ASSERT_EQ(createSingle("E2", "X2", "<", 3.5), 0);
  // 821 names are one more than the room of 820. The surplus gives a message, not a refusal: the
  // event is still created with status 0.
  std::vector<std::string> names(821, "E2");
  names[0] = "E1";
  clearMessages();
  ASSERT_EQ(createCompound("Cre+Eve+Uni+Acc", "EventU", "BIG", names), 0) << messages();
  EXPECT_TRUE(shown("than number of events allowed: 820")) << words();
  EXPECT_EQ(type("BIG"), "UNION");
}

TEST_F(EventDialogs, ReservedWordNameIsCreatedWithAWarning) {
  // The warning does not stop the creation, and the event is stored under the reserved word.
  ASSERT_EQ(createSingle("LIST", "X1", "=", 2.0), 0) << messages();
  EXPECT_EQ(type("LIST"), "SINGLE");
  EXPECT_TRUE(shown("WARNING: LIST")) << words();
}

TEST_F(EventDialogs, ChangeDialogIsFilledFromTheStoredEvent) {
  ASSERT_EQ(createSingle("E1", "X1", "<", 3.5), 0);
  int status = -7;
  XSCBUF();
  putText("Name", "E1");
  // Only "Name" is in the buffer, so every value read below was put there by the update.
  CBCHEV("Cha+Eve+Upd", status);
  ASSERT_EQ(status, 0) << messages();
  EXPECT_EQ(getText("Type"), "Single");
  EXPECT_EQ(getText("Var1d"), "X1");
  EXPECT_EQ(getText("InEq"), "<");
  double value = 0.0;
  XSGDBL("Value", value, status);
  EXPECT_DOUBLE_EQ(value, 3.5);
  int validation = 0;
  XSGVLD("Condit", validation, status);
  EXPECT_EQ(validation, 1);  // one event: nothing to condition on

  ASSERT_EQ(createSingle("E2", "X2", ">", 6.0), 0);
  ASSERT_EQ(createCompound("Cre+Eve+Uni+Acc", "EventU", "U", {"E1", "E2"}), 0);
  XSCBUF();
  // The lower case "u" leads to U, and this action is the second one that fills the dialog.
  putText("Name", "u");
  status = -7;
  CBCHEV("Cha+Eve+Nam+Upd", status);
  ASSERT_EQ(status, 0) << messages();
  EXPECT_EQ(getText("Type"), "Union");
  // Both selections get the subevents of the union, so the type can be switched to Intersection
  // without selecting them again.
  EXPECT_EQ(getNames("EventI"), (std::vector<std::string>{"E1", "E2"}));
  EXPECT_EQ(getNames("EventU"), (std::vector<std::string>{"E1", "E2"}));
  // A union has no relation or threshold of its own. As the buffer was emptied, "<" and 0 are what
  // the update puts there for it.
  EXPECT_EQ(getText("InEq"), "<");
  XSGDBL("Value", value, status);
  EXPECT_DOUBLE_EQ(value, 0.0);
  EXPECT_EQ(getText("Descr", 80), "compound");
  // There are three events by now, so conditioning is possible and the value changes from 1 to -1.
  XSGVLD("Condit", validation, status);
  EXPECT_EQ(validation, -1);

  clearMessages();
  putText("Name", "NOSUCH");
  status = -7;
  CBCHEV("Cha+Eve+Upd", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(shown("Cannot change the event: NOSUCH. It does not exist.")) << words();
  EXPECT_EQ(newTry(), 1);
}

TEST_F(EventDialogs, ChangesAnEventIntoEveryKind) {
  ASSERT_EQ(createSingle("E1", "X1", "<", 3.5), 0);
  ASSERT_EQ(createSingle("E2", "X2", ">", 6.0), 0);
  ASSERT_EQ(createSingle("E3", "X2", "<", 1.0), 0);
  // Each change starts from an empty buffer, and FILL adds just the keys that the new type needs.
  // The action says "Uni" for every type, so the kind of event must come from the key "Type" and
  // not from the action.
  auto change = [&](std::string_view type, auto&& fill) {
    XSCBUF();
    clearMessages();
    putText("Name", "E3");
    putText("Descr", "changed");
    putText("Type", type);
    fill();
    int status = -7;
    CBCHEV("Cha+Eve+Uni+Acc", status);
    return status;
  };
  ASSERT_EQ(change("Single",
                   [&] {
                     putText("Var1d", "X1");
                     putText("InEq", "=");
                     putDouble("Value", 12.0);
                   }),
            0)
      << messages();
  EXPECT_TRUE(shown("Changed event E3 to X1 = 12")) << words();
  EXPECT_EQ(single("E3").lhs, "X1");
  EXPECT_EQ(single("E3").rel, "=");

  // E3 goes through all the kinds in turn, so each change also has to replace what the kind before
  // it had stored.
  ASSERT_EQ(change("Intersection", [&] { putNames("EventI", {"E1", "E2"}); }), 0) << messages();
  EXPECT_TRUE(shown("Changed event E3 to Intersection of E1 E2")) << words();
  EXPECT_EQ(type("E3"), "INTERSECTION");

  // One subevent is enough for a union.
  ASSERT_EQ(change("Union", [&] { putNames("EventU", {"E2"}); }), 0) << messages();
  EXPECT_EQ(type("E3"), "UNION");
  EXPECT_EQ(subevents("E3"), std::vector<std::string>{"E2"});

  ASSERT_EQ(change("Conditioned",
                   [&] {
                     putText("EventA", "E2");
                     putText("EventB", "E1");
                   }),
            0)
      << messages();
  EXPECT_TRUE(shown("Changed event E3 to E2 conditioned on E1")) << words();
  EXPECT_EQ(type("E3"), "CONDITIONED");
  // The order is that of EventA and EventB, here the reverse of the order in which the events were
  // created.
  EXPECT_EQ(subevents("E3"), (std::vector<std::string>{"E2", "E1"}));

  // A union whose names all fail in the model store.
  ASSERT_EQ(change("Union", [&] { putNames("EventU", {"GONE1", "GONE2"}); }), 0) << messages();
  // Names without an event do not refuse the change: the status is 0 and the message tells that
  // the union is empty. Creating a union from an empty list is refused instead, as the test of
  // PICRCE shows.
  EXPECT_TRUE(shown("Changed event E3 to Union containing NO subevents!")) << words();
}

TEST_F(EventDialogs, RefusedChangesLeaveTheEventAsItWas) {
  ASSERT_EQ(createSingle("E1", "X1", "<", 3.5), 0);
  modeltest::makeNormal("X3", 0.0, 1.0);
  std::vector<std::string> x3 = {"X3"};
  ASSERT_EQ(PIDELR("VARIABLE", 1, x3), 0);
  struct Case {
    const char* type;
    const char* var;
    bool value;
    const char* message;
  };
  // Each case has one fault: no value, a deleted variable, or a type that this dialog does not
  // take. PICRCE itself does accept a vector, as a later test shows.
  for (const Case& c : {Case{"Single", "X1", false, "Please specify the right hand side value"},
                        Case{"Single", "X3", true, "The left hand side: X3 does not exist."},
                        Case{"Vector", "X1", true, "Illegal type of event: VECTOR"}}) {
    XSCBUF();
    clearMessages();
    putText("Name", "E1");
    putText("Descr", " ");
    putText("Type", c.type);
    putText("Var1d", c.var);
    putText("InEq", ">");
    // Leaving the key out of the emptied buffer is what makes the value missing; a 0 would be a
    // valid threshold.
    if (c.value) putDouble("Value", 99.0);
    int status = -7;
    CBCHEV("Cha+Eve+Sin+Acc", status);
    EXPECT_EQ(status, 1) << c.message;
    EXPECT_TRUE(shown(c.message)) << words();
  }
  XSCBUF();
  clearMessages();
  // E1 is protected only now, since the cases above must be refused for their own reasons.
  protect(recordOf("EVENT", "E1"));
  putText("Name", "E1");
  putText("Descr", " ");
  putText("Type", "Single");
  putText("Var1d", "X2");
  putText("InEq", ">");
  putDouble("Value", 1.0);
  int status = -7;
  CBCHEV("Cha+Eve+Sin+Acc", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(shown("Cannot change E1. It is protected.")) << words();
  status = -7;
  CBCHEV("Cha+Eve+Sin+Fil", status);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(shown("Callback to S/R CBCHEV is illegal. Action code: Cha+Eve+Sin+Fil")) << words();

  // Every refused change asked for ">", with 99, 1 or no value, so "<" and 3.5 show that none of
  // them was stored.
  const Single e1 = single("E1");
  EXPECT_EQ(e1.lhs, "X1");
  EXPECT_EQ(e1.rel, "<");
  EXPECT_DOUBLE_EQ(e1.rhs, 3.5);
}

TEST_F(EventDialogs, CompoundCreationRefusesBadCountsAndTypes) {
  ASSERT_EQ(createSingle("E1", "X1", "<", 3.5), 0);
  ASSERT_EQ(createSingle("E2", "X2", "<", 3.5), 0);
  struct Case {
    const char* type;
    std::vector<std::string> names;
    int status;
    const char* message;
  };
  // The status tells the reason: -5 for a number of subevents that does not suit the type, -3 for
  // a type that PICRCE does not make.
  const std::vector<Case> cases = {
      {"UNION", {}, -5, "There are no subevents in N Cannot create event N"},
      {"CONDITIONED", {"E1", "E2", "E1"}, -5, "A conditioned event must be specified by two events"},
      {"SINGLE", {"E1"}, -3, "PICRCE called with illegal event type SINGLE"},
  };
  for (const Case& c : cases) {
    clearMessages();
    std::vector<std::string> names = c.names;
    int status = 0;
    PICRCE(c.type, "N", " ", names, status);
    EXPECT_EQ(status, c.status) << c.type;
    EXPECT_TRUE(shown(c.message)) << words();
    // The refusal must come without a half-made record N.
    EXPECT_EQ(recordOf("EVENT", "N"), -1);
  }
  std::vector<std::string> names = {"E1", "E2"};
  int status = -7;
  // The type may be given in lower case and is stored in capitals.
  PICRCE("vector", "V", " ", names, status);
  EXPECT_EQ(status, 0) << messages();
  EXPECT_EQ(type("V"), "VECTOR");
}

TEST_F(EventDialogs, SubeventNamesBeyondTheRoomAreSkipped) {
  std::vector<std::string> all;
  for (int k = 1; k <= 5; ++k) {
    const std::string name = "S" + std::to_string(k);
    // The threshold k plays no part here; just the five names matter.
    ASSERT_EQ(createSingle(name, "X1", "<", k), 0);
    all.push_back(name);
  }
  ASSERT_EQ(createCompound("Cre+Eve+Uni+Acc", "EventU", "U", all), 0);
  clearMessages();
  // Room for two of five names: n becomes 2 and the status is the number left out, 5 - 2 = 3. A
  // positive status thus still comes with usable names.
  std::vector<std::string> two(2, std::string(12, ' '));
  int n = 0;
  int status = 0;
  PIGESB("U", n, two, status);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(trimmed(two[1]), "S2");
  EXPECT_TRUE(shown("3 names skipped")) << words();
  // Negative statuses mean that nothing was read: -1 for an unknown event and, from PIGESI below,
  // -2 for an event that is not a single one.
  PIGESB("NOSUCH", n, two, status);
  EXPECT_EQ(status, -1);
  std::string l(12, ' '), r(12, ' '), rel(2, ' ');
  int lc = 0, rc = 0;
  double lv = 0, rv = 0;
  PIGESI("U", l, lc, lv, rel, r, rc, rv, status);
  EXPECT_EQ(status, -2);
  PIGESI("NOSUCH", l, lc, lv, rel, r, rc, rv, status);
  EXPECT_EQ(status, -1);
}

}  // namespace
}  // namespace kestra

namespace kestra {
namespace {

// Dialog values typed at random (fixed seed): every accept is done or
// refused, and a refused one leaves the number of events as it was.
TEST_F(EventDialogs, FuzzedDialogValuesAreCreatedOrRefusedCleanly) {
  // With a fixed seed a failing round can be repeated. The numbers are drawn with % and not with a
  // standard distribution, whose results may differ between libraries.
  std::mt19937 random(1412);
  // A mix of names that exist, names that do not, blanks, relations, types, a name longer than 12
  // characters and a number too large for a double. The list hides the fixture's words(), so
  // failures below print messages().
  const std::vector<std::string> words = {"X1",
                                          "x2",
                                          "X9",
                                          "E1",
                                          "E2",
                                          "U",
                                          "",
                                          " ",
                                          "3.5",
                                          "-",
                                          "LIST",
                                          "<",
                                          "=",
                                          ">",
                                          "Single",
                                          "Union",
                                          "Intersection",
                                          "Conditioned",
                                          "Vector",
                                          "A-very-long-name-of-thirty",
                                          "X1-1",
                                          "1e400"};
  // Accepts and updates of both dialogs; the last action names no kind of event.
  const std::vector<std::string> actions = {"Cre+Eve+Sin+Acc", "Cre+Eve+Uni+Acc", "Cre+Eve+Int+Acc",
                                            "Cre+Eve+Con+Acc", "Cre+Eve+Upd",     "Cha+Eve+Sin+Acc",
                                            "Cha+Eve+Upd",     "Cha+Eve+Nam+Upd", "Cre+Eve+Acc"};
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  ASSERT_EQ(createSingle("E1", "X1", "<", 3.5), 0);
  ASSERT_EQ(createSingle("E2", "X2", ">", 1.0), 0);
  int done = 0;
  int refused = 0;
  for (int n = 0; n < 400; ++n) {
    XSCBUF();
    // Each key is left out in about one round of five, so missing input is tried as well as odd
    // input.
    for (const char* key : {"Name", "Descr", "Var1d", "InEq", "Type", "EventA", "EventB"})
      if (random() % 5 != 0) putText(key, pick(words));
    // Values run from -10.0 to 9.9 in steps of 0.1; a draw of 135 gives 13.5 - 10 = 3.5.
    if (random() % 3 != 0) putDouble("Value", static_cast<double>(random() % 200) / 10.0 - 10.0);
    for (const char* key : {"EventI", "EventU"}) {
      // None to three names. An empty selection is not put at all, as when the user selects
      // nothing.
      std::vector<std::string> names(random() % 4);
      for (std::string& s : names) s = pick(words);
      if (!names.empty()) putNames(key, names);
    }
    // Counted anew in each round, because events created in earlier rounds stay in the model.
    const int before = PIGENO("EVENT");
    const std::string action = pick(actions);
    int status = -7;
    if (action.starts_with("Cre")) {
      CBCREV(action, status);
    } else {
      CBCHEV(action, status);
    }
    // A status still at -7 fails here, so each action has to set one.
    ASSERT_TRUE(status == 0 || status == 1) << action;
    // The conditional chooses which of the two counters is raised.
    ++(status == 0 ? done : refused);
    // Changes, updates and refused actions must not alter the number of events. Just a creation
    // that was accepted may, and then by exactly one.
    if (status == 1 || !action.starts_with("Cre") || action.ends_with("Upd")) {
      ASSERT_EQ(PIGENO("EVENT"), before) << action << "\n" << messages();
    } else {
      ASSERT_EQ(PIGENO("EVENT"), before + 1) << action << "\n" << messages();
    }
    // Cleared in each round, so that a failure prints the messages of its own round.
    clearMessages();
  }
  // Both counts must be above 20 of the 400 rounds; otherwise the test could pass while nearly
  // every round took the same path.
  EXPECT_GT(done, 20);
  EXPECT_GT(refused, 20);
}

}  // namespace
}  // namespace kestra
