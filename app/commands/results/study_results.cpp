// The parameter-study result dialogs: reports per selected study case, and
// the main results and importance factors over all cases as a table or a
// graph.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/commands/results/result_callbacks.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/deterministic_report.hpp"
#include "reports/discrete_process_report.hpp"
#include "reports/form_sorm_report.hpp"
#include "reports/study_table.hpp"
#include "results/main_result_items.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "results/study_values.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace study_results {

// Analysis types and methods as the result lookup numbers them.
constexpr int kTypeProbability = 1;
constexpr int kTypeDistribution = 3;
constexpr int kTypeDiscreteProcess = 4;
constexpr int kTypeDeterministic = 6;
constexpr int kMethodDirectional = 3;
constexpr int kMethodMonteCarlo = 6;
constexpr int kMethodLatinHypercube = 7;
constexpr int kMethodMeanValueForm = 8;

// Room of the selected study values, of a collected table and of the
// main results and importance-factor names offered.
constexpr int kValueRoom = 5000;
// Both lists are sized to this before RSMITM fills them. A fixed set that does not fit comes back
// empty with status 1 instead of cut, and the longest set the tests expect has 17 items.
constexpr int kMainResults = 20;
constexpr int kVariableRoom = 2500;
constexpr std::size_t kDisplayWidth = 25;
constexpr std::size_t kListWidth = 24;

// One row of kUpdates: the action text CBREPS compares for equality, and the Idents that take the
// names of the first and second study parameter.
struct Labels {
  const char* action;
  const char* first;
  const char* second;
};
constexpr std::array<Labels, 4> kUpdates = {{{"Pri+Res+Sum+Upd", "LabParSum1", "LabParSum2"},
                                             {"Pri+Res+Imp+Upd", "LabParPI1", "LabParPI2"},
                                             {"Pri+Res+Sen+Upd", "LabParSen1", "LabParSen2"},
                                             {"Pri+Res+All+Upd", "LabParAll1", "LabParAll2"}}};

// CBREPS fills this once per callback and hands it on by const reference. The name stays
// blank-padded to 12 characters, common is the key of the result's part "COMMON", and parameters
// is tested against 2 to tell a two-parameter study from the rest.
struct Study {
  std::string name;
  std::string common;
  int type = 0;
  int method = 0;
  int parameters = 1;
};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Takes the action as it was received, blanks included, and sets the caller's status to 1 after
// the message.
void illegal(std::string_view action, int& status) {
  MSGPUT("Callback to S/R CBREPS is illegal. Action code:");
  MSGPUT(action);
  MSGUSE(5);
  status = 1;
}

// Issues the message and leaves the status alone, so a caller that must fail sets its own status
// beside the call.
void notice(std::string_view line, int severity) {
  MSGPUT(line);
  MSGUSE(severity);
}

// The two "available"/"transferred" lines of a list that took fewer names
// than offered.
void cutNotice(std::string_view what, int available, int transferred) {
  // The $$$$$ is the field for the number given by the MSGFLDINT that follows, so each text and
  // its number must stay together. The single MSGUSE at the end covers both pairs.
  MSGPUT("Number of " + std::string(what) + " available is  : $$$$$");
  MSGFLDINT(available);
  MSGPUT("Number of " + std::string(what) + " transferred is: $$$$$");
  MSGFLDINT(transferred);
  MSGUSE(102);
}

// The names of the study parameters, without trailing blanks.
void parameterNames(std::string& first, std::string& second) {
  // The strings get their width of 40 blanks before PIRSPN and lose the unused blanks afterwards.
  // A name left blank ends up empty, which putLabels handles.
  first.assign(40, ' ');
  second.assign(40, ' ');
  PIRSPN(first, second);
  first = std::string(trimBlanks(first));
  second = std::string(trimBlanks(second));
}

// Puts the parameter names under the label Idents FIRST and SECOND (the
// second only for a two-parameter study); false when a put failed.
bool putLabels(const Study& s, std::string_view first, std::string_view second) {
  std::string a, b;
  parameterNames(a, b);
  int status = 0;
  // An empty name is put as one blank, not as an empty text. The second label is tried only after
  // the first was stored, so status tells of the first failure.
  XSPTXT(first, a.empty() ? std::string_view(" ") : std::string_view(a), status);
  if (status == 0 && s.parameters == 2)
    XSPTXT(second, b.empty() ? std::string_view(" ") : std::string_view(b), status);
  return status == 0;
}

