// The event report.
#include "app/object_reports/event_report.hpp"

#include <algorithm>
#include <vector>

#include "app/commands/events/event_helpers.hpp"
#include "app/dialogs/dialog_helpers.hpp"
#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "model/event_text.hpp"
#include "model/events.hpp"
#include "model/object_queries.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"

namespace kestra {
namespace {

// Prints one block per event name and counts the names that fail, so a bad name does not end the
// report. RPEVNT lays out the table, then for each name reads the type, gathers the subevents,
// prints the title box and writes rows through one lambda that reports printer failure and a user
// stop alike. The type text decides the form of the rows, and an empty type stands for an event
// that does not exist. PIGEMV follows stored records from an event to its measured variable and
// serves the single events here. Names and texts travel in blank-padded buffers of fixed width, so
// they are trimmed before they are compared or joined.
constexpr int kMaxSubevents = 500;

std::string initialCaps(std::string_view text) {
  std::string t(trimBlanks(text));
  STRADJUST(t, "Initial");
  return std::string(trimBlanks(t));
}

std::string eventType(std::string_view name) {
  // The buffer starts blank, so a name for which PIGETY writes no type comes back as an empty
  // string, which callers take as "no such event".
  std::string type(12, ' ');
  PIGETY("EVENT", name, type);
  return std::string(trimBlanks(type));
}

// The contents of a subevent's row.
std::string subeventContents(std::string_view name, std::string_view type) {
  if (type.empty()) return "is not an event";
  if (type == "SINGLE") {
    std::string text(40, ' ');
    int status = 0;
    PIEVTX(name, text, status);
    return status == 0 ? std::string(trimBlanks(text)) : "Error detected in data base routine";
  }
  // Any type but SINGLE is described by its number of subevents, written left-adjusted into the
  // blank field and trimmed: n = 3 gives "3 sub-events".
  int n = 0;
  int ierr = 0;
  PIGENE(name, n, ierr);
  if (ierr != 0) return "Error detected in data base routine";
  std::string text(40, ' ');
  RPPTIN(text, 1, 10, "L", n);
  text = std::string(trimBlanks(text));
  return text + " sub-events";
}

}  // namespace

void PIGEMV(std::string_view NAME, std::string& MVNAME, int& MVCOORD, int& ISTAT) {
  // Both outputs are reset first, so each return with a nonzero ISTAT leaves a blank name and
  // coordinate -1.
  std::fill(MVNAME.begin(), MVNAME.end(), ' ');
  MVCOORD = -1;
  int ierr = 0;
  const int e = PDFIRE("EVENT", trimBlanks(NAME), ierr);
  if (e == -1) {
    MSGPUT("There is no event named:");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGUSE(2);
    ISTAT = 1;
    return;
  }
  if (!PDISSE(e)) {
    MSGPUT(trimBlanks(NAME));
    MSGADDTXT(1, "is not a single event");
    MSGUSE(2);
    ISTAT = -1;
    return;
  }
  // Set ahead of the record checks below, so that each early return from here on means "no
  // measured variable" without a message.
  ISTAT = 2;
  const int msv = pdGetInt(g_eveMsv, e);
  // The link is followed only when it leads to a value record, and the record that value names
  // must in turn be a variable; a constant or a stale link ends the search.
  if (msv == -1 || !pdIsRecordOf(g_value, msv)) return;
  int record = -1;
  int coord = -1;
  double dbl = 0.0;
  PDRDVL(msv, record, coord, dbl);
  if (record == -1 || !pdIsRecordOf(g_variable, record)) return;
  const std::string name = pdRecordName(record);
  // Replaces as many characters as it removes, so the field keeps its size: an 8-character name in
  // a 12-wide field leaves 4 blanks, and a longer name is cut.
  MVNAME.replace(0, std::min(MVNAME.size(), name.size()),
                 name.substr(0, std::min(MVNAME.size(), name.size())));
  MVCOORD = coord;
  ISTAT = 0;
}

void RPEVNT(std::span<const std::string> NAMES, int& ISTAT) {
  ISTAT = 0;
  int w = 79;
  RPPRWD(w);
  PTDEVPRE();
  ReportTable t("EVENT ");
  const auto over = [&] {
    // A user stop also leaves through here. The printer has not failed then, so ISTAT keeps its
    // count of names; -10 replaces that count after a failure.
    if (t.failed()) ISTAT = -10;
  };
  bool exists = false;
  if (!t.defineOrKeep(1, exists)) return over();
  if (!exists) {
    // The four columns with their gaps take 79 positions. A width of 132 gives (132 - 95) / 2 =
    // 18, so the row ends in column 96; a width of 79 gives a negative value, which is raised to
    // column 1.
    const int p = std::max(1, (w - 95) / 2);
    int status = 0;
    PTTHEAD(t.table(), "EVENT", status);
    if (status == 0) PTRECBEG(t.table(), status);
    if (status == 0) PTCWID(t.table(), 12, status);
    struct Field {
      const char* name;
      const char* explanation;
      int width;
      int column;
    };
    const Field fields[] = {{"Event-type", "Type of the event", 12, p},
                            {"Subevent", "Name of the subevent", 12, p + 13},
                            {"Subtype", "Type of the subevent", 12, p + 26},
                            {"Contents", "Contents of a single event or the subevents", 40, p + 39}};
    // The first nonzero status ends the definition and is kept for the check after the loop. Field
    // numbers count from 1 in array order, and the row lambda relies on that order.
    for (int i = 0; i < 4 && status == 0; ++i) {
      PTDEFFLD(t.table(), 1, i + 1, fields[i].name, fields[i].explanation, "A", status);
      if (status == 0) PTFLDPOS(t.table(), 1, i + 1, fields[i].column, status);
      if (status == 0) PTFLDFMT(t.table(), 1, i + 1, fields[i].width, 0, status);
    }
    if (!t.check(status) || !t.end()) return over();
  }
  int status = 0;
  if (!t.activate()) return over();
  PTNOMEN(t.table(), status);
  if (!t.check(status) || !t.blank()) return over();
  if (NAMES.empty()) {
    if (!t.blank()) return over();
    return;
  }
  // Writes the row; false when the report is over.
  const auto row = [&](std::string_view c1, std::string_view c2, std::string_view c3, std::string_view c4) {
    // Empty texts are not put at all, which leaves their cells blank in the written record.
    if (!c1.empty() && !t.putText(1, c1)) return false;
    if (!c2.empty() && !t.putText(2, c2)) return false;
    if (!c3.empty() && !t.putText(3, c3)) return false;
    if (!c4.empty() && !t.putText(4, c4)) return false;
    return t.write() && !ReportTable::stopped();
  };
  for (const std::string& raw : NAMES) {
    const std::string name(trimBlanks(raw));
    const std::string type = eventType(name);
    if (type.empty()) {
      MSGPUT("There is no event named:");
      MSGADDTXT(1, name);
      MSGUSE(1);
      ++ISTAT;
      continue;
    }
    std::string desc(80, ' ');
    PIGEDS("EVENT", name, desc);
    std::vector<std::string> subs;
    if (type != "SINGLE") {
      // PIGESB writes into existing strings, so the full number of 12-wide entries has to be there
      // before the call.
      std::vector<std::string> room(kMaxSubevents, std::string(12, ' '));
      int count = 0;
      PIGESB(name, count, room, status);
      if (status < 0) {
        ++ISTAT;
        continue;
      }
      // The clamp keeps a count outside 0 to 500 from shrinking below nothing or growing the list
      // with entries that were not filled.
      room.resize(static_cast<std::size_t>(std::clamp(count, 0, kMaxSubevents)));
      for (const std::string& s : room) subs.emplace_back(trimBlanks(s));
    }
    // Asked before the box is printed, with 7 lines on top of the rows: three subevents ask for 10
    // lines, a single event for 8.
    if (!t.need(subs.empty() ? 8 : static_cast<int>(subs.size()) + 7)) return over();
    if (ReportTable::stopped()) return;
    if (!t.blank()) return over();
    RPTBOX("Event", name, trimBlanks(desc), t.table(), status);
    if (status != 0) {
      // The box printer has reported its failure.
      t.markFailed();
      return over();
    }
    if (!t.blank() || !t.newPage()) return over();
    if (ReportTable::stopped()) return;
    if (type == "SINGLE") {
      std::string text(40, ' ');
      PIEVTX(name, text, status);
      if (status != 0) {
        ++ISTAT;
        continue;
      }
      if (!row("Single", "", "", trimBlanks(text))) return over();
      std::string mv(12, ' ');
      int coord = -1;
      PIGEMV(name, mv, coord, status);
      // Status 2 only says that there is no measured variable, so the row is left out and the
      // event is not counted as failed.
      if (status == 0) {
        std::string contents = "Measured variable: " + std::string(trimBlanks(mv));
        // A coordinate below 1 means the whole variable; coordinate 3 of X is shown as "X-3".
        if (coord >= 1) contents += "-" + std::to_string(coord);
        if (!row("", "", "", contents)) return over();
      }
    } else if (type == "CONDITIONED") {
      const std::string first = subs.size() > 0 ? subs[0] : "";
      const std::string second = subs.size() > 1 ? subs[1] : "";
      if (!row("Conditioned", "", "", first + " conditioned on " + second)) return over();
    } else {
      // The event's own type stands in the first row only; later rows leave that cell blank so
      // that the subevents read as one group.
      bool firstRow = true;
      for (const std::string& sub : subs) {
        const std::string subType = eventType(sub);
        if (!row(firstRow ? initialCaps(type) : "", sub, initialCaps(subType),
                 subeventContents(sub, subType)))
          return over();
        firstRow = false;
      }
    }
    if (!t.blank()) return over();
  }
  if (!t.blank()) return over();
}

}  // namespace kestra
