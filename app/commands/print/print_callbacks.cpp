// The callbacks of the Print menu's dialogs: each compares the action text
// exactly, prepares its dialog, fills a list or reads the user's choice and
// calls the report that prints it.
#include "app/commands/print/print_callbacks.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/functions/function_dialogs.hpp"
#include "app/commands/print/print_support.hpp"
#include "app/reports/model_reports.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "functions/function_identification.hpp"
#include "functions/function_information.hpp"
#include "reports/analysis_settings_report.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// This limit applies to the correlation list alone; the other name lists in this code pass
// kWholeList instead.
constexpr int kCorrelationRoom = 820;

// One instance, g_print, serves every callback here, so the report table and the number of points
// outlast a single dialog call. A report left empty in the table is answered with notAvailable
// when its dialog is accepted.
struct PrintCallbackState {
  PrintReports reports;
  // The starting value 20 is repeated in printDialogsReset, so the two must change together.
  int distributionPoints = 20;
};
PrintCallbackState g_print;

// A list report of the table, or the "not available" answer.
void listReport(const std::function<void(std::span<const std::string>, int&)>& report, std::string_view name,
                std::span<const std::string> names, int& STATUS) {
  // The cast to void lets a void function assign STATUS and leave in one statement; the same form
  // is used throughout the callbacks.
  if (!report) return void(STATUS = notAvailable(name));
  report(names, STATUS);
}

// "+Upd" of a list dialog: the list starts without a selection.
void clearName(int& STATUS) {
  // STATUS is only ever raised to 1 here and not cleared, so the caller has to set it to 0 first,
  // as the callbacks do on entry.
  int status = 0;
  XSPUND("Name", status);
  if (status != 0) STATUS = 1;
}

// The first text is for an empty selection; the other two form one message about too many names,
// with $$$$$ as the field for the allowed number.
const NameListTexts kCorrelations{"No univariate variables are selected",
                                  "Number of univariate variables selected is greater",
                                  "than number of univariate variables allowed: $$$$$"};
const NameListTexts kEvents{"No events are selected", "Number of events selected is greater",
                            "than number of events allowed: $$$$$"};
const NameListTexts kVariables{"No variables are selected", "Number of variables selected is greater",
                               "than number of variables allowed: $$$$$"};
const NameListTexts kFunctions{"No functions are selected", "Number of functions selected is greater",
                               "than number of functions allowed: $$$$$"};
const NameListTexts kLibraries{"No libraries are selected", "Number of libraries selected is greater",
                               "than number of libraries allowed: $$$$$"};

// The remembered point of the value or gradient dialog.
std::string pointKey(std::string_view function, bool value) {
  // The name is padded or cut to exactly 12 characters, so the suffix starts at a fixed place. A
  // function "GS" gives "DEF ", "GS", ten blanks and then "Value" or "Grad", which keeps the value
  // point and the gradient point of one function apart. computeAtPoint writes under this key and
  // prepareFunctionDialog reads it, so both must build it here.
  std::string name(trimBlanks(function));
  name.resize(12, ' ');
  return "DEF " + name + (value ? "Value" : "Grad");
}