// The selected values of "Values" (and "Values2") into FIRST and SECOND; false
// when a buffer call failed. Nothing selected leaves both empty.
bool selectedValues(const Study& s, std::vector<double>& first, std::vector<double>& second, bool exact) {
  // Cleared before anything can return, so the early returns with true hand back empty lists and
  // not the caller's old values.
  first.clear();
  second.clear();
  int count = 0, longest = 0, status = 0;
  XSGNVL("Values", count, longest, status);
  // An absent key and a count of 0 both mean that nothing is selected, which is no failure.
  // printCases then has 0 combinations and prints nothing.
  if (status == XS_NO_KEY || (status == 0 && count <= 0)) return true;
  if (status != 0) return false;
  // With 7000 values selected the list gets 5000 places. The shortfall is judged after the fetch,
  // where exact decides whether a cut list will do.
  first.assign(static_cast<std::size_t>(std::min(count, kValueRoom)), 0.0);
  int fetched = 0;
  XSGDVC("Values", first, fetched, status);
  // XS_BAD_INDEX alone is tolerated. With exact set, as displayImportance asks, the number fetched
  // must also equal the number selected; printCases goes on with what was fetched.
  if ((status != 0 && status != XS_BAD_INDEX) || (exact && fetched != count)) return false;
  // The clamp keeps the new size between 0 and the places assigned above, so the resize can drop
  // unused places but cannot add zeros that nobody selected.
  first.resize(static_cast<std::size_t>(std::clamp(fetched, 0, static_cast<int>(first.size()))));
  if (s.parameters != 2) return true;
  int validation = 0;
  XSGVLD("Values2", validation, status);
  // The validation is brought to -1, the value CBREPS puts for a two-parameter study, before the
  // count is read. The status of this call is replaced by that of XSGNVL.
  if (validation != -1) XSPVLD("Values2", -1, status);
  XSGNVL("Values2", count, longest, status);
  if (status == XS_NO_KEY || (status == 0 && count <= 0)) return true;
  if (status != 0) return false;
  // Both lists share one room of 5000: 4800 first values leave 200 places for the second list, and
  // 5000 leave none, so that second stays empty.
  const int room = kValueRoom - static_cast<int>(first.size());
  second.assign(static_cast<std::size_t>(std::clamp(std::min(count, room), 0, kValueRoom)), 0.0);
  if (second.empty()) return true;
  XSGDVC("Values2", second, fetched, status);
  if ((status != 0 && status != XS_BAD_INDEX) || (exact && fetched != count)) return false;
  second.resize(static_cast<std::size_t>(std::clamp(fetched, 0, static_cast<int>(second.size()))));
  return true;
}

