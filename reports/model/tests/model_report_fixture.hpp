// What the model-report tests share: a model built through the model store
// (formula functions, variables, events), the table printer writing to a
// print file of a chosen width, and the report's lines read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "platform/units.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"

namespace kestra::modelreporttest {

inline constexpr int kReportUnit = 31;
inline constexpr int kDumpUnit = 78;

class ModelReportTest : public derivtest::DerivativeModelTest {
 protected:
  void SetUp() override {
    derivtest::DerivativeModelTest::SetUp();
    PGOPTINI();
    int status = -1;
    PTINIT(kDumpUnit, status);
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    int status = 0;
    PTCLOSEF(true, 0, status);
    platform::unitClose(kReportUnit);
    platform::unitClose(kDumpUnit);
    derivtest::DerivativeModelTest::TearDown();
  }

  // A print file of WIDTH columns, current and prepared.
  void printFile(int width = 79) {
    int device = 0;
    int status = -1;
    PTDEFDEV("FILE", kReportUnit, 0, device, status);
    EXPECT_TRUE(status == 0 || status == 95) << status;
    PTSETFIL("FILE", std::filesystem::current_path().string() + "/", "report", status);
    EXPECT_EQ(status, 0);
    PTDEVSIZ(device, 0, width, status);
    EXPECT_EQ(status, 0);
    PTSELDEV("FILE", device, status);
    EXPECT_EQ(status, 0);
    PTDEVPRE();
  }

  // The report's lines from the line after the last nomenclature line on:
  // the leading control character dropped, trailing blanks, page headings
  // (from a form feed to the sub-page line) and blank lines left out.
  static std::vector<std::string> body() {
    int status = 0;
    PTCLOSEF(true, 0, status);
    std::ifstream in(std::filesystem::current_path() / "report.LIS");
    std::vector<std::string> lines;
    bool heading = false;
    for (std::string line; std::getline(in, line);) {
      if (line.find('\f') != std::string::npos) heading = true;
      if (heading) {
        if (line.find("SUB PAGE:") != std::string::npos) heading = false;
        continue;
      }
      if (!line.empty()) line.erase(0, 1);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
      if (line.empty()) continue;
      lines.push_back(line);
    }
    return lines;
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
