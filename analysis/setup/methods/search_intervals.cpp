// Reading the search interval of a variable.
#include "analysis/setup/methods/search_intervals.hpp"

#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/record_access.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {

namespace {
// Finds a variable, follows its SIN reference to an interval record and copies out the bounds of
// the space in force; where no usable interval is found, the caller gets space 1 with both
// switches off.
ModelField g_sin{"VARIABLE.SIN"};
ModelField g_spa{"SEARVAR.SPA"};
ModelField g_spec{"SEARVAR.SPEC"};
ModelField g_dbl{"SEARVAR.DBL"};
}  // namespace

void PIGEOB(int record, std::string_view name, int& space, bool& lowerOn, double& lower, bool& upperOn,
            double& upper, int& status) {
  status = 0;
  int v = record;
  if (!trimBlanks(name).empty()) {
    int ierr = 0;
    v = PDFIRE("VARIABLE", name, ierr);
  }
  // Checks a record passed in and one found by name alike. A failure returns before the defaults
  // are set, so the output arguments keep the caller's values.
  if (!pdIsRecordOf(g_sin, v)) {
    MSGPUT("There is no variable named");
    MSGADDTXT(1, name);
    MSGUSE(2);
    status = -1;
    return;
  }
  space = 1;
  lowerOn = false;
  upperOn = false;
  lower = 0.0;
  upper = 0.0;
  const int s = pdGetInt(g_sin, v);
  // A damaged reference reads as no interval.
  if (s == -1 || !pdCheckReference(g_spa, s, "VARIABLE.SIN")) return;
  const int spa = pdGetInt(g_spa, s);
  // Any other space code leaves the defaults in place and STATUS 0.
  if (spa != 1 && spa != 2) return;
  space = spa;
  const std::vector<int> spec = pdGetInts(g_spec, s, 4);
  std::vector<double> dbl(4, 0.0);
  int nd = 4;
  DSXDA1(JGET, g_dbl.tab(), s, g_dbl.fld(), dbl, nd);
  // Space 1 takes elements 0 (lower) and 2 (upper); space 2 takes 1 and 3.
  lowerOn = spec[static_cast<std::size_t>(spa - 1)] == 1;
  lower = dbl[static_cast<std::size_t>(spa - 1)];
  upperOn = spec[static_cast<std::size_t>(spa + 1)] == 1;
  upper = dbl[static_cast<std::size_t>(spa + 1)];
}

}  // namespace kestra
