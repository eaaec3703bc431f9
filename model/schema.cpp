// The model schema and its definition in a new directory.
#include "model/schema.hpp"

#include <array>
#include <string>

#include "database/constants.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/tables.hpp"

namespace kestra {
namespace {

// Each row gives the full field name, its kind, a length and a description. PDSCHM uses the length
// only for fixed-width text and fixed arrays; elsewhere it is 0. VALUE has no key field: other
// tables hold its record numbers, for example VARIABLE.VAL and EVENT.LHS, and FROM.REC with
// FROM.FLD point back to the holder. FROM.FLD is 16 wide, enough for every field name in this
// schema, the longest having 15 characters.
constexpr SchemaField kValue[] = {
    {"VALUE.ITYPE", JIVAR, 0, "Type of value"},
    {"VALUE.RECORD", JIVAR, 0, "Record number of random variable or event"},
    {"VALUE.COORD", JIVAR, 0, "Coordinate number in random variable"},
    {"VALUE.DBL", JDVAR, 0, "Numerical value"},
    {"VALUE.FROM.REC", JIVAR, 0, "Record number of parent where the Value is stored"},
    {"VALUE.FROM.FLD", JCVAF, 16, "Name of field where the Value is stored"},
    {"VALUE.SENS", JIVAR, 0, "Parametric sensitivity On (1) or Off (0)"},
};
// CKEY holds the name in upper case as the search key, while NAME keeps the spelling for display,
// so a rename has to change both. REC repeats the record's own number as an integer key. VAL, LOW
// and UPP hold record numbers of VALUE, not numbers to compute with; CMP has the computed-with
// values. TYPE is 12 wide, the width at which PIGETY reads it.
constexpr SchemaField kVariable[] = {
    {"VARIABLE.CKEY", JCKEY, 12, "Name in upper case of random variable"},
    {"VARIABLE.REC", JIKEY, 0, "Integer key to Variable (record number)"},
    {"VARIABLE.NAME", JCVAF, 12, "Name of random variable"},
    {"VARIABLE.DESC", JCVAF, 80, "Description of random variable"},
    {"VARIABLE.TYPE", JCVAF, 12, "Type of random variable"},
    {"VARIABLE.REF", JCVAF, 12, "Name of Distribution or Function"},
    {"VARIABLE.DIM", JIVAR, 0, "Dimension of random variable"},
    {"VARIABLE.INSEQ", JIVAR, 0, "Input sequence of random variable"},
    {"VARIABLE.VAL", JIARD, 0, "Record number(s) of input Values"},
    {"VARIABLE.FIT", JIARD, 0, "Fit each parameter: Fit (1) or Specified (0)"},
    {"VARIABLE.FRAC", JDARD, 0, "Fractiles"},
    {"VARIABLE.CUMPRB", JDARD, 0, "Cumulative Probabilities"},
    {"VARIABLE.WEIGHT", JDARD, 0, "Weights"},
    {"VARIABLE.OPT", JDARD, 0, "Settings of the spline fit"},
    {"VARIABLE.CMP", JDARD, 0, "Parameter values used for computation"},
    {"VARIABLE.EXT", JIVAR, 0, "Power of extreme value distribution"},
    {"VARIABLE.LOW", JIVAR, 0, "Record number of lower truncation Value"},
    {"VARIABLE.UPP", JIVAR, 0, "Record number of upper truncation Value"},
    {"VARIABLE.CONDIT", JIARD, 0, "Record number(s) of conditioning variables"},
    {"VARIABLE.TIMDER", JIVAR, 0, "Record number of associated time derivative"},
    {"VARIABLE.STP", JIVAR, 0, "Record number of starting point for variable"},
    {"VARIABLE.INTLEV", JIVAR, 0, "Sublevel integration on/off"},
    {"VARIABLE.FOP", JIVAR, 0, "Function options for variable"},
    {"VARIABLE.PRC", JIVAR, 0, "Process property On/Off (0/1)"},
    {"VARIABLE.SIN", JIVAR, 0, "Record number of search interval for variable"},
    {"VARIABLE.SIMVAR", JIVAR, 0, "Record number of variable for simulation density"},
    {"VARIABLE.STRATA", JDARD, 0, "Simulation strata of the variable"},
};
// A correlation is found by the record numbers of its two variables, both integer keys. BASIC and
// NORMAL each point to a VALUE record, and TYPE tells which of the two forms was the input.
constexpr SchemaField kCorrel[] = {
    {"CORREL.RV1", JIKEY, 0, "Record number of first random variable"},
    {"CORREL.RV2", JIKEY, 0, "Record number of second random variable"},
    {"CORREL.TYPE", JCVAF, 12, "Type of input:  BASIC / NORMALIZED"},
    {"CORREL.BASIC", JIVAR, 0, "VALUE Record of Basic value"},
    {"CORREL.NORMAL", JIVAR, 0, "VALUE Record of Normalized value"},
};
// A single fixed array of four integers holds the whole update: the variable and coordinate it
// goes to, then those it comes from.
constexpr SchemaField kStepupd[] = {
    {"STEPUPD.SUP", JIARF, 4, "Step-update to (vart,cort) from (varf,corf)"},
};
// FUNCTION.SUBLIB refers to the NUMBER stored here, which is a value of its own and not the record
// number of the sublibrary.
constexpr SchemaField kSublib[] = {
    {"SUBLIB.CKEY", JCKEY, 12, "Name of Sublibrary in upper case"},
    {"SUBLIB.NAME", JCVAF, 12, "Name of Sublibrary"},
    {"SUBLIB.DESC", JCVAF, 80, "Description of Sublibrary"},
    {"SUBLIB.NUMBER", JIVAR, 0, "Sublibrary number"},
    {"SUBLIB.SELECT", JIVAR, 0, "1: Sublibrary has been selected. 0: It has not."},
    {"SUBLIB.FUNNAM", JCARD, 0, "Function names in sublibrary"},
};
// SUBLIB and FUNCNO together locate the function, by sublibrary number and position within it.
// FOP, INT, RSU and SYM lead to the records that hold options, integration, response surface and
// formula, so those details take no room in a plain function.
constexpr SchemaField kFunction[] = {
    {"FUNCTION.REC", JIKEY, 0, "Integer key to Function (record number)"},
    {"FUNCTION.CKEY", JCKEY, 12, "Name of Function in upper case"},
    {"FUNCTION.NAME", JCVAF, 12, "Name of Function"},
    {"FUNCTION.DESC", JCVAF, 80, "Description of Function"},
    {"FUNCTION.DIM", JIVAR, 0, "Dimension of function"},
    {"FUNCTION.SUBLIB", JIVAR, 0, "Sublibrary number"},
    {"FUNCTION.FUNCNO", JIVAR, 0, "Function number in sublibrary"},
    {"FUNCTION.NARG", JIVAR, 0, "Number of arguments in function"},
    {"FUNCTION.FOP", JIVAR, 0, "Pointer to function options"},
    {"FUNCTION.INT", JIVAR, 0, "Pointer to integration function"},
    {"FUNCTION.RSU", JIVAR, 0, "Pointer to response surface function"},
    {"FUNCTION.SYM", JIVAR, 0, "Pointer to function formula"},
};
// ARGNAM and ARGDES are dynamic character fields, which PDSCHM defines without any length. NARN
// and NARD therefore have to be stored beside them, to say how many characters belong to one
// argument's name and description, and NARG how many arguments there are.
constexpr SchemaField kSymfunc[] = {
    {"SYMFUNC.REC", JIKEY, 0, "Integer key to Function Formula (record number)"},
    {"SYMFUNC.CKEY", JCKEY, 12, "Name of Function Formula in upper case"},
    {"SYMFUNC.NAME", JCVAF, 12, "Name of Function Formula"},
    {"SYMFUNC.DESC", JCVAF, 80, "Description of Function Formula"},
    {"SYMFUNC.NARG", JIVAR, 0, "Number of arguments in Function Formula"},
    {"SYMFUNC.NARN", JIVAR, 0, "Number of characters in an argument name"},
    {"SYMFUNC.NARD", JIVAR, 0, "Number of characters in an argument description"},
    {"SYMFUNC.ARGNAM", JCARD, 0, "Function Formula arguments names"},
    {"SYMFUNC.ARGDES", JCARD, 0, "Function Formula arguments descriptions"},
    {"SYMFUNC.ISYM", JIARD, 0, "Integer info about Function Formula"},
    {"SYMFUNC.TSYM", JCARD, 0, "Text info about Function Formula"},
    {"SYMFUNC.DSYM", JDARD, 0, "Double precision info about Function Formula"},
};
// Two argument counts are kept apart: NARG belongs to the integration function itself, IFNARG to
// the integrand that INTFUN refers to. NARN and NARD give the entry widths of ARGNAM and ARGDES,
// as in SYMFUNC.
constexpr SchemaField kIntfunc[] = {
    {"INTFUNC.REC", JIKEY, 0, "Integer key to Integration Function (record number)"},
    {"INTFUNC.CKEY", JCKEY, 12, "Name of Integration Function in upper case"},
    {"INTFUNC.NAME", JCVAF, 12, "Name of Integration Function"},
    {"INTFUNC.DESC", JCVAF, 80, "Description of Integration Function"},
    {"INTFUNC.NARG", JIVAR, 0, "Number of arguments in Integration Function"},
    {"INTFUNC.NARN", JIVAR, 0, "Number of characters in an argument name"},
    {"INTFUNC.ARGNAM", JCARD, 0, "Integration Function argument names"},
    {"INTFUNC.NARD", JIVAR, 0, "Number of characters in an argument description"},
    {"INTFUNC.ARGDES", JCARD, 0, "Integration Function argument descriptions"},
    {"INTFUNC.INTFUN", JIVAR, 0, "FUNCTION address for integrand function"},
    {"INTFUNC.IFNARG", JIVAR, 0, "Number of arguments in integrand function"},
    {"INTFUNC.METHOD", JCVAF, 12, "Name of Integration Method"},
    {"INTFUNC.TXT", JCARD, 0, "Text info about integration function"},
    {"INTFUNC.INT", JIARD, 0, "Integer info about integration function"},
    {"INTFUNC.DBL", JDARD, 0, "Double precision info about integration function"},
};
// The approximated function is recorded twice: by address in APPFUN, and by a copy of its key,
// name and description in the RF fields. A change to that function's name does not reach the
// copies by itself. NARG and AFNARG count the arguments of the surface and of the approximated
// function.
constexpr SchemaField kRsufunc[] = {
    {"RSUFUNC.REC", JIKEY, 0, "Integer key to Response Surface Function (record no)"},
    {"RSUFUNC.CKEY", JCKEY, 12, "Name of Response Surface Function in upper case"},
    {"RSUFUNC.NAME", JCVAF, 12, "Name of Response Surface Function"},
    {"RSUFUNC.DESC", JCVAF, 80, "Description of Response Surface Function"},
    {"RSUFUNC.RFCKEY", JCVAF, 12, "Upper case name (key field) to Approximated Function"},
    {"RSUFUNC.RFNAME", JCVAF, 12, "Name of Approximated Function"},
    {"RSUFUNC.RFDESC", JCVAF, 80, "Description of Approximated Function"},
    {"RSUFUNC.NARG", JIVAR, 0, "Number of arguments in Response Surface Function"},
    {"RSUFUNC.NARN", JIVAR, 0, "Number of characters in an argument name"},
    {"RSUFUNC.NAPC", JIVAR, 0, "Number of characters in argument text value"},
    {"RSUFUNC.ARGNAM", JCARD, 0, "Response Surface Function argument names"},
    {"RSUFUNC.NARD", JIVAR, 0, "Number of characters in an argument description"},
    {"RSUFUNC.ARGDES", JCARD, 0, "Response Surface Function argument descriptions"},
    {"RSUFUNC.APPFUN", JIVAR, 0, "FUNCTION address for approximated function"},
    {"RSUFUNC.AFNARG", JIVAR, 0, "Number of arguments in approximated function"},
    {"RSUFUNC.FOP", JIVAR, 0, "Pointer to function options for approximated function"},
    {"RSUFUNC.TXT", JCARD, 0, "Text info about response surface function"},
    {"RSUFUNC.INT", JIARD, 0, "Integer info about response surface function"},
    {"RSUFUNC.DBL", JDARD, 0, "Double precision info about response surface function"},
};
// EVE is 2 wide to fit "<=" and ">=". A single event uses LHS, EVE and RHS, with both sides being
// VALUE records; SUB is dynamic because the number of subevents varies. STP leads to the starting
// point, and PIEXST counts an event as having one when the stored number is not -1.
constexpr SchemaField kEvent[] = {
    {"EVENT.CKEY", JCKEY, 12, "Name of Event in upper case"},
    {"EVENT.REC", JIKEY, 0, "Integer key to Event (record number)"},
    {"EVENT.NAME", JCVAF, 12, "Name of Event"},
    {"EVENT.DESC", JCVAF, 80, "Description of Event"},
    {"EVENT.TYPE", JCVAF, 12, "Event type"},
    {"EVENT.LHS", JIVAR, 0, "Record number of left hand side Value"},
    {"EVENT.EVE", JCVAF, 2, "Type of single event:  <   =   >   <=   >="},
    {"EVENT.RHS", JIVAR, 0, "Record number of right hand side Value"},
    {"EVENT.SUB", JIARD, 0, "Value records with subevents"},
    {"EVENT.STP", JIVAR, 0, "Record number of starting point"},
    {"EVENT.MSV", JIVAR, 0, "VALUE Record number of measured value"},
};
// RV, COORD, SPEC and DBL run in parallel: entry i of each describes the same coordinate, so they
// must keep equal lengths. An entry with RV 17, COORD 2, SPEC 1 and DBL 0.5 gives 0.5 as the start
// for coordinate 2 of the variable in record 17; with SPEC 0 the number in DBL is not a specified
// one. EVE is the link back to the event that holds EVENT.STP.
constexpr SchemaField kStartpnt[] = {
    {"STARTPNT.EVE", JIVAR, 0, "Record number of parent event"},
    {"STARTPNT.RV", JIARD, 0, "Record numbers of corresponding random variables"},
    {"STARTPNT.COORD", JIARD, 0, "The coordinate in each of the random variables"},
    {"STARTPNT.SPEC", JIARD, 0, "Are the values specified? (0/1 : Unspec/Spec)"},
    {"STARTPNT.DBL", JDARD, 0, "The numerical starting point values"},
};
// The counterpart of STARTPNT for one variable. With a single parent no arrays of variables and
// coordinates are needed, only the SPEC flags beside the values.
constexpr SchemaField kStpntvar[] = {
    {"STPNTVAR.VAR", JIVAR, 0, "Record number of parent variable"},
    {"STPNTVAR.SPEC", JIARD, 0, "Are the values specified? (0/1 : Unspec/Spec)"},
    {"STPNTVAR.DBL", JDARD, 0, "The numerical starting point values"},
};
// SPEC and DBL are fixed arrays of 4, and flag i tells whether bound i was given. SPA says in
// which space the bounds are meant, so the numbers cannot be read without it.
constexpr SchemaField kSearvar[] = {
    {"SEARVAR.VAR", JIVAR, 0, "Record number of parent variable"},
    {"SEARVAR.SPA", JIVAR, 0, "Bounds in: X-space=1, U-space=2"},
    {"SEARVAR.SPEC", JIARF, 4, "Are the values specified? (0/1 : Unspec/Spec)"},
    {"SEARVAR.DBL", JDARF, 4, "The numerical values of the bounds"},
};
// PARENT alone is ambiguous, since a function and a variable can both have record number 5 in
// their own tables; TYPE 1 or 2 settles which one is meant.
constexpr SchemaField kFuncopt[] = {
    {"FUNCOPT.TYPE", JIKEY, 0, "Parent type, function=1 or variable=2"},
    {"FUNCOPT.PARENT", JIVAR, 0, "Record number of parent function or variable"},
    {"FUNCOPT.OPTTYP", JIARD, 0, "Function option types"},
    {"FUNCOPT.OPTINT", JIARD, 0, "Function option integer options and menu entries"},
    {"FUNCOPT.OPTDBL", JDARD, 0, "Double precision function options"},
    {"FUNCOPT.OPTTXT", JCARD, 0, "Text function options"},
};
// The three integers form one key, so an increment is found by variable, parameter and increment
// type together.
constexpr SchemaField kParinc[] = {
    {"PARINC.IKEYS", JIAKY, 3, "Record for variable, index of parameter, incrementtype."},
    {"PARINC.INCVAL", JDVAR, 0, "Parameter increment"},
};
// The IVL and DVL pairs are parallel lists: the third key in IVL.KEY names the third integer in
// IVL.VAL. They match the IKEYS and IVALS, DKEYS and DVALS spans of PDSTRS, and IVEC, RVEC and
// CVEC match its vectors. A key and its value must be added or removed together.
constexpr SchemaField kResult[] = {
    {"RESULT.CKEY", JCKEY, 12, "Name in upper case of result"},
    {"RESULT.NAME", JCVAF, 12, "Name of result"},
    {"RESULT.DESC", JCVAF, 80, "Description of result"},
    {"RESULT.IVL.KEY", JCARD, 0, "Keys to integer values"},
    {"RESULT.IVL.VAL", JIARD, 0, "Integer values"},
    {"RESULT.DVL.KEY", JCARD, 0, "Keys to double precision values"},
    {"RESULT.DVL.VAL", JDARD, 0, "Double precision values"},
    {"RESULT.IVEC", JIARD, 0, "IVEC"},
    {"RESULT.RVEC", JDARD, 0, "RVEC"},
    {"RESULT.CVEC", JCARD, 0, "CVEC"},
    {"RESULT.ID", JCARD, 0, "IDs in use with this result"},
    {"RESULT.EXT.CHAR", JCARD, 0, "External programs character info"},
};
// JCVAV is the one text kind here without a fixed width. isText leaves it out, so the length 0 is
// not passed on and DSFLD gets JNONE instead.
constexpr SchemaField kHis[] = {
    {"HIS.TXT", JCVAV, 0, "One line of text"},
};
// Reachable both ways, by the 6-character text and by the seven integers together. The 7 has to
// agree with the number of keys that PDRIDK fills.
constexpr SchemaField kResId[] = {
    {"RES-ID.CKEY", JCKEY, 6, "Value of ID"},
    {"RES-ID.IKEYS", JIAKY, 7, "Integer keys (result, type, part, cut, par-study, level)"},
};
// The text is 25 wide, the same as a list entry (kListWidth), so a name fits a dialog list uncut.
// CKEY and TEXT need equal widths because one is the upper-case form of the other.
constexpr SchemaField kCoordnam[] = {
    {"COORDNAM.CKEY", JCKEY, 25, "Upper case of coordinate or parameter name"},
    {"COORDNAM.TEXT", JCVAF, 25, "Coordinate or parameter name"},
    {"COORDNAM.IKEYS", JIAKY, 4, "Integer keys (type1, type2, record, coord)"},
};
// The key is the only field, so the presence of a record is itself the mark of protection.
constexpr SchemaField kWripro[] = {
    {"WRIPRO.RECORD", JIKEY, 0, "Record number of write protected data"},
};

// PDSCHM defines the tables in this order. The size 20 must follow the rows: one row more does not
// compile, while one row fewer leaves a last entry with an empty name that the loop would still
// visit. A new table needs its field array above, a row here and the larger size.
const std::array<SchemaTable, 20> kSchema = {{
    {"VALUE", "Value", kValue},
    {"VARIABLE", "Random Variable", kVariable},
    {"CORREL", "Correlation", kCorrel},
    {"STEPUPD", "Step-update", kStepupd},
    {"SUBLIB", "Sublibrary", kSublib},
    {"FUNCTION", "Function", kFunction},
    {"SYMFUNC", "Function Formula", kSymfunc},
    {"INTFUNC", "Integration Function", kIntfunc},
    {"RSUFUNC", "Response Surface Function", kRsufunc},
    {"EVENT", "Event", kEvent},
    {"STARTPNT", "Start point", kStartpnt},
    {"STPNTVAR", "Start point", kStpntvar},
    {"SEARVAR", "Search interval", kSearvar},
    {"FUNCOPT", "Function options", kFuncopt},
    {"PARINC", "Parameter increments", kParinc},
    {"RESULT", "Results header", kResult},
    {"HIS", "Results history", kHis},
    {"RES-ID", "Results IDs", kResId},
    {"COORDNAM", "Coordinate and parameter names: X-1 X-Mean", kCoordnam},
    {"WRIPRO", "Write Protection", kWripro},
}};

// The kind tests overlap on purpose. JIAKY is both a key and a fixed array, JCKEY both a key and
// text, so such a field gets its key arguments and its length. JIVAR, JDVAR and JCVAV answer no to
// all four.
bool isKey(int kind) { return kind == JIKEY || kind == JIAKY || kind == JCKEY; }
// None of these kinds appears in the other tests, which lets PDSCHM deal with them first and move
// on.
bool isDynamic(int kind) { return kind == JIARD || kind == JDARD || kind == JCARD; }
bool isText(int kind) { return kind == JCVAF || kind == JCKEY; }
bool isFixedArray(int kind) { return kind == JIARF || kind == JDARF || kind == JIAKY; }

}  // namespace

// The span refers to the constant array above, so it stays valid for the whole run and the caller
// has nothing to release.
std::span<const SchemaTable> modelSchema() { return kSchema; }

// Asks for each table by name and creates those the directory does not know, first the table and
// then its fields. Calling it again adds nothing for tables already there. They are skipped whole,
// so a field added to one of the arrays above reaches only directories in which that table is
// still to be made.
void PDSCHM(int& IERR) {
  IERR = 0;
  for (const SchemaTable& t : kSchema) {
    int idtab = 0;
    int idfld = 0;
    int kind = 0;
    int ierr = 0;
    // Only ierr matters here: 0 means the name is known. The ids and the kind are outputs the call
    // requires.
    DSFLDID(t.name, idtab, idfld, kind, ierr);
    if (ierr == 0) continue;
    // Cleared because the lookup may have written to it, and DSTAB is to start from 0.
    idtab = 0;
    // The table has to come before its fields. The field calls do not receive idtab; each field
    // name carries its table instead, as in "VALUE.ITYPE".
    DSTAB(idtab, t.name, JINIT, t.description);
    for (const SchemaField& f : t.fields) {
      int id = 0;
      // Dynamic arrays take a separate call that has no size arguments; their rows all have length
      // 0.
      if (isDynamic(f.kind)) {
        DSDYFLD(id, f.name, f.kind, f.description);
        continue;
      }
      // Set anew for each field, so nothing carries over from the previous key. VARIABLE.CKEY ends
      // up with iktab 0, lblck 500, no array length and text length 12; RES-ID.IKEYS with 0, 500,
      // array length 7 and no text length; VALUE.DBL with JNONE in all four.
      int iktab = isKey(f.kind) ? 0 : JNONE;
      const int lblck = isKey(f.kind) ? 500 : JNONE;
      // The one length column of the row feeds either this argument or the next. No kind is both a
      // fixed array and fixed-width text, so the two never compete for it.
      const int lafld = isFixedArray(f.kind) ? f.length : JNONE;
      const int lsfld = isText(f.kind) ? f.length : JNONE;
      DSFLD(id, f.name, f.kind, iktab, lblck, lafld, lsfld, f.description);
    }
  }
}

}  // namespace kestra
