// Starting points of variables and events.
#include "model/variables/starting_points.hpp"
#include "model/name_lists.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/key_index.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

// Reads and stores starting points: a flag and a value per coordinate, for variables and for
// events. A variable's point holds two parallel arrays by coordinate, an event's four, whose
// entries also name variable and coordinate. Event reads go through eventEntries, which derives
// the variables from the event's left side and matches the stored entries to them. Stores
// overwrite an existing point, or create a record and then link it to its owner. DBSTPT keeps one
// event's point in g_dbstpt between calls: INDX 0 loads it, later calls read it.
int find(std::string_view type, std::string_view name) {
  int ierr = 0;
  return PDFIRE(type, name, ierr);
}

// Adds its line to whatever the caller has put and issues the whole, so a cause put without a
// MSGUSE of its own comes out in the same message.
void cannotAssign(std::string_view name) {
  MSGPUT("Cannot assign this starting point to:");
  MSGADDTXT(1, name);
  MSGUSE(2);
}

void skipped(const char* first, const char* second, int n) {
  MSGPUT(first);
  if (second != nullptr) MSGPUT(second);
  MSGPUT("        $$$$$$$ coordinates skipped");
  MSGFLDINT(n);
  MSGUSE(2);
}

// A variable's stored starting point: flags and values, cut to what is
// stored (coordinates beyond it count as not given).
struct VarPoint {
  std::vector<int> spec;
  std::vector<double> dbl;
};
VarPoint storedPoint(int variable) {
  VarPoint p;
  const int stp = pdGetInt(g_varStp, variable);
  if (stp == -1 || !pdCheckReference(g_stpntvar, stp, "VARIABLE.STP")) return p;
  p.spec = pdGetIntArray(g_svSpec, stp);
  p.dbl = pdGetDblArray(g_svDbl, stp);
  // The flags set the length: missing values become 0.0 and surplus ones are cut, so an index
  // below spec.size() is valid in both arrays.
  p.dbl.resize(p.spec.size(), 0.0);
  return p;
}

// The stored entries of an event's starting point.
struct EventPoint {
  std::vector<int> rv, coord, spec;
  std::vector<double> dbl;
};
EventPoint storedEvent(int event) {
  EventPoint p;
  const int stp = pdGetInt(g_eveStp, event);
  if (stp == -1 || !pdCheckReference(g_startpnt, stp, "EVENT.STP")) return p;
  p.rv = pdGetIntArray(g_spRv, stp);
  p.coord = pdGetIntArray(g_spCoord, stp);
  p.spec = pdGetIntArray(g_spSpec, stp);
  p.dbl = pdGetDblArray(g_spDbl, stp);
  // The four arrays are read by one index, so they are cut to the shortest.
  const std::size_t n = std::min({p.rv.size(), p.coord.size(), p.spec.size(), p.dbl.size()});
  p.rv.resize(n);
  p.coord.resize(n);
  p.spec.resize(n);
  p.dbl.resize(n);
  return p;
}

