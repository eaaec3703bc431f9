// Fixture of the event tests.
#include "testsupport/analysis/event_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/run/initialisation.hpp"
#include "work_areas/pointer_block.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra::eventmodel {

// Puts events into the model store, starts a probability run of one of them and reads the run's
// tables back. The builders return the event's model record; that record goes into setUpRun and is
// what singleEntry and compoundEntry look for in word 1 of the table entries. The lookups and
// systemSequence read shared work areas, so they describe the run that was set up last.
int EventModelTest::single(std::string_view name, std::string_view lhs, std::string_view relation, double rhs,
                           int coord) {
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", name, "single", lhs, coord, 0.0, relation, " ", -1, rhs, none, ierr);
  EXPECT_EQ(ierr, 0) << flatMessages();
  return eventRecord(name);
}

int EventModelTest::compound(std::string_view type, std::string_view name, std::vector<std::string> subs) {
  int ierr = 0;
  PDCREV(type, name, "compound", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
  EXPECT_EQ(ierr, 0) << flatMessages();
  return eventRecord(name);
}

int EventModelTest::setUpRun(int record, int kind, int method) {
  // DRINIT takes no method argument, so the setting has to be stored before the call.
  DACHIC("CAL MET PROB", method);
  int status = -1;
  DRINIT("PROB", record, kind, status);
  return status;
}

int EventModelTest::singleEntry(int record) {
  // Entries count from 1, which leaves 0 free to mean that no entry was found.
  for (int n = 1; n <= Anptrb().NSEVEN; ++n)
    if (modelchecks::sevWord(n, 1) == record) return n;
  return 0;
}

int EventModelTest::compoundEntry(int record) {
  for (int n = 1; n <= Anptrb().NCSEVT; ++n)
    if (modelchecks::csWord(n, 1) == record) return n;
  return 0;
}

std::vector<int> EventModelTest::entries(const std::vector<std::string>& names) {
  std::vector<int> out;
  // An event without an entry gives 0 in its place, so the result keeps the order and length of
  // names.
  for (const std::string& n : names) out.push_back(singleEntry(eventRecord(n)));
  return out;
}

std::vector<int> EventModelTest::systemSequence() {
  const int n = GTCXNR(2, 0);
  // An absent or empty sequence returns here, before its start is used as a position in the work
  // area.
  if (n <= 0) return {};
  const std::span<int> s = IWS(GTCXSQ(2, 0), n);
  return {s.begin(), s.end()};
}

}  // namespace kestra::eventmodel
