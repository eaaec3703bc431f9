// The "Create Event" and "Change Event" dialogs.
#include <string>
#include <vector>

#include "app/commands/events/command_support.hpp"
#include "app/commands/events/event_callbacks.hpp"
#include "app/commands/events/event_helpers.hpp"
#include "app/dialogs/dialog_helpers.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "model/object_queries.hpp"
#include "model_store/field_handles.hpp"
#include "model/settings_queries.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// Moves values between the event dialogs' buffer items and the model's events: an accept reads the
// items, stores the event and reports it, while an update fills or clears items. CBCREV and CBCHEV
// set STATUS to 0 and choose a step by the action text; the steps write STATUS only to make it 1.
// An accept gathers its values before its single storing call and issues the success message only
// after that call returns 0. Messages are built up piece by piece across helpers, so one begun in
// a helper must be ended by its caller with MSGUSE.
constexpr int kEventNameWidth = 12;
constexpr int kDescWidth = 80;
constexpr int kSideWidth = 25;
// An accept takes at most this many names of a selection.
constexpr int kSelectionRoom = 820;
// The room of a subevent list shown in a dialog.
constexpr int kSubeventListRoom = 5000;

// The event dialogs' values, fetched into fields of the widths they travel in.
struct EventDialogValues {
  std::string name = std::string(kEventNameWidth, ' ');
  std::string desc = std::string(kDescWidth, ' ');
};

// Gets the name and description; false after a failed get.
bool getNameAndDescription(EventDialogValues& v) {
  int status = 0;
  XSGTXT("Name", v.name, status);
  if (status != 0) return false;
  XSGTXT("Descr", v.desc, status);
  return status == 0;
}

// The type with initial capitals, as the dialogs show it.
std::string initialCapitals(std::string_view type) {
  std::string t = pdTrimmed(type);
  STRADJUST(t, "Initial");
  return t;
}

// The selection under KEY with room for 820 names. Too many selected is
// reported and the first 820 are taken; nothing selected asks for the input
// again. False when the accept must end with status 1.
bool getSelection(std::string_view key, std::vector<std::string>& names) {
  std::vector<std::string> room(kSelectionRoom, std::string(kEventNameWidth, ' '));
  int fetched = 0;
  int status = 0;
  XSGTVC(key, room, fetched, status);
  // Status -3 only warns and falls through to the copy below, so the accept goes on with the names
  // that fitted. Status 1 and other failures end it.
  if (status == -3) {
    MSGPUT("Number of events selected is greater");
    MSGPUT("than number of events allowed: $$$$$");
    MSGFLDINT(kSelectionRoom);
    MSGUSE(102);
  } else if (status == 1) {
    MSGPUT("No subevents are selected");
    MSGUSE(102);
    XSNTRY(1);
    return false;
  } else if (status != 0) {
    return false;
  }
  // The count is limited to the 820 slots of room, so names never reaches past what was allotted,
  // whatever count came back.
  names = cmdTaken(room, fetched);
  return true;
}

// The names of a report per message: the message buffer holds some twenty
// lines, and a selection may name 820 events.
constexpr int kNamesPerMessage = 60;

// " of" and every name that is not blank, or false when none is. A long list
// goes on in further messages at the report's severity.
bool addNonBlankNames(const std::vector<std::string>& names) {
  int added = 0;
  for (const std::string& n : names) {
    if (trimBlanks(n).empty()) continue;
    // Added only with the first name that has text, so a list of blanks leaves the caller's
    // message as it was.
    if (added == 0) MSGADDTXT(1, "of");
    // Blank names are not counted. The 61st name ends the running message and starts the next, so
    // 820 names fill 14 messages, the last with 40. The test for added > 0 keeps the first name in
    // the caller's message, as 0 % 60 is also 0. The last message is left for the caller to end.
    if (added > 0 && added % kNamesPerMessage == 0) {
      MSGUSE(0);
      MSGPUT(trimBlanks(n));
    } else {
      MSGADDTXT(1, trimBlanks(n));
    }
    ++added;
  }
  return added > 0;
}

// The left side named in the dialog ("Var1d") resolved into the variable's
// name and coordinate, or a number.
struct LeftSide {
  std::string name = std::string(kEventNameWidth, ' ');
  int coord = -1;
  double value = 0.0;
};
bool resolveLeftSide(std::string_view text, LeftSide& side) {
  int status = 0;
  PIVAPR("1D-VARIABLE", text, side.name, side.coord, side.value, status);
  return status == 0;
}

// Leaves the message open after "as"; the caller adds the definition and issues it with MSGUSE(0).
void createdMessageStart(std::string_view name) {
  MSGPUT("Created event");
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(1, "as");
}

