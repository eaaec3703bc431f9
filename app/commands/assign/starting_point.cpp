// The dialog "Starting Point": one value or "Default" per coordinate of a
// variable (CBASVS) or of the variables of a single event (CBASES); CBASSP
// decides which side an action is for.
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/assign/assign_dialogs.hpp"
#include "app/commands/assign/assign_items.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/number_text.hpp"
#include "model/object_queries.hpp"
#include "model/settings_queries.hpp"
#include "model/variables/starting_points.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

namespace {

// Moves a FORM/SORM starting point between the model and the dialog. CBASSP hands an action to
// CBASVS, to CBASES or, on a general update, to both if an event exists; each runs serveSide with
// its own table of item names and messages. From there showPoint sends the stored point to the
// dialog as values or names, and acceptPoint turns the dialog's texts into a changed point and
// assigns it. Both get the point through readPoint, and no Point is kept between calls.
struct Side {
  const char* name;
  const char* objectIdent;
  const char* pointIdent;
  const char* letters;  // "Var" or "Eve"
  const char* confirmation;
  const char* unknownHead;
  bool event;
};

constexpr Side kVariableSide{"CBASVS",
                             "Variab",
                             "VPoint",
                             "Var",
                             "Assigned FORM/SORM starting point to variable",
                             "CBASVS: Unknown identifier",
                             false};
constexpr Side kEventSide{"CBASES",
                          "Event",
                          "Point",
                          "Eve",
                          "Assigned FORM/SORM starting point to the event",
                          "CBASES: Unknown identifier:",
                          true};

// The stored starting point of one object, with room for every coordinate
// (at least kStartPointRoom).
struct Point {
  int n = 0;
  bool cut = false;  // the object has more coordinates than the room
  // Filled only on the event side; for a variable, vars and coords keep the blanks and -1 of
  // makeRoom.
  std::vector<std::string> vars;
  std::vector<int> coords;
  // With flag 1 the entry in values applies; with another flag showPoint writes "Default" and
  // leaves the value aside.
  std::vector<int> flags;
  std::vector<double> values;
  void makeRoom(std::size_t room) {
    vars.assign(room, std::string(12, ' '));
    coords.assign(room, -1);
    flags.assign(room, 0);
    values.assign(room, 0.0);
  }
};

// Reads the point; false (status 1) when the fill routine failed.
bool readPoint(const Side& side, std::string_view object, Point& p, int& status) {
  // The larger size wins, so the room never falls below kStartPointRoom, whatever the size query
  // returns.
  const int room = std::max(kStartPointRoom, pdStartingPointSize(side.event, object));
  p.makeRoom(static_cast<std::size_t>(room));
  int st = 0;
  if (side.event) {
    PIFLSP(object, p.n, p.vars, p.coords, p.flags, p.values, st);
  } else {
    PIFLVS(object, p.n, p.flags, p.values, st);
  }
  // Only a negative status is a failure; a positive one still delivers a point, marked as cut
  // below.
  if (st < 0) {
    status = 1;
    return false;
  }
  // A point with more coordinates than the room is shown as far as it goes;
  // the arrays hold no more.
  p.cut = st > 0 || p.n > room;
  // Later loops index the arrays up to n, so n must stay within the room: with a room of 20 and n
  // = 23, cut is true and n becomes 20.
  p.n = std::clamp(p.n, 0, room);
  status = 0;
  return true;
}

// Here i counts from 0 and must be below p.n. For a variable with several coordinates PIVRCN gets
// the number from 1, so i = 0 asks for coordinate 1.
std::string coordinateName(const Side& side, std::string_view object, const Point& p, int i) {
  std::string text(25, ' ');
  if (side.event) {
    PIVRCN(p.vars[static_cast<std::size_t>(i)], p.coords[static_cast<std::size_t>(i)], 0.0, text);
  } else if (p.n == 1) {
    return std::string(trimBlanks(object));
  } else {
    PIVRCN(object, i + 1, 0.0, text);
  }
  return std::string(trimBlanks(text));
}

void showPoint(AssignCall& call, const Side& side, bool labels) {
  std::string object;
  Point p;
  // Status 1 is taken as no object chosen yet: it is cleared, p.n stays 0, and the item is set
  // undefined below. Another status is a failure.
  if (!call.getText(side.objectIdent, 12, object)) {
    if (call.status != 1) return call.fail(side.unknownHead);
    call.status = 0;
  } else if (!readPoint(side, object, p, call.status)) {
    return;
  }
  if (p.n == 0) {
    if (!call.undefine(side.pointIdent)) call.fail(side.unknownHead);
    return;
  }
  std::vector<std::string> texts;
  for (int i = 0; i < p.n; ++i) {
    if (labels)
      texts.push_back(coordinateName(side, object, p, i));
    else if (p.flags[static_cast<std::size_t>(i)] == 1)
      texts.push_back(prettyNumber(p.values[static_cast<std::size_t>(i)]));
    else
      texts.push_back("Default");
  }
  int stored = 0;
  XSPTVC(side.pointIdent, texts, stored, call.status);
  // A list taken only in part is reported with both counts, but the update still ends with status
  // 0.
  if (call.status == -3) {
    MSGPUT("Number of available variables is :");
    MSGADDINT(1, p.n);
    MSGPUT("Number of variables transferred is:");
    MSGADDINT(1, stored);
    MSGUSE(102);
    call.status = 0;
    return;
  }
  if (call.status != 0) call.fail(side.unknownHead);
}

// Reads the stored point again for the number and order of its coordinates, then changes only this
// local copy. The model is written after the last text has been understood, so one bad text leaves
// the whole point as it was.
void acceptPoint(AssignCall& call, const Side& side) {
  std::string object;
  if (!call.getText(side.objectIdent, 12, object)) return call.fail(side.unknownHead);
  Point p;
  if (!readPoint(side, object, p, call.status)) return;
  // Only the coordinates that fit the room were read, so assigning a cut point would write an
  // incomplete one.
  if (p.cut) {
    MSGPUT("The starting point of");
    MSGADDTXT(1, object);
    MSGADDTXT(1, "has more than");
    MSGADDINT(1, static_cast<int>(p.flags.size()));
    MSGADDTXT(1, "coordinates.");
    MSGPUT("Starting point has not been changed.");
    MSGUSE(102);
    call.status = 1;
    return;
  }
  std::vector<std::string> texts;
  xsGetAllTexts(side.pointIdent, 25, texts, call.status);
  const int count = static_cast<int>(texts.size());
  if (call.status == 1) {
    return call.refuse("No start points are selected");
  } else if (call.status != 0) {
    return call.fail(side.unknownHead);
  }
  // Texts and coordinates are matched by position alone, so two texts for a stored point of three
  // coordinates are refused.
  if (count != p.n) {
    MSGPUT("The number of coordinates in the starting");
    MSGPUT("point has been changed. The");
    MSGPUT("specified starting point is not valid.");
    MSGUSE(102);
    call.status = 1;
    return;
  }
  static const std::vector<std::string> kDefault = {"Default"};
  for (int i = 0; i < p.n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    std::string_view typed = trimBlanks(texts[k]);
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    const std::string text(typed);
    double value = 0.0;
    int st = 0;
    PICVNM(text, value, st);
    if (st == 0) {
      p.flags[k] = 1;
      p.values[k] = value;
    } else if (!text.empty() && STRKEYIDX(text, kDefault) == 1) {
      // Only the flag changes; the number read from the model stays in values and is passed on
      // with flag 0.
      p.flags[k] = 0;
    } else {
      MSGPUT("Cannot understand specification:");
      MSGADDTXT(1, text);
      MSGADDTXT(1, "of starting point coordinate for");
      MSGADDTXT(1, side.event ? coordinateName(side, object, p, i) : object);
      MSGADDTXT(0, ". Starting point has not been changed.");
      MSGUSE(102);
      XSNTRY(1);
      call.status = 1;
      return;
    }
  }
  // The arrays are as long as the room, so the spans limit the assignment to the first n entries
  // in use.
  const auto n = static_cast<std::size_t>(p.n);
  int st = 0;
  if (side.event) {
    PIASES(object, std::span(p.vars).first(n), std::span(p.coords).first(n), std::span(p.flags).first(n),
           std::span(p.values).first(n), st);
  } else {
    PIASVS(object, std::span(p.flags).first(n), std::span(p.values).first(n), st);
  }
  if (st != 0) {
    call.status = 1;
    return;
  }
  confirm(std::string(side.confirmation) + " " + object);
}

void serveSide(const Side& side, std::string_view ACTION, int& STATUS) {
  AssignCall call(side.name, ACTION, STATUS);
  // For the variable side this gives "Ass+StP+Var", so "Ass+StP+Var+Upd" shows values and
  // "Ass+StP+Var+StP+Fil" shows names.
  const std::string prefix = std::string("Ass+StP+") + side.letters;
  if (call.is("Ass+StP+Upd") || call.is(prefix + "+Upd") || call.is(prefix + "+" + side.letters + "+Upd"))
    return showPoint(call, side, false);
  if (call.is(prefix + "+StP+Fil")) return showPoint(call, side, true);
  if (call.is("Ass+StP+Acc")) return acceptPoint(call, side);
  call.illegal();
}

bool anyEvent() { return PIEXST("EVENT", " "); }

}  // namespace

