// Least form of the function identification and option queries.
#include "app/function_identification.hpp"

#include <vector>

#include "base/blank_text.hpp"
#include "base/messages.hpp"
#include "functions/model_records.hpp"

namespace kestra {

void PIFUID(std::string_view NAME, std::string_view KIND, int IAREC, int& SUBLIB, int& FUNCNO, int& NARG,
            int& DIM, int& OPTREC, int& IERR) {
  IERR = 0;
  std::string name(trimBlanks(NAME));
  if (trimBlanks(KIND) != "FUNCTION") name = trimBlanks(fnGetText("VARIABLE.REF", IAREC, 12));
  const int f = fnFindFunction(name);
  if (f == -1) {
    MSGPUT("$$$$$$$$$$$$ does not exist.");
    MSGFLDTXT(name);
    MSGUSE(2);
    IERR = -1;
    return;
  }
  SUBLIB = fnGetInt("FUNCTION.SUBLIB", f);
  FUNCNO = fnGetInt("FUNCTION.FUNCNO", f);
  NARG = fnGetInt("FUNCTION.NARG", f);
  DIM = fnGetInt("FUNCTION.DIM", f);
  OPTREC = fnGetInt("FUNCTION.FOP", f);
}

void PIGEFO(std::string_view REQUEST, std::string_view KIND, int IAREC, int I, int& IVAL, double& DVAL,
            std::string& TEXTOUT, int& STATUS) {
  STATUS = 0;
  const std::string kind(trimBlanks(KIND));
  const int fop = fnGetInt(kind + ".FOP", IAREC);
  if (fop == -1 || !fnIsRecordOf("FUNCOPT", fop)) {
    IVAL = 0;
    STATUS = 1;
    return;
  }
  const std::vector<int> types = fnGetInts("FUNCOPT.OPTTYP", fop);
  const std::string_view request = trimBlanks(REQUEST);
  if (request == "NOPT") {
    IVAL = static_cast<int>(types.size());
    return;
  }
  if (I < 1 || I > static_cast<int>(types.size())) {
    STATUS = 1;
    return;
  }
  const std::size_t k = static_cast<std::size_t>(I - 1);
  if (request == "OPTINF") {
    IVAL = types[k];
    return;
  }
  const std::vector<int> ints = fnGetInts("FUNCOPT.OPTINT", fop);
  const std::vector<double> dbls = fnGetDbls("FUNCOPT.OPTDBL", fop);
  const std::vector<std::string> texts = fnGetTexts("FUNCOPT.OPTTXT", fop, 80);
  if (k < ints.size()) IVAL = ints[k];
  if (k < dbls.size()) DVAL = dbls[k];
  if (k < texts.size()) TEXTOUT = texts[k];
}

}  // namespace kestra
