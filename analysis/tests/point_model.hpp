// A small model set up through the model store for the tests of the
// evaluation of a point, the point print and the deterministic runs:
//   X1 normal (1, 0.5) and X2 normal (2, 1), correlated 0.3 on the values;
//   C constant 2;
//   G = Form(X1, X2, C) with the formula a + b - c;
//   TW = Twin(G) of a plug-in, two coordinates: coordinate k is 10 G + k;
//   the single event E: G < 0.
// For normal variables the normal-space correlation equals the given one, so
// at V = (v1, v2) X1 = 1 + 0.5 v1 and X2 = 2 + 0.3 v1 + sqrt(0.91) v2.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testsupport/analysis/variable_setup_support.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "base/text/blank_text.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra::pointmodel {

// The stand-in plug-in's failure flag of TW (0: none).
inline int& twinFails() {
  static int flag = 0;
  return flag;
}

inline void putField(char* field, int length, const std::string& text) {
  for (int i = 0; i < length; ++i)
    field[i] = i < static_cast<int>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
}

// Function 3 of the stand-in plug-in's first sublibrary: "Twin", coordinate
// c of argument x is 10x + c.
extern "C" inline void pointModelEvaldl(char* code, int*, int*, char*, int* ncoord, int* coords, int* narg,
                                        double* args, int*, int* list1, double*, int*, int*, double*, int*,
                                        int*, double*, int* ians, char* text, double* values, double*,
                                        double*, int* flags, int lcode, int, int ltext) {
  const std::string c(trimBlanks(std::string_view(code, static_cast<std::size_t>(lcode))));
  flags[0] = 0;
  if (c == "FUNCVAL") {
    for (int j = 0; j < *ncoord; ++j) {
      values[j] = 10.0 * (*narg > 0 ? args[0] : 0.0) + coords[j];
      flags[j] = twinFails();
    }
    return;
  }
  *ians = 0;
  putField(text, ltext, "");
  if (c == "SUBLNAME") putField(text, ltext, "Plugs");
  if (c == "FUNCNAME") putField(text, ltext, "Twin");
  if (c == "COORDNAME") putField(text, ltext, "C" + std::to_string(coords[0]));
  if (c == "ARGNAME") putField(text, ltext, "Arg" + std::to_string(list1[0]));
  if (c == "FUNCNCOORD") *ians = 2;
  if (c == "FUNCNARG") *ians = 1;
}

class PointModelTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    installModelFunctionLookups();
    FUNLIBBIND(&pointModelEvaldl);
    twinFails() = 0;
    const int x1 = makeDistribution("X1", "Normal", "Mean-StD", {1.0, 0.5});
    const int x2 = makeDistribution("X2", "Normal", "Mean-StD", {2.0, 1.0});
    correlate(x1, x2, 0.3);
    modeltest::makeConstant("C", 2.0);
    SYMFDEF d;
    d.name = "Form";
    d.desc = "Formula Form";
    d.argNames = {"a", "b", "c"};
    d.argDescs = {"Argument a", "Argument b", "Argument c"};
    d.lines = {"a + b - c"};
    d.linlen = 60;
    int error = 1;
    SYMFCOMPILE(d.lines[0], d.argNames, {}, d.code, error);
    ASSERT_EQ(error, 0);
    int status = 1;
    PDCRSYMF(d, status);
    ASSERT_EQ(status, 0);
    makeFunctionVariable("G", "Form", {"X1", "X2", "C"});
    modeltest::makeFunction("Twin", 2, 1, {}, 6, 3);
    const std::vector<std::string> args = {"G"};
    const std::vector<int> coord = {-1};
    const std::vector<double> dbl = {0.0};
    PICRFV("TW", "Two coordinates", "Twin", 2, args, coord, dbl, error);
    ASSERT_EQ(error, 0) << flatMessages();
  }

  void TearDown() override {
    twinFails() = 0;
    setuptest::SetupTest::TearDown();
  }

  // A single event on variable NAME (coordinate COORD) with RELATION and
  // THRESHOLD; its record.
  static int event(std::string_view eventName, std::string_view name, int coord, std::string_view relation,
                   double threshold) {
    std::vector<std::string> none;
    int ierr = 0;
    PDCREV("SINGLE", eventName, "single", name, coord, 0.0, relation, " ", -1, threshold, none, ierr);
    EXPECT_EQ(ierr, 0);
    return PDFIRE("EVENT", eventName, ierr);
  }

  static int recordOf(std::string_view name) {
    int ierr = 0;
    return PDFIRE("VARIABLE", name, ierr);
  }

  // The system context's calculation sequence.
  static std::vector<int> systemSequence() {
    const std::span<int> s = IWS(GTCXSQ(2, 0), GTCXNR(2, 0));
    return {s.begin(), s.end()};
  }
};

}  // namespace kestra::pointmodel
