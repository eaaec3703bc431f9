// The model store's shared table and field handles.
#include "model_store/model_fields.hpp"

namespace kestra {

// Defines the shared handles that the typed access routines take as their field argument. Each
// starts unresolved, holding just its name, and is looked up in the dictionary when tab() or fld()
// is first called on it, then again after the handle generation changes. The constructor is
// constexpr and the names are literals, so the objects are ready before any dynamic initialisation
// runs, and the views they keep stay valid. They are not const because resolving one changes its
// cached handles.
ModelField g_variable{"VARIABLE"};
ModelField g_varCkey{"VARIABLE.CKEY"};
ModelField g_varCmp{"VARIABLE.CMP"};
ModelField g_varCondit{"VARIABLE.CONDIT"};
ModelField g_varCumprb{"VARIABLE.CUMPRB"};
ModelField g_varDesc{"VARIABLE.DESC"};
ModelField g_varDim{"VARIABLE.DIM"};
ModelField g_varExt{"VARIABLE.EXT"};
ModelField g_varFit{"VARIABLE.FIT"};
ModelField g_varFop{"VARIABLE.FOP"};
ModelField g_varFrac{"VARIABLE.FRAC"};
ModelField g_varInseq{"VARIABLE.INSEQ"};
ModelField g_varIntlev{"VARIABLE.INTLEV"};
ModelField g_varLow{"VARIABLE.LOW"};
ModelField g_varName{"VARIABLE.NAME"};
ModelField g_varOpt{"VARIABLE.OPT"};
ModelField g_varPrc{"VARIABLE.PRC"};
ModelField g_varRec{"VARIABLE.REC"};
ModelField g_varRef{"VARIABLE.REF"};
ModelField g_varSimvar{"VARIABLE.SIMVAR"};
ModelField g_varSin{"VARIABLE.SIN"};
ModelField g_varStp{"VARIABLE.STP"};
ModelField g_varStrata{"VARIABLE.STRATA"};
ModelField g_varTimder{"VARIABLE.TIMDER"};
ModelField g_varType{"VARIABLE.TYPE"};
ModelField g_varUpp{"VARIABLE.UPP"};
ModelField g_varVal{"VARIABLE.VAL"};
ModelField g_varWeight{"VARIABLE.WEIGHT"};

// A name without a dot resolves to a table alone, and its fld() stays -1. Such a handle suits
// checks like pdIsRecordOf, not the reading or writing of a field.
ModelField g_value{"VALUE"};
ModelField g_valCoord{"VALUE.COORD"};
ModelField g_valDbl{"VALUE.DBL"};
// The name has two dots, but resolve only asks whether there is one at all, and the full text is
// looked up as a single name.
ModelField g_valFromFld{"VALUE.FROM.FLD"};
ModelField g_valFromRec{"VALUE.FROM.REC"};
ModelField g_valItype{"VALUE.ITYPE"};
ModelField g_valRecord{"VALUE.RECORD"};
ModelField g_valSens{"VALUE.SENS"};

ModelField g_event{"EVENT"};
ModelField g_eveCkey{"EVENT.CKEY"};
ModelField g_eveDesc{"EVENT.DESC"};
ModelField g_eveEve{"EVENT.EVE"};
ModelField g_eveLhs{"EVENT.LHS"};
ModelField g_eveMsv{"EVENT.MSV"};
ModelField g_eveName{"EVENT.NAME"};
ModelField g_eveRec{"EVENT.REC"};
ModelField g_eveRhs{"EVENT.RHS"};
ModelField g_eveStp{"EVENT.STP"};
ModelField g_eveSub{"EVENT.SUB"};
ModelField g_eveType{"EVENT.TYPE"};

ModelField g_correl{"CORREL"};
ModelField g_corBasic{"CORREL.BASIC"};
ModelField g_corNormal{"CORREL.NORMAL"};
ModelField g_corRv1{"CORREL.RV1"};
ModelField g_corRv2{"CORREL.RV2"};
ModelField g_corType{"CORREL.TYPE"};

ModelField g_function{"FUNCTION"};
ModelField g_funCkey{"FUNCTION.CKEY"};
ModelField g_funDim{"FUNCTION.DIM"};
ModelField g_funFop{"FUNCTION.FOP"};
ModelField g_funFuncno{"FUNCTION.FUNCNO"};
ModelField g_funInt{"FUNCTION.INT"};
ModelField g_funName{"FUNCTION.NAME"};
ModelField g_funRsu{"FUNCTION.RSU"};
ModelField g_funSublib{"FUNCTION.SUBLIB"};
ModelField g_funSym{"FUNCTION.SYM"};

ModelField g_funcopt{"FUNCOPT"};
ModelField g_optDbl{"FUNCOPT.OPTDBL"};
ModelField g_optInt{"FUNCOPT.OPTINT"};
ModelField g_optTxt{"FUNCOPT.OPTTXT"};
// Easily confused with g_optType below: this one is the field OPTTYP, the other the field TYPE of
// the same table.
ModelField g_optTyp{"FUNCOPT.OPTTYP"};
ModelField g_optParent{"FUNCOPT.PARENT"};
ModelField g_optType{"FUNCOPT.TYPE"};

// No handle for the table SUBLIB alone is defined here; tab() of one of these fields gives the
// table's handle as well.
ModelField g_subCkey{"SUBLIB.CKEY"};
ModelField g_subFunnam{"SUBLIB.FUNNAM"};
ModelField g_subName{"SUBLIB.NAME"};
ModelField g_subSelect{"SUBLIB.SELECT"};

ModelField g_rsuFop{"RSUFUNC.FOP"};
ModelField g_rsuName{"RSUFUNC.NAME"};
ModelField g_rsuRfname{"RSUFUNC.RFNAME"};

ModelField g_symfunc{"SYMFUNC"};

ModelField g_cnCkey{"COORDNAM.CKEY"};
ModelField g_cnIkeys{"COORDNAM.IKEYS"};
ModelField g_cnText{"COORDNAM.TEXT"};

ModelField g_startpnt{"STARTPNT"};
ModelField g_spCoord{"STARTPNT.COORD"};
ModelField g_spDbl{"STARTPNT.DBL"};
ModelField g_spEve{"STARTPNT.EVE"};
ModelField g_spRv{"STARTPNT.RV"};
ModelField g_spSpec{"STARTPNT.SPEC"};

ModelField g_stpntvar{"STPNTVAR"};
ModelField g_svDbl{"STPNTVAR.DBL"};
ModelField g_svSpec{"STPNTVAR.SPEC"};
ModelField g_svVar{"STPNTVAR.VAR"};

ModelField g_searvar{"SEARVAR"};

ModelField g_result{"RESULT"};
ModelField g_resCkey{"RESULT.CKEY"};
ModelField g_resCvec{"RESULT.CVEC"};
ModelField g_resDesc{"RESULT.DESC"};
ModelField g_resDvlKey{"RESULT.DVL.KEY"};
ModelField g_resDvlVal{"RESULT.DVL.VAL"};
ModelField g_resId{"RESULT.ID"};
ModelField g_resIvec{"RESULT.IVEC"};
ModelField g_resIvlKey{"RESULT.IVL.KEY"};
ModelField g_resIvlVal{"RESULT.IVL.VAL"};
ModelField g_resName{"RESULT.NAME"};
ModelField g_resRvec{"RESULT.RVEC"};

// The hyphen belongs to the name looked up in the dictionary and cannot stand in a C++ identifier,
// hence the different spelling of the variable.
ModelField g_residTable{"RES-ID"};
ModelField g_residCkey{"RES-ID.CKEY"};

ModelField g_his{"HIS"};
ModelField g_hisTxt{"HIS.TXT"};

ModelField g_stepupdSup{"STEPUPD.SUP"};

ModelField g_parincIkeys{"PARINC.IKEYS"};

ModelField g_wriproRecord{"WRIPRO.RECORD"};

}  // namespace kestra
