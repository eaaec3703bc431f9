// The Run dialogs.
#include "app/commands/run/run_dialogs.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "app/commands/run/analysis_start.hpp"
#include "app/commands/run/run_services.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/number_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/variables/deterministic_points.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

constexpr int kValueWidth = 25;
constexpr int kTypeWidth = 12;

// The buffer's answer for a key that holds no value.
constexpr int kNoEntry = 1;

void issue(std::string_view text, int severity) {
  MSGPUT(text);
  MSGUSE(severity);
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The text under the key in a field of WIDTH, without trailing blanks; the
// buffer's status.
int getText(std::string_view key, int width, std::string& text) {
  std::string field(static_cast<std::size_t>(width), ' ');
  int status = 0;
  XSGTXT(key, field, status);
  text = std::string(trimBlanks(field));
  return status;
}

// A name the user chose under the key: false after MISSING (severity 102)
// when the buffer holds none; false without a message of its own when the
// buffer access failed otherwise.
bool chosenName(std::string_view key, std::string_view missing, std::string& name) {
  const int status = getText(key, kValueWidth, name);
  if (status == kNoEntry || (status == 0 && name.empty())) {
    issue(missing, 102);
    return false;
  }
  return status == 0;
}

// The flags that the result menus depend on, collected during one call and
// handed to the environment at its end.
struct FlagRequests {
  std::vector<std::string> set;
  std::vector<std::string> clear;

  void either(bool on, std::string_view flag) { (on ? set : clear).emplace_back(flag); }
  // False when the buffer refused a request.
  bool put() const {
    int stored = 0, status = 0;
    if (!set.empty()) XSPTVC("SetAppFlag", set, stored, status);
    if (status != 0) return false;
    if (!clear.empty()) XSPTVC("ClrAppFlag", clear, stored, status);
    return status == 0;
  }
};

bool intermediateResults() { return runServices().PIEXST("INTERM RES", ""); }

// The flags after a process or deterministic run or a restart.
void processFlags(FlagRequests& flags, bool ran) {
  if (ran) {
    flags.set.emplace_back("Result");
    flags.set.emplace_back("DefResult");
  }
  flags.either(intermediateResults(), "IntermResult");
}

void listSettings() {
  int status = 0;
  runServices().RPANSE(0, status);
}

int run(std::string_view runType, const EventChoice& object, const EventChoice& condition, bool inputCheck) {
  int status = 0;
  PIRUN(runType, object.type, object.name, object.relation, object.rhs, condition.type, condition.name,
        condition.relation, condition.rhs, inputCheck, status);
  return status;
}

// The probability analysis: a named or single event, or a conditioned event
// given by the second and third sets of Idents.
int probability(std::string_view action, bool inputCheck, FlagRequests& flags) {
  EventChoice object, condition;
  int status = 0;
  CBGEEV("Type1", "EveNam1", "Var1d1", "InEq1", "Value1", action, object, status);
  if (status != 0) return 1;
  if (object.type == "CONDITIONED") {
    CBGEEV("Type2", "EveNam2", "Var1d2", "InEq2", "Value2", action, object, status);
    if (status != 0) return 1;
    CBGEEV("Type3", "EveNam3", "Var1d3", "InEq3", "Value3", action, condition, status);
    if (status != 0) return 1;
  }
  status = run("PROB", object, condition, inputCheck);
  flags.either(intermediateResults(), "ResInterm");
  if (status == 0 && !inputCheck) listSettings();
  return status == 0 ? 0 : 1;
}

int continuousProcess(std::string_view action, bool inputCheck, FlagRequests& flags) {
  std::string result;
  if (getText("CPCalc", kValueWidth, result) != 0) return 1;
  const std::string_view runType = result == "First Passage Probability" ? "CPPROB" : "CPCRORAT";
  EventChoice object;
  int status = 0;
  CBGEEV("Type1", "EveNam1", "Var1d1", "InEq1", "Value1", action, object, status);
  if (status != 0) return 1;
  status = run(runType, object, EventChoice{}, inputCheck);
  processFlags(flags, status == 0 && !inputCheck);
  return status == 0 ? 0 : 1;
}

int discreteProcess(bool inputCheck, FlagRequests& flags) {
  std::string result, type, variable;
  if (getText("DPCalc", kValueWidth, result) != 0) return 1;
  if (getText("Type1", kTypeWidth, type) != 0) return 1;
  if (!chosenName("Var1d1", "No variable has been selected", variable)) return 1;
  const int status = run("DPDIST", EventChoice{upper(type), variable, "", ""}, EventChoice{}, inputCheck);
  processFlags(flags, status == 0 && !inputCheck);
  return status == 0 ? 0 : 1;
}

int distribution(std::string_view action, bool inputCheck, FlagRequests& flags) {
  std::string type, variable;
  if (getText("Type1", kTypeWidth, type) != 0) return 1;
  type = upper(type);
  const bool conditioned = type == "CONDITIONED";
  if (!chosenName(conditioned ? "Var1d2d" : "Var1d1d", "No variable has been selected", variable)) return 1;
  EventChoice condition;
  if (conditioned) {
    int status = 0;
    CBGEEV("Type3", "EveNam3", "Var1d3d", "InEq3", "Value3", action, condition, status);
    if (status != 0) return 1;
  }
  const int status = run("DIST", EventChoice{"VARIABLE", variable, "", ""}, condition, inputCheck);
  if (status == 0 && !inputCheck) flags.set.emplace_back("DefResult");
  flags.either(intermediateResults(), "ResInterm");
  if (status == 0 && !inputCheck) listSettings();
  return status == 0 ? 0 : 1;
}

int deterministic(std::string_view action, bool inputCheck, FlagRequests& flags) {
  std::string analyse;
  if (getText("Analyse", kValueWidth, analyse) != 0) return 1;
  EventChoice object;
  int status = 0;
  if (analyse == "Variable") {
    object.type = "VARIABLE";
    CBDETV(action, object.name, status);
  } else {
    object.type = "EVENT";
    CBDETE(action, object.name, status);
  }
  if (status != 0) return 1;
  status = run("DETERM", object, EventChoice{}, inputCheck);
  processFlags(flags, status == 0 && !inputCheck);
  return status == 0 ? 0 : 1;
}

// The stored point of a variable shown by the dialog's point choice and basis.
std::string_view shownValue(std::string_view stored) {
  if (stored == "Undefined") return "Median Value";
  if (stored == "Mean Based" || stored == "Median Based") return "Modified";
  return stored;
}
std::string_view shownBasis(std::string_view stored) {
  if (stored == "Undefined" || stored == "Median Value") return "Median Based";
  if (stored == "Mean Value") return "Mean Based";
  return stored;
}

constexpr int kPointTypeWidth = 14;
// The first room of a point read for the dialog (a larger point is read again).
constexpr std::size_t kMatrixRoom = 5000;

// The matrix column of values: texts as typed, or numbers when the column
// came as a vector of doubles. False after a failed buffer access.
bool valueTexts(std::size_t n, std::vector<std::string>& texts) {
  texts.assign(n, std::string(kValueWidth, ' '));
  int fetched = 0, status = 0;
  XSGTVC("VarVal", texts, fetched, status);
  if (status == -2) {
    std::vector<double> values(n, 0.0);
    XSGDVC("VarVal", values, fetched, status);
    for (std::size_t i = 0; i < n; ++i) texts[i] = runServices().RPPTNR(values[i]);
  }
  if (status != 0) return false;
  texts.resize(static_cast<std::size_t>(fetched));
  for (std::string& t : texts) t = std::string(trimBlanks(t));
  return true;
}

}  // namespace

