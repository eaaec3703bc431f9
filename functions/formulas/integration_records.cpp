// Integration function records.
#include "functions/formulas/integration_records.hpp"
#include "model_store/list_markers.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/formulas/argument_widths.hpp"
#include "functions/formulas/formula_parser.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"

namespace kestra {

namespace {

// Creates, changes and reads integration functions in the model database. Creation and change run
// the same checks first, which turn the bound and argument texts into two parallel arrays, and
// then share one writer, so a definition refused by the checks leaves the records as they were.
// The arrays keep the lower bound, the upper bound and the tolerance in their first three places
// and the integrand's arguments after them. The reader for the dialogs hands back the stored
// texts, while the reader for the evaluator takes the same arrays apart again.
std::vector<std::string> fit(const std::vector<std::string>& texts, std::size_t n, int width) {
  std::vector<std::string> out(n, std::string(static_cast<std::size_t>(width), ' '));
  for (std::size_t i = 0; i < n && i < texts.size(); ++i) {
    out[i] = std::string(trimBlanks(texts[i]).substr(
        0, std::min<std::size_t>(trimBlanks(texts[i]).size(), static_cast<std::size_t>(width))));
    out[i].resize(static_cast<std::size_t>(width), ' ');
  }
  return out;
}

// The checked definition: INT and DBL of IFNARG + 3 places each.
struct Checked {
  int integrand = -1;
  // Per place: 0 when the value is the constant in dbls, k > 0 when it is the function's own
  // argument k, -1 when it is the integration variable.
  std::vector<int> ints;
  std::vector<double> dbls;
};

// Steps 2 to 5 of creation and change: integrand, argument names, bounds and
// argument texts, tolerance. Nothing is written. STATUS as PDCRINTF.
bool check(const INTFDEF& d, bool change, Checked& c, int& status) {
  c.integrand = fnFindFunction(d.integrand);
  if (c.integrand == -1) {
    fnRefuse("The function", trimBlanks(d.integrand), "does not exist.");
    status = -1;
    return false;
  }
  const int dim = fnGetInt("FUNCTION.DIM", c.integrand);
  if (dim != 1) {
    MSGPUT(trimBlanks(d.integrand));
    if (change) {
      MSGADDTXT(0, ": The integrand must be a one-dimensional");
      MSGPUT("function. The dimension is:");
      MSGADDINT(1, dim);
    } else {
      MSGADDTXT(1, "has dimension:");
      MSGADDINT(1, dim);
      MSGADDTXT(1, ": The integrand must be a one-dimensional");
      MSGPUT("function.");
    }
    MSGUSE(2);
    status = 1;
    return false;
  }
  std::vector<std::string> names;
  int error = 0;
  // The bound and argument texts below are matched against the names this call returns, not the
  // typed ones, so it has to come before the loop.
  ARGNAMCHK(d.argNames, names, error);
  if (error != 0) {
    status = 1;
    return false;
  }
  const std::size_t ifnarg = d.argTexts.size();
  // With the own argument A, bounds "0" and "A", integrand arguments "INTEGRATOR" and "2.5" and
  // tolerance 1e-6, ints becomes {0, 1, 0, -1, 0} and dbls {0, 0, 1e-6, 0, 2.5}.
  c.ints.assign(ifnarg + 3, 0);
  c.dbls.assign(ifnarg + 3, 0.0);
  for (std::size_t j = 1; j <= ifnarg + 2; ++j) {
    const std::string_view text = j == 1 ? d.lower : j == 2 ? d.upper : d.argTexts[j - 3];
    // Place 3 is skipped because it holds the tolerance: the first integrand argument (j = 3) goes
    // to place 4, and the last (j = ifnarg + 2) to place ifnarg + 3, the end of the arrays.
    const std::size_t place = j <= 2 ? j : j + 1;  // 1-based
    const bool bound = j <= 2;
    if (trimBlanks(text).empty()) {
      if (bound) {
        fnRefuse(j == 1 ? "Lower bound is not defined" : "Upper bound is not defined");
      } else {
        fnRefuse("Undefined argument in function", trimBlanks(d.integrand));
      }
      status = -1;
      return false;
    }
    double value = 0;
    // A number is tried before a name. Its place in ints stays 0, which marks the value as a
    // constant.
    if (fnReadNumber(text, value)) {
      c.dbls[place - 1] = value;
      continue;
    }
    const std::string name = fnKey(text);
    // Only an integrand argument can be the integration variable. As a bound, this word goes on to
    // the name search and is refused unless an argument bears that name.
    if (!bound && name == "INTEGRATOR") {
      c.ints[place - 1] = -1;
      continue;
    }
    // Argument names are at most 12 characters long, so a longer text is compared by its first 12.
    const std::string key = name.substr(0, std::min<std::size_t>(name.size(), 12));
    int found = 0;
    for (std::size_t k = 0; k < names.size() && found == 0; ++k)
      if (trimBlanks(names[k]) == key) found = static_cast<int>(k) + 1;
    if (found == 0) {
      fnRefuse(j == 1   ? "Wrong lower bound."
               : j == 2 ? "Wrong upper bound."
                        : "Wrong integrand function argument.");
      status = -1;
      return false;
    }
    c.ints[place - 1] = found;
  }
  // Written as a negated comparison so that a NaN is refused together with zero and negative
  // values.
  if (!(d.tolerance > 0)) {
    fnRefuse("Illegal tolerance");
    status = -1;
    return false;
  }
  c.dbls[2] = d.tolerance;
  return true;
}

// Writes what creation and change share, after the checks.
void writeIntegrationDefinition(const INTFDEF& d, const Checked& c, int fun, int rec, bool create) {
  const auto narg = d.argNames.size();
  fnPutText("FUNCTION.DESC", fun, d.desc, kArgDescWidth);
  fnPutText("INTFUNC.DESC", rec, d.desc, kArgDescWidth);
  fnPutInt("FUNCTION.NARG", fun, static_cast<int>(narg));
  fnPutInt("FUNCTION.SUBLIB", fun, SUBL_INTEGRAL);
  // The function number is the INTFUNC record number, by which PDGEINTDAT later finds the
  // definition.
  fnPutInt("FUNCTION.FUNCNO", fun, rec);
  fnPutText("INTFUNC.METHOD", rec, trimBlanks(d.method), 12);
  fnPutInt("INTFUNC.REC", rec, rec);
  fnPutInt("INTFUNC.NARG", rec, static_cast<int>(narg));
  fnPutInt("INTFUNC.NARN", rec, kArgNameWidth);
  fnPutInt("INTFUNC.NARD", rec, kArgDescWidth);
  fnPutInt("INTFUNC.INTFUN", rec, c.integrand);
  fnPutInt("INTFUNC.IFNARG", rec, static_cast<int>(d.argTexts.size()));
  // The texts have no place for the tolerance, so integrand argument i (from 0) is text i + 2 here
  // but element i + 3 of INT and DBL.
  std::vector<std::string> texts = {d.lower, d.upper};
  texts.insert(texts.end(), d.argTexts.begin(), d.argTexts.end());
  const auto names = fit(d.argNames, narg, kArgNameWidth);
  // Fitted to the number of names, so missing descriptions become blank and surplus ones are
  // dropped. Both arrays thus always have NARG entries.
  const auto descs = fit(d.argDescs, narg, kArgDescWidth);
  const auto txt = fit(texts, texts.size(), kIntegralTextWidth);
  fnStoreTexts(!create, "INTFUNC.ARGNAM", rec, names, kArgNameWidth);
  fnStoreTexts(!create, "INTFUNC.ARGDES", rec, descs, kArgDescWidth);
  fnStoreTexts(!create, "INTFUNC.TXT", rec, txt, kIntegralTextWidth);
  fnStoreInts(!create, "INTFUNC.INT", rec, c.ints);
  fnStoreDbls(!create, "INTFUNC.DBL", rec, c.dbls);
  pdSetListMarker("Fun1d", 0);
}

// The option record of an integration function whose integrand has options;
// an existing record stays (the user's values are kept across a change).
int makeOptions(const INTFDEF& d, const Checked& c, int fun) {
  const int n = functionOptionCount(c.integrand);
  // FOP is -1 while the function has no option record, so a new function must have it set to -1
  // before this is called.
  if (n < 1 || fnGetInt("FUNCTION.FOP", fun) != -1) return 0;
  int status = 0;
  PDCRFUOPT("INTFUNC", trimBlanks(d.name), trimBlanks(d.integrand), fun, n, status);
  return status;
}

}  // namespace

void PDCRINTF(const INTFDEF& DEF, int& STATUS) {
  STATUS = 0;
  if (fnNameTaken(DEF.name)) {
    STATUS = -1;
    return;
  }
  Checked c;
  // The checks come before the record pair is created, so refused input leaves no empty records
  // behind. check has already set STATUS and issued the message.
  if (!check(DEF, false, c, STATUS)) return;
  int fun = -1;
  int rec = -1;
  if (!fnNewFunctionPair("INTFUNC", "Integration Function record", fun, rec)) {
    STATUS = -2;
    return;
  }
  const std::string key = fnKey(DEF.name);
  for (const std::string table : {"FUNCTION", "INTFUNC"}) {
    const int r = table == "FUNCTION" ? fun : rec;
    fnPutText(table + ".CKEY", r, key, 12);
    fnPutText(table + ".NAME", r, trimBlanks(DEF.name), 12);
  }
  fnPutInt("FUNCTION.REC", fun, fun);
  fnPutInt("FUNCTION.DIM", fun, 1);
  fnPutInt("FUNCTION.FOP", fun, -1);
  fnPutInt("FUNCTION.SYM", fun, -1);
  fnPutInt("FUNCTION.RSU", fun, -1);
  // PDCHINTF and PDGEINTF get from the FUNCTION record to its INTFUNC record through this field.
  fnPutInt("FUNCTION.INT", fun, rec);
  STATUS = makeOptions(DEF, c, fun);
  // The function is written whole even when its option record failed, so
  // the records never refer to half a definition.
  writeIntegrationDefinition(DEF, c, fun, rec, true);
}

void PDCHINTF(const INTFDEF& DEF, int& STATUS) {
  STATUS = 0;
  const int fun = fnFindFunction(DEF.name);
  const int rec = fun == -1 ? -1 : fnGetInt("FUNCTION.INT", fun);
  // The kind is tested as well as the record, so a function of another sublibrary is refused
  // rather than overwritten.
  if (fun == -1 || fnGetInt("FUNCTION.SUBLIB", fun) != SUBL_INTEGRAL || !fnIsRecordOf("INTFUNC", rec)) {
    fnRefuse("A function with name", trimBlanks(DEF.name), "does not exist on the database.");
    STATUS = -1;
    return;
  }
  Checked c;
  if (!check(DEF, true, c, STATUS)) return;
  writeIntegrationDefinition(DEF, c, fun, rec, false);
  // Only a function without an option record gets one here, for instance when the old integrand
  // had no options and the new one has.
  STATUS = makeOptions(DEF, c, fun);
}

void PDGEINTF(std::string_view PART, std::string_view NAME, INTFDEF& DEF, int& STATUS) {
  const int fun = fnFindFunction(NAME);
  const int rec = fun == -1 ? -1 : fnGetInt("FUNCTION.INT", fun);
  if (fun == -1 || !fnIsRecordOf("INTFUNC", rec)) {
    fnRefuse("Integration function with name", trimBlanks(NAME), "does not exist.");
    STATUS = -1;
    return;
  }
  STATUS = 0;
  const std::string part = fnKey(PART);
  DEF.name = std::string(trimBlanks(fnGetText("INTFUNC.NAME", rec, 12)));
  DEF.desc = std::string(trimBlanks(fnGetText("INTFUNC.DESC", rec, kArgDescWidth)));
  const auto narg = static_cast<std::size_t>(std::max(fnGetInt("INTFUNC.NARG", rec), 0));
  // "ARG+INT" also begins with "ARG", so it passes through this branch and the next one.
  if (part.starts_with("ARG")) {
    DEF.argNames = fnGetTexts("INTFUNC.ARGNAM", rec, kArgNameWidth);
    DEF.argDescs = fnGetTexts("INTFUNC.ARGDES", rec, kArgDescWidth);
    // Brought to NARG entries whatever was stored, so that names and descriptions can be indexed
    // together.
    DEF.argNames.resize(narg, std::string(kArgNameWidth, ' '));
    DEF.argDescs.resize(narg, std::string(kArgDescWidth, ' '));
  }
  if (part == "ARG+INT") {
    const int integrand = fnGetInt("INTFUNC.INTFUN", rec);
    // The integrand may have been deleted since the definition was written; its name then comes
    // back empty.
    DEF.integrand = fnIsRecordOf("FUNCTION", integrand)
                        ? std::string(trimBlanks(fnGetText("FUNCTION.NAME", integrand, 12)))
                        : std::string();
    DEF.method = std::string(trimBlanks(fnGetText("INTFUNC.METHOD", rec, 12)));
    std::vector<std::string> texts = fnGetTexts("INTFUNC.TXT", rec, kIntegralTextWidth);
    const auto ifnarg = static_cast<std::size_t>(std::max(fnGetInt("INTFUNC.IFNARG", rec), 0));
    // At least two entries are ensured, which makes the two bounds and the copy from the third
    // entry on valid even when no texts are stored.
    texts.resize(ifnarg + 2, std::string(kIntegralTextWidth, ' '));
    DEF.lower = texts[0];
    DEF.upper = texts[1];
    DEF.argTexts.assign(texts.begin() + 2, texts.end());
    const std::vector<double> dbls = fnGetDbls("INTFUNC.DBL", rec);
    DEF.tolerance = dbls.size() >= 3 ? dbls[2] : 0.0;
  }
}

bool PDGEINTDAT(int RECORD, INTEGRALDATA& data) {
  if (!fnIsRecordOf("INTFUNC", RECORD)) return false;
  const int integrand = fnGetInt("INTFUNC.INTFUN", RECORD);
  const int ifnarg = fnGetInt("INTFUNC.IFNARG", RECORD);
  const std::vector<int> ints = fnGetInts("INTFUNC.INT", RECORD);
  const std::vector<double> dbls = fnGetDbls("INTFUNC.DBL", RECORD);
  // The counts are checked before data is touched, so a refused record leaves it unchanged. A size
  // of ifnarg + 3 also guarantees the three leading places read below.
  if (!fnIsRecordOf("FUNCTION", integrand) || ifnarg < 0 ||
      ints.size() != static_cast<std::size_t>(ifnarg) + 3 || dbls.size() != ints.size())
    return false;
  data.narg = fnGetInt("INTFUNC.NARG", RECORD);
  data.sublib = fnGetInt("FUNCTION.SUBLIB", integrand);
  data.funcno = fnGetInt("FUNCTION.FUNCNO", integrand);
  // map and fixed run in parallel, one entry per integrand argument: fixed holds the value where
  // map is 0.
  data.map.assign(ints.begin() + 3, ints.end());
  data.fixed.assign(dbls.begin() + 3, dbls.end());
  data.lowerArg = ints[0];
  data.lower = dbls[0];
  data.upperArg = ints[1];
  data.upper = dbls[1];
  data.tolerance = dbls[2];
  const std::string method = fnKey(fnGetText("INTFUNC.METHOD", RECORD, 12));
  // Any other stored method leaves data.method as the caller passed it.
  if (method == "ROMBERG") data.method = 1;
  if (method == "SIMPSON") data.method = 2;
  if (method == "TRAPEZOIDAL") data.method = 3;
  return true;
}

}  // namespace kestra
