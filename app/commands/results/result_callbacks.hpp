// The result commands: Print Result, the Get menu and Save Result.
//
// Callbacks (kind 1, registered by the program's start-up):
//   CBPRRE, CBGET, CBSAVE
//
// The reports of simulation and distribution results and the sample tables
// are reached through one table of entries (PrintResultReports) that the
// program fills at start-up; while an entry is empty, asking for its report
// says that the report is not available in this program.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The callback of the Print Result menu for a result that is not a parameter
// study. ACTION "Pri+Res+Cal+Acc" (the analysis settings, the time of the
// analysis and its CPU time), "Pri+Res+Sum+Acc", "Pri+Res+All+Acc",
// "Pri+Res+Imp+Acc", "Pri+Res+Sen+Acc" (the report of the result's analysis
// type and method with that selection word), "Pri+Res+Int+Acc" (the results
// history), or any action beginning "Pri+Res+Sam" (the sample tables).
// Trailing blanks of ACTION do not count. STATUS 0 done (a stop by the user
// at a page break included); 1 when there is no current result ("No result
// data available" at severity 102, none for an update action), for an
// illegal action (two lines at severity 5), when a report is not available,
// or when the report failed (it issued its own messages).
void CBPRRE(std::string_view ACTION, int& STATUS);

// The reports built apart from this command, by the numbers of their
// arguments as the reports take them: WORD the selection word, CASE the
// study case (0 here), COUNTER the cases printed before (0 here), STATUS out
// (0 printed or stopped by the user, otherwise failed).
struct PrintResultReports {
  // The simulation results of a probability (RPPSIM).
  std::function<void(std::string_view WORD, int CASE, int COUNTER, int& STATUS)> simulation;
  // The simulation moments of a distribution with several coordinates
  // (RPDSIM); COORDINATE blank for all coordinates.
  std::function<void(std::string_view WORD, int CASE, int COUNTER, std::string_view COORDINATE, int& STATUS)>
      distribution;
  // The simulation moments of a distribution of one coordinate (RPDSI1).
  std::function<void(std::string_view WORD, int CASE, int COUNTER, int& STATUS)> oneCoordinate;
  // The mean-value FORM fractiles (RPMVFM).
  std::function<void(int CASE, int& STATUS)> fractiles;
  // The Sample dialog and its tables (CBPRSA): ACTION as it came, CASE 0
  // (the study case for the parameter-study dialogs).
  std::function<void(std::string_view ACTION, int CASE, int& STATUS)> sample;

  // The graphs of a parameter study's results, drawn by the plot
  // presentation. DISPLDIS: the Display Result Distribution dialog's
  // update, fills and drawing for study case CASE. DISPLIMP: the importance
  // factors of the CASES (0 for a combination without stored case).
  // DISPLPS1 / DISPLPS2: the quantities NAMES over one study parameter as
  // curves, or the first of them over two as a surface, from the table of
  // CASES rows (value and flag per case and quantity).
  std::function<void(std::string_view ACTION, int CASE, int& STATUS)> DISPLDIS;
  std::function<void(std::span<const int> CASES, int& STATUS)> DISPLIMP;
  std::function<void(std::string_view KIND, int CASES, std::span<const std::string> NAMES,
                     std::span<const double> VALUES, std::span<const int> FLAGS, int& STATUS)>
      DISPLPS1;
  std::function<void(std::string_view KIND, std::span<const std::string> NAMES, int CASES,
                     std::span<const double> VALUES, std::span<const int> FLAGS, int& STATUS)>
      DISPLPS2;
};

// Installs the entries (an empty member: that report is not available).
void setPrintResultReports(PrintResultReports reports);
// The entries in force.
const PrintResultReports& printResultReports();

// The callback of the parameter-study result dialogs: the updates, fills and
// accepts of "Pri+Res+Sum", "Pri+Res+Imp", "Pri+Res+Sen", "Pri+Res+All" and
// "Pri+Res+Sam" (the report of the result's analysis type and method, or the
// sample tables, once per selected study case, the first parameter varying
// fastest), of the display dialogs "Dis+Res+Dis+Val" and "Dis+Res+Imp+Val",
// and of the main-result and importance-factor presentations ("+FOP+": the
// chosen quantities over all study cases as one table, or as curves or a
// surface). Trailing blanks of ACTION do not count. STATUS 0 done (a stop by
// the user at a page break included); 1 refused or failed: no current result
// ("No parameter study data available", severity 102), an illegal action
// (two lines at severity 5), nothing selected (with a new try), or a report
// that failed (it issued its own messages; the cases after it are not
// printed).
void CBREPS(std::string_view ACTION, int& STATUS);

// The Get menu: fills, updates and accepts of the dialogs "Get+Res+Mai" (a
// main result: "ResultName", "ResultValue"), "Get+Res+Sen" (a sensitivity:
// "ParamName", "ParamValue", "ParamSens" when the parameter was active),
// "Get+Res+DsP" (a variable's design point: "Event", "Variable",
// "Intersection" for a union result, "DesignPoint"), "Get+USp" and "Get+XSp"
// (named coordinates of an event's variables transformed from X to U or back:
// "Event", "Coordinate", "X", "U"). An accept puts its answer into the buffer
// "Parent", emptied first; without a parent process (the link's Net-Address
// 0) the answer is written to standard output in the dump form and "Parent"
// is emptied again. The dialog buffer keeps its items. STATUS 0, or 1 with a
// message: no current result for the first three, nothing selected, an item
// or parameter the result does not hold, unequal numbers of coordinate names
// and values, a failed transformation, or an illegal action.
void CBGET(std::string_view ACTION, int& STATUS);

// The accept "Sav+Res+Acc" of the Save Result dialog: the default result is
// saved under "Name" with "Descr" and the application flag "DefResult" is
// cleared. STATUS 0; 1 with a new try when the name is missing or the save
// is refused (the default result and the flag stay), or for another action.
void CBSAVE(std::string_view ACTION, int& STATUS);

}  // namespace kestra
