// Events of the model.
#include "model/events.hpp"

#include <set>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model/name_lists.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"

namespace kestra {
namespace {

// Creates and changes events and counts their subevents. An event is either single, with a left
// and a right side, or holds a list of subevents; sides and subevents are kept as VALUE records
// that the event owns. PDCREV makes the event record first, because the VALUEs need an owner, and
// takes everything back on failure. PDCHEV works on the existing record and reuses its VALUEs
// where it can. Both use pdEventReaches to keep an event from containing itself, directly or
// through others.
bool single(std::string_view type) { return trimBlanks(type) == "SINGLE"; }
bool conditioned(std::string_view type) { return trimBlanks(type) == "CONDITIONED"; }

int findEvent(std::string_view name) {
  int ierr = 0;
  return PDFIRE("EVENT", name, ierr);
}

// One side: -1 for a number, else the variable; false when the name or the
// coordinate is not there (the caller words the message).
enum class SideCheck { Ok, NoVariable, NoCoordinate };

// A side names a variable (blank: the side is a number) and one of its
// coordinates.
SideCheck side(std::string_view name, int coord, int& record) {
  // The record is set even when the coordinate is refused. For a variable of dimension 3,
  // coordinate 3 passes and 4 gives NoCoordinate.
  record = -1;
  if (trimBlanks(name).empty()) return SideCheck::Ok;
  int ierr = 0;
  record = PDFIRE("VARIABLE", name, ierr);
  if (record == -1) return SideCheck::NoVariable;
  return coord <= PDGEDM(record) ? SideCheck::Ok : SideCheck::NoCoordinate;
}

// The variable exists but has fewer coordinates than the side names.
void noCoordinateMessage(std::string_view name, int coord) {
  // Only adds lines to the message; the caller finishes it with MSGUSE and its severity.
  MSGPUT("The variable");
  MSGADDTXT(1, name);
  MSGADDTXT(1, "has no coordinate");
  MSGADDINT(1, coord);
}

void selfMessage(std::string_view event, std::string_view sub) {
  MSGPUT("An event cannot contain itself:");
  MSGADDTXT(1, event);
  MSGADDTXT(1, "would be contained in");
  MSGADDTXT(1, sub);
}

}  // namespace

// Searches downwards from FROM through the subevents, each found through the record its VALUE
// names. If A contains B and B contains C, the search from A visits A, B and C, so adding A to C
// is refused. An event reaches itself at once. The set of visited events stops repeated work and
// would end the search even in a closed ring.
bool pdEventReaches(int FROM, int TARGET) {
  std::set<int> seen;
  std::vector<int> todo = {FROM};
  while (!todo.empty()) {
    const int e = todo.back();
    todo.pop_back();
    if (e == TARGET) return true;
    if (!seen.insert(e).second || !pdIsRecordOf(g_eveSub, e)) continue;
    for (int v : pdGetIntArray(g_eveSub, e))
      if (pdIsRecordOf(g_valRecord, v)) todo.push_back(pdGetInt(g_valRecord, v));
  }
  return false;
}

void PDCREV(std::string_view TYPE, std::string_view NAME, std::string_view DESC, std::string_view LHSNAME,
            int LHSCOORD, double LHSDBL, std::string_view EVE, std::string_view RHSNAME, int RHSCOORD,
            double RHSDBL, std::span<std::string> SUBNAMES, int& IERR) {
  IERR = 0;
  if (findEvent(NAME) != -1) {
    MSGPUT("There is already an event named");
    MSGADDTXT(1, NAME);
    MSGUSE(2);
    IERR = -1;
    return;
  }
  // A conditioned event is the first event given the second: exactly two.
  if (conditioned(TYPE) && SUBNAMES.size() != 2) {
    MSGPUT("A conditioned event must be specified by");
    MSGPUT("two events");
    MSGUSE(2);
    IERR = -4;
    return;
  }
  // The codes so far need no cleaning up; from here on a record exists, and each failing path has
  // to delete it.
  int e = -1;
  int ierr = 0;
  DSDYINIT(g_event.tab(), e, ierr);
  if (ierr != 0 || e == -1) {
    MSGPUT("Cannot create new Event record in database");
    MSGUSE(2);
    IERR = -2;
    return;
  }
  pdPutInt(g_eveRec, e, e);
  pdPutInt(g_eveStp, e, -1);
  pdPutInt(g_eveMsv, e, -1);
  pdPutText(g_eveCkey, e, pdUpperKey(trimBlanks(NAME), 12), 12);
  pdPutText(g_eveName, e, NAME, 12);
  pdPutText(g_eveDesc, e, DESC, 80);
  pdPutText(g_eveType, e, TYPE, 12);
  if (single(TYPE)) {
    int left = -1;
    int right = -1;
    // Both sides are checked before giving up, so the user hears about both mistakes in one go.
    if (const SideCheck c = side(LHSNAME, LHSCOORD, left); c != SideCheck::Ok) {
      MSGPUT("Illegal specification of left hand side.");
      if (c == SideCheck::NoVariable) {
        MSGPUT("There is no variable named:");
        MSGADDTXT(1, LHSNAME);
      } else {
        noCoordinateMessage(LHSNAME, LHSCOORD);
      }
      MSGUSE(2);
      IERR = -4;
    }
    if (const SideCheck c = side(RHSNAME, RHSCOORD, right); c != SideCheck::Ok) {
      MSGPUT("Illegal specification of right hand side.");
      if (c == SideCheck::NoVariable) {
        MSGPUT("There is no variable named");
        MSGADDTXT(1, RHSNAME);
      } else {
        noCoordinateMessage(RHSNAME, RHSCOORD);
      }
      MSGUSE(2);
      IERR = -4;
    }
    if (IERR != 0) {
      DSRECDD(g_event.tab(), e);
      return;
    }
    int l = -1;
    int r = -1;
    // A side without a variable is stored with coordinate -1 and its number. The right VALUE is
    // tried only if the left one was made, and a left one without its partner is deleted again.
    PDCRVL(e, "EVENT.LHS", left, left == -1 ? -1 : LHSCOORD, LHSDBL, l);
    if (l != -1) PDCRVL(e, "EVENT.RHS", right, right == -1 ? -1 : RHSCOORD, RHSDBL, r);
    if (l == -1 || r == -1) {
      pdDeleteValue(l);
      DSRECDD(g_event.tab(), e);
      IERR = -2;
      return;
    }
    pdPutInt(g_eveLhs, e, l);
    pdPutInt(g_eveRhs, e, r);
    // The relation field holds two characters; the min keeps substr within a shorter text.
    pdPutText(g_eveEve, e, EVE.substr(0, std::min<std::size_t>(2, EVE.size())), 2);
  } else {
    // Remembers the VALUEs made so far, so that undo can remove them along with the event when a
    // later name is refused.
    std::vector<int> stored;
    auto undo = [&]() {
      for (int v : stored) pdDeleteValue(v);
      DSRECDD(g_event.tab(), e);
    };
    for (std::string& name : SUBNAMES) {
      const int s = findEvent(name);
      // The new record already has its key, so an event listed as its own subevent is found here
      // as e.
      if (s == e || (s != -1 && pdEventReaches(s, e))) {
        selfMessage(NAME, name);
        MSGUSE(2);
        undo();
        IERR = -4;
        return;
      }
      if (s == -1) {
        MSGPUT("There is no subevent named");
        MSGADDTXT(1, name);
        // A conditioned event needs both parts and is refused. Other events go on without the
        // missing one, and its name is blanked in the caller's list to show that it was not taken.
        if (conditioned(TYPE)) {
          MSGUSE(2);
          undo();
          IERR = -4;
          return;
        }
        MSGADDTXT(0, ". This subevent has been ignored.");
        MSGUSE(1);
        name.assign(name.size(), ' ');
        continue;
      }
      int v = -1;
      PDCRVL(e, "EVENT.SUB", s, 0, 0.0, v);
      if (v == -1) {
        undo();
        IERR = -2;
        return;
      }
      stored.push_back(v);
    }
    // Reached when no name was given or when none of the names could be used.
    if (stored.empty()) {
      MSGPUT("There are no subevents in");
      MSGADDTXT(1, NAME);
      undo();
      IERR = -4;
      return;
    }
    pdAppendIntArray(g_eveSub, e, stored);
    pdPutInt(g_eveLhs, e, -1);
    pdPutInt(g_eveRhs, e, -1);
  }
  PDINEL(e);
}

void PDCHEV(std::string_view TYPE, std::string_view NAME, std::string_view DESC, std::string_view LHSNAME,
            int LHSCOORD, double LHSDBL, std::string_view EVE, std::string_view RHSNAME, int RHSCOORD,
            double RHSDBL, std::span<std::string> SUBNAMES, int& IERR) {
  IERR = 0;
  const int e = findEvent(NAME);
  if (e == -1) {
    MSGPUT("There is no event named");
    MSGADDTXT(1, NAME);
    MSGUSE(2);
    IERR = -1;
    return;
  }
  // Called before the first write and again at the end, so PDINEL meets the event in its old and
  // in its new state.
  PDINEL(e);
  if (conditioned(TYPE)) {
    if (SUBNAMES.size() != 2) {
      MSGPUT("A conditioned event must be specified by");
      MSGPUT("two events");
      MSGUSE(2);
      IERR = -4;
      return;
    }
    // Both parts are confirmed here, so the loop below, which drops unknown names, cannot shorten
    // the pair.
    if (findEvent(SUBNAMES[0]) == -1) {
      MSGPUT("The event to be conditioned:");
      MSGADDTXT(1, SUBNAMES[0]);
      MSGADDTXT(1, "does not exist.");
      IERR = -3;
      return;
    }
    if (findEvent(SUBNAMES[1]) == -1) {
      MSGPUT("The conditioning event:");
      MSGADDTXT(1, SUBNAMES[1]);
      MSGADDTXT(1, "does not exist.");
      IERR = -3;
      return;
    }
  }
  if (single(TYPE)) {
    int left = -1;
    int right = -1;
    if (const SideCheck c = side(LHSNAME, LHSCOORD, left); c != SideCheck::Ok) {
      if (c == SideCheck::NoVariable) {
        MSGPUT("The left hand side variable:");
        MSGADDTXT(1, LHSNAME);
        MSGADDTXT(1, "does not exist");
      } else {
        noCoordinateMessage(LHSNAME, LHSCOORD);
      }
      MSGUSE(2);
      IERR = -3;
    }
    if (const SideCheck c = side(RHSNAME, RHSCOORD, right); c != SideCheck::Ok) {
      if (c == SideCheck::NoVariable) {
        MSGPUT("The right hand side variable:");
        MSGADDTXT(1, RHSNAME);
        MSGADDTXT(1, "does not exist");
      } else {
        noCoordinateMessage(RHSNAME, RHSCOORD);
      }
      MSGUSE(2);
      IERR = -3;
    }
    // Nothing of the event has been written yet, so a bad side leaves its fields as they were.
    if (IERR != 0) return;
    struct Side {
      ModelField& field;
      const char* owner;
      int record;
      int coord;
      double dbl;
    };
    for (Side s : {Side{g_eveLhs, "EVENT.LHS", left, LHSCOORD, LHSDBL},
                   Side{g_eveRhs, "EVENT.RHS", right, RHSCOORD, RHSDBL}}) {
      const int coord = s.record == -1 ? -1 : s.coord;
      const int old = pdGetInt(s.field, e);
      // An event that had no sides before gets new VALUEs; otherwise the old one is overwritten
      // and keeps its record number.
      if (old == -1 || !pdIsRecordOf(g_value, old)) {
        int v = -1;
        PDCRVL(e, s.owner, s.record, coord, s.dbl, v);
        if (v == -1) IERR = -2;
        pdPutInt(s.field, e, v);
      } else {
        PDWRVL(s.record, coord, s.dbl, old);
      }
    }
    pdPutText(g_eveEve, e, EVE.substr(0, std::min<std::size_t>(2, EVE.size())), 2);
    // An event that had subevents and becomes single gives them up: the VALUEs go first, then the
    // list that held their numbers is emptied.
    const std::vector<int> subs = pdGetIntArray(g_eveSub, e);
    for (int v : subs) pdDeleteValue(v);
    if (!subs.empty()) pdPutIntArray(g_eveSub, e, std::vector<int>{});
  } else {
    // Check every subevent before anything is written, so that a refused
    // change leaves the event as it was.
    std::vector<int> found;
    for (std::string& name : SUBNAMES) {
      const int s = findEvent(name);
      // Covers the event itself too, since the search from e finds e in its first step.
      if (s != -1 && pdEventReaches(s, e)) {
        selfMessage(NAME, name);
        MSGUSE(2);
        IERR = -3;
        return;
      }
      if (s == -1) {
        MSGPUT("There is no subevent named:");
        MSGADDTXT(1, name);
        MSGADDTXT(0, ". This subevent has been ignored.");
        MSGUSE(1);
        name.assign(name.size(), ' ');
        continue;
      }
      found.push_back(s);
    }
    const std::vector<int> old = pdGetIntArray(g_eveSub, e);
    std::vector<int> list;
    for (std::size_t k = 0; k < found.size(); ++k) {
      // Old VALUEs are reused place by place. With old {11, 12, 13} and two subevents, 11 and 12
      // are rewritten and 13 is deleted below; with four subevents, 11 to 13 are rewritten and a
      // fourth is created.
      if (k < old.size() && pdIsRecordOf(g_value, old[k])) {
        PDWRVL(found[k], 0, 0.0, old[k]);
        list.push_back(old[k]);
      } else {
        int v = -1;
        PDCRVL(e, "EVENT.SUB", found[k], 0, 0.0, v);
        if (v == -1) {
          IERR = -2;
          continue;
        }
        list.push_back(v);
      }
    }
    for (std::size_t k = found.size(); k < old.size(); ++k) pdDeleteValue(old[k]);
    pdPutIntArray(g_eveSub, e, list);
    pdDeleteValue(pdGetInt(g_eveLhs, e));
    pdDeleteValue(pdGetInt(g_eveRhs, e));
    // Set to -1 so that a later change back to a single event creates new sides and does not write
    // to deleted VALUEs.
    pdPutInt(g_eveLhs, e, -1);
    pdPutInt(g_eveRhs, e, -1);
  }
  // The name is not written here; renaming goes through PIRENA.
  pdPutText(g_eveType, e, TYPE, 12);
  pdPutText(g_eveDesc, e, DESC, 80);
  PDINEL(e);
}

// NSUB stays unchanged when the event does not exist. For a conditioned event the answer is 2 by
// definition and not read from the list, which can be shorter after PDDEEV has removed one of the
// two.
void PIGENE(std::string_view NAME, int& NSUB, int& IERR) {
  IERR = 0;
  const int e = findEvent(NAME);
  if (e == -1) {
    MSGPUT("There is no event named:");
    MSGADDTXT(1, NAME);
    MSGUSE(2);
    IERR = -1;
    return;
  }
  const std::string type = pdGetText(g_eveType, e, 12);
  if (single(type))
    NSUB = 0;
  else if (conditioned(type))
    NSUB = 2;
  else
    NSUB = pdCount(g_eveSub, e);
}

}  // namespace kestra
