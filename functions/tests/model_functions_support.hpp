// Shared set-up of the tests of function records: a fresh model database
// with the program's lookups of formula, integration and response-surface
// functions and its reader of option values installed, and the value of a
// stored function by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "functions/function_option_reader.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_queries.hpp"
#include "functions/model_records.hpp"
#include "functions/formulas/response_surface.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra::functionstest {

class ModelFunctionsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    installModelFunctionLookups();
    installFunctionOptionReader();
    newModel();
  }
  void TearDown() override {
    setFormulaCatalogue({});
    setFormulaStore({});
    setFunctionOptionReader({});
    modeltest::ModelTest::TearDown();
  }
  // Compiles TEXT over ARGS (calling the model's functions FUNS) and creates
  // formula function NAME; its status.
  int createFormula(std::string_view name, const std::vector<std::string>& args, std::string_view text,
                    const std::vector<std::string>& funs = {}) {
    SYMFDEF d;
    d.name = name;
    d.desc = "Formula " + d.name;
    d.argNames = args;
    for (const std::string& a : args) d.argDescs.push_back("Argument " + a);
    d.lines = {std::string(text)};
    d.linlen = 60;
    int error = 1;
    SYMFCOMPILE(text, args, funs, d.code, error);
    EXPECT_EQ(error, 0) << messages();
    int status = 99;
    PDCRSYMF(d, status);
    return status;
  }
  // Value of the formula or integration function NAME at ARGS.
  double evaluate(std::string_view name, const std::vector<double>& args) {
    const int fun = fnFindFunction(name);
    EXPECT_NE(fun, -1) << name;
    double value = 0;
    int status = 1;
    SYMINTEVAL(fnGetInt("FUNCTION.SUBLIB", fun), fnGetInt("FUNCTION.FUNCNO", fun), args, false, 0, 0, value,
               status);
    EXPECT_EQ(status, 0) << messages();
    return value;
  }
};

}  // namespace kestra::functionstest
