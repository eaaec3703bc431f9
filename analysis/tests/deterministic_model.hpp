// The model of the tests of start points, deterministic points and the
// deterministic evaluation, set up through the model store: the point model
// (analysis/tests/point_model.hpp) and besides X normal (1, 0.5) and Y normal
// (2, 1), independent; K = 1; GX = Form(X, Y, C) and H = Form(GX, K, C) with
// the formula a + b - c; the single events E1: GX < 1.5 and E2: H < 0.5 and
// their union U. Results are stored.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/run/initialisation.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/tests/point_model.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/default_settings.hpp"
#include "model/variables/deterministic_points.hpp"
#include "results/results.hpp"
#include "model/variables/starting_points.hpp"

namespace kestra::determmodel {

class DeterministicModelTest : public pointmodel::PointModelTest {
 protected:
  void SetUp() override {
    pointmodel::PointModelTest::SetUp();
    makeDistribution("X", "Normal", "Mean-StD", {1.0, 0.5});
    makeDistribution("Y", "Normal", "Mean-StD", {2.0, 1.0});
    modeltest::makeConstant("K", 1.0);
    makeFunctionVariable("GX", "Form", {"X", "Y", "C"});
    makeFunctionVariable("H", "Form", {"GX", "K", "C"});
    e1_ = event("E1", "GX", -1, "<", 1.5);
    e2_ = event("E2", "H", -1, "<", 0.5);
    std::vector<std::string> subs = {"E1", "E2"};
    int ierr = 0;
    PDCREV("UNION", "U", "compound", " ", -1, 0.0, " ", " ", -1, 0.0, subs, ierr);
    ASSERT_EQ(ierr, 0);
    u_ = PDFIRE("EVENT", "U", ierr);
    STIOPT("STORES", 1);
  }

  // The result of a run that the dispatcher would open, for the routines
  // called on their own; the object's name for the result's header.
  static void openResult() {
    int ierr = 0;
    PDCRRS(RUNNING_RESULT, ierr);
    ASSERT_EQ(ierr, 0);
  }
  static void objectName(std::string_view name) { DACHTC("XCOMP NAME", name); }

  // The point type text of event NAME's deterministic setting.
  static void eventPoint(std::string_view name, std::string_view type) {
    std::string key = "DETE" + std::string(name);
    key.resize(16, ' ');
    int status = 0;
    DADFTC(key, type, " ", status);
    DACHTC(key, type);
  }

  // The deterministic setting of variable NAME.
  void variablePoint(std::string_view name, std::string_view type, std::vector<std::string> names,
                     std::vector<std::string> texts) {
    int record = 0;
    std::string t(type);
    int n = static_cast<int>(names.size());
    int status = -1;
    PIDETV("PUT", name, record, t, n, names, texts, {}, {}, {}, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }

  void eventStart(std::string_view event, std::vector<std::string> names, std::vector<double> values) {
    const std::vector<int> coords(names.size(), 1);
    const std::vector<int> flags(names.size(), 1);
    int status = -1;
    PIASES(event, names, coords, flags, values, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }

  void initialise(int record, int kind, std::string_view keyword = "DETERM") {
    // The run keyword, as the dispatcher sets it before the initialisation.
    STANKW(keyword);
    int status = -1;
    DRINIT(keyword, record, kind, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }

  static int n(const std::string& name) { return modelchecks::variableNamed(name); }

  static std::span<double> z() { return RWS(GTCXZO(2, 0), GTCXNZ(2, 0)); }
  static double zOf(const std::string& name, int c = 1) {
    return z()[static_cast<std::size_t>(GTVZIX(n(name), c) - 1)];
  }

  // A stored array of the running result's "DETERM" part (empty when there
  // is none).
  template <typename T>
  static std::vector<T> stored(std::string_view name) {
    // The running result, or after a whole run the result of the default
    // name that it became.
    std::string finished(12, ' ');
    PDGEDT("RESULT NAME", finished);
    std::string id(6, ' ');
    for (std::string_view result : {std::string_view(RUNNING_RESULT), std::string_view(finished)})
      if (trimBlanks(id).empty()) PIFIRI(result, "DETERM", 0, "", 0, 0, 0, id);
    std::vector<T> values(100);
    int count = 100, status = 0;
    if constexpr (std::is_same_v<T, int>) {
      DAGEIA(resultListKey(id, name), 1, count, values, status);
    } else {
      DAGEDA(resultListKey(id, name), 1, count, values, status);
    }
    values.resize(status == 0 ? static_cast<std::size_t>(count) : 0);
    return values;
  }
  static std::vector<double> doubles(std::string_view name) { return stored<double>(name); }
  static std::vector<int> ints(std::string_view name) { return stored<int>(name); }

  bool said(const std::string& text) const { return flatMessages().find(text) != std::string::npos; }

  int e1_ = 0, e2_ = 0, u_ = 0;
};

}  // namespace kestra::determmodel