// The report of one study case CASE; its status.
int reportCase(const Study& s, std::string_view action, std::string_view word, int kase, int counter) {
  const PrintResultReports& r = printResultReports();
  int status = 0;
  // Returns 1 after its message, so that a branch whose report is not registered can leave with
  // "return missing(...)" and pass the failure to printCases.
  const auto missing = [&](std::string_view what) {
    MSGPUT("The report");
    MSGADDTXT(1, what);
    MSGADDTXT(1, "is not available in this program");
    MSGUSE(102);
    return 1;
  };
  // Handled before the choice by type and method, because the sample report does not depend on
  // them. It gets the whole action, whereas most of the reports below get the three-letter word.
  if (action == "Pri+Res+Sam+Acc") {
    if (!r.sample) return missing("of sample tables");
    r.sample(action, kase, status);
    return status;
  }
  // Takes the methods 3 to 6 of type 1. Methods outside that range, such as 1 and 2, fall through
  // to RPFOSO at the end.
  if (s.type == kTypeProbability && s.method >= kMethodDirectional && s.method <= kMethodMonteCarlo) {
    if (!r.simulation) return missing("of simulation results");
    r.simulation(word, kase, counter, status);
  } else if (s.type == kTypeDistribution &&
             (s.method == kMethodMonteCarlo || s.method == kMethodLatinHypercube)) {
    // Stays a single blank unless this is the sensitivity report and the validation of "Coo" is
    // -1; then the text chosen there replaces it.
    std::string coordinate = " ";
    int validation = 0;
    if (action == "Pri+Res+Sen+Acc") {
      XSGVLD("Coo", validation, status);
      if (validation == -1) {
        coordinate.assign(kDisplayWidth, ' ');
        XSGTXT("Coo", coordinate, status);
      }
      // Drops whatever reading "Coo" returned. An undefined field would otherwise leave its status
      // behind, although the report can go on with a blank coordinate.
      status = 0;
    }
    // The number of coordinates is asked for this very case. Fewer than two takes the report that
    // needs no coordinate name.
    if (PIRSNC(kase) < 2) {
      if (!r.oneCoordinate) return missing("of distribution simulation results");
      r.oneCoordinate(word, kase, counter, status);
    } else {
      if (!r.distribution) return missing("of distribution simulation results");
      r.distribution(word, kase, counter, coordinate, status);
    }
  } else if (s.type == kTypeDistribution && s.method == kMethodMeanValueForm) {
    if (!r.fractiles) return missing("of mean-value FORM fractiles");
    r.fractiles(kase, status);
  } else if (s.type == kTypeDiscreteProcess) {
    RPRDPC(word, kase, counter, status);
  } else if (s.type == kTypeDeterministic) {
    RPRDET(word, kase, counter, status);
  } else {
    // Everything not caught above ends here, FORM and SORM results among them. This report takes
    // no counter of the cases printed.
    RPFOSO(word, kase, status);
  }
  return status;
}

// "Pri+Res+Sum+Acc" and its siblings: the report of every selected case.
void printCases(const Study& s, std::string_view action, int& STATUS) {
  std::vector<double> first, second;
  // The last argument asks for no exact match, so a selection larger than the room is still
  // printed as far as it was fetched.
  if (!selectedValues(s, first, second, false)) return void(STATUS = 1);
  const std::size_t p = first.size();
  const std::size_t combinations = s.parameters == 2 ? p * second.size() : p;
  // The word is the third part of the action: "Pri+Res+Sum+Acc" gives "Sum". The accept actions
  // CBREPS sends here all have 15 characters, so position 8 exists.
  const std::string_view word = action.substr(8, 3);
  // The counter counts the cases printed, so that the first printed case
  // defines the table the later ones continue, also when the combinations
  // before it have no stored case.
  int printed = 0;
  for (std::size_t i = 0; i < combinations; ++i) {
    // The first parameter runs fastest. With 3 first and 2 second values, i = 4 takes first[1] and
    // second[1]. When p is 0 there are no combinations, so the division by p is not reached.
    const double a = first[i % p];
    const double b = s.parameters == 2 ? second[i / p] : 0.0;
    const int kase = PIRSPV(s.common, a, b);
    // PIRSPV gives 0 for a combination without a stored case. It is passed over without a message
    // and without raising the counter.
    if (kase == 0) continue;
    // The first report that fails ends the loop; the cases after it are not tried.
    if (reportCase(s, action, word, kase, printed) != 0) return void(STATUS = 1);
    ++printed;
  }
}

// "Dis+Res+Imp+Val+Acc": the importance factors of the selected cases drawn.
void displayImportance(const Study& s, std::string_view action, int& STATUS) {
  std::vector<double> first, second;
  // Asks for an exact match: unlike the printed reports, a graph is refused when part of the
  // selection did not fit.
  if (!selectedValues(s, first, second, true)) return void(STATUS = 1);
  std::vector<int> cases;
  if (s.parameters == 2) {
    // The order is that of printCases, the first parameter running fastest. Here a combination
    // without a stored case is not left out but enters the list as 0.
    for (double b : second)
      for (double a : first) cases.push_back(PIRSPV(s.common, a, b));
  } else {
    for (double a : first) cases.push_back(PIRSPV(s.common, a, 0.0));
  }
  const PrintResultReports& r = printResultReports();
  // Starts as a failure, so that without a registered display the check below ends the action
  // after the notice and nothing is remembered.
  int status = 1;
  if (r.DISPLIMP)
    r.DISPLIMP(cases, status);
  else
    notice("Graphs of results are not available in this program", 102);
  // A display that failed said why; the action itself is done.
  if (status != 0) return;
  DACHTC("DISPLAY ACTION", action);
  // The old settings go first because the value lists below are put only when they are not empty.
  // Without the deletion a one-parameter display would keep the "CB PARAM VAL2" of an earlier
  // two-parameter one.
  DADELIA("CB PARAM IVA");
  DADELDA("CB PARAM VAL");
  DADELDA("CB PARAM VAL2");
  // Holds the lengths of both lists, so a length of 0 is on record even where the list itself is
  // not stored.
  const std::array<int, 2> counts = {static_cast<int>(first.size()), static_cast<int>(second.size())};
  int st = 0;
  DAPUIA("CB PARAM IVA", counts, 1, st);
  if (!first.empty()) DAPUDA("CB PARAM VAL", first, 1, st);
  if (!second.empty()) DAPUDA("CB PARAM VAL2", second, 1, st);
  const std::string plot[] = {"Plot"};
  int stored = 0;
  XSPTVC("SetAppFlag", plot, stored, st);
}

