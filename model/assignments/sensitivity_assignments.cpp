// Sensitivity increments, sensitivity flags and parameter studies.
#include "model/assignments/sensitivity_assignments.hpp"

#include <array>
#include <vector>

#include "database/records/dynamic_arrays.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/key_index.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model/settings_queries.hpp"

namespace kestra {
namespace {

// Looks a variable up by name, then reads or changes what belongs to it: a PARINC increment
// record, the flag in a parameter's value record, or a parameter study in the settings store. An
// unknown variable shows as record -1 and ends the call with a message and a STATUS before
// anything is written. Increments are found through a three-part key, while a study is a group of
// settings keys and one array that have to agree with each other.
ModelField g_incrementKey{"PARINC.IKEYS"};
ModelField g_incrementValue{"PARINC.INCVAL"};

// The PARINC record keyed by (variable record, parameter, kind code); -1 when
// there is none.
int findParameterIncrement(int variable, int parameter, int code) {
  // The order of the three numbers matters: PIASPI writes its keys in this same order, and another
  // order would find nothing.
  const std::array<int, 3> key{variable, parameter, code};
  int ierr = 0;
  const int a = DSFINDNM("PARINC.IKEYS", 3, key, "", ierr);
  return ierr == 0 ? a : -1;
}

int sensitivityVariable(std::string_view name) {
  int ierr = 0;
  return PDFIRE("VARIABLE", name, ierr);
}

void sensitivityVariableMissing(std::string_view name) {
  MSGPUT("Variable:");
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(1, "does not exist.");
  MSGUSE(2);
}

}  // namespace

void PIGEPI(std::string_view KIND, std::string_view NAME, int IPAR, std::string& ONOFF, double& INC,
            int& STATUS) {
  STATUS = 0;
  const int v = sensitivityVariable(NAME);
  if (v == -1) {
    sensitivityVariableMissing(NAME);
    STATUS = 1;
    return;
  }
  // Any KIND other than DIFFERENTIATION reads code 1. PIASPI works with code 1 alone, so
  // increments of code 2 are read here but not changed there.
  const int code = trimBlanks(KIND) == "DIFFERENTIATION" ? 2 : 1;
  const int a = findParameterIncrement(v, IPAR, code);
  ONOFF = pdFixed(a == -1 ? "Off" : "On", static_cast<int>(ONOFF.size()));
  if (a != -1) INC = pdGetDbl(g_incrementValue, a);
}

void PIASPI(std::string_view NAME, int IPAR, std::string_view ONOFF, double INC, int& STATUS) {
  STATUS = 0;
  const int v = sensitivityVariable(NAME);
  if (v == -1) {
    sensitivityVariableMissing(NAME);
    STATUS = 1;
    return;
  }
  int a = findParameterIncrement(v, IPAR, 1);
  const std::string_view onOff = trimBlanks(ONOFF);
  if (onOff == "On") {
    if (a == -1) {
      int ierr = 0;
      // The new record number comes back in a, which is still -1 here; a missing table, an error
      // or an unchanged -1 all count as failure.
      if (g_incrementKey.tab() != -1) DSRECN(g_incrementKey.tab(), a, ierr);
      if (g_incrementKey.tab() == -1 || ierr != 0 || a == -1) {
        MSGPUT("Cannot create new parameter increment");
        MSGADDTXT(1, "record on database.");
        MSGUSE(2);
        STATUS = -2;
        return;
      }
      // The value goes in before the key, so a search by key cannot meet a new record that has no
      // increment yet.
      pdPutDbl(g_incrementValue, a, INC);
      const std::array<int, 3> key{v, IPAR, 1};
      pdPutInts(g_incrementKey, a, key);
      return;
    }
    pdPutDbl(g_incrementValue, a, INC);
  } else if (onOff == "Off" && a != -1) {
    DSRECDD(g_incrementKey.tab(), a);
  }
}

void PIASSV(std::string_view NAME, int P, bool FLAG, int& STATUS) {
  STATUS = 0;
  const int v = sensitivityVariable(NAME);
  if (v == -1) {
    MSGPUT("Variable");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGADDTXT(1, "does not exist.");
    MSGUSE(-1);
    STATUS = -1;
    return;
  }
  const std::vector<int> values = pdGetIntArray(g_varVal, v);
  int value = -1;
  // A constant ignores P and uses its first value. Otherwise P = 2 of a two-parameter variable
  // takes values[1], while P = 0 or 3 leaves value at -1 and ends in STATUS -2.
  if (PDISCN(v)) {
    if (!values.empty()) value = values.front();
  } else if (P >= 1 && P <= static_cast<int>(values.size())) {
    value = values[static_cast<std::size_t>(P - 1)];  // parameters count from 1
  }
  if (value == -1 || !pdIsRecordOf(g_valSens, value)) {
    STATUS = -2;
    return;
  }
  pdPutInt(g_valSens, value, FLAG ? 1 : 0);
}

void PIASPS(std::string_view KIND, std::string_view NAME, int P, std::span<const double> VALUES,
            int& STATUS) {
  STATUS = 0;
  const std::string pfx(trimBlanks(KIND));
  const int n = static_cast<int>(VALUES.size());
  std::string parameter(12, ' ');
  // The variable is checked before the old study is deleted, so an unknown name leaves that study
  // as it was. Clearing with no values needs no valid NAME.
  if (n > 0) {
    if (sensitivityVariable(NAME) == -1) {
      MSGPUT("Variable: $$$$$$$$$$$$ does not exist");
      MSGFLDTXT(trimBlanks(NAME));
      MSGPUT("Cannot assign parameter study");
      MSGUSE(2);
      STATUS = -1;
      return;
    }
    PIGEPN(NAME, P, parameter);
  }
  const std::string_view array = pfx == "PS2" ? "PARAMETR2 STUDY" : "PARAMETER STUDY";
  DADELDA(array);
  DACHIC(pfx + " NUM VAL", n);
  if (n < 1) {
    DACHTC(pfx + " VAR NAME", "");
    DACHTC(pfx + " PAR NAME", "");
    DACHIC(pfx + " PAR NUM", 0);
    return;
  }
  DACHTC(pfx + " VAR NAME", pdFixed(NAME, 12));
  DACHTC(pfx + " PAR NAME", parameter);
  // A parameter without a name is stored as number 0, whatever P was.
  DACHIC(pfx + " PAR NUM", trimBlanks(parameter).empty() ? 0 : P);
  int s = 0;
  DAPUDA(array, VALUES, 1, s);
  // The keys already describe the new study at this point, so they are blanked and zeroed again;
  // otherwise they would announce values that the array does not hold.
  if (s != 0) {
    MSGPUT("Cannot store parameter study values.");
    DACHTC(pfx + " VAR NAME", "");
    DACHTC(pfx + " PAR NAME", "");
    DACHIC(pfx + " PAR NUM", 0);
    DACHIC(pfx + " NUM VAL", 0);
    MSGPUT("Cannot assign parameter study");
    MSGUSE(2);
    STATUS = -2;
  }
}

}  // namespace kestra