// Sets up the dialog for the chosen function: it switches fields on or off with XSPVLD, then fills
// them from the point that computeAtPoint last stored for this function, or clears them. The
// states set here matter later, because computeAtPoint reads them back to decide which fields to
// use.
void prepareFunctionDialog(std::string_view ACTION, bool value, int& STATUS) {
  std::string name;
  // The dialog opens before a function is chosen (the list holds no value
  // yet): there is nothing to prepare until the choice's own update.
  const int ns = getText("CBPRFU", ACTION, "Name", 25, name, false);
  if (ns == kNoEntry) return;
  if (ns != 0) return void(STATUS = 1);
  int sublib = 0, funcno = 0, narg = 0, dim = 0, nopt = 0, ierr = 0;
  PIFUID(name, "FUNCTION", 0, dim, sublib, funcno, narg, nopt, ierr);
  if (ierr != 0) return void(STATUS = 1);
  int status = 0;
  if (!value) {
    // A failed PIFLIB call is not an error here. It counts like grad 0, giving state 1 for Anal
    // and Check, and the XSPVLD call then replaces the status.
    int grad = 0;
    PIFLIB("FUNCGRAD", sublib, funcno, grad, status);
    const int state = status == 0 && grad > 0 ? -1 : 1;
    XSPVLD("Anal", state, status);
    if (status == 0) XSPVLD("Check", state, status);
    if (status != 0) return void(STATUS = 1);
  }
  // Exactly one of the two point fields gets state -1: with narg 0 it is ValVec, with narg 3 it is
  // ArgVec. The variable free names that field, so the clearing further down hits the right one.
  const std::string_view free = narg == 0 ? "ValVec" : "ArgVec";
  XSPVLD("ArgVec", narg == 0 ? 0 : -1, status);
  if (status == 0) XSPVLD("ValVec", narg == 0 ? -1 : 0, status);
  if (status != 0) return void(STATUS = 1);

  const std::string key = pointKey(name, value);
  // At least one element is allocated, so the buffer is not empty even when nothing is stored
  // under the key.
  std::vector<double> points(static_cast<std::size_t>(std::max(DANVDA(key), 1)));
  int n = 0;
  DAGEDA(key, 1, n, points, status);
  // A stored point is reused only if its length still equals the number of arguments; two stored
  // values for a function of three arguments are dropped and the field is cleared. As n must be
  // above 0, a function with narg 0 never gets here and ValVec always starts cleared.
  if (status == 0 && n > 0 && n == narg) {
    int stored = 0;
    XSPDVC("ArgVec", std::span<const double>(points).subspan(0, static_cast<std::size_t>(n)), stored, status);
    // Status -3 only produces a message with both counts and the dialog goes on; any other nonzero
    // status ends the preparation. The -3 does not reach the final test, because both branches for
    // Dim call XSPVLD with the same status variable.
    if (status == -3) {
      MSGPUT("Number of values available is  : $$$$$");
      MSGFLDINT(n);
      MSGPUT("Number of values transferred is: $$$$$");
      MSGFLDINT(stored);
      MSGUSE(102);
    } else if (status != 0) {
      return void(STATUS = 1);
    }
  } else {
    XSPUND(free, status);
    if (status != 0) return void(STATUS = 1);
  }

  // A dimension known from the function itself is not asked for. Only with dim 0 does the field
  // get state -1 and the remembered dimension as its proposal.
  if (dim != 0) {
    XSPVLD("Dim", 0, status);
  } else {
    XSPVLD("Dim", -1, status);
    std::vector<int> remembered(1);
    // The read has its own status ds, so a missing or unreadable stored dimension leads to a
    // cleared field and not to a failed dialog.
    int nd = 0, ds = 0;
    DAGEIA(key, 1, nd, remembered, ds);
    if (status == 0) {
      if (ds == 0 && nd >= 1)
        XSPINT("Dim", remembered[0], status);
      else
        XSPUND("Dim", status);
    }
  }
  if (status != 0) STATUS = 1;
}