// Called once the event is stored and reported. The answer in ires is not read, so it does not
// change the callback's status.
void warnReservedWord(std::string_view name) {
  int ires = 0;
  PICHRW(name, 1, ires);
}

void createSingle(int& STATUS) {
  EventDialogValues v;
  std::string var1d(kSideWidth, ' ');
  std::string relation(2, ' ');
  double threshold = 0.0;
  int status = 0;
  if (!getNameAndDescription(v)) {
    STATUS = 1;
    return;
  }
  XSGTXT("Var1d", var1d, status);
  // Each get runs only after the one before it succeeded, so a later success cannot overwrite an
  // earlier failure in status.
  if (status == 0) XSGTXT("InEq", relation, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  XSGDBL("Value", threshold, status);
  // Status 1 means that no value was given, which is told to the user and asked for again; other
  // failures end the accept without a message from here.
  if (status == 1) {
    MSGPUT("Right side not specified");
    MSGUSE(102);
    XSNTRY(1);
    STATUS = 1;
    return;
  }
  if (status != 0) {
    STATUS = 1;
    return;
  }
  LeftSide left;
  if (!resolveLeftSide(var1d, left)) {
    MSGPUT(pdFixed(std::string(trimBlanks(var1d)) + " does not exist", 80));
    MSGUSE(102);
    STATUS = 1;
    return;
  }
  // The right side goes in as a blank name with the threshold as its value, because the dialog
  // takes a number there.
  PICRSE(v.name, v.desc, left.name, left.coord, left.value, relation, " ", 1, threshold, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  createdMessageStart(v.name);
  MSGADDTXT(1, trimBlanks(var1d));
  MSGADDTXT(1, trimBlanks(relation));
  MSGADDDBL(1, threshold, "Pretty", 0);
  MSGUSE(0);
  warnReservedWord(v.name);
}

void createUnionOrIntersection(std::string_view ACTION, int& STATUS) {
  EventDialogValues v;
  if (!getNameAndDescription(v)) {
    STATUS = 1;
    return;
  }
  // CBCREV passes only the exact union and intersection texts, so this search and the comparison
  // that sets the type below agree. Another text let through there could read one list and store
  // the other type.
  const bool intersection = ACTION.find("Int") != std::string_view::npos;
  std::vector<std::string> names;
  if (!getSelection(intersection ? "EventI" : "EventU", names)) {
    STATUS = 1;
    return;
  }
  const std::string type = trimBlanks(ACTION) == "Cre+Eve+Uni+Acc" ? "UNION" : "INTERSECTION";
  int status = 0;
  PICRCE(type, v.name, v.desc, names, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  createdMessageStart(v.name);
  MSGADDTXT(1, initialCapitals(type));
  addNonBlankNames(names);
  MSGUSE(0);
  warnReservedWord(v.name);
}

void createConditioned(int& STATUS) {
  EventDialogValues v;
  std::vector<std::string> pair(2, std::string(kEventNameWidth, ' '));
  int status = 0;
  if (!getNameAndDescription(v)) {
    STATUS = 1;
    return;
  }
  XSGTXT("EventA", pair[0], status);
  if (status == 0) XSGTXT("EventB", pair[1], status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  // Copied before the storing call, so the message shows the two names as they were read, whatever
  // the call does with pair.
  const std::vector<std::string> given = pair;
  PICRCE("CONDITIONED", v.name, v.desc, pair, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  createdMessageStart(v.name);
  MSGADDTXT(1, trimBlanks(given[0]));
  MSGADDTXT(1, "conditioned on");
  MSGADDTXT(1, trimBlanks(given[1]));
  MSGUSE(0);
  warnReservedWord(v.name);
}

// Puts the subevents of the event under KEY as the list's selection.
bool putSubevents(std::string_view event, std::string_view key) {
  std::vector<std::string> names(kSubeventListRoom, std::string(kSideWidth, ' '));
  int count = 0;
  int status = 0;
  PIGESB(event, count, names, status);
  // Only a negative status fails; with a positive one the names that were fetched are still shown.
  if (status < 0) return false;
  int stored = 0;
  XSPTVC(key, cmdTaken(names, count), stored, status);
  return status == 0;
}

// Makes the keys undefined; false when one fails.
bool undefine(std::initializer_list<std::string_view> keys) {
  // Stops at the first failure, so the keys after it keep their values.
  for (std::string_view key : keys) {
    int status = 0;
    XSPUND(key, status);
    if (status != 0) return false;
  }
  return true;
}

// The compound pages show the relation "<" and the threshold 0.0.
bool putNeutralSide() {
  int status = 0;
  XSPTXT("InEq", "<", status);
  if (status == 0) XSPDBL("Value", 0.0, status);
  return status == 0;
}

// Shows the description and type of the named event, then the items of that type, and makes the
// items of the other types undefined so that values of an event shown earlier do not stay in them.
void fillChangeDialog(int& STATUS) {
  std::string name(kEventNameWidth, ' ');
  int status = 0;
  XSGTXT("Name", name, status);
  // The dialog opens before an event is named (as a line-mode command does):
  // nothing to show yet; naming the event updates it.
  if (status == 1) return;
  if (status != 0) {
    STATUS = 1;
    return;
  }
  std::string type(19, ' ');
  PIGETY("EVENT", name, type);
  // The type field starts blank, and a type still blank after the query is taken to mean that
  // there is no such event.
  if (trimBlanks(type).empty()) {
    MSGPUT("Cannot change the event:");
    MSGADDTXT(1, trimBlanks(name));
    MSGADDTXT(0, ". It does not exist.");
    MSGUSE(102);
    XSNTRY(1);
    STATUS = 1;
    return;
  }
  std::string desc(kDescWidth, ' ');
  PIGEDS("EVENT", name, desc);
  XSPTXT("Descr", desc, status);
  if (status == 0) XSPTXT("Type", pdFixed(initialCapitals(type), 12), status);
  // Conditioning takes two events, EventA and EventB, so the choice gets -1 from two stored events
  // on and 1 with fewer.
  if (status == 0) XSPVLD("Condit", PIGENO("EVENT") >= 2 ? -1 : 1, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  const std::string_view stored = trimBlanks(type);
  bool ok = true;
  if (stored == "SINGLE") {
    std::string lhs(kEventNameWidth, ' ');
    std::string rhs(kEventNameWidth, ' ');
    std::string relation(3, ' ');
    int lcoord = -1;
    int rcoord = -1;
    double lvalue = 0.0;
    double rvalue = 0.0;
    PIGESI(name, lhs, lcoord, lvalue, relation, rhs, rcoord, rvalue, status);
    if (status != 0) {
      STATUS = 1;
      return;
    }
    std::string display(kSideWidth, ' ');
    // Joins name, coordinate and value into the one text of the item, the form that changeEvent
    // later hands to resolveLeftSide to take apart again.
    PIVRCN(lhs, lcoord, lvalue, display);
    XSPTXT("Var1d", display, status);
    if (status == 0) XSPTXT("InEq", relation, status);
    if (status == 0) XSPDBL("Value", rvalue, status);
    ok = status == 0 && undefine({"EventA", "EventB", "EventI", "EventU"});
  } else if (stored == "CONDITIONED") {
    std::vector<std::string> pair(2, std::string(kEventNameWidth, ' '));
    int count = 0;
    PIGESB(name, count, pair, status);
    if (status != 0) {
      STATUS = 1;
      return;
    }
    XSPTXT("EventA", pair[0], status);
    if (status == 0) XSPTXT("EventB", pair[1], status);
    ok = status == 0 && putNeutralSide() && undefine({"Var1d", "EventI", "EventU"});
  } else {
    // A union or intersection puts its subevents under both keys. When the user switches between
    // the two types, the accept reads the other key and finds the same selection there.
    ok = putSubevents(name, "EventI") && putSubevents(name, "EventU") && putNeutralSide() &&
         undefine({"Var1d", "EventA", "EventB"});
  }
  if (!ok) STATUS = 1;
}

// Like createdMessageStart, leaves the message open for the caller to complete and issue.
void changedMessageStart(std::string_view name) {
  MSGPUT("Changed event");
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(1, "to");
}

void changeEvent(int& STATUS) {
  EventDialogValues v;
  int status = 0;
  XSGTXT("Name", v.name, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  // Protection is checked before the other items are read, so a protected event is refused
  // whatever the rest of the dialog holds.
  if (PIISPR("EVENT", v.name)) {
    MSGPUT("Cannot change");
    MSGADDTXT(1, trimBlanks(v.name));
    MSGADDTXT(0, ". It is protected.");
    MSGUSE(102);
    STATUS = 1;
    return;
  }
  // Twelve characters are just enough for the longest type, INTERSECTION.
  std::string type(12, ' ');
  XSGTXT("Descr", v.desc, status);
  if (status == 0) XSGTXT("Type", type, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  // The dialog shows the type with initial capitals, while the comparisons below and the storing
  // call use capitals: "Union" becomes "UNION". The trimmed view is taken afterwards, so it sees
  // the changed text.
  STRADJUST(type, "Upper");
  const std::string_view t = trimBlanks(type);
  if (t == "SINGLE") {
    std::string var1d(kSideWidth, ' ');
    std::string relation(3, ' ');
    double threshold = 0.0;
    XSGTXT("Var1d", var1d, status);
    if (status == 0) XSGTXT("InEq", relation, status);
    if (status != 0) {
      STATUS = 1;
      return;
    }
    XSGDBL("Value", threshold, status);
    if (status != 0) {
      if (status == 1) {
        MSGPUT("Please specify the right hand side value");
        MSGUSE(102);
      }
      STATUS = 1;
      return;
    }
    LeftSide left;
    if (!resolveLeftSide(var1d, left)) {
      MSGPUT("The left hand side:");
      MSGADDTXT(1, trimBlanks(var1d));
      MSGADDTXT(1, "does not exist.");
      MSGUSE(102);
      STATUS = 1;
      return;
    }
    PICHSE(v.name, v.desc, left.name, left.coord, left.value, relation, " ", 1, threshold, status);
    if (status != 0) {
      STATUS = 1;
      return;
    }
    changedMessageStart(v.name);
    MSGADDTXT(1, trimBlanks(var1d));
    MSGADDTXT(1, trimBlanks(relation));
    MSGADDDBL(1, threshold, "Pretty", 0);
    MSGUSE(0);
  } else if (t == "CONDITIONED") {
    std::vector<std::string> pair(2, std::string(kEventNameWidth, ' '));
    XSGTXT("EventA", pair[0], status);
    if (status == 0) XSGTXT("EventB", pair[1], status);
    if (status != 0) {
      STATUS = 1;
      return;
    }
    // As in createConditioned, the copy keeps the names as read for the message.
    const std::vector<std::string> given = pair;
    PICHCE(v.name, v.desc, type, pair, status);
    if (status != 0) {
      STATUS = 1;
      return;
    }
    changedMessageStart(v.name);
    MSGADDTXT(1, trimBlanks(given[0]));
    MSGADDTXT(1, "conditioned on");
    MSGADDTXT(1, trimBlanks(given[1]));
    MSGUSE(0);
  } else if (t == "UNION" || t == "INTERSECTION") {
    std::vector<std::string> names;
    if (!getSelection(t == "INTERSECTION" ? "EventI" : "EventU", names)) {
      STATUS = 1;
      return;
    }
    PICHCE(v.name, v.desc, type, names, status);
    if (status != 0) {
      STATUS = 1;
      return;
    }
    changedMessageStart(v.name);
    MSGADDTXT(1, initialCapitals(type));
    // Without a name that has text the message has no "of" part and ends, for instance, "to Union
    // containing NO subevents!".
    if (!addNonBlankNames(names)) MSGADDTXT(1, "containing NO subevents!");
    MSGUSE(0);
  } else {
    // A type the dialog does not offer would be stored as it stands.
    MSGPUT("Illegal type of event:");
    MSGADDTXT(1, t);
    MSGUSE(102);
    STATUS = 1;
  }
}

}  // namespace

void CBCREV(std::string_view ACTION, int& STATUS) {
  // Must come first: the steps below leave STATUS alone when they succeed, so a value passed in by
  // the caller would otherwise survive.
  STATUS = 0;
  const std::string_view action = trimBlanks(ACTION);
  // Any text ending in "Upd" clears the two list selections and leaves the other items as they
  // are. The accepts are matched in full, since the text decides which type of event is created.
  if (cmdActionEndsWith(action, "Upd")) {
    if (!undefine({"EventI", "EventU"})) STATUS = 1;
  } else if (action == "Cre+Eve+Sin+Acc") {
    createSingle(STATUS);
  } else if (action == "Cre+Eve+Uni+Acc" || action == "Cre+Eve+Int+Acc") {
    createUnionOrIntersection(action, STATUS);
  } else if (action == "Cre+Eve+Con+Acc") {
    createConditioned(STATUS);
  } else {
    cmdIllegalAction("CBCREV", ACTION);
    STATUS = 1;
  }
}

// Looks only at the end of the action text. What an accept does depends on the dialog's "Type"
// item, not on the text, so a change can also give the event another type.
void CBCHEV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (cmdActionEndsWith(ACTION, "Upd")) {
    fillChangeDialog(STATUS);
  } else if (cmdActionEndsWith(ACTION, "Acc")) {
    changeEvent(STATUS);
  } else {
    cmdIllegalAction("CBCHEV", ACTION);
    STATUS = 1;
  }
}

}  // namespace kestra
