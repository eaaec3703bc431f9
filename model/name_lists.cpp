// Name lists: marking the lists of a variable or an event as changed.
#include "model/name_lists.hpp"

#include <string>

#include "app/list_callback.hpp"
#include "database/settings_scalar.hpp"
#include "model/field_handles.hpp"
#include "model/record_lookup.hpp"
#include "model/value_records.hpp"

namespace kestra {
namespace {

ModelField g_varType{"VARIABLE.TYPE"};
ModelField g_varDim{"VARIABLE.DIM"};
ModelField g_varVal{"VARIABLE.VAL"};
ModelField g_varFop{"VARIABLE.FOP"};
ModelField g_eveStp{"EVENT.STP"};

void changed(const char* list) {
  int status = 0;
  CBLIST(list, status);
}

// The parameter lists of a variable with parameters.
void parameterLists(int IAREC, int npar) {
  if (npar == 0) return;
  changed("VarPar");
  if (PDHSNV(IAREC)) changed("VarParNu");
}

}  // namespace

void PDINVL(int IAREC) {
  if (IAREC == -1 || !pdIsRecordOf(g_varType, IAREC)) return;
  const std::string type = pdGetText(g_varType, IAREC, 12);
  const int dim = pdGetInt(g_varDim, IAREC);
  const int npar = pdCount(g_varVal, IAREC);
  changed("VarAll");
  changed("VarCha");
  auto is = [&](const char* t) { return type == pdFixed(t, 12); };
  if (is("DISTRIBUTION") || is("SPLINE DIST") || is("DISFIT")) {
    if (dim == 1) {
      changed("VarDis1D");
      if (PDISFV(IAREC)) changed("VarDisUni");
      if (PDHSUV(IAREC)) changed("VarDisUni");
      if (is("SPLINE DIST") || is("DISFIT")) changed("VarDisFit");
    } else {
      changed("VarDisMD");
      changed("VarDisCoo");
    }
    parameterLists(IAREC, npar);
  } else if (is("FUNCTION")) {
    if (dim == 1) {
      changed("VarFun1D");
    } else {
      changed("VarFunMD");
      changed("VarFunCoo");
    }
    parameterLists(IAREC, npar);
    if (pdGetInt(g_varFop, IAREC) != -1) changed("VarFunOpt");
  } else if (is("CONSTANT")) {
    changed("VarFix");
    changed("VarPar");
    changed("VarParNu");
  } else if (is("GENERATED")) {
    changed("VarGen");
  } else if (is("PROBABILITY")) {
    changed("VarPro");
  } else if (is("TIME")) {
    changed("VarTim");
  }
}

void PDINEL(int IAREC) {
  if (IAREC == -1 || !pdIsRecordOf(g_eveStp, IAREC)) return;
  changed("EVENT");
  changed("EveCha");
  if (PDISSE(IAREC)) changed("EVENT-SINGLE");
  if (!PDISCE(IAREC)) changed("EVENT-NOCOND");
  if (pdGetInt(g_eveStp, IAREC) != -1) changed("EVENT-STARTP");
  DACHIC("EVENT-NOCOEQ", 0);
}

}  // namespace kestra
