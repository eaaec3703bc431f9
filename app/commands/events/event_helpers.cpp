// Creating and changing events, and reading stored events back.
#include "app/commands/events/event_helpers.hpp"

#include <algorithm>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"

namespace kestra {
namespace {

// Writes events through the model store and reads stored ones back as names and numbers. The four
// writers hand PDCREV or PDCHEV one common argument list: a compound event leaves both sides blank
// and zero and passes subevent names, a single event fills the sides and passes an empty list.
// When STATUS comes back negative they add a closing line with the event's name and issue the
// message at severity 2. The two readers look the event up by name, then follow its VALUE records
// to names, coordinates and numbers.
constexpr int kEventTypeWidth = 12;

// Puts the text but does not issue it: the caller follows with MSGUSE(2), so lines put earlier go
// out in the same message.
void cannotCreateLine(std::string_view name) {
  MSGPUT("Cannot create event");
  MSGADDTXT(1, trimBlanks(name));
}

// One side of a single event from its VALUE record: the referenced record's
// display name (blank for a number), the coordinate and the number.
void readEventSide(int value, std::string& name, int& coord, double& dbl) {
  // The results are preset, so each early return below leaves a blank name of unchanged width,
  // coordinate -1 and 0.0. A side without a VALUE therefore reads just like the number 0.0.
  name = pdFixed("", static_cast<int>(name.size()));
  coord = -1;
  dbl = 0.0;
  if (!pdCheckReference(g_value, value, "EVENT.LHS/RHS") || value == -1) return;
  int record = -1;
  int c = -1;
  double d = 0.0;
  PDRDVL(value, record, c, d);
  // A VALUE that refers to no record is a plain number: 3.5 comes back as a blank name, coordinate
  // -1 and 3.5.
  if (record == -1) {
    dbl = d;
    return;
  }
  PDGERN(record, name);
  coord = c;
}

}  // namespace

void PICRCE(std::string_view TYPE, std::string_view NAME, std::string_view DESC, std::span<std::string> NAMES,
            int& STATUS) {
  STATUS = 0;
  // The comparisons use the trimmed view t, while the store gets the key itself. t points into
  // type, so type must live as long as t is used. INTERSECTION fills the 12 characters exactly.
  const std::string type = pdUpperKey(TYPE, kEventTypeWidth);
  const std::string_view t = trimBlanks(type);
  // Tested before the type, so an illegal type without names gives -5, not -3.
  if (NAMES.empty()) {
    MSGPUT("There are no subevents in");
    MSGADDTXT(1, trimBlanks(NAME));
    STATUS = -5;
  } else if (t == "CONDITIONED" && NAMES.size() != 2) {
    MSGPUT("A conditioned event must be specified by two events");
    STATUS = -5;
  } else if (t != "UNION" && t != "CONDITIONED" && t != "VECTOR" && t != "INTERSECTION") {
    MSGPUT("PICRCE called with illegal event type");
    MSGADDTXT(1, t);
    STATUS = -3;
  } else {
    PDCREV(type, NAME, DESC, " ", 0, 0.0, " ", " ", 0, 0.0, NAMES, STATUS);
    // After a failure the model store has issued its own message, so the
    // line below stands alone.
    if (STATUS >= 0) return;
  }
  cannotCreateLine(NAME);
  MSGUSE(2);
}

void PICRSE(std::string_view NAME, std::string_view DESC, std::string_view LHSNAME, int LHSCOORD,
            double LHSDBL, std::string_view EVE, std::string_view RHSNAME, int RHSCOORD, double RHSDBL,
            int& STATUS) {
  // The sides and the relation go on as given; nothing is checked here.
  PDCREV("SINGLE", NAME, DESC, LHSNAME, LHSCOORD, LHSDBL, EVE, RHSNAME, RHSCOORD, RHSDBL, {}, STATUS);
  if (STATUS < 0) {
    cannotCreateLine(NAME);
    MSGUSE(2);
  }
}

void PICHCE(std::string_view NAME, std::string_view DESC, std::string_view TYPE, std::span<std::string> NAMES,
            int& STATUS) {
  if (NAMES.empty()) {
    MSGPUT("There are no subevents in");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGPUT("Cannot change event");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGUSE(2);
    STATUS = -4;
    return;
  }
  // Just the empty list is refused above. The type and the number of names go to the store
  // unchecked, unlike in PICRCE, and its verdict comes back in STATUS.
  PDCHEV(pdUpperKey(TYPE, kEventTypeWidth), NAME, DESC, " ", 0, 0.0, " ", " ", 0, 0.0, NAMES, STATUS);
  // A refusal of the model store may leave its lines unissued: they go out
  // with the failure, never silently.
  if (STATUS < 0) {
    MSGPUT("Cannot change event");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGUSE(2);
  }
}

void PICHSE(std::string_view NAME, std::string_view DESC, std::string_view LHSNAME, int LHSCOORD,
            double LHSDBL, std::string_view EVE, std::string_view RHSNAME, int RHSCOORD, double RHSDBL,
            int& STATUS) {
  PDCHEV("SINGLE", NAME, DESC, LHSNAME, LHSCOORD, LHSDBL, EVE, RHSNAME, RHSCOORD, RHSDBL, {}, STATUS);
  if (STATUS < 0) {
    MSGPUT("Cannot change event");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGUSE(2);
  }
}

void PIGESB(std::string_view NAME, int& COUNT, std::span<std::string> NAMES, int& STATUS) {
  STATUS = 0;
  COUNT = 0;
  int ierr = 0;
  const int event = PDFIRE("EVENT", NAME, ierr);
  if (event == -1) {
    MSGPUT("There is no event named:");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  // A negative length counts as no subevents.
  const int number = std::max(0, PDARRL(g_eveSub.tab(), event, g_eveSub.fld()));
  const int room = static_cast<int>(NAMES.size());
  if (number > room) {
    // With 7 subevents and room for 5, STATUS becomes 2 and the first five names are still
    // delivered.
    STATUS = number - room;
    MSGPUT("Not enough room for all subevent names. $$$$$$$ names skipped");
    MSGFLDINT(STATUS);
    MSGUSE(1);
  }
  const std::vector<int> values = pdGetIntArray(g_eveSub, event);
  // The smallest of the three sizes bounds the loop, so neither NAMES nor values is indexed past
  // its end.
  const int n = std::min({number, room, static_cast<int>(values.size())});
  for (int k = 0; k < n; ++k) {
    std::string& out = NAMES[static_cast<std::size_t>(k)];
    out = pdFixed("", static_cast<int>(out.size()));
    const int value = values[static_cast<std::size_t>(k)];
    // An entry whose references lead nowhere stays blank but is still counted, so NAMES keeps the
    // stored positions.
    if (value != -1 && pdCheckReference(g_value, value, "EVENT.SUB")) {
      const int sub = pdGetInt(g_valRecord, value);
      if (pdCheckReference(g_event, sub, "VALUE.RECORD") && sub != -1) PDGERN(sub, out);
    }
    ++COUNT;
  }
}

void PIGESI(std::string_view NAME, std::string& LHSNAME, int& LHSCOORD, double& LHSDBL, std::string& EVE,
            std::string& RHSNAME, int& RHSCOORD, double& RHSDBL, int& STATUS) {
  STATUS = 0;
  int ierr = 0;
  const int event = PDFIRE("EVENT", NAME, ierr);
  if (event == -1) {
    MSGPUT("Event");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGADDTXT(1, "does not exist.");
    MSGUSE(-1);
    STATUS = -1;
    return;
  }
  if (!PDISSE(event)) {
    MSGPUT(trimBlanks(NAME));
    MSGADDTXT(1, "is not a Single Event.");
    MSGUSE(-1);
    STATUS = -2;
    return;
  }
  // Both early returns come before this first write, so on failure the side and relation arguments
  // keep what the caller passed in.
  EVE = pdFixed(pdGetText(g_eveEve, event, 2), static_cast<int>(EVE.size()));
  readEventSide(pdGetInt(g_eveLhs, event), LHSNAME, LHSCOORD, LHSDBL);
  readEventSide(pdGetInt(g_eveRhs, event), RHSNAME, RHSCOORD, RHSDBL);
}

}  // namespace kestra
