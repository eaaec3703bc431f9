// The model as the analysis set-up reads it.
#include "model/analysis_access.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/records/key_index.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model/variables/distribution_data.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"

namespace kestra {
namespace {

// Answers queries about variables and events held in the model store: a variable's definition,
// conditions, parameters, attributes and integration level, and an event's sides, subevents and
// measurement variable. Callers pass either a record number or a key that is first looked up in
// its table; -1 stands for not found throughout. Results go out through reference arguments, with
// a status of 0 on success and a message where a reference proves illegal or undefined. On an
// early return, outputs not yet reached keep the caller's values. The subevent query alone keeps
// state between calls, so its calls have a required order.
int byKey(ModelField& key, int number) {
  int ix = 0;
  int a = -1;
  if (key.tab() != -1) DSFINDI(key.tab(), key.fld(), number, ix, a);
  return a;
}

// A side: the variable and coordinate (at least 1), or the number. False
// when the VALUE names a record that is no variable.
bool readSide(int value, int& variable, int& coord, double& number) {
  // PDRDVL leaves record at -1 for a plain number. Then only number is written, so the caller's
  // variable and coord stay as they were; for a variable, number stays untouched instead.
  int record = -1;
  int c = -1;
  double dbl = 0.0;
  PDRDVL(value, record, c, dbl);
  if (record == -1) {
    number = dbl;
    return true;
  }
  // Written before the check, so a false result still leaves the offending record number in
  // variable.
  variable = record;
  coord = std::max(c, 1);
  return pdIsRecordOf(g_variable, record);
}

// The subevent list of the event last opened with INDX 1 in DBCSSE; event is -1 while none is
// loaded. There is one such list for the whole program, so walks over two events cannot be
// interleaved.
struct DbCsseState {
  int event = -1;
  std::vector<int> subevents;
};
DbCsseState g_dbcsse;

}  // namespace

// STATUS is -1 for a record that is no variable, -2 for an undefined distribution or function,
// otherwise the number of stored values that did not fit in VALS. Which outputs are set depends on
// the type: REF, EVENT and EVKIND, for instance, are written only for PROBABILITY.
void PDGERV(int IAREC, std::string& TYPE, int& DIM, int& NUM1, int& NUM2, int& NVAL, std::span<int> VALS,
            int& EXT, int& LOW, int& UPP, std::string& REF, int& EVENT, int& EVKIND, int& TIMDER, int& SIMVAR,
            int& STATUS) {
  STATUS = 0;
  if (!pdIsRecordOf(g_varType, IAREC)) {
    MSGPUT("PDGERV Called with a record number, which is not a variable");
    MSGPUT("The record comes from table: $$$$$$$");
    MSGFLDINT(pdTableOf(IAREC));
    MSGUSE(5);
    STATUS = -1;
    return;
  }
  const std::string type = pdGetText(g_varType, IAREC, 12);
  // The length of the string passed in sets the width of the result, so the caller must size TYPE
  // beforehand; REF below works the same way.
  TYPE = pdFixed(type, static_cast<int>(TYPE.size()));
  const std::string ref = pdGetText(g_varRef, IAREC, 12);
  DIM = pdGetInt(g_varDim, IAREC);
  const std::string_view t = trimBlanks(type);
  auto undefined = [&](const char* what) {
    MSGPUT("Variable:");
    MSGADDTXT(1, pdRecordName(IAREC));
    MSGADDTXT(1, what);
    MSGADDTXT(1, ref);
    MSGUSE(2);
    STATUS = -2;
  };
  const std::vector<int> vals = pdGetIntArray(g_varVal, IAREC);
  // NVAL reports the full count even when VALS is too short: 5 stored values into room for 3
  // copies 3, sets NVAL to 5 and STATUS to 2. The copy is bounded by both sizes, so neither array
  // is overrun.
  auto giveValues = [&](std::size_t count) {
    NVAL = static_cast<int>(count);
    const std::size_t fit = std::min(vals.size(), VALS.size());
    std::copy_n(vals.begin(), fit, VALS.begin());
    STATUS = static_cast<int>(vals.size() - fit);
  };
  if (t == "DISTRIBUTION" || t == "SPLINE DIST" || t == "DISFIT") {
    int status = 0;
    DISNUM("DISTRB", pdUpperKey(trimBlanks(ref), 12), NUM1, status);
    if (status != 0) {
      undefined("refers to an undefined distribution:");
      return;
    }
    NUM2 = pdGetInt(g_varInseq, IAREC);
    EXT = pdGetInt(g_varExt, IAREC);
    // A negative stored bound is handed out as 0.
    LOW = std::max(pdGetInt(g_varLow, IAREC), 0);
    UPP = std::max(pdGetInt(g_varUpp, IAREC), 0);
  } else if (t == "FUNCTION") {
    int ierr = 0;
    const int f = PDFIRE("FUNCTION", ref, ierr);
    if (f == -1) {
      undefined("refers to an undefined function:");
      return;
    }
    NUM1 = pdGetInt(g_funSublib, f);
    NUM2 = pdGetInt(g_funFuncno, f);
    EXT = pdGetInt(g_varExt, IAREC);
  } else if (t == "GENERATED") {
    EXT = pdGetInt(g_varExt, IAREC);
  } else if (t == "PROBABILITY") {
    giveValues(vals.size());
    // The event is reached through the first value's record; an empty list or a first entry that
    // is no value record gives EVENT -1.
    const int first = vals.empty() ? -1 : vals[0];
    EVENT = first != -1 && pdIsRecordOf(g_value, first) ? pdGetInt(g_valRecord, first) : -1;
    EVKIND = PDISSE(EVENT) ? 1 : PDISUE(EVENT) ? 2 : 3;
    TIMDER = 0;
    REF = pdFixed(ref, static_cast<int>(REF.size()));
    // Returns before the common part, so SIMVAR is not set for this type.
    return;
  }
  TIMDER = std::max(pdGetInt(g_varTimder, IAREC), 0);
  SIMVAR = std::max(pdGetInt(g_varSimvar, IAREC), 0);
  std::size_t count = vals.size();
  if (t == "SPLINE DIST") {
    const std::vector<double> opt = pdGetDblArray(g_varOpt, IAREC);
    // For a spline NVAL also counts the options, three numbers per fraction and one more: 4
    // values, 2 options and 3 fractions give 4 + 2 + 9 + 1 = 16. Only the 4 values are copied
    // here, and STATUS counts only those left out.
    count += opt.size() + 3 * static_cast<std::size_t>(pdCount(g_varFrac, IAREC)) + 1;
    giveValues(count);
    // The third element carries the spline's knot count (setting 1).
    if (!opt.empty() && VALS.size() >= 3) VALS[2] = static_cast<int>(std::lround(opt[0]));
    return;
  }
  giveValues(count);
}

// N is the full number of conditions and STATUS how many did not fit: 5 conditions with room for 3
// give N = 5 and STATUS = 2, so a caller can size LIST from N and ask again.
void DBCNDV(int IAREC, int& N, std::span<int> LIST, int& STATUS) {
  STATUS = 0;
  const std::vector<int> c = pdGetIntArray(g_varCondit, IAREC);
  N = static_cast<int>(c.size());
  const std::size_t fit = std::min(c.size(), LIST.size());
  std::copy_n(c.begin(), fit, LIST.begin());
  STATUS = static_cast<int>(c.size() - fit);
}

// VARNO is a key, not a record number. CPAR is filled by PIGECP in its UPDATE mode; the other
// results go to local scratch arrays and are dropped.
void DBDSPA(int VARNO, std::span<double> CPAR, int& STATUS) {
  const int v = byKey(g_varRec, VARNO);
  if (v == -1) {
    MSGPUT("DBDSPA called with illegal variable index:");
    MSGADDINT(1, VARNO);
    MSGUSE(5);
    STATUS = 1;
    return;
  }
  int idist = 0;
  int dim = 0;
  int inseq = 0;
  std::vector<double> par(1000);
  int npar = 1000;
  int ncpar = 0;
  std::vector<int> iatr(DIS_ATR_LENGTH);
  std::vector<double> ratr(DIS_ATR_LENGTH);
  int status = 0;
  PIGECP("UPDATE", pdRecordName(v), idist, dim, inseq, npar, par, ncpar, CPAR, iatr, ratr, status);
  // An unknown key and a PIGECP status of -1 both give 1, other negative statuses give 2, and a
  // positive one counts as success.
  STATUS = status == -1 ? 1 : status < 0 ? 2 : 0;
}

// Uses the same PIGECP call as DBDSPA but in GET mode, keeping the attributes and dropping the
// parameters. Only status -1 is reported as failure; other negative values come out as 0 here.
void DBATTR(int VARNO, std::span<int> IATR, std::span<double> RATR, int& STATUS) {
  const int v = byKey(g_varRec, VARNO);
  if (v == -1) {
    MSGPUT("DBATTR called with illegal variable record number: $$$$$$$$$$");
    MSGFLDINT(VARNO);
    MSGUSE(5);
    STATUS = 1;
    return;
  }
  int idist = 0;
  int dim = 0;
  int inseq = 0;
  std::vector<double> par(1000);
  std::vector<double> cpar(1000);
  int npar = 1000;
  int ncpar = 0;
  int status = 0;
  // Messages of this level are switched off just for the call. The matching ON must follow on
  // every path, so no return may be put between the two.
  MSGLVL("OFF", 4);
  PIGECP("GET", pdRecordName(v), idist, dim, inseq, npar, par, ncpar, cpar, IATR, RATR, status);
  MSGLVL("ON", 4);
  STATUS = status == -1 ? 1 : 0;
}

// Takes the record number directly. The 0 returned on failure can also be a stored level, so
// STATUS must be checked to tell them apart.
int DBINLV(int IAREC, int& STATUS) {
  if (!pdIsRecordOf(g_varIntlev, IAREC)) {
    MSGPUT("DBINLV Called with a record number, which is not a variable");
    MSGPUT("The record comes from table: $$$$$$$");
    MSGFLDINT(pdTableOf(IAREC));
    MSGUSE(5);
    STATUS = -1;
    return 0;
  }
  STATUS = 0;
  return pdGetInt(g_varIntlev, IAREC);
}

// STATUS is 1 for an unknown event, 2 when it is not a single event or a side is no value record,
// 3 when a side's variable does not exist, 4 for an unknown relation. A side that is a number
// leaves its variable and coordinate as passed in, so callers need to preset them to tell the two
// cases apart.
void DBSEVT(int EVNTNO, int& LVAR, int& LCOORD, double& LDBL, int& REL, int& RVAR, int& RCOORD, double& RDBL,
            int& STATUS) {
  STATUS = 0;
  const int e = byKey(g_eveRec, EVNTNO);
  if (e == -1) {
    MSGPUT("DBSEVT called with illegal event index:");
    MSGADDINT(1, EVNTNO);
    MSGUSE(5);
    STATUS = 1;
    return;
  }
  const int lhs = pdGetInt(g_eveLhs, e);
  const int rhs = pdGetInt(g_eveRhs, e);
  if (!PDISSE(e) || !pdIsRecordOf(g_value, lhs) || !pdIsRecordOf(g_value, rhs)) {
    STATUS = 2;
    return;
  }
  // The whole 12-character event name is shown in the messages.
  const std::string event = pdRecordName(e);
  auto missing = [&](const char* side, int value) {
    MSGPUT("Single event: $$$$$$$$$$$$ is not defined because");
    MSGFLDTXT(event);
    MSGADDTXT(1, side);
    MSGPUT("side variable: $$$$$$$$$$$$$ does not exist");
    MSGFLDTXT(std::to_string(pdGetInt(g_valRecord, value)));
    MSGUSE(2);
    STATUS = 3;
  };
  // The left side is read first, so its results are already written when the right side fails.
  if (!readSide(lhs, LVAR, LCOORD, LDBL)) {
    missing("the left hand", lhs);
    return;
  }
  if (!readSide(rhs, RVAR, RCOORD, RDBL)) {
    missing("right hand", rhs);
    return;
  }
  const std::string eve = pdGetText(g_eveEve, e, 2);
  // The text is compared as two characters, so the trailing blank matters; "<=" matches none of
  // the three and ends with STATUS 4.
  REL = eve == "< " ? 1 : eve == "= " ? 2 : eve == "> " ? 3 : 0;
  if (REL == 0) {
    MSGPUT("Single event: $$$$$$$$$$$$ has illegal (in)equality: $$");
    MSGFLDTXT(event);
    MSGFLDTXT(eve);
    MSGUSE(2);
    STATUS = 4;
  }
}

// INDX 0 asks for the number of subevents, INDX 1 loads the list and answers its first entry, and
// higher values read on from the loaded list. Changes to the event in the store show up in the
// walk only after another call with INDX 1.
void DBCSSE(int EVTNUM, int INDX, int& KIND, int& SUBEVENT, int& COUNT, int& STATUS) {
  STATUS = 0;
  const bool loaded = EVTNUM == g_dbcsse.event;
  // With event 7 loaded, (7, 3) is accepted but (9, 3) is refused with STATUS 4, since the list
  // held belongs to event 7.
  if ((loaded && INDX < 0) || (!loaded && INDX != 0 && INDX != 1)) {
    MSGPUT(loaded ? "Illegal use of DBCSSE: INDX must be 0 or positive"
                  : "Illegal use of DBCSSE: INDX must be 0 or 1 if EVTNUM is changed");
    MSGPUT("EVTNUM: $$$$$$$$$$    INDX: $$$$$$$");
    MSGFLDINT(EVTNUM);
    MSGFLDINT(INDX);
    MSGUSE(5);
    STATUS = 4;
    return;
  }
  const int e = byKey(g_eveRec, EVTNUM);
  if (e == -1) {
    MSGPUT("DBCSSE called with illegal event index: $$$$$$$$$$");
    MSGFLDINT(EVTNUM);
    MSGUSE(5);
    STATUS = 1;
    return;
  }
  // Counting neither loads nor clears the list, so it does not disturb a walk in progress.
  if (INDX == 0) {
    int ierr = 0;
    PIGENE(pdRecordName(e), COUNT, ierr);
    if (ierr != 0) STATUS = 2;
    return;
  }
  if (INDX == 1) {
    g_dbcsse = DbCsseState{};
    // An entry that is no value record is kept as -1 rather than skipped, so positions still match
    // INDX.
    for (int v : pdGetIntArray(g_eveSub, e))
      g_dbcsse.subevents.push_back(pdIsRecordOf(g_value, v) ? pdGetInt(g_valRecord, v) : -1);
    g_dbcsse.event = EVTNUM;
  }
  const std::size_t k = static_cast<std::size_t>(INDX - 1);
  // An index past the end becomes -1 and takes the same path as a broken reference: a message and
  // STATUS 3.
  const int s = k < g_dbcsse.subevents.size() ? g_dbcsse.subevents[k] : -1;
  if (s == -1 || !pdIsRecordOf(g_eveType, s)) {
    MSGPUT("Subevent: $$$$$$$$$$$$ of event: $$$$$$$$$$$$ does not exist");
    MSGFLDTXT(std::to_string(INDX));
    MSGFLDTXT(pdRecordName(e));
    MSGUSE(2);
    STATUS = 3;
    return;
  }
  SUBEVENT = s;
  if (PDISSE(s)) {
    KIND = 1;
    COUNT = 0;
  } else if (PDISCE(s)) {
    KIND = 4;
    COUNT = 2;
  } else {
    KIND = PDISUE(s) ? 2 : 3;
    COUNT = pdCount(g_eveSub, s);
  }
}

// VARIABLE 0 with STATUS 0 means the event has no measurement variable, either because none is set
// or because the value is a plain number.
void DBMESV(int EVNTNO, int& VARIABLE, int& COORD, int& STATUS) {
  STATUS = 0;
  const int e = byKey(g_eveRec, EVNTNO);
  if (e == -1) {
    MSGPUT("DBMESV called with illegal event index:");
    MSGADDINT(1, EVNTNO);
    MSGUSE(5);
    STATUS = 1;
    return;
  }
  VARIABLE = 0;
  COORD = 0;
  const int msv = pdGetInt(g_eveMsv, e);
  // Tested before the event's kind, so an event that is not single passes with STATUS 0 as long as
  // it names no measurement value.
  if (msv == -1) return;
  if (!PDISSE(e) || !pdCheckReference(g_value, msv, "EVENT.MSV")) {
    STATUS = 2;
    return;
  }
  int record = -1;
  int coord = -1;
  double dbl = 0.0;
  PDRDVL(msv, record, coord, dbl);
  if (record == -1) return;
  if (!pdIsRecordOf(g_variable, record)) {
    MSGPUT("Single event: $$$$$$$$$$$$ is not defined because mesurement");
    MSGFLDTXT(pdRecordName(e));
    MSGPUT("variable: $$$$$$$$$$$$$ does not exist");
    MSGFLDTXT(std::to_string(record));
    MSGUSE(2);
    STATUS = 3;
    return;
  }
  // The coordinate is then held between 1 and the dimension: 5 on a variable of dimension 3 gives
  // 3, and an unset -1 gives 1.
  VARIABLE = record;
  // A coordinate the variable no longer has is never handed out.
  COORD = std::min(std::max(coord, 1), std::max(pdGetInt(g_varDim, record), 1));
}

}  // namespace kestra