void CBGEEV(std::string_view typeIdent, std::string_view eventIdent, std::string_view variableIdent,
            std::string_view relationIdent, std::string_view valueIdent, std::string_view actionText,
            EventChoice& choice, int& status) {
  status = 1;
  choice = EventChoice{};
  std::string type;
  const int read = getText(typeIdent, kTypeWidth, type);
  // A dialog accepted with no choice made holds no type: reported as a type
  // not understood, so that the user learns why nothing ran.
  if (read != 0 && read != kNoEntry) return;
  if (type == "Conditioned") {
    choice.type = "CONDITIONED";
    status = 0;
    return;
  }
  if (type == "Named Event") {
    choice.type = "EVENT";
    if (!chosenName(eventIdent, "No event has been selected", choice.name)) return;
    status = 0;
    return;
  }
  if (type == "Single Event") {
    choice.type = "VARIABLE";
    if (!chosenName(variableIdent, "No variable has been selected", choice.name)) return;
    if (getText(relationIdent, 2, choice.relation) != 0) return;
    double value = 0.0;
    int got = 0;
    XSGDBL(valueIdent, value, got);
    if (got != 0) return;
    choice.rhs = runServices().RPPTNR(value);
    status = 0;
    return;
  }
  MSGPUT("CBGEEV: Cannot understand event type:");
  MSGADDTXT(1, type);
  MSGPUT("        Ident used to get event type:");
  MSGADDTXT(1, trimBlanks(typeIdent));
  MSGPUT("        Action text:");
  MSGADDTXT(1, trimBlanks(actionText));
  MSGUSE(2);
}

