// Fixture of the event tests: a model built through the model store (normal
// variables, function variables, single and compound events), a run set up
// end to end by the initialisation, and lookups of the run's event tables by
// the events' model records.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/initialisation.hpp"
#include "analysis/pointer_block.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "analysis/work_areas.hpp"
#include "analysis/working_model.hpp"
#include "database/settings_scalar.hpp"
#include "model/events.hpp"
#include "model/record_lookup.hpp"

namespace kestra::eventmodel {

class EventModelTest : public setuptest::SetupTest {
 protected:
  static int eventRecord(std::string_view name) {
    int ierr = 0;
    return PDFIRE("EVENT", name, ierr);
  }
  // A single event NAME: LHS (a variable, coordinate COORD) RELATION RHS.
  int single(std::string_view name, std::string_view lhs, std::string_view relation, double rhs,
             int coord = -1) {
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", name, "single", lhs, coord, 0.0, relation, " ", -1, rhs, none, ierr);
    EXPECT_EQ(ierr, 0) << flatMessages();
    return eventRecord(name);
  }
  // A compound event of TYPE ("UNION", "INTERSECTION", "CONDITIONED",
  // "VECTOR") over the named events.
  int compound(std::string_view type, std::string_view name, std::vector<std::string> subs) {
    int ierr = 0;
    PDCREV(type, name, "compound", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    EXPECT_EQ(ierr, 0) << flatMessages();
    return eventRecord(name);
  }
  // A normal variable with mean MEAN and standard deviation SD.
  static int normal(std::string_view name, double mean, double sd) {
    return makeDistribution(name, "Normal", "Mean-StD", {mean, sd});
  }

  // Sets up a probability run of event RECORD of KIND (1 single, 2 union,
  // 3 intersection, 4 conditioned, 6 vector) by method METHOD; the status.
  int setUpRun(int record, int kind, int method = 1) {
    DACHIC("CAL MET PROB", method);
    int status = -1;
    DRINIT("PROB", record, kind, status);
    return status;
  }

  // The single-event entry of model event RECORD (0 when none).
  static int singleEntry(int record) {
    for (int n = 1; n <= Anptrb().NSEVEN; ++n)
      if (modelchecks::sevWord(n, 1) == record) return n;
    return 0;
  }
  // The compound-event entry of model event RECORD (0 when none).
  static int compoundEntry(int record) {
    for (int n = 1; n <= Anptrb().NCSEVT; ++n)
      if (modelchecks::csWord(n, 1) == record) return n;
    return 0;
  }
  // The single-event entries of the named events.
  static std::vector<int> entries(const std::vector<std::string>& names) {
    std::vector<int> out;
    for (const std::string& n : names) out.push_back(singleEntry(eventRecord(n)));
    return out;
  }

  // The system context's calculation sequence.
  static std::vector<int> systemSequence() {
    const int n = GTCXNR(2, 0);
    if (n <= 0) return {};
    const std::span<int> s = IWS(GTCXSQ(2, 0), n);
    return {s.begin(), s.end()};
  }
};

}  // namespace kestra::eventmodel