// Reads the accepted dialog, prints the value or gradient report and then stores the point for the
// next prepareFunctionDialog. The report is looked up only after the input has been read, so input
// errors are answered before a missing report is.
void computeAtPoint(std::string_view ACTION, bool value, int& STATUS) {
  std::string name;
  const int ns = getText("CBPRFU", ACTION, "Name", 25, name, false);
  // No entry and an empty name are both treated as a missing choice and refused with a message;
  // other read failures give plain status 1.
  if (ns == kNoEntry || (ns == 0 && name.empty()))
    return void(STATUS = refuseWithNewTry("No function has been selected"));
  if (ns != 0) return void(STATUS = 1);
  std::string type;
  if (getText("CBPRFU", ACTION, "Type", 12, type) != 0) return void(STATUS = 1);
  // "Single Point" is the only type accepted; index 1 is its place in the list, counted from 1.
  const std::vector<std::string> kinds{"Single Point"};
  if (STRKEYIDX(type, kinds) != 1) return void(STATUS = 1);
  std::string method;
  // The order of the test matters: for a value, Calc is not read at all and method stays empty.
  if (!value && getText("CBPRFU", ACTION, "Calc", 11, method) != 0) return void(STATUS = 1);

  int dim = 0, state = 0, status = 0;
  // State -1 means that prepareFunctionDialog left the dimension to the user. Otherwise it is
  // taken again from the function's identification, since the field was not offered.
  XSGVLD("Dim", state, status);
  if (state == -1) {
    if (getInt("CBPRFU", ACTION, "Dim", dim) != 0) return void(STATUS = 1);
  } else {
    int sublib = 0, funcno = 0, narg = 0, nopt = 0, ierr = 0;
    PIFUID(name, "FUNCTION", 0, dim, sublib, funcno, narg, nopt, ierr);
    if (ierr != 0) return void(STATUS = 1);
  }
  // The variable state is used again, now for ValVec, and picks the one point field that was
  // switched on.
  XSGVLD("ValVec", state, status);
  std::vector<double> points;
  const NameListTexts texts{"No values are specified", "Number of values given is greater",
                            "than number of values allowed: $$$$$"};
  if (!getDoubles("CBPRFU", ACTION, state == -1 ? "ValVec" : "ArgVec", kWholeList, texts, points, STATUS))
    return;

  if (value) {
    if (!g_print.reports.RPFVAL) return void(STATUS = notAvailable("RPFVAL"));
    g_print.reports.RPFVAL(name, dim, points, STATUS);
  } else {
    if (!g_print.reports.RPFGRA) return void(STATUS = notAvailable("RPFGRA"));
    g_print.reports.RPFGRA(method, name, dim, points, STATUS);
  }
  // The old entries are deleted before the new ones are put, so a shorter point cannot leave
  // values of a longer one behind. This runs whatever STATUS the report returned, and ps is not
  // passed on, so trouble in storing does not change the result of the print.
  const std::string key = pointKey(name, value);
  DADELDA(key);
  DADELIA(key);
  int ps = 0;
  DAPUDA(key, points, 1, ps);
  const int dims[] = {dim};
  DAPUIA(key, dims, 1, ps);
}

}  // namespace

// Replaces the whole table at once; a report missing from the new table is no longer available,
// even if it was set before.
void setPrintReports(PrintReports reports) { g_print.reports = std::move(reports); }

// Gives access to the live table, so a change through the reference takes effect at the next
// callback.
PrintReports& printReports() { return g_print.reports; }

// Only dialog settings go back to their start; the installed reports stay.
void printDialogsReset() {
  g_print.distributionPoints = 20;
  sampleDialogReset();
}

// Names are read with a width of 12 here, against 25 in the other list callbacks.
void CBPRCO(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (ACTION == "Pri+Cor+Upd") return clearName(STATUS);
  if (ACTION != "Pri+Cor+Acc") return illegalAction("CBPRCO", ACTION, STATUS);
  std::vector<std::string> names;
  if (!getNameList("Name", kCorrelationRoom, 12, kCorrelations, names, STATUS)) return;
  listReport(g_print.reports.RPCORR, "RPCORR", names, STATUS);
}

// Two reports run in sequence with the same table variable, and the second is skipped if the first
// fails.
void CBPRCS(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (ACTION != "Pri+Cal+Acc") return illegalAction("CBPRCS", ACTION, STATUS);
  int table = 0, status = 0;
  RPANST(table, status);
  if (status == 0) RPANSE(table, status);
  if (status != 0) STATUS = 1;
}

