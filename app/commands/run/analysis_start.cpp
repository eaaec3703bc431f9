// The analysis start: one run request of the Run dialogs turned into one call of the analysis
// dispatcher.
#include "app/commands/run/analysis_start.hpp"

#include <cctype>
#include <span>
#include <string>
#include <vector>

#include "analysis/run/dispatcher.hpp"
#include "app/commands/run/run_services.hpp"
#include "app/dialogs/dialog_helpers.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/deletion.hpp"
#include "model/events.hpp"
#include "model/name_lists.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {

constexpr int kTitleWidth = 80;

// A temporary event this run made: its record and name. The record is what
// the clean-up deletes, after checking that it still carries the name, so
// that nothing but what the run made can go.
struct MadeEvent {
  int record = -1;
  std::string name;
};

void message(std::string_view first, std::string_view rest, int severity) {
  MSGPUT(first);
  if (!rest.empty()) MSGADDTXT(1, rest);
  MSGUSE(severity);
}

// The event's record, -1 when there is none; the lookup itself stays silent.
int eventRecord(std::string_view name) {
  int ierr = 0;
  return PDFIRE("EVENT", name, ierr);
}

// The run's title of a temporary event, shown by the engine in its place.
void putTitle(std::string_view key, std::string_view title) {
  if (DAEXIST("TC", key)) {
    DACHTC(key, title);
    return;
  }
  int status = 0;
  DADFTC(key, title, " ", status);
}

// Deletes a temporary event when the record still is the event of that
// name; the model store's reports are switched off by the caller.
void deleteMade(const MadeEvent& made) {
  if (made.record == -1 || !pdIsRecordOf(g_event, made.record)) return;
  if (pdRecordName(made.record) != made.name) return;
  PDDERE(pdTableOf(made.record), made.record);
}

class AnalysisStart {
 public:
  AnalysisStart(std::string_view runType, bool inputCheck) : runType_(runType), inputCheck_(inputCheck) {}

  int run(std::string_view objectType, std::string_view name, std::string_view relation, std::string_view rhs,
          std::string_view conditionType, std::string_view conditionName, std::string_view conditionRelation,
          std::string_view conditionRhs);
  void cleanUp();

 private:
  bool variableObject() const { return objectType_ == "VARIABLE"; }
  bool wholeVariable() const { return runType_ == "DPDIST" || runType_ == "DETERM"; }
  // The number of a right-hand side; false after its message.
  bool threshold(std::string_view rhs, double& value) const;
  // Creates a single event; false after "Cannot create event".
  bool single(std::string_view name, std::string_view variable, int coordinate, std::string_view relation,
              double value, MadeEvent& made);
  bool compound(std::string_view type, std::string_view name, std::vector<std::string> subs, MadeEvent& made);

  std::string runType_;
  bool inputCheck_;
  std::string objectType_;
  // What the clean-up deletes, in order: the conditioned event before its
  // parts, a vector before its coordinates.
  std::vector<MadeEvent> made_;
  // Whether the clean-up deletes the conditioning events too (a variable
  // object); for an event object they stay until the next run.
  bool deleteAll_ = false;
};

bool AnalysisStart::threshold(std::string_view rhs, double& value) const {
  std::string ref;
  int coordinate = 0, status = 0;
  runServices().PIVAPR("VAR-COORD", rhs, ref, coordinate, value, status);
  if (status != 0 || !trimBlanks(ref).empty()) {
    MSGPUT("Illegal specification of right hand side:");
    MSGADDTXT(1, trimBlanks(rhs));
    if (status == 0) MSGPUT("The right hand side of an event must be numerical");
    MSGUSE(2);
    return false;
  }
  return true;
}

bool AnalysisStart::single(std::string_view name, std::string_view variable, int coordinate,
                           std::string_view relation, double value, MadeEvent& made) {
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", name, " ", variable, coordinate, 0.0, relation, " ", -1, value, none, ierr);
  if (ierr != 0) {
    message("Cannot create event", name, 2);
    return false;
  }
  made = MadeEvent{eventRecord(name), std::string(name)};
  return true;
}