void CBASVS(std::string_view ACTION, int& STATUS) { serveSide(kVariableSide, ACTION, STATUS); }

void CBASES(std::string_view ACTION, int& STATUS) { serveSide(kEventSide, ACTION, STATUS); }

void CBASSP(std::string_view ACTION, int& STATUS) {
  AssignCall call("CBASSP", ACTION, STATUS);
  const std::string_view action = call.action();
  int st = 0;
  if (call.is("Ass+StP+Upd")) {
    const bool events = anyEvent();
    if (!events) {
      XSPTX2("EvVar", "Variable", st);
      XSPVLD("EvBut", 1, st);
    } else {
      XSPVLD("EvBut", -1, st);
      // The event side goes first, and its failure ends the update before the variable side is
      // touched.
      CBASES(action, st);
      if (st != 0) {
        STATUS = 1;
        return;
      }
    }
    CBASVS(action, st);
    STATUS = st != 0 ? 1 : 0;
    return;
  }
  // Characters 9 to 11 name the side; a shorter text names none.
  const std::string_view letters = action.size() >= 11 ? action.substr(8, 3) : std::string_view{};
  // "Ass+StP+" has eight characters, so "Ass+StP+Eve+Upd" yields "Eve". Without an event in the
  // model nothing is called and st is still 0, which makes the action succeed.
  if (letters == "Eve") {
    if (anyEvent()) CBASES(action, st);
    STATUS = st != 0 ? 1 : 0;
    return;
  }
  if (letters == "Var") {
    CBASVS(action, st);
    STATUS = st != 0 ? 1 : 0;
    return;
  }
  // This action carries no side letters, so the item EvVar decides which side assigns.
  if (call.is("Ass+StP+Acc")) {
    std::string t;
    if (!call.getText("EvVar", 12, t)) return call.fail();
    if (t == "Event")
      CBASES(action, st);
    else if (t == "Variable")
      CBASVS(action, st);
    STATUS = st != 0 ? 1 : 0;
    return;
  }
  MSGPUT("CBASSP: Unknown text:");
  MSGADDTXT(1, action);
  MSGUSE(5);
  STATUS = 1;
}

}  // namespace kestra
