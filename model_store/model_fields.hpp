// The table and field handles that the model store's routines cache: one
// handle per name, shared by every routine of the folder, each resolved again
// after a model database has been opened (see field_handles.hpp).
//
// A table's handle is named after the table (g_variable, g_residTable for
// RES-ID); a field's after its table's short form and the field's name
// (VARIABLE.DIM: g_varDim, VALUE.FROM.REC: g_valFromRec). Short forms: var
// VARIABLE, val VALUE, eve EVENT, cor CORREL, fun FUNCTION, opt FUNCOPT (the
// FUNCOPT.OPT... fields drop the repeated OPT), sub SUBLIB, rsu RSUFUNC, cn
// COORDNAM, sp STARTPNT, sv STPNTVAR, res RESULT, resid RES-ID, his HIS.
#pragma once

#include "model_store/field_handles.hpp"

namespace kestra {

extern ModelField g_variable;
extern ModelField g_varCkey;
extern ModelField g_varCmp;
extern ModelField g_varCondit;
extern ModelField g_varCumprb;
extern ModelField g_varDesc;
extern ModelField g_varDim;
extern ModelField g_varExt;
extern ModelField g_varFit;
extern ModelField g_varFop;
extern ModelField g_varFrac;
extern ModelField g_varInseq;
extern ModelField g_varIntlev;
extern ModelField g_varLow;
extern ModelField g_varName;
extern ModelField g_varOpt;
extern ModelField g_varPrc;
extern ModelField g_varRec;
extern ModelField g_varRef;
extern ModelField g_varSimvar;
extern ModelField g_varSin;
extern ModelField g_varStp;
extern ModelField g_varStrata;
extern ModelField g_varTimder;
extern ModelField g_varType;
extern ModelField g_varUpp;
extern ModelField g_varVal;
extern ModelField g_varWeight;

extern ModelField g_value;
extern ModelField g_valCoord;
extern ModelField g_valDbl;
extern ModelField g_valFromFld;
extern ModelField g_valFromRec;
extern ModelField g_valItype;
extern ModelField g_valRecord;
extern ModelField g_valSens;

extern ModelField g_event;
extern ModelField g_eveCkey;
extern ModelField g_eveDesc;
extern ModelField g_eveEve;
extern ModelField g_eveLhs;
extern ModelField g_eveMsv;
extern ModelField g_eveName;
extern ModelField g_eveRec;
extern ModelField g_eveRhs;
extern ModelField g_eveStp;
extern ModelField g_eveSub;
extern ModelField g_eveType;

extern ModelField g_correl;
extern ModelField g_corBasic;
extern ModelField g_corNormal;
extern ModelField g_corRv1;
extern ModelField g_corRv2;
extern ModelField g_corType;

extern ModelField g_function;
extern ModelField g_funCkey;
extern ModelField g_funDim;
extern ModelField g_funFop;
extern ModelField g_funFuncno;
extern ModelField g_funInt;
extern ModelField g_funName;
extern ModelField g_funRsu;
extern ModelField g_funSublib;
extern ModelField g_funSym;

extern ModelField g_funcopt;
extern ModelField g_optDbl;
extern ModelField g_optInt;
extern ModelField g_optTxt;
extern ModelField g_optTyp;
extern ModelField g_optParent;
extern ModelField g_optType;

extern ModelField g_subCkey;
extern ModelField g_subFunnam;
extern ModelField g_subName;
extern ModelField g_subSelect;

extern ModelField g_rsuFop;
extern ModelField g_rsuName;
extern ModelField g_rsuRfname;

extern ModelField g_symfunc;

extern ModelField g_cnCkey;
extern ModelField g_cnIkeys;
extern ModelField g_cnText;

extern ModelField g_startpnt;
extern ModelField g_spCoord;
extern ModelField g_spDbl;
extern ModelField g_spEve;
extern ModelField g_spRv;
extern ModelField g_spSpec;

extern ModelField g_stpntvar;
extern ModelField g_svDbl;
extern ModelField g_svSpec;
extern ModelField g_svVar;

extern ModelField g_searvar;

extern ModelField g_result;
extern ModelField g_resCkey;
extern ModelField g_resCvec;
extern ModelField g_resDesc;
extern ModelField g_resDvlKey;
extern ModelField g_resDvlVal;
extern ModelField g_resId;
extern ModelField g_resIvec;
extern ModelField g_resIvlKey;
extern ModelField g_resIvlVal;
extern ModelField g_resName;
extern ModelField g_resRvec;

extern ModelField g_residTable;
extern ModelField g_residCkey;

extern ModelField g_his;
extern ModelField g_hisTxt;

extern ModelField g_stepupdSup;

extern ModelField g_parincIkeys;

extern ModelField g_wriproRecord;

}  // namespace kestra
