// Strata, simulation densities, step updates, resampling, sub-level
// integration and time derivatives of variables.
#include "model/assignments/sampling_assignments.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "database/records/dynamic_arrays.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/constants.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model/settings_queries.hpp"

namespace kestra {
namespace {

// Keeps the sampling settings of variables through paired read and store routines. The simple
// settings are single integer fields, either a switch or a link to another variable with -1 for
// none. Strata are packed into one array of doubles per variable, and step updates live in a table
// of their own, searched by variable and coordinate key. Read routines hand text back in strings
// sized by the caller, and store routines look up the names before they write. Nothing but the
// database and the field handles is shared between calls.
ModelField g_stepUpdateTable{"STEPUPD"};

// Callers test the result for -1 alone, so the status is not passed on.
int samplingVariable(std::string_view name) {
  int ierr = 0;
  return PDFIRE("VARIABLE", name, ierr);
}

// The present length of out is the field width, so the caller must size the string beforehand; an
// empty one has width 0.
void samplingText(std::string& out, std::string_view text) {
  out = pdFixed(text, static_cast<int>(out.size()));
}

// Codes and counts are stored as doubles, so they are rounded and not cut off: 2.9999 reads as 3.
// An element beyond the end reads as 0, which lets callers use an empty array.
int strataCode(const std::vector<double>& a, std::size_t k) {
  return k < a.size() ? static_cast<int>(std::lround(a[k])) : 0;
}

// "Variable", the name, "does not exist" at SEVERITY.
void samplingNoVariable(std::string_view name, int severity) {
  MSGPUT("Variable");
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(1, "does not exist");
  MSGUSE(severity);
}

void samplingNotAVariable(std::string_view name) {
  MSGPUT(trimBlanks(name));
  MSGADDTXT(1, "is not a variable.");
  MSGUSE(2);
}

// Ends a confirmation with the variable's name and a full stop.
void endWithVariable(int v) {
  MSGADDTXT(1, pdRecordName(v));
  MSGADDTXT(0, ".");
  MSGUSE(0);
}

// Links variable v to the variable named `other` through the field (a
// simulation density, a time derivative) and confirms it; false, after the
// message, when no variable has that name.
bool linkVariable(ModelField& field, int v, std::string_view other, std::string_view role) {
  // The other variable is looked up before the write, so an unknown name leaves the earlier link
  // in place.
  const int d = samplingVariable(other);
  if (d == -1) {
    samplingNoVariable(other, 2);
    return false;
  }
  pdPutInt(field, v, d);
  MSGPUT("Assigned variable");
  MSGADDTXT(1, pdRecordName(d));
  MSGADDTXT(1, "as " + std::string(role) + " for variable");
  endWithVariable(v);
  return true;
}

// The one key of a coordinate: 0, -1 and any coordinate of a one-dimensional
// variable stand for the whole variable.
int stepCoordinateKey(int rec, int coord) {
  // Searching and storing must both go through this key, or one setting could get two records.
  // Coordinate 3 of a 5-dimensional variable stays 3, while coordinate 1 of a one-dimensional one
  // becomes -1, the same as 0.
  if (coord <= 0) return -1;
  return PDGEDM(rec) == 1 ? -1 : coord;
}

// The STEPUPD record of (REC, COORD key), -1 when none; in storage order.
int findStepUpdateRecord(int rec, int coord) {
  // The caller passes coord already turned into a key. The table may be absent, which counts as no
  // record.
  if (g_stepUpdateTable.tab() == -1) return -1;
  int a = -1;
  for (DSADAD(g_stepUpdateTable.tab(), JALLNX, a); a != -1; DSADAD(g_stepUpdateTable.tab(), JALLNX, a)) {
    // The four numbers are the variable, its coordinate, the source variable and the source
    // coordinate. The stored coordinate is turned into a key again for the comparison, so a record
    // holding 0 also matches -1.
    const std::vector<int> sup = pdGetInts(g_stepupdSup, a, 4);
    if (sup[0] == rec && stepCoordinateKey(rec, sup[1]) == coord) return a;
  }
  return -1;
}

// The name, then "-" and the coordinate directly after it when it is above
// 0, then "." directly after.
void addStepVariableCoordinate(std::string_view name, int coord) {
  MSGADDTXT(1, trimBlanks(name));
  if (coord > 0) {
    MSGADDTXT(0, "-");
    MSGADDINT(0, coord);
  }
  MSGADDTXT(0, ".");
}

}  // namespace

// GET and STRATA deliver kind, weighting and strata, NSTRATA stops after the count, and PUT
// stores. Any other option returns with STATUS 0 and changes nothing. KIND, WEIGHTING and N are
// outputs when reading and inputs for PUT.
void PISTRA(std::string_view OPTION, int& IREC, std::string_view NAME, std::string& KIND,
            std::string& WEIGHTING, int ROOM, int& N, std::span<double> VALUES, std::span<double> WEIGHTS,
            int& STATUS) {
  STATUS = 0;
  const std::string_view o = trimBlanks(OPTION);
  const bool reading = o == "GET" || o == "STRATA" || o == "NSTRATA";
  if (!reading && o != "PUT") return;
  const std::string_view name = trimBlanks(NAME);
  // A name overrides IREC; with a blank name the caller's IREC is used and is checked below.
  if (!name.empty()) {
    IREC = samplingVariable(name);
    if (IREC == -1) {
      MSGPUT("Cannot assign strata to variable");
      MSGADDTXT(1, name);
      MSGADDTXT(0, ". It does not exist.");
      MSGUSE(2);
      STATUS = -1;
      return;
    }
  }
  if (!pdIsRecordOf(g_varStrata, IREC)) {
    MSGPUT("Programming error: Cannot assign strata");
    MSGADDTXT(1, "to unnamed variable");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  // Layout: kind code (1 ProbStrata, 2 FractStrata, 3 none), weighting code (1 or 2), count np,
  // count nf, then np values and np weights, then nf values and nf weights. With np 3 and nf 2 the
  // second block starts at 4 + 6 = 10 and the array has 14 elements.
  std::vector<double> a = pdGetDblArray(g_varStrata, IREC);
  const int np = std::max(strataCode(a, 2), 0);
  const int nf = std::max(strataCode(a, 3), 0);
  if (reading) {
    // Defaults for a variable without strata, so the early returns below leave defined outputs.
    samplingText(KIND, "None");
    samplingText(WEIGHTING, strataCode(a, 1) == 2 ? "Weighted" : "Unweighted");
    N = 0;
    if (a.empty()) return;
    std::size_t start = 4;
    if (strataCode(a, 0) == 1) {
      samplingText(KIND, "ProbStrata");
      N = np;
    } else if (strataCode(a, 0) == 2) {
      samplingText(KIND, "FractStrata");
      N = nf;
      // Skips the values and the weights of the probability block.
      start = 4 + 2 * static_cast<std::size_t>(np);
    } else {
      return;
    }
    if (o == "NSTRATA") return;
    // The smallest of the three limits counts, because both spans receive N elements.
    const int room = std::min({ROOM, static_cast<int>(VALUES.size()), static_cast<int>(WEIGHTS.size())});
    // A stored count beyond the array is a damaged record, refused like a
    // shortage of room.
    if (N > room || start + 2 * static_cast<std::size_t>(N) > a.size()) {
      MSGPUT("Program Error: Not sufficient storage");
      MSGADDTXT(1, "space for STRATA. Demanded");
      MSGADDINT(1, N);
      MSGADDTXT(0, ". Available:");
      MSGADDINT(1, room);
      MSGUSE(2);
      STATUS = -1;
      return;
    }
    const auto first = a.begin() + static_cast<std::ptrdiff_t>(start);
    std::copy_n(first, N, VALUES.begin());
    std::copy_n(first + N, N, WEIGHTS.begin());
    return;
  }
  // A variable that never had strata starts from (3, 1, 0, 0).
  if (a.size() < 4) a = {3.0, 1.0, 0.0, 0.0};
  const std::string_view kind = trimBlanks(KIND);
  if (kind == "None") {
    // Changes the kind code alone, so both blocks stay stored.
    a[0] = 3.0;
    pdPutDblArray(g_varStrata, IREC, a);
    return;
  }
  if (kind != "ProbStrata" && kind != "FractStrata") return;
  // N is limited to the shorter span, and a negative N counts as 0.
  const int n = std::clamp(N, 0, static_cast<int>(std::min(VALUES.size(), WEIGHTS.size())));
  for (int k = 0; k + 1 < n; ++k) {
    // Equal neighbours fail as well, and so does NaN: 0.1, 0.5, 0.5 is refused at the second
    // comparison. Nothing has been written by then.
    if (VALUES[static_cast<std::size_t>(k)] < VALUES[static_cast<std::size_t>(k + 1)]) continue;
    MSGPUT("Cannot assign strata to variable");
    MSGADDTXT(1, pdRecordName(IREC));
    MSGADDTXT(0, ". The");
    MSGADDTXT(1, kind == "ProbStrata" ? "probabilities" : "practiles");
    MSGADDTXT(1, "are not entered in strictly");
    MSGADDTXT(1, "increasing order");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  // The blocks of the stored counts, clamped to what the array holds.
  const std::size_t npKept = std::min<std::size_t>(static_cast<std::size_t>(np), (a.size() - 4) / 2);
  const std::size_t nfKept =
      std::min<std::size_t>(static_cast<std::size_t>(nf), (a.size() - 4 - 2 * npKept) / 2);
  const auto probBlock = a.begin() + 4;
  const auto fracBlock = probBlock + static_cast<std::ptrdiff_t>(2 * npKept);
  // A separate array is built, so the iterators into the old one stay valid while its blocks are
  // copied.
  std::vector<double> b(a.begin(), a.begin() + 4);
  const auto values = VALUES.first(static_cast<std::size_t>(n));
  const auto weights = WEIGHTS.first(static_cast<std::size_t>(n));
  // The given kind gets the new block and becomes the one in force; the block of the other kind is
  // carried over, with the count that was really kept.
  if (kind == "ProbStrata") {
    b[2] = n;
    b[3] = static_cast<double>(nfKept);
    b.insert(b.end(), values.begin(), values.end());
    b.insert(b.end(), weights.begin(), weights.end());
    b.insert(b.end(), fracBlock, fracBlock + static_cast<std::ptrdiff_t>(2 * nfKept));
    b[0] = 1.0;
  } else {
    b[2] = static_cast<double>(npKept);
    b[3] = n;
    b.insert(b.end(), probBlock, fracBlock);
    b.insert(b.end(), values.begin(), values.end());
    b.insert(b.end(), weights.begin(), weights.end());
    b[0] = 2.0;
  }
  const std::string_view w = trimBlanks(WEIGHTING);
  // Any other text leaves the stored weighting code as it was.
  if (w == "Unweighted") b[1] = 1.0;
  if (w == "Weighted") b[1] = 2.0;
  pdPutDblArray(g_varStrata, IREC, b);
}

// DENSITY is blanked first, so it holds no old name on failure. STATUS 2 comes without a message
// and means that no usable density is linked.
void PIGESD(std::string_view NAME, std::string& DENSITY, int& STATUS) {
  samplingText(DENSITY, "");
  STATUS = 0;
  const int v = samplingVariable(NAME);
  if (v == -1) {
    samplingNotAVariable(NAME);
    STATUS = 1;
    return;
  }
  if (!PDISR1(v)) {
    MSGPUT(trimBlanks(NAME));
    MSGADDTXT(1, "is not a one dimensional distribution.");
    MSGADDTXT(1, "It cannot be assigned a simulation density.");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  const int density = pdGetInt(g_varSimvar, v);
  // A link counts when the reference check accepts it and the record still exists; otherwise the
  // variable is treated as having no density.
  if (density == -1 || !pdCheckReference(g_varSimvar, density, "VARIABLE.SIMVAR") ||
      !pdIsRecordOf(g_varName, density)) {
    STATUS = 2;
    return;
  }
  samplingText(DENSITY, pdRecordName(density));
}

void PIASSD(std::string_view OPTION, std::string_view NAME, std::string_view DENSITY, int& STATUS) {
  STATUS = 0;
  const int v = samplingVariable(NAME);
  if (v == -1) {
    samplingNoVariable(NAME, 2);
    STATUS = 1;
    return;
  }
  const std::string_view option = trimBlanks(OPTION);
  // Every option other than ASSIGN removes the link.
  if (option == "ASSIGN") {
    if (!linkVariable(g_varSimvar, v, DENSITY, "simulation density")) STATUS = 1;
    return;
  }
  const int old = pdGetInt(g_varSimvar, v);
  if (old != -1 && pdIsRecordOf(g_varName, old)) {
    pdPutInt(g_varSimvar, v, -1);
    MSGPUT("Deleted assigment of variable");
    MSGADDTXT(1, pdRecordName(old));
    MSGADDTXT(1, "as simulation density for variable");
    endWithVariable(v);
    return;
  }
  // Also clears a link whose target record is gone. The message follows for DEASSIGN alone, so
  // other options can clear quietly.
  pdPutInt(g_varSimvar, v, -1);
  if (option == "DEASSIGN") {
    MSGPUT("No previous assignment of simulation");
    MSGADDTXT(1, "density for variable");
    endWithVariable(v);
  }
}

void PIGESU(std::string_view NAME, int& IREC, int ICOORD, std::string& STATE, std::string& SRCNAME,
            int& SRCREC, int& SRCCOORD, std::string& SRCTEXT, int& STATUS) {
  STATUS = 0;
  // IREC 0 asks for a lookup by name, and the record found is handed back; any other IREC is used
  // without looking at NAME.
  if (IREC == 0) {
    IREC = samplingVariable(NAME);
    if (IREC == -1) {
      MSGPUT("Variable:");
      MSGADDTXT(1, trimBlanks(NAME));
      MSGADDTXT(1, "does not exist.");
      MSGUSE(2);
      STATUS = 1;
      return;
    }
  }
  const int a = findStepUpdateRecord(IREC, stepCoordinateKey(IREC, ICOORD));
  // SRCREC and SRCTEXT are not written in this case, so the caller must go by STATE.
  if (a == -1) {
    samplingText(STATE, "None");
    samplingText(SRCNAME, "");
    SRCCOORD = 0;
    return;
  }
  const std::vector<int> sup = pdGetInts(g_stepupdSup, a, 4);
  // A source that is gone yields an empty name instead of a lookup with a dead record number.
  const std::string source = pdIsRecordOf(g_varName, sup[2]) ? pdRecordName(sup[2]) : std::string();
  // STATE is an input here: SRCNAME is filled when it comes in as FmNa. The test must precede the
  // next line, which overwrites STATE.
  if (trimBlanks(STATE) == "FmNa") samplingText(SRCNAME, source);
  samplingText(STATE, "From");
  SRCREC = sup[2];
  SRCCOORD = sup[3];
  PIVRCN(source, SRCCOORD, 0.0, SRCTEXT);
}

void PIASSU(std::string_view NAME, int ICOORD, std::string_view TEXT, std::string_view STATE,
            std::string_view SRCNAME, int SRCCOORD, std::string_view SRCTEXT, int& STATUS) {
  STATUS = 0;
  // Reports the name and sets STATUS, so the lookups below can report and leave in one statement.
  const auto missing = [&](std::string_view name) {
    MSGPUT("Variable:");
    MSGADDTXT(1, trimBlanks(name));
    MSGADDTXT(1, "does not exist.");
    MSGUSE(2);
    STATUS = 1;
  };
  const int v = samplingVariable(NAME);
  if (v == -1) return missing(NAME);
  // Any state other than From means removal, for which no source name is needed.
  const bool from = trimBlanks(STATE) == "From";
  int s = -1;
  if (from) {
    s = samplingVariable(SRCNAME);
    if (s == -1) return missing(SRCNAME);
  }
  const int key = stepCoordinateKey(v, ICOORD);
  const int a = findStepUpdateRecord(v, key);
  if (!from) {
    if (a != -1) {
      DSRECDD(g_stepUpdateTable.tab(), a);
      MSGPUT("Deleted step correlation for variable");
    } else {
      MSGPUT("Step correlation not assigned to variable");
    }
    addStepVariableCoordinate(pdRecordName(v), ICOORD);
    MSGUSE(0);
    return;
  }
  // Both coordinates are stored as keys, so a later search finds the record whether the caller
  // gives 0, -1 or the coordinate of a one-dimensional variable.
  const std::array<int, 4> sup{v, key, s, stepCoordinateKey(s, SRCCOORD)};
  if (a != -1) {
    // An existing record is overwritten, which keeps one record for the variable and key.
    pdPutInts(g_stepupdSup, a, sup);
  } else {
    int created = -1;
    int ierr = 0;
    // The table is tested before a record is requested; a missing table and a failed creation end
    // in the same message.
    if (g_stepUpdateTable.tab() != -1) DSRECN(g_stepUpdateTable.tab(), created, ierr);
    if (g_stepUpdateTable.tab() == -1 || ierr != 0 || created == -1) {
      MSGPUT("Cannot create new step update record in");
      MSGADDTXT(1, "database.");
      MSGUSE(2);
      STATUS = -2;
      return;
    }
    pdPutInts(g_stepupdSup, created, sup);
  }
  MSGPUT("Assigned variable");
  // The wording follows the coordinates as given, not the keys. A SRCCOORD of 2 and an ICOORD of 0
  // give "Assigned variable-coordinate ... as step update of variable ...".
  if (SRCCOORD > 0) MSGADDTXT(0, "-coordinate");
  MSGADDTXT(1, trimBlanks(SRCTEXT));
  MSGADDTXT(1, "as step update of variable");
  if (ICOORD > 0) MSGADDTXT(0, "-coordinate");
  MSGADDTXT(1, trimBlanks(TEXT));
  MSGADDTXT(0, ".");
  MSGUSE(0);
}

void PIGERS(std::string_view NAME, int& IREC, std::string& ONOFF, int& STATUS) {
  STATUS = 0;
  if (IREC == 0) {
    IREC = samplingVariable(NAME);
    if (IREC == -1) {
      MSGPUT("No variable named");
      MSGADDTXT(1, trimBlanks(NAME));
      MSGADDTXT(1, "does exist.");
      MSGUSE(2);
      STATUS = 1;
      return;
    }
  }
  // The value 1 alone reads as On.
  samplingText(ONOFF, pdGetInt(g_varPrc, IREC) == 1 ? "On" : "Off");
}

void PIASRS(std::string_view NAME, std::string_view ONOFF, int& STATUS) {
  STATUS = 0;
  const int v = samplingVariable(NAME);
  if (v == -1) {
    MSGPUT("Variable:");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGADDTXT(1, "does not exist.");
    MSGUSE(2);
    STATUS = 1;
    return;
  }
  // Any text other than On, blank included, stores 0.
  const bool on = trimBlanks(ONOFF) == "On";
  pdPutInt(g_varPrc, v, on ? 1 : 0);
  MSGPUT("Assigned resampling status");
  MSGADDTXT(1, on ? "On" : "Off");
  MSGADDTXT(1, "to variable");
  endWithVariable(v);
}

void PIGEIL(std::string_view NAME, std::string& ONOFF, int& STATUS) {
  STATUS = 0;
  const int v = samplingVariable(NAME);
  if (v == -1) {
    samplingNoVariable(NAME, 2);
    STATUS = 1;
    return;
  }
  // Any value but 0 reads as On, unlike the resampling switch, which needs exactly 1.
  samplingText(ONOFF, pdGetInt(g_varIntlev, v) != 0 ? "On" : "Off");
}

// Gives no message on success, unlike PIASRS, and reports an unknown name with severity and STATUS
// -1.
void PIASIL(std::string_view NAME, std::string_view ONOFF, int& STATUS) {
  STATUS = 0;
  const int v = samplingVariable(NAME);
  if (v == -1) {
    samplingNoVariable(NAME, -1);
    STATUS = -1;
    return;
  }
  pdPutInt(g_varIntlev, v, trimBlanks(ONOFF) == "On" ? 1 : 0);
}

// STATUS tells the cases apart: 1 no variable, -1 a variable that cannot have a time derivative, 2
// none linked or the linked record is gone. The last one gives no message.
void PIGETD(std::string_view NAME, std::string& DERIV, int& STATUS) {
  samplingText(DERIV, "");
  STATUS = 0;
  const int v = samplingVariable(NAME);
  if (v == -1) {
    samplingNotAVariable(NAME);
    STATUS = 1;
    return;
  }
  if (!PDISRV(v)) {
    MSGPUT(trimBlanks(NAME));
    MSGADDTXT(1, "cannot be assigned a time derivative");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  const int d = pdGetInt(g_varTimder, v);
  if (d == -1 || !pdIsRecordOf(g_varName, d)) {
    STATUS = 2;
    return;
  }
  samplingText(DERIV, pdRecordName(d));
}

void PIASTD(std::string_view OPTION, std::string_view NAME, std::string_view DERIV, int& STATUS) {
  STATUS = 0;
  const int v = samplingVariable(NAME);
  if (v == -1) {
    samplingNoVariable(NAME, 2);
    STATUS = 1;
    return;
  }
  if (trimBlanks(OPTION) == "ASSIGN") {
    if (!linkVariable(g_varTimder, v, DERIV, "time derivative process")) STATUS = 1;
    return;
  }
  // Read before the field is cleared, because the message depends on whether a living variable was
  // linked.
  const int old = pdGetInt(g_varTimder, v);
  pdPutInt(g_varTimder, v, -1);
  // A link to a record that is gone is cleared too, but reported as no previous assignment.
  MSGPUT(old != -1 && pdIsRecordOf(g_varName, old) ? "Deleted assigment of time derivative"
                                                   : "No previous assignment of time derivative");
  MSGADDTXT(1, "process for variable");
  endWithVariable(v);
}

}  // namespace kestra
