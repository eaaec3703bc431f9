// Function options of variables.
#include "functions/function_options.hpp"

#include <string>
#include <vector>

#include "functions/function_identification.hpp"
#include "base/text/blank_text.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/records.hpp"
#include "functions/function_option_buffer.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"

namespace kestra {

// Moves function options between model records and the library's work area. PDLDFO picks the
// option reference and the name by kind, asks for the count, and then for each option its type and
// its value, since the type decides which slot takes the value. Without options it returns before
// touching the work area, which keeps its earlier contents. PDCOFO duplicates a variable's option
// record so that two variables do not share one, and PDHSFO tests only whether a reference is set.
void PDLDFO(std::string_view KIND, int IAREC) {
  const std::string_view kind = trimBlanks(KIND);
  int owner = IAREC;
  int fop = -1;
  std::string name;
  std::string queryKind(kind);
  if (kind == "VARIABLE") {
    fop = pdGetInt(g_varFop, IAREC);
    name = pdGetText(g_varRef, IAREC, 12);
  } else if (kind == "FUNCTION") {
    fop = pdGetInt(g_funFop, IAREC);
    name = pdGetText(g_funName, IAREC, 12);
  } else if (kind == "RSUFUNC") {
    owner = pdGetInt(g_funRsu, IAREC);
    if (owner == -1 || !pdCheckReference(g_rsuFop, owner, "FUNCTION.RSU")) return;
    fop = pdGetInt(g_rsuFop, owner);
    name = pdGetText(g_rsuName, owner, 12);
  } else {
    return;
  }
  if (fop == -1) return;
  FUNOPTBUF& buf = funOptBuf();
  buf.name = pdFixed(name, 12);
  int n = 0;
  double d = 0.0;
  std::string text(80, ' ');
  int status = 0;
  PIGEFO("NOPT", queryKind, owner, 0, n, d, text, status);
  // The work area has a fixed number of slots: a count of 120 loads the first 100, a negative one
  // loads none.
  buf.count = std::min(std::max(n, 0), kMaxFunctionOptions);
  for (int i = 1; i <= buf.count; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    // Only one of the three value slots is filled below, so all are cleared first; otherwise
    // values of the object loaded before would remain.
    buf.ival[k] = 0;
    buf.dval[k] = 0.0;
    buf.text[k] = std::string(80, ' ');
    int type = 0;
    PIGEFO("OPTINF", queryKind, owner, i, type, d, text, status);
    buf.type[k] = type;
    int iv = 0;
    double dv = 0.0;
    std::string tv(80, ' ');
    PIGEFO("OPTVAL", queryKind, owner, i, iv, dv, tv, status);
    if (type >= 1 || type == -3)
      buf.ival[k] = iv;
    else if (type == -2)
      buf.dval[k] = dv;
    else
      buf.text[k] = pdFixed(tv, 80);
  }
}

void PDCOFO(std::string_view /*KIND*/, int FROM, int TO, int& IERR) {
  IERR = 0;
  const int fop = pdGetInt(g_varFop, FROM);
  if (fop == -1 || !pdCheckReference(g_optType, fop, "VARIABLE.FOP")) {
    pdPutInt(g_varFop, TO, -1);
    return;
  }
  int a = -1;
  int ierr = 0;
  DSDYINIT(g_optType.tab(), a, ierr);
  if (a == -1 || ierr != 0) {
    pdPutInt(g_varFop, TO, -1);
    IERR = -2;
    return;
  }
  // Type 2 marks a variable's record, as in PDCRFUOPT.
  pdPutInt(g_optType, a, 2);
  pdPutInt(g_optParent, a, TO);
  pdAppendIntArray(g_optTyp, a, pdGetIntArray(g_optTyp, fop));
  pdAppendIntArray(g_optInt, a, pdGetIntArray(g_optInt, fop));
  pdPutDblArray(g_optDbl, a, pdGetDblArray(g_optDbl, fop));
  pdPutTextArray(g_optTxt, a, pdGetTextArray(g_optTxt, fop, 80), 80);
  // Linked last, once the arrays are filled; the early returns above store -1 instead.
  pdPutInt(g_varFop, TO, a);
}

bool PDHSFO(int IAREC) { return IAREC != -1 && pdGetInt(g_varFop, IAREC) != -1; }

}  // namespace kestra
