// The fixture of the event, copy and delete dialogs' tests: a new model
// database, the buffer "Tessel" emptied, values put as the user-interface
// environment puts a dialog's values, and the shown messages as words.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs/write_protection.hpp"
#include "database/records.hpp"
#include "model/records/field_handles.hpp"
#include "model/records/model_fields.hpp"
#include "model/records/record_lookup.hpp"
#include "testsupport/model/model_support.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra::eventstest {

class EventDialogTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    PIISWP(kWriproOn);
    XSCBUF();
    clearMessages();
  }
  void TearDown() override {
    XSCBUF();
    PIISWP(kWriproOn);
    modeltest::ModelTest::TearDown();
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
  static void putNames(std::string_view key, const std::vector<std::string>& names) {
    int stored = 0;
    int status = 0;
    XSPTVC(key, names, stored, status);
    ASSERT_EQ(status, 0);
  }
  static std::string getText(std::string_view key, int width = 25) {
    std::string text(static_cast<std::size_t>(width), ' ');
    int status = 0;
    XSGTXT(key, text, status);
    return status == 0 ? std::string(trimmed(text)) : "<" + std::to_string(status) + ">";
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
  // The count put under "XS New Try" (0 when none).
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
  // Adds a row of WRIPRO listing the record.
  static void protect(int record) {
    int row = -1;
    int ierr = 0;
    DSRECN(g_wriproRecord.tab(), row, ierr);
    ASSERT_EQ(ierr, 0);
    pdPutInt(g_wriproRecord, row, record);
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
};

}  // namespace kestra::eventstest
