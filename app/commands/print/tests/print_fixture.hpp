// The Print menu's tests: a new model database per test, the dialog's values
// put into the buffer "Tessel" as the environment puts them, the reports of
// other modules recorded instead of printed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/commands/print/print_callbacks.hpp"
#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "platform/units.hpp"
#include "testsupport/model/model_support.hpp"
#include "testsupport/ui/dialog_buffer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra::printtest {

// One call of a recorded report.
struct ReportCall {
  std::string report;
  std::vector<std::string> names;  // trimmed
  // For RPDIST, RPSAMN and RPSAM1 this tells the kind of table: a positive number of points for
  // High, 0 for Low, -1 for fractiles at given probabilities, -2 for probabilities at given
  // fractiles and -3 for all. The other reports leave it 0.
  int mode = 0;
  std::vector<double> values;
  std::string method;
  // RPDIST has no dimension, so its first argument is kept here instead.
  int dim = 0;
  // Set for RPSAMN and RPSAM1 alone; call() has no parameter for it, so those recorders assign it
  // afterwards.
  int selector = 0;
};

inline ReportCall call(std::string report, std::vector<std::string> names = {}, int mode = 0,
                       std::vector<double> values = {}, std::string method = {}, int dim = 0) {
  ReportCall c;
  c.report = std::move(report);
  c.names = std::move(names);
  c.mode = mode;
  c.values = std::move(values);
  c.method = std::move(method);
  c.dim = dim;
  return c;
}

inline constexpr int kReportUnit = 31;
inline constexpr int kDumpUnit = 78;

