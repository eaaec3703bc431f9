// Reading the time assignments of a process analysis.
#include "analysis/setup/methods/time_assignments.hpp"

#include <array>
#include <vector>

#include "model/settings_queries.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_arrays.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"

namespace kestra {

namespace {

// Finds the VALUE record assigned to one time quantity of a process analysis and splits it into a
// number or a reference to a variable. PIGETM turns the two letters into a slot, takes that slot
// from the variable's own VAL array or from the global setting, and then reads the record. Outputs
// get their "not assigned" values first, so every early return leaves them defined.
ModelField g_varVal{"VARIABLE.VAL"};
ModelField g_value{"VALUE.RECORD"};

// Slot 1 .. 5 of the two letters; 0 for another pair.
int slotOf(std::string_view process, std::string_view quantity) {
  const std::string_view p = trimBlanks(process);
  const std::string_view q = trimBlanks(quantity);
  if (p == "C") return q == "S" ? 1 : q == "D" ? 2 : 0;
  if (p == "D") return q == "S" ? 3 : q == "D" ? 4 : q == "T" ? 5 : 0;
  return 0;
}

bool globalSlot(int slot, int& valueRecord) {
  // Preset to -1, so an element the read leaves alone counts as no assignment.
  std::array<int, 1> v{-1};
  int n = 1;
  int status = 0;
  DAGEIA("GLOBAL TIME", slot, n, v, status);
  if (status != 0 || n < 1) return false;
  valueRecord = v[0];
  return true;
}

}  // namespace

void PIGETM(std::string_view process, bool global, std::string_view quantity, std::string_view name,
            int record, bool& assigned, bool& numerical, std::string& text, int& referenced, int& coord,
            double& value, int& status) {
  status = 0;
  assigned = false;
  numerical = false;
  referenced = -1;
  coord = -1;
  value = 0.0;
  text.assign(text.size(), ' ');
  const int slot = slotOf(process, quantity);
  // An unknown pair of letters is not an error: status stays 0 and nothing is assigned.
  if (slot == 0) return;
  int valueRecord = -1;
  if (global) {
    if (!globalSlot(slot, valueRecord)) {
      status = 1;
      return;
    }
  } else {
    // A positive record wins; the name is looked up only without one.
    int v = record;
    if (v <= 0) {
      int ierr = 0;
      v = PDFIRE("VARIABLE", name, ierr);
    }
    if (v <= 0 || !pdIsRecordOf(g_varVal, v)) {
      MSGPUT("Variable");
      MSGADDTXT(1, name);
      MSGADDTXT(1, "does not exist.");
      MSGUSE(2);
      status = 1;
      return;
    }
    // The VAL slots of any other variable hold its parameters, not times.
    if (!PDISTM(v)) {
      MSGPUT("Variable");
      MSGADDTXT(1, trimBlanks(pdRecordName(v)));
      MSGADDTXT(1, "is not a time variable.");
      MSGUSE(2);
      status = 1;
      return;
    }
    const std::vector<int> own = pdGetIntArray(g_varVal, v);
    // Slots count from 1. Slot 5 of a four-element array reads as -1 and so falls back to the
    // global setting, whereas a stored 0 does not.
    valueRecord = slot <= static_cast<int>(own.size()) ? own[static_cast<std::size_t>(slot - 1)] : -1;
    if (valueRecord == -1 && !globalSlot(slot, valueRecord)) {
      status = 1;
      return;
    }
  }
  // A damaged reference reads as no assignment.
  if (valueRecord <= 0 || !pdIsRecordOf(g_value, valueRecord)) return;
  assigned = true;
  double dbl = 0.0;
  int c = -1;
  PDRDVL(valueRecord, referenced, c, dbl);
  // For a reference, value stays 0.0 and numerical stays false.
  if (referenced == -1) {
    numerical = true;
    value = dbl;
    return;
  }
  coord = c;
  std::string refName(12, ' ');
  PDGERN(referenced, refName);
  PIVRCN(refName, coord, 0.0, text);
}

}  // namespace kestra
