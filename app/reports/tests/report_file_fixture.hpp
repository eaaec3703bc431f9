// The model reports' tests: a new model database per test and the table
// printer writing to a print file of a chosen width, read back line by line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/model/model_support.hpp"
#include "testsupport/print_file.hpp"
// The tests drive the table printer and the units themselves.
#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "platform/units.hpp"

namespace kestra::modelreporttest {

using testprint::kDumpUnit;
using testprint::kReportUnit;

class ReportFileTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    testprint::openPrinter();
  }
  void TearDown() override {
    testprint::closePrinter();
    modeltest::ModelTest::TearDown();
  }

  // A print file of WIDTH characters, current and prepared; its path.
  std::filesystem::path useFile(int width, const std::string& name = "report") {
    return testprint::usePrintFile(0, width, dir(), name);
  }

  // The file's lines after its first box line (testprint::reportLines).
  static std::vector<std::string> body(const std::filesystem::path& file) {
    return testprint::reportLines(testprint::fileLines(file), true);
  }
  static std::string all(const std::filesystem::path& file) { return testprint::fileText(file); }
};

}  // namespace kestra::modelreporttest