// The main results the current result offers: display and list names.
bool availableMainResults(std::vector<std::string>& keys, std::vector<std::string>& lists) {
  // The two lists run in parallel: entry i of both describes the same result, which
  // acceptMainResults relies on when it picks by position. They are cut to the same length below.
  keys.assign(kMainResults, std::string(kDisplayWidth, ' '));
  lists.assign(kMainResults, std::string(kListWidth, ' '));
  int count = 0, status = 0;
  RSMITM(count, keys, lists, status);
  if (status != 0) return false;
  keys.resize(static_cast<std::size_t>(std::clamp(count, 0, kMainResults)));
  lists.resize(keys.size());
  return true;
}

// The texts of IDENT (at most ROOM of WIDTH characters): -1 nothing selected,
// 0 got, 1 a failure. A selection beyond the room says so and keeps what was
// fetched.
int chosenTexts(std::string_view ident, int room, std::size_t width, std::vector<std::string>& texts,
                bool printMessage) {
  texts.clear();
  int count = 0, longest = 0, status = 0;
  XSGNVL(ident, count, longest, status);
  if (status == XS_NO_KEY || (status == 0 && count <= 0)) return -1;
  if (status != 0) return 1;
  // The list has no more places than the room allows. With room 1 and two texts selected, one
  // place is offered to XSGTVC.
  texts.assign(static_cast<std::size_t>(std::min(count, room)), std::string(width, ' '));
  int fetched = 0;
  XSGTVC(ident, texts, fetched, status);
  texts.resize(static_cast<std::size_t>(std::clamp(fetched, 0, static_cast<int>(texts.size()))));
  if (status == XS_BAD_INDEX) {
    // Both forms say the same; the print form fills a field in its text, the other appends the
    // pieces to one line.
    if (printMessage) {
      MSGPUT("Number of parameters selected is greater");
      MSGPUT("than number of parameters allowed: $$$$$");
      MSGFLDINT(fetched);
    } else {
      MSGPUT("Number of parameters selected is");
      MSGADDTXT(1, "greater than number of parameters");
      MSGADDTXT(1, "allowed:");
      MSGADDINT(1, fetched);
    }
    MSGUSE(102);
    return texts.empty() ? -1 : 0;
  }
  // Texts cut to the width are accepted as they are. Any other status left at this point is a
  // failure.
  if (status != 0 && status != XS_TEXT_CUT && status != XS_TEXTS_CUT) return 1;
  return texts.empty() ? -1 : 0;
}

// Remembers a display of NAMES under the settings MEMORY and "CB PLOT TVEC".
void rememberDisplay(std::string_view memory, std::string_view action,
                     const std::vector<std::string>& names) {
  int status = 0;
  // Removes the names of the previous display before the new ones are put. offerRemembered reads
  // this setting when the dialog is opened again.
  DADELTA(memory);
  DAPUTA(memory, names, static_cast<int>(kDisplayWidth), 1, status);
  DACHTC("DISPLAY ACTION", action);
  DADELTA("CB PLOT TVEC");
  DAPUTA("CB PLOT TVEC", names, static_cast<int>(kDisplayWidth), 1, status);
  const std::string plot[] = {"Plot"};
  int stored = 0;
  XSPTVC("SetAppFlag", plot, stored, status);
}

