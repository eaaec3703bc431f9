// The Print Result command.
#include "app/commands/results/result_callbacks.hpp"

#include <string>
#include <utility>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/analysis_settings_report.hpp"
#include "reports/calculation_report.hpp"
#include "reports/deterministic_report.hpp"
#include "reports/discrete_process_report.hpp"
#include "reports/form_sorm_report.hpp"
#include "reports/history_report.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// Analysis types and the methods that choose a report (numbers as the
// result lookup gives them).
constexpr int kTypeProbability = 1;
constexpr int kTypeDistribution = 3;
constexpr int kTypeDiscreteProcess = 4;
constexpr int kTypeDeterministic = 6;
constexpr int kMethodDirectional = 3;
constexpr int kMethodMonteCarlo = 6;
constexpr int kMethodLatinHypercube = 7;
// Mean-value FORM for a distribution; for a probability no analysis
// produces it, and it goes with the simulations.
constexpr int kMethodEight = 8;

struct PrintResultState {
  // Entries are empty until setPrintResultReports runs, and calling an empty std::function throws,
  // so each use tests its entry first.
  PrintResultReports reports;
};
PrintResultState g_printResult;

// A report without entry: said once per request, status 1.
void notAvailable(std::string_view report, int& status) {
  // REPORT is the middle of the sentence and therefore starts with "of", as in "of sample tables".
  MSGPUT("The report");
  MSGADDTXT(1, report);
  MSGADDTXT(1, "is not available in this program");
  MSGUSE(102);
  status = 1;
}

// The report of the current result's TYPE and METHOD with WORD; its status.
int printReport(std::string_view word, int type, int method) {
  int status = 0;
  const PrintResultReports& r = g_printResult.reports;
  // The type is tested together with the method because one method number leads to different
  // reports: method 8 goes to the simulation report for type 1 but to the fractiles for type 3.
  if (type == kTypeProbability &&
      (method == kMethodDirectional || method == kMethodMonteCarlo || method == kMethodEight)) {
    // The comma expression issues the message, which sets status to 1, and then returns that
    // status.
    if (!r.simulation) return notAvailable("of simulation results", status), status;
    r.simulation(word, 0, 0, status);
  } else if (type == kTypeDistribution && (method == kMethodMonteCarlo || method == kMethodLatinHypercube)) {
    // The coordinate count of the result picks the report: 0 or 1 takes the one-coordinate form, 2
    // or more the general one.
    if (PIRSNC(0) < 2) {
      if (!r.oneCoordinate) return notAvailable("of distribution simulation results", status), status;
      r.oneCoordinate(word, 0, 0, status);
    } else {
      if (!r.distribution) return notAvailable("of distribution simulation results", status), status;
      r.distribution(word, 0, 0, " ", status);
    }
  } else if (type == kTypeDistribution && method == kMethodEight) {
    if (!r.fractiles) return notAvailable("of mean-value FORM fractiles", status), status;
    // This entry takes no selection word, so "Sum", "All", "Imp" and "Sen" all give the same
    // report here.
    r.fractiles(0, status);
  } else if (type == kTypeDiscreteProcess) {
    RPRDPC(word, 0, 0, status);
  } else if (type == kTypeDeterministic) {
    RPRDET(word, 0, 0, status);
  } else {
    // Every pair not caught above ends here, for example type 3 with method 3.
    RPFOSO(word, 0, status);
  }
  return status;
}

}  // namespace

// The whole table is replaced, so a member left empty in REPORTS also removes an entry installed
// earlier.
void setPrintResultReports(PrintResultReports reports) { g_printResult.reports = std::move(reports); }

// The reference is to the live table: a later setPrintResultReports changes what its holder sees.
const PrintResultReports& printResultReports() { return g_printResult.reports; }

void CBPRRE(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view action = trimBlanks(ACTION);
  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  if (trimBlanks(name).empty()) {
    // The opening of the Sample dialog without a result: refused quietly.
    if (XSINQR("UPD", action) == 0) {
      MSGPUT("No result data available");
      MSGUSE(102);
    }
    // The status is 1 for the quiet refusal too, so the caller learns of it without a message.
    STATUS = 1;
    return;
  }
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  int status = 0;
  if (action == "Pri+Res+Cal+Acc") {
    int table = 0;
    RPANST(table, status);
    // The calculation part follows only when the settings part ended with 0; a stop or failure
    // there skips it.
    if (status == 0) RPRCAL("HEAD", table, status);
  } else if (action.size() >= 11 && action.substr(0, 11) == "Pri+Res+Sam") {
    const PrintResultReports& r = g_printResult.reports;
    // The message sets STATUS directly, because this return bypasses the transfer from the local
    // status at the end.
    if (!r.sample) return notAvailable("of sample tables", STATUS);
    r.sample(ACTION, 0, status);
  } else if (action == "Pri+Res+Sum+Acc" || action == "Pri+Res+All+Acc" || action == "Pri+Res+Imp+Acc" ||
             action == "Pri+Res+Sen+Acc") {
    // "Pri+Res+" takes positions 0 to 7, so the three characters from 8 are the selection word,
    // such as "Sum".
    status = printReport(action.substr(8, 3), type, method);
  } else if (action == "Pri+Res+Int+Acc") {
    RPRHIS(status);
  } else {
    MSGPUT("Callback to S/R CBPRRE is illegal. Action code:");
    MSGPUT(ACTION);
    MSGUSE(5);
    STATUS = 1;
    return;
  }
  // Any nonzero report status becomes 1, so callers cannot tell the failures apart by number.
  if (status != 0) STATUS = 1;
}

}  // namespace kestra
