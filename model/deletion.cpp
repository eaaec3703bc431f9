// Deletion and renaming of model objects.
#include "model/deletion.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "database/records/dynamic_arrays.hpp"
#include "model/event_text.hpp"
#include "model/settings_queries.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/key_index.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/variables/coordinate_names.hpp"
#include "model/variables/correlations.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model/name_lists.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/variable_support.hpp"

namespace kestra {
namespace {

// Takes objects out of the model, mends what still points at them, and renames objects. PDDERE
// picks the routine for the record's table and then drains the queue of variables that lost their
// definition. PDDEVA and PDDEEV walk the VALUE records that an object owns or is named by, and the
// owner's field decides whether the owner is repaired, queued or deleted as well. A variable can
// take events with it, so record numbers collected earlier are checked again before use. Names are
// read while the record still exists, and the object's own record goes last. PIRENA changes name
// and key together and carries the new name into settings and references.
std::string paddedName(int a) {
  std::string n(12, ' ');
  PDGERN(a, n);
  return n;
}

// Passes over -1, the mark of an empty field, and numbers that are not records of the table, so
// callers can hand in the content of a field without testing it first.
void deleteRecord(ModelField& table, int a) {
  if (a != -1 && pdIsRecordOf(table, a)) DSRECDD(table.tab(), a);
}

// Appends one notification line: NAME in columns 1 to 12, TEXT from 13.
void notify(std::string_view name, const std::string& text) {
  // The line has a fixed width of 79: 12 columns for the name and 67 for the text. A longer text
  // loses its end.
  std::string line = pdFixed(name, 12) + text;
  line = pdFixed(line, 79);
  const std::array<std::string, 1> lines = {line};
  int status = 0;
  DAPUTA("Notification texts", lines, 79, 0, status);
}

// Only notes the variable, because PDDEEV calls this in the middle of its walk; the deletion waits
// for pdWorkOffDeleteQueue. Queuing a variable twice does no harm, since the record test there
// skips the second entry.
void queueForDeletion(int variable) {
  const std::array<int, 1> v = {variable};
  int status = 0;
  DAPUIA("DELETE VARIABLES", v, 0, status);
}

// The VALUEs an object owns (held in its fields) and those that refer to it,
// in ascending order of their record numbers.
std::vector<int> valuesOf(int object, std::vector<int> owned) {
  // A VALUE can be owned by the object and refer to it too, so the joined list is sorted to bring
  // equal numbers together for std::unique. Owned {7, -1, 3} and referring {7, 9} give {3, 7, 9}:
  // 7 is handled once and the empty field is dropped.
  const std::vector<int> referring = pdValuesReferring(object);
  owned.insert(owned.end(), referring.begin(), referring.end());
  std::sort(owned.begin(), owned.end());
  owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
  owned.erase(std::remove(owned.begin(), owned.end(), -1), owned.end());
  return owned;
}

// The parameter name of position K of variable OWNER for a message.
std::string parameterName(int owner, int k) {
  std::string t(25, ' ');
  PIGEPN(pdRecordName(owner), k, t);
  return pdTrimmed(t);
}

// The owner field of a VALUE is undefined once the VALUE goes: scalar fields
// become -1, array entries -1 (parameters) or leave the list (subevents).
void clearOwnerField(int owner, std::string_view field, int value) {
  // A scalar field is cleared only while it still holds this VALUE. With VALUE 9, the parameter
  // list {4, 9, 6} becomes {4, -1, 6}, because a parameter is known by its position, while the
  // subevent list {4, 9, 6} closes up to {4, 6}. A field not named here is left alone.
  const std::string f = pdTrimmed(field);
  auto clearScalar = [&](ModelField& fld, ModelField& table) {
    if (pdIsRecordOf(table, owner) && pdGetInt(fld, owner) == value) pdPutInt(fld, owner, -1);
  };
  if (f == "VARIABLE.LOW")
    clearScalar(g_varLow, g_variable);
  else if (f == "VARIABLE.UPP")
    clearScalar(g_varUpp, g_variable);
  else if (f == "EVENT.LHS")
    clearScalar(g_eveLhs, g_event);
  else if (f == "EVENT.RHS")
    clearScalar(g_eveRhs, g_event);
  else if (f == "EVENT.MSV")
    clearScalar(g_eveMsv, g_event);
  else if (f == "CORREL.BASIC")
    clearScalar(g_corBasic, g_correl);
  else if (f == "CORREL.NORMAL")
    clearScalar(g_corNormal, g_correl);
  else if (f == "VARIABLE.VAL" && pdIsRecordOf(g_variable, owner)) {
    std::vector<int> v = pdGetIntArray(g_varVal, owner);
    std::replace(v.begin(), v.end(), value, -1);
    pdPutIntArray(g_varVal, owner, v);
  } else if (f == "EVENT.SUB" && pdIsRecordOf(g_event, owner)) {
    std::vector<int> v = pdGetIntArray(g_eveSub, owner);
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
    pdPutIntArray(g_eveSub, owner, v);
  }
}

// Must run before the VALUE is deleted, since the field name is read from its record. The owner's
// name is added only if it has one.
void programmingError(const char* found, std::string_view object, int value, int owner,
                      const char* whileText) {
  MSGPUT("PROGRAMMING ERROR");
  MSGPUT(found);
  MSGADDTXT(1, object);
  MSGADDTXT(1, "and used in the field:");
  MSGADDTXT(1, pdGetText(g_valFromFld, value, 16));
  const std::string owned = pdRecordName(owner);
  if (!owned.empty()) {
    MSGADDTXT(1, "in the record named:");
    MSGADDTXT(1, owned);
  }
  MSGPUT(whileText);
  MSGADDTXT(1, object);
  MSGPUT("Dont know what to do with it!");
  MSGUSE(5);
}

// The two VALUEs are reached through fields of the correlation, so they have to go before the
// correlation record itself.
void deleteCorrelation(int c) {
  deleteRecord(g_value, pdGetInt(g_corBasic, c));
  deleteRecord(g_value, pdGetInt(g_corNormal, c));
  deleteRecord(g_correl, c);
}

// Deletes the single event that uses the deleted variable on a side.
void deleteEventOfSide(int event) {
  // The text is composed first, because PDDEEV removes the sides it is made from. PDDEEV also
  // deletes VALUEs that the walk in PDDEVA may still have in its list.
  std::string text(79, ' ');
  int status = 0;
  PIEVTX(pdRecordName(event), text, status);
  MSGPUT("The single event:");
  MSGADDTXT(1, paddedName(event));
  MSGADDTXT(0, ":");
  MSGADDTXT(1, text);
  MSGADDTXT(1, " has been deleted");
  MSGUSE(0);
  PDDEEV(event);
}

// Resets a parameter study only if it is set to the variable NAME; a blank name matches nothing,
// so an unselected study stays untouched. The stored values go together with the names and counts
// that describe them.
void clearParameterStudy(std::string_view name, const char* var, const char* par, const char* num,
                         const char* count, const char* values) {
  std::string current(80, ' ');
  DAGETC(var, current);
  if (trimBlanks(current) != trimBlanks(name) || trimBlanks(name).empty()) return;
  DADELDA(values);
  DACHTC(var, " ");
  DACHTC(par, " ");
  DACHIC(num, 0);
  DACHIC(count, 0);
}

// Collects the record numbers before anything is done with them, so that callers can delete or
// change records in their loop without disturbing the DSADAD walk. A table missing from the
// database gives an empty list.
std::vector<int> recordsOf(ModelField& table) {
  std::vector<int> out;
  if (table.tab() == -1) return out;
  int a = -1;
  for (DSADAD(table.tab(), JALLNX, a); a != -1; DSADAD(table.tab(), JALLNX, a)) out.push_back(a);
  return out;
}

}  // namespace

void pdWorkOffDeleteQueue() {
  int done = 0;
  // The length is asked for anew on each pass, because PDDEVA can delete an event that defines
  // another variable, which is then appended here. With one entry at the start and one added
  // during its deletion, the loop runs for p = 1 and p = 2.
  for (int p = 1; p <= DANVIA("DELETE VARIABLES"); ++p) {
    std::array<int, 1> v = {-1};
    int n = 1;
    int status = 0;
    DAGEIA("DELETE VARIABLES", p, n, v, status);
    ++done;
    // An entry may name a variable that has gone in the meantime; it is skipped but still counted,
    // so that the queue is emptied below.
    if (status != 0 || n != 1 || !pdIsRecordOf(g_variable, v[0])) continue;
    // Read before PDDEVA, after which the record has no name left to report.
    const std::string name = paddedName(v[0]);
    PDDEVA(v[0]);
    MSGPUT("Deleted variable:");
    MSGADDTXT(1, name);
    MSGADDTXT(1, "because it became undefined");
    MSGUSE(0);
  }
  if (done > 0) {
    DADELIA("DELETE VARIABLES");
    int status = 0;
    DAPUIA("DELETE VARIABLES", std::span<const int>(), 1, status);
  }
}

// The queue is worked off after whichever branch ran, also after the refusal of a result. Code
// that calls PDDEVA or PDDEEV directly does not get this and leaves queued variables standing
// until the next PDDERE or pdWorkOffDeleteQueue.
void PDDERE(int IDTAB, int IAREC) {
  if (IAREC == -1) return;
  if (IDTAB == g_variable.tab()) {
    PDDEVA(IAREC);
  } else if (IDTAB == g_event.tab()) {
    PDDEEV(IAREC);
  } else if (IDTAB == g_result.tab()) {
    MSGPUT("PDDERE cannot be used to delete a result because");
    MSGPUT("this would create recursion.  Use PDDERS instead.");
    MSGUSE(5);
  } else if (IDTAB == g_function.tab()) {
    PDDEFU(IAREC);
  } else if (IDTAB == g_correl.tab()) {
    deleteCorrelation(IAREC);
  } else if (IDTAB > 0 && DSRECOK(IAREC, IDTAB)) {
    DSRECDD(IDTAB, IAREC);
  }
  pdWorkOffDeleteQueue();
}

void PDDEVA(int IAREC) {
  if (!pdIsRecordOf(g_variable, IAREC)) return;
  // Kept for the whole routine: the study settings, the notifications and the DETV keys below are
  // all found or worded by this name.
  const std::string name = paddedName(IAREC);
  PDINVL(IAREC);
  pdSetListMarker("VAR-STARTP", 0);
  clearParameterStudy(name, "PST VAR NAME", "PST PAR NAME", "PST PAR NUM", "PST NUM VAL", "PARAMETER STUDY");
  clearParameterStudy(name, "PS2 VAR NAME", "PS2 PAR NAME", "PS2 PAR NUM", "PS2 NUM VAL", "PARAMETR2 STUDY");
  // Own correlations first, so that the walk below meets only correlations
  // whose value this variable gives.
  for (const int c : pdCorrelationsOf(IAREC)) {
    // The partner is the other end of the pair: with variables 5 and 8, deleting 5 reports to 8,
    // and deleting 8 reports to 5.
    const int rv1 = pdGetInt(g_corRv1, c);
    const int partner = rv1 == IAREC ? pdGetInt(g_corRv2, c) : rv1;
    notify(paddedName(partner), "The correlation between " + pdTrimmed(name) + " and " +
                                    pdRecordName(partner) + " has been deleted");
    deleteCorrelation(c);
  }
  const int dim = pdGetInt(g_varDim, IAREC);
  pdDeleteNames(IAREC, dim, pdCount(g_varVal, IAREC));
  // The parameters and the two bounds are the VALUEs this variable owns; valuesOf adds those in
  // which other records use it.
  std::vector<int> owned = pdGetIntArray(g_varVal, IAREC);
  owned.push_back(pdGetInt(g_varLow, IAREC));
  owned.push_back(pdGetInt(g_varUpp, IAREC));
  for (int a : valuesOf(IAREC, owned)) {
    if (!DSRECOK(a, g_value.tab())) continue;  // gone with an event deleted on the way
    const int owner = pdGetInt(g_valFromRec, a);
    // The variable's own VALUEs need no repair of the owner, since the owner is about to go.
    if (owner == IAREC) {
      DSRECDD(g_value.tab(), a);
      continue;
    }
    // Guards the repairs below: only a VALUE that names this variable may change its owner.
    if (pdGetInt(g_valRecord, a) != IAREC) continue;
    const std::string field = pdTrimmed(pdGetText(g_valFromFld, a, 16));
    // The other variable survives with a gap. Its entry becomes -1 in place, so the remaining
    // parameters keep their positions: in {4, 9, 6} VALUE 9 is found at index 1, and k = 2 is the
    // position reported.
    if (field == "VARIABLE.VAL") {
      std::vector<int> v = pdGetIntArray(g_varVal, owner);
      const auto it = std::find(v.begin(), v.end(), a);
      if (it != v.end()) {
        *it = -1;
        pdPutIntArray(g_varVal, owner, v);
        const int k = static_cast<int>(it - v.begin()) + 1;
        const bool function = trimBlanks(pdGetText(g_varType, owner, 12)) == "FUNCTION";
        notify(paddedName(owner), "WARNING: The " + parameterName(owner, k) + (function ? " in " : " of ") +
                                      pdRecordName(owner) + " is now undefined");
      }
      DSRECDD(g_value.tab(), a);
    } else if (field == "EVENT.LHS" || field == "EVENT.RHS") {
      // A variable on either side: the event cannot stand without it.
      deleteEventOfSide(owner);
    } else if (field == "EVENT.MSV") {
      int status = 0;
      PIASMV("DEASSIGN", pdRecordName(owner), " ", 0, status);
      MSGPUT("Removed measurement variable assignment from");
      MSGPUT("event");
      MSGADDTXT(1, paddedName(owner));
      MSGUSE(0);
    } else if (field == "CORREL.BASIC" || field == "CORREL.NORMAL") {
      // Both variables are read before the correlation goes, as the message needs them afterwards.
      // Their names can still be looked up, because the record of the variable being deleted is
      // removed only at the end.
      const int rv1 = pdGetInt(g_corRv1, owner);
      const int rv2 = pdGetInt(g_corRv2, owner);
      deleteCorrelation(owner);
      MSGPUT("The correlation of variable");
      MSGADDTXT(1, paddedName(rv1));
      MSGADDTXT(1, "and variable");
      MSGADDTXT(1, paddedName(rv2));
      MSGADDTXT(1, "has been deleted");
      MSGUSE(0);
    } else {
      programmingError("Found a Value containing the variable:", pdTrimmed(name), a, owner,
                       "while deleting the variable:");
      // The owner's field is cleared before the VALUE is deleted, so that it does not keep the
      // number of a record that no longer exists.
      clearOwnerField(owner, field, a);
      DSRECDD(g_value.tab(), a);
    }
  }
  // In a starting point the variable is replaced by -1 and not taken out, so the list keeps its
  // length and the other entries their places.
  for (int s : recordsOf(g_startpnt)) {
    std::vector<int> rv = pdGetIntArray(g_spRv, s);
    if (std::find(rv.begin(), rv.end(), IAREC) == rv.end()) continue;
    std::replace(rv.begin(), rv.end(), IAREC, -1);
    pdPutIntArray(g_spRv, s, rv);
  }
  // These steps read the variable's fields or search by its record number, so they come before the
  // DSRECDD that ends the routine.
  PDDEFO(IAREC);
  deleteRecord(g_searvar, pdGetInt(g_varSin, IAREC));
  deleteRecord(g_stpntvar, pdGetInt(g_varStp, IAREC));
  PDDESU(IAREC);
  PDDEPI(IAREC);
  PDDEWP(IAREC);
  // The key has 16 columns, 4 for the prefix and 12 for the name, and the integer and the double
  // array stored under it both go.
  const std::string detv = pdFixed("DETV" + pdTrimmed(name), 16);
  DADELIA(detv);
  DADELDA(detv);
  DSRECDD(g_variable.tab(), IAREC);
}

// Does nothing for a number that is not an event. The walk follows the same plan as in PDDEVA, but
// a variable that used the event is queued, not deleted on the spot.
void PDDEEV(int IAREC) {
  if (!pdIsRecordOf(g_event, IAREC)) return;
  const std::string name = paddedName(IAREC);
  PDINEL(IAREC);
  deleteRecord(g_startpnt, pdGetInt(g_eveStp, IAREC));
  std::vector<int> owned = pdGetIntArray(g_eveSub, IAREC);
  // The three scalar fields may hold -1; valuesOf drops such entries.
  for (ModelField* f : {&g_eveLhs, &g_eveRhs, &g_eveMsv}) owned.push_back(pdGetInt(*f, IAREC));
  for (int a : valuesOf(IAREC, owned)) {
    if (!DSRECOK(a, g_value.tab())) continue;
    const int owner = pdGetInt(g_valFromRec, a);
    if (owner == IAREC) {
      DSRECDD(g_value.tab(), a);
      continue;
    }
    if (pdGetInt(g_valRecord, a) != IAREC) continue;
    const std::string field = pdTrimmed(pdGetText(g_valFromFld, a, 16));
    if (field == "EVENT.SUB") {
      // The whole list is read: no entry of a long list is lost.
      std::vector<int> subs = pdGetIntArray(g_eveSub, owner);
      // The list closes up, unlike a parameter list: {4, 9, 6} without 9 is {4, 6}. It is stored
      // before PDISCE looks at the owner, so the check sees the shortened list.
      subs.erase(std::remove(subs.begin(), subs.end(), a), subs.end());
      pdPutIntArray(g_eveSub, owner, subs);
      const std::string c = paddedName(owner);
      notify(c, "The subevent: " + pdTrimmed(name) + " has been removed from: " + pdTrimmed(c));
      if (PDISCE(owner))
        notify(c, "WARNING: The conditioned event: " + pdTrimmed(c) + " is not defined correctly");
      if (subs.empty()) notify(c, "WARNING: There are no subevents in the event: " + pdTrimmed(c));
      DSRECDD(g_value.tab(), a);
    } else if (field == "VARIABLE.VAL") {
      std::vector<int> v = pdGetIntArray(g_varVal, owner);
      if (!v.empty()) {
        // The first value of the variable is cleared before it is queued, so its list no longer
        // holds the VALUE that is deleted below.
        v[0] = -1;
        pdPutIntArray(g_varVal, owner, v);
      }
      queueForDeletion(owner);
      DSRECDD(g_value.tab(), a);
    } else {
      MSGPUT("PROGRAMMING ERROR");
      MSGPUT("Found a Value containing the event: ");
      MSGADDTXT(0, name);
      MSGADDTXT(0, " and used in the field: ");
      MSGADDTXT(0, field);
      MSGADDTXT(0, " in the record named: ");
      MSGADDTXT(0, paddedName(owner));
      MSGPUT("while deleting the event:");
      MSGADDTXT(1, name);
      MSGPUT("Dont know what to do with it!");
      MSGUSE(5);
      clearOwnerField(owner, field, a);
      DSRECDD(g_value.tab(), a);
    }
  }
  PDDEWP(IAREC);
  DSRECDD(g_event.tab(), IAREC);
}

// The function number counts as a SYMFUNC record only when the sublibrary is -999; for other
// values it is not followed.
void PDDEFU(int IAREC) {
  if (!pdIsRecordOf(g_function, IAREC)) return;
  deleteRecord(g_funcopt, pdGetInt(g_funFop, IAREC));
  const int funcno = pdGetInt(g_funFuncno, IAREC);
  if (pdGetInt(g_funSublib, IAREC) == -999 && funcno != -1) deleteRecord(g_symfunc, funcno);
  DSRECDD(g_function.tab(), IAREC);
}

void PDDERS(int IAREC) {
  if (!pdIsRecordOf(g_result, IAREC)) return;
  // A result's arrays are stored under keys that begin with its ids. An id AB12 gives the pattern
  // AB12*, applied to the integer, double and text arrays in turn; the record found under the id
  // itself goes after them.
  for (const std::string& id : pdGetTextArray(g_resId, IAREC, 6)) {
    const std::string pattern = pdTrimmed(id) + "*";
    DADELIA(pattern);
    DADELDA(pattern);
    DADELTA(pattern);
    int ix = 0;
    int r = -1;
    DSFINDC(g_residCkey.tab(), g_residCkey.fld(), pdFixed(id, 6), ix, r);
    if (r != -1) DSRECDD(g_residCkey.tab(), r);
  }
  DSRECDD(g_result.tab(), IAREC);
}

// IAREC must be a variable, which is not tested here. The field is set to -1 after the record has
// gone, so a variable that lives on does not point to a deleted record.
void PDDEFO(int IAREC) {
  const int fop = pdGetInt(g_varFop, IAREC);
  if (fop == -1) return;
  deleteRecord(g_funcopt, fop);
  pdPutInt(g_varFop, IAREC, -1);
}

// Serves variables and events alike, since the search goes by record number alone.
void PDDEWP(int IAREC) {
  if (g_wriproRecord.tab() == -1) return;
  int ix = 0;
  int a = -1;
  DSFINDI(g_wriproRecord.tab(), g_wriproRecord.fld(), IAREC, ix, a);
  if (a != -1) DSRECDD(g_wriproRecord.tab(), a);
}

void PDDESU(int IAREC) {
  ModelField table{"STEPUPD"};
  for (int a : recordsOf(table)) {
    // Entries 0 and 2 of the four are compared with the variable, entries 1 and 3 are not. With
    // {5, 1, 8, 2} the record goes when variable 5 or 8 is deleted, but not for 1 or 2.
    const std::vector<int> sup = pdGetInts(g_stepupdSup, a, 4);
    if (sup[0] == IAREC || sup[2] == IAREC) DSRECDD(table.tab(), a);
  }
}

void PDDEPI(int IAREC) {
  ModelField table{"PARINC"};
  // Only the first of the three keys is compared with the variable.
  for (int a : recordsOf(table))
    if (pdGetInts(g_parincIkeys, a, 3)[0] == IAREC) DSRECDD(table.tab(), a);
}

void PIRENA(std::string_view OBJECT, std::string_view OLDNAME, std::string_view NEWNAME, int& IERR) {
  IERR = 0;
  const std::string object = pdTrimmed(OBJECT);
  int ierr = 0;
  // The new name is tested before the old one is looked up, so when both tests would fail the
  // caller gets -1, not -3. Nothing has been written at either return.
  if (PDFIRE(object, NEWNAME, ierr) != -1) {
    MSGPUT(trimBlanks(NEWNAME));
    MSGADDTXT(1, "already exists.");
    MSGUSE(2);
    IERR = -1;
    return;
  }
  const int a = PDFIRE(object, OLDNAME, ierr);
  if (a == -1) {
    std::string lower = object;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    MSGPUT("There is no");
    MSGADDTXT(1, lower);
    MSGADDTXT(1, "named");
    MSGADDTXT(1, OLDNAME);
    MSGUSE(2);
    IERR = -3;
    return;
  }
  // The handles keep views of their names: the names live in this scope.
  const std::string ckeyName = object + ".CKEY";
  const std::string nameName = object + ".NAME";
  ModelField ck{ckeyName};
  ModelField nm{nameName};
  if (ck.fld() == -1 || nm.fld() == -1) {
    MSGPUT("PIRENA called with illegal OBJECT:");
    MSGADDTXT(1, OBJECT);
    MSGUSE(5);
    IERR = -4;
    return;
  }
  // The name is stored as given and the key in upper case: Load1 gets the key LOAD1. Both must
  // change together, or the object would be found under its old name.
  const std::string key = pdUpperKey(trimBlanks(NEWNAME), 12);
  pdPutText(nm, a, NEWNAME, 12);
  pdPutText(ck, a, key, 12);
  if (object == "FUNCTION") {
    const int sublib = pdGetInt(g_funSublib, a);
    // The sublibrary number tells which table holds the details of the function, and the field
    // read below has to match that choice. Any other number has no detail record to rename.
    const char* detail = sublib == -998   ? "INTFUNC"
                         : sublib == -999 ? "SYMFUNC"
                         : sublib == -997 ? "RSUFUNC"
                                          : nullptr;
    const int rec = sublib == -998   ? pdGetInt(g_funInt, a)
                    : sublib == -999 ? pdGetInt(g_funSym, a)
                    : sublib == -997 ? pdGetInt(g_funRsu, a)
                                     : -1;
    if (detail != nullptr && rec != -1) {
      const std::string d(detail);
      const std::string dckName = d + ".CKEY";
      const std::string dnmName = d + ".NAME";
      ModelField dk{dckName};
      ModelField dn{dnmName};
      if (pdIsRecordOf(dk, rec)) {
        pdPutText(dk, rec, key, 12);
        pdPutText(dn, rec, NEWNAME, 12);
      }
    }
    // Function variables name their function by text: they follow it.
    const std::string oldRef = pdUpperKey(trimBlanks(OLDNAME), 12);
    for (int v : recordsOf(g_variable))
      if (trimBlanks(pdGetText(g_varType, v, 12)) == "FUNCTION" &&
          pdUpperKey(pdGetText(g_varRef, v, 12), 12) == oldRef)
        pdPutText(g_varRef, v, NEWNAME, 12);
    pdSetListMarker(sublib == -999 ? "FunSym" : sublib == -998 ? "FunInt" : "FunRSu", 0);
  } else if (object == "VARIABLE") {
    PDINVL(a);
    for (const auto& [var, par, joined] :
         {std::array<const char*, 3>{"PST VAR NAME", "PST PAR NAME", "PST VAR-PAR"},
          std::array<const char*, 3>{"PS2 VAR NAME", "PS2 PAR NAME", "PS2 VAR-PAR"}}) {
      std::string current(80, ' ');
      // A study that has this variable selected must follow the new name. The joined text is
      // rebuilt from both parts, LOAD and MEAN giving LOAD-MEAN, or is the name alone while no
      // parameter is chosen.
      DAGETC(var, current);
      if (trimBlanks(current) != trimBlanks(OLDNAME)) continue;
      DACHTC(var, trimBlanks(NEWNAME));
      std::string parameter(80, ' ');
      DAGETC(par, parameter);
      std::string text(trimBlanks(NEWNAME));
      if (!trimBlanks(parameter).empty()) text += "-" + pdTrimmed(parameter);
      DACHTC(joined, pdFixed(text, 25));
    }
    // Runs after name and key are written, so an error set here does not mean that the variable
    // kept its old name.
    PDCHCN(OLDNAME, NEWNAME, a, IERR);
  } else if (object == "EVENT") {
    PDINEL(a);
  } else if (object == "RESULT") {
    std::string current(80, ' ');
    DAGETC("RESULT NAME", current);
    // The selection is held by name, so without this it would go on naming a result that no longer
    // exists under it.
    if (trimBlanks(current) == trimBlanks(OLDNAME)) {
      DACHTC("RESULT NAME", trimBlanks(NEWNAME));
      MSGPUT(trimBlanks(NEWNAME));
      MSGADDTXT(1, "is now the selected result");
      MSGUSE(0);
    }
  }
}

}  // namespace kestra
