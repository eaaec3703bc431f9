// The sensitivity dialogs: the specified increment of one parameter (CBASPI)
// and the parameters whose sensitivities are computed (CBASSC), the latter
// kept both as the dialog's selection ("DEF AssSenVarPar") and as the
// parameters' own flags, moved together.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/commands/assign/assign_studies.hpp"
#include "app/commands/assign/study_frame.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "model/object_queries.hpp"
#include "model/assignments/sensitivity_assignments.hpp"
#include "model/settings_queries.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

using namespace studyframe;

// Keeps two kinds of sensitivity settings in step with their dialogs. Both commands turn a text
// into a variable and a parameter number through resolveParameter before they reach the model.
// CBASPI reads or writes the increment of one parameter. CBASSC compares the new selection with
// the stored one, sets flags for added names, clears those of dropped names and only then replaces
// the stored selection. That order lets a failure among the additions be undone while the old
// selection still holds.
constexpr int kSensitivityNameWidth = 25;

// A variable-parameter text resolved into its variable and parameter number.
struct SensitivityParameter {
  std::string variable;
  // Zero or above; 0 means that there is no parameter to look up by name.
  int number = 0;
};

// Answers false, with p untouched, when the text cannot be resolved. It gives no message of its
// own, so the callers decide whether that is an error or a name to skip.
bool resolveParameter(std::string_view text, SensitivityParameter& p) {
  std::string name(12, ' ');
  int coord = 0;
  double value = 0.0;
  int status = 0;
  PIVAPR("VAR-PARAM-NU", text, name, coord, value, status);
  if (status != 0) return false;
  p.variable = std::string(trimBlanks(name));
  // The sign is dropped, so -2 and 2 give the same parameter number and callers can test for a
  // number above 0.
  p.number = std::abs(coord);
  return true;
}

// "the <parameter> of|in" (for a named parameter) and the variable.
void addSensitivityPieces(const SensitivityParameter& p) {
  std::string parameter(12, ' ');
  // With number 0 the field stays blank and the message names the variable alone; otherwise it
  // reads like "the Mean of X".
  if (p.number > 0) PIGEPN(p.variable, p.number, parameter);
  // A parameter without a name (a constant's value) is named by its variable.
  if (!trimBlanks(parameter).empty()) {
    std::string type(12, ' ');
    PIGETY("VARIABLE", p.variable, type);
    MSGADDTXT(1, "the");
    MSGADDTXT(1, trimBlanks(parameter));
    MSGADDTXT(1, trimBlanks(type) == "FUNCTION" ? "in" : "of");
  }
  MSGADDTXT(1, p.variable);
}

// A parameter name as the comparison of names sees it: trimmed, in capitals.
std::string parameterKey(std::string_view name) {
  std::string key(trimBlanks(name));
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which letters outside ASCII can have.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

// The stored selection holds as many names as were selected.
std::vector<std::string> storedSensitivitySelection() {
  int n = std::max(DANVTA("DEF AssSenVarPar"), 0);
  // There is at least one element even for a count of 0, so the read gets a real buffer; the
  // resize below brings the list back to n names.
  std::vector<std::string> names(static_cast<std::size_t>(std::max(n, 1)),
                                 std::string(kSensitivityNameWidth, ' '));
  int status = 0;
  DAGETA("DEF AssSenVarPar", 1, n, names, kSensitivityNameWidth, status);
  // A failed read counts as an empty selection, so callers get no error from here.
  if (status < 0) n = 0;
  names.resize(static_cast<std::size_t>(std::max(n, 0)));
  for (std::string& s : names) s = std::string(trimBlanks(s));
  return names;
}

}  // namespace

