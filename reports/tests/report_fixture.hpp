// What the report tests share: the model R - S with R ~ N(200, 20) and
// S ~ N(150, 10) run by FORM through the engine with importance factors and
// the sensitivities of both means and standard deviations, and the table
// printer writing to a print file or a semicolon-separated file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"
#include "testsupport/analysis/system_run_support.hpp"
#include "testsupport/print_file.hpp"
// The tests drive the table printer and the units themselves.
#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "platform/units.hpp"

namespace kestra::reporttest {

using testprint::kDumpUnit;
using testprint::kReportUnit;

class ReportTest : public systemruntest::SystemRunTest {
 protected:
  void SetUp() override {
    systemruntest::SystemRunTest::SetUp();
    testprint::openPrinter();
  }
  void TearDown() override {
    testprint::closePrinter();
    systemruntest::SystemRunTest::TearDown();
  }

  // The FORM run of R - S < 0, stored as the current result.
  void runRMinusS() {
    r_ = makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    s_ = makeDistribution("S", "Normal", "Mean-StD", {150.0, 10.0});
    event_ = singleEvent("E", "a-b", {"a", "b"}, {"R", "S"});
    DACHIC("CAL PAR SENS", 2);
    DACHIC("CAL IMP FACT", 1);
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    for (int v : {r_, s_}) {
      const std::vector<int> p = pdGetIntArray(val, v);
      pdPutInt(sens, p[0], 1);
      pdPutInt(sens, p[1], 1);
    }
    clearMessages();
    DACHIC("CAL MET PROB", 1);
    DACHTC("XCOMP NAME", "E");
    // Converged far below the printed digits of the design point.
    for (const char* key : {"FOSO OSQP CC", "FOSO GLBSQP CC", "FOSO SYSSQP CC"}) DACHDC(key, 1e-15);
    int status = -1;
    DRPRDI("PROB", "E", event_, 1, false, status);
    ASSERT_EQ(status, 0) << flatMessages();
  }

  // The union U of the intersections I1 = A and B, I2 = C and D of
  // independent single events (A: R - S < 0 as above, B: T - W < 0 with
  // T ~ N(10, 3), W ~ N(4, 4), C: 2 - X < 0, D: 2 - Y < 0 with X, Y standard
  // normal), run by FORM.
  void runUnionOfIntersections() {
    makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {150.0, 10.0});
    makeDistribution("T", "Normal", "Mean-StD", {10.0, 3.0});
    makeDistribution("W", "Normal", "Mean-StD", {4.0, 4.0});
    makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
    makeDistribution("Y", "Normal", "Mean-StD", {0.0, 1.0});
    singleEvent("A", "a-b", {"a", "b"}, {"R", "S"});
    singleEvent("B", "c-d", {"c", "d"}, {"T", "W"});
    singleEvent("C", "2-x", {"x"}, {"X"});
    singleEvent("D", "2-y", {"y"}, {"Y"});
    compoundEvent("INTERSECTION", "I1", {"A", "B"});
    compoundEvent("INTERSECTION", "I2", {"C", "D"});
    const int u = compoundEvent("UNION", "U", {"I1", "I2"});
    ASSERT_EQ(run("U", u, 2), 0) << flatMessages();
  }

  // The report's lines from its first box on (testprint::reportLines).
  static std::vector<std::string> reportBody(const std::vector<std::string>& file) {
    return testprint::reportLines(file, true);
  }

  // A file device (TYPE 0 print file, 2 semicolon-separated) of WIDTH
  // writing NAME in FOLDER, current and prepared; the file's path.
  std::filesystem::path useFile(int type, int width, const std::filesystem::path& folder,
                                const std::string& name) {
    return testprint::usePrintFile(type, width, folder, name);
  }

  // The lines of a file written, closed first.
  static std::vector<std::string> linesOf(const std::filesystem::path& file) {
    return testprint::fileLines(file);
  }

  int r_ = 0;
  int s_ = 0;
  int event_ = 0;
};

}  // namespace kestra::reporttest
