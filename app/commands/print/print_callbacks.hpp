// The Print menu of the model and the analysis settings: the callbacks of its
// dialogs (kind 1, registered by name at start-up), the two halves of the
// Print Starting Point dialog, the Print Result Sample dialog that the result
// callbacks hand their actions to, and the accept of the spline distribution
// page of the Create and Change Variable dialogs.
//
// Every callback sets STATUS to 0 on entry and ends with 0 or 1 (or the
// report's own status where the report's status is the callback's); the
// dialog's values are in the key/value buffer "Tessel" under the items'
// Idents.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Registered by name.
void CBPRCO(std::string_view ACTION, int& STATUS);  // Print Correlation
void CBPRCS(std::string_view ACTION, int& STATUS);  // Print Analysis Settings
void CBPRDI(std::string_view ACTION, int& STATUS);  // Print Distribution
void CBPREV(std::string_view ACTION, int& STATUS);  // Print Event
void CBPRFU(std::string_view ACTION, int& STATUS);  // Print Function (all six dialogs)
void CBPRPS(std::string_view ACTION, int& STATUS);  // Print Parameter Study
void CBPRRV(std::string_view ACTION, int& STATUS);  // Print Variable
void CBPRSP(std::string_view ACTION, int& STATUS);  // Print Starting Point

// The variable and event halves of the Print Starting Point dialog.
void CBPRVS(std::string_view ACTION, int& STATUS);
void CBPRES(std::string_view ACTION, int& STATUS);

// The Print Result Sample dialog: every action text beginning "Pri+Res+Sam",
// with the parameter-study selector of the result dialog that hands it on.
void CBPRSA(std::string_view ACTION, int SELECTOR, int& STATUS);

// The spline distribution's accept ("Cre+Var+Dis+Acc" creates,
// "Cha+Var+Dis+Acc" changes); the form of
// VariableDialogServices::splineAccept.
void CBPUSV(std::string_view ACTION, int& STATUS);

// Reports built in other modules that the callbacks call. The program's
// start-up fills them; while one is empty its action answers "Report ... is
// not available" (severity 3) and status 1. NAMES hold the selected names
// (blank-padded); every status is the report's own.
struct PrintReports {
  std::function<void(std::span<const std::string> names, int& status)> RPCORR;
  std::function<void(std::span<const std::string> names, int& status)> RPEVNT;
  std::function<void(std::span<const std::string> names, int& status)> RPFLIB;
  // RPDIST(1, NAME, MODE, POINTS, STATUS): MODE 0 low resolution, n > 0 n
  // points, -2 probabilities at the POINTS values, -1 fractiles at the POINTS
  // probabilities.
  std::function<void(int kind, std::string_view name, int mode, std::span<const double> points, int& status)>
      RPDIST;
  // RPFVAL(NAME, IDIM, VALUES, STATUS) and RPFGRA(METHOD, NAME, IDIM, VALUES,
  // STATUS): one function at one point.
  std::function<void(std::string_view name, int dim, std::span<const double> values, int& status)> RPFVAL;
  std::function<void(std::string_view method, std::string_view name, int dim, std::span<const double> values,
                     int& status)>
      RPFGRA;
  // The sample table of the current simulation result: RPSAMN for the
  // chosen ENTRIES (25 characters), RPSAM1 for an object of one coordinate;
  // MODE as RPDIST's, -3 every simulation.
  std::function<void(int selector, std::span<const std::string> entries, int mode,
                     std::span<const double> values, int& status)>
      RPSAMN;
  std::function<void(int selector, int mode, std::span<const double> values, int& status)> RPSAM1;
};
void setPrintReports(PrintReports reports);

// The remembered number of points of the distribution and result sample
// dialogs back to 20, as at program start (for tests).
void printDialogsReset();

}  // namespace kestra