// Draws or prints the collected table; its status.
int present(const Study& s, bool print, std::string_view kind, std::string_view object, int cases,
            const std::vector<std::string>& names, const std::vector<double>& values,
            const std::vector<int>& flags) {
  int status = 0;
  if (print) {
    RPPSTB(kind, object, cases, names, values, flags, status);
    return status;
  }
  const PrintResultReports& r = printResultReports();
  if (s.parameters == 2) {
    // The comma gives the notice first and then returns 1. acceptMainResults and acceptImportance
    // turn this into their own failure without a second message.
    if (!r.DISPLPS2) return notice("Graphs of results are not available in this program", 102), 1;
    r.DISPLPS2(kind, names, cases, values, flags, status);
  } else {
    if (!r.DISPLPS1) return notice("Graphs of results are not available in this program", 102), 1;
    // The cases come before the names here, while DISPLPS2 takes the names first.
    r.DISPLPS1(kind, cases, names, values, flags, status);
  }
  return status;
}

// The accepts of "Pri+Res+FOP+FMa" and "Dis+Res+FOP+FMa".
void acceptMainResults(const Study& s, std::string_view action, int& STATUS) {
  const bool print = action.substr(0, 3) == "Pri";
  std::vector<std::string> chosen;
  int got = 0;
  // A graph of a two-parameter study takes a single result from "Tr1". The other three
  // combinations read the list "Tar".
  if (!print && s.parameters == 2)
    got = chosenTexts("Tr1", 1, kDisplayWidth, chosen, print);
  else
    got = chosenTexts("Tar", kValueRoom, kDisplayWidth, chosen, print);
  if (got == -1) {
    notice("No main results are selected", 102);
    // Asks for the dialog to be tried again, as CBSAVE does when no name is given.
    XSNTRY(1);
    return void(STATUS = 1);
  }
  if (got != 0) return void(STATUS = 1);
  std::vector<std::string> keys, lists;
  if (!availableMainResults(keys, lists)) return void(STATUS = 1);
  // Chosen ones in the order of the available list.
  std::vector<std::string> names, listNames;
  // Going through the available list sets the order and drops repeats: choosing Prob-FORM and then
  // Beta-FORM gives Beta-FORM first. A chosen name that is not available drops out, and listNames
  // keeps step with names.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const bool picked = std::any_of(chosen.begin(), chosen.end(), [&](const std::string& c) {
      return trimBlanks(c) == trimBlanks(keys[i]);
    });
    if (!picked) continue;
    names.push_back(keys[i]);
    listNames.push_back(lists[i]);
  }
  // Reached when texts were chosen but none of them is offered by the current result; it is
  // answered like an empty selection.
  if (names.empty()) {
    notice("No main results are selected", 102);
    XSNTRY(1);
    return void(STATUS = 1);
  }
  std::string coordinate(kDisplayWidth, ' ');
  int validation = 0, status = 0;
  XSGVLD("Coo", validation, status);
  if (validation == -1) XSGTXT("Coo", coordinate, status);
  std::vector<double> values(kValueRoom, 0.0);
  std::vector<int> flags(kValueRoom, 0);
  int cases = 0;
  // Clears what reading "Coo" left behind, so that the status tested below comes from the value
  // lookup alone.
  status = 0;
  if (validation != 0)
    PIRSCV(s.name, coordinate, names, listNames, cases, values, flags, status);
  else
    RSMVAL(s.name, names, listNames, cases, values, flags, status);
  // A list that could not be read leaves its values undefined; only a
  // refusal ends the action.
  if (status > 0) return void(STATUS = 1);
  // A nonzero validation sent the lookup through PIRSCV, so the printed table gets the coordinate;
  // otherwise it gets a blank.
  const std::string object = validation != 0 ? coordinate : std::string(" ");
  if (present(s, print, "Main", object, cases, names, values, flags) != 0) return void(STATUS = 1);
  // Runs only after a successful graph, so a failed display does not replace the names offered
  // next time.
  if (!print) rememberDisplay("DEF DisResFOPFMa", action, names);
}

