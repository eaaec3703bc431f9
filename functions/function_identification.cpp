// Least form of the function identification and option queries.
#include "functions/function_identification.hpp"

#include "functions/function_option_reader.hpp"

#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "functions/model_records.hpp"

namespace kestra {
namespace {

// The number of option types of option record FOP, 0 without one.
int optionCount(int fop) {
  // A number that no longer names a live option record counts as no options, like -1.
  return fop != -1 && fnIsRecordOf("FUNCOPT", fop) ? static_cast<int>(fnGetInts("FUNCOPT.OPTTYP", fop).size())
                                                   : 0;
}

}  // namespace

// Decides first which name to look up and whether shape and options come from the variable, then
// reads them. ISTAT is the only output set before the lookup succeeds.
void PIFUID(std::string_view NAME, std::string_view KIND, int IREC, int& IDIM, int& ISUBL, int& IFUNC,
            int& NARG, int& NOPT, int& ISTAT) {
  ISTAT = 0;
  const std::string_view kind = trimBlanks(KIND);
  const bool variableKind = kind == "VARIABLE" || kind == "TESTFUNC";
  // A record that is not a variable gives no reference: the function is then
  // looked up by NAME, or not found.
  const std::string ref = variableKind && fnIsRecordOf("VARIABLE", IREC)
                              ? std::string(trimBlanks(fnGetText("VARIABLE.REF", IREC, 12)))
                              : std::string();
  std::string name(trimBlanks(NAME));
  bool variableFields = false;
  if (kind == "VARIABLE") {
    // The variable's reference replaces NAME, which then serves only the message.
    name = ref;
    variableFields = true;
  } else if (kind == "TESTFUNC") {
    // A variable without a reference never matches, so the function's own fields are used.
    variableFields = !ref.empty() && ref == name;
  }
  // An empty name skips the lookup and is reported as not existing.
  const int f = name.empty() ? -1 : fnFindFunction(name);
  if (f == -1) {
    MSGPUT("$$$$$$$$$$$$ does not exist.");
    MSGFLDTXT(trimBlanks(NAME));
    MSGUSE(2);
    ISTAT = -1;
    return;
  }
  if (!variableFields) {
    fnIdentifyFunction(f, IDIM, ISUBL, IFUNC, NARG, NOPT);
    return;
  }
  ISUBL = fnGetInt("FUNCTION.SUBLIB", f);
  IFUNC = fnGetInt("FUNCTION.FUNCNO", f);
  NARG = fnGetInt("FUNCTION.NARG", f);
  IDIM = fnGetInt("VARIABLE.DIM", IREC);
  const int fop = fnGetInt("VARIABLE.FOP", IREC);
  // The count from the FUNCTION record decides: only a positive one is replaced by the number of
  // the variable's values, while zero or a negative count stays as stored.
  if (NARG > 0) NARG = static_cast<int>(fnGetInts("VARIABLE.VAL", IREC).size());
  NOPT = optionCount(fop);
}

// Also serves PIFUID whenever the variable's fields do not apply, so both routes give the same
// answer.
void fnIdentifyFunction(int F, int& IDIM, int& ISUBL, int& IFUNC, int& NARG, int& NOPT) {
  ISUBL = fnGetInt("FUNCTION.SUBLIB", F);
  IFUNC = fnGetInt("FUNCTION.FUNCNO", F);
  NARG = fnGetInt("FUNCTION.NARG", F);
  IDIM = fnGetInt("FUNCTION.DIM", F);
  NOPT = optionCount(fnGetInt("FUNCTION.FOP", F));
}

void PIGEFO(std::string_view REQUEST, std::string_view KIND, int IAREC, int I, int& IVAL, double& DVAL,
            std::string& TEXTOUT, int& STATUS) {
  PIGEFO(REQUEST, "", IAREC, KIND, I, IVAL, DVAL, TEXTOUT, STATUS);
}

}  // namespace kestra
