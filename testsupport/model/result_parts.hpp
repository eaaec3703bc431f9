// Stored results as a run leaves them, for the tests of the result commands
// and of the model store's readers of results: a RESULT record, parts of it
// (RES-ID records keyed as the writers key them, their identifiers listed in
// the result so that deleting the result takes them along), value lists
// under a part's key, and the keyed values of the current result.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/result_values.hpp"
#include "results/result_lists.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "results/results.hpp"

namespace kestra::modeltest {

// A new, empty result named NAME; its record.
int makeResult(std::string_view name);

// A part of the result NAME with the further keys as PIFIRI takes them;
// its 6-character key ("#" and a number right-aligned in five).
std::string makeResultPart(std::string_view name, std::string_view part, int context = 0,
                           std::string_view evkind = "", int cut = 0, int level = 0, int object = 0);

void putIntList(std::string_view key, std::string_view list, const std::vector<int>& values);
void putDblList(std::string_view key, std::string_view list, const std::vector<double>& values);
void putTextList(std::string_view key, std::string_view list, const std::vector<std::string>& values,
                 int width);

// The study lists of a result under its "COMMON" key COMMON: the values
// FIRST named "Mean of R" and, when SECOND is not empty, the values SECOND
// named "Stdv of S"; the setting "PST TYP ACT" (defined when missing) says
// how many parameters the study has.
void putStudyLists(std::string_view common, const std::vector<double>& first,
                   const std::vector<double>& second = {});

struct KeyedValue {
  const char* key;
  int value;
};

// The keyed values of the current result: exactly the integers VALUES.
void setResultValues(std::initializer_list<KeyedValue> values);

}  // namespace kestra::modeltest
