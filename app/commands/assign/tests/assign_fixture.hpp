// The fixture of the Assign dialogs' tests: a new model database, the
// buffer "Tessel" emptied, item values put as the user-interface environment
// puts them, and the shown messages as words.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/commands/assign/assign_dialogs.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variables.hpp"
#include "testsupport/model/model_support.hpp"
#include "testsupport/ui/dialog_buffer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra::assigntest {

class AssignTest : public modeltest::ModelTest, public dialogtest::DialogBuffer {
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
  static int call(void (*callback)(std::string_view, int&), std::string_view action) {
    int status = -99;
    callback(action, status);
    return status;
  }

  static int makeTime(std::string_view name) {
    int ierr = 0;
    PICRTV(name, "time", ierr);
    EXPECT_EQ(ierr, 0);
    return recordOf("VARIABLE", name);
  }
};

}  // namespace kestra::assigntest
