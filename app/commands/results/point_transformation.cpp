// Transformation of named coordinates between the physical and the standard
// normal space.
#include "app/commands/results/point_transformation.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/run/initialisation.hpp"
#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "model/object_queries.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

// The set-up kind of an event type; 0 for a type that has none.
int eventKind(std::string_view type) {
  // The numbers go unchanged to DRINIT as the kind of set-up. The comparison is exact, so the
  // caller trims the type's trailing blanks first.
  if (type == "SINGLE") return 1;
  if (type == "UNION") return 2;
  if (type == "INTERSECTION") return 3;
  if (type == "CONDITIONED") return 4;
  return 0;
}

void notRecognised(std::string_view what, std::string_view name) {
  MSGPUT(what);
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(1, "is not recognised.");
  MSGUSE(2);
}

// The work areas as they were on entry, given back on every exit: the
// working model built for the transformation is of no use afterwards.
class EntryMarks {
 public:
  EntryMarks() {
    GTFRIV(integer_);
    GTFRRV(real_);
    GTFRCV(character_);
  }
  ~EntryMarks() {
    STFRIV(integer_, "RSXTOU END");
    STFRRV(real_, "RSXTOU END");
    STFRCV(character_, "RSXTOU END");
  }
  // A copy would set the three marks back a second time when it is destroyed, so copying is ruled
  // out.
  EntryMarks(const EntryMarks&) = delete;
  EntryMarks& operator=(const EntryMarks&) = delete;

 private:
  int integer_ = 1;
  int real_ = 1;
  int character_ = 1;
};

}  // namespace

void RSXTOU(std::string_view DIRECTION, std::string_view EVENT, std::span<const std::string> NAMES,
            std::span<double> X, std::span<double> U, int& STATUS) {
  STATUS = 0;
  const std::string_view direction = trimBlanks(DIRECTION);
  // The fourth letter names the computed space: "XTOU" gives U, "UTOX" gives X. It serves only the
  // abort line; a shorter word falls back to U.
  const char target = direction.size() >= 4 ? direction[3] : 'U';
  // The shortest of the three spans sets n, so neither the loops nor first(n) can reach past an
  // end.
  const std::size_t n = std::min({NAMES.size(), X.size(), U.size()});
  auto aborted = [&] {
    MSGPUT(" ");
    MSGUSE(0);
    MSGPUT(std::string(1, target) + " space calculation aborted.");
    MSGUSE(-1);
  };
  int ierr = 0;
  const int event = PDFIRE("EVENT", EVENT, ierr);
  if (ierr != 0 || event == -1) {
    notRecognised("Event", EVENT);
    STATUS = 1;
    return aborted();
  }
  std::string type(12, ' ');
  PIGETY("EVENT", EVENT, type);
  const int kind = eventKind(trimBlanks(type));
  if (kind == 0) {
    MSGPUT("Event");
    MSGADDTXT(1, trimBlanks(EVENT));
    MSGADDTXT(1, "of type");
    MSGADDTXT(1, trimBlanks(type));
    MSGADDTXT(1, "has no variables to transform.");
    MSGUSE(2);
    STATUS = 1;
    return aborted();
  }
  // Every coordinate is resolved before the work areas are touched.
  std::vector<int> records(n, -1);
  std::vector<int> coords(n, 1);
  for (std::size_t i = 0; i < n; ++i) {
    std::string variable(12, ' ');
    int coordinate = -1;
    double value = 0.0;
    int st = 0;
    PIVAPR("VAR-COORD", NAMES[i], variable, coordinate, value, st);
    int found = -1;
    // After a failed PIVAPR or a blank variable no lookup is made; ierr still holds an earlier 0,
    // and it is st or the -1 in found that refuses the name.
    if (st == 0 && !trimBlanks(variable).empty()) found = PDFIRE("VARIABLE", variable, ierr);
    if (st != 0 || found == -1 || ierr != 0) {
      notRecognised("Variable", NAMES[i]);
      STATUS = 1;
      return aborted();
    }
    records[i] = found;
    // A coordinate below 1, such as the -1 set before the call, counts as 1, so a name without an
    // index means the first coordinate.
    coords[i] = std::max(coordinate, 1);
  }
  // Declared after the name checks, whose early returns need no restoring, and before DRINIT, so
  // that the marks are also set back when the set-up fails. The destructor runs after the abort
  // line has been issued.
  const EntryMarks marks;
  DRINIT("XTFU", event, kind, STATUS);
  if (STATUS != 0) return aborted();
  std::vector<int> codes(n, 0);
  DRXFTU(direction, records, coords, X.first(n), U.first(n), codes, STATUS);
  if (STATUS == 0) return;
  // An interruption keeps status 11 for the caller and gets its own line instead of the abort
  // line.
  if (STATUS == 11) {
    MSGPUT("Terminated");
    MSGUSE(-1);
    return;
  }
  // Status 3 means that codes tells which coordinate was refused. Only the first nonzero code is
  // reported: 1 for a variable outside the event, otherwise the negated upper limit, so -3 reads
  // "1 to 3".
  if (STATUS == 3) {
    STATUS = 1;
    for (std::size_t i = 0; i < n; ++i) {
      if (codes[i] == 0) continue;
      if (codes[i] == 1) {
        MSGPUT("Variable");
        MSGADDTXT(1, trimBlanks(NAMES[i]));
        MSGADDTXT(1, "is not a part of event");
        MSGADDTXT(1, trimBlanks(EVENT));
        MSGADDTXT(0, ".");
      } else {
        MSGPUT("Coordinate");
        MSGADDINT(1, coords[i]);
        MSGADDTXT(1, "for variable");
        MSGADDTXT(1, trimBlanks(NAMES[i]));
        MSGADDTXT(1, "is out of range. Must be in the range");
        MSGADDTXT(1, "1 to");
        MSGADDINT(1, -codes[i]);
        MSGADDTXT(0, ".");
      }
      MSGUSE(2);
      break;
    }
  }
  // Any other status reaches this point unchanged, with the abort line as the only message issued
  // here.
  aborted();
}

}  // namespace kestra
