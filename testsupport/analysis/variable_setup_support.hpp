// Shared set-up of the tests of the variable set-up: a fresh model database
// built through the model store, a run in its start state (work areas,
// pointer block, run flags, options) and helpers that make fixture variables
// and the single-event table that the set-up reads.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/variables/correlations.hpp"
#include "model_store/field_handles.hpp"
#include "testsupport/model/model_support.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/variables.hpp"

namespace kestra::setuptest {

class SetupTest : public modeltest::ModelTest {
 protected:
  void SetUp() override;

  // The start state of a run with KEYWORD.
  void resetRun(std::string_view keyword);

  // A single-event table of 14-word entries whose word 2 holds the record of
  // the compared variable (as during the set-up), word 3 coordinate 1.
  void singleEvents(const std::vector<int>& records);

  // A nested analysis whose outer event compares RECORD.
  void globalEvent(int record);

  // The messages issued so far as one text: the markers and line breaks of
  // the message layout removed, each run of blanks as one.
  std::string flatMessages() const;

  static int rec(std::string_view name);

  // The descriptor of model record R at any level (first in table order).
  static int number(int r);

  static int makeDistribution(std::string_view name, std::string_view dist, std::string_view inseq,
                              const std::vector<double>& values, const std::vector<std::string>& refs = {});

  // A function variable of FUNCTION over the named variables (blank: number).
  static int makeFunctionVariable(std::string_view name, std::string_view function,
                                  const std::vector<std::string>& args,
                                  const std::vector<double>& numbers = {});

  static void correlate(int a, int b, double rho, std::string_view byVariable = "");

  // The global time assignment of slot SLOT (1 to 5): the number NUMBER when
  // RECORD is -1, else the variable of RECORD.
  static void globalTime(int slot, int record, double number);

  static void conditioning(int r, const std::vector<int>& records);
};

}  // namespace kestra::setuptest
