// A continuous process set up through the model store for the tests of time
// derivatives: the process X (normal 1, 0.5) with its rate XD (normal 0,
// 0.2), the time T (start 0, duration 5 in the global time slots) and F =
// Rate(X, T) with the formula the test chooses, the single event F < 0 run as
// a crossing-rate probability. The set-up makes the Z-dot (kind 9), G-dot
// (kind 10) and combined (kind 11) variables of F.
#pragma once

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

class ContinuousProcessModel : public setuptest::SetupTest {
 protected:
  // RATE: the formula of F in its arguments a (X) and b (T).
  void buildProcess(const std::string& rate);
  void TearDown() override;

  // The variable of kind KIND in the system context (0 when none).
  static int ofKind(int kind);
  static double zOf(int v) { return RW(GTCXZO(2, 0) + GTVZIX(v, 1) - 1); }
};

}  // namespace kestra::processmodel
