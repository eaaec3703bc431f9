// Least form of the function identification and option queries.
#include "functions/function_identification.hpp"

#include "functions/function_option_reader.hpp"

#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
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
  PIGEFO(REQUEST, "", IAREC, KIND, I, IVAL, DVAL, TEXTOUT, STATUS);
}

}  // namespace kestra