void CBDETV(std::string_view actionText, std::string& name, int& status) {
  status = 1;
  if (!chosenName("Var1", "No variable has been selected", name)) return;
  std::string variable;
  int coordinate = 0, found = 0;
  double unused = 0.0;
  runServices().PIVAPR("1D-VARIABLE", name, variable, coordinate, unused, found);
  variable = std::string(trimBlanks(variable));
  if (found != 0 || variable.empty()) {
    MSGPUT(name);
    MSGADDTXT(1, "is not a one-dimensional variable");
    MSGUSE(2);
    return;
  }
  int record = 0;
  if (XSINQR("UPD", actionText) != 0) {
    std::string type(kPointTypeWidth, ' ');
    int n = 0, got = 0;
    std::vector<std::string> names(kMatrixRoom, std::string(kValueWidth, ' '));
    std::vector<std::string> texts(kMatrixRoom, std::string(kValueWidth, ' '));
    PIDETV("GETN", variable, record, type, n, names, texts, {}, {}, {}, got);
    if (got != 0) return;
    // A point of more fixed variables than the first room is read again
    // with room for all of them.
    if (const int all = pdDeterministicPointCount(record); all > static_cast<int>(names.size())) {
      names.assign(static_cast<std::size_t>(all), std::string(kValueWidth, ' '));
      texts.assign(static_cast<std::size_t>(all), std::string(kValueWidth, ' '));
      PIDETV("GETN", variable, record, type, n, names, texts, {}, {}, {}, got);
      if (got != 0) return;
    }
    // A variable never evaluated has no stored point.
    const std::string stored = trimBlanks(type).empty() ? "Undefined" : std::string(trimBlanks(type));
    int put = 0;
    XSPTXT("VValue", shownValue(stored), put);
    if (put != 0) return;
    XSPTXT("VBasis", shownBasis(stored), put);
    if (put != 0) return;
    if (n > 0) {
      names.resize(static_cast<std::size_t>(n));
      texts.resize(static_cast<std::size_t>(n));
      int stored1 = 0;
      XSPTVC("Var1d", names, stored1, put);
      if (put != 0) return;
      XSPTVC("VarVal", texts, stored1, put);
      if (put != 0) return;
    }
  } else if (XSINQR("ACC", actionText) != 0) {
    std::string type;
    if (getText("VValue", kPointTypeWidth, type) != 0) return;
    if (type == "Modified" && getText("VBasis", kPointTypeWidth, type) != 0) return;
    int count = 0, longest = 0, got = 0;
    XSGNVL("Var1d", count, longest, got);
    std::vector<std::string> names, texts;
    if (got == 0 && count > 0) {
      names.assign(static_cast<std::size_t>(count), std::string(kValueWidth, ' '));
      int fetched = 0;
      XSGTVC("Var1d", names, fetched, got);
      if (got != 0) return;
      names.resize(static_cast<std::size_t>(fetched));
      for (std::string& t : names) t = std::string(trimBlanks(t));
      if (!valueTexts(names.size(), texts)) return;
    } else if (got != 0 && got != kNoEntry) {
      return;
    }
    // The matrix's rows count only where both columns hold a value.
    int n = static_cast<int>(std::min(names.size(), texts.size()));
    PIDETV("PUT", variable, record, type, n, names, texts, {}, {}, {}, got);
    if (got != 0) return;
  }
  status = 0;
}

