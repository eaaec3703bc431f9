// Least form of the function library's queries used by the model store.
#include "functions/function_queries.hpp"

#include <algorithm>
#include <vector>

#include "base/blank_text.hpp"
#include "base/messages.hpp"
#include "database/constants.hpp"
#include "database/dynamic_arrays.hpp"
#include "database/records.hpp"
#include "functions/model_records.hpp"

namespace kestra {
namespace {

FUNOPTBUF g_buffer;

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

void PDCRFUOPT(std::string_view MODE, std::string_view NAME1, std::string_view NAME2, int OWNER, int N,
               int& STATUS) {
  STATUS = 0;
  const std::string_view mode = trimBlanks(MODE);
  const bool variable = mode == "VARIABLE";
  if (!variable && mode != "RSUFUNC") {
    MSGPUT("PDCRFUOPT cannot create option records of kind:");
    MSGADDTXT(1, MODE);
    MSGUSE(5);
    STATUS = -4;
    return;
  }
  const std::string_view ownerName = variable ? NAME2 : NAME1;
  if (N < 1 || N > kMaxFunctionOptions) {
    MSGPUT("Number of options for function");
    MSGADDTXT(1, ownerName);
    MSGADDTXT(1, "is");
    MSGADDINT(1, N);
    MSGADDTXT(1, ". The number must be > 0 and < ");
    MSGADDINT(1, kMaxFunctionOptions);
    MSGADDTXT(0, ".");
    MSGUSE(2);
    STATUS = -3;
    return;
  }
  const std::string fopField = variable ? "VARIABLE.FOP" : "RSUFUNC.FOP";
  if (fnGetInt(fopField, OWNER) != -1) {
    MSGPUT("A function option record for");
    MSGADDTXT(1, variable ? NAME1 : NAME2);
    MSGADDTXT(1, "already exists.");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  const int function = fnFindFunction(NAME2);
  const int source = function == -1 ? -1 : fnGetInt("FUNCTION.FOP", function);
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
  fnPutInt("FUNCOPT.TYPE", a, variable ? 2 : 4);
  fnPutInt("FUNCOPT.PARENT", a, OWNER);
  if (source != -1 && fnIsRecordOf("FUNCOPT", source)) {
    fnAppendInts("FUNCOPT.OPTTYP", a, fnGetInts("FUNCOPT.OPTTYP", source));
    fnAppendInts("FUNCOPT.OPTINT", a, fnGetInts("FUNCOPT.OPTINT", source));
    fnAppendDbls("FUNCOPT.OPTDBL", a, fnGetDbls("FUNCOPT.OPTDBL", source));
    fnAppendTexts("FUNCOPT.OPTTXT", a, fnGetTexts("FUNCOPT.OPTTXT", source, 80), 80);
  }
  fnPutInt(fopField, OWNER, a);
}

}  // namespace kestra