void CBPREV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (ACTION == "Pri+Eve+Upd") return clearName(STATUS);
  if (ACTION != "Pri+Eve+Acc") return illegalAction("CBPREV", ACTION, STATUS);
  std::vector<std::string> names;
  if (!getNameList("Name", kWholeList, 25, kEvents, names, STATUS)) return;
  listReport(g_print.reports.RPEVNT, "RPEVNT", names, STATUS);
}

// RPVARS is called directly and not through the report table, so there is no "not available"
// answer on this path.
void CBPRRV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (ACTION == "Pri+Var+Upd") return clearName(STATUS);
  if (ACTION != "Pri+Var+Acc") return illegalAction("CBPRRV", ACTION, STATUS);
  std::vector<std::string> names;
  if (!getNameList("Name", kWholeList, 25, kVariables, names, STATUS)) return;
  RPVARS(names, STATUS);
}

void CBPRPS(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (ACTION != "Pri+Pst+Acc") return illegalAction("CBPRPS", ACTION, STATUS);
  RPPAST(STATUS);
}

void CBPRDI(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (ACTION == "Pri+Dis+Upd") {
    int status = 0;
    // The update shows the number held in g_print, and the accept branch hands the same number to
    // sampleMode.
    XSPINT("NoPo", g_print.distributionPoints, status);
    if (status != 0) STATUS = 1;
    return;
  }
  if (ACTION != "Pri+Dis+Acc") return illegalAction("CBPRDI", ACTION, STATUS);
  std::string name;
  const int ns = getText("CBPRDI", ACTION, "Name", 25, name, false);
  if (ns == kNoEntry || (ns == 0 && name.empty()))
    return void(STATUS = refuseWithNewTry("No variables are selected"));
  if (ns != 0) return void(STATUS = 1);
  int mode = 0;
  std::vector<double> points;
  if (!sampleMode("CBPRDI", ACTION, {"Low Resolution", "High Resolution", "Probability", "Fractile"},
                  g_print.distributionPoints, mode, points, STATUS))
    return;
  if (!g_print.reports.RPDIST) return void(STATUS = notAvailable("RPDIST"));
  int status = 0;
  g_print.reports.RPDIST(1, name, mode, points, status);
  if (status != 0) STATUS = 1;
}

// Serves all function dialogs, told apart by the action text. The actions without a name list go
// on to prepareFunctionDialog for an update and computeAtPoint for an accept, with true for value
// and false for gradient.
void CBPRFU(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (ACTION == "Pri+Fun+Des+Upd" || ACTION == "Pri+Fun+Lib+Upd" || ACTION == "Pri+Fun+For+Upd" ||
      ACTION == "Pri+Fun+RSu+Upd")
    return clearName(STATUS);
  std::vector<std::string> names;
  if (ACTION == "Pri+Fun+Des+Acc") {
    if (getNameList("Name", kWholeList, 25, kFunctions, names, STATUS)) RPFDES(names, STATUS);
    return;
  }
  if (ACTION == "Pri+Fun+Lib+Acc") {
    if (getNameList("Name", kWholeList, 25, kLibraries, names, STATUS))
      listReport(g_print.reports.RPFLIB, "RPFLIB", names, STATUS);
    return;
  }
  // Both actions share one list and one set of texts. Whatever passes this test and is not "+For"
  // goes to RPFRSU, so a further action added here needs its own branch.
  if (ACTION == "Pri+Fun+For+Acc" || ACTION == "Pri+Fun+RSu+Acc") {
    if (!getNameList("Name", kWholeList, 25, kFunctions, names, STATUS)) return;
    // Characters 8 to 11 tell the formula report from the surface report.
    if (ACTION.substr(7, 4) == "+For")
      RPFFOR(names, STATUS);
    else
      RPFRSU(names, STATUS);
    return;
  }
  if (ACTION == "Pri+Fun+Val+Upd" || ACTION == "Pri+Fun+Val+Nam+Upd")
    return prepareFunctionDialog(ACTION, true, STATUS);
  if (ACTION == "Pri+Fun+Gra+Upd" || ACTION == "Pri+Fun+Gra+Nam+Upd")
    return prepareFunctionDialog(ACTION, false, STATUS);
  if (ACTION == "Pri+Fun+Val+Arg+Fil" || ACTION == "Pri+Fun+Gra+Arg+Fil") {
    std::string name;
    // No function chosen yet: no arguments to offer.
    const int ns = getText("CBPRFU", ACTION, "Name", 25, name, false);
    if (ns == kNoEntry) return;
    if (ns != 0) return void(STATUS = 1);
    std::vector<std::string> args;
    int n = 0, status = 0;
    PIFLAR("", name, "", 0, 12, args, n, status);
    if (status != 0) return void(STATUS = 1);
    // The count is held between 0 and the number of strings present, so the resize can only
    // shorten the list: with n 8 and 5 strings it stays at 5, and a negative n gives an empty
    // list.
    args.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(args.size()))));
    int stored = 0;
    XSPTVC("ArgVec", args, stored, status);
    if (status != 0) STATUS = 1;
    return;
  }
  if (ACTION == "Pri+Fun+Val+Acc") return computeAtPoint(ACTION, true, STATUS);
  if (ACTION == "Pri+Fun+Gra+Acc") return computeAtPoint(ACTION, false, STATUS);
  illegalAction("CBPRFU", ACTION, STATUS);
}

