// The fixture of the Assign dialogs' tests: a new model database, the
// buffer "Tessel" emptied, item values put as the user-interface environment
// puts them, and the shown messages as words.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/commands/assign/assign_dialogs.hpp"
#include "database/records.hpp"
#include "model/records/field_handles.hpp"
#include "model/records/model_fields.hpp"
#include "model/records/record_lookup.hpp"
#include "model/variables/variables.hpp"
#include "testsupport/model/model_support.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra::assigntest {

class AssignTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    XSCBUF();
    clearMessages();
  }
  void TearDown() override {
    XSCBUF();
    modeltest::ModelTest::TearDown();
  }

  // Empties the dialog buffer and the shown messages before the next action.
  void fresh() {
    XSCBUF();
    clearMessages();
  }
  static void putText(std::string_view key, std::string_view text) {
    int status = 0;
    XSPTXT(key, text, status);
    ASSERT_EQ(status, 0);
  }
  static void putDouble(std::string_view key, double value) {
    int status = 0;
    XSPDBL(key, value, status);
    ASSERT_EQ(status, 0);
  }
  static void putInt(std::string_view key, int value) {
    int status = 0;
    XSPINT(key, value, status);
    ASSERT_EQ(status, 0);
  }
  static void putNames(std::string_view key, const std::vector<std::string>& names) {
    int stored = 0;
    int status = 0;
    XSPTVC(key, names, stored, status);
    ASSERT_EQ(status, 0);
  }
  // An item's text, "<undefined>" for an undefined item, "<n>" for another
  // status.
  static std::string getText(std::string_view key, int width = 25) {
    if (XSINQR("UND", key) != 0) return "<undefined>";
    std::string text(static_cast<std::size_t>(width), ' ');
    int status = 0;
    XSGTXT(key, text, status);
    return status == 0 ? std::string(trimmed(text)) : "<" + std::to_string(status) + ">";
  }
  static double getDouble(std::string_view key) {
    double v = 0.0;
    int status = 0;
    XSGDBL(key, v, status);
    EXPECT_EQ(status, 0) << key;
    return v;
  }
  static int getInt(std::string_view key) {
    int v = 0;
    int status = 0;
    XSGINT(key, v, status);
    EXPECT_EQ(status, 0) << key;
    return v;
  }
  static int validation(std::string_view key) {
    int v = 0;
    int status = 0;
    XSGVLD(key, v, status);
    return v;
  }
  static std::vector<std::string> getNames(std::string_view key) {
    std::vector<std::string> names(50, std::string(25, ' '));
    int fetched = 0;
    int status = 0;
    XSGTVC(key, names, fetched, status);
    names.resize(static_cast<std::size_t>(status == 0 ? fetched : 0));
    for (std::string& n : names) n = std::string(trimmed(n));
    return names;
  }
  static int newTry() {
    int n = 0;
    int status = 0;
    XSGINT("XS New Try", n, status);
    return status == 0 ? n : 0;
  }
  static std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }
  static int recordOf(std::string_view type, std::string_view name) {
    int ierr = 0;
    return PDFIRE(type, name, ierr);
  }
  static int count(ModelField& table) {
    int n = 0;
    DSNREC(table.tab(), n);
    return n;
  }
  static int call(void (*callback)(std::string_view, int&), std::string_view action) {
    int status = -99;
    callback(action, status);
    return status;
  }
  // The shown lines' words joined by single blanks.
  std::string words() const {
    std::string out;
    for (const std::string& line : lines()) {
      std::size_t at = 0;
      while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        if (!out.empty()) out += ' ';
        out += line.substr(at, end - at);
        at = end;
      }
    }
    return out;
  }
  bool shown(std::string_view text) const { return words().find(text) != std::string::npos; }

  static int makeTime(std::string_view name) {
    int ierr = 0;
    PICRTV(name, "time", ierr);
    EXPECT_EQ(ierr, 0);
    return recordOf("VARIABLE", name);
  }
};

}  // namespace kestra::assigntest