// The entries of a single event: per listed variable its coordinates with
// the stored flag and value. A stored entry counts only while it lies within
// the stored list and belongs to the variable, so that a variable whose
// dimension grew reads "not given" beyond its own entries.
struct Entry {
  int variable;
  // Coordinate from 1, or -1 for a variable with fewer than two dimensions.
  int coord;
  int flag;
  double value;
  bool hasValue;
};
// Appends to OUT but clears VARS, so OUT must come in empty for the entries to match VARS. True
// with no entries is possible, when the event's left side leads to no variable.
bool eventEntries(std::string_view event, const char* notFound, std::vector<Entry>& out,
                  std::vector<int>& vars, bool forAnalysis) {
  const int e = find("EVENT", event);
  if (e == -1) {
    MSGPUT(notFound);
    MSGADDTXT(1, event);
    MSGUSE(2);
    return false;
  }
  if (!PDISSE(e)) {
    if (forAnalysis) {
      MSGPUT("Cannot get starting point data for");
      MSGADDTXT(1, event);
    }
    MSGPUT("A starting point can only be asssigned to a");
    MSGPUT("single event.");
    MSGUSE(2);
    return false;
  }
  const EventPoint stored = storedEvent(e);
  const int lhs = pdGetInt(g_eveLhs, e);
  // The left side is a value record that in turn points to a variable; a break in this chain gives
  // -1 and no variables, not a failure.
  const int start = lhs == -1 || !pdIsRecordOf(g_value, lhs) ? -1 : pdGetInt(g_valRecord, lhs);
  vars.clear();
  // Every variable the event depends on: the list grows with the model.
  if (start != -1 && pdIsRecordOf(g_variable, start)) vars = pdVariableDependencies("DISTRIBUTION", start);
  // The first stored entry of each variable, found without a pass per variable.
  std::unordered_map<int, std::size_t> firstEntry;
  for (std::size_t k = 0; k < stored.rv.size(); ++k) firstEntry.emplace(stored.rv[k], k);
  for (int v : vars) {
    const int dim = pdGetInt(g_varDim, v);
    const auto it = firstEntry.find(v);
    const bool hasEntries = it != firstEntry.end();
    const std::size_t g = hasEntries ? it->second : stored.rv.size();
    for (int j = 1; j <= std::max(dim, 1); ++j) {
      // A variable's entries must lie together in coordinate order, since place alone is matched
      // and not the stored coordinate. With stored variables 7, 7, 9, 9, variable 9 starts at 2;
      // if its dimension is 3, places 2 and 3 are taken and place 4 lies beyond the list, so
      // coordinate 3 gets flag 0.
      const std::size_t at = g + static_cast<std::size_t>(j - 1);
      const bool stored_ = hasEntries && at < stored.rv.size() && stored.rv[at] == v;
      Entry en{v, dim < 2 ? -1 : j, stored_ ? stored.spec[at] : 0, stored_ ? stored.dbl[at] : 0.0, false};
      en.hasValue = stored_ && en.flag != 0;
      out.push_back(en);
    }
  }
  return true;
}

// An event's starting point whole: its variables, their dimensions and one
// flag and value per coordinate, in the variables' order. False after the
// message when the event has none.
bool wholeEventPoint(std::string_view EVENT, std::vector<int>& vars, std::vector<int>& dims,
                     std::vector<int>& flags, std::vector<double>& values) {
  std::vector<Entry> entries;
  if (!eventEntries(EVENT, "There is no event with the name", entries, vars, true)) return false;
  dims.clear();
  // Same lower limit of 1 as in eventEntries, so the dimensions add up to the number of flags;
  // PIGESP and DBSTPT step through the flags by these sums.
  for (int v : vars) dims.push_back(std::max(pdGetInt(g_varDim, v), 1));
  flags.clear();
  values.clear();
  for (const Entry& en : entries) {
    flags.push_back(en.flag);
    values.push_back(en.hasValue ? en.value : 0.0);
  }
  return true;
}

// One event's whole point. FLAGS and VALUES hold the blocks of the variables one after another,
// DIMS the length of each block; EVENT is -1 while nothing is loaded.
struct DbStptState {
  int event = -1;
  std::vector<int> vars;
  std::vector<int> dims;
  std::vector<int> flags;
  std::vector<double> values;
};
// Shared by the calls of DBSTPT, so walking two events in turn needs INDX 0 again at each change.
DbStptState g_dbstpt;

}  // namespace

