// Fixture of the event tests: a model built through the model store (normal
// variables, function variables, single and compound events), a run set up
// end to end by the initialisation, and lookups of the run's event tables by
// the events' model records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/run/initialisation.hpp"
#include "work_areas/pointer_block.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra::eventmodel {

class EventModelTest : public setuptest::SetupTest {
 protected:
  static int eventRecord(std::string_view name) {
    int ierr = 0;
    return PDFIRE("EVENT", name, ierr);
  }
  // A single event NAME: LHS (a variable, coordinate COORD) RELATION RHS.
  int single(std::string_view name, std::string_view lhs, std::string_view relation, double rhs,
             int coord = -1);
  // A compound event of TYPE ("UNION", "INTERSECTION", "CONDITIONED",
  // "VECTOR") over the named events.
  int compound(std::string_view type, std::string_view name, std::vector<std::string> subs);
  // A normal variable with mean MEAN and standard deviation SD.
  static int normal(std::string_view name, double mean, double sd) {
    return makeDistribution(name, "Normal", "Mean-StD", {mean, sd});
  }

  // Sets up a probability run of event RECORD of KIND (1 single, 2 union,
  // 3 intersection, 4 conditioned, 6 vector) by method METHOD; the status.
  int setUpRun(int record, int kind, int method = 1);

  // The single-event entry of model event RECORD (0 when none).
  static int singleEntry(int record);
  // The compound-event entry of model event RECORD (0 when none).
  static int compoundEntry(int record);
  // The single-event entries of the named events.
  static std::vector<int> entries(const std::vector<std::string>& names);

  // The system context's calculation sequence.
  static std::vector<int> systemSequence();
};

}  // namespace kestra::eventmodel
