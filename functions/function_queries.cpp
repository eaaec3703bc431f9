// Least form of the function library's queries used by the model store.
#include "functions/function_queries.hpp"

#include <algorithm>
#include <vector>

#include "base/blank_text.hpp"
#include "base/messages.hpp"
#include "database/constants.hpp"
#include "database/dynamic_arrays.hpp"
#include "database/records.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"

namespace kestra {
namespace {

FUNOPTBUF g_buffer;
constexpr int kOptionText = 80;
constexpr std::size_t kOptionBlock = 10;

void putText(std::string& out, std::string_view text) {
  const std::size_t width = out.size();
  out.assign(text.substr(0, std::min(width, text.size())));
  out.resize(width, ' ');
}

}  // namespace

FUNOPTBUF& funOptBuf() { return g_buffer; }

void PIGECH(std::string_view CODE, int SUBLIB, int FUNCNO, int /*R*/, int S, std::string& TEXT, int& STATUS) {
  STATUS = 0;
  const std::string_view code = trimBlanks(CODE);
  if (code == "ARGNAME" && SUBLIB == -999 && fnIsRecordOf("SYMFUNC", FUNCNO)) {
    const std::vector<std::string> names = fnGetTexts("SYMFUNC.ARGNAM", FUNCNO, 80);
    if (S >= 1 && S <= static_cast<int>(names.size())) {
      putText(TEXT, trimBlanks(names[static_cast<std::size_t>(S - 1)]));
      return;
    }
  }
  if (code == "ARGNAME" || code == "COORDNAME") {
    putText(TEXT, std::to_string(S));
    return;
  }
  putText(TEXT, "");
  STATUS = 1;
}

void PIGEAN(std::string_view FUNCTION, int NARG, int K, std::string& TEXT, int& STATUS) {
  STATUS = 0;
  const int f = fnFindFunction(FUNCTION);
  if (f == -1) {
    putText(TEXT, "");
    STATUS = -1;
    return;
  }
  const int narg = fnGetInt("FUNCTION.NARG", f);
  const int fop = fnGetInt("FUNCTION.FOP", f);
  if ((narg > 0 && narg != NARG && fop == -1) || NARG < 1) {
    MSGPUT("Illegal number of arguments passed to PIGEAN:");
    MSGADDINT(1, NARG);
    MSGPUT("Function:");
    MSGADDTXT(1, FUNCTION);
    if (NARG >= 1) {
      MSGADDTXT(3, " Number of args:");
      MSGADDINT(1, narg);
    }
    MSGUSE(5);
    STATUS = -2;
    return;
  }
  if (K < 1 || K > NARG) {
    MSGPUT("Name of illegal argument number requested:");
    MSGADDINT(1, K);
    MSGPUT("Function:");
    MSGADDTXT(1, FUNCTION);
    MSGADDTXT(3, " Number of args:");
    MSGADDINT(1, NARG);
    MSGUSE(5);
    STATUS = -2;
    return;
  }
  std::string text(80, ' ');
  int status = 0;
  PIGECH("ARGNAME", fnGetInt("FUNCTION.SUBLIB", f), fnGetInt("FUNCTION.FUNCNO", f), NARG, K, text, status);
  if (status != 0) {
    if (!trimBlanks(text).empty()) {
      MSGPUT(trimBlanks(text));
      MSGUSE(1);
    }
    STATUS = -2;
  }
  putText(TEXT, trimBlanks(text));
}

namespace {

// The option values of one record as four parallel arrays.
struct OptionArrays {
  std::vector<int> types;
  std::vector<int> ints;
  std::vector<double> dbls;
  std::vector<std::string> texts;
};

OptionArrays storedOptions(int fop) {
  OptionArrays o;
  if (!fnIsRecordOf("FUNCOPT", fop)) return o;
  o.types = fnGetInts("FUNCOPT.OPTTYP", fop);
  o.ints = fnGetInts("FUNCOPT.OPTINT", fop);
  o.dbls = fnGetDbls("FUNCOPT.OPTDBL", fop);
  o.texts = fnGetTexts("FUNCOPT.OPTTXT", fop, kOptionText);
  return o;
}

std::string_view kindWord(int type) {
  if (type >= 1) return "MEN";
  if (type == -1) return "TXT";
  if (type == -2) return "DBL";
  if (type == -3) return "INT";
  return "FIL";
}

// The library defaults of the N options of function FUNCNO of SUBLIB: "OPTINF"
// for the type, then "OPTDEF" with its kind word. STATUS 0, or the failing
// query's flag.
OptionArrays libraryDefaults(int sublib, int funcno, int n, int& status) {
  OptionArrays o;
  status = 0;
  for (int k = 1; k <= n && status == 0; ++k) {
    int type = 0;
    std::string text(kOptionText, ' ');
    status = FUNLIBASK("OPTINF", sublib, funcno, k, 0, type, text);
    if (status != 0) break;
    const int list[1] = {k};
    const int coord[1] = {1};
    double value[1] = {0.0};
    int flag[1] = {0};
    FUNCQUERY q = oneListQuery("OPTDEF", sublib, funcno);
    q.input = kindWord(type);
    q.coords = coord;
    q.list1 = list;
    FUNCANSWER a;
    a.text.assign(kOptionText, ' ');
    a.values = value;
    a.flags = flag;
    FUNLIBDSP(q, a);
    status = flag[0];
    a.text.resize(kOptionText, ' ');
    o.types.push_back(type);
    o.ints.push_back(a.ians);
    o.dbls.push_back(value[0]);
    o.texts.push_back(a.text);
  }
  return o;
}

// Appends the first N options of O to record A in blocks of at most ten,
// every option taking a place in all four arrays.
void appendOptions(int a, OptionArrays o, int n) {
  const auto size = static_cast<std::size_t>(n);
  o.types.resize(size, 0);
  o.ints.resize(size, 0);
  o.dbls.resize(size, 0.0);
  o.texts.resize(size, std::string(kOptionText, ' '));
  for (std::size_t b = 0; b < size; b += kOptionBlock) {
    const auto e = static_cast<std::ptrdiff_t>(std::min(size, b + kOptionBlock));
    const auto f = static_cast<std::ptrdiff_t>(b);
    fnAppendInts("FUNCOPT.OPTTYP", a, {o.types.begin() + f, o.types.begin() + e});
    fnAppendInts("FUNCOPT.OPTINT", a, {o.ints.begin() + f, o.ints.begin() + e});
    fnAppendDbls("FUNCOPT.OPTDBL", a, {o.dbls.begin() + f, o.dbls.begin() + e});
    fnAppendTexts("FUNCOPT.OPTTXT", a, {o.texts.begin() + f, o.texts.begin() + e}, kOptionText);
  }
}

}  // namespace

void PDCRFUOPT(std::string_view MODE, std::string_view NAME1, std::string_view NAME2, int OWNER, int N,
               int& STATUS) {
  STATUS = 0;
  const std::string_view mode = trimBlanks(MODE);
  int type = 0;
  std::string fopField;
  if (mode == "FUNCTION") {
    type = 1;
    fopField = "FUNCTION.FOP";
  } else if (mode == "VARIABLE") {
    type = 2;
    fopField = "VARIABLE.FOP";
  } else if (mode == "INTFUNC") {
    type = 3;
    fopField = "FUNCTION.FOP";
  } else if (mode == "RSUFUNC") {
    type = 4;
    fopField = "RSUFUNC.FOP";
  } else {
    MSGPUT("PDCRFUOPT cannot create option records of kind:");
    MSGADDTXT(1, MODE);
    MSGUSE(5);
    STATUS = -4;
    return;
  }
  if (N < 1 || N > kMaxFunctionOptions) {
    MSGPUT("Number of options for function");
    MSGADDTXT(1, type == 4 ? NAME1 : NAME2);
    MSGADDTXT(1, "is");
    MSGADDINT(1, N);
    MSGADDTXT(1, ". The number must be > 0 and < ");
    MSGADDINT(1, kMaxFunctionOptions);
    MSGADDTXT(0, ".");
    MSGUSE(2);
    STATUS = -3;
    return;
  }
  if (fnGetInt(fopField, OWNER) != -1) {
    MSGPUT("A function option record for");
    MSGADDTXT(1, type == 1 || type == 4 ? NAME2 : NAME1);
    MSGADDTXT(1, "already exists.");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  // The values: a library function's defaults; a variable or response
  // surface copies the current values of the function it refers to; an
  // integration function copies its integrand's record, or takes the
  // integrand's defaults when the integrand keeps none.
  const int function = fnFindFunction(NAME2);
  const int source = function == -1 ? -1 : fnGetInt("FUNCTION.FOP", function);
  OptionArrays values;
  if (type == 1 || (type == 3 && !fnIsRecordOf("FUNCOPT", source))) {
    const int fun = type == 1 ? OWNER : function;
    values = libraryDefaults(fnGetInt("FUNCTION.SUBLIB", fun), fnGetInt("FUNCTION.FUNCNO", fun), N, STATUS);
    if (STATUS != 0) return;
  } else {
    values = storedOptions(source);
  }
  int t = 0;
  int f = 0;
  int a = -1;
  int ierr = 0;
  if (fnField("FUNCOPT", t, f)) DSDYINIT(t, a, ierr);
  if (a == -1 || ierr != 0) {
    MSGPUT("Database error: Cannot create new Function");
    MSGPUT("option record for");
    MSGADDTXT(1, NAME2);
    MSGUSE(2);
    STATUS = -2;
    return;
  }
  fnPutInt("FUNCOPT.TYPE", a, type);
  fnPutInt("FUNCOPT.PARENT", a, OWNER);
  appendOptions(a, std::move(values), N);
  fnPutInt(fopField, OWNER, a);
}

int functionOptionCount(int FUN) {
  const int fop = fnGetInt("FUNCTION.FOP", FUN);
  if (fnIsRecordOf("FUNCOPT", fop)) return static_cast<int>(fnGetInts("FUNCOPT.OPTTYP", fop).size());
  const int sublib = fnGetInt("FUNCTION.SUBLIB", FUN);
  if (sublib < 1) return 0;
  int n = 0;
  std::string text(80, ' ');
  return FUNLIBASK("NOPT", sublib, fnGetInt("FUNCTION.FUNCNO", FUN), 0, 0, n, text) == 0 ? n : 0;
}

}  // namespace kestra