void PIFLVS(std::string_view NAME, int& DIM, std::span<int> FLAGS, std::span<double> VALUES, int& STATUS) {
  STATUS = 0;
  const int v = find("VARIABLE", NAME);
  if (v == -1) {
    MSGPUT("There is no variable called");
    MSGADDTXT(1, NAME);
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  DIM = pdGetInt(g_varDim, v);
  const int room = static_cast<int>(std::min(FLAGS.size(), VALUES.size()));
  const VarPoint p = storedPoint(v);
  for (int j = 0; j < std::min(room, DIM); ++j) {
    const std::size_t k = static_cast<std::size_t>(j);
    FLAGS[k] = k < p.spec.size() ? p.spec[k] : 0;
    // A coordinate without a stored entry gets flag 0, and its place in VALUES keeps what the
    // caller had there.
    if (k < p.spec.size()) VALUES[k] = p.dbl[k];
  }
  if (room < DIM) {
    skipped("PIFLVS: Not enough room for all coordinates", nullptr, DIM - room);
    STATUS = 1;
  }
}

// Creates the record and links it to the variable, but not the variable to it; the caller must put
// IAREC into the variable's STP. IAREC -1 tells of failure.
void PDCRVS(int VARIABLE, std::span<const int> FLAGS, std::span<const double> VALUES, int& IAREC) {
  int ierr = 0;
  IAREC = -1;
  DSDYINIT(g_stpntvar.tab(), IAREC, ierr);
  if (ierr != 0 || IAREC == -1) {
    IAREC = -1;
    return;
  }
  pdPutInt(g_svVar, IAREC, VARIABLE);
  PDWRVS(IAREC, FLAGS, VALUES);
}

void PDWRVS(int IAREC, std::span<const int> FLAGS, std::span<const double> VALUES) {
  pdPutIntArray(g_svSpec, IAREC, FLAGS);
  pdPutDblArray(g_svDbl, IAREC, VALUES);
}

void PIASVS(std::string_view NAME, std::span<const int> FLAGS, std::span<const double> VALUES, int& STATUS) {
  STATUS = 0;
  const int v = find("VARIABLE", NAME);
  if (v == -1) {
    MSGPUT("There is no variable named");
    MSGADDTXT(1, NAME);
    STATUS = -1;
    cannotAssign(NAME);
    return;
  }
  // The point is stored with exactly one flag and value per dimension: surplus input is cut, and
  // for dimension 3 with two flags the third is stored as 0, not given.
  const std::size_t dim = static_cast<std::size_t>(std::max(pdGetInt(g_varDim, v), 0));
  std::vector<int> flags(FLAGS.begin(),
                         FLAGS.begin() + static_cast<std::ptrdiff_t>(std::min(dim, FLAGS.size())));
  std::vector<double> values(VALUES.begin(),
                             VALUES.begin() + static_cast<std::ptrdiff_t>(std::min(dim, VALUES.size())));
  flags.resize(dim, 0);
  values.resize(dim, 0.0);
  const int stp = pdGetInt(g_varStp, v);
  if (stp != -1 && pdIsRecordOf(g_stpntvar, stp)) {
    PDWRVS(stp, flags, values);
    return;
  }
  int a = -1;
  PDCRVS(v, flags, values, a);
  if (a == -1) {
    MSGPUT("Cannot create new starting point record in");
    MSGPUT("database");
    STATUS = -3;
    cannotAssign(NAME);
    return;
  }
  pdPutInt(g_varStp, v, a);
  pdSetListMarker("VAR-STARTP", 0);
}

void PDCRES(int EVENT, std::span<const int> RV, std::span<const int> COORDS, std::span<const int> FLAGS,
            std::span<const double> VALUES, int& IAREC) {
  int ierr = 0;
  IAREC = -1;
  DSDYINIT(g_startpnt.tab(), IAREC, ierr);
  if (ierr != 0 || IAREC == -1) {
    IAREC = -1;
    return;
  }
  pdPutInt(g_spEve, IAREC, EVENT);
  PDWRES(IAREC, RV, COORDS, FLAGS, VALUES);
}

void PDWRES(int IAREC, std::span<const int> RV, std::span<const int> COORDS, std::span<const int> FLAGS,
            std::span<const double> VALUES) {
  pdPutIntArray(g_spRv, IAREC, RV);
  pdPutIntArray(g_spCoord, IAREC, COORDS);
  pdPutIntArray(g_spSpec, IAREC, FLAGS);
  pdPutDblArray(g_spDbl, IAREC, VALUES);
}

void PIASES(std::string_view EVENT, std::span<const std::string> NAMES, std::span<const int> COORDS,
            std::span<const int> FLAGS, std::span<const double> VALUES, int& STATUS) {
  STATUS = 0;
  const int e = find("EVENT", EVENT);
  if (e == -1) {
    MSGPUT("There is no event named");
    MSGADDTXT(1, EVENT);
    STATUS = -1;
    cannotAssign(EVENT);
    return;
  }
  const std::size_t n = std::min({NAMES.size(), COORDS.size(), FLAGS.size(), VALUES.size()});
  std::vector<int> rv(n, -1);
  // Every name is looked up before anything is stored, so one unknown name refuses the whole point
  // while each unknown one gets its message.
  for (std::size_t k = 0; k < n; ++k) {
    rv[k] = find("VARIABLE", NAMES[k]);
    if (rv[k] == -1) {
      MSGPUT(trimBlanks(NAMES[k]));
      MSGADDTXT(1, "is not a variable");
      MSGUSE(2);
      STATUS = -2;
    }
  }
  if (STATUS != 0) {
    cannotAssign(EVENT);
    return;
  }
  // Stored in the order given; eventEntries later needs a variable's coordinates next to each
  // other and ascending.
  const auto coords = COORDS.subspan(0, n);
  const auto flags = FLAGS.subspan(0, n);
  const auto values = VALUES.subspan(0, n);
  const int stp = pdGetInt(g_eveStp, e);
  if (stp != -1 && pdIsRecordOf(g_startpnt, stp)) {
    PDWRES(stp, rv, coords, flags, values);
    return;
  }
  int a = -1;
  PDCRES(e, rv, coords, flags, values, a);
  if (a == -1) {
    MSGPUT("Cannot create new starting point record in");
    MSGPUT("database");
    STATUS = -3;
    cannotAssign(EVENT);
    return;
  }
  pdPutInt(g_eveStp, e, a);
  pdSetListMarker("EVENT-STARTP", 0);
}

// Walks breadth first with one list as queue and result: variables found are appended and visited
// in their turn. The start comes first and is itself subject to the TYPE filter.
std::vector<int> pdVariableDependencies(std::string_view TYPE, int VARIABLE) {
  std::vector<int> list = {VARIABLE};
  // The variables met so far, so that a model of thousands is walked once.
  std::unordered_set<int> met = {VARIABLE};
  for (std::size_t k = 0; k < list.size(); ++k) {
    const int v = list[k];
    if (!pdIsRecordOf(g_variable, v)) continue;
    const std::string type = pdTrimmed(pdGetText(g_varType, v, 12));
    std::vector<int> refs;
    if (type == "PROBABILITY") {
      refs = pdGetIntArray(g_varCondit, v);
    } else if (type != "CONSTANT") {
      for (int a : pdGetIntArray(g_varVal, v))
        if (a != -1 && pdIsRecordOf(g_value, a)) {
          const int r = pdGetInt(g_valRecord, a);
          if (r != -1 && pdIsRecordOf(g_variable, r)) refs.push_back(r);
        }
    }
    // insert reports false for a variable already met, which drops duplicates and ends the walk
    // when variables refer to each other in a ring.
    for (int r : refs)
      if (met.insert(r).second) list.push_back(r);
  }
  const std::string_view type = trimBlanks(TYPE);
  // Filtered after the walk, not during it, since a variable of another type may be the only path
  // to a wanted one.
  std::vector<int> kept;
  for (int v : list) {
    const std::string t = pdTrimmed(pdGetText(g_varType, v, 12));
    if (type == "ALL" || t == type || (type == "DISTRIBUTION" && (t == "SPLINE DIST" || t == "DISFIT")))
      kept.push_back(v);
  }
  return kept;
}

void PDVDEP(std::string_view TYPE, int VARIABLE, int& N, std::span<int> LIST, int& STATUS) {
  STATUS = 0;
  const std::vector<int> all = pdVariableDependencies(TYPE, VARIABLE);
  N = static_cast<int>(std::min(all.size(), LIST.size()));
  if (all.size() > LIST.size()) STATUS = 1;
  std::copy_n(all.begin(), N, LIST.begin());
}

int pdStartingPointSize(bool EVENT, std::string_view NAME) {
  const int record = find(EVENT ? "EVENT" : "VARIABLE", NAME);
  if (record == -1) return 0;
  if (!EVENT) return std::max(pdGetInt(g_varDim, record), 1);
  // Tested first because eventEntries would report an event that is not single, while a size
  // question answers 0 in silence.
  if (!PDISSE(record)) return 0;
  std::vector<Entry> entries;
  std::vector<int> vars;
  if (!eventEntries(NAME, "There is no event called", entries, vars, false)) return 0;
  return static_cast<int>(entries.size());
}

void PIFLSP(std::string_view EVENT, int& N, std::span<std::string> NAMES, std::span<int> COORDS,
            std::span<int> FLAGS, std::span<double> VALUES, int& STATUS) {
  STATUS = 0;
  N = 0;
  std::vector<Entry> entries;
  std::vector<int> vars;
  if (!eventEntries(EVENT, "There is no event called", entries, vars, false)) {
    STATUS = -1;
    return;
  }
  const std::size_t room = std::min({NAMES.size(), COORDS.size(), FLAGS.size(), VALUES.size()});
  for (const Entry& en : entries) {
    if (static_cast<std::size_t>(N) >= room) {
      ++STATUS;
      continue;
    }
    const std::size_t k = static_cast<std::size_t>(N++);
    // The width comes from the string handed in, so the caller must size the strings beforehand.
    NAMES[k] = pdFixed(pdGetText(g_varName, en.variable, 12), static_cast<int>(NAMES[k].size()));
    COORDS[k] = en.coord;
    FLAGS[k] = en.flag;
    if (en.hasValue) VALUES[k] = en.value;
  }
  if (STATUS > 0) skipped("PIFLSP: Not enough room for all coordinates", nullptr, STATUS);
}

void PIGEVS(int VARIABLE, bool& FOUND, int& DIM, std::span<int> FLAGS, std::span<double> VALUES,
            int& STATUS) {
  STATUS = 0;
  FOUND = false;
  DIM = pdGetInt(g_varDim, VARIABLE);
  const int stp = pdGetInt(g_varStp, VARIABLE);
  if (stp == -1) return;
  const int room = static_cast<int>(std::min(FLAGS.size(), VALUES.size()));
  // Unlike PIFLVS, too little room refuses the whole point and fills nothing.
  if (room < DIM) {
    MSGPUT("Error from PIGEVS: MVAL=");
    MSGADDINT(1, room);
    MSGADDTXT(1, "is less than dimension of variable DIM=");
    MSGADDINT(1, DIM);
    MSGUSE(2);
    STATUS = 2;
    return;
  }
  const VarPoint p = storedPoint(VARIABLE);
  for (int j = 0; j < DIM; ++j) {
    const std::size_t k = static_cast<std::size_t>(j);
    FLAGS[k] = k < p.spec.size() ? p.spec[k] : 0;
    VALUES[k] = k < p.spec.size() ? p.dbl[k] : 0.0;
  }
  FOUND = true;
}

void DBVSTP(int VARNO, bool& FOUND, std::span<int> FLAGS, std::span<double> VALUES, int& STATUS) {
  STATUS = 0;
  FOUND = false;
  int ix = 0;
  int v = -1;
  DSFINDI(g_varRec.tab(), g_varRec.fld(), VARNO, ix, v);
  if (v == -1) {
    std::string name(12, ' ');
    PDGERN(VARNO, name);
    MSGPUT("Error in DBVSTP:");
    MSGADDTXT(1, name);
    MSGADDTXT(1, "is not a variable");
    MSGUSE(2);
    STATUS = 1;
    return;
  }
  // Room for every coordinate of the variable.
  const std::size_t room = static_cast<std::size_t>(std::max(pdGetInt(g_varDim, v), 1));
  // Own arrays as large as the dimension, so PIGEVS cannot refuse for lack of room; the caller's
  // spans are then filled as far as they reach, without a report.
  std::vector<int> flags(room);
  std::vector<double> values(room);
  int dim = 0;
  PIGEVS(v, FOUND, dim, flags, values, STATUS);
  if (STATUS != 0 || !FOUND) return;
  for (int j = 0; j < dim && static_cast<std::size_t>(j) < std::min(FLAGS.size(), VALUES.size()); ++j) {
    const std::size_t k = static_cast<std::size_t>(j);
    // Flags go out as 2 for given and 1 for not given: stored flags 1, 0 with values 4.5, 9.0 give
    // 2, 1 and 4.5, 0.0.
    FLAGS[k] = flags[k] == 1 ? 2 : 1;
    VALUES[k] = flags[k] == 1 ? values[k] : 0.0;
  }
}

void PIGESP(std::string_view EVENT, int& NVAR, std::span<int> VARS, std::span<int> DIMS, int& NCOORD,
            std::span<int> FLAGS, std::span<double> VALUES, int& STATUS) {
  STATUS = 0;
  NVAR = 0;
  NCOORD = 0;
  std::vector<int> vars, dims, flags;
  std::vector<double> values;
  if (!wholeEventPoint(EVENT, vars, dims, flags, values)) {
    STATUS = -1;
    return;
  }
  // The coordinates follow the variables' order: those of the variables
  // that fit are the first ones.
  const std::size_t varRoom = std::min(VARS.size(), DIMS.size());
  int listedCoords = 0;
  // Worked through: dimensions 2, 3, 1 with room for 2 variables and 4 coordinates leave out 1
  // coordinate here; listedCoords is 5, NCOORD becomes 4, and STATUS ends as 1 + 1 = 2.
  for (std::size_t k = 0; k < vars.size(); ++k) {
    if (k >= varRoom) {
      STATUS += dims[k];
      continue;
    }
    VARS[k] = vars[k];
    DIMS[k] = dims[k];
    listedCoords += dims[k];
    ++NVAR;
  }
  const std::size_t room = std::min(FLAGS.size(), VALUES.size());
  NCOORD = static_cast<int>(std::min({room, static_cast<std::size_t>(listedCoords), flags.size()}));
  std::copy_n(flags.begin(), NCOORD, FLAGS.begin());
  std::copy_n(values.begin(), NCOORD, VALUES.begin());
  STATUS += listedCoords - NCOORD;
  if (STATUS > 0) skipped("PIGESP: Not enough room for all starting point", "values.", STATUS);
}

void DBSTPT(int EVNTNO, int INDX, int& RESULT, std::span<int> FLAGS, std::span<double> VALUES, int& STATUS) {
  STATUS = 0;
  if (INDX != 0) {
    // After a failed load the state's event is -1, so calls for that event with INDX other than 0
    // are refused here too, and not answered from an earlier event.
    if (EVNTNO != g_dbstpt.event) {
      MSGPUT("Programming error: DBSTPT must be called with INDX = 0 when");
      MSGPUT("                   the value of EVNTNO is changed");
      MSGPUT("Input: EVNTNO = $$$$$$$   INDX = $$$$$$$");
      MSGFLDINT(EVNTNO);
      MSGFLDINT(INDX);
      MSGUSE(5);
      STATUS = 4;
      return;
    }
  } else {
    // Cleared before the lookup, so that no failure below leaves the earlier event in place.
    g_dbstpt = DbStptState{};
    RESULT = 0;
    int ix = 0;
    int e = -1;
    DSFINDI(g_eveRec.tab(), g_eveRec.fld(), EVNTNO, ix, e);
    if (e == -1) {
      STATUS = 1;
      return;
    }
    std::string name(12, ' ');
    PDGERN(e, name);
    // The whole point, however many variables the event has. A failure of
    // the event's point is passed on, never handed out as a point of this
    // event.
    DbStptState whole;
    if (!wholeEventPoint(name, whole.vars, whole.dims, whole.flags, whole.values)) {
      STATUS = -1;
      return;
    }
    whole.event = EVNTNO;
    g_dbstpt = std::move(whole);
  }
  // Walk the variables' blocks of coordinates, counting those with a given one.
  int count = 0;
  std::size_t at = 0;
  for (std::size_t v = 0; v < g_dbstpt.vars.size(); ++v) {
    const std::size_t dim = static_cast<std::size_t>(g_dbstpt.dims[v]);
    bool given = false;
    for (std::size_t j = 0; j < dim; ++j)
      if (at + j < g_dbstpt.flags.size() && g_dbstpt.flags[at + j] != 0) given = true;
    // The order of the tests matters: count moves only for a variable with a given coordinate and
    // an INDX other than 0. With dimensions 2, 1, 1 and flags 0, 0, 1, 1, INDX 0 gives 2 and INDX
    // 1 gives the second variable, whose block starts at 2.
    if (given && INDX != 0 && ++count == INDX) {
      RESULT = g_dbstpt.vars[v];
      for (std::size_t j = 0; j < dim && j < std::min(FLAGS.size(), VALUES.size()); ++j) {
        const bool inList = at + j < g_dbstpt.flags.size();
        FLAGS[j] = inList && g_dbstpt.flags[at + j] != 0 ? 2 : 1;
        VALUES[j] = inList ? g_dbstpt.values[at + j] : 0.0;
      }
      return;
    }
    if (given && INDX == 0) ++count;
    // Moves on for variables without a given coordinate as well, else the later blocks would be
    // read at the wrong place.
    at += dim;
  }
  if (INDX == 0) {
    RESULT = count;
    return;
  }
  // Reached when INDX is negative or above the count of variables with a given coordinate; RESULT
  // is left untouched.
  STATUS = 2;
}

}  // namespace kestra