void CBASPI(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  constexpr std::string_view kRoutine = "CBASPI";
  std::string ident = "PIName";
  if (isUpdate(ACTION)) {
    std::string text;
    STATUS = readText(ident, kSensitivityNameWidth, text);
    // With no parameter chosen yet, the dialog falls back to "Default" with an undefined value,
    // and this is not an error.
    if (STATUS == 1) {
      STATUS = 0;
      ident = "PIStatus";
      XSPTX2(ident, "Default", STATUS);
      if (STATUS == 0) {
        ident = "PIVal";
        XSPUND(ident, STATUS);
      }
      if (STATUS != 0) failed(kRoutine, ident, ACTION, STATUS);
      return;
    }
    if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
    SensitivityParameter p;
    if (!resolveParameter(text, p)) {
      STATUS = 1;
      return;
    }
    std::string onOff(3, ' ');
    double increment = 0.0;
    PIGEPI("SENSITIVITY", p.variable, p.number, onOff, increment, STATUS);
    // Only a positive status is a failure. A negative one is cleared, and unless onOff has come
    // back as "On" the default is shown.
    if (STATUS > 0) {
      STATUS = 1;
      return;
    }
    STATUS = 0;
    if (trimBlanks(onOff) == "On") {
      // The item's name is stored before each call, so that the report at the end names the one
      // that failed.
      ident = "PIVal";
      XSPDBL(ident, increment, STATUS);
      if (STATUS == 0) {
        ident = "PIStatus";
        XSPTX2(ident, "Specified", STATUS);
      }
    } else {
      ident = "PIVal";
      XSPUND(ident, STATUS);
      if (STATUS == 0) {
        ident = "PIStatus";
        XSPTX2(ident, "Default", STATUS);
      }
    }
    if (STATUS != 0) failed(kRoutine, ident, ACTION, STATUS);
    return;
  }
  if (!isAction(ACTION, "Ass+Sen+Inc+Acc")) return illegalAction(kRoutine, ACTION, STATUS);
  std::string text;
  std::string choice;
  STATUS = readText(ident, kSensitivityNameWidth, text);
  if (STATUS == 0) {
    ident = "PIStatus";
    STATUS = readText(ident, 12, choice);
  }
  if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
  // The value item is read only for "Specified"; for other choices the increment goes to PIASPI as
  // 0.0 together with "Off".
  bool on = false;
  double increment = 0.0;
  if (choice == "Specified") {
    ident = "PIVal";
    XSGDBL(ident, increment, STATUS);
    // STATUS is still 1 on this return, so the caller sees the refusal.
    if (STATUS == 1) {
      MSGPUT("No increment value specified");
      MSGUSE(102);
      return;
    }
    if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
    on = true;
  }
  SensitivityParameter p;
  if (!resolveParameter(text, p)) {
    STATUS = 1;
    return;
  }
  // The first change to the stored data; every earlier return leaves the old increment in force.
  PIASPI(p.variable, p.number, on ? "On" : "Off", increment, STATUS);
  if (STATUS != 0) {
    STATUS = 1;
    return;
  }
  if (on) {
    MSGPUT("Assigned sensitivity increment");
    MSGADDDBL(1, increment, "Pretty", 0);
    MSGADDTXT(1, "to");
  } else {
    MSGPUT("Using default sensitivity increment");
    MSGADDTXT(1, "for");
  }
  MSGADDTXT(1, text);
  MSGADDTXT(0, ".");
  MSGUSE(0);
}

