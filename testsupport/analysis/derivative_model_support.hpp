// Shared set-up of the tests of derivatives and increments: a model built
// through the model store with formula functions, a run of one single event
// set up end to end, and the point of the system context evaluated in the
// run's own V and Z vectors (where the increment rules read the current
// values).
#pragma once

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

class DerivativeModelTest : public setuptest::SetupTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Formula function NAME of ARGS, calling the model's functions FUNS.
  static void makeFormula(const std::string& name, const std::vector<std::string>& args,
                          const std::string& text, const std::vector<std::string>& funs = {});

  // Single event NAME: the function variable of FORMULA over ARGS (bound to
  // VARIABLES) compared by RELATION with THRESHOLD. Its record.
  int singleEvent(const std::string& name, const std::string& formula, const std::vector<std::string>& args,
                  const std::vector<std::string>& variables, const std::string& relation = "<",
                  double threshold = 0.0);

  // Compound event NAME of TYPE ("UNION", "INTERSECTION", "CONDITIONED")
  // over MEMBERS. Its record.
  int compoundEvent(const std::string& type, const std::string& name, std::vector<std::string> members);

  // A probability run of the single event VARIABLE < 0, set up end to end.
  void runOn(std::string_view variable);

  // The system context's V and Z vectors in the work area.
  static std::span<double> contextV();
  static std::span<double> contextZ() { return RWS(GTCXZO(2, 0), GTCXNZ(2, 0)); }

  static int var(const std::string& name) { return modelchecks::variableNamed(name); }
  static double& vOf(const std::string& name, int c = 1) {
    return contextV()[static_cast<std::size_t>(GTVVIX(var(name), c) - 1)];
  }
  static double& zOf(const std::string& name, int c = 1) {
    return contextZ()[static_cast<std::size_t>(GTVZIX(var(name), c) - 1)];
  }

  // The whole point from the V values; the walk's status.
  int evaluate();

  std::vector<int> sequence_;
};

}  // namespace kestra::derivtest