// The accepts of "Pri+Res+FOP+FIm" and "Dis+Res+FOP+FIm".
void acceptImportance(const Study& s, std::string_view action, int& STATUS) {
  const bool print = action.substr(0, 3) == "Pri";
  std::vector<std::string> chosen;
  const int got = chosenTexts("Var", kVariableRoom, kDisplayWidth, chosen, true);
  if (got == -1) {
    notice("No parameters are selected", 102);
    XSNTRY(1);
    return void(STATUS = 1);
  }
  if (got != 0) return void(STATUS = 1);
  std::vector<double> values(kValueRoom, 0.0);
  std::vector<int> flags(kValueRoom, 0);
  int cases = 0, status = 0;
  // The chosen names go to the lookup as they were entered, without the match against an available
  // list that acceptMainResults makes.
  PIRSIF(s.name, chosen, cases, values, flags, status);
  // Any nonzero status ends the action here, whereas acceptMainResults goes on after a negative
  // one.
  if (status != 0) return void(STATUS = 1);
  if (present(s, print, "Imp", " ", cases, chosen, values, flags) != 0) return void(STATUS = 1);
  if (!print) rememberDisplay("DEF DisResFOPFIm", action, chosen);
}

// Puts NAMES under IDENT; a list that took fewer says so in WHAT's words.
// False when the put failed otherwise.
bool putNames(std::string_view ident, const std::vector<std::string>& names, std::string_view what) {
  int stored = 0, status = 0;
  XSPTVC(ident, names, stored, status);
  // A list that was cut counts as put: the user is told how many names were offered and how many
  // were taken, and the action succeeds.
  if (status == XS_BAD_INDEX) {
    cutNotice(what, static_cast<int>(names.size()), stored);
    return true;
  }
  return status == 0;
}

// The names of the variables with importance factors; false (with the
// message) when there are none.
bool importanceNames(const Study& s, std::vector<std::string>& names) {
  const std::string key = resultListKey(s.common, "Importance");
  // The number of stored names decides the size of the list, up to 5000. A count of 0 or less
  // gives the notice and no list.
  const int n = std::min(DANVTA(key), kValueRoom);
  if (n <= 0) {
    notice("No importance factor results are available", 101);
    return false;
  }
  names.assign(static_cast<std::size_t>(n), std::string(kDisplayWidth, ' '));
  int got = n, status = 0;
  DAGETA(key, 1, got, names, static_cast<int>(kDisplayWidth), status);
  if (status != 0) return false;
  // DAGETA may change got; the clamp keeps the result within the n places assigned.
  names.resize(static_cast<std::size_t>(std::clamp(got, 0, n)));
  return true;
}

// The coordinate names of case 1 under "Coo".
void fillCoordinates(int& STATUS) {
  // At least one place is provided, even when case 1 reports no coordinates. Case 1 stands for the
  // whole study here, as it does in putCoordinateValidation.
  const int n = std::max(PIRSNC(1), 1);
  std::vector<std::string> names(static_cast<std::size_t>(n), std::string(kDisplayWidth, ' '));
  std::string object(12, ' ');
  int status = 0;
  PIRSCN(1, object, names, status);
  if (status != 0 || !putNames("Coo", names, "coordinates")) STATUS = 1;
}

// A remembered display's names under IDENT, or IDENT made undefined.
void offerRemembered(std::string_view memory, std::string_view ident, bool firstOnly, int& STATUS) {
  const int n = std::min(DANVTA(memory), kValueRoom);
  int status = 0;
  if (n <= 0) {
    XSPUND(ident, status);
    if (status != 0) STATUS = 1;
    return;
  }
  // A field for a single choice gets one place, so just the first remembered name is read back,
  // however many were displayed.
  std::vector<std::string> names(static_cast<std::size_t>(firstOnly ? 1 : n),
                                 std::string(kDisplayWidth, ' '));
  int got = static_cast<int>(names.size());
  DAGETA(memory, 1, got, names, static_cast<int>(kDisplayWidth), status);
  names.resize(static_cast<std::size_t>(std::clamp(got, 0, static_cast<int>(names.size()))));
  if (firstOnly) {
    XSPTXT(ident, names.empty() ? std::string_view(" ") : std::string_view(names[0]), status);
  } else {
    int stored = 0;
    XSPTVC(ident, names, stored, status);
  }
  // XS_BAD_INDEX is let through: when the field takes fewer names than were remembered, the dialog
  // still opens.
  if (status != 0 && status != XS_BAD_INDEX) STATUS = 1;
}

