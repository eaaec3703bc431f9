// The "Integral" and "Response Surface" pages of the function dialogs: an
// integration function (its own arguments, an integrand with one value per
// argument, method, bounds and tolerance) and a response surface (its own
// arguments, the approximated function with one value per argument), created
// and changed through the function library, which checks and stores them.
//
// The other function's argument values are shown in one of two items: the
// value list (filled with the function's argument names) when the function
// has arguments, the typed vector when its count is 0 (a count the options
// decide); the accept reads whichever the validation statuses left in use.
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/functions/function_dialogs.hpp"
#include "app/commands/functions/function_pages.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "functions/formulas/integration_records.hpp"
#include "functions/formulas/surface_records.hpp"
#include "functions/model_records.hpp"
#include "model_store/record_lookup.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

namespace {

// The Idents of one page.
struct PageKeys {
  const char* argNam;
  const char* argDes;
  const char* funNam;
  const char* valueList;
  const char* valueVec;
};
constexpr PageKeys kIntegral{"IntArgNam", "IntArgDes", "IntFunNam", "IntFunArgVal", "IntFunArgVec"};
constexpr PageKeys kSurface{"RSuArgNam", "RSuArgDes", "RSuFunNam", "RSuFunArgVal", "RSuFunArgVec"};

// The update shared by every page update that names the other function: the
// value items switched by its argument count.
void showOtherFunction(const PageKeys& keys, int& STATUS) {
  int st = 0;
  const std::string fun(trimBlanks(fnpage::getText(keys.funNam, fnpage::kNameWidth, st)));
  if (fun.empty()) {
    fnpage::showValues(keys.valueList, keys.valueVec, -1, st);
  } else {
    int narg = 0;
    if (!fnpage::identify(fun, narg)) {
      STATUS = 1;
      return;
    }
    fnpage::showValues(keys.valueList, keys.valueVec, narg, st);
  }
  if (st != 0) STATUS = 1;
}

// The argument values under whichever of the two items is in use; ROOM 0
// takes all that are stored.
std::vector<std::string> argumentValues(const PageKeys& keys, int room, int& STATUS) {
  int validation = 0;
  int st = 0;
  XSGVLD(keys.valueList, validation, st);
  const char* key = validation == -1 ? keys.valueList : keys.valueVec;
  if (room > 0) {
    std::vector<std::string> values(static_cast<std::size_t>(room), std::string(fnpage::kValueWidth, ' '));
    int fetched = 0;
    XSGTVC(key, values, fetched, STATUS);
    if (STATUS == -4 || STATUS == -5) STATUS = 0;
    values.resize(static_cast<std::size_t>(std::max(fetched, 0)));
    return values;
  }
  return fnpage::getTexts(key, fnpage::kValueWidth, 0, STATUS);
}

// The stored values of a change update, put under the value list, and under
// the typed vector too while the vector is in use (NARG 0), so that an accept
// that changes something else reads them back. The transfer message when not
// all of them went into the list.
void putStoredValues(const PageKeys& keys, int narg, const std::vector<std::string>& values, int& STATUS) {
  int stored = 0;
  int st = 0;
  XSPTVC(keys.valueList, values, stored, st);
  if (st == -3) {
    MSGPUT("No. of argument names available is  : $$$$$");
    MSGFLDINT(static_cast<int>(values.size()));
    MSGPUT("No. of argument names transferred is: $$$$$");
    MSGFLDINT(stored);
    MSGUSE(102);
  } else if (st != 0) {
    STATUS = 1;
  }
  if (narg == 0 && !values.empty()) {
    XSPTVC(keys.valueVec, values, stored, st);
    if (st != 0) STATUS = 1;
  }
}

// ---- Integral pages -------------------------------------------------------------

// Carries the formula page's arguments over to the integral page.
void carryArgumentsToIntegral(int& STATUS) {
  int n = 0;
  int longest = 0;
  int st = 0;
  XSGNVL("ArgNam", n, longest, st);
  if (st != 0 || n <= 0) return;
  std::vector<std::string> names;
  std::vector<std::string> descs;
  for (int i = 1; i <= n; ++i) {
    std::string field(fnpage::kItemText, ' ');
    XSGTV1("ArgNam", i, field, st);
    names.push_back(field.substr(0, fnpage::kNameWidth));
  }
  PIFUTXPUT("NAME", "IntArgNam", names, 0, st);
  for (int i = 1; i <= n; ++i) {
    std::string field(fnpage::kItemText, ' ');
    XSGTV1("ArgDes", i, field, st);
    descs.push_back(st == 0 || st == -4 ? field.substr(0, fnpage::kDescWidth)
                                        : std::string(fnpage::kDescWidth, ' '));
  }
  PIFUTXPUT("DESCRIPTION", "IntArgDes", descs, 0, st);
  if (st != 0) STATUS = 1;
}

void acceptIntegral(bool change, int& STATUS) {
  int st = 0;
  INTFDEF def;
  def.name = std::string(trimBlanks(fnpage::getText("Name", fnpage::kNameWidth, st)));
  if (st != 0) {
    STATUS = 1;
    return;
  }
  def.desc = std::string(trimBlanks(fnpage::getText("Descr", fnpage::kDescWidth, st)));
  if (st != 0 && st != 1) {
    STATUS = 1;
    return;
  }
  int n = 0;
  int longest = 0;
  XSGNVL("IntArgNam", n, longest, st);
  if (st != 0 || n <= 0) return fnpage::refuse({"No arguments are defined for function"}, STATUS);
  for (int i = 1; i <= n; ++i) {
    std::string field(fnpage::kItemText, ' ');
    XSGTV1("IntArgNam", i, field, st);
    if (st != 0 && st != -4) {
      STATUS = 1;
      return;
    }
    def.argNames.push_back(field.substr(0, fnpage::kNameWidth));
  }
  if (fnpage::repeatedArgument(def.argNames, STATUS)) return;
  for (int i = 1; i <= n; ++i) {
    std::string field(fnpage::kItemText, ' ');
    XSGTV1("IntArgDes", i, field, st);
    def.argDescs.push_back(st == 0 || st == -4 ? field.substr(0, fnpage::kDescWidth)
                                               : std::string(fnpage::kDescWidth, ' '));
  }
  def.integrand = std::string(trimBlanks(fnpage::getText("IntFunNam", fnpage::kNameWidth, st)));
  if (st != 0 && st != 1) {
    STATUS = 1;
    return;
  }
  const auto undefined = [&](int status, const char* what) {
    if (status == 1) {
      fnpage::refuse({"Undefined", what}, STATUS);
    } else {
      STATUS = 1;
    }
  };
  def.argTexts = argumentValues(kIntegral, fnpage::kValueRoom, st);
  if (st != 0) return undefined(st, "integrand function argument");
  def.lower = std::string(trimBlanks(fnpage::getText("LowBnd", fnpage::kValueWidth, st)));
  if (st != 0) return undefined(st, "lower bound");
  def.upper = std::string(trimBlanks(fnpage::getText("UppBnd", fnpage::kValueWidth, st)));
  if (st != 0) return undefined(st, "upper bound");
  XSGDBL("Tol", def.tolerance, st);
  if (st != 0) return undefined(st, "tolerance");
  def.method = std::string(trimBlanks(fnpage::getText("IMt", fnpage::kNameWidth, st)));
  if (st != 0) return undefined(st, "method");
  int status = 0;
  if (change) {
    PDCHINTF(def, status);
  } else {
    PDCRINTF(def, status);
  }
  if (status != 0) {
    XSNTRY(1);
    STATUS = 1;
    return;
  }
  fnpage::say({change ? "Changed function" : "Created function", def.name}, 0);
}

void showIntegral(std::string_view act, int& STATUS) {
  int st = 0;
  const std::string name(trimBlanks(fnpage::getText("Name", fnpage::kNameWidth, st)));
  int ierr = 0;
  const int fun = name.empty() ? -1 : PDFIRE("FUNCTION", name, ierr);
  if (st != 0 || fun == -1) {
    STATUS = 1;
    return;
  }
  if (!PIISFI(fun)) {
    fnpage::getText("IntFunNam", fnpage::kNameWidth, st);
    fnpage::showValues(kIntegral.valueList, kIntegral.valueVec, -1, st);
    if (st != 0) STATUS = 1;
    return;
  }
  INTFDEF def;
  int status = 0;
  PDGEINTF("ARG+INT", name, def, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  XSPTXT("Descr", def.desc, st);
  const bool newIntegrand = act == "Cha+Fun+Int+IFu+Upd";
  std::string integrand = def.integrand;
  if (newIntegrand) {
    integrand = std::string(trimBlanks(fnpage::getText("IntFunNam", fnpage::kNameWidth, st)));
  } else {
    XSPTXT("IntFunNam", integrand, st);
  }
  PIFUTXPUT("NAME", "IntArgNam", def.argNames, 0, st);
  PIFUTXPUT("DESCRIPTION", "IntArgDes", def.argDescs, 0, st);
  int narg = 0;
  if (!fnpage::identify(integrand, narg, false)) {
    STATUS = 1;
    return;
  }
  fnpage::showValues(kIntegral.valueList, kIntegral.valueVec, narg, st);
  std::vector<std::string> values = def.argTexts;
  if (newIntegrand) {
    // The stored values belong to the integrand chosen before.
    const std::size_t blank = std::min(values.size(), static_cast<std::size_t>(std::max(narg, 0)));
    for (std::size_t i = 0; i < blank; ++i) values[i] = std::string(fnpage::kValueWidth, ' ');
  }
  putStoredValues(kIntegral, narg, values, STATUS);
  XSPTXT("LowBnd", def.lower, st);
  XSPTXT("UppBnd", def.upper, st);
  XSPDBL("Tol", def.tolerance, st);
  XSPTXT("IMt", def.method, st);
  if (!fnpage::identify(integrand, narg)) {
    STATUS = 1;
    return;
  }
  fnpage::showValues(kIntegral.valueList, kIntegral.valueVec, narg, st);
  if (st != 0) STATUS = 1;
}

// ---- Response-surface pages --------------------------------------------------

void carryArgumentsToSurface(int& STATUS) {
  int st = 0;
  const std::vector<std::string> names = fnpage::getTexts("ArgNam", fnpage::kNameWidth, 0, st);
  if (st != 0 || names.empty()) return;
  std::vector<std::string> descs =
      fnpage::getTexts("ArgDes", fnpage::kDescWidth, static_cast<int>(names.size()), st);
  descs.resize(names.size(), std::string(fnpage::kDescWidth, ' '));
  PIFUTXPUT("NAME", "RSuArgNam", names, 0, st);
  if (st != 0) STATUS = 1;
  PIFUTXPUT("DESCRIPTION", "RSuArgDes", descs, 0, st);
  if (st != 0) STATUS = 1;
}

void acceptSurface(bool change, int& STATUS) {
  int st = 0;
  RSUFDEF def;
  def.name = std::string(trimBlanks(fnpage::getText("Name", fnpage::kNameWidth, st)));
  if (st != 0) {
    STATUS = 1;
    return;
  }
  def.desc = std::string(trimBlanks(fnpage::getText("Descr", fnpage::kDescWidth, st)));
  if (st != 0 && st != 1) {
    STATUS = 1;
    return;
  }
  def.argNames = fnpage::getTexts("RSuArgNam", fnpage::kNameWidth, 0, st);
  if (st != 0 || def.argNames.empty())
    return fnpage::refuse({"No arguments are defined for function"}, STATUS);
  if (fnpage::repeatedArgument(def.argNames, STATUS)) return;
  def.argDescs = fnpage::getTexts("RSuArgDes", fnpage::kDescWidth, static_cast<int>(def.argNames.size()), st);
  def.argDescs.resize(def.argNames.size(), std::string(fnpage::kDescWidth, ' '));
  def.approximated = std::string(trimBlanks(fnpage::getText("RSuFunNam", fnpage::kNameWidth, st)));
  if (st != 0 && st != 1) {
    STATUS = 1;
    return;
  }
  def.lines = argumentValues(kSurface, 0, st);
  if (st == 1 || (st == 0 && def.lines.empty())) {
    return fnpage::refuse({"Undefined", "approximated function argument"}, STATUS);
  }
  if (st != 0) {
    STATUS = 1;
    return;
  }
  for (std::size_t i = 0; i < def.lines.size(); ++i) {
    if (trimBlanks(def.lines[i]).empty()) {
      return fnpage::refuse({"Undefined argument no.", std::to_string(i + 1), "for", def.approximated},
                            STATUS);
    }
  }
  int status = 0;
  if (change) {
    PDCHRSUF(def, status);
  } else {
    PDCRRSUF(def, status);
  }
  if (status != 0) {
    XSNTRY(1);
    STATUS = 1;
    return;
  }
  fnpage::say({change ? "Changed function" : "Created function", def.name}, 0);
}

void showSurface(std::string_view act, int& STATUS) {
  int st = 0;
  const std::string name(trimBlanks(fnpage::getText("Name", fnpage::kNameWidth, st)));
  int ierr = 0;
  const int fun = name.empty() ? -1 : PDFIRE("FUNCTION", name, ierr);
  if (st != 0 || fun == -1) {
    STATUS = 1;
    return;
  }
  if (!PIISFR(fun)) {
    fnpage::getText("RSuFunNam", fnpage::kNameWidth, st);
    fnpage::showValues(kSurface.valueList, kSurface.valueVec, -1, st);
    if (st != 0) STATUS = 1;
    return;
  }
  RSUFDEF def;
  int status = 0;
  for (const char* part : {"BASIC", "ARGUMENTS", "APPROXIMATED"}) {
    PDGERSUF(part, name, def, status);
    if (status != 0) {
      STATUS = 1;
      return;
    }
  }
  XSPTXT("Descr", def.desc, st);
  const bool newFunction = act == "Cha+Fun+RSu+AFu+Upd";
  std::string approximated = def.approximated;
  if (newFunction) {
    approximated = std::string(trimBlanks(fnpage::getText("RSuFunNam", fnpage::kNameWidth, st)));
  } else {
    XSPTXT("RSuFunNam", approximated, st);
  }
  PIFUTXPUT("NAME", "RSuArgNam", def.argNames, 0, st);
  PIFUTXPUT("DESCRIPTION", "RSuArgDes", def.argDescs, 0, st);
  std::vector<std::string> values = def.lines;
  fnpage::showValues(kSurface.valueList, kSurface.valueVec, values.empty() ? 0 : 1, st);
  // The stored lines belong to the function approximated before.
  if (newFunction) std::fill(values.begin(), values.end(), std::string(fnpage::kValueWidth, ' '));
  int narg = 0;
  if (!fnpage::identify(approximated, narg)) {
    STATUS = 1;
    return;
  }
  putStoredValues(kSurface, narg, values, STATUS);
  fnpage::showValues(kSurface.valueList, kSurface.valueVec, narg, st);
  if (st != 0) STATUS = 1;
}

}  // namespace

void CBCRFI(std::string_view ACTTXT, int& STATUS) {
  STATUS = 0;
  const std::string_view act = trimBlanks(ACTTXT);
  int st = 0;
  if (fnpage::ends(act, "Upd")) {
    if (fnpage::begins(act, "Cre+Fun+Upd")) {
      for (const char* key : {"IntArgNam", "IntArgDes", "LowBnd", "UppBnd", "Tol", "IMt"}) {
        XSPUND(key, st);
        if (st != 0) STATUS = 1;
      }
      return;
    }
    if (fnpage::begins(act, "Cre+Fun+Int+Upd")) carryArgumentsToIntegral(STATUS);
    if (STATUS == 0) showOtherFunction(kIntegral, STATUS);
    return;
  }
  if (act == "Cre+Fun+Int+Arg+Fil") {
    // The dialog fills every page's lists as it opens, before a function is
    // chosen on this page; an empty list then is no failure (it would close
    // the dialog, whichever page the user is on), as in Change Function.
    const std::string fun(trimBlanks(fnpage::getText("IntFunNam", fnpage::kNameWidth, st)));
    if (fun.empty()) return;
    fnpage::fillValues("FUNCTION-ARG", fun, kIntegral.valueList, act, STATUS);
    return;
  }
  if (act == "Cre+Fun+Int+Acc") return acceptIntegral(false, STATUS);
  fnpage::illegal("CBCRFI", act, STATUS);
}

void CBCHFI(std::string_view ACTTXT, int& STATUS) {
  STATUS = 0;
  const std::string_view act = trimBlanks(ACTTXT);
  int st = 0;
  if (fnpage::ends(act, "Upd")) return showIntegral(act, STATUS);
  if (act == "Cha+Fun+Int+Arg+Fil" || act == "Cha+Fun+Int+IFu+Arg+Fil") {
    const std::string fun = fnpage::getText("IntFunNam", fnpage::kNameWidth, st);
    if (trimBlanks(fun).empty()) return;
    fnpage::fillValues("FUNCTION-ARG", fun, kIntegral.valueList, act, STATUS);
    return;
  }
  // The accept routed by the "Type" value comes as the dialog's own.
  if (act == "Cha+Fun+Int+Acc" || act == "Cha+Fun+Acc") return acceptIntegral(true, STATUS);
  fnpage::illegal("CBCHFI", act, STATUS);
}

void CBCRFR(std::string_view ACTTXT, int& STATUS) {
  STATUS = 0;
  const std::string_view act = trimBlanks(ACTTXT);
  int st = 0;
  if (fnpage::ends(act, "Upd")) {
    if (fnpage::begins(act, "Cre+Fun+Upd")) {
      for (const char* key : {"RSuArgNam", "RSuArgDes"}) {
        XSPUND(key, st);
        if (st != 0) STATUS = 1;
      }
      return;
    }
    if (fnpage::begins(act, "Cre+Fun+RSu+Upd")) carryArgumentsToSurface(STATUS);
    if (STATUS == 0) showOtherFunction(kSurface, STATUS);
    return;
  }
  if (act == "Cre+Fun+RSu+Arg+Fil") {
    // The dialog fills every page's lists as it opens, before a function is
    // chosen on this page; an empty list then is no failure (it would close
    // the dialog, whichever page the user is on), as in Change Function.
    const std::string fun(trimBlanks(fnpage::getText("RSuFunNam", fnpage::kNameWidth, st)));
    if (fun.empty()) return;
    fnpage::fillValues("FUNCTION-ARG", fun, kSurface.valueList, act, STATUS);
    return;
  }
  if (act == "Cre+Fun+RSu+Acc") return acceptSurface(false, STATUS);
  fnpage::illegal("CBCRFR", act, STATUS);
}

void CBCHFR(std::string_view ACTTXT, int& STATUS) {
  STATUS = 0;
  const std::string_view act = trimBlanks(ACTTXT);
  int st = 0;
  if (fnpage::ends(act, "Upd")) return showSurface(act, STATUS);
  if (act == "Cha+Fun+RSu+Arg+Fil" || act == "Cha+Fun+RSu+AFu+Arg+Fil") {
    // The stored surface's own list carries the options its approximated
    // function was created with; a function chosen since is listed as itself.
    const std::string name(trimBlanks(fnpage::getText("Name", fnpage::kNameWidth, st)));
    const std::string chosen(trimBlanks(fnpage::getText("RSuFunNam", fnpage::kNameWidth, st)));
    // The dialog fills every page's lists as it opens and as a function is
    // named, whatever its kind: a name that is no response surface (or none
    // yet) lists the function chosen on the page, if any, and is no failure.
    int ierr = 0;
    const int fun = name.empty() ? -1 : PDFIRE("FUNCTION", name, ierr);
    if (!PIISFR(fun)) {
      if (!chosen.empty()) fnpage::fillValues("FUNCTION-ARG", chosen, kSurface.valueList, act, STATUS);
      return;
    }
    RSUFDEF def;
    int status = 0;
    PDGERSUF("BASIC", name, def, status);
    if (status == 0 && !chosen.empty() && fnKey(chosen) != fnKey(def.approximated)) {
      fnpage::fillValues("FUNCTION-ARG", chosen, kSurface.valueList, act, STATUS);
    } else {
      fnpage::fillValues("FunArgRSuApp", name, kSurface.valueList, act, STATUS);
    }
    return;
  }
  if (act == "Cha+Fun+RSu+Acc" || act == "Cha+Fun+Acc") return acceptSurface(true, STATUS);
  fnpage::illegal("CBCHFR", act, STATUS);
}

}  // namespace kestra