bool AnalysisStart::compound(std::string_view type, std::string_view name, std::vector<std::string> subs,
                             MadeEvent& made) {
  int ierr = 0;
  PDCREV(type, name, " ", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
  if (ierr != 0) {
    message("Cannot create event", name, 2);
    return false;
  }
  made = MadeEvent{eventRecord(name), std::string(name)};
  return true;
}

int AnalysisStart::run(std::string_view objectType, std::string_view name, std::string_view relation,
                       std::string_view rhs, std::string_view conditionType, std::string_view conditionName,
                       std::string_view conditionRelation, std::string_view conditionRhs) {
  objectType_ = std::string(trimBlanks(objectType));
  const std::string conType(trimBlanks(conditionType));
  const bool conVariable = conType == "VARIABLE";
  const bool conditioned = !conType.empty();
  std::string title(trimBlanks(name));
  std::string conTitle(trimBlanks(conditionName));
  const std::string rel(trimBlanks(relation));
  const std::string conRel(trimBlanks(conditionRelation));

  if (runType_ != "PROB" && runType_ != "CPPROB" && runType_ != "CPCRORAT" && runType_ != "DIST" &&
      runType_ != "DPDIST" && runType_ != "DETERM") {
    message("PIRUN called with illegal RUNTYP:", runType_, 5);
    return 1;
  }
  if (variableObject() || conVariable) {
    if (runType_ == "DPDIST") {
      PIFLNA("UPDATE", "VarDis1D");
      PIFLNA("UPDATE", "VarFun1D");
    } else {
      PIFLNA("UPDATE", "VarAll");
    }
  }

  // The object variable: a one-dimensional reference (a variable or one
  // coordinate), or a variable of several coordinates named whole.
  std::string variable;
  int coordinate = -1;
  bool oneDimensional = false;
  if (variableObject()) {
    if (runType_ == "DPDIST") {
      variable = title;
    } else {
      double unused = 0.0;
      int status = 0;
      runServices().PIVAPR("1D-VARIABLE", title, variable, coordinate, unused, status);
      variable = std::string(trimBlanks(variable));
      oneDimensional = status == 0 && !variable.empty();
      if (!oneDimensional) {
        variable = title;
        coordinate = -1;
        const int record = pdFindVariable(variable);
        if (record == -1) {
          MSGPUT(title);
          MSGADDTXT(1, "is not a variable with non-fixed");
          MSGADDTXT(1, "arguments");
          MSGUSE(2);
          return 1;
        }
        // A variable of one coordinate that is no reference (a constant)
        // is still compared as a single event.
        oneDimensional = PDGEDM(record) <= 1;
      }
    }
  }
  std::string conVariableName;
  int conCoordinate = -1;
  if (conVariable) {
    double unused = 0.0;
    int status = 0;
    runServices().PIVAPR("1D-VARIABLE", conTitle, conVariableName, conCoordinate, unused, status);
    conVariableName = std::string(trimBlanks(conVariableName));
    if (status != 0 || conVariableName.empty()) {
      message(conTitle, "is not a one-dimensional variable", 2);
      return 1;
    }
  }

  const std::string objectName = variableObject() ? variable : title;
  int ierr = 0;
  if ((objectType_ != "VARIABLE" && objectType_ != "EVENT") || objectName.empty() ||
      PDFIRE(objectType_, objectName, ierr) == -1) {
    message(title.empty() ? std::string_view("The analysed object") : std::string_view(title),
            "does not exist", 2);
    return 1;
  }
  if (conditioned && !runServices().PIEXST(conType, conVariable ? conVariableName : conTitle)) {
    message(conTitle, "does not exist", 2);
    return 1;
  }

  if (variableObject()) {
    const bool crossing = runType_ == "CPCRORAT" || runType_ == "CPPROB";
    if ((runType_ == "PROB" || crossing) && rel != "<" && rel != ">" && (rel != "=" || crossing)) {
      if (rel == "=") {
        MSGPUT("Equality event (=) is not permitted in");
        MSGPUT(runType_ == "CPCRORAT" ? "crossing rate calculation"
                                      : "first passage probability calculation");
        MSGUSE(5);
      } else {
        message("PIRUN called with illegal OBJEVE:", rel, 5);
      }
      return 1;
    }
  }
  if (conVariable && conRel != "<" && conRel != "=" && conRel != ">") {
    message("PIRUN called with illegal CONEVE:", conRel, 5);
    return 1;
  }

  std::string desc(kTitleWidth, ' ');
  PIGEDS(objectType_, objectName, desc);
  std::string conDesc(kTitleWidth, ' ');
  if (conditioned) PIGEDS(conType, conVariable ? conVariableName : conTitle, conDesc);

  // Temporary events a run before left behind: only this start makes
  // events of these names.
  MSGLVL("OFF", 4);
  for (int k = 2; k >= 0; --k) {
    const int record = eventRecord(kTemporaryEvents[static_cast<std::size_t>(k)]);
    if (record != -1) PDDERE(pdTableOf(record), record);
  }
  // Coordinate events stay behind only when a program stopped during a run.
  for (int c = 1;; ++c) {
    const int record = eventRecord(std::string(kCoordinateEventStem) + std::to_string(c));
    if (record == -1) break;
    PDDERE(pdTableOf(record), record);
  }
  MSGLVL("ON", 4);

  int record = -1;
  int kind = 0;
  std::string objectEvent = title;
  if (variableObject() && !wholeVariable()) {
    deleteAll_ = true;
    double value = 0.0;
    std::string eventRelation = rel;
    if (runType_ == "DIST") {
      eventRelation = "<";
    } else {
      if (!threshold(rhs, value)) return 1;
      title += " " + rel + " " + std::string(trimBlanks(rhs));
    }
    const std::string_view event = kTemporaryEvents[0];
    MadeEvent made;
    if (oneDimensional) {
      if (!single(event, variable, coordinate, eventRelation, value, made)) return 1;
      made_.push_back(made);
      kind = 1;
    } else {
      const int dim = PDGEDM(pdFindVariable(variable));
      std::vector<MadeEvent> coordinates;
      std::vector<std::string> names;
      for (int c = 1; c <= dim; ++c) {
        const std::string se = std::string(kCoordinateEventStem) + std::to_string(c);
        MadeEvent one;
        if (!single(se, variable, c, eventRelation, value, one)) {
          made_ = coordinates;
          return 1;
        }
        coordinates.push_back(one);
        names.push_back(se);
      }
      if (!compound("VECTOR", event, names, made)) {
        made_ = coordinates;
        return 1;
      }
      made_.push_back(made);
      made_.insert(made_.end(), coordinates.begin(), coordinates.end());
      kind = 6;
    }
    putTitle(event, title);
    objectEvent = std::string(event);
    record = made.record;
  } else if (variableObject()) {
    record = pdFindVariable(variable);
  } else {
    record = eventRecord(title);
  }

  std::string conditionEvent = conTitle;
  if (conVariable) {
    double value = 0.0;
    if (!threshold(conditionRhs, value)) return 1;
    const std::string_view event = kTemporaryEvents[1];
    MadeEvent made;
    if (!single(event, conVariableName, conCoordinate, conRel, value, made)) return 1;
    made_.insert(made_.begin(), made);
    conTitle += " " + conRel + " " + std::string(trimBlanks(conditionRhs));
    putTitle(event, conTitle);
    conditionEvent = std::string(event);
  }
  if (conditioned) {
    const std::string_view event = kTemporaryEvents[2];
    MadeEvent made;
    if (!compound("CONDITIONED", event, {objectEvent, conditionEvent}, made)) return 1;
    made_.insert(made_.begin(), made);
    title += " given " + conTitle;
    putTitle(event, title);
    record = made.record;
    kind = 4;
  }

  DACHTC("XCOMP NAME", title);
  DACHTC("XCOMP DESC 1", desc);
  DACHTC("XCOMP DESC 2", conDesc);

  if (kind == 0 && !(variableObject() && wholeVariable())) {
    std::string type;
    runServices().PIGETY("EVENT", pdRecordName(record), type);
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    type = std::string(trimBlanks(type));
    kind = type == "SINGLE"         ? 1
           : type == "UNION"        ? 2
           : type == "INTERSECTION" ? 3
           : type == "CONDITIONED"  ? 4
           : type == "VECTOR"       ? 6
                                    : 0;
  }
  int status = 0;
  DRPRDI(runType_, title, record, kind, inputCheck_, status);
  return status;
}

void AnalysisStart::cleanUp() {
  MSGLVL("OFF", 4);
  for (const MadeEvent& made : made_) {
    // A conditioning event made for an event object stays until the next
    // run, as the result's object refers to it until then.
    if (!deleteAll_ && (made.name == kTemporaryEvents[1] || made.name == kTemporaryEvents[2])) continue;
    deleteMade(made);
  }
  MSGLVL("ON", 4);
  made_.clear();
}

// The restart of the current result's run, under the titles stored with it.
int restart() {
  std::string result(12, ' ');
  DAGETC("RESULT NAME", result);
  std::string key(6, ' ');
  if (!trimBlanks(result).empty()) PIFIRI(result, "COMMON", 0, "", 0, 0, 0, key);
  if (trimBlanks(key).empty()) {
    message("Cannot restart analysis. No results are stored.", "", 2);
    return 1;
  }
  std::vector<std::string> name(1, std::string(kTitleWidth, ' '));
  std::vector<std::string> desc(2, std::string(kTitleWidth, ' '));
  int n = 0, status = 0;
  DAGETA(resultListKey(key, "Object Name"), 1, n, name, kTitleWidth, status);
  DAGETA(resultListKey(key, "Object Desc"), 1, n, desc, kTitleWidth, status);
  DACHTC("XCOMP NAME", name[0]);
  DACHTC("XCOMP DESC 1", desc[0]);
  DACHTC("XCOMP DESC 2", desc[1]);
  status = 0;
  DRPRDI("CONTINUE", trimBlanks(name[0]), 0, 0, false, status);
  return status;
}

}  // namespace

void PIRUN(std::string_view runType, std::string_view objectType, std::string_view name,
           std::string_view relation, std::string_view rhs, std::string_view conditionType,
           std::string_view conditionName, std::string_view conditionRelation, std::string_view conditionRhs,
           bool inputCheck, int& status) {
  const std::string_view type = trimBlanks(runType);
  if (type == "CONTINUE") {
    status = restart();
    return;
  }
  AnalysisStart start(type, inputCheck);
  status = start.run(objectType, name, relation, rhs, conditionType, conditionName, conditionRelation,
                     conditionRhs);
  start.cleanUp();
}

}  // namespace kestra
