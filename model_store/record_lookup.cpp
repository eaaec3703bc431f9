// Record lookup, display names, counts and TYPE tests of the model store.
#include "model_store/record_lookup.hpp"

#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/key_index.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"

namespace kestra {
namespace {

// The key field of the types with static handles; null for others.
ModelField* keyField(std::string_view type) {
  // The match is exact, so PDFIRE trims the type before it asks. A trailing blank would fall
  // through to null.
  if (type == "VARIABLE") return &g_varCkey;
  if (type == "EVENT") return &g_eveCkey;
  if (type == "FUNCTION") return &g_funCkey;
  if (type == "RES-ID") return &g_residCkey;
  if (type == "RESULT") return &g_resCkey;
  if (type == "SUBLIB") return &g_subCkey;
  return nullptr;
}

// The last search of PDFIRE and its answer, which stays true while the
// table has not been written and the same model database is open: a
// dialog's look whether a name is in use is followed by the same look of
// the routine that makes the record.
struct LastFind {
  bool known = false;
  int tab = -1;
  int fld = -1;
  long long generation = -1;
  long long stamp = -1;
  std::string key;
  int record = -1;
};
// One entry serves all types: a search for another key or table replaces it.
LastFind g_lastFind;

// Both sides are brought to 12 characters before they are compared, so "TIME" is matched as TIME
// and eight blanks.
bool typeIs(ModelField& typeField, int IAREC, std::string_view text) {
  if (IAREC == -1 || !pdIsRecordOf(typeField, IAREC)) return false;
  return pdGetText(typeField, IAREC, 12) == pdFixed(text, 12);
}

bool varType(int IAREC, std::string_view text) { return typeIs(g_varType, IAREC, text); }
bool eventType(int IAREC, std::string_view text) { return typeIs(g_eveType, IAREC, text); }

}  // namespace

int PDFIRE(std::string_view TYPE, std::string_view KEY, int& IERR) {
  IERR = 0;
  // The key of 24 characters in upper case, made in a room kept from call to
  // call rather than in a heap block each time.
  static std::string key;
  // The key is brought to its final form before the comparison with the last search, so "abc" and
  // "ABC" share one remembered answer.
  pdFixedInto(key, KEY, 24);
  STRADJUST(key, "Upper");
  const std::string_view type = trimBlanksNul(TYPE);
  int idtab = -1;
  int idfld = -1;
  if (ModelField* f = keyField(type)) {
    idtab = f->tab();
    idfld = f->fld();
  } else {
    // Other types are resolved by name: "CORREL" asks for "CORREL.CKEY", filled with five blanks
    // to 16 characters.
    PDFLDH(pdFixed(std::string(type) + ".CKEY", 16), idtab, idfld);
  }
  // This return comes before the remembered search is touched, so a bad type leaves that answer in
  // place. The caller gets the same -1 and IERR 1 as for a key not found; only the message tells
  // them apart.
  if (idtab == -1 || idfld == -1) {
    MSGPUT("PDFIRE called with illegal input:");
    MSGPUT("Type specification: $$$$$$$$$$$$$$$$$$$$$");
    MSGFLDTXT(TYPE);
    MSGPUT("Character key:      $$$$$$$$$$$$$$$$");
    MSGFLDTXT(KEY);
    MSGUSE(5);
    IERR = 1;
    return -1;
  }
  LastFind& last = g_lastFind;
  const long long stamp = dsTableWriteStamp(idtab);
  // Table, field and key alone are not enough. After a miss for a name, creating that record
  // changes the table's write stamp, which forces a new search instead of repeating -1; the
  // generation does the same when another model database is opened.
  if (!last.known || last.tab != idtab || last.fld != idfld || last.generation != pdHandleGeneration() ||
      last.stamp != stamp || last.key != key) {
    int ixkey = 0;
    int iarec = -1;
    DSFINDC(idtab, idfld, key, ixkey, iarec);
    last.known = true;
    last.tab = idtab;
    last.fld = idfld;
    last.generation = pdHandleGeneration();
    last.stamp = stamp;
    last.key = key;
    last.record = iarec;
  }
  // Misses are remembered like hits, so IERR is derived from the remembered record on both paths.
  if (last.record == -1) IERR = 1;
  return last.record;
}

void PDGERN(int IAREC, std::string& NAME) {
  // The caller's string sets the width and must be sized beforehand. Blanking it first makes each
  // early return leave a blank name.
  NAME.assign(NAME.size(), ' ');
  const int tab = pdTableOf(IAREC);
  // Without this return, -1 would match a name handle that has no table itself.
  if (tab == -1) return;
  ModelField* f = nullptr;
  if (tab == g_varName.tab())
    f = &g_varName;
  else if (tab == g_eveName.tab())
    f = &g_eveName;
  else if (tab == g_funName.tab())
    f = &g_funName;
  else if (tab == g_resName.tab())
    f = &g_resName;
  else if (tab == g_subName.tab())
    f = &g_subName;
  else if (tab == g_rsuRfname.tab())
    f = &g_rsuRfname;
  if (f == nullptr) return;
  NAME = pdFixed(pdGetText(*f, IAREC, 12), static_cast<int>(NAME.size()));
}

std::string pdRecordName(int IAREC) {
  std::string n(12, ' ');
  // PDGERN takes the width from n, hence the 12 blanks; a record without a display name gives an
  // empty string.
  PDGERN(IAREC, n);
  return std::string(trimBlanks(n));
}

int pdFindVariable(std::string_view NAME) {
  int ierr = 0;
  return PDFIRE("VARIABLE", pdFixed(NAME, 12), ierr);
}

int PDARRL(int IDTAB, int IAREC, int IDFLD) {
  int n = 0;
  DSDYNUM(IDTAB, IAREC, IDFLD, n);
  // Copy routines size a buffer from this count, so a negative one must not get through.
  return n > 0 ? n : 0;
}

// Unlike PDIS1D, this makes no test of the record first; the caller passes a VARIABLE.
int PDGEDM(int IAREC) { return pdGetInt(g_varDim, IAREC); }

void pdGetTypeAndDim(int IAREC, std::string& TYPE, int& DIM) {
  const int tab = g_varType.tab();
  TYPE.assign(12, ' ');
  int ltype = 12;
  int none = 0;
  std::string noText;
  int lnone = 0;
  // The access has slots for three integers and two texts; JNONE marks the unused ones, which
  // still need dummy arguments. TYPE keeps its trailing blanks, and PDISDU compares it in that
  // form.
  DSXM04(JGET, tab, IAREC, g_varDim.fld(), DIM, JNONE, none, JNONE, none, g_varType.fld(), TYPE, ltype, JNONE,
         noText, lnone);
}

bool PDISDS(int IAREC) { return varType(IAREC, "DISTRIBUTION"); }
bool PDISSP(int IAREC) { return varType(IAREC, "SPLINE DIST"); }
bool PDISDF(int IAREC) { return varType(IAREC, "DISFIT"); }
bool PDISGN(int IAREC) { return varType(IAREC, "GENERATED"); }
bool PDISCN(int IAREC) { return varType(IAREC, "CONSTANT"); }
bool PDISFN(int IAREC) { return varType(IAREC, "FUNCTION"); }
bool PDISPB(int IAREC) { return varType(IAREC, "PROBABILITY"); }
bool PDISTM(int IAREC) { return varType(IAREC, "TIME"); }
bool PDISSE(int IAREC) { return eventType(IAREC, "SINGLE"); }
bool PDISUE(int IAREC) { return eventType(IAREC, "UNION"); }
bool PDISCE(int IAREC) { return eventType(IAREC, "CONDITIONED"); }

bool PDIS1D(int IAREC) {
  if (IAREC == -1) return false;
  // A VALUE holding a number has RECORD -1 and answers false.
  if (pdIsRecordOf(g_valRecord, IAREC)) return pdGetInt(g_valRecord, IAREC) != -1;
  if (pdIsRecordOf(g_varDim, IAREC)) return pdGetInt(g_varDim, IAREC) == 1;
  return false;
}

bool PDISRV(int IAREC) {
  // All four tests run before they are combined. Joining the calls directly with || would skip
  // later reads and change the number of record accesses.
  const bool ds = PDISDS(IAREC);
  const bool sp = PDISSP(IAREC);
  const bool gn = PDISGN(IAREC);
  const bool df = PDISDF(IAREC);
  return ds || sp || gn || df;
}

bool PDISR1(int IAREC) { return PDISRV(IAREC) && PDIS1D(IAREC); }

bool PDISPG(int IAREC) {
  const bool pb = PDISPB(IAREC);
  const bool gn = PDISGN(IAREC);
  return pb || gn;
}

}  // namespace kestra