// Puts -1 when case 1 has two or more coordinates and 0 otherwise. acceptMainResults reads this
// value back to choose between PIRSCV and RSMVAL.
void putCoordinateValidation(int& STATUS) {
  int status = 0;
  XSPVLD("Coo", PIRSNC(1) >= 2 ? -1 : 0, status);
  if (status != 0) STATUS = 1;
}

// The actions of the main-result and importance-factor presentations;
// false when ACTION is not one of them.
bool presentationAction(const Study& s, std::string_view action, int& STATUS) {
  // Branches that set this local status run on to the check at the end. The others report through
  // STATUS themselves and return true, since true means that the action was recognised, not that
  // it succeeded.
  int status = 0;
  if (action == "Pri+Res+FOP+Upd" || action == "Dis+Res+FOP+Upd") {
    XSPVLD("FIm", PIISIR("TXT", s.common, "Importance") ? -1 : 0, status);
  } else if (action == "Pri+Res+FOP+FMa+Tar+Fil" || action == "Dis+Res+FOP+FMa+Tar+Fil" ||
             action == "Dis+Res+FOP+FMa+Tr1+Fil") {
    std::vector<std::string> keys, lists;
    if (!availableMainResults(keys, lists)) return STATUS = 1, true;
    if (!putNames(contains(action, "+Tr1+") ? "Tr1" : "Tar", keys, "targets")) STATUS = 1;
    return true;
  } else if (action == "Pri+Res+FOP+FMa+Coo+Fil" || action == "Pri+Res+Sen+Coo+Fil" ||
             action == "Dis+Res+FOP+FMa+Coo+Fil") {
    fillCoordinates(STATUS);
    return true;
  } else if (action == "Pri+Res+FOP+FIm+Var+Fil" || action == "Dis+Res+FOP+FIm+Var+Fil" ||
             action == "Dis+Res+FOP+FIm+Tr1+Fil") {
    std::vector<std::string> names;
    // importanceNames has already given its message when there are no names, so just the failure
    // is passed on.
    if (!importanceNames(s, names)) return STATUS = 1, true;
    const bool tr1 = contains(action, "+Tr1+");
    if (!putNames(tr1 ? "Tr1" : "Var", names, tr1 ? "targets" : "variables")) STATUS = 1;
    return true;
  } else if (action == "Pri+Res+FOP+FMa+Upd") {
    XSPUND("Tar", status);
    putCoordinateValidation(STATUS);
  } else if (action == "Pri+Res+FOP+FIm+Upd") {
    XSPUND("Tar", status);
  } else if (action == "Dis+Res+FOP+FMa+Upd") {
    // One remembered list serves both fields: "Tar" gets all its names that fit, "Tr1" the first
    // one.
    offerRemembered("DEF DisResFOPFMa", "Tar", false, STATUS);
    offerRemembered("DEF DisResFOPFMa", "Tr1", true, STATUS);
    putCoordinateValidation(STATUS);
    return true;
  } else if (action == "Dis+Res+FOP+FIm+Upd") {
    offerRemembered("DEF DisResFOPFIm", "Tar", false, STATUS);
    return true;
  } else if (action == "Pri+Res+FOP+FMa+Update+Upd" || action == "Pri+Res+FOP+FIm+Update+Upd" ||
             action == "Dis+Res+FOP+FMa+Update+Upd" || action == "Dis+Res+FOP+FIm+Update+Upd") {
    // These actions need no work but must be recognised, or CBREPS would report them as illegal.
    return true;
  } else if (action == "Pri+Res+FOP+FMa+Acc" || action == "Dis+Res+FOP+FMa+Acc") {
    acceptMainResults(s, action, STATUS);
    return true;
  } else if (action == "Pri+Res+FOP+FIm+Acc" || action == "Dis+Res+FOP+FIm+Acc") {
    acceptImportance(s, action, STATUS);
    return true;
  } else {
    return false;
  }
  if (status != 0) STATUS = 1;
  return true;
}

}  // namespace study_results