// On accept, suppose A and B are stored and b and C are selected. B is kept because case is
// ignored, C gets its flag, A loses its flag, and the selection is then stored as b and C.
void CBASSC(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  constexpr std::string_view kRoutine = "CBASSC";
  const std::string ident = "Name";
  if (isAction(ACTION, "Ass+Sen+Sva+Upd")) {
    const std::vector<std::string> stored = storedSensitivitySelection();
    if (stored.empty()) {
      XSPUND(ident, STATUS);
      if (STATUS != 0) STATUS = 1;
      return;
    }
    int taken = 0;
    XSPTVC(ident, stored, taken, STATUS);
    // A partial transfer is reported with both counts and then treated as success.
    if (STATUS == -3) {
      MSGPUT("Number of Var-Params available is  :");
      MSGADDINT(1, static_cast<int>(stored.size()));
      MSGPUT("Number of Var-Params transferred is:");
      MSGADDINT(1, taken);
      MSGUSE(102);
      STATUS = 0;
    } else if (STATUS != 0) {
      STATUS = 1;
    }
    return;
  }
  if (!isAction(ACTION, "Ass+Sen+Sva+Acc")) return illegalAction(kRoutine, ACTION, STATUS);

  const std::vector<std::string> stored = storedSensitivitySelection();
  // Runs parallel to stored: kept[k] turns true when the new selection still holds stored[k].
  std::vector<bool> kept(stored.size(), false);
  // The stored names by their key, so that a selection of thousands is
  // matched in one pass.
  std::unordered_multimap<std::string, std::size_t> storedIndex;
  // A multimap, because stored names that differ only in case share a key and must all be marked
  // as kept.
  for (std::size_t k = 0; k < stored.size(); ++k) storedIndex.emplace(parameterKey(stored[k]), k);
  int m = 0;
  int longest = 0;
  XSGNVL(ident, m, longest, STATUS);
  if (STATUS != 0) return failed(kRoutine, ident, ACTION, STATUS);
  // The flags this accept sets, cleared again when a later one fails, so that
  // no flag stays set that the stored selection does not hold.
  std::vector<SensitivityParameter> set;
  // Uses its own status, so that undoing does not overwrite the STATUS of the failure that led to
  // it. The list is captured by reference and so includes entries added later.
  const auto undo = [&set] {
    int s = 0;
    for (const SensitivityParameter& p : set) PIASSV(p.variable, p.number, false, s);
  };
  bool firstUnresolved = true;
  for (int e = 1; e <= m; ++e) {
    std::string entry(kSensitivityNameWidth, ' ');
    XSGTV1(ident, e, entry, STATUS);
    // Status 1 for a single entry means that it has nothing to give; it is skipped and the loop
    // goes on.
    if (STATUS == 1) {
      STATUS = 0;
      continue;
    }
    if (STATUS != 0) {
      undo();
      return failed(kRoutine, ident, ACTION, STATUS);
    }
    const std::string text(trimBlanks(entry));
    // Exact names only: an abbreviation would take another stored parameter
    // ("X-Mean" for "XY-Mean") for this one.
    const auto [first, last] = storedIndex.equal_range(parameterKey(text));
    for (auto k = first; k != last; ++k) kept[k->second] = true;
    // A name already stored needs no new flag and no message.
    if (first != last) continue;
    SensitivityParameter p;
    if (!resolveParameter(text, p)) {
      MSGPUT(text);
      MSGADDTXT(1, "is not a fixed or numerical value");
      MSGUSE(firstUnresolved ? 2 : 0);
      firstUnresolved = false;
      continue;
    }
    PIASSV(p.variable, p.number, true, STATUS);
    if (STATUS != 0) {
      undo();
      STATUS = 1;
      return;
    }
    // Added only after PIASSV has succeeded, so undo clears just the flags that this accept has
    // set.
    set.push_back(p);
    MSGPUT("Assigned sensitivity calculation to");
    addSensitivityPieces(p);
    MSGUSE(0);
  }
  // Dropped names are handled after all additions, when undo can no longer be called; an earlier
  // failure thus leaves their flags as they were.
  for (std::size_t k = 0; k < stored.size(); ++k) {
    if (kept[k]) continue;
    SensitivityParameter p;
    if (!resolveParameter(stored[k], p)) continue;
    int s = 0;
    PIASSV(p.variable, p.number, false, s);
    if (s != 0) continue;
    MSGPUT("Deassigned sensitivity calculation for");
    addSensitivityPieces(p);
    MSGUSE(0);
  }
  std::vector<std::string> selected;
  int s = 0;
  xsGetAllTexts(ident, kSensitivityNameWidth, selected, s);
  // The old array is deleted first, so an empty selection leaves no names behind.
  DADELTA("DEF AssSenVarPar");
  if (!selected.empty()) DAPUTA("DEF AssSenVarPar", selected, kSensitivityNameWidth, 1, s);
  STATUS = 0;
}

}  // namespace kestra
