// What the model-report tests share: a model built through the model store
// (formula functions, variables, events), the table printer writing to a
// print file of a chosen width, and the report's lines read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/analysis/derivative_model_support.hpp"
#include "testsupport/print_file.hpp"
// The tests drive the table printer and the units themselves.
#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "platform/units.hpp"

namespace kestra::modelreporttest {

using testprint::kDumpUnit;
using testprint::kReportUnit;

class ModelReportTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    testprint::openPrinter();
  }
  void TearDown() override {
    testprint::closePrinter();
    derivtest::DerivativeModelTest::TearDown();
  }

  // A print file of WIDTH columns, current and prepared.
  void printFile(int width = 79) {
    testprint::usePrintFile(0, width, std::filesystem::current_path(), "report");
  }

  // The report's whole lines (testprint::reportLines), page headings and
  // blank lines left out.
  static std::vector<std::string> body() {
    return testprint::reportLines(testprint::fileLines(std::filesystem::current_path() / "report.LIS"),
                                  false);
  }

  // The lines from the first that contains FROM on.
  static std::vector<std::string> from(const std::vector<std::string>& lines, std::string_view first) {
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(first) != std::string::npos)
        return {lines.begin() + static_cast<long>(i), lines.end()};
    return {};
  }

  bool said(const std::string& text) const { return flatMessages().find(text) != std::string::npos; }
};

}  // namespace kestra::modelreporttest
