// Shared set-up of the tests of derivatives and increments.
#include "testsupport/analysis/derivative_model_support.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/run/initialisation.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/response_surface.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra::derivtest {

// Gives derivative tests a model they build by name and a run whose point they can move. The tests
// make formulas, variables and events; runOn sets up a run for one variable and keeps its
// sequence, and evaluate then walks that sequence in the run's own work area. So a test calls
// runOn, writes its V values, calls evaluate and reads Z. The function lookups installed here are
// shared by the whole program and are taken out again in TearDown.
void DerivativeModelTest::SetUp() {
  setuptest::SetupTest::SetUp();
  installModelFunctionLookups();
}

// Clears what a test may have set outside the model: library binding, formulas, response surfaces,
// function options and interrupt poll. Left in place, they would act on the next test.
void DerivativeModelTest::TearDown() {
  FUNLIBBIND(nullptr);
  setFormulaCatalogue({});
  setFormulaStore({});
  setSurfaceStore(nullptr);
  funOptBuf().count = 0;
  setInterruptPoll({});
  setuptest::SetupTest::TearDown();
}

void DerivativeModelTest::makeFormula(const std::string& name, const std::vector<std::string>& args,
                                      const std::string& text, const std::vector<std::string>& funs) {
  SYMFDEF d;
  d.name = name;
  d.desc = "Formula " + name;
  d.argNames = args;
  d.argDescs.assign(args.size(), "An argument");
  d.lines = {text};
  d.linlen = 80;
  int error = 1;
  // The code must be compiled into the definition before PDCRSYMF stores it. The functions in funs
  // are those the text may call.
  SYMFCOMPILE(text, d.argNames, funs, d.code, error);
  ASSERT_EQ(error, 0) << name;
  int status = 1;
  PDCRSYMF(d, status);
  ASSERT_EQ(status, 0) << name;
}

// Derives the names from the event's: event A gets the formula FA and the function variable GA, so
// names must differ within a test. It returns a value, which rules out the ASSERT macros; failures
// are reported with EXPECT and the test goes on.
int DerivativeModelTest::singleEvent(const std::string& name, const std::string& formula,
                                     const std::vector<std::string>& args,
                                     const std::vector<std::string>& variables, const std::string& relation,
                                     double threshold) {
  makeFormula("F" + name, args, formula);
  makeFunctionVariable("G" + name, "F" + name, variables);
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", name, "event " + name, "G" + name, -1, 0.0, relation, " ", -1, threshold, none, ierr);
  EXPECT_EQ(ierr, 0) << flatMessages();
  const int record = PDFIRE("EVENT", name, ierr);
  EXPECT_EQ(ierr, 0) << flatMessages();
  return record;
}

int DerivativeModelTest::compoundEvent(const std::string& type, const std::string& name,
                                       std::vector<std::string> members) {
  int ierr = 0;
  PDCREV(type, name, type + " " + name, " ", -1, 0.0, " ", " ", -1, 0.0, members, ierr);
  EXPECT_EQ(ierr, 0) << flatMessages();
  const int record = PDFIRE("EVENT", name, ierr);
  EXPECT_EQ(ierr, 0) << flatMessages();
  return record;
}

void DerivativeModelTest::runOn(std::string_view variable) {
  std::vector<std::string> none;
  int ierr = 0;
  PDCREV("SINGLE", "E", "single", variable, -1, 0.0, "<", " ", -1, 0.0, none, ierr);
  ASSERT_EQ(ierr, 0) << flatMessages();
  const int e = PDFIRE("EVENT", "E", ierr);
  DACHIC("CAL MET PROB", 1);
  int status = -1;
  DRINIT("PROB", e, 1, status);
  ASSERT_EQ(status, 0) << flatMessages();
  // The sequence is copied out of the work area, so evaluate works from the fixture's own list.
  const std::span<int> seq = IWS(GTCXSQ(2, 0), GTCXNR(2, 0));
  sequence_.assign(seq.begin(), seq.end());
}

std::span<double> DerivativeModelTest::contextV() {
  const ANPTRB& pb = Anptrb();
  const int count = IW(pb.PVSPAC + 2);
  // The stored start counts from 1, so a start of 1 gives the address PVVECT itself. A context
  // without V values gives an empty span, which vOf must not index.
  return count > 0 ? RWS(pb.PVVECT + IW(pb.PVSPAC + 3) - 1, count) : std::span<double>{};
}

// Needs runOn first, since the sequence is empty until then. The Z values are written over those
// of the run.
int DerivativeModelTest::evaluate() {
  static const int kFlag[1] = {1};
  int status = -1;
  VAVZSQ(1, sequence_, kFlag, contextV(), contextZ(), status);
  return status;
}

}  // namespace kestra::derivtest
