// Formula function records and the model-backed lookups of the formula
// parser and evaluator.
#include "functions/formulas/formula_records.hpp"
#include "model_store/list_markers.hpp"

#include <algorithm>
#include <cctype>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/integration_records.hpp"
#include "functions/formulas/surface_records.hpp"
#include "functions/model_records.hpp"
#include "functions/formulas/symcode_layout.hpp"

namespace kestra {

namespace {

// The result has exactly N entries of exactly WIDTH characters, whatever the input: missing texts
// become blanks, surplus texts are dropped and long ones are cut. With N = 2 and WIDTH = 4, the
// single text "ABCDE" gives "ABCD" and four blanks.
std::vector<std::string> formulaPadded(const std::vector<std::string>& texts, std::size_t n, int width) {
  std::vector<std::string> out(n, std::string(static_cast<std::size_t>(width), ' '));
  for (std::size_t i = 0; i < n && i < texts.size(); ++i) {
    out[i] = texts[i].substr(0, std::min<std::size_t>(texts[i].size(), static_cast<std::size_t>(width)));
    out[i].resize(static_cast<std::size_t>(width), ' ');
  }
  return out;
}

// Cuts the packed text into pieces of kTsymElement characters and pads the last one with blanks;
// an empty text gives no elements. tsymStream joins them again, so a text read back can be longer
// than the one packed, by that padding.
std::vector<std::string> tsymElements(const std::string& tsym) {
  std::vector<std::string> out;
  for (std::size_t p = 0; p < tsym.size(); p += kTsymElement) {
    std::string e = tsym.substr(p, kTsymElement);
    e.resize(kTsymElement, ' ');
    out.push_back(std::move(e));
  }
  return out;
}

// Positions held in ISYM count characters across the joined text, so they only hold if the
// elements are joined in stored order and at full width.
std::string tsymStream(int symRecord) {
  std::string s;
  for (const std::string& e : fnGetTexts("SYMFUNC.TSYM", symRecord, kTsymElement)) s += e;
  return s;
}

// Writes everything of DEF that creation and change share: the description,
// the counts, the argument texts and the stored formula. With CREATE the
// arrays are appended to (they are empty), otherwise replaced; DSYM is only
// written when there are values, so a formula without numbers leaves old
// ones unread behind header word 17 = 0.
void writeFormulaDefinition(const SYMFDEF& d, int fun, int sym, bool create) {
  // The number of argument names alone fixes the argument count; the descriptions are padded or
  // cut to it below, so both stored arrays have NARG entries.
  const int narg = static_cast<int>(d.argNames.size());
  fnPutText("FUNCTION.DESC", fun, d.desc, kArgDescWidth);
  fnPutText("SYMFUNC.DESC", sym, d.desc, kArgDescWidth);
  fnPutInt("FUNCTION.NARG", fun, narg);
  fnPutInt("SYMFUNC.NARG", sym, narg);
  fnPutInt("SYMFUNC.NARN", sym, kArgNameWidth);
  fnPutInt("SYMFUNC.NARD", sym, kArgDescWidth);
  std::vector<int> isym;
  std::string tsym;
  std::vector<double> dsym;
  // D is constant, so a copy takes the count from the names. The packed code then agrees with the
  // NARG stored in both records, which readFormulaRecord passes on when unpacking.
  SYMCODE code = d.code;
  code.narg = narg;
  SYMCODEPACK(code, d.lines, d.linlen, isym, tsym, dsym);
  const auto names = formulaPadded(d.argNames, static_cast<std::size_t>(narg), kArgNameWidth);
  const auto descs = formulaPadded(d.argDescs, static_cast<std::size_t>(narg), kArgDescWidth);
  fnStoreTexts(!create, "SYMFUNC.ARGNAM", sym, names, kArgNameWidth);
  fnStoreTexts(!create, "SYMFUNC.ARGDES", sym, descs, kArgDescWidth);
  fnStoreInts(!create, "SYMFUNC.ISYM", sym, isym);
  fnStoreTexts(!create, "SYMFUNC.TSYM", sym, tsymElements(tsym), kTsymElement);
  fnStoreDbls(!create, "SYMFUNC.DSYM", sym, dsym);
  // The list of one-dimensional functions is built anew when next asked for.
  pdSetListMarker("Fun1d", 0);
}

}  // namespace

// STATUS is 0 on success, -1 if the name is taken and -2 if the pair of records could not be made.
// The name is tested first, so a taken name creates no records.
void PDCRSYMF(const SYMFDEF& DEF, int& STATUS) {
  if (fnNameTaken(DEF.name)) {
    STATUS = -1;
    return;
  }
  int fun = -1;
  int sym = -1;
  if (!fnNewFunctionPair("SYMFUNC", "Symbolic Function record", fun, sym)) {
    STATUS = -2;
    return;
  }
  const std::string key = fnKey(DEF.name);
  // Both records carry the same key and name because they are searched separately: PDGESYMF goes
  // straight to SYMFUNC, while PDCHSYMF starts from the function record.
  for (std::string_view t : {"FUNCTION", "SYMFUNC"}) {
    const int rec = t == "FUNCTION" ? fun : sym;
    const std::string table(t);
    fnPutText(table + ".CKEY", rec, key, 12);
    fnPutText(table + ".NAME", rec, trimBlanks(DEF.name), 12);
    fnPutInt(table + ".REC", rec, rec);
  }
  fnPutInt("FUNCTION.DIM", fun, 1);
  fnPutInt("FUNCTION.FOP", fun, -1);
  fnPutInt("FUNCTION.INT", fun, -1);
  fnPutInt("FUNCTION.RSU", fun, -1);
  fnPutInt("FUNCTION.SYM", fun, sym);
  fnPutInt("FUNCTION.SUBLIB", fun, SUBL_FORMULA);
  // The function number of a formula function is its SYMFUNC record number. identifyInModel
  // returns it as funcno, and it is the kind of number readFormulaRecord expects.
  fnPutInt("FUNCTION.FUNCNO", fun, sym);
  writeFormulaDefinition(DEF, fun, sym, true);
  STATUS = 0;
}

// Replaces the definition but keeps name, key and record numbers, since DEF.name serves only to
// find the function. The sublibrary test keeps functions of other kinds from being overwritten,
// and nothing is written before all tests have passed.
void PDCHSYMF(const SYMFDEF& DEF, int& STATUS) {
  const int fun = fnFindFunction(DEF.name);
  const int sym = fun == -1 ? -1 : fnGetInt("FUNCTION.SYM", fun);
  if (fun == -1 || fnGetInt("FUNCTION.SUBLIB", fun) != SUBL_FORMULA || !fnIsRecordOf("SYMFUNC", sym)) {
    fnRefuse("Symbolic function with name", DEF.name, "does not exist.");
    STATUS = -1;
    return;
  }
  writeFormulaDefinition(DEF, fun, sym, false);
  STATUS = 0;
}

// PART selects what is read: BASIC the description, ARGUMENT the names and descriptions, FORMULA
// the text lines. Name, line length and an emptied code holding just the argument count are set
// for every PART; other fields keep what the caller had in them. The code items themselves are
// read by readFormulaRecord.
void PDGESYMF(std::string_view PART, std::string_view NAME, SYMFDEF& DEF, int& STATUS) {
  const int sym = fnFindByKey("SYMFUNC.CKEY", NAME);
  if (!fnIsRecordOf("SYMFUNC", sym)) {
    fnRefuse("Symbolic function with name", NAME, "does not exist.");
    STATUS = -1;
    return;
  }
  const std::string part = fnKey(PART);
  DEF.name = std::string(trimBlanks(fnGetText("SYMFUNC.NAME", sym, 12)));
  if (part == "BASIC") DEF.desc = std::string(trimBlanks(fnGetText("SYMFUNC.DESC", sym, kArgDescWidth)));
  const int narg = std::max(fnGetInt("SYMFUNC.NARG", sym), 0);
  const std::vector<int> isym = fnGetInts("SYMFUNC.ISYM", sym);
  // ISYM starts with the number of lines, the 1-based position of the first line in TSYM and the
  // line length. A shorter array yields 0 for what is missing.
  DEF.linlen = isym.size() >= 3 ? isym[2] : 0;
  DEF.code = SYMCODE{};
  DEF.code.narg = narg;
  if (part == "ARGUMENT") {
    DEF.argNames = fnGetTexts("SYMFUNC.ARGNAM", sym, kArgNameWidth);
    DEF.argDescs = fnGetTexts("SYMFUNC.ARGDES", sym, kArgDescWidth);
    // Brings both lists to NARG entries, so callers can index them by argument even if fewer were
    // stored.
    DEF.argNames.resize(static_cast<std::size_t>(narg), std::string(kArgNameWidth, ' '));
    DEF.argDescs.resize(static_cast<std::size_t>(narg), std::string(kArgDescWidth, ' '));
  }
  if (part == "FORMULA") {
    DEF.lines.clear();
    const std::string tsym = tsymStream(sym);
    const int nlines = isym.empty() ? 0 : isym[0];
    const int first = isym.size() >= 2 ? isym[1] : 0;
    // Guards the substr calls below. Three lines of 80 from position 1 need 0 + 240 characters in
    // TSYM. A missing start position reads as 0 and is refused, even with no lines. The sum is
    // formed in long long because damaged counts could overflow an int.
    if (nlines < 0 || DEF.linlen < 0 || first < 1 ||
        static_cast<long long>(first) - 1 + static_cast<long long>(nlines) * DEF.linlen >
            static_cast<long long>(tsym.size())) {
      fnRefuse("Symbolic function with name", NAME, "has a damaged formula.");
      STATUS = -1;
      return;
    }
    // Lines lie end to end without separators: with first = 1 and length 80, the second line
    // starts at offset 80. Each keeps its trailing blanks.
    for (int l = 0; l < nlines; ++l)
      DEF.lines.push_back(tsym.substr(static_cast<std::size_t>(first - 1 + l * DEF.linlen),
                                      static_cast<std::size_t>(DEF.linlen)));
  }
  STATUS = 0;
}

// The tests run left to right, so the arrays are fetched only for a valid record with a
// non-negative argument count. False also comes back when PDGESYMCOD cannot unpack them.
bool readFormulaRecord(int RECORD, SYMCODE& code) {
  if (!fnIsRecordOf("SYMFUNC", RECORD)) return false;
  const int narg = fnGetInt("SYMFUNC.NARG", RECORD);
  return narg >= 0 && PDGESYMCOD(false, narg, fnGetInts("SYMFUNC.ISYM", RECORD), tsymStream(RECORD),
                                 fnGetDbls("SYMFUNC.DSYM", RECORD), code);
}

namespace {

// INFO is left untouched when the name is unknown. The option count is the length of OPTTYP, the
// same array that bounds K in optionInModel, and is 0 without an option record.
bool identifyInModel(std::string_view name, FormulaFunctionInfo& info) {
  const int fun = fnFindFunction(name);
  if (fun == -1) return false;
  info.sublib = fnGetInt("FUNCTION.SUBLIB", fun);
  info.funcno = fnGetInt("FUNCTION.FUNCNO", fun);
  info.narg = fnGetInt("FUNCTION.NARG", fun);
  info.dim = fnGetInt("FUNCTION.DIM", fun);
  const int fop = fnGetInt("FUNCTION.FOP", fun);
  info.nopt = fnIsRecordOf("FUNCOPT", fop) ? static_cast<int>(fnGetInts("FUNCOPT.OPTTYP", fop).size()) : 0;
  return true;
}

// K counts from 1, and the outputs are set only when true is returned. All three value forms are
// filled whatever the type, so the caller must pick the one that TYPE names.
bool optionInModel(std::string_view name, int k, int& type, int& ival, double& dval, std::string& text) {
  const int fun = fnFindFunction(name);
  const int fop = fun == -1 ? -1 : fnGetInt("FUNCTION.FOP", fun);
  if (!fnIsRecordOf("FUNCOPT", fop)) return false;
  const std::vector<int> types = fnGetInts("FUNCOPT.OPTTYP", fop);
  if (k < 1 || k > static_cast<int>(types.size())) return false;
  const auto at = static_cast<std::size_t>(k - 1);
  const std::vector<int> ints = fnGetInts("FUNCOPT.OPTINT", fop);
  const std::vector<double> dbls = fnGetDbls("FUNCOPT.OPTDBL", fop);
  const std::vector<std::string> texts = fnGetTexts("FUNCOPT.OPTTXT", fop, kOptionTextWidth);
  type = types[at];
  // Only OPTTYP decides whether an option exists; the value arrays may be shorter. For K = 2 with
  // one stored integer, IVAL becomes 0 instead of reading past the end.
  ival = at < ints.size() ? ints[at] : 0;
  dval = at < dbls.size() ? dbls[at] : 0.0;
  text = at < texts.size() ? texts[at] : std::string(kOptionTextWidth, ' ');
  return true;
}

}  // namespace

// Must run before formulas that call model functions are parsed or evaluated. The lookups
// installed from here read the records at each call, so later changes to the model need no new
// installation.
void installModelFunctionLookups() {
  setFormulaCatalogue(FormulaCatalogue{identifyInModel, optionInModel});
  setFormulaStore(FormulaStore{readFormulaRecord, PDGEINTDAT});
  setSurfaceStore(PDGERSDAT);
}

}  // namespace kestra
