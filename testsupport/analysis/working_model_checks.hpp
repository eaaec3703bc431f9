// Checks and dumps of a working model built from a fixture model: the
// invariants every stage of the set-up must keep, and the tables named by the
// model records of their variables and events, to be compared with tables
// worked out by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/setup/working_model_build.hpp"
#include "base/text/blank_text.hpp"
#include "model/analysis_access.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variables.hpp"

namespace kestra::modelchecks {

inline constexpr int kEntry = 14;

int sevWord(int n, int w);
int csWord(int n, int w);

// The display name of model record R ("" for auxiliaries).
std::string recordName(int r);
std::string variableName(int v);

// The working number of the first variable named NAME at any level; 0 none.
int variableNamed(const std::string& name);

std::vector<int> listOf(int p, int count);

std::vector<std::string> namesOf(int p, int count);

// Changes function variable NAME to FUNCTION over ARGS (variable names; a
// blank name is the number 0). IERR of the change.
int changeFunctionVariable(std::string_view name, std::string_view function,
                           const std::vector<std::string>& args);

// Which tables the set-up has built so far.
struct Stage {
  bool events = false;          // CSEVDS and SEVDSC
  bool variables = false;       // descriptors and context ranges
  bool eventVariables = false;  // SEVDSC word 2 holds working numbers
  bool globalEvent = false;     // the global event's word 2 holds a working number
  bool levels = false;          // word 2, PMAXLE
  bool sequences = false;       // PCSEQU
  bool lists = false;           // predecessors and dependants
  bool spaces = false;          // Z and V layout
};

// Every variable number in range and naming the same model record, context
// ranges contiguous and inside the table, occurrence lists consistent.
void checkInvariants(const Stage& s, const std::string& where);

}  // namespace kestra::modelchecks
