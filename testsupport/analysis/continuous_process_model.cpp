// A continuous process set up through the model store for the tests of time derivatives.
#include "testsupport/analysis/continuous_process_model.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/run/initialisation.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "model/events.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variables.hpp"

namespace kestra::processmodel {

// Builds a small model with a process, its rate, time and one formula, and takes it through the
// set-up of a crossing-rate run, so that a test can look up the derivative variables this makes.
// The order matters: function lookups first, then the variables, the formula compiled before it is
// stored, the function variable and event that refer to it, and DRINIT last.
void ContinuousProcessModel::buildProcess(const std::string& rate) {
  installModelFunctionLookups();
  const int x = makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
  const int xd = makeDistribution("XD", "Normal", "Mean-StD", {0.0, 0.2});
  ModelField timder{"VARIABLE.TIMDER"};
  // Links X to XD as its time derivative; both records must exist by now.
  pdPutInt(timder, x, xd);
  int ierr = 0;
  PICRTV("T", "time", ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  // Start 0 and duration 5 as numbers in the global time slots.
  std::vector<int> slots(5, -1);
  // Each number becomes a value record, and the slot holds that record's number. Slots count from
  // 1, so slot 2 is element 1; the other three keep -1.
  for (const auto& [slot, number] : {std::pair{1, 0.0}, std::pair{2, 5.0}}) {
    int v = -1;
    PDCRVL(x, "VARIABLE.VAL", -1, 0, number, v);
    ASSERT_GT(v, 0);
    slots[static_cast<std::size_t>(slot - 1)] = v;
  }
  int status = 0;
  DAPUIA("GLOBAL TIME", slots, 1, status);
  ASSERT_EQ(status, 0);
  SYMFDEF d;
  d.name = "Rate";
  d.desc = "Formula Rate";
  d.argNames = {"a", "b"};
  d.argDescs = {"Argument a", "Argument b"};
  d.lines = {rate};
  d.linlen = 60;
  int error = 1;
  SYMFCOMPILE(d.lines[0], d.argNames, {}, d.code, error);
  ASSERT_EQ(error, 0);
  PDCRSYMF(d, status);
  ASSERT_EQ(status, 0);
  makeFunctionVariable("F", "Rate", {"X", "T"});
  std::vector<std::string> none;
  PDCREV("SINGLE", "E", "single", "F", -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  ASSERT_EQ(ierr, 0);
  DACHIC("CAL MET CPRB", 1);
  status = -1;
  DRINIT("CPPROB", PDFIRE("EVENT", "E", ierr), 1, status);
  ASSERT_EQ(status, 0) << flatMessages();
}

// The formula catalogue is not part of the fixture object, so it is emptied here before the base
// class takes the model down.
void ContinuousProcessModel::TearDown() {
  setFormulaCatalogue({});
  setuptest::SetupTest::TearDown();
}

// Walks the variable range of the system context and returns the first match; further variables of
// the same kind are not reported.
int ContinuousProcessModel::ofKind(int kind) {
  int first = 0, last = 0, count = 0;
  GTCXVR(2, 0, first, last, count);
  for (int v = first; v <= last; ++v)
    if (GTVTYP(v) == kind) return v;
  return 0;
}

}  // namespace kestra::processmodel
