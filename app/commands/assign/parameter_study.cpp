// The parameter-study dialogs: one study (CBASPS) or a study over the pairs
// of two parameters' values (CBASP2). The studies live in the settings store,
// where the analysis reads them; the dialog's own name text is kept beside
// them so that the dialog offers the stored values only for that name.
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/assign/assign_studies.hpp"
#include "app/commands/assign/study_frame.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/object_queries.hpp"
#include "model/assignments/sensitivity_assignments.hpp"
#include "model/settings_queries.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

using namespace studyframe;

constexpr int kStudyNameWidth = 25;
constexpr int kMaxStudyValues = 820;
// Values confirmed in one message.
constexpr int kStudyValuesPerMessage = 101;

// One parameter of a dialog: its items, the study kind and the key of the
// dialog's name text.
struct StudyItems {
  std::string_view name;
  std::string_view value;
  std::string_view kind;
  std::string_view nameKey;
  std::string_view array;
};

constexpr StudyItems kStudyFirst{"Name", "Value", "PST", "PST VAR-PAR", "PARAMETER STUDY"};
constexpr StudyItems kStudyPair1{"Name1", "Value1", "PST", "PST VAR-PAR", "PARAMETER STUDY"};
constexpr StudyItems kStudyPair2{"Name2", "Value2", "PS2", "PS2 VAR-PAR", "PARAMETR2 STUDY"};

std::string studySetting(std::string_view key) {
  std::string text(kStudyNameWidth, ' ');
  DAGETC(key, text);
  return std::string(trimBlanks(text));
}

// Puts the study's name text under its name item; the XS status.
int showStudyName(const StudyItems& items) {
  int status = 0;
  XSPTXT(items.name, studySetting(items.nameKey), status);
  return status;
}

// Puts the stored values under the value item (undefined when none); the XS
// status, -3 reported as the count lines and made 0.
int showStudyValues(const StudyItems& items) {
  std::vector<double> values(kMaxStudyValues, 0.0);
  int n = kMaxStudyValues;
  int status = 0;
  DAGEDA(items.array, 1, n, values, status);
  if (status < 0) n = 0;
  values.resize(static_cast<std::size_t>(std::clamp(n, 0, kMaxStudyValues)));
  status = 0;
  if (values.empty()) {
    XSPUND(items.value, status);
    return status;
  }
  int stored = 0;
  XSPDVC(items.value, values, stored, status);
  if (status == -3) {
    MSGPUT("Number of values available is  : $$$$$");
    MSGFLDINT(static_cast<int>(values.size()));
    MSGPUT("Number of values transferred is: $$$$$");
    MSGFLDINT(stored);
    MSGUSE(2);
    status = 0;
  }
  return status;
}

// Another name chosen in the list: its values are not the stored study's.
int studyNameChosen(const StudyItems& items) {
  std::string text;
  int status = readText(items.name, kStudyNameWidth, text);
  if (status != 0) return status;
  if (text != studySetting(items.nameKey)) XSPUND(items.value, status);
  return status;
}

enum class StudyFlag { Keep, Set, Clear };

// Steps 1 to 6 of one parameter's accept. Answers 0 stored; 1 refused with
// STATUS set; 2 the record routine failed (reported). N the number of values
// stored, FLAG what the application flag is to become.
int acceptStudy(std::string_view routine, std::string_view action, const StudyItems& items, int& n,
                StudyFlag& flag, int& status) {
  std::string text;
  status = readText(items.name, kStudyNameWidth, text);
  if (status != 0) {
    failed(routine, items.name, action, status);
    return 1;
  }
  std::string variableField(12, ' ');
  int coord = 0;
  double number = 0.0;
  PIVAPR("VAR-PARAM-NU", text, variableField, coord, number, status);
  if (status != 0) {
    MSGPUT(text);
    MSGADDTXT(1, "is not a fixed or numerical value");
    MSGUSE(102);
    status = 1;
    return 1;
  }
  const std::string variable(trimBlanks(variableField));
  const int p = coord;
  std::vector<double> values(kMaxStudyValues, 0.0);
  int fetched = 0;
  XSGDVC(items.value, values, fetched, status);
  if (status == -3) {
    MSGPUT("Number of values is greater than");
    MSGPUT("number of values allowed: $$$$$");
    MSGFLDINT(fetched);
    MSGUSE(102);
    status = 0;
  } else if (status == 1) {
    fetched = 0;
    status = 0;
  } else if (status != 0) {
    failed(routine, items.value, action, status);
    return 1;
  }
  n = std::clamp(fetched, 0, kMaxStudyValues);
  values.resize(static_cast<std::size_t>(n));
  PIASPS(items.kind, variable, p, values, status);
  if (status != 0) {
    status = 1;
    return 2;
  }
  if (n >= 1) {
    DACHTC(items.nameKey, text);
    MSGPUT("Defined parameter study for");
    flag = StudyFlag::Set;
  } else {
    DACHTC(items.nameKey, "");
    MSGPUT("No parameter study is defined for");
    flag = StudyFlag::Clear;
  }
  std::string parameter(12, ' ');
  if (p > 0) PIGEPN(variable, p, parameter);
  // A parameter without a name (a constant's value) is named by its variable.
  if (!trimBlanks(parameter).empty()) {
    std::string type(12, ' ');
    PIGETY("VARIABLE", variable, type);
    MSGADDTXT(1, "the");
    MSGADDTXT(1, trimBlanks(parameter));
    MSGADDTXT(1, trimBlanks(type) == "FUNCTION" ? "in" : "of");
  }
  MSGADDTXT(1, variable);
  if (n < 1) {
    MSGUSE(0);
    return 0;
  }
  MSGADDTXT(1, "using the values");
  bool open = true;
  for (int k = 0; k < n; ++k) {
    MSGADDDBL(1, values[static_cast<std::size_t>(k)], "Pretty", 0);
    open = true;
    if ((k + 1) % kStudyValuesPerMessage == 0) {
      MSGUSE(0);
      open = false;
    }
  }
  if (open) MSGUSE(0);
  return 0;
}