void CBDETE(std::string_view actionText, std::string& name, int& status) {
  status = 1;
  if (!chosenName("Eve", "No event has been selected", name)) return;
  const std::string key = "DETE" + name;
  if (XSINQR("UPD", actionText) != 0) {
    std::string point = "Uspace Origin";
    if (DAEXIST("TC", key)) {
      std::string stored(kPointTypeWidth, ' ');
      DAGETC(key, stored);
      point = std::string(trimBlanks(stored));
    }
    int put = 0;
    XSPTXT("EValue", point, put);
    if (put != 0) return;
  } else if (XSINQR("ACC", actionText) != 0) {
    std::string point;
    if (getText("EValue", kPointTypeWidth, point) != 0) return;
    if (DAEXIST("TC", key)) {
      DACHTC(key, point);
    } else {
      int defined = 0;
      DADFTC(key, point, " ", defined);
      if (defined != 0) return;
    }
  }
  status = 0;
}

void CBCALC(std::string_view actionText, int& status) {
  status = 0;
  const std::string action(trimBlanks(actionText));
  const bool inputCheck = action.find("+Inp") != std::string::npos;
  FlagRequests flags;
  const auto is = [&action](std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts)
      if (action == t) return true;
    return false;
  };
  if (is({"Run+CPr+Ev1+Fil", "Run+Inp+CPr+Ev1+Fil"})) {
    // Without events the update has marked the Named Event page invalid and
    // a single event is analysed instead: the list stays empty, and filling
    // it is no failure that would close the dialog before the choice.
    if (!runServices().PIEXST("EVENT", "")) return;
    runServices().CBFILL("EVENT-NOCOEQ", "EveNam1", status);
    status = status == 0 ? 0 : 1;
    return;
  }
  if (is({"Run+CPr+Upd", "Run+Inp+CPr+Upd"})) {
    int put = 0;
    XSPVLD("Event1", runServices().PIEXST("EVENT", "") ? -1 : 1, put);
    status = put == 0 ? 0 : 1;
    return;
  }
  if (is({"Run+Det+Upd"})) {
    std::string name;
    CBDETV(action, name, status);
    return;
  }
  if (is({"Run+Pro+Acc", "Run+Inp+Pro+Acc"})) {
    status = probability(action, inputCheck, flags);
  } else if (is({"Run+CPr+Acc", "Run+Inp+CPr+Acc"})) {
    status = continuousProcess(action, inputCheck, flags);
  } else if (is({"Run+DPr+Acc", "Run+Inp+DPr+Acc"})) {
    status = discreteProcess(inputCheck, flags);
  } else if (is({"Run+Dis+Acc", "Run+Inp+Dis+Acc"})) {
    status = distribution(action, inputCheck, flags);
  } else if (is({"Run+Det+Acc", "Run+Det+UDf+Acc", "Run+Inp+Det+Acc"})) {
    status = deterministic(action, inputCheck, flags);
  } else if (is({"Run+Res+Acc"})) {
    const int ran = run("CONTINUE", EventChoice{}, EventChoice{}, false);
    processFlags(flags, ran == 0);
    status = ran == 0 ? 0 : 1;
  } else {
    MSGPUT("Callback to S/R CBCALC is illegal. Action code:");
    MSGPUT(action);
    MSGUSE(5);
    status = 1;
    return;
  }
  if (!flags.put()) status = 1;
}

}  // namespace kestra
