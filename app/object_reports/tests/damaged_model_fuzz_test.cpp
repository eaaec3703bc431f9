// Damaged model records under every report of this folder: fields that name
// records (a measured value, a correlation's value, a function's option
// record, a variable's reference and extreme-value assignment) overwritten
// with random numbers (fixed seed). The reports must finish with a status
// and messages, never read out of bounds (run under the sanitizers).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model_store/model_fields.hpp"
#include "app/object_reports/correlation_report.hpp"
#include "app/object_reports/distribution_report.hpp"
#include "app/object_reports/event_report.hpp"
#include "app/object_reports/function_library_report.hpp"
#include "app/object_reports/function_point_report.hpp"
#include "app/object_reports/tests/model_report_fixture.hpp"

namespace kestra {
namespace {
namespace damagedmodel {

class DamagedModelFuzzTest : public modelreporttest::ModelReportTest {};

TEST_F(DamagedModelFuzzTest, DamagedModelReportsFinish) {
  const int x = makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
  const int y = makeDistribution("Y", "Lognormal", "Mean-StD-Low", {5.0, 1.0, 0.0});
  correlate(x, y, 0.4);
  const int a = singleEvent("A", "x", {"x"}, {"X"});
  singleEvent("B", "x*y", {"x", "y"}, {"X", "Y"}, ">", 1.0);
  const int u = compoundEvent("UNION", "U", {"A", "B"});
  makeFormula("Sq", {"a"}, "a*a");
  const int f = modeltest::makeFunction("Opt", 1, 1, {-3, -2, -1}, 6, 1);
  printFile();
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> any(-5, 5000);
  struct Target {
    ModelField* field;
    int record;
  };
  const Target targets[] = {{&g_eveMsv, a}, {&g_eveLhs, a}, {&g_eveRhs, a}, {&g_varExt, x},  {&g_varDim, y},
                            {&g_funFop, f}, {&g_varFop, x}, {&g_eveMsv, u}, {&g_varInseq, x}};
  const std::vector<std::string> variables = {"X", "Y", "NOSUCH"};
  const std::vector<std::string> events = {"A", "B", "U"};
  const std::vector<std::string> libraries = {"NOSUCH"};
  for (int round = 0; round < 60; ++round) {
    const Target& t = targets[static_cast<std::size_t>(round) % std::size(targets)];
    pdPutInt(*t.field, t.record, any(random));
    int status = 0;
    RPDIST(variables, round % 3 == 0 ? 0 : 7, {}, status);
    EXPECT_TRUE(status == 0 || status == -1 || status == -2) << status;
    RPCORR(variables, status);
    EXPECT_EQ(status, 0);
    RPCORR({variables.begin(), 1}, status);
    EXPECT_EQ(status, 0);
    RPEVNT(events, status);
    EXPECT_GE(status, 0);
    RPFLIB(libraries, status);
    EXPECT_EQ(status, 1);
    std::vector<double> point = {1.5};
    RPFVAL("Opt", 1, point, status);
    EXPECT_GE(status, 0);
    RPFGRA("Numerical", "Sq", 1, point, status);
    EXPECT_GE(status, 0);
  }
}

}  // namespace damagedmodel
}  // namespace
}  // namespace kestra