// Works on the field VName, while CBPRES works on Name, so both lists can stand in one dialog. The
// update does nothing here, unlike in CBPRES, which clears its list.
void CBPRVS(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (ACTION == "Pri+StP+Upd") return;
  if (ACTION != "Pri+StP+Acc") return illegalAction("CBPRVS", ACTION, STATUS);
  const NameListTexts texts{"No starting points are selected",
                            "Number of selected events with starting point is greater",
                            "than number of events allowed: $$$$$"};
  std::vector<std::string> names;
  if (!getNameList("VName", kWholeList, 25, texts, names, STATUS)) return;
  RPVSTP(names, STATUS);
}

// Takes the same "Pri+StP+Upd" and "Pri+StP+Acc" texts as CBPRVS, because CBPRSP passes its action
// on unchanged to either of them.
void CBPRES(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (ACTION == "Pri+StP+Upd" || ACTION == "Pri+StP+Eve+Upd") return clearName(STATUS);
  if (ACTION != "Pri+StP+Acc") return illegalAction("CBPRES", ACTION, STATUS);
  const NameListTexts texts{"No starting points are selected",
                            "Number of selected events with starting point is greater",
                            "than number of events allowed: $$$$$"};
  std::vector<std::string> names;
  if (!getNameList("Name", kWholeList, 25, texts, names, STATUS)) return;
  RPESTP(names, STATUS);
}

// Divides the starting point dialog between CBPRES and CBPRVS: an update goes to both, an accept
// to the one named by the field EvVar. Renaming an action here means renaming it in both of them
// too.
void CBPRSP(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  int status = 0;
  if (ACTION == "Pri+StP+Upd") {
    CBPRES(ACTION, status);
    // The second update runs only if the first succeeded, so its reset of the shared status to 0
    // cannot hide an earlier failure.
    if (status == 0) CBPRVS(ACTION, status);
  } else if (ACTION == "Pri+StP+Acc") {
    std::string target;
    if (getText("CBPRSP", ACTION, "EvVar", 12, target) != 0) return void(STATUS = 1);
    if (target == "Event")
      CBPRES(ACTION, status);
    else if (target == "Variable")
      CBPRVS(ACTION, status);
  } else {
    MSGPUT("CBPRSP: Unknown text:");
    MSGADDTXT(1, ACTION);
    MSGUSE(5);
    status = 1;
  }
  if (status != 0) STATUS = 1;
}

}  // namespace kestra
