// The Select menu: the function sublibraries offered, the calculation method
// of each kind of analysis, and the current result.
#include <string>
#include <vector>

#include "app/commands/assign/assign_dialogs.hpp"
#include "app/commands/assign/assign_items.hpp"
#include "app/lists/list_states.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "settings_dialogs/dialog_items.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/sublibrary_loader.hpp"
#include "results/results.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

namespace {

// Serves the three parts of the Select menu: CBSLCM checks the action and hands the call to the
// code for methods, result or sublibraries. Each part shows the stored state on an update and
// stores or selects on an accept. The methods are driven by a table whose rows tie a dialog item
// to a settings key and a list of alternatives, so one loop serves both directions. The order of
// the rows matters, because the SORM row depends on the answer of the probability row.
struct MethodRow {
  const char* ident;
  const char* key;
  std::string list;
  // Must equal the number of alternatives in the list; the two are written separately in each row.
  int count;
  // Added to the stored number to give the position in the list: with -5, stored method 6 is
  // position 1 and 8 is position 3.
  int shift;
};

// The distribution methods continue the numbering of the probability
// methods: 6 Monte Carlo, 7 Latin hypercube, 8 mean-value FORM.
const std::vector<MethodRow>& methodRows() {
  // Built once, on the first call. "ProbMeth" has to stay ahead of "SORM", since analysisMethod
  // takes the probability method from the earlier row.
  static const std::vector<MethodRow> rows = {
      {"ProbMeth", "CAL MET PROB",
       alternativesList({"FORM", "SORM", "Directional Simulation", "Axis Orthogonal Simulation",
                         "Design Point Simulation", "Monte Carlo Simulation"},
                        30),
       6, 0},
      {"SORM", "CAL MET PRSO",
       alternativesList({"Parabolic", "Diagonal", "Full Expansion", "Asymptotic"}, 20), 4, 0},
      {"CProbMeth", "CAL MET CPRB", alternativesList({"FORM", "SORM"}, 30), 2, 0},
      {"CRatMeth", "CAL MET CRAT", alternativesList({"FORM", "SORM"}, 30), 2, 0},
      {"ProbMCMeth", "CAL MET MC", alternativesList({"Central Normal", "Adjusted"}, 20), 2, 0},
      {"ProbDPMeth", "CAL MET DP", alternativesList({"Default", "Adjusted"}, 20), 2, 0},
      {"DistMeth", "CAL MET DIST",
       alternativesList({"Monte Carlo Simulation", "Latin Hypercube Simulation", "Mean Value FORM"}, 30), 3,
       -5},
  };
  return rows;
}

constexpr int kLibraryRoom = 5000;

void analysisMethod(AssignCall& call) {
  const bool show = call.is("Sel+Met+Upd") || call.is("Sel+Met+Update+Upd");
  int probability = 0;
  for (const MethodRow& row : methodRows()) {
    // Only the items the dialog holds (the process methods only while the
    // application state "CProcess" is set).
    if (XSINQR("Ident", row.ident) == 0) continue;
    int st = 0;
    if (show) {
      DAPALT(row.ident, row.key, row.shift, row.count, row.list, st);
      if (st != 0) {
        call.status = st;
        return call.fail();
      }
      continue;
    }
    // The SORM variant is stored only when SORM, the second probability method, was chosen in this
    // same accept. If the dialog holds no "ProbMeth" item, the value is still 0 and the row is
    // passed over.
    if (std::string_view(row.ident) == "SORM" && probability != 2) continue;
    int position = 0;
    DADLGA(row.ident, row.key, row.shift, row.count, row.list, position, st);
    if (std::string_view(row.ident) == "ProbMeth") probability = st == 0 ? position : 0;
    // Statuses 1 and -1 do not stop the loop. Any other failure does, and the rows before it keep
    // what they have already stored.
    if (st != 0 && st != 1 && st != -1) {
      call.status = 1;
      return;
    }
  }
}

void result(AssignCall& call) {
  if (call.is("Sel+Res+Upd")) {
    std::string name(30, ' ');
    DAGETC("RESULT NAME", name);
    if (!call.putText("Name", trimBlanks(name))) call.fail();
    return;
  }
  std::string name;
  if (!call.getText("Name", 12, name)) {
    // Status 1 means that nothing is chosen, which gets its own message; other failures go to the
    // general report.
    if (call.status == 1) return call.refuse("No result has been selected");
    return call.fail();
  }
  int ierr = 0;
  PISLRS("COMMAND", name, ierr);
  if (ierr != 0) {
    call.status = 1;
    return;
  }
  confirm("Selected the result: " + name);
}

void library(AssignCall& call) {
  if (call.is("Sel+Lib+Upd")) {
    CBFILL("SUBLIB", " ", "Name", call.action(), call.status);
    if (call.status != 0) call.status = 1;
    return;
  }
  std::vector<std::string> names(kLibraryRoom, std::string(25, ' '));
  int count = 0;
  XSGTVC("Name", names, count, call.status);
  // Too many names is not fatal: the message gives the limit, the status is cleared and the names
  // that were transferred are still selected.
  if (call.status == -3) {
    MSGPUT("Number of libraries selected is greater");
    MSGPUT("than number of libraries allowed:");
    MSGADDINT(1, kLibraryRoom);
    MSGUSE(102);
    call.status = 0;
  } else if (call.status == 1) {
    return call.refuse("No libraries have been selected");
  } else if (call.status != 0) {
    return call.fail();
  }
  names.resize(static_cast<std::size_t>(count));
  int missing = 0;
  PISELSUBL(names, missing);
  std::string said = count == 1 ? "Selected the sublibrary:" : "Selected the sublibraries:";
  // The names were fetched into fields of 25 blanks, so each is trimmed before it joins the
  // message.
  for (const std::string& n : names) said += " " + std::string(trimBlanks(n));
  confirm(said);
}

}  // namespace

// The full list of actions is checked here because result and library take whatever is not their
// update to be the accept. A new action must therefore not be let through without a branch of its
// own.
void CBSLCM(std::string_view ACTION, int& STATUS) {
  AssignCall call("CBSLCM", ACTION, STATUS);
  if (call.is("Sel+Met+Upd") || call.is("Sel+Met+Update+Upd") || call.is("Sel+Met+Acc"))
    return analysisMethod(call);
  if (call.is("Sel+Res+Upd") || call.is("Sel+Res+Acc")) return result(call);
  if (call.is("Sel+Lib+Upd") || call.is("Sel+Lib+Acc")) return library(call);
  call.illegal();
}

}  // namespace kestra
