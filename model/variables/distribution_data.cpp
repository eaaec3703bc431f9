// Distribution data of a variable.
#include "model/variables/distribution_data.hpp"

#include <algorithm>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"

namespace kestra {

// Collects what is needed to evaluate a distribution variable: its registry numbers, parameter
// values, attributes and computation parameters. The attributes are prepared before the
// computation parameters because DISPAR takes them as input. Computation parameters are either
// copied from the variable's own field or computed by DISPAR and written back to that field, so
// even a GET can change the model.
void PIGECP(std::string_view OPTION, std::string_view NAME, int& IDIST, int& DIM, int& INSEQ, int& NPAR,
            std::span<double> PARVAL, int& NCPAR, std::span<double> CPAR, std::span<int> IATR,
            std::span<double> RATR, int& STATUS) {
  STATUS = 0;
  const std::string_view option = trimBlanks(OPTION);
  if (option != "GET" && option != "UPDATE" && option != "CALCULATE") {
    MSGPUT("PIGECP called with illegal option:");
    MSGADDTXT(1, OPTION);
    MSGUSE(2);
    STATUS = -4;
    return;
  }
  int ierr = 0;
  const int v = PDFIRE("VARIABLE", NAME, ierr);
  if (v == -1) {
    MSGPUT(trimBlanks(NAME));
    MSGADDTXT(1, "does not exist.");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  if (!PDISDS(v) && !PDISSP(v) && !PDISDF(v)) {
    MSGPUT(trimBlanks(NAME));
    MSGADDTXT(1, "is not a distribution or spline.");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  int status = 0;
  DISNUM("DISTRB", pdUpperKey(trimBlanks(pdGetText(g_varRef, v, 12)), 12), IDIST, status);
  DIM = pdGetInt(g_varDim, v);
  INSEQ = pdGetInt(g_varInseq, v);
  NPAR = std::min(NPAR, static_cast<int>(PARVAL.size()));
  // STATUS comes straight from this call: 1 survives to the caller on success, and it also steers
  // the choice between stored and computed parameters below.
  PDGEVL(v, NPAR, PARVAL, STATUS);
  const int ext = pdGetInt(g_varExt, v);
  int ival = static_cast<int>(IATR.size());
  double rval = 0.0;
  if (ext != 0) {
    DISATR("INIT", " ", ival, rval, IATR, RATR);
    // ival held the array size for INIT; now it carries the value of the EXTREME attribute.
    ival = ext;
    DISATR("PUT", "EXTREME", ival, rval, IATR, RATR);
  } else {
    DISATR("DISABLE", " ", ival, rval, IATR, RATR);
  }
  if (STATUS < 0) {
    STATUS = -2;
    return;
  }
  const std::vector<double> stored = pdGetDblArray(g_varCmp, v);
  // With STATUS 1 a constant supplied a parameter, so UPDATE computes again, while GET still takes
  // stored values if there are some. CALCULATE computes in either case.
  const bool useStored = ((option == "GET" || option == "UPDATE") && STATUS == 0) ||
                         (option == "GET" && STATUS == 1 && !stored.empty());
  if (useStored) {
    NCPAR = static_cast<int>(std::min(stored.size(), CPAR.size()));
    std::copy_n(stored.begin(), NCPAR, CPAR.begin());
    return;
  }
  NCPAR = 0;
  DISPAR(IDIST, DIM, INSEQ, PARVAL.subspan(0, static_cast<std::size_t>(std::max(NPAR, 0))), NCPAR, CPAR, IATR,
         RATR, ierr);
  if (ierr != 0) {
    STATUS = -3;
    return;
  }
  // The count is held within CPAR's size, since subspan with a larger one would be undefined.
  pdPutDblArray(
      g_varCmp, v,
      CPAR.subspan(0, static_cast<std::size_t>(std::clamp(NCPAR, 0, static_cast<int>(CPAR.size())))));
}

}  // namespace kestra