// Tests fill the buffer, run a callback, then read back its status, the message lines, the buffer
// and the recorded calls. Reports outside the recorded set run for real and print to the file
// opened in SetUp.
class PrintTest : public modeltest::ModelTest, public dialogtest::DialogBuffer {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    // The reports this module prints itself go to a print file.
    PGOPTINI();
    int status = -1, device = 0;
    PTINIT(kDumpUnit, status);
    ASSERT_EQ(status, 0);
    PTDEFDEV("FILE", kReportUnit, 0, device, status);
    PTSETFIL("FILE", dir().string() + "/", "print", status);
    PTSELDEV("FILE", device, status);
    ASSERT_EQ(status, 0);
    PTDEVPRE();
    XSCBUF();
    // The dialogs remember values between calls, such as the number of points, outside the buffer.
    // Without this reset a 50 accepted in one test would replace the 20 that the next one expects.
    printDialogsReset();
    setPrintReports(recording());
  }
  void TearDown() override {
    // The recorders capture this fixture, so they must be disconnected before it is destroyed.
    setPrintReports({});
    printDialogsReset();
    XSCBUF();
    int status = 0;
    PTCLOSEF(true, 0, status);
    platform::unitClose(kReportUnit);
    platform::unitClose(kDumpUnit);
    modeltest::ModelTest::TearDown();
  }

  PrintReports recording() {
    PrintReports r;
    // Builds a recorder for the reports that take only names. The pointer is captured, not the
    // text, so pass string literals.
    auto list = [this](const char* name) {
      return [this, name](std::span<const std::string> names, int& status) {
        ReportCall c = call(name);
        // Only trailing blanks may go: the indentation of an entry such as "    -X2" is part of
        // what the tests compare.
        for (const std::string& n : names) c.names.emplace_back(trimBlanks(n));
        calls.push_back(c);
        // The report's answer is whatever the test last put in reportStatus, which lets it play a
        // failing report.
        status = reportStatus;
      };
    };
    r.RPCORR = list("RPCORR");
    r.RPEVNT = list("RPEVNT");
    r.RPFLIB = list("RPFLIB");
    r.RPDIST = [this](int kind, std::string_view name, int mode, std::span<const double> points,
                      int& status) {
      calls.push_back(call("RPDIST", {std::string(name)}, mode, {points.begin(), points.end()}, "", kind));
      status = reportStatus;
    };
    r.RPFVAL = [this](std::string_view name, int dim, std::span<const double> values, int& status) {
      calls.push_back(call("RPFVAL", {std::string(name)}, 0, {values.begin(), values.end()}, "", dim));
      status = reportStatus;
    };
    r.RPFGRA = [this](std::string_view method, std::string_view name, int dim, std::span<const double> values,
                      int& status) {
      calls.push_back(call("RPFGRA", {std::string(name)}, 0, {values.begin(), values.end()},
                           std::string(trimBlanks(method)), dim));
      status = reportStatus;
    };
    r.RPSAMN = [this](int selector, std::span<const std::string> entries, int mode,
                      std::span<const double> values, int& status) {
      ReportCall c = call("RPSAMN", {}, mode, {values.begin(), values.end()});
      for (const std::string& n : entries) c.names.emplace_back(trimBlanks(n));
      c.selector = selector;
      calls.push_back(c);
      status = reportStatus;
    };
    r.RPSAM1 = [this](int selector, int mode, std::span<const double> values, int& status) {
      ReportCall c = call("RPSAM1", {}, mode, {values.begin(), values.end()});
      c.selector = selector;
      calls.push_back(c);
      status = reportStatus;
    };
    return r;
  }

  static int integer(std::string_view key) {
    int value = 0, status = 0;
    XSGINT(key, value, status);
    // -999 stands for a value that could not be read, so a test should not store that number
    // itself.
    return status == 0 ? value : -999;
  }
  static std::vector<double> doubles(std::string_view key) {
    // Room for 100 values, enough for the short lists read back here; a failed read gives an empty
    // list.
    std::vector<double> v(100);
    int n = 0, status = 0;
    XSGDVC(key, v, n, status);
    v.resize(status == 0 ? static_cast<std::size_t>(n) : 0u);
    return v;
  }
  static std::vector<std::string> texts(std::string_view key) {
    // The elements are made 25 blanks wide beforehand as room for the text; the padding is taken
    // off again below, leading blanks stay.
    std::vector<std::string> v(100, std::string(25, ' '));
    int n = 0, status = 0;
    XSGTVC(key, v, n, status);
    v.resize(status == 0 ? static_cast<std::size_t>(n) : 0u);
    for (std::string& t : v)
      while (!t.empty() && t.back() == ' ') t.pop_back();
    return v;
  }
  static int validation(std::string_view key) {
    int v = 0, status = 0;
    XSGVLD(key, v, status);
    return v;
  }
  static bool undefined(std::string_view key) {
    // A key counts as undefined when a marker entry named after it exists, for example
    // "TsUndefined_Name" for "Name".
    return XSINQR("IDENT", std::string("TsUndefined_") + std::string(key)) == -1;
  }
  static int newTry() {
    int value = 0, status = 0;
    XSGINT("XS New Try", value, status);
    return status == 0 ? value : 0;
  }
  // The message lines, joined by " | ".
  std::string said() const {
    std::string out;
    // Without the severity marks and the indentation in front of each line.
    for (const std::string& l : lines()) {
      std::string t(trimBlanks(l));
      // A line of nothing but blanks and stars still adds its " | ", so the number of separators
      // equals the number of lines.
      const std::size_t start = t.find_first_not_of(" *");
      out += (start == std::string::npos ? std::string() : t.substr(start)) + " | ";
    }
    return out;
  }
  static std::vector<std::string> manyNames(int n) {
    std::vector<std::string> v;
    // Numbering starts at 1, so after a cut to 820 names the last one is "N820".
    for (int i = 1; i <= n; ++i) v.push_back("N" + std::to_string(i));
    return v;
  }

  // Grows with each recorded call; a test that counts calls in several steps clears it in between.
  std::vector<ReportCall> calls;
  int reportStatus = 0;
};

}  // namespace kestra::printtest