// Collects the facts about the current result and then tries the action groups in turn: sample
// tables, label updates, graph dialogs, accepts and presentations. An action that no group claims
// is reported as illegal. Without a current result nothing is dispatched, not even an illegal
// action.
void CBREPS(std::string_view ACTION, int& STATUS) {
  namespace sr = study_results;
  STATUS = 0;
  const std::string_view action = trimBlanks(ACTION);
  sr::Study s;
  s.name.assign(12, ' ');
  DAGETC("RESULT NAME", s.name);
  if (trimBlanks(s.name).empty()) {
    sr::notice("No parameter study data available", 102);
    STATUS = 1;
    return;
  }
  PIGEAT(s.type, s.method);
  // The key gets its width of 6 blanks before PIFIRI looks up the part "COMMON" of this result.
  s.common.assign(6, ' ');
  PIFIRI(s.name, "COMMON", 0, "", 0, 0, 0, s.common);
  s.parameters = PIRSPD();
  const PrintResultReports& r = printResultReports();
  int status = 0;

  if (action.substr(0, std::min<std::size_t>(action.size(), 11)) == "Pri+Res+Sam" &&
      action != "Pri+Res+Sam+Acc") {
    // The labels are needed for the update action alone; the other sample actions go straight to
    // the report, which receives the action as it came in.
    if (action == "Pri+Res+Sam+Upd" && !sr::putLabels(s, "LabParSam1", "LabParSam2")) return void(STATUS = 1);
    if (!r.sample) {
      sr::notice("The report of sample tables is not available in this program", 102);
      return void(STATUS = 1);
    }
    r.sample(ACTION, 1, status);
    if (status != 0) STATUS = status;
    return;
  }
  for (const sr::Labels& l : sr::kUpdates) {
    if (action != l.action) continue;
    // Makes "Name" undefined. The status tested below is that of the following XSPVLD, which
    // replaces this one.
    XSPUND("Name", status);
    // Opens the second value list for a two-parameter study with -1 and closes it with 0;
    // selectedValues reads the same field.
    XSPVLD("Values2", s.parameters == 2 ? -1 : 0, status);
    if (status != 0) return void(STATUS = 1);
    if (action == "Pri+Res+Sen+Upd") {
      const bool several = PIRSNC(1) >= 2;
      XSPVLD("Coo", several ? -1 : 0, status);
      if (status != 0) return void(STATUS = 1);
      // A one-coordinate object's sensitivity dialog gets no labels.
      if (!several) return;
    }
    if (!sr::putLabels(s, l.first, l.second)) STATUS = 1;
    return;
  }
  if (action == "Dis+Res+Dis+Val+Upd" || action == "Dis+Res+Dis+Val+Nam+Fil" ||
      action == "Dis+Res+Dis+Val+NaC+Fil" || action == "Dis+Res+Dis+Val+DFt+Fil" ||
      action == "Dis+Res+Imp+Val+Upd") {
    // The plus sign matters: "Dis+Res+Imp+Val+Upd" begins with "Dis" but has no "+Dis", so it
    // passes on to the importance labels below.
    if (sr::contains(action, "+Dis")) {
      if (!r.DISPLDIS)
        return sr::notice("Graphs of results are not available in this program", 102), void(STATUS = 1);
      r.DISPLDIS(action, 1, status);
      if (status != 0) STATUS = status;
      return;
    }
    XSPVLD("Values2", s.parameters == 2 ? -1 : 0, status);
    if (status != 0 || !sr::putLabels(s, "LabParI1", "LabParI2")) STATUS = 1;
    return;
  }
  // "Pri+Res+Sam+Acc" was excluded from the sample group above so that it is printed here for each
  // selected case.
  if (action == "Pri+Res+Sum+Acc" || action == "Pri+Res+Imp+Acc" || action == "Pri+Res+Sen+Acc" ||
      action == "Pri+Res+Sam+Acc" || action == "Pri+Res+All+Acc")
    return sr::printCases(s, action, STATUS);
  if (action == "Dis+Res+Imp+Val+Acc") return sr::displayImportance(s, action, STATUS);
  if (sr::presentationAction(s, action, STATUS)) return;
  sr::illegal(ACTION, STATUS);
}

}  // namespace kestra
