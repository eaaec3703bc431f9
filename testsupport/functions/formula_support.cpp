// Shared fixtures of the formula tests.
#include "testsupport/functions/formula_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/function_query.hpp"

namespace kestra::formulatest {

// One store for the whole process: install() does not reset it, so options put by one test stay
// until they are put again.
OptStore& optStore() {
  static OptStore s;
  return s;
}

std::string cText(const char* p, int n) {
  std::string s(p, static_cast<std::size_t>(n));
  const std::size_t z = s.find('\0');
  if (z != std::string::npos) s.resize(z);
  return std::string(trimBlanks(s));
}

// Writes a blank-padded field of N characters without a terminating null: "abc" in 5 becomes "abc"
// and two blanks, and longer text is cut.
void putC(char* p, int n, std::string_view t) {
  std::memset(p, ' ', static_cast<std::size_t>(n));
  std::memcpy(p, t.data(), std::min<std::size_t>(t.size(), static_cast<std::size_t>(n)));
}

// Answers one request per call, chosen by CODE. PUTOPTION stores the option values in optStore(),
// and a later FUNCVAL computes with them.
extern "C" void fakeEvaldl(char* code, int* sublib, int* funcno, char* input, int* /*ncoord*/,
                           int* /*coords*/, int* narg, double* args, int* /*n1*/, int* list1, double*, int*,
                           int*, double*, int*, int*, double*, int* ians, char* text, double* values, double*,
                           double*, int* flags, int lcode, int linput, int ltext) {
  const std::string c = cText(code, lcode);
  OptStore& s = optStore();
  if (c == "NSUBLIB") {
    *ians = 1;
    return;
  }
  if (c == "PUTNUMNAM") {
    s.count = *sublib;
    return;
  }
  // Here SUBLIB carries the option number, as it carries a count for PUTNUMNAM, so both must be
  // handled before the sublibrary check below, which would reject option 2.
  if (c == "PUTOPTION") {
    const int i = *sublib;
    if (i == 1) s.mode = *ians;
    if (i == 2) s.scale = values[0];
    if (i == 3) s.number = *ians;
    if (i == 4) s.label = cText(input, linput);
    return;
  }
  if (*sublib != 1 || *funcno != 1) {
    putC(text, ltext, "EVALDL called with illegal sublibrary number");
    flags[0] = 1;
    return;
  }
  static const char* names[] = {"Mode", "Scale", "Count", "Label"};
  // Must stay equal to the types that the catalogue's option callback in install() gives.
  static const int types[] = {2, -2, -3, -1};
  // Read for each of the remaining codes, so LIST1 must hold at least one number even when no
  // option is asked for.
  const int k = list1[0];
  if (c == "FUNCNAME") putC(text, ltext, "OptFun");
  if (c == "FUNCNARG") *ians = 1;
  if (c == "NOPT") *ians = 4;
  if (c == "OPTNAME" && k >= 1 && k <= 4) putC(text, ltext, names[k - 1]);
  if (c == "OPTINF" && k >= 1 && k <= 4) *ians = types[k - 1];
  if (c == "OPTMENU" && k == 1) putC(text, ltext, list1[1] == 1 ? "Linear" : "Square");
  // Defaults: Square, 1.5, 7, "lbl" (by the option number alone).
  if (c == "OPTDEF" && k == 1) *ians = 2;
  // Defaults are only reported; they take effect once the caller puts them back with PUTOPTION.
  if (c == "OPTDEF" && k == 2) values[0] = 1.5;
  if (c == "OPTDEF" && k == 3) *ians = 7;
  if (c == "OPTDEF" && k == 4) putC(text, ltext, "lbl");
  if (c == "FUNCVAL") {
    const double x = *narg >= 1 ? args[0] : 0.0;
    // With Square, 1.5, 7 and "lbl" put, x = 2 gives 1.5*4 + 7 + 3000 = 3013.
    values[0] = (s.mode == 1 ? s.scale * x : s.scale * x * x) + s.number + 1000.0 * s.label.size();
    flags[0] = 0;
  }
}

// Tests may change the table through the reference, and the change lasts for the process. The
// OptFun entry has to agree with fakeEvaldl: code 6, one argument, four options.
std::map<std::string, FormulaFunctionInfo>& catalogueTable() {
  static std::map<std::string, FormulaFunctionInfo> t = {
      {"Log", {SUBL_MATH, 1, 1, 1, 0}},   {"Sqrt", {SUBL_MATH, 4, 1, 1, 0}},
      {"Power", {SUBL_MATH, 6, 2, 1, 0}}, {"Sin-Radians", {SUBL_MATH, 12, 1, 1, 0}},
      {"OptFun", {6, 1, 1, 1, 4}},        {"Vec", {SUBL_MATH, 1, 1, 2, 0}},
  };
  return t;
}

std::vector<std::string> functionNames() {
  std::vector<std::string> n;
  for (const auto& [k, v] : catalogueTable()) n.push_back(k);
  return n;
}

std::map<int, SYMCODE>& formulaTable() {
  static std::map<int, SYMCODE> t;
  return t;
}
std::map<int, INTEGRALDATA>& integralTable() {
  static std::map<int, INTEGRALDATA> t;
  return t;
}

// The callbacks search the tables at each call, so entries added after install() are found as
// well. An unknown name or record returns false and leaves the output untouched.
void install() {
  int nstars = 3;
  int mstaru = 3;
  ALERTS(0, nstars, mstaru);
  FormulaCatalogue c;
  c.identify = [](std::string_view name, FormulaFunctionInfo& info) {
    const auto it = catalogueTable().find(std::string(name));
    if (it == catalogueTable().end()) return false;
    info = it->second;
    return true;
  };
  // The name is ignored, so options 1 to 4 exist for every function. The values 1, 1.0, 0 and
  // blanks differ from the OPTDEF defaults, so a result shows which source was used.
  c.option = [](std::string_view, int k, int& type, int& ival, double& dval, std::string& text) {
    static const int types[] = {2, -2, -3, -1};
    if (k < 1 || k > 4) return false;
    type = types[k - 1];
    ival = k == 1 ? 1 : 0;
    dval = k == 2 ? 1.0 : 0.0;
    text.assign(80, ' ');
    return true;
  };
  setFormulaCatalogue(c);
  FormulaStore s;
  s.formula = [](int r, SYMCODE& code) {
    const auto it = formulaTable().find(r);
    if (it == formulaTable().end()) return false;
    code = it->second;
    return true;
  };
  s.integral = [](int r, INTEGRALDATA& d) {
    const auto it = integralTable().find(r);
    if (it == integralTable().end()) return false;
    d = it->second;
    return true;
  };
  setFormulaStore(s);
  FUNLIBBIND(&fakeEvaldl);
}

}  // namespace kestra::formulatest