// The note when parameter studies are switched off in the analysis options.
void studyOffNote(int n) {
  int on = 0;
  DAGEIC("CAL PAR STUD", on);
  if (on != 0 || n < 1) return;
  MSGPUT("");
  MSGPUT("Please note that the parameter study will");
  MSGADDTXT(1, "not be performed unless you activate the");
  MSGADDTXT(1, "parameter study analysis option using the");
  MSGADDTXT(1, "command:");
  MSGPUT("DEFINE ANALYSIS-OPTION PARAMETER-STUDY ON");
  MSGPUT("");
  MSGUSE(1);
}

// The clear first, then the set: one parameter clearing and the other
// studySetting leaves the flag set.
void applyStudyFlag(bool clear, bool set, int& status) {
  const std::vector<std::string> flag{"ParStu"};
  int stored = 0;
  int s = 0;
  if (clear) XSPTVC("ClrAppFlag", flag, stored, s);
  if (s == 0 && set) XSPTVC("SetAppFlag", flag, stored, s);
  if (s != 0) status = 1;
}

}  // namespace

void CBASPS(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  constexpr std::string_view kRoutine = "CBASPS";
  if (isAction(ACTION, "Ass+PSt+Upd")) {
    STATUS = showStudyName(kStudyFirst);
    if (STATUS != 0) return failed(kRoutine, kStudyFirst.name, ACTION, STATUS);
    STATUS = showStudyValues(kStudyFirst);
    if (STATUS != 0) STATUS = 1;
    return;
  }
  if (isAction(ACTION, "Ass+PSt+Nam+Upd")) {
    STATUS = studyNameChosen(kStudyFirst);
    if (STATUS != 0) failed(kRoutine, kStudyFirst.name, ACTION, STATUS);
    return;
  }
  if (!isAction(ACTION, "Ass+PSt+Acc")) return illegalAction(kRoutine, ACTION, STATUS);
  int n = 0;
  StudyFlag flag = StudyFlag::Keep;
  if (acceptStudy(kRoutine, ACTION, kStudyFirst, n, flag, STATUS) != 0) return;
  if (n >= 1) DACHIC("PST TYP ACT", 1);
  studyOffNote(n);
  applyStudyFlag(flag == StudyFlag::Clear, flag == StudyFlag::Set, STATUS);
}

void CBASP2(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  constexpr std::string_view kRoutine = "CBASP2";
  if (isAction(ACTION, "Ass+PS2+Upd")) {
    for (const StudyItems* items : {&kStudyPair1, &kStudyPair2}) {
      STATUS = showStudyName(*items);
      if (STATUS != 0) return failed(kRoutine, items->name, ACTION, STATUS);
    }
    // The first list's failure does not keep the second from being shown.
    showStudyValues(kStudyPair1);
    STATUS = showStudyValues(kStudyPair2);
    if (STATUS != 0) failed(kRoutine, kStudyPair2.value, ACTION, STATUS);
    return;
  }
  if (isAction(ACTION, "Ass+PS2+Nm1+Upd") || isAction(ACTION, "Ass+PS2+Nm2+Upd")) {
    const StudyItems& items = isAction(ACTION, "Ass+PS2+Nm1+Upd") ? kStudyPair1 : kStudyPair2;
    STATUS = studyNameChosen(items);
    if (STATUS != 0) failed(kRoutine, items.name, ACTION, STATUS);
    return;
  }
  // The menu description gives both name lists the one ActTxt "+Nam": either
  // name may have changed, so each value list whose name is no longer its
  // study's is emptied; a list with nothing chosen yet is left alone.
  if (isAction(ACTION, "Ass+PS2+Nam+Upd")) {
    for (const StudyItems* items : {&kStudyPair1, &kStudyPair2}) {
      STATUS = studyNameChosen(*items);
      if (STATUS == 1) STATUS = 0;
      if (STATUS != 0) return failed(kRoutine, items->name, ACTION, STATUS);
    }
    return;
  }
  if (!isAction(ACTION, "Ass+PS2+Acc")) return illegalAction(kRoutine, ACTION, STATUS);
  int n1 = 0;
  StudyFlag flag1 = StudyFlag::Keep;
  // A first study that cannot be stored does not keep the second from being
  // stored.
  if (acceptStudy(kRoutine, ACTION, kStudyPair1, n1, flag1, STATUS) == 1) return;
  STATUS = 0;
  int n2 = 0;
  StudyFlag flag2 = StudyFlag::Keep;
  if (acceptStudy(kRoutine, ACTION, kStudyPair2, n2, flag2, STATUS) != 0) return;
  if (n2 >= 1) DACHIC("PST TYP ACT", 2);
  studyOffNote(n2);
  applyStudyFlag(flag1 == StudyFlag::Clear || flag2 == StudyFlag::Clear,
                 flag1 == StudyFlag::Set || flag2 == StudyFlag::Set, STATUS);
}

}  // namespace kestra
