// The fixture of the event, copy and delete dialogs' tests: a new model
// database, the buffer "Tessel" emptied, values put as the user-interface
// environment puts a dialog's values, and the shown messages as words.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/dialogs/write_protection.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "testsupport/model/model_support.hpp"
#include "testsupport/ui/dialog_buffer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra::eventstest {

class EventDialogTest : public modeltest::ModelTest, public dialogtest::DialogBuffer {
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
};

}  // namespace kestra::eventstest
