// The model reports' tests: a new model database per test and the table
// printer writing to a print file of a chosen width, read back line by line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "platform/units.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra::modelreporttest {

inline constexpr int kReportUnit = 31;
inline constexpr int kDumpUnit = 78;

class ReportFileTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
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
    modeltest::ModelTest::TearDown();
  }

  // A print file of WIDTH characters, current and prepared; its path.
  std::filesystem::path useFile(int width, const std::string& name = "report") {
    int device = 0, status = -1;
    PTDEFDEV("FILE", kReportUnit, 0, device, status);
    EXPECT_TRUE(status == 0 || status == 95) << status;
    PTSETFIL("FILE", dir().string() + "/", name, status);
    EXPECT_EQ(status, 0);
    PTDEVSIZ(device, 0, width, status);
    EXPECT_EQ(status, 0);
    PTSELDEV("FILE", device, status);
    EXPECT_EQ(status, 0);
    PTDEVPRE();
    return dir() / (name + ".LIS");
  }

  // The file's lines after its first box line ("+--"), without the page
  // headings (a form feed to the line with the page number), blank lines and
  // trailing blanks, the carriage-control column dropped.
  static std::vector<std::string> body(const std::filesystem::path& file) {
    int status = 0;
    PTCLOSEF(true, 0, status);
    std::ifstream in(file);
    std::vector<std::string> out;
    bool started = false, heading = false;
    for (std::string line; std::getline(in, line);) {
      if (line.find('\f') != std::string::npos) heading = true;
      if (heading) {
        if (line.find("SUB PAGE:") != std::string::npos) heading = false;
        continue;
      }
      if (!line.empty()) line.erase(0, 1);
      while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
      if (!started && line.find("+--") == std::string::npos) continue;
      started = true;
      if (!line.empty()) out.push_back(line);
    }
    return out;
  }
  static std::string all(const std::filesystem::path& file) {
    int status = 0;
    PTCLOSEF(true, 0, status);
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace kestra::modelreporttest
